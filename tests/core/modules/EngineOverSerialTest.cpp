// The engine end to end: the real serial port on a pseudo-terminal with the
// simulated radio on the far side. The engine's timers run on hand-driven
// time; only the line itself runs on the event loop.
#include "core/FTCATCommands.h"
#include "core/FTCATInterface.h"
#include "platform/serial/SerialComPort.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/Pty.h"
#include "tests/support/SimulatedRadio.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

using testsupport::SimulatedRadio;
using testsupport::WaitUntil;

namespace {

// A station as the radio data module wires it: the engine's commands go to
// the port while it is open, the port's characters to the engine, and the
// port's open and close to the connection state.
class Station {
public:
    explicit Station(TTransceiver radioModel) : Radio(radioModel)
    {
        Port.BaudRate = platform::TBaudRate::br38400;
        Port.StopBits = platform::TStopBits::sbTwoStopBits;
        Port.OnRxChar = [this](int count) { Engine.DoRxChar(count); };
        Port.OnAfterOpen = [this] {
            Engine.SetComState(TComState::csOffline);
            ++Opened;
        };
        Port.OnAfterClose = [this] {
            Engine.SetCAT(false);
            ++Closed;
        };
        Port.OnError = [this](const QString&) { ++Errors; };
        Engine.OnCATCommandTX = [this](const QString& text) {
            Sent << text;
            if (Port.Connected())
                Port.Write(text.toLatin1());
        };
        Engine.OnCATCommandRX = [this](const QString& text) { Received << text; };
        Engine.SetCOMPort(&Port);
        Engine.SetUsingCOMPort(true);
    }
    ~Station() { Engine.SetCOMPort(nullptr); }

    bool Start()
    {
        QString error;
        if (!Radio.OpenPty(&error)) {
            ADD_FAILURE() << "no pseudo-terminal: " << error.toStdString();
            return false;
        }
        Port.Port = Radio.PortName();
        return Engine.Open();
    }

    // Asks for the power switch the way the 4 s timer does and waits until
    // the radio's answer has connected the engine.
    bool Connect()
    {
        Engine.PowerSwitchRequest();
        // Every power-switch question answered, the start's too: a test that
        // puts bytes on the line next must not meet an answer still on its way.
        return WaitUntil([this] {
            const auto asked = std::count(Sent.begin(), Sent.end(), QStringLiteral("PS;"));
            const auto answered = std::count_if(Received.begin(), Received.end(),
                                                [](const QString& a) { return a.startsWith(QLatin1String("PS")); });
            return Engine.ComState() == TComState::csConnected && Engine.PowerSwitch() && answered >= asked;
        });
    }

    bool RadioHasReceived(const QByteArray& text, int times = 1) const
    {
        return Radio.ReceivedText().count(text) >= times;
    }

    testsupport::ManualTimers Timers; // first: the engine's timers come from here
    SimulatedRadio Radio;
    platform::TSerialComPort Port;
    TFTCATInterface Engine;
    QStringList Sent;
    QStringList Received;
    int Opened = 0;
    int Closed = 0;
    int Errors = 0;
};

QByteArray Step(TTransceiver model, int step)
{
    return QByteArray(cat::Traits(model).ParameterRequests->at(size_t(step - 1))) + ';';
}

class EngineDetectsAndPolls : public ::testing::TestWithParam<TTransceiver> {};

TEST_P(EngineDetectsAndPolls, EachModelIsFoundAndPolledWithItsOwnTexts)
{
    const TTransceiver model = GetParam();
    Station s(model);
    // Configured as another model, as after a change of radio.
    s.Engine.SetTransceiver(model == TTransceiver::FT2000 ? TTransceiver::FTDX5000 : TTransceiver::FT2000);
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Connect());

