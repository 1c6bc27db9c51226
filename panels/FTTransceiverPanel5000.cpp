// Widgets and layout of the FT DX 5000 panel. What its handlers do is in
// FTTransceiverPanel5000Events.cpp.
#include "panels/FTTransceiverPanel5000.h"

#include "panels/FT5000Bitmaps.h"
#include "widgets/BitmapCatalogue.h"
#include "widgets/Colors.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <optional>

namespace panels {

namespace {

using widgets::TColorStyle;
using widgets::TRCSpeedButton;
using widgets::TRCTrackBar;

// Top edge of the whole row of level bars. LayoutTrackBars moves both receivers' bars to it, so
// the height taken from PowerControlBar when receiver B's bars are built is only provisional.
constexpr int kBarTop = 377;
constexpr int kLabelTop = 466;
// One pixel below kLabelTop. Receiver B's labels get this row when they are built, and
// LayoutLabels later keeps their y, so a change here is enough to move them.
constexpr int kBLabelTop = 467;
// The three bytes are equal, so the byte order does not show in this value. LayoutLabels passes it
// through FromBGR, and a replacement with unequal bytes has to be written in that order.
constexpr uint32_t kLabelColor = 0xB1B1B1;

// Values the panel itself writes into a bar are no operator's doing: the
// bar's change handler is held back so the engine hears nothing of them.
template <typename F>
void Quietly(TRCTrackBar* bar, F&& f)
{
    // The handler is moved out and the field then set to null explicitly, because a moved-from
    // callable is not guaranteed to be empty. While f runs the bar has no handler at all;
    // afterwards the same handler is put back, so a bar can go through here any number of times.
    TNotifyEvent onChange = std::move(bar->OnChange);
    bar->OnChange = nullptr;
    f();
    bar->OnChange = std::move(onChange);
}

// An empty field means "leave the bar's present value alone", which is different from zero.
// IFShiftBBar, for one, gives a minimum of -1000 but no position, while VRFBBar gives a minimum of
// 0 that really is written.
struct TBarSettings {
    std::optional<int32_t> Min, Max, PageSize, Position;
};

// Writes the limits before the position, so that the position is set against its final range. For
// RFGainBBar the maximum becomes 255 first and the position 255 after it; the other way round, the
// bar would be given a position while its old maximum still held.
void ApplyBarSettings(TRCTrackBar* bar, const TBarSettings& s)
{
    // One Quietly call encloses all four writes, so a position that shifts because a limit changed
    // is kept as silent as one that is set outright.
    Quietly(bar, [&] {
        if (s.Min)
            bar->SetMin(*s.Min);
        if (s.Max)
            bar->SetMax(*s.Max);
        if (s.PageSize)
            bar->SetPageSize(*s.PageSize);
        if (s.Position)
            bar->SetPosition(*s.Position);
    });
}

} // namespace

// Builds everything this model adds but leaves type, glyphs and final places to CreateWnd. The
// base constructor has to run first, as FTxImage and PowerControlBar are used here and in
// CreateModelWidgets.
TFTTransceiverPanel5000::TFTTransceiverPanel5000(QWidget* AOwner) : TFTTransceiverPanelSubRX(AOwner)
{
    // Comes before anything asks for a picture: CreateWnd fetches FT5KIMAGE from the catalogue,
    // and the FT5K glyph names used in LayoutButtons belong to the same art.
    RegisterFT5000Bitmaps();
    setObjectName(QStringLiteral("FTTransceiverPanel5000"));
    resize(kWidth, kHeight);
    FTxImage->setGeometry(0, 0, kWidth, kHeight);

    FT5KRXABLabels = new QLabel(this);
    FT5KRXABLabels->setObjectName(QStringLiteral("FT5KRXABLabels"));
    FT5KRXABLabels->setGeometry(581, 366, 110, 9);

    CreateModelWidgets();
}

// Nothing is deleted by hand. The widgets made here have the panel as their Qt parent and are
// destroyed with it, which is also why their handlers may hold a plain pointer to the panel.
TFTTransceiverPanel5000::~TFTTransceiverPanel5000() = default;

// Creates the model's widgets and connects each to its handler. It runs once, from the
// constructor, since a second run would overwrite the fields and leave the first set as stray
// children. The Layout methods read those fields and so depend on this having finished.
void TFTTransceiverPanel5000::CreateModelWidgets()
{
    using P = TFTTransceiverPanel5000;
    using Click = void (P::*)(QObject*);

    KnobMeterSwitch = new widgets::TFTPanelKnob(this);
    KnobMeterSwitch->setObjectName(QStringLiteral("KnobMeterSwitch"));
    KnobMeterSwitch->move(101, 217);
    // The knob reports two kinds of click, and each goes to its own handler with the knob passed
    // as the sender.
    KnobMeterSwitch->OnClick = [this] { KnobMeterSwitchClick(KnobMeterSwitch); };
    KnobMeterSwitch->OnClickBack = [this] { KnobMeterSwitchClickBack(KnobMeterSwitch); };
    KnobNBSQLB = new widgets::TFTPanelKnob(this);
    KnobNBSQLB->setObjectName(QStringLiteral("KnobNBSQLB"));
    KnobNBSQLB->move(280, 218);

    // Makes one key and connects it to a member function of the panel. The handler's lambda copies
    // the button and the member pointer, because it runs long after this call has returned. A null
    // click leaves OnClick unset for the caller to fill in.
    auto key = [this](const char* name, int left, int top, int width, int height, const QString& hint,
                      Click click) {
        auto* button = new TRCSpeedButton(this);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(left, top, width, height);
        button->SetHint(hint);
        button->SetSpacing(0);
        if (click)
            button->OnClick = [this, button, click] { (this->*click)(button); };
        return button;
    };
    // Turns a push key into one that latches. Allowing all up lets a second click release it, and
    // each key made here has a group number of its own, so pressing Notch (5019) does not release
    // Width (5020).
    auto toggle = [](TRCSpeedButton* button, int group) {
        button->SetGroupIndex(group);
        button->SetAllowAllUp(true);
        return button;
    };

    // Built with a null click because its handler is not one of the panel's click methods; it is
    // assigned directly after the key joins its group.
    CATButton = key("CATButton", 24, 115, 12, 7, QStringLiteral("CAT not connected"), nullptr);
    toggle(CATButton, 666);
    // A lamp: a click must not light or put it out, only the link's report does.
    CATButton->OnClick = [this] { CATButton->SetDown(FCATLinked); };
    DownButton = key("DownButton", 1026, 103, 48, 25, QStringLiteral("100 kHz down"), &P::DownButtonClick);
    DownButton->SetFlat(true);
    UpButton = key("UpButton", 1082, 103, 48, 25, QStringLiteral("100 kHz up"), &P::UpButtonClick);
    UpButton->SetFlat(true);

    FT5KAntennaButton = new widgets::TRCButton(this);
    FT5KAntennaButton->setObjectName(QStringLiteral("FT5KAntennaButton"));
    FT5KAntennaButton->setGeometry(166, 169, 34, 28);
    FT5KAntennaButton->SetHint(QStringLiteral("Antenna 1..4"));
    FT5KAntennaButton->SetFlat(true);
    FT5KAntennaButton->SetSpacing(0);
    // This key tells a click on its lower part from one on its upper part, so it has two handlers.
    // The key helper connects just one, which is why the button is set up by hand.
    FT5KAntennaButton->OnClickDown = [this] { AntennaButtonClickDown(FT5KAntennaButton); };
    FT5KAntennaButton->OnClickUp = [this] { AntennaButtonClickUp(FT5KAntennaButton); };

    FT5KAntennaRXButton = key("FT5KAntennaRXButton", 121, 169, 34, 28, QStringLiteral("RX Antenna"),
                              &P::AntennaRXButtonClick);
    FT5KAntennaRXButton->SetFlat(true);
    FT5KClassAButton = toggle(key("FT5KClassAButton", 440, 315, 38, 17, QStringLiteral("Class A"),
                                  &P::FT5KClassAButtonClick), 5080);

    // The sub-panel: clarifier keys, then per receiver VRF, Shift, Contour,
    // Notch, Width and Reset ovals and the small DNR and DNF keys.
    struct TOval {
        // The address of the panel's field, not the widget: when the table is filled the key does
        // not exist yet, and the loop below stores it through this pointer. The tables in the
        // Layout methods hold the widgets themselves, as they are filled after construction.
        TRCSpeedButton** Button;
        const char* Name;
        int Left, Top;
        const char* Hint;
        int Group; // 0: a push key
        Click OnClick;
    };
    const TOval ovals[] = {
        {&FT5KClarifierRXButton, "FT5KClarifierRXButton", 752, 189, "RX Clarifier", 5010, &P::FT5KClarifierRXButtonClick},
        {&FT5KClarifierTXButton, "FT5KClarifierTXButton", 831, 189, "TX Clarifier", 5012, &P::FT5KClarifierTXButtonClick},
        {&FT5KClarifierGroupButton, "FT5KClarifierGroupButton", 752, 218, "Clarifier/Group", 5013,
         &P::FT5KClarifierGroupButtonClick},
        {&FT5KVRFAButton, "FT5KVRFAButton", 889, 189, "VRF Main", 5016, &P::VRFAButtonClick},
        {&FT5KShiftAButton, "FT5KShiftAButton", 929, 189, "Shift Main", 5017, &P::FT5KShiftAButtonClick},
        {&FT5KContourAButton, "FT5KContourAButton", 968, 189, "Contour Main", 5018, &P::FT5KContourAButtonClick},
        {&FT5KNotchAButton, "FT5KNotchAButton", 889, 218, "Notch Filter Main", 5019, &P::FT5KNotchAButtonClick},
        {&FT5KWidthAButton, "FT5KWidthAButton", 929, 218, "Filter Width Main", 5020, &P::FT5KWidthAButtonClick},
        {&FT5KResetAButton, "FT5KResetAButton", 968, 218, "Reset", 0, &P::FT5KResetAButtonClick},
        {&FT5KVRFBButton, "FT5KVRFBButton", 1023, 189, "VRF Sub", 5022, &P::VRFBButtonClick},
        {&FT5KShiftBButton, "FT5KShiftBButton", 1063, 189, "Shift Sub", 5023, &P::FT5KShiftBButtonClick},
        {&FT5KContourBButton, "FT5KContourBButton", 1102, 189, "Contour Sub", 5024, &P::FT5KContourBButtonClick},
        {&FT5KNotchBButton, "FT5KNotchBButton", 1023, 218, "Notch Filter Sub", 5025, &P::FT5KNotchBButtonClick},
        {&FT5KWidthBButton, "FT5KWidthBButton", 1063, 218, "Filter Width Sub", 5026, &P::FT5KWidthBButtonClick},
        {&FT5KResetBButton, "FT5KResetBButton", 1102, 218, "Reset", 0, &P::FT5KResetBButtonClick},
    };
    for (const TOval& o : ovals) {
        auto* button = key(o.Name, o.Left, o.Top, 32, 21, QString::fromUtf8(o.Hint), o.OnClick);
        // The two Reset keys carry group 0 and skip this, so they spring back after a click,
        // whereas the clarifier, VRF, Shift, Contour, Notch and Width keys stay down until clicked
        // again.
        if (o.Group)
            toggle(button, o.Group);
        *o.Button = button;
    }
    FT5KShiftAButton->SetFlat(true);

    const TOval small[] = {
        {&FT5KDNRAButton, "FT5KDNRAButton", 882, 253, "Digital Noise Reduction Main", 5002, &P::DNRAButtonClick},
        {&FT5KDNFAButton, "FT5KDNFAButton", 987, 253, "Digital Noise Filter Main", 5001, &P::AutoNotchAButtonClick},
        {&FT5KDNRBButton, "FT5KDNRBButton", 1016, 253, "Digital Noise Reduction Sub", 5004, &P::FT5KDNRBButtonClick},
        {&FT5KDNFBButton, "FT5KDNFBButton", 1121, 253, "Digital Noise Filter Sub", 5003, &P::FT5KDNFBButtonClick},
    };
    // Each of these four rows has a group number, so the check for push keys made in the loop
    // above is not needed.
    for (const TOval& o : small)
        *o.Button = toggle(key(o.Name, o.Left, o.Top, 16, 16, QString::fromUtf8(o.Hint), o.OnClick), o.Group);

    SubDialA = new widgets::TFTPanelDial(this);
    SubDialA->setObjectName(QStringLiteral("SubDialA"));
    SubDialA->move(911, 271);
    // The dial passes itself and the step on to the panel. A and B have separate handlers, so
    // neither needs to work out which receiver is meant.
    SubDialA->OnTuningStep = [this](widgets::TFTPanelDial* sender, int32_t step) { SubDialATuningStep(sender, step); };
    SubDialB = new widgets::TFTPanelDial(this);
    SubDialB->setObjectName(QStringLiteral("SubDialB"));
    SubDialB->move(1045, 271);
    SubDialB->OnTuningStep = [this](widgets::TFTPanelDial* sender, int32_t step) { SubDialBTuningStep(sender, step); };

    SubDisplayA = new widgets::TFTxSubdisplay(this);
    SubDisplayA->setObjectName(QStringLiteral("SubDisplayA"));
    SubDisplayA->move(885, 150);
    SubDisplayB = new widgets::TFTxSubdisplay(this);
    SubDisplayB->setObjectName(QStringLiteral("SubDisplayB"));
    SubDisplayB->move(1019, 150);
    SubDisplayB->SetVFO(TVFO::vfoB);

    // Receiver B's bars, in tab order.
    using Change = void (P::*)(QObject*);
    // Left is only a starting place. LayoutTrackBars moves the bars again, for example
    // FilterWidthBBar from 472 to 523, so a lasting change of position belongs there.
    struct TBar {
        TRCTrackBar** Bar;
        const char* Name;
        int Left;
        Change OnChange;
        bool Visible;
    };
    // The four bars marked false end up on exactly the same spot as their A partners in
    // LayoutTrackBars, so they start hidden and do not cover them.
    const TBar bars[] = {
        {&NoiseBlankerBBar, "NoiseBlankerBBar", 280, &P::NoiseBlankerBBarChange, true},
        {&RFGainBBar, "RFGainBBar", 328, &P::RFGainBBarChange, true},
        {&AFGainBBar, "AFGainBBar", 376, &P::AFGainBBarChange, true},
        {&SquelchBBar, "SquelchBBar", 435, &P::SquelchBBarChange, true},
        {&FilterWidthBBar, "FilterWidthBBar", 472, &P::FilterWidthBBarChange, true},
        {&IFShiftBBar, "IFShiftBBar", 496, &P::IFShiftBBarChange, true},
        {&NotchBBar, "NotchBBar", 590, &P::NotchBBarChange, false},
        {&ContourLevelBBar, "ContourLevelBBar", 641, &P::ContourLevelBBarChange, false},
        {&DNRBBar, "DNRBBar", 638, &P::DNRBBarChange, false},
        {&VRFBBar, "VRFBBar", 662, &P::VRFBBarChange, false},
    };
    for (const TBar& b : bars) {
        auto* bar = new TRCTrackBar(this);
        bar->setObjectName(QLatin1String(b.Name));
        // Size and height are copied from PowerControlBar, so the new bars match the base's bars
        // without a second set of numbers.
        bar->setGeometry(b.Left, PowerControlBar->y(), PowerControlBar->width(), PowerControlBar->height());
        // A copy for the lambda to capture. The table row b is gone once this method returns, so a
        // reference to it would dangle by the time the bar moves.
        const Change change = b.OnChange;
        bar->OnChange = [this, bar, change] { (this->*change)(bar); };
        // Hiding a child explicitly before the panel is shown makes Qt keep it hidden when the
        // panel appears. The visible ones show together with the panel.
        bar->setVisible(b.Visible);
        *b.Bar = bar;
    }
    // These two bars need events that OnChange does not deliver: key presses for IF shift and
    // gaining focus for VRF. eventFilter below picks them up, and without this registration its
    // branches for these bars would never be reached.
    IFShiftBBar->installEventFilter(this);
    VRFBBar->installEventFilter(this);

    struct TLabel {
        widgets::TRCLabel** Label;
        const char* Name;
        int Left, Width;
        bool Visible;
    };
    // Visibility follows the bars: the labels of Notch, Contour, DNR and VRF start hidden, like
    // the bars they belong to. LayoutLabels sets left and width once more, so those values are
    // provisional here.
    const TLabel labels[] = {
        {&FilterWidthBLabel, "FilterWidthBLabel", 516, 36, true},
        {&IFShiftBLabel, "IFShiftBLabel", 541, 33, true},
        {&NotchBLabel, "NotchBLabel", 586, 30, false},
        {&ContourLevelBLabel, "ContourLevelBLabel", 610, 30, false},
        {&DNRBLabel, "DNRBLabel", 634, 30, false},
        {&VRFBLabel, "VRFBLabel", 659, 36, false},
    };
    for (const TLabel& l : labels) {
        auto* label = new widgets::TRCLabel(this);
        label->setObjectName(QLatin1String(l.Name));
        label->setGeometry(l.Left, kBLabelTop, l.Width, 10);
        label->setVisible(l.Visible);
        *l.Label = label;
    }
}

// The base sets up its shared widgets first, and the Layout methods then move and restyle them for
// this model; in the other order the base could undo the placing. The tab order comes last.
void TFTTransceiverPanel5000::CreateWnd()
{
    TFTTransceiverPanelBase::CreateWnd();
    FTxImage->setPixmap(widgets::TBitmapCatalogue::Get(QStringLiteral("FT5KIMAGE")));

    // Up/down mode is set for both dials alike, so receiver A's and receiver B's dial turn in the
    // same manner.
    for (widgets::TFTPanelDial* dial : {SubDialA, SubDialB}) {
        dial->SetDialType(widgets::TDialType::dtFT5K_SUBPANEL);
        dial->SetDialMode(widgets::TDialMode::dmUpDown);
    }
    LayoutDisplays();
    LayoutButtons();
    LayoutKnobs();
    LayoutTrackBars();
    LayoutLabels();
    LayoutTabOrder();
}

// The two sub-displays keep an interface of their own, so a new one has to be handed on to them as
// well as to the base. LayoutDisplays hands it over again, which covers an interface that was set
// before CreateWnd.
void TFTTransceiverPanel5000::SetFTCATInterface(TFTCATInterface* Value)
{
    TFTTransceiverPanelBase::SetFTCATInterface(Value);
    SubDisplayA->SetFTCATInterface(Value);
    SubDisplayB->SetFTCATInterface(Value);
}

void TFTTransceiverPanel5000::LayoutDisplays()
{
    FTxDisplay->move(255, 24);
    FTxDisplay->SetTransceiver(TTransceiver::FTDX5000);
    PanelFrequencyA->move(294, 15);
    PanelFrequencyA->SetDigitLayout(widgets::TDigitLayout::dlFTDX5000);
    // The small readout of the clarifier block, outside the LCD on this radio.
    PanelFrequencyB->setParent(this);
    // The readout has just become a child of the panel, so from here on its coordinates count from
    // the panel's corner and no longer from its former parent's.
    PanelFrequencyB->SetDisplayType(widgets::TDisplayType::dtFT5K_B);
    // Has to follow the change of parent, because Qt places a reparented widget at 0,0.
    PanelFrequencyB->move(758, 149);
    // Qt hides a widget when its parent is changed, even if it was visible before. Without this
    // call the readout would stay missing.
    PanelFrequencyB->show();
    PanelClarifier->move(414, 78);
    PanelClarifier->SetDisplayType(widgets::TDisplayType::dtFT5K_Clarifier);
    PanelMeter->SetTransceiver(TTransceiver::FTDX5000);
    PanelMeter->move(58, 30);
    // Placed and widened before the memory panel below, which copies x, y and width from it. Only
    // the width is changed; the height stays as it was.
    TuningPanelB->move(744, 373);
    TuningPanelB->resize(394, TuningPanelB->height());
    MemoryChannelPanel->setGeometry(TuningPanelB->x(), TuningPanelB->y(), TuningPanelB->width(),
                                    MemoryChannelPanel->height());
    // It covers the same strip as TuningPanelB, so only one of the two can be seen at a time, and
    // the tuning panel is the one showing at the start.
    MemoryChannelPanel->hide();
    SubDisplayA->move(885, 150);
    SubDisplayA->SetFTCATInterface(FTCATInterface());
    SubDisplayA->SetVFO(TVFO::vfoA);
    SubDisplayB->move(1019, 150);
    SubDisplayB->SetFTCATInterface(FTCATInterface());
    SubDisplayB->SetVFO(TVFO::vfoB);

    VFOMain->move(508, 173);
    VFOMain->SetDialType(widgets::TDialType::dtFT5K_VFOA);
    VFOSub->move(772, 268);
    VFOSub->SetDialType(widgets::TDialType::dtFT5K_VFOB);
}

// Handles three kinds of key: those given a place and glyph in the table, the base's keys this
// model has no use for, which are hidden, and the sub-panel's own keys, which get a glyph but keep
// their place. CATButton, UpButton and DownButton are built by this class but belong to the first
// kind.
void TFTTransceiverPanel5000::LayoutButtons()
{
    const TGlyphKey keys[] = {
        // Band keys.
        {Band160Button, "FT5K_BAND_160M", 746, 29, 33, 18},
        {Band80Button, "FT5K_BAND_80M", 790, 29, 33, 18},
        {Band40Button, "FT5K_BAND_40M", 833, 29, 33, 18},
        {Band30Button, "FT5K_BAND_30M", 746, 56, 33, 18},
        {Band20Button, "FT5K_BAND_20M", 790, 56, 33, 18},
        {Band17Button, "FT5K_BAND_17M", 833, 56, 33, 18},
        {Band15Button, "FT5K_BAND_15M", 746, 83, 33, 18},
        {Band12Button, "FT5K_BAND_12M", 790, 83, 33, 18},
        {Band10Button, "FT5K_BAND_10M", 833, 83, 33, 18},
        {BandGenButton, "FT5K_BAND_GEN", 746, 110, 33, 18},
        {Band6Button, "FT5K_BAND_6M", 790, 110, 33, 18},
        {EnterButton, "FT5K_BAND_ENT", 833, 110, 33, 18},
        // Mode keys.
        {ModeLSBButton, "FT5K_MODE_LSB", 891, 28, 48, 25},
        {ModeUSBButton, "FT5K_MODE_USB", 947, 28, 48, 25},
        {ModeCWButton, "FT5K_MODE_CW", 891, 66, 48, 25},
        {ModeAMFMButton, "FT5K_MODE_AM", 947, 66, 48, 25},
        {ModeRTTYButton, "FT5K_MODE_RTTY", 891, 103, 48, 25},
        {ModePKTButton, "FT5K_MODE_PKT", 947, 103, 48, 25},
        // The others.
        {AGCButton, "FT5K_UPDOWN", 373, 169, 34, 28},
        {AntennaTunerButton, "FT5K_DIM", 65, 169, 27, 21},
        {AToBButton, "FT5K_A_B", 674, 191, 48, 17},
        {AttenuatorButton, "FT5K_UPDOWN", 214, 169, 34, 28},
        {BreakInButton, "FT5K_BK_IN", 1082, 66, 48, 25},
        {CATButton, "FT5K_CAT", 24, 115, 12, 7},
        {ClarifierClearButton, "FT5K_OVAL_BLACK", 791, 189, 33, 22},
        {CWSpotButton, "FT5K_SPOT", 1082, 29, 48, 25},
        {DimmerSwitchButton, "FT5K_DIM", 25, 169, 27, 21},
        {DownButton, "FT5K_DOWN", 1026, 103, 48, 25},
        {FastStepButton, "FT5K_FAST", 699, 165, 28, 17},
        {IPOButton, "FT5K_UPDOWN", 278, 169, 34, 28},
        {KeyerButton, "FT5K_KEYER", 1026, 66, 48, 25},
        {LockButton, "FT5K_LOCK", 663, 162, 35, 21},
        {MemoryChannelToVFOAButton, "FT5K_M_A", 684, 263, 38, 17},
        {MenuButton, "FT5K_MENU", 646, 315, 76, 20},
        {MonitorButton, "FT5K_DIM", 65, 203, 27, 21},
        {MOXButton, "FT5K_MOX", 25, 203, 26, 20},
        {NarrowButton, "FT5K_NAR", 440, 239, 35, 17},
        {NoiseBlankerButton, "FT5K_NB", 1026, 29, 48, 25},
        {PowerSwitchButton, "FT5K_POWER", 12, 41, 31, 52},
        {ProcessorButton, "FT5K_DIM", 65, 237, 27, 21},
        {QMBRecallButton, "FT5K_RCL", 440, 215, 37, 16},
        {QMBStoreButton, "FT5K_STO", 440, 191, 47, 16},
        {RoofingFilterButton, "FT5K_UPDOWN", 325, 169, 34, 28},
        {SDF1Button, "FT5K_OVAL_RED", 791, 218, 32, 21},
        {SDF8Button, "FT5K_OVAL_ORANGE", 831, 218, 32, 21},
        {SplitButton, "FT5K_SPLIT", 440, 263, 37, 16},
        {SwapVFOButton, "FT5K_A_SWAP_B", 684, 215, 38, 17},
        {TXWatchButton, "FT5K_TXW", 440, 287, 49, 17},
        {UpButton, "FT5K_UP", 1082, 103, 48, 25},
        {VFOSelectAButton, "FT5K_A", 434, 166, 31, 17},
        {VFOSelectBButton, "FT5K_B", 465, 162, 35, 21},
        {VFOAToMemoryButton, "FT5K_A_M", 674, 287, 48, 17},
        {VMButton, "FT5K_V_M", 688, 239, 34, 17},
        {VOXButton, "FT5K_MOX", 25, 237, 26, 20},
    };
    // The keys are drawn whole by their glyphs, so every one is flat: the
    // framework's grey face would show round the art.
    PlaceGlyphKeys(keys);
    // Runs over the same table that was just placed, so a key added there becomes flat without
    // further work.
    for (const TGlyphKey& k : keys)
        k.Button->SetFlat(true);

    // The mode keys are plain push keys: the LCD shows the mode.
    for (TRCSpeedButton* mode : {ModeLSBButton, ModeUSBButton, ModeCWButton, ModeAMFMButton, ModeRTTYButton,
                                 ModePKTButton}) {
        // Without a group a click no longer latches the key, and a pressed state it may still have
        // is cleared as well.
        mode->SetGroupIndex(0);
        mode->SetAllowAllUp(false);
        mode->SetDown(false);
        mode->show();
    }
    ModeLSBButton->SetHint(QStringLiteral("LSB"));
    ModeRTTYButton->SetHint(QStringLiteral("RTTY"));
    MenuButton->SetHint(QStringLiteral("FTDX5000 Transceiver Menu"));

    // DNRAButton gives way to the sub-panel's own DNR key.
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             AutoNotchAButton, DNRAButton, ClarifierRXButton, ClarifierTXButton, F1Button, F2Button, F3Button,
             F4Button, F5Button, SDF2Button, SDF3Button, SDF4Button, SDF5Button, SDF6Button, SDF7Button})
        hidden->hide();
    SDF1Button->SetHint(QStringLiteral("Band/MCH"));
    SDF1Button->setEnabled(true);
    // Starts latched, while SDF1Button is only enabled. These two are the only SDF keys left on
    // this panel; numbers 2 to 7 were hidden above.
    SDF8Button->SetDown(true);
    SDF8Button->setEnabled(true);
    SDF8Button->show();

    // The opening picture has VFO A lit for both receive and transmit and both of B's indicators
    // dark.
    const TIndicatorPlace indicators[] = {
        {FunctionRXAButton, widgets::TVFOState::vfoOn, 505, 156},
        {FunctionRXBButton, widgets::TVFOState::vfoOff, 743, 254},
        {FunctionTXAButton, widgets::TVFOState::vfoOn, 636, 156},
        {FunctionTXBButton, widgets::TVFOState::vfoOff, 850, 254},
    };
    PlaceIndicators(TTransceiver::FTDX5000, indicators);

    // The sub-panel's keys keep the places they were built at.
    struct TGlyph {
        TRCSpeedButton* Button;
        const char* Glyph;
    };
    // The colour tells the receivers apart: red glyphs for Main, orange for Sub. Black marks the
    // push keys and the clarifier's RX and TX keys. A new sub-panel key needs a row here as well
    // as one in CreateModelWidgets, or it gets no art.
    const TGlyph glyphs[] = {
        {FT5KAntennaButton, "FT5K_UPDOWN"},         {FT5KAntennaRXButton, "FT5K_UPDOWN"},
        {FT5KClassAButton, "FT5K_CLASS_A"},         {FT5KClarifierRXButton, "FT5K_OVAL_BLACK"},
        {FT5KClarifierTXButton, "FT5K_OVAL_BLACK"}, {FT5KResetAButton, "FT5K_OVAL_BLACK"},
        {FT5KResetBButton, "FT5K_OVAL_BLACK"},      {FT5KClarifierGroupButton, "FT5K_OVAL_RED"},
        {FT5KVRFAButton, "FT5K_OVAL_RED"},          {FT5KShiftAButton, "FT5K_OVAL_RED"},
        {FT5KContourAButton, "FT5K_OVAL_RED"},      {FT5KNotchAButton, "FT5K_OVAL_RED"},
        {FT5KWidthAButton, "FT5K_OVAL_RED"},        {FT5KVRFBButton, "FT5K_OVAL_ORANGE"},
        {FT5KShiftBButton, "FT5K_OVAL_ORANGE"},     {FT5KContourBButton, "FT5K_OVAL_ORANGE"},
        {FT5KNotchBButton, "FT5K_OVAL_ORANGE"},     {FT5KWidthBButton, "FT5K_OVAL_ORANGE"},
        {FT5KDNRAButton, "FT5K_DNR_RED"},           {FT5KDNFAButton, "FT5K_DNR_RED"},
        {FT5KDNRBButton, "FT5K_DNR_ORANGE"},        {FT5KDNFBButton, "FT5K_DNR_ORANGE"},
    };
    for (const TGlyph& g : glyphs) {
        // Passes the key's present geometry back in, so only the picture changes. Moving one of
        // these keys is therefore done in CreateModelWidgets.
        PlaceGlyphKey(g.Button, QLatin1String(g.Glyph), g.Button->geometry());
        g.Button->SetFlat(true);
    }
    // The sub-displays start in width mode.
    FT5KWidthAButton->SetDown(true);
    FT5KWidthBButton->SetDown(true);
}

