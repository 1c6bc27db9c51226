// The DX cluster module: owns the spot engine and the telnet link to one
// cluster. It logs in (user name, then password, without waiting for
// prompts), cuts what arrives into lines and hands each to the engine,
// answers "Press Enter to continue", sends the start-up commands once the
// cluster greets, offers the connect and three command actions to the main
// window and the console, and reads and writes the cluster settings. There
// is no automatic reconnection. Main thread only.
#pragma once

#include "core/DataModuleNeighbours.h"
#include "dxcluster/DXSpots.h"
#include "dxcluster/TelnetClient.h"
#include "dxcluster/TelnetFilter.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;

using TDXClusterEvent = std::function<void(bool Enabled, const QString& Name, bool Connected)>;

class TDMDX : public IDMDX {
public:
    // Commands read from and written to the settings file, Command0..20.
    static constexpr int kMaxCommands = 21;

    TDMDX();
    ~TDMDX() override;
    TDMDX(const TDMDX&) = delete;
    TDMDX& operator=(const TDMDX&) = delete;

    // --- IDMDX
    void IniRead() override;
    void IniWrite() override;
    void Open() override;
    void Close() override;
    QString MyCall() const override { return DXSpots.MyCall(); }
    QString MyLocator() const override { return DXSpots.MyLocator(); }

    // Starts connecting to the cluster the settings name now, when a host,
    // a port and a user name are set; else says what is missing in the
    // console and through OnConnectRefused.
    void Connect();
    // Name, Host, Port or Username were set anew: the connect action and the
    // status follow at once; a live link stays, the next connection takes them.
    void ConnectionDataChanged();
    void DXSpotLoadWantedList();
    bool DXClusterEnabled() const { return !Name.isEmpty() && !Host.isEmpty() && Port > 0; }
    bool Connected() const { return TelnetClient.Connected(); }

    const QString& Command1() const { return FCommand[0]; }
    const QString& Command2() const { return FCommand[1]; }
    const QString& Command3() const { return FCommand[2]; }
    void SetCommand1(const QString& Value) { SetCommand(0, Value); }
    void SetCommand2(const QString& Value) { SetCommand(1, Value); }
    void SetCommand3(const QString& Value) { SetCommand(2, Value); }

    QAction* DXClusterConnectAction() const { return FConnectAction.get(); }
    QAction* Command1Action() const { return FCommandAction[0].get(); }
    QAction* Command2Action() const { return FCommandAction[1].get(); }
    QAction* Command3Action() const { return FCommandAction[2].get(); }

    // The action handlers, also for the console.
    void DXClusterConnectActionExecute();
    void CommandActionExecute(int Index); // 0..2

    // 0 nothing pending, 1 connected and waiting for the greeting.
    uint8_t LoginState() const { return FLoginState; }

    TDXSpots DXSpots;
    TTelnetClient TelnetClient;

    bool AutoConnect = false;
    QStringList ClusterCommands; // the console's command history
    QStringList Commands;        // sent after the greeting
    QString Host;
    QString Name;
    QString Password;
    QString Username;
    int32_t Port = 0;
    QString WantedListFile = QStringLiteral("wanted.dat");
    // Where wanted.dat lives; the program sets the user data folder.
    QString UserDataFolder;

    TDXClusterEvent OnDXClusterEvent;
    // A connect that could not start or failed, with the reason.
    std::function<void(const QString& Why)> OnConnectRefused;
    // The cluster ended a link the operator did not close.
    std::function<void(const QString& Why)> OnDropped;
    // Settings that were missing at a connect are set now: that reason is gone.
    std::function<void()> OnRefusalMended;
    // The last reason given, then shorter forms that keep what to do.
    QStringList NoticeForms(const QString& Why) const;

private:
    void SetCommand(int Index, const QString& Value);
    void SendLine(const QString& AText);
    void DoTelnetClientConnected();
    void DoTelnetClientDisconnected();
    void DoTelnetClientError(const QString& AReason);
    void DoTelnetClientText(const QString& AText);
    void SendStartupCommands();
    void FireClusterEvent();
    void SetConnectedLook(bool Connected);
    void ShowConnectAction();

    std::unique_ptr<QAction> FConnectAction;
    std::unique_ptr<QAction> FCommandAction[3];
    QString FCommand[3];
    TLineSplitter FClusterBuffer;
    uint8_t FLoginState = 0;
    // The name of the cluster the link is to, while there is one.
    QString FLinkName;
    // The operator closed the link: its end is no news.
    bool FClosing = false;
    // The last connect was refused for settings that were not there.
    bool FMissingSettings = false;
    QStringList FNoticeForms;
};
