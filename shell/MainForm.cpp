/*
 * Builds the station program's window, joins it to the data modules and takes both through
 * start-up and shutdown. The constructor prepares widgets, actions and menus; FormCreate then
 * binds the radio engine, starts the modules and enables the first of two timers. That timer
 * builds the front panel and applies the view, and the second one connects the DX cluster. An
 * operator's close, a stop signal and a bare application quit all lead to FormClose, whose work
 * FClosed lets run once. FFT2K is null until FormCreate sets it, so whatever goes through Engine()
 * has to come later.
 */
#include "shell/MainForm.h"

#include "accessories/CWPanel.h"
#include "accessories/DataModuleMessages.h"
#include "accessories/DataModulePlayback.h"
#include "accessories/MessagePanel.h"

#include "core/modules/DataModule.h"
#include "core/modules/DataModuleCommandSink.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "core/FTCATInterface.h"
#include "core/modules/FormPlace.h"
#include "panels/CATMonitorPanel.h"
#include "panels/FTTransceiverPanel.h"
#include "panels/FTTransceiverPanelBase.h"
#include "panels/YaesuRotatorPanel.h"
#include "platform/MessageBox.h"
#include "platform/core/SignalPipe.h"
#include "platform/core/Timer.h"
#include "remote/RCMPanel.h"
#include "shell/MainStatusBar.h"
#include "dxcluster/DataModuleDXCluster.h"
#include "logforms/DataModuleLog.h"
#include "dxcluster/views/Bandmap.h"
#include "dxcluster/views/DXSpotsPanel.h"
#include "logforms/LogbookPanel.h"
#include "dxcluster/views/DXTelnetPanel.h"
#include "logforms/LogPanel.h"
#include "shell/Playback.h"
#include "widgets/VisualStyle.h"
#include "widgets/Colors.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

// The default threshold is info: debug messages of this category stay silent unless the logging
// rules enable them.
Q_LOGGING_CATEGORY(lcMainForm, "mavrotel.mainform", QtInfoMsg)

namespace {

// Read in blue, green, red order by FromBGR; with three equal bytes the order makes no difference
// here, but it would for a colour that is not grey.
constexpr uint32_t kPanelColor = 0x414141;

// The page is made without a parent: addTab hands it to the tab widget, which then owns it. No
// index is kept, since indexes shift when pages move; callers look a page up with indexOf.
QWidget* MakeTab(QTabWidget* pages, const QString& caption, const QString& objectName)
{
    auto* tab = new QWidget;
    tab->setObjectName(objectName);
    pages->addTab(tab, caption);
    return tab;
}

void Paint(QWidget* w, uint32_t bgr)
{
    // A plain child widget does not paint its own background, so without this the palette's Window
    // colour would not show.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, widgets::FromBGR(bgr));
    w->setPalette(pal);
}

} // namespace

// The order of the calls matters: CWPanel has to exist before it is given actions, and the actions
// before they are handed on. What needs the radio module waits for FormCreate.
TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent),
      FStartTimer1(platform::CreateTimer(kStartTimer1Interval, false)),
      FStartTimer2(platform::CreateTimer(kStartTimer2Interval, false))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(kDesignCaption);
    // Gives 0 when there is no screen; FormCreate takes 0 as unknown and then leaves the stored
    // view alone.
    ScreenWidth = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->size().width() : 0;
    };
    FStartTimer1->OnTimer = [this] { StartTimer1Timer(); };
    FStartTimer2->OnTimer = [this] { StartTimer2Timer(); };

    CreateLayout();
    CreateActions();
    // The window's keys are the actions': they exist only now.
    CWPanel->SetActions(CWBuffer1Action, CWBuffer2Action, CWKeyboardAction, CWSpeedAction, CWSpeedDownAction,
                        CWSpeedUpAction);
    CreateMenus();

    FormPlace1 = new TFormPlace(this);
    FormPlace1->Section = QStringLiteral("MainForm");
    FormPlace1->Identifier = QStringLiteral("MainForm");

    // A quit that bypasses the close (end of session) still saves.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        // aboutToQuit also comes after an ordinary close, when FClosed is already set and nothing
        // is left to do. Before FormCreate has finished, FMainFormReady is false and half-prepared
        // settings are not written.
        if (FMainFormReady && !FClosed) {
            FSessionEnding = true;
            FormCloseQuery();
            FormClose();
        }
    });
}