// Gives each knob its art and place, then its limits, then its starting values. Setting limits
// first means a value is written into the range it will be used with.
void TFTTransceiverPanel5000::LayoutKnobs()
{
    using widgets::TKnobType;
    const TKnobPlace knobs[] = {
        {KnobAFGainRFGainA, TKnobType::ktFT5K_Knob6, 350, 287}, {KnobAFGainRFGainB, TKnobType::ktFT5K_Knob5, 262, 288},
        {KnobMeterSwitch, TKnobType::ktFT5K_Meter, 101, 217},   {KnobMicPwr, TKnobType::ktFT5K_Knob1, 30, 294},
        {KnobMonitorProcessor, TKnobType::ktFT5K_Knob2, 200, 217}, {KnobNBSQLA, TKnobType::ktFT5K_Knob4, 358, 218},
        {KnobNBSQLB, TKnobType::ktFT5K_Knob3, 280, 218},        {KnobVOXDelay, TKnobType::ktFT5K_Knob1, 183, 294},
        {KnobSpeedPitch, TKnobType::ktFT5K_Knob1, 106, 294},
    };
    PlaceKnobs(knobs);
    KnobVOXDelay->SetValueOuterMax(250);
    KnobSpeedPitch->SetValueInnerMin(4);
    KnobSpeedPitch->SetValueInnerMax(60);
    KnobSpeedPitch->SetValueOuterMax(15);
    // The outer ring starts at full scale, 255, which agrees with the position 255 that
    // LayoutTrackBars gives RFGainBBar.
    for (widgets::TFTPanelKnob* k : {KnobAFGainRFGainA, KnobAFGainRFGainB}) {
        k->SetValueInner(0);
        k->SetValueOuter(255);
    }
    // KnobSpeedPitch is left out on purpose: its inner minimum was just set to 4, so an inner
    // value of 0 would lie outside 4..60.
    for (widgets::TFTPanelKnob* k : {KnobMicPwr, KnobMonitorProcessor, KnobNBSQLA, KnobNBSQLB, KnobVOXDelay}) {
        k->SetValueInner(0);
        k->SetValueOuter(0);
    }
    // The outer value of this knob is a TMeterSwitch value, not a level, so it is set from the
    // enumeration and not with the zeros above.
    KnobMeterSwitch->SetValueOuter(static_cast<int32_t>(TMeterSwitch::mtSWR));
}

