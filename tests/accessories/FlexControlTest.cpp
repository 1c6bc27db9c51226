// The knob driver and its module on a scripted port, with the CAT engine
// connected and its commands recorded; time moves only by hand.
#include "accessories/DataModuleFlexControl.h"
#include "core/FTCATInterface.h"
#include "core/Tuning.h"
#include "platform/serial/SerialComPort.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/Pty.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// Each test drives the knob through port->Receive and reads the outcome in two places:
// port->Writes for what went back to the knob, and sent for the CAT commands the engine gave out.
class FlexControlTest : public ::testing::Test {
protected:
    FlexControlTest()
    {
        // The module takes ownership of the fake port, so the raw pointer kept here is good only
        // as long as knob exists. Close leaves the object alive, and tests may still inspect it
        // afterwards.
        auto p = std::make_unique<testsupport::FakeComPort>();
        port = p.get();
        engine.OnCATCommandTX = [this](const QString& c) { sent << c; };
        engine.SetComState(TComState::csConnected);
        engine.PrepareRX();
        // VFO A starts at 7000000 and VFO B at 14000000. The tests' expected frequencies are
        // counted from these two values.
        engine.HandleCATCommand(QStringLiteral("FA07000000;FB14000000;"));
        knob = std::make_unique<TDMFlexControl>(engine, std::move(p));
    }
    // The assertion only leaves this helper, not the calling test. On success the port greeting
    // and any CAT traffic from opening are dropped, so a test's expectations start from empty
    // lists. The LED greeting due one second later is still pending and shows up in Writes if a
    // test advances that far.
    void OpenKnob()
    {
        knob->SetPort(QStringLiteral("/dev/ttyACM0"));
        knob->SetUseFlexControl(true);
        knob->Open();
        ASSERT_TRUE(knob->FlexControl.Active());
        port->ClearWritten();
        sent.clear();
    }
    // Frequencies of the VFO A commands sent so far.
    QList<int> SentA() const
    {
        // A command is two letters, the digits and a semicolon, so the digits number three fewer
        // than its length: "FA07000010;" has 11 characters, mid(2, 8) gives "07000010", and toInt
        // makes it 7000010.
        QList<int> out;
        for (const QString& c : sent)
            if (c.startsWith(QLatin1String("FA")))
                out << c.mid(2, c.size() - 3).toInt();
        return out;
    }
    // The radio takes every frequency command it was sent.
    void RadioFollows()
    {
        // The loop walks a copy, because a command the engine sent while handling one would be
        // appended to sent during the iteration. The list is not emptied here; a caller that
        // repeats this clears sent itself, or old frequencies would be played again.
        const QStringList commands = sent;
        for (const QString& c : commands)
            if (c.startsWith(QLatin1String("FA")) || c.startsWith(QLatin1String("FB")))
                engine.HandleCATCommand(c);
    }

    // Declared first, so the manual clock is in place before the engine and the knob are built and
    // outlives both. For the same reason knob comes last: it is destroyed before the engine it was
    // built on.
    testsupport::ManualTimers timers;
    TFTCATInterface engine;
    QStringList sent;
    testsupport::FakeComPort* port = nullptr;
    std::unique_ptr<TDMFlexControl> knob;
};

TEST_F(FlexControlTest, OpenWritesTheGreetingAndOneSecondLaterTheLeds)
{
    knob->SetPort(QStringLiteral("/dev/ttyACM0"));
    knob->SetUseFlexControl(true);
    knob->Open();
    EXPECT_TRUE(knob->FlexControl.Active());
    EXPECT_EQ(port->Writes, (QList<QByteArray>{"F;", "I111;"}));
    EXPECT_EQ(port->BaudRate, platform::TBaudRate::br9600);
    EXPECT_EQ(port->DataBits, platform::TDataBits::dbEight);
    EXPECT_EQ(port->StopBits, platform::TStopBits::sbOneStopBit);
    EXPECT_EQ(port->Parity, platform::TParityBits::prNone);
    EXPECT_EQ(port->FlowControl.ControlDTR, platform::TDTRFlowControl::dtrDisable);
    EXPECT_EQ(port->FlowControl.ControlRTS, platform::TRTSFlowControl::rtsDisable);
    EXPECT_EQ(port->DTR, 0);
    EXPECT_EQ(port->RTS, 0);
    // 999 ms and then 1 ms more pin the delay to exactly one second: a timer that fired early
    // would already show a third write here.
    timers.Advance(999);
    EXPECT_EQ(port->Writes.size(), 2);
    timers.Advance(1);
    EXPECT_EQ(port->Writes.last(), QByteArray("I100;"));
    timers.Advance(5000);
    EXPECT_EQ(port->Writes.size(), 3) << "the LED greeting is written once";

    // The lamps are put out with I000; while the port is still open, so that write has to come
    // before the port closes.
    knob->Close();
    EXPECT_EQ(port->Writes.last(), QByteArray("I000;"));
    EXPECT_FALSE(port->Connected());
    EXPECT_FALSE(knob->FlexControl.Active());
    EXPECT_FALSE(knob->DialStepTimer().Enabled());
}

