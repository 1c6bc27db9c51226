// The main window's actions, menus and views.
#include "shell/MainForm.h"

#include "core/DataModule.h"
#include "core/DataModuleFT2K.h"
#include "core/DataModuleIni.h"
#include "core/FTCATInterface.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>

#include <algorithm>
#include <exception>

namespace {

// Window sizes per model group: the FT DX 5000's panel is larger.
struct TViewSizes {
    int height;      // base height H
    int width;       // W
    int panelLeft;   // PanelLeft width
    int pageControl; // PageControl1 height
};

TViewSizes SizesOf(TTransceiver model)
{
    if (model == TTransceiver::FTDX5000)
        return {578, 1162, 1154, 511};
    return {549, 1032, 1025, 482};
}

constexpr int kToolRowHeight = 251;

} // namespace

void TMainForm::CreateActions()
{
    auto make = [this](const char* name, const QString& caption, QKeySequence key = {}, QKeySequence menuKey = {}) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        QList<QKeySequence> keys;
        if (!key.isEmpty())
            keys << key;
        if (!menuKey.isEmpty())
            keys << menuKey;
        a->setShortcuts(keys);
        addAction(a);
        return a;
    };
    auto missing = [this](QAction* a, const QString& what) {
        connect(a, &QAction::triggered, this, [this, what] { NotAvailable(what); });
    };
    auto tab = [this](QAction* a, QWidget* tabSheet) {
        connect(a, &QAction::triggered, this, [this, tabSheet] { ShowTab(tabSheet); });
    };

    TransmitAction = make("TransmitAction", QStringLiteral("&Transmit"), Qt::Key_F12);
    connect(TransmitAction, &QAction::triggered, this, [this] {
        if (FFT2K)
            FFT2K->TransmitAction->trigger();
    });
    BandmapAction = make("BandmapAction", QStringLiteral("&Band Map"), QKeySequence(Qt::CTRL | Qt::Key_A));
    tab(BandmapAction, TabSheetBandmap);
    CWPanelAction = make("CWPanelAction", QStringLiteral("&CW Keyboard"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
                         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    missing(CWPanelAction, QStringLiteral("The CW keyboard window"));
    MessagePanelAction = make("MessagePanelAction", QStringLiteral("CW &Messages"), {},
                              QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M));
    missing(MessagePanelAction, QStringLiteral("The message window"));
    ExitAction = make("ExitAction", QStringLiteral("E&xit"));
    connect(ExitAction, &QAction::triggered, this, &QWidget::close);
    AboutAction = make("AboutAction", QStringLiteral("&About..."));
    missing(AboutAction, QStringLiteral("The About window"));
    CATMonitorAction = make("CATMonitorAction", QStringLiteral("&CAT Monitor"));
    CATMonitorAction->setCheckable(true);
    connect(CATMonitorAction, &QAction::triggered, this, [this] { CATMonitorActionExecute(); });
    StatusRequestAction = make("StatusRequestAction", QStringLiteral("&Status Request"));
    connect(StatusRequestAction, &QAction::triggered, this, [this] { StatusRequestActionExecute(); });
    DXClusterAction = make("DXClusterAction", QStringLiteral("&DX Cluster"));
    tab(DXClusterAction, TabSheetDXCluster);
    DXCSendCommandAction = make("DXCSendCommandAction", QStringLiteral("&Send Command"), QKeySequence(Qt::ALT | Qt::Key_T));
    DXCSendCommandAction->setEnabled(false);
    tab(DXCSendCommandAction, TabSheetDXCluster);
    DXSpotsAction = make("DXSpotsAction", QStringLiteral("DX &Spots"), {}, QKeySequence(Qt::CTRL | Qt::Key_X));
    tab(DXSpotsAction, TabSheetDXSpots);
    LogWindowAction = make("LogWindowAction", QStringLiteral("&Log Window"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L),
                           QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L));
    missing(LogWindowAction, QStringLiteral("The logging window"));
    SettingsAction = make("SettingsAction", QStringLiteral("&Settings"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    missing(SettingsAction, QStringLiteral("The settings dialog"));
    RCMPanelAction = make("RCMPanelAction", QStringLiteral("Remote Connection Moni&tor"),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O));
    missing(RCMPanelAction, QStringLiteral("The remote connection monitor"));
    TXAudioSettingsAction = make("TXAudioSettingsAction", QStringLiteral("FT-2000 &Microphone Equalizer"));
    missing(TXAudioSettingsAction, QStringLiteral("The microphone equalizer"));
    PlaybackWindowAction = make("PlaybackWindowAction", QStringLiteral("&Playback Channels"),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
    missing(PlaybackWindowAction, QStringLiteral("The playback window"));

    FViewGroup = new QActionGroup(this);
    FViewGroup->setExclusive(true);
    ViewBasicAction = make("ViewBasicAction", QStringLiteral("&Basic"));
    ViewCompactAction = make("ViewCompactAction", QStringLiteral("&Compact"));
    ViewWideAction = make("ViewWideAction", QStringLiteral("&Wide"));
    const std::pair<QAction*, uint8_t> views[] = {{ViewWideAction, 0}, {ViewCompactAction, 1}, {ViewBasicAction, 2}};
    for (const auto& [action, view] : views) {
        action->setCheckable(true);
        FViewGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, view = view] {
            DMIni().CompactView = view;
            ViewActionExecute();
        });
    }
    ViewAction = make("ViewAction", QStringLiteral("View"));
    connect(ViewAction, &QAction::triggered, this, [this] { ViewActionExecute(); });

    FlexControlAction = make("FlexControlAction", QStringLiteral("FlexControl..."));
    missing(FlexControlAction, QStringLiteral("The FlexControl settings"));
    YaesuRotatorAction = make("YaesuRotatorAction", QStringLiteral("&YAESU Rotator"),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Y));
    missing(YaesuRotatorAction, QStringLiteral("The rotator window"));
    ClearAction = make("ClearAction", QStringLiteral("Clear Buffer"), Qt::Key_F11);
    missing(ClearAction, QStringLiteral("The keyer buffer and the logging window"));
    LogShowAction = make("LogShowAction", QStringLiteral("Log Book"), QKeySequence(Qt::CTRL | Qt::Key_L));
    tab(LogShowAction, TabSheetLog);
    QRZLookupAction = make("QRZLookupAction", QStringLiteral("QRZ Lookup"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    QRZLookupAction->setVisible(false);
    missing(QRZLookupAction, QStringLiteral("The QRZ lookup"));
    SendSpotAction = make("SendSpotAction", QStringLiteral("Send a DX Spot"), QKeySequence(Qt::ALT | Qt::Key_F3));
    SendSpotAction->setEnabled(false);
    missing(SendSpotAction, QStringLiteral("The logging window"));
    RTTYPanelAction = make("RTTYPanelAction", QStringLiteral("RTTY Window"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
                           QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R));
    RTTYPanelAction->setVisible(false);
    missing(RTTYPanelAction, QStringLiteral("The RTTY window"));
    LoTWDownloadAction = make("LoTWDownloadAction", QStringLiteral("LoTW ADIF/QSL Download..."));
    LoTWDownloadAction->setEnabled(false);
    missing(LoTWDownloadAction, QStringLiteral("The LoTW download"));
    EnterFrequencyAction = make("EnterFrequencyAction", QStringLiteral("&Enter Frequency..."),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return));
    missing(EnterFrequencyAction, QStringLiteral("The frequency dialog"));
    DownloadDataFilesAction = make("DownloadDataFilesAction", QStringLiteral("Download Data Files..."));
    missing(DownloadDataFilesAction, QStringLiteral("The data-file download"));
    TransceiverMenuAction = make("TransceiverMenuAction", QStringLiteral("Transceiver Menu"));
    connect(TransceiverMenuAction, &QAction::triggered, this, [this] { TransceiverMenuActionExecute(); });

    // The front panel enables these and gives them their meaning.
    PowerControlAction = make("PowerControlAction", QStringLiteral("Power Control"), QKeySequence(Qt::CTRL | Qt::Key_P));
    MicGainAction = make("MicGainAction", QStringLiteral("Mic Gain"), QKeySequence(Qt::CTRL | Qt::Key_M));
    FilterWidthAction = make("FilterWidthAction", QStringLiteral("Filter Width"), {}, QKeySequence(Qt::CTRL | Qt::Key_W));
    IFShiftAction = make("IFShiftAction", QStringLiteral("IF Shift"), QKeySequence(Qt::CTRL | Qt::Key_I));
    VFOBAction = make("VFOBAction", QStringLiteral("VFO B"), QKeySequence(Qt::CTRL | Qt::Key_B));
    ClarifierAction = make("ClarifierAction", QStringLiteral("Clarifier"), QKeySequence(Qt::CTRL | Qt::Key_R));
    for (QAction* a : {PowerControlAction, MicGainAction, FilterWidthAction, IFShiftAction, VFOBAction, ClarifierAction})
        a->setEnabled(false);
}

