// The main window's actions, their menus and the handlers of the actions
// that open something.
#include "shell/MainForm.h"
#include "shell/FlexControlSettings.h"
#include "panels/YaesuRotatorPanel.h"
#include "shell/Settings.h"
#include "shell/MainStatusBar.h"
#include "platform/audio/WaveDeviceFactory.h"

#include "accessories/CWPanel.h"
#include "accessories/DataModuleMessages.h"

#include "accessories/DataModuleRTTY.h"
#include "accessories/RTTYPanel.h"

#include "core/modules/DataModule.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "core/FTCATInterface.h"
#include "core/ModelProfile.h"
#include "dxcluster/DataModuleDXCluster.h"
#include "dxcluster/views/Bandmap.h"
#include "dxcluster/views/DownloadDataFiles.h"
#include "dxcluster/views/DXTelnetPanel.h"
#include "logforms/LogPanel.h"
#include "logforms/LogbookPanel.h"
#include "panels/TXAudioSettingsForm.h"
#include "platform/MessageBox.h"
#include "widgets/About.h"
#include "shell/EnterFrequency.h"
#include "platform/ModalDialog.h"
#include "shell/MenuSettings.h"
#include "shell/Playback.h"
#include "logforms/DataModuleLog.h"
#include "logforms/LoTWDownloadDlg.h"
#include "widgets/RCLabel.h"
#include "widgets/WebPages.h"

#include <QAction>
#include <QApplication>
#include <QActionGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>

#include <exception>
#include <map>

namespace {

using Qt::ALT;
using Qt::CTRL;
using Qt::SHIFT;

// A menu item with a caption of its own that runs an action and follows
// its enabled and visible state.
QAction* AddItem(QMenu* menu, QAction* action, const QString& caption)
{
    QAction* item = menu->addAction(caption);
    // The item's name comes from the action's, so the action must already be named:
    // TXAudioSettingsAction gives MITXAudioSettingsAction.
    item->setObjectName(QStringLiteral("MI") + action->objectName());
    // The click is passed on to the action, so whatever is connected to the action runs just as it
    // does for its key. The item has no shortcut of its own, which leaves the key with the action
    // alone.
    QObject::connect(item, &QAction::triggered, action, &QAction::trigger);
    const auto follow = [item, action] {
        item->setEnabled(action->isEnabled());
        item->setVisible(action->isVisible());
    };
    // With the item as context object, the connection ends when the item is deleted, so the lambda
    // cannot run on a dead item.
    QObject::connect(action, &QAction::changed, item, follow);
    // The changed signal reports later changes only, so the state the action has now is copied
    // once by hand. An action that is already disabled would otherwise get an enabled item.
    follow();
    return item;
}

} // namespace

