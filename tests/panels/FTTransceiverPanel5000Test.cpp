// The FT DX 5000 front panel: its layout and pictures, receiver B's controls
// on the wire, the sub dials and their function keys, the radio's reports on
// both receivers' widgets (a report never sends anything back), and a render
// against the simulated radio.
#include "tests/panels/FrontPanelTestSupport.h"

#include "panels/FT5000Bitmaps.h"
#include "panels/FTTransceiverPanel5000.h"
#include "tests/support/SimulatedRadio.h"
#include "widgets/BitmapCatalogue.h"
#include "widgets/Colors.h"
#include "widgets/FTPanelFrequency.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPolygon>

#include <array>
#include <functional>
#include <vector>

using panels::TFTTransceiverPanel5000;
using widgets::TDisplayMode;
using widgets::TRCSpeedButton;
using widgets::TRCTrackBar;
using fptest::MouseClick;
using fptest::Reported;

namespace {

// Delivers a press and a release straight to the widget through sendEvent, so neither focus nor
// the event loop takes part. The key code is Key_unknown in both events: a handler can tell the
// key only by its text, which is what the "0" and "5" cases of the wire table rely on.
void KeyClick(QWidget* widget, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// The operator moves a bar: an unmarked write, as a drag or key gives.
void Move(TRCTrackBar* bar, int32_t position) { bar->SetPosition(position); }

// What the simulated FT DX 5000 answers to the commands: "?;" marks one it rejects.
QByteArray RadioAnswers(const QStringList& commands)
{
    // Each call gets a fresh simulated radio, so an answer depends on the given commands alone and
    // not on what an earlier test set.
    testsupport::SimulatedRadio radio(TTransceiver::FTDX5000);
    QByteArray answers;
    // The handler must be in place before Feed, because whatever the radio puts out while being
    // fed is collected only through it.
    radio.OnOutput = [&](const QByteArray& chunk) { answers += chunk; };
    // The texts are joined without a separator since each already ends in its own semicolon. An
    // empty list feeds an empty string.
    radio.Feed(commands.join(QString()).toLatin1());
    return answers;
}

// Shared fixture for this radio. The tests build a panel in one of two ways: CreateModel gives one
// without an engine, AttachModel gives one wired to Engine. They then act on widgets or reports
// and compare Sent, the list of texts that went out.
class Panel5000Test : public fptest::ModelPanelTest<TFTTransceiverPanel5000> {
protected:
    // The model is chosen in the constructor, before a test body can create a panel, so a panel
    // meets the engine already set to this radio.
    Panel5000Test() { Engine.SetTransceiver(TTransceiver::FTDX5000); }

    // Puts the engine into a given sub dial function as if the radio had reported it. The tests
    // that check the wire clear Sent after this call, so only what the operator does next is
    // counted.
    void SubDialFunctionReported(TSubDialFunction f)
    {
        // The received mark goes up before the value is set, so that the setter runs as part of a
        // report and not as an operator's request.
        Engine.SetCmdRcvd(true);
        Engine.SetSubDialFunction(f);
    }
};

// --- Layout and pictures ------------------------------------------------------------------

TEST_F(Panel5000Test, BuiltAtTheRadiosSizeOnItsOwnBackground)
{
    // No engine is attached here: the sizes and places below come from building the panel alone.
    P = CreateModel();
    EXPECT_EQ(P->size(), QSize(1148, 483));
    EXPECT_EQ(P->FTxImage->geometry(), QRect(0, 0, 1148, 483));
    EXPECT_EQ(P->FTxImage->pixmap().size(), QSize(1148, 483));

    // The small VFO B readout lives in the clarifier block, not in the LCD.
    EXPECT_EQ(P->PanelFrequencyB->parentWidget(), P);
    EXPECT_EQ(P->PanelFrequencyB->pos(), QPoint(758, 149));
    EXPECT_FALSE(P->PanelFrequencyB->isHidden());
    EXPECT_EQ(P->PanelFrequencyB->DisplayType(), widgets::TDisplayType::dtFT5K_B);
    EXPECT_EQ(P->PanelFrequencyA->parentWidget(), P->FTxDisplay);
    EXPECT_EQ(P->PanelFrequencyA->DigitLayout(), widgets::TDigitLayout::dlFTDX5000);
    EXPECT_EQ(P->FTxDisplay->Transceiver(), TTransceiver::FTDX5000);

    // Bars move in the window phase: B contour from its build place, A noise
    // blanker off the base's, all to this radio's row.
    EXPECT_EQ(P->ContourLevelBBar->pos(), QPoint(614, 377));
    EXPECT_EQ(P->NoiseBlankerABar->pos(), QPoint(256, 377));
    EXPECT_EQ(P->ClarifierBar->pos(), QPoint(702, 377));
    // Both receivers' VRF bars lie on the same spot, so only one of them may show at a time. The
    // receiver selection decides which, as the VFO select test checks.
    EXPECT_EQ(P->VRFBBar->pos(), P->VRFABar->pos());
}

// Reads the drawn pixels back instead of trusting the stored value. It finds one probe point for
// each of the seven segments, then compares the colour at that point in each of the eight digits
// with the lit or unlit colour expected for the digit's value.
TEST_F(Panel5000Test, VFOBReadoutShowsTheReportedFrequencyInSeparateDigits)
{
    using namespace widgets;
    AttachModel();
    Reported(Engine, [&] { Engine.SetFrequencyB(7012500); });
    TFTPanelFrequency* f = P->PanelFrequencyB;
    ASSERT_EQ(f->Frequency(), 7012500);
    const QImage image = f->grab().toImage();
    // The image must have the widget's own size, otherwise the widget coordinates used below would
    // not address the same pixels, as happens with a scaled display.
    ASSERT_EQ(image.size(), f->size());

    const TSegmentSet set = f->SegmentSet();
    // The digits are drawn as wide as the row's pitch allows.
    auto cell = [&](int d) { return f->GlyphRect(d); };
    // Builds the outline of one segment at the width the digits are really drawn with, relative to
    // the digit's origin. Probing with an unfitted outline could miss the painted shape.
    auto polygon = [&](int s) {
        QPolygon p;
        for (const QPoint& q : FittedSegmentPolygon(set, s, f->GlyphWidth()))
            p << q;
        return p;
    };
    // One probe per segment: the middle of its bounds, which no segment
    // painted after it may cover.
    std::vector<QPoint> probes;
    for (int s = 0; s < 7; ++s) {
        // The centre of a bounding box need not lie inside its polygon, so that is asserted first.
        // A probe outside the segment would read the colour of something else.
        const QPoint c = polygon(s).boundingRect().center();
        ASSERT_TRUE(polygon(s).containsPoint(c, Qt::OddEvenFill)) << s;
        for (int later = s + 1; later < 7; ++later)
            ASSERT_FALSE(polygon(later).containsPoint(c, Qt::OddEvenFill)) << s << " under " << later;
        // Probes are stored in segment order, so the index in this list is the segment number used
        // in the pixel loop.
        probes.push_back(c);
    }

    // 7012500 Hz spread over eight places: the leading place is blank, then 7, then 012, then 500.
    // With the points before digits 3 and 6 it reads 7.012.500.
    const std::array<int32_t, 8> expected{kDigitBlank, 7, 0, 1, 2, 5, 0, 0};
    const uint32_t lit = f->LitColor(), dim = f->UnlitColor();
    // Digits count from 1 in the widget's methods while the expected values count from 0, hence
    // the d - 1 below. Digit 8 has no right-hand neighbour and skips the overlap check.
    for (int d = 1; d <= 8; ++d) {
        EXPECT_TRUE(f->rect().contains(cell(d))) << "digit " << d;
        if (d < 8) {
            EXPECT_FALSE(cell(d).intersects(cell(d + 1))) << "digits " << d << " and " << d + 1;
        }
        for (int s = 0; s < 7; ++s) {
            // The probe is relative to a digit, so adding the digit's origin gives the pixel in
            // the whole readout. A shifted or overlapping digit shows up as a wrong colour here.
            const QPoint p = f->DigitOrigin(d) + probes[size_t(s)];
            EXPECT_EQ(ToBGR(image.pixelColor(p)), SegmentLit(expected[size_t(d - 1)], s) ? lit : dim)
                << "digit " << d << " segment " << s;
        }
    }
    // The group points sit in the gaps before digits 3 and 6, on no digit.
    for (int d : {3, 6}) {
        const QRect point = f->DecimalPointRect(d);
        EXPECT_FALSE(point.intersects(cell(d - 1)) || point.intersects(cell(d))) << d;
        EXPECT_EQ(ToBGR(image.pixelColor(point.topLeft())), lit) << d;
    }
}

// Checks the hidden keys three times over in effect: as built, and after the sub dial functions
// and then a round of the engine's events have been reported. A handler that shows one of these
// widgets again makes the second check fail.
TEST_F(Panel5000Test, KeysThisRadioLacksStayHiddenWhateverTheRadioReports)
{
    AttachModel();
    auto check = [&] {
        // The element type is spelled out because the list mixes buttons and a label, and a plain
        // braced list could not settle on one pointer type.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 P->SDF2Button, P->SDF3Button, P->SDF4Button, P->SDF5Button, P->SDF6Button, P->SDF7Button,
                 P->F1Button, P->F2Button, P->F3Button, P->F4Button, P->F5Button, P->AutoNotchAButton,
                 P->ClarifierRXButton, P->ClarifierTXButton, P->NoiseBlankerALabel})
            EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    };
    check();
    for (TSubDialFunction f : {TSubDialFunction::sdfBand, TSubDialFunction::sdfMCH, TSubDialFunction::sdfDIAL,
                               TSubDialFunction::sdfCLAR, TSubDialFunction::sdfBandVFOB})
        SubDialFunctionReported(f);
    // Raises the engine's events on top of the functions already reported, so handlers not reached
    // by a sub dial report are covered as well.
    fptest::RaiseEveryEvent(Engine);
    check();
}

