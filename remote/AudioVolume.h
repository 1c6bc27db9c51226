// Playback volume and mute of the computer: the master volume of one
// playback device, the program's own playback volume, the device's peak
// level and the default microphone. Changes by anyone are reported, those
// made here marked as ours. Without a sound server it is simply not ready:
// nothing blocks or throws, getters give 0 or false.
#pragma once

#include "platform/audio/VolumeBackend.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

// Source lines of the older mixer interface; kept for the mixer texts.
enum class TMixerLineSourceType { lsDigital, lsLine, lsMicrophone, lsCompactDisk, lsTelephone, lsWaveOut, lsAuxiliary, lsAnalog, lsLast };

namespace mixerapi {
// The mixer component type of a source line.
uint32_t ComponentType(TMixerLineSourceType Value);
// The text of a mixer result code; empty for 0.
QString MixerErrorText(uint32_t Code);
} // namespace mixerapi

struct TVolMute {
    float Volume = 0;
    bool Muted = false;
};

using TOnVolumeEvent = std::function<void(bool ByMyAction, float Volume, bool Mute)>;
using TOnStateEvent = std::function<void(int NewState)>;

class TAudioVolume {
public:
    // Backend: the sound server's controls (the real one when null).
    explicit TAudioVolume(std::unique_ptr<platform::IVolumeBackend> Backend = nullptr);
    ~TAudioVolume();
    TAudioVolume(const TAudioVolume&) = delete;
    TAudioVolume& operator=(const TAudioVolume&) = delete;

    bool Ready() const;
    // No mixer mode here.
    bool WindowXPMode() const { return false; }
    uint32_t AudioDeviceCount() const;
    QString AudioDeviceName(uint32_t DeviceIndex) const;
    QString SelectedDevice() const { return FSelectedDevice; }
    // False when out of range or already the selected one.
    bool SelectAudioDevice(uint32_t DeviceIndex);

    bool IsMasterMuted() const;
    void SetMasterMute(bool Value);
    float GetMasterVolume() const;
    void SetMasterVolume(float Value);
    bool IsMuted() const;
    void SetMute(bool Value);
    float GetVolume() const;
    void SetVolume(float Value);
    float GetMasterPeak() const;

    // The default capture device; true when the change went out.
    bool SetMicrophoneVolume(uint16_t bValue);
    bool SetMicrophoneVolumeMute(bool bMute);
    bool SetMixerLineSourceMute(TMixerLineSourceType AMixerLineSourceType, bool bMute);

    bool SuppressEvent() const { return FSuppressEvent; }
    void SetSuppressEvent(bool Value);

    TOnVolumeEvent OnMasterVolumeEvent;
    TOnVolumeEvent OnVolumeEvent;
    TOnStateEvent OnStateEvent;
    // The sound server became reachable (it connects in the background).
    std::function<void()> OnReady;

private:
    bool ByMyAction(float Volume, bool Mute, bool& VolSet, float& VolVal, bool& MuteSet, bool& MuteVal);

    std::unique_ptr<platform::IVolumeBackend> FBackend;
    QString FSelectedDevice;
    bool FSuppressEvent = false;
    // The last values set here, to know our own changes when they come back.
    bool MyVolSet = false, MyMuteSet = false, MyMuteVal = false;
    float MyVolVal = 0;
    bool MyMasterVolSet = false, MyMasterMuteSet = false, MyMasterMuteVal = false;
    float MyMasterVolVal = 0;
};