// Builds the window's actions and connects most of them. It must run before CreateMenus, which
// puts these pointers into menus, and after the tab sheets are created, because the tab helper
// stores the sheet pointers it is given at this moment.
void TMainForm::CreateActions()
{
    // Every action made here is a direct child of the window, and YieldShortcutsTo relies on that
    // to find them. Without keys the action simply gets an empty shortcut list.
    auto make = [this](const char* name, const QString& caption, QList<QKeySequence> keys = {}) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcuts(keys);
        // Adding the action to the window itself makes its keys work throughout the window, even
        // for an action that sits in no menu.
        addAction(a);
        return a;
    };
    // The handlers take no argument, so the checked flag that triggered carries is dropped here. A
    // handler that needs it has to read it from its action.
    auto on = [this](QAction* a, void (TMainForm::*handler)()) {
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    auto tab = [this](QAction* a, QWidget* tabSheet) {
        connect(a, &QAction::triggered, this, [this, tabSheet] { ShowTab(tabSheet); });
    };
    // Qt flips a checkable action before it emits triggered, so the handler already finds the new
    // state. Capturing by reference is fine because toggle is called only inside this function;
    // the connection that outlives it is made by on, which captures by value.
    auto toggle = [&](const char* name, const QString& caption, QList<QKeySequence> keys,
                      void (TMainForm::*handler)()) {
        QAction* a = make(name, caption, keys);
        a->setCheckable(true);
        on(a, handler);
        return a;
    };

    TransmitAction = make("TransmitAction", QStringLiteral("&Transmit"), {Qt::Key_F12});
    on(TransmitAction, &TMainForm::TransmitActionExecute);
    BandmapAction = make("BandmapAction", QStringLiteral("&Band Map"), {CTRL | Qt::Key_A});
    tab(BandmapAction, TabSheetBandmap);
    // Slots run in the order they were connected, so the tab has been shown by the time the focus
    // is set. Connecting this before the tab helper would aim the focus at a page that may still
    // be hidden.
    connect(BandmapAction, &QAction::triggered, this, [this] { Bandmap->setFocus(); });
    // The second key of a toggle is its menu item's.
    CWPanelAction = toggle("CWPanelAction", QStringLiteral("&CW Keyboard"),
                           {CTRL | SHIFT | Qt::Key_C, CTRL | ALT | Qt::Key_C}, &TMainForm::CWPanelActionExecute);
    MessagePanelAction = toggle("MessagePanelAction", QStringLiteral("CW &Messages"), {CTRL | ALT | Qt::Key_M},
                                &TMainForm::MessagePanelActionExecute);
    ExitAction = make("ExitAction", QStringLiteral("E&xit"));
    connect(ExitAction, &QAction::triggered, this, &QWidget::close);
    AboutAction = make("AboutAction", QStringLiteral("&About..."));
    on(AboutAction, &TMainForm::AboutActionExecute);
    CATMonitorAction = make("CATMonitorAction", QStringLiteral("&CAT Monitor"));
    CATMonitorAction->setCheckable(true);
    on(CATMonitorAction, &TMainForm::CATMonitorActionExecute);
    StatusRequestAction = make("StatusRequestAction", QStringLiteral("&Status Request"));
    on(StatusRequestAction, &TMainForm::StatusRequestActionExecute);
    DXClusterAction = make("DXClusterAction", QStringLiteral("&DX Cluster"));
    tab(DXClusterAction, TabSheetDXCluster);
    DXCSendCommandAction = make("DXCSendCommandAction", QStringLiteral("&Send Command"), {ALT | Qt::Key_T});
    // A disabled action ignores its key too, so Alt+T does nothing until the action is enabled.
    DXCSendCommandAction->setEnabled(false);
    tab(DXCSendCommandAction, TabSheetDXCluster);
    connect(DXCSendCommandAction, &QAction::triggered, this, [this] { DXTelnetPanel->DXCSendEdit->setFocus(); });
    DXSpotsAction = make("DXSpotsAction", QStringLiteral("DX &Spots"), {CTRL | Qt::Key_X});
    tab(DXSpotsAction, TabSheetDXSpots);
    LogWindowAction = toggle("LogWindowAction", QStringLiteral("&Log Window"),
                             {CTRL | SHIFT | Qt::Key_L, CTRL | ALT | Qt::Key_L}, &TMainForm::LogWindowActionExecute);
    SettingsAction = make("SettingsAction", QStringLiteral("&Settings"), {CTRL | ALT | Qt::Key_S});
    on(SettingsAction, &TMainForm::SettingsActionExecute);
    RCMPanelAction = toggle("RCMPanelAction", QStringLiteral("Remote Connection Moni&tor"),
                            {CTRL | SHIFT | Qt::Key_O, CTRL | ALT | Qt::Key_O}, &TMainForm::RCMPanelActionExecute);
    HelpWebsiteAction = make("HelpWebsiteAction", QStringLiteral("Mavrotel Website..."));
    on(HelpWebsiteAction, &TMainForm::HelpWebsiteActionExecute);
    HelpOnlineDocAction = make("HelpOnlineDocAction", QStringLiteral("Mavrotel Online Documentation..."));
    on(HelpOnlineDocAction, &TMainForm::HelpOnlineDocActionExecute);
    TXAudioSettingsAction = make("TXAudioSettingsAction", QStringLiteral("FT-2000 &Microphone Equalizer"));
    on(TXAudioSettingsAction, &TMainForm::TXAudioSettingsActionExecute);
    PlaybackWindowAction = make("PlaybackWindowAction", QStringLiteral("&Playback Channels"),
                                {CTRL | SHIFT | Qt::Key_P, CTRL | ALT | Qt::Key_P});
    PlaybackWindowAction->setCheckable(true);
    on(PlaybackWindowAction, &TMainForm::PlaybackWindowActionExecute);

    // The exclusive group keeps at most one of the three views checked, and triggering one
    // unchecks the others.
    FViewGroup = new QActionGroup(this);
    FViewGroup->setExclusive(true);
    ViewBasicAction = make("ViewBasicAction", QStringLiteral("&Basic"));
    ViewCompactAction = make("ViewCompactAction", QStringLiteral("&Compact"));
    ViewWideAction = make("ViewWideAction", QStringLiteral("&Wide"));
    // The numbers are the values stored in CompactView: 0 for wide, 1 for compact, 2 for basic.
    // They go into the settings object, so an entry added here needs a number of its own and the
    // existing ones have to stay.
    const std::pair<QAction*, uint8_t> views[] = {{ViewWideAction, 0}, {ViewCompactAction, 1}, {ViewBasicAction, 2}};
    for (const auto& [action, view] : views) {
        action->setCheckable(true);
        FViewGroup->addAction(action);
        // The value is copied into the lambda because the array is gone once this function
        // returns. CompactView is written before ViewActionExecute runs, since that handler takes
        // no argument telling it which view was picked.
        connect(action, &QAction::triggered, this, [this, view = view] {
            DMIni().CompactView = view;
            ViewActionExecute();
        });
    }
    // Runs the same handler as the three views but leaves CompactView as it stands, so it can be
    // triggered to go through the view code again without choosing another view.
    ViewAction = make("ViewAction", QStringLiteral("View"));
    on(ViewAction, &TMainForm::ViewActionExecute);

    FlexControlAction = make("FlexControlAction", QStringLiteral("FlexControl..."));
    // Shown only while the knob module is there and in use.
    connect(FlexControlAction, &QAction::triggered, this, [this] {
        // The dialog takes the module by reference, so the pointer is tested at each trigger and
        // not once when the action is connected.
        if (!FFlexControl)
            return;
        TFlexControlForm dialog(*FFlexControl, this);
        platform::RunModal(dialog);
    });
    YaesuRotatorAction = toggle("YaesuRotatorAction", QStringLiteral("&YAESU Rotator"),
                                {CTRL | SHIFT | Qt::Key_Y, CTRL | ALT | Qt::Key_Y}, &TMainForm::YaesuRotatorActionExecute);
    ClearAction = make("ClearAction", QStringLiteral("Clear Buffer"), {Qt::Key_F11});
    on(ClearAction, &TMainForm::ClearActionExecute);
    LogShowAction = make("LogShowAction", QStringLiteral("Log Book"), {CTRL | Qt::Key_L});
    tab(LogShowAction, TabSheetLog);
    LogGridAction = make("LogGridAction", QStringLiteral("Log Book Grid"), {ALT | Qt::Key_G});
    on(LogGridAction, &TMainForm::LogGridActionExecute);
    QRZLookupAction = make("QRZLookupAction", QStringLiteral("QRZ Lookup"), {CTRL | Qt::Key_Q});
    QRZLookupAction->setVisible(false);
    // A hidden action's key does nothing: while the lookup is not set up
    // the key says so instead.
    auto* noLookupKey = new QShortcut(QKeySequence(CTRL | Qt::Key_Q), this);
    noLookupKey->setObjectName(QStringLiteral("NoLookupKey"));
    // The action and this shortcut share Ctrl+Q, and Qt treats a key with two active owners as
    // ambiguous and runs neither. The shortcut is therefore enabled exactly while the action is
    // hidden: making the action visible turns the shortcut off, hiding it turns it on again.
    const auto followLookup = [this, noLookupKey] { noLookupKey->setEnabled(!QRZLookupAction->isVisible()); };
    // The action was hidden before the connection below exists, so the first state has to be set
    // by a direct call.
    followLookup();
    connect(QRZLookupAction, &QAction::changed, noLookupKey, followLookup);
    connect(noLookupKey, &QShortcut::activated, this, [this] {
        ShowNotice(TNoticeSource::Message,
                   QStringLiteral("No callsign lookup is set up: File > Settings > Log Book > QRZ.com"));
    });
    SendSpotAction = make("SendSpotAction", QStringLiteral("Send a DX Spot"), {ALT | Qt::Key_F3});
    SendSpotAction->setEnabled(false);
    connect(SendSpotAction, &QAction::triggered, this, [this] { LogPanel->DoSendSpot(); });
    RTTYPanelAction = toggle("RTTYPanelAction", QStringLiteral("RTTY Window"),
                             {CTRL | SHIFT | Qt::Key_R, CTRL | ALT | Qt::Key_R}, &TMainForm::RTTYPanelActionExecute);
    // Starts hidden, as does the RTTY menu in CreateMenus, and a hidden action's keys are dead as
    // well.
    RTTYPanelAction->setVisible(false);
    // Each acts on the RTTY window only while it is shown.
    RTTYClearRXAction = make("RTTYClearRXAction", QStringLiteral("Clear RX Window"), {CTRL | SHIFT | Qt::Key_A});
    RTTYClearTXAction = make("RTTYClearTXAction", QStringLiteral("Clear TX Window"), {CTRL | SHIFT | Qt::Key_B});
    RTTYTXFocusAction = make("RTTYTXFocusAction", QStringLiteral("TX Window"), {ALT | Qt::Key_R});
    connect(RTTYClearRXAction, &QAction::triggered, this, [this] {
        // The window is looked up when the key is pressed. While it is hidden the key is still
        // taken but changes nothing, so text in an unseen window is not lost by accident.
        if (!RTTYPanel->isHidden())
            RTTYPanel->RXEdit->clear();
    });
    connect(RTTYClearTXAction, &QAction::triggered, this, [this] {
        if (!RTTYPanel->isHidden())
            RTTYPanel->Clear();
    });
    connect(RTTYTXFocusAction, &QAction::triggered, this, [this] {
        if (!RTTYPanel->isHidden())
            RTTYPanel->TXEdit->setFocus();
    });
    LoTWDownloadAction = make("LoTWDownloadAction", QStringLiteral("LoTW ADIF/QSL Download..."));
    LoTWDownloadAction->setEnabled(false);
    on(LoTWDownloadAction, &TMainForm::LoTWDownloadActionExecute);
    // Return and the keypad's Enter alike.
    EnterFrequencyAction = make("EnterFrequencyAction", QStringLiteral("&Enter Frequency..."),
                                {CTRL | SHIFT | Qt::Key_Return, CTRL | SHIFT | Qt::Key_Enter});
    on(EnterFrequencyAction, &TMainForm::EnterFrequencyActionExecute);
    DownloadDataFilesAction = make("DownloadDataFilesAction", QStringLiteral("Download Data Files..."));
    on(DownloadDataFilesAction, &TMainForm::DownloadDataFilesActionExecute);
    TransceiverMenuAction = make("TransceiverMenuAction", QStringLiteral("Transceiver Menu"));
    on(TransceiverMenuAction, &TMainForm::TransceiverMenuActionExecute);

    // The front panel enables these and gives them their meaning.
    PowerControlAction = make("PowerControlAction", QStringLiteral("Power Control"), {CTRL | Qt::Key_P});
    MicGainAction = make("MicGainAction", QStringLiteral("Mic Gain"), {CTRL | Qt::Key_M});
    FilterWidthAction = make("FilterWidthAction", QStringLiteral("Filter Width"), {CTRL | Qt::Key_W});
    IFShiftAction = make("IFShiftAction", QStringLiteral("IF Shift"), {CTRL | Qt::Key_I});
    VFOBAction = make("VFOBAction", QStringLiteral("VFO B"), {CTRL | Qt::Key_B});
    ClarifierAction = make("ClarifierAction", QStringLiteral("Clarifier"), {CTRL | Qt::Key_R});
    // These six have keys but no handler connected here. Starting disabled keeps the keys from
    // being swallowed before something has given them an effect.
    for (QAction* a : {PowerControlAction, MicGainAction, FilterWidthAction, IFShiftAction, VFOBAction, ClarifierAction})
        a->setEnabled(false);

    // The CW window gives these their meaning; enabled while it is shown.
    CWBuffer1Action = make("CWBuffer1Action", QStringLiteral("Buffer 1"), {ALT | Qt::Key_1});
    CWBuffer2Action = make("CWBuffer2Action", QStringLiteral("Buffer 2"), {ALT | Qt::Key_2});
    CWKeyboardAction = make("CWKeyboardAction", QStringLiteral("Keyboard"), {ALT | Qt::Key_K});
    CWSpeedAction = make("CWSpeedAction", QStringLiteral("Speed"), {ALT | Qt::Key_V});
    CWSpeedDownAction = make("CWSpeedDownAction", QStringLiteral("Speed Down"), {ALT | Qt::Key_F9});
    CWSpeedUpAction = make("CWSpeedUpAction", QStringLiteral("Speed Up"), {ALT | Qt::Key_F10});
    for (QAction* a :
         {CWBuffer1Action, CWBuffer2Action, CWKeyboardAction, CWSpeedAction, CWSpeedDownAction, CWSpeedUpAction})
        a->setEnabled(false);
    // The bar moves either way; only an open keyer takes the speed.
    for (QAction* a : {CWSpeedDownAction, CWSpeedUpAction})
        connect(a, &QAction::triggered, this, [this] { SayIfNoKeyer(); });
    // The logging window handles it (SetupLogPanel).
    AddSpotToBandmapAction = make("AddSpotToBandmapAction", QStringLiteral("Add Spot to Band Map"),
                                  {CTRL | Qt::Key_Return, CTRL | Qt::Key_Enter});
}

