// The RTTY engine link on a recording channel: what it posts for the
// user's commands, and what it makes of the engine's reports.
#include "accessories/MMTTYInterface.h"
#include "tests/accessories/RttyTestSupport.h"
#include "tests/support/ManualTimers.h"

#include <gtest/gtest.h>

namespace {

using Posts = std::vector<std::pair<uint32_t, int32_t>>;

// The recording channel stands in for the engine: channel.Engine delivers a report to the link,
// and channel.Posts collects what the link sends back as pairs of code and value. The callbacks
// are written to events as text, so their order can be compared too.
class MMTTYInterfaceTest : public ::testing::Test {
protected:
    MMTTYInterfaceTest()
    {
        link.Prepare(&channel);
        link.OnConnected = [this](bool v) { events << QStringLiteral("Connected %1").arg(v); };
        link.OnPTT = [this](bool v) { events << QStringLiteral("PTT %1").arg(v); };
        link.OnSquelch = [this](bool v) { events << QStringLiteral("Squelch %1").arg(v); };
        link.OnBandPassFilter = [this](bool v) { events << QStringLiteral("BPF %1").arg(v); };
        link.OnRXText = [this](const QString& v) { events << QStringLiteral("RX %1").arg(v); };
        link.OnSignalLevel = [this](uint16_t v) { events << QStringLiteral("Signal %1").arg(v); };
        link.OnSquelchLevel = [this](uint16_t v) { events << QStringLiteral("SquelchLevel %1").arg(v); };
        link.OnSignalLevelTimer = [this](uint16_t v) { events << QStringLiteral("Tick %1").arg(v); };
    }
    // Only the engine's started report connects the link; calling Start is not enough. The traffic
    // this causes is cleared, so tests begin with empty lists.
    void Connect()
    {
        channel.Engine(TMMTTYInterface::kStarted, 0);
        channel.Posts.clear();
        events.clear();
    }

