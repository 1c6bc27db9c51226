// The sidetone player on a fake sound output that the test plays by hand:
// what reaches the output must be exactly the characters' samples, in
// order, one character handed over after the previous one has played.
#include "accessories/CWSidetone.h"
#include "tests/support/FakeWaveDevices.h"
#include "tests/support/ManualTimers.h"

#include <gtest/gtest.h>

namespace {

// Builds the expected bytes with the sidetone functions, one character after another. The defaults
// of 25 WPM, 700 Hz and volume 2 have to match an untouched TCWSidetone, because tests compare
// against them without setting anything on the player.
QByteArray Rendered(const QString& text, int wpm = 25, int pitch = 700, int volume = 2)
{
    const sidetone::TSineTable table = sidetone::MakeSineTable(volume);
    sidetone::TRenderParams p;
    p.DotLength = p.DitLength = sidetone::DotLength(wpm);
    p.Increment = sidetone::PhaseIncrement(pitch);
    p.Table = &table;
    std::vector<int16_t> samples;
    for (QChar c : text)
        sidetone::AppendCharacter(samples, c, p);
    return QByteArray(reinterpret_cast<const char*>(samples.data()), int(samples.size() * 2));
}

// What the output gets before the first character after being idle.
QByteArray LeadIn() { return QByteArray(TSidetoneThread::kLeadInSamples * 2, 0); }

// Members are destroyed in reverse order, so the player goes first, while the timers and output
// devices it works with still exist.
class CWSidetoneTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves this helper but not the test that called it, and out then stays null.
    void OpenSidetone()
    {
        tone.OnKeyDown = [this](bool v) { keyDowns << v; };
        tone.Open();
        ASSERT_TRUE(tone.Active());
        ASSERT_EQ(devices.Outs.size(), 1u);
        // Borrowed: Close() destroys the output, as CloseStopsTheOutput shows, so the pointer has
        // to be fetched anew after a reopening.
        out = devices.Outs[0];
    }
    // Plays the output until nothing more comes.
    void PlayAll()
    {
        // 320 bytes are 160 samples, 20 ms at 8000 Hz. Small steps let the player hand over the
        // next character before the queue is empty; an empty queue ends the loop. The guard ends
        // it where the supply has no end, as with a held paddle.
        for (int guard = 0; guard < 100000 && out->Active() && (out->BytesQueued() > 0); ++guard)
            out->Drain(320);
    }

    testsupport::ManualTimers timers;
    testsupport::FakeWaveDevices devices;
    TCWSidetone tone;
    testsupport::FakeWaveOut* out = nullptr;
    QList<bool> keyDowns;
};

TEST_F(CWSidetoneTest, OpensMono16BitAt8000)
{
    OpenSidetone();
    EXPECT_EQ(out->Format.SampleRate, 8000);
    EXPECT_EQ(out->Format.Channels, 1);
    EXPECT_EQ(out->Format.SampleType, platform::TSampleType::Int16);
}

TEST_F(CWSidetoneTest, TextSentWhileIdleStartsAtOnceAndPlaysWhole)
{
    OpenSidetone();
    tone.Send(QStringLiteral("E E"));
    EXPECT_FALSE(out->Written.isEmpty()) << "idle: the first character goes out at once";
    EXPECT_TRUE(tone.KeyDown());
    PlayAll();
    EXPECT_EQ(out->Played, LeadIn() + Rendered(QStringLiteral("E E")));
    EXPECT_FALSE(tone.KeyDown());
    // One key-down and one key-up for the whole text: the pause between the two characters does
    // not release the key.
    EXPECT_EQ(keyDowns, (QList<bool>{true, false}));
}

TEST_F(CWSidetoneTest, NextCharacterIsHandedOverAsThePreviousEnds)
{
    OpenSidetone();
    tone.Send(QStringLiteral("TE"));
    const int first = LeadIn().size() + Rendered(QStringLiteral("T")).size();
    // Play "T" down to just over the lead: nothing of "E" may be queued yet.
    while (out->Written.size() < first)
        out->Drain(320);
    // Leaves kLeadBytes plus one 16-bit sample in the queue. The next two bytes bring it down to
    // exactly kLeadBytes, and that is the moment when "E" has to be written.
    out->Drain(out->BytesQueued() - TSidetoneThread::kLeadBytes - 2);
    EXPECT_EQ(out->Written.size(), first);
    out->Drain(2);
    EXPECT_GT(out->Written.size(), first) << "the output must not run dry between characters";
    EXPECT_TRUE(tone.KeyDown());
    PlayAll();
    EXPECT_EQ(out->Played, LeadIn() + Rendered(QStringLiteral("TE")));
    EXPECT_FALSE(tone.KeyDown());
}