TEST_F(FlexControlTest, OpensOnlyWithAPortAndInUseAndNeverRetries)
{
    knob->SetUseFlexControl(true);
    knob->Open();
    EXPECT_EQ(port->OpenCalls, 0) << "no port name";

    knob->SetPort(QStringLiteral("/dev/ttyACM0"));
    knob->SetUseFlexControl(false);
    knob->Open();
    EXPECT_EQ(port->OpenCalls, 0) << "not in use";

    // With a name set and the knob in use, the port itself now refuses. A failed first Open is
    // final: ten seconds pass without a second attempt, unlike a knob lost while open, which is
    // retried.
    port->OpenResult = false;
    knob->SetUseFlexControl(true);
    knob->Open();
    EXPECT_EQ(port->OpenCalls, 1);
    EXPECT_FALSE(knob->FlexControl.Active());
    EXPECT_FALSE(knob->DialStepTimer().Enabled());
    timers.Advance(10000);
    EXPECT_EQ(port->OpenCalls, 1);
    EXPECT_TRUE(port->Writes.isEmpty());
}

// The driver is tested alone here, without the module, so the counts in the messages are still
// visible; the module above it uses only their direction.
TEST(FlexControlDriverTest, MessagesBecomeEvents)
{
    testsupport::ManualTimers timers;
    testsupport::FakeComPort port;
    port.Port = QStringLiteral("/dev/ttyACM0");
    TFlexControl driver;
    driver.SetCOMPort(&port);
    QStringList events;
    driver.OnKnob = [&](int32_t v) { events << QStringLiteral("knob %1").arg(v); };
    // Switch and click type are recorded as numbers. In the rows below the second number is 0 for
    // S, 1 for C and 2 for L, and the first is the digit after X, or 0 for the knob's own button.
    driver.OnSwitch = [&](TSwitch s, TClickType c) { events << QStringLiteral("switch %1 %2").arg(int(s)).arg(int(c)); };
    driver.Open();
    ASSERT_TRUE(driver.Active());

    // Each entry in reads is a separate delivery, so a message may arrive in pieces ("U", "2", ";"
    // gives knob 2) or several at once. A missing or unreadable count is taken as 1, an unknown X
    // message falls back to switch 0 with click 0, and other text gives no event.
    struct Row {
        QList<QByteArray> reads;
        QStringList events;
    } rows[] = {
        {{"U5;"}, {"knob 5"}},
        {{"U;"}, {"knob 1"}},
        {{"D;"}, {"knob -1"}},
        {{"D3;"}, {"knob -3"}},
        {{"Uxy;"}, {"knob 1"}},
        {{"S;"}, {"switch 0 0"}},
        {{"C;"}, {"switch 0 1"}},
        {{"L;"}, {"switch 0 2"}},
        {{"X2L;"}, {"switch 2 2"}},
        {{"X1S;"}, {"switch 1 0"}},
        {{"X3C;"}, {"switch 3 1"}},
        {{"X9Z;"}, {"switch 0 0"}},
        {{"Q;", ";", "junk;", "\r\n;"}, {}},
        {{"U", "2", ";"}, {"knob 2"}},
        {{"U;D;S", ";"}, {"knob 1", "knob -1", "switch 0 0"}},
        {{"  U4 ;\r\n D;"}, {"knob 4", "knob -1"}},
    };
    for (const Row& row : rows) {
        events.clear();
        for (const QByteArray& r : row.reads)
            port.Receive(r);
        EXPECT_EQ(events, row.events) << row.reads.join('|').toStdString();
        // One driver serves all rows, so a remainder left in its buffer would be joined to the
        // next row's first message and spoil that result too.
        EXPECT_TRUE(driver.KnobRxBuffer().isEmpty()) << row.reads.join('|').toStdString();
    }

    // Noise without an end is not kept without bound.
    port.Receive(QByteArray(TFlexControl::kMaxPending + 10, 'Z'));
    // The buffer is emptied once the limit is passed. Otherwise the next U; would be read as the
    // tail of a long run of Z and give no event, instead of the knob 1 expected below.
    EXPECT_TRUE(driver.KnobRxBuffer().isEmpty());
    events.clear();
    port.Receive("U;");
    EXPECT_EQ(events, QStringList{"knob 1"});
}

