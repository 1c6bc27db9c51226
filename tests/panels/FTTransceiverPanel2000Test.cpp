// The FT-2000 panel: its pictures and layout, the radio's reports reaching
// its own controls without echo, the commands its own controls send, and
// the whole panel hosted against a simulated FT-2000.
#include "panels/FTTransceiverPanel2000.h"

#include "panels/FT2000Bitmaps.h"
#include "panels/FTTransceiverPanel.h"
#include "tests/panels/FrontPanelTestSupport.h"
#include "tests/support/SimulatedRadio.h"
#include "widgets/BitmapCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <functional>

using panels::TFTTransceiverPanel2000;

namespace {

// The position matters for controls that react by place, such as the meter knob, which is clicked
// near its left or right edge further down.
void Click(QWidget* w, QPoint at) { fptest::MouseClick(w, QPointF(at)); }

void Click(QWidget* w) { Click(w, w->rect().center()); }

QString Name(const QObject* o) { return o->objectName(); }

// The FT-2000 panel built the way the host builds it, on the shared fixture.
class FT2000PanelTest : public fptest::ModelPanelTest<TFTTransceiverPanel2000> {
protected:
    // A value the radio reported.
    template <typename F>
    void Report(F&& set)
    {
        // Wraps the engine's setter so that it counts as news from the radio and not as an
        // operator's change. The tests rely on this when they expect Sent to stay empty after a
        // report.
        fptest::Reported(Engine, set);
    }
};

} // namespace

// --- Pure rules -------------------------------------------------------------------------

TEST(FT2000SubDial, MHzStepWrapsTheMegahertzDigitsBetweenZeroAndFiftyNine)
{
    struct Case {
        int32_t Frequency, Step, Expected;
    };
    // Only the sign of the step counts, and the six digits below the megahertz stay. 999999 with
    // step -40 therefore goes down by one, from 0 to 59 MHz, giving 59999999, and 59999999 with
    // step 3 goes up to 0 MHz, giving 999999.
    const Case cases[] = {
        {475000, -1, 59475000},   // 0 MHz down wraps to 59
        {59100000, 1, 100000},    // 59 MHz up wraps to 0
        {14200000, -1, 13200000}, {14200000, 1, 15200000},
        {14200000, 0, 13200000},  // a step of 0 counts as down
        {999999, -40, 59999999},  {59999999, 3, 999999},
        {1000000, -1, 0},         // the engine clamps what the radio cannot take
    };
    for (const Case& c : cases)
        EXPECT_EQ(panels::SubDialMHzStep(c.Frequency, c.Step), c.Expected) << c.Frequency << " step " << c.Step;
}

TEST(FT2000Bitmaps, EveryPictureHasItsSizeAndStripsHoldTheirStates)
{
    // Registration has to come first, as the catalogue is asked for each of the names below.
    panels::RegisterFT2000Bitmaps();
    const QStringList names = panels::FT2000BitmapNames();
    EXPECT_EQ(names.size(), 55);
    for (const QString& name : names) {
        ASSERT_TRUE(widgets::TBitmapCatalogue::Contains(name)) << name.toStdString();
        const QPixmap picture = widgets::TBitmapCatalogue::Get(name);
        EXPECT_EQ(picture.size(), widgets::TBitmapCatalogue::SizeOf(name)) << name.toStdString();
    }
    EXPECT_EQ(widgets::TBitmapCatalogue::SizeOf("FT2KIMAGEV2"), QSize(1019, 454));
    EXPECT_EQ(widgets::TBitmapCatalogue::SizeOf("FT2K_SDF_1_ON"), QSize(21, 13));
    EXPECT_EQ(widgets::TBitmapCatalogue::SizeOf("FT2K_SDF_2_OFF"), QSize(26, 62));
    EXPECT_EQ(widgets::TBitmapCatalogue::SizeOf("FT2K_BAND_GEN"), QSize(116, 17));
    // A strip holds its states side by side, so its width is the number of states times the width
    // of one: four of 28 pixels here.
    EXPECT_EQ(widgets::TBitmapCatalogue::SizeOf("FT2K_MODE_PKT_2"), QSize(4 * 28, 16));
    EXPECT_EQ(widgets::TBitmapCatalogue::SizeOf("FT2K_BTN_MENU"), QSize(118, 12));

    // The lit ring piece differs from the unlit one, and a key's down
    // picture from its up picture.
    EXPECT_NE(widgets::TBitmapCatalogue::Get("FT2K_SDF_2_ON").toImage(),
              widgets::TBitmapCatalogue::Get("FT2K_SDF_2_OFF").toImage());
    const QImage lock = widgets::TBitmapCatalogue::Get("FT2K_BTN_LOCK").toImage();
    // Compares the first and the fourth 26 by 16 cell of the strip; the fourth starts at x = 3 *
    // 26 = 78.
    EXPECT_NE(lock.copy(0, 0, 26, 16), lock.copy(3 * 26, 0, 26, 16));
}

// --- Layout -------------------------------------------------------------------------------

