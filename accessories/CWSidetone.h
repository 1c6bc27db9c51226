// Plays Morse code as a tone on a sound output so the operator hears what
// is keyed: on a remote client, whose keyer sits at the server, and wherever
// the CW module echoes sent or keyed characters. Text handed to it queues in
// CodeStr; TSidetoneThread turns one character at a time into one block of
// samples (16-bit mono, 8000 per second) and hands it to the sound output
// as the previous block ends. Nothing runs on a thread of its own: the
// output's events and a timer arrive on the main thread.
//
// The output is the sink the sound server calls Device (empty: its default
// sink), opened through libpulse, whose lists stay true across a restart
// of the sound server. A chosen sink that is not there, or goes away, is
// never replaced by another: OnDeviceTrouble says so, and it is tried again
// every 3 s and by the next text sent or paddle pressed. Without a sound
// server the default output stays silent and says nothing.
#pragma once

#include "accessories/SidetoneSynthesis.h"
#include "accessories/WinKeyer.h"
#include "platform/audio/WaveDevices.h"
#include "platform/core/StoredDevice.h"
#include "platform/core/Timer.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class TCWSidetone;

// The player: renders the next character of its owner's CodeStr and keeps
// the output fed. A character's block goes to the output whole; the next is
// rendered when the output holds at most kLeadBytes of the previous one, so
// the output never runs dry between characters (a dry output clips the start
// of the next character under PulseAudio), and Stop is heard at the end of
// the character playing.
class TSidetoneThread {
public:
    // Longest wait for the output to report that a block has played.
    static constexpr int kIdleWaitMs = 259;
    // Of the previous block still to play when the next is handed over: 40 ms.
    static constexpr int kLeadBytes = 640;
    // Silence before the first character after the output was idle: 30 ms.
    static constexpr int kLeadInSamples = 240;

    explicit TSidetoneThread(TCWSidetone& Owner);
    ~TSidetoneThread();
    TSidetoneThread(const TSidetoneThread&) = delete;
    TSidetoneThread& operator=(const TSidetoneThread&) = delete;

    // Opens the device; a device result code (WaveResult).
    int Start(const QString& Device);
    void Stop();
    // Text was added: takes it up when the output has room for it.
    void Wake();
    void SetDotLengths(int Speed);
    void SetPitch(int Pitch);
    void SetVolume(int Volume);
    bool KeyDown() const { return FKeyDown; }

private:
    // Renders the next pending character; false when none is pending.
    bool TakeNextCharacter();
    void Feed();
    // Looks again once the output holds no more than DownToBytes.
    void Poll(int DownToBytes);

    TCWSidetone& FOwner;
    std::unique_ptr<platform::IWaveOut> FWaveOut;
    std::unique_ptr<platform::TTimer> FPollTimer;
    sidetone::TSineTable FSineTable;
    sidetone::TRenderParams FParams;
    std::vector<int16_t> FBlock;
    int FWritten = 0; // bytes of FBlock handed to the output
    bool FKeyDown = false;
};

class TCWSidetone {
public:
    // An output away is opened again by text sent or a paddle pressed at
    // most this often...
    int RetryMilliseconds = 3000;
    // ...and by itself this often, so it is heard as soon as it is back.
    static constexpr int kReopenMs = 3000;

    TCWSidetone();
    ~TCWSidetone();
    TCWSidetone(const TCWSidetone&) = delete;
    TCWSidetone& operator=(const TCWSidetone&) = delete;

    void Open();
    void Close();
    // Appends text while playing; dropped otherwise.
    void Send(const QString& Value);
    // Drops the pending text and ends the paddle simulation; the character
    // playing finishes.
    void Stop();
    // Removes the last pending character.
    void Backspace();

    bool Active() const { return FActive; }
    // The sink by the sound server's name; empty: its default. Takes effect
    // at the next Open.
    const QString& Device() const { return FDevice; }
    void SetDevice(const QString& Value);
    // A device number of a settings file of an older version: the sink's
    // place in the sound server's list of that time (past it, the default).
    // Mapped once to the name at that place, now or, without a sound server
    // now, at the next Open; until then it is what is stored.
    void SetStoredNumber(uint32_t Number);
    std::optional<uint32_t> StoredNumber() const { return FStored.Number(); }
    // The sink of a settings section: "Device", or the old number under
    // NumberKey, mapped once (OnNumberMapped); written back as the name.
    void ReadDevice(const platform::TMemIniFile& Ini, const QString& Section, const QString& NumberKey);
    void WriteDevice(platform::TMemIniFile& Ini, const QString& Section, const QString& NumberKey) const;
    bool KeyDown() const { return FKeyDown; }
    void SetKeyDown(bool Value);
    TKeyerMode KeyerMode() const { return FKeyerMode; }
    void SetKeyerMode(TKeyerMode Value) { FKeyerMode = Value; }
    bool PaddleLeft() const { return FPaddleLeft; }
    void SetPaddleLeft(bool Value);
    bool PaddleRight() const { return FPaddleRight; }
    void SetPaddleRight(bool Value);
    int Pitch() const { return FPitch; }
    void SetPitch(int Value);
    int Speed() const { return FSpeed; }
    void SetSpeed(int Value);
    bool SwapPaddles() const { return FSwapPaddles; }
    void SetSwapPaddles(bool Value) { FSwapPaddles = Value; }
    int Volume() const { return FVolume; }
    void SetVolume(int Value);
    const QString& CodeStr() const { return FCodeStr; }
    bool SendingPaddleDitDahs() const { return FSendingPaddleDitDahs; }

    std::function<void(bool Active)> OnActive;
    std::function<void(bool KeyDown)> OnKeyDown;
    // Why the chosen output does not play; empty once it plays again.
    std::function<void(const QString& Text)> OnDeviceTrouble;
    // A stored number was taken as a sink: as the file held it, and the
    // name now in effect (empty: the default).
    std::function<void(const QString& Stored, const QString& Name)> OnNumberMapped;

private:
    friend class TSidetoneThread;
    void SetActive(bool Value);
    void DeviceFailed(int Code);
    void MapStoredNumber();
    void SetTrouble(const QString& Text);
    // Opens the player; false when the output does not open, said when
    // SayFailure (a try while away leaves what was said).
    bool StartPlayer(bool SayFailure = true);
    // Once the retry time has passed since the last try.
    bool Reopen();
    // Tries the output again every kReopenMs while it is wanted and away.
    void KeepTrying();
    void RetryTimerTimer();
    void FillPaddleText();
    // The player's hold on CodeStr: the next character, removed.
    bool TakeCharacter(QChar& Ch);

    bool ClosingDown = false;
    QString FCodeStr;
    bool FActive = false;
    QString FDevice;
    platform::TStoredDeviceNumber FStored;
    // Open was asked for and the output is not there: text sent tries again.
    bool FWanted = false;
    std::optional<std::chrono::steady_clock::time_point> FLastTry;
    std::unique_ptr<platform::TTimer> FRetryTimer;
    QString FTrouble;
    bool FKeyDown = false;
    TKeyerMode FKeyerMode = TKeyerMode::kmIambicA;
    bool FPaddleLeft = false;
    bool FPaddleRight = false;
    int FPitch = 700;
    bool FSendingPaddleDitDahs = false;
    int FSpeed = 25;
    bool FSwapPaddles = false;
    int FVolume = 2;
    std::unique_ptr<TSidetoneThread> SidetoneThread;
};
