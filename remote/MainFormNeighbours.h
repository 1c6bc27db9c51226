// What the main window uses of the remote-operation modules: the events it
// shows in its status bar and the few switches it turns on the audio
// client. The modules implement these when they join the program; until
// then the window holds null pointers and skips every call, and the status
// bar shows only what the role gives. Main thread only.
#pragma once

#include "core/RCTypes.h"
#include "remote/RATypes.h"

#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class IRCMClient;

using TNetworkTrafficEvent = std::function<void(const QString& Received, const QString& Transmitted)>;
using TUserListEvent = std::function<void(bool Connected, const QString& Users)>;

// The remote-control client (TDMClient) as the main window sees it.
class IMainRemoteClient {
public:
    virtual ~IMainRemoteClient() = default;
    // ClientConnectButtonAction; its hint also labels the link's lamp.
    virtual QAction* ClientConnectButtonAction() = 0;
    // The remote base in use (GetActiveRemoteBase).
    virtual TRemoteBaseParameter GetActiveRemoteBase() const = 0;

    TConnectionEvent OnConnection;
    TIntegerEvent OnRCMAverage; // round-trip average, ms
    // What the station says to its clients, named by the remote base.
    TStringEvent OnServerNotice;
    // The station's radio port: away (true: it holds until the port is
    // back or the link ends) or back. Its whole text first, then shorter
    // forms for a narrow field.
    std::function<void(bool Away, const QStringList& Forms)> OnRadioNotice;
    // The text a conDisconnected gave, then its shorter forms.
    virtual QStringList DropForms(const QString& Text) const { return {Text}; }
};

// The remote-control server (TDMServer).
class IMainRemoteServer {
public:
    virtual ~IMainRemoteServer() = default;
    TUserListEvent OnUserList;
};

// The remote-audio client (TDMAudioClient with its RAClient).
class IMainAudioClient {
public:
    virtual ~IMainAudioClient() = default;
    virtual void SetHost(const QString& Value) = 0;
    virtual void SetAudioPort(uint32_t Value) = 0;
    virtual void SetUsername(const QString& Value) = 0;
    virtual void SetPassword(const QString& Value) = 0;
    virtual bool AutoConnect() const = 0;
    virtual bool TransmitOnMOX() const = 0;
    virtual bool TransmitOnVOX() const = 0;
    // Connect toggles the link; Disconnect only ends it.
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;

    virtual bool Transmit() const = 0;
    virtual void SetTransmit(bool Value) = 0;
    virtual void SetTransmitEnabled(bool Value) = 0;
    virtual bool ChannelLeft() const = 0;
    virtual void SetChannelLeft(bool Value) = 0;
    virtual bool ChannelRight() const = 0;
    virtual void SetChannelRight(bool Value) = 0;

    TNotifyEvent OnChannelChange;
    TConnectionStatusEvent OnConnectionStatus;
    TNetworkTrafficEvent OnNetworkTraffic;
    TSwitchEvent OnTransmitting;
    // What happened to the sound devices: a line for the status bar per
    // device, empty once there is nothing to say any more.
    TMessageEvent OnSoundNotice;
    // A line of the sound notice, then its shorter forms.
    virtual QStringList NoticeForms(const QString& Line) const { return {Line}; }
};

// The remote-operation modules of this program; absent ones stay null.
struct TMainFormNeighbours {
    IMainRemoteClient* Client = nullptr;
    IMainRemoteServer* Server = nullptr;
    IMainAudioClient* AudioClient = nullptr;
    // The remote-control client's round-trip meter, for the connection monitor.
    IRCMClient* RCMClient = nullptr;
};