// Each write carries all three lamps, one digit per LED. Setting 1 gives I100;, repeating it gives
// nothing, adding 3 gives I101;, and clearing 1 gives I001;. LED 4 does not exist and causes no
// write.
TEST(FlexControlDriverTest, LedsAreWrittenOnlyOnAChangeWhileActive)
{
    testsupport::ManualTimers timers;
    testsupport::FakeComPort port;
    port.Port = QStringLiteral("/dev/ttyACM0");
    TFlexControl driver;
    driver.SetCOMPort(&port);
    driver.SetAUXLED(2, true);
    EXPECT_FALSE(driver.AUXLED(2)) << "not active: nothing stored";
    driver.Open();
    port.ClearWritten();
    driver.SetAUXLED(1, true);
    driver.SetAUXLED(1, true);
    driver.SetAUXLED(3, true);
    driver.SetAUXLED(1, false);
    driver.SetAUXLED(4, true);
    EXPECT_EQ(port.Writes, (QList<QByteArray>{"I100;", "I101;", "I001;"}));
    // The delayed greeting now goes out as I100;, although the stored state is I001;. It bypasses
    // the stored states, so later changes are still worked out from what was set with SetAUXLED.
    timers.Advance(1000);
    EXPECT_TRUE(driver.AUXLED(3)) << "the fixed greeting does not change the stored states";
}

// The rows fit exp(10 * n / factor), rounded: n = 10 at factor 31 is exp(3.23), about 25.2, giving
// 25. A larger factor therefore means a gentler rise. At n = 50 and factor 23 the exponential is
// about 2.8e9, more than an int32_t holds, so the limit must apply before the conversion.
TEST(FlexControlStepTest, StepGrowsWithTheTurningCount)
{
    struct Row {
        int32_t n, factor, step;
    } rows[] = {
        {0, 31, 1}, {1, 31, 1}, {2, 31, 2}, {5, 31, 5}, {8, 31, 13}, {10, 31, 25},
        {15, 31, 126}, {20, 31, 634}, {30, 31, 15953},
        {10, 23, 77}, {10, 40, 12}, {20, 40, 148},
        {50, 23, TDMFlexControl::kMaxDialStep}, {100000, 31, TDMFlexControl::kMaxDialStep},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TDMFlexControl::AcceleratedStep(r.n, r.factor), r.step) << r.n << " at " << r.factor;
}

// The step's size picks how many digits are cut, with the boundary just above each power of ten:
// step 10 leaves 7012345 alone, while 11 cuts it to 7012340 and 101 to 7012300. It cuts rather
// than rounds, and the sign of the step does not matter, as -634 shows.
TEST(FlexControlStepTest, RoundToStepCutsToTheStepsDecade)
{
    struct Row {
        int32_t f, step, rounded;
    } rows[] = {
        {7012345, 1, 7012345}, {7012345, 10, 7012345}, {7012345, 11, 7012340}, {7012345, 101, 7012300},
        {7012345, 1001, 7012000}, {7012345, 10001, 7010000}, {7012345, -634, 7012300},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TDMFlexControl::RoundToStep(r.f, r.step), r.rounded) << r.f << " step " << r.step;
}

// The radio gives no answer between the messages, so each step must build on the frequency last
// commanded. Working from the engine's frequency would send 7000010 twice instead of going on to
// 7000020. The 5 and the 9 count as one step each.
TEST_F(FlexControlTest, OneKnobMessageIsOneStepWhateverItsCount)
{
    OpenKnob();
    engine.Tuning().SetResolutionA(10);
    // Faster than the radio answers: each message still moves one step.
    port->Receive("U5;U;D9;U;");
    EXPECT_EQ(SentA(), (QList<int>{7000010, 7000020, 7000010, 7000020}));
}

