// A sound server's volume controls for tests: devices, values and readiness
// set by hand; Report* plays the server telling of a change. Header only:
// include it in tests that link platform_audio.
#pragma once

#include "platform/audio/VolumeBackend.h"

#include <vector>

namespace testsupport {

// Keeps what the program asks for apart from what the sound server is said to have. The setters
// only append to their lists, while the getters answer from fields, so after SetMasterVolume(0.8)
// MasterVolume() still gives 0.5 until a test calls ReportMaster or sets the field. The Report
// calls and BecomeReady update the fields first and then call the listener, if there is one, so a
// listener that reads back sees the new values. SelectDevice counts refused attempts too, but
// changes Selected only on success and does not check the index. SetSourceVolume records its value
// even when SourceKnown is false, whereas SetSourceMute records nothing.
class FakeVolumeBackend final : public platform::IVolumeBackend {
public:
    bool IsReady = true;
    QStringList DeviceNames{"Speakers", "Headphones"};
    int Selected = -1;
    int Selections = 0;
    bool SelectResult = true;
    float Master = 0.5f, Own = 1.0f;
    bool MasterMuted = false, OwnMuted = false;
    float Peak = 0;
    bool SourceKnown = true;
    std::vector<float> MasterVolumesSet, VolumesSet, SourceVolumesSet;
    std::vector<bool> MasterMutesSet, MutesSet;

    bool Ready() const override { return IsReady; }
    QStringList Devices() const override { return DeviceNames; }
    bool SelectDevice(int Index) override
    {
        ++Selections;
        if (!SelectResult)
            return false;
        Selected = Index;
        return true;
    }
    std::optional<float> MasterVolume() const override { return Master; }
    std::optional<bool> MasterMute() const override { return MasterMuted; }
    void SetMasterVolume(float Value) override { MasterVolumesSet.push_back(Value); }
    void SetMasterMute(bool Value) override { MasterMutesSet.push_back(Value); }
    float MasterPeak() const override { return Peak; }
    std::optional<float> Volume() const override { return Own; }
    std::optional<bool> Mute() const override { return OwnMuted; }
    void SetVolume(float Value) override { VolumesSet.push_back(Value); }
    void SetMute(bool Value) override { MutesSet.push_back(Value); }
    bool SetSourceVolume(float Value) override
    {
        SourceVolumesSet.push_back(Value);
        return SourceKnown;
    }
    bool SetSourceMute(bool) override { return SourceKnown; }

    void ReportMaster(float Volume, bool Mute)
    {
        Master = Volume;
        MasterMuted = Mute;
        if (OnMasterChange)
            OnMasterChange(Volume, Mute);
    }
    void Report(float Volume, bool Mute)
    {
        Own = Volume;
        OwnMuted = Mute;
        if (OnChange)
            OnChange(Volume, Mute);
    }
    void BecomeReady()
    {
        IsReady = true;
        if (OnReady)
            OnReady();
    }
};

} // namespace testsupport
