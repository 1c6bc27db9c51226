// The volume backend on PulseAudio: the sinks are the devices, this
// process's sink inputs its own playback. libpulse calls back on its own
// thread; every report is copied and handed to the main thread, where all
// state lives.
#include "platform/audio/PulseLoop.h"
#include "platform/audio/VolumeBackend.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <cmath>
#include <map>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Copy of one pa_sink_info, whose own memory is valid only during the callback. Volume 1.0 stands
// for PA_VOLUME_NORM (100 %), and monitor names the source that OpenPeak records from.
struct SinkRecord {
    uint32_t index = 0;
    QString description;
    QByteArray monitor;
    uint8_t channels = 2;
    float volume = 0;
    bool mute = false;
};

// Copy of one playback stream of this process; corked means the stream is paused.
struct InputRecord {
    uint32_t index = 0;
    uint8_t channels = 2;
    float volume = 0;
    bool mute = false;
    bool corked = false;
};

// Averages the channels: 32768 and 65536 give 49152, which divided by 65536 is 0.75. The balance
// between them is not kept.
float Level(const pa_cvolume& v) { return float(pa_cvolume_avg(&v)) / float(PA_VOLUME_NORM); }

// The reverse of Level, with the same value on every channel: 0.5 becomes 32768. A count of 0 is
// raised to 1, since a pa_cvolume needs at least one channel.
pa_cvolume Volumes(uint8_t channels, float value)
{
    pa_cvolume v;
    pa_cvolume_set(&v, channels ? channels : 1, pa_volume_t(std::lround(double(value) * PA_VOLUME_NORM)));
    return v;
}

// Drops only our reference; the request itself goes on and its callback still comes. The operation
// is null when the request could not be made.
void Forget(pa_operation* op)
{
    if (op)
        pa_operation_unref(op);
}

// Requests go out from the main thread under the loop's lock, and replies come in on the loop's
// thread, which copies them and queues them to the main thread through ToMain. Setters do not
// touch the stored volume or mute of a sink or stream: the server reports the change as an event,
// the event asks for a fresh record, and that record updates the state and fires the callbacks.
// Until the first sink list has arrived, ready_ is false and the setters do nothing.
class PulseVolume final : public IVolumeBackend {
public:
    PulseVolume() : loop_("Mavrotel volume"), pid_(QByteArray::number(qint64(::getpid())))
    {
        // Both hooks are set before Start, because the loop's thread may call them as soon as it
        // runs.
        loop_.OnState = [this](pa_context_state_t state) { ContextState(state); };
        // The timer fires even when the server answered in time, so ready_ decides, and it is read
        // on the main thread where it is written. A late answer clears noAnswer_ again in Sinks.
        loop_.OnTimeUp = [this] {
            ToMain([this] {
                if (ready_)
                    return;
                noAnswer_ = true;
                if (OnNoAnswer)
                    OnNoAnswer();
            });
        };
        // Only begins connecting; Ready turns true once the first sink list has reached the main
        // thread.
        loop_.Start();
    }

    ~PulseVolume() override
    {
        // With the thread stopped, peak_ can be released without the lock. It has to go before
        // loop_ is destroyed, which lets go of the context the stream belongs to.
        loop_.StopThread();
        if (peak_) {
            pa_stream_set_read_callback(peak_, nullptr, nullptr);
            pa_stream_disconnect(peak_);
            pa_stream_unref(peak_);
        }
    }

    bool Ready() const override { return ready_; }
    bool NoAnswer() const override { return noAnswer_; }

    // A name's position here is the Index that SelectDevice takes, so two sinks with the same
    // description can still be told apart.
    QStringList Devices() const override
    {
        QStringList names;
        for (const SinkRecord& s : sinks_)
            names << s.description;
        return names;
    }

    bool SelectDevice(int Index) override
    {
        if (!ready_ || Index < 0 || Index >= int(sinks_.size()))
            return false;
        // A copy, not a pointer into sinks_, which is replaced whole with every new listing.
        selected_ = sinks_[size_t(Index)];
        masterKnown_ = true;
        peakValue_ = 0;
        const uint32_t index = selected_->index;
        const QByteArray monitor = selected_->monitor;
        PulseLoop::Locker lock(loop_);
        OpenPeak(monitor, index);
        return true;
    }

    std::optional<float> MasterVolume() const override
    {
        // Empty until a device is selected, and again once that sink has left the list.
        return selected_ ? std::optional<float>(selected_->volume) : std::nullopt;
    }
    std::optional<bool> MasterMute() const override
    {
        return selected_ ? std::optional<bool>(selected_->mute) : std::nullopt;
    }