// Pins the state a panel has before anything is reported, without an engine. Later tests build on
// it, for instance on both sub displays starting in the width mode.
TEST_F(Panel5000Test, BeforeTheFirstReportWidthModeAndReceiverAsBarsShow)
{
    P = CreateModel();
    EXPECT_TRUE(P->SDF8Button->Down());
    EXPECT_TRUE(P->SDF1Button->isEnabled());
    EXPECT_TRUE(P->FT5KWidthAButton->Down());
    EXPECT_TRUE(P->FT5KWidthBButton->Down());
    EXPECT_EQ(P->SubDisplayA->DisplayMode(), TDisplayMode::dpmWidth);
    EXPECT_EQ(P->SubDisplayB->DisplayMode(), TDisplayMode::dpmWidth);
    EXPECT_EQ(P->SubDisplayB->VFO(), TVFO::vfoB);
    for (QWidget* a : std::initializer_list<QWidget*>{P->NotchABar, P->ContourLevelABar, P->DNRABar, P->VRFABar})
        EXPECT_FALSE(a->isHidden()) << a->objectName().toStdString();
    for (QWidget* b : std::initializer_list<QWidget*>{P->NotchBBar, P->ContourLevelBBar, P->DNRBBar, P->VRFBBar,
                                                       P->NotchBLabel, P->DNRBLabel, P->VRFBLabel})
        EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
    // Enabled and hidden are separate here. The noise blanker bar of receiver B is listed as
    // disabled but not as hidden, because it does not share its place with receiver A's bar.
    for (QWidget* off : std::initializer_list<QWidget*>{P->NotchBBar, P->ContourLevelBBar, P->DNRBBar, P->VRFBBar,
                                                         P->NoiseBlankerBBar})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    // The strip of labels under the shared bars has no picture yet. It gets one once a receiver
    // selection is reported.
    EXPECT_TRUE(P->FT5KRXABLabels->pixmap().isNull());
    EXPECT_FALSE(P->CATButton->Down());
    EXPECT_EQ(P->CATButton->Hint(), QStringLiteral("CAT not connected"));
    EXPECT_EQ(P->FilterWidthBBar->Max(), 25);
    EXPECT_EQ(P->IFShiftBBar->Min(), -1000);
}

// Each of these keys is clicked and must be up again afterwards, although the panel has an engine
// attached: the mode is not shown by a latched key.
TEST_F(Panel5000Test, ModeKeysAreNeverLeftDown)
{
    AttachModel();
    for (TRCSpeedButton* mode : {P->ModeLSBButton, P->ModeCWButton, P->ModeAMFMButton, P->ModePKTButton}) {
        MouseClick(mode);
        EXPECT_FALSE(mode->Down()) << mode->objectName().toStdString();
    }
}

TEST_F(Panel5000Test, EveryPictureIsRegisteredAtItsSizeAndEveryKeyShowsOne)
{
    P = CreateModel();
    // Asks the catalogue for both the registered size and the real picture, since the size alone
    // could be right while the picture loaded under that name is not.
    for (const panels::TFT5000Picture& pic : panels::FT5000Pictures()) {
        SCOPED_TRACE(pic.Name.toStdString());
        EXPECT_EQ(widgets::TBitmapCatalogue::SizeOf(pic.Name), pic.Size);
        EXPECT_EQ(widgets::TBitmapCatalogue::Get(pic.Name).size(), pic.Size);
    }

    // Every visible key has a glyph from the catalogue that fits it, lies
    // on the panel and covers no other key.
    QList<TRCSpeedButton*> keys;
    // Only direct children count, as their geometry is in panel coordinates and can be compared.
    // isHidden looks at a widget's own hidden state, so the test does not depend on the panel
    // being on screen.
    for (TRCSpeedButton* b : P->findChildren<TRCSpeedButton*>(Qt::FindDirectChildrenOnly))
        if (!b->isHidden())
            keys << b;
    // A lower bound on the number of keys, so the loop below cannot pass by running over an empty
    // or nearly empty list.
    ASSERT_GT(keys.size(), 60);
    for (TRCSpeedButton* b : keys) {
        SCOPED_TRACE(b->objectName().toStdString());
        ASSERT_FALSE(b->Glyph().isNull());
        EXPECT_TRUE(widgets::TBitmapCatalogue::Contains(b->GlyphName()));
        // A glyph is a strip of four pictures side by side. Its width is therefore divided by four
        // before it is compared with the key, while the height is compared whole.
        EXPECT_EQ(b->NumGlyphs(), 4);
        EXPECT_LE(b->Glyph().width() / 4, b->width());
        EXPECT_LE(b->Glyph().height(), b->height());
        EXPECT_TRUE(P->rect().contains(b->geometry()));
        for (TRCSpeedButton* other : keys) {
            if (other != b) {
                EXPECT_FALSE(b->geometry().intersects(other->geometry())) << other->objectName().toStdString();
            }
        }
    }
}

// Runs without the fixture and so without a panel, which is why it registers the pictures itself
// before it reads them.
TEST(FT5000Pictures, EveryKeyStripShowsItsFourStatesApart)
{
    panels::RegisterFT5000Bitmaps();
    int strips = 0;
    for (const panels::TFT5000Picture& pic : panels::FT5000Pictures()) {
        // Keeps the key strips only. The slider label pictures share the FT5K_ prefix but are not
        // four-state strips, so cutting them into quarters would make no sense.
        if (!pic.Name.startsWith(QLatin1String("FT5K_")) || pic.Name.startsWith(QLatin1String("FT5K_SLIDERS")))
            continue;
        SCOPED_TRACE(pic.Name.toStdString());
        ++strips;
        const QImage strip = widgets::TBitmapCatalogue::Get(pic.Name).toImage();
        // One state is a quarter of the strip: in a strip 160 pixels wide each is 40, and the last
        // begins at 120. The state at index 1 is not compared.
        const int w = strip.width() / 4;
        const QImage up = strip.copy(0, 0, w, strip.height());
        // A latched key and a pressed one must not look like a key at rest.
        EXPECT_NE(strip.copy(3 * w, 0, w, strip.height()), up);
        EXPECT_NE(strip.copy(2 * w, 0, w, strip.height()), up);
    }
    // The exact count guards the filter above: if no name matched, the loop would check nothing
    // and still pass. Adding or removing a key strip means changing this number.
    EXPECT_EQ(strips, 50);
}

TEST_F(Panel5000Test, WindowPhaseWithAnEngineAlreadyAttachedSendsNothing)
{
    // Ranges and positions this panel sets up are its own, not the operator's.
    Connect();
    // Builds the panel by hand instead of with AttachModel, because the order matters: the engine
    // has to be attached before CreateWnd runs for the window phase to be able to send anything.
    P = new TFTTransceiverPanel5000(&Host);
    P->SetFTCATInterface(&Engine);
    // Cleared just before CreateWnd, so the comparison below covers the window phase alone and not
    // connecting or attaching.
    Sent.clear();
    P->CreateWnd();
    EXPECT_EQ(Sent, QStringList());
    EXPECT_EQ(P->VoxDelayBar->Min(), 2);
    EXPECT_EQ(P->FilterWidthABar->Position(), 13);
    EXPECT_EQ(P->FilterWidthBBar->Position(), 13);
}

