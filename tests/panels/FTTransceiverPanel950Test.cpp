// The FT-950 front panel: its one readout and what it shows, the RX keys
// that choose between A and B, the DSP select keys against the engine (the
// texts sent while connected, the widgets offline and on the radio's
// reports), the meter key's round, the sub dial per function, the mode keys
// that alternate, and, against the simulated FT-950, that no control sends
// a command the radio lacks. The rendered panel goes to the folder named by
// MAVROTEL_TEST_ARTIFACTS when it is set.
#include "tests/panels/FrontPanelTestSupport.h"
#include "widgets/LCDElements.h"

#include "core/FTCATCommands.h"
#include "panels/FT950Bitmaps.h"
#include "panels/FTTransceiverPanel950.h"
#include "tests/support/SimulatedRadio.h"
#include "widgets/BitmapCatalogue.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <optional>
#include <vector>

namespace {

using panels::TFTTransceiverPanel950;
using widgets::TRCSpeedButton;
using widgets::TVFOState;
using fptest::MouseClick;

// Delivers the focus event straight to the widget, so a bar's enter and exit handling runs without
// a shown window. The application's real focus does not move, which is why tests that check
// hasFocus() call ShowActive() and click instead.
void Focus(QWidget* widget, QEvent::Type type)
{
    QFocusEvent event(type);
    QApplication::sendEvent(widget, &event);
}

// The panel as the front panel host builds it, on the shared fixture's
// engine, recorder, band map and logging panel.
class FT950PanelTest : public fptest::ModelPanelTest<TFTTransceiverPanel950> {
protected:
    // The model is set on the engine here because the tests build the panel later, in their own
    // bodies, so a panel finds the engine already on the FT-950.
    FT950PanelTest() { Engine.SetTransceiver(TTransceiver::FT950); }

    // Shown and active, so a bar can take the focus.
    bool ShowActive()
    {
        Host.resize(P->size());
        Host.show();
        Host.activateWindow();
        QApplication::setActiveWindow(&Host);
        QApplication::processEvents();
        // False where the platform does not activate windows. Callers then skip the test, since
        // real keyboard focus cannot be checked there.
        return Host.isActiveWindow();
    }

    // Reads the keys from P, so a panel must exist before the call. SelectedKeys() walks the same
    // list, so its names come out in this order.
    std::vector<TRCSpeedButton*> SelectKeys() const
    {
        return {P->FT950ShiftButton, P->FT950WidthButton, P->FT950ContourButton, P->FT950NotchButton,
                P->FT950UTuneButton};
    }
    // The names of the select keys that are down.
    QStringList SelectedKeys() const
    {
        // The names are collected in a list rather than stopping at the first, so a group that
        // wrongly held two keys down would fail the comparison.
        QStringList down;
        for (TRCSpeedButton* key : SelectKeys())
            if (key->Down())
                down << key->objectName();
        return down;
    }
};

// --- Construction and layout ---------------------------------------------------------------

TEST_F(FT950PanelTest, ShowsOneReadoutAndHidesWhatTheRadioLacks)
{
    P = CreateModel();
    // isVisibleTo() tells whether the widget would show once the panel is shown, so the checks
    // work on a panel that has never been on screen.
    EXPECT_TRUE(P->PanelFrequencyA->isVisibleTo(P));
    for (QWidget* w : std::initializer_list<QWidget*>{
             P->PanelFrequencyB, P->KnobAFGainRFGainB, P->KnobVOXDelay, P->VFOSelectAButton, P->VFOSelectBButton,
             P->DimmerSwitchButton, P->ModeUSBButton, P->ModePKTButton, P->SDF5Button, P->SDF6Button,
             P->SDF7Button, P->SDF8Button})
        EXPECT_FALSE(w->isVisibleTo(P)) << w->objectName().toStdString();
    for (TRCSpeedButton* sdf : {P->SDF1Button, P->SDF2Button, P->SDF3Button, P->SDF4Button}) {
        EXPECT_TRUE(sdf->isEnabled()) << sdf->objectName().toStdString();
        EXPECT_TRUE(sdf->isVisibleTo(P)) << sdf->objectName().toStdString();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{P->AntennaButton, P->AutoNotchAButton, P->DNRAButton,
                                                      P->ClarifierRXButton, P->ClarifierTXButton})
        EXPECT_TRUE(w->isVisibleTo(P)) << w->objectName().toStdString();
    EXPECT_FALSE(P->MenuButton->isEnabled());
    EXPECT_EQ(P->MenuButton->Hint(), QStringLiteral("Menu dialog not available for the FT-950"));
    EXPECT_EQ(P->FTxDisplay->Transceiver(), TTransceiver::FT950);
    EXPECT_EQ(P->PanelMeter->Transceiver(), TTransceiver::FT950);
    EXPECT_TRUE(P->PanelMeter->DigitalMeter());
    // The background picture and the panel must have the same size, because the controls are
    // placed at positions that belong to that picture. The rendering test further down expects the
    // same 1019 by 454.
    EXPECT_EQ(P->FTxImage->pixmap().size(), QSize(1019, 454));
    EXPECT_EQ(P->size(), QSize(1019, 454));
}

TEST_F(FT950PanelTest, SelectKeysFormOneGroupThatMayBeAllUp)
{
    P = CreateModel();
    for (TRCSpeedButton* key : SelectKeys()) {
        // One shared group index makes the keys release each other, and AllowAllUp() lets the last
        // one go up again. Both are needed for the state in which no DSP function is selected.
        EXPECT_EQ(key->GroupIndex(), TFTTransceiverPanel950::kSelectGroup);
        EXPECT_TRUE(key->AllowAllUp());
        EXPECT_FALSE(key->Down());
    }
    // Width goes down first and is not released by hand, so finding just the notch key afterwards
    // proves that the group let width go.
    P->FT950WidthButton->SetDown(true);
    P->FT950NotchButton->SetDown(true);
    EXPECT_EQ(SelectedKeys(), QStringList{QStringLiteral("FT950NotchButton")});
    P->FT950NotchButton->SetDown(false);
    EXPECT_TRUE(SelectedKeys().isEmpty());
    // Neither the antenna, the meter nor the clear key keeps a state.
    for (TRCSpeedButton* key : {P->AntennaButton, P->FT950MeterButton, P->FT950ClearButton})
        EXPECT_EQ(key->GroupIndex(), 0) << key->objectName().toStdString();
}

TEST_F(FT950PanelTest, BarRangesAreTheRadios)
{
    P = CreateModel();
    struct TRange {
        widgets::TRCTrackBar* Bar;
        int Min, Max;
    };
    // These are the bars' own positions, which need not be the digits sent to the radio. The
    // values the clear key restores lie inside them: 15 on the contour bar's 1 to 30 and 150 on
    // the notch bar's 1 to 300.
    const TRange ranges[] = {
        {P->PowerControlBar, 5, 100}, {P->MicGainBar, 0, 100},       {P->ProcessorLevelBar, 0, 100},
        {P->VoxGainBar, 0, 100},      {P->VoxDelayBar, 3, 300},      {P->KeyPitchBar, 0, 15},
        {P->FilterWidthABar, 0, 20},  {P->ContourLevelABar, 1, 30}, {P->NotchABar, 1, 300},
    };
    for (const TRange& r : ranges) {
        EXPECT_EQ(r.Bar->Min(), r.Min) << r.Bar->objectName().toStdString();
        EXPECT_EQ(r.Bar->Max(), r.Max) << r.Bar->objectName().toStdString();
    }
    EXPECT_EQ(P->VoxDelayBar->PageSize(), 10);
    EXPECT_EQ(P->KnobSpeedPitch->ValueOuterMin(), 4);
    EXPECT_EQ(P->KnobSpeedPitch->ValueOuterMax(), 60);
    EXPECT_FALSE(P->KnobMicPwr->ValueInnerEnabled());
}

TEST_F(FT950PanelTest, LayoutValuesReachNoRadio)
{
    // A window created again with the engine attached: ranges are no operator's move.
    AttachModel();
    // Connecting before CreateWnd() matters: a range or start position that reached the engine as
    // if the operator had moved a bar would then go out as a command and show up in Sent.
    Connect();
    P->CreateWnd();
    EXPECT_TRUE(Sent.isEmpty()) << Sent.join(' ').toStdString();
}

// Every visible control lies on the panel, no two keys overlap, and each
// key shows a strip whose cells are at least its size.
TEST_F(FT950PanelTest, KeysFitThePanelWithoutOverlapAndTheirStrips)
{
    P = CreateModel();
    const QRect panel = P->rect();
    std::vector<QWidget*> keys;
    // children() gives the direct children, whose geometry is in panel coordinates. That makes the
    // rectangles comparable with the panel's and with one another.
    for (QObject* o : P->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !w->isVisibleTo(P))
            continue;
        // This check covers each visible child widget, while the overlap check below looks at keys
        // alone, since other widgets may lie on top of one another, as the controls do on the
        // background picture.
        EXPECT_TRUE(panel.contains(w->geometry())) << w->objectName().toStdString();
        if (qobject_cast<TRCSpeedButton*>(w) || qobject_cast<widgets::TVFOABButton*>(w))
            keys.push_back(w);
    }
    // Starting j after i compares each pair once and never a key with itself.
    for (size_t i = 0; i < keys.size(); ++i)
        for (size_t j = i + 1; j < keys.size(); ++j)
            EXPECT_FALSE(keys[i]->geometry().intersects(keys[j]->geometry()))
                << keys[i]->objectName().toStdString() << " and " << keys[j]->objectName().toStdString();