// Menu titles keep clear of the Alt keys of the actions (T, K, V, R, 1, 2).
void TMainForm::CreateMenus()
{
    // Needs the actions from CreateActions. RadioMenu and LogMenu are kept as members because
    // CreateRadioMenu and SetLog add to them later; most of the other menus are complete when this
    // function ends.
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(SettingsAction);
    file->addSeparator();
    file->addAction(ExitAction);

    QMenu* view = bar->addMenu(QStringLiteral("V&iew"));
    view->addActions({ViewWideAction, ViewCompactAction, ViewBasicAction});
    view->addSeparator();
    view->addActions({CATMonitorAction, BandmapAction, DXClusterAction, DXSpotsAction, LogShowAction});

    QMenu* windows = bar->addMenu(QStringLiteral("&Windows"));
    windows->addActions({CWPanelAction, MessagePanelAction, LogWindowAction, RTTYPanelAction, RCMPanelAction,
                         YaesuRotatorAction, PlaybackWindowAction});
    windows->addSeparator();
    windows->addAction(FlexControlAction);

    RadioMenu = bar->addMenu(QStringLiteral("Tra&nsceiver"));
    RadioMenu->addActions({TransmitAction, StatusRequestAction, EnterFrequencyAction, TransceiverMenuAction});
    // The menu shows a different caption from the action's own, which is why AddItem makes a
    // separate item that follows the action.
    AddItem(RadioMenu, TXAudioSettingsAction, QStringLiteral("Parametric &Microphone Equalizer"));
    RadioMenu->addSeparator();
    RadioMenu->addActions({PowerControlAction, MicGainAction, FilterWidthAction, IFShiftAction, VFOBAction,
                           ClarifierAction});

    QMenu* cw = bar->addMenu(QStringLiteral("CW K&eyboard"));
    // The menu's own action is kept so that the title on the bar can be shown, hidden or disabled
    // as a whole.
    MICW = cw->menuAction();
    MICW->setObjectName(QStringLiteral("MICW"));
    cw->addActions({CWKeyboardAction, CWSpeedAction, CWSpeedUpAction, CWSpeedDownAction, CWBuffer1Action,
                    CWBuffer2Action});
    cw->addSeparator();
    cw->addAction(ClearAction);

    QMenu* rtty = bar->addMenu(QStringLiteral("RTT&Y"));
    RTTYMenuAction = rtty->menuAction();
    RTTYMenuAction->setObjectName(QStringLiteral("RTTYMenuAction"));
    RTTYMenuAction->setVisible(false);
    rtty->addActions({RTTYTXFocusAction, RTTYClearRXAction, RTTYClearTXAction});

    DXClusterMenu = bar->addMenu(QStringLiteral("DX &Cluster"));
    MIDXCConnect = DXClusterMenu->addAction(QStringLiteral("Connect to "));
    connect(MIDXCConnect, &QAction::triggered, this, [this] { DXClusterConnectClick(); });
    DXClusterMenu->addActions({DXCSendCommandAction, SendSpotAction});
    DXClusterMenu->addSeparator();
    DXClusterMenu->addAction(DownloadDataFilesAction);

    QMenu* log = bar->addMenu(QStringLiteral("&Log"));
    LogMenu = log;
    log->addActions({LogShowAction, LogGridAction, QRZLookupAction, AddSpotToBandmapAction, LoTWDownloadAction});
    // The same action is listed in the CW menu as Clear Buffer. Either entry runs
    // ClearActionExecute, which clears both the keyer's buffer and the logging entries.
    AddItem(log, ClearAction, QStringLiteral("Clear"));

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->addActions({HelpWebsiteAction, HelpOnlineDocAction});
    help->addSeparator();
    help->addAction(AboutAction);
}