    void SetMasterVolume(float Value) override
    {
        if (!ready_ || !selected_)
            return;
        // selected_ keeps its old volume here; SinkChanged stores the new one when the server
        // reports it and then calls OnMasterChange, just as for a change made by another program.
        pa_cvolume v = Volumes(selected_->channels, Value);
        PulseLoop::Locker lock(loop_);
        Forget(pa_context_set_sink_volume_by_index(loop_.Context(), selected_->index, &v, nullptr, nullptr));
    }

    void SetMasterMute(bool Value) override
    {
        if (!ready_ || !selected_)
            return;
        PulseLoop::Locker lock(loop_);
        Forget(pa_context_set_sink_mute_by_index(loop_.Context(), selected_->index, Value, nullptr, nullptr));
    }

    float MasterPeak() const override { return peakValue_.load(); }

    std::optional<float> Volume() const override
    {
        // With several streams the one with the lowest index speaks for all. With none, the last
        // value set here is given, or nothing if there was none.
        if (!inputs_.empty())
            return inputs_.begin()->second.volume;
        return wantedVolume_;
    }
    std::optional<bool> Mute() const override
    {
        if (!inputs_.empty())
            return inputs_.begin()->second.mute;
        return wantedMute_;
    }

    void SetVolume(float Value) override
    {
        if (!ready_)
            return;
        // Kept for the streams opened later (each codec change opens one).
        wantedVolume_ = Value;
        PulseLoop::Locker lock(loop_);
        // The map belongs to the main thread; the lock is held for the libpulse calls, not for the
        // map.
        for (const auto& [index, input] : inputs_) {
            pa_cvolume v = Volumes(input.channels, Value);
            Forget(pa_context_set_sink_input_volume(loop_.Context(), index, &v, nullptr, nullptr));
        }
    }

    void SetMute(bool Value) override
    {
        if (!ready_)
            return;
        wantedMute_ = Value;
        PulseLoop::Locker lock(loop_);
        for (const auto& [index, input] : inputs_)
            Forget(pa_context_set_sink_input_mute(loop_.Context(), index, Value, nullptr, nullptr));
    }

    bool SetSourceVolume(float Value) override
    {
        // source_ is the server's default source, filled in by SourceInfo; until that reply has
        // come there is nothing to set.
        if (!ready_ || source_.isEmpty())
            return false;
        pa_cvolume v = Volumes(sourceChannels_, Value);
        PulseLoop::Locker lock(loop_);
        Forget(pa_context_set_source_volume_by_name(loop_.Context(), source_.constData(), &v, nullptr, nullptr));
        return true;
    }

    bool SetSourceMute(bool Value) override
    {
        if (!ready_ || source_.isEmpty())
            return false;
        PulseLoop::Locker lock(loop_);
        Forget(pa_context_set_source_mute_by_name(loop_.Context(), source_.constData(), Value, nullptr, nullptr));
        return true;
    }

private:
    template <typename F>
    void ToMain(F&& f)
    {
        // Runs f on the thread receiver_ was made on. Calls still queued when receiver_ is
        // destroyed are dropped, so the captured this does not outlive the object.
        QMetaObject::invokeMethod(&receiver_, std::forward<F>(f), Qt::QueuedConnection);
    }

    // --- loop thread, lock held -------------------------------------------------

