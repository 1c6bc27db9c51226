// The station program's main window. It hosts the front panel, the CAT
// monitor and the tool windows, writes the CAT engine's outgoing commands
// to the radio (or the remote link), shows the program's state in its
// status bar, finishes start-up with two one-shot timers and shuts the data
// modules down in order when it closes.
//
// The program entry creates the data modules, then this window, then calls
// FormCreate once; the window reaches the modules through DM(), DMIni() and
// DMFT2K() and must be destroyed before them. Main thread only.
#pragma once

#include "core/FTCATEngineTypes.h"
#include "core/FTCATTypes.h"
#include "core/RCTypes.h"
#include "platform/serial/PortLoss.h"
#include "remote/MainFormNeighbours.h"
#include "shell/MainStatusBar.h"
#include "shell/settings/SettingsDialog.h"

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

enum class TNoticeSource;

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QScrollArea;
class QTabWidget;
class TDMFT2K;
class TLogPanel;
class TCWPanel;
class TDMCW;
class TRCMPanel;
class TFormPlace;
class TFTCATInterface;
class TMainStatusBar;
class TPlaybackForm;
class TSignalPipe;
class TRadioCommandSink;

namespace panels {
class TCATMonitorPanel;
class TFTTransceiverPanel;
class TYaesuRotatorPanel;
} // namespace panels
namespace platform {
class TTimer;
}