TEST_F(FT2000PanelTest, EveryKeyShowsAStripOfItsOwnSize)
{
    P = CreateModel();
    // Counted so that the test cannot pass on an empty list of keys, which would skip all checks
    // in the loop.
    int keys = 0;
    for (auto* key : P->findChildren<widgets::TRCSpeedButton*>()) {
        const QString glyph = key->GlyphName();
        ASSERT_FALSE(glyph.isEmpty()) << Name(key).toStdString();
        ++keys;
        EXPECT_TRUE(widgets::TBitmapCatalogue::Contains(glyph)) << glyph.toStdString();
        // A raised key's picture also covers its two frame pixels.
        const int frame = key->Flat() ? 0 : 2;
        // A raised key of 24 by 14 with four glyphs, for example, needs a strip of (24 + 2) * 4 =
        // 104 by 14 + 2 = 16. For a flat key of that size it would be 96 by 14.
        EXPECT_EQ(key->Glyph().size(), QSize((key->width() + frame) * key->NumGlyphs(), key->height() + frame))
            << Name(key).toStdString() << " " << glyph.toStdString();
    }
    // The base's keys and the panel's own nine.
    EXPECT_GE(keys, 75);
    EXPECT_EQ(P->MenuButton->NumGlyphs(), 2);
    EXPECT_FALSE(P->FTxImage->pixmap().isNull());
    EXPECT_EQ(P->FTxImage->pixmap().size(), QSize(1019, 454));
}

TEST_F(FT2000PanelTest, VisibleControlsLieInsideThePanelWithoutOverlapping)
{
    P = CreateModel();
    QList<QWidget*> controls;
    // Direct children only, because the geometry of a deeper control is relative to its own parent
    // and could not be compared with the others.
    for (QWidget* w : P->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The background picture lies under everything, and labels and the two ring pictures may
        // share space with controls, so they are left out along with what is hidden.
        if (w->isHidden() || w == P->FTxImage || qobject_cast<widgets::TRCLabel*>(w) || w == P->SDFImage1 ||
            w == P->SDFImage2)
            continue;
        controls << w;
        EXPECT_TRUE(P->rect().contains(w->geometry())) << Name(w).toStdString();
    }
    // Starting j at i + 1 compares each pair once and no control with itself.
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << Name(controls[i]).toStdString() << " overlaps " << Name(controls[j]).toStdString();
    // The sub receiver's squelch slider takes the main one's place when shown.
    EXPECT_EQ(P->SquelchBBar->geometry(), P->SquelchABar->geometry());
}

TEST_F(FT2000PanelTest, WindowPhaseLeavesTheRadiosStartingLook)
{
    // No engine is attached here, so all values below come from building the panel and not from
    // reports.
    P = CreateModel();

    EXPECT_EQ(P->size(), QSize(1019, 454));
    EXPECT_TRUE(P->SDF1Button->isEnabled());
    for (auto* sdf : {P->SDF2Button, P->SDF3Button, P->SDF4Button})
        EXPECT_FALSE(sdf->isEnabled()) << Name(sdf).toStdString();
    for (auto* sdf : {P->SDF5Button, P->SDF6Button, P->SDF7Button, P->SDF8Button})
        EXPECT_TRUE(sdf->isEnabled()) << Name(sdf).toStdString();
    EXPECT_TRUE(P->SDF8Button->Down());
    // SDF8 is the key that is down, and with it the dial is a free wheel and both ring pictures
    // are lit. The sub dial tests below check the same pairing after changes.
    EXPECT_EQ(P->VFOSub->DialMode(), widgets::TDialMode::dmWheel);
    EXPECT_EQ(P->SDFImage1Picture(), "FT2K_SDF_1_ON");
    EXPECT_EQ(P->SDFImage2Picture(), "FT2K_SDF_2_ON");

    // Both lamps are lit together, the same picture that a report of mdCW gives.
    EXPECT_TRUE(P->ModeUSBButton->Down());
    EXPECT_TRUE(P->ModeCWButton->Down());
    for (auto* mode : {P->ModeLSBButton, P->ModeAMFMButton, P->ModeRTTYButton, P->ModePKTButton})
        EXPECT_FALSE(mode->Down()) << Name(mode).toStdString();

    EXPECT_EQ(P->SquelchALabel->text(), "MAIN");
    EXPECT_FALSE(P->SquelchABar->isHidden());
    EXPECT_TRUE(P->SquelchBBar->isHidden());
    EXPECT_EQ(P->RFGainBBar->Position(), 255);
    // The element type is written out because the controls are of different classes, from which a
    // plain braced list could not deduce a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{P->AntennaButton, P->AutoNotchAButton, P->DNRAButton,
                                                      P->PanelFrequencyB, P->KnobNBSQLA})
        EXPECT_FALSE(w->isHidden()) << Name(w).toStdString();
    EXPECT_TRUE(P->VRFALabel->isHidden());
    EXPECT_EQ(P->PanelFrequencyB->parentWidget(), P->FTxDisplay);

    // Ranges the radio's values arrive in.
    EXPECT_EQ(P->NotchABar->Min(), 1);
    EXPECT_EQ(P->NotchABar->Max(), 400);
    EXPECT_EQ(P->ContourLevelABar->Max(), 40);
    EXPECT_EQ(P->VoxDelayBar->Max(), 250);
    EXPECT_EQ(P->KeyPitchBar->Max(), 15);
    EXPECT_EQ(P->KnobShiftWidth->ValueInnerMin(), -1000);
    EXPECT_EQ(P->KnobShiftWidth->ValueOuterMax(), 31);
    EXPECT_EQ(P->KnobNotchLevel->ValueOuterMax(), 400);
    EXPECT_EQ(P->KnobMeterSwitch->ValueOuter(), int(TMeterSwitch::mtSWR));
}