TMainForm::~TMainForm()
{
    // The timer handlers use this window and its modules, so they are stopped before anything is
    // taken apart.
    FStartTimer1->SetEnabled(false);
    FStartTimer2->SetEnabled(false);
    UnbindEvents();
    // The playback window has no owner, so Qt does not free it with the children. Deleting null is
    // harmless when FormCreate never ran.
    delete PlaybackForm;
}

void TMainForm::CreateLayout()
{
    // With the left panel fixed at 1027, a width of 1192 leaves 165 pixels for the right one until
    // a view is applied.
    resize(1192, 1015);
    setMinimumHeight(800);

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The stretch gives the panels the spare height; the status bar, added to the same layout at
    // the end, keeps its own.
    outer->addLayout(row, 1);

    PanelLeft = new QWidget(central);
    PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
    // A fixed width sends a widening of the window to PanelRight, which has the stretch in this
    // row.
    PanelLeft->setFixedWidth(1027);
    Paint(PanelLeft, kPanelColor);
    auto* left = new QVBoxLayout(PanelLeft);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    PageControl1 = new QTabWidget(PanelLeft);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The pages keep their height, so spare height in the left panel goes to the tool row below
    // them.
    PageControl1->setFixedHeight(511);
    left->addWidget(PageControl1);
    FlowPanel1 = new QWidget(PanelLeft);
    FlowPanel1->setObjectName(QStringLiteral("FlowPanel1"));
    Paint(FlowPanel1, kPanelColor);
    left->addWidget(FlowPanel1, 1);
    // One row that scrolls sideways when it is wider than the panel: a
    // wrapped row would fall out of the window's sight.
    auto* flowPlace = new QVBoxLayout(FlowPanel1);
    flowPlace->setContentsMargins(0, 0, 0, 0);
    ToolRowScroller = new QScrollArea(FlowPanel1);
    ToolRowScroller->setObjectName(QStringLiteral("ToolRowScroller"));
    ToolRowScroller->setFrameShape(QFrame::NoFrame);
    // On a short screen the row is lower than its windows: they scroll up
    // and down too.
    ToolRowScroller->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ToolRowScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Paint(ToolRowScroller->viewport(), kPanelColor);
    ToolRow = new QWidget;
    ToolRow->setObjectName(QStringLiteral("ToolRow"));
    Paint(ToolRow, kPanelColor);
    // The row is filled before setWidget: Qt expects a widget to have its layout by the time a
    // scroll area takes it over.
    CreateToolWindows(ToolRow);
    ToolRowScroller->setWidget(ToolRow);
    // A window made wider by the operator can make the row scroll: the row
    // then needs room for its scroll bar.
    connect(ToolRowScroller->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        // Before the first view there is no row height to correct, and while a view is being
        // applied the range changes through the view's own resizing; fitting the row then would
        // interfere with it.
        if (FViewApplied && !FApplyingView)
            FitToolRow();
    });
    flowPlace->addWidget(ToolRowScroller);
    row->addWidget(PanelLeft);

    PanelRight = new QWidget(central);
    PanelRight->setObjectName(QStringLiteral("PanelRight"));
    Paint(PanelRight, kPanelColor);
    auto* right = new QVBoxLayout(PanelRight);
    right->setContentsMargins(0, 0, 0, 0);
    // Where the screen leaves the pages less than their least room they
    // scroll, rather than push the window past the screen's edge.
    PagesScroller = new QScrollArea(PanelRight);
    PagesScroller->setObjectName(QStringLiteral("PagesScroller"));
    PagesScroller->setFrameShape(QFrame::NoFrame);
    // The pages grow with the scroll area and scroll once it is smaller than their minimum. The
    // tool row's scroller has no such setting, so that row keeps its own size.
    PagesScroller->setWidgetResizable(true);
    Paint(PagesScroller->viewport(), kPanelColor);
    PageControl2 = new QTabWidget;
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PagesScroller->setWidget(PageControl2);
    right->addWidget(PagesScroller);
    row->addWidget(PanelRight, 1);

    // The order of these calls is the order of the tabs. All start on PageControl1; FormCreate
    // later allows for the cluster tab having moved to PageControl2.
    TabSheetTransceiver = MakeTab(PageControl1, QStringLiteral("Transceiver"), QStringLiteral("TabSheetTransceiver"));
    TabSheetDXCluster = MakeTab(PageControl1, QStringLiteral("DX Cluster"), QStringLiteral("TabSheetDXCluster"));
    TabSheetDXSpots = MakeTab(PageControl1, QStringLiteral("DX Spots"), QStringLiteral("TabSheetDXSpots"));
    TabSheetBandmap = MakeTab(PageControl1, QStringLiteral("Band Map"), QStringLiteral("TabSheetBandmap"));
    TabSheetCATMonitor = MakeTab(PageControl1, QStringLiteral("CAT Monitor"), QStringLiteral("TabSheetCATMonitor"));
    TabSheetLog = MakeTab(PageControl1, QStringLiteral("Log Book"), QStringLiteral("TabSheetLog"));
    TabSheetRTTY = MakeTab(PageControl1, QStringLiteral("RTTY"), QStringLiteral("TabSheetRTTY"));
    // Hidden, not removed: the page keeps its place among the tabs and can be shown again by the
    // same lookup.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetRTTY), false);

    auto* transceiver = new QVBoxLayout(TabSheetTransceiver);
    transceiver->setContentsMargins(0, 0, 0, 0);
    FrontPanelPlace = new QWidget(TabSheetTransceiver);
    FrontPanelPlace->setObjectName(QStringLiteral("FrontPanelPlace"));
    Paint(FrontPanelPlace, kPanelColor);
    auto* place = new QVBoxLayout(FrontPanelPlace);
    FrontPanelNote = new QLabel(FrontPanelPlace);
    FrontPanelNote->setAlignment(Qt::AlignCenter);
    FrontPanelNote->setWordWrap(true);
    place->addWidget(FrontPanelNote);
    transceiver->addWidget(FrontPanelPlace);

    // The cluster's three views; they meet their modules in FormCreate.
    auto host = [](QWidget* tab, QWidget* view) {
        auto* layout = new QVBoxLayout(tab);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
    };
    DXTelnetPanel = new TDXTelnetPanel(TabSheetDXCluster);
    host(TabSheetDXCluster, DXTelnetPanel);
    DXSpotsPanel = new TDXSpotsPanel(TabSheetDXSpots);
    host(TabSheetDXSpots, DXSpotsPanel);
    Bandmap = new TBandmap(TabSheetBandmap);
    host(TabSheetBandmap, Bandmap);
    LogbookPanel = new TLogbookPanel(TabSheetLog);
    host(TabSheetLog, LogbookPanel);

    auto* monitor = new QVBoxLayout(TabSheetCATMonitor);
    monitor->setContentsMargins(0, 0, 0, 0);
    CATMonitorPanel = new panels::TCATMonitorPanel(TabSheetCATMonitor);
    CATMonitorPanel->setObjectName(QStringLiteral("CATMonitorPanel"));
    monitor->addWidget(CATMonitorPanel);

    // A widget of the outer layout rather than the main window's own status bar; being outside the
    // row, it spans both panels.
    StatusBarPanel = new TMainStatusBar(central);
    outer->addWidget(StatusBarPanel);
    setCentralWidget(central);
}