// Each sub display needs both the engine and its own receiver. With the wrong VFO it would show
// the other receiver's values without any error.
TEST_F(Panel5000Test, BothSubDisplaysReadTheAttachedEngine)
{
    AttachModel();
    EXPECT_EQ(P->SubDisplayA->FTCATInterface(), &Engine);
    EXPECT_EQ(P->SubDisplayB->FTCATInterface(), &Engine);
    EXPECT_EQ(P->SubDisplayA->VFO(), TVFO::vfoA);
    EXPECT_EQ(P->SubDisplayB->VFO(), TVFO::vfoB);
}

// --- Operator actions on the wire -------------------------------------------------------------

struct WireCase {
    const char* Name;
    // May be left empty, in which case the test skips it and the case starts from the panel's and
    // engine's initial state.
    std::function<void(TFTCATInterface&)> Before; // radio state, reported
    std::function<void(TFTTransceiverPanel5000&)> Act;
    QStringList Expected;
    // Last and with a default, so a row mentions it only when the simulated radio would reject a
    // text that the panel is still expected to send.
    bool RadioTakesIt = true; // the simulated radio's own ranges agree
};

using E = TFTCATInterface;
using P5 = TFTTransceiverPanel5000;

// The digit after the two letters is the receiver, 1 for B and 0 for A. In BP and CO the next
// digit picks the setting: BP10001 switches the notch on and BP11040 sets level 40, while CO1120
// is contour level 20 and CO1230 is APF offset 30. A zero shift goes out with a minus sign, as
// IS1-0000. The VRF texts carry a signed step, not the bar's position.
const WireCase kReceiverBCases[] = {
    {"NoiseBlankerB", {}, [](P5& p) { Move(p.NoiseBlankerBBar, 10); }, {"NL1010;"}},
    {"AFGainB", {}, [](P5& p) { Move(p.AFGainBBar, 77); }, {"AG1077;"}},
    {"SquelchB", {}, [](P5& p) { Move(p.SquelchBBar, 40); }, {"SQ1040;"}},
    {"FilterWidthB", {}, [](P5& p) { Move(p.FilterWidthBBar, 20); }, {"SH120;"}},
    {"IFShiftB", {}, [](P5& p) { Move(p.IFShiftBBar, 300); }, {"IS1+0300;"}},
    {"IFShiftBKeyZero", [](E& e) { Reported(e, [&] { e.RX().SetIFShiftB(200); }); },
     [](P5& p) { KeyClick(p.IFShiftBBar, QStringLiteral("0")); }, {"IS1-0000;"}},
    {"IFShiftBOtherKey", [](E& e) { Reported(e, [&] { e.RX().SetIFShiftB(200); }); },
     [](P5& p) { KeyClick(p.IFShiftBBar, QStringLiteral("5")); }, {}},
    {"NotchLevelB", {}, [](P5& p) { Move(p.NotchBBar, 40); }, {"BP11040;"}},
    {"ContourLevelB", {}, [](P5& p) { Move(p.ContourLevelBBar, 20); }, {"CO1120;"}},
    {"APFOffsetB", [](E& e) { Reported(e, [&] { e.RX().SetContourB(TContour::conAPF); }); },
     [](P5& p) { Move(p.ContourLevelBBar, 30); }, {"CO1230;"}},
    {"DNRLevelB", {}, [](P5& p) { Move(p.DNRBBar, 9); }, {"RL109;"}},
    {"VRFBarB", [](E& e) { Reported(e, [&] { e.RX().VRF().SetStateB(TVRFState::vrfStateOn); }); },
     [](P5& p) { Move(p.VRFBBar, 140); }, {"VF11+1;"}},
    {"NotchKeyB", {}, [](P5& p) { MouseClick(p.FT5KNotchBButton); }, {"BP10001;"}},
    {"ContourKeyB", {}, [](P5& p) { MouseClick(p.FT5KContourBButton); }, {"CO1001;"}},
    {"DNRKeyB", {}, [](P5& p) { MouseClick(p.FT5KDNRBButton); }, {"NR11;"}},
    {"DNFKeyB", {}, [](P5& p) { MouseClick(p.FT5KDNFBButton); }, {"BC11;"}},
    {"VRFKeyB", [](E& e) { Reported(e, [&] { e.RX().VRF().SetStateB(TVRFState::vrfStateOff); }); },
     [](P5& p) { MouseClick(p.FT5KVRFBButton); }, {"VF11+0;"}},
    {"ResetBShift", [](E& e) { Reported(e, [&] { e.RX().SetIFShiftB(200); }); },
     [](P5& p) {
         // The Shift key comes first because Reset works on whatever the sub display shows. Only
         // the reset's text is expected, so the Shift key itself must send nothing.
         MouseClick(p.FT5KShiftBButton);
         MouseClick(p.FT5KResetBButton);
     },
     {"IS1-0000;"}},
    {"ResetBWidth", {}, [](P5& p) { MouseClick(p.FT5KResetBButton); }, {"SH100;"}},
    {"ResetBNotch", [](E& e) { Reported(e, [&] { e.RX().SetNotchLevelB(100); }); },
     [](P5& p) {
         // The display mode is set directly instead of through the Notch key, whose click would
         // send a text of its own. Reset then takes the reported level 100 to 150.
         p.SubDisplayB->SetDisplayMode(TDisplayMode::dpmNotch);
         MouseClick(p.FT5KResetBButton);
     },
     {"BP11150;"}},
    {"ResetBContour", {},
     [](P5& p) {
         // The same Reset key now acts on the contour level and asks for 40, the top of the bar's
         // contour range.
         p.SubDisplayB->SetDisplayMode(TDisplayMode::dpmContour);
         MouseClick(p.FT5KResetBButton);
     },
     {"CO1140;"},
     false}, // the simulated radio keeps contour levels to 1..20
    {"ResetBAPF", [](E& e) { Reported(e, [&] { e.RX().SetAPFOffsetB(10); }); },
     [](P5& p) {
         // Reset returns the APF offset from 10 to 25, the middle of its range 0 to 50, which
         // stands for no offset.
         p.SubDisplayB->SetDisplayMode(TDisplayMode::dpmAPF);
         MouseClick(p.FT5KResetBButton);
     },
     {"CO1225;"}},
    {"ResetBDNR", [](E& e) { Reported(e, [&] { e.RX().SetNoiseReductionLevelB(5); }); },
     [](P5& p) {
         // Noise reduction resets to its lowest level: from the reported 5 to 1.
         p.SubDisplayB->SetDisplayMode(TDisplayMode::dpmDNR);
         MouseClick(p.FT5KResetBButton);
     },
     {"RL101;"}},
    {"SubDialBShift", {},
     [](P5& p) {
         p.SubDisplayB->SetDisplayMode(TDisplayMode::dpmShift);
         // The handler is called directly with one step up. The shift starts at 0, so the text is
         // the new total +0001 and not a relative step.
         p.SubDialBTuningStep(p.SubDialB, 1);
     },
     {"IS1+0001;"}},
    {"SubDialBVRF", [](E& e) { Reported(e, [&] { e.RX().VRF().SetStateB(TVRFState::vrfStateOn); }); },
     [](P5& p) {
         p.SubDisplayB->SetDisplayMode(TDisplayMode::dpmVRF);
         // In the VRF mode the dial sends the direction alone, here -1, and the state is reported
         // on beforehand.
         p.SubDialBTuningStep(p.SubDialB, -1);
     },
     {"VF11-1;"}},
    // Receiver A's sub-panel against the same radio: its own digit.
    {"ResetAWidth", {}, [](P5& p) { MouseClick(p.FT5KResetAButton); }, {"SH000;"}},
    {"SubDialANotch", {},
     [](P5& p) {
         p.SubDisplayA->SetDisplayMode(TDisplayMode::dpmNotch);
         // One step from the starting level 150 gives 151. The receiver digit is 0, which shows
         // that this dial addresses receiver A.
         p.SubDialATuningStep(p.SubDialA, 1);
     },
     {"BP01151;"}},
    {"ContourLevelAInAPF", [](E& e) { Reported(e, [&] { e.RX().SetContourA(TContour::conAPF); }); },
     [](P5& p) { Move(p.ContourLevelABar, 30); }, {"CO0230;"}},
    {"ClassA", {}, [](P5& p) { MouseClick(p.FT5KClassAButton); }, {"CA0001;"}},
    {"AntennaRocker", {},
     [](P5& p) {
         // The two halves of the rocker are raised through their own handlers, so no mouse
         // position has to be worked out. Each half sends one text, in this order.
         p.FT5KAntennaButton->OnClickUp();
         p.FT5KAntennaButton->OnClickDown();
     },
     {"AN04;", "AN02;"}},
    {"Down100kHz", [](E& e) { Reported(e, [&] { e.SetFrequencyA(7100000); }); },
     [](P5& p) { MouseClick(p.DownButton); }, {"FA07000000;"}},
};