    testsupport::ManualTimers timers;
    rttytest::RecordingChannel channel;
    TMMTTYInterface link;
    QStringList events;
};

TEST_F(MMTTYInterfaceTest, NothingIsPostedBeforeTheEngineSaysItRuns)
{
    // The whole set of user commands is tried while unconnected, and each must be dropped without
    // a post.
    link.PrepareTX();
    link.SendMessage(QStringLiteral("cq"));
    link.Send(QStringLiteral("de_"));
    link.TX();
    link.Clear();
    link.SetSquelch(true);
    link.SetSquelchLevel(300);
    link.Stop();
    EXPECT_TRUE(channel.Posts.empty());
    EXPECT_FALSE(link.Connected());

    channel.Engine(TMMTTYInterface::kStarted, 0);
    EXPECT_TRUE(link.Connected());
    EXPECT_EQ(events, QStringList{"Connected 1"});
}

TEST_F(MMTTYInterfaceTest, TextAndTransmitControlPostTheEngineCodes)
{
    Connect();
    // Code 4 carries one character, posted in upper case: c becomes 67 and q becomes 81. Code 3
    // switches transmission, with 2 to start and 1 to return to receive after the text. A trailing
    // _ is not sent as a character but becomes that 3, 1.
    struct Case {
        const char* what;
        std::function<void()> act;
        Posts expected;
    };
    const std::vector<Case> cases = {
        {"SendMessage cq", [&] { link.SendMessage(QStringLiteral("cq")); }, {{3, 2}, {4, 67}, {4, 81}, {3, 1}}},
        {"Send ending in _", [&] { link.Send(QStringLiteral("k1_")); }, {{4, 75}, {4, 49}, {3, 1}}},
        {"Clear", [&] { link.Clear(); }, {{3, 4}, {3, 0}}},
        {"RX", [&] { link.RX(); }, {{3, 1}}},
        {"TX while receiving", [&] { link.TX(); }, {{3, 2}}},
    };
    for (const Case& c : cases) {
        channel.Posts.clear();
        c.act();
        EXPECT_EQ(channel.Posts, c.expected) << c.what;
    }
    // Which code TX posts depends on the engine's last PTT report, not on earlier TX calls. The
    // cases above posted 3, 2 several times and the link still counted as receiving.
    channel.Engine(TMMTTYInterface::kPTTReport, 1);
    channel.Posts.clear();
    link.TX();
    EXPECT_EQ(channel.Posts, (Posts{{3, 0}})) << "TX toggles back while transmitting";
}

TEST_F(MMTTYInterfaceTest, ReportsSetTheStateAndRaiseEvents)
{
    Connect();
    // One report carries two levels, the squelch level in the upper 16 bits and the signal level
    // in the lower 16.
    channel.Engine(TMMTTYInterface::kLevelReport, (100 << 16) | 512);
    EXPECT_EQ(link.SignalLevel(), 512);
    EXPECT_EQ(link.SquelchLevel(), 100);
    channel.Engine(TMMTTYInterface::kCharacterReport, 10);  // line feed: dropped
    channel.Engine(TMMTTYInterface::kCharacterReport, 'a'); // not in the set
    // The text passed to OnRXText is the character's code in decimal, so 65 arrives as "65" and
    // not as A.
    channel.Engine(TMMTTYInterface::kCharacterReport, 65);
    channel.Engine(TMMTTYInterface::kCharacterReport, 13);
    channel.Engine(TMMTTYInterface::kSwitchReport, 0x80);
    // 0x80 is squelch and 0x20 the band-pass filter. Squelch was already on, so going from 0x80 to
    // 0xA0 raises only the filter event.
    channel.Engine(TMMTTYInterface::kSwitchReport, 0xA0);
    channel.Engine(TMMTTYInterface::kPTTReport, 1);
    channel.Engine(TMMTTYInterface::kBaudReport, 5000);
    EXPECT_EQ(events, (QStringList{"Signal 512", "SquelchLevel 100", "RX 65", "RX 13", "Squelch 1", "BPF 1", "PTT 1"}));
    EXPECT_EQ(link.BaudRate(), 5000);
    EXPECT_TRUE(channel.Posts.empty()) << "reports are never echoed to the engine";
}

TEST_F(MMTTYInterfaceTest, UserSwitchesPostAndWaitForTheEnginesReport)
{
    Connect();
    channel.Engine(TMMTTYInterface::kSwitchReport, 0x20); // band-pass on, squelch off
    events.clear();
    link.PrepareTX();
    link.SetSquelch(true);
    link.SetSquelchLevel(300);
    link.SetBandPassFilter(false);
    // Each switch word is built from the last reported state, 0x20, not from the command before
    // it. Squelch on makes 0x20 | 0x80 = 0xA0; filter off then clears 0x20 and leaves 0x00,
    // because squelch has not been reported on yet.
    EXPECT_EQ(channel.Posts, (Posts{{11, 0xA0}, {15, 300}, {11, 0x00}}));
    EXPECT_FALSE(link.Squelch()) << "a command waits for the report";
    EXPECT_EQ(link.SquelchLevel(), 0) << "a user squelch level is posted, not stored";
    EXPECT_TRUE(events.isEmpty());

    channel.Engine(TMMTTYInterface::kSwitchReport, 0x80);
    // The lower half is 0, the signal level the link already has, so only the squelch level raises
    // an event.
    channel.Engine(TMMTTYInterface::kLevelReport, 300 << 16);
    EXPECT_TRUE(link.Squelch());
    EXPECT_EQ(link.SquelchLevel(), 300);
    EXPECT_EQ(events, (QStringList{"BPF 0", "Squelch 1", "SquelchLevel 300"}));
    EXPECT_FALSE(link.UserCommand()) << "every report leaves the link in PrepareRX";
}

TEST_F(MMTTYInterfaceTest, LevelTimerRunsOnlyWhileConnectedWithAnInterval)
{
    // The interval is remembered while unconnected and takes effect when the engine starts. After
    // that, 1000 ms at 500 ms gives two ticks, each with the latest signal level.
    link.SetLevelTimerInterval(500);
    timers.Advance(2000);
    EXPECT_TRUE(events.isEmpty());
    channel.Engine(TMMTTYInterface::kStarted, 0);
    channel.Engine(TMMTTYInterface::kLevelReport, 700);
    events.clear();
    timers.Advance(1000);
    EXPECT_EQ(events, (QStringList{"Tick 700", "Tick 700"}));
    link.SetLevelTimerInterval(0);
    events.clear();
    timers.Advance(1000);
    EXPECT_TRUE(events.isEmpty());
    link.SetLevelTimerInterval(250);
    link.Stop();
    EXPECT_EQ(channel.Posts.back(), (std::pair<uint32_t, int32_t>(2, 0)));
    // Stopping sets the signal level back from 700 to 0 and reports it after the disconnect. The
    // 250 ms interval stays set, yet no tick may follow.
    EXPECT_EQ(events, (QStringList{"Connected 0", "Signal 0"}));
    events.clear();
    timers.Advance(1000);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(MMTTYInterfaceTest, ALostEngineDropsTheLinkWithoutPosting)
{
    Connect();
    channel.Engine(TMMTTYInterface::kLevelReport, 40);
    channel.Posts.clear();
    channel.EngineLost();
    EXPECT_FALSE(link.Connected());
    EXPECT_EQ(link.SignalLevel(), 0);
    // Stop posts 2, 0 to the engine, but here there is nobody left to receive it, so the link only
    // resets its own state.
    EXPECT_TRUE(channel.Posts.empty());
    link.Start();
    // Connect uses the started report alone, so the single start counted here comes from the call
    // above.
    EXPECT_EQ(channel.Starts.size(), 1) << "a lost link can be started again";
}

} // namespace
