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

#include <QChar>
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

    // --- For the server program's window.
    // The port the audio server listens on (its setting).
    virtual int32_t ServerPort() const { return 0; }
    // Raised when the audio server starts or stops listening.
    TSwitchEvent OnServerActive;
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

    // --- For the server program's window (Open(Role) is WKOpen).
    // The keyer's port name; empty when no keyer port is set.
    virtual QString WinKeyPort() const { return {}; }
    virtual bool WinKeyActive() const { return false; }
    // The keyer's status: 0 closed, 1 open, 2 error.
    TByteEvent OnWKStatus;
    // The keyer port's state: comOpen and comClosed as the port opens and
    // closes, ComError when it went away under an open keyer, comWaiting
    // when it did not open or no keyer answered on it (tried again every
    // few seconds), comInvalid without a port name.
    TCOMPortEvent WinKeyComPortEvent;
    // From the port's loss until a keyer answers on it again.
    virtual bool WinKeyLost() const { return false; }
    // Why the port went away, did not open or no keyer answered.
    virtual QString WinKeyPortError() const { return {}; }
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

    // --- For the server program's window.
    // The voice keyer (and with it the router) is in use.
    virtual bool UseDVK() const { return false; }
    // Hands the role to the router link and opens it; false when it did not open.
    virtual bool MicroHamInterfaceOpen(TApplicationType Role) { return false; }
    virtual QString RouterPort() const { return {}; }
    // From the router port's loss until it opens again, and why it went
    // away or last failed to open.
    virtual bool RouterLost() const { return false; }
    virtual QString RouterPortError() const { return {}; }
    // The router port's state.
    TCOMPortEvent OnRouterPortState;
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

    // --- For the server program's window.
    virtual bool UseMMTTYEngine() const { return false; }
    // Starts the engine.
    virtual void Open() {}
    // The engine's link came up or went down; the engine keys or releases.
    TSwitchEvent OnConnected;
    TSwitchEvent OnPTT;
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

// --- Partners of the remote-control lines -------------------------------------
// What the remote-control server and client read and call of the keyer, the
// CW buffer, the voice keyer and the RTTY engine. The modules of those parts
// implement them; an absent one leaves its lines unanswered and the login
// lines carry the defaults below. Main thread only.

// The CW module's keyer (TDMCW with its WinKey and CWSidetone).
class IRemoteKeyer {
public:
    virtual ~IRemoteKeyer() = default;
    // Defaults of an absent keyer: closed, 10/26/40 WPM, pot 26, source 1.
    static constexpr uint8_t kDefaultMinWPM = 10;
    static constexpr uint8_t kDefaultSpeed = 26;
    static constexpr uint8_t kDefaultMaxWPM = 40;
    static constexpr uint8_t kDefaultSpeedPot = 26;
    static constexpr uint8_t kDefaultSynchronizeSpeed = 1;

    // --- Read for the login lines.
    virtual bool Active() const = 0;
    // The keyer's status as the lines carry it: the ordinal of TWKStatus
    // (0 closed, 1 open, 2 error).
    virtual uint8_t Status() const = 0;
    // Speed source: 0 or 1 the program's speed, 2 the keyer's pot.
    virtual uint8_t SynchronizeSpeed() const = 0;
    virtual uint8_t MinWPM() const = 0;
    virtual uint8_t MaxWPM() const = 0;
    virtual uint8_t Speed() const = 0;
    virtual uint8_t SpeedPot() const = 0;

    // --- Server: a client's "WK:" text goes out through the CW module's
    // text sending (TDMCW.CWSendText), macros and sidetone rules included.
    virtual void CWSendText(const QString& Text) = 0;

    // --- Both sides. PrepareTX: the next setter is a local change that the
    // keyer acts on; PrepareRX: it is a value reported by the other side.
    virtual void PrepareTX() = 0;
    virtual void PrepareRX() = 0;
    virtual void SetSpeed(uint8_t Value) = 0;
    virtual void SetSidetoneSpeed(uint8_t Value) = 0;

    // --- Client: mirrors the server's keyer.
    // One character the server's keyer reports as keyed (WinKey.RemoteEcho).
    virtual void RemoteEcho(QChar Ch) = 0;
    // The server keyer's status, 0 closed, 1 open, 2 error.
    virtual void SetRemoteStatus(uint8_t Value) = 0;
    virtual void SetSynchronizeSpeed(uint8_t Value) = 0;
    virtual void SetMinWPM(uint8_t Value) = 0;
    virtual void SetMaxWPM(uint8_t Value) = 0;
    virtual void SetSpeedPot(uint8_t Value) = 0;
};

// The CW buffer a client's "WC:;" clears: the message module's clear action.
class IRemoteCWBuffer {
public:
    virtual ~IRemoteCWBuffer() = default;
    virtual void Clear() = 0;
};

// The voice keyer's router link (TMicroHamInterface of TDMDVK).
class IRemoteVoiceKeyer {
public:
    virtual ~IRemoteVoiceKeyer() = default;
    // Payload of an absent voice keyer's login line.
    static inline const QString kNotAvailable = QStringLiteral("ZA0;");
    // The login line's payload ("ZA1;ZB...;ZC1...;ZD0;" or "ZA0;").
    virtual QString GetMessageBankInfosForClient() const = 0;
    // The payload of a "DV:" line, from a client on the server and from the
    // server on a client.
    virtual void HandleCommandRcvdFromClient(const QString& Command) = 0;
};

// The RTTY module (TDMRTTY) with its engine link.
class IRemoteRTTY {
public:
    virtual ~IRemoteRTTY() = default;
    // --- Read for the login line.
    virtual bool IsConnected() const = 0;
    virtual bool BandPassFilter() const = 0;
    virtual bool Squelch() const = 0;
    virtual int32_t SquelchLevel() const = 0;

    // PrepareTX before a client's command (the engine acts); PrepareRX
    // before the server's reports on a client (shown only).
    virtual void PrepareTX() = 0;
    virtual void PrepareRX() = 0;

    // --- Server: a client's commands, by letter.
    virtual void Open() = 0;               // "A": start, or stop when running
    virtual void Clear() = 0;              // "C"
    virtual void SendMessage(const QString& Text) = 0; // "M"
    virtual void Send(const QString& Text) = 0;        // "S"
    virtual void TX() = 0;                 // "X"
    virtual void Close() = 0;              // "Z"

    // --- Both sides ("B", "Q", "R"); on a client also "L", "P", "S", "M".
    virtual void SetBandPassFilter(bool Value) = 0;
    virtual void SetSquelch(bool Value) = 0;
    virtual void SetSquelchLevel(int32_t Value) = 0;
    virtual void SetSignalLevel(int32_t Value) = 0;
    virtual void SetPTT(bool Value) = 0;
    virtual void SetConnected(bool Value) = 0;
    // One received character for the receive window.
    virtual void RXText(const QString& Text) = 0;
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
    // Partners of the remote-control lines.
    IRemoteKeyer* Keyer = nullptr;
    IRemoteCWBuffer* CWBuffer = nullptr;
    IRemoteVoiceKeyer* VoiceKeyer = nullptr;
    IRemoteRTTY* RemoteRTTY = nullptr;
};