// The radio module's actions under the transceiver menu, one sub-menu per
// kind, in the module's order.
void TMainForm::CreateRadioMenu()
{
    // The first text of each pair is matched with the "category" property of the module's actions,
    // the second is the sub-menu's caption. CreateMenus must have made RadioMenu and FFT2K must be
    // set before this runs, as neither is tested.
    static const std::pair<const char*, const char*> kinds[] = {
        {"Tuning", "&Tuning"},       {"Resolution", "Step &Sizes"}, {"Clarifier", "C&larifier"},
        {"ShowMeter", "&Meter"},     {"Presets", "&Presets"},      {"Transceiver", "&Model"}};
    RadioMenu->addSeparator();
    // The map serves only for looking up a menu by kind. The order on screen comes from the loop
    // over kinds, because each addMenu call appends at once, whatever order the map sorts its keys
    // in.
    std::map<QString, QMenu*> menus;
    for (const auto& [kind, caption] : kinds)
        menus[QLatin1String(kind)] = RadioMenu->addMenu(QLatin1String(caption));
    for (QAction* a : FFT2K->Actions()) {
        if (a == FFT2K->TransmitAction)
            continue; // this window's Transmit runs it
        // An action without the property yields an empty string, which matches no kind, so it
        // lands directly in the transceiver menu below the sub-menus. An unknown kind ends up
        // there too, so no action is dropped.
        const auto it = menus.find(a->property("category").toString());
        (it != menus.end() ? it->second : RadioMenu)->addAction(a);
    }
}