TEST_F(FT2000PanelTest, WindowPhaseWithAConnectedEngineSendsNothing)
{
    Connect();
    // Built by hand instead of through CreateModel, because the engine has to be connected and
    // attached before CreateWnd runs.
    P = new TFTTransceiverPanel2000(&Host);
    P->SetFTCATInterface(&Engine);
    // Cleared right before CreateWnd, so the check covers the window phase alone. Setting up the
    // controls changes their values, and none of that may reach the radio as a command.
    Sent.clear();
    P->CreateWnd();
    EXPECT_EQ(Sent, QStringList());
    // Its own controls are bound all the same.
    P->FT2KClarifierTuningStep(P->FT2KClarifier, 10);
    EXPECT_EQ(Sent, QStringList{"RU0010;"});
}

// --- Radio reports ----------------------------------------------------------------------------

TEST_F(FT2000PanelTest, SubReceiverReportsMoveItsSlidersAndKnobWithoutEcho)
{
    AttachModel();
    Connect();

    // The slider and the inner or outer ring of the shared knob show the same value, so each
    // report has to move both.
    Report([&] { Engine.RX().SetAFGainB(128); });
    Report([&] { Engine.RX().SetRFGainB(200); });
    Report([&] { Engine.RX().SetSquelchB(51); });

    EXPECT_EQ(P->AFGainBBar->Position(), 128);
    // The hint gives a percentage of 255: 128 becomes 50, and likewise 200 gives 78 and 51 gives
    // 20 below.
    EXPECT_EQ(P->AFGainBBar->toolTip(), "AF Gain Sub 50");
    EXPECT_EQ(P->KnobAFGainRFGainB->ValueInner(), 128);
    // Read through PositionExp, which gives the value in the radio's terms; the other two sliders
    // are compared by Position.
    EXPECT_EQ(P->RFGainBBar->PositionExp(), 200);
    EXPECT_EQ(P->RFGainBBar->toolTip(), "RF Gain Sub Receiver 78");
    EXPECT_EQ(P->KnobAFGainRFGainB->ValueOuter(), 200);
    EXPECT_EQ(P->SquelchBBar->Position(), 51);
    EXPECT_EQ(P->SquelchBBar->toolTip(), "Sub Squelch Level 20");
    // A report is never sent back as a command.
    EXPECT_EQ(Sent, QStringList());

    // The main receiver's values leave the sub receiver's controls alone.
    Report([&] { Engine.RX().SetAFGainA(10); });
    Report([&] { Engine.RX().SetSquelchA(99); });
    EXPECT_EQ(P->AFGainBBar->Position(), 128);
    EXPECT_EQ(P->KnobAFGainRFGainB->ValueInner(), 128);
    EXPECT_EQ(P->SquelchBBar->Position(), 51);

    // The operator's own move still reaches the radio afterwards.
    P->AFGainBBar->SetPosition(64);
    // The digit 1 after AG selects the sub receiver, followed by the level in three digits. This
    // also shows that the guard against echo is lifted again once a report is done.
    EXPECT_EQ(Sent, QStringList{"AG1064;"});
}

TEST_F(FT2000PanelTest, KnobsFollowTheMainReceiverAndTransmitter)
{
    AttachModel();
    // The report and the knob to read are stored as functions, so one loop can cover knobs with
    // inner and outer rings and values from the receiver, the transmitter and the engine itself.
    struct Case {
        const char* What;
        std::function<void(TFTCATInterface&)> Report;
        std::function<int32_t(TFTTransceiverPanel2000&)> Knob;
        int32_t Expected;
    };
    using E = TFTCATInterface;
    using Pn = TFTTransceiverPanel2000;
    const Case cases[] = {
        {"IF shift A", [](E& e) { e.RX().SetIFShiftA(-340); }, [](Pn& p) { return p.KnobShiftWidth->ValueInner(); }, -340},
        {"width A", [](E& e) { e.RX().SetFilterWidthA(12); }, [](Pn& p) { return p.KnobShiftWidth->ValueOuter(); }, 12},
        {"notch level A", [](E& e) { e.RX().SetNotchLevelA(250); }, [](Pn& p) { return p.KnobNotchLevel->ValueOuter(); }, 250},
        {"DNR level A", [](E& e) { e.RX().SetNoiseReductionLevelA(9); }, [](Pn& p) { return p.KnobContourDNR->ValueOuter(); }, 9},
        {"mic gain", [](E& e) { e.TX().SetMicGain(77); }, [](Pn& p) { return p.KnobMicPwr->ValueInner(); }, 77},
        {"power", [](E& e) { e.TX().SetPowerControl(150); }, [](Pn& p) { return p.KnobMicPwr->ValueOuter(); }, 150},
        {"monitor", [](E& e) { e.TX().SetMonitorLevel(33); }, [](Pn& p) { return p.KnobMonitorProcessor->ValueInner(); }, 33},
        {"VOX gain", [](E& e) { e.TX().SetVoxGain(44); }, [](Pn& p) { return p.KnobVOXDelay->ValueInner(); }, 44},
        {"meter", [](E& e) { e.SetMeterSwitch(TMeterSwitch::mtALC); }, [](Pn& p) { return p.KnobMeterSwitch->ValueOuter(); }, 1},
    };
    for (const Case& c : cases) {
        Report([&] { c.Report(Engine); });
        EXPECT_EQ(c.Knob(*P), c.Expected) << c.What;
    }
    // The sub receiver's values leave the main receiver's knobs alone.
    Report([&] { Engine.RX().SetIFShiftB(500); });
    Report([&] { Engine.RX().SetNotchLevelB(10); });
    // Still the values left by the IF shift and notch rows of the table, since reports for
    // receiver B must not move these rings.
    EXPECT_EQ(P->KnobShiftWidth->ValueInner(), -340);
    EXPECT_EQ(P->KnobNotchLevel->ValueOuter(), 250);
}