class TDMDX;
class TDMLog;
class TDMRTTY;
class TDMFlexControl;
class TDMDVK;
class TDMMessages;
class TDMPlayback;
class TMessagePanel;
class TRTTYPanel;
class TDXSpot;
class TBandmap;
class TLogbookPanel;
class TDXSpotsPanel;
class TDXTelnetPanel;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kStartTimer1Interval = 100;
    static constexpr int kStartTimer2Interval = 400;
    // Below or at this screen width the wide view does not fit.
    static constexpr int kNarrowScreenWidth = 1292;
    static inline const QString kDesignCaption = QStringLiteral("Mavrotel - YAESU FT-2000 CAT & Remote Control");

    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The remote-operation modules; set before FormCreate.
    void SetNeighbours(const TMainFormNeighbours& Value) { FNeighbours = Value; }
    // The DX cluster module; set before FormCreate (null: none).
    void SetDXCluster(TDMDX* Value) { FDXCluster = Value; }
    // The data-file download dialog, with the download site from [DataFiles] URL.
    void DownloadDataFilesActionExecute();
    // The logbook module; set before FormCreate (null: none). Its actions
    // join the Log menu.
    void SetLog(TDMLog* Value);
    // The RTTY module; set before FormCreate (null: none).
    void SetRTTY(TDMRTTY* Value) { FRTTY = Value; }
    // The tuning knob's module; set before FormCreate (null: none). Its
    // port that went away is said until it is back.
    void SetFlexControl(TDMFlexControl* Value);
    // The voice keyer's module, for its router port's notices (null: none).
    void SetDVK(TDMDVK* Value);
    // The message and playback modules; set before FormCreate (null: none).
    void SetMessages(TDMMessages* Value) { FMessages = Value; }
    void SetPlayback(TDMPlayback* Value) { FPlayback = Value; }
    // The CW module: the CW window follows its keyer and sends through it.
    void SetCW(TDMCW* Value);
    // What the settings dialog edits and reopens, and the client's codec
    // request after a codec change; set by the program (none: no dialog).
    void SetSettings(const TSettingsModules& Modules, ISettingsDevices* Devices, std::function<void()> CodecRequest)
    {
        FSettingsModules = Modules;
        FSettingsDevices = Devices;
        FCodecRequest = std::move(CodecRequest);
    }

    // --- Life cycle -------------------------------------------------------------
    // Reads the placement, binds the modules' events, starts the modules and
    // prepares the window; StartTimer1 finishes the start.
    void FormCreate();
    void StartTimer1Timer();
    void StartTimer2Timer();
    // Always allows the close; from here on the window is shutting down.
    bool FormCloseQuery();
    // Whether the operator lets an upload TQSL still works on be stopped;
    // true when none runs.
    bool MayStopUpload();
    // Writes the settings, stops the modules, then writes the placement.
    // Runs once; later calls do nothing. An upload TQSL still works on is
    // stopped first.
    void FormClose();
    // A stop from outside (kill, Ctrl+C, a closed terminal, the session's
    // end): closes as FormClose does without asking or showing anything,
    // since nobody may be there to answer, and ends the event loops.
    void EndSession();
    // The three signals of a stop from outside end the session.
    void EndSessionOnSignals(TSignalPipe& Pipe);
    // The style file beside the program (or in StyleFolder when set).
    void LoadStyle();
    // Makes the front panel host in the transceiver tab (once) and has it
    // build the panel of the engine's model.
    void SetupFrontPanel();
    // Hands the host the engine and the main window's pieces it works with,
    // and binds its Menu button to the radio menu.
    void AssignTransceiverPanel();

    bool MainFormReady() const { return FMainFormReady; }
    bool Shutdown() const { return FShutdown; }
    bool Closed() const { return FClosed; }
    TModeType ModeType() const { return FModeType; }

    // --- Command sink and event sinks ------------------------------------------
    void DoFT2KCATCommandTX(const QString& Command);
    void DoFT2KCATCommandRX(const QString& Command);
    void UpdateStatusBar();
    // After OK: a radio port opened but not answered yet says so.
    void ShowRadioPortOpened();
    // What Source says in the status bar now; empty withdraws it, leaving
    // what others say.
    void ShowNotice(TNoticeSource Source, const QString& Text);
    void ClearNotice(TNoticeSource Source) { ShowNotice(Source, QString()); }
    // Which device an old device number of the settings was taken to be.
    void DoSettingsNotice(const QString& Sentence);

    void DoModeChange(TModeType Value);
    void DoMOXChange(bool Value);
    void DoVoxChange(bool Value);
    void DoSubReceiver(bool Value);
    void DoTransceiver(TTransceiver Value);
    void DoComPortState(TCOMPortState Value);
    void DoComState(TComState Value);
    void ShowRotatorAway(bool Away);
    // The keyer's port that did not open or went away, said until a keyer
    // is open again (its return passes as a message); on a client the
    // server's keyer that went away, until it is back or no longer holds.
    void DoWinKeyComPortState(TCOMPortState Value);
    void DoServerKeyerLost();
    void DoServerKeyerClosed();
    void DoKeyerOpen();
    void DoKnobPortState(TCOMPortState Value);
    void DoRouterPortState(TCOMPortState Value);
    // On a client: the station's router went away or is back.
    void DoServerRouter(bool Present);
    // A phone message key while the station's router is away: said again
    // instead of played.
    void SayIfStationRouterAway();
    void ShowMessagePanelState();

    void DoClientConnection(TConnection Connection, const QString& Msg);
    void DoRadioNotice(bool Away, const QStringList& Forms);
    void DoRCMAverage(int32_t Value);
    void DoServerUserList(bool Connected, const QString& Users);
    // A PTT line of the audio server would not switch: said in the status
    // bar until the audio server starts or stops again.
    void DoPTTError(const QString& Text);
    void DoAudioServerActive(bool Active);
    // The audio server's sound devices that stopped and are being opened
    // again: said in the status bar while it holds.
    void DoSoundDeviceTrouble(const QString& Text);
    void DoAudioChannelChange();
    void DoAudioConnectionStatus(TConnectionStatus Value, const QString& Text);
    void DoAudioNetworkTraffic(const QString& Received, const QString& Transmitted);
    void DoAudioTransmitting(bool Active);
    // The audio client's sound devices: said in the status bar while it holds.
    void DoAudioSoundNotice(const QString& Text);
    void AudioConnectButtonClick();
    void TransmitButtonClick();
    void ChannelLeftButtonClick();
    void ChannelRightButtonClick();

    void DoDXCluster(bool Enabled, const QString& Name, bool Connected);
    // A wanted spot arrived: status bar panel 5.
    void DoDXSpotMessage(const TDXSpot& Spot);
    // The newest WWV figures: status bar panel 4 and its hint.
    void DoWWVData();
    void DXClusterConnectClick();
    // A line for the cluster from the console (or the logging panel):
    // written when the cluster is connected, else dropped.
    void DXTelnetPanelSendToTelnet(const QString& Value);

    // --- Views and actions -----------------------------------------------------------
    // Tool-row height: one row of tool windows.
    static constexpr int kToolRowHeight = 251;

    void ViewActionExecute();
    void UpdateToolWindows();
    void CATMonitorActionExecute();
    void StatusRequestActionExecute();
    void TransceiverMenuActionExecute();
    void TransmitActionExecute();
    void ClearActionExecute();
    // Into the Log Book's rows, or from them back to the call field.
    void LogGridActionExecute();
    void EnterFrequencyActionExecute();
    void TXAudioSettingsActionExecute();
    void AboutActionExecute();
    void SettingsActionExecute();
    void HelpWebsiteActionExecute();
    void HelpOnlineDocActionExecute();
    void PlaybackWindowActionExecute();
    // Modal LoTW report dialog with the logbook.
    void LoTWDownloadActionExecute();
    // Tool-window toggles.
    void CWPanelActionExecute();
    void LogWindowActionExecute();
    void MessagePanelActionExecute();
    void RCMPanelActionExecute();
    void RTTYPanelActionExecute();
    void YaesuRotatorActionExecute();
    // One notch of the wheel: one step of VFO A.
    void FormMouseWheelUp();
    void FormMouseWheelDown();
    // The tab page control of the current view: PageControl2 when wide.
    QTabWidget* ViewPageControl() const;

    // --- Layout ------------------------------------------------------------------
    QWidget* PanelLeft = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetTransceiver = nullptr;
    QWidget* TabSheetDXCluster = nullptr;
    QWidget* TabSheetDXSpots = nullptr;
    QWidget* TabSheetBandmap = nullptr;
    QWidget* TabSheetCATMonitor = nullptr;
    QWidget* TabSheetLog = nullptr;
    QWidget* TabSheetRTTY = nullptr;
    // Where the front panel host goes inside TabSheetTransceiver; the note
    // shows only until the host exists.
    QWidget* FrontPanelPlace = nullptr;
    QLabel* FrontPanelNote = nullptr;
    panels::TFTTransceiverPanel* FTTransceiverPanel = nullptr;
    QWidget* FlowPanel1 = nullptr;
    // FlowPanel1's row of tool windows and what scrolls it.
    QScrollArea* ToolRowScroller = nullptr;
    QWidget* ToolRow = nullptr;
    QWidget* PanelRight = nullptr;
    // PanelRight's pages and what scrolls them on a narrow screen.
    QScrollArea* PagesScroller = nullptr;
    QTabWidget* PageControl2 = nullptr;
    TMainStatusBar* StatusBarPanel = nullptr;
    panels::TCATMonitorPanel* CATMonitorPanel = nullptr;
    TDXTelnetPanel* DXTelnetPanel = nullptr;
    TDXSpotsPanel* DXSpotsPanel = nullptr;
    TBandmap* Bandmap = nullptr;
    TLogbookPanel* LogbookPanel = nullptr;
    TFormPlace* FormPlace1 = nullptr;
    QMenu* DXClusterMenu = nullptr;
    QMenu* LogMenu = nullptr;
    QAction* MIDXCConnect = nullptr;
    // Menu headers: the CW keyboard's menu and the RTTY window's.
    QAction* MICW = nullptr;
    QMenu* RadioMenu = nullptr;

    // --- Tool windows on FlowPanel1, in their order ----------------------------------
    TMessagePanel* MessagePanel = nullptr;
    TCWPanel* CWPanel = nullptr;
    TLogPanel* LogPanel = nullptr;
    TRTTYPanel* RTTYPanel = nullptr;
    TRCMPanel* RCMPanel = nullptr;
    panels::TYaesuRotatorPanel* YaesuRotatorPanel = nullptr;
    // Floating, without owner; made hidden by FormCreate, freed with the window.
    TPlaybackForm* PlaybackForm = nullptr;

    // --- Actions (ActionList1) -------------------------------------------------------
    QAction* TransmitAction = nullptr;
    QAction* BandmapAction = nullptr;
    QAction* CWPanelAction = nullptr;
    QAction* MessagePanelAction = nullptr;
    QAction* ExitAction = nullptr;
    QAction* AboutAction = nullptr;
    QAction* CATMonitorAction = nullptr;
    QAction* StatusRequestAction = nullptr;
    QAction* DXClusterAction = nullptr;
    QAction* DXCSendCommandAction = nullptr;
    QAction* DXSpotsAction = nullptr;
    QAction* LogWindowAction = nullptr;
    QAction* SettingsAction = nullptr;
    QAction* RCMPanelAction = nullptr;
    QAction* TXAudioSettingsAction = nullptr;
    QAction* PlaybackWindowAction = nullptr;
    QAction* ViewBasicAction = nullptr;
    QAction* ViewCompactAction = nullptr;
    QAction* ViewWideAction = nullptr;
    QAction* ViewAction = nullptr;
    QAction* FlexControlAction = nullptr;
    QAction* YaesuRotatorAction = nullptr;
    QAction* ClearAction = nullptr;
    QAction* LogShowAction = nullptr;
    QAction* LogGridAction = nullptr;
    QAction* QRZLookupAction = nullptr;
    QAction* SendSpotAction = nullptr;
    QAction* RTTYPanelAction = nullptr;
    QAction* LoTWDownloadAction = nullptr;
    QAction* EnterFrequencyAction = nullptr;
    QAction* DownloadDataFilesAction = nullptr;
    QAction* TransceiverMenuAction = nullptr;
    QAction* HelpWebsiteAction = nullptr;
    QAction* HelpOnlineDocAction = nullptr;
    QAction* RTTYMenuAction = nullptr;
    QAction* RTTYClearRXAction = nullptr;
    QAction* RTTYClearTXAction = nullptr;
    QAction* RTTYTXFocusAction = nullptr;
    // Given their meaning by the CW window.
    QAction* CWBuffer1Action = nullptr;
    QAction* CWBuffer2Action = nullptr;
    QAction* CWKeyboardAction = nullptr;
    QAction* CWSpeedAction = nullptr;
    QAction* CWSpeedDownAction = nullptr;
    QAction* CWSpeedUpAction = nullptr;
    // Given its meaning by the logging window.
    QAction* AddSpotToBandmapAction = nullptr;
    // Given their meaning by the front panel.
    QAction* PowerControlAction = nullptr;
    QAction* MicGainAction = nullptr;
    QAction* FilterWidthAction = nullptr;
    QAction* IFShiftAction = nullptr;
    QAction* VFOBAction = nullptr;
    QAction* ClarifierAction = nullptr;

    // --- For the program entry and tests ------------------------------------------
    TRadioCommandSink& CommandSink() { return *FCommandSink; }
    platform::TTimer& StartTimer1() { return *FStartTimer1; }
    platform::TTimer& StartTimer2() { return *FStartTimer2; }
    // The screen width the narrow-screen rule reads; the primary screen's
    // unless replaced before FormCreate.
    std::function<int()> ScreenWidth;
    // Folder of the style file; empty: the program's own folder.
    QString StyleFolder;

    // The logging panel's part of the start: its actions, options, own call
    // and logbook from the logbook module (SetLog).
    void SetupLogPanel();