    // The "PS1" answer started a full poll; step 1 asks for the identification.
    ASSERT_TRUE(s.Engine.RequestTimer().Enabled());
    s.Timers.Advance(50);
    ASSERT_TRUE(WaitUntil([&] { return s.Engine.Transceiver() == model; }))
        << "still " << s.Engine.GetTransceiverAsString().toStdString();
    for (int step = 2; step <= 10; ++step) {
        s.Timers.Advance(50);
        ASSERT_TRUE(WaitUntil([&] { return s.RadioHasReceived(Step(model, step)); })) << "step " << step;
    }
    // The last menu of step 10 is the last answer of the poll.
    const QString lastMenu = QString::fromLatin1(Step(model, 10)).section(u';', -2, -2);
    ASSERT_TRUE(WaitUntil([&] { return !s.Received.filter(lastMenu).isEmpty(); })) << lastMenu.toStdString();

    // Every step went out as one write, in order, with the detected model's texts.
    qsizetype at = -1;
    for (int step = 1; step <= 10; ++step) {
        const QByteArray text = step == 1 ? Step(TTransceiver::FT2000, 1) : Step(model, step);
        const qsizetype found = s.Sent.indexOf(QString::fromLatin1(text), at + 1);
        ASSERT_GT(found, at) << "step " << step << " " << text.toStdString();
        at = found;
    }
    EXPECT_FALSE(s.Engine.RequestTimer().Enabled());
    EXPECT_TRUE(s.Engine.PollRequestTimer().Enabled());
    // The radio understood everything its model's poll asked; only the FT-950
    // lacks the sub receiver's AF gain, asked before it was recognised.
    EXPECT_EQ(s.Received.count("?;"), model == TTransceiver::FT950 ? 1 : 0) << s.Received.join(' ').toStdString();
    EXPECT_EQ(s.Engine.Identification(), QString::fromLatin1(SimulatedRadio::IdentificationOf(model)));
    // Answers of the poll reached the state.
    EXPECT_EQ(s.Engine.FrequencyA(), s.Radio.Value("FA").toInt());
    EXPECT_EQ(s.Engine.FrequencyB(), s.Radio.Value("FB").toInt());
}

INSTANTIATE_TEST_SUITE_P(AllModels, EngineDetectsAndPolls,
                         ::testing::Values(TTransceiver::FT2000, TTransceiver::FT2000D, TTransceiver::FT950,
                                           TTransceiver::FTDX5000),
                         [](const auto& info) { return std::string(cat::Traits(info.param).Name); });

TEST(EngineOverSerial, UserSetWhileConnectedWaitsForTheRadiosEcho)
{
    Station s(TTransceiver::FTDX5000);
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Connect());
    s.Engine.PrepareTX();
    s.Engine.SetAutoInformation(true);
    ASSERT_TRUE(WaitUntil([&] { return s.Radio.AutoInformation(); }));

    int frequencyEvents = 0;
    s.Engine.OnFrequency = [&](uint8_t vfo, int32_t hz) { frequencyEvents += vfo == 0 && hz == 14074000; };
    s.Engine.PrepareTX();
    s.Engine.SetFrequencyA(14074000);
    EXPECT_NE(s.Engine.FrequencyA(), 14074000);
    ASSERT_TRUE(WaitUntil([&] { return s.Engine.FrequencyA() == 14074000; }));
    EXPECT_TRUE(s.RadioHasReceived("FA14074000;"));
    EXPECT_EQ(frequencyEvents, 1);
}

TEST(EngineOverSerial, UserSetWhileOfflineIsStoredAndAnnouncedAtOnce)
{
    Station s(TTransceiver::FT2000);
    ASSERT_TRUE(s.Start());
    ASSERT_EQ(s.Engine.ComState(), TComState::csOffline);
    int events = 0;
    s.Engine.OnFrequency = [&](uint8_t vfo, int32_t hz) { events += vfo == 1 && hz == 14025000; };
    s.Engine.PrepareTX();
    s.Engine.SetFrequencyB(14025000);
    EXPECT_EQ(s.Engine.FrequencyB(), 14025000);
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(s.Sent.isEmpty());
}

