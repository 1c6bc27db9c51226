// The CW keyer in host mode on a serial port: opening and setting it up,
// keying text paced by the keyer's echo, clearing its buffer, following its
// status and speed-pot bytes, and keeping the settings the CW module stores.
// On a remote client it does no serial I/O at all and mirrors the server's
// keyer from the remote lines instead. Owned by the CW module, main thread
// only.
//
// Opening never blocks: WKOpen opens the port and starts the host handshake,
// which a timer and the port's received bytes carry forward; Status and
// OnWKSpeed follow when it has finished.
#pragma once

#include "core/RCTypes.h"
#include "platform/core/ComPort.h"
#include "platform/core/Timer.h"
#include "platform/serial/PortLoss.h"

#include <QByteArray>
#include <QChar>
#include <cstdint>

// The keyer port's state; its ordinal is what the remote lines carry.
enum class TWKStatus { wksClosed, wksOpen, wksError };
#include <functional>
#include <memory>

enum class TKeyerMode { kmIambicA, kmIambicB, kmUltimatic, kmBug };

// The keyer's sidetone settings 1 to 10.
enum class TSidetoneFrequency { sf3759Hz, sf1879Hz, sf1252Hz, sf940Hz, sf752Hz, sf625Hz, sf535Hz, sf469Hz, sf417Hz, sf375Hz };

// The last status byte the keyer sent.
struct TWinKeyStatus {
    bool XOff = false;
    bool BreakIn = false;
    bool Busy = false;
    bool KeyDown = false;
    bool Wait = false;
};

// The keyer's settings image; only ModeRegister is sent.
struct TWKState {
    uint8_t ModeRegister = 0;
    uint8_t Speed = 0;
    uint8_t SidetoneFrequency = 0;
    uint8_t Weighting = 0;
    uint8_t LeadInTime = 0;
    uint8_t TailTime = 0;
    uint8_t MinWPM = 0;
    uint8_t WPMRange = 0;
    uint8_t FirstExtension = 0;
    uint8_t KeyCompensation = 0;
    uint8_t FarnsworthWPM = 0;
    uint8_t PaddleSetpoint = 0;
    uint8_t DitDahRatio = 0;
    uint8_t PinConfiguration = 0;
    uint8_t PotRange = 0;
};

using TSpeedEvent = std::function<void(uint8_t MinWPM, uint8_t Speed, uint8_t MaxWPM, uint8_t SpeedPot)>;
using TWKStatusEvent = std::function<void(TWKStatus Value)>;
using TCharRXEvent = std::function<void(QChar Ch)>;
using TCharacterEvent = std::function<void(QChar Ch)>;
using TRxBufEvent = std::function<void(const QByteArray& Bytes)>;

// Hz of each sidetone setting, in enumeration order.
int SidetoneFrequencyHz(TSidetoneFrequency Value);

class TWinKeyer {
public:
    static constexpr int kTXBufferSize = 1024;
    static constexpr int kRetryMs = platform::TPortLoss::kRetryMs;
    // Handshake steps: settle before the first command, calibration pause,
    // and how long a reply byte may take.
    static constexpr int kSettleMs = 500;
    static constexpr int kCalibrateMs = 250;
    static constexpr int kReplyMs = 250;
    // Added to a character's own time before its echo is given up.
    static constexpr int kEchoSlackMs = 500;

    // The characters handed to the keyer and taken as its echo: space to Z,
    // prosign signs included. Bytes below space are its commands.
    static bool Keys(QChar Ch);
    // How long the echo of a character written at a speed is waited for.
    static int EchoTimeoutMs(QChar Ch, int Speed);

    TWinKeyer();
    ~TWinKeyer();
    TWinKeyer(const TWinKeyer&) = delete;
    TWinKeyer& operator=(const TWinKeyer&) = delete;

    // The port is not owned; the keyer takes over its OnRxChar.
    platform::TComPort* COMPort() const { return FCOMPort; }
    void SetCOMPort(platform::TComPort* Value);

