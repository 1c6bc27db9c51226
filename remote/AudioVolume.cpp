/*
 * Turns volume and mute calls into requests to a sound-server backend and turns the backend's
 * reports into events. A setter first records the value it is about to send; the callbacks wired
 * in the constructor hand each incoming report to ByMyAction, which compares it with that record
 * to tell own changes from foreign ones. The master and program volumes keep separate records, so
 * a report for one cannot use up the other's. While events are suppressed, reports are dropped
 * before that comparison.
 */
#include "remote/AudioVolume.h"

#include <cmath>

namespace mixerapi {

// The table follows the order of TMixerLineSourceType and the index is not checked, so a new
// enumerator needs an entry at the same position. For example lsMicrophone is 2 and gives 0x1003;
// lsLast shares the last value with lsAnalog.
uint32_t ComponentType(TMixerLineSourceType Value)
{
    static const uint32_t types[] = {0x1001, 0x1002, 0x1003, 0x1005, 0x1006, 0x1008, 0x1009, 0x100A, 0x100A};
    return types[int(Value)];
}

QString MixerErrorText(uint32_t Code)
{
    switch (Code) {
    case 0: return {};
    case 1: return QStringLiteral("Unspecified error");
    case 2: return QStringLiteral("Bad Device Id");
    case 4: return QStringLiteral("Already allocated");
    case 5: return QStringLiteral("Invalid HANDLE");
    case 6: return QStringLiteral("No Mixer device is available for the object specified by hmxob");
    case 7: return QStringLiteral("Unable to allocate or lock memory");
    case 10: return QStringLiteral("Invalid Flag");
    case 11: return QStringLiteral("Invalid PARAMETER");
    case 1024: return QStringLiteral("Invalid Mixer Line");
    case 1025: return QStringLiteral("Invalid Mixer Control");
    default: return QStringLiteral("Unknown Error");
    }
}

} // namespace mixerapi

TAudioVolume::TAudioVolume(std::unique_ptr<platform::IVolumeBackend> Backend)
    : FBackend(Backend ? std::move(Backend) : platform::CreateVolumeBackend())
{
    // If no backend could be created either, the object stays without callbacks and Ready()
    // remains false.
    if (!FBackend)
        return;
    // The handler is looked up when the report arrives, so the owner may assign or clear it after
    // construction.
    FBackend->OnReady = [this] {
        if (OnReady)
            OnReady();
    };
    // The server carries no note of who changed a value: a change is ours
    // when it reports what we set last.
    FBackend->OnMasterChange = [this](float volume, bool mute) {
        if (FSuppressEvent)
            return;
        bool mine = ByMyAction(volume, mute, MyMasterVolSet, MyMasterVolVal, MyMasterMuteSet, MyMasterMuteVal);
        if (OnMasterVolumeEvent)
            OnMasterVolumeEvent(mine, volume, mute);
    };
    FBackend->OnChange = [this](float volume, bool mute) {
        if (FSuppressEvent)
            return;
        bool mine = ByMyAction(volume, mute, MyVolSet, MyVolVal, MyMuteSet, MyMuteVal);
        if (OnVolumeEvent)
            OnVolumeEvent(mine, volume, mute);
    };
    FBackend->OnState = [this](int state) {
        if (!FSuppressEvent && OnStateEvent)
            OnStateEvent(state);
    };
}

// The callbacks hold this, and the fields declared after FBackend are destroyed before it.
// Clearing them first keeps a report made during the backend's teardown from touching those
// fields.
TAudioVolume::~TAudioVolume()
{
    if (FBackend) {
        FBackend->OnReady = nullptr;
        FBackend->OnMasterChange = nullptr;
        FBackend->OnChange = nullptr;
        FBackend->OnState = nullptr;
    }
}

// One report uses up at most one record, volume before mute. After SetVolume(0.5) a report of
// 0.50003 is within 0.0001, so it counts as ours and clears the record; a second such report is
// then foreign unless a mute record matches. A report that matches neither leaves both records
// pending.
bool TAudioVolume::ByMyAction(float Volume, bool Mute, bool& VolSet, float& VolVal, bool& MuteSet, bool& MuteVal)
{
    if (VolSet && std::fabs(VolVal - Volume) < 0.0001f) {
        VolSet = false;
        return true;
    }
    if (MuteSet && MuteVal == Mute) {
        MuteSet = false;
        return true;
    }
    return false;
}

