// What the radio and application data modules call on the data modules of
// remote operation, station accessories, logbook and DX cluster. Each of
// those modules implements its interface here; the application module holds
// them as optional pointers (a null pointer is a module this build does not
// have, and every call to it is skipped). Main thread only.
//
// IniRead and IniWrite work on the settings file held by the settings module
// (DMIni().Ini()); none of them writes the file to disk.
#pragma once

#include "core/FTCATEngineTypes.h"
#include "core/RCTypes.h"

#include <QString>
#include <cstdint>

// The remote-control server (TDMServer).
class IDMServer {
public:
    virtual ~IDMServer() = default;
    virtual void IniRead() = 0;
    virtual void IniWrite() = 0;
    // Listens only in the two server roles with a host name and a port set.
    virtual void Open() = 0;
    virtual void Close() = 0;
    // One line to every connected client; nothing while the server is down.
    virtual void ServerBroadcastMessage(const QString& Line) = 0;
};

// The remote-control client (TDMClient).
class IDMClient {
public:
    virtual ~IDMClient() = default;
    virtual void IniRead() = 0;
    virtual void IniWrite() = 0;
    // Brings the client's state in line with the settings just read.
    virtual void Update() = 0;
    // Disconnects the remote-control link.
    virtual void Close() = 0;
    // The module's send: the main window's road for "A0:" lines.
    virtual void Send(const QString& Line) = 0;
    // The client's own send (RemoteClient.Send): only while logged in.
    virtual void RemoteClientSend(const QString& Line) = 0;
    // The connect action (ClientConnectAction).
    virtual void SetClientConnectActionEnabled(bool Enabled) = 0;
    // Index of the remote base in use; below 0 for none.
    virtual int32_t ActiveRemoteBase() const = 0;
    virtual TRemoteBaseParameter GetRemoteBase(int32_t Index) const = 0;
};

// The remote-audio server (TDMAudioServer).
class IDMAudioServer {
public:
    virtual ~IDMAudioServer() = default;
    virtual void IniRead() = 0;
    virtual void IniWrite() = 0;
    // Listens only when activated and given a port.
    virtual void Open() = 0;
    virtual void Close() = 0;
};

// The remote-audio client (TDMAudioClient).
class IDMAudioClient {
public:
    virtual ~IDMAudioClient() = default;
    virtual void IniRead() = 0;
    virtual void IniWrite() = 0;
    virtual void SetHost(const QString& Value) = 0;
    virtual void SetAudioPort(uint32_t Value) = 0;
    virtual void SetUsername(const QString& Value) = 0;
    virtual void SetPassword(const QString& Value) = 0;
    // Connects nothing; the link follows the remote-control link.
    virtual void Open() = 0;
    virtual void Close() = 0;
};

// The local IPC server for other programs (the radio module's IPCServer).
class IIPCServer {
public:
    virtual ~IIPCServer() = default;
    virtual QString SessionName() const = 0;
    virtual void SetSessionName(const QString& Value) = 0;
    virtual bool Enabled() const = 0;
    // Switching it off closes the server.
    virtual void SetEnabled(bool Value) = 0;
    // Starts serving when enabled and not serving yet.
    virtual void Open() = 0;
    // Tells the clients it goes away, when serving.
    virtual void Close() = 0;
    // The radio's state as the clients see it.
    virtual void SetFrequencyA(int32_t Value) = 0;
    virtual void SetFrequencyB(int32_t Value) = 0;
    virtual void SetModeA(TMode Value) = 0;
    virtual void SetModeB(TMode Value) = 0;
    virtual void SetPowerLevel(uint8_t Value) = 0;
    virtual void SetPowerSwitch(bool Value) = 0;
    virtual void SetSplit(bool Value) = 0;
    virtual void SetTX(bool Value) = 0;
};