void TMainForm::CreateMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(SettingsAction);
    file->addSeparator();
    file->addAction(ExitAction);

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->addActions({ViewWideAction, ViewCompactAction, ViewBasicAction});
    view->addSeparator();
    view->addActions({CATMonitorAction, BandmapAction, DXClusterAction, DXSpotsAction, LogShowAction});

    QMenu* windows = bar->addMenu(QStringLiteral("&Windows"));
    windows->addActions({CWPanelAction, MessagePanelAction, LogWindowAction, RTTYPanelAction, RCMPanelAction,
                         YaesuRotatorAction, PlaybackWindowAction, FlexControlAction});

    QMenu* radio = bar->addMenu(QStringLiteral("&Transceiver"));
    radio->addActions({TransmitAction, StatusRequestAction, EnterFrequencyAction, TransceiverMenuAction,
                       TXAudioSettingsAction});

    DXClusterMenu = bar->addMenu(QStringLiteral("DX &Cluster"));
    MIDXCConnect = DXClusterMenu->addAction(QStringLiteral("Connect to "));
    connect(MIDXCConnect, &QAction::triggered, this,
            [this] { NotAvailable(QStringLiteral("The DX cluster connection")); });
    DXClusterMenu->addActions({DXCSendCommandAction, SendSpotAction, DownloadDataFilesAction});

    QMenu* log = bar->addMenu(QStringLiteral("&Log"));
    log->addActions({LogShowAction, QRZLookupAction, LoTWDownloadAction});
    QAction* clear = log->addAction(QStringLiteral("Clear"));
    connect(clear, &QAction::triggered, ClearAction, &QAction::trigger);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->addAction(AboutAction);
}