// Valid from FormCreate's step 3 on; FFT2K is not tested here, so code that may run earlier has to
// test it first.
TFTCATInterface& TMainForm::Engine() const { return FFT2K->FTCATInterface(); }

// Called from FormCreate once the radio actions are on the window and PlaybackForm exists, as both
// are used here. With neither module present, or no actions in them, no menu is made.
void TMainForm::BindMessageActions()
{
    QList<QAction*> keyed;
    if (FMessages)
        keyed << FMessages->Actions();
    if (FPlayback)
        keyed << FPlayback->Actions();
    if (keyed.isEmpty())
        return;
    // Adding the actions to the window makes their keys work wherever the focus is in it, not just
    // through the menu.
    addActions(keyed);
    // The playback channels' Ctrl+F1 and Ctrl+F2 are taken from the radio
    // module's clarifier switches: two holders of one key would leave it
    // dead in this window.
    QList<QKeySequence> held;
    for (const QAction* a : keyed)
        held << a->shortcuts();
    // Only the contested keys are taken away. A radio action holding Ctrl+F1 and a second key
    // keeps the second; one holding Ctrl+F1 alone loses its key but can still be triggered in
    // other ways. Actions without a clash are not touched.
    for (QAction* a : FFT2K->Actions()) {
        QList<QKeySequence> keys = a->shortcuts();
        if (keys.removeIf([&](const QKeySequence& k) { return held.contains(k); }) > 0)
            a->setShortcuts(keys);
    }

    // Not M: the logging window's Name field has it.
    QMenu* menu = new QMenu(QStringLiteral("Me&ssages"), this);
    menu->setObjectName(QStringLiteral("MessagesMenu"));
    menuBar()->insertMenu(DXClusterMenu->menuAction(), menu);
    if (FMessages) {
        FMessages->DialogParent = this;
        for (int n = 1; n <= TDMMessages::kMessages; ++n)
            menu->addAction(FMessages->MessageAction(n));
        menu->addSeparator();
        menu->addAction(FMessages->EscapeAction);
        menu->addAction(FMessages->ClearAction);
        menu->addSeparator();
        QMenu* set = menu->addMenu(FMessages->SetMessagesAction->text());
        // The header follows the module's caption and enabling.
        QAction* header = set->menuAction();
        auto follow = [header, source = FMessages->SetMessagesAction] {
            header->setText(source->text());
            header->setEnabled(source->isEnabled());
        };
        // The header is the connection's context, so the link ends with the menu. The signal
        // reports later changes only, hence the one direct call that sets the first state.
        connect(FMessages->SetMessagesAction, &QAction::changed, header, follow);
        follow();
        for (int n = 1; n <= TDMMessages::kMessages; ++n)
            set->addAction(FMessages->SetMessageAction(n));
        // Message numbers start at 1. This loop is bounded by the panel's number of buttons, the
        // menu loops by the module's number of messages.
        for (int n = 1; n <= TMessagePanel::kButtons; ++n)
            MessagePanel->SetMessageAction(n, FMessages->MessageAction(n));
        // A CW message with no keyer open is heard only in the sidetone.
        for (int n = 1; n <= TDMMessages::kMessages; ++n)
            connect(FMessages->MessageAction(n), &QAction::triggered, this, [this] {
                // The mode is read when the key is pressed, since the operator may have changed it
                // after binding. Both branches look at the message module's mode type: with CW
                // messages while VFO A is in a phone mode, neither notice is shown.
                const TMode mode = Engine().ModeA();
                if (FMessages->ModeType() == TModeType::mtCW && (mode == TMode::mdCW || mode == TMode::mdCW_R))
                    SayIfNoKeyer();
                else if (FMessages->ModeType() == TModeType::mtPhone)
                    SayIfStationRouterAway();
            });
    }
    if (FPlayback) {
        if (FMessages)
            menu->addSeparator();
        menu->addActions(FPlayback->Actions());
        PlaybackForm->SetActions(FPlayback->Actions());
    }
}

