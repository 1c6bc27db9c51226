// The RTTY module of both programs: owns the engine link, keeps its
// settings, routes every RTTY operation by the program's role (to the local
// engine, or as a remote-control line to the server), mirrors the engine on
// the RTTY window and, in the server roles, broadcasts the engine's state
// and received characters to the clients. Main thread only.
#pragma once

#include "accessories/MMTTYInterface.h"
#include "core/DataModuleNeighbours.h"
#include "platform/core/IniFile.h"
#include "platform/rtty/RttyEngineChannel.h"

#include <QString>
#include <functional>
#include <memory>

class TRTTYPanel;

class TDMRTTY final : public IDMRTTY, public IRemoteRTTY {
public:
    // The channel to the engine; fldigi over XML-RPC when none is given.
    explicit TDMRTTY(std::unique_ptr<platform::TRttyEngineChannel> Channel = nullptr);
    ~TDMRTTY() override;
    TDMRTTY(const TDMRTTY&) = delete;
    TDMRTTY& operator=(const TDMRTTY&) = delete;

    TMMTTYInterface MMTTYInterface;
    platform::TRttyEngineChannel& Channel() { return *FChannel; }

    // --- IDMRTTY; IniRead and IniWrite work on the settings module's file.
    void IniRead() override;
    void IniWrite() override;
    void Close() override;
    void SetLogInterface(ILogInterface* Value) override { FLogInterface = Value; }
    ILogInterface* LogInterface() const { return FLogInterface; }

    void IniRead(const platform::TMemIniFile& Ini);
    void IniWrite(platform::TMemIniFile& Ini) const;

    // The program's role, asked at each operation; unset: isLocal.
    std::function<TApplicationType()> ApplicationType;
    // Where the RTTY lines go: broadcast by the server, sent by the client.
    void SetRemote(IDMServer* Server, IDMClient* Client);
    // The RTTY window (not owned); binds its events. Null: no window.
    void SetRTTYPanel(TRTTYPanel* Value);
    TRTTYPanel* RTTYPanel() const { return FRTTYPanel; }
    // Sets the window's role-dependent controls (the band-pass button).
    void ShowRole();

    bool RunMMTTYLocal() const { return FRunMMTTYLocal; }
    void SetRunMMTTYLocal(bool Value) { FRunMMTTYLocal = Value; }
    bool UseMMTTYEngine() const override { return FUseMMTTYEngine; }
    void SetUseMMTTYEngine(bool Value) { FUseMMTTYEngine = Value; }
    uint16_t XmlRpcPort() const { return FXmlRpcPort; }
    void SetXmlRpcPort(uint16_t Value);

    // OnConnected and OnPTT (of IDMRTTY) for the server program's window.
    // Why a start did nothing, or what the engine link does (log line).
    std::function<void(const QString& Text)> OnStatus;

    // --- Operations (and the remote partner's calls).
    bool IsConnected() const override { return MMTTYInterface.Connected(); }
    bool BandPassFilter() const override { return MMTTYInterface.BandPassFilter(); }
    bool Squelch() const override { return MMTTYInterface.Squelch(); }
    int32_t SquelchLevel() const override { return MMTTYInterface.SquelchLevel(); }
    void PrepareTX() override { MMTTYInterface.PrepareTX(); }
    void PrepareRX() override { MMTTYInterface.PrepareRX(); }
    void Open() override;
    void Clear() override;
    void SendMessage(const QString& Text) override;
    void Send(const QString& Text) override;
    void TX() override;
    void SetBandPassFilter(bool Value) override;
    void SetSquelch(bool Value) override;
    void SetSquelchLevel(int32_t Value) override;
    void SetSignalLevel(int32_t Value) override;
    void SetPTT(bool Value) override;
    void SetConnected(bool Value) override;
    void RXText(const QString& Text) override;

private:
    TApplicationType Role() const;
    bool IsClient() const { return Role() == TApplicationType::isRemoteClient; }
    bool IsServer() const;
    void Broadcast(const QString& Line);
    void ToServer(const QString& Line);
    void BindPanel();

    void DoMMTTYInterfaceBandPassFilter(bool Value);
    void DoMMTTYInterfaceConnected(bool Value);
    void DoMMTTYInterfacePTT(bool Value);
    void DoMMTTYInterfaceRXText(const QString& Value);
    void DoMMTTYInterfaceSignalLevel(uint16_t Value);
    void DoMMTTYInterfaceSignalLevelTimer(uint16_t Value);
    void DoMMTTYInterfaceSquelch(bool Value);
    void DoMMTTYInterfaceSquelchLevel(uint16_t Value);

    std::unique_ptr<platform::TRttyEngineChannel> FChannel;
    ILogInterface* FLogInterface = nullptr;
    TRTTYPanel* FRTTYPanel = nullptr;
    IDMServer* FServer = nullptr;
    IDMClient* FClient = nullptr;
    bool FRunMMTTYLocal = false;
    bool FUseMMTTYEngine = false;
    uint16_t FXmlRpcPort = 7362;
};
