// Construction and layout of the FT-950 front panel. The operator actions
// live in FTTransceiverPanel950Actions.cpp, the radio events in
// FTTransceiverPanel950Events.cpp, the pictures in FT950Bitmaps.cpp.
#include "panels/FTTransceiverPanel950.h"


#include "panels/FT950Bitmaps.h"
#include "widgets/BitmapCatalogue.h"
#include "widgets/LCDElements.h"

#include <QLabel>
#include <QRegion>
#include <iterator>
#include <optional>

namespace panels {

namespace {

// The coordinates in the layout methods below are pixels inside this 1019 by 454 frame.
constexpr int kPanelWidth = 1019;
constexpr int kPanelHeight = 454;
// Common top edge of the labels under the bars; it leaves them 16 pixels down to the panel's lower
// edge.
constexpr int kLabelTop = 438;

} // namespace

TFTTransceiverPanel950::TFTTransceiverPanel950(QWidget* AOwner) : TFTTransceiverPanelBase(AOwner)
{
    // Must come before the next line, which takes the picture's size from width() and height().
    resize(kPanelWidth, kPanelHeight);
    FTxImage->setGeometry(0, 0, width(), height());
    // The buttons are only created here. Their places and glyphs follow in CreateWnd, once the
    // bitmaps are registered.
    CreateModelButtons();
}

// Makes the keys this model has beyond those of the base panel and ties each one to its handler.
// It has to run before the layout methods, which use the pointers without checking them.
void TFTTransceiverPanel950::CreateModelButtons()
{
    using Click = void (TFTTransceiverPanel950::*)(QObject*);
    // Builds one key. The panel is its parent, so Qt deletes the button together with the panel
    // and no destructor is needed for it.
    auto key = [this](const char* name, const char* hint, Click click) {
        auto* button = new widgets::TRCSpeedButton(this);
        button->setObjectName(QLatin1String(name));
        button->SetHint(QString::fromUtf8(hint));
        button->SetSpacing(0);
        // Handler and button are captured by value, because the parameters are gone when the click
        // comes. The button is passed on as the sender.
        button->OnClick = [this, button, click] { (this->*click)(button); };
        return button;
    };
    using P = TFTTransceiverPanel950;
    AntennaButton = key("AntennaButton", "Antenna 1/2", &P::AntennaButtonClick);
    AntennaButton->SetFlat(true);
    // Stays hidden until LayoutButtons shows it, after LayoutModelButtons has given it a place.
    AntennaButton->hide();
    FT950MeterButton = key("FT950MeterButton", "Meter", &P::FT950MeterSwitchButtonClick);
    FT950ClearButton = key("FT950ClearButton", "Select Clear", &P::FT950ClearButtonClick);
    FT950ClearButton->SetFlat(true);

    struct TSelectKey {
        // Points at the panel's member and not at a button, as the button does not exist until the
        // loop below creates it and stores it there.
        widgets::TRCSpeedButton** Button;
        const char* Name;
        const char* Hint;
        Click OnClick;
    };
    const TSelectKey selects[] = {
        {&FT950ContourButton, "FT950ContourButton", "Select Contour", &P::FT950ContourButtonClick},
        {&FT950NotchButton, "FT950NotchButton", "Select Notch", &P::FT950NotchButtonClick},
        {&FT950ShiftButton, "FT950ShiftButton", "Select Shift", &P::FT950ShiftButtonClick},
        {&FT950UTuneButton, "FT950UTuneButton", "Select uTune", &P::FT950UTuneButtonClick},
        {&FT950WidthButton, "FT950WidthButton", "Select Width", &P::FT950WidthButtonClick},
    };
    for (const TSelectKey& s : selects) {
        auto* button = key(s.Name, s.Hint, s.OnClick);
        // The five select keys share one group so that they exclude each other; allowing all up
        // lets the group also show that nothing is selected.
        button->SetGroupIndex(kSelectGroup);
        button->SetAllowAllUp(true);
        *s.Button = button;
    }
}

// --- Window creation ------------------------------------------------------------------

void TFTTransceiverPanel950::CreateWnd()
{
    // The base part comes first, so the layout methods below can override what it set up.
    TFTTransceiverPanelBase::CreateWnd();
    // Has to precede the picture below and the layout calls: they ask for bitmaps by name, which
    // must be registered by then.
    RegisterFT950Bitmaps();
    FTxImage->setPixmap(widgets::TBitmapCatalogue::Get(QStringLiteral("FT950IMAGE")));
    LayoutDisplays();
    LayoutDials();
    LayoutBandButtons();
    LayoutModeButtons();
    LayoutModelButtons();
    LayoutButtons();
    LayoutKnobs();
    LayoutTrackBars();
    LayoutLabels();
    LayoutTabOrder();
    BindSingleReceiverKeys();
}

void TFTTransceiverPanel950::LayoutDisplays()
{
    // The place and model of the display are set first, because the meter's mask further down is
    // worked out from the display's top edge.
    FTxDisplay->move(179, 24);
    FTxDisplay->SetTransceiver(TTransceiver::FT950);
    PanelFrequencyA->move(385, 20);
    PanelFrequencyB->hide();
    PanelClarifier->move(487, 67);
    PanelClarifier->SetDisplayType(widgets::TDisplayType::dtFT2K_Clarifier);
    // The meter sits in the display window: the FT-950's bar meter, always digital.
    PanelMeter->SetTransceiver(TTransceiver::FT950);
    PanelMeter->move(183, 29);
    // The meter's blank top rows would cover the lower half of the display's
    // top indicator row (PROC MONI KEYER BK-IN NB NAR): they are left out.
    const int rowBottom =
        FTxDisplay->y() + widgets::ElementRect(widgets::TLCDLayout::FT950, widgets::elProc).Bottom + 1;
    // Rows above the mask are neither drawn nor do they receive the mouse. As a worked case, an
    // indicator bottom of 20 gives a row bottom of 24 + 20 + 1 = 45; with the meter at 29, the top
    // 16 rows are left out. If the meter starts below the row, no mask is set.
    if (const int covered = rowBottom - PanelMeter->y(); covered > 0)
        PanelMeter->setMask(QRegion(0, covered, PanelMeter->width(), PanelMeter->height() - covered));
    TuningPanelB->move(612, 339);
    // Ends at 612 + 393 = 1005, inside the 1019 pixel panel. The height is left as the base made
    // it.
    TuningPanelB->resize(393, TuningPanelB->height());
    // Copies the place and width just given to TuningPanelB, so it must stay after those two
    // lines. Both panels then cover the same spot, each with its own height.
    MemoryChannelPanel->setGeometry(TuningPanelB->x(), TuningPanelB->y(), TuningPanelB->width(),
                                    MemoryChannelPanel->height());
}

void TFTTransceiverPanel950::LayoutDials()
{
    VFOMain->move(497, 145);
    VFOMain->SetDialType(widgets::TDialType::dtFT950_VFOA);
    VFOSub->move(882, 207);
    VFOSub->SetDialType(widgets::TDialType::dtFT950_VFOB);
}

void TFTTransceiverPanel950::LayoutBandButtons()
{
    const int w = 39, h = 10;
    // Each row holds button, glyph name, left, top, width and height. The keys form a grid of
    // three columns with rows 23 pixels apart, and the Enter key takes the last cell.
    const TGlyphKey keys[] = {
        {Band160Button, "FT950_BAND_160", 761, 28, w, h},
        {Band80Button, "FT950_BAND_80", 812, 28, w, h},
        {Band40Button, "FT950_BAND_40", 864, 28, w, h},
        {Band30Button, "FT950_BAND_30", 761, 51, w, h},
        {Band20Button, "FT950_BAND_20", 812, 51, w, h},
        {Band17Button, "FT950_BAND_17", 864, 51, w, h},
        {Band15Button, "FT950_BAND_15", 761, 74, w, h},
        {Band12Button, "FT950_BAND_12", 812, 74, w, h},
        {Band10Button, "FT950_BAND_10", 864, 74, w, h},
        {BandGenButton, "FT950_BAND_GEN", 761, 97, w, h},
        {Band6Button, "FT950_BAND_6", 812, 97, w, h},
        {EnterButton, "FT950_BAND_ENT", 864, 97, w, h},
    };
    PlaceGlyphKeys(keys);
}

void TFTTransceiverPanel950::LayoutModeButtons()
{
    struct TModeKey {
        widgets::TRCSpeedButton* Button;
        int Left, Top;
        const char* Glyph;
    };
    // Four keys stand for the modes of this radio; their places form two columns of two.
    const TModeKey keys[] = {
        {ModeLSBButton, 923, 28, "FT950_MODE_SSB"},
        {ModeCWButton, 923, 74, "FT950_MODE_CW"},
        {ModeAMFMButton, 957, 28, "FT950_MODE_AM"},
        {ModeRTTYButton, 957, 74, "FT950_MODE_RTTY"},
    };
    // Plain push keys: each alternates between two modes, so none shows a pressed state.
    for (const TModeKey& k : keys) {
        k.Button->SetDown(false);
        k.Button->SetGroupIndex(0);
        k.Button->SetAllowAllUp(false);
        // The glyph is one bitmap holding four pictures side by side, so the count is set before
        // the bitmap is loaded.
        k.Button->SetNumGlyphs(4);
        k.Button->setGeometry(k.Left, k.Top, 20, 33);
        k.Button->LoadGlyph(QLatin1String(k.Glyph));
    }
    ModeLSBButton->SetHint(QStringLiteral("USB/LSB"));
    ModeRTTYButton->SetHint(QStringLiteral("RTTY/PKT"));
    // The two buttons that are not needed: USB is reached through the LSB key and PKT through the
    // RTTY key, as the hints above say.
    ModeUSBButton->hide();
    ModePKTButton->hide();
}

void TFTTransceiverPanel950::LayoutModelButtons()
{
    // The select keys fill two rows of three at 299, 338 and 377, with Clear in the last place.
    // The five share one glyph, so their position alone tells them apart.
    const TGlyphKey keys[] = {
        {FT950MeterButton, "FT950_BUTTON_MONI", 90, 205, 26, 13},
        {FT950ClearButton, "FT950_BUTTON_CLEAR", 377, 184, 24, 16},
        {FT950ContourButton, "FT950_BUTTON_SELECT", 377, 147, 24, 16},
        {FT950NotchButton, "FT950_BUTTON_SELECT", 299, 184, 24, 16},
        {FT950ShiftButton, "FT950_BUTTON_SELECT", 299, 147, 24, 16},
        {FT950UTuneButton, "FT950_BUTTON_SELECT", 338, 184, 24, 16},
        {FT950WidthButton, "FT950_BUTTON_SELECT", 338, 147, 24, 16},
        {AntennaButton, "FT950_BUTTON_ANT", 102, 39, 17, 18},
    };
    PlaceGlyphKeys(keys);
}

void TFTTransceiverPanel950::LayoutButtons()
{
    // Many keys share a glyph name, and those that do have the same width and height, in this
    // table and in LayoutModelButtons. Keep that when changing a size, or equal keys will look
    // different.
    const TGlyphKey keys[] = {
        {AGCButton, "FT950_BUTTON_MONI", 240, 145, 26, 13},
        {AntennaTunerButton, "FT950_BUTTON_ANT", 102, 85, 17, 18},
        {AToBButton, "FT950_BUTTON_AB", 669, 181, 37, 17},
        {AttenuatorButton, "FT950_BUTTON_ATT", 739, 147, 41, 16},
        {AutoNotchAButton, "FT950_BUTTON_F1", 471, 318, 26, 11},
        {BreakInButton, "FT950_BUTTON_MONI", 154, 145, 26, 13},
        {ClarifierClearButton, "FT950_BUTTON_CLAR", 963, 146, 33, 15},
        {ClarifierRXButton, "FT950_BUTTON_CLAR", 863, 146, 33, 15},
        {ClarifierTXButton, "FT950_BUTTON_CLAR", 914, 146, 33, 15},
        {CWSpotButton, "FT950_BUTTON_MONI", 111, 145, 26, 13},
        {DNRAButton, "FT950_BUTTON_F1", 524, 318, 26, 11},
        {F1Button, "FT950_BUTTON_F1", 23, 318, 26, 11},
        {F2Button, "FT950_BUTTON_F1", 68, 318, 26, 11},
        {F3Button, "FT950_BUTTON_F1", 113, 318, 26, 11},
        {F4Button, "FT950_BUTTON_F1", 158, 318, 26, 11},
        {F5Button, "FT950_BUTTON_F1", 203, 318, 26, 11},
        {FastStepButton, "FT950_BUTTON_FAST", 654, 152, 30, 16},
        {IPOButton, "FT950_BUTTON_ATT", 798, 147, 41, 16},
        {KeyerButton, "FT950_BUTTON_MONI", 197, 145, 26, 13},
        {LockButton, "FT950_BUTTON_LOCK", 691, 152, 26, 16},
        {MemoryChannelToVFOAButton, "FT950_BUTTON_MA", 663, 259, 42, 16},
        {MenuButton, "FT950_BUTTON_MENU", 436, 289, 59, 12},
        {MonitorButton, "FT950_BUTTON_MONI", 25, 145, 26, 13},
        {MOXButton, "FT950_BUTTON_MOX", 143, 43, 11, 11},
        {PowerSwitchButton, "FT950_POWER", 29, 42, 30, 54},
        {ProcessorButton, "FT950_BUTTON_MONI", 68, 145, 26, 13},
        {QMBRecallButton, "FT950_BUTTON_RCL", 458, 152, 27, 16},
        {QMBStoreButton, "FT950_BUTTON_STO", 426, 152, 25, 16},
        {RoofingFilterButton, "FT950_BUTTON_ATT", 739, 184, 41, 16},
        {SDF1Button, "FT950_GRP", 859, 201, 18, 16},
        {SDF2Button, "FT950_GRP", 859, 286, 18, 16},
        {SDF3Button, "FT950_GRP", 981, 201, 18, 16},
        {SDF4Button, "FT950_GRP", 981, 286, 18, 16},
        {SplitButton, "FT950_BUTTON_SPLIT", 436, 207, 29, 16},
        {NarrowButton, "FT950_BUTTON_NAR", 436, 181, 36, 16},
        {NoiseBlankerButton, "FT950_BUTTON_ATT", 798, 184, 41, 16},
        {SwapVFOButton, "FT950_BUTTON_SWAP", 676, 207, 30, 17},
        {TXWatchButton, "FT950_BUTTON_TXW", 436, 233, 30, 16},
        {VFOAToMemoryButton, "FT950_BUTTON_AM", 649, 285, 56, 16},
        {VMButton, "FT950_BUTTON_VM", 675, 233, 30, 16},
        {VOXButton, "FT950_BUTTON_MOX", 143, 88, 11, 11},
    };
    PlaceGlyphKeys(keys);
    using VS = widgets::TVFOState;
    // Starting picture of the lamps: receive and transmit both lit on VFO A and dark on VFO B.
    const TIndicatorPlace indicators[] = {
        {FunctionRXAButton, VS::vfoOn, 448, 132},
        {FunctionRXBButton, VS::vfoOff, 864, 177},
        {FunctionTXAButton, VS::vfoOn, 661, 132},
        {FunctionTXBButton, VS::vfoOff, 963, 177},
    };
    PlaceIndicators(TTransceiver::FT950, indicators);

    // Ends the hiding done in CreateModelButtons; by now the key has its place.
    AntennaButton->show();
    AutoNotchAButton->show();
    ClarifierRXButton->show();
    ClarifierTXButton->show();
    DNRAButton->show();
    F2Button->show();
    DimmerSwitchButton->hide();
    VFOSelectAButton->hide();
    VFOSelectBButton->hide();
    for (auto* sdf : {SDF5Button, SDF6Button, SDF7Button, SDF8Button})
        sdf->hide();
    // Four of the eight sub-dial function keys exist on this panel, and they are the ones given
    // places in the table above.
    for (auto* sdf : {SDF1Button, SDF2Button, SDF3Button, SDF4Button}) {
        sdf->setEnabled(true);
        sdf->show();
    }
    SDF1Button->SetHint(QStringLiteral("Band"));

    // No menu editor knows this radio's menu.
    MenuButton->SetHint(QStringLiteral("Menu dialog not available for the FT-950"));
    MenuButton->setEnabled(false);
}

void TFTTransceiverPanel950::LayoutKnobs()
{
    using widgets::TKnobType;
    // This knob is left out of the table below because it uses both rings: the inner one starts at
    // 0 and the outer one at 255.
    KnobAFGainRFGainA->SetKnobType(TKnobType::ktFT950_KNOB_AF);
    KnobAFGainRFGainA->move(751, 227);
    KnobAFGainRFGainA->SetValueInner(0);
    KnobAFGainRFGainA->SetValueOuter(255);

    struct TKnob {
        widgets::TFTPanelKnob* Knob;
        int Left, Top;
    };
    // One ring each: the inner rings stay dark.
    const TKnob knobs[] = {
        {KnobMicPwr, 150, 189},
        {KnobMonitorProcessor, 150, 259},
        {KnobNBSQLA, 229, 259},
        {KnobSpeedPitch, 229, 189},
    };
    for (const TKnob& k : knobs) {
        k.Knob->SetKnobType(TKnobType::ktFT2K_Knob1);
        k.Knob->move(k.Left, k.Top);
        k.Knob->SetValueInnerEnabled(false);
    }
    KnobMicPwr->SetValueOuter(0);
    KnobMonitorProcessor->SetValueOuter(0);
    KnobNBSQLA->SetValueOuter(0);
    // The one knob of the four whose limits are changed here: its outer ring runs from 4 to 60.
    KnobSpeedPitch->SetValueOuterMin(4);
    KnobSpeedPitch->SetValueOuterMax(60);

    KnobAFGainRFGainB->hide();
    KnobVOXDelay->hide();
}

void TFTTransceiverPanel950::LayoutTrackBars()
{
    struct TBar {
        widgets::TRCTrackBar* Bar;
        int Left;
        // An empty limit means the bar keeps the one it already has.
        std::optional<int32_t> Min, Max;
    };
    const auto none = std::nullopt;
    const TBar bars[] = {
        {PowerControlBar, 13, 5, 100},  {MicGainBar, 42, none, 100},   {ProcessorLevelBar, 66, none, 100},
        {VoxGainBar, 95, none, 100},    {VoxDelayBar, 119, 3, 300},    {MonitorBar, 148, none, none},
        {KeySpeedBar, 190, none, none}, {KeyPitchBar, 214, none, 15},  {SquelchABar, 253, none, none},
        {RFGainABar, 276, none, none},  {AFGainABar, 300, none, none}, {IFShiftABar, 334, none, none},
        {FilterWidthABar, 366, none, 20}, {ContourLevelABar, 398, 1, 30}, {NotchABar, 430, 1, 300},
        {VRFABar, 462, none, none},     {NoiseBlankerABar, 494, none, none}, {DNRABar, 526, none, none},
        {ClarifierBar, 564, none, none},
    };
    for (const TBar& b : bars) {
        // Bars share the top edge of the power bar. That bar is itself the first in the table, but
        // its own move changes just the left edge, so the value read stays the same.
        b.Bar->move(b.Left, PowerControlBar->y());
        // Bars with two empty limits are skipped. If one is given, the other is read back from the
        // bar: the key pitch bar keeps its minimum and gets a maximum of 15.
        if (b.Min || b.Max)
            SetBarRange(b.Bar, b.Min.value_or(b.Bar->Min()), b.Max.value_or(b.Bar->Max()));
    }
    // A page of 10 suits the long range of 3 to 300 set above.
    VoxDelayBar->SetPageSize(10);
    KeyPitchBar->TickMark().SetShowImageAtSteps(2);
}

void TFTTransceiverPanel950::LayoutLabels()
{
    struct TLabel {
        widgets::TRCLabel* Label;
        int Left;
    };
    const TLabel labels[] = {
        {PowerControlLabel, 11}, {MicGainLabel, 43},      {ProcessorLevelLabel, 67}, {VoxGainLabel, 91},
        {VoxDelayLabel, 115},    {MonitorLabel, 147},     {KeySpeedLabel, 194},      {KeyPitchLabel, 216},
        {IFShiftALabel, 330},    {FilterWidthALabel, 360}, {ContourLevelALabel, 394}, {NotchALabel, 427},
        {VRFALabel, 459},        {NoiseBlankerALabel, 493}, {DNRALabel, 522},         {ClarifierLabel, 564},
    };
    for (const TLabel& l : labels)
        l.Label->move(l.Left, kLabelTop);
    // These two size themselves to their text; here they share the width
    // of their two bars, so neither runs into the other.
    KeySpeedLabel->resize(20, KeySpeedLabel->height());
    // The label now ends at 194 + 20 = 214, two pixels before the pitch label at 216.
    KeySpeedLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Ends at 216 + 34 = 250, just short of the squelch bar at 253.
    KeyPitchLabel->resize(34, KeyPitchLabel->height());
}

void TFTTransceiverPanel950::LayoutTabOrder()
{
    // The order is by function and not from left to right: the noise blanker bar follows the key
    // pitch bar although it stands much further right.
    QWidget* const order[] = {
        PowerControlBar,  MicGainBar,  ProcessorLevelBar, VoxGainBar,     VoxDelayBar,      MonitorBar,
        KeySpeedBar,      KeyPitchBar, NoiseBlankerABar,  RFGainABar,     AFGainABar,       SquelchABar,
        FilterWidthABar,  IFShiftABar, NotchABar,         ContourLevelABar, DNRABar,        VRFABar,
        ClarifierBar,     TuningPanelB,
    };
    // Qt links two widgets per call, so the chain is built from neighbouring pairs in sequence;
    // the loop starts at 1 because the first widget has none before it. The 20 entries need 19
    // calls.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

} // namespace panels
