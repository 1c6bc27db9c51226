// The control server of the remote-control link. It listens in the two
// server roles, runs the login dialogue against its user list and password,
// carries out the lines of logged-in clients on the station (radio port
// through the station's command sink, CAT engine, keyer, CW buffer, voice
// keyer, RTTY engine) and writes the other modules' state lines to every
// logged-in client. It also keeps the user list and password the audio
// server checks, and the server program's window options.
//
// Everything runs on the main thread's event loop: one QTcpServer, one
// socket per connection, no threads and no locks. Lines are handled in
// arrival order and written whole, so lines to one client never interleave.
#pragma once

#include "core/DataModuleNeighbours.h"
#include "core/RCTypes.h"
#include "remote/MainFormNeighbours.h"
#include "remote/DMServerGuard.h"
#include "remote/DMServerRadioQueue.h"
#include "remote/RemoteProtocol.h"

#include <QDateTime>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;
class TFTCATInterface;
class TRadioCommandSink;

namespace platform {
class TTimer;
}

// One open connection.
struct TSimpleClient {
    QString DNS = QStringLiteral("Logging In");
    // The registered user name once given.
    QString Callsign;
    // The password this client must give: empty until a registered name.
    QString Password;
    QDateTime Connected;
    QDateTime LastAction;
    // Lines read before login.
    int32_t LoginSequence = 0;
    bool LoginOK = false;
    int32_t ListLink = 0;
    QTcpSocket* Thread = nullptr;

    remote::TLineFramer Framer;
    // Seconds spent waiting for the login.
    int32_t SecondsWaiting = 0;
    // Closed by the server; nothing more is read from it or written to it.
    bool Closing = false;
    // Its place among the connections waiting for login; 0 once off it.
    uint64_t WaitingId = 0;
};

using TRemoteConnectEvent = std::function<void(const QString& Connected, const QString& Call, const QString& Msg)>;

class TDMServer : public IDMServer, public IMainRemoteServer {
public:
    static constexpr int kLoginTimeoutSeconds = 60;
    // How long a closed connection's last lines may take to leave.
    static constexpr int kCloseGraceMs = 5000;
    // A client that reads nothing is cut off rather than held in memory.
    static constexpr qint64 kMaxPendingOutput = 1024 * 1024;
    // What is read from one client in one turn of the event loop.
    static constexpr qint64 kReadBufferBytes = 16 * 1024;
    static inline const QString kAutostartName = QStringLiteral("Mavrotel Server");
    // Both links refuse every login while no password is set.
    static inline const QString kNoPasswordNote = QStringLiteral("no server password is set: every login is refused");

    TDMServer();
    ~TDMServer() override;
    TDMServer(const TDMServer&) = delete;
    TDMServer& operator=(const TDMServer&) = delete;

    // --- IDMServer ------------------------------------------------------------
    void IniRead() override;
    void IniWrite() override;
    // Listens on all addresses at Port, only in the two server roles with a
    // host name and a port above 0. A failure is logged; the server stays
    // inactive.
    void Open() override;
    // Tells every client the server is shutting down, closes every
    // connection and stops listening.
    void Close() override;
    // The same for a restart with new settings: clients are told they may
    // connect again.
    void CloseForRestart();
    // One line to every logged-in client.
    void ServerBroadcastMessage(const QString& Msg) override;
    // Something every logged-in client should read, as an "MG:" line.
    void SendNotice(const QString& Text);
    // The station's radio port went away, or is open again: the logged-in
    // clients are told now, and a client that logs in while it is away is
    // told at its login.
    void SetRadioLost(const QString& Port, const QString& Reason, int RetrySeconds);
    void SetRadioBack(const QString& Port);
    bool RadioLost() const { return !FRadioLost.isEmpty(); }

    bool Active() const;
    // The port actually listened on; 0 while inactive.
    quint16 ListeningPort() const;

    // --- Properties -----------------------------------------------------------
    bool AutoRunRegistry() const { return FAutoRunRegistry; }
    void SetAutoRunRegistry(bool Value) { FAutoRunRegistry = Value; }
    const QString& Hostname() const { return FHostname; }
    void SetHostname(const QString& Value) { FHostname = Value; }
    const QString& Password() const { return FPassword; }
    void SetPassword(const QString& Value) { FPassword = Value; }
    int32_t Port() const { return FPort; }
    void SetPort(int32_t Value) { FPort = Value; }
    bool ShutdownRadio() const { return FShutdownRadio; }
    void SetShutdownRadio(bool Value) { FShutdownRadio = Value; }
    bool StartMinimized() const { return FStartMinimized; }
    void SetStartMinimized(bool Value) { FStartMinimized = Value; }
    bool SystemTray() const { return FSystemTray; }
    void SetSystemTray(bool Value) { FSystemTray = Value; }
    QStringList& Users() { return FUsers; }
    const QStringList& Users() const { return FUsers; }