protected:
    // The operator's close: while TQSL uploads, asks whether to stop it or
    // to wait (the window stays).
    void closeEvent(QCloseEvent* event) override;
    // Return and keypad "+" in the logging panel.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The window comes up inside the screen's available area.
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void CreateLayout();
    void CreateToolWindows(QWidget* Flow);
    void CreateActions();
    void CreateMenus();
    void CreateRadioMenu();
    // Binds the message and playback modules' actions: keys, menu, windows.
    void BindMessageActions();
    // A key the radio module's actions hold stays theirs.
    void YieldShortcutsTo(const QList<QAction*>& Actions);
    void SizeToolWindows();
    void StoreToolWindows();
    // The tool-row height R of the stored flags, with room for the scroll
    // bar when the windows they show are wider than the row.
    int ToolRowHeight() const;
    // Pixels the page control above the tool row needs beyond the design's.
    int PageControlExtra() const;
    int ToolRowWidth() const;
    // After a toggle: the current view's height rules for the new row.
    void FitToolRow();
    void NarrowToolRow();
    // The screen's available area less the window's frame: the most the
    // window's own area may take (empty: no screen known).
    QRect ScreenRoom() const;
    // A wanted extent within the room, but never below Least: the front
    // panel keeps its drawn size.
    int FitWidth(int Wanted, int Least) const;
    int FitHeight(int Wanted, int Least) const;
    // Shrinks the window to the room and moves it inside, unless the
    // window manager holds it maximised.
    void KeepOnScreen();
    void BindEvents();
    void UnbindEvents();
    void BindStatusBar();
    void MoveToolTabs(QTabWidget* Target);
    void ShowTab(QWidget* Tab);
    static QTabWidget* PagesOf(QWidget* Tab);
    static void SetTabVisible(QWidget* Tab, bool Visible);
    // With no keyer open: says so in the status bar, in the CW window's own
    // words; an open keyer clears that notice.
    void SayIfNoKeyer();
    void SetWaitCursor(bool Waiting);

    TFTCATInterface& Engine() const;

    TMainFormNeighbours FNeighbours;
    TSettingsModules FSettingsModules;
    ISettingsDevices* FSettingsDevices = nullptr;
    std::function<void()> FCodecRequest;
    TDMDX* FDXCluster = nullptr;
    TDMLog* FLog = nullptr;
    TDMRTTY* FRTTY = nullptr;
    TDMFlexControl* FFlexControl = nullptr;
    TDMDVK* FDVK = nullptr;
    // What the status bar says of one device's port: its words, the
    // notice's forms while one holds, and whether a loss was said (its
    // return then passes as a message).
    struct TPortNotice {
        TNoticeSource Source;
        platform::TPortWords Words;
        QStringList Forms;
        bool Lost = false;
    };
    // Lost and not-open states set the notice, open ends it (saying the
    // return of a loss), closed ends it without a word.
    void ShowPortNotice(TPortNotice& Notice, TCOMPortState Value, const QString& Port, bool Lost,
                        const QString& Reason, int RetrySeconds);
    TPortNotice FKnobNotice{TNoticeSource::Knob, {QStringLiteral("FlexControl"), {}, {}}, {}, false};
    TPortNotice FRouterNotice{TNoticeSource::Router,
                              {QStringLiteral("router"), QStringLiteral("voice messages are not played"), {}},
                              {},
                              false};
    TPortNotice FKeyerNotice{TNoticeSource::Keyer,
                             {QStringLiteral("keyer"), QStringLiteral("CW is not sent"), QStringLiteral("CW not sent")},
                             {},
                             false};
    // On a client: the station's router is away, said so.
    bool FStationRouterAway = false;
    TDMMessages* FMessages = nullptr;
    TDMCW* FCW = nullptr;
    // The radio-port notice is the station's, told over the link.
    bool FStationRadioAway = false;
    QStringList FSettingsNotices;
    TDMPlayback* FPlayback = nullptr;
    TDMFT2K* FFT2K = nullptr; // bound in FormCreate
    std::unique_ptr<TRadioCommandSink> FCommandSink;
    std::unique_ptr<platform::TTimer> FStartTimer1;
    std::unique_ptr<platform::TTimer> FStartTimer2;
    QActionGroup* FViewGroup = nullptr;
    // NormalWidth follows the window only once a view has been applied.
    bool FViewApplied = false;
    bool FApplyingView = false;
    // The operator sized the wide window in this session.
    bool FWideWidthChosen = false;
    int FWheelDelta = 0;

    TModeType FModeType = TModeType::mtCW;
    bool FMainFormReady = false;
    bool FShutdown = false;
    bool FClosed = false;
    // Closing for a stop from outside: no box may wait for an answer.
    bool FSessionEnding = false;
};