    void WKOpen();
    void WKClose();
    void WKSend(const QString& Buffer);
    void WKSendChar(QChar Ch);
    void WKClear();
    void WKEscape();
    void RemoteEcho(QChar Ch);
    void DoRxCharFromCOMPort(int Count);
    // The next setter call is a value reported by the other side (keyer or
    // server): stored and announced, never sent.
    void PrepareRX() { FRcvdFromRemote = true; }
    void PrepareTX() { FRcvdFromRemote = false; }
    void WaitForCOMPortTimerTimer();
    // The open keyer's port went away under it (an adapter pulled): the
    // keyer is closed with the status wksError, OnComPortState raises
    // ComError with the reason in PortError, and the port is tried every
    // kRetryMs until a keyer answers on it again. Nothing happens while
    // the port is open or when no keyer was open or opening on it.
    void PortLost(const QString& Reason);
    // From a loss until a keyer answers on the port again, or WKClose.
    bool Lost() const { return FLoss.Lost(); }
    // Why the port went away (its first words, for as long as it is lost),
    // or last failed to open or did not answer; empty once a keyer is open.
    const QString& PortError() const { return FLoss.Reason(); }

    bool Active() const { return FActive; }
    // The host handshake is under way.
    bool Opening() const { return FStep != THandshake::Idle; }
    TApplicationType ApplicationType() const { return FApplicationType; }
    void SetApplicationType(TApplicationType Value) { FApplicationType = Value; }
    bool AutoSpace() const { return FAutoSpace; }
    void SetAutoSpace(bool Value) { FAutoSpace = Value; }
    bool ContestSpacing() const { return FContestSpacing; }
    void SetContestSpacing(bool Value) { FContestSpacing = Value; }
    int32_t DitDahRatio() const { return FDitDahRatio; }
    void SetDitDahRatio(int32_t Value);
    bool Farnsworth() const { return FFarnsworth; }
    void SetFarnsworth(bool Value);
    uint8_t FarnsworthSpeed() const { return FFarnsworthSpeed; }
    void SetFarnsworthSpeed(int32_t Value);
    uint8_t FirstExtension() const { return FFirstExtension; }
    void SetFirstExtension(int32_t Value);
    bool KeyDown() const { return FKeyDown; }
    void SetKeyDown(bool Value);
    TKeyerMode KeyerMode() const { return FKeyerMode; }
    void SetKeyerMode(TKeyerMode Value) { FKeyerMode = Value; }
    uint8_t KeyingCompensation() const { return FKeyingCompensation; }
    void SetKeyingCompensation(int32_t Value);
    uint8_t MinWPM() const { return FMinWPM; }
    void SetMinWPM(int32_t Value);
    uint8_t MaxWPM() const { return FMaxWPM; }
    void SetMaxWPM(int32_t Value);
    bool PaddleEchoBack() const { return FPaddleEchoBack; }
    void SetPaddleEchoBack(bool Value) { FPaddleEchoBack = Value; }
    uint8_t PaddleSetPoint() const { return FPaddleSetPoint; }
    void SetPaddleSetPoint(int32_t Value);
    bool PaddleWatchDog() const { return FPaddleWatchDog; }
    void SetPaddleWatchDog(bool Value) { FPaddleWatchDog = Value; }
    bool SerialEchoback() const { return FSerialEchoback; }
    void SetSerialEchoback(bool Value) { FSerialEchoback = Value; }
    TSidetoneFrequency SidetoneFrequency() const { return FSidetoneFrequency; }
    void SetSidetoneFrequency(TSidetoneFrequency Value) { FSidetoneFrequency = Value; }
    uint8_t SidetoneFrequencyAsByte() const { return uint8_t(int(FSidetoneFrequency) + 1); }
    void SetSidetoneFrequencyAsByte(int32_t Value);
    uint8_t Speed() const { return FSpeed; }
    void SetSpeed(int32_t Value);
    uint8_t SpeedPot() const { return FSpeedPot; }
    void SetSpeedPot(int32_t Value);
    bool SwapPaddles() const { return FSwapPaddles; }
    void SetSwapPaddles(bool Value) { FSwapPaddles = Value; }
    uint8_t SynchronizeSpeed() const { return FSynchronizeSpeed; }
    void SetSynchronizeSpeed(int32_t Value);
    TWKStatus RemoteStatus() const { return FRemoteStatus; }
    void SetRemoteStatus(TWKStatus Value);
    TWKStatus Status() const { return FWKStatus; }
    const TWinKeyStatus& WinKeyStatus() const { return FWinKeyStatus; }
    const TWKState& WKState() const { return FWKState; }
    char WKVersion() const { return FWKVersion; }
    uint8_t WPMRange() const { return FWPMRange; }
    void SetWPMRange(int32_t Value);
    uint8_t Weighting() const { return FWeighting; }
    void SetWeighting(int32_t Value);
    // Characters waiting to be handed to the keyer.
    int TXBufferCount() const { return int(FTXBuffer.size()); }
    // The mode register as the settings make it.
    uint8_t ModeRegister() const;

