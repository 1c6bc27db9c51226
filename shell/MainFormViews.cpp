// The main window's three views, the tool windows on its flow panel and the
// rules that show and hide them, the tool-window toggles, the wheel.
#include "shell/MainForm.h"

#include "accessories/DataModuleFlexControl.h"
#include "platform/core/IniFile.h"
#include "accessories/DataModuleMessages.h"
#include "accessories/DataModulePlayback.h"
#include "accessories/MessagePanel.h"
#include "accessories/CWPanel.h"
#include "accessories/DataModuleCW.h"

#include "logforms/DataModuleLog.h"
#include "accessories/DataModuleRTTY.h"
#include "accessories/RTTYPanel.h"
#include "logforms/LogPanel.h"

#include "core/modules/DataModule.h"
#include "core/modules/DataModuleIni.h"
#include "core/FTCATInterface.h"
#include "core/ModelProfile.h"
#include "core/Tuning.h"
#include "panels/FTTransceiverPanel.h"
#include "panels/FTTransceiverPanelBase.h"
#include "panels/YaesuRotatorPanel.h"
#include "remote/RCMPanel.h"
#include "shell/FlowLayout.h"
#include "shell/MainStatusBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStyleOptionTabWidgetFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QTabWidget>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Window sizes per model group: the FT DX 5000's panel is larger.
struct TViewSizes {
    int height;      // base height H
    int width;       // W
    int panelLeft;   // PanelLeft width
    int pageControl; // PageControl1 height
};

// Extra: what the tabs above the front panel need beyond the design's
// height in their font (PageControlExtra); the status bar's font may want
// more too.
TViewSizes SizesOf(TTransceiver model, int extra)
{
    TViewSizes z = model == TTransceiver::FTDX5000 ? TViewSizes{578, 1162, 1154, 511} : TViewSizes{549, 1032, 1025, 482};
    z.height += extra + TMainStatusBar::Height() - TMainStatusBar::kHeight;
    z.pageControl += extra;
    return z;
}

// The page control's frame as the style draws it, initStyleOption being
// protected.
struct TTabWidgetPeek : QTabWidget {
    using QTabWidget::initStyleOption;
};

// A stored size that is unusable (never saved, or damaged) gives the
// design size.
int StoredOr(int stored, int design, int low, int high) { return stored > 0 ? std::clamp(stored, low, high) : design; }

constexpr int kWheelNotch = 120;

} // namespace

// --- Tool windows -----------------------------------------------------------------------

void TMainForm::CreateToolWindows(QWidget* Flow)
{
    auto* flow = new TFlowLayout(Flow);
    MessagePanel = new TMessagePanel(Flow);
    flow->addWidget(MessagePanel);
    CWPanel = new TCWPanel(Flow);
    flow->addWidget(CWPanel);
    LogPanel = new TLogPanel(Flow);
    flow->addWidget(LogPanel);
    RTTYPanel = new TRTTYPanel(Flow);
    RTTYPanel->SetMaxLines(45);
    flow->addWidget(RTTYPanel);
    RTTYPanel->hide();
    RCMPanel = new TRCMPanel(Flow);
    RCMPanel->setObjectName(QStringLiteral("RCMPanel"));
    flow->addWidget(RCMPanel);
    YaesuRotatorPanel = new panels::TYaesuRotatorPanel(Flow);
    YaesuRotatorPanel->setObjectName(QStringLiteral("YaesuRotatorPanel"));
    flow->addWidget(YaesuRotatorPanel);
}

// Sizes as stored, within each window's own limits.
void TMainForm::SizeToolWindows()
{
    const TDMIni& ini = DMIni();
    CWPanel->resize(StoredOr(ini.PositionCW.Width, 262, 262, 2000),
                    StoredOr(ini.PositionCW.Height, kToolRowHeight, 1, kToolRowHeight));
    LogPanel->resize(LogPanel->width(), kToolRowHeight);
    RTTYPanel->resize(StoredOr(ini.PositionRTTY.Width, 262, 1, 2000),
                      StoredOr(ini.PositionRTTY.Height, kToolRowHeight, 1, kToolRowHeight));
    RCMPanel->resize(StoredOr(ini.PositionRCM.Width, 234, 234, 2000), kToolRowHeight);
    YaesuRotatorPanel->resize(panels::TYaesuRotatorPanel::PanelWidth,
                              StoredOr(ini.PositionRotator.Height, panels::TYaesuRotatorPanel::MaxHeight,
                                       panels::TYaesuRotatorPanel::MinHeight, panels::TYaesuRotatorPanel::MaxHeight));
    YaesuRotatorPanel->SetPushAndHold(ini.RotorPushAndHold);
    YaesuRotatorPanel->SetRotatorPresets(ini.RotatorPresetItems);
    NarrowToolRow();
    ToolRow->layout()->invalidate();
}

