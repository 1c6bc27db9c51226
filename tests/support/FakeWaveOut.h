// A playback device for tests: a device buffer of Capacity bytes that the
// test drains by hand, so a test decides exactly when the device "plays".
// Drain plays whatever is there; Run is the device's clock as a sound
// server keeps it: it starts playing once the start level waits, plays on
// until it runs dry, then stands silent until the start level waits again.
// Write may come from another thread than the test's (the client's link).
#pragma once

#include "platform/audio/WaveDevices.h"

#include <mutex>

namespace testsupport {

class FakeWaveOut final : public platform::IWaveOut {
public:
    ~FakeWaveOut() override;

    int Open(const QString& Device, const platform::TWaveFormat& Format, int BufferBytes = 0, int StartBytes = 0) override;
    void Close() override;
    bool Active() const override;
    int BytesFree() const override;
    int BytesQueued() const override;
    int Write(const char* Data, int Size) override;
    platform::TDryRuns DryRuns() const override;

    // Plays up to Bytes from the device buffer (all with -1) into Played,
    // then fires OnBytesFree when room is free.
    void Drain(int Bytes = -1);
    // Bytes worth of the device's time pass (see above), then OnBytesFree
    // fires when room is free. False while it stands silent.
    bool Run(int Bytes);
    bool Playing() const { return playing_; }
    // The level it starts at: what Open asked for, else as PulseAudio's
    // own choice, the buffer less a request of at most 20 ms.
    int StartLevel() const;
    // The device stops on its own with Code.
    void Fail(int Code);

    // What the next Open returns (a device result code).
    int OpenResult = platform::WaveResult::Ok;
    // Device buffer size; an Open with BufferBytes > 0 sets it.
    int Capacity = 4096;

    int Opens = 0;
    int Closes = 0;
    int FailedOpens = 0;
    QString Device; // of the last Open
    platform::TWaveFormat Format;
    QByteArray Played;  // everything drained so far
    QByteArray Written; // everything Write took so far; WrittenSoFar while another thread writes
    QByteArray WrittenSoFar() const;
    bool* Destroyed = nullptr;

private:
    mutable std::recursive_mutex lock_;
    bool active_ = false;
    QByteArray buffer_;
    int start_ = 0;
    bool playing_ = false;
    bool started_ = false; // played since Open
    int64_t dryCount_ = 0;
    int64_t dryBytes_ = 0;
};

} // namespace testsupport
