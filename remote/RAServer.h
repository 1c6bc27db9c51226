// The remote-audio server: logins checked against the remote-control
// server's users and password, the capture sent to every logged-in
// connection, transmit audio played, PTT requests passed on.
//
// The listening socket and every connection's socket live on the server's
// link thread, which reads and frames what comes in, writes what goes out
// and sends the capture's blocks to the logged-in connections as they come
// (from the capture's own thread), so a busy main thread (the window, a
// loaded machine) does not hold the audio up. A connection's transmit
// audio is played there too while its format is the playback's and nobody
// else holds the PTT. Everything else (logins, PTT, codec blocks, the
// records of the connections, events) runs on the main thread: a block
// that needs it waits there, and what came behind it waits on the link's
// thread until it is handled, so each connection is heard in order.
//
// Only logged-in connections are heard: a connection's "P:", "C:" and audio
// count once it has logged in, audio goes to logged-in connections only, and
// a connection that does not log in within 15 s is closed. The PTT belongs
// to the connection that keyed it: its "P:0" or its end releases it, and
// while it is keyed nobody else's "P:" or audio counts.
#pragma once

#include "remote/DMServerGuard.h"
#include "remote/RACodec.h"
#include "remote/RATypes.h"
#include "remote/RAWire.h"

#include <QHostAddress>
#include <QObject>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TRAAudio;
class TRAServerThread;

namespace platform {
class TTimer;
}

Q_DECLARE_LOGGING_CATEGORY(lcAudioServer)

class TRAAuthentication {
public:
    QString Password;
    QStringList Users;

    // Valid when Password is set, the block's "U:" name is one of Users
    // (exactly) and its "P:" password equals Password; User is then the
    // name, else empty.
    bool CheckLogin(const QString& Command, QString& User) const;
};

// One open connection, as the main thread knows it.
struct TClientInfo {
    // The connection's number on the link's thread.
    int Id = 0;
    QString PeerAddress;
    quint16 PeerPort = 0;
    QString User;
    bool IsAuthenticated = false;

    // What its transmit audio is: the login block's codec and bits, mono,
    // updated by its codec blocks.
    TCodec TxCodec = TCodec::PCM8;
    uint8_t TxBits = 8;
    std::unique_ptr<platform::TTimer> LoginTimer;
    bool Closing = false;
    // Its place among the connections waiting for login; 0 once off it.
    uint64_t WaitingId = 0;

    QString Peer() const;
    // Bytes taken from the socket so far and handled, each before the next.
    qint64 BytesRead() const { return Handled ? Handled->load() : 0; }
    // Audio bytes written to it so far.
    qint64 AudioBytesSent() const { return Sent ? Sent->load() : 0; }

    // Counted on the link's thread.
    std::shared_ptr<std::atomic<qint64>> Handled, Sent;
};

class TRAServerNetwork {
public:
    static constexpr int kLoginTimeoutMs = 15000;
    // A connection this far behind misses audio instead of growing memory.
    static constexpr qint64 kMaxPendingOutput = 256 * 1024;

    TRAServerNetwork();
    ~TRAServerNetwork();
    TRAServerNetwork(const TRAServerNetwork&) = delete;
    TRAServerNetwork& operator=(const TRAServerNetwork&) = delete;

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    uint16_t Port() const { return FPort; }
    // Ignored while listening; above 49151 becomes 49151.
    void SetPort(int Value);
    // The port actually listened on (Port 0 lets the system choose).
    quint16 ListeningPort() const;
    QHostAddress ListenAddress = QHostAddress::Any;
    // Listen on a port the system picks instead of Port (tests).
    bool ListenOnFreePort = false;

    QString ConnectedUsers() const;
    int ConnectedUsersCount() const { return FConnectedUsersCount; }
    void SetConnectedUsersCount(int Value);
    const std::vector<std::unique_ptr<TClientInfo>>& Clients() const { return FClientInfos; }
    // The connection holding the PTT, if any.
    const TClientInfo* PTTOwner() const { return FPTTOwner; }
    // The PTT was released elsewhere (time-out): nobody holds it now.
    void ForgetPTTOwner() { SetOwner(nullptr); }
    // Releases the PTT and tells its keyer why; nothing when nobody holds it.
    void ReleasePTT(const QString& Reason);
    // Tells the keyer that the station released its PTT, and why, leaving
    // the rest to its "P:0" or to ForgetPTTOwner; nothing when nobody holds it.
    void TellKeyer(const QString& Reason);
    // Why a "P:1" may not key now (the keyer is told); empty: it may.
    std::function<QString()> KeyRefusal;
    // The station's capture stopped (Lost, and why) or runs again: every
    // logged-in connection is told, and one logging in while it is away.
    void SetReceiverLost(bool Lost, const QString& Reason);