// A row wider than its room scrolls, and on a screen too short for the row
// its scroll bar covers the windows' bottom lines (the logging window's
// status line). So where a window is placed or switched on, the windows
// wider than their least width give that width back first, the CW window
// before the RTTY window, whose top bar needs more than its least width. An operator's
// own widening later still scrolls: a dragged window keeps its width as
// its least.
void TMainForm::NarrowToolRow()
{
    const TViewSizes z = SizesOf(Engine().Transceiver(), PageControlExtra());
    int room = z.panelLeft;
    if (FitHeight(z.height + kToolRowHeight, z.height) < z.height + kToolRowHeight)
        room -= ToolRowScroller->verticalScrollBar()->sizeHint().width();
    int excess = ToolRowWidth() - room;
    const TDMIni& ini = DMIni();
    const bool client = DM().ApplicationType() == TApplicationType::isRemoteClient;
    const std::pair<bool, QWidget*> resizable[] = {
        {ini.PositionCW.Visible, CWPanel}, {ini.PositionRTTY.Visible, RTTYPanel}, {client && ini.PositionRCM.Visible, RCMPanel}};
    for (const auto& [shown, window] : resizable) {
        if (excess <= 0)
            break;
        if (!shown)
            continue;
        const int give = std::min(excess, window->width() - window->minimumWidth());
        if (give <= 0)
            continue;
        window->resize(window->width() - give, window->height());
        excess -= give;
    }
}

// Where a window could not be shown (the basic view hides the row, the
// monitor needs the client role) its stored flag is the operator's choice
// and stays; sizes always come from the windows.
void TMainForm::StoreToolWindows()
{
    TDMIni& ini = DMIni();
    const bool rowShown = ini.CompactView < 2;
    auto store = [rowShown](TPanelPosition& p, const QWidget* w, bool shown) {
        if (shown)
            p.Visible = !w->isHidden();
        p.Height = w->height();
        p.Width = w->width();
    };
    ini.PositionMessages.Visible = rowShown ? !MessagePanel->isHidden() : ini.PositionMessages.Visible;
    ini.PositionMessages.Height = kToolRowHeight;
    ini.PositionMessages.Width = 116;
    store(ini.PositionCW, CWPanel, rowShown);
    store(ini.PositionLog, LogPanel, rowShown);
    store(ini.PositionRTTY, RTTYPanel, rowShown);
    const int rcmHeight = ini.PositionRCM.Height;
    store(ini.PositionRCM, RCMPanel, rowShown && DM().ApplicationType() == TApplicationType::isRemoteClient);
    ini.PositionRCM.Height = rcmHeight;
    store(ini.PositionRotator, YaesuRotatorPanel, rowShown);
    if (!YaesuRotatorPanel->isHidden())
        ini.RotorPushAndHold = YaesuRotatorPanel->PushAndHold();
}

int TMainForm::ToolRowHeight() const
{
    const TDMIni& ini = DMIni();
    const bool any = ini.PositionMessages.Visible || ini.PositionCW.Visible || ini.PositionLog.Visible
        || ini.PositionRTTY.Visible || ini.PositionRCM.Visible || ini.PositionRotator.Visible;
    if (!any)
        return 0;
    const bool scrolls = ToolRowWidth() > SizesOf(Engine().Transceiver(), PageControlExtra()).panelLeft;
    return kToolRowHeight + (scrolls ? ToolRowScroller->horizontalScrollBar()->sizeHint().height() : 0);
}

// The widths of the windows the stored flags show on the row.
int TMainForm::ToolRowWidth() const
{
    const TDMIni& ini = DMIni();
    const bool client = DM().ApplicationType() == TApplicationType::isRemoteClient;
    const std::pair<bool, const QWidget*> windows[] = {
        {ini.PositionMessages.Visible, MessagePanel}, {ini.PositionCW.Visible, CWPanel},
        {ini.PositionLog.Visible, LogPanel},          {ini.PositionRTTY.Visible, RTTYPanel},
        {client && ini.PositionRCM.Visible, RCMPanel}, {ini.PositionRotator.Visible, YaesuRotatorPanel}};
    int width = 0;
    for (const auto& [shown, window] : windows)
        if (shown)
            width += window->width();
    return width;
}

// --- Tabs ---------------------------------------------------------------------------------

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

