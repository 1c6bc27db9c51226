// A playback device for tests: a device buffer of Capacity bytes that the
// test drains by hand (Drain plays bytes and announces the free room), so a
// test decides exactly when the device "plays".
#pragma once

#include "platform/audio/WaveDevices.h"

namespace testsupport {

class FakeWaveOut final : public platform::IWaveOut {
public:
    ~FakeWaveOut() override;

    int Open(uint32_t DeviceId, const platform::TWaveFormat& Format, int BufferBytes = 0) override;
    void Close() override;
    bool Active() const override { return active_; }
    int BytesFree() const override;
    int BytesQueued() const override { return int(buffer_.size()); }
    int Write(const char* Data, int Size) override;

    // Plays up to Bytes from the device buffer (all with -1) into Played,
    // then fires OnBytesFree when room is free.
    void Drain(int Bytes = -1);
    // The device stops on its own with Code.
    void Fail(int Code);

    // What the next Open returns (a device result code).
    int OpenResult = platform::WaveResult::Ok;
    // Device buffer size; an Open with BufferBytes > 0 sets it.
    int Capacity = 4096;

    int Opens = 0;
    int Closes = 0;
    int FailedOpens = 0;
    uint32_t DeviceId = 0;
    platform::TWaveFormat Format;
    QByteArray Played;  // everything drained so far
    QByteArray Written; // everything Write took so far
    bool* Destroyed = nullptr;

private:
    bool active_ = false;
    QByteArray buffer_;
};

} // namespace testsupport
