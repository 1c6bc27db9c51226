// Plays Morse code as a tone on a sound output so the operator hears what
// is keyed: on a remote client, whose keyer sits at the server, and wherever
// the CW module echoes sent or keyed characters. Text handed to it queues in
// CodeStr; TSidetoneThread turns one character at a time into one block of
// samples (16-bit mono, 8000 per second) and hands it to the sound output
// as the previous block ends. Nothing runs on a thread of its own: the
// output's events and a timer arrive on the main thread.
//
// Without a sound output (no sound server) Open leaves Active false and
// says nothing.
#pragma once

#include "accessories/SidetoneSynthesis.h"
#include "accessories/WinKeyer.h"
#include "platform/audio/WaveDevices.h"
#include "platform/core/Timer.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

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

    // Opens the device; false when it does not open.
    bool Start(uint32_t DeviceID);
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
    static QStringList GetDevices();

    // Read when first asked: listing them connects to the sound server.
    const QStringList& DeviceNames() const
    {
        if (!FDeviceNamesRead) {
            FDeviceNames = GetDevices();
            FDeviceNamesRead = true;
        }
        return FDeviceNames;
    }
    bool Active() const { return FActive; }
    uint32_t DeviceID() const { return FDeviceID; }
    void SetDeviceID(uint32_t Value) { FDeviceID = Value; }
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

private:
    friend class TSidetoneThread;
    void SetActive(bool Value);
    void DeviceFailed();
    void FillPaddleText();
    // The player's hold on CodeStr: the next character, removed.
    bool TakeCharacter(QChar& Ch);

    bool ClosingDown = false;
    QString FCodeStr;
    mutable QStringList FDeviceNames;
    mutable bool FDeviceNamesRead = false;
    bool FActive = false;
    uint32_t FDeviceID = 0;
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
