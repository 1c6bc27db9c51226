// The fldigi channel against a fake fldigi XML-RPC service on 127.0.0.1
// (answers in fldigi 4.1.23's shapes) and a fake fldigi program that only
// records how it was started.
#include "accessories/MMTTYInterface.h"
#include "platform/rtty/FldigiChannel.h"
#include "tests/accessories/RttyTestSupport.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/Pty.h"
#include "tests/support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <gtest/gtest.h>

using testsupport::WaitUntil;

namespace {

using Posts = std::vector<std::pair<uint32_t, int32_t>>;

// A port on 127.0.0.1 where nothing listens.
uint16_t SilentPort()
{
    // Port 0 lets the system pick a free port; closing the server leaves its number with no
    // listener behind it.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const uint16_t port = s.serverPort();
    s.close();
    return port;
}

// Couples the real channel to a fake service over real sockets, while the channel's poll and probe
// timers are advanced by hand. Reports, losses, status texts and launches are recorded separately,
// so a test can also show that one of them did not happen.
class FldigiChannelTest : public ::testing::Test {
protected:
    FldigiChannelTest()
    {
        channel.OnMessage = [this](uint32_t w, int32_t l) { reports.emplace_back(w, l); };
        channel.OnLost = [this] { ++lost; };
        channel.OnStatus = [this](const QString& t) { status << t; };
        // Only notes the command line and claims success, so no program runs unless a test
        // replaces this hook.
        channel.Launch = [this](const QString& program, const QStringList& args) {
            launches << program + u' ' + args.join(u' ');
            return true;
        };
    }
    void Connect()
    {
        ASSERT_TRUE(fake.Start());
        channel.SetPort(fake.Port());
        // The empty program path shows that no program is needed when a service already answers on
        // the port.
        channel.Start(QString(), {});
        ASSERT_TRUE(WaitUntil([&] { return channel.Connected(); }));
        // 0x8002 is the report of a started engine. It must come exactly once, and is then cleared
        // so that a test sees only its own reports.
        EXPECT_EQ(reports, (Posts{{0x8002, 0}}));
        EXPECT_TRUE(launches.isEmpty()) << "an fldigi already answering is used";
        reports.clear();
    }
    // One poll round, answered.
    void Round()
    {
        timers.Advance(platform::TFldigiChannel::kPollMs);
        // Without this check a poll that never began would look like one already answered, and the
        // wait below would pass at once.
        ASSERT_TRUE(channel.RoundInFlight());
        ASSERT_TRUE(WaitUntil([&] { return !channel.RoundInFlight(); }));
    }