TEST_F(FlexControlTest, KnobClicksAlternateStartingWithTheSecondSlot)
{
    OpenKnob();
    port->Receive("S;");
    EXPECT_EQ(knob->KnobMode(), TFlexControlKnobMode::fcVFOB) << "KnobS2: Tune VFO B";
    EXPECT_EQ(knob->DialFrequency(), 14000000);
    port->Receive("S;");
    EXPECT_EQ(knob->KnobMode(), TFlexControlKnobMode::fcVFOA) << "KnobS1: Tune VFO A";
    // Lamps change one at a time and each change is a write of its own. Going back to VFO A
    // switches LED 1 on before LED 3 goes off, which is why I101; appears between I001; and I100;.
    EXPECT_EQ(port->Writes, (QList<QByteArray>{"I001;", "I101;", "I100;"}));

    // In VFO B mode the knob tunes B.
    port->Receive("S;");
    port->Receive("U;");
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_TRUE(sent.last().startsWith(QLatin1String("FB"))) << sent.last().toStdString();

    // The double click's pair has its own turn: KnobD2 first.
    knob->SetOption(13, 10);
    port->Receive("C;");
    EXPECT_EQ(knob->KnobMode(), TFlexControlKnobMode::fcClarifier);
}

TEST_F(FlexControlTest, AuxLongTwoSwitchesAccelerationAndItsLed)
{
    OpenKnob();
    port->Receive("X2L;");
    EXPECT_TRUE(knob->Acceleration());
    // Only LED 2 is lit, although the greeting had sent I111;. The greeting is not part of the
    // stored states, so the first change starts from all lamps off.
    EXPECT_EQ(port->Writes, QList<QByteArray>{"I010;"});
    port->Receive("X2L;");
    EXPECT_FALSE(knob->Acceleration());
    EXPECT_EQ(port->Writes.last(), QByteArray("I000;"));
}

TEST_F(FlexControlTest, SteadyFastTurningAcceleratesAndTwoSecondsLaterTheDialFollowsTheRadio)
{
    OpenKnob();
    port->Receive("X2L;");
    timers.Advance(100); // the dial takes the radio's frequency
    ASSERT_EQ(knob->DialFrequency(), 7000000);
    sent.clear();
    // Ten messages in each dial step interval make a steady speed. The step is then 25, which is
    // what the step table gives for a count of ten at factor 31.
    for (int interval = 0; interval < 4; ++interval) {
        for (int i = 0; i < 10; ++i)
            port->Receive("U;");
        timers.Advance(TDMFlexControl::kDialStepInterval);
    }
    EXPECT_EQ(knob->DialStep(), 25);
    // Dropping the run-up leaves only the ten frequencies sent at the raised step.
    sent.clear();
    for (int i = 0; i < 10; ++i)
        port->Receive("U;");
    const QList<int> frequencies = SentA();
    ASSERT_EQ(frequencies.size(), 10);
    for (int i = 0; i < frequencies.size(); ++i) {
        // A step of 25 lies between 10 and 100, so RoundToStep cuts each result to whole tens:
        // 7000000 plus 25 becomes 7000020. The cut must never eat the whole step, hence the check
        // that the frequencies keep rising.
        EXPECT_EQ(frequencies[i] % 10, 0) << frequencies[i];
        if (i > 0) {
            EXPECT_GT(frequencies[i], frequencies[i - 1]);
        }
    }
    EXPECT_TRUE(knob->Dialling());

    // The radio never moved (nobody answered); two seconds after the last
    // message the dial is back on the radio's frequency with step 1.
    timers.Advance(TDMFlexControl::kResyncAfterMs - 100);
    EXPECT_TRUE(knob->Dialling());
    EXPECT_NE(knob->DialFrequency(), 7000000);
    timers.Advance(200);
    EXPECT_FALSE(knob->Dialling());
    EXPECT_EQ(knob->DialStep(), 1);
    EXPECT_EQ(knob->DialFrequency(), 7000000);
}

