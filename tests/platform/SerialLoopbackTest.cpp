// The real port against the simulated radio over a pseudo-terminal: the
// whole line as the engine will use it, without the engine.
#include "platform/serial/SerialComPort.h"
#include "tests/support/Pty.h"
#include "tests/support/SimulatedRadio.h"

#include <QFileInfo>
#include <QLockFile>
#include <gtest/gtest.h>

#include <memory>

using platform::TSerialComPort;
using testsupport::SimulatedRadio;
using testsupport::WaitUntil;

namespace {

class SerialLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(radio.OpenPty(&error)) << error.toStdString();
        port.Port = radio.PortName();
        port.BaudRate = platform::TBaudRate::br38400;
        port.StopBits = platform::TStopBits::sbTwoStopBits;
        // Reassembles answers from whatever pieces the line delivers.
        port.OnRxChar = [this](int count) {
            ++rxEvents;
            buffer += port.Read(count);
            for (int end = buffer.indexOf(';'); end >= 0; end = buffer.indexOf(';')) {
                answers << buffer.left(end + 1);
                buffer.remove(0, end + 1);
            }
        };
        port.OnAfterClose = [this] { ++closes; };
        port.OnError = [this](const QString&) { ++errors; };
        ASSERT_TRUE(port.Open(&error)) << error.toStdString();
    }
    // Sends text and waits for n more answers.
    QList<QByteArray> Exchange(const QByteArray& text, int n)
    {
        const int before = int(answers.size());
        EXPECT_TRUE(port.Write(text));
        EXPECT_TRUE(WaitUntil([&] { return answers.size() >= before + n; })) << text.toStdString();
        return answers.mid(before);
    }

    SimulatedRadio radio{TTransceiver::FT950};
    TSerialComPort port;
    QList<QByteArray> answers;
    QByteArray buffer;
    int rxEvents = 0;
    int closes = 0;
    int errors = 0;
};

TEST_F(SerialLoopbackTest, ReadCommandGetsTheRadiosAnswer)
{
    EXPECT_EQ(Exchange("FA;", 1), QList<QByteArray>{"FA14025000;"});
    EXPECT_EQ(Exchange("PS;AI;ID;FA;FB;AG0;", 6),
              (QList<QByteArray>{"PS1;", "AI0;", "ID0310;", "FA14025000;", "FB07050000;", "AG0128;"}));
    EXPECT_EQ(radio.ReceivedText(), "FA;PS;AI;ID;FA;FB;AG0;");
}

TEST_F(SerialLoopbackTest, AnswersSplitIntoSingleBytesAreReassembled)
{
    radio.SetSplitOutput(true);
    EXPECT_EQ(Exchange("FA;IF;", 2),
              (QList<QByteArray>{"FA14025000;", "IF" "001" "14025000" "+0000" "0" "0" "3" "0" "0" "00" "0" ";"}));
    EXPECT_GT(rxEvents, 1); // it really came in pieces
    EXPECT_TRUE(buffer.isEmpty());
}

TEST_F(SerialLoopbackTest, SetsEchoWithAutoInformationAndGarbageStaysBetweenAnswers)
{
    EXPECT_TRUE(port.Write("AI1;FA14250000;"));
    EXPECT_TRUE(WaitUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers.last(), "FA14250000;");
    EXPECT_EQ(radio.Value("FA"), "14250000");

    radio.SetGarbageBeforeAnswers("\r\n");
    EXPECT_EQ(Exchange("MD0;", 1), QList<QByteArray>{"\r\nMD03;"});
}

TEST_F(SerialLoopbackTest, ReopenedPortStartsWithoutWhatCameWhileClosed)
{
    port.Close();
    EXPECT_EQ(closes, 1);
    radio.Inject("FB007"); // half an answer from before, already on the line
    QString error;
    ASSERT_TRUE(port.Open(&error)) << error.toStdString();
    EXPECT_EQ(Exchange("PS;", 1), QList<QByteArray>{"PS1;"});
}

TEST_F(SerialLoopbackTest, RadioSwitchedOffAnswersNothingUntilSwitchedOn)
{
    EXPECT_TRUE(port.Write("PS0;FA;"));
    ASSERT_TRUE(radio.WaitForReceived("FA;"));
    WaitUntil([] { return false; }, 50);
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(Exchange("PS1;PS;", 1), QList<QByteArray>{"PS1;"});
}

TEST_F(SerialLoopbackTest, RadioHangingUpClosesThePortOnce)
{
    EXPECT_EQ(Exchange("ID;", 1), QList<QByteArray>{"ID0310;"});
    radio.HangUp();
    ASSERT_TRUE(WaitUntil([&] { return errors > 0; }));
    WaitUntil([] { return false; }, 50);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(port.Connected());
}

} // namespace

namespace {

// Test programs run side by side, and a pty number one of them has just let
// go may still carry its serial port's lock for a moment: the port closes
// the device before it removes the lock. A pty handed out under such a lock
// could not be opened.
TEST(PtyNumbers, ANumberStillLockedByAnotherPortIsNotHandedOut)
{
    auto first = std::make_unique<testsupport::Pty>();
    ASSERT_TRUE(first->IsOpen()) << first->Error().toStdString();
    const QString device = first->SlavePath();
    QString lockPath;
    {
        platform::TSerialComPort port;
        port.Port = device;
        QString error;
        ASSERT_TRUE(port.Open(&error)) << error.toStdString();
        for (const QString& candidate : testsupport::SerialLockFiles(device))
            if (QFileInfo::exists(candidate))
                lockPath = candidate;
    }
    ASSERT_FALSE(lockPath.isEmpty()) << "no lock file seen for " << device.toStdString();

    // The other port's close, caught between its two steps.
    QLockFile lingering(lockPath);
    ASSERT_TRUE(lingering.tryLock(0));
    first.reset();

    testsupport::Pty second;
    ASSERT_TRUE(second.IsOpen()) << second.Error().toStdString();
    platform::TSerialComPort port;
    port.Port = second.SlavePath();
    QString error;
    EXPECT_TRUE(port.Open(&error)) << second.SlavePath().toStdString() << ": " << error.toStdString();
}

} // namespace
