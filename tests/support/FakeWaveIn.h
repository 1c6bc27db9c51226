// A capture device for tests: records how it was opened, delivers what the
// test feeds it, and fails to open or breaks down on request.
#pragma once

#include "platform/audio/WaveDevices.h"

#include <vector>

namespace testsupport {

class FakeWaveIn final : public platform::IWaveIn {
public:
    ~FakeWaveIn() override;

    int Open(const QString& Device, const platform::TWaveFormat& Format) override;
    void Close() override;
    bool Active() const override { return active_; }

    // Hands Data to OnData as the device would; ignored while closed.
    void Feed(const QByteArray& Data);
    // The device stops on its own with Code.
    void Fail(int Code);

    // What the next Open returns (a device result code).
    int OpenResult = platform::WaveResult::Ok;

    int Opens = 0;  // successful opens
    int Closes = 0; // closes of an open device
    QString Device; // of the last Open
    platform::TWaveFormat Format;
    // Set while this fake is alive; a test can watch for its destruction.
    bool* Destroyed = nullptr;

private:
    bool active_ = false;
};

} // namespace testsupport