    void ContextState(pa_context_state_t state)
    {
        if (state == PA_CONTEXT_READY) {
            pa_context* c = loop_.Context();
            pa_context_set_subscribe_callback(c, Subscribed, this);
            // Subscribed before the lists are asked for, so a change that happens after a list was
            // taken still arrives as an event.
            Forget(pa_context_subscribe(
                c, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SINK_INPUT | PA_SUBSCRIPTION_MASK_SERVER),
                nullptr, nullptr));
            ListSinks();
            Forget(pa_context_get_sink_input_info_list(c, InputInfo, this));
            Forget(pa_context_get_server_info(c, ServerInfo, this));
        } else if (!PA_CONTEXT_IS_GOOD(state)) {
            // The sinks and the selection stay as last known, while the streams are gone with the
            // connection. The wanted volume and mute stay as well.
            ToMain([this] {
                ready_ = false;
                inputs_.clear();
            });
        }
    }

    void ListSinks()
    {
        listing_.clear();
        Forget(pa_context_get_sink_info_list(loop_.Context(), SinkList, this));
    }

    static SinkRecord RecordOf(const pa_sink_info* i)
    {
        SinkRecord r;
        r.index = i->index;
        r.description = QString::fromUtf8(i->description ? i->description : i->name);
        r.monitor = QByteArray(i->monitor_source_name ? i->monitor_source_name : "");
        r.channels = i->volume.channels;
        r.volume = Level(i->volume);
        r.mute = i->mute != 0;
        return r;
    }

    static void SinkList(pa_context*, const pa_sink_info* i, int eol, void* self)
    {
        auto* me = static_cast<PulseVolume*>(self);
        if (eol == 0 && i) {
            me->listing_.push_back(RecordOf(i));
            return;
        }
        // The list is copied into the queued call, so the loop's thread can clear and refill
        // listing_ without waiting for the main thread.
        me->ToMain([me, list = me->listing_] { me->Sinks(list); });
        me->listing_.clear();
    }

    static void SinkInfo(pa_context*, const pa_sink_info* i, int eol, void* self)
    {
        auto* me = static_cast<PulseVolume*>(self);
        if (eol == 0 && i)
            me->ToMain([me, r = RecordOf(i)] { me->SinkChanged(r); });
    }

    static void InputInfo(pa_context*, const pa_sink_input_info* i, int eol, void* self)
    {
        auto* me = static_cast<PulseVolume*>(self);
        if (eol != 0 || !i)
            return;
        // The server lists the streams of every client; those without a process id, or with
        // another one, are passed over.
        const char* pid = pa_proplist_gets(i->proplist, PA_PROP_APPLICATION_PROCESS_ID);
        if (!pid || me->pid_ != pid)
            return;
        InputRecord r;
        r.index = i->index;
        r.channels = i->volume.channels;
        r.volume = Level(i->volume);
        r.mute = i->mute != 0;
        r.corked = i->corked != 0;
        me->ToMain([me, r] { me->InputChanged(r); });
    }

    static void ServerInfo(pa_context* c, const pa_server_info* i, void* self)
    {
        // The server record holds only the name; the source's own record is needed for its channel
        // count, which Volumes takes.
        if (i && i->default_source_name)
            Forget(pa_context_get_source_info_by_name(c, i->default_source_name, SourceInfo, self));
    }

    static void SourceInfo(pa_context*, const pa_source_info* i, int eol, void* self)
    {
        auto* me = static_cast<PulseVolume*>(self);
        if (eol == 0 && i)
            me->ToMain([me, name = QByteArray(i->name), channels = i->volume.channels] {
                me->source_ = name;
                me->sourceChannels_ = channels;
            });
    }

    static void Subscribed(pa_context* c, pa_subscription_event_type_t t, uint32_t index, void* self)
    {
        auto* me = static_cast<PulseVolume*>(self);
        const int facility = t & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const int type = t & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        if (facility == PA_SUBSCRIPTION_EVENT_SINK) {
            // A change touches one sink, so only that one is asked for. A new or removed sink
            // shifts the positions in the list, so the whole list is fetched again.
            if (type == PA_SUBSCRIPTION_EVENT_CHANGE)
                Forget(pa_context_get_sink_info_by_index(c, index, SinkInfo, self));
            else
                me->ListSinks();
        } else if (facility == PA_SUBSCRIPTION_EVENT_SINK_INPUT) {
            // A removed stream can no longer be asked about, so its index alone is passed on.
            if (type == PA_SUBSCRIPTION_EVENT_REMOVE)
                me->ToMain([me, index] { me->InputRemoved(index); });
            else
                Forget(pa_context_get_sink_input_info(c, index, InputInfo, self));
        } else if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
            // The default source may have changed, so it is looked up anew.
            Forget(pa_context_get_server_info(c, ServerInfo, self));
        }
    }

    void OpenPeak(const QByteArray& monitor, uint32_t sink)
    {
        // Called with the loop's lock held. The stream of the previous sink goes first, also when
        // the new sink has no monitor to record.
        if (peak_) {
            pa_stream_set_read_callback(peak_, nullptr, nullptr);
            pa_stream_disconnect(peak_);
            pa_stream_unref(peak_);
            peak_ = nullptr;
        }
        if (monitor.isEmpty())
            return;
        // One channel at 25 values a second; with PA_STREAM_PEAK_DETECT each value is the peak of
        // its 40 ms, not a sample.
        pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32NE, 25, 1};
        peak_ = pa_stream_new(loop_.Context(), "Mavrotel peak", &sampleFormat, nullptr);
        if (!peak_)
            return;
        pa_stream_set_monitor_stream(peak_, sink);
        pa_stream_set_read_callback(peak_, PeakRead, this);
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = attr.prebuf = attr.minreq = uint32_t(-1);
        // One value per delivery, so the meter is not held back until a larger block fills.
        attr.fragsize = sizeof(float);
        pa_stream_connect_record(peak_, monitor.constData(), &attr,
                                 pa_stream_flags_t(PA_STREAM_PEAK_DETECT | PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE));
    }

    static void PeakRead(pa_stream* s, size_t, void* self)
    {
        auto* me = static_cast<PulseVolume*>(self);
        const void* data = nullptr;
        size_t size = 0;
        while (pa_stream_readable_size(s) > 0) {
            if (pa_stream_peek(s, &data, &size) < 0 || size == 0)
                return;
            // Null data with a size is a hole in the stream: it brings no value, yet must be
            // dropped like any other block or the loop would meet it again.
            if (data && size >= sizeof(float)) {
                // Only the newest value counts: a block of 12 bytes holds three, and index 2 is
                // taken.
                float v = static_cast<const float*>(data)[size / sizeof(float) - 1];
                me->peakValue_ = std::clamp(std::fabs(v), 0.0f, 1.0f);
            }
            pa_stream_drop(s);
        }
    }

    // --- main thread ---------------------------------------------------------------

    void Sinks(const std::vector<SinkRecord>& list)
    {
        sinks_ = list;
        if (selected_) {
            bool found = false;
            for (const SinkRecord& s : sinks_)
                if (s.index == selected_->index)
                    found = true;
            if (!found)
                selected_.reset();
        }
        // True for the first list after connecting; later lists only renew sinks_ and do not call
        // OnReady again.
        if (!ready_) {
            ready_ = true;
            noAnswer_ = false;
            if (OnReady)
                OnReady();
        }
    }

    void SinkChanged(const SinkRecord& r)
    {
        for (SinkRecord& s : sinks_)
            if (s.index == r.index)
                s = r;
        if (!selected_ || selected_->index != r.index)
            return;
        // A sink also reports changes that are neither volume nor mute. One volume step is
        // 1/65536, about 0.000015, so the limit lets even a single step through.
        const bool changed = std::fabs(selected_->volume - r.volume) >= 0.00001f || selected_->mute != r.mute;
        selected_ = r;
        if (changed && OnMasterChange)
            OnMasterChange(r.volume, r.mute);
    }

    void InputChanged(const InputRecord& r)
    {
        auto it = inputs_.find(r.index);
        if (it == inputs_.end()) {
            inputs_[r.index] = r;
            // A stream opened after the user set our volume gets it too.
            PulseLoop::Locker lock(loop_);
            // About six volume steps of tolerance, so the rounding in Volumes does not cause a
            // needless request.
            if (wantedVolume_ && std::fabs(*wantedVolume_ - r.volume) >= 0.0001f) {
                pa_cvolume v = Volumes(r.channels, *wantedVolume_);
                Forget(pa_context_set_sink_input_volume(loop_.Context(), r.index, &v, nullptr, nullptr));
            }
            if (wantedMute_ && *wantedMute_ != r.mute)
                Forget(pa_context_set_sink_input_mute(loop_.Context(), r.index, *wantedMute_, nullptr, nullptr));
            // 0 stands for a paused stream, 1 for a running one; InputRemoved reports 2. A stream
            // seen for the first time reports its state but not OnChange.
            if (OnState)
                OnState(r.corked ? 0 : 1);
            return;
        }
        InputRecord old = it->second;
        it->second = r;
        if ((std::fabs(old.volume - r.volume) >= 0.00001f || old.mute != r.mute) && OnChange)
            OnChange(r.volume, r.mute);
        if (old.corked != r.corked && OnState)
            OnState(r.corked ? 0 : 1);
    }

    void InputRemoved(uint32_t index)
    {
        // Removals of other programs' streams arrive here too; erase finds none of them in the
        // map, so they are not reported.
        if (inputs_.erase(index) && OnState)
            OnState(2);
    }

    // Declared before the other members and so destroyed last; the destructor's body has already
    // stopped its thread by then.
    PulseLoop loop_;
    QObject receiver_;
    const QByteArray pid_;
    std::vector<SinkRecord> listing_; // loop thread only
    pa_stream* peak_ = nullptr;       // loop thread, or with the lock
    // Written on the loop's thread and read by MasterPeak without the lock, hence atomic.
    std::atomic<float> peakValue_{0};

    bool ready_ = false;
    bool noAnswer_ = false;
    std::vector<SinkRecord> sinks_;
    std::optional<SinkRecord> selected_;
    bool masterKnown_ = false;
    std::map<uint32_t, InputRecord> inputs_;
    // Empty until SetVolume is called; new streams then keep the volume the server gave them.
    std::optional<float> wantedVolume_;
    std::optional<bool> wantedMute_;
    QByteArray source_;
    uint8_t sourceChannels_ = 1;
};

VolumeBackendFactory& Factory()
{
    static VolumeBackendFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<IVolumeBackend> CreateVolumeBackend()
{
    // A factory that was set takes precedence over PulseAudio.
    if (Factory())
        return Factory()();
    return std::make_unique<PulseVolume>();
}

// Affects only backends created afterwards; an empty Value brings PulseVolume back.
void SetVolumeBackendFactory(VolumeBackendFactory Value) { Factory() = std::move(Value); }

} // namespace platform