TEST_F(FT2000PanelTest, ContourKnobShowsTheLevelOnlyWhileContourIsOn)
{
    AttachModel();
    // The starting value is remembered instead of assumed, as the test only needs to see that it
    // does not move.
    const int32_t before = P->KnobContourDNR->ValueInner();
    for (TContour state : {TContour::conOff, TContour::conAPF}) {
        Report([&] { Engine.RX().SetContourA(state); });
        // Adding the state gives each pass a level of its own, so the second report is a real
        // change and not a repeat of the first.
        Report([&] { Engine.RX().SetContourLevelA(uint8_t(7 + int(state))); });
        EXPECT_EQ(P->KnobContourDNR->ValueInner(), before) << int(state);
    }
    // Contour is switched on before the level arrives, because the knob takes a level only in this
    // state. In the two passes above the same kind of report left it alone.
    Report([&] { Engine.RX().SetContourA(TContour::conOn); });
    Report([&] { Engine.RX().SetContourLevelA(23); });
    EXPECT_EQ(P->KnobContourDNR->ValueInner(), 23);
    EXPECT_EQ(P->ContourButton->Hint(), "Contour on");
    Report([&] { Engine.RX().SetContourA(TContour::conAPF); });
    EXPECT_EQ(P->ContourButton->Hint(), "APF on");
}

TEST_F(FT2000PanelTest, KeyHintsTellTheRadiosSwitchStates)
{
    AttachModel();
    Report([&] { Engine.SetAntennaA(TAntenna::ant2); });
    EXPECT_EQ(P->AntennaButton->Hint(), "Antenna 2");
    // Back to antenna 1 first, so that the reports for antenna 3 and for VFO B below, which must
    // both be ignored, have a known hint to leave in place.
    Report([&] { Engine.SetAntennaA(TAntenna::ant1); });
    EXPECT_EQ(P->AntennaButton->Hint(), "Antenna 1");
    Report([&] { Engine.SetAntennaA(TAntenna::ant3); }); // no such key on this radio
    EXPECT_EQ(P->AntennaButton->Hint(), "Antenna 1");
    Report([&] { Engine.SetAntennaB(TAntenna::ant2); });
    EXPECT_EQ(P->AntennaButton->Hint(), "Antenna 1");

    Report([&] { Engine.SetAntennaRX(true); });
    EXPECT_EQ(P->AntennaRXButton->Hint(), "RX Antenna on");
    Report([&] { Engine.RX().SetNotchA(true); });
    EXPECT_EQ(P->NotchButton->Hint(), "Manual Notch on");
    // Switches off the notch of the sub receiver; the hint belongs to the main one and has to stay
    // at on.
    Report([&] { Engine.RX().SetNotchB(false); });
    EXPECT_EQ(P->NotchButton->Hint(), "Manual Notch on");

    Report([&] { Engine.TX().SetProcessorLevel(128); });
    EXPECT_EQ(P->ProcessorLevelBar->toolTip(), "Processor Level 50");
    EXPECT_EQ(P->ProcessorLevelLabel->text(), "50");
}

TEST_F(FT2000PanelTest, VRFKeyHintNamesTheFilterInUse)
{
    AttachModel();
    // Calls the engine's OnVRF handler directly, so type and state can be combined freely without
    // bringing the engine itself into that state.
    const auto raise = [&](TVFO vfo, TVRFType type, TVRFState state) {
        Engine.OnVRF(vfo, type, state, 0);
        return P->VRFButton->Hint();
    };
    EXPECT_EQ(raise(TVFO::vfoA, TVRFType::vrfTypeVRF, TVRFState::vrfStateOn), "VRF on");
    // The two escaped bytes are the UTF-8 form of the micro sign. The T behind them is no hex
    // digit, so it ends the escape and the literal needs no split.
    EXPECT_EQ(raise(TVFO::vfoA, TVRFType::vrfuTuneTypeOn, TVRFState::vrfStateOn), QString::fromUtf8("\xC2\xB5Tuning on"));
    EXPECT_EQ(raise(TVFO::vfoA, TVRFType::vrfuTuneTypeOn, TVRFState::vrfStateDefault), "VRF off");
    // The hint was set to off by the line before, so a report for VFO B that wrongly got through
    // would show as on.
    EXPECT_EQ(raise(TVFO::vfoB, TVRFType::vrfTypeVRF, TVRFState::vrfStateOn), "VRF off");
}

TEST_F(FT2000PanelTest, FrequencyAndTuningReportsReachTheirReadouts)
{
    AttachModel();
    Report([&] { Engine.SetFrequencyA(14195000); });
    Report([&] { Engine.SetFrequencyB(7012345); });
    EXPECT_EQ(P->PanelFrequencyA->Frequency(), 14195000);
    EXPECT_EQ(P->PanelFrequencyB->Frequency(), 7012345);

    // The first argument names the VFO, 1 for B and 0 for A. The later calls for A carry the
    // opposite values, so B's readout would change visibly if it listened to them.
    Engine.OnIsTuning(1, true);
    Engine.OnResolution(1, 100);
    EXPECT_TRUE(P->PanelFrequencyB->IsTuning());
    EXPECT_EQ(P->PanelFrequencyB->Resolution(), 100);
    Engine.OnIsTuning(0, false);
    Engine.OnResolution(0, 10);
    EXPECT_TRUE(P->PanelFrequencyB->IsTuning());
    EXPECT_EQ(P->PanelFrequencyB->Resolution(), 100);
}