QTabWidget* TMainForm::PagesOf(QWidget* Tab)
{
    // A page sits in the tab widget's stack.
    for (QWidget* w = Tab->parentWidget(); w; w = w->parentWidget())
        if (auto* pages = qobject_cast<QTabWidget*>(w))
            return pages;
    return nullptr;
}

void TMainForm::SetTabVisible(QWidget* Tab, bool Visible)
{
    if (QTabWidget* pages = PagesOf(Tab))
        pages->setTabVisible(pages->indexOf(Tab), Visible);
}

QTabWidget* TMainForm::ViewPageControl() const { return DMIni().CompactView == 0 ? PageControl2 : PageControl1; }

void TMainForm::ShowTab(QWidget* Tab)
{
    if (QTabWidget* pages = PagesOf(Tab))
        pages->setCurrentWidget(Tab);
}

void TMainForm::MoveToolTabs(QTabWidget* Target)
{
    for (QWidget* tab : {TabSheetDXCluster, TabSheetDXSpots, TabSheetBandmap, TabSheetLog, TabSheetRTTY, TabSheetCATMonitor}) {
        QTabWidget* from = PagesOf(tab);
        if (from == Target)
            continue;
        const int index = from->indexOf(tab);
        const QString caption = from->tabText(index);
        const bool visible = from->isTabVisible(index);
        from->removeTab(index);
        const int at = Target->addTab(tab, caption);
        Target->setTabVisible(at, visible);
    }
}

