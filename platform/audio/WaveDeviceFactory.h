// The real sound devices and their lists, and a seam for tests to hand out
// their own devices instead.
#pragma once

#include "platform/audio/WaveDevices.h"

#include <QStringList>
#include <memory>
#include <optional>

namespace platform {

using WaveInFactory = std::function<std::unique_ptr<IWaveIn>()>;
using WaveOutFactory = std::function<std::unique_ptr<IWaveOut>()>;

// A new closed device from the installed factory (libpulse capture, Qt
// Multimedia playback, unless a test installed its own).
std::unique_ptr<IWaveIn> CreateWaveIn();
std::unique_ptr<IWaveOut> CreateWaveOut();
// Playback of a live stream: the device buffer and start level asked for
// are granted as asked (libpulse), and running dry is reported. A test's
// factory hands out its own here too.
std::unique_ptr<IWaveOut> CreateStreamOut();

// Installs factories for every later Create; empty ones restore the real devices.
void SetWaveDeviceFactories(WaveInFactory In, WaveOutFactory Out);

// A sound device as the sound server lists it. Name is what a choice is
// stored and opened by; empty for the sound server's default device.
struct TSoundDevice {
    QString Name;
    QString Description;
    // "description (name)", or the description alone for the default.
    QString Title() const;
    bool operator==(const TSoundDevice&) const = default;
};

// The sound server's lists as they are now (asked anew each call; sink
// monitors left out), then one entry for its default device. Without a
// sound server, or with a test's factory installed, the default alone;
// then Why, when given, gets the reason as a WaveResult (NoDevice: no
// sound server; NoAnswer: it did not answer in time) and is left alone
// otherwise.
QList<TSoundDevice> WaveInDevices(int* Why = nullptr);
QList<TSoundDevice> WaveOutDevices(int* Why = nullptr);
// The same, by title.
QStringList WaveInDeviceNames();
QStringList WaveOutDeviceNames();
// The sound server's sources or sinks now, default left out (none under a
// test's factory); nothing when no sound server answers, Why as above.
std::optional<QList<TSoundDevice>> ListSoundDevices(bool Inputs, int* Why = nullptr);

} // namespace platform