TEST_F(FT2000PanelTest, ModeLampsLightAsOnTheRadio)
{
    AttachModel();
    using M = TMode;
    struct Case {
        M Mode;
        // The letters must stand in the order of the lamps array below, because the loop builds
        // its string in that order. CW lights two lamps, for instance, and is written "UC", not
        // "CU".
        const char* Lit; // L U C A R P: LSB, USB, CW, AM/FM, RTTY, PKT
        const char* AMFMGlyph;
        const char* PKTGlyph;
    };
    const Case cases[] = {
        {M::mdLSB, "L", "FT2K_MODE_AMFM", "FT2K_MODE_PKT"},
        {M::mdUSB, "U", "FT2K_MODE_AMFM", "FT2K_MODE_PKT"},
        {M::mdCW, "UC", "FT2K_MODE_AMFM", "FT2K_MODE_PKT"},
        {M::mdCW_R, "LC", "FT2K_MODE_AMFM", "FT2K_MODE_PKT"},
        {M::mdAM, "A", "FT2K_MODE_AMFM", "FT2K_MODE_PKT"},
        {M::mdFM, "A", "FT2K_MODE_AMFM_2", "FT2K_MODE_PKT"},
        {M::mdFM_N, "A", "FT2K_MODE_AMFM_2", "FT2K_MODE_PKT"},
        {M::mdFSK, "LR", "FT2K_MODE_AMFM", "FT2K_MODE_PKT"},
        {M::mdFSK_R, "UR", "FT2K_MODE_AMFM", "FT2K_MODE_PKT"},
        {M::mdPKT_L, "LP", "FT2K_MODE_AMFM", "FT2K_MODE_PKT"},
        {M::mdPKT_U, "UP", "FT2K_MODE_AMFM", "FT2K_MODE_PKT"},
        {M::mdPKT_FM, "P", "FT2K_MODE_AMFM", "FT2K_MODE_PKT_2"},
    };
    for (const Case& c : cases) {
        // All modes run through one panel, so each must also put out the lamps of the one before
        // and restore its glyph: FSK after FM_N brings FT2K_MODE_AMFM back.
        Engine.OnModeA(c.Mode);
        QString lit;
        const std::pair<QChar, widgets::TRCSpeedButton*> lamps[] = {
            {'L', P->ModeLSBButton}, {'U', P->ModeUSBButton},  {'C', P->ModeCWButton},
            {'A', P->ModeAMFMButton}, {'R', P->ModeRTTYButton}, {'P', P->ModePKTButton},
        };
        for (const auto& [letter, key] : lamps)
            if (key->Down())
                lit += letter;
        EXPECT_EQ(lit, QLatin1String(c.Lit)) << int(c.Mode);
        EXPECT_EQ(P->ModeAMFMButton->GlyphName(), c.AMFMGlyph) << int(c.Mode);
        EXPECT_EQ(P->ModePKTButton->GlyphName(), c.PKTGlyph) << int(c.Mode);
    }
}

TEST_F(FT2000PanelTest, SubDialRingLightsForTheVFOBFunctions)
{
    AttachModel();
    using S = TSubDialFunction;
    const std::pair<S, bool> cases[] = {
        {S::sdfMCH, false}, {S::sdfBandVFOB, true}, {S::sdfBandVFOA, false}, {S::sdfMHzVFOA, false},
        {S::sdfGRP, false}, {S::sdfMHzVFOB, true},  {S::sdfFastVFOB, true},  {S::sdfAB, true},
    };
    for (const auto& [function, lit] : cases) {
        Engine.OnSubDialFunction(function);
        EXPECT_EQ(P->SDFImage1Picture(), lit ? "FT2K_SDF_1_ON" : "FT2K_SDF_1_OFF") << int(function);
        EXPECT_EQ(P->SDFImage2Picture(), lit ? "FT2K_SDF_2_ON" : "FT2K_SDF_2_OFF") << int(function);
        // Compares the pixels really shown, not just the picture's name; pixmaps have no equality
        // of their own, hence the conversion to images.
        EXPECT_EQ(P->SDFImage2->pixmap().toImage(),
                  widgets::TBitmapCatalogue::Get(P->SDFImage2Picture()).toImage());
    }
}

// --- Operator actions ---------------------------------------------------------------------------

TEST_F(FT2000PanelTest, SubDialFunctionKeysSendTheirFunctions)
{
    AttachModel();
    Connect();
    // The order of the keys gives the number sent: the first sends SF0 and the eighth SF7.
    widgets::TRCSpeedButton* keys[] = {P->SDF1Button, P->SDF2Button, P->SDF3Button, P->SDF4Button,
                                       P->SDF5Button, P->SDF6Button, P->SDF7Button, P->SDF8Button};
    // Calls the handler directly, which also works for keys that are disabled at the time; Qt
    // would not pass a mouse click on to those.
    for (auto* key : keys)
        P->SDFButtonClick(key);
    EXPECT_EQ(Sent, (QStringList{"SF0;", "SF1;", "SF2;", "SF3;", "SF4;", "SF5;", "SF6;", "SF7;"}));

    // A real click on a key goes the same way.
    Sent.clear();
    Click(P->SDF6Button);
    EXPECT_EQ(Sent, QStringList{"SF5;"});
}