    TNotifyEvent OnChanged;
    TCharRXEvent OnCharacterLocal;
    TCharacterEvent OnCharacterRemote;
    TNotifyEvent OnClear;
    TCOMPortEvent OnComPortState;
    TNotifyEvent OnEscape;
    TWKStatusEvent OnRemoteStatus;
    TRxBufEvent OnRxBuf;
    TSpeedEvent OnSpeed;
    TWKStatusEvent OnWKStatus;
    TSwitchEvent OnWKActive; // never raised
    TSwitchEvent OnWKBreakIn;
    TSwitchEvent OnWKBusy;
    TSwitchEvent OnWKKeyDown;
    TSwitchEvent OnWKWait;
    TSwitchEvent OnWKXOff;
    TNotifyEvent OnWKClear;
    TNotifyEvent OnWKMaxWPM;
    TNotifyEvent OnWKMinWPM;
    TNotifyEvent OnWKSpeedPot;
    TSpeedEvent OnWKSpeed;

private:
    enum class THandshake { Idle, Settle, Calibrate, Echo, Version };

    bool IsRemoteClient() const { return FApplicationType == TApplicationType::isRemoteClient; }
    void SetStatus(TWKStatus Value);
    bool WriteBytes(const QByteArray& Bytes);
    uint8_t SpeedCommandValue() const { return FSynchronizeSpeed == 2 ? 0 : FSpeed; }
    void RaiseSpeed(const TSpeedEvent& Event) const;
    void SendNextFromBuffer();
    void EchoTimerTimer();
    void ClearKeyer();
    // Handshake steps.
    void StartStep(THandshake Step, int Milliseconds);
    void HandshakeTimerTimer();
    void HandshakeRx();
    void FinishOpen();
    void FailOpen(const QString& Reason);
    void ReceiveBatch(const QByteArray& Bytes);
    void TakeStatusByte(uint8_t Byte);

    platform::TComPort* FCOMPort = nullptr;
    platform::TPortLoss FLoss;
    std::unique_ptr<platform::TTimer> FHandshakeTimer;
    std::unique_ptr<platform::TTimer> FEchoTimer;
    QChar FAwaitedEcho;
    THandshake FStep = THandshake::Idle;
    bool FActive = false;
    TApplicationType FApplicationType = TApplicationType::isLocal;
    bool FAutoSpace = false;
    bool FRcvdFromRemote = false;
    bool FContestSpacing = false;
    int32_t FDitDahRatio = 300;
    bool FFarnsworth = false;
    uint8_t FFarnsworthSpeed = 0;
    uint8_t FFirstExtension = 0;
    bool FKeyDown = false;
    TKeyerMode FKeyerMode = TKeyerMode::kmIambicA;
    uint8_t FKeyingCompensation = 0;
    uint8_t FMinWPM = 10;
    uint8_t FMaxWPM = 40;
    bool FPaddleEchoBack = true;
    uint8_t FPaddleSetPoint = 50;
    bool FPaddleWatchDog = false;
    bool FSerialEchoback = true;
    TSidetoneFrequency FSidetoneFrequency = TSidetoneFrequency::sf752Hz;
    uint8_t FSpeed = 26;
    uint8_t FSpeedPot = 26;
    bool FSwapPaddles = false;
    uint8_t FSynchronizeSpeed = 1;
    QByteArray FTXBuffer; // oldest first, at most kTXBufferSize
    TWKStatus FRemoteStatus = TWKStatus::wksClosed;
    TWKState FWKState;
    TWKStatus FWKStatus = TWKStatus::wksClosed;
    TWinKeyStatus FWinKeyStatus;
    char FWKVersion = 0;
    uint8_t FWPMRange = 30;
    uint8_t FWeighting = 50;
};
