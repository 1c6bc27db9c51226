// The sound server's device lists, asked through libpulse each time: Qt's
// lists are not renewed once its connection to a sound server died, so a
// device added after a restart would never show and numbers would resolve
// through an order that no longer holds.
#include "platform/audio/PulseLoop.h"
#include "platform/audio/WaveDeviceFactory.h"

namespace platform {
namespace {

struct Listing {
    PulseLoop* loop = nullptr;
    QList<TSoundDevice> devices;
};

void SourceInfo(pa_context*, const pa_source_info* info, int eol, void* userdata)
{
    auto* l = static_cast<Listing*>(userdata);
    if (eol != 0) {
        l->loop->Signal();
        return;
    }
    // A monitor records what a sink plays: never anyone's microphone or receiver.
    if (info && info->monitor_of_sink == PA_INVALID_INDEX)
        l->devices << TSoundDevice{QString::fromUtf8(info->name), QString::fromUtf8(info->description)};
}

void SinkInfo(pa_context*, const pa_sink_info* info, int eol, void* userdata)
{
    auto* l = static_cast<Listing*>(userdata);
    if (eol != 0) {
        l->loop->Signal();
        return;
    }
    if (info)
        l->devices << TSoundDevice{QString::fromUtf8(info->name), QString::fromUtf8(info->description)};
}

} // namespace

QString TSoundDevice::Title() const
{
    return Name.isEmpty() ? Description : QStringLiteral("%1 (%2)").arg(Description, Name);
}

std::optional<QList<TSoundDevice>> PulseSoundDevices(bool Inputs, int* Why)
{
    const auto fail = [Why](int Code) -> std::optional<QList<TSoundDevice>> {
        if (Why)
            *Why = Code;
        return std::nullopt;
    };
    if (PulseLoop::Silent())
        return fail(WaveResult::NoAnswer);
    // The listing outlives the loop's thread, which fills it.
    Listing listing;
    PulseLoop loop("Mavrotel devices");
    listing.loop = &loop;
    if (!loop.Start(kPulseListMilliseconds))
        return fail(WaveResult::NoDevice);
    PulseLoop::Locker lock(loop);
    int result = loop.WaitReady();
    if (result != WaveResult::Ok)
        return fail(result);
    result = loop.WaitDone(Inputs ? pa_context_get_source_info_list(loop.Context(), SourceInfo, &listing)
                                  : pa_context_get_sink_info_list(loop.Context(), SinkInfo, &listing));
    if (result != WaveResult::Ok)
        return fail(result);
    return listing.devices;
}

} // namespace platform