// --- Views ----------------------------------------------------------------------------------

int TMainForm::PageControlExtra() const
{
    const panels::TFTTransceiverPanelBase* panel = FTTransceiverPanel ? FTTransceiverPanel->FTPanel() : nullptr;
    if (!panel)
        return 0;
    // The tab bar is as high as its font needs: with a taller font than the
    // design's the front panel would be cut at its foot.
    QStyleOptionTabWidgetFrame opt;
    void (QTabWidget::*init)(QStyleOptionTabWidgetFrame*) const = &TTabWidgetPeek::initStyleOption;
    (PageControl1->*init)(&opt);
    opt.rect = QRect(0, 0, PageControl1->width(), 1000);
    const QRect page = PageControl1->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &opt, PageControl1);
    const int needed = panel->height() + opt.rect.height() - page.height();
    return std::max(0, needed - SizesOf(Engine().Transceiver(), 0).pageControl);
}

void TMainForm::ViewActionExecute()
{
    FApplyingView = true;
    NarrowToolRow();
    const TViewSizes z = SizesOf(Engine().Transceiver(), PageControlExtra());
    setWindowTitle(QStringLiteral("Mavrotel - YAESU %1 CAT & Remote Control").arg(Engine().GetTransceiverCaption()));
    PanelLeft->setFixedWidth(z.panelLeft);
    PageControl1->setFixedHeight(z.pageControl);

    TDMIni& ini = DMIni();
    const int normalWidth = ini.NormalWidth;
    const int r = ToolRowHeight();

    switch (ini.CompactView) {
    case 0: {
        MoveToolTabs(PageControl2);
        PanelRight->show();
        FlowPanel1->show();
        // The pages beside the radio get their least room where the screen
        // has it; on a narrower one they scroll.
        const int least = FitWidth(z.panelLeft + PageControl2->minimumSizeHint().width(), z.width);
        const int lowest = FitHeight(z.height + r, z.height);
        setMinimumSize(least, lowest);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        const QRect room = ScreenRoom();
        // Until the operator sizes it, the window gives the pages the room
        // they want (a whole console line) as far as the screen has it.
        const int wanted = FWideWidthChosen || ini.Ini().ValueExists(QStringLiteral("General"), QStringLiteral("NormalWidth"))
                               ? normalWidth
                               : std::max(normalWidth, z.panelLeft + PageControl2->sizeHint().width());
        const int width = isMaximized() && !room.isEmpty() ? room.width() : wanted;
        resize(FitWidth(width, least), FitHeight(std::max(height(), lowest), lowest));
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
        // What the screen cannot hold of the row scrolls.
        resize(z.width, FitHeight(z.height + r, z.height));
        break;
    }
    PanelLeft->setFixedWidth(z.panelLeft);
    PageControl1->setFixedHeight(z.pageControl);
    KeepOnScreen();
    FApplyingView = false;
    FViewApplied = true;
    UpdateToolWindows();
}

// A window switched on must get a row to show in, and the row goes with
// the last window.
void TMainForm::FitToolRow()
{
    const TViewSizes z = SizesOf(Engine().Transceiver(), PageControlExtra());
    const int r = ToolRowHeight();
    switch (DMIni().CompactView) {
    case 0: setMinimumHeight(FitHeight(z.height + r, z.height)); break;
    case 1:
        if (!isMaximized())
            resize(width(), FitHeight(z.height + r, z.height));
        break;
    default: break;
    }
    KeepOnScreen();
}

// --- The screen --------------------------------------------------------------------------

QRect TMainForm::ScreenRoom() const
{
    const QScreen* s = screen();
    if (!s)
        return {};
    // Before the window manager has framed the window both are the same.
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    return s->availableGeometry().adjusted(client.left() - frame.left(), client.top() - frame.top(),
                                           client.right() - frame.right(), client.bottom() - frame.bottom());
}

int TMainForm::FitWidth(int Wanted, int Least) const
{
    const QRect room = ScreenRoom();
    return std::max(Least, room.isEmpty() ? Wanted : std::min(Wanted, room.width()));
}

int TMainForm::FitHeight(int Wanted, int Least) const
{
    const QRect room = ScreenRoom();
    return std::max(Least, room.isEmpty() ? Wanted : std::min(Wanted, room.height()));
}

void TMainForm::KeepOnScreen()
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    const QRect room = ScreenRoom();
    if (room.isEmpty())
        return;
    // Sizes set before the first view (the design's, the stored placement's)
    // give way too; the front panel's never does.
    const TViewSizes z = SizesOf(FFT2K ? Engine().Transceiver() : TTransceiver::FT2000, PageControlExtra());
    const QSize base(z.width, z.height);
    setMinimumSize(minimumSize().boundedTo(room.size()).expandedTo(minimumSize().boundedTo(base)));
    const QSize size = this->size().boundedTo(room.size()).expandedTo(minimumSize());
    const QRect now = geometry();
    const int x = std::clamp(now.x(), room.left(), std::max(room.left(), room.left() + room.width() - size.width()));
    const int y = std::clamp(now.y(), room.top(), std::max(room.top(), room.top() + room.height() - size.height()));
    const QRect fitted(QPoint(x, y), size);
    if (fitted != now)
        setGeometry(fitted);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        KeepOnScreen();
}

