// The program's view of a sound device: capture that hands over what it
// recorded, and playback that takes what fits into a small device buffer.
// Each is opened and closed on one thread; its events arrive there, but
// for the room of a playback (see OnBytesFree). The
// real devices (WaveDeviceFactory.h) record through libpulse and play
// through libpulse or Qt Multimedia; tests pass their own (tests/support/FakeWave*).
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace platform {

enum class TSampleType { UInt8, Int16 };

// Interleaved PCM, channel 1 first; 8-bit unsigned, 16-bit signed little-endian.
struct TWaveFormat {
    int SampleRate = 8000;
    int Channels = 1;
    TSampleType SampleType = TSampleType::UInt8;

    int BytesPerFrame() const { return Channels * (SampleType == TSampleType::Int16 ? 2 : 1); }
    int BytesPerSecond() const { return SampleRate * BytesPerFrame(); }
    bool operator==(const TWaveFormat&) const = default;
};

// Device result codes; the numbers are those the error texts are keyed by.
namespace WaveResult {
constexpr int Ok = 0;
constexpr int NoDevice = 2;   // no sound server, or no such device
constexpr int Allocated = 4;  // device busy
constexpr int NoMemory = 7;
constexpr int BadFormat = 32; // the device refuses the format
// A running device lost its sound server (the server ended or crashed);
// NoDevice there means the device itself went.
constexpr int ServerGone = 1100;
// The sound server did not answer within its time limit (it is stopped or
// stuck); tried again like any failed open.
constexpr int NoAnswer = 1101;
} // namespace WaveResult

class IWaveIn {
public:
    virtual ~IWaveIn() = default;

    // Starts capturing from the source the sound server calls Device; empty:
    // its default source. A named source that goes away ends the capture
    // (OnError, NoDevice); the sound server never moves it to another.
    // Returns WaveResult::Ok or a device result code (NoDevice: no such
    // source); a running capture is left alone.
    virtual int Open(const QString& Device, const TWaveFormat& Format) = 0;
    // Stops at once; nothing is delivered afterwards. Closing a closed device
    // does nothing.
    virtual void Close() = 0;
    virtual bool Active() const = 0;

    // Recorded bytes, whole frames, in whatever amounts the device delivers.
    std::function<void(const QByteArray& Data)> OnData;
    // The device stopped on its own: ServerGone, or NoDevice for a device
    // removed. It is closed then.
    std::function<void(int Code)> OnError;
};

// Times a playing device ran out of audio, and how long it stood dry in
// all (until now, when it still is).
struct TDryRuns {
    int64_t Count = 0;
    int64_t Milliseconds = 0;
};

class IWaveOut {
public:
    virtual ~IWaveOut() = default;

    // Opens the sink the sound server calls Device (empty: its default sink;
    // a named one stays on it as capture does) with a device
    // buffer of about BufferBytes (0: the device's choice). Like a sound server,
    // the device starts playing once StartBytes wait in it (0: the device's
    // choice), and after it ran dry it waits for that much again. Returns
    // WaveResult::Ok or a device result code.
    virtual int Open(const QString& Device, const TWaveFormat& Format, int BufferBytes = 0, int StartBytes = 0) = 0;
    // Stops at once and drops what was not played yet.
    virtual void Close() = 0;
    virtual bool Active() const = 0;

    // Bytes Write takes now without blocking.
    virtual int BytesFree() const = 0;
    // Bytes written and not played yet.
    virtual int BytesQueued() const = 0;
    // Takes up to BytesFree() bytes of Data (whole frames); returns how many.
    virtual int Write(const char* Data, int Size) = 0;
    // Since the last Open.
    virtual TDryRuns DryRuns() const = 0;

    // Room came free in the device buffer; fired while open, on the
    // device's own thread (or the main thread): the handler may call
    // BytesFree, BytesQueued and Write, and must not wait for a lock that
    // another thread holds while it calls them.
    std::function<void()> OnBytesFree;
    std::function<void(int Code)> OnError;
};

} // namespace platform
