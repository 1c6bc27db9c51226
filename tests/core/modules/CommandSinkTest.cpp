/*
 * Checks where the command sink sends a radio command and when. The local and server roles write
 * to the serial port, a remote client hands the command to its client module with "A0:" in front,
 * and a monitor callback sees it either way. A power-on command is written at once and again 500
 * ms later, and commands given in between wait in a queue. The recording port stamps writes with
 * the manual clock, so the tests can check order and time together. The role is asked for through
 * a callback, which lets a test change it after the sink is made.
 */
#include "core/modules/DataModuleCommandSink.h"
#include "platform/core/ComPort.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/SimulatedRadio.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using testsupport::ManualTimers;

namespace {

// A port that keeps what was written and when (on the manual clock).
class RecordingPort final : public platform::TComPort {
public:
    // The clock is kept by reference and must outlive the port.
    explicit RecordingPort(const ManualTimers& clock) : clock_(clock) {}

    bool Open(QString* = nullptr) override { return open = true; }
    void Close() override { open = false; }
    bool Connected() const override { return open; }
    QByteArray Read(int) override { return {}; }
    int InputCount() const override { return 0; }
    // A closed port refuses and records nothing. An open one records first and reports failure
    // afterwards, so with failWrites set the text still appears in the list.
    bool Write(const QByteArray& data) override
    {
        if (!open)
            return false;
        writes.push_back({clock_.Now(), data.toStdString()});
        if (OnWrite)
            OnWrite(data);
        return !failWrites;
    }
    bool SetDTR(bool) override { return false; }
    bool SetRTS(bool) override { return false; }

    // Leaves out the times, for tests that compare text and order alone.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> t;
        for (const auto& w : writes)
            t.push_back(w.text);
        return t;
    }

    struct Written {
        int64_t ms;
        std::string text;
    };
    std::vector<Written> writes;
    bool open = true;
    bool failWrites = false;
    std::function<void(const QByteArray&)> OnWrite;

private:
    const ManualTimers& clock_;
};

// Send and RemoteClientSend fill separate lists, so a test can tell which way a line went.
class RecordingClient final : public IDMClient {
public:
    void IniRead() override {}
    void IniWrite() override {}
    void Update() override {}
    void Close() override {}
    void Send(const QString& Line) override { sent.push_back(Line.toStdString()); }
    void RemoteClientSend(const QString& Line) override { remote.push_back(Line.toStdString()); }
    void SetClientConnectActionEnabled(bool) override {}
    int32_t ActiveRemoteBase() const override { return -1; }
    TRemoteBaseParameter GetRemoteBase(int32_t) const override { return {}; }

    std::vector<std::string> sent;
    std::vector<std::string> remote;
};

using Texts = std::vector<std::string>;

class CommandSinkTest : public ::testing::Test {
protected:
    CommandSinkTest()
    {
        sink.SetClient(&client);
        sink.OnCommand = [this](const QString& c) { monitored.push_back(c.toStdString()); };
        sink.OnWaiting = [this](bool w) { waiting.push_back(w); };
    }

    // The order of these members matters: the port refers to the clock, and the sink to the port
    // and the role, so each is built after what it uses.
    ManualTimers timers;
    RecordingPort port{timers};
    RecordingClient client;
    TApplicationType role = TApplicationType::isLocal;
    TRadioCommandSink sink{port, [this] { return role; }};
    Texts monitored;
    std::vector<bool> waiting;
};

TEST_F(CommandSinkTest, NextToTheRadioEveryLocalRoleWritesToAnOpenPortAndDropsWhileItIsClosed)
{
    for (TApplicationType r : {TApplicationType::isLocal, TApplicationType::isLocalAndRemoteServer,
                               TApplicationType::isRemoteServer}) {
        SCOPED_TRACE(static_cast<int>(r));
        role = r;
        // The port and the monitor list live on from one role to the next, so both start empty
        // here.
        port.writes.clear();
        monitored.clear();
        port.open = true;
        sink.Write("FA14250000;");
        port.open = false;
        sink.Write("FB07050000;");
        EXPECT_EQ(port.Texts(), Texts{"FA14250000;"});
        // The monitor sees a command whether or not the port took it.
        EXPECT_EQ(monitored, (Texts{"FA14250000;", "FB07050000;"}));
        EXPECT_TRUE(client.sent.empty());
    }
}

TEST_F(CommandSinkTest, AFailedWriteIsSwallowedAndTheNextCommandStillGoes)
{
    port.failWrites = true;
    sink.Write("FA14250000;");
    port.failWrites = false;
    sink.Write("MD03;");
    // The failed command is listed because it was handed to the port; the point is that the second
    // one follows it.
    EXPECT_EQ(port.Texts(), (Texts{"FA14250000;", "MD03;"}));
}