// The windows of later parts of the program join these rules with their
// modules: the audio client and the message module's mode type, the RTTY
// engine, the knob, the playback actions, the LoTW account.
void TMainForm::UpdateToolWindows()
{
    TDMIni& ini = DMIni();
    const bool compact = ini.CompactView < 2;
    const bool client = DM().ApplicationType() == TApplicationType::isRemoteClient;
    CWPanel->SetApplicationType(DM().ApplicationType());

    // 1.
    if (IMainAudioClient* audio = FNeighbours.AudioClient)
        audio->SetTransmitEnabled(FModeType == TModeType::mtPhone);
    // 2.
    MessagePanel->setVisible(ini.PositionMessages.Visible);
    // 3.
    CWPanel->setVisible(ini.PositionCW.Visible && compact);
    const bool cwShown = !CWPanel->isHidden();
    for (QAction* a :
         {CWSpeedAction, CWSpeedDownAction, CWSpeedUpAction, CWBuffer1Action, CWBuffer2Action, CWKeyboardAction})
        a->setEnabled(cwShown);
    // 4.
    LogPanel->setVisible(ini.PositionLog.Visible && compact);
    LogWindowAction->setChecked(!LogPanel->isHidden());
    // 5.
    RTTYPanelAction->setVisible(FRTTY && FRTTY->UseMMTTYEngine());
    if (FRTTY)
        FRTTY->ShowRole();
    RTTYPanel->setVisible(ini.PositionRTTY.Visible && compact);
    RTTYPanelAction->setChecked(!RTTYPanel->isHidden());
    RTTYMenuAction->setVisible(!RTTYPanel->isHidden());
    // 6.
    RCMPanel->setVisible(client && ini.PositionRCM.Visible);
    RCMPanelAction->setEnabled(client);
    RCMPanelAction->setChecked(!RCMPanel->isHidden());
    // 7.
    const bool rotator = ini.PositionRotator.Visible && compact;
    YaesuRotatorPanel->setVisible(rotator);
    YaesuRotatorAction->setChecked(rotator);
    YaesuRotatorPanel->SetTimer(rotator);
    YaesuRotatorPanel->SetPushAndHold(ini.RotorPushAndHold);
    // 8.
    MICW->setEnabled(cwShown);
    ClearAction->setEnabled(true);
    MessagePanelAction->setChecked(!MessagePanel->isHidden());
    // 9.
    switch (FModeType) {
    case TModeType::mtCW:
        MessagePanelAction->setText(QStringLiteral("CW Messages"));
        MessagePanel->setEnabled(true);
        CWPanelAction->setChecked(cwShown);
        // In the basic view the hidden row keeps it out of sight.
        CWPanel->setVisible(ini.PositionCW.Visible);
        break;
    case TModeType::mtPhone:
        MessagePanelAction->setText(QStringLiteral("DVK Messages"));
        // Voice messages need the voice keyer (on a client the station's).
        MessagePanel->setEnabled(ini.PositionMessages.Use && !FStationRouterAway);
        break;
    case TModeType::mtDigital:
        MessagePanelAction->setText(QStringLiteral("RTTY Messages"));
        MessagePanelAction->setEnabled(true);
        MessagePanel->setEnabled(true);
        break;
    case TModeType::mtAll: break;
    }
    MessagePanel->SetModeType(FModeType);
    if (FMessages)
        FMessages->SetModeType(FModeType);
    if (FPlayback)
        FPlayback->UpdatePlaybackActions();
    // 10.
    FlexControlAction->setVisible(FFlexControl && FFlexControl->UseFlexControl());
    // 11.
    TransceiverMenuAction->setEnabled(ModelProfile(Engine().Transceiver()).MenuEditing);
    TXAudioSettingsAction->setEnabled(true);
    // 12.
    LoTWDownloadAction->setEnabled(FLog && FLog->LoTWLoginSet());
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

// --- Toggles -------------------------------------------------------------------------------

void TMainForm::CWPanelActionExecute()
{
    const bool visible = CWPanel->isHidden();
    CWPanel->setVisible(visible);
    CWPanelAction->setChecked(visible);
    DMIni().PositionCW.Visible = visible;
    UpdateToolWindows();
    NarrowToolRow();
    FitToolRow();
}

void TMainForm::LogWindowActionExecute()
{
    const bool visible = LogPanel->isHidden();
    LogPanel->setVisible(visible);
    LogWindowAction->setChecked(visible);
    DMIni().PositionLog.Visible = visible;
    UpdateToolWindows();
    NarrowToolRow();
    FitToolRow();
}

void TMainForm::MessagePanelActionExecute()
{
    const bool visible = MessagePanel->isHidden();
    MessagePanel->setVisible(visible);
    MessagePanelAction->setChecked(visible);
    DMIni().PositionMessages.Visible = visible;
    NarrowToolRow();
    FitToolRow();
}

void TMainForm::RCMPanelActionExecute()
{
    const bool visible = RCMPanel->isHidden();
    RCMPanel->setVisible(visible);
    RCMPanelAction->setChecked(visible);
    DMIni().PositionRCM.Visible = visible;
    NarrowToolRow();
    FitToolRow();
}

void TMainForm::RTTYPanelActionExecute()
{
    const bool visible = RTTYPanel->isHidden();
    RTTYPanel->setVisible(visible);
    RTTYPanelAction->setChecked(visible);
    DMIni().PositionRTTY.Visible = visible;
    RTTYMenuAction->setVisible(visible);
    NarrowToolRow();
    FitToolRow();
}

void TMainForm::YaesuRotatorActionExecute()
{
    const bool visible = YaesuRotatorPanel->isHidden();
    YaesuRotatorPanel->setVisible(visible);
    // No polling for a window the hidden row keeps out of sight.
    YaesuRotatorPanel->SetTimer(visible && !FlowPanel1->isHidden());
    YaesuRotatorAction->setChecked(visible);
    TDMIni& ini = DMIni();
    ini.PositionRotator.Visible = visible;
    ini.RotorPushAndHold = YaesuRotatorPanel->PushAndHold();
    NarrowToolRow();
    FitToolRow();
}

// --- Wheel and size --------------------------------------------------------------------------

void TMainForm::FormMouseWheelUp()
{
    if (!FFT2K)
        return;
    Engine().PrepareTX();
    Engine().Tuning().TuneUpA();
}

void TMainForm::FormMouseWheelDown()
{
    if (!FFT2K)
        return;
    Engine().PrepareTX();
    Engine().Tuning().TuneDownA();
}

// Reaches the window when no control under the mouse took the wheel; fine
// wheels and touch pads step once per whole notch.
void TMainForm::wheelEvent(QWheelEvent* event)
{
    FWheelDelta += event->angleDelta().y();
    for (; FWheelDelta >= kWheelNotch; FWheelDelta -= kWheelNotch)
        FormMouseWheelUp();
    for (; FWheelDelta <= -kWheelNotch; FWheelDelta += kWheelNotch)
        FormMouseWheelDown();
    event->ignore();
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (!FViewApplied || FApplyingView || FClosed || !FFT2K)
        return;
    if (DMIni().CompactView == 0 && !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        DMIni().NormalWidth = width();
        FWideWidthChosen = true;
    }
}

void TMainForm::SetCW(TDMCW* Value)
{
    if (FCW) {
        FCW->OnKeyerOpen = nullptr;
        FCW->OnServerKeyerLost = nullptr;
        FCW->OnServerKeyerClosed = nullptr;
        FCW->WinKeyComPortEvent = nullptr;
    }
    FCW = Value;
    if (Value) {
        Value->OnKeyerOpen = [this] { DoKeyerOpen(); };
        Value->OnServerKeyerLost = [this] { DoServerKeyerLost(); };
        Value->OnServerKeyerClosed = [this] { DoServerKeyerClosed(); };
        Value->WinKeyComPortEvent = [this](TCOMPortState v) { DoWinKeyComPortState(v); };
    }
    CWPanel->SetWinKeyer(Value ? &Value->WinKey : nullptr);
    CWPanel->OnSendChar = nullptr;
    CWPanel->OnSendText = nullptr;
    if (!Value)
        return;
    CWPanel->OnSendChar = [Value](QObject*, QChar Ch) { Value->CWSendChar(Ch); };
    CWPanel->OnSendText = [Value](QObject*, const QString& Text) { Value->CWSendText(Text); };
}
