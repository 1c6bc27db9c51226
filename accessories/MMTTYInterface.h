// The link to the outside RTTY modem program. It speaks the modem's message
// codes (wParam, lParam) through a channel (platform/rtty) that carries them
// to the program actually running here, keeps the modem's state, and turns
// the user's switches into commands and the modem's reports into events.
// One lives on the RTTY module. Main thread only.
#pragma once

#include "core/RCTypes.h"
#include "platform/core/Timer.h"
#include "platform/rtty/RttyEngineChannel.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

using TWordEvent = std::function<void(uint16_t Value)>;

class TMMTTYStartOptions {
public:
    bool ControlButtons = false;
    bool ControlMenues = false;
    bool Hidden = false;
    bool StayOnTop = false;
};

class TMMTTYInterface {
public:
    // Messages to the engine.
    static constexpr uint32_t kHandle = 0;
    static constexpr uint32_t kEnd = 2;
    static constexpr uint32_t kTransmit = 3;
    static constexpr uint32_t kCharacter = 4;
    static constexpr uint32_t kSwitches = 11;
    static constexpr uint32_t kSquelchLevel = 15;
    // Reports from the engine.
    static constexpr uint32_t kEngineHandle = 0x8000;
    static constexpr uint32_t kAskHandle = 0x8001;
    static constexpr uint32_t kStarted = 0x8002;
    static constexpr uint32_t kCharacterReport = 0x8003;
    static constexpr uint32_t kPTTReport = 0x8004;
    static constexpr uint32_t kBaudReport = 0x8006;
    static constexpr uint32_t kMarkReport = 0x8007;
    static constexpr uint32_t kSpaceReport = 0x8008;
    static constexpr uint32_t kSwitchReport = 0x8009;
    static constexpr uint32_t kLevelReport = 0x800B;
    static constexpr int32_t kBandPassBit = 0x20;
    static constexpr int32_t kSquelchBit = 0x80;
    static constexpr uint16_t kBroadcastHandle = 0xFFFF;

    TMMTTYInterface();
    ~TMMTTYInterface();
    TMMTTYInterface(const TMMTTYInterface&) = delete;
    TMMTTYInterface& operator=(const TMMTTYInterface&) = delete;

    // Hands over the channel to the engine (not owned); its reports reach
    // WndProc from now on.
    void Prepare(platform::TRttyEngineChannel* Channel);
    void WndProc(uint32_t WParam, int32_t LParam);

    void Start();
    void Stop();
    void Clear();
    void RX();
    void TX();
    void Send(const QString& Value);
    void SendMessage(const QString& Value);

    // PrepareRX: the next setters carry the engine's reports; PrepareTX:
    // they are the user's commands. The flag stays until changed again.
    void PrepareRX() { FUserCommand = false; }
    void PrepareTX() { FUserCommand = true; }
    bool UserCommand() const { return FUserCommand; }

    bool BandPassFilter() const { return FBandPassFilter; }
    void SetBandPassFilter(bool Value);
    int32_t BaudRate() const { return FBaudRate; }
    bool Connected() const { return FConnected; }
    int32_t Mark() const { return FMark; }
    int32_t Space() const { return FSpace; }
    int32_t Shift() const { return FSpace - FMark; }
    TMMTTYStartOptions& MMTTYStartOptions() { return FMMTTYStartOptions; }
    const TMMTTYStartOptions& MMTTYStartOptions() const { return FMMTTYStartOptions; }
    QString MMTTYPath() const { return FMMTTYPath; }
    void SetMMTTYPath(const QString& Value) { FMMTTYPath = Value; }
    bool PTT() const { return FPTT; }
    void SetPTT(bool Value);
    uint16_t SignalLevel() const { return FSignalLevel; }
    bool Squelch() const { return FSquelch; }
    void SetSquelch(bool Value);
    uint16_t SquelchLevel() const { return FSquelchLevel; }
    void SetSquelchLevel(uint16_t Value);
    int32_t SwitchInformation() const { return FSwitchInformation; }
    uint16_t LevelTimerInterval() const { return FLevelTimerInterval; }
    void SetLevelTimerInterval(uint16_t Value);
    uint16_t EngineHandle() const { return FEngineHandle; }
    // Handed to the engine where it asks for the program's handle.
    int32_t OwnHandle = 0;

    // The engine went away without being stopped: not connected, as Stop
    // leaves it, but nothing is posted.
    void Lost();

    TSwitchEvent OnBandPassFilter;
    TSwitchEvent OnConnected;
    TSwitchEvent OnPTT;
    TSwitchEvent OnSquelch;
    // The decimal code of one received character.
    std::function<void(const QString& Value)> OnRXText;
    TWordEvent OnSignalLevel;
    TWordEvent OnSignalLevelTimer;
    TWordEvent OnSquelchLevel;

private:
    void Post(uint32_t WParam, int32_t LParam);
    void SetConnected(bool Value);
    void SetSignalLevel(uint16_t Value);
    void SetSwitchInformation(int32_t Value);
    void UpdateLevelTimer();
    static int32_t CodeOf(QChar Ch);

    platform::TRttyEngineChannel* FChannel = nullptr;
    std::unique_ptr<platform::TTimer> LevelTimer;
    bool FBandPassFilter = false;
    int32_t FBaudRate = 4545;
    bool FConnected = false;
    int32_t FMark = 1275;
    int32_t FSpace = 1445;
    TMMTTYStartOptions FMMTTYStartOptions;
    QString FMMTTYPath;
    bool FPTT = false;
    uint16_t FSignalLevel = 0;
    bool FSquelch = false;
    uint16_t FSquelchLevel = 0;
    int32_t FSwitchInformation = 0;
    bool FUserCommand = true;
    uint16_t FLevelTimerInterval = 500;
    uint16_t FEngineHandle = kBroadcastHandle;
};

// The received characters the engine's reports may carry.
bool IsRTTYReceiveCode(int32_t Code);
