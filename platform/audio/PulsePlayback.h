// Playback into a PulseAudio sink through libpulse, with the buffer sizes
// asked for: the sink holds what the caller lets wait (Qt's sink gets about
// half of it granted), starts at the start level given (a request short of
// full at most), and tells when it ran dry. The library runs its own
// thread: room comes free there (OnBytesFree); the rest it reports is
// handed to the thread the playback was made on.
#pragma once

#include "platform/audio/WaveDevices.h"

#include <memory>

namespace platform {

class PulsePlayback final : public IWaveOut {
public:
    PulsePlayback();
    ~PulsePlayback() override;

    int Open(const QString& Device, const TWaveFormat& Format, int BufferBytes = 0, int StartBytes = 0) override;
    void Close() override;
    bool Active() const override;
    int BytesFree() const override;
    int BytesQueued() const override;
    int Write(const char* Data, int Size) override;
    TDryRuns DryRuns() const override;

    struct State;

private:
    std::unique_ptr<State> s_;
};

} // namespace platform