    void StartServer();
    // Shutdown notice to every connection, close them, stop listening.
    void StopServer();
    // The same at program end; no events afterwards.
    void Shutdown();
    // One audio message to every logged-in connection; from any thread.
    void Broadcast(const QByteArray& Payload);

    TActiveEvent OnActive;
    std::function<void(TClientInfo& Client, const uint8_t* Data, uint32_t Size)> OnAudioStream;
    // On the link's thread, for the audio of a logged-in connection (Id)
    // sending Codec and Bits: true when it was played there; else it goes
    // to OnAudioStream on the main thread. Set it while not listening.
    std::function<bool(int Id, TCodec Codec, uint8_t Bits, const uint8_t* Data, uint32_t Size)> OnAudioDirect;
    // The connection holding the PTT (its Id), 0 for nobody; any thread.
    int PTTOwnerId() const { return FPTTOwnerId.load(); }
    TLoginRequestEvent OnCodecRequest;
    TConnectedUsersEvent OnConnectedUsers;
    TExceptionEvent OnException;
    TLoginRequestEvent OnLoginRequest;
    TActiveEvent OnPTT;
    // Fills a new connection's transmit format before its login.
    std::function<void(TClientInfo& Client)> OnConnect;
    // Lines for the event log: listen and accept failures, refusals and
    // drops (repeated ones summed up once a second).
    TServerLogEvent OnLog;

private:
    friend class TRAServerThread;
    // Reports of the link's thread.
    void Accepted(int Id, const QString& Address, quint16 Port, std::shared_ptr<std::atomic<qint64>> Handled,
                  std::shared_ptr<std::atomic<qint64>> Sent);
    void MessageArrived(int Id, const QByteArray& Payload);
    void StreamBroken(int Id);
    void AcceptFailed(const QString& Error, bool ConnectionWaits);
    void Log(const QString& Event, const QString& Message);
    // Closes a connection not logged in at once.
    void DropWaiting(TClientInfo& Client);
    void StopWaiting(TClientInfo& Client);
    void HandleMessage(TClientInfo& Client, const QByteArray& Payload);
    void HandleControl(TClientInfo& Client, const QString& Block);
    void Send(TClientInfo& Client, const QString& Text);
    void CloseConnection(TClientInfo& Client);
    // The connection ended (Id on the link's thread).
    void Disconnected(int Id);
    void SendShutdownNotice();
    void SetPTT(TClientInfo* Owner, bool Value);
    void SetOwner(TClientInfo* Owner);
    TClientInfo* Find(int Id) const;

    // Receives the link thread's reports; declared before the thread, so
    // that it outlives it.
    std::unique_ptr<QObject> FReceiver;
    std::unique_ptr<TRAServerThread> FThread;
    std::vector<std::unique_ptr<TClientInfo>> FClientInfos;
    // Records of ended connections, freed on the next turn of the event loop
    // (one may still be in use further up the stack).
    std::vector<std::unique_ptr<TClientInfo>> FGone;
    std::unique_ptr<QObject> FGuard;
    std::unique_ptr<TEventTally> FTally;
    // Standard error's lines a flood would repeat, summed the same way.
    std::unique_ptr<TEventTally> FConsole;
    std::atomic<bool> FActive{false};
    quint16 FListeningPort = 0;
    int FConnectedUsersCount = 0;
    uint16_t FPort = 4000;
    bool FShutdown = false;
    TClientInfo* FPTTOwner = nullptr;
    std::atomic<int> FPTTOwnerId{0};
    bool FReceiverLost = false;
    QString FReceiverLostReason;
};

class TRAServer {
public:
    TRAServer();
    ~TRAServer();
    TRAServer(const TRAServer&) = delete;
    TRAServer& operator=(const TRAServer&) = delete;

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    bool AudioActive() const { return FAudioActive; }
    void SetAudioActive(bool Value);
    TRAAudio* AudioInput() const { return FAudioInput; }
    void SetAudioInput(TRAAudio* Value);
    TRAAudio* AudioOutput() const { return FAudioOutput; }
    void SetAudioOutput(TRAAudio* Value);
    uint32_t AudioPort = 4000;
    TRAAuthentication& Authentication() { return FAuthentication; }
    // Read by the capture's thread.
    std::atomic<bool> BroadcastAudioOnTX{false};
    // The configured codec and bits: what a connection's transmit audio is
    // taken to be when its login block does not say.
    TCodec DefaultTxCodec = TCodec::PCM8;
    uint8_t DefaultTxBits = 8;
    // Never changes: the server has no link state of its own to show.
    TConnectionStatus ConnectionStatus() const { return TConnectionStatus::cNone; }
    bool Transmitting() const { return FTransmitting.load(); }
    TRAServerNetwork& ServerSocket() { return FServerSocket; }