// Sets range, page size, position and place for both receivers' bars in one table, then dresses
// receiver B's bars separately. The values go through ApplyBarSettings, so laying out the panel
// sends nothing to the radio.
void TFTTransceiverPanel5000::LayoutTrackBars()
{
    const auto none = std::nullopt;
    struct TBar {
        TRCTrackBar* Bar;
        int Left;
        TBarSettings Settings;
    };
    // Settings read minimum, maximum, page size, position. FilterWidthBBar keeps its minimum, gets
    // maximum 25 and page size 2, and starts at 13; an empty pair of braces only moves the bar.
    // Notch, Contour, DNR and VRF list the same left edge for A and B, so whoever shows one of
    // such a pair has to hide the other.
    const TBar bars[] = {
        {PowerControlBar, 13, {0, 255, none, none}},
        {MicGainBar, 44, {0, 255, none, none}},
        {ProcessorLevelBar, 68, {0, 255, none, none}},
        {VoxGainBar, 92, {none, 255, none, none}},
        {VoxDelayBar, 116, {2, 500, 10, none}},
        {MonitorBar, 148, {}},
        {KeySpeedBar, 189, {}},
        {KeyPitchBar, 217, {none, 75, none, none}},
        {NoiseBlankerABar, 256, {}},
        {NoiseBlankerBBar, 280, {none, 255, 32, none}},
        {RFGainABar, 304, {}},
        {RFGainBBar, 328, {none, 255, 16, 255}},
        {AFGainABar, 352, {}},
        {AFGainBBar, 376, {none, 255, 16, none}},
        {SquelchABar, 411, {}},
        {SquelchBBar, 435, {none, 255, 16, none}},
        {FilterWidthABar, 472, {none, 25, none, 13}},
        {IFShiftABar, 496, {}},
        {FilterWidthBBar, 523, {none, 25, 2, 13}},
        {IFShiftBBar, 547, {-1000, 1000, 10, none}},
        {NotchABar, 590, {1, 400, none, none}},
        {NotchBBar, 590, {1, 400, 10, 150}},
        {ContourLevelABar, 614, {1, 40, none, none}},
        {ContourLevelBBar, 614, {1, 40, 5, 15}},
        {DNRABar, 638, {}},
        {DNRBBar, 638, {1, 15, 2, 1}},
        {VRFABar, 662, {}},
        {VRFBBar, 662, {0, 255, 5, 128}},
        {ClarifierBar, 702, {}},
    };
    for (const TBar& b : bars) {
        ApplyBarSettings(b.Bar, b.Settings);
        b.Bar->move(b.Left, kBarTop);
    }
    KeyPitchBar->TickMark().SetShowImageAtSteps(8);

    // Receiver B's bars take the style of their A partners; the ones of
    // functions that start switched off wait for the radio's report.
    struct TBBar {
        // Ticks is the distance between tick marks in bar steps, not their number. IFShiftBBar
        // runs from -1000 to 1000 with 200, which makes ten intervals, so a changed range usually
        // needs a changed value here.
        TRCTrackBar* Bar;
        const char* Hint;
        int Ticks;
        bool Enabled;
    };
    const TBBar bBars[] = {
        {NoiseBlankerBBar, "Noise Blanker Level Sub Receiver", 25, false},
        {RFGainBBar, "RF Gain Sub Receiver", 25, true},
        {AFGainBBar, "AF Gain Sub Receiver", 25, true},
        {SquelchBBar, "Squelch Level Sub Receiver", 25, true},
        {FilterWidthBBar, "IF Width Sub", 4, true},
        {IFShiftBBar, "IF Shift Sub", 200, true},
        {NotchBBar, "Notch Level", 50, false},
        {ContourLevelBBar, "Contour Level", 5, false},
        {DNRBBar, "Noise Reduction Level", 2, false},
        {VRFBBar, "\xC2\xB5Tune/VRF position", 48, false},
    };
    for (const TBBar& b : bBars) {
        // The VRF hint spells the micro sign as its two UTF-8 bytes, C2 B5. It has to be decoded
        // as UTF-8; read as Latin-1 it would show a stray character in front of the sign.
        b.Bar->setToolTip(QString::fromUtf8(b.Hint));
        b.Bar->SetColorStyle(TColorStyle::scsGreen);
        b.Bar->TickMark().SetShowImageAtSteps(b.Ticks);
        b.Bar->setEnabled(b.Enabled);
    }
}