    // The A/B receiver keys took part in the overlap check but are not TRCSpeedButtons, so the
    // cast gives null and they are passed over here.
    for (QWidget* w : keys) {
        auto* key = qobject_cast<TRCSpeedButton*>(w);
        if (!key)
            continue;
        ASSERT_FALSE(key->GlyphName().isEmpty()) << key->objectName().toStdString();
        const QSize strip = widgets::TBitmapCatalogue::SizeOf(key->GlyphName());
        // A strip holds four pictures of the key side by side, so its width must divide by 4.
        // FT950_BUTTON_AB, for example, is 148 wide, which gives cells of 37 pixels. A cell may be
        // larger than the key, but a smaller one would leave part of the key without a face.
        EXPECT_EQ(key->NumGlyphs(), 4) << key->objectName().toStdString();
        EXPECT_EQ(strip.width() % 4, 0) << key->GlyphName().toStdString();
        EXPECT_GE(strip.width() / 4, key->width()) << key->objectName().toStdString();
        EXPECT_GE(strip.height(), key->height()) << key->objectName().toStdString();
        // The face is drawn for the key that shows it.
        EXPECT_EQ(panels::FT950KeySize(key->GlyphName()), key->size()) << key->objectName().toStdString();
    }
}

TEST(FT950Bitmaps, EveryPictureHasItsSize)
{
    // These bitmap tests use no fixture and build no panel, so they register the pictures
    // themselves before asking the catalogue for them.
    panels::RegisterFT950Bitmaps();
    const std::pair<const char*, QSize> sizes[] = {
        {"FT950IMAGE", {1019, 454}},          {"FT950_BUTTON_AB", {148, 17}},    {"FT950_BUTTON_AM", {228, 17}},
        {"FT950_BUTTON_ANT", {72, 19}},       {"FT950_BUTTON_ATT", {168, 17}},   {"FT950_BUTTON_CLAR", {140, 17}},
        {"FT950_BUTTON_CLEAR", {100, 17}},    {"FT950_BUTTON_F1", {108, 12}},    {"FT950_BUTTON_FAST", {124, 17}},
        {"FT950_BUTTON_LOCK", {108, 17}},     {"FT950_BUTTON_MA", {172, 17}},    {"FT950_BUTTON_MENU", {240, 13}},
        {"FT950_BUTTON_MONI", {116, 16}},     {"FT950_BUTTON_MOX", {48, 11}},    {"FT950_BUTTON_NAR", {148, 17}},
        {"FT950_BUTTON_RCL", {112, 17}},      {"FT950_BUTTON_SELECT", {100, 17}}, {"FT950_BUTTON_SPLIT", {120, 17}},
        {"FT950_BUTTON_STO", {104, 17}},      {"FT950_BUTTON_SWAP", {120, 17}},  {"FT950_BUTTON_TXW", {124, 17}},
        {"FT950_BUTTON_VM", {124, 17}},       {"FT950_GRP", {76, 17}},           {"FT950_MODE_SSB", {84, 34}},
        {"FT950_MODE_CW", {84, 34}},          {"FT950_MODE_AM", {84, 34}},       {"FT950_MODE_RTTY", {84, 34}},
        {"FT950_POWER", {124, 55}},
    };
    for (const auto& [name, size] : sizes) {
        // The size is asked for in two ways, from SizeOf() and from the picture Get() returns. The
        // two must agree, because layout checks use the first while painting needs the second.
        EXPECT_EQ(widgets::TBitmapCatalogue::SizeOf(QLatin1String(name)), size) << name;
        EXPECT_EQ(widgets::TBitmapCatalogue::Get(QLatin1String(name)).size(), size) << name;
    }
    for (const char* band : {"160", "80", "40", "30", "20", "17", "15", "12", "10", "GEN", "6", "ENT"})
        EXPECT_EQ(widgets::TBitmapCatalogue::SizeOf(QStringLiteral("FT950_BAND_") + QLatin1String(band)), QSize(160, 11))
            << band;
    // One panel background, the 27 other pictures in the table above and the 12 band strips make
    // 40. A picture that is registered but not listed in this test makes the count fail.
    EXPECT_EQ(panels::FT950BitmapNames().size(), 1 + 27 + 12);
}

