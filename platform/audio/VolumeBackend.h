// The sound server's volume controls as the program sees them: the playback
// devices (sinks), the volume and mute of one of them, this process's own
// playback streams, the selected device's peak level and the default
// capture device. Every call returns at once and never waits for the
// server; changes are reported on the main thread. The real backend talks
// to PulseAudio (PulseVolume.cpp); tests pass their own.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

class IVolumeBackend {
public:
    virtual ~IVolumeBackend() = default;

    // Connected and the device list known.
    virtual bool Ready() const = 0;
    // The sound server has not answered within its time limit (stopped or
    // stuck); Ready follows once it does.
    virtual bool NoAnswer() const { return false; }
    // Device descriptions, in the server's order.
    virtual QStringList Devices() const = 0;
    // Makes device Index the one the master calls act on; false when out of range.
    virtual bool SelectDevice(int Index) = 0;

    // Of the selected device; nothing while unknown.
    virtual std::optional<float> MasterVolume() const = 0;
    virtual std::optional<bool> MasterMute() const = 0;
    virtual void SetMasterVolume(float Value) = 0;
    virtual void SetMasterMute(bool Value) = 0;
    // Peak of what the selected device plays, 0 to 1; 0 when unknown.
    virtual float MasterPeak() const = 0;

    // This process's playback streams, those opened later included.
    virtual std::optional<float> Volume() const = 0;
    virtual std::optional<bool> Mute() const = 0;
    virtual void SetVolume(float Value) = 0;
    virtual void SetMute(bool Value) = 0;

    // The default capture device; false when it is not known.
    virtual bool SetSourceVolume(float Value) = 0;
    virtual bool SetSourceMute(bool Value) = 0;

    // Fired when the server reports values that differ from the last reported.
    std::function<void()> OnReady;
    std::function<void()> OnNoAnswer;
    std::function<void(float Volume, bool Mute)> OnMasterChange;
    std::function<void(float Volume, bool Mute)> OnChange;
    // State of this process's stream: 0 inactive (corked), 1 active, 2 gone.
    std::function<void(int State)> OnState;
};

using VolumeBackendFactory = std::function<std::unique_ptr<IVolumeBackend>()>;

// A backend from the installed factory (PulseAudio unless a test installed its own).
std::unique_ptr<IVolumeBackend> CreateVolumeBackend();
// An empty factory restores the real backend.
void SetVolumeBackendFactory(VolumeBackendFactory Factory);

} // namespace platform
