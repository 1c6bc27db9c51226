// The remote-audio client module: its settings, the client with its
// playback and capture, and the connection actions. Host, port, user and
// password come from the active remote base when the control link connects.
// Making it starts nothing; Open lets the volume controller reach the sound
// server. Called on the main thread only; the audio itself runs on the
// client's threads (RAClient.h).
#pragma once

#include "core/DataModuleNeighbours.h"
#include "remote/MainFormNeighbours.h"
#include "remote/RAAudio.h"
#include "remote/RAClient.h"

#include <QString>
#include <memory>

class QAction;

class TDMAudioClient : public IDMAudioClient, public IMainAudioClient {
public:
    TDMAudioClient();
    ~TDMAudioClient() override;
    TDMAudioClient(const TDMAudioClient&) = delete;
    TDMAudioClient& operator=(const TDMAudioClient&) = delete;

    // --- IDMAudioClient and IMainAudioClient ----------------------------------
    void IniRead() override;
    void IniWrite() override;
    void SetHost(const QString& Value) override { FHost = Value; }
    void SetAudioPort(uint32_t Value) override { FAudioPort = Value; }
    void SetUsername(const QString& Value) override { FUsername = Value; }
    void SetPassword(const QString& Value) override { FPassword = Value; }
    void Open() override;
    void Close() override { Disconnect(); }
    bool AutoConnect() const override { return FAutoConnect; }
    bool TransmitOnMOX() const override { return FTransmitOnMOX; }
    bool TransmitOnVOX() const override { return FTransmitOnVOX; }
    // A toggle: connected → disconnect, else connect when host, port, user
    // and password are all set.
    void Connect() override;
    void Disconnect() override;
    bool Transmit() const override { return FRAClient.Transmit(); }
    void SetTransmit(bool Value) override { FRAClient.SetTransmit(Value); }
    void SetTransmitEnabled(bool Value) override { FRAClient.SetTransmitEnabled(Value); }
    bool ChannelLeft() const override { return FRAClient.ChannelLeft(); }
    void SetChannelLeft(bool Value) override { FRAClient.SetChannelLeft(Value); }
    bool ChannelRight() const override { return FRAClient.ChannelRight(); }
    void SetChannelRight(bool Value) override { FRAClient.SetChannelRight(Value); }
    QStringList NoticeForms(const QString& Line) const override { return FRAClient.NoticeForms(Line); }

    void Reconnect();

    QString Host() const { return FHost; }
    uint32_t AudioPort() const { return FAudioPort; }
    QString Username() const { return FUsername; }
    QString Password() const { return FPassword; }
    void SetAutoConnect(bool Value) { FAutoConnect = Value; }
    void SetTransmitOnMOX(bool Value) { FTransmitOnMOX = Value; }
    void SetTransmitOnVOX(bool Value) { FTransmitOnVOX = Value; }
    bool UsePTT() const { return FUsePTT; }
    void SetUsePTT(bool Value);

    TRAClient& RAClient() { return FRAClient; }
    TRAAudio& RAAudioIn() { return FRAAudioIn; }
    TRAAudio& RAAudioOut() { return FRAAudioOut; }

    QAction* ConnectAction() const { return FConnectAction.get(); }
    QAction* DisconnectAction() const { return FDisconnectAction.get(); }
    QAction* ReconnectAction() const { return FReconnectAction.get(); }
    QAction* LeftChannelAction() const { return FLeftChannelAction.get(); }
    QAction* RightChannelAction() const { return FRightChannelAction.get(); }
    QAction* BothChannelsAction() const { return FBothChannelsAction.get(); }
    QAction* SwapChannelsAction() const { return FSwapChannelsAction.get(); }

    std::function<void(const QString& Codec)> OnCodec;
    // An old device number of the settings was taken as a device: set, the
    // name goes into the settings (DMIni) in its place at once, and the
    // sentence says which device it was taken to be.
    std::function<void(const QString& Sentence)> OnDeviceMapped;

private:
    TRAAudio FRAAudioOut;
    TRAAudio FRAAudioIn;
    TRAClient FRAClient;
    std::unique_ptr<QAction> FConnectAction, FDisconnectAction, FReconnectAction;
    std::unique_ptr<QAction> FLeftChannelAction, FRightChannelAction, FBothChannelsAction, FSwapChannelsAction;
    bool FAutoConnect = false;
    QString FHost;
    QString FPassword;
    QString FUsername;
    uint32_t FAudioPort = 0;
    bool FTransmitOnMOX = false;
    bool FTransmitOnVOX = false;
    bool FUsePTT = false;
};
