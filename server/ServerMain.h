// The server program's window: a narrow status window with one panel per
// device and server (remote-control server, audio server, radio, keyer,
// RTTY engine, voice-keyer router, connected users), a tray icon, and the
// event log. At creation it reads the settings the server needs, sets the
// role isRemoteServer (never saved), binds the modules' events, opens the
// devices (retrying the radio, keyer and router every 3 s until they open)
// and both servers. ShutdownServer closes and saves everything once,
// whichever way the program ends. Main thread only.
#pragma once

#include "core/DataModuleNeighbours.h"
#include "core/FTCATTypes.h"
#include "core/RCTypes.h"
#include "server/ServerLog.h"

#include <QIcon>
#include <QLocale>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class TCallbackForm;
class TDMFT2K;
class TDMServer;
class TFormPlace;
class TFTCATInterface;
class TRadioCommandSink;

namespace platform {
class TBusyCursor;
class TTimer;
}
namespace widgets {
class TShape;
}

// The modules the window works with; absent ones stay null.
struct TServerModules {
    TDMFT2K* FT2K = nullptr;
    TDMServer* Server = nullptr;
    IDMCW* CW = nullptr;
    IDMDVK* DVK = nullptr;
    IDMAudioServer* AudioServer = nullptr;
    IDMRTTY* RTTY = nullptr;
};

class TServerMainForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRetryInterval = 3000;
    static constexpr int kPollInterval = 2000;
    static constexpr int kWidth = 210;
    static constexpr int kHeightExtra = 27;
    static inline const QString kCaption = QStringLiteral("Mavrotel Server");

    explicit TServerMainForm(const TServerModules& Modules, QWidget* parent = nullptr);
    ~TServerMainForm() override;

    // Where the style file and the about box look; the program's folder.
    QString ProgramFolder;
    // Called at creation with the hidden audio callback router.
    std::function<void(TCallbackForm&)> PrepareCallbackForm;
    // The window has closed and everything is shut down.
    std::function<void()> OnClosed;

    void FormCreate();
    void OpenDevices();
    // Closes and saves; runs once, later calls do nothing.
    void ShutdownServer();
    bool ShutDownFinished() const { return FShutDownFinished; }
    // The session ends (SIGTERM, SIGHUP, the desktop's log-off): switches
    // the radio off when so set at start and it is on, then closes.
    void SessionEnd();
    // Writes "PS0;" and waits for it to leave, when the radio is to be
    // switched off; true when it was written.
    bool SwitchRadioOffForSessionEnd();

    // After the settings dialog closed with OK, with the page it showed last:
    // close, write, read and open again. Logged-in clients are dropped and
    // must connect again; the event log says so, and who.
    void ApplySettings(const QString& LastSetting);
    void SettingsActionExecute();
    void AboutActionExecute();

    // --- Event handlers -------------------------------------------------------
    void DoRadioComPortState(TCOMPortState Value);
    void DoDVKComPortState(TCOMPortState Value);
    void DoAudioServerActive(bool Active);
    // A PTT line did not switch: the event log and the audio panel say why.
    void DoPTTError(const QString& Text);
    // The audio server's capture or playback devices that stopped and are
    // being opened again (empty: none).
    void DoSoundDeviceTrouble(const QString& Text);
    void DoFrequency(uint8_t VFO, int32_t Hz);
    void DoModeA(TMode Mode);
    void DoModeB(TMode Mode);
    void DoPowerControlWatt(uint8_t Watt);
    void DoPowerSwitch(bool On);
    void DoTXSet(uint8_t Value);
    void DoTransceiver(TTransceiver Model);
    void DoWKStatus(uint8_t Status);
    // The keyer's port went away: the log says so once, and once when a
    // keyer answers on it again.
    void DoWinKeyComPortState(TCOMPortState Value);
    void DoRTTYConnected(bool Connected);
    void DoRTTYPTT(bool On);
    void DoClientList(bool Enabled, const QString& Name, bool Connected, const QString& Msg);
    void DoRemoteConnect(const QString& Event, const QString& Call, const QString& Message);
    void PowerSwitchButtonClick();
    void MMTTYCheckBoxClick();
    void PollTimerTimer();
    void FT2KTimerTimer();
    void WinKeyTimerTimer();
    void DVKTimerTimer();
    void TrayIconClick();
    void ApplicationEventsMinimize();

    void UpdateTrayIcon();
    int UpdateWindowHeight();
    int TrayIconIndex() const { return FTrayIndex; }
    TServerLog& Log() { return FLog; }
    // One line of the event log. Lines from before the log opened wait for
    // it and follow "Start".
    void LogEvent(const QString& Event, const QString& User, const QString& Message);

    // "#,#" in the locale, less its last digit (tens of hertz); groups are
    // separated also where the locale leaves them out.
    static QString FormatFrequency(int64_t Hz, const QLocale& Locale);
    // The mode's label; the modes without one keep Current.
    static QString ModeName(TMode Mode, const QString& Current);
    // Tray picture: 0 not listening, 1 listening, 2 with users.
    static int TrayIndexFor(bool ServerActive, bool UsersConnected);
    // Picture i of the tray icon, drawn here.
    static QIcon TrayPicture(int Index);
    // Why a server with these settings does not listen.
    static QString ListenFailure(const TDMServer& Server);

    // --- Components -----------------------------------------------------------
    QWidget* PanelServer = nullptr;
    QWidget* PanelAudio = nullptr;
    QWidget* PanelFT2K = nullptr;
    QWidget* PanelWinKey = nullptr;
    QWidget* PanelMMTTY = nullptr;
    QWidget* PanelDVK = nullptr;
    QWidget* PanelUsers = nullptr;
    widgets::TShape* ServerShape = nullptr;
    widgets::TShape* AudioShape = nullptr;
    widgets::TShape* RadioCOMShape = nullptr;
    widgets::TShape* TXShape = nullptr;
    widgets::TShape* WKCOMShape = nullptr;
    widgets::TShape* MMTTYShape = nullptr;
    widgets::TShape* DVKCOMShape = nullptr;
    QLabel* PortLabel = nullptr;
    QLabel* AudioPortLabel = nullptr;
    QLabel* TransceiverLabel = nullptr;
    QLabel* RadioCOMLabel = nullptr;
    QLabel* FrequencyALabel = nullptr;
    QLabel* ModeALabel = nullptr;
    QLabel* FrequencyBLabel = nullptr;
    QLabel* ModeBLabel = nullptr;
    QLabel* PowerControlLabel = nullptr;
    QPushButton* PowerSwitchButton = nullptr;
    QLabel* WKCOMLabel = nullptr;
    QCheckBox* MMTTYCheckBox = nullptr;
    QLabel* DVKCOMLabel = nullptr;
    QLabel* UsersLabel = nullptr;
    QCheckBox* CheckBoxMeter = nullptr;
    QPushButton* AboutButton = nullptr;
    QPushButton* SettingsButton = nullptr;
    QAction* AboutAction = nullptr;
    QAction* SettingsAction = nullptr;
    QSystemTrayIcon* TrayIcon = nullptr;
    QMenu* TrayMenu = nullptr;
    TFormPlace* FormPlace2 = nullptr;

    const platform::TTimer& FT2KTimer() const { return *FFT2KTimer; }
    const platform::TTimer& WinKeyTimer() const { return *FWinKeyTimer; }
    const platform::TTimer& DVKTimer() const { return *FDVKTimer; }
    const platform::TTimer& PollTimer() const { return *FPollTimer; }
    bool RadioOpened() const { return FRadioOpened; }
    bool WinKeyOpened() const { return FWinKeyOpened; }
    bool PowerOn() const { return FPowerOn; }
    bool UsersConnected() const { return FUsersConnected; }
    bool ShutdownRadioAtStart() const { return FShutdownRadioAtStart; }
    TCallbackForm* CallbackForm() const { return FCallbackForm.get(); }
    TRadioCommandSink& CommandSink() { return *FCommandSink; }

    // The locale of the frequency labels (tests fix one).
    QLocale FrequencyLocale = QLocale::system();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateComponents();
    void BindEvents();
    void UnbindEvents();
    void LoadStyle();
    void FormClose();
    void LogError(const QString& What, int Port, const QString& Why);
    // The users logged in on either server, each once.
    QStringList LoggedInUsers();
    // What restarting the servers does to these users, for the log.
    QString SettingsRestartNote(const QStringList& users);
    TFTCATInterface& Engine() const;

    TServerModules FModules;
    TServerLog FLog;
    bool FShutDownFinished = false;
    bool FRadioOpened = false;
    bool FRadioLost = false; // said lost, not yet said back
    bool FAudioServerActive = false; // as last reported
    bool FWinKeyOpened = false;
    bool FWinKeyLost = false; // said lost, not yet said back
    bool FRouterLost = false;
    bool FPowerOn = false;
    bool FUsersConnected = false;
    bool FShutdownRadioAtStart = false;
    bool FClosed = false;
    // While OK restarts the servers: their disconnects are drops.
    bool FRestartingServers = false;
    int FTrayIndex = 0;
    std::array<QIcon, 3> FTrayPictures;
    bool FLogStarted = false;
    std::vector<std::array<QString, 3>> FEarlyLines;
    std::unique_ptr<TCallbackForm> FCallbackForm;
    std::unique_ptr<TRadioCommandSink> FCommandSink;
    std::unique_ptr<platform::TBusyCursor> FPowerOnWait;
    std::unique_ptr<platform::TTimer> FPollTimer;
    std::unique_ptr<platform::TTimer> FFT2KTimer;
    std::unique_ptr<platform::TTimer> FWinKeyTimer;
    std::unique_ptr<platform::TTimer> FDVKTimer;
};
