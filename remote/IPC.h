// The local IPC server: publishes the radio's main state (both VFOs and
// modes, power level and switch, split, transmit) to one other program of
// the same user. The link is a local socket at <runtime folder>/<session
// name>, owner only, carrying the frames of IPCFrame.h:
//   "IPCConnectRequest"      client -> server, payload the session name
//   "IPCConnectResponse"     server -> client, empty
//   "WM_COPYDATA"            server -> client: the 14-byte TIPCData record;
//                            client -> server: any payload (OnClientData)
//   "IPCServerDisconnecting" server -> every connection: the session name,
//                            or empty when the server was destroyed open.
// One client is served at a time; the last to ask (or to send data) wins.
// Owned by the radio data module, which feeds the setters from the CAT
// engine. Main thread only; every write is asynchronous.
#pragma once

#include "core/DataModuleNeighbours.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QLocalServer;
class QLocalSocket;

enum class TYaesuMode : uint8_t { ymLSB, ymUSB, ymCW, ymFM, ymAM, ymFSK, ymCW_R, ymPKT_L, ymFSK_R, ymPKT_FM, ymFM_N, ymPKT_U };

// The record on the wire: 14 bytes, little-endian, no padding.
struct TIPCData {
    int32_t FrequencyA = 7000000;
    int32_t FrequencyB = 7000000;
    TYaesuMode ModeA = TYaesuMode::ymCW;
    TYaesuMode ModeB = TYaesuMode::ymCW;
    uint8_t PowerLevel = 5;
    bool PowerSwitch = false;
    bool Split = false;
    bool TX = false;

    static constexpr int Size = 14;
    QByteArray Encode() const;
};

// A connection as the events name it; never reused while the server lives.
using TIPCConnection = uint64_t;

class TIPCServer : public IIPCServer {
public:
    TIPCServer();
    ~TIPCServer() override;
    TIPCServer(const TIPCServer&) = delete;
    TIPCServer& operator=(const TIPCServer&) = delete;

    bool Active() const { return FActive; }
    // Where the socket is (or would be) for the current session name.
    QString SocketPath() const;

    QString SessionName() const override { return FSessionName; }
    void SetSessionName(const QString& Value) override { FSessionName = Value; }
    bool Enabled() const override { return FEnabled; }
    void SetEnabled(bool Value) override;
    // Throws std::runtime_error "Cannot open the IPC socket <path>: <reason>"
    // when the socket cannot be had, among others when another program serves it.
    void Open() override;
    void Close() override;

    const TIPCData& Data() const { return FData; }
    int32_t FrequencyA() const { return FData.FrequencyA; }
    int32_t FrequencyB() const { return FData.FrequencyB; }
    TYaesuMode ModeA() const { return FData.ModeA; }
    TYaesuMode ModeB() const { return FData.ModeB; }
    uint8_t PowerLevel() const { return FData.PowerLevel; }
    bool PowerSwitch() const { return FData.PowerSwitch; }
    bool Split() const { return FData.Split; }
    bool TX() const { return FData.TX; }
    void SetFrequencyA(int32_t Value) override;
    void SetFrequencyB(int32_t Value) override;
    void SetModeA(TMode Value) override;
    void SetModeB(TMode Value) override;
    void SetPowerLevel(uint8_t Value) override;
    void SetPowerSwitch(bool Value) override;
    void SetSplit(bool Value) override;
    void SetTX(bool Value) override;

    // The connection records go to; 0 for none.
    TIPCConnection Client() const { return FClient; }
    int ConnectionCount() const { return static_cast<int>(FConnections.size()); }
    // One "WM_COPYDATA" frame to a connection; false when it is gone.
    bool SendMsg(const QByteArray& Msg, TIPCConnection Connection);

    std::function<void()> OnAfterOpen;
    std::function<void()> OnAfterClose;
    std::function<void(const QByteArray& Msg, TIPCConnection Connection)> OnClientData;
    std::function<void(TIPCConnection Connection)> OnConnect;
    std::function<void(TIPCConnection Connection)> OnDisconnect;

private:
    struct TConnectionState;

    template <typename T> void Change(T& field, T value);
    void Publish();
    void NewConnection();
    void ReadFrom(TIPCConnection id);
    void HandleFrame(TIPCConnection id, const QByteArray& name, const QByteArray& payload);
    bool Send(TIPCConnection id, const QByteArray& name, const QByteArray& payload);
    void Drop(TIPCConnection id);
    // Sends the notice to every connection and lets each close once written.
    void ShutDown(const QByteArray& notice);

    std::unique_ptr<QLocalServer> FServer;
    std::map<TIPCConnection, std::unique_ptr<TConnectionState>> FConnections;
    TIPCConnection FNextConnection = 1;
    TIPCConnection FClient = 0;
    TIPCData FData;
    QString FSessionName = QStringLiteral("Mavrotel");
    bool FActive = false;
    bool FEnabled = false;
};