// Takes away from the window's actions every key that the given actions hold, since Qt runs
// neither of two active actions with the same key. An action with two keys keeps the other: if
// Ctrl+Alt+C is claimed, the CW keyboard action still answers to Ctrl+Shift+C.
void TMainForm::YieldShortcutsTo(const QList<QAction*>& Actions)
{
    QList<QKeySequence> held;
    for (const QAction* a : Actions)
        held << a->shortcuts();
    // Only direct children are searched, so actions owned by panels or modules keep their keys.
    // The given actions must not be direct children of this window themselves, or they would lose
    // the very keys they were meant to keep.
    for (QAction* own : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
        QList<QKeySequence> keys = own->shortcuts();
        // The list is written back only if something was removed, which spares untouched actions a
        // changed signal.
        if (keys.removeIf([&](const QKeySequence& k) { return held.contains(k); }) > 0)
            own->setShortcuts(keys);
    }
}

// --- Handlers ------------------------------------------------------------------------

// The RTTY window sends on F12 while it is shown in FSK with the RTTY
// engine in use; otherwise F12 is the radio's transmit.
void TMainForm::TransmitActionExecute()
{
    const TMode mode = Engine().ModeA();
    // FRTTY is tested before it is used, so without an RTTY module the condition is simply false
    // and F12 goes on to the radio.
    if (!RTTYPanel->isHidden() && (mode == TMode::mdFSK || mode == TMode::mdFSK_R) && FRTTY
        && FRTTY->UseMMTTYEngine()) {
        // Returning here keeps one key press from starting the RTTY transmission and the radio's
        // own transmit action together.
        RTTYPanel->TX();
        return;
    }
    // The module's action is triggered, not a function called, so its enabled state still counts.
    // Without a radio module the key does nothing.
    if (FFT2K)
        FFT2K->TransmitAction->trigger();
}

