// Capture from the sound server's default source through libpulse. Qt's
// PulseAudio backend lists no monitor sources, so on a machine whose only
// source is a sink's monitor Qt cannot record at all; this can. The library
// runs its own thread; recorded data is handed to the main thread.
#pragma once

#include "platform/audio/WaveDevices.h"

#include <memory>

namespace platform {

class PulseCapture final : public IWaveIn {
public:
    PulseCapture();
    ~PulseCapture() override;

    // DeviceId is ignored: this always records the default source.
    int Open(uint32_t DeviceId, const TWaveFormat& Format) override;
    void Close() override;
    bool Active() const override;

    struct State;

private:
    std::unique_ptr<State> s_;
};

} // namespace platform