// Moves the base's labels to this model's row, then places and styles receiver B's labels, which
// were built bare. It relies on the y they were given at construction.
void TFTTransceiverPanel5000::LayoutLabels()
{
    struct TPlace {
        widgets::TRCLabel* Label;
        int Left;
    };
    const TPlace places[] = {
        {PowerControlLabel, 11}, {MicGainLabel, 43},   {ProcessorLevelLabel, 67}, {VoxGainLabel, 91},
        {VoxDelayLabel, 115},    {MonitorLabel, 147},  {KeySpeedLabel, 194},      {KeyPitchLabel, 216},
        {FilterWidthALabel, 465}, {IFShiftALabel, 490}, {NotchALabel, 586},       {ContourLevelALabel, 610},
        {DNRALabel, 634},        {VRFALabel, 659},     {ClarifierLabel, 700},
    };
    for (const TPlace& p : places)
        p.Label->move(p.Left, kLabelTop);
    NoiseBlankerALabel->hide();
    // The speed sits under its own bar, clear of the pitch label beside it.
    KeySpeedLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for the widest pitch, "1050 Hz", up to the next bar.
    KeyPitchLabel->resize(40, KeyPitchLabel->height());

    struct TBLabel {
        widgets::TRCLabel* Label;
        int Left, Width;
        const char* Hint;
        const char* Text;
    };
    // The texts are written by hand because the bars were positioned with their handlers held
    // back. They have to agree with the starting positions in LayoutTrackBars: notch 150 reads
    // 1500, DNR 1 reads 01 and VRF 128 reads 128. Change both places together.
    const TBLabel bLabels[] = {
        {FilterWidthBLabel, 516, 36, "", "800"},
        {IFShiftBLabel, 541, 33, "", "0"},
        {NotchBLabel, 586, 28, "Notch Level", "1500"},
        {ContourLevelBLabel, 610, 30, "Contour Level", "1500"},
        {DNRBLabel, 634, 30, "Noise Reduction Level", "01"},
        {VRFBLabel, 667, 36, "VRF Level", "128"},
    };
    for (const TBLabel& l : bLabels) {
        widgets::TRCLabel* label = l.Label;
        label->setGeometry(l.Left, label->y(), l.Width, 10);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // The theme is switched off so that the colour set below is the one shown, and with no
        // background fill the panel's picture stays visible behind the text.
        label->SetDisableTheme(true);
        label->setAutoFillBackground(false);
        // Takes the font from one of the base's labels, so A and B labels look the same and a font
        // change there carries over.
        label->setFont(PowerControlLabel->font());
        label->SetFontColor(widgets::FromBGR(kLabelColor));
        label->setToolTip(QString::fromUtf8(l.Hint));
        label->setText(QString::fromUtf8(l.Text));
    }
}