class Panel5000Wire : public Panel5000Test, public ::testing::WithParamInterface<WireCase> {};

// Runs one row of the table in a fixed order: panel, link, reported state, then the operator's
// act. The exact list of texts is compared, so an extra or repeated command fails as well as a
// missing one.
TEST_P(Panel5000Wire, SendsTheReceiversOwnTexts)
{
    const WireCase& c = GetParam();
    AttachModel();
    Connect();
    // An empty std::function throws when called, hence the test before the call.
    if (c.Before)
        c.Before(Engine);
    // Comes after the reported state and before the act, as the act is to be treated as the
    // operator's. The list is then cleared so that setting up the case does not count.
    Engine.PrepareTX();
    Sent.clear();

    c.Act(*P);
    EXPECT_EQ(Sent, c.Expected);
    if (c.RadioTakesIt) {
        // The second check feeds the same texts to a fresh simulated radio. A row that expects
        // nothing passes trivially, since no commands bring no answers.
        const QByteArray answers = RadioAnswers(Sent);
        EXPECT_FALSE(answers.contains("?;")) << answers.toStdString();
    }
}

// The row's Name becomes part of the test's name. GoogleTest requires such names to be unique in
// the suite and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(FT5000, Panel5000Wire, ::testing::ValuesIn(kReceiverBCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The byte-wide settings wrap in 8 bits before the engine's clamp; IF shift
// and notch are summed as integers.
struct SubDialCase {
    const char* Name;
    TDisplayMode Mode;
    std::function<void(TFTCATInterface&)> Before;
    // Passed to the dial's handler as it stands: negative steps go down. The rows use single steps
    // placed at a limit, where wrapping and clamping give different results.
    int32_t Step;
    const char* Expected;
};

// Width 0 minus 1 becomes 255 in eight bits and is clamped to 25, so the dial jumps to the widest;
// the APF offset goes from 0 to 50 the same way. Contour and noise reduction go from 1 to 0 and
// are clamped back to 1. Shift stays at -1000. Notch goes from 255 to 256, where eight bits would
// have given 0.
const SubDialCase kSubDialCases[] = {
    {"WidthBelowZeroWrapsToWidest", TDisplayMode::dpmWidth,
     [](E& e) { Reported(e, [&] { e.RX().SetFilterWidthA(0); }); }, -1, "SH025;"},
    {"APFBelowZeroWrapsToTop", TDisplayMode::dpmAPF, [](E& e) { Reported(e, [&] { e.RX().SetAPFOffsetA(0); }); }, -1,
     "CO0250;"},
    {"ContourLevelStaysAtOne", TDisplayMode::dpmContour,
     [](E& e) { Reported(e, [&] { e.RX().SetContourLevelA(1); }); }, -1, "CO0101;"},
    {"DNRLevelStaysAtOne", TDisplayMode::dpmDNR, [](E& e) { Reported(e, [&] { e.RX().SetNoiseReductionLevelA(1); }); },
     -1, "RL001;"},
    {"ShiftStopsAtItsEnd", TDisplayMode::dpmShift, [](E& e) { Reported(e, [&] { e.RX().SetIFShiftA(-1000); }); }, -1,
     "IS0-1000;"},
    {"NotchCountsOn", TDisplayMode::dpmNotch, [](E& e) { Reported(e, [&] { e.RX().SetNotchLevelA(255); }); }, 1,
     "BP01256;"},
};

class Panel5000SubDial : public Panel5000Test, public ::testing::WithParamInterface<SubDialCase> {};

TEST_P(Panel5000SubDial, StepsTheFunctionItsDisplayShows)
{
    const SubDialCase& c = GetParam();
    AttachModel();
    Connect();
    // Called without a check for empty, unlike in the wire test: each row of this table has to
    // supply a state.
    c.Before(Engine);
    Engine.PrepareTX();
    // Set after the report, because some reports turn the display to their own function; a contour
    // report does. The dial steps whatever is shown at that moment.
    P->SubDisplayA->SetDisplayMode(c.Mode);
    P->SubDialATuningStep(P->SubDialA, c.Step);
    // Sent is not cleared in this test, so the single expected text also shows that the reported
    // state sent nothing back.
    EXPECT_EQ(Sent, QStringList{QString::fromLatin1(c.Expected)});
}