TEST_F(FlexControlTest, WithoutAccelerationAFastSpinStillMovesOneResolutionPerMessage)
{
    OpenKnob();
    engine.Tuning().SetResolutionA(10);
    for (int interval = 0; interval < 8; ++interval) {
        for (int i = 0; i < 20; ++i) {
            port->Receive("U;");
            // The answer is fed back after each message because FrequencyA follows what the radio
            // reports, not what was sent. Without it the final check would still find 7000000.
            RadioFollows();
            sent.clear();
        }
        timers.Advance(TDMFlexControl::kDialStepInterval);
    }
    // The dial step is worked out from the turning speed even with acceleration off; it is just
    // not applied. Eight intervals of 20 messages make 160 moves of 10, ending at 7001600.
    EXPECT_GT(knob->DialStep(), 100) << "the spin raised the dial step";
    EXPECT_EQ(engine.FrequencyA(), 7000000 + 160 * 10);
}

TEST_F(FlexControlTest, ClarifierStepRisesToAThousandAndFalls)
{
    OpenKnob();
    port->Receive("X1C;"); // AUXD1: Tune Clarifier
    ASSERT_EQ(knob->KnobMode(), TFlexControlKnobMode::fcClarifier);
    EXPECT_EQ(port->Writes, (QList<QByteArray>{"I100;", "I101;"}));
    QList<int> steps;
    // The third press stays at 1000, the upper limit. Below, four presses down are one more than
    // the three tenfold steps from 1000 to 1, so the last has to stop at the lower limit.
    for (int i = 0; i < 3; ++i) {
        port->Receive("X1S;"); // AUXS1: Tune Step Up
        steps << knob->ClarifierStep();
    }
    EXPECT_EQ(steps, (QList<int>{100, 1000, 1000}));
    port->Receive("U;");
    port->Receive("D;");
    for (int i = 0; i < 4; ++i)
        port->Receive("X3S;"); // AUXS3: Tune Step Down
    EXPECT_EQ(knob->ClarifierStep(), 1);
    port->Receive("U;");
    // The step is sent as four digits with leading zeros, and the direction is in the command's
    // second letter. Changing the mode or the step sends nothing by itself, so these three are the
    // whole list.
    EXPECT_EQ(sent, (QStringList{"RU1000;", "RD1000;", "RU0001;"}));
}

