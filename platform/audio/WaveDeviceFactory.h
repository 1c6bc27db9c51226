// The real sound devices and their lists, and a seam for tests to hand out
// their own devices instead.
#pragma once

#include "platform/audio/WaveDevices.h"

#include <QStringList>
#include <memory>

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

// Device names in DeviceId order: the sources or sinks Qt lists (monitors
// left out), as "description (server name)", then one entry for the sound
// server's default (the number past the list).
QStringList WaveInDeviceNames();
QStringList WaveOutDeviceNames();

} // namespace platform
