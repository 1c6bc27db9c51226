// The volume controller against a fake sound server, and the real one
// against a private PulseAudio daemon.
#include "platform/audio/VolumeBackend.h"
#include "platform/audio/WaveDeviceFactory.h"
#include "remote/AudioVolume.h"
#include "remote/RAClient.h"
#include "tests/support/FakeVolumeBackend.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/Pty.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using testsupport::FakeVolumeBackend;
using testsupport::WaitUntil;

namespace {

struct Event {
    bool mine;
    float volume;
    bool mute;
    // Compares the floats exactly. That works for reported volumes because the controller hands
    // them on unchanged: a report of 0.50005f is expected as 0.50005f, not as the 0.5f that was
    // set.
    bool operator==(const Event&) const = default;
};

class AudioVolumeTest : public ::testing::Test {
protected:
    AudioVolumeTest()
    {
        auto b = std::make_unique<FakeVolumeBackend>();
        // The controller takes ownership of the backend, so this plain pointer is how the tests
        // still reach it; it is good only as long as the controller lives.
        fake = b.get();
        volume = std::make_unique<TAudioVolume>(std::move(b));
        volume->OnVolumeEvent = [this](bool m, float v, bool u) { own.push_back({m, v, u}); };
        volume->OnMasterVolumeEvent = [this](bool m, float v, bool u) { master.push_back({m, v, u}); };
    }
    FakeVolumeBackend* fake = nullptr;
    std::unique_ptr<TAudioVolume> volume;
    std::vector<Event> own, master;
};

TEST_F(AudioVolumeTest, VolumesOutsideZeroToOneAreIgnored)
{
    // NaN is in the list because it compares false with everything: a check that only rejects v <
    // 0 or v > 1 would let it through.
    for (float v : {1.5f, -0.1f, std::nanf("")}) {
        volume->SetVolume(v);
        volume->SetMasterVolume(v);
    }
    EXPECT_TRUE(fake->VolumesSet.empty());
    EXPECT_TRUE(fake->MasterVolumesSet.empty());
    volume->SetVolume(0);
    volume->SetVolume(1);
    volume->SetMasterVolume(0.25f);
    // Both ends of the range are valid, and the three refused values left no trace before them.
    EXPECT_EQ(fake->VolumesSet, (std::vector<float>{0, 1}));
    EXPECT_EQ(fake->MasterVolumesSet, std::vector<float>{0.25f});
}

TEST_F(AudioVolumeTest, OurOwnChangesAreToldApart)
{
    volume->SetVolume(0.5f);
    // The difference of 0.00005 is inside the tolerance, so this report is matched with the
    // SetVolume above and uses up its record.
    fake->Report(0.50005f, false); // ours, within 0.0001
    fake->Report(0.5f, false);     // the record was used up
    fake->Report(0.7f, false);     // someone else
    volume->SetMute(true);
    // Mute changes are matched the same way: this report answers our SetMute, while the unmute
    // after it has no record left and counts as foreign.
    fake->Report(0.7f, true);
    fake->Report(0.7f, false);
    volume->SetVolume(0.3f);
    // Off by 0.0002, twice the tolerance, so it counts as someone else's although a change of ours
    // is pending.
    fake->Report(0.3002f, false); // too far off
    EXPECT_EQ(own, (std::vector<Event>{{true, 0.50005f, false},
                                       {false, 0.5f, false},
                                       {false, 0.7f, false},
                                       {true, 0.7f, true},
                                       {false, 0.7f, false},
                                       {false, 0.3002f, false}}));
    // The device's volume uses the same rule; mute only when it changes.
    volume->SetMasterVolume(0.25f);
    volume->SetMasterMute(false); // already unmuted: nothing
    fake->ReportMaster(0.25f, false);
    fake->ReportMaster(0.8f, false);
    EXPECT_TRUE(fake->MasterMutesSet.empty());
    EXPECT_EQ(master, (std::vector<Event>{{true, 0.25f, false}, {false, 0.8f, false}}));

    // Suppressing holds back both callbacks, so the counts stay at the six and two events gathered
    // above.
    volume->SetSuppressEvent(true);
    fake->Report(0.1f, false);
    fake->ReportMaster(0.1f, false);
    EXPECT_EQ(own.size(), 6u);
    EXPECT_EQ(master.size(), 2u);
}

TEST_F(AudioVolumeTest, DevicesAndSelection)
{
    EXPECT_EQ(volume->AudioDeviceCount(), 2u);
    EXPECT_EQ(volume->AudioDeviceName(1), "Headphones");
    // Two devices have the indexes 0 and 1; 2 is the first one past the end and gives an empty
    // name and a refused selection.
    EXPECT_EQ(volume->AudioDeviceName(2), "");
    EXPECT_FALSE(volume->SelectAudioDevice(2));
    EXPECT_TRUE(volume->SelectAudioDevice(1));
    EXPECT_FALSE(volume->SelectAudioDevice(1)) << "already selected";
    // The index out of range and the repeated selection were turned down before they reached the
    // backend, which saw one call.
    EXPECT_EQ(fake->Selections, 1);
    EXPECT_EQ(volume->SelectedDevice(), "Headphones");
    // A failing selection keeps the old one.
    fake->SelectResult = false;
    EXPECT_FALSE(volume->SelectAudioDevice(0));
    EXPECT_EQ(volume->SelectedDevice(), "Headphones");
}

TEST_F(AudioVolumeTest, NotReadyDoesNothingAndAnswersZero)
{
    fake->IsReady = false;
    EXPECT_FALSE(volume->Ready());
    EXPECT_EQ(volume->AudioDeviceCount(), 0u);
    EXPECT_EQ(volume->AudioDeviceName(0), "");
    EXPECT_FALSE(volume->SelectAudioDevice(0));
    volume->SetVolume(0.5f);
    volume->SetMasterVolume(0.5f);
    EXPECT_EQ(volume->GetVolume(), 0);
    EXPECT_EQ(volume->GetMasterVolume(), 0);
    EXPECT_FALSE(volume->IsMuted());
    EXPECT_FALSE(volume->SetMicrophoneVolume(1000));
    EXPECT_TRUE(fake->VolumesSet.empty());
    EXPECT_TRUE(fake->MasterVolumesSet.empty());
}

TEST_F(AudioVolumeTest, TheClientSelectsTheLastDeviceOnceTheServerIsThere)
{
    fake->IsReady = false;
    TRAClient client;
    // The client owns the controller from here on, and with it the backend that fake points to;
    // the fixture's volume must not be used any more.
    client.SetAudioVolume(std::move(volume));
    client.InitializeAudioVolume();
    EXPECT_EQ(fake->Selections, 0);
    EXPECT_EQ(client.AudioOutVolume(), 0);
    // The selection put off by InitializeAudioVolume happens inside this call: index 1 is the last
    // of the fake's two devices.
    fake->BecomeReady();
    EXPECT_EQ(fake->Selected, 1);
    EXPECT_EQ(client.AudioOutVolume(), 1.0f);
    client.SetAudioOutVolume(0.4f);
    EXPECT_EQ(fake->VolumesSet, std::vector<float>{0.4f});
}

TEST_F(AudioVolumeTest, MicrophoneCallsReportWhetherTheyWentOut)
{
    EXPECT_TRUE(volume->SetMicrophoneVolume(65535));
    // The microphone volume is given on a 16-bit scale, so 65535 reaches the backend as 65535 /
    // 65535 = 1.0.
    EXPECT_EQ(fake->SourceVolumesSet, std::vector<float>{1.0f});
    EXPECT_TRUE(volume->SetMixerLineSourceMute(TMixerLineSourceType::lsMicrophone, true));
    // With no source known the call cannot go out, and the result says so instead of the call
    // failing silently.
    fake->SourceKnown = false;
    EXPECT_FALSE(volume->SetMicrophoneVolumeMute(true));
}

TEST(MixerTexts, CodesAndTypes)
{
    EXPECT_EQ(mixerapi::MixerErrorText(0), "");
    EXPECT_EQ(mixerapi::MixerErrorText(2), "Bad Device Id");
    EXPECT_EQ(mixerapi::MixerErrorText(1025), "Invalid Mixer Control");
    EXPECT_EQ(mixerapi::MixerErrorText(3), "Unknown Error");
    EXPECT_EQ(mixerapi::ComponentType(TMixerLineSourceType::lsMicrophone), 0x1003u);
    EXPECT_EQ(mixerapi::ComponentType(TMixerLineSourceType::lsLast), 0x100Au);
}

TEST(AudioVolumeWithoutServer, NotReadyAndNeverBlocks)
{
    // A server address where nothing listens.
    QTemporaryDir dir;
    // The variable belongs to the whole process, so it is put back at the end for the tests that
    // follow. An unset and an empty value both read as empty here, and both are restored as unset.
    QByteArray old = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", ("unix:" + dir.path() + "/none").toUtf8());
    {
        // Lives in a block of its own so that the controller is gone before PULSE_SERVER changes
        // back.
        TAudioVolume volume;
        int readies = 0;
        volume.OnReady = [&] { ++readies; };
        // Whatever the background connection does, nothing is ready.
        QCoreApplication::processEvents();
        EXPECT_FALSE(volume.Ready());
        EXPECT_EQ(volume.AudioDeviceCount(), 0u);
        EXPECT_EQ(volume.GetMasterPeak(), 0);
        EXPECT_EQ(readies, 0);
    }
    if (old.isEmpty())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", old);
}

// Our own playback stream on a private daemon: our change comes back marked
// ours, one made with pactl marked not ours.
TEST(AudioVolumePulse, OwnAndForeignChangesOnARealServer)
{
    testsupport::PrivatePulse pulse({"out"}, {});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    TAudioVolume volume;
    ASSERT_TRUE(WaitUntil([&] { return volume.Ready(); })) << pulse.Log().toStdString();
    ASSERT_GE(volume.AudioDeviceCount(), 1u);
    EXPECT_FALSE(volume.AudioDeviceName(0).isEmpty());
    EXPECT_TRUE(volume.SelectAudioDevice(volume.AudioDeviceCount() - 1));

    std::vector<Event> own;
    std::vector<int> states;
    volume.OnVolumeEvent = [&](bool m, float v, bool u) { own.push_back({m, v, u}); };
    volume.OnStateEvent = [&](int s) { states.push_back(s); };

    std::unique_ptr<platform::IWaveOut> out = platform::CreateWaveOut();
    platform::TWaveFormat format;
    format.SampleRate = 8000;
    ASSERT_EQ(out->Open(QString(), format), platform::WaveResult::Ok); // the default sink
    // 0x80 is the middle of unsigned 8-bit sound, hence silence; zeros would be full negative
    // deflection.
    QByteArray silence(800, char(0x80));
    // Refilling whenever there is room keeps the stream playing, so that its volume exists on the
    // server for the whole test. The smaller of the free room and the buffer is written, so
    // neither is overrun.
    out->OnBytesFree = [&] { out->Write(silence.constData(), std::min<int>(out->BytesFree(), silence.size())); };
    out->Write(silence.constData(), std::min<int>(out->BytesFree(), silence.size()));
    // The volume belongs to the playback stream, so it can be set and watched only once the server
    // has reported that stream.
    ASSERT_TRUE(WaitUntil([&] { return !states.empty() && volume.GetVolume() > 0; }));
    // Whatever the stream's start set is settled: the volume is stable.
    const float start = volume.GetVolume();
    own.clear();

    volume.SetVolume(0.5f);
    ASSERT_TRUE(WaitUntil([&] { return !own.empty(); }));
    EXPECT_EQ(own.front(), (Event{true, 0.5f, false}));
    // Had the stream started at 0.5, setting 0.5 would have changed nothing and the event would
    // prove little.
    EXPECT_NE(start, 0.5f);

    const QString line = pulse.Pactl({"list", "short", "sink-inputs"}).trimmed();
    ASSERT_FALSE(line.isEmpty());
    // The short list is separated by tabs with the stream's index in front, which is what pactl
    // takes to address it.
    const QString index = line.section('\t', 0, 0);
    QProcess* set = pulse.Start("pactl", {"set-sink-input-volume", index, "30%"});
    ASSERT_TRUE(set->waitForFinished(5000));
    ASSERT_TRUE(WaitUntil([&] { return own.size() >= 2; }));
    EXPECT_FALSE(own[1].mine);
    // PulseAudio keeps volumes as whole steps, with 65536 for 100%, so 30% comes back close to 0.3
    // but not exactly.
    EXPECT_NEAR(own[1].volume, 0.3f, 0.001f);
    EXPECT_EQ(own.size(), 2u) << "one event for each change";
    out->Close();
}

} // namespace