TEST_F(FlexControlTest, ActionsGoThroughTheEngineAsOperatorRequests)
{
    OpenKnob();
    // The same requests made directly give the commands the knob must send.
    struct Row {
        // Action 10 is not listed, since it changes the knob's mode and is covered by the click
        // test.
        int action;
        std::function<void()> direct;
    } rows[] = {
        {6, [&] { engine.SwapVFOs(); }},
        {7, [&] { engine.VFOAToB(); }},
        {8, [&] { engine.PrepareTX(); engine.SetFunctionTX(TVFO::vfoB); }},
        {9, [&] { engine.PrepareTX(); engine.SetFunctionRX(TFunctionRX::frxARX_BRX); }},
        {11, [&] { engine.PrepareTX(); engine.ClarifierClear(); }},
        {12, [&] { engine.PrepareTX(); engine.SetClarifierTX(true); }},
        {13, [&] { engine.PrepareTX(); engine.SetClarifierRX(true); }},
    };
    for (const Row& r : rows) {
        sent.clear();
        // Both runs use the same engine with no radio answer in between, so the knob's request has
        // to give the same commands although the direct call has just made it.
        r.direct();
        const QStringList expected = sent;
        // Two empty lists would compare equal and prove nothing, so a direct call that sends no
        // command stops the test.
        ASSERT_FALSE(expected.isEmpty()) << r.action;
        sent.clear();
        knob->ExecuteAction(r.action);
        EXPECT_EQ(sent, expected) << r.action;
    }
    sent.clear();
    // 0 and 14 lie just outside the actions listed here; neither may reach the radio.
    knob->ExecuteAction(0);
    knob->ExecuteAction(14);
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(FlexControlTest, SettingsRoundTripAndAnEmptyPortSwitchesTheKnobOff)
{
    platform::TMemIniFile ini;
    ini.WriteString(QStringLiteral("FlexControl"), QStringLiteral("Port"), QStringLiteral("/dev/ttyACM3"));
    ini.WriteBool(QStringLiteral("FlexControl"), QStringLiteral("UseFlexControl"), true);
    ini.WriteInteger(QStringLiteral("FlexControl"), QStringLiteral("Acceleration"), 27);
    ini.WriteInteger(QStringLiteral("FlexControl"), QStringLiteral("Option11"), 5);
    knob->IniRead(ini);
    EXPECT_EQ(knob->Port(), QStringLiteral("/dev/ttyACM3"));
    // Loading the settings also hands the name to the serial port object, which is where Open will
    // look for it.
    EXPECT_EQ(port->Port, QStringLiteral("/dev/ttyACM3"));
    EXPECT_TRUE(knob->UseFlexControl());
    EXPECT_EQ(knob->AcceleratedTuningFactor(), 27);
    EXPECT_EQ(knob->GetOption(11), 5);
    EXPECT_EQ(knob->GetOption(1), 3) << "an absent key keeps the slot";

    platform::TMemIniFile written;
    knob->IniWrite(written);
    EXPECT_EQ(written.ReadString(QStringLiteral("FlexControl"), QStringLiteral("Port"), {}), QStringLiteral("/dev/ttyACM3"));
    // The fallback of -1 is no slot's value here, so a key that was not written fails the
    // comparison. The fallbacks "x" and true further down serve the same purpose.
    for (int i = 1; i <= TDMFlexControl::kSlots; ++i)
        EXPECT_EQ(written.ReadInteger(QStringLiteral("FlexControl"), QStringLiteral("Option%1").arg(i), -1), knob->GetOption(i));

    // Writing with the knob off keeps its port for the day it is used again.
    knob->SetUseFlexControl(false);
    knob->IniWrite(written);
    EXPECT_EQ(written.ReadString(QStringLiteral("FlexControl"), QStringLiteral("Port"), QStringLiteral("x")),
              QStringLiteral("/dev/ttyACM3"));
    EXPECT_FALSE(written.ReadBool(QStringLiteral("FlexControl"), QStringLiteral("UseFlexControl"), true));

    // Reading an empty port with UseFlexControl set switches the knob off.
    written.WriteString(QStringLiteral("FlexControl"), QStringLiteral("Port"), QString());
    written.WriteBool(QStringLiteral("FlexControl"), QStringLiteral("UseFlexControl"), true);
    knob->IniRead(written);
    EXPECT_FALSE(knob->UseFlexControl());
}

// The real serial port on one end of a socat pair, the test as the knob on
// the other.
// The knob unplugged while it tunes, and plugged in again under the same
// name: said once with why, tried every 3 s, and once back it is greeted
// and tunes as before.
TEST(FlexControlSerialTest, AKnobUnpluggedIsToldRetriedAndTunesAgainWhenBack)
{
    testsupport::ManualTimers timers;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("ttyACM-knob"));
    auto first = std::make_unique<testsupport::Pty>();
    QString why;
    // The link gives the device a fixed name that does not depend on which pseudo terminal stands
    // behind it. That lets a second one take over the path the module was given.
    ASSERT_TRUE(first->IsOpen() && first->LinkAs(link, &why)) << why.toStdString();

    TFTCATInterface engine;
    QStringList sent;
    engine.OnCATCommandTX = [&](const QString& c) { sent << c; };
    engine.SetComState(TComState::csConnected);
    engine.PrepareRX();
    engine.HandleCATCommand(QStringLiteral("FA07000000;"));
    TDMFlexControl module(engine);
    std::vector<TCOMPortState> states;
    module.OnKnobPortState = [&](TCOMPortState s) { states.push_back(s); };
    module.SetPort(link);
    module.SetUseFlexControl(true);
    module.Open();
    ASSERT_TRUE(module.FlexControl.Active());
    QByteArray greeted;
    // Bytes may arrive in several pieces, so they are gathered until the whole greeting is there.
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        greeted += first->ReadAvailable();
        return greeted == "F;I111;";
    })) << greeted.toStdString();
    states.clear();

    first->HangUp();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !module.ComPort().Connected(); }, 2000));
    // The loss is reported exactly once, and the step timer stops with it.
    EXPECT_EQ(states, std::vector<TCOMPortState>{TCOMPortState::ComError});
    EXPECT_TRUE(module.FlexControl.Lost());
    EXPECT_EQ(module.FlexControl.PortError(), "the device went away");
    EXPECT_FALSE(module.FlexControl.Active());
    EXPECT_FALSE(module.DialStepTimer().Enabled());

    timers.Advance(TFlexControl::kRetryInterval);
    EXPECT_EQ(states.back(), TCOMPortState::comWaiting);
    // Still lost: what was said of the loss holds, not what the retry met.
    EXPECT_EQ(module.FlexControl.PortError(), "the device went away");
    EXPECT_TRUE(module.FlexControl.Lost());

    testsupport::Pty second;
    ASSERT_TRUE(second.IsOpen() && second.LinkAs(link, &why)) << why.toStdString();
    // The next retry finds the new device behind the same name and opens it without any call from
    // the test; the port greeting is sent again.
    timers.Advance(TFlexControl::kRetryInterval);
    ASSERT_TRUE(module.FlexControl.Active());
    EXPECT_EQ(states.back(), TCOMPortState::comOpen);
    EXPECT_FALSE(module.FlexControl.Lost());
    EXPECT_TRUE(module.DialStepTimer().Enabled());
    QByteArray heard;
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        heard += second.ReadAvailable();
        return heard == "F;I111;";
    })) << heard.toStdString();
    sent.clear();
    second.Write("U;");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !sent.isEmpty(); }));
    // The engine still holds 7000000 and no resolution was set, so one message moves VFO A by 100.
    EXPECT_EQ(sent, QStringList{"FA07000100;"});
    const size_t reports = states.size();
    timers.Advance(3 * TFlexControl::kRetryInterval);
    EXPECT_EQ(states.size(), reports) << "an open knob is not tried again";
    // second is declared after module and is therefore destroyed first. Closing here lets the
    // module release the port while the device still exists.
    module.Close();
}