TEST_F(FT2000PanelTest, SubDialIsAStepperUnlessOnlyAOverBIsChosen)
{
    P = CreateModel();
    for (auto* key : {P->SDF1Button, P->SDF4Button, P->SDF7Button}) {
        // Some of these keys, SDF4 among them, start disabled, so they are enabled before being
        // pressed.
        key->setEnabled(true);
        key->SetDown(true);
        P->UpdateSubDial();
        EXPECT_EQ(P->VFOSub->DialMode(), widgets::TDialMode::dmUpDown) << Name(key).toStdString();
        // Raised again so that the next key, and SDF8 after the loop, is judged without this one.
        key->SetDown(false);
    }
    P->SDF8Button->SetDown(true);
    P->UpdateSubDial();
    EXPECT_EQ(P->VFOSub->DialMode(), widgets::TDialMode::dmWheel);

    // A clarifier key sets the dial's mode again, engine or not.
    P->SDF5Button->SetDown(true);
    Click(P->ClarifierRXButton);
    EXPECT_EQ(P->VFOSub->DialMode(), widgets::TDialMode::dmUpDown);
}

TEST_F(FT2000PanelTest, SubDialStepsFollowTheEnginesFunction)
{
    AttachModel();
    // Frequencies that lie at the two ends of the megahertz range, so that the steps below have to
    // wrap: A at 0 MHz going down and B at 59 MHz going up.
    Report([&] { Engine.SetFrequencyA(475000); });
    Report([&] { Engine.SetFrequencyB(59100000); });
    Connect();
    using S = TSubDialFunction;
    struct Case {
        S Function;
        int32_t Step;
        QStringList Expected;
    };
    // From 475000 one step down gives 59475000 and one step up 1475000. The second starts from
    // 475000 again, because a connected engine keeps its frequency until the radio reports a new
    // one. The size of a step does not count: -3 in memory channel mode sends a single CH1, and a
    // step of 0 goes down. sdfGRP sends nothing.
    const Case cases[] = {
        {S::sdfBandVFOA, 1, {"BU0;"}},
        {S::sdfBandVFOA, 0, {"BD0;"}},
        {S::sdfMHzVFOA, -1, {"FA59475000;"}},
        {S::sdfMHzVFOA, 1, {"FA01475000;"}},
        {S::sdfGRP, 1, {}},
        {S::sdfMCH, 1, {"CH0;IF;OI;"}},
        {S::sdfMCH, -3, {"CH1;IF;OI;"}},
        {S::sdfBandVFOB, -1, {"BD1;"}},
        {S::sdfMHzVFOB, 1, {"FB00100000;"}},
        {S::sdfMHzVFOB, -1, {"FB58100000;"}},
    };
    for (const Case& c : cases) {
        // The function is reported by the engine and no key is pressed, so the dial has to ask the
        // engine what its steps mean.
        Report([&] { Engine.SetSubDialFunction(c.Function); });
        Sent.clear();
        P->VFOSubTuningStep(P->VFOSub, c.Step);
        EXPECT_EQ(Sent, c.Expected) << int(c.Function) << " step " << c.Step;
    }
}

TEST_F(FT2000PanelTest, FastAndFreeSubDialTuneVFOBFromTheTuningFrequency)
{
    AttachModel();
    Report([&] { Engine.SetFrequencyB(7050000); });
    for (TSubDialFunction function : {TSubDialFunction::sdfFastVFOB, TSubDialFunction::sdfAB}) {
        Connect();
        Report([&] { Engine.SetSubDialFunction(function); });
        // The step is added to the tuning frequency, not to the frequency last reported, so the
        // expected command is built from this value. It is read before the step because the step
        // may move it.
        const int32_t from = Engine.Tuning().FrequencyB();
        Sent.clear();
        P->VFOSubTuningStep(P->VFOSub, -25);
        // The frequency is padded to eight digits: starting from 7050000, a step of -25 gives
        // FB07049975. Contains is used because other commands may go out beside it.
        EXPECT_TRUE(Sent.contains(QStringLiteral("FB%1;").arg(from - 25, 8, 10, QChar('0'))))
            << int(function) << ": " << Sent.join(' ').toStdString();
    }
}

TEST_F(FT2000PanelTest, ClarifierDialStepsAndClears)
{
    AttachModel();
    Connect();
    // The sign selects the command and the amount follows in four digits: 20 gives RU0020, -5
    // gives RD0005, and 0 clears with RC.
    P->FT2KClarifierTuningStep(P->FT2KClarifier, 20);
    P->FT2KClarifierTuningStep(P->FT2KClarifier, -5);
    P->FT2KClarifierTuningStep(P->FT2KClarifier, 0);
    EXPECT_EQ(Sent, (QStringList{"RU0020;", "RD0005;", "RC;"}));
    // The dial itself is bound to the handler.
    Sent.clear();
    P->FT2KClarifier->OnTuningStep(P->FT2KClarifier, 10);
    EXPECT_EQ(Sent, QStringList{"RU0010;"});
}