bool TAudioVolume::Ready() const { return FBackend && FBackend->Ready(); }

uint32_t TAudioVolume::AudioDeviceCount() const { return Ready() ? uint32_t(FBackend->Devices().size()) : 0; }

QString TAudioVolume::AudioDeviceName(uint32_t DeviceIndex) const
{
    if (!Ready())
        return {};
    const QStringList names = FBackend->Devices();
    return DeviceIndex < uint32_t(names.size()) ? names.at(int(DeviceIndex)) : QString();
}

bool TAudioVolume::SelectAudioDevice(uint32_t DeviceIndex)
{
    // The count is 0 when not ready, so this test also protects the use of FBackend below.
    if (DeviceIndex >= AudioDeviceCount())
        return false;
    const QString name = AudioDeviceName(DeviceIndex);
    if (name == FSelectedDevice)
        return false;
    if (!FBackend->SelectDevice(int(DeviceIndex)))
        return false;
    // Stored only once the backend has accepted the device, so a failed attempt can be repeated.
    FSelectedDevice = name;
    return true;
}

bool TAudioVolume::IsMasterMuted() const { return Ready() && FBackend->MasterMute().value_or(false); }

void TAudioVolume::SetMasterMute(bool Value)
{
    if (!Ready())
        return;
    std::optional<bool> now = FBackend->MasterMute();
    // An unknown or unchanged state sends nothing and leaves no record that a later foreign change
    // could match.
    if (!now || *now == Value)
        return;
    // Recorded before sending, so that a report arriving during the call is still recognised.
    MyMasterMuteSet = true;
    MyMasterMuteVal = Value;
    FBackend->SetMasterMute(Value);
}

float TAudioVolume::GetMasterVolume() const { return Ready() ? FBackend->MasterVolume().value_or(0) : 0; }

void TAudioVolume::SetMasterVolume(float Value)
{
    // Written as a negated range test so that NaN, which fails both comparisons, is refused as
    // well.
    if (!Ready() || !(Value >= 0 && Value <= 1))
        return;
    MyMasterVolSet = true;
    MyMasterVolVal = Value;
    FBackend->SetMasterVolume(Value);
}

bool TAudioVolume::IsMuted() const { return Ready() && FBackend->Mute().value_or(false); }

void TAudioVolume::SetMute(bool Value)
{
    if (!Ready())
        return;
    MyMuteSet = true;
    MyMuteVal = Value;
    FBackend->SetMute(Value);
}

float TAudioVolume::GetVolume() const { return Ready() ? FBackend->Volume().value_or(0) : 0; }

void TAudioVolume::SetVolume(float Value)
{
    if (!Ready() || !(Value >= 0 && Value <= 1))
        return;
    MyVolSet = true;
    MyVolVal = Value;
    FBackend->SetVolume(Value);
}

float TAudioVolume::GetMasterPeak() const { return Ready() ? FBackend->MasterPeak() : 0; }

// Scales to the backend's fraction: 0 gives 0.0, 32768 about 0.50001 and 65535 exactly 1.0.
bool TAudioVolume::SetMicrophoneVolume(uint16_t bValue)
{
    // The mixer's scale: 0 to 65535.
    return Ready() && FBackend->SetSourceVolume(float(bValue) / 65535.0f);
}

bool TAudioVolume::SetMicrophoneVolumeMute(bool bMute) { return Ready() && FBackend->SetSourceMute(bMute); }

bool TAudioVolume::SetMixerLineSourceMute(TMixerLineSourceType AMixerLineSourceType, bool bMute)
{
    // The sound server has one capture control: the default source's.
    Q_UNUSED(AMixerLineSourceType);
    return SetMicrophoneVolumeMute(bMute);
}

// Has no effect until the backend is ready; a caller that depends on silence can check
// SuppressEvent() afterwards.
void TAudioVolume::SetSuppressEvent(bool Value)
{
    if (Value == FSuppressEvent || !Ready())
        return;
    FSuppressEvent = Value;
}