// Call once, after the Set functions. The events are bound before the modules start, so that what
// they report while starting reaches the window, and the timer is enabled last, so that its
// handler finds everything bound.
void TMainForm::FormCreate()
{
    // 1.
    FMainFormReady = false;
    RCMPanel->SetRemoteClient(FNeighbours.RCMClient);
    PageControl1->setCurrentWidget(TabSheetDXCluster);

    // 2. A placement that does not parse leaves the window where it is.
    FormPlace1->IniFileName = DM().IniFilename();
    QString why;
    if (!FormPlace1->Read(&why))
        qCWarning(lcMainForm).noquote() << "Window placement not applied:" << why;

    // 3.
    FFT2K = &DMFT2K();
    // The application type is passed as a function, not as a value, so the sink can ask for the
    // current one instead of keeping the one from start-up.
    FCommandSink = std::make_unique<TRadioCommandSink>(FFT2K->RadioComPort(), [] { return DM().ApplicationType(); });
    FCommandSink->SetClient(DM().Modules().Client);
    FCommandSink->OnWaiting = [this](bool waiting) { SetWaitCursor(waiting); };
    BindEvents();
    CATMonitorPanel->SetFTCATInterface(&Engine());
    YaesuRotatorPanel->SetFTCATInterface(&Engine());
    addActions(FFT2K->Actions());
    // Two enabled actions with one key in the same window make the key ambiguous, and Qt then
    // triggers neither; the window's own actions give way to the radio's.
    YieldShortcutsTo(FFT2K->Actions());
    CreateRadioMenu();
    // Hidden after every start, whatever was stored.
    if (!PlaybackForm)
        PlaybackForm = new TPlaybackForm(PlaybackWindowAction, DMIni().PositionPlayBack);
    PlaybackWindowAction->setChecked(false);
    BindMessageActions();

    // 4. Whatever failed to open stays closed; the window comes up anyway.
    if (!DM().Start())
        qCWarning(lcMainForm) << "Start-up of the data modules ended early";

    // 5.
    DXTelnetPanel->OnSendToTelnet = [this](const QString& text) { DXTelnetPanelSendToTelnet(text); };
    Bandmap->SetFTCATInterface(&Engine());
    // The views are given addresses inside the cluster module, so it has to outlive them. Without
    // the module they stay unbound.
    if (FDXCluster) {
        // The stored command list goes into the panel here and comes back from it in FormClose,
        // where it is saved.
        DXTelnetPanel->SetClusterCommands(FDXCluster->ClusterCommands);
        DXTelnetPanel->SetCommand1Action(FDXCluster->Command1Action());
        DXTelnetPanel->SetCommand2Action(FDXCluster->Command2Action());
        DXTelnetPanel->SetCommand3Action(FDXCluster->Command3Action());
        DXTelnetPanel->SetDXClusterConnectAction(FDXCluster->DXClusterConnectAction());
        DXTelnetPanel->SetDXSpots(&FDXCluster->DXSpots);
        DXSpotsPanel->SetDXSpots(&FDXCluster->DXSpots);
        Bandmap->SetDXSpots(&FDXCluster->DXSpots);
        LogPanel->SetDXSpots(&FDXCluster->DXSpots);
    }
    LogPanel->OnSendToTelnet = [this](const QString& text) { DXTelnetPanelSendToTelnet(text); };

    // 6.
    UpdateStatusBar();

    // 7. and 9.
    SizeToolWindows();
    // The operator's choice on the rotator is the stored one at once, or the
    // next look at the tool windows would undo it.
    connect(YaesuRotatorPanel->PushAndHoldCheckBox(), &QCheckBox::toggled, this,
            [](bool checked) { DMIni().RotorPushAndHold = checked; });

    // 8. The logbook grid listens before the logging panel opens the file.
    if (FLog)
        LogbookPanel->SetLogInterface(FLog->LogInterface());
    // Called without a logbook module too; the rest of this step needs one.
    SetupLogPanel();
    if (FLog) {
        LogbookPanel->Open();
        LoTWDownloadAction->setEnabled(FLog->LoTWLoginSet());
        // The other half of StopUploadAtExit in FormClose: a notice saved by the last session is
        // told now.
        FLog->TellUploadStoppedAtExit();
    }
    // Installed on the application, the filter sees the events of every object on this thread, so
    // it comes after the logging panel has been set up.
    qApp->installEventFilter(this);

    // 10. and 11.
    TDMIni& ini = DMIni();
    const int screenWidth = ScreenWidth ? ScreenWidth() : 0;
    // A stored wide view on a screen of 1 to 1292 pixels becomes compact: at 1280 a stored 0 turns
    // into 1, at 1293 it stays 0. The setting itself is changed, not just the view shown.
    if (screenWidth > 0 && screenWidth <= kNarrowScreenWidth && ini.CompactView == 0) {
        ini.CompactView = 1;
        ViewWideAction->setEnabled(false);
    }
    // 0 is wide and 2 basic; any other number, even one out of range, falls to compact. Checking
    // the action only marks the choice: StartTimer1Timer applies the view.
    switch (ini.CompactView) {
    case 0: ViewWideAction->setChecked(true); break;
    case 2: ViewBasicAction->setChecked(true); break;
    default: ViewCompactAction->setChecked(true); break;
    }

    // 12.
    FMainFormReady = true;
    // 13.
    LoadStyle();
    // 14.
    FShutdown = false;
    FModeType = TModeType::mtCW;
    // 15.
    PageControl1->setCurrentWidget(TabSheetTransceiver);
    // When the cluster page already sits on the right, both pages are in sight at once; otherwise
    // the transceiver page stays the one shown.
    if (PagesOf(TabSheetDXCluster) == PageControl2)
        PageControl2->setCurrentWidget(TabSheetDXCluster);
    SetTabVisible(TabSheetCATMonitor, false);

    // 17.
    StatusBarPanel->PresetButton1->setText(QStringLiteral("C"));
    StatusBarPanel->PresetButton2->setText(QStringLiteral("S"));
    StatusBarPanel->PresetButton3->setText(QStringLiteral("R"));
    StatusBarPanel->PresetButton4->setText(QStringLiteral("J"));

    // 18.
    FStartTimer1->SetEnabled(true);
}

