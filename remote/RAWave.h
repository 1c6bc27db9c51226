// Capture in whole blocks of the codec's size and playback of blocks of any
// size, on the sound devices of platform/audio. GSM codecs run the device at
// 16-bit mono and code 65-byte blocks here. Device notifications reach the
// component through the role router (TCallbackForm) when one is set, else
// directly. Capture and the opening and closing of playback run on one
// thread; Play may come from another (the links' threads), and the device
// reports room on a third, so the playback keeps its state behind a lock.
#pragma once

#include "platform/audio/ThreadPriority.h"
#include "platform/audio/WaveDevices.h"
#include "platform/core/Timer.h"
#include "remote/GSMCodec.h"
#include "remote/RATypes.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QObject>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcAudio)

class TCallbackForm;

// Text of a device result code (the same table for capture and playback).
QString WaveErrorText(int Code);
// Why a running device stopped, for inside a sentence: "the sound server
// went away", the device by its name and that it went away, or the
// device's error text without its full stop. Opening: the device did not
// open at all, so it is not there rather than gone.
QString DeviceLostText(int Code, const QString& Device = QString(), bool Opening = false);

// A device that stops while running is closed and opened again every
// ReopenMilliseconds, on the device and in the format it had, until it
// runs or the owner closes it; meanwhile the component stays active.
constexpr int ReopenMilliseconds = 3000;
// Lost true with the reason when the device stopped, false (reason empty)
// once it runs again.
using TDeviceLostEvent = std::function<void(bool Lost, const QString& Reason)>;

// The device format a wave format asks for; nothing when no device takes it
// (bits other than 8 and 16, unknown tags, more than two channels).
std::optional<platform::TWaveFormat> DeviceFormatOf(const TACMWaveFormat& Format);

class TRAWaveIn {
public:
    TRAWaveIn();
    ~TRAWaveIn();

    uint32_t BufferSize() const { return FBufferSize; }
    void SetBufferSize(uint32_t Value); // ignored while active
    // The source by its sound server's name; empty for the default.
    QString Device;
    uint32_t NumBuffers() const { return FNumBuffers; }
    void SetNumBuffers(uint32_t Value); // ignored while active
    TCallbackForm* WindowHandle = nullptr;
    // A device that does not open is tried again as one lost while running
    // (active and lost, OnDeviceLost), instead of staying closed.
    bool RetryFailedOpen = false;
    bool Active() const { return FActive; }
    // Active, and its device stopped and is being opened again.
    bool Lost() const { return FLost; }
    platform::IWaveIn* Handle() const { return FHandle.get(); }

    void Open(const TACMWaveFormat& Format);
    void Close();
    // Blocks held for the device: NumBuffers while capturing.
    int BlockCount() const { return FActive ? int(FNumBuffers) : 0; }
    // Of the last Open: a device result code.
    int OpenResult() const { return FOpenResult; }

    // Notification entry points.
    void DoWaveInOpen() {}
    void DoWaveInBufferFull(const QByteArray& Block);
    void DoWaveInClose() {}

    TActiveEvent OnActive;
    std::function<void(const uint8_t* Data, int Size)> OnBufferFull;
    TExceptionEvent OnException;
    TDeviceLostEvent OnDeviceLost;

private:
    void DeviceData(const QByteArray& Data);
    void DeviceError(int Code);
    void Reopen();

    std::unique_ptr<platform::IWaveIn> FHandle;
    std::unique_ptr<platform::TTimer> FReopenTimer;
    platform::TWaveFormat FDeviceFormat;
    bool FLost = false;
    int FOpenResult = platform::WaveResult::Ok;
    uint32_t FBufferSize = 320;
    uint32_t FNumBuffers = 4;
    bool FActive = false;
    bool FClosing = false;
    bool FGSM = false;
    int FDeviceBlockBytes = 0; // device bytes that make one block
    QByteArray FPending;       // device bytes short of a block
    std::unique_ptr<ra::TGSMEncoder> FEncoder;
};

class TRAWaveOut {
public:
    TRAWaveOut();
    ~TRAWaveOut();

    // The sink by its sound server's name; empty for the default. A chosen
    // sink that goes away loses the stream rather than letting the sound
    // server play it on another.
    QString Device;
    // Blocks allowed to wait beyond the one playing, here and in the device.
    // 0: the audio waiting is held to MaxDelayMilliseconds instead (or the
    // device buffer and a block, when more), so a late stream that
    // caught up does not stay late.
    uint16_t LimitOverrun = 0;
    static constexpr int MaxDelayMilliseconds = 150;
    TCallbackForm* WindowHandle = nullptr;
    // A device that does not open is tried again as one lost while running
    // (active and lost, OnDeviceLost), instead of at the next Open.
    bool RetryFailedOpen = false;
    bool Active() const;
    // Active, and its device stopped and is being opened again; blocks
    // played meanwhile are let go.
    bool Lost() const;
    platform::IWaveOut* Handle() const { return FHandle.get(); }

    void Open(const TACMWaveFormat& Format);
    void Close();
    void Play(const uint8_t* Buffer, int Size);
    // Blocks handed to Play and not played to the end yet.
    int BufferCount() const;
    // Of the last Open that tried the device: a device result code.
    int OpenResult() const;
    // The delay this end adds now: audio taken by Play and not played yet.
    int QueuedMilliseconds() const;
    // Blocks since the last Open: taken by Play, dropped there (too many
    // waiting), played to the end.
    struct TTally {
        int64_t Taken = 0, Dropped = 0, Played = 0;
    };
    TTally Tally() const;

    void DoWaveOutOpen();
    void DoWaveOutDone();
    void DoWaveOutClose();

    TActiveEvent OnActive;
    TDeviceLostEvent OnDeviceLost;

    static constexpr int RetryMilliseconds = 5000;

private:
    struct Block {
        QByteArray data; // device bytes
        qsizetype written = 0;
        int64_t end = 0; // device byte count when this block has played
    };
    // Opens Device in Format with the buffer the settings ask for.
    int OpenDevice(const platform::TWaveFormat& Format);
    void DeviceError(int Code);
    void Reopen();
    void Pump();
    // The device has room; called on its own thread.
    void RoomCameFree();
    // Device bytes taken by Play and not played yet.
    int64_t WaitingBytes() const;
    void Notify(void (TCallbackForm::*Entry)(), void (TRAWaveOut::*Direct)());

    // Held by every member that touches the queue or the device; a block
    // played to the end comes back through the router while it is held.
    mutable platform::TPriorityInheritingMutex FLock;
    using TLock = std::lock_guard<platform::TPriorityInheritingMutex>;
    std::unique_ptr<platform::IWaveOut> FHandle;
    platform::TWaveFormat FDeviceFormat;
    bool FActive = false;
    bool FClosing = false;
    bool FGSM = false;
    std::deque<Block> FQueue;
    int64_t FQueued = 0;  // device bytes accepted by Play
    int64_t FWritten = 0; // device bytes handed to the device
    int FDeviceBytes = 0; // the device buffer's size
    std::unique_ptr<ra::TGSMDecoder> FDecoder;
    // A failed open waits this long before the next try, and tells the
    // user once per run of failures.
    std::unique_ptr<platform::TTimer> FRetryGate;
    bool FFailing = false;
    int FOpenResult = platform::WaveResult::Ok;
    std::unique_ptr<platform::TTimer> FReopenTimer;
    bool FLost = false;
    // Lost since its Open: running again is its open notification.
    bool FOpenUnsaid = false;
    TTally FTally;
    QObject FGuard;
};