TEST_F(CommandSinkTest, PowerOnIsWrittenTwiceHalfASecondApartWithLaterCommandsHeldBehindIt)
{
    // Starting at 1000 ms tells the recorded times apart from a clock that never ran.
    timers.Advance(1000);
    sink.Write("PS1;");
    sink.Write("PS;");
    sink.Write("AI;");
    EXPECT_TRUE(sink.Waiting());
    // The repeat of the power-on is not part of the queue; these are the commands held behind it.
    EXPECT_EQ(sink.Queued(), QStringList({"PS;", "AI;"}));
    EXPECT_EQ(port.Texts(), Texts{"PS1;"});
    // The pause blocks nothing: the monitor already saw every command.
    EXPECT_EQ(monitored, (Texts{"PS1;", "PS;", "AI;"}));

    timers.Advance(499);
    EXPECT_EQ(port.Texts(), Texts{"PS1;"});
    timers.Advance(1);
    // The repeat goes first, then the queue in the order it was filled, all at 1500 ms.
    EXPECT_EQ(port.Texts(), (Texts{"PS1;", "PS1;", "PS;", "AI;"}));
    EXPECT_EQ(port.writes[0].ms, 1000);
    EXPECT_EQ(port.writes[1].ms, 1500);
    EXPECT_EQ(port.writes[3].ms, 1500);
    EXPECT_FALSE(sink.Waiting());
    EXPECT_EQ(waiting, (std::vector<bool>{true, false}));

    // The pause is over for good: nothing more is written later.
    timers.Advance(5000);
    EXPECT_EQ(port.writes.size(), 4u);
}

TEST_F(CommandSinkTest, APowerOnWaitingInTheQueueStartsItsOwnPause)
{
    sink.Write("PS1;");
    sink.Write("PS1;");
    sink.Write("FA14250000;");
    timers.Advance(500);
    // At 500 ms the first power-on is repeated and the queued one gets its first write, which
    // begins a new pause. The frequency command therefore waits until 1000 ms, behind that one's
    // repeat.
    EXPECT_EQ(port.Texts(), (Texts{"PS1;", "PS1;", "PS1;"}));
    EXPECT_EQ(sink.Queued(), QStringList({"FA14250000;"}));
    timers.Advance(500);
    EXPECT_EQ(port.Texts(), (Texts{"PS1;", "PS1;", "PS1;", "PS1;", "FA14250000;"}));
}

TEST_F(CommandSinkTest, APortClosingDuringThePauseDropsTheRestQuietly)
{
    sink.Write("PS1;");
    sink.Write("FA14250000;");
    port.open = false;
    timers.Advance(500);
    // Both the repeat and the queued command met a closed port. The queue is emptied all the same,
    // not saved for later.
    EXPECT_EQ(port.Texts(), Texts{"PS1;"});
    EXPECT_FALSE(sink.Waiting());
    EXPECT_TRUE(sink.Queued().isEmpty());
    // Open again: no stale command comes out.
    port.open = true;
    sink.Write("MD03;");
    EXPECT_EQ(port.Texts(), (Texts{"PS1;", "MD03;"}));
}

TEST_F(CommandSinkTest, ARemoteClientSendsEveryCommandToTheServerAndNeverToThePort)
{
    role = TApplicationType::isRemoteClient;
    sink.Write("PS1;");
    sink.Write("FA14250000;");
    // The power-on goes out once and without a pause here: the doubling belongs to the path that
    // writes to the port.
    EXPECT_EQ(client.sent, (Texts{"A0:PS1;", "A0:FA14250000;"}));
    EXPECT_TRUE(client.remote.empty());
    EXPECT_TRUE(port.writes.empty());
    EXPECT_FALSE(sink.Waiting());
    EXPECT_EQ(monitored, (Texts{"PS1;", "FA14250000;"}));
}

TEST_F(CommandSinkTest, ARemoteClientWithoutTheClientModuleDropsTheCommand)
{
    role = TApplicationType::isRemoteClient;
    sink.SetClient(nullptr);
    sink.Write("FA14250000;");
    // A missing client module does not make the sink fall back to the port.
    EXPECT_TRUE(port.writes.empty());
    EXPECT_EQ(monitored, Texts{"FA14250000;"});
}

// Why the power-on command goes twice: a sleeping radio takes the first
// byte as a wake-up call and only the second command switches it on.
TEST_F(CommandSinkTest, TheSecondPowerOnWakesASleepingRadio)
{
    testsupport::SimulatedRadio radio(TTransceiver::FT2000);
    radio.SetClock([this] { return timers.Now(); });
    radio.SetPowerOn(false);
    // The sink repeats the power-on after 500 ms, which lies between these two values.
    radio.SetWakeUpWindow(300, 2000);
    // Passes the written bytes on to the simulated radio, so its power state follows from what the
    // sink really sent.
    port.OnWrite = [&radio](const QByteArray& bytes) { radio.Feed(bytes); };

    timers.Advance(10000);
    sink.Write("PS1;");
    EXPECT_FALSE(radio.PowerOn());
    timers.Advance(500);
    EXPECT_TRUE(radio.PowerOn());
}

} // namespace
