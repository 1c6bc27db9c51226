// Construction, layout and engine binding of the front panel base. The
// operator actions live in FTTransceiverPanelBaseActions.cpp, the radio
// events in FTTransceiverPanelBaseEvents.cpp.
#include "panels/FTTransceiverPanelBase.h"

#include "platform/core/Timer.h"
#include "widgets/Colors.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <optional>

namespace panels {

namespace {

// Builds the panel's child widgets at fixed pixel positions, gives bars and labels their starting
// values and ties the panel to an engine and a band map. The constructor makes the widgets;
// CreateWnd later fills in the starting values and binds the engine. Widget events are lambdas
// that forward to the panel's methods, while engine and band map events go through slots sharing
// the cell FSelf, which the destructor nulls. Values set by code are kept from passing as the
// operator's, either by holding back a bar's change handler or by marking the bar as updating.
constexpr int kPanelWidth = 1019;
constexpr int kPanelHeight = 454;
// Both colours are read through FromBGR. Their three bytes are equal, so the order does not show
// here, but a real colour would have to be written with blue first.
constexpr uint32_t kPanelColor = 0x414141;
constexpr uint32_t kLabelColor = 0xB1B1B1;

// The bars cover rows 348 to 436 and the labels start at 436, so the two share one row. The
// tallest label, 13 pixels, ends at row 448, inside the panel's 454.
constexpr int kBarTop = 348;
constexpr int kBarWidth = 22;
constexpr int kBarHeight = 89;
constexpr int kLabelTop = 436;

// The "Std" size of the small keys.
constexpr int kStdWidth = 29;
constexpr int kStdHeight = 17;

// Runs f with the bar's change handler held back, so nothing it does to the
// bar reaches the engine.
template <typename F>
void WithoutChange(widgets::TRCTrackBar* bar, F&& f)
{
    // The handler is moved out and then cleared explicitly, since a moved-from std::function is
    // not guaranteed to be empty. f runs to its end before the handler returns, so it must not
    // assign OnChange itself: the last line would overwrite it.
    TNotifyEvent onChange = std::move(bar->OnChange);
    bar->OnChange = nullptr;
    f();
    bar->OnChange = std::move(onChange);
}

} // namespace

// Leaves starting values and engine binding to CreateWnd. FSelf is a shared cell holding this
// panel's address; slots made by Bind keep a share in it, so the cell outlives the panel and can
// tell a late event that the panel is gone.
TFTTransceiverPanelBase::TFTTransceiverPanelBase(QWidget* AOwner)
    : QWidget(AOwner), FOwner(AOwner), FSelf(std::make_shared<TFTTransceiverPanelBase*>(this))
{
    // A child QWidget does not paint its palette's window colour by itself; without this the host
    // would show through.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, widgets::FromBGR(kPanelColor));
    setPalette(p);
    resize(kPanelWidth, kPanelHeight);
    setFocusPolicy(Qt::NoFocus);

    // First child, so everything else lies above it.
    FTxImage = new QLabel(this);
    FTxImage->setObjectName(QStringLiteral("FTxImage"));
    FTxImage->setGeometry(0, 0, width(), height());

    // The popup menus come first: buttons refer to them.
    CreatePopupMenus();
    // The order matters beyond the menus: CreateTrackBars ends its tab chain at TuningPanelB,
    // which CreateDisplays makes. The builders store into members that later ones read, so a
    // builder moved up would use pointers not yet set.
    CreateDisplays();
    CreateDials();
    CreateBandButtons();
    CreateModeButtons();
    CreateButtons();
    CreateKnobs();
    CreateTrackBars();
    CreateLabels();

    FPowerSwitchTimer = platform::CreateTimer(3000, false);
    FPowerSwitchTimer->OnTimer = [this] { PowerSwitchTimerTimer(); };
}

// Runs after the model's own destructor, so a virtual hook raised now would no longer reach the
// model's override. That is why the cell is cleared before anything else is taken apart.
TFTTransceiverPanelBase::~TFTTransceiverPanelBase()
{
    // A binding raised from here on does nothing.
    *FSelf = nullptr;
    // The timer's handler captures this directly, not through FSelf, so nulling the cell does not
    // stop it. The timer has to go while the panel's members still exist.
    FPowerSwitchTimer->SetEnabled(false);
    FPowerSwitchTimer.reset();
    // Still works with the cell nulled, because Unbind compares the shared cell itself and not the
    // address inside it. The engine must therefore outlive the panel or be detached first.
    if (FFTCATInterface)
        UnassignCATEvents(*FFTCATInterface);
    // The band map is left alone: it may already be gone, and its bindings
    // do nothing from now on.
}

// Call it once the panel has its place in the host. Starting values go in before the events are
// bound, so that they do not overwrite what a newly bound engine reports. If SetFTCATInterface
// came earlier, the events are already bound and are simply assigned again; with no engine,
// AssignCATEvents returns and the later SetFTCATInterface does the binding. A second call would
// put bars and labels back to their starting values.
void TFTTransceiverPanelBase::CreateWnd()
{
    FWindowCreated = true;
    InitTrackBars();
    InitLabels();
    AssignCATEvents();
}

// The background label is in no layout, so its size is followed by hand. Qt holds back the resize
// event of a widget not yet shown, so the resize in the constructor does not arrive here before
// FTxImage exists.
void TFTTransceiverPanelBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FTxImage->setGeometry(0, 0, width(), height());
}

// --- Published properties -----------------------------------------------------

void TFTTransceiverPanelBase::SetBandmap(IBandmap* Value)
{
    // Null is ignored and the current band map stays bound; unlike the engine, it cannot be
    // detached this way.
    if (!Value)
        return;
    // The old band map is written to here, so it must still be alive when it is replaced. Setting
    // the same one again skips this step and binds it anew.
    if (FBandmap && FBandmap != Value) {
        Unbind(FBandmap->OnFrequencyChange);
        Unbind(FBandmap->OnFrequencyRequest);
    }
    FBandmap = Value;
    Bind(FBandmap->OnFrequencyChange, &TFTTransceiverPanelBase::BandmapFrequencyChange);
    Bind(FBandmap->OnFrequencyRequest, &TFTTransceiverPanelBase::BandmapFrequencyRequest);
}

void TFTTransceiverPanelBase::SetDXSpots(const TDXBandplan* Value)
{
    FDXSpots = Value;
    TuningPanelB->SetDXBandplan(Value);
}

// Null detaches the engine: the old one's events are released, AssignCATEvents returns at once and
// the state below is not read. The old engine must still exist during the call, as its events are
// cleared.
void TFTTransceiverPanelBase::SetFTCATInterface(TFTCATInterface* Value)
{
    // The previous engine must not go on calling into this panel.
    if (FFTCATInterface && FFTCATInterface != Value)
        UnassignCATEvents(*FFTCATInterface);
    FFTCATInterface = Value;
    AssignCATEvents();
    if (FFTCATInterface) {
        // Binding only assigns handlers and replays nothing, so these three states are fetched by
        // hand. What is not copied here keeps its present look until the engine reports it.
        PowerSwitchButton->SetDown(FFTCATInterface->PowerSwitch());
        PanelMeter->SetDigitalMeter(FFTCATInterface->DigitalMeter());
        PanelMeter->SetShowMeter(FFTCATInterface->ShowMeter());
    }
}

// --- Bar helpers -----------------------------------------------------------------