TEST_F(FT2000PanelTest, AntennaKeyTogglesBetweenTheTwoAntennas)
{
    AttachModel();
    Connect();
    Click(P->AntennaButton);
    EXPECT_EQ(Sent, QStringList{"AN02;"});
    // While connected, a click only sends the command. The engine must hear antenna 2 from the
    // radio before the next click can toggle back to 1.
    Report([&] { Engine.SetAntennaA(TAntenna::ant2); });
    Sent.clear();
    Click(P->AntennaButton);
    EXPECT_EQ(Sent, QStringList{"AN01;"});

    // Offline the engine takes the change at once, and the hint follows it.
    GoOffline();
    // The last report left antenna 2, so the first offline click returns to 1 and the second to 2,
    // without a report in between.
    Click(P->AntennaButton);
    EXPECT_EQ(Engine.AntennaA(), TAntenna::ant1);
    Click(P->AntennaButton);
    EXPECT_EQ(Engine.AntennaA(), TAntenna::ant2);
    EXPECT_EQ(P->AntennaButton->Hint(), "Antenna 2");
}

TEST_F(FT2000PanelTest, OwnKeysAndSlidersOperateTheRadio)
{
    AttachModel();
    Connect();
    struct Case {
        const char* What;
        std::function<void()> Act;
        // A pattern, because not all values are fixed: the RF gain slider converts its position,
        // and the meter knob's next setting depends on where it stands.
        QRegularExpression Sends;
    };
    const Case cases[] = {
        {"RF gain B", [&] { P->RFGainBBar->SetPosition(100); }, QRegularExpression("^RG1\\d{3};$")},
        {"AF gain B", [&] { P->AFGainBBar->SetPosition(100); }, QRegularExpression("^AG1100;$")},
        {"squelch B", [&] { P->SquelchBBar->SetPosition(30); }, QRegularExpression("^SQ1030;$")},
        {"meter forward", [&] { Click(P->KnobMeterSwitch, {P->KnobMeterSwitch->width() - 4, 28}); },
         QRegularExpression("^MS\\d;$")},
        {"meter back", [&] { Click(P->KnobMeterSwitch, {4, 28}); }, QRegularExpression("^MS\\d;$")},
        {"RX antenna", [&] { Click(P->AntennaRXButton); }, QRegularExpression("^AN05;$")},
    };
    for (const Case& c : cases) {
        Sent.clear();
        c.Act();
        // One action, one command: a slider that also moved its knob could otherwise send the
        // value twice. The ASSERT also guards Sent.first() below against an empty list.
        ASSERT_EQ(Sent.size(), 1) << c.What << ": " << Sent.join(' ').toStdString();
        EXPECT_TRUE(c.Sends.match(Sent.first()).hasMatch()) << c.What << ": " << Sent.first().toStdString();
    }

    // The DSP keys change the main receiver (offline, so the engine shows it at once).
    GoOffline();
    // The starting state is read instead of assumed; a click only has to change it.
    const bool notch = Engine.RX().NotchA();
    Click(P->NotchButton);
    EXPECT_NE(Engine.RX().NotchA(), notch);
    const TContour contour = Engine.RX().ContourA();
    Click(P->ContourButton);
    EXPECT_NE(Engine.RX().ContourA(), contour);
}

TEST_F(FT2000PanelTest, KeysTheProgramDoesNotDriveDoNothing)
{
    AttachModel();
    Connect();
    for (auto* key : {P->CustomSettingButton, P->DisplayButton, P->F6Button, P->F7Button})
        Click(key);
    EXPECT_EQ(Sent, QStringList());
}

TEST_F(FT2000PanelTest, SquelchLabelSwitchesBetweenTheReceiversSliders)
{
    AttachModel();
    // Both levels arrive while only the main slider is visible, so the hidden one must have kept
    // up to show its 50 percent hint after the switch. 255 is 100 percent and 128 rounds to 50.
    Report([&] { Engine.RX().SetSquelchA(255); });
    Report([&] { Engine.RX().SetSquelchB(128); });

    Click(P->SquelchALabel);
    EXPECT_EQ(P->SquelchALabel->text(), "SUB");
    EXPECT_TRUE(P->SquelchABar->isHidden());
    EXPECT_FALSE(P->SquelchBBar->isHidden());
    EXPECT_EQ(P->SquelchBBar->toolTip(), "Sub Squelch Level 50");

    Click(P->SquelchALabel);
    EXPECT_EQ(P->SquelchALabel->text(), "MAIN");
    EXPECT_FALSE(P->SquelchABar->isHidden());
    EXPECT_TRUE(P->SquelchBBar->isHidden());
    EXPECT_EQ(P->SquelchABar->toolTip(), "Main Squelch Level 100");
    // The label changes only which slider is seen, so neither click may send a command.
    EXPECT_EQ(Sent, QStringList());
}

TEST_F(FT2000PanelTest, WithoutAnEngineItsOwnControlsDoNothing)
{
    P = CreateModel();
    // Without an engine even the switch between the two squelch sliders has no effect, so the
    // label must still read MAIN afterwards.
    Click(P->SquelchALabel);
    Click(P->AntennaButton);
    Click(P->SDF5Button);
    P->VFOSubTuningStep(P->VFOSub, 5);
    P->FT2KClarifierTuningStep(P->FT2KClarifier, 5);
    P->RFGainBBar->SetPosition(3);
    EXPECT_EQ(P->SquelchALabel->text(), "MAIN");
    EXPECT_TRUE(P->SquelchBBar->isHidden());
    // The hint from the build, which names both antennas because no report has chosen one.
    EXPECT_EQ(P->AntennaButton->Hint(), "Antenna 1/2");

    // Attached afterwards, the engine has heard none of it.
    P->SetFTCATInterface(&Engine);
    EXPECT_EQ(Engine.AntennaA(), TAntenna::ant1);
    EXPECT_EQ(Sent, QStringList());
}