// The logbook engine (TLogInterface) that message macros read.
class ILogInterface {
public:
    virtual ~ILogInterface() = default;
    virtual QString MyCall() const = 0;
    // Stored in upper case.
    virtual void SetMyCall(const QString& Value) = 0;
    virtual QString MyLocator() const = 0;
    virtual void SetMyLocator(const QString& Value) = 0;
    // A stored message with its macros (<MYCALL>, <CALL>, <RST>, ...) expanded.
    virtual QString MessageParser(const QString& TextToSend) const = 0;
};

// The CW module (TDMCW): keyer and sidetone.
class IDMCW {
public:
    virtual ~IDMCW() = default;
    virtual void IniRead() = 0;
    virtual void IniWrite() = 0;
    // Hands the role to the keyer and opens it.
    virtual void Open(TApplicationType Role) = 0;
    virtual bool UseSidetone() const = 0;
    virtual void CWSidetoneOpen() = 0;
    // WinKey.WKClose and CWSidetone.Close.
    virtual void WinKeyClose() = 0;
    virtual void CWSidetoneClose() = 0;
    // The logbook for message macros; null for none.
    virtual void SetLogInterface(ILogInterface* Value) = 0;
};

// The voice-keyer module (TDMDVK) with the router.
class IDMDVK {
public:
    virtual ~IDMDVK() = default;
    virtual void IniRead() = 0;
    virtual void IniWrite() = 0;
    // Opens the router only when the message panel is in use.
    virtual void Open(TApplicationType Role) = 0;
    // MicroHamInterface.Close.
    virtual void MicroHamInterfaceClose() = 0;
};

// The tuning knob (TDMFlexControl).
class IDMFlexControl {
public:
    virtual ~IDMFlexControl() = default;
    virtual void IniRead() = 0;
    virtual void IniWrite() = 0;
    // Opens the knob only when it is in use and has a port.
    virtual void Open() = 0;
    virtual void Close() = 0;
};

// Stored messages (TDMMessages).
class IDMMessages {
public:
    virtual ~IDMMessages() = default;
    virtual void IniRead() = 0;
    virtual void IniWrite() = 0;
};

// Playback of the radio's memories (TDMPlayback).
class IDMPlayback {
public:
    virtual ~IDMPlayback() = default;
    virtual void IniRead() = 0;
    virtual void IniWrite() = 0;
};

// The RTTY engine link (TDMRTTY).
class IDMRTTY {
public:
    virtual ~IDMRTTY() = default;
    virtual void IniRead() = 0;
    virtual void IniWrite() = 0;
    virtual void Close() = 0;
    virtual void SetLogInterface(ILogInterface* Value) = 0;
};

// The logbook module (TDMLog).
class IDMLog {
public:
    virtual ~IDMLog() = default;
    virtual void IniRead() = 0;
    virtual void IniWrite() = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual ILogInterface* LogInterface() = 0;
};

// The DX cluster module (TDMDX) and its spot engine's own call and locator.
class IDMDX {
public:
    virtual ~IDMDX() = default;
    virtual void IniRead() = 0;
    virtual void IniWrite() = 0;
    // Loads the lists from the user data folder and starts the spot engine.
    virtual void Open() = 0;
    virtual void Close() = 0;
    // DXSpots.MyCall and DXSpots.MyLocator, from the cluster settings.
    virtual QString MyCall() const = 0;
    virtual QString MyLocator() const = 0;
};

// The neighbouring modules one program has; absent ones stay null.
struct TNeighbourModules {
    IDMAudioClient* AudioClient = nullptr;
    IDMAudioServer* AudioServer = nullptr;
    IDMClient* Client = nullptr;
    IDMCW* CW = nullptr;
    IDMDVK* DVK = nullptr;
    IDMDX* DX = nullptr;
    IDMFlexControl* FlexControl = nullptr;
    IDMLog* Log = nullptr;
    IDMMessages* Messages = nullptr;
    IDMPlayback* Playback = nullptr;
    IDMRTTY* RTTY = nullptr;
    IDMServer* Server = nullptr;
};