INSTANTIATE_TEST_SUITE_P(FT5000, Panel5000SubDial, ::testing::ValuesIn(kSubDialCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Panel5000Test, SubDialIsHeldDownByItsOwnTimer)
{
    // The sub dials are up/down keys: holding the lower half repeats -1.
    AttachModel();
    Connect();
    // Both dials must be in the up/down mode for their halves to count as single steps.
    EXPECT_EQ(P->SubDialA->DialMode(), widgets::TDialMode::dmUpDown);
    EXPECT_EQ(P->SubDialB->DialMode(), widgets::TDialMode::dmUpDown);
    Reported(Engine, [&] { Engine.RX().SetIFShiftB(100); });
    Engine.PrepareTX();
    P->SubDisplayB->SetDisplayMode(TDisplayMode::dpmShift);
    // Raises the dial's step event by hand instead of going through the mouse. From the reported
    // 100, a step of -1 gives 99, sent as IS1+0099.
    Raise(P->SubDialB->OnTuningStep, P->SubDialB, -1);
    EXPECT_EQ(Sent, QStringList{QStringLiteral("IS1+0099;")});
}

// --- VFO B dial and its keys ---------------------------------------------------------------

struct FunctionKeyCase {
    const char* Name;
    // The function the engine has been told the radio is in. The key works out the next one from
    // this value.
    TSubDialFunction Held;
    // Any value other than 1 and 8 selects the CLAR/GRP key, as the test's choice of button ends
    // in that one.
    int Key; // 1: Band/MCH, 8: A/B, 0: CLAR/GRP
    QStringList Expected;
};

// Band/MCH asks for SF03 from the band function and for SF00 from the two others listed. A/B asks
// for SF08 while the dial tunes B and otherwise for SF07. CLAR/GRP sends nothing when CLAR is
// already the function.
const FunctionKeyCase kFunctionKeyCases[] = {
    {"BandMCHFromBand", TSubDialFunction::sdfBand, 1, {"SF03;"}},
    {"BandMCHFromMCH", TSubDialFunction::sdfMCH, 1, {"SF00;"}},
    {"BandMCHFromDial", TSubDialFunction::sdfDIAL, 1, {"SF00;"}},
    {"ABFromDial", TSubDialFunction::sdfDIAL, 8, {"SF08;"}},
    {"ABFromClar", TSubDialFunction::sdfCLAR, 8, {"SF07;"}},
    {"ABFromBand", TSubDialFunction::sdfBand, 8, {"SF07;"}},
    {"ClarGroupFromDial", TSubDialFunction::sdfDIAL, 0, {"SF08;"}},
    {"ClarGroupWhileClar", TSubDialFunction::sdfCLAR, 0, {}},
};

class Panel5000FunctionKeys : public Panel5000Test, public ::testing::WithParamInterface<FunctionKeyCase> {};

// The function is reported before the click and Sent is cleared between the two, so the text
// compared is the answer to this one click.
TEST_P(Panel5000FunctionKeys, AskForTheNextFunctionFromTheEnginesOwn)
{
    const FunctionKeyCase& c = GetParam();
    AttachModel();
    Connect();
    SubDialFunctionReported(c.Held);
    Sent.clear();
    MouseClick(c.Key == 1 ? P->SDF1Button : c.Key == 8 ? P->SDF8Button : P->FT5KClarifierGroupButton);
    EXPECT_EQ(Sent, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(FT5000, Panel5000FunctionKeys, ::testing::ValuesIn(kFunctionKeyCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A press only asks; the engine's function stays sdfBand until the radio reports a change. The
// second press therefore starts from the same function and gives SF03 again, not the step after
// it.
TEST_F(Panel5000Test, SecondPressBeforeTheReportAsksTheSameAgain)
{
    AttachModel();
    Connect();
    SubDialFunctionReported(TSubDialFunction::sdfBand);
    Sent.clear();
    MouseClick(P->SDF1Button);
    MouseClick(P->SDF1Button);
    EXPECT_EQ(Sent, QStringList({"SF03;", "SF03;"}));
}

TEST_F(Panel5000Test, ClarGroupKeyLightsAtOnceAndPutsOutAB)
{
    AttachModel();
    Connect();
    SubDialFunctionReported(TSubDialFunction::sdfDIAL);
    // A/B has to be lit first, otherwise finding it dark at the end would prove nothing.
    ASSERT_TRUE(P->SDF8Button->Down());
    // No report follows the click, so the two keys must have changed through the click itself.
    MouseClick(P->FT5KClarifierGroupButton);
    EXPECT_TRUE(P->FT5KClarifierGroupButton->Down());
    EXPECT_FALSE(P->SDF8Button->Down());
}

struct FunctionReportCase {
    TSubDialFunction Function;
    // The expected latch state of the three keys after the report. At most one of them is down in
    // the rows below.
    bool ClarGroupDown, BandMCHDown, ABDown;
    const char* BandMCHGlyph;
    widgets::TDialMode VFOSubMode;
};

TEST_F(Panel5000Test, FunctionReportsLightTheirKeysAndSetTheDial)
{
    using widgets::TDialMode;
    // The order of the rows matters because one panel goes through all of them. Band comes again
    // at the end to show that the glyph turns back to red after orange, and each row also shows
    // that the key lit by the row before goes out.
    const FunctionReportCase cases[] = {
        {TSubDialFunction::sdfBand, false, true, false, "FT5K_OVAL_RED", TDialMode::dmUpDown},
        {TSubDialFunction::sdfMCH, false, true, false, "FT5K_OVAL_ORANGE", TDialMode::dmUpDown},
        {TSubDialFunction::sdfDIAL, false, false, true, "FT5K_OVAL_ORANGE", TDialMode::dmWheel},
        {TSubDialFunction::sdfCLAR, true, false, false, "FT5K_OVAL_ORANGE", TDialMode::dmWheel},
        {TSubDialFunction::sdfBand, false, true, false, "FT5K_OVAL_RED", TDialMode::dmUpDown},
    };
    AttachModel();
    for (const FunctionReportCase& c : cases) {
        SCOPED_TRACE(int(c.Function));
        SubDialFunctionReported(c.Function);
        EXPECT_EQ(P->FT5KClarifierGroupButton->Down(), c.ClarGroupDown);
        EXPECT_EQ(P->SDF1Button->Down(), c.BandMCHDown);
        EXPECT_EQ(P->SDF8Button->Down(), c.ABDown);
        EXPECT_EQ(P->SDF1Button->GlyphName(), QLatin1String(c.BandMCHGlyph));
        // The dial's behaviour follows the function: up and down steps for bands and memory
        // channels, a turning wheel for tuning B and for the clarifier.
        EXPECT_EQ(P->VFOSub->DialMode(), c.VFOSubMode);
    }
}

struct VFOSubCase {
    const char* Name;
    TSubDialFunction Function;
    // The sign gives the direction and, for the clarifier and for tuning, the size gives the
    // amount.
    int32_t Step;
    QStringList Expected;
};

// Memory channels take a step above zero as up and zero as down, and ask for IF and OI afterwards.
// The clarifier sends the size in four digits with the direction in the letters: 20 gives RU0020,
// -30 gives RD0030, and 0 clears it. Tuning sends the sum, 14025000 + 10 = 14025010. A function
// with no action here, such as sdfGRP, sends nothing.
const VFOSubCase kVFOSubCases[] = {
    {"MemoryChannelUp", TSubDialFunction::sdfMCH, 1, {"CH0;IF;OI;"}},
    {"MemoryChannelDownOnZero", TSubDialFunction::sdfMCH, 0, {"CH1;IF;OI;"}},
    {"BandDownOfB", TSubDialFunction::sdfBand, -1, {"BD1;"}},
    {"BandUpOfB", TSubDialFunction::sdfBand, 1, {"BU1;"}},
    {"ClarifierUp", TSubDialFunction::sdfCLAR, 20, {"RU0020;"}},
    {"ClarifierDown", TSubDialFunction::sdfCLAR, -30, {"RD0030;"}},
    {"ClarifierZeroClears", TSubDialFunction::sdfCLAR, 0, {"RC;"}},
    {"TunesB", TSubDialFunction::sdfDIAL, 10, {"FB14025010;"}},
    {"OtherFunction", TSubDialFunction::sdfGRP, 1, {}},
};

class Panel5000VFOSub : public Panel5000Test, public ::testing::WithParamInterface<VFOSubCase> {};

TEST_P(Panel5000VFOSub, StepsWhatTheFunctionNames)
{
    const VFOSubCase& c = GetParam();
    AttachModel();
    // The tuning row needs a known frequency of B to add its step to. It is reported, so it does
    // not itself ask the radio to tune.
    Reported(Engine, [&] { Engine.SetFrequencyB(14025000); });
    Connect();
    SubDialFunctionReported(c.Function);
    Sent.clear();
    Raise(P->VFOSub->OnTuningStep, P->VFOSub, c.Step);
    EXPECT_EQ(Sent, c.Expected);
    // The texts are also tried on the simulated radio, so a wrong number of digits in a command
    // fails even if the table expects it.
    const QByteArray answers = RadioAnswers(Sent);
    EXPECT_FALSE(answers.contains("?;")) << answers.toStdString();
}

INSTANTIATE_TEST_SUITE_P(FT5000, Panel5000VFOSub, ::testing::ValuesIn(kVFOSubCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The two clarifier keys change their meaning with the reported function. While the dial tunes B
// they send FS6 and LK6; once the function is the clarifier, the same clicks send RT1 and XT1.
TEST_F(Panel5000Test, ClarifierKeysAreFastAndLockWhileTheDialTunesB)
{
    AttachModel();
    Connect();
    SubDialFunctionReported(TSubDialFunction::sdfDIAL);
    Sent.clear();
    MouseClick(P->FT5KClarifierRXButton);
    MouseClick(P->FT5KClarifierTXButton);
    EXPECT_EQ(Sent, QStringList({"FS6;", "LK6;"}));

    SubDialFunctionReported(TSubDialFunction::sdfCLAR);
    Sent.clear();
    MouseClick(P->FT5KClarifierRXButton);
    MouseClick(P->FT5KClarifierTXButton);
    EXPECT_EQ(Sent, QStringList({"RT1;", "XT1;"}));
}

// --- Reports that must never reach the radio ------------------------------------------------

// The APF range 0..50 is narrowed to the contour's 1..40 by a contour
// report. A bar at APF offset 0 is clamped to 1 on the way: that clamp is
// the panel's doing, not the operator's, and must not ask for level 1.
struct ContourReportCase {
    const char* Name;
    // 0 for the main receiver and 1 for the sub receiver. It picks the bar, the engine's values
    // and the digit in the CO texts.
    uint8_t Receiver;
    const char* Answer;
    TContour After;
};

// Both receivers are covered for both ways out of APF, since off and on each bring back the
// contour range and differ in whether the bar stays enabled.
const ContourReportCase kContourReportCases[] = {
    {"MainToOff", 0, "CO0000;", TContour::conOff},
    {"MainToOn", 0, "CO0001;", TContour::conOn},
    {"SubToOff", 1, "CO1000;", TContour::conOff},
    {"SubToOn", 1, "CO1001;", TContour::conOn},
};

class Panel5000ContourReport : public Panel5000Test, public ::testing::WithParamInterface<ContourReportCase> {};

TEST_P(Panel5000ContourReport, SendsNothingAndShowsTheStoredLevel)
{
    const ContourReportCase& c = GetParam();
    AttachModel();
    Connect();
    // Common start of the texts for this receiver: for receiver 1 the three answers below become
    // CO1115, CO1002 and CO1200.
    const QString co = QStringLiteral("CO") + QString::number(c.Receiver);
    Answer(co + QStringLiteral("115;")); // level 15
    Answer(co + QStringLiteral("002;")); // APF on
    Answer(co + QStringLiteral("200;")); // APF offset 0
    TRCTrackBar* bar = c.Receiver == 0 ? P->ContourLevelABar : P->ContourLevelBBar;
    // These four conditions make the clamp happen: the bar rests at 0, which lies outside the
    // contour range that the next report brings in. Without them the test could pass without
    // meeting the case.
    ASSERT_EQ(Engine.RX().Contour(c.Receiver), TContour::conAPF);
    ASSERT_EQ(Engine.RX().APFOffset(c.Receiver), 0);
    ASSERT_EQ(bar->Min(), 0);
    ASSERT_EQ(bar->Position(), 0);

    Answer(QString::fromLatin1(c.Answer));

    EXPECT_EQ(Engine.RX().Contour(c.Receiver), c.After);
    EXPECT_EQ(Sent, QStringList());
    EXPECT_EQ(bar->Min(), 1);
    EXPECT_EQ(bar->Max(), 40);
    // The bar shows 15, the level stored before APF was switched on, and not the 1 it was clamped
    // to on the way. The engine's own level must be untouched too.
    EXPECT_EQ(bar->Position(), 15);
    EXPECT_EQ(Engine.RX().ContourLevel(c.Receiver), 15);
    EXPECT_EQ(bar->isEnabled(), c.After != TContour::conOff);
    // The operator's next move is sent as usual.
    Move(bar, 20);
    // The list was not cleared after the report, so this also confirms that the operator's move to
    // 20 is the only text sent.
    EXPECT_EQ(Sent, QStringList{co + QStringLiteral("120;")});
}

INSTANTIATE_TEST_SUITE_P(FT5000, Panel5000ContourReport, ::testing::ValuesIn(kContourReportCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Panel5000Test, OtherReportsIntoReceiverBBarsSendNothing)
{
    AttachModel();
    Connect();
    // A filter report whose range clamps the old position, the APF offset
    // into the contour bar, and every plain B value report.
    Move(P->FilterWidthBBar, 25);
    // Moving the bar to 25 was an operator's act and may have sent a text. It is dropped here, so
    // the list covers the reports only.
    Sent.clear();
    // Receiver 1, 500 Hz, range 0 to 10, position 4. The bar stands at 25, so the narrower range
    // first forces it to 10 and the position then sets it to 4. Neither change may reach the
    // radio.
    Raise(Engine.OnFilterChange, uint8_t(1), int32_t(500), uint8_t(0), uint8_t(10), uint8_t(4), uint8_t(8));
    EXPECT_EQ(P->FilterWidthBBar->Max(), 10);
    EXPECT_EQ(P->FilterWidthBBar->Position(), 4);

    Answer(QStringLiteral("CO1002;"));
    Answer(QStringLiteral("CO1233;"));
    EXPECT_EQ(P->ContourLevelBBar->Position(), 33);
    // Seven answers in one text, which the engine has to split at the semicolons. Each sets
    // another value of receiver B.
    Answer(QStringLiteral("AG1128;SQ1050;NL1060;RG1200;IS1+0300;RL107;VF113001;"));
    EXPECT_EQ(P->IFShiftBBar->Position(), 300);
    EXPECT_EQ(Sent, QStringList());
}

// --- Reports on both receivers' widgets --------------------------------------------------

TEST_F(Panel5000Test, LevelReportsOfTheSubReceiverSetItsBarsKnobsAndLabels)
{
    AttachModel();
    // Receiver B's values are set together as one report, each to a different number, so a value
    // that lands on the wrong widget is noticed.
    Reported(Engine, [&] {
        Engine.RX().SetAFGainB(128);
        Engine.RX().SetSquelchB(51);
        Engine.RX().SetNoiseBlankerLevelB(64);
        Engine.RX().SetRFGainB(200);
        Engine.RX().SetIFShiftB(-300);
        Engine.RX().SetNotchLevelB(40);
        Engine.RX().SetNoiseReductionLevelB(5);
    });
    EXPECT_EQ(P->AFGainBBar->Position(), 128);
    // The tip shows a percentage of the full 255: 128 gives 50, and the squelch's 51 gives 20.
    EXPECT_EQ(P->AFGainBBar->toolTip(), QStringLiteral("AF Gain Sub 50"));
    EXPECT_EQ(P->KnobAFGainRFGainB->ValueInner(), 128);
    EXPECT_EQ(P->SquelchBBar->Position(), 51);
    EXPECT_EQ(P->SquelchBBar->toolTip(), QStringLiteral("Sub Squelch Level 20"));
    EXPECT_EQ(P->KnobNBSQLB->ValueOuter(), 51);
    EXPECT_EQ(P->NoiseBlankerBBar->Position(), 64);
    EXPECT_EQ(P->KnobNBSQLB->ValueInner(), 64);
    // The RF gain bar has an exponential scale. The expected value makes the same way from 200 to
    // a bar position and back, because rounding to a position need not return exactly 200. The
    // knob below takes the 200 as it is.
    EXPECT_EQ(P->RFGainBBar->PositionExp(), widgets::PositionExpFromPosition(
                                                0, 255, *widgets::PositionFromPositionExp(0, 255, 200)));
    EXPECT_EQ(P->KnobAFGainRFGainB->ValueOuter(), 200);
    EXPECT_EQ(P->IFShiftBBar->Position(), -300);
    EXPECT_EQ(P->IFShiftBLabel->text(), QStringLiteral("-300"));
    EXPECT_EQ(P->IFShiftBBar->toolTip(), QStringLiteral("-300 Hz"));
    EXPECT_EQ(P->NotchBBar->Position(), 40);
    // The notch label counts in tens, so level 40 reads 400.
    EXPECT_EQ(P->NotchBLabel->text(), QStringLiteral("400"));
    EXPECT_EQ(P->DNRBBar->Position(), 5);
    EXPECT_EQ(P->DNRBLabel->text(), QStringLiteral("05"));
    EXPECT_EQ(P->DNRBBar->toolTip(), QStringLiteral("Noise Reduction Level 05"));

    // Receiver A's reports leave B's widgets alone.
    Reported(Engine, [&] {
        Engine.RX().SetAFGainA(10);
        Engine.RX().SetIFShiftA(500);
    });
    EXPECT_EQ(P->AFGainBBar->Position(), 128);
    EXPECT_EQ(P->IFShiftBBar->Position(), -300);
}

TEST_F(Panel5000Test, OnOffReportsLightEachReceiversKeys)
{
    AttachModel();
    // Receiver B alone is switched on first, so that receiver A's keys staying up shows that the
    // two are not mixed.
    Reported(Engine, [&] {
        Engine.RX().SetNoiseReductionB(true);
        Engine.RX().SetNotchB(true);
        Engine.RX().SetAutoNotchB(true);
        Engine.RX().SetNoiseBlankerB(TNoiseBlanker::nbOn);
    });
    EXPECT_TRUE(P->FT5KDNRBButton->Down());
    EXPECT_EQ(P->FT5KDNRBButton->Hint(), QStringLiteral("Digital Noise Reduction on"));
    EXPECT_TRUE(P->DNRBBar->isEnabled());
    EXPECT_TRUE(P->FT5KNotchBButton->Down());
    EXPECT_EQ(P->FT5KNotchBButton->Hint(), QStringLiteral("Manual Notch on"));
    EXPECT_TRUE(P->NotchBBar->isEnabled());
    EXPECT_TRUE(P->FT5KDNFBButton->Down());
    EXPECT_TRUE(P->NoiseBlankerBBar->isEnabled());
    EXPECT_FALSE(P->FT5KDNRAButton->Down());
    EXPECT_FALSE(P->FT5KNotchAButton->Down());
    EXPECT_FALSE(P->FT5KDNFAButton->Down());

    // Now receiver A is switched on and B's noise reduction off, which checks the opposite
    // direction as well as a key and its bar going dark again.
    Reported(Engine, [&] {
        Engine.RX().SetNoiseReductionA(true);
        Engine.RX().SetAutoNotchA(true);
        Engine.RX().SetNoiseReductionB(false);
        Engine.TX().SetClassA(true);
        Engine.SetAntenna(0, TAntenna::ant3);
    });
    EXPECT_TRUE(P->FT5KDNRAButton->Down());
    EXPECT_TRUE(P->FT5KDNFAButton->Down());
    EXPECT_EQ(P->FT5KDNFAButton->Hint(), QStringLiteral("Digital Notch Filter (Auto Notch) on"));
    EXPECT_FALSE(P->FT5KDNRBButton->Down());
    EXPECT_FALSE(P->DNRBBar->isEnabled());
    EXPECT_TRUE(P->FT5KClassAButton->Down());
    EXPECT_EQ(P->FT5KAntennaButton->Hint(), QStringLiteral("Antenna 3"));
}

TEST_F(Panel5000Test, EachReadoutFollowsItsVFOAndTheLampTheLink)
{
    AttachModel();
    Reported(Engine, [&] {
        Engine.SetFrequencyA(7012000);
        Engine.SetFrequencyB(14250000);
    });
    EXPECT_EQ(P->PanelFrequencyA->Frequency(), 7012000);
    EXPECT_EQ(P->PanelFrequencyB->Frequency(), 14250000);

    // The link event is raised directly, without connecting, so only the panel's handling of it is
    // tested.
    Raise(Engine.OnCAT, true);
    EXPECT_TRUE(P->CATButton->Down());
    EXPECT_EQ(P->CATButton->Hint(), QStringLiteral("CAT connected"));
    Raise(Engine.OnCAT, false);
    EXPECT_FALSE(P->CATButton->Down());
    EXPECT_EQ(P->CATButton->Hint(), QStringLiteral("CAT not connected"));

    // The lamp is no key: a click neither lights it nor puts it out.
    MouseClick(P->CATButton);
    EXPECT_FALSE(P->CATButton->Down());
    // The click is repeated with the lamp lit, as a key that toggles would pass the first check in
    // one state and fail in the other.
    Raise(Engine.OnCAT, true);
    MouseClick(P->CATButton);
    EXPECT_TRUE(P->CATButton->Down());
    EXPECT_EQ(Sent, QStringList());
}

TEST_F(Panel5000Test, APanelMadeWhileTheLinkIsUpLightsTheCATLampAndDrawsItLit)
{
    AttachModel();
    // The dark lamp has to be pictured before the first panel is deleted; it is what the lit one
    // is compared with.
    const QImage dark = P->CATButton->grab().toImage();
    delete P;
    // The link comes up while no panel exists, so the new panel cannot learn of it from an event
    // and has to read the engine's state when it is attached.
    Engine.SetComState(TComState::csConnected);
    ASSERT_TRUE(Engine.CAT());
    AttachModel();
    EXPECT_TRUE(P->CATButton->Down());
    EXPECT_EQ(P->CATButton->Hint(), QStringLiteral("CAT connected"));
    EXPECT_NE(P->CATButton->grab().toImage(), dark) << "the lit lamp looks like the dark one";
}

TEST_F(Panel5000Test, FilterReportsOfBSetItsRangeLabelAndDisplay)
{
    AttachModel();
    Reported(Engine, [&] { Engine.RX().SetFilterWidthB(8); });
    // The label and the display show a frequency, not the index 8. The expected text is asked of
    // the engine, as the frequency for an index is the engine's to decide.
    EXPECT_EQ(P->FilterWidthBLabel->text(), QString::number(Engine.RX().FilterWidthFrequencyB()));
    EXPECT_EQ(P->FilterWidthBBar->TickMark().ShowImageAtSteps(), 1);
    EXPECT_EQ(P->SubDisplayB->Position(), Engine.RX().FilterWidthFrequencyB());

    // The arguments checked here are the receiver, the frequency 1800, the range 2 to 17 and the
    // position 9. Label and tip take the frequency straight from the event.
    Raise(Engine.OnFilterChange, uint8_t(1), int32_t(1800), uint8_t(2), uint8_t(17), uint8_t(9), uint8_t(5));
    EXPECT_EQ(P->FilterWidthBBar->Min(), 2);
    EXPECT_EQ(P->FilterWidthBBar->Max(), 17);
    EXPECT_EQ(P->FilterWidthBBar->Position(), 9);
    EXPECT_EQ(P->FilterWidthBBar->toolTip(), QStringLiteral("1800"));
    EXPECT_EQ(P->FilterWidthBLabel->text(), QStringLiteral("1800"));
}

struct DSPCase {
    uint8_t Receiver;
    TDSPButton Button;
    // The key's object name, by which the test looks it up, so the names the panel gives its keys
    // are part of what is tested.
    const char* Key;
    std::optional<TDisplayMode> Mode; // none: the display keeps its mode
};

TEST_F(Panel5000Test, DSPKeyReportsLatchTheKeyAndChooseTheDisplay)
{
    const DSPCase cases[] = {
        {0, TDSPButton::btnSHIFT, "FT5KShiftAButton", std::nullopt},
        {0, TDSPButton::btnWIDTH, "FT5KWidthAButton", TDisplayMode::dpmWidth},
        {0, TDSPButton::btnCONTOUR_APF, "FT5KContourAButton", TDisplayMode::dpmContour},
        {1, TDSPButton::btnNOTCH, "FT5KNotchBButton", TDisplayMode::dpmNotch},
        {1, TDSPButton::btnVRF_UTUNE, "FT5KVRFBButton", TDisplayMode::dpmVRF},
        {1, TDSPButton::btnDNR, "FT5KDNRBButton", TDisplayMode::dpmDNR},
        {1, TDSPButton::btnDNF, "FT5KDNFBButton", std::nullopt},
    };
    AttachModel();
    for (const DSPCase& c : cases) {
        SCOPED_TRACE(c.Key);
        widgets::TFTxSubdisplay* display = c.Receiver == 0 ? P->SubDisplayA : P->SubDisplayB;
        // Reset before each row, so a mode left by the row before cannot pass for this one. It
        // also lets a row without a mode check that the display stays at none.
        display->SetDisplayMode(TDisplayMode::dpmNone);
        auto* key = P->findChild<TRCSpeedButton*>(QLatin1String(c.Key));
        ASSERT_NE(key, nullptr);
        Raise(Engine.OnDSPButton, c.Receiver, c.Button, true, TDSPButton::btnNone);
        EXPECT_TRUE(key->Down());
        EXPECT_EQ(display->DisplayMode(), c.Mode.value_or(TDisplayMode::dpmNone));
        // The second report, with false, must release the key. The display mode is not checked
        // again here.
        Raise(Engine.OnDSPButton, c.Receiver, c.Button, false, TDSPButton::btnNone);
        EXPECT_FALSE(key->Down());
    }
    // The operator's Shift key, unlike the report, turns the display to the shift.
    MouseClick(P->FT5KShiftAButton);
    EXPECT_EQ(P->SubDisplayA->DisplayMode(), TDisplayMode::dpmShift);
}

// The answer holds the receiver, the state, three digits of position and the type. On receiver A
// the key latches only when the state is on and the type is VRF; on receiver B it also latches for
// the tuning type. The hint names the type in both cases.
TEST_F(Panel5000Test, VRFReportsLatchTheKeyOfTheVRFTypeOnly)
{
    AttachModel();
    Answer(QStringLiteral("VF011001;")); // A: on, u-tune
    EXPECT_FALSE(P->FT5KVRFAButton->Down());
    // The two bytes are the micro sign in UTF-8, so the text is built with fromUtf8.
    EXPECT_EQ(P->FT5KVRFAButton->Hint(), QString::fromUtf8("\xC2\xB5Tuning on"));
    Answer(QStringLiteral("VF011000;")); // A: on, VRF
    EXPECT_TRUE(P->FT5KVRFAButton->Down());
    EXPECT_EQ(P->FT5KVRFAButton->Hint(), QStringLiteral("VRF on"));
    Answer(QStringLiteral("VF001000;")); // A: off
    EXPECT_FALSE(P->FT5KVRFAButton->Down());
    EXPECT_EQ(P->FT5KVRFAButton->Hint(), QStringLiteral("VRF off"));

    Answer(QStringLiteral("VF111401;")); // B: on, u-tune, position 140
    EXPECT_TRUE(P->FT5KVRFBButton->Down());
    EXPECT_EQ(P->FT5KVRFBButton->Hint(), QString::fromUtf8("\xC2\xB5Tuning on"));
    EXPECT_TRUE(P->VRFBBar->isEnabled());
    EXPECT_EQ(P->VRFBBar->Position(), 140);
    EXPECT_EQ(P->VRFBLabel->text(), QStringLiteral("140"));
}

TEST_F(Panel5000Test, ContourReportsSetRangeLabelKeyAndDisplayPerReceiver)
{
    AttachModel();
    Answer(QStringLiteral("CO1112;CO1001;")); // B: level 12, contour on
    // The contour label counts in hundreds: level 12 reads 1200.
    EXPECT_EQ(P->ContourLevelBLabel->text(), QStringLiteral("1200"));
    EXPECT_TRUE(P->FT5KContourBButton->Down());
    EXPECT_EQ(P->FT5KContourBButton->Hint(), QStringLiteral("Contour on"));
    EXPECT_EQ(P->SubDisplayB->DisplayMode(), TDisplayMode::dpmContour);
    EXPECT_EQ(P->SubDisplayA->DisplayMode(), TDisplayMode::dpmWidth);

    Answer(QStringLiteral("CO1230;CO1002;")); // B: APF offset 30 (+50 Hz), APF on
    EXPECT_EQ(P->ContourLevelBBar->Max(), 50);
    EXPECT_EQ(P->ContourLevelBBar->Position(), 30);
    // The APF label shows the distance from the middle 25 in steps of 10 Hz: (30 - 25) * 10 = 50.
    EXPECT_EQ(P->ContourLevelBLabel->text(), QStringLiteral("50"));
    EXPECT_EQ(P->FT5KContourBButton->Hint(), QStringLiteral("APF on"));
    EXPECT_EQ(P->SubDisplayB->DisplayMode(), TDisplayMode::dpmAPF);

    Answer(QStringLiteral("CO1000;"));
    EXPECT_FALSE(P->FT5KContourBButton->Down());
    EXPECT_TRUE(P->ContourLevelBLabel->text().isEmpty());
    EXPECT_FALSE(P->ContourLevelBBar->isEnabled());
}

// The two receivers' bars share their places, so a selection has to hide one set completely while
// it shows the other. The label strip under them follows the receiver and its APF state.
TEST_F(Panel5000Test, VFOSelectSwapsTheSharedBarsAndTheirLabelStrip)
{
    AttachModel();
    Reported(Engine, [&] { Engine.SetVFOSelect(TVFO::vfoB); });
    for (QWidget* b : std::initializer_list<QWidget*>{P->NotchBBar, P->NotchBLabel, P->ContourLevelBBar,
                                                       P->ContourLevelBLabel, P->DNRBBar, P->DNRBLabel, P->VRFBBar,
                                                       P->VRFBLabel})
        EXPECT_FALSE(b->isHidden()) << b->objectName().toStdString();
    for (QWidget* a : std::initializer_list<QWidget*>{P->NotchABar, P->NotchALabel, P->ContourLevelABar,
                                                       P->ContourLevelALabel, P->DNRABar, P->DNRALabel, P->VRFABar,
                                                       P->VRFALabel})
        EXPECT_TRUE(a->isHidden()) << a->objectName().toStdString();
    EXPECT_EQ(P->RXABLabelsName(), QStringLiteral("FT5K_SLIDERS_B"));
    EXPECT_FALSE(P->FT5KRXABLabels->pixmap().isNull());

    Answer(QStringLiteral("CO1002;"));
    EXPECT_EQ(P->RXABLabelsName(), QStringLiteral("FT5K_SLIDERS_B_APF"));

    Reported(Engine, [&] { Engine.SetVFOSelect(TVFO::vfoA); });
    // Receiver B is still in APF, yet the strip for A carries no APF ending, because the name
    // depends on the state of the receiver selected.
    EXPECT_EQ(P->RXABLabelsName(), QStringLiteral("FT5K_SLIDERS_A"));
    EXPECT_FALSE(P->NotchABar->isHidden());
    EXPECT_TRUE(P->NotchBBar->isHidden());
}

TEST_F(Panel5000Test, PowerReportShowsItsTextsForFiveSeconds)
{
    AttachModel();
    // The power report uses both displays for one message, the word on A and the watts on B. The
    // value set here is the control's; the watts come from the event raised next.
    Reported(Engine, [&] { Engine.TX().SetPowerControl(255); });
    Raise(Engine.OnPowerControlWatt, uint8_t(100));
    EXPECT_EQ(P->SubDisplayA->DisplayText(), QStringLiteral("POWER"));
    EXPECT_EQ(P->SubDisplayB->DisplayText(), QStringLiteral("100W"));
    EXPECT_TRUE(P->SubDisplayA->ShowsText());
    EXPECT_TRUE(P->SubDisplayB->ShowsText());
    // The test's own timers are moved on by five seconds, so the texts expire without any real
    // waiting.
    Timers.Advance(5000);
    EXPECT_FALSE(P->SubDisplayA->ShowsText());
    EXPECT_FALSE(P->SubDisplayB->ShowsText());
}

// --- Without the radio and without an engine -------------------------------------------------

TEST_F(Panel5000Test, OfflineOperatorKeysComeBackAsReports)
{
    AttachModel();
    // From here on there is no radio to report a change back. The engine has to take the
    // operator's value itself and raise the events that light the keys and set the labels.
    GoOffline();
    MouseClick(P->FT5KDNRBButton);
    EXPECT_TRUE(Engine.RX().NoiseReductionB());
    EXPECT_TRUE(P->FT5KDNRBButton->Down());
    EXPECT_EQ(P->SubDisplayB->DisplayMode(), TDisplayMode::dpmDNR);
    Move(P->IFShiftBBar, 250);
    EXPECT_EQ(Engine.RX().IFShiftB(), 250);
    EXPECT_EQ(P->IFShiftBLabel->text(), QStringLiteral("250"));
    MouseClick(P->FT5KClassAButton);
    EXPECT_TRUE(Engine.TX().ClassA());
    EXPECT_TRUE(P->FT5KClassAButton->Down());
    EXPECT_EQ(Sent, QStringList());
}

TEST_F(Panel5000Test, WithoutAnEngineOnlyTheDisplayModesChange)
{
    // No engine is attached for the whole test, so each handler below runs without one. The Shift,
    // Contour, VRF and DNR A keys still turn their display.
    P = CreateModel();
    MouseClick(P->FT5KShiftAButton);
    EXPECT_EQ(P->SubDisplayA->DisplayMode(), TDisplayMode::dpmShift);
    MouseClick(P->FT5KContourBButton);
    EXPECT_EQ(P->SubDisplayB->DisplayMode(), TDisplayMode::dpmContour);
    MouseClick(P->FT5KVRFAButton);
    EXPECT_EQ(P->SubDisplayA->DisplayMode(), TDisplayMode::dpmVRF);
    MouseClick(P->FT5KDNRAButton);
    EXPECT_EQ(P->SubDisplayA->DisplayMode(), TDisplayMode::dpmDNR);
    // DNR B needs the engine for its mode as well.
    MouseClick(P->FT5KDNRBButton);
    EXPECT_EQ(P->SubDisplayB->DisplayMode(), TDisplayMode::dpmContour);
    // Nothing to ask, nothing to break.
    MouseClick(P->FT5KResetAButton);
    MouseClick(P->SDF1Button);
    // With no engine the step has nothing to change. What counts is that the handler returns
    // without using one, and the same goes for the dial and the bar below.
    P->SubDialBTuningStep(P->SubDialB, 1);
    Raise(P->VFOSub->OnTuningStep, P->VFOSub, 1);
    Move(P->NotchBBar, 20);
    EXPECT_EQ(Sent, QStringList());
}

// --- Against the simulated radio ---------------------------------------------------------------

TEST_F(Panel5000Test, RendersCompleteAgainstTheSimulatedRadio)
{
    testsupport::SimulatedRadio radio(TTransceiver::FTDX5000);
    QByteArray pending;
    // Guards against nested delivery: handling an answer may make the engine send another command,
    // which enters this same handler again.
    bool delivering = false;
    radio.OnOutput = [&](const QByteArray& chunk) { pending += chunk; };
    Engine.OnCATCommandTX = [&](const QString& text) {
        Sent << text;
        // The radio's answers are only collected in pending while it is being fed. They reach the
        // engine in the loop below, after Feed has returned.
        radio.Feed(text.toLatin1());
        // A nested call stops here, having left its answers in pending. The outer loop picks them
        // up, so answers are handled one batch after another and not inside each other.
        if (delivering)
            return;
        delivering = true;
        while (!pending.isEmpty()) {
            // Copied and cleared before handling, since the engine may send while it works through
            // the batch. Clearing afterwards would lose the new answers.
            const QByteArray answers = pending;
            pending.clear();
            Engine.HandleCATCommand(QString::fromLatin1(answers));
        }
        delivering = false;
    };
    // The radio's values are set before the engine asks for anything, so what the panel shows
    // later has come over the simulated link.
    radio.SetValue("FA", "14025000");
    radio.SetValue("FB", "07012500");
    // Receiver B selected, so its shared bars and label strip show.
    radio.SetValue("VS", "1");
    AttachModel();
    Host.resize(P->size());
    Host.show();

    Engine.PowerSwitchRequest();
    Engine.ParameterRequest();
    // Moves the test timers on by twelve request intervals so the engine can work through its
    // requests. The assert that follows stops the test if the link has not come up by then.
    Timers.Advance(TFTCATInterface::kRequestInterval * 12);
    ASSERT_EQ(Engine.ComState(), TComState::csConnected);
    EXPECT_EQ(P->PanelFrequencyA->Frequency(), 14025000);
    EXPECT_EQ(P->PanelFrequencyB->Frequency(), 7012500);

    // The operator turns receiver B's shift and the radio takes it.
    const int before = Sent.size();
    Move(P->IFShiftBBar, 400);
    EXPECT_EQ(Sent.mid(before).first(), QStringLiteral("IS1+0400;"));
    // Reads the value back from the radio, which shows that the command was not only sent but also
    // accepted.
    EXPECT_EQ(radio.Value("IS1"), QByteArray("+0400"));

    QImage shot(P->size(), QImage::Format_ARGB32);
    // Filled with black first, so a pixel that the panel does not paint stays black and the
    // background check below can notice it.
    shot.fill(Qt::black);
    P->render(&shot);
    // The background shows between the keys: not a blank render.
    EXPECT_NE(shot.pixelColor(4, 300), QColor(Qt::black));
    EXPECT_NE(shot.pixelColor(1100, 20), shot.pixelColor(1100, 40)); // the Spot key on its plate

    // The picture is written only if this variable names a directory that exists or can be made.
    // Without it the test saves nothing and still passes.
    const QString dir = qEnvironmentVariable("MAVROTEL_TEST_ARTIFACTS");
    if (!dir.isEmpty() && QDir().mkpath(dir)) {
        EXPECT_TRUE(shot.save(QDir(dir).filePath(QStringLiteral("FTTransceiverPanel5000.png"))));
    }
}

} // namespace
