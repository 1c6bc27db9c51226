// Capture from a PulseAudio source through libpulse. Qt 6.4's PulseAudio
// source delivers no data at all (neither push nor pull mode), and its
// device list leaves out sink monitors, so every capture runs here. The
// library runs its own thread; recorded data is handed to the main thread.
#pragma once

#include "platform/audio/WaveDevices.h"

#include <memory>

namespace platform {

class PulseCapture final : public IWaveIn {
public:
    PulseCapture();
    ~PulseCapture() override;

    int Open(const QString& Device, const TWaveFormat& Format) override;
    void Close() override;
    bool Active() const override;

    struct State;

private:
    std::unique_ptr<State> s_;
};

} // namespace platform
