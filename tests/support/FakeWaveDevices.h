// Hands out fake sound devices to every platform::CreateWaveIn/CreateWaveOut
// while alive and keeps pointers to them (the users own them). Header only:
// include it in tests that link platform_audio.
#pragma once

#include "platform/audio/WaveDeviceFactory.h"
#include "tests/support/FakeWaveIn.h"
#include "tests/support/FakeWaveOut.h"

#include <vector>

namespace testsupport {

class FakeWaveDevices {
public:
    FakeWaveDevices()
    {
        platform::SetWaveDeviceFactories(
            [this] {
                auto d = std::make_unique<FakeWaveIn>();
                d->OpenResult = InOpenResult;
                Ins.push_back(d.get());
                return std::unique_ptr<platform::IWaveIn>(std::move(d));
            },
            [this] {
                auto d = std::make_unique<FakeWaveOut>();
                d->OpenResult = OutOpenResult;
                Outs.push_back(d.get());
                return std::unique_ptr<platform::IWaveOut>(std::move(d));
            });
    }
    ~FakeWaveDevices() { platform::SetWaveDeviceFactories({}, {}); }
    FakeWaveDevices(const FakeWaveDevices&) = delete;
    FakeWaveDevices& operator=(const FakeWaveDevices&) = delete;

    // Open results given to devices made from now on.
    int InOpenResult = platform::WaveResult::Ok;
    int OutOpenResult = platform::WaveResult::Ok;
    // Every device made, in order; the pointers stay valid while its user keeps it.
    std::vector<FakeWaveIn*> Ins;
    std::vector<FakeWaveOut*> Outs;
};

} // namespace testsupport