// The legend's ink (light pixels) in one picture of a key strip.
QRect LegendInk(const QString& name)
{
    // Get() returns a pixmap, whose pixels cannot be read directly, hence the conversion to an
    // image.
    const QImage strip = widgets::TBitmapCatalogue::Get(name).toImage();
    // The first quarter of the strip is the key in its up state. Only that cell is measured, so
    // lit or pressed pictures cannot widen the result.
    const QImage up = strip.copy(0, 0, strip.width() / 4, strip.height());
    // Starts as an empty rectangle and grows to the bounding box of the light pixels, those with a
    // grey value above 176. With no light pixel it stays empty, its height and width are 0, and
    // the callers' minimum checks fail.
    QRect ink;
    for (int y = 0; y < up.height(); ++y)
        for (int x = 0; x < up.width(); ++x)
            if (qGray(up.pixel(x, y)) > 0xB0)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The band and mode keys are small: their legends use all the face they
// have, so digits and modes read without a magnifier.
TEST(FT950Bitmaps, BandAndModeLegendsFillTheirKeys)
{
    panels::RegisterFT950Bitmaps();
    // The limits are lower bounds on the legend's bounding box within one cell. A band cell is 40
    // by 11 pixels, so a least height of 7 asks the digits to use at least 7 of the 11 rows.
    const struct {
        const char* name;
        int height; // least ink height, pixels
        int width;  // least ink width
    } keys[] = {
        {"FT950_BAND_160", 7, 12}, {"FT950_BAND_80", 7, 12}, {"FT950_BAND_40", 7, 4},  {"FT950_BAND_GEN", 7, 14},
        {"FT950_BAND_ENT", 7, 14}, {"FT950_MODE_SSB", 20, 15}, {"FT950_MODE_AM", 20, 14}, {"FT950_MODE_RTTY", 20, 15},
        {"FT950_MODE_CW", 7, 13},
    };
    for (const auto& k : keys) {
        const QRect ink = LegendInk(QLatin1String(k.name));
        EXPECT_GE(ink.height(), k.height) << k.name;
        EXPECT_GE(ink.width(), k.width) << k.name;
    }
}

TEST(FT950Bitmaps, LatchedKeyLightsItsLamp)
{
    // The down picture differs from the up one only where the lamp is lit.
    panels::RegisterFT950Bitmaps();
    const QImage strip = widgets::TBitmapCatalogue::Get(QStringLiteral("FT950_BUTTON_SELECT")).toImage();
    const int w = strip.width() / 4;
    const QImage up = strip.copy(0, 0, w, strip.height());
    // The down picture is the fourth cell. With the 100 pixel strip a cell is 25 wide, so the copy
    // starts at x = 75.
    const QImage down = strip.copy(3 * w, 0, w, strip.height());
    // Counts pixels whose red is more than 60 levels above the same pixel of the up picture. At
    // least five are required, so one or two stray pixels do not pass for a lit lamp.
    int brighter = 0;
    for (int y = 0; y < up.height(); ++y)
        for (int x = 0; x < w; ++x)
            if (qRed(down.pixel(x, y)) > qRed(up.pixel(x, y)) + 60)
                ++brighter;
    EXPECT_GT(brighter, 4);
}

// --- DSP select keys -------------------------------------------------------------------------

TEST_F(FT950PanelTest, EnteringADSPBarSelectsItsFunction)
{
    // An engine is attached so that the check at the end means something: selecting a function by
    // moving the focus must stay inside the panel and send nothing.
    AttachModel();
    Focus(P->FilterWidthABar, QEvent::FocusIn);
    EXPECT_EQ(SelectedKeys(), QStringList{QStringLiteral("FT950WidthButton")});
    Focus(P->FilterWidthABar, QEvent::FocusOut);
    EXPECT_TRUE(SelectedKeys().isEmpty());

    // The shift bar gets no FocusOut before the next bar is entered. Its late FocusOut further
    // down must not release the key that has been selected in the meantime.
    Focus(P->IFShiftABar, QEvent::FocusIn);
    EXPECT_EQ(SelectedKeys(), QStringList{QStringLiteral("FT950ShiftButton")});
    Focus(P->VRFABar, QEvent::FocusIn); // the group releases shift
    EXPECT_EQ(SelectedKeys(), QStringList{QStringLiteral("FT950UTuneButton")});
    Focus(P->IFShiftABar, QEvent::FocusOut); // shift is up already; µTune stays
    EXPECT_EQ(SelectedKeys(), QStringList{QStringLiteral("FT950UTuneButton")});

    Focus(P->NotchABar, QEvent::FocusIn);
    Focus(P->NotchABar, QEvent::FocusOut); // the notch bar has no exit hook
    EXPECT_EQ(SelectedKeys(), QStringList{QStringLiteral("FT950NotchButton")});
    EXPECT_TRUE(Sent.isEmpty()) << Sent.join(' ').toStdString();
}

TEST_F(FT950PanelTest, ShiftAndWidthKeysHandTheFocusToTheirBars)
{
    P = CreateModel(); // no engine needed
    if (!ShowActive())
        GTEST_SKIP() << "this platform plugin activates no window";
    // The key passes the focus on and the bar's own focus handling selects the function, so both
    // the focus and the key state are checked. The click on the shift key then has to take both
    // away from width.
    MouseClick(P->FT950WidthButton);
    EXPECT_TRUE(P->FilterWidthABar->hasFocus());
    EXPECT_EQ(SelectedKeys(), QStringList{QStringLiteral("FT950WidthButton")});
    MouseClick(P->FT950ShiftButton);
    EXPECT_TRUE(P->IFShiftABar->hasFocus());
    EXPECT_EQ(SelectedKeys(), QStringList{QStringLiteral("FT950ShiftButton")});
}

TEST_F(FT950PanelTest, RadiosDSPKeyReportSelectsAFunction)
{
    AttachModel();
    Connect();
    // KC02, KC04 and KC05 stand for width, notch and µTune. The keys must follow these reports
    // without sending anything back, or a report could start an exchange with the radio.
    Answer(QStringLiteral("KC02;"));
    EXPECT_EQ(SelectedKeys(), QStringList{QStringLiteral("FT950WidthButton")});
    Answer(QStringLiteral("KC04;"));
    EXPECT_EQ(SelectedKeys(), QStringList{QStringLiteral("FT950NotchButton")});
    // A report of the key already down leaves it down.
    Answer(QStringLiteral("KC04;"));
    EXPECT_EQ(SelectedKeys(), QStringList{QStringLiteral("FT950NotchButton")});
    // Noise reduction has no select key.
    Raise(Engine.OnDSPButton, uint8_t(0), TDSPButton::btnDNR, true, TDSPButton::btnNone);
    EXPECT_EQ(SelectedKeys(), QStringList{QStringLiteral("FT950NotchButton")});
    Answer(QStringLiteral("KC05;"));
    EXPECT_EQ(SelectedKeys(), QStringList{QStringLiteral("FT950UTuneButton")});
    EXPECT_TRUE(Sent.isEmpty()) << Sent.join(' ').toStdString();
}

TEST_F(FT950PanelTest, ClearResetsTheSelectedFunctionOnly)
{
    // Key is a pointer to a member rather than to a button because each pass builds a new panel.
    // It is resolved against the current P when the case runs.
    struct TCase {
        const char* Name;
        TRCSpeedButton* TFTTransceiverPanel950::*Key; // null: none selected
        const char* Before;                           // the radio's answers first
        QStringList Sent;
    };
    // Each case moves a value off its rest position and expects just the selected function to
    // return: shift from +250 to 0, width from 5 to 0, contour from 8 to 15 and notch from 80 to
    // 150. With APF on, with µTune selected or with no key down, clear sends nothing, even though
    // shift and notch stand off centre in the last two cases.
    const TCase cases[] = {
        {"shift", &TFTTransceiverPanel950::FT950ShiftButton, "IS0+0250;", {"IS0-0000;"}},
        {"width", &TFTTransceiverPanel950::FT950WidthButton, "SH005;", {"SH000;"}},
        {"contour on", &TFTTransceiverPanel950::FT950ContourButton, "CO0001;CO0108;", {"CO0115;"}},
        {"contour APF", &TFTTransceiverPanel950::FT950ContourButton, "CO0002;CO0108;", {}},
        {"notch", &TFTTransceiverPanel950::FT950NotchButton, "BP01080;", {"BP01150;"}},
        {"uTune alone", &TFTTransceiverPanel950::FT950UTuneButton, "IS0+0250;BP01080;", {}},
        {"none", nullptr, "IS0+0250;BP01080;", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        AttachModel();
        Answer(QLatin1String(c.Before));
        // The answers just given can put a select key down by themselves, as CO0001; does with the
        // contour key. Releasing the keys first makes the case's own choice the one that counts.
        for (TRCSpeedButton* key : SelectKeys())
            key->SetDown(false);
        if (c.Key)
            (P->*c.Key)->SetDown(true);
        Connect();
        MouseClick(P->FT950ClearButton);
        // The whole list is compared, so an additional reset of another function fails the case as
        // surely as a missing one.
        EXPECT_EQ(Sent, c.Sent);
        // AttachModel() builds another panel on the next pass, so this one is removed here first.
        delete P;
    }
}

TEST_F(FT950PanelTest, NotchKeyConnectedSendsAndFollowsTheAnswer)
{
    AttachModel();
    Connect();
    MouseClick(P->FT950NotchButton);
    // BP00 carries the notch's on and off state, while BP01, used by the clear key, carries its
    // position. The key must touch the state alone.
    EXPECT_EQ(Sent, QStringList{QStringLiteral("BP00001;")});
    // The key's own toggle is taken back by nothing but the radio's report.
    Answer(QStringLiteral("BP00001;"));
    EXPECT_TRUE(P->FT950NotchButton->Down());
    EXPECT_EQ(P->FT950NotchButton->Hint(), QStringLiteral("Manual Notch on"));
    Answer(QStringLiteral("BP00000;"));
    EXPECT_FALSE(P->FT950NotchButton->Down());
    EXPECT_EQ(P->FT950NotchButton->Hint(), QStringLiteral("Manual Notch off"));
}

TEST_F(FT950PanelTest, NotchKeyOfflineSwitchesAndHandsTheFocusToTheNotchBar)
{
    AttachModel();
    GoOffline();
    if (!ShowActive())
        GTEST_SKIP() << "this platform plugin activates no window";
    // With no radio to answer, the click has to change the engine's state itself. The key, the bar
    // and the focus then follow from that change instead of from a report, and nothing is sent.
    MouseClick(P->FT950NotchButton);
    EXPECT_TRUE(Engine.RX().NotchA());
    EXPECT_TRUE(P->FT950NotchButton->Down());
    EXPECT_TRUE(P->NotchABar->isEnabled());
    EXPECT_TRUE(P->NotchABar->hasFocus());
    MouseClick(P->FT950NotchButton);
    EXPECT_FALSE(Engine.RX().NotchA());
    EXPECT_FALSE(P->FT950NotchButton->Down());
    EXPECT_TRUE(Sent.isEmpty()) << Sent.join(' ').toStdString();
}

TEST_F(FT950PanelTest, ContourKeyStepsTheContourAndShowsIt)
{
    AttachModel();
    Connect();
    MouseClick(P->FT950ContourButton);
    // From off, one click asks for contour on. The click sends a single step, and the reports
    // below then play the radio's part through the three states.
    EXPECT_EQ(Sent, QStringList{QStringLiteral("CO0001;")});

    struct TReport {
        const char* Answer;
        bool Down;
        const char* Hint;
    };
    // The key has two positions for three states: it is down for both contour and APF, so the hint
    // is what tells them apart.
    const TReport reports[] = {
        {"CO0001;", true, "Contour on"}, {"CO0002;", true, "APF on"}, {"CO0000;", false, "Contour off"}};
    for (const TReport& r : reports) {
        Answer(QLatin1String(r.Answer));
        EXPECT_EQ(P->FT950ContourButton->Down(), r.Down) << r.Answer;
        EXPECT_EQ(P->FT950ContourButton->Hint(), QLatin1String(r.Hint)) << r.Answer;
    }
}

TEST_F(FT950PanelTest, ContourKeyOfflineHandsTheFocusToTheLevelBarWhileOn)
{
    AttachModel();
    GoOffline();
    if (!ShowActive())
        GTEST_SKIP() << "this platform plugin activates no window";
    MouseClick(P->FT950ContourButton);
    // Offline the engine takes the step at once, and the focus goes to the level bar because the
    // contour is now on.
    EXPECT_EQ(Engine.RX().ContourA(), TContour::conOn);
    EXPECT_TRUE(P->FT950ContourButton->Down());
    EXPECT_TRUE(P->ContourLevelABar->hasFocus());
}

TEST_F(FT950PanelTest, UTuneKeySwitchesTheVRFAndItsReportReleasesTheKey)
{
    AttachModel();
    Answer(QStringLiteral("VF001000;")); // off
    Connect();
    MouseClick(P->FT950UTuneButton);
    EXPECT_EQ(Sent, QStringList{QStringLiteral("VF01+0;")});

    // The key is put down by hand before a report that should release it, since otherwise an up
    // key would prove nothing.
    P->FT950UTuneButton->SetDown(true);
    Raise(Engine.OnVRF, TVFO::vfoA, TVRFType::vrfTypeVRF, TVRFState::vrfStateOn, 10);
    EXPECT_TRUE(P->FT950UTuneButton->Down()) << "VRF on says nothing more";
    Raise(Engine.OnVRF, TVFO::vfoA, TVRFType::vrfuTuneTypeOn, TVRFState::vrfStateOn, 10);
    EXPECT_FALSE(P->FT950UTuneButton->Down());
    // The bytes C2 B5 are the UTF-8 form of the micro sign, so the text is built with fromUtf8().
    EXPECT_EQ(P->FT950UTuneButton->Hint(), QString::fromUtf8("\xC2\xB5Tuning on"));
    P->FT950UTuneButton->SetDown(true);
    Raise(Engine.OnVRF, TVFO::vfoB, TVRFType::vrfuTuneTypeOn, TVRFState::vrfStateOff, 0);
    EXPECT_TRUE(P->FT950UTuneButton->Down()) << "receiver B's report is not this key's";
    // The state outweighs the type: the type still says µTune on, but with the state off the hint
    // must read "VRF off".
    Raise(Engine.OnVRF, TVFO::vfoA, TVRFType::vrfuTuneTypeOn, TVRFState::vrfStateOff, 0);
    EXPECT_FALSE(P->FT950UTuneButton->Down());
    EXPECT_EQ(P->FT950UTuneButton->Hint(), QStringLiteral("VRF off"));
}

// --- Meter key -----------------------------------------------------------------------------------

TEST_F(FT950PanelTest, MeterKeyStepsThroughTheRadiosRound)
{
    // The round is COMP, ALC, SWR, ID, VDD and back to COMP. The text beside each meter selects
    // the next one: from ID the key sends MS5; for VDD, and from VDD it sends MS0; for COMP. PO
    // lies outside the round, so the key sends nothing there.
    const std::pair<TMeterSwitch, const char*> steps[] = {
        {TMeterSwitch::mtCOMP, "MS1;"}, {TMeterSwitch::mtALC, "MS3;"}, {TMeterSwitch::mtSWR, "MS4;"},
        {TMeterSwitch::mtID, "MS5;"},   {TMeterSwitch::mtVDD, "MS0;"}, {TMeterSwitch::mtPO, nullptr},
    };
    AttachModel();
    for (const auto& [from, text] : steps) {
        Answer(QStringLiteral("MS%1;").arg(int(from)));
        // The answer is built from the enumerator's number, so this makes sure that the number is
        // also the radio's code before the step from it is judged.
        ASSERT_EQ(Engine.MeterSwitch(), from);
        Connect();
        MouseClick(P->FT950MeterButton);
        // The loop never clears Sent itself, so the exact comparison depends on the fixture
        // leaving it empty after Answer() and Connect().
        EXPECT_EQ(Sent, text ? QStringList{QLatin1String(text)} : QStringList{}) << int(from);
    }
}

TEST_F(FT950PanelTest, MeterKeyOfflineMovesTheMeter)
{
    AttachModel();
    Answer(QStringLiteral("MS4;")); // ID
    GoOffline();
    // Each offline click must move the engine's meter and the one on the panel together. The two
    // clicks go from ID to VDD and then over the end of the round to COMP.
    MouseClick(P->FT950MeterButton);
    EXPECT_EQ(Engine.MeterSwitch(), TMeterSwitch::mtVDD);
    EXPECT_EQ(P->PanelMeter->MeterSwitch(), TMeterSwitch::mtVDD);
    MouseClick(P->FT950MeterButton);
    EXPECT_EQ(P->PanelMeter->MeterSwitch(), TMeterSwitch::mtCOMP);
    EXPECT_TRUE(Sent.isEmpty()) << Sent.join(' ').toStdString();
}

// --- Receivers and the readout ------------------------------------------------------------------

TEST_F(FT950PanelTest, RXKeysSwitchBetweenAAndBButNeverToDualReceive)
{
    struct TCase {
        int From;         // FR code reported first
        const char* KeyA; // what the RX A key sends
        const char* KeyB;
    };
    // The key of the VFO being heard switches between heard and muted: FR0 and FR1 for A, FR4 and
    // FR5 for B. The other key moves the reception to its own VFO unmuted, so from FR5 the A key
    // sends FR0;. From the codes 2 and 3 neither key sends anything.
    const TCase cases[] = {
        {0, "FR1;", "FR4;"}, {1, "FR0;", "FR4;"},     {4, "FR0;", "FR5;"},
        {5, "FR0;", "FR4;"}, {2, nullptr, nullptr}, {3, nullptr, nullptr},
    };
    AttachModel();
    for (const TCase& c : cases) {
        Answer(QStringLiteral("FR%1;").arg(c.From));
        ASSERT_EQ(int(Engine.FunctionRX()), c.From);
        Connect();
        MouseClick(P->FunctionRXAButton);
        EXPECT_EQ(Sent, c.KeyA ? QStringList{QLatin1String(c.KeyA)} : QStringList{}) << "A from FR" << c.From;
        // No answer is given between the two clicks, so the engine must still hold the reported
        // state for the second. From FR4 the B key sends FR5;, which would be FR4; had the first
        // click already moved the state to A.
        Sent.clear();
        MouseClick(P->FunctionRXBButton);
        EXPECT_EQ(Sent, c.KeyB ? QStringList{QLatin1String(c.KeyB)} : QStringList{}) << "B from FR" << c.From;
    }
}

TEST_F(FT950PanelTest, RXKeysShowWhichVFOTheRadioListensOn)
{
    struct TCase {
        int Code;
        TVFOState A, B;
    };
    // The order matters, as one panel goes through the whole table. Code 2 comes right after code
    // 0 and expects the same picture, which is what shows that the keys were left alone.
    const TCase cases[] = {
        {1, TVFOState::vfoMute, TVFOState::vfoOff}, {4, TVFOState::vfoOff, TVFOState::vfoOn},
        {5, TVFOState::vfoOff, TVFOState::vfoMute}, {0, TVFOState::vfoOn, TVFOState::vfoOff},
        {2, TVFOState::vfoOn, TVFOState::vfoOff}, // dual receive leaves both keys as they were
    };
    AttachModel();
    for (const TCase& c : cases) {
        Answer(QStringLiteral("FR%1;").arg(c.Code));
        EXPECT_EQ(P->FunctionRXAButton->VFOState(), c.A) << c.Code;
        EXPECT_EQ(P->FunctionRXBButton->VFOState(), c.B) << c.Code;
    }
}

TEST_F(FT950PanelTest, ReadoutShowsTheVFOTheRadioListensOrTransmitsOn)
{
    AttachModel();
    // Both VFOs get a frequency before any switching, so a change of the readout can come only
    // from the choice between them. The checks use PanelFrequencyA throughout, as it is the one
    // readout this panel shows.
    Answer(QStringLiteral("FA14025000;FB07050000;"));
    EXPECT_EQ(P->PanelFrequencyA->Frequency(), 14025000);
    Answer(QStringLiteral("FR4;")); // listening on B
    EXPECT_EQ(P->PanelFrequencyA->Frequency(), 7050000);
    Answer(QStringLiteral("FR0;"));
    EXPECT_EQ(P->PanelFrequencyA->Frequency(), 14025000);

    // Split: B shows while transmitting, and the readout returns with the TX report.
    Answer(QStringLiteral("FT1;"));
    Answer(QStringLiteral("TX2;"));
    EXPECT_EQ(P->PanelFrequencyA->Frequency(), 7050000);
    EXPECT_TRUE(P->FTxDisplay->Display().TXSetA());
    EXPECT_TRUE(P->PanelMeter->Transmitting());
    Answer(QStringLiteral("FA14030000;")); // a frequency report keeps the rule
    EXPECT_EQ(P->PanelFrequencyA->Frequency(), 7050000);
    Answer(QStringLiteral("TX0;"));
    // 14030000 was reported while B was on show. It appears now, so the engine kept A's new
    // frequency although the readout did not display it.
    EXPECT_EQ(P->PanelFrequencyA->Frequency(), 14030000);
    EXPECT_FALSE(P->FTxDisplay->Display().TXSetA());
    EXPECT_FALSE(P->PanelMeter->Transmitting());

    // Without split, transmitting shows A.
    Answer(QStringLiteral("FT0;TX2;"));
    EXPECT_EQ(P->PanelFrequencyA->Frequency(), 14030000);
}

TEST_F(FT950PanelTest, TXReportLeavesTheSecondTXLampAlone)
{
    AttachModel();
    // The lamp is lit by hand first, so a transmit or receive report that also cleared it would be
    // noticed. Starting from dark would hide that.
    P->FTxDisplay->Display().SetTXSetB(true);
    Answer(QStringLiteral("TX2;"));
    Answer(QStringLiteral("TX0;"));
    EXPECT_TRUE(P->FTxDisplay->Display().TXSetB());
}

TEST_F(FT950PanelTest, BusyShowsOnlyTheOneReceiver)
{
    AttachModel();
    // The report says busy for both receivers, so the dark B lamp shows that the second flag was
    // dropped, not that it was false.
    Raise(Engine.OnBusy, true, true);
    EXPECT_TRUE(P->FTxDisplay->Display().BusyA());
    EXPECT_FALSE(P->FTxDisplay->Display().BusyB());
}

// --- Sub dial ------------------------------------------------------------------------------------

TEST_F(FT950PanelTest, SubDialStepsTheChosenFunction)
{
    struct TCase {
        const char* Name;
        const char* Before; // answers first
        int Step;
        QStringList Sent;
    };
    // MHz steps change whole megahertz and keep the rest: 59.5 MHz goes up to 0.5 MHz, and 14.025
    // MHz becomes 15.025 MHz. With no function chosen the step counts in Hz, so -10 takes VFO B
    // from 7050000 to 7049990, while listening on A sends it to the clarifier instead. A memory
    // step is followed by IF; and OI;.
    const TCase cases[] = {
        {"band up", "SF0;", 1, {"BU0;"}},
        {"band down", "SF0;", -1, {"BD0;"}},
        {"MHz up wraps at 59", "SF1;FA59500000;", 1, {"FA00500000;"}},
        {"MHz down wraps at 0", "SF1;FA00500000;", -1, {"FA59500000;"}},
        {"MHz up", "SF1;FA14025000;", 1, {"FA15025000;"}},
        {"memory channel up", "SF3;", 1, {"CH0;IF;OI;"}},
        {"memory channel down", "SF3;", -1, {"CH1;IF;OI;"}},
        {"memory group: nothing", "SF2;", 1, {}},
        {"none on A: clarifier", "SF8;FR0;", 10, {"RU0010;"}},
        {"none on B: VFO B", "SF8;FR4;FB07050000;", 10, {"FB07050010;"}},
        {"none on B muted: VFO B", "SF8;FR5;FB07050000;", -10, {"FB07049990;"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        AttachModel();
        Answer(QLatin1String(c.Before));
        Timers.Advance(3000); // the tuning of an earlier case falls back to the radio's VFO B
        // Connecting comes after the answers and the timer advance, so that Sent holds just what
        // the dial step causes.
        Connect();
        // The step goes in through the dial's own hook, as though the dial had been turned, so the
        // test needs no mouse movement.
        Raise(P->VFOSub->OnTuningStep, P->VFOSub, c.Step);
        EXPECT_EQ(Sent, c.Sent);
        delete P;
    }
}

TEST_F(FT950PanelTest, SubDialKeysChooseTheFunctionAndTheDialsMode)
{
    AttachModel();
    Connect();
    MouseClick(P->SDF2Button);
    EXPECT_EQ(Sent, QStringList{QStringLiteral("SF1;")});
    // No report has come yet, so the click alone must change the dial's mode. The SF1; report that
    // follows has to leave it that way.
    EXPECT_EQ(P->VFOSub->DialMode(), widgets::TDialMode::dmUpDown);

    Answer(QStringLiteral("SF1;"));
    EXPECT_TRUE(P->SDF2Button->Down());
    EXPECT_EQ(P->VFOSub->DialMode(), widgets::TDialMode::dmUpDown);
    Answer(QStringLiteral("SF8;")); // none chosen on the radio
    EXPECT_EQ(P->VFOSub->DialMode(), widgets::TDialMode::dmWheel);
}

TEST_F(FT950PanelTest, ClarifierKeysKeepTheSubDialsMode)
{
    AttachModel();
    Connect();
    // The function is chosen by setting the key down rather than clicking it, which keeps an SF
    // command out of Sent and leaves RT1; as the only text expected.
    P->SDF4Button->SetDown(true);
    MouseClick(P->ClarifierRXButton);
    EXPECT_EQ(Sent, QStringList{QStringLiteral("RT1;")});
    EXPECT_EQ(P->VFOSub->DialMode(), widgets::TDialMode::dmUpDown);
}

// --- Mode and antenna keys ---------------------------------------------------------------------

TEST_F(FT950PanelTest, ModeKeysAlternateBetweenTheirTwoModes)
{
    struct TCase {
        const char* Mode; // MD0 answer: the radio's mode, which gives its mode key
        TRCSpeedButton* TFTTransceiverPanel950::*Key;
        const char* Sent;
    };
    // Each two-mode key sends the other mode of its pair when the radio is already in one of them.
    // The keys send MK codes, which are numbered differently from the MD0 answers: LSB is MD01 in
    // the answer but MK0 in the command. The CW row starts from LSB, outside that key's own mode.
    const TCase cases[] = {
        {"MD01;", &TFTTransceiverPanel950::ModeLSBButton, "MK1;"}, // LSB -> USB
        {"MD02;", &TFTTransceiverPanel950::ModeLSBButton, "MK0;"}, // USB -> LSB
        {"MD05;", &TFTTransceiverPanel950::ModeAMFMButton, "MK4;"}, // AM -> FM
        {"MD04;", &TFTTransceiverPanel950::ModeAMFMButton, "MK3;"}, // FM -> AM
        {"MD06;", &TFTTransceiverPanel950::ModeRTTYButton, "MK6;"}, // RTTY -> PKT
        {"MD08;", &TFTTransceiverPanel950::ModeRTTYButton, "MK5;"}, // PKT -> RTTY
        {"MD01;", &TFTTransceiverPanel950::ModeCWButton, "MK2;"},
    };
    AttachModel();
    for (const TCase& c : cases) {
        Answer(QLatin1String(c.Mode));
        Connect();
        MouseClick(P->*c.Key);
        EXPECT_EQ(Sent, QStringList{QLatin1String(c.Sent)}) << c.Mode;
        // These keys must spring back after the click, since the radio's mode is not shown by a
        // key that stays down.
        EXPECT_FALSE((P->*c.Key)->Down());
    }
}

TEST_F(FT950PanelTest, ModeKeyOfflineSetsTheSelectedVFOsMode)
{
    AttachModel();
    Answer(QStringLiteral("MD01;")); // LSB
    GoOffline();
    MouseClick(P->ModeLSBButton);
    // The engine changes mode directly because nothing is connected. After VS1; selects VFO B, the
    // RTTY key must write to B's mode and leave A on the USB set here.
    EXPECT_EQ(Engine.ModeA(), TMode::mdUSB);
    Answer(QStringLiteral("VS1;"));
    GoOffline();
    MouseClick(P->ModeRTTYButton);
    EXPECT_EQ(Engine.ModeB(), TMode::mdFSK);
    EXPECT_EQ(Engine.ModeA(), TMode::mdUSB);
}

TEST_F(FT950PanelTest, AntennaKeyTogglesOneAndTwo)
{
    AttachModel();
    // In both the answer and the command the digit after AN0 is the antenna: 1 in AN010; leads to
    // AN02;, and 2 in AN020; leads back to AN01;. The hint is checked after each report, so it has
    // to follow the radio.
    Answer(QStringLiteral("AN010;"));
    Connect();
    MouseClick(P->AntennaButton);
    EXPECT_EQ(Sent, QStringList{QStringLiteral("AN02;")});
    Answer(QStringLiteral("AN020;"));
    EXPECT_EQ(P->AntennaButton->Hint(), QStringLiteral("Antenna 2"));
    Sent.clear();
    MouseClick(P->AntennaButton);
    EXPECT_EQ(Sent, QStringList{QStringLiteral("AN01;")});
    Answer(QStringLiteral("AN010;"));
    EXPECT_EQ(P->AntennaButton->Hint(), QStringLiteral("Antenna 1"));
}

TEST_F(FT950PanelTest, NarrowAndNoiseBlankerActOnTheOneReceiverWhileOnVFOB)
{
    AttachModel();
    Answer(QStringLiteral("VS1;NB00;"));
    ASSERT_EQ(Engine.VFOSelect(), TVFO::vfoB);
    Connect();
    MouseClick(P->NarrowButton);
    MouseClick(P->NoiseBlankerButton);
    // Both commands carry the receiver digit 0 although VFO B is selected. With 1 they would
    // address a second receiver, which the tests against the simulated radio expect it to reject.
    EXPECT_EQ(Sent, (QStringList{QStringLiteral("NA01;"), QStringLiteral("NB01;")}));
}

// --- Knobs and labels from the radio's reports ---------------------------------------------------

TEST_F(FT950PanelTest, ReportsTurnTheOneRingKnobsAndLabelThePercent)
{
    AttachModel();
    Answer(QStringLiteral("MG080;"));
    EXPECT_EQ(P->KnobMicPwr->ValueOuter(), 80);
    // One processor report has to reach three places: the label, the bar's tool tip and the outer
    // ring of the knob that the processor shares with the monitor.
    Answer(QStringLiteral("PL050;"));
    EXPECT_EQ(P->ProcessorLevelLabel->text(), QStringLiteral("50"));
    EXPECT_EQ(P->ProcessorLevelBar->toolTip(), QStringLiteral("Processor Level 50"));
    EXPECT_EQ(P->KnobMonitorProcessor->ValueOuter(), 50);
    Answer(QStringLiteral("ML1070;")); // the monitor level, reported last, shows instead
    EXPECT_EQ(P->KnobMonitorProcessor->ValueOuter(), 70);
}

// --- Without an engine ---------------------------------------------------------------------------

TEST_F(FT950PanelTest, WithoutAnEngineOnlyTheWidgetsMove)
{
    // No engine is attached, so each of these handlers has to cope with its absence. The focus
    // check at the end shows that selection inside the panel still works.
    P = CreateModel();
    for (TRCSpeedButton* key : {P->AntennaButton, P->FT950ClearButton, P->FT950ContourButton, P->FT950MeterButton,
                                P->FT950NotchButton, P->FT950UTuneButton, P->ModeLSBButton, P->SDF1Button,
                                P->NarrowButton, P->NoiseBlankerButton})
        MouseClick(key);
    MouseClick(P->FunctionRXAButton);
    MouseClick(P->FunctionRXBButton);
    Raise(P->VFOSub->OnTuningStep, P->VFOSub, 1);
    EXPECT_TRUE(Sent.isEmpty()) << Sent.join(' ').toStdString();
    Focus(P->IFShiftABar, QEvent::FocusIn);
    EXPECT_EQ(SelectedKeys(), QStringList{QStringLiteral("FT950ShiftButton")});
}

// --- Against the simulated FT-950 ---------------------------------------------------------------

// The panel on an engine wired to the simulated radio: commands go to the
// radio, its answers come back when Settle() hands them over. The radio
// answers "?;" to a command it lacks, and also to a value outside the range
// it takes; Lacking() keeps the first kind.
class FT950OnTheAirTest : public FT950PanelTest {
protected:
    // A member of the fixture, so it outlives a single panel: a test that builds several panels in
    // a loop keeps using the same radio and its stored values.
    testsupport::SimulatedRadio Radio{TTransceiver::FT950};
    // The radio's output waits here until Settle(). The output hook only appends, so an answer
    // cannot call back into the engine while the engine is still sending.
    QByteArray Pending;
    // The command now being fed to the radio. It must be set before Feed(), because a "?;" that
    // comes out during the feed is charged to it.
    QString Reading;
    QStringList Rejected;

    FT950OnTheAirTest()
    {
        // This hook is the engine's way out to the radio, so it also has to fill Sent itself for
        // the tests that read it.
        Engine.OnCATCommandTX = [this](const QString& command) {
            Sent << command;
            Reading = command;
            Radio.Feed(command.toLatin1());
        };
        Radio.OnOutput = [this](const QByteArray& chunk) {
            if (chunk.contains("?;"))
                Rejected << Reading;
            // Refusals are passed on like other answers, so the engine sees the "?;" as well as
            // the test's own record of it.
            Pending += chunk;
        };
    }

    // The rejected commands whose command and selector the radio does not
    // know at all ("NA1", "AG1"), as opposed to a value it refused.
    QStringList Lacking() const
    {
        QStringList lacking;
        for (const QString& command : Rejected) {
            const QByteArray text = command.toLatin1();
            bool known = false;
            // Tries the first 2, 3 and 4 characters but never the whole text, and one known prefix
            // is enough. For "NA11;" that means NA, NA1 and NA11, none of them known, so it is
            // lacking. For "NL0255;" a prefix is known, so only its value was refused.
            for (int length = 2; length <= 4 && length < text.size(); ++length)
                known = known || Radio.Supports(text.left(length));
            if (!known)
                lacking << command;
        }
        return lacking;
    }

    // Carries answers to the engine until none are left. It loops because handling an answer can
    // make the engine send again, and the radio's reply to that lands in Pending for the next
    // round.
    void Settle()
    {
        for (int round = 0; !Pending.isEmpty(); ++round) {
            // The limit turns an endless exchange into a failure instead of a hang. The assertion
            // leaves Settle() only, so the calling test goes on after it.
            ASSERT_LT(round, 1000) << "the engine and the radio never fall quiet";
            // Pending is emptied before the engine handles the text, so replies that arrive during
            // the handling are kept for the next round and not wiped afterwards.
            const QByteArray text = std::exchange(Pending, QByteArray());
            Engine.HandleCATCommand(QString::fromLatin1(text));
        }
    }

    // The radio switched on and polled once, reporting its changes.
    void PowerUp()
    {
        Connect();
        Engine.PowerSwitchRequest();
        Settle();
        // Ten request intervals pass one at a time, with the answers delivered after each, so the
        // engine has its replies before the next request is due.
        for (int step = 0; step < 10; ++step) {
            Timers.Advance(TFTCATInterface::kRequestInterval);
            Settle();
        }
        // The tests change values with Radio.SetValue() and then just call Settle(). They count on
        // the reports switched on here to carry such a change to the engine.
        Engine.SendCATCommand(QStringLiteral("AI1"));
        Settle();
    }

    // Settles after the click, so the next control acts on the state the radio has answered with.
    // Without a position the choice of the point is left to MouseClick().
    void Operate(QWidget* widget, std::optional<QPoint> at = std::nullopt)
    {
        MouseClick(widget, at);
        Settle();
    }

    // Every key, rocker half, bar, dial and menu the operator can reach,
    // the power switch last.
    void OperateEverything()
    {
        for (TRCSpeedButton* key : P->findChildren<TRCSpeedButton*>()) {
            // The power key is left out because switching off here would leave the remaining
            // controls working on a radio that is off. Hidden and disabled keys are skipped as out
            // of the operator's reach.
            if (key == P->PowerSwitchButton || !key->isVisibleTo(P) || !key->isEnabled())
                continue;
            if (qobject_cast<widgets::TRCButton*>(key)) {
                // A TRCButton acts differently in its two halves, so it is clicked one pixel below
                // its top edge and then on its bottom row.
                Operate(key, QPoint(key->width() / 2, 1));
                Operate(key, QPoint(key->width() / 2, key->height() - 1));
            } else {
                // Twice, so toggles come back.
                Operate(key);
                Operate(key);
            }
        }
        for (auto* key : P->findChildren<widgets::TVFOABButton*>())
            if (key->isVisibleTo(P)) {
                Operate(key);
                Operate(key);
            }
        for (auto* bar : P->findChildren<widgets::TRCTrackBar*>()) {
            if (!bar->isVisibleTo(P))
                continue;
            // Goes to both ends and stops in the middle, so the extremes are sent but not left
            // standing. For the notch bar these are 300, 1 and 150, the last from (1 + 300) / 2 in
            // whole numbers.
            for (int value : {bar->Max(), bar->Min(), (bar->Min() + bar->Max()) / 2}) {
                bar->SetPosition(value);
                Settle();
            }
            // The key press goes directly to the bar, so it needs no focus. It exercises the bar's
            // keyboard handling, which SetPosition() passes by.
            QKeyEvent zero(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier, QStringLiteral("0"));
            QApplication::sendEvent(bar, &zero);
            Settle();
        }
        Raise(P->VFOMain->OnTuningStep, P->VFOMain, 100);
        Settle();
        for (TRCSpeedButton* sdf : {P->SDF1Button, P->SDF2Button, P->SDF3Button, P->SDF4Button, P->SDF4Button}) {
            Operate(sdf); // the last one releases the key: no function
            // Both directions are tried with each function, and once more after the last key has
            // been released, when the dial has no function.
            for (int step : {1, -1}) {
                Raise(P->VFOSub->OnTuningStep, P->VFOSub, step);
                Settle();
            }
        }
        // The readout and the tuning panel are driven through their hooks. One tuning panel
        // reports for both VFOs, and the clarifier is set to 20 and then back to 0.
        Raise(P->PanelFrequencyA->OnTuning, 7100000);
        Raise(P->TuningPanelB->OnFrequencyChange, TVFO::vfoA, 7110000);
        Raise(P->TuningPanelB->OnFrequencyChange, TVFO::vfoB, 7120000);
        Raise(P->TuningPanelB->OnClarifierChange, 20);
        Raise(P->TuningPanelB->OnClarifierChange, 0);
        Raise(P->TuningPanelB->OnSplit);
        Settle();
        // trigger() runs the menu items directly, so no menu has to be opened and closed.
        for (QAction* item : {P->MIAGCOff, P->MIStartTuner}) {
            item->trigger();
            Settle();
        }
        Operate(P->PowerSwitchButton);
        // Time passes between switching off and on, so that timed work started by the first click
        // can run before the second.
        Timers.Advance(3000);
        Operate(P->PowerSwitchButton);
    }
};

TEST_F(FT950OnTheAirTest, TheJudgeRejectsWhatTheRadioLacks)
{
    // The test below relies on the radio refusing sub-receiver commands.
    AttachModel();
    Connect();
    // A command without a known prefix counts as lacking: for AG1128 the tries are AG, AG1 and
    // AG11. Seven of these eight fail that way, and FR2 passes because FR is known.
    for (const char* command : {"AG1128", "RG1255", "SQ1010", "NA11", "NB11", "GT10", "MD12", "FR2"})
        Engine.SendCATCommand(QLatin1String(command));
    Settle();
    EXPECT_EQ(Lacking().size(), 7) << Lacking().join(' ').toStdString(); // FR2 is a code the radio takes
    // Emptied so that the counts below belong to the single NL command.
    Rejected.clear();
    Engine.SendCATCommand(QStringLiteral("NL0255")); // known, but out of range: refused, not lacking
    Settle();
    EXPECT_EQ(Rejected.size(), 1);
    EXPECT_TRUE(Lacking().isEmpty());
}

TEST_F(FT950OnTheAirTest, NoControlSendsWhatTheRadioLacks)
{
    struct TState {
        const char* Name;
        const char* FunctionRX; // the radio's receive state, set on the radio
        bool ListensOnB;
    };
    const TState states[] = {{"listening on A", "0", false}, {"listening on B", "4", true}};
    for (const TState& s : states) {
        SCOPED_TRACE(s.Name);
        AttachModel();
        PowerUp();
        // Polling alone must not cause a refusal. Otherwise the failures found below could not be
        // put down to the controls.
        ASSERT_TRUE(Rejected.isEmpty()) << Rejected.join(' ').toStdString();
        Radio.SetValue("FR", s.FunctionRX);
        Settle();
        // Confirms that the value set on the radio has reached the engine. Without it the second
        // state could repeat the first unnoticed.
        ASSERT_EQ(Engine.RXBOn(), s.ListensOnB);
        Sent.clear();
        OperateEverything();
        // Looks at Lacking() and not at Rejected, because a value the radio refuses is not what
        // this test judges.
        EXPECT_TRUE(Lacking().isEmpty()) << Lacking().join(' ').toStdString();
        // Guards against a hollow pass: if the controls were hidden or sent nothing, there would
        // be no lacking command to find either.
        EXPECT_GT(Sent.size(), 100);
        delete P;
        // The record belongs to the fixture and would otherwise carry over into the next state,
        // where the check after PowerUp() expects it to be empty.
        Rejected.clear();
    }
}

TEST_F(FT950OnTheAirTest, RendersACompletePanelFromTheRadio)
{
    AttachModel();
    PowerUp();
    Radio.SetValue("FA", "14195000");
    Radio.SetValue("MD0", "2");
    Radio.SetValue("SM0", "120");
    // The meter value is asked for explicitly, while the new frequency and mode are left to the
    // radio's own reports.
    Engine.SendCATCommand(QStringLiteral("SM0"));
    Settle();
    ASSERT_TRUE(Rejected.isEmpty()) << Rejected.join(' ').toStdString();
    EXPECT_EQ(P->PanelFrequencyA->Frequency(), 14195000);

    Host.resize(P->size());
    Host.show();
    // Lets the shown window handle its pending events before the picture is taken.
    QApplication::processEvents();
    const QImage shot = P->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(1019, 454));
    // Panel surface beside the dial, the LCD window and a lit key face.
    EXPECT_LT(qGray(shot.pixel(180, 150)), 0x60);
    // Together with the line above this accepts grey values from 41 to 95: the panel's dark
    // surface, but neither black nor a light, unpainted background. The LCD point next must be
    // darker still, below 32.
    EXPECT_GT(qGray(shot.pixel(180, 150)), 0x28);
    EXPECT_LT(qGray(shot.pixel(400, 100)), 0x20);

    // An unset and an empty variable both give an empty text, and then no file is written.
    // Otherwise the folder is created if needed before the picture is saved.
    const QString folder = qEnvironmentVariable("MAVROTEL_TEST_ARTIFACTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("FT950FrontPanel.png"))));
    }
}

} // namespace

TEST_F(FT950PanelTest, TheDisplaysTopIndicatorRowIsNotCoveredByTheMeter)
{
    AttachModel();
    // The row is bounded by two elements of the display's own layout, from the left edge of elProc
    // to the right edge of elNarrowA. The test therefore follows the layout if these elements
    // move.
    const widgets::TElementRect row = widgets::ElementRect(widgets::TLCDLayout::FT950, widgets::elProc);
    const widgets::TElementRect nar = widgets::ElementRect(widgets::TLCDLayout::FT950, widgets::elNarrowA);
    // Checks the row pixel by pixel, both edges included, so an overlap of a single line is found
    // too.
    for (int y = row.Top; y <= row.Bottom; ++y)
        for (int x = row.Left; x <= nar.Right; ++x) {
            // The element rectangles are in the display's coordinates while childAt() expects the
            // panel's, so each point is converted first.
            const QPoint at = P->FTxDisplay->mapTo(P, QPoint(x, y));
            QWidget* shown = P->childAt(at);
            // childAt() gives the topmost widget, which may be the display or something inside it.
            // The assertion ends the test at the first covered pixel, so an overlap gives one
            // message with its position instead of one for each pixel.
            ASSERT_TRUE(shown == P->FTxDisplay || P->FTxDisplay->isAncestorOf(shown))
                << "(" << x << "," << y << ") is under " << (shown ? shown->objectName().toStdString() : "nothing");
        }
    // The meter itself still shows below the row.
    EXPECT_EQ(P->childAt(P->PanelMeter->geometry().center()), P->PanelMeter);
}