// First stage, 100 ms after FormCreate. The host must exist before AssignTransceiverPanel, which
// returns without a word when there is none.
void TMainForm::StartTimer1Timer()
{
    // Disabled first: processEvents below runs the event loop, and another tick there would start
    // this stage again inside itself.
    FStartTimer1->SetEnabled(false);
    SetupFrontPanel();
    // Lets the new panel's pending layout and paint events run before the view takes its measures.
    QCoreApplication::processEvents();
    ViewActionExecute();
    AssignTransceiverPanel();
    DoWWVData();
    FStartTimer2->SetEnabled(true);
}

// Second stage, 400 ms after the first, so the window is up before the cluster connection is
// tried.
void TMainForm::StartTimer2Timer()
{
    FStartTimer2->SetEnabled(false);
    if (FDXCluster && FDXCluster->AutoConnect)
        FDXCluster->Connect();
}

// The host is made once; a further call skips to the last line and just passes the engine's
// current model on.
void TMainForm::SetupFrontPanel()
{
    if (!FTTransceiverPanel) {
        FTTransceiverPanel = new panels::TFTTransceiverPanel(FrontPanelPlace);
        FTTransceiverPanel->setObjectName(QStringLiteral("FTTransceiverPanel"));
        // The host is placed by hand and not added to the place's layout, so the layout does not
        // stretch it.
        FTTransceiverPanel->move(0, 0);
        FrontPanelNote->hide();
        // The host binds the actions to each panel it makes, so they come
        // before the first one.
        FTTransceiverPanel->SetPageControl(PageControl1);
        FTTransceiverPanel->SetTabSheetTransceiver(TabSheetTransceiver);
        FTTransceiverPanel->SetActionClarifier(ClarifierAction);
        FTTransceiverPanel->SetActionFilterWidth(FilterWidthAction);
        FTTransceiverPanel->SetActionIFShift(IFShiftAction);
        FTTransceiverPanel->SetActionMicGain(MicGainAction);
        FTTransceiverPanel->SetActionPowerControl(PowerControlAction);
        FTTransceiverPanel->SetActionVFOB(VFOBAction);
        if (FDXCluster)
            FTTransceiverPanel->SetDXSpots(&FDXCluster->DXSpots.DXBandplan);
        FTTransceiverPanel->SetBandmap(Bandmap);
        FTTransceiverPanel->SetLogPanel(LogPanel);
        FTTransceiverPanel->show();
    }
    FTTransceiverPanel->SetTransceiver(Engine().Transceiver());
}