// --- Hosted against a simulated radio -----------------------------------------------------------

namespace {

// The engine and a simulated FT-2000 in memory, with the host on a window
// as the main window holds it.
class HostedFT2000 : public ::testing::Test {
protected:
    testsupport::ManualTimers Timers;
    testsupport::SimulatedRadio Radio{TTransceiver::FT2000};
    TFTCATInterface Engine;
    // Radio output that the engine has not yet been given.
    QByteArray Pending;
    bool Delivering = false;
    fptest::FakeBandmap Bandmap;
    TDXBandplan Bandplan;
    QWidget Window;
    panels::TFTTransceiverPanel* Host = nullptr;

    HostedFT2000()
    {
        Engine.OnCATCommandTX = [this](const QString& text) {
            Radio.Feed(text.toLatin1());
            Deliver();
        };
        // The output is only collected here. The TX handler hands it over once Feed has returned,
        // so the engine is not called from inside the simulated radio.
        Radio.OnOutput = [this](const QByteArray& chunk) { Pending += chunk; };
        Host = new panels::TFTTransceiverPanel(&Window);
        Host->SetBandmap(&Bandmap);
        Host->SetDXSpots(&Bandplan);
        Host->SetFTCATInterface(&Engine);
        // Lets the host switch its panel whenever the engine reports a model. Host must already
        // exist, as the handler uses it without a check.
        Engine.OnTransceiver = [this](TTransceiver model) { Host->SetTransceiver(model); };
    }
    // Deleted before the members go, while the engine, band map and band plan it was given still
    // exist. Deleting a child also takes it out of Window, so the window does not delete it a
    // second time.
    ~HostedFT2000() override { delete Host; }

    // Handling an answer can make the engine send again, which feeds the radio and calls Deliver
    // once more. The inner call returns at once and leaves its output in Pending, where the outer
    // loop finds it, so a long exchange runs as a loop and not as ever deeper recursion.
    void Deliver()
    {
        if (Delivering)
            return;
        Delivering = true;
        while (!Pending.isEmpty()) {
            // Takes the text and empties Pending in one step, so output that arrives while this
            // text is handled is kept for the next round.
            const QByteArray text = std::exchange(Pending, {});
            Engine.HandleCATCommand(QString::fromLatin1(text));
        }
        Delivering = false;
    }

    // The power query connects the engine, then one full poll runs.
    void PowerUpAndPoll()
    {
        // Builds the panel for the engine's present model first, so that it is there to receive
        // the reports of the poll.
        Host->SetTransceiver(Engine.Transceiver());
        Engine.PowerSwitchRequest();
        // The time is simulated: 400 request intervals pass without waiting, and each lets the
        // engine's timers run.
        for (int i = 0; i < 400; ++i)
            Timers.Advance(TFTCATInterface::kRequestInterval);
    }

    // Gives nullptr if the host holds no panel or one for another model, so callers have to check
    // the result.
    TFTTransceiverPanel2000* Panel() const { return qobject_cast<TFTTransceiverPanel2000*>(Host->FTPanel()); }
};

} // namespace

TEST_F(HostedFT2000, ShowsTheRadiosStateAndOperatesIt)
{
    // Set before power-up, because the poll has to find these values and carry them to the panel.
    Radio.SetValue("FA", "14195000");
    Radio.SetValue("FB", "21074000");
    Radio.SetValue("AG1", "160");
    Radio.SetValue("SF", "5");
    PowerUpAndPoll();
    ASSERT_EQ(Engine.ComState(), TComState::csConnected);
    TFTTransceiverPanel2000* panel = Panel();
    ASSERT_NE(panel, nullptr);

    EXPECT_EQ(panel->PanelFrequencyA->Frequency(), 14195000);
    EXPECT_EQ(panel->PanelFrequencyB->Frequency(), 21074000);
    EXPECT_EQ(panel->AFGainBBar->Position(), 160);
    EXPECT_EQ(panel->SDFImage1Picture(), "FT2K_SDF_1_ON");

    // The operator's keys reach the radio, and its answers come back.
    Radio.ClearLog();
    // SDF2 may be disabled, and a click on a disabled key would do nothing, so SDF5 serves as the
    // second choice.
    Click(panel->SDF2Button->isEnabled() ? panel->SDF2Button : panel->SDF5Button);
    panel->FT2KClarifierTuningStep(panel->FT2KClarifier, 30);
    panel->AFGainBBar->SetPosition(40);
    EXPECT_TRUE(Radio.ReceivedText().contains("RU0030;")) << Radio.ReceivedText().toStdString();
    // Read from the simulated radio itself, so the slider's command must have passed through the
    // engine and been understood: 40 is stored as three digits.
    EXPECT_EQ(Radio.Value("AG1"), "040");
    Click(panel->SquelchALabel);
    EXPECT_EQ(panel->SquelchALabel->text(), "SUB");

    // The picture, for a person to look at.
    const QImage shot = Window.grab(Host->geometry()).toImage();
    EXPECT_EQ(shot.size(), QSize(1019, 454));
    const QString folder = qEnvironmentVariable("MAVROTEL_TEST_ARTIFACTS");
    // The picture is written only when the environment variable names a folder; otherwise the test
    // checks its size and leaves no file.
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(shot.save(QDir(folder).filePath("ft2000-front-panel.png")));
    }
}