    const std::vector<std::unique_ptr<TSimpleClient>>& Clients() const { return FClients; }
    // Clients' CAT text waiting for the radio, each client's on its own.
    const TRadioQueue& RadioQueue() const { return *FRadioQueue; }

    // --- Wiring ------------------------------------------------------------------
    // The partners of the keyer, CW, voice-keyer and RTTY lines.
    void SetModules(const TNeighbourModules& Modules) { FModules = Modules; }
    // Where "A0:" text goes to the radio: the station's command sink, so it
    // takes its place behind commands held in a power-on pause. Without one
    // it is written to the radio's port directly.
    void SetCommandSink(TRadioCommandSink* Sink) { FCommandSink = Sink; }

    // --- Events -------------------------------------------------------------------
    TClientListEvent OnClientList;
    TRemoteConnectEvent OnRemoteConnect;
    // OnUserList comes from IMainRemoteServer.

    // --- Seams ----------------------------------------------------------------------
    // Address to listen on; tests use 127.0.0.1.
    QHostAddress ListenAddress = QHostAddress::Any;
    // Listen on a free port the system picks instead of Port (tests).
    bool ListenOnFreePort = false;
    // The program the autostart entry starts; the running one when empty.
    QString ProgramPath;
    // The autostart entry's file.
    static QString AutostartFile();
    // The program's role; the settings module's unless a test sets one.
    std::function<TApplicationType()> Role;
    // The CAT engine; the radio module's when null.
    void SetFTCATInterface(TFTCATInterface* Engine) { FEngine = Engine; }

private:
    void RemoteServerConnect(QTcpSocket* Socket);
    // The process is out of descriptors (or the like): make room, go on.
    void AcceptError();
    // Events of connections not logged in are summed up, not one line each.
    void Report(const TSimpleClient& Client, const QString& Event, const QString& Msg);
    // Closes a waiting connection at once, its record gone.
    void DropWaiting(TSimpleClient* Client);
    void StopWaiting(TSimpleClient& Client);
    void ReadClient(QTcpSocket* Socket);
    void RemoteServerExecute(TSimpleClient& Client, const QString& Line);
    void HandleLogin(TSimpleClient& Client, const QString& Payload);
    void SendLoginLines(TSimpleClient& Client);
    void HandleRTTY(QChar Letter, const QString& Argument);
    void WriteToRadio(const QString& Text);
    // The radio port's line rate in bytes per second.
    int RadioBytesPerSecond() const;
    // False when the line could not go or the client's output is over the
    // cap; the caller closes it.
    bool WriteLine(TSimpleClient& Client, const QString& Line);
    // Stops reading and writing, lets the written lines go, then closes.
    void CloseConnection(TSimpleClient& Client);
    void CloseWith(const QString& Notice);
    // The connection is gone: its record goes, the lists are told.
    void RemoteServerDisconnect(TSimpleClient* Client);
    void RefreshClientList();
    void LoginTimerTimer();
    TSimpleClient* Find(QTcpSocket* Socket) const;
    TFTCATInterface& Engine() const;
    void WriteAutostart() const;

    std::vector<std::unique_ptr<TSimpleClient>> FClients;
    bool FAutoRunRegistry = false;
    QString FHostname;
    QString FPassword;
    int32_t FPort = 0;
    bool FShutdownRadio = false;
    bool FStartMinimized = false;
    bool FSystemTray = true;
    QStringList FUsers;

    std::unique_ptr<QTcpServer> FRemoteServer;
    std::unique_ptr<platform::TTimer> FLoginTimer;
    std::unique_ptr<TEventTally> FTally;
    std::unique_ptr<TRadioQueue> FRadioQueue;
    TNeighbourModules FModules;
    TRadioCommandSink* FCommandSink = nullptr;
    TSimpleClient* FReading = nullptr;
    TFTCATInterface* FEngine = nullptr;
    // The notice of a radio port away; empty while it is not.
    QString FRadioLost;
};
