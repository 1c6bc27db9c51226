// The client end of the remote-control link: one TCP connection on the main
// thread's event loop. It answers the login prompts, sends a heartbeat once
// logged in and measures its round trip in the meter (TRCM), and hands every
// other line from the server to its owner (OnRXCommand, TDMClient).
//
// Connecting never blocks: the socket connects in the background and gives
// up after kConnectTimeout. A new Connect replaces the socket, so lines of an
// earlier connection never reach the owner.
#pragma once

#include "core/RCTypes.h"
#include "remote/RemoteProtocol.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QObject;
class QTcpSocket;

namespace platform {
class TTimer;
}

class TRemoteClientInterface;

// The round-trip meter. The last 60 round trips are kept in one ring for
// the whole process (there is one meter); main thread only.
class TRCM {
public:
    static constexpr int kRingSize = 60;
    // Recorded when more than ten heartbeats went unanswered.
    static constexpr int32_t kNoAnswer = 99999;

    explicit TRCM(TRemoteClientInterface& Owner) : FOwner(Owner) {}

    void Init();
    int32_t Avg() const { return FAvg; }
    int32_t Value() const { return FValue; }
    void SetValue(int32_t v);
    QDateTime LoginTime() const { return FLoginTime; }
    void SetLoginTime(const QDateTime& Value);
    // "hh:nn" of the login while connected.
    QString LoginString() const { return FLoginString; }
    // "h:nn" since the login, hours from 0 and again after 24.
    QString RuntimeString() const { return FRuntimeString; }
    // The largest value held, 0 for none.
    int32_t MaxValue() const;
    // 0 while the link is down, 99999 with no value above 0, else the
    // smallest value above 0.
    int32_t MinValue() const;
    // The values held, oldest first (for the connection monitor).
    int Count() const;

private:
    void Add(int32_t v);

    TRemoteClientInterface& FOwner;
    int32_t FAvg = 0;
    int32_t FValue = 0;
    QDateTime FLoginTime;
    QString FLoginString;
    QString FRuntimeString;
};

class TRemoteClientInterface {
public:
    static constexpr int kConnectTimeout = 10000; // ms
    // A heartbeat stamp is remembered this long for timing its echo.
    static constexpr int kStampsKept = 32;

    TRemoteClientInterface();
    ~TRemoteClientInterface();
    TRemoteClientInterface(const TRemoteClientInterface&) = delete;
    TRemoteClientInterface& operator=(const TRemoteClientInterface&) = delete;

    // Ends any connection, then connects when address, port, user name and
    // password are all set.
    void Connect();
    // Ends the connection.
    void Disconnect();
    // One line, while connected and either logged in or an "MG:" line; a
    // failed write ends the connection.
    void Send(const QString& Command);

    bool Connected() const { return FConnected; }
    bool LoggedIn() const { return FLoggedIn; }
    // Why the server ended the last link: the notice it sent before closing
    // (shutting down, a refused name), else what the socket said. Empty
    // while connected and after the operator's own disconnect.
    const QString& CloseReason() const { return FCloseReason; }
    int32_t HeartBeatInterval() const { return FHeartBeatInterval; }
    void SetHeartBeatInterval(int32_t Seconds);
    bool HeartBeats() const { return FHeartBeats; }
    void SetHeartBeats(bool Value) { FHeartBeats = Value; }
    int32_t HeartBeatsSent() const { return FHeartBeatsSent; }
    const QString& Host() const { return FHost; }
    // Empty means "localhost".
    void SetHost(const QString& Value);
    const QString& HostName() const { return FHostName; }
    void SetHostName(const QString& Value) { FHostName = Value; }
    const QString& Password() const { return FPassword; }
    void SetPassword(const QString& Value) { FPassword = Value; }
    const QString& Username() const { return FUsername; }
    void SetUsername(const QString& Value) { FUsername = Value; }
    uint32_t Port() const { return FPort; }
    void SetPort(uint32_t Value) { FPort = Value; }
    TRCM& RCM() { return FRCM; }
    const TRCM& RCM() const { return FRCM; }
    const platform::TTimer& HeartBeatTimer() const { return *FHeartBeatTimer; }

    // --- Events -------------------------------------------------------------------
    TConnectionEvent OnConnection;
    TSwitchEvent OnLogin;
    TStringEvent OnRXCommand;
    // An "MG:" text of the server after login that is none of the login
    // dialogue's and says nothing of closing: something the operator should read.
    TStringEvent OnServerNotice;
    TNotifyEvent OnRCM;
    TIntegerEvent OnRCMAverage;
    TSwitchEvent OnRCMConnected;

    // --- Seams ------------------------------------------------------------------------
    // Makes the socket of each connection; tests hand in one that fails.
    std::function<QTcpSocket*()> SocketFactory;
    // Milliseconds of a clock that never goes back, for the round trip.
    std::function<qint64()> MonotonicClock;

    // The heartbeat timer's tick (for tests driving time by hand).
    void HeartBeatTimerTimer();

private:
    friend class TRCM;
    void DropSocket();
    void SocketConnected();
    void SocketFailed(const QString& Text);
    void SocketDisconnected();
    void ReadSocket();
    void HandleLine(const QString& Line);
    void HandleLoginLine(const QString& Line);
    void HandleEcho(const QString& Line);
    void StopHeartBeat();
    qint64 Monotonic() const;

    std::unique_ptr<platform::TTimer> FHeartBeatTimer;
    std::unique_ptr<platform::TTimer> FConnectTimer;
    std::unique_ptr<QObject> FContext; // for deferred calls
    QTcpSocket* FSocket = nullptr;
    remote::TLineFramer FFramer;
    TRCM FRCM;
    bool FConnected = false;
    int32_t FHeartBeatInterval = 1;
    bool FHeartBeats = true;
    int32_t FHeartBeatsSent = 0;
    QString FHost = QStringLiteral("localhost");
    QString FHostName;
    bool FLoggedIn = false;
    // The server's last notice before a close, then why the link ended.
    QString FCloseReason;
    QString FPassword;
    QString FUsername;
    uint32_t FPort = 0;
    // Stamps sent and their monotonic send time.
    std::map<QString, qint64> FSentStamps;
};