TEST(FlexControlSerialTest, KnobAcrossASocatPair)
{
    testsupport::ManualTimers timers;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString knobEnd = dir.filePath(QStringLiteral("knob"));
    const QString hostEnd = dir.filePath(QStringLiteral("host"));
    QProcess socat;
    socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + knobEnd,
                                          QStringLiteral("pty,raw,echo=0,link=") + hostEnd});
    ASSERT_TRUE(socat.waitForStarted()) << "socat is in debian-packages.txt";
    // A started process does not mean its terminals exist yet. Opening either end before both
    // links appear could fail.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return QFileInfo::exists(knobEnd) && QFileInfo::exists(hostEnd); }));

    TFTCATInterface engine;
    QStringList sent;
    engine.OnCATCommandTX = [&](const QString& c) { sent << c; };
    engine.SetComState(TComState::csConnected);
    engine.PrepareRX();
    engine.HandleCATCommand(QStringLiteral("FA07000000;"));
    auto module = std::make_unique<TDMFlexControl>(engine);
    module->SetPort(hostEnd);
    module->SetUseFlexControl(true);

    platform::TSerialComPort device;
    // The module opens the host end and this port plays the knob on the other, so heard collects
    // what a real knob would receive.
    device.Port = knobEnd;
    ASSERT_TRUE(device.Open());
    QByteArray heard;
    auto read = [&] { heard += device.Read(4096); };
    device.OnRxChar = [&](int) { read(); };

    module->Open();
    ASSERT_TRUE(module->FlexControl.Active());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return heard == "F;I111;"; })) << heard.toStdString();
    timers.Advance(1000);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return heard == "F;I111;I100;"; })) << heard.toStdString();

    device.Write("U;U;X2L;");
    // The lamp for X2L; is the answer to the last of the three messages. Once it has arrived, both
    // U; messages before it have been handled and sent is complete.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return heard.endsWith("I010;"); })) << heard.toStdString();
    EXPECT_EQ(heard, QByteArray("F;I111;I100;I010;"));
    QStringList steps;
    for (const QString& c : sent)
        if (c.startsWith(QLatin1String("FA")))
            steps << c;
    EXPECT_EQ(steps, (QStringList{"FA07000100;", "FA07000200;"})) << "the radio did not answer in between";
    module->Close();
    // socat carries the bytes between the ends, so it may be stopped only after the final I000;
    // has come through.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return heard.endsWith("I000;"); }));
    device.Close();
    socat.terminate();
    socat.waitForFinished();
}

} // namespace