void TFTTransceiverPanelBase::SetBarPosition(widgets::TRCTrackBar* Bar, int32_t Value)
{
    // The mark goes first so that it is already in place if SetPosition raises the change handler,
    // which can then tell this move from one by the operator.
    Bar->SetUpdatingPosition(true);
    Bar->SetPosition(Value);
}

void TFTTransceiverPanelBase::SetBarPositionExp(widgets::TRCTrackBar* Bar, int32_t Value)
{
    Bar->SetUpdatingPosition(true);
    Bar->SetPositionExp(Value);
}

void TFTTransceiverPanelBase::SetBarRange(widgets::TRCTrackBar* Bar, int32_t Min, int32_t Max)
{
    // A mark would linger when no clamp happens, so the handler is held back instead.
    WithoutChange(Bar, [&] {
        // Narrowing a range can move the position: a bar at 200 given a maximum of 100 no longer
        // fits. With the handler held back, that correction is not sent to the engine as if the
        // operator had made it.
        Bar->SetMin(Min);
        Bar->SetMax(Max);
    });
}

void TFTTransceiverPanelBase::PlaceGlyphKey(widgets::TRCSpeedButton* Button, const QString& Glyph,
                                            const QRect& Geometry)
{
    Button->setGeometry(Geometry);
    Button->SetNumGlyphs(4);
    Button->SetSpacing(0);
    // An empty name keeps the image the button already has, while geometry, glyph count and
    // spacing are still applied. The count is set to 4 above, replacing whatever the builder
    // chose, such as the 2 of MenuButton.
    if (!Glyph.isEmpty())
        Button->LoadGlyph(Glyph);
}

void TFTTransceiverPanelBase::PlaceGlyphKeys(std::span<const TGlyphKey> Keys)
{
    // A null Glyph turns into an empty string, so such an entry moves the key and leaves its image
    // alone.
    for (const TGlyphKey& k : Keys)
        PlaceGlyphKey(k.Button, QLatin1String(k.Glyph), QRect(k.Left, k.Top, k.Width, k.Height));
}

void TFTTransceiverPanelBase::PlaceKnobs(std::span<const TKnobPlace> Knobs)
{
    // The table holds no size, so a knob keeps its own; PlaceIndicators does the same with the
    // receive and transmit indicators.
    for (const TKnobPlace& k : Knobs) {
        k.Knob->SetKnobType(k.Type);
        k.Knob->move(k.Left, k.Top);
    }
}

void TFTTransceiverPanelBase::PlaceIndicators(TTransceiver Model, std::span<const TIndicatorPlace> Indicators)
{
    for (const TIndicatorPlace& i : Indicators) {
        i.Button->SetTransceiver(Model);
        i.Button->SetVFOState(i.State);
        i.Button->move(i.Left, i.Top);
    }
}