// The band map, the logging panel and the band plan join with their parts
// of the program.
void TMainForm::AssignTransceiverPanel()
{
    // Leaves quietly if the host has not been made or the radio module is not bound yet.
    if (!FTTransceiverPanel || !FFT2K)
        return;
    FTTransceiverPanel->SetFTCATInterface(&Engine());
    // A panel made before the engine came has not read the two values the
    // radio never reports.
    if (panels::TFTTransceiverPanelBase* panel = FTTransceiverPanel->FTPanel())
        panel->UpdateTransceiverPanel();
    FTTransceiverPanel->SetPageControl(PageControl1);
    FTTransceiverPanel->SetTabSheetTransceiver(TabSheetTransceiver);
    FTTransceiverPanel->OnMenuButton = [this](QObject*) { TransceiverMenuActionExecute(); };
}

void TMainForm::LoadStyle()
{
    // The folder is worked out on each call, so a StyleFolder set before FormCreate is in force at
    // start.
    const QString folder = StyleFolder.isEmpty() ? QCoreApplication::applicationDirPath() : StyleFolder;
    widgets::LoadStyleFile(widgets::StyleFileName(folder, QStringLiteral("Mavrotel")));
}

bool TMainForm::FormCloseQuery()
{
    // Nothing here sets the flag back, so call this only when the close is certain.
    FShutdown = true;
    return true;
}

