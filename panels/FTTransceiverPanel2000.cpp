/*
 * Builds and runs the FT-2000 front panel on top of the controls inherited from its base classes.
 * The constructor creates the extra knobs, clarifier dial, keys and sliders; CreateWnd then gives
 * the controls their pictures, places, ranges and start values. Operator input goes to the CAT
 * engine, and the engine's reports come back through the FTCATInterface overrides, which run the
 * base handler first and then update this panel's knobs, lamps and hints. The sub dial joins both
 * directions: its keys choose a function in the engine, and each turn of the dial asks the engine
 * which function is in force.
 */
#include "panels/FTTransceiverPanel2000.h"

#include "core/RCUtils.h"
#include "panels/FT2000Bitmaps.h"
#include "widgets/BitmapCatalogue.h"
#include "widgets/Colors.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>
#include <initializer_list>
#include <optional>

namespace panels {

namespace {

// Places in this panel are pixels on a 1019 by 454 face. Sliders start at 348 and their captions
// at 436, which leaves 88 pixels for a slider before it would run into its caption.
constexpr int kPanelWidth = 1019;
constexpr int kPanelHeight = 454;
constexpr int kBarTop = 348;
constexpr int kLabelTop = 436;

// These texts are also the state of the squelch switch: SquelchALabelClick compares the label with
// kSquelchMain to learn which slider is shown, so the label must not be given another wording
// elsewhere.
const QString kSquelchMain = QStringLiteral("MAIN");
const QString kSquelchSub = QStringLiteral("SUB");

// Runs f with the bar's change handler held back: layout values are no
// operator's doing and must not reach the radio.
template <typename F>
void WithoutChange(widgets::TRCTrackBar* bar, F&& f)
{
    // The handler is moved out and put back after f, so it is kept whole. Moving alone does not
    // promise an empty source, which is why OnChange is also set to null before f runs.
    TNotifyEvent onChange = std::move(bar->OnChange);
    bar->OnChange = nullptr;
    f();
    bar->OnChange = std::move(onChange);
}

// Fixes the scale at 255, the maximum that LayoutTrackBars gives the sub squelch slider.
QString Percent(int32_t value) { return PercentText(255, value); }

} // namespace

// Moves a frequency in Hz by one MHz and wraps within 0 to 59 MHz, keeping the part below one MHz.
// Only the sign of Step counts, not its size. Stepping up, 14200000 becomes 15200000 and 59500000
// wraps to 500000; stepping down, 500000 wraps to 59500000.
int32_t SubDialMHzStep(int32_t Frequency, int32_t Step)
{
    // Integer division drops the kHz part, so 59999999 still counts as 59 and wraps on the next
    // step up.
    const int32_t mhz = Frequency / 1000000;
    // Zero goes down, the same rule that VFOSubTuningStep uses for its own direction flag.
    if (Step <= 0)
        return mhz != 0 ? Frequency - 1000000 : Frequency + 59000000;
    return mhz == 59 ? Frequency - 59000000 : Frequency + 1000000;
}

TFTTransceiverPanel2000::TFTTransceiverPanel2000(QWidget* AOwner) : TFTTransceiverPanelSubRX(AOwner)
{
    // Registration comes before the first catalogue lookup, which CreateWnd makes for the
    // background and the ring pictures.
    RegisterFT2000Bitmaps();
    resize(kPanelWidth, kPanelHeight);
    // Uses width() and height(), so it has to follow the resize above for the background to cover
    // the whole panel.
    FTxImage->setGeometry(0, 0, width(), height());

    auto image = [this](const char* name, QRect place) {
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(place);
        // Just above the background: the ring runs under the keys beside it.
        label->lower();
        return label;
    };
    SDFImage1 = image("SDFImage1", QRect(946, 218, 21, 13));
    SDFImage2 = image("SDFImage2", QRect(955, 231, 26, 62));
    // lower() puts a widget at the very bottom of the stack. The background therefore goes last;
    // lowered before the two ring pictures, it would end up above them and hide them.
    FTxImage->lower();

    // Gives a knob only its name and place. Its type, ranges and start values follow in
    // LayoutKnobs.
    auto knob = [this](const char* name, int left, int top) {
        auto* k = new widgets::TFTPanelKnob(this);
        k->setObjectName(QLatin1String(name));
        k->move(left, top);
        return k;
    };
    KnobContourDNR = knob("KnobContourDNR", 954, 119);
    KnobMeterSwitch = knob("KnobMeterSwitch", 6, 165);
    KnobNotchLevel = knob("KnobNotchLevel", 954, 31);
    KnobShiftWidth = knob("KnobShiftWidth", 846, 119);
    // Of the four knobs made here only this one gets click handlers. The other three have their
    // values set by the event overrides further down.
    KnobMeterSwitch->OnClick = [this] { KnobMeterSwitchClick(KnobMeterSwitch); };
    KnobMeterSwitch->OnClickBack = [this] { KnobMeterSwitchClickBack(KnobMeterSwitch); };

    FT2KClarifier = new widgets::TFTPanelDial(this);
    FT2KClarifier->setObjectName(QStringLiteral("FT2KClarifier"));
    FT2KClarifier->move(749, 253);
    FT2KClarifier->OnTuningStep = [this](widgets::TFTPanelDial* sender, int32_t step) {
        FT2KClarifierTuningStep(sender, step);
    };

    CreateExtraButtons();
    // The new sliders copy their top and size from PowerControlBar, which the base constructor
    // must have made by now.
    CreateBBars();

    SquelchALabel = new widgets::TRCLabel(this);
    SquelchALabel->setObjectName(QStringLiteral("SquelchALabel"));
    SquelchALabel->setGeometry(382, kLabelTop, 28, 10);
    // The label gets its click through the filter: eventFilter looks for mouse releases on this
    // widget and passes them to SquelchALabelClick.
    SquelchALabel->installEventFilter(this);
}

void TFTTransceiverPanel2000::CreateExtraButtons()
{
    using Click = void (TFTTransceiverPanelBase::*)(QObject*);
    // Makes one key and ties it to a base class click method, with the key itself as the sender. A
    // null click leaves the key without a handler, as for the keys whose hint is "not supported".
    auto key = [this](const char* name, int left, int top, int width, int height, const char* hint, Click click) {
        auto* button = new widgets::TRCSpeedButton(this);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(left, top, width, height);
        button->SetHint(QString::fromUtf8(hint));
        button->SetFlat(true);
        button->SetSpacing(0);
        if (click)
            button->OnClick = [this, button, click] { (this->*click)(button); };
        return button;
    };
    using P = TFTTransceiverPanelBase;
    AntennaButton = key("AntennaButton", 33, 101, 21, 21, "Antenna 1/2", &P::AntennaButtonClick);
    // Hidden until LayoutButtons has placed it and shows it again.
    AntennaButton->hide();
    AntennaRXButton = key("AntennaRXButton", 58, 101, 21, 21, "RX Antenna", &P::AntennaRXButtonClick);
    ContourButton = key("ContourButton", 909, 123, 29, 17, "Contour", &P::ContourAButtonClick);
    CustomSettingButton = key("CustomSettingButton", 424, 307, 59, 12, "not supported", nullptr);
    // A group of its own together with AllowAllUp lets this key go down and up without touching
    // any other key.
    CustomSettingButton->SetGroupIndex(811);
    CustomSettingButton->SetAllowAllUp(true);
    CustomSettingButton->SetNumGlyphs(4);
    // Undoes the flat look that the helper above gives each key it makes.
    CustomSettingButton->SetFlat(false);
    DisplayButton = key("DisplayButton", 333, 310, 29, 15, "not supported", nullptr);
    DisplayButton->SetTag(8);
    F6Button = key("F6Button", 249, 310, 29, 15, "not supported", nullptr);
    F6Button->SetTag(6);
    F7Button = key("F7Button", 291, 310, 29, 15, "not supported", nullptr);
    F7Button->SetTag(7);
    NotchButton = key("NotchButton", 909, 48, 29, 17, "Manual Notch", &P::NotchAButtonClick);
    VRFButton = key("VRFButton", 909, 25, 29, 17, "VRF", &P::VRFAButtonClick);
}

void TFTTransceiverPanel2000::CreateBBars()
{
    using Change = void (TFTTransceiverPanelBase::*)(QObject*);
    // Makes one slider of the sub receiver. Only its left edge is chosen here; top, width and
    // height come from PowerControlBar, so the sliders line up. LayoutTrackBars sets the place
    // again once PowerControlBar has moved to its final row.
    auto bar = [this](const char* name, int left, Change change) {
        auto* b = new widgets::TRCTrackBar(this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(left, PowerControlBar->y(), PowerControlBar->width(), PowerControlBar->height());
        b->OnChange = [this, b, change] { (this->*change)(b); };
        return b;
    };
    using P = TFTTransceiverPanelBase;
    RFGainBBar = bar("RFGainBBar", 300, &P::RFGainBBarChange);
    AFGainBBar = bar("AFGainBBar", 348, &P::AFGainBBarChange);
    SquelchBBar = bar("SquelchBBar", 385, &P::SquelchBBarChange);
    // Shares the place of SquelchABar, so only one of the two may be visible. The main one is
    // shown first.
    SquelchBBar->hide();
}

// --- Window creation ------------------------------------------------------------------

void TFTTransceiverPanel2000::CreateWnd()
{
    // The base's window phase runs first, so that the FT-2000 layout below has the last word on
    // places, types and values.
    TFTTransceiverPanelBase::CreateWnd();
    FTxImage->setPixmap(widgets::TBitmapCatalogue::Get(QStringLiteral("FT2KIMAGEV2")));
    // The ring starts lit, in keeping with the A/B key that LayoutButtons presses as the first
    // choice. The radio's sub dial report corrects both later.
    ShowSDFImages(true);
    LayoutDisplays();
    LayoutDials();
    LayoutBandButtons();
    LayoutModeButtons();
    LayoutButtons();
    LayoutKnobs();
    LayoutTrackBars();
    // Must follow LayoutTrackBars: the width of the keyer speed label is worked out from the final
    // place of its slider.
    LayoutLabels();
    LayoutTabOrder();
}

void TFTTransceiverPanel2000::LayoutDisplays()
{
    FTxDisplay->move(258, 20);
    FTxDisplay->SetTransceiver(TTransceiver::FT2000);
    PanelFrequencyA->move(216, 12);
    PanelClarifier->move(319, 57);
    PanelClarifier->SetDisplayType(widgets::TDisplayType::dtFT2K_Clarifier);
    PanelFrequencyB->SetDisplayType(widgets::TDisplayType::dtFT2K_B);
    PanelFrequencyB->move(425, 18);
    PanelFrequencyB->show();
    PanelMeter->SetTransceiver(TTransceiver::FT2000);
    PanelMeter->move(92, 21);
    TuningPanelB->move(651, 344);
    TuningPanelB->resize(356, TuningPanelB->height());
    // Takes its place and width from TuningPanelB after that panel has been moved and widened, so
    // both occupy the same spot at 651, 344 and keep only their own heights.
    MemoryChannelPanel->setGeometry(TuningPanelB->x(), TuningPanelB->y(), TuningPanelB->width(),
                                    MemoryChannelPanel->height());
}

void TFTTransceiverPanel2000::LayoutDials()
{
    VFOMain->move(478, 153);
    VFOMain->SetDialType(widgets::TDialType::dtFT2K_VFOA);
    VFOSub->move(887, 233);
    VFOSub->SetDialType(widgets::TDialType::dtFT2K_VFOB);
    FT2KClarifier->move(749, 253);
    FT2KClarifier->SetDialType(widgets::TDialType::dtFT2K_Clar);
}

void TFTTransceiverPanel2000::LayoutBandButtons()
{
    // The size comes from the 160 m key as the base made it and is used for all twelve keys. Their
    // grid has columns 40 pixels apart, from 710 to 790, and rows 23 pixels apart, from 143 to
    // 212.
    const int w = Band160Button->width(), h = Band160Button->height();
    const TGlyphKey keys[] = {
        {Band160Button, "FT2K_BAND_160", 710, 143, w, h},
        {Band80Button, "FT2K_BAND_80", 750, 143, w, h},
        {Band40Button, "FT2K_BAND_40", 790, 143, w, h},
        {Band30Button, "FT2K_BAND_30", 710, 166, w, h},
        {Band20Button, "FT2K_BAND_20", 750, 166, w, h},
        {Band17Button, "FT2K_BAND_17", 790, 166, w, h},
        {Band15Button, "FT2K_BAND_15", 710, 189, w, h},
        {Band12Button, "FT2K_BAND_12", 750, 189, w, h},
        {Band10Button, "FT2K_BAND_10", 790, 189, w, h},
        {BandGenButton, "FT2K_BAND_GEN", 710, 212, w, h},
        {Band6Button, "FT2K_BAND_6", 750, 212, w, h},
        {EnterButton, "FT2K_BAND_ENT", 790, 212, w, h},
    };
    PlaceGlyphKeys(keys);
}

void TFTTransceiverPanel2000::LayoutModeButtons()
{
    // Left edge and size are the same for the six mode keys, so the table holds only the top. The
    // tops are listed, not computed, because their spacing varies between 22 and 24 pixels.
    struct TModeKey {
        widgets::TRCSpeedButton* Button;
        int Top;
        const char* Glyph;
        int Group;
        bool Down;
    };
    const TModeKey keys[] = {
        {ModeLSBButton, 172, "FT2K_MODE_LSB", 901, false},   {ModeUSBButton, 194, "FT2K_MODE_USB", 902, true},
        {ModeCWButton, 217, "FT2K_MODE_CW", 903, true},      {ModeAMFMButton, 241, "FT2K_MODE_AMFM", 904, false},
        {ModeRTTYButton, 264, "FT2K_MODE_RTTY", 905, false}, {ModePKTButton, 287, "FT2K_MODE_PKT", 906, false},
    };
    // Each key is a lamp of its own, lit by the radio's mode.
    for (const TModeKey& k : keys) {
        k.Button->setGeometry(386, k.Top, 26, 14);
        k.Button->SetNumGlyphs(4);
        k.Button->LoadGlyph(QLatin1String(k.Glyph));
        // Six different groups are needed because two lamps can be lit at once: in one shared
        // group, pressing CW would release USB.
        k.Button->SetGroupIndex(k.Group);
        k.Button->SetAllowAllUp(true);
        // USB and CW start lit, the same pair that FTCATInterfaceModeA lights for mdCW.
        k.Button->SetDown(k.Down);
    }
    ModeLSBButton->SetHint(QStringLiteral("LSB"));
    ModeRTTYButton->SetHint(QStringLiteral("RTTY"));
}

void TFTTransceiverPanel2000::LayoutButtons()
{
    // Each row gives key, glyph strip, left, top, width and height. Many keys share the plain
    // FT2K_BTN strip. The keys made in CreateExtraButtons appear again with the same numbers; this
    // table is applied later, so a key that moves must be changed here to have any lasting effect.
    const TGlyphKey keys[] = {
        {AGCButton, "FT2K_BTN", 291, 139, 29, 17},
        {AntennaButton, "FT2K_BTN_TUNE", 33, 101, 21, 21},
        {AntennaRXButton, "FT2K_BTN_TUNE", 58, 101, 21, 21},
        {AntennaTunerButton, "FT2K_BTN_TUNE", 8, 101, 21, 21},
        {AToBButton, "FT2K_BTN_A2B", 646, 174, 35, 17},
        {AttenuatorButton, "FT2K_BTN", 165, 139, 29, 17},
        {AutoNotchAButton, "FT2K_BTN", 909, 71, 29, 17},
        {BreakInButton, "FT2K_BTN", 182, 178, 29, 17},
        {ClarifierClearButton, "FT2K_BTN", 708, 309, 29, 17},
        {ClarifierRXButton, "FT2K_BTN", 708, 256, 29, 17},
        {ClarifierTXButton, "FT2K_BTN", 708, 282, 29, 17},
        {ContourButton, "FT2K_BTN", 909, 123, 29, 17},
        {CustomSettingButton, "FT2K_BTN_CS", 424, 307, 59, 12},
        {CWSpotButton, "FT2K_BTN", 182, 213, 29, 17},
        {DimmerSwitchButton, "FT2K_BTN_DIM", 46, 16, 31, 20},
        {DisplayButton, "FT2K_BTN_F1", 333, 310, 29, 15},
        {DNRAButton, "FT2K_BTN", 909, 155, 29, 17},
        {F1Button, "FT2K_BTN_F1", 39, 310, 29, 15},
        {F2Button, "FT2K_BTN_F1", 81, 310, 29, 15},
        {F3Button, "FT2K_BTN_F1", 123, 310, 29, 15},
        {F4Button, "FT2K_BTN_F1", 165, 310, 29, 15},
        {F5Button, "FT2K_BTN_F1", 207, 310, 29, 15},
        {F6Button, "FT2K_BTN_F1", 249, 310, 29, 15},
        {F7Button, "FT2K_BTN_F1", 291, 310, 29, 15},
        {FastStepButton, "FT2K_BTN_FAST", 632, 150, 26, 16},
        {IPOButton, "FT2K_BTN", 207, 139, 29, 17},
        {KeyerButton, "FT2K_BTN", 123, 139, 29, 17},
        {LockButton, "FT2K_BTN_LOCK", 667, 150, 26, 16},
        {MemoryChannelToVFOAButton, "FT2K_BTN_MA", 651, 250, 29, 16},
        {MenuButton, "FT2K_BTN_MENU", 620, 307, 59, 12},
        {MonitorButton, "FT2K_BTN", 38, 139, 29, 17},
        {MOXButton, "FT2K_BTN_LED", 9, 56, 27, 17},
        {NarrowButton, "FT2K_BTN_NAR", 424, 226, 23, 16},
        {NoiseBlankerButton, "FT2K_BTN", 333, 139, 29, 17},
        {NotchButton, "FT2K_BTN", 909, 48, 29, 17},
        {PowerSwitchButton, "FT2K_BTN_POWER", 6, 16, 33, 19},
        {ProcessorButton, "FT2K_BTN", 81, 139, 29, 17},
        {QMBRecallButton, "FT2K_BTN_RCL", 424, 198, 25, 16},
        {QMBStoreButton, "FT2K_BTN_STO", 424, 174, 34, 16},
        {RoofingFilterButton, "FT2K_BTN", 249, 139, 29, 17},
        {SDF1Button, "FT2K_BTN_SDF1", 840, 219, 36, 16},
        {SDF2Button, "FT2K_BTN_SDF2", 840, 246, 23, 16},
        {SDF3Button, "FT2K_BTN_SDF3", 840, 273, 25, 16},
        {SDF4Button, "FT2K_BTN_SDF4", 840, 300, 44, 16},
        {SDF5Button, "FT2K_BTN_SDF5", 970, 219, 35, 16},
        {SDF6Button, "FT2K_BTN_SDF6", 983, 246, 22, 16},
        {SDF7Button, "FT2K_BTN_SDF7", 982, 273, 23, 16},
        {SDF8Button, "FT2K_BTN_SDF8", 964, 300, 41, 16},
        {SplitButton, "FT2K_BTN_SPLIT", 424, 250, 28, 16},
        {SwapVFOButton, "FT2K_BTN_SWAP", 655, 200, 26, 17},
        {TXWatchButton, "FT2K_BTN_TXW", 424, 274, 39, 16},
        {VFOSelectAButton, "FT2K_BTN_MODEA", 383, 151, 30, 16},
        {VFOSelectBButton, "FT2K_BTN_MODEB", 421, 151, 34, 16},
        {VFOAToMemoryButton, "FT2K_BTN_AM", 640, 274, 40, 16},
        {VMButton, "FT2K_BTN_VM", 657, 225, 21, 16},
        {VOXButton, "FT2K_BTN_LED", 47, 56, 27, 17},
        {VRFButton, "FT2K_BTN", 909, 25, 29, 17},
    };
    PlaceGlyphKeys(keys);
    // These keys are shown explicitly, since placing them is not relied on to undo an earlier
    // hide(). AntennaButton, for one, was hidden when it was made.
    AntennaButton->show();
    AutoNotchAButton->show();
    ClarifierRXButton->show();
    ClarifierTXButton->show();
    DNRAButton->show();
    MenuButton->SetNumGlyphs(2);
    MenuButton->SetHint(QStringLiteral("FT-2000 Transceiver Menu"));

    // The radio's sub-dial keys: band of VFO A back in use, memory keys
    // waiting for the radio's first report, A/B chosen.
    SDF1Button->SetHint(QStringLiteral("Band"));
    SDF1Button->setEnabled(true);
    for (auto* sdf : {SDF2Button, SDF3Button, SDF4Button}) {
        sdf->setEnabled(false);
        sdf->show();
    }
    for (auto* sdf : {SDF5Button, SDF6Button, SDF7Button, SDF8Button}) {
        sdf->setEnabled(true);
        sdf->show();
    }
    // The A/B key is the only one of the eight that UpdateSubDial leaves out of its test, so
    // starting with it down goes with a freely turning dial.
    SDF8Button->SetDown(true);

    using widgets::TVFOState;
    // Start state of the function indicators: VFO A both receives and transmits, VFO B does
    // neither.
    const TIndicatorPlace indicators[] = {
        {FunctionRXAButton, TVFOState::vfoOn, 435, 131},
        {FunctionRXBButton, TVFOState::vfoOff, 843, 193},
        {FunctionTXAButton, TVFOState::vfoOn, 633, 131},
        {FunctionTXBButton, TVFOState::vfoOff, 969, 193},
    };
    PlaceIndicators(TTransceiver::FT2000, indicators);
}

void TFTTransceiverPanel2000::LayoutKnobs()
{
    using widgets::TKnobType;
    const TKnobPlace knobs[] = {
        {KnobAFGainRFGainA, TKnobType::ktFT2K_Knob1, 318, 247},  {KnobAFGainRFGainB, TKnobType::ktFT2K_Knob1, 241, 247},
        {KnobContourDNR, TKnobType::ktFT2K_Knob2, 954, 119},     {KnobMeterSwitch, TKnobType::ktFT2K_Meter, 6, 165},
        {KnobMicPwr, TKnobType::ktFT2K_Knob1, 27, 247},          {KnobMonitorProcessor, TKnobType::ktFT2K_Knob1, 104, 174},
        {KnobNBSQLA, TKnobType::ktFT2K_Knob1, 318, 174},         {KnobNotchLevel, TKnobType::ktFT2K_Knob2, 954, 31},
        {KnobShiftWidth, TKnobType::ktFT2K_Knob1, 846, 119},     {KnobSpeedPitch, TKnobType::ktFT2K_Knob1, 241, 174},
        {KnobVOXDelay, TKnobType::ktFT2K_Knob1, 104, 247},
    };
    // Types and places come first, then the ranges and start values below. The ranges of double
    // knobs repeat those of the matching sliders in LayoutTrackBars, and the two sets must be
    // changed together.
    PlaceKnobs(knobs);
    KnobAFGainRFGainA->SetValueInner(0);
    KnobAFGainRFGainA->SetValueOuter(255);
    KnobAFGainRFGainB->SetValueInner(0);
    KnobAFGainRFGainB->SetValueOuter(255);
    // The inner part shows the contour level, 1 to 40 like ContourLevelABar; the outer part shows
    // the noise reduction level, 1 to 15. The reports for both arrive through separate overrides.
    KnobContourDNR->SetValueInnerMin(1);
    KnobContourDNR->SetValueInnerMax(40);
    KnobContourDNR->SetValueOuterMin(1);
    KnobContourDNR->SetValueOuterMax(15);
    // The knob holds plain integers, so the meter choice is stored as the ordinal of its enum
    // value.
    KnobMeterSwitch->SetValueOuter(static_cast<int32_t>(TMeterSwitch::mtSWR));
    KnobMicPwr->SetValueInner(0);
    KnobMicPwr->SetValueOuter(0);
    KnobMonitorProcessor->SetValueInner(0);
    KnobMonitorProcessor->SetValueOuter(0);
    KnobNBSQLA->SetValueInner(0);
    KnobNBSQLA->SetValueOuter(0);
    KnobNBSQLA->show();
    KnobNotchLevel->SetValueOuterMin(1);
    // The same 1 to 400 span as NotchABar, because FTCATInterfaceNotchLevel passes the reported
    // level on unscaled.
    KnobNotchLevel->SetValueOuterMax(400);
    // The inner part shows the IF shift and so needs a range on both sides of zero. The outer part
    // shows the filter width as a position from 1 to 31, not in Hz.
    KnobShiftWidth->SetValueInnerMin(-1000);
    KnobShiftWidth->SetValueInnerMax(1000);
    KnobShiftWidth->SetValueOuterMin(1);
    KnobShiftWidth->SetValueOuterMax(31);
    KnobSpeedPitch->SetValueInnerMin(4);
    KnobSpeedPitch->SetValueInnerMax(60);
    KnobSpeedPitch->SetValueOuterMax(15);
    KnobVOXDelay->SetValueOuterMax(250);
    KnobVOXDelay->SetValueInner(0);
    KnobVOXDelay->SetValueOuter(0);
}

void TFTTransceiverPanel2000::LayoutTrackBars()
{
    // Comes before the loop because each slider there takes its top from this one. Without the
    // move the whole row would stay at the height the base gave it.
    PowerControlBar->move(12, kBarTop);
    struct TBar {
        widgets::TRCTrackBar* Bar;
        int Left;
    };
    // The two squelch sliders share left edge 385 on purpose; SquelchALabelClick swaps them. The
    // loop changes places only and leaves each slider its own width and height.
    const TBar bars[] = {
        {PowerControlBar, 12},   {MicGainBar, 44},        {ProcessorLevelBar, 68}, {VoxGainBar, 92},
        {VoxDelayBar, 116},      {MonitorBar, 148},       {KeySpeedBar, 189},      {KeyPitchBar, 217},
        {NoiseBlankerABar, 252}, {RFGainABar, 276},       {RFGainBBar, 300},       {AFGainABar, 324},
        {AFGainBBar, 348},       {SquelchABar, 385},      {SquelchBBar, 385},      {FilterWidthABar, 428},
        {IFShiftABar, 460},      {NotchABar, 501},        {ContourLevelABar, 525}, {DNRABar, 549},
        {VRFABar, 573},          {ClarifierBar, 608},
    };
    for (const TBar& b : bars)
        b.Bar->setGeometry(b.Left, PowerControlBar->y(), b.Bar->width(), b.Bar->height());

    // Layout values are no operator's doing: none of them reaches the radio.
    auto range = [](widgets::TRCTrackBar* bar, std::optional<int32_t> min, int32_t max) {
        WithoutChange(bar, [&] {
            if (min)
                bar->SetMin(*min);
            bar->SetMax(max);
        });
    };
    range(PowerControlBar, 0, 255);
    range(MicGainBar, 0, 255);
    range(ProcessorLevelBar, 0, 255);
    range(VoxGainBar, std::nullopt, 255);
    range(VoxDelayBar, 0, 250);
    // With a span of 250, a page of 10 crosses the slider in 25 steps.
    VoxDelayBar->SetPageSize(10);
    range(KeyPitchBar, std::nullopt, 15);
    KeyPitchBar->TickMark().SetShowImageAtSteps(2);
    range(FilterWidthABar, std::nullopt, 31);
    range(NotchABar, 1, 400);
    range(ContourLevelABar, 1, 40);

    struct TSubBar {
        widgets::TRCTrackBar* Bar;
        const char* Hint;
    };
    const TSubBar subBars[] = {
        {RFGainBBar, "RF Gain Sub Receiver"},
        {AFGainBBar, "AF Gain Sub Receiver"},
        {SquelchBBar, "Squelch Level Sub Receiver"},
    };
    // The sub receiver's sliders get one common look and scale. Green sets them apart from the
    // main receiver's sliders that stand beside them.
    for (const TSubBar& s : subBars) {
        s.Bar->setToolTip(QString::fromUtf8(s.Hint));
        WithoutChange(s.Bar, [&] { s.Bar->SetMax(255); });
        s.Bar->SetPageSize(16);
        s.Bar->SetColorStyle(widgets::TColorStyle::scsGreen);
        s.Bar->TickMark().SetShowImageAtSteps(25);
    }
    // Has to follow the loop, which sets the maximum to 255, so that the position lies within the
    // range. The handler is held back again, otherwise the start position would go out as an RF
    // gain command.
    WithoutChange(RFGainBBar, [&] { RFGainBBar->SetPosition(255); });
    // Goes with the "MAIN" text that LayoutLabels gives the squelch label. Slider and text must
    // start out in agreement, because the text decides what the next click does.
    SquelchBBar->hide();
}

void TFTTransceiverPanel2000::LayoutLabels()
{
    struct TLabel {
        widgets::TRCLabel* Label;
        int Left;
    };
    const TLabel labels[] = {
        {PowerControlLabel, 11},   {MicGainLabel, 43},     {ProcessorLevelLabel, 67}, {VoxGainLabel, 91},
        {VoxDelayLabel, 115},      {MonitorLabel, 147},    {KeySpeedLabel, 194},      {KeyPitchLabel, 216},
        {NoiseBlankerALabel, 251}, {FilterWidthALabel, 420}, {IFShiftALabel, 454},    {NotchALabel, 497},
        {ContourLevelALabel, 521}, {DNRALabel, 544},       {ClarifierLabel, 608},
    };
    for (const TLabel& l : labels)
        l.Label->move(l.Left, kLabelTop);
    // Right-aligned under its own slider: at its full width the speed would
    // run into the pitch label beside it.
    KeySpeedLabel->resize(KeySpeedBar->x() + KeySpeedBar->width() - KeySpeedLabel->x(), KeySpeedLabel->height());
    // Ends the pitch label one pixel short of the next one: 251 - 1 - 216 gives a width of 34.
    // Both labels must already have been moved by the loop above.
    KeyPitchLabel->resize(NoiseBlankerALabel->x() - 1 - KeyPitchLabel->x(), KeyPitchLabel->height());
    VRFALabel->hide();

    SquelchALabel->setGeometry(382, kLabelTop, 28, 10);
    SquelchALabel->setToolTip(QStringLiteral("Switch between Squelch Level Main/Sub"));
    SquelchALabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    SquelchALabel->setText(kSquelchMain);
    SquelchALabel->setBuddy(SquelchABar);
    SquelchALabel->SetDisableTheme(true);
    SquelchALabel->setAutoFillBackground(false);
    // Font and colour are copied from a neighbouring caption, so this label matches the row
    // although it was made here and not in the base.
    SquelchALabel->setFont(PowerControlLabel->font());
    SquelchALabel->SetFontColor(PowerControlLabel->FontColor());
    SquelchALabel->setCursor(Qt::PointingHandCursor);
    SquelchALabel->show();
}

void TFTTransceiverPanel2000::LayoutTabOrder()
{
    // Follows the sliders from left to right and ends at the tuning panel of VFO B. Both squelch
    // sliders are listed; Qt passes over the hidden one when Tab is pressed.
    QWidget* const order[] = {
        PowerControlBar, MicGainBar,    ProcessorLevelBar, VoxGainBar,  VoxDelayBar,      MonitorBar,
        KeySpeedBar,     KeyPitchBar,   NoiseBlankerABar,  RFGainABar,  RFGainBBar,       AFGainABar,
        AFGainBBar,      SquelchABar,   SquelchBBar,       FilterWidthABar, IFShiftABar,  NotchABar,
        ContourLevelABar, DNRABar,      VRFABar,           ClarifierBar, TuningPanelB,
    };
    // Qt links two widgets per call, so the pairs have to be set from first to last. Set in
    // another order, a later call could break a link made before it.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Swaps both parts of the ring together, so that they cannot show different states. The picture
// names are kept in fields because a QLabel holds only the pixmap and cannot tell which catalogue
// entry it came from.
void TFTTransceiverPanel2000::ShowSDFImages(bool lit)
{
    FSDFImage1Picture = lit ? QStringLiteral("FT2K_SDF_1_ON") : QStringLiteral("FT2K_SDF_1_OFF");
    FSDFImage2Picture = lit ? QStringLiteral("FT2K_SDF_2_ON") : QStringLiteral("FT2K_SDF_2_OFF");
    SDFImage1->setPixmap(widgets::TBitmapCatalogue::Get(FSDFImage1Picture));
    SDFImage2->setPixmap(widgets::TBitmapCatalogue::Get(FSDFImage2Picture));
}

bool TFTTransceiverPanel2000::eventFilter(QObject* watched, QEvent* event)
{
    // Acts on release, not on press, so the operator can still back out by dragging off the label
    // before letting go.
    if (watched == SquelchALabel && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The position is relative to the label, which is why it is tested against the label's own
        // rect().
        if (mouse->button() == Qt::LeftButton && SquelchALabel->rect().contains(mouse->position().toPoint()))
            SquelchALabelClick(SquelchALabel);
        // Releases on the label end here, including those of other buttons and those outside its
        // area; they just do not switch anything.
        return true;
    }
    return TFTTransceiverPanelBase::eventFilter(watched, event);
}

// --- Operator actions -------------------------------------------------------------------

void TFTTransceiverPanel2000::FT2KClarifierTuningStep(widgets::TFTPanelDial* Sender, int32_t Step)
{
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    // As in the other operator actions here, PrepareTX comes before the command that changes the
    // radio.
    e->PrepareTX();
    e->SetClarifier(Step);
}

void TFTTransceiverPanel2000::SquelchALabelClick(QObject* Sender)
{
    // Without an engine the label does not switch at all, since the tooltip needs the level the
    // engine holds.
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    // Both sliders share one place; the label says whose is shown.
    if (SquelchALabel->text() == kSquelchMain) {
        SquelchALabel->setText(kSquelchSub);
        SquelchABar->hide();
        SquelchBBar->show();
        // The tooltip is written anew at each switch, so the slider that appears shows the
        // engine's current level and not the one from when it was last visible.
        SquelchBBar->setToolTip(QStringLiteral("Sub Squelch Level ") + Percent(e->RX().SquelchB()));
    } else {
        SquelchALabel->setText(kSquelchMain);
        SquelchABar->show();
        SquelchBBar->hide();
        SquelchABar->setToolTip(QStringLiteral("Main Squelch Level ") + Percent(e->RX().SquelchA()));
    }
}

void TFTTransceiverPanel2000::SDFButtonClick(QObject* Sender)
{
    TFTTransceiverPanelBase::SDFButtonClick(Sender);
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    e->PrepareTX();
    // The keys' Tags are the functions' ordinals, as the radio numbers them.
    const auto* key = qobject_cast<widgets::TRCSpeedButton*>(Sender);
    // A sender that is not a speed button gives -1, which the range test below refuses. The test
    // must stay ahead of the cast, so that a Tag outside the enum does not reach the engine as a
    // function.
    const int32_t tag = key ? key->Tag() : -1;
    if (tag >= 0 && tag <= static_cast<int32_t>(TSubDialFunction::sdfAB))
        e->SetSubDialFunction(static_cast<TSubDialFunction>(tag));
    // Runs even when the Tag was refused, so that the dial's mode agrees with the keys as they now
    // stand.
    UpdateSubDial();
}

void TFTTransceiverPanel2000::UpdateSubDial()
{
    TFTTransceiverPanelBase::UpdateSubDial();
    // A free wheel only for A/B; every other function steps.
    bool stepping = false;
    // SDF8Button is left out because it is the A/B key. One pressed key among these seven is
    // enough to make the dial step.
    for (auto* sdf : {SDF1Button, SDF2Button, SDF3Button, SDF4Button, SDF5Button, SDF6Button, SDF7Button})
        stepping = stepping || sdf->Down();
    VFOSub->SetDialMode(stepping ? widgets::TDialMode::dmUpDown : widgets::TDialMode::dmWheel);
}

// Needs a connected engine: the pointer is used unchecked, and VFOSubTuningStep returns early when
// there is none.
void TFTTransceiverPanel2000::StepMHz(uint8_t AVFO, int32_t Step)
{
    TFTCATInterface* e = FTCATInterface();
    // VFO number 0 reads A and any other number reads B, so callers should pass only 0 or 1.
    const int32_t frequency = AVFO == 0 ? e->FrequencyA() : e->FrequencyB();
    e->SetFrequency(AVFO, SubDialMHzStep(frequency, Step));
}

void TFTTransceiverPanel2000::VFOSubTuningStep(widgets::TFTPanelDial* Sender, int32_t Step)
{
    TFTTransceiverPanelBase::VFOSubTuningStep(Sender, Step);
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    e->PrepareTX();
    // A step of zero counts as down. The size of Step matters only for A/B tuning; the band, MHz
    // and memory functions move by one place per event, however large the step.
    const bool down = Step <= 0;
    // The function is asked of the engine, not read from the keys, so the dial follows a change
    // made at the radio as soon as the engine knows of it.
    switch (e->SubDialFunction()) {
    case TSubDialFunction::sdfBandVFOA:
        down ? e->BandDown(0) : e->BandUp(0);
        break;
    case TSubDialFunction::sdfMHzVFOA:
        StepMHz(0, Step);
        break;
    case TSubDialFunction::sdfGRP:
        break;
    case TSubDialFunction::sdfMCH:
        down ? e->MemoryChannelDown() : e->MemoryChannelUp();
        break;
    case TSubDialFunction::sdfBandVFOB:
        down ? e->BandDown(1) : e->BandUp(1);
        break;
    case TSubDialFunction::sdfMHzVFOB:
        StepMHz(1, Step);
        break;
    default:
        // Covers A/B and values without a case of their own. The step is added to VFO B's
        // frequency as it stands: from 7050000, a step of -10 tunes to 7049990.
        TuneFrequencyB(e->Tuning().FrequencyB() + Step);
        break;
    }
}

// --- Radio events -------------------------------------------------------------------------

void TFTTransceiverPanel2000::FTCATInterfaceAntennaRX(bool Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceAntennaRX(Value);
    AntennaRXButton->SetHint(QStringLiteral("RX Antenna ") + BoolToOnOff(Value));
}

void TFTTransceiverPanel2000::FTCATInterfaceContour(uint8_t AVFO, TContour Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceContour(AVFO, Value);
    // The contour key belongs to VFO A, number 0. Reports for the sub receiver end with the base
    // handler and leave its hint alone.
    if (!FTCATInterface() || AVFO != 0)
        return;
    switch (Value) {
    case TContour::conOff: ContourButton->SetHint(QStringLiteral("Contour off")); break;
    case TContour::conOn: ContourButton->SetHint(QStringLiteral("Contour on")); break;
    case TContour::conAPF: ContourButton->SetHint(QStringLiteral("APF on")); break;
    }
}

void TFTTransceiverPanel2000::FTCATInterfaceContourLevel(uint8_t AVFO, uint8_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceContourLevel(AVFO, Value);
    // The knob shows the contour level only while contour (not APF) is on.
    if (AVFO == 0 && FTCATInterface() && FTCATInterface()->RX().ContourA() == TContour::conOn)
        KnobContourDNR->SetValueInner(Value);
}

void TFTTransceiverPanel2000::FTCATInterfaceFilterChange(uint8_t AVFO, int32_t AFilterWidth, uint8_t AMin,
                                                         uint8_t AMax, uint8_t APosition, uint8_t ABars)
{
    TFTTransceiverPanelBase::FTCATInterfaceFilterChange(AVFO, AFilterWidth, AMin, AMax, APosition, ABars);
    // Takes the position within the filter table, not the width in Hz, because the outer part runs
    // from 1 to 31. FTCATInterfaceFilterWidth writes the same part, so the later of the two
    // reports stands.
    if (AVFO == 0)
        KnobShiftWidth->SetValueOuter(APosition);
}

void TFTTransceiverPanel2000::FTCATInterfaceFilterWidth(uint8_t AVFO, uint8_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceFilterWidth(AVFO, Value);
    if (AVFO == 0)
        KnobShiftWidth->SetValueOuter(Value);
}

void TFTTransceiverPanel2000::FTCATInterfaceIFShift(uint8_t AVFO, int32_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceIFShift(AVFO, Value);
    if (AVFO == 0)
        KnobShiftWidth->SetValueInner(Value);
}

void TFTTransceiverPanel2000::FTCATInterfaceModeA(TMode Mode)
{
    TFTTransceiverPanelBase::FTCATInterfaceModeA(Mode);
    // Narrow FM counts as FM, so both modes give the shared AM/FM key its second picture, and AM
    // gives it the first.
    const bool fm = Mode == TMode::mdFM || Mode == TMode::mdFM_N;
    ModeAMFMButton->LoadGlyph(fm ? QStringLiteral("FT2K_MODE_AMFM_2") : QStringLiteral("FT2K_MODE_AMFM"));
    ModePKTButton->LoadGlyph(Mode == TMode::mdPKT_FM ? QStringLiteral("FT2K_MODE_PKT_2")
                                                      : QStringLiteral("FT2K_MODE_PKT"));

    // The lamps light as on the radio: LSB and USB also tell the sideband
    // of CW, RTTY and packet.
    auto any = [Mode](std::initializer_list<TMode> modes) {
        // A plain search through the listed modes. Each lamp is worked out anew from the mode
        // alone, so a lamp left from the previous mode goes out without a separate reset.
        return std::find(modes.begin(), modes.end(), Mode) != modes.end();
    };
    using M = TMode;
    // Normal CW belongs to the USB lamp but normal FSK to the LSB lamp, and their reverse modes
    // swap sides. So mdCW_R lights LSB and CW, while mdFSK_R lights USB and RTTY. AM, FM and
    // mdPKT_FM light neither sideband lamp.
    ModeLSBButton->SetDown(any({M::mdLSB, M::mdFSK, M::mdCW_R, M::mdPKT_L}));
    ModeUSBButton->SetDown(any({M::mdUSB, M::mdCW, M::mdFSK_R, M::mdPKT_U}));
    ModeCWButton->SetDown(any({M::mdCW, M::mdCW_R}));
    ModeAMFMButton->SetDown(any({M::mdFM, M::mdAM, M::mdFM_N}));
    ModeRTTYButton->SetDown(any({M::mdFSK, M::mdFSK_R}));
    ModePKTButton->SetDown(any({M::mdPKT_L, M::mdPKT_FM, M::mdPKT_U}));
}

void TFTTransceiverPanel2000::FTCATInterfaceNoiseReductionLevel(uint8_t AVFO, uint8_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceNoiseReductionLevel(AVFO, Value);
    // Writes only the outer part; the inner part of the same knob belongs to the contour level.
    if (AVFO == 0)
        KnobContourDNR->SetValueOuter(Value);
}

void TFTTransceiverPanel2000::FTCATInterfaceNotch(uint8_t AVFO, bool Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceNotch(AVFO, Value);
    if (AVFO == 0)
        NotchButton->SetHint(QStringLiteral("Manual Notch ") + BoolToOnOff(Value));
}

void TFTTransceiverPanel2000::FTCATInterfaceNotchLevel(uint8_t AVFO, int32_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceNotchLevel(AVFO, Value);
    if (AVFO == 0)
        KnobNotchLevel->SetValueOuter(Value);
}

void TFTTransceiverPanel2000::FTCATInterfaceSubDialFunction(TSubDialFunction Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceSubDialFunction(Value);
    // The ring lights while the sub dial works on VFO B.
    ShowSDFImages(static_cast<int>(Value) >= static_cast<int>(TSubDialFunction::sdfBandVFOB));
    // Comes last because it reads which keys are down, and the base handler has to deal with the
    // new function before that.
    UpdateSubDial();
}

void TFTTransceiverPanel2000::FTCATInterfaceVRF(TVFO VFO, TVRFType VRFType, TVRFState VRFState, int32_t VRFPosition)
{
    TFTTransceiverPanelBase::FTCATInterfaceVRF(VFO, VRFType, VRFState, VRFPosition);
    if (VFO != TVFO::vfoA)
        return;
    // The state is tested before the type, so a VRF that is not on reads "VRF off" whatever type
    // is reported. The micro sign is written as its two UTF-8 bytes, which keeps it independent of
    // the source file's encoding.
    if (VRFState != TVRFState::vrfStateOn)
        VRFButton->SetHint(QStringLiteral("VRF off"));
    else if (VRFType == TVRFType::vrfuTuneTypeOn)
        VRFButton->SetHint(QString::fromUtf8("\xC2\xB5Tuning on"));
    else
        VRFButton->SetHint(QStringLiteral("VRF on"));
}

} // namespace panels