// Clears the keyer's buffer and the logging window's entries; both join
// with their own parts of the program.
void TMainForm::ClearActionExecute()
{
    if (FMessages)
        FMessages->ClearActionExecute();
    // The first argument says whether the keyboard focus is inside the logging window at this
    // moment. It is false when the focus is elsewhere or no widget of the program has it.
    LogPanel->ClearControls(LogPanel->isAncestorOf(QApplication::focusWidget()), true);
}

// The grid lies many tab stops from the call field: one key there, with a
// row current, and the same key back.
void TMainForm::LogGridActionExecute()
{
    QTableView* grid = LogbookPanel->LogGrid;
    if (grid->hasFocus()) {
        // On the way back the focus moves only if the logging window can be seen; otherwise it
        // stays in the grid.
        if (LogPanel->isVisible())
            LogPanel->CallEdit->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    ShowTab(TabSheetLog);
    // If the grid is still not visible after its tab was asked for, the handler stops, so the
    // focus is not sent to something the operator cannot see.
    if (!grid->isVisible())
        return;
    // A row that is already current is kept, so the operator returns to where he left off.
    // Otherwise row 0 is made current, in column 3. An empty logbook has no cell to choose and the
    // grid just gets the focus.
    if (!grid->currentIndex().isValid() && grid->model()->rowCount() > 0)
        grid->setCurrentIndex(grid->model()->index(0, 3));
    grid->setFocus(Qt::ShortcutFocusReason);
}

void TMainForm::SayIfNoKeyer()
{
    // An open keyer also takes down a notice left from an earlier press, so the message does not
    // outlive its cause.
    if (CWPanel->KeyerOpen()) {
        ClearNotice(TNoticeSource::Keyer);
        return;
    }
    // Said again, so it is the newest notice the key meets.
    ClearNotice(TNoticeSource::Keyer);
    // The wording stored in FKeyerNotice is preferred. Only if that is empty does the CW window
    // supply its own text.
    if (!FKeyerNotice.Forms.isEmpty())
        StatusBarPanel->SetNotice(TNoticeSource::Keyer, FKeyerNotice.Forms);
    else
        ShowNotice(TNoticeSource::Keyer, CWPanel->NoKeyerText());
}

void TMainForm::EnterFrequencyActionExecute()
{
    TEnterFrequencyForm dialog(this);
    // The field starts with the current frequency of VFO A, and SetVFO(0) makes the dialog's
    // choice agree with it. The operator may pick another VFO, which is why dialog.VFO() is read
    // again when the frequency is set.
    dialog.MaskEdit->setText(FrequencyEntryText(Engine().FrequencyA()));
    dialog.SetVFO(0);
    if (platform::RunModal(dialog) != QDialog::Accepted)
        return;
    QString why;
    // The text is parsed after the dialog has closed. An entry that cannot be read gives no value
    // but a reason in why; that reason is shown and the radio is left untouched.
    const std::optional<int32_t> hz = ParseFrequencyEntry(dialog.MaskEdit->text(), &why);
    if (!hz) {
        platform::ShowMessage(platform::MsgType::Warning, why, platform::mbOK, this);
        return;
    }
    Engine().PrepareTX();
    Engine().SetFrequency(dialog.VFO(), *hz);
}

void TMainForm::TXAudioSettingsActionExecute()
{
    panels::TTXAudioSettingsForm form(&Engine(), this);
    platform::RunModal(form);
}

void TMainForm::AboutActionExecute()
{
    TAboutForm form(this);
    platform::RunModal(form);
}

void TMainForm::SettingsActionExecute()
{
    // The program always hands the dialog's modules over (SetSettings).
    if (!FSettingsDevices)
        return;
    // A copy is changed, not the member, so the sound devices are listed afresh each time the
    // dialog opens and the stored modules stay as SetSettings left them.
    TSettingsModules modules = FSettingsModules;
    settings::ListSoundDevices(modules);
    // The keyer settings are locked in one role only, the remote client.
    modules.KeyerEditable = DM().ApplicationType() != TApplicationType::isRemoteClient;
    TSettingsDlg dialog(modules, *FSettingsDevices, this);
    dialog.LastSetting = DM().LastSetting();
    dialog.FindLastSetting();
    // The own call is noted before the dialog can change it, for the comparison further down.
    // Without a logbook module it stays empty and is not used.
    const QString callBefore = FLog ? FLog->LogInterface()->MyCall() : QString();
    if (platform::RunModal(dialog) == QDialog::Accepted) {
        // The last page is remembered only when the dialog is accepted; a cancelled dialog leaves
        // the old one in place.
        DM().SetLastSetting(dialog.LastSetting);
        // A new role restarts everything through DM().Restart, so the piecemeal reopening in the
        // other branch is skipped. A failed restart is reported, and the steps after it still run.
        if (dialog.ChangedApplicationType) {
            QString why;
            if (!DM().Restart(&why))
                platform::ShowMessage(platform::MsgType::Error,
                                      QStringLiteral("The program could not start in its new role: %1").arg(why),
                                      platform::mbOK, this);
            UpdateStatusBar();
        } else {
            const TNeighbourModules& n = DM().Modules();
            // Only what the dialog marks as changed is reopened, so accepting it without touching
            // the cluster settings leaves a cluster connection alone. The modules are optional,
            // hence the null tests.
            if (dialog.ChangedDXCluster && n.DX) {
                n.DX->Close();
                n.DX->Open();
            }
            if (dialog.ChangedSidetone && n.CW) {
                // The sidetone is closed in any case and opened again only if it is still wanted.
                // Switching it off therefore ends with it closed, and a changed setting takes
                // effect by reopening.
                n.CW->CWSidetoneClose();
                if (n.CW->UseSidetone())
                    n.CW->CWSidetoneOpen();
            }
            if (dialog.ChangedCodec && FCodecRequest)
                FCodecRequest();
            // The preset items must be rebuilt before the rotator panel is given them, or it would
            // show the old list.
            DMIni().BuildPresetItems();
            YaesuRotatorPanel->SetRotatorPresets(DMIni().RotatorPresetItems);
        }
        // A new own call opens (or first makes) its logbook at once.
        if (FLog) {
            // The logbook module is opened first and the call compared afterwards, because the
            // interface is then asked for its call again. The logging window is reopened only if
            // the call differs from the one noted before the dialog.
            FLog->Open();
            if (FLog->LogInterface()->MyCall() != callBefore)
                LogPanel->Open();
        }
        ShowRadioPortOpened();
    }
    // Runs after a cancelled dialog as well.
    UpdateToolWindows();
}

void TMainForm::HelpWebsiteActionExecute() { widgets::OpenWebPage(widgets::WebsiteUrl()); }

void TMainForm::HelpOnlineDocActionExecute() { widgets::OpenWebPage(widgets::DocumentationUrl()); }

void TMainForm::PlaybackWindowActionExecute()
{
    if (!PlaybackForm) {
        // Qt has already checked the action when this runs, so without a playback window the mark
        // has to be taken back.
        PlaybackWindowAction->setChecked(false);
        return;
    }
    PlaybackForm->show();
    PlaybackForm->raise();
    // The action shows the window but never hides it. Triggering it while the window is open has
    // just unchecked the action, so the mark is set again and the window merely comes to the
    // front.
    PlaybackWindowAction->setChecked(true);
    DMIni().PositionPlayBack.Visible = true;
}

void TMainForm::StatusRequestActionExecute()
{
    // The failure is caught here, not passed on, so that the line restoring the cursor is reached
    // after an error too. The operator sees no message; the reason goes to the log output.
    SetWaitCursor(true);
    try {
        Engine().ParameterRequest();
    } catch (const std::exception& e) {
        qWarning("Status request failed: %s", e.what());
    }
    SetWaitCursor(false);
}

void TMainForm::TransceiverMenuActionExecute()
{
    // The radio model's profile decides whether menus can be edited, so the form is not even
    // created for a model without that ability.
    if (!ModelProfile(Engine().Transceiver()).MenuEditing) {
        platform::ShowMessage(platform::MsgType::Information,
                              QStringLiteral("Menu settings only supported for FT-2000 and FT DX 5000"), platform::mbOK, this);
        return;
    }
    TMenuForm form(Engine(), this);
    form.SetLastMenuNo(DM().LastMenuNo());
    form.FindLastMenuNo();
    platform::RunModal(form);
    // The menu number is stored however the form was closed, unlike the settings dialog's last
    // page, which is kept only on acceptance.
    DM().SetLastMenuNo(form.LastMenuNo());
}

void TMainForm::DownloadDataFilesActionExecute()
{
    TDownloadDataFilesDlg dialog(this);
    dialog.DXDataFileDownload.URL = DMIni().DataFilesURL;
    // Without a cluster module the dialog gets a null pointer in place of the spots.
    dialog.SetDXSpots(FDXCluster ? &FDXCluster->DXSpots : nullptr);
    platform::RunModal(dialog);
}

// The logbook's own actions, grouped as the operator meets them.
void TMainForm::SetLog(TDMLog* Value)
{
    // A null value only makes the window forget the logbook module. With a module, CreateMenus
    // must have run first, since LogMenu is used without a test, and every such call appends its
    // separators anew.
    FLog = Value;
    if (!Value)
        return;
    Value->DialogParent = this;
    LogMenu->addSeparator();
    LogMenu->addActions({Value->NewLogAction, Value->OpenLogAction});
    LogMenu->addSeparator();
    LogMenu->addActions({Value->RegularLoggingAction, Value->ContestLoggingAction, Value->IncrementSerialNumbersTXAction,
                         Value->NumbersOnlySerialTXAction, Value->NumbersOnlySerialRXAction,
                         Value->ContestSetCQZoneAction, Value->ContestSetUSStateAction});
    LogMenu->addSeparator();
    LogMenu->addActions({Value->ShowGridLocatorAction, Value->ShowUSStateAction});
    LogMenu->addSeparator();
    LogMenu->addActions({Value->LogQSOAction, Value->ClearLogFilterAction});
    LogMenu->addSeparator();
    LogMenu->addActions({Value->ImportADIFAction, Value->ExportADIFAction, Value->ExportLoTWAction,
                         Value->ExportCabrilloAction});
    // Adding the actions to the window makes their keys work throughout it, including those of
    // actions not listed in the menu. The module still owns them, so YieldShortcutsTo does not
    // find them among the window's children.
    addActions(Value->Actions());
}

void TMainForm::LoTWDownloadActionExecute()
{
    // Enabled only with a logbook whose LoTW login is set.
    if (!FLog)
        return;
    TLoTWDownloadDlg dialog(this);
    // The dialog works on the logbook's own interface, so it has to be handed over before the
    // dialog runs.
    dialog.SetLogInterface(FLog->LogInterface());
    platform::RunModal(dialog);
}