TEST(EngineOverSerial, ByteByByteAnswersWithGarbageBetweenAreEachDecodedOnce)
{
    Station s(TTransceiver::FT2000);
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Connect());
    s.Radio.SetSplitOutput(true);
    s.Radio.SetGarbageBeforeAnswers("\r\n?;\xff;");
    QStringList modes;
    s.Engine.OnModeA = [&](TMode m) { modes << QString::number(int(m)); };
    int fbEvents = 0;
    s.Engine.OnFrequency = [&](uint8_t vfo, int32_t) { fbEvents += vfo == 1; };
    s.Radio.SetValue("MD0", "2");
    s.Radio.SetValue("FB", "07050000");
    s.Engine.SendCATCommand("MD0;FB;FA;");
    const QString faAnswer = QString::fromLatin1("FA" + s.Radio.Value("FA") + ";");
    ASSERT_TRUE(WaitUntil([&] { return s.Received.contains(faAnswer); }));
    EXPECT_EQ(s.Engine.ModeA(), TMode::mdUSB);
    EXPECT_EQ(modes, QStringList{"1"});
    EXPECT_EQ(s.Engine.FrequencyB(), 7050000);
    EXPECT_EQ(fbEvents, 1);
    EXPECT_EQ(s.Engine.FrequencyA(), s.Radio.Value("FA").toInt());
    EXPECT_TRUE(s.Engine.UserCommand());
}

TEST(EngineOverSerial, AMalformedAnswerIsDroppedAndTheNextOneDecoded)
{
    Station s(TTransceiver::FT2000);
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Connect());
    s.Radio.AnswerWith("IF", "IF0011425X000+001010300000;FA14250000;");
    s.Engine.SendCATCommand("IF");
    ASSERT_TRUE(WaitUntil([&] { return s.Engine.FrequencyA() == 14250000; }));
    EXPECT_TRUE(s.Engine.Information().isEmpty());

    // The operator's next change still goes to the radio.
    s.Engine.PrepareTX();
    s.Engine.SetBreakIn(true);
    ASSERT_TRUE(WaitUntil([&] { return s.RadioHasReceived("BI1;"); }));
}

TEST(EngineOverSerial, APartialAnswerFromBeforeDoesNotSurviveAReopen)
{
    Station s(TTransceiver::FT2000);
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Connect());
    const int32_t frequencyB = s.Engine.FrequencyB();
    s.Radio.Inject("FB007");
    ASSERT_TRUE(WaitUntil([&] { return s.Engine.RXCommand() == "FB007"; }))
        << s.Engine.RXCommand().toStdString() << " after " << s.Radio.ReceivedText().toStdString();
    s.Engine.Close();
    EXPECT_FALSE(s.Port.Connected());
    s.Radio.Inject("0500"); // sent while nobody listens
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();

    ASSERT_TRUE(s.Engine.Open());
    EXPECT_TRUE(s.Engine.RXCommand().isEmpty());
    EXPECT_FALSE(s.Engine.PowerSwitch());
    ASSERT_TRUE(s.Connect());
    EXPECT_EQ(s.Engine.FrequencyB(), frequencyB);
}

TEST(EngineOverSerial, HangUpClosesThePortAndReportsItOnce)
{
    Station s(TTransceiver::FT2000);
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Connect());
    ASSERT_TRUE(s.Engine.CAT());
    s.Radio.HangUp();
    ASSERT_TRUE(WaitUntil([&] { return s.Errors > 0; }));
    EXPECT_FALSE(s.Port.Connected());
    EXPECT_FALSE(s.Engine.CAT());
    EXPECT_EQ(s.Closed, 1);
    // No storm of errors, and no power query to a port that is not there.
    for (int i = 0; i < 100; ++i)
        QCoreApplication::processEvents();
    const auto sent = s.Sent;
    s.Timers.Advance(8000);
    EXPECT_EQ(s.Errors, 1);
    EXPECT_EQ(s.Closed, 1);
    EXPECT_EQ(s.Sent, sent);
}

} // namespace