// Chains the bars in the order they stand on the panel, ending at the B tuning panel. A and B bars
// that share a place follow each other, and since Qt passes over hidden and disabled widgets when
// tabbing, the one in use takes the same turn.
void TFTTransceiverPanel5000::LayoutTabOrder()
{
    const QWidget* order[] = {
        PowerControlBar, MicGainBar,       ProcessorLevelBar, VoxGainBar,      VoxDelayBar,      MonitorBar,
        KeySpeedBar,     KeyPitchBar,      NoiseBlankerABar,  NoiseBlankerBBar, RFGainABar,      RFGainBBar,
        AFGainABar,      AFGainBBar,       SquelchABar,       SquelchBBar,      FilterWidthABar, IFShiftABar,
        FilterWidthBBar, IFShiftBBar,      NotchABar,         NotchBBar,        ContourLevelABar, ContourLevelBBar,
        DNRABar,         DNRBBar,          VRFABar,           VRFBBar,          ClarifierBar,    TuningPanelB,
    };
    // Starts at 1 because each call links a widget to the one before it; thirty entries give 29
    // links. The calls must run from front to back, since each places its second widget directly
    // after its first.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
}

// Serves the two bars registered in CreateModelWidgets and gives everything else to the base,
// whose own watched widgets depend on that last call.
bool TFTTransceiverPanel5000::eventFilter(QObject* watched, QEvent* event)
{
    // The focus event is only noted, not consumed: it still goes on to the base.
    if (watched == VRFBBar && event->type() == QEvent::FocusIn) {
        VRFBarEnter(watched);
    } else if (watched == IFShiftBBar && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Keys such as the arrows usually carry no text and go on unchanged, so they can still
        // move the bar. The check also protects the at(0) below, which must not be called on an
        // empty string.
        if (!text.isEmpty()) {
            QChar key = text.at(0);
            // The character is handed over in a local variable the handler can change. Only
            // clearing it to null has an effect here: the press is then swallowed and the bar
            // never sees it. Any other change is dropped, as the event itself is not altered.
            IFShiftBBarKeyPress(watched, key);
            // A handler that clears the character takes the key.
            if (key.isNull())
                return true;
        }
    }
    return TFTTransceiverPanelBase::eventFilter(watched, event);
}

} // namespace panels