void TMainForm::FormClose()
{
    // Without the radio module FormCreate never got as far as binding, and there is nothing to
    // store.
    if (FClosed || !FFT2K)
        return;
    // Set before the work, not after it: the warning box below runs an event loop, and a signal or
    // a quit arriving there must find the close already done.
    FClosed = true;
    // Before the settings are written: they carry the notice to the next start.
    if (FLog)
        FLog->StopUploadAtExit();
    // A late second stage would otherwise connect the cluster after its module was stopped.
    FStartTimer1->SetEnabled(false);
    FStartTimer2->SetEnabled(false);

    // 2. and 3.
    StoreToolWindows();

    // 1.
    if (FDXCluster)
        FDXCluster->ClusterCommands = DXTelnetPanel->ClusterCommands();

    // 4. The modules' sections and the file, then the file once more.
    TDMIni& ini = DMIni();
    QString why;
    bool saved = ini.IniWrite(&why);
    QString stopWhy;
    // Stop stands left of the &&, so the modules are stopped even if the settings failed. Its
    // reason counts only when IniWrite succeeded: if both fail, IniWrite's reason is the one kept.
    if (!DM().Stop(&stopWhy) && saved) {
        saved = false;
        why = stopWhy;
    }
    if (!ini.Update(&why))
        saved = false;
    ini.Close();

    // 5. Straight into the file, after its last flush from memory.
    QString placeWhy;
    const bool placed = FormPlace1->Write(&placeWhy);

    // Losing the operator's settings silently is worse than a box at exit;
    // at a session's end a box would wait for nobody.
    if (!saved || !placed) {
        // One reason is told: when both the settings and the placement failed, that of the
        // settings.
        const QString reason = !saved ? why : placeWhy;
        qCWarning(lcMainForm).noquote() << "Settings not saved:" << reason;
        if (!FSessionEnding)
            platform::ShowMessage(platform::MsgType::Warning,
                                  QStringLiteral("The settings could not be saved.\n%1").arg(reason), platform::mbOK,
                                  this);
    }
}