TEST_F(CWSidetoneTest, OutputThatAnnouncesNothingIsPolled)
{
    OpenSidetone();
    tone.Send(QStringLiteral("EE"));
    const int first = LeadIn().size() + Rendered(QStringLiteral("E")).size();
    auto onFree = out->OnBytesFree;
    // With the callback gone, the timer has to wake the player, so the text moves on in steps of
    // kIdleWaitMs.
    out->OnBytesFree = nullptr; // an output that never calls back
    while (out->Written.size() < first) {
        out->Drain(320);
        timers.Advance(TSidetoneThread::kIdleWaitMs);
    }
    out->Drain(-1);
    timers.Advance(TSidetoneThread::kIdleWaitMs);
    EXPECT_GT(out->Written.size(), first);
    out->OnBytesFree = onFree;
}

TEST_F(CWSidetoneTest, StopLetsTheCurrentCharacterFinish)
{
    OpenSidetone();
    tone.Send(QStringLiteral("PARIS PARIS"));
    // 640 bytes are 320 samples, a fraction of "P" with its 14 units, so Stop() comes during the
    // first character and the ten behind it are dropped.
    out->Drain(640);
    tone.Stop();
    PlayAll();
    EXPECT_EQ(out->Played, LeadIn() + Rendered(QStringLiteral("P")));
    EXPECT_FALSE(tone.KeyDown());
}

TEST_F(CWSidetoneTest, BackspaceRemovesTheLastPendingCharacter)
{
    OpenSidetone();
    tone.Send(QStringLiteral("ABC"));
    // "A" went out at once because the player was idle, so "B" and "C" are pending and "C" is the
    // last of them.
    tone.Backspace();
    PlayAll();
    EXPECT_EQ(out->Played, LeadIn() + Rendered(QStringLiteral("AB")));
    tone.Backspace(); // nothing pending: nothing happens
    EXPECT_EQ(tone.CodeStr(), QString());
}

TEST_F(CWSidetoneTest, SettingsTakeEffectFromTheNextCharacter)
{
    OpenSidetone();
    tone.Send(QStringLiteral("E"));
    tone.SetSpeed(0);   // the radio's key speed before it reports: 5 WPM
    tone.SetPitch(200); // below the range: 300 Hz
    tone.SetVolume(5000);
    EXPECT_EQ(tone.Speed(), 5);
    EXPECT_EQ(tone.Pitch(), 300);
    // Volume is reported as it was set, unlike speed and pitch, yet the samples expected below are
    // those of volume 8.
    EXPECT_EQ(tone.Volume(), 5000);
    tone.Send(QStringLiteral("E"));
    PlayAll();
    EXPECT_EQ(out->Played, LeadIn() + Rendered(QStringLiteral("E")) + Rendered(QStringLiteral("E"), 5, 300, 8));
}

TEST_F(CWSidetoneTest, LongCharacterAtLowSpeedIsNotCut)
{
    tone.SetSpeed(5);
    OpenSidetone();
    tone.Send(QStringLiteral("0"));
    PlayAll();
    // "0" is five dahs: 5 x 3 units, 4 gaps between them and 3 units behind make 22. A unit at 5
    // WPM is 240 ms, or 1920 samples of 2 bytes, so 84480 bytes follow the lead-in.
    EXPECT_EQ(out->Played.size(), LeadIn().size() + 22 * 1920 * 2);
    EXPECT_EQ(out->Played, LeadIn() + Rendered(QStringLiteral("0"), 5));
}

TEST_F(CWSidetoneTest, PaddlesSimulateDitsAndDahs)
{
    OpenSidetone();
    tone.SetPaddleLeft(true);
    EXPECT_TRUE(tone.SendingPaddleDitDahs());
    EXPECT_EQ(tone.CodeStr(), QString(149, QChar(u'{'))) << "one dit already playing";
    tone.SetPaddleRight(true);
    // Holding both paddles replaces the pending dits by 75 alternating pairs, 150 elements, while
    // the first dit is still playing.
    EXPECT_EQ(tone.CodeStr(), QStringLiteral("{}").repeated(75));
    tone.SetPaddleRight(false);
    EXPECT_TRUE(tone.CodeStr().isEmpty());
    tone.SetPaddleLeft(false);
    tone.Stop();
    PlayAll();
    EXPECT_EQ(out->Played, LeadIn() + Rendered(QStringLiteral("{")));

    tone.SetSwapPaddles(true);
    tone.SetPaddleLeft(true);
    PlayAll(); // while held, the dahs never run out
    EXPECT_EQ(tone.CodeStr().front(), QChar(u'}'));
    tone.Stop();
}