void TMainForm::ViewActionExecute()
{
    const TViewSizes z = SizesOf(Engine().Transceiver());
    setWindowTitle(QStringLiteral("Mavrotel - YAESU %1 CAT & Remote Control").arg(Engine().GetTransceiverCaption()));
    PanelLeft->setFixedWidth(z.panelLeft);
    PageControl1->setFixedHeight(z.pageControl);

    TDMIni& ini = DMIni();
    const bool anyTool = ini.PositionMessages.Visible || ini.PositionCW.Visible || ini.PositionLog.Visible
        || ini.PositionRTTY.Visible || ini.PositionRCM.Visible || ini.PositionRotator.Visible;
    const int r = anyTool ? kToolRowHeight : 0;

    switch (ini.CompactView) {
    case 0: {
        MoveToolTabs(PageControl2);
        PanelRight->show();
        FlowPanel1->show();
        setMinimumSize(z.width, z.height + r);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        const QScreen* s = screen();
        const int width = isMaximized() && s ? s->size().width() : ini.NormalWidth;
        resize(std::max(width, z.width), std::max(height(), z.height + r));
        break;
    }
    case 2:
        MoveToolTabs(PageControl1);
        PanelRight->hide();
        PageControl1->setCurrentWidget(TabSheetTransceiver);
        FlowPanel1->hide();
        setMinimumSize(z.width, z.height);
        setMaximumSize(z.width, z.height);
        resize(z.width, z.height);
        break;
    default:
        MoveToolTabs(PageControl1);
        PanelRight->hide();
        QCoreApplication::processEvents();
        PageControl1->setCurrentWidget(TabSheetTransceiver);
        PageControl1->setFocus();
        FlowPanel1->show();
        setMinimumSize(z.width, z.height);
        setMaximumSize(z.width, QWIDGETSIZE_MAX);
        resize(z.width, z.height + r);
        break;
    }
    PanelLeft->setFixedWidth(z.panelLeft);
    PageControl1->setFixedHeight(z.pageControl);
    UpdateToolWindows();
}

// Only what exists is brought in line: the tool windows join with their
// own parts of the program.
void TMainForm::UpdateToolWindows()
{
    if (IMainAudioClient* audio = FNeighbours.AudioClient)
        audio->SetTransmitEnabled(FModeType == TModeType::mtPhone);
    RCMPanelAction->setEnabled(DM().ApplicationType() == TApplicationType::isRemoteClient);
    switch (FModeType) {
    case TModeType::mtCW: MessagePanelAction->setText(QStringLiteral("CW Messages")); break;
    case TModeType::mtPhone: MessagePanelAction->setText(QStringLiteral("DVK Messages")); break;
    case TModeType::mtDigital: MessagePanelAction->setText(QStringLiteral("RTTY Messages")); break;
    case TModeType::mtAll: break;
    }
    TransceiverMenuAction->setEnabled(Engine().Transceiver() != TTransceiver::FT950);
    TXAudioSettingsAction->setEnabled(true);
}

// The action's check was inverted by its trigger.
void TMainForm::CATMonitorActionExecute()
{
    QTabWidget* pages = ViewPageControl();
    if (CATMonitorAction->isChecked()) {
        SetTabVisible(TabSheetCATMonitor, true);
        pages->setCurrentWidget(TabSheetCATMonitor);
    } else {
        pages->setCurrentWidget(DMIni().CompactView == 0 ? TabSheetDXCluster : TabSheetTransceiver);
        SetTabVisible(TabSheetCATMonitor, false);
    }
}

void TMainForm::StatusRequestActionExecute()
{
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
    if (Engine().Transceiver() == TTransceiver::FT950) {
        platform::ShowMessage(platform::MsgType::Information,
                              QStringLiteral("Menu settings only supported for FT-2000 and FT DX 5000"), platform::mbOK, this);
        return;
    }
    NotAvailable(QStringLiteral("The radio menu editor"));
}