void TMainForm::EndSession()
{
    // Set before FormClose, which reads it to decide whether a failed save may open a box.
    FSessionEnding = true;
    if (!FClosed) {
        FormCloseQuery();
        FormClose();
    }
    // FClosed is set by now, so closeEvent accepts at once and does not ask about an upload.
    close();
    // Also the loop of a box or dialog that is open: it must not keep the
    // program alive.
    QCoreApplication::quit();
}

void TMainForm::EndSessionOnSignals(TSignalPipe& Pipe)
{
    // The signal number is ignored: each signal ends the session in the same way.
    Pipe.OnSignal = [this](int) { EndSession(); };
}

// True when there is no logbook, no upload running, or the operator answers yes. While the box is
// open its event loop runs, so TQSL or the whole session may end before the answer.
bool TMainForm::MayStopUpload()
{
    if (!FLog)
        return true;
    TLogInterface& log = *FLog->LogInterface();
    const TLoTWInterface& lotw = log.LoTWInterface();
    if (!lotw.Running())
        return true;
    // Count and file name are copied before the box opens, because its text still names them after
    // the upload has ended.
    const QString qsos = QSOCount(lotw.UploadingQSOs());
    const QString file = lotw.UploadingFile();
    platform::MessageRequest ask;
    ask.type = platform::MsgType::Question;
    ask.title = QStringLiteral("LoTW Upload");
    ask.text = QStringLiteral("TQSL is still uploading %1 from %2.\n\n"
                              "Yes: stop TQSL and quit; the QSOs of that file stay marked as not sent.\n"
                              "No: wait; the program stays open and shows TQSL's outcome.")
                   .arg(qsos, file);
    // TQSL may end while the box is open.
    ask.presentText = [&lotw, text = ask.text, qsos, file] {
        // Looks at the state anew when called, so the wording follows an upload that ends under
        // the open box. The texts are captured by value, the upload object by reference.
        if (lotw.Running())
            return text;
        return QStringLiteral("TQSL has ended its upload of %1 from %2; the status line shows its outcome.\n\n"
                              "Yes: quit.\nNo: stay open.")
            .arg(qsos, file);
    };
    ask.buttons = platform::mbYes | platform::mbNo;
    // A Return pressed without reading keeps the program open and the upload running.
    ask.defaultButton = platform::mbNo;
    const platform::MsgButton answer = platform::ShowMessage(ask, this);
    // The box waited for the operator: what holds now decides.
    if (FClosed || answer == platform::mbYes)
        return true;
    // If TQSL has ended meanwhile, its outcome is in the status line and must not be overwritten.
    if (lotw.Running())
        log.ShowStatus(QStringLiteral("Not quit: TQSL is still uploading %1").arg(qsos));
    return false;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // A session that ended has nothing left to ask.
    if (FClosed) {
        event->accept();
        return;
    }
    // The order matters: on a no, the || stops before FormCloseQuery, so FShutdown stays false and
    // the window goes on working.
    if (!MayStopUpload() || !FormCloseQuery()) {
        event->ignore();
        return;
    }
    // If a stop signal ended the session while the question was open, FormClose has already run
    // and returns at once.
    FormClose();
    event->accept();
}

// Called through the command sink's OnWaiting. Child widgets without a cursor of their own show
// this one, and unsetCursor goes back to the inherited cursor.
void TMainForm::SetWaitCursor(bool Waiting)
{
    if (Waiting)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