// Receives the events of the five bars that CreateTrackBars puts under this filter, before the
// bars see them. Focus events call the enter and exit hooks, which a model overrides to press and
// release keys, and then go on to the bar as usual.
bool TFTTransceiverPanelBase::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched == FilterWidthABar)
            FilterWidthABarEnter(watched);
        else if (watched == IFShiftABar)
            IFShiftABarEnter(watched);
        else if (watched == NotchABar)
            NotchABarEnter(watched);
        else if (watched == VRFABar)
            VRFBarEnter(watched);
        else if (watched == ClarifierBar)
            ClarifierBarEnter(watched);
        break;
    // Width and shift alone have an exit hook. A model that presses a key on entering the notch or
    // VRF bar has to release it by other means; the FT-950, for one, sets its notch key from the
    // radio's notch report.
    case QEvent::FocusOut:
        if (watched == FilterWidthABar)
            FilterWidthABarExit(watched);
        else if (watched == IFShiftABar)
            IFShiftABarExit(watched);
        break;
    case QEvent::KeyPress: {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Keys without text, such as the arrows or a bare Shift, are left to the bar, so it can
        // still be moved from the keyboard.
        if (text.isEmpty())
            break;
        // The handlers get key by reference and take it by setting it to null. The filter then
        // returns true and the bar does not see the key; a character left unchanged returns false
        // and reaches the bar. Further characters of the text are not looked at.
        QChar key = text.at(0);
        if (watched == IFShiftABar)
            IFShiftABarKeyPress(watched, key);
        else if (watched == ClarifierBar)
            ClarifierBarKeyPress(watched, key);
        else
            break;
        // A handler that clears the character takes the key.
        return key.isNull();
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// --- Builders ----------------------------------------------------------------------

void TFTTransceiverPanelBase::CreatePopupMenus()
{
    // Makes a menu with a single item, owned by the panel. The item is handed back through the
    // reference parameter, and its number is kept in the action's data, while the menu carries its
    // own in the "Tag" property.
    auto makeMenu = [this](const QString& name, int tag, QAction*& item, const QString& itemName,
                           const QString& caption, int itemTag, void (TFTTransceiverPanelBase::*click)(QObject*)) {
        auto* menu = new QMenu(this);
        menu->setObjectName(name);
        menu->setProperty("Tag", tag);
        item = menu->addAction(caption);
        item->setObjectName(itemName);
        item->setData(itemTag);
        // The lambda keeps a copy of the action's pointer and passes it as Sender, so one click
        // method can serve several items.
        QAction* sender = item;
        connect(item, &QAction::triggered, this, [this, sender, click] { (this->*click)(sender); });
        return menu;
    };

    PopupAGCOff = makeMenu(QStringLiteral("PopupAGCOff"), 0, MIAGCOff, QStringLiteral("MIAGCOff"),
                           QStringLiteral("AGC off"), 0, &TFTTransceiverPanelBase::MIAGCOffClick);
    PopupTunerStart = makeMenu(QStringLiteral("PopupTunerStart"), 0, MIStartTuner, QStringLiteral("MIStartTuner"),
                               QStringLiteral("Start Tuner"), 0, &TFTTransceiverPanelBase::MIStartTunerClick);

    QMenu** popups[] = {&PopupKeyer1, &PopupKeyer2, &PopupKeyer3, &PopupKeyer4, &PopupKeyer5};
    QAction** items[] = {&MICWMessage1, &MICWMessage2, &MICWMessage3, &MICWMessage4, &MICWMessage5};
    // The two arrays run in step and must have the same length and order. Numbers shown and stored
    // start at 1: for i = 2 this fills PopupKeyer3 and MICWMessage3, both numbered 3, with the
    // caption ending in #3.
    for (int i = 0; i < 5; ++i) {
        const int n = i + 1;
        *popups[i] = makeMenu(QStringLiteral("PopupKeyer%1").arg(n), n, *items[i], QStringLiteral("MICWMessage%1").arg(n),
                              QStringLiteral("Set CW Keyer Memory Message #%1").arg(n), n,
                              &TFTTransceiverPanelBase::MICWMessageClick);
    }
}

// The two frequency readouts and the clarifier are children of the LCD, so their positions count
// from its corner: readout A at 216, 12 lies at 474, 32 on the panel. Moving the LCD carries them
// along.
void TFTTransceiverPanelBase::CreateDisplays()
{
    FTxDisplay = new widgets::TFTxDisplay(this);
    FTxDisplay->setObjectName(QStringLiteral("FTxDisplay"));
    FTxDisplay->move(258, 20);
    FTxDisplay->SetTransceiver(TTransceiver::FT2000);
    // The LCD's own click events stay unassigned in every panel.

    PanelFrequencyA = new widgets::TFTPanelFrequency(FTxDisplay);
    PanelFrequencyA->setObjectName(QStringLiteral("PanelFrequencyA"));
    PanelFrequencyA->move(216, 12);
    PanelFrequencyA->OnTuning = [this](int32_t value) { PanelFrequencyATuning(value); };

    PanelFrequencyB = new widgets::TFTPanelFrequency(FTxDisplay);
    PanelFrequencyB->setObjectName(QStringLiteral("PanelFrequencyB"));
    PanelFrequencyB->move(425, 18);
    PanelFrequencyB->SetDisplayType(widgets::TDisplayType::dtFT2K_B);
    PanelFrequencyB->OnTuning = [this](int32_t value) { PanelFrequencyBTuning(value); };

    PanelClarifier = new widgets::TFTPanelFrequency(FTxDisplay);
    PanelClarifier->setObjectName(QStringLiteral("PanelClarifier"));
    PanelClarifier->move(319, 57);
    PanelClarifier->SetDisplayType(widgets::TDisplayType::dtFT2K_Clarifier);
    PanelClarifier->OnClarifierChange = [this](int32_t value) { PanelClarifierClarifierChange(value); };

    PanelMeter = new widgets::TFTxMeter2(this);
    PanelMeter->setObjectName(QStringLiteral("PanelMeter"));
    PanelMeter->move(92, 21);
    PanelMeter->SetTransceiver(TTransceiver::FT2000);
    PanelMeter->OnShow = [this](bool value) { PanelMeterShowMeter(value); };

    TuningPanelB = new widgets::TTuningPanel3(this);
    TuningPanelB->setObjectName(QStringLiteral("TuningPanelB"));
    TuningPanelB->move(649, 344);
    // Only the width is set; the height is the one the widget chose for itself.
    TuningPanelB->resize(359, TuningPanelB->height());
    TuningPanelB->OnClarifierChange = [this](int32_t value) { TuningPanelBClarifierChange(value); };
    TuningPanelB->OnFrequencyChange = [this](TVFO vfo, int32_t frequency) { TuningPanelBFrequencyChange(vfo, frequency); };
    TuningPanelB->OnFrequencyRequest = [this] { TuningPanelBFrequencyRequest(); };
    TuningPanelB->OnSplit = [this] { TuningPanelBSplit(); };
    TuningPanelB->OnSplitClick = [this](int32_t tag) { TuningPanelBSplitClick(tag); };

    MemoryChannelPanel = new widgets::TMemoryChannelPanel(this);
    MemoryChannelPanel->setObjectName(QStringLiteral("MemoryChannelPanel"));
    // Lies exactly over TuningPanelB, with a height of its own, and above it because it is created
    // later. It starts hidden; shown, it covers the tuning panel. Moving or widening TuningPanelB
    // afterwards does not move this one, so a layout has to place both.
    MemoryChannelPanel->setGeometry(TuningPanelB->x(), TuningPanelB->y(), TuningPanelB->width(), 101);
    MemoryChannelPanel->hide();
}

void TFTTransceiverPanelBase::CreateDials()
{
    VFOMain = new widgets::TFTPanelDial(this);
    VFOMain->setObjectName(QStringLiteral("VFOMain"));
    VFOMain->move(478, 153);
    VFOMain->OnTuningStep = [this](widgets::TFTPanelDial* sender, int32_t step) { VFOMainTuningStep(sender, step); };

    VFOSub = new widgets::TFTPanelDial(this);
    VFOSub->setObjectName(QStringLiteral("VFOSub"));
    VFOSub->move(888, 233);
    // The step method is virtual, so a model's own version receives the turns although the binding
    // is made here.
    VFOSub->OnTuningStep = [this](widgets::TFTPanelDial* sender, int32_t step) { VFOSubTuningStep(sender, step); };
}

namespace {

// Sets up a button the caller has made and returns the same pointer; parent and handlers remain
// the caller's business. Taking a pointer lets rocker pass its TRCButton through as well. Spacing
// becomes 0 here, so a button that needs another value must set it after this call.
widgets::TRCSpeedButton* MakeButton(widgets::TRCSpeedButton* button, const char* name, int left, int top, int width,
                                    int height, const QString& hint, bool flat = true)
{
    button->setObjectName(QLatin1String(name));
    button->setGeometry(left, top, width, height);
    button->SetHint(hint);
    button->SetFlat(flat);
    button->SetSpacing(0);
    return button;
}

} // namespace

void TFTTransceiverPanelBase::CreateBandButtons()
{
    struct TBandKey {
        widgets::TRCSpeedButton** Button;
        const char* Name;
        int Left, Top;
        const char* Hint;
        int Tag;
    };
    // The tag tells the keys apart in their shared click method: the band in metres, with 999 for
    // GEN, which has no single band. The grid has columns at 710, 750 and 790 and rows 23 pixels
    // apart; its twelfth cell, at 790, 212, goes to the Enter key below, which has its own
    // handler.
    const TBandKey keys[] = {
        {&Band160Button, "Band160Button", 710, 143, "160m", 160},
        {&Band80Button, "Band80Button", 750, 143, "80m", 80},
        {&Band40Button, "Band40Button", 790, 143, "40m", 40},
        {&Band30Button, "Band30Button", 710, 166, "30m", 30},
        {&Band20Button, "Band20Button", 750, 166, "20m", 20},
        {&Band17Button, "Band17Button", 790, 166, "17m", 17},
        {&Band15Button, "Band15Button", 710, 189, "15m", 15},
        {&Band12Button, "Band12Button", 750, 189, "12m", 12},
        {&Band10Button, "Band10Button", 790, 189, "10m", 10},
        {&BandGenButton, "BandGenButton", 710, 212, "GEN", 999},
        {&Band6Button, "Band6Button", 750, 212, "6m", 6},
    };
    for (const TBandKey& key : keys) {
        auto* button = MakeButton(new widgets::TRCSpeedButton(this), key.Name, key.Left, key.Top, kStdWidth,
                                  kStdHeight, QString::fromUtf8(key.Hint));
        button->SetTag(key.Tag);
        // The lambda copies the button's pointer. It must not capture key, which refers to a table
        // that is gone when this method returns.
        button->OnClick = [this, button] { BandButtonClick(button); };
        *key.Button = button;
    }
    EnterButton = MakeButton(new widgets::TRCSpeedButton(this), "EnterButton", 790, 212, kStdWidth, kStdHeight,
                             QStringLiteral("Enter Frequency"));
    EnterButton->OnClick = [this] { EnterButtonClick(EnterButton); };
}

void TFTTransceiverPanelBase::CreateModeButtons()
{
    // Within this method the struct hides the TModeKey enumeration that the models use for modes;
    // the Tag numbers here are plain key numbers, not values of that enumeration.
    struct TModeKey {
        widgets::TRCSpeedButton** Button;
        const char* Name;
        int Left, Top;
        const char* Hint;
        int Tag;
    };
    // The tags are a contract with the click methods. The FT-950 switches on 1, 4 and 5 for its
    // LSB/USB, AM/FM and RTTY/PKT keys and takes other tags as CW, so renumbering a row changes
    // what its key sends.
    const TModeKey keys[] = {
        {&ModeLSBButton, "ModeLSBButton", 386, 172, "LSB", 1},
        {&ModeUSBButton, "ModeUSBButton", 384, 194, "USB", 2},
        {&ModeCWButton, "ModeCWButton", 384, 217, "CW", 3},
        {&ModeAMFMButton, "ModeAMFMButton", 386, 241, "AM/FM", 4},
        {&ModeRTTYButton, "ModeRTTYButton", 386, 264, "RTTY", 5},
        {&ModePKTButton, "ModePKTButton", 386, 287, "Packet", 6},
    };
    for (const TModeKey& key : keys) {
        auto* button = MakeButton(new widgets::TRCSpeedButton(this), key.Name, key.Left, key.Top, 26, 14,
                                  QString::fromUtf8(key.Hint), false);
        button->SetTag(key.Tag);
        button->OnClick = [this, button] { ModeButtonClick(button); };
        *key.Button = button;
    }
}

void TFTTransceiverPanelBase::CreateButtons()
{
    using widgets::TRCButton;
    using widgets::TRCSpeedButton;
    using Click = void (TFTTransceiverPanelBase::*)(QObject*);

    // A null click leaves OnClick unset, as for the F keys. The member pointer is called on this
    // panel, so a virtual click method reaches the model's override, with the button as its
    // Sender.
    auto speed = [this](const char* name, int left, int top, int width, int height, const QString& hint,
                        Click click, bool flat = true) {
        auto* button = MakeButton(new TRCSpeedButton(this), name, left, top, width, height, hint, flat);
        if (click)
            button->OnClick = [this, button, click] { (this->*click)(button); };
        return button;
    };
    auto rocker = [this](const char* name, int left, int top, const QString& hint, Click down, Click up) {
        auto* button = new TRCButton(this);
        MakeButton(button, name, left, top, kStdWidth, kStdHeight, hint);
        button->OnClickDown = [this, button, down] { (this->*down)(button); };
        button->OnClickUp = [this, button, up] { (this->*up)(button); };
        return button;
    };
    // Buttons with the same index form one group. With allowAllUp the group may have no key down,
    // which lets a key alone in its group, such as Lock, work as an on/off key.
    auto group = [](TRCSpeedButton* button, int index, bool allowAllUp = true) {
        button->SetGroupIndex(index);
        button->SetAllowAllUp(allowAllUp);
    };
    auto indicator = [this](const char* name, int left, int top, widgets::TVFOButtonType type, Click click) {
        auto* button = new widgets::TVFOABButton(this);
        button->setObjectName(QLatin1String(name));
        button->move(left, top);
        button->SetVFOButtonType(type);
        button->OnClick = [this, button, click] { (this->*click)(button); };
        return button;
    };
    using P = TFTTransceiverPanelBase;

    AGCButton = rocker("AGCButton", 291, 139, QStringLiteral("AGC"), &P::AGCButtonClickDown, &P::AGCButtonClickUp);
    AGCButton->SetPopupMenu(PopupAGCOff);

    AntennaTunerButton = speed("AntennaTunerButton", 8, 101, 21, 21, QStringLiteral("Antenna Tuner"),
                               &P::AntennaTunerButtonClick);
    AntennaTunerButton->SetPopupMenu(PopupTunerStart);

    AToBButton = MakeButton(new TRCSpeedButton(this), "AToBButton", 646, 174, 34, 16, QStringLiteral("VFO A to VFO B"));
    AToBButton->SetSpacing(4); // left at the button's default
    AToBButton->OnClick = [this] { AToBButtonClick(AToBButton); };

    AttenuatorButton = rocker("AttenuatorButton", 165, 139, QStringLiteral("Attenuator"),
                              &P::AttenuatorButtonClickDown, &P::AttenuatorButtonClickUp);

    AutoNotchAButton = speed("AutoNotchAButton", 909, 71, kStdWidth, kStdHeight,
                             QStringLiteral("Digital Notch Filter (Auto Notch)"), &P::AutoNotchAButtonClick);
    // Built and bound like the others but hidden, so a model that has the key can show it without
    // binding it.
    AutoNotchAButton->hide();

    BreakInButton = speed("BreakInButton", 182, 178, kStdWidth, kStdHeight, QStringLiteral("Break-In"),
                          &P::BreakInButtonClick);
    ClarifierClearButton = speed("ClarifierClearButton", 708, 309, kStdWidth, kStdHeight,
                                 QStringLiteral("Clear RX/TX Clarifier"), &P::ClarifierClearButtonClick);
    ClarifierRXButton = speed("ClarifierRXButton", 708, 256, kStdWidth, kStdHeight, QStringLiteral("RX Clarifier"),
                              &P::ClarifierRXButtonClick);
    ClarifierTXButton = speed("ClarifierTXButton", 708, 282, kStdWidth, kStdHeight, QStringLiteral("TX Clarifier"),
                              &P::ClarifierTXButtonClick);
    CWSpotButton = speed("CWSpotButton", 182, 213, kStdWidth, kStdHeight, QStringLiteral("CW Spot"),
                         &P::CWSpotButtonClick);
    DimmerSwitchButton = speed("DimmerSwitchButton", 46, 16, 31, 20, QStringLiteral("Dimmer"),
                               &P::DimmerSwitchButtonClick);
    DNRAButton = speed("DNRAButton", 909, 155, kStdWidth, kStdHeight, QStringLiteral("Digital Noise Reduction"),
                       &P::DNRAButtonClick);

    TRCSpeedButton** fKeys[] = {&F1Button, &F2Button, &F3Button, &F4Button, &F5Button};
    QMenu* keyerMenus[] = {PopupKeyer1, PopupKeyer2, PopupKeyer3, PopupKeyer4, PopupKeyer5};
    static const char* const fNames[] = {"F1Button", "F2Button", "F3Button", "F4Button", "F5Button"};
    // The keys stand 42 pixels apart, at 39, 81, 123, 165 and 207. Tag and menu share the
    // numbering from 1, so key F3, with i = 2, has tag 3 and opens PopupKeyer3.
    for (int i = 0; i < 5; ++i) {
        // Their left click belongs to the models.
        auto* button = speed(fNames[i], 39 + 42 * i, 310, 29, 15, QString(), nullptr);
        button->SetTag(i + 1);
        button->SetPopupMenu(keyerMenus[i]);
        *fKeys[i] = button;
    }

    FastStepButton = speed("FastStepButton", 632, 150, 27, 17, QStringLiteral("Fast"), &P::FastStepButtonClick);
    FastStepButton->SetNumGlyphs(4);
    group(FastStepButton, 73196);

    FunctionRXAButton = indicator("FunctionRXAButton", 435, 131, widgets::TVFOButtonType::vfoARX,
                                  &P::FunctionRXAButtonClick);
    FunctionRXBButton = indicator("FunctionRXBButton", 843, 193, widgets::TVFOButtonType::vfoBRX,
                                  &P::FunctionRXBButtonClick);
    // Both transmit indicators share one handler, while the receive ones have a handler apiece, so
    // a model can give A and B different steps.
    FunctionTXAButton = indicator("FunctionTXAButton", 633, 131, widgets::TVFOButtonType::vfoATX,
                                  &P::FunctionTXButtonClick);
    FunctionTXBButton = indicator("FunctionTXBButton", 969, 193, widgets::TVFOButtonType::vfoBTX,
                                  &P::FunctionTXButtonClick);

    IPOButton = rocker("IPOButton", 207, 139, QStringLiteral("IPO"), &P::IPOButtonClickDown, &P::IPOButtonClickUp);
    KeyerButton = speed("KeyerButton", 123, 139, kStdWidth, kStdHeight, QStringLiteral("Keyer"), &P::KeyerButtonClick);

    LockButton = speed("LockButton", 667, 150, 26, 16, QStringLiteral("Lock"), &P::LockButtonClick);
    LockButton->SetNumGlyphs(4);
    group(LockButton, 701);

    MemoryChannelToVFOAButton = speed("MemoryChannelToVFOAButton", 651, 250, 29, 16,
                                      QStringLiteral("Memory Channel to VFO A"), &P::MemoryChannelToVFOAButtonClick);
    MemoryChannelToVFOAButton->SetNumGlyphs(4);

    MenuButton = speed("MenuButton", 620, 307, 59, 12, QStringLiteral("Transceiver Menu"), &P::MenuButtonClick);
    MenuButton->SetNumGlyphs(2);

    MonitorButton = speed("MonitorButton", 38, 139, kStdWidth, kStdHeight, QStringLiteral("Monitor"),
                          &P::MonitorButtonClick);

    MOXButton = speed("MOXButton", 9, 56, 27, 17, QStringLiteral("MOX"), &P::MOXButtonClick);
    MOXButton->SetNumGlyphs(4);
    group(MOXButton, 500);

    NarrowButton = speed("NarrowButton", 424, 226, 23, 16, QStringLiteral("Narrow"), &P::NarrowButtonClick, false);
    group(NarrowButton, 745);

    NoiseBlankerButton = speed("NoiseBlankerButton", 333, 139, kStdWidth, kStdHeight, QStringLiteral("Noise Blanker"),
                               &P::NoiseBlankerButtonClick);

    PowerSwitchButton = speed("PowerSwitchButton", 6, 16, 33, 19, QStringLiteral("Power Switch"),
                              &P::PowerSwitchButtonClick, false);
    group(PowerSwitchButton, 100);
    PowerSwitchButton->SetLayout(widgets::TButtonLayout::blGlyphBottom);
    PowerSwitchButton->SetNumGlyphs(4);

    ProcessorButton = speed("ProcessorButton", 81, 139, kStdWidth, kStdHeight, QStringLiteral("Speech Processor"),
                            &P::ProcessorButtonClick);

    QMBRecallButton = speed("QMBRecallButton", 424, 198, 25, 16, QStringLiteral("QMB Recall"), &P::QMBRecallButtonClick,
                            false);
    QMBRecallButton->SetNumGlyphs(4);
    QMBStoreButton = speed("QMBStoreButton", 424, 174, 34, 16, QStringLiteral("QMB Store"), &P::QMBStoreButtonClick,
                           false);
    QMBStoreButton->SetNumGlyphs(4);

    RoofingFilterButton = rocker("RoofingFilterButton", 249, 139, QStringLiteral("Roofing Filter"),
                                 &P::RoofingFilterButtonClickDown, &P::RoofingFilterButtonClickUp);

    // The sub-dial function keys: 1..4 for VFO A (disabled until the models
    // enable them), 5..7 for VFO B, 8 the A/B key.
    struct TSDFKey {
        TRCSpeedButton** Button;
        const char* Name;
        int Left, Top, Width;
        const char* Hint;
        int Tag, Group;
        bool Enabled;
    };
    // Tags start at 0 while the names start at 1. The FT-950 casts the tag straight to
    // TSubDialFunction, so the rows must keep the order of that enumeration: SDF2Button has tag 1.
    // The groups 814, 816 and 813 keep the keys for VFO A, those for VFO B and the A/B key apart,
    // so a choice for one VFO does not release the choice for the other.
    const TSDFKey sdfKeys[] = {
        {&SDF1Button, "SDF1Button", 840, 219, 36, "Band", 0, 814, false},
        {&SDF2Button, "SDF2Button", 840, 246, 23, "MHz", 1, 814, false},
        {&SDF3Button, "SDF3Button", 840, 273, 25, "Memory Group", 2, 814, false},
        {&SDF4Button, "SDF4Button", 840, 300, 44, "Memory Channel", 3, 814, false},
        {&SDF5Button, "SDF5Button", 970, 219, 35, "Band", 4, 816, true},
        {&SDF6Button, "SDF6Button", 983, 246, 22, "MHz", 5, 816, true},
        {&SDF7Button, "SDF7Button", 982, 273, 23, "Fast", 6, 816, true},
        {&SDF8Button, "SDF8Button", 964, 300, 41, "A/B", 7, 813, true},
    };
    for (const TSDFKey& key : sdfKeys) {
        auto* button = speed(key.Name, key.Left, key.Top, key.Width, 16, QString::fromUtf8(key.Hint),
                             &P::SDFButtonClick, false);
        button->SetTag(key.Tag);
        group(button, key.Group);
        button->SetNumGlyphs(4);
        button->setEnabled(key.Enabled);
        *key.Button = button;
    }
    SDF8Button->SetDown(true);

    SplitButton = speed("SplitButton", 424, 250, 28, 16, QStringLiteral("Split"), &P::SplitButtonClick, false);
    group(SplitButton, 300);
    SplitButton->OnDblClick = [this] { SplitButtonDblClick(SplitButton); };

    SwapVFOButton = speed("SwapVFOButton", 655, 200, 25, 16, QStringLiteral("Swap VFOs"), &P::SwapVFOButtonClick);
    SwapVFOButton->SetNumGlyphs(4);

    TXWatchButton = speed("TXWatchButton", 424, 274, 39, 16, QStringLiteral("TX Watch"), &P::TXWatchButtonClick, false);
    // Shares group 300 with SplitButton, so the two are not down together, though both may be up.
    group(TXWatchButton, 300);
    TXWatchButton->SetNumGlyphs(4);

    VFOSelectAButton = speed("VFOSelectAButton", 383, 151, 30, 16, QStringLiteral("Select VFO A"),
                             &P::VFOSelectAButtonClick, false);
    // This group does not allow all keys up. With A pressed at the start, one of the two VFO keys
    // is down from the beginning.
    group(VFOSelectAButton, 711, false);
    VFOSelectAButton->SetNumGlyphs(4);
    VFOSelectAButton->SetDown(true);
    VFOSelectBButton = speed("VFOSelectBButton", 421, 151, 34, 16, QStringLiteral("Select VFO B"),
                             &P::VFOSelectBButtonClick, false);
    group(VFOSelectBButton, 711, false);
    VFOSelectBButton->SetNumGlyphs(4);

    VFOAToMemoryButton = speed("VFOAToMemoryButton", 640, 274, 40, 16, QStringLiteral("VFO A to Memory Channel"),
                               &P::VFOAToMemoryButtonClick);
    VFOAToMemoryButton->SetNumGlyphs(4);

    VMButton = speed("VMButton", 657, 225, 21, 16, QStringLiteral("VFO/Memory Mode"), &P::VMButtonClick);
    VMButton->SetNumGlyphs(4);

    VOXButton = speed("VOXButton", 47, 56, 27, 17, QStringLiteral("VOX"), &P::VOXButtonClick);
    VOXButton->SetNumGlyphs(4);
    group(VOXButton, 501);
}

void TFTTransceiverPanelBase::CreateKnobs()
{
    struct TKnob {
        widgets::TFTPanelKnob** Knob;
        const char* Name;
        int Left, Top;
    };
    const TKnob knobs[] = {
        {&KnobAFGainRFGainA, "KnobAFGainRFGainA", 318, 247}, {&KnobAFGainRFGainB, "KnobAFGainRFGainB", 241, 247},
        {&KnobMicPwr, "KnobMicPwr", 27, 247},                {&KnobMonitorProcessor, "KnobMonitorProcessor", 104, 174},
        {&KnobNBSQLA, "KnobNBSQLA", 318, 174},               {&KnobVOXDelay, "KnobVOXDelay", 104, 247},
        {&KnobSpeedPitch, "KnobSpeedPitch", 241, 174},
    };
    // The models choose the knob types and bind the knobs' events.
    for (const TKnob& k : knobs) {
        auto* knob = new widgets::TFTPanelKnob(this);
        knob->setObjectName(QLatin1String(k.Name));
        knob->move(k.Left, k.Top);
        *k.Knob = knob;
    }
}

void TFTTransceiverPanelBase::CreateTrackBars()
{
    using Change = void (TFTTransceiverPanelBase::*)(QObject*);
    using P = TFTTransceiverPanelBase;
    struct TBar {
        widgets::TRCTrackBar** Bar;
        const char* Name;
        int Left;
        Change OnChange;
    };
    // In tab order.
    const TBar bars[] = {
        {&PowerControlBar, "PowerControlBar", 12, &P::PowerControlBarChange},
        {&MicGainBar, "MicGainBar", 44, &P::MicGainBarChange},
        {&ProcessorLevelBar, "ProcessorLevelBar", 68, &P::ProcessorLevelBarChange},
        {&VoxGainBar, "VoxGainBar", 92, &P::VoxGainBarChange},
        {&VoxDelayBar, "VoxDelayBar", 116, &P::VoxDelayBarChange},
        {&MonitorBar, "MonitorBar", 148, &P::MonitorBarChange},
        {&KeySpeedBar, "KeySpeedBar", 189, &P::KeySpeedBarChange},
        {&KeyPitchBar, "KeyPitchBar", 213, &P::KeyPitchBarChange},
        {&NoiseBlankerABar, "NoiseBlankerABar", 252, &P::NoiseBlankerABarChange},
        {&RFGainABar, "RFGainABar", 276, &P::RFGainABarChange},
        {&AFGainABar, "AFGainABar", 324, &P::AFGainABarChange},
        {&SquelchABar, "SquelchABar", 385, &P::SquelchABarChange},
        {&FilterWidthABar, "FilterWidthABar", 428, &P::FilterWidthABarChange},
        {&IFShiftABar, "IFShiftABar", 460, &P::IFShiftABarChange},
        {&NotchABar, "NotchABar", 501, &P::NotchABarChange},
        {&ContourLevelABar, "ContourLevelABar", 525, &P::ContourLevelABarChange},
        {&DNRABar, "DNRABar", 549, &P::DNRABarChange},
        {&VRFABar, "VRFABar", 573, &P::VRFABarChange},
        {&ClarifierBar, "ClarifierBar", 608, &P::ClarifierBarChange},
    };
    // Links the bars in table order: the first has no predecessor, and each later one is placed
    // behind the bar before it. Reordering the rows therefore changes the path of the Tab key,
    // even though the positions come from Left.
    QWidget* previous = nullptr;
    for (const TBar& b : bars) {
        auto* bar = new widgets::TRCTrackBar(this);
        bar->setObjectName(QLatin1String(b.Name));
        bar->setGeometry(b.Left, kBarTop, kBarWidth, kBarHeight);
        const Change change = b.OnChange;
        // The handler is live from here on, before ranges and positions are set. This is why
        // InitTrackBars has to hold it back while it fills in its values.
        bar->OnChange = [this, bar, change] { (this->*change)(bar); };
        if (previous)
            setTabOrder(previous, bar);
        previous = bar;
        *b.Bar = bar;
    }
    // The chain runs on from the clarifier bar into the tuning panel, which must already exist.
    setTabOrder(previous, TuningPanelB);

    // Enter, exit and key handlers.
    for (widgets::TRCTrackBar* bar : {FilterWidthABar, IFShiftABar, NotchABar, VRFABar, ClarifierBar})
        bar->installEventFilter(this);
}

void TFTTransceiverPanelBase::CreateLabels()
{
    struct TLabel {
        widgets::TRCLabel** Label;
        const char* Name;
        int Left, Width, Height;
        const char* Hint;
    };
    const TLabel labels[] = {
        {&PowerControlLabel, "PowerControlLabel", 11, 23, 13, ""},
        {&MicGainLabel, "MicGainLabel", 43, 23, 10, ""},
        {&ProcessorLevelLabel, "ProcessorLevelLabel", 67, 23, 13, ""},
        {&VoxGainLabel, "VoxGainLabel", 91, 23, 10, ""},
        {&VoxDelayLabel, "VoxDelayLabel", 115, 23, 10, ""},
        {&MonitorLabel, "MonitorLabel", 147, 23, 13, ""},
        {&KeySpeedLabel, "KeySpeedLabel", 200, 32, 10, ""},
        {&KeyPitchLabel, "KeyPitchLabel", 216, 26, 10, ""},
        {&NoiseBlankerALabel, "NoiseBlankerALabel", 251, 23, 10, ""},
        {&FilterWidthALabel, "FilterWidthALabel", 420, 36, 10, ""},
        {&IFShiftALabel, "IFShiftALabel", 454, 33, 10, ""},
        {&NotchALabel, "NotchALabel", 497, 30, 10, "Notch Level"},
        {&ContourLevelALabel, "ContourLevelALabel", 525, 30, 10, "Contour Level"},
        {&DNRALabel, "DNRALabel", 550, 30, 10, "Noise Reduction Level"},
        {&VRFALabel, "VRFALabel", 575, 36, 10, "VRF Level"},
        {&ClarifierLabel, "ClarifierLabel", 600, 41, 13, ""},
    };
    for (const TLabel& l : labels) {
        auto* label = new widgets::TRCLabel(this);
        label->setObjectName(QLatin1String(l.Name));
        // These widths are provisional: InitLabels sets them again from its own table, for example
        // 41 becoming 30 for the clarifier. The heights given here remain.
        label->setGeometry(l.Left, kLabelTop, l.Width, l.Height);
        label->setToolTip(QString::fromUtf8(l.Hint));
        *l.Label = label;
    }
}

void TFTTransceiverPanelBase::InitTrackBars()
{
    using widgets::TColorStyle;
    // An empty optional means that the setter is not called and the bar keeps its own default; it
    // does not mean zero. MicGainBar, for example, gets a maximum of 255 but no minimum or
    // position.
    struct TBarInit {
        widgets::TRCTrackBar* Bar;
        std::optional<int32_t> Min, Max, PageSize, Position;
        TColorStyle Style;
        std::optional<int32_t> Ticks;
        const char* Hint; // nullptr: none
        bool Enabled;
    };
    const auto none = std::nullopt;
    const auto red = TColorStyle::scsRed;
    const auto green = TColorStyle::scsGreen;
    const TBarInit bars[] = {
        {PowerControlBar, 0, 255, 5, 5, red, 25, "RF Output Power 5W", true},
        {MicGainBar, none, 255, 5, none, red, 25, "Mic Gain Level 0", true},
        {ProcessorLevelBar, none, none, 32, none, red, 25, "Processor Level 0", false},
        {VoxGainBar, none, none, 5, none, red, 25, "VOX Gain", true},
        {VoxDelayBar, none, none, none, 20, red, 50, "CW Break-In Delay Time", true},
        {MonitorBar, none, 255, 32, none, red, 25, nullptr, false},
        {KeySpeedBar, 4, 60, 2, 25, red, 6, "25 WPM / 125 CPM", true},
        {KeyPitchBar, none, none, none, 10, red, none, "800 Hz", true},
        {NoiseBlankerABar, none, 255, 32, none, green, 25, "Noise Blanker Level", false},
        {RFGainABar, none, 255, 16, 255, green, 25, "RF Gain Main Receiver", true},
        {AFGainABar, none, 255, 16, none, green, 25, "AF Gain Main Receiver", true},
        {SquelchABar, none, 255, 16, none, green, 25, "Squelch Level", true},
        {FilterWidthABar, none, 31, 2, 16, green, 4, "IF Width", true},
        {IFShiftABar, -1000, 1000, 10, none, green, 200, "IF Shift", true},
        {NotchABar, none, none, 10, 150, green, 50, "Notch Level", false},
        {ContourLevelABar, none, none, 5, 15, green, 5, "Contour Level", false},
        {DNRABar, 1, 15, 2, 1, green, 2, "Noise Reduction Level", false},
        {VRFABar, 0, 255, 5, 128, green, 48, "\xC2\xB5Tune/VRF position", false},
        {ClarifierBar, -9999, 9999, 10, none, green, 2000, "Clarifier", true},
    };
    // Construction values are no operator's doing: the engine hears none of them.
    for (const TBarInit& b : bars) {
        widgets::TRCTrackBar* bar = b.Bar;
        // The position comes last, when the range already admits it: the 255 of RFGainABar needs
        // its maximum of 255 first, and the 25 of KeySpeedBar lies within 4 to 60. Set earlier, a
        // value could be clamped to the bar's default range.
        WithoutChange(bar, [&] {
            if (b.Min)
                bar->SetMin(*b.Min);
            if (b.Max)
                bar->SetMax(*b.Max);
            if (b.PageSize)
                bar->SetPageSize(*b.PageSize);
            if (b.Position)
                bar->SetPosition(*b.Position);
        });
        bar->SetColorStyle(b.Style);
        if (b.Ticks)
            bar->TickMark().SetShowImageAtSteps(*b.Ticks);
        // The hints are UTF-8: the micro sign in the VRF hint is the two bytes C2 B5, which a
        // Latin-1 conversion would turn into two characters.
        if (b.Hint)
            bar->setToolTip(QString::fromUtf8(b.Hint));
        // Bars such as notch, contour and noise reduction start disabled. Code that moves the
        // focus to a bar has to reckon with that; the FT-950's contour key tests isEnabled first.
        bar->setEnabled(b.Enabled);
        // Takes the height of the whole row from PowerControlBar. If that bar was moved before
        // CreateWnd, the others follow it and keep their own x, while a vertical position given to
        // another bar by then is lost.
        bar->move(bar->x(), PowerControlBar->y());
    }
}

void TFTTransceiverPanelBase::InitLabels()
{
    using widgets::TAlignment;
    struct TLabelInit {
        widgets::TRCLabel* Label;
        int Width;
        std::optional<TAlignment> Alignment; // none: the label's own, and it keeps sizing itself
        const char* Text;
    };
    const auto centre = TAlignment::taCenter;
    // The bars' handlers are held back during InitTrackBars, so nothing derives these texts from
    // the positions; the two tables must be kept in step by hand. Power position 5 stands here as
    // "5 W" and key speed 25 as "25", while notch position 150 and contour position 15 both read
    // "1500".
    const TLabelInit labels[] = {
        {PowerControlLabel, 23, centre, "5 W"},
        {MicGainLabel, 23, centre, "0"},
        {ProcessorLevelLabel, 23, centre, "0"},
        {VoxGainLabel, 23, centre, "0"},
        {VoxDelayLabel, 23, centre, "0"},
        {MonitorLabel, 23, centre, "0"},
        {KeySpeedLabel, 32, TAlignment::taRightJustify, "25"},
        {KeyPitchLabel, 26, std::nullopt, "800 Hz"},
        {NoiseBlankerALabel, 23, centre, "0"},
        {FilterWidthALabel, 36, centre, "800"},
        {IFShiftALabel, 33, centre, "0"},
        {NotchALabel, 28, centre, "1500"},
        {ContourLevelALabel, 30, centre, "1500"},
        {DNRALabel, 28, centre, "01"},
        {VRFALabel, 28, centre, "128"},
        {ClarifierLabel, 30, centre, "0 Hz"},
    };
    const QFont font = widgets::MapFontPixels(QStringLiteral("Small Fonts"), 8);
    for (const TLabelInit& l : labels) {
        widgets::TRCLabel* label = l.Label;
        label->resize(l.Width, label->height());
        if (l.Alignment)
            label->setAlignment(widgets::ToQtAlignment(*l.Alignment, widgets::TVerticalAlignment::taAlignTop));
        label->SetDisableTheme(true);
        label->setAutoFillBackground(false);
        label->setFont(font);
        label->SetFontColor(widgets::FromBGR(kLabelColor));
        label->setText(QString::fromUtf8(l.Text));
    }
    // Its own colour is kept, though as a transparent label it never shows.
    QPalette p = NoiseBlankerALabel->palette();
    p.setColor(QPalette::Window, widgets::FromBGR(kPanelColor));
    NoiseBlankerALabel->setPalette(p);
}

// --- Engine binding ----------------------------------------------------------------

template <typename... Args>
void TFTTransceiverPanelBase::Bind(std::function<void(Args...)>& event,
                                   void (TFTTransceiverPanelBase::*handler)(Args...))
{
    // Replaces whatever the event held, as an event has room for one handler: the last panel to
    // bind gets it. A named slot type is stored instead of a lambda so that Unbind can recognise
    // it again.
    event = TPanelSlot<Args...>{FSelf, handler};
}

template <typename... Args>
void TFTTransceiverPanelBase::Unbind(std::function<void(Args...)>& event)
{
    // Only this panel's binding: another panel may have taken the event since.
    const auto* slot = event.template target<TPanelSlot<Args...>>();
    // target() gives null when the event is empty or holds a callable of another type, and the
    // event is then left alone. A slot of the same type belonging to another panel has a different
    // cell and also stays.
    if (slot && slot->Panel == FSelf)
        event = nullptr;
}

// The one list of engine events, walked both to bind and to unbind, so an event added here is also
// released when the engine changes or the panel goes. Bind deduces its argument types from the
// event and the handler together, so a row whose signatures differ does not compile. An event left
// out of the list does not reach the panel.
template <typename Visit>
void TFTTransceiverPanelBase::VisitCATEvents(TFTCATInterface& e, Visit&& visit)
{
    using P = TFTTransceiverPanelBase;
    // Member pointers to virtual hooks dispatch virtually, so a model's
    // override receives the event.
    visit(e.OnAFGain, &P::FTCATInterfaceAFGain);
    visit(e.OnAGC, &P::FTCATInterfaceAGC);
    visit(e.OnAPFOffset, &P::FTCATInterfaceAPFOffset);
    visit(e.OnAntenna, &P::FTCATInterfaceAntenna);
    visit(e.OnAntennaRX, &P::FTCATInterfaceAntennaRX);
    visit(e.OnAntennaTuner, &P::FTCATInterfaceAntennaTuner);
    visit(e.OnAttenuator, &P::FTCATInterfaceAttenuator);
    visit(e.OnAutoNotch, &P::FTCATInterfaceAutoNotch);
    visit(e.OnBand, &P::FTCATInterfaceBand);
    visit(e.OnBandSelect, &P::FTCATInterfaceBandSelect);
    visit(e.OnBargraph, &P::FTCATInterfaceBargraph);
    visit(e.OnBreakIn, &P::FTCATInterfaceBreakIn);
    visit(e.OnBusy, &P::FTCATInterfaceBusy);
    visit(e.OnCAT, &P::FTCATInterfaceCAT);
    visit(e.OnClarifierOffset, &P::FTCATInterfaceClarifierOffset);
    visit(e.OnClarifierRange, &P::FTCATInterfaceClarifierRange);
    visit(e.OnClarifierRX, &P::FTCATInterfaceClarifierRX);
    visit(e.OnClarifierTX, &P::FTCATInterfaceClarifierTX);
    visit(e.OnClassA, &P::FTCATInterfaceClassA);
    visit(e.OnContour, &P::FTCATInterfaceContour);
    visit(e.OnContourGain, &P::FTCATInterfaceContourGain);
    visit(e.OnContourLevel, &P::FTCATInterfaceContourLevel);
    visit(e.OnCWBreakInDelay, &P::FTCATInterfaceCWBreakInDelay);
    visit(e.OnCWSpot, &P::FTCATInterfaceCWSpot);
    visit(e.OnDigitalMeter, &P::FTCATInterfaceDigitalMeter);
    visit(e.OnDimmerSwitch, &P::FTCATInterfaceDimmerSwitch);
    visit(e.OnDSPButton, &P::FTCATInterfaceDSPButton);
    // Fast step has an event for A and another for B, as do lock and mode, whereas events such as
    // OnFrequency carry the VFO as an argument to a single handler.
    visit(e.OnFastStepA, &P::FTCATInterfaceFastStepA);
    visit(e.OnFastStepB, &P::FTCATInterfaceFastStepB);
    visit(e.OnFrequency, &P::FTCATInterfaceFrequency);
    visit(e.OnFilterChange, &P::FTCATInterfaceFilterChange);
    visit(e.OnFilterWidth, &P::FTCATInterfaceFilterWidth);
    visit(e.OnFunctionRX, &P::FTCATInterfaceFunctionRX);
    visit(e.OnFunctionTX, &P::FTCATInterfaceFunctionTX);
    visit(e.OnIFShift, &P::FTCATInterfaceIFShift);
    visit(e.OnIPO, &P::FTCATInterfaceIPO);
    visit(e.OnIsTuning, &P::FTCATInterfaceIsTuning);
    visit(e.OnKeyer, &P::FTCATInterfaceKeyer);
    visit(e.OnKeyPitch, &P::FTCATInterfaceKeyPitch);
    visit(e.OnKeySpeed, &P::FTCATInterfaceKeySpeed);
    visit(e.OnLockA, &P::FTCATInterfaceLockA);
    visit(e.OnLockB, &P::FTCATInterfaceLockB);
    visit(e.OnNotch, &P::FTCATInterfaceNotch);
    visit(e.OnNotchLevel, &P::FTCATInterfaceNotchLevel);
    visit(e.OnMemoryChannel, &P::FTCATInterfaceMemoryChannel);
    visit(e.OnMeter, &P::FTCATInterfaceMeter);
    visit(e.OnMeterSwitch, &P::FTCATInterfaceMeterSwitch);
    visit(e.OnMicGain, &P::FTCATInterfaceMicGain);
    visit(e.OnModeA, &P::FTCATInterfaceModeA);
    visit(e.OnModeB, &P::FTCATInterfaceModeB);
    visit(e.OnMonitor, &P::FTCATInterfaceMonitor);
    visit(e.OnMonitorLevel, &P::FTCATInterfaceMonitorLevel);
    visit(e.OnMOX, &P::FTCATInterfaceMOX);
    visit(e.OnNarrow, &P::FTCATInterfaceNarrow);
    visit(e.OnNoiseBlanker, &P::FTCATInterfaceNoiseBlanker);
    visit(e.OnNoiseBlankerLevel, &P::FTCATInterfaceNoiseBlankerLevel);
    visit(e.OnNoiseReduction, &P::FTCATInterfaceNoiseReduction);
    visit(e.OnNoiseReductionLevel, &P::FTCATInterfaceNoiseReductionLevel);
    visit(e.OnPowerControl, &P::FTCATInterfacePowerControl);
    visit(e.OnPowerControlWatt, &P::FTCATInterfacePowerControlWatt);
    visit(e.OnPowerSwitch, &P::FTCATInterfacePowerSwitch);
    visit(e.OnProcessor, &P::FTCATInterfaceProcessor);
    visit(e.OnProcessorLevel, &P::FTCATInterfaceProcessorLevel);
    visit(e.OnRadioInformationClassA, &P::FTCATInterfaceRadioInformationClassA);
    visit(e.OnRadioInformationHiSWR, &P::FTCATInterfaceRadioInformationHiSWR);
    visit(e.OnRadioInformationMicEq, &P::FTCATInterfaceRadioInformationMicEq);
    visit(e.OnRadioInformationPlay, &P::FTCATInterfaceRadioInformationPlay);
    visit(e.OnRadioInformationRec, &P::FTCATInterfaceRadioInformationRec);
    visit(e.OnResolution, &P::FTCATInterfaceResolution);
    visit(e.OnRFGain, &P::FTCATInterfaceRFGain);
    visit(e.OnRoofingFilter, &P::FTCATInterfaceRoofingFilter);
    visit(e.OnShowMeterMeter, &P::FTCATInterfaceShowMeterMeter);
    visit(e.OnSMeter, &P::FTCATInterfaceSMeter);
    visit(e.OnSquelch, &P::FTCATInterfaceSquelch);
    visit(e.OnSubDialFunction, &P::FTCATInterfaceSubDialFunction);
    visit(e.OnTXSet, &P::FTCATInterfaceTXSet);
    visit(e.OnTXWatch, &P::FTCATInterfaceTXWatch);
    visit(e.OnVFOMemoryMode, &P::FTCATInterfaceVFOMemoryMode);
    visit(e.OnVFOSelect, &P::FTCATInterfaceVFOSelect);
    visit(e.OnVox, &P::FTCATInterfaceVox);
    visit(e.OnVoxDelay, &P::FTCATInterfaceVoxDelay);
    visit(e.OnVoxGain, &P::FTCATInterfaceVoxGain);
    visit(e.OnVRF, &P::FTCATInterfaceVRF);
}

void TFTTransceiverPanelBase::AssignCATEvents()
{
    // Lets CreateWnd run before an engine is set, and lets SetFTCATInterface pass null. Binding
    // twice is harmless, as the second slot replaces an equal one.
    if (!FFTCATInterface)
        return;
    // The events differ in their argument types, so the visitor is a generic lambda and Bind is
    // instantiated for each signature.
    VisitCATEvents(*FFTCATInterface, [this](auto& event, auto handler) { Bind(event, handler); });
}

// Takes the engine as a parameter because SetFTCATInterface releases the old one while the member
// still points to it. The handler of each row is ignored: Unbind goes by the panel's cell, so an
// event that another panel has taken over in the meantime keeps its new handler.
void TFTTransceiverPanelBase::UnassignCATEvents(TFTCATInterface& engine)
{
    VisitCATEvents(engine, [this](auto& event, auto) { Unbind(event); });
}

} // namespace panels