    // Releases the PTT from here (time-out): the keyer no longer owns it
    // and is told why.
    void ReleasePTT(const QString& Reason);
    // At program end: stop without events, close the devices.
    void Shutdown();

    // "%3.1n kB/s" of a byte count in the user's locale, "," made ".".
    static QString TrafficText(double Bytes);
    // A capture that delivers nothing this long is said to have stopped.
    static constexpr int kSilentSeconds = 5;

    TActiveEvent OnAudioActive;
    std::function<void()> OnCodecChange;
    TConnectedUsersEvent OnConnectedUsers;
    TConnectionStatusEvent OnConnectionStatus;
    TExceptionEvent OnException;
    TExceptionEvent OnNetworkException;
    // Setting it starts the traffic report when the server runs.
    void SetOnNetworkTraffic(TTrafficEvent Value);
    TActiveEvent OnPTT;
    TActiveEvent OnServerActive;
    // The network side's lines for the event log, and those of the
    // capture and playback devices: lost ("Error") and running again ("Audio").
    TServerLogEvent OnLog;
    // The capture or playback devices that stopped and are being opened
    // again, one sentence each (empty: none, all run or are closed).
    QString SoundDeviceTrouble() const { return FSoundTrouble; }
    // Fired when that text changes.
    TMessageEvent OnSoundDeviceTrouble;

private:
    void LoginRequest(const QString& Command, bool& ValidLogin, QString& User, QString& CodecMessage);
    void CodecRequest(const QString& Command, bool& ValidLogin, QString& User, QString& CodecMessage);
    void OpenCapture();
    // On the capture's thread when it has one.
    void AudioData(const uint8_t* Data, uint32_t Size);
    void AudioStream(TClientInfo& Client, const uint8_t* Data, uint32_t Size);
    // On the link's thread: plays a connection's audio when nothing on the
    // main thread has to happen first.
    bool PlayDirect(int Id, TCodec Codec, uint8_t Bits, const uint8_t* Data, uint32_t Size);
    // The playback closed or changed its format: the link's thread leaves
    // the next block to the main thread.
    void ForgetPlayFormat() { FPlayFormat = -1; }
    void TrafficTimerTimer();
    void UpdateTrafficTimer();
    void DeviceLost(const QString& What, bool Lost, const QString& Reason);
    // Why nobody may key while the playback is lost; empty otherwise.
    QString KeyRefusal() const;
    // After a device stopped, ran again or was closed.
    void UpdateSoundDeviceTrouble();

    // Every second while the server runs: a capture open for logged-in
    // users that delivers nothing (its sound server stopped) is said as
    // a device that stopped, and its return as one that runs again.
    void CaptureWatchTimer();
    static QString CaptureSilentText();
    void ForgetCaptureSilence();

    TRAServerNetwork FServerSocket;
    std::unique_ptr<platform::TTimer> FTrafficTimer;
    std::unique_ptr<platform::TTimer> FCaptureWatch;
    // Bytes captured in all (on the capture's thread), as last seen, and
    // the seconds since they last grew.
    std::atomic<uint64_t> FCaptured{0};
    uint64_t FCapturedSeen = 0;
    int FCaptureQuiet = 0;
    bool FCaptureSilent = false;
    bool FCaptureStreamed = false;
    TTrafficEvent FOnNetworkTraffic;
    bool FActive = false;
    TRAAudio* FAudioInput = nullptr;
    TRAAudio* FAudioOutput = nullptr;
    bool FAudioActive = false;
    TRAAuthentication FAuthentication;
    std::atomic<uint64_t> FBytesReceived{0};
    std::atomic<uint64_t> FBytesTransmitted{0};
    std::atomic<bool> FTransmitting{false};
    // The transmit format the playback runs in (codec × 256 + bits), -1 for none.
    std::atomic<int> FPlayFormat{-1};
    QString FCaptureLost, FPlaybackLost; // the sentence of each when it stopped
    QString FCaptureLostReason;
    QString FSoundTrouble;
};