TEST_F(CWSidetoneTest, WithoutSoundOutputStaysInactiveAndSilent)
{
    devices.OutOpenResult = platform::WaveResult::NoDevice;
    bool raised = false;
    tone.OnActive = [&](bool) { raised = true; };
    QStringList said;
    tone.OnDeviceTrouble = [&](const QString& Text) { said << Text; };
    tone.Open();
    EXPECT_FALSE(tone.Active());
    EXPECT_FALSE(raised);
    EXPECT_EQ(said, QStringList{}) << "the default output without a sound server says nothing";
    tone.Send(QStringLiteral("CQ"));
    EXPECT_TRUE(tone.CodeStr().isEmpty()) << "text sent while not playing is dropped";
}

TEST_F(CWSidetoneTest, OutputFailureEndsPlaying)
{
    OpenSidetone();
    tone.Send(QStringLiteral("CQ"));
    out->Fail(platform::WaveResult::NoDevice);
    EXPECT_FALSE(tone.Active());
    EXPECT_FALSE(tone.KeyDown());
    tone.Send(QStringLiteral("CQ"));
    EXPECT_TRUE(tone.CodeStr().isEmpty());
    tone.Close();
    tone.Open(); // a new output
    EXPECT_TRUE(tone.Active());
}

// The output is asked for by name; one not there, or gone, is said and
// tried again by text sent, no sooner than the retry time after the last try.
TEST_F(CWSidetoneTest, AChosenOutputAwayIsSaidAndTriedAgainByTextSent)
{
    QStringList said;
    tone.OnDeviceTrouble = [&](const QString& Text) { said << Text; };
    // Ten minutes is far longer than the test runs, so the first Send() falls inside the waiting
    // time. Its "E" is dropped, not kept for later.
    tone.RetryMilliseconds = 600000;
    tone.SetDevice(QStringLiteral("headset"));
    devices.OutOpenResult = platform::WaveResult::NoDevice;
    tone.Open();
    // The fake records an output even when its opening fails, so Outs counts attempts.
    ASSERT_EQ(devices.Outs.size(), 1u);
    EXPECT_EQ(devices.Outs[0]->Device, QStringLiteral("headset"));
    EXPECT_FALSE(tone.Active());
    EXPECT_EQ(said, QStringList{"CW sidetone: headset is not there."});
    devices.OutOpenResult = platform::WaveResult::Ok;
    tone.Send(QStringLiteral("E"));
    EXPECT_EQ(devices.Outs.size(), 1u) << "tried again before the retry time";
    EXPECT_TRUE(tone.CodeStr().isEmpty());

    tone.RetryMilliseconds = 0;
    tone.Send(QStringLiteral("E"));
    ASSERT_EQ(devices.Outs.size(), 2u);
    out = devices.Outs[1];
    EXPECT_EQ(out->Device, QStringLiteral("headset"));
    EXPECT_TRUE(tone.Active());
    PlayAll();
    EXPECT_EQ(out->Played, LeadIn() + Rendered(QStringLiteral("E")));
    EXPECT_EQ(said, (QStringList{"CW sidetone: headset is not there.", ""}));

    const struct {
        int code;
        const char* said;
    } losses[] = {
        {platform::WaveResult::NoDevice, "CW sidetone: headset went away."},
        {platform::WaveResult::ServerGone, "CW sidetone: the sound server ended."},
    };
    // Each turn loses one output and a Send() reopens at once: 2 outputs before the loop and 2
    // losses give the 4 counted below.
    for (const auto& loss : losses) {
        said.clear();
        devices.Outs.back()->Fail(loss.code);
        EXPECT_FALSE(tone.Active());
        EXPECT_EQ(said, QStringList{loss.said});
        tone.Send(QStringLiteral("E"));
        EXPECT_TRUE(tone.Active());
        EXPECT_EQ(devices.Outs.back()->Device, QStringLiteral("headset"));
    }
    EXPECT_EQ(devices.Outs.size(), 4u);

    // Closed on purpose: nothing is tried again, and nothing is left said.
    said.clear();
    tone.Close();
    // The retry time is still 0, so it is Close() and not the waiting that keeps the output shut.
    tone.Send(QStringLiteral("E"));
    EXPECT_EQ(devices.Outs.size(), 4u);
    EXPECT_FALSE(tone.Active());
    EXPECT_EQ(said, QStringList{});
}

TEST_F(CWSidetoneTest, CloseStopsTheOutput)
{
    OpenSidetone();
    tone.Send(QStringLiteral("CQ"));
    bool released = false;
    out->Destroyed = &released;
    tone.Close();
    EXPECT_FALSE(tone.Active());
    EXPECT_TRUE(released);
}

} // namespace