    testsupport::ManualTimers timers;
    rttytest::FakeFldigi fake;
    platform::TFldigiChannel channel;
    Posts reports;
    int lost = 0;
    QStringList status;
    QStringList launches;
};

TEST_F(FldigiChannelTest, CommandsBecomeFldigiCalls)
{
    Connect();
    struct Case {
        uint32_t w;
        int32_t l;
        const char* method;
        const char* param;
    };
    // The squelch call follows bit 0x80 only, so 0x20 alone switches it off. Levels run from 0 to
    // 1024 and become percent: 512 / 1024 gives 50. The end of a transmission is not a call of its
    // own but the text ^r, added behind what is still to be sent.
    const Case cases[] = {
        {3, 2, "main.tx", nullptr},
        {3, 0, "main.rx", nullptr},
        {3, 1, "text.add_tx", "<string>^r</string>"},
        {3, 4, "text.clear_tx", nullptr},
        {11, 0x80, "main.set_squelch", "<boolean>1</boolean>"},
        {11, 0x20, "main.set_squelch", "<boolean>0</boolean>"}, // the band-pass bit has no counterpart
        {15, 512, "main.set_squelch_level", "<double>50.000000</double>"},
        {15, 1024, "main.set_squelch_level", "<double>100.000000</double>"},
    };
    for (const Case& c : cases) {
        // The count must grow by exactly one for each post before the next is made, which ties
        // each call to its row.
        const size_t before = fake.Commands().size();
        channel.Post(c.w, c.l);
        ASSERT_TRUE(WaitUntil([&] { return fake.Commands().size() == before + 1; })) << c.method;
        const rttytest::RpcCall call = fake.Commands().back();
        EXPECT_EQ(call.Method, QLatin1String(c.method));
        EXPECT_EQ(call.Params, c.param ? QStringList{QLatin1String(c.param)} : QStringList{}) << c.method;
    }
    // Handle, baud, mark and space messages have no counterpart.
    for (uint32_t w : {0u, 5u, 6u})
        channel.Post(w, 1);
    // Posted without waiting in between, so the channel can join them. The caret and the bell (7)
    // are dropped and the carriage return (13) becomes a line feed, which leaves "CQ\nK".
    channel.Post(4, 'C');
    channel.Post(4, 'Q');
    channel.Post(4, '^'); // would start an fldigi command
    channel.Post(4, 7);
    channel.Post(4, 13);
    channel.Post(4, 'K');
    channel.Post(3, 4);
    // The clear was posted last, so its arrival means the characters before it have been handed
    // over too.
    ASSERT_TRUE(WaitUntil([&] { return fake.Commands().back().Method == u"text.clear_tx"; }));
    QString sent;
    QStringList methods;
    // The ^r from the table also went through text.add_tx and is left out here.
    for (const rttytest::RpcCall& c : fake.Commands())
        if (c.Method == u"text.add_tx" && c.Params != QStringList{"<string>^r</string>"})
            sent += c.Params.value(0).remove(QStringLiteral("<string>")).remove(QStringLiteral("</string>"));
    EXPECT_EQ(sent, QStringLiteral("CQ\nK"));
    // The total is eleven. The eight table rows and the final clear leave two calls, fewer than
    // the four characters that went through, and none for messages 0, 5 and 6.
    EXPECT_EQ(fake.Commands().size(), std::size(cases) + 2 + 1) << "the characters went in at most two calls, joined";
}

TEST_F(FldigiChannelTest, PollsReportWhatChanged)
{
    Connect();
    fake.RxData = "SEEN BEFORE WE CAME";
    fake.Quality = QStringLiteral("25.000000");
    Round();
    // Quality 25 percent is 256 of 1024, packed below the squelch level of 512. None of the
    // waiting text appears as 0x8003 reports.
    EXPECT_EQ(reports, (Posts{{0x8004, 0}, {0x8009, 0}, {0x800B, (512 << 16) | 256}}))
        << "the first round reports everything and drops the text fldigi held";
    reports.clear();
    Round();
    EXPECT_TRUE(reports.empty()) << "nothing changed";

    struct Case {
        const char* what;
        std::function<void()> change;
        Posts expected;
    };
    // The rows build on each other, as each round reports only differences from the one before.
    // Tuning after transmitting is therefore silent. CR LF counts as one line end, a lone LF is
    // reported as 13, and the CR that ends one batch swallows the LF that opens the next.
    const std::vector<Case> cases = {
        {"transmitting", [&] { fake.Trx = "tx"; }, {{0x8004, 1}}},
        {"tuning counts as transmitting", [&] { fake.Trx = "tune"; }, {}},
        {"receiving", [&] { fake.Trx = "rx"; }, {{0x8004, 0}}},
        {"squelch on", [&] { fake.Squelch = true; }, {{0x8009, 0x80}}},
        {"levels", [&] { fake.SquelchLevel = "100.000000"; fake.Quality = "50.000000"; }, {{0x800B, (1024 << 16) | 512}}},
        {"text", [&] { fake.RxData = "CQ\r\nDE"; }, {{0x8003, 67}, {0x8003, 81}, {0x8003, 13}, {0x8003, 68}, {0x8003, 69}}},
        {"lone LF", [&] { fake.RxData = "K\nA\r"; }, {{0x8003, 75}, {0x8003, 13}, {0x8003, 65}, {0x8003, 13}}},
        {"LF after a CR of the last batch", [&] { fake.RxData = "\nB"; }, {{0x8003, 66}}},
    };
    for (const Case& c : cases) {
        c.change();
        reports.clear();
        Round();
        EXPECT_EQ(reports, c.expected) << c.what;
    }
}

// fldigi's lower-case option prints what RTTY sends in capitals.
TEST_F(FldigiChannelTest, LowerCaseTextReachesTheEngineLinkInCapitals)
{
    Connect();
    TMMTTYInterface link;
    // Attached after Connect, which checks the reports recorded by the fixture's own hook.
    link.Prepare(&channel);
    QString received;
    // The link hands over the character code as decimal text, so "65" is the letter A.
    link.OnRXText = [&](const QString& code) { received += QChar(code.toInt()); };
    Round(); // drops what fldigi held
    // Only letters are raised. Taking 32 off each code of the lower half would turn the brace into
    // "[" and the tilde into "^"; both are dropped instead.
    const struct {
        const char* rx;
        const char* shown;
    } cases[] = {
        {"ryryry cq cq de xx1aa xx1aa k\r\n", "RYRYRY CQ CQ DE XX1AA XX1AA K\r"},
        {"Cq De Xx1AA/p 599 tu?", "CQ DE XX1AA/P 599 TU?"},
        {"z{a~", "ZA"}, // the braces and tilde of the lower half stay out
    };
    for (const auto& c : cases) {
        received.clear();
        fake.RxData = c.rx;
        Round();
        EXPECT_EQ(received, QLatin1String(c.shown)) << c.rx;
    }
}

TEST_F(FldigiChannelTest, LevelsSurviveTheRoundTripThroughPercent)
{
    // Six printed decimals lose a little: 513 becomes 50.097656, which is 512.999997 on the way
    // back. Cutting off the fraction would give 512, so the conversion has to round.
    for (int level : {0, 1, 100, 511, 512, 513, 1000, 1023, 1024}) {
        const QString printed = QString::number(platform::TFldigiChannel::LevelToPercent(level), 'f', 6);
        EXPECT_EQ(platform::TFldigiChannel::PercentToLevel(printed.toDouble()), level) << printed.toStdString();
    }
    EXPECT_EQ(platform::TFldigiChannel::LevelToPercent(512), 50.0);
    EXPECT_EQ(platform::TFldigiChannel::PercentToLevel(150.0), 1024);
    EXPECT_EQ(platform::TFldigiChannel::PercentToLevel(-3.0), 0);
}

TEST_F(FldigiChannelTest, AFaultIsAnErrorAndThreeDeadRoundsLoseTheEngine)
{
    ASSERT_TRUE(fake.Start());
    channel.SetPort(fake.Port());
    // The service answers but refuses the mode call, so the channel must not count as connected,
    // and the status has to name the method that failed.
    fake.FaultOn = QStringLiteral("modem.set_by_name");
    channel.Start(QString(), {});
    ASSERT_TRUE(WaitUntil([&] { return !status.isEmpty() && status.last().contains(u"fault"); }));
    EXPECT_FALSE(channel.Connected());
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(status.last().contains(u"modem.set_by_name: unknown method name")) << status.last().toStdString();

    fake.FaultOn.clear();
    status.clear();
    // After the fault the same channel can simply be started again.
    channel.Start(QString(), {});
    ASSERT_TRUE(WaitUntil([&] { return channel.Connected(); }));
    Round();
    // A dead round still ends, or Round would fail on its own wait. Two dead rounds, a good one
    // and two more dead ones lose nothing; only the third in a row does.
    fake.Dead = true;
    Round();
    Round();
    EXPECT_EQ(lost, 0);
    fake.Dead = false;
    Round(); // a good round starts the count again
    fake.Dead = true;
    Round();
    Round();
    EXPECT_EQ(lost, 0);
    Round();
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(channel.Connected());
    const size_t calls = fake.Calls.size();
    channel.Post(3, 2);
    timers.Advance(2000);
    // Here the wait is meant to run out: a call arriving within the 100 ms would end it early and
    // fail the test.
    EXPECT_FALSE(WaitUntil([&] { return fake.Calls.size() != calls; }, 100)) << "a lost channel neither polls nor posts";
}

TEST_F(FldigiChannelTest, StartsFldigiOnceWithItsArgumentsAndEndsOnlyAnFldigiItStarted)
{
    testsupport::TempFolders temp;
    // The space in the folder name shows that the program path reaches the launch in one piece.
    const QString folder = temp.Root() + "/my tools";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString script = folder + "/fldigi";
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script adds a line to "runs" at each start and writes its arguments one per line.
        // They go to a temporary file that is renamed when complete, so once "args" exists it can
        // be read in full.
        f.write("#!/bin/sh\nd=$(dirname \"$0\")\necho run >> \"$d/runs\"\nfor a in \"$@\"; do echo \"$a\"; done > \"$d/args.tmp\"\n"
                "mv \"$d/args.tmp\" \"$d/args\"\n");
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    channel.Launch = [](const QString& program, const QStringList& args) { return QProcess::startDetached(program, args); };
    const uint16_t port = SilentPort();
    channel.SetPort(port);

    // A missing program is reported in the status and must not leave the channel in its launching
    // state, which would block the next start.
    channel.Start(temp.Root() + "/missing/fldigi", {});
    ASSERT_TRUE(WaitUntil([&] { return !status.isEmpty(); }));
    EXPECT_TRUE(status.last().contains(u"does not exist")) << status.last().toStdString();
    EXPECT_FALSE(channel.Launching());

    platform::TRttyEngineStartOptions hidden;
    hidden.Hidden = true;
    channel.Start(script, hidden);
    ASSERT_TRUE(WaitUntil([&] { return channel.Launching() && channel.StartedByUs(); }));
    channel.Start(script, hidden); // a second start during the launch
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(folder + "/args"); }));
    QFile args(folder + "/args");
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(args.readAll()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{"--xmlrpc-server-address", "127.0.0.1", "--xmlrpc-server-port", QString::number(port),
                           "-iconic", "--wfall-only"}));

    // The launched program answers once it is up (after its wizard).
    timers.Advance(3 * platform::TFldigiChannel::kProbeMs);
    ASSERT_TRUE(fake.Server.listen(QHostAddress::LocalHost, port));
    const size_t before = fake.Calls.size();
    timers.Advance(platform::TFldigiChannel::kProbeMs);
    ASSERT_TRUE(WaitUntil([&] { return channel.Connected(); })) << status.join(" | ").toStdString();
    // Only calls after the port opened are counted. Probes may be answered several times, but the
    // mode is set once.
    EXPECT_EQ(fake.Methods().mid(int(before)).count("modem.set_by_name"), 1);
    EXPECT_EQ(fake.Commands().back().Params, QStringList{"<string>RTTY</string>"});
    EXPECT_EQ(reports, (Posts{{0x8002, 0}})) << "connected once, however many probes were answered";
    QFile runs(folder + "/runs");
    ASSERT_TRUE(runs.open(QIODevice::ReadOnly));
    EXPECT_EQ(runs.readAll(), "run\n") << "one launch only";

    // Message 2 ends the engine. This fldigi was launched by the channel, so it is told to
    // terminate.
    channel.Post(2, 0);
    ASSERT_TRUE(WaitUntil([&] { return fake.Methods().contains("fldigi.terminate"); }));
    EXPECT_EQ(fake.Commands().back().Params, QStringList{"<i4>0</i4>"});
    EXPECT_FALSE(channel.Connected());

    // The same fldigi found running again was not started by us: left alone.
    channel.Start(script, hidden);
    ASSERT_TRUE(WaitUntil([&] { return channel.Connected(); }));
    EXPECT_FALSE(channel.StartedByUs());
    channel.Post(2, 0);
    // The fake still answers after the terminate call, so each new start finds it running and
    // launches nothing. The count stays at one although the channel was closed a second time.
    channel.Start(script, hidden);
    ASSERT_TRUE(WaitUntil([&] { return channel.Connected(); }));
    EXPECT_EQ(fake.Methods().count("fldigi.terminate"), 1);
}

TEST(FldigiArguments, OptionsPickTheWindowFlags)
{
    platform::TRttyEngineStartOptions o;
    // With neither control option set, the window is reduced to the waterfall. Either option alone
    // removes that flag, and Hidden adds -iconic independently of both.
    EXPECT_TRUE(platform::TFldigiChannel::Arguments(7362, o).endsWith("--wfall-only"));
    o.ControlButtons = true;
    EXPECT_EQ(platform::TFldigiChannel::Arguments(7362, o),
              (QStringList{"--xmlrpc-server-address", "127.0.0.1", "--xmlrpc-server-port", "7362"}));
    o.ControlButtons = false;
    o.ControlMenues = true;
    o.Hidden = true;
    EXPECT_EQ(platform::TFldigiChannel::Arguments(7362, o).last(), "-iconic");
}

} // namespace
