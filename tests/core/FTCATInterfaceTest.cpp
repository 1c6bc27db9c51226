// The engine core: creation state, timers, sending, the two setter modes,
// connection state, polling, model detection, meter gating, the port road
// and the framing of received text.
#include "tests/core/FTCATInterfaceTestFixture.h"

#include "core/FTCATCommands.h"
#include "platform/core/Timer.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>
#include <stdexcept>

using namespace cattest;

namespace {

// Engine, the recorder Rec and the hand-driven clock Timers come from the fixture header, so
// nothing here waits in real time: a test moves the clock with Timers.Advance and then reads what
// was sent and announced.
class FTCATInterfaceTest : public EngineTest {};

TEST_F(FTCATInterfaceTest, PropertiesHoldTheirCreationValues)
{
    // Reading through a const reference makes the compiler check that each of these getters is
    // const, besides the values being checked at run time.
    const TFTCATInterface& e = Engine;
    EXPECT_EQ(e.AntennaA(), TAntenna::ant1);
    EXPECT_EQ(e.AntennaB(), TAntenna::ant1);
    EXPECT_FALSE(e.AntennaRX());
    EXPECT_EQ(e.AntennaTuner(), TAntennaTuner::atOff);
    EXPECT_FALSE(e.AutoInformation());
    EXPECT_EQ(e.BandA(), TBand::bd40);
    EXPECT_EQ(e.BandB(), TBand::bd40);
    EXPECT_EQ(e.Bargraph(), "000");
    EXPECT_FALSE(e.BreakIn());
    EXPECT_FALSE(e.BusyA());
    EXPECT_FALSE(e.BusyB());
    EXPECT_FALSE(e.CAT());
    EXPECT_EQ(e.COMPort(), nullptr);
    EXPECT_EQ(e.ComState(), TComState::csInitializing);
    EXPECT_FALSE(e.CWSpot());
    EXPECT_EQ(e.ClarifierOffset(), 0);
    EXPECT_EQ(e.ClarifierRange(), 9999);
    EXPECT_FALSE(e.ClarifierRX());
    EXPECT_FALSE(e.ClarifierTX());
    EXPECT_TRUE(e.DigitalMeter());
    EXPECT_EQ(e.Display(), TDisplay::dpWorldClock);
    EXPECT_FALSE(e.FastStepA());
    EXPECT_FALSE(e.FastStepB());
    EXPECT_EQ(e.FrequencyA(), 7000000);
    EXPECT_EQ(e.FrequencyB(), 7000000);
    EXPECT_EQ(e.FunctionRX(), TFunctionRX::frxARX_BOFF);
    EXPECT_EQ(e.FunctionTX(), TVFO::vfoA);
    EXPECT_TRUE(e.Identification().isEmpty());
    EXPECT_TRUE(e.Information().isEmpty());
    EXPECT_FALSE(e.LockA());
    EXPECT_FALSE(e.LockB());
    EXPECT_FALSE(e.MOX());
    EXPECT_EQ(e.Meter(), 0);
    EXPECT_EQ(e.MeterSwitch(), TMeterSwitch::mtSWR);
    EXPECT_EQ(e.ModeA(), TMode::mdCW);
    EXPECT_EQ(e.ModeB(), TMode::mdCW);
    EXPECT_EQ(e.ModeKey(), TModeKey::mkCW);
    EXPECT_EQ(e.ModeType(), TModeType::mtCW);
    EXPECT_EQ(e.MyBands(), "1111111111110");
    EXPECT_FALSE(e.PLLUnlockStatus());
    EXPECT_FALSE(e.PowerSwitch());
    EXPECT_EQ(e.RadioStatus(), TRadioStatus::rsNormalMode);
    EXPECT_EQ(e.RepeaterShiftA(), TRepeaterShift::rsSimplex);
    EXPECT_EQ(e.RepeaterShiftB(), TRepeaterShift::rsSimplex);
    EXPECT_TRUE(e.RXAOn());
    EXPECT_FALSE(e.RXBOn());
    EXPECT_EQ(e.Scan(), TScan::scOff);
    EXPECT_TRUE(e.ShowMeter());
    EXPECT_FALSE(e.Split());
    EXPECT_EQ(e.SubDialFunction(), TSubDialFunction::sdfOff);
    EXPECT_EQ(e.Transceiver(), TTransceiver::FT2000);
    EXPECT_EQ(e.TransceiverAsString(), "FT2000");
    EXPECT_TRUE(e.TransceiverAutoDetect());
    EXPECT_FALSE(e.Transmitting());
    EXPECT_FALSE(e.TransverterEnabled());
    EXPECT_FALSE(e.TransverterIsOn());
    EXPECT_EQ(e.TransverterOffset(), 44);
    EXPECT_EQ(e.TXSet(), 0);
    EXPECT_FALSE(e.TXWatch());
    EXPECT_FALSE(e.UsingCOMPort());
    EXPECT_EQ(e.VFOMemoryMode(), TVFOMemoryMode::vmVFOMode);
    EXPECT_EQ(e.VFOSelect(), TVFO::vfoA);
    // Until the first PrepareTX or PrepareRX, setters send.
    EXPECT_TRUE(e.UserCommand());
    EXPECT_FALSE(e.CmdRcvd());
    // The counter stands at 0 both before a first poll and after a finished one, so 0 means that
    // no poll step is under way.
    EXPECT_EQ(e.RequestStep(), 0);
}

TEST_F(FTCATInterfaceTest, TimersHaveTheirIntervalsAndOnlyThePowerQueryRunsAtCreation)
{
    // The four timers are, in order, the retry for a port that did not open, the gap between poll
    // steps, the power query, and the repeat of the whole poll, where 240000 ms is four minutes.
    EXPECT_EQ(Engine.COMPortTimer().Interval(), 3000);
    EXPECT_FALSE(Engine.COMPortTimer().Enabled());
    EXPECT_EQ(Engine.RequestTimer().Interval(), 50);
    EXPECT_FALSE(Engine.RequestTimer().Enabled());
    EXPECT_EQ(Engine.PowerSwitchTimer().Interval(), 4000);
    EXPECT_TRUE(Engine.PowerSwitchTimer().Enabled());
    EXPECT_EQ(Engine.PollRequestTimer().Interval(), 240000);
    EXPECT_FALSE(Engine.PollRequestTimer().Enabled());
}

TEST_F(FTCATInterfaceTest, PowerQueryGoesOutEveryFourSecondsUntilClose)
{
    // One millisecond short of the interval nothing may be out yet; the next millisecond brings
    // the first query. The 8000 ms after that hold two more, at 8000 and 12000, which makes three.
    Timers.Advance(3999);
    EXPECT_TRUE(Rec.Sent.isEmpty());
    Timers.Advance(1);
    EXPECT_EQ(Rec.Sent, QStringList{"PS;"});
    Timers.Advance(8000);
    EXPECT_EQ(Rec.Sent.size(), 3);
    Engine.Close();
    // A timer still running would add fifteen queries in this minute, so an unchanged count proves
    // that Close stopped it.
    Timers.Advance(60000);
    EXPECT_EQ(Rec.Sent.size(), 3);
    EXPECT_FALSE(Engine.PowerSwitchTimer().Enabled());
}

TEST_F(FTCATInterfaceTest, TwoEnginesKeepTheirOwnPollStep)
{
    TFTCATInterface other;
    Engine.ParameterRequest();
    // 150 ms hold three steps of 50 ms. Only the engine that was asked may count them; a counter
    // shared between engines would show 3 in both.
    Timers.Advance(150);
    EXPECT_EQ(Engine.RequestStep(), 3);
    EXPECT_EQ(other.RequestStep(), 0);
}

TEST_F(FTCATInterfaceTest, SendAppendsTheTerminatorOnlyWhenMissing)
{
    Engine.SendCATCommand("FA14250000;");
    Engine.SendCATCommand("FA14250000");
    // Only the end of the text is looked at: a chain of queries goes out as one write with one
    // terminator added. The empty text in the next call must send nothing, not a lone semicolon.
    Engine.SendCATCommand("QI;IF;OI");
    Engine.SendCATCommand("");
    EXPECT_EQ(Rec.Sent, (QStringList{"FA14250000;", "FA14250000;", "QI;IF;OI;"}));
}

// The two modes exclude each other: UserCommand means that a setter sends, CmdRcvd that it stores
// a value as if the radio had reported it. PrepareTX picks the first only when connected, while
// PrepareRX picks the second even then.
TEST_F(FTCATInterfaceTest, PrepareTXChoosesTheModeByConnectionAndTheModeHolds)
{
    Engine.PrepareTX();
    EXPECT_FALSE(Engine.UserCommand());
    EXPECT_TRUE(Engine.CmdRcvd());
    Connect();
    Engine.PrepareTX();
    EXPECT_TRUE(Engine.UserCommand());
    EXPECT_FALSE(Engine.CmdRcvd());
    Engine.PrepareRX();
    EXPECT_FALSE(Engine.UserCommand());
    EXPECT_TRUE(Engine.CmdRcvd());
    // A user-flag setter leaves the mode as it is.
    Engine.SetBreakIn(true);
    EXPECT_FALSE(Engine.UserCommand());
    EXPECT_TRUE(Engine.CmdRcvd());
}

TEST_F(FTCATInterfaceTest, ConnectedUserRequestOnlySendsAndTheAnswerStores)
{
    Connect();
    // The setter must not store the value itself. The held frequency stays at 7000000 and no
    // listener hears anything until the radio confirms the change, so the panel cannot show a
    // frequency that the radio refused.
    User([&] { Engine.SetFrequencyA(14250000); });
    EXPECT_EQ(Rec.Sent, QStringList{"FA14250000;"});
    EXPECT_EQ(Engine.FrequencyA(), 7000000);
    EXPECT_TRUE(Rec.Events.isEmpty());

    Answer("FA14250000;");
    EXPECT_EQ(Engine.FrequencyA(), 14250000);
    EXPECT_EQ(Rec.Count(Ev("OnFrequency", 0, 14250000)), 1);
    // Decoding an answer switches the engine to storing for a while. It has to hand the operator
    // mode back afterwards, or the next operator command would be stored instead of sent.
    EXPECT_TRUE(InOperatorMode());
}

// Without a radio no answer will come, so the setter takes the answer's part: it stores the value
// and tells the listeners. The band follows from the frequency, here 14025000 Hz, which lies in
// the 20 m band.
TEST_F(FTCATInterfaceTest, OfflineUserRequestIsStoredAndAnnouncedAtOnce)
{
    GoOffline();
    User([&] { Engine.SetFrequencyB(14025000); });
    EXPECT_TRUE(Rec.Sent.isEmpty());
    EXPECT_EQ(Engine.FrequencyB(), 14025000);
    EXPECT_TRUE(Rec.HasInOrder({Ev("OnFrequency", 1, 14025000), Ev("OnTuningFrequency", 1, 14025000),
                                Ev("OnBand", 1, TBand::bd20), Ev("OnIPCInformation", TIPCInformation::ipcFrequencyB)}));
}

TEST_F(FTCATInterfaceTest, RequestForTheHeldValueSendsNothing)
{
    Connect();
    // All three values are the ones held since creation. A setter compares first, and an equal
    // value ends there, with neither a command nor an event.
    User([&] { Engine.SetFrequencyA(7000000); });
    User([&] { Engine.SetMeterSwitch(TMeterSwitch::mtSWR); });
    User([&] { Engine.SetBreakIn(false); });
    EXPECT_TRUE(Rec.Sent.isEmpty());
    EXPECT_TRUE(Rec.Events.isEmpty());
}

// Some setters use up the storing mode that PrepareTX chose offline. The meter switch takes it and
// is stored without sending; the display setter then finds it gone, sends DP1; and leaves its
// value alone. Each such setter therefore needs a Prepare call of its own. SetBreakIn, tested
// above, belongs to the other kind and leaves the mode standing.
TEST_F(FTCATInterfaceTest, OfflineOnlyTheFirstReportFlagSetterAfterOnePrepareStores)
{
    GoOffline();
    Engine.PrepareTX();
    Engine.SetMeterSwitch(TMeterSwitch::mtALC);
    Engine.SetDisplay(TDisplay::dpBandScope);
    EXPECT_EQ(Engine.MeterSwitch(), TMeterSwitch::mtALC);
    EXPECT_EQ(Engine.Display(), TDisplay::dpWorldClock);
    EXPECT_EQ(Rec.Sent, QStringList{"DP1;"});
}

TEST_F(FTCATInterfaceTest, FirstAnswerConnectsOnceAndAsksForThePowerSwitch)
{
    Answer("FA14250000;");
    EXPECT_EQ(Engine.ComState(), TComState::csConnected);
    EXPECT_TRUE(Engine.CAT());
    // ASSERT rather than EXPECT, because the next lines index into the list and must not run on a
    // shorter one.
    ASSERT_GE(Rec.Events.size(), 2);
    // The order is part of the contract: listeners get the raw text first, then the new connection
    // state, and the CAT flag after that.
    EXPECT_EQ(Rec.Events[0], Ev("OnCATCommandRX", "FA14250000;"));
    EXPECT_EQ(Rec.Events[1], Ev("OnComState", TComState::csConnected));
    EXPECT_TRUE(Rec.HasInOrder({Ev("OnComState", TComState::csConnected), Ev("OnCAT", true)}));
    EXPECT_EQ(Rec.Sent, QStringList{"PS;"});

    // Later answers do not ask again: no "PS;" storm.
    Answer("FB14250000;");
    Answer("FA14260000;");
    EXPECT_EQ(Rec.Sent, QStringList{"PS;"});
    EXPECT_EQ(Rec.Count(Ev("OnComState", TComState::csConnected)), 1);
}

// The second call names the state already held and must have no effect. Going offline leaves the
// power query running, since its answer is what would show that a radio is back.
TEST_F(FTCATInterfaceTest, ConnectionStateActsOnlyOnAChange)
{
    Engine.SetComState(TComState::csOffline);
    Engine.SetComState(TComState::csOffline);
    EXPECT_EQ(Rec.Count(Ev("OnComState", TComState::csOffline)), 1);
    EXPECT_TRUE(Engine.PowerSwitchTimer().Enabled());
    EXPECT_FALSE(Engine.CAT());
}

TEST_F(FTCATInterfaceTest, OfflineStateRestartsThePowerQueryAfterClose)
{
    // Close stops the power query, so finding it enabled afterwards can only come from the change
    // to offline.
    Engine.Close();
    Engine.SetComState(TComState::csOffline);
    EXPECT_TRUE(Engine.PowerSwitchTimer().Enabled());
}

// The full poll of each model, step by step, as the radio must receive it
// (written out here, never taken from the engine's own tables).
const std::array<const char*, 10> kPollFT2000{
    "PS;AI;ID;FA;FB;AG0;AG1;", "FR;FT;IF;MD0;MD1;PC;RG0;RG1;IS0;SH0;", "AC;AN0;BC0;BI;BP01;BP00;BY;",
    "CO01;CO00;CS;DA;DS;FS;", "GT0;GT1;KM1;KM2;KM3;KM4;KM5;", "KP;KR;KS;LK;MC;MG;ML1;ML0;MS;MX;NA0;NA1;NB0;NB1;",
    "NL0;NL1;NR0;OI;OS0;OS1;PA0;PC;PL;PR;RA0;RF0;", "RI0;RI1;RI2;RI3;RI4;RA0;RL0;RO;RT;SC;SD;SF;",
    "SQ0;SQ1;TS;TX;VD;VF0;VG;VS;VX;XT;", "EX012;EX036;EX092;EX097;EX100;EX103;EX106;EX124;EX144;"};
// Shorter than the FT2000 table: queries such as AG1, MD1, RG1, GT1 and SQ1 are absent, and the
// last step asks for four menus instead of nine.
const std::array<const char*, 10> kPollFT950{
    "PS;AI;ID;FA;FB;AG0;", "FR;FT;IF;MD0;PC;RG0;IS0;SH0;", "AC;AN0;BC0;BI;BP01;BP00;BY;", "CO01;CO00;CS;DA;FS;",
    "GT0;KM1;KM2;KM3;KM4;KM5;", "KP;KR;KS;LK;MC;MG;ML1;ML0;MS;MX;NA0;NB0;", "NL0;NR0;OI;OS0;PA0;PC;PL;PR;RA0;RF0;",
    "RI0;RI1;RI3;RI4;RA0;RL0;RO;RT;SC;SD;SF;", "SQ0;TS;TX;VD;VF0;VG;VS;VX;XT;", "EX011;EX044;EX069;EX090;"};
// The longest of the three tables, with additions such as IS1, SH1, AN1 and NR1. Its seventh step
// holds sixteen queries, exactly the limit checked further down, so nothing more fits into that
// step.
const std::array<const char*, 10> kPollFTDX5000{
    "PS;AI;ID;FA;FB;AG0;AG1;", "FR;FT;IF;MD0;MD1;PC;RG0;RG1;IS0;IS1;SH0;SH1;",
    "AC;AN0;AN1;BC0;BC1;BI;BP01;BP00;BP11;BP10;BY;", "CA;CO01;CO00;CO11;CO10;CO02;CO12;CS;DA;DS;FS;",
    "GT0;GT1;KM1;KM2;KM3;KM4;KM5;", "KP;KR;KS;LK;MC;MG;ML1;ML0;MS;MX;NA0;NA1;NB0;NB1;",
    "NL0;NL1;NR0;NR1;OI;OS0;OS1;PA0;PA1;PC;PL;PR;RA0;RA1;RF0;RF1;",
    "RI0;RI1;RI2;RI3;RI4;RA0;RA1;RL0;RL1;RO;RT;SC;SD;SF;", "SQ0;SQ1;TS;TX;VD;VF0;VF1;VG;VS;VX;XT;",
    "EX014;EX151;EX171;"};

// FT2000 and FT2000D share the default table. A model added later would land there as well without
// any warning, so it needs a case here if its poll differs.
const std::array<const char*, 10>& PollOf(TTransceiver model)
{
    switch (model) {
    case TTransceiver::FT950: return kPollFT950;
    case TTransceiver::FTDX5000: return kPollFTDX5000;
    default: return kPollFT2000;
    }
}

// The test parameter is the model, so each model runs the whole poll as a separate test with a
// fresh engine.
class PollTest : public EngineTest, public ::testing::WithParamInterface<TTransceiver> {};

TEST_P(PollTest, PowerOnReportSendsTheModelsTenStepsFiftyMillisecondsApart)
{
    // The model has to be set before the power-on report, because that report starts the poll.
    SetModel(GetParam());
    Answer("PS1;");
    ASSERT_TRUE(Engine.PowerSwitch());
    EXPECT_TRUE(Engine.RequestTimer().Enabled());
    EXPECT_FALSE(Engine.PollRequestTimer().Enabled());
    // The first answer has also connected the engine, which sends its own PS; query. Without
    // clearing the record, every count below would be off by one.
    Rec.Clear();

    const auto& table = PollOf(GetParam());
    for (int step = 1; step <= 10; ++step) {
        // Waiting 49 ms and then 1 ms pins each step to its exact time: a step sent early fails
        // the first count, a late one the second.
        Timers.Advance(49);
        ASSERT_EQ(Rec.Sent.size(), step - 1) << "step " << step;
        Timers.Advance(1);
        ASSERT_EQ(Rec.Sent.size(), step);
        EXPECT_EQ(Rec.Sent.last(), QString::fromLatin1(table[size_t(step - 1)])) << "step " << step;
    }
    // After the tenth step the timers change over: the step timer stops, the four-minute repeat
    // starts and the counter returns to 0.
    EXPECT_FALSE(Engine.RequestTimer().Enabled());
    EXPECT_TRUE(Engine.PollRequestTimer().Enabled());
    EXPECT_EQ(Engine.RequestStep(), 0);

    // Four minutes later the poll starts again.
    Rec.Clear();
    // The repeat timer needs 240000 ms and the first step 50 ms more. The step is looked up by
    // content, so other commands recorded during those minutes do not matter.
    Timers.Advance(240000 + 50);
    EXPECT_TRUE(Rec.Sent.contains(QString::fromLatin1(table[0])));
}

INSTANTIATE_TEST_SUITE_P(AllModels, PollTest,
                         ::testing::Values(TTransceiver::FT2000, TTransceiver::FT2000D, TTransceiver::FT950,
                                           TTransceiver::FTDX5000));

// The event loop's timers as the real ones behave when the loop is held up
// (a panel being built for a new model, a loaded machine): a timer that falls
// due meanwhile fires once when the loop is free, and a repeating one keeps
// its schedule, its next time one interval after the time it was due unless
// that has passed as well.
class BusyLoopTimers {
public:
    // Timers created after this point come from this loop, so the loop must be built before the
    // engine whose timers it is to drive.
    BusyLoopTimers()
    {
        platform::SetTimerFactory([this] { return std::make_unique<Timer>(*this); });
    }
    // The factory holds a pointer to this object and must be taken out before the object goes. The
    // engine has to be destroyed earlier still, because its timers remove themselves from the list
    // kept here.
    ~BusyLoopTimers() { platform::SetTimerFactory({}); }

    // The loop is free: due timers fire at their time.
    void Advance(int64_t ms)
    {
        const int64_t end = now_ + ms;
        // The next timer is chosen anew after each tick, since a handler may start, stop or
        // restart timers, its own included.
        while (Timer* t = Next(end)) {
            // After a busy spell a timer can be due in the past. Taking the larger value keeps the
            // clock from running backwards, so the late timer sees the time at which it really
            // fires.
            now_ = std::max(now_, t->due);
            t->Tick(now_);
        }
        now_ = end;
    }
    // The loop is held for ms; then what fell due meanwhile fires.
    void Busy(int64_t ms)
    {
        // The clock moves first and nothing fires on the way. Advance(0) then fires whatever is
        // overdue, all of it at the new time.
        now_ += ms;
        Advance(0);
    }
    int64_t Now() const { return now_; }

private:
    struct Timer final : platform::TTimer {
        explicit Timer(BusyLoopTimers& loop) : loop(loop) { loop.timers.push_back(this); }
        // Removing itself from the list keeps Next from reaching a timer that has been destroyed.
        ~Timer() override { std::erase(loop.timers, this); }
        void SetEnabled(bool on) override
        {
            // Enabling a running timer leaves its due time alone. Only off and then on again gives
            // a full new interval, so code that wants to push a timer back has to do both.
            if (on && !enabled)
                due = loop.now_ + interval;
            enabled = on;
        }
        bool Enabled() const override { return enabled; }
        // A running timer keeps its due time; the new interval counts from the next tick or start.
        // It must be above zero, or the loop in Advance would pick the same timer for ever.
        void SetInterval(int ms) override { interval = ms; }
        int Interval() const override { return interval; }
        void Tick(int64_t now)
        {
            // The next time is set before the handler runs, so a handler that stops or restarts
            // the timer has the last word. With interval 50 and due 100, firing at 133 leaves 150
            // as the next time; firing at 362 finds 150 already past and gives 412.
            due += interval;
            if (due < now)
                due = now + interval;
            Fire();
        }
        BusyLoopTimers& loop;
        bool enabled = false;
        int interval = 1000;
        int64_t due = 0;
    };
    // Picks the enabled timer with the earliest due time up to and including end, or null if there
    // is none. Of two due at the same time, the one created first wins, because the comparison is
    // strict.
    Timer* Next(int64_t end) const
    {
        Timer* next = nullptr;
        for (Timer* t : timers)
            if (t->enabled && t->due <= end && (!next || t->due < next->due))
                next = t;
        return next;
    }
    int64_t now_ = 0;
    std::vector<Timer*> timers;
};

// When each poll step went out, in milliseconds.
template <typename Clock>
void RecordPollSteps(TFTCATInterface& e, const Clock& clock, std::vector<int64_t>& times)
{
    // This takes the place of any handler set before. It keeps references to the clock and the
    // list, so both must outlive the engine's last command.
    e.OnCATCommandTX = [&](const QString& text) {
        // Only a text equal to a whole FT2000 step counts, which leaves out single commands such
        // as PS; or a frequency. The engine must therefore stay on a model that uses this table.
        for (const char* step : kPollFT2000)
            if (text == QLatin1String(step))
                times.push_back(clock.Now());
    };
}

struct LateStepCase {
    int64_t busyMs;                   // the loop held from 60 ms on, after step 1 went out at 50
    std::vector<int64_t> stepTimes;   // steps 1 to 4
};

TEST(PollPacing, ALateStepDoesNotBringTheNextOneForward)
{
    // In the first case the loop is held from 60 to 133, so step 2, due at 100, goes out at 133.
    // The timer's own schedule would put step 3 at 150, only 17 ms later; the engine has to wait
    // until 183. In the second case step 2 goes out at 362 and the next ones follow at 412 and
    // 462.
    const LateStepCase cases[] = {
        {73, {50, 133, 183, 233}},
        {302, {50, 362, 412, 462}},
    };
    for (const LateStepCase& c : cases) {
        // Declared before the engine on purpose: the engine takes its timers from this loop and is
        // destroyed first.
        BusyLoopTimers loop;
        TFTCATInterface engine;
        std::vector<int64_t> times;
        RecordPollSteps(engine, loop, times);
        engine.ParameterRequest();
        loop.Advance(60);
        loop.Busy(c.busyMs);
        loop.Advance(200);
        // The last 200 ms let further steps out, six in all in the first case. Only the first four
        // are compared.
        times.resize(std::min<size_t>(times.size(), 4));
        EXPECT_EQ(times, c.stepTimes) << "loop held " << c.busyMs << " ms";
    }
}

// Whatever is written while a poll runs (the reactions to an answer, an
// operator's command) pushes the next step back: the radio gets its interval
// after the last command, whoever sent it.
TEST_F(FTCATInterfaceTest, APollStepWaitsItsIntervalAfterTheLastCommandWritten)
{
    Connect();
    std::vector<int64_t> times;
    RecordPollSteps(Engine, Timers, times);
    Engine.ParameterRequest();
    Timers.Advance(80);
    // Step 1 went out at 50, so step 2 was due at 100. This command at 80 moves it to 130, and the
    // operator's command at 120 moves it on to 170. From there the steps follow every 50 ms, the
    // last at 420, where the test ends.
    Engine.PowerSwitchRequest();
    Timers.Advance(40);
    User([&] { Engine.SetFrequencyA(14250000); });
    Timers.Advance(300);
    EXPECT_EQ(times, (std::vector<int64_t>{50, 170, 220, 270, 320, 370, 420}));
}

TEST_F(FTCATInterfaceTest, NoPollWriteHoldsMoreThanSixteenQueries)
{
    for (const auto* table : {&kPollFT2000, &kPollFT950, &kPollFTDX5000})
        for (const char* text : *table)
            EXPECT_LE(QString::fromLatin1(text).count(u';'), 16) << text;
}

TEST_F(FTCATInterfaceTest, FT950StepTenAsksForItsFourMenus)
{
    SetModel(TTransceiver::FT950);
    Engine.ParameterRequest();
    Timers.Advance(500);
    EXPECT_EQ(Rec.Sent.last(), "EX011;EX044;EX069;EX090;");
}

TEST_F(FTCATInterfaceTest, PowerOffReportStopsThePollStepsButNotTheRepeat)
{
    Answer("PS1;");
    Timers.Advance(500);
    ASSERT_TRUE(Engine.PollRequestTimer().Enabled());
    // A new request while the repeat timer waits stops that timer, so a second poll cannot start
    // in the middle of this one. The 120 ms that follow hold two steps, at 50 and 100.
    Engine.ParameterRequest();
    Timers.Advance(120);
    EXPECT_EQ(Engine.RequestStep(), 2);
    EXPECT_FALSE(Engine.PollRequestTimer().Enabled());

    Answer("PS0;");
    EXPECT_FALSE(Engine.PowerSwitch());
    EXPECT_FALSE(Engine.RequestTimer().Enabled());
    EXPECT_EQ(Engine.RequestStep(), 0);

    // This time the power-off report comes after a complete poll, when the repeat timer is already
    // running. That timer has to stay on.
    Answer("PS1;");
    Timers.Advance(500);
    Answer("PS0;");
    EXPECT_TRUE(Engine.PollRequestTimer().Enabled());
}

TEST_F(FTCATInterfaceTest, RepeatedPowerOnReportDoesNotRestartThePoll)
{
    Answer("PS1;");
    Timers.Advance(120);
    // Two steps are out by now. A poll started again would set the counter back to 0, and radios
    // that report their power state often would never get through all ten steps.
    Answer("PS1;");
    EXPECT_EQ(Engine.RequestStep(), 2);
    EXPECT_EQ(Rec.Count(Ev("OnPowerSwitch", true)), 1);
}

TEST_F(FTCATInterfaceTest, DetectedModelPollsWithItsOwnTableFromTheNextStep)
{
    ASSERT_EQ(Engine.Transceiver(), TTransceiver::FT2000);
    Answer("PS1;");
    // Step 1 still goes out from the FT2000 table, before the radio has named itself.
    Timers.Advance(50);
    Answer("ID0362;");
    EXPECT_EQ(Engine.Transceiver(), TTransceiver::FTDX5000);
    EXPECT_EQ(Engine.Identification(), "0362");
    EXPECT_EQ(Engine.TX().MaximumPowerWatt(), 200);
    Rec.Sent.clear();
    // Nine steps of 50 ms are left. The counter runs on across the change of model, so they are
    // entries 1 to 9 of the new table and its first entry is not sent.
    Timers.Advance(450);
    ASSERT_EQ(Rec.Sent.size(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Rec.Sent[i], QString::fromLatin1(kPollFTDX5000[size_t(i + 1)]));
}

TEST_F(FTCATInterfaceTest, ModelDetectionFromIdentification)
{
    struct Case {
        const char* id;
        TTransceiver model;
    };
    for (const Case& c : {Case{"0251", TTransceiver::FT2000}, Case{"0252", TTransceiver::FT2000D},
                          Case{"0310", TTransceiver::FT950}, Case{"0362", TTransceiver::FTDX5000}}) {
        // Each round starts from a model other than the expected one, so a detection that does
        // nothing cannot pass.
        Engine.SetTransceiver(c.model == TTransceiver::FT950 ? TTransceiver::FTDX5000 : TTransceiver::FT950);
        Answer(QStringLiteral("ID%1;").arg(c.id));
        EXPECT_EQ(Engine.Transceiver(), c.model) << c.id;
    }
    Rec.Clear();
    // An unknown number is stored and announced, but the model from the last round stays. The
    // exact event list also shows that no model change is announced.
    Answer("ID0999;");
    EXPECT_EQ(Engine.Transceiver(), TTransceiver::FTDX5000);
    EXPECT_EQ(Engine.Identification(), "0999");
    EXPECT_EQ(Rec.Events, (QStringList{Ev("OnCATCommandRX", "ID0999;"), Ev("OnIdentification", "0999")}));
}

TEST_F(FTCATInterfaceTest, DetectionOffKeepsTheModelAndSwitchingItOnCountsTheNextID)
{
    Engine.SetTransceiverAutoDetect(false);
    Answer("ID0310;");
    EXPECT_EQ(Engine.Transceiver(), TTransceiver::FT2000);
    // Switching detection on empties the stored identification, so the same 0310 that was passed
    // over before now sets the model.
    Engine.SetTransceiverAutoDetect(true);
    EXPECT_TRUE(Engine.Identification().isEmpty());
    Answer("ID0310;");
    EXPECT_EQ(Engine.Transceiver(), TTransceiver::FT950);
}

// The zeros must go out while the meter display is still on, since meter answers are no longer
// announced once it is off and the needles would stay where they were. The engine does this by
// handing itself one received text with three zero readings, so the stored values become 0 too.
TEST_F(FTCATInterfaceTest, SwitchingTheMeterDisplayOffZeroesTheMetersFirst)
{
    Connect();
    Answer("SM0120;SM1080;");
    Rec.Clear();
    Engine.SetShowMeter(false);
    EXPECT_TRUE(Rec.HasInOrder({Ev("OnSMeter", 0, 0), Ev("OnShowMeter", false), Ev("OnShowMeterMeter", false)}));
    EXPECT_TRUE(Rec.HasInOrder({Ev("OnSMeter", 1, 0), Ev("OnShowMeter", false)}));
    EXPECT_EQ(Rec.Events.first(), Ev("OnCATCommandRX", "RM0000;SM0000;SM1000;"));
    EXPECT_EQ(Engine.RX().SMeterA(), 0);
    EXPECT_FALSE(Engine.ShowMeter());

    // Switching back on only stores and announces.
    Rec.Clear();
    Engine.SetShowMeter(true);
    EXPECT_EQ(Rec.Events, (QStringList{Ev("OnShowMeter", true), Ev("OnShowMeterMeter", true)}));
}

// The zeroing text takes the road of a real answer, yet it must not count as one. If it connected
// the engine, the next operator change would be sent to a radio that is not there instead of being
// stored.
TEST_F(FTCATInterfaceTest, MeterZeroingIsNoSignOfARadio)
{
    GoOffline();
    Engine.SetShowMeter(false);
    EXPECT_EQ(Engine.ComState(), TComState::csOffline);
    EXPECT_FALSE(Engine.CAT());
    EXPECT_TRUE(Rec.Sent.isEmpty());
    // The operator's next change is still stored locally.
    User([&] { Engine.SetBreakIn(true); });
    EXPECT_TRUE(Engine.BreakIn());
}

TEST_F(FTCATInterfaceTest, MeterAnswersStayQuietWhileTheMeterDisplayIsOff)
{
    Connect();
    Engine.SetShowMeter(false);
    Rec.Clear();
    Answer("SM0120;");
    // The leading blank must not hinder decoding: the reading 050 still arrives as 50.
    Answer(" RM3050;");
    Answer("BG123;");
    // An answer that is no meter reading still reaches the listeners, so the display switch
    // silences the meters and not the whole received text.
    Answer("FA14250000;");
    EXPECT_EQ(Engine.RX().SMeterA(), 120);
    EXPECT_EQ(Engine.Meter(), 50);
    EXPECT_EQ(Rec.Count(Ev("OnSMeter", 0, 120)), 0);
    EXPECT_EQ(Rec.Count(Ev("OnMeter", 50)), 0);
    EXPECT_FALSE(Rec.Events.contains(Ev("OnCATCommandRX", "SM0120;")));
    EXPECT_FALSE(Rec.Events.contains(Ev("OnCATCommandRX", "RM3050;")));
    EXPECT_FALSE(Rec.Events.contains(Ev("OnCATCommandRX", "BG123;")));
    EXPECT_TRUE(Rec.Events.contains(Ev("OnCATCommandRX", "FA14250000;")));
}

TEST_F(FTCATInterfaceTest, ResetDisplayZeroesThePanelWithoutTouchingTheState)
{
    Connect();
    Answer("SM0120;RM3050;");
    Rec.Clear();
    // Unlike SetShowMeter(false), this only calls the listeners. The readings 120 and 50 stay
    // stored, and no received text is reported.
    Engine.ResetDisplay();
    EXPECT_EQ(Rec.Events, (QStringList{Ev("OnMeter", 0), Ev("OnSMeter", 0, 0), Ev("OnSMeter", 1, 0),
                                       Ev("OnBargraph", "200")}));
    EXPECT_EQ(Engine.RX().SMeterA(), 120);
    EXPECT_EQ(Engine.Meter(), 50);
}

// --- The port road ------------------------------------------------------------

class PortTest : public EngineTest {
protected:
    // As a member of the derived class the port is destroyed before the engine in the base class,
    // so the destructor below has to detach it first.
    FakeComPort Port;

    PortTest()
    {
        Port.Port = QStringLiteral("/dev/ttyUSB0");
        // Closes the circuit for the tests: Port.Receive announces its bytes here and the engine
        // reads them, as it would with a real port.
        Port.OnRxChar = [this](int count) { Engine.DoRxChar(count); };
        Engine.SetCOMPort(&Port);
        // Has to follow SetCOMPort, because the engine refuses to use a port while none is set.
        Engine.SetUsingCOMPort(true);
    }
    ~PortTest() override { Engine.SetCOMPort(nullptr); }
};

TEST_F(PortTest, OpenWithoutAPortInUseOnlyClearsThePowerSwitch)
{
    Engine.SetUsingCOMPort(false);
    Answer("PS1;");
    ASSERT_TRUE(Engine.PowerSwitch());
    Rec.Clear();
    // With no port in use Open still reports success. It clears the power switch without telling
    // the listeners and does not touch the port object.
    EXPECT_TRUE(Engine.Open());
    EXPECT_FALSE(Engine.PowerSwitch());
    EXPECT_EQ(Port.OpenCalls, 0);
    EXPECT_TRUE(Rec.Events.isEmpty());
}

TEST_F(PortTest, UsingAPortNeedsOne)
{
    Engine.SetUsingCOMPort(false);
    Engine.SetCOMPort(nullptr);
    Engine.SetUsingCOMPort(true);
    EXPECT_FALSE(Engine.UsingCOMPort());
}

TEST_F(PortTest, OpenResults)
{
    Port.Port.clear();
    // An empty port name is reported as invalid, yet Open returns true and starts no retry, since
    // trying again could not help. A named port that fails to open returns false and is retried.
    EXPECT_TRUE(Engine.Open());
    EXPECT_EQ(Rec.Events, QStringList{Ev("OnComPortState", TCOMPortState::comInvalid)});
    EXPECT_FALSE(Engine.COMPortTimer().Enabled());

    Rec.Clear();
    Port.Port = QStringLiteral("/dev/ttyUSB0");
    Port.OpenResult = false;
    EXPECT_FALSE(Engine.Open());
    // Told, with the reason, and tried again until it opens.
    EXPECT_EQ(Rec.Events, QStringList{Ev("OnComPortState", TCOMPortState::comWaiting)});
    EXPECT_FALSE(Engine.COMPortError().isEmpty());
    EXPECT_TRUE(Engine.COMPortTimer().Enabled());

    Port.OpenResult = true;
    EXPECT_TRUE(Engine.Open());
    EXPECT_TRUE(Port.Connected());
    EXPECT_TRUE(Engine.COMPortError().isEmpty());
    EXPECT_TRUE(Engine.PowerSwitchTimer().Enabled());
}

TEST_F(PortTest, RetryTimerOpensThePortAndStops)
{
    Port.OpenResult = false;
    // The timer handler is called directly, which tests a single try without waiting three
    // seconds.
    Engine.COMPortTimerTimer();
    EXPECT_EQ(Rec.Events, QStringList{Ev("OnComPortState", TCOMPortState::comWaiting)});
    EXPECT_FALSE(Engine.COMPortError().isEmpty());
    // Close also stops the power query, so the check at the end proves that the late opening
    // started it again.
    Engine.Close();
    Port.OpenResult = true;
    Engine.COMPortTimerTimer();
    EXPECT_TRUE(Port.Connected());
    EXPECT_TRUE(Engine.COMPortError().isEmpty());
    EXPECT_TRUE(Engine.PowerSwitchTimer().Enabled()) << "the radio behind a late port is asked too";
}

TEST_F(PortTest, CloseStopsEveryTimerAndClosesThePort)
{
    ASSERT_TRUE(Engine.Open());
    // Starts the step timer, so that there is a running poll for Close to stop.
    Engine.ParameterRequest();
    Engine.Close();
    EXPECT_FALSE(Port.Connected());
    EXPECT_FALSE(Engine.RequestTimer().Enabled());
    EXPECT_FALSE(Engine.PowerSwitchTimer().Enabled());
    EXPECT_FALSE(Engine.PollRequestTimer().Enabled());
    EXPECT_FALSE(Engine.COMPortTimer().Enabled());
}

TEST_F(PortTest, AnswersAreCutAtTheTerminatorAndTheRestWaits)
{
    ASSERT_TRUE(Engine.Open());
    // The first answer is complete and decoded at once. FB007 has no terminator and waits in the
    // buffer until 050000; completes it to FB007050000;, which is 7050000 Hz.
    Port.Receive("FA14250000;FB007");
    EXPECT_EQ(Engine.FrequencyA(), 14250000);
    EXPECT_EQ(Engine.RXCommand(), "FB007");
    Port.Receive("050000;");
    EXPECT_EQ(Engine.FrequencyB(), 7050000);
    EXPECT_TRUE(Engine.RXCommand().isEmpty());
}

TEST_F(PortTest, ByteByByteAnswersWithLineBreaksBetweenAreDecodedOnce)
{
    ASSERT_TRUE(Engine.Open());
    // A line break after a terminator becomes the start of the next answer, so the engine sees
    // \r\nMD02; and has to strip it before decoding and reporting.
    for (char c : QByteArray("FA14250000;\r\nMD02;\r\nFB07050000;"))
        Port.Receive(QByteArray(1, c));
    EXPECT_EQ(Engine.FrequencyA(), 14250000);
    EXPECT_EQ(Engine.ModeA(), TMode::mdUSB);
    EXPECT_EQ(Engine.FrequencyB(), 7050000);
    EXPECT_EQ(Rec.Count(Ev("OnFrequency", 0, 14250000)), 1);
    EXPECT_EQ(Rec.Count(Ev("OnModeA", TMode::mdUSB)), 1);
    EXPECT_TRUE(Rec.Events.contains(Ev("OnCATCommandRX", "MD02;")));
}

TEST_F(PortTest, NothingIsReadFromAClosedPort)
{
    // The bytes are laid into the port without opening it. All eleven must still be there
    // afterwards, so the engine may not even take them out and drop them.
    Port.Input = "FA14250000;";
    Engine.DoRxChar(11);
    EXPECT_EQ(Engine.FrequencyA(), 7000000);
    EXPECT_EQ(Port.InputCount(), 11);
}

TEST_F(PortTest, AStalePartialAnswerDoesNotSurviveCloseAndReopen)
{
    ASSERT_TRUE(Engine.Open());
    // If these leftovers and the bytes below survived, they would join up as FB00714;, and the
    // remaining MD would spoil the PS1; that follows.
    Port.Receive("FB007");
    Engine.Close();
    // Bytes the radio sent while the port was closed are stale too.
    Port.Input = "14;MD";
    ASSERT_TRUE(Engine.Open());
    EXPECT_TRUE(Engine.RXCommand().isEmpty());
    Port.Receive("PS1;");
    EXPECT_EQ(Engine.FrequencyB(), 7000000);
    EXPECT_TRUE(Engine.PowerSwitch());
}

TEST_F(PortTest, OpeningAnOpenPortKeepsTheAnswersStillToDecode)
{
    ASSERT_TRUE(Engine.Open());
    // A model change makes the front panel host open the engine again, from
    // inside the answer that changed the model.
    Engine.OnCATCommandRX = [this](const QString& text) {
        if (text.startsWith(QStringLiteral("ID")))
            Engine.Open();
    };
    // Open must clear the buffer only when it really opens the port. Here it runs while
    // FA14250000; and FB0 are still waiting behind the ID answer, and clearing them would lose
    // both.
    Port.Receive("ID0362;FA14250000;FB0");
    EXPECT_EQ(Engine.FrequencyA(), 14250000);
    EXPECT_EQ(Engine.RXCommand(), "FB0");
    Port.Receive("7050000;");
    EXPECT_EQ(Engine.FrequencyB(), 7050000);
}

TEST_F(PortTest, TextWithoutTerminatorIsBounded)
{
    ASSERT_TRUE(Engine.Open());
    // One character over the limit empties the buffer, so noise without a terminator cannot make
    // it grow without end. The next proper answer is then decoded as usual.
    Port.Receive(QByteArray(TFTCATInterface::kMaxRXCommand + 1, 'Z'));
    EXPECT_TRUE(Engine.RXCommand().isEmpty());
    Port.Receive("FA14250000;");
    EXPECT_EQ(Engine.FrequencyA(), 14250000);
}

TEST_F(PortTest, GarbageBetweenAnswersDropsOnlyItself)
{
    ASSERT_TRUE(Engine.Open());
    // The lengths 4 and 6 are given because the second text holds a zero byte, at which a plain C
    // string would end. The closing MD12; sets receiver B to USB, which shows that decoding got
    // past all the junk.
    Port.Receive(QByteArray("\x01\xff?;", 4) + "FA14250000;" + QByteArray("#!~;\x00;", 6) + "MD03;" + "zz;" +
                 "MD12;");
    EXPECT_EQ(Engine.FrequencyA(), 14250000);
    EXPECT_EQ(Engine.ModeB(), TMode::mdUSB);
    EXPECT_TRUE(InOperatorMode());
}

TEST_F(PortTest, AMalformedAnswerIsDroppedAndTheNextUserCommandIsStillSent)
{
    ASSERT_TRUE(Engine.Open());
    // The X stands where a digit belongs, so the whole answer is dropped and nothing from it is
    // stored.
    Port.Receive("IF001142X0000+001010300000;FA14250000;");
    EXPECT_EQ(Engine.FrequencyA(), 14250000);
    EXPECT_TRUE(Engine.Information().isEmpty());
    Rec.Clear();
    // A decoder that gave up halfway could leave the engine in storing mode. The command would
    // then be stored instead of sent, so both the sent text and the unchanged value are checked.
    User([&] { Engine.SetBreakIn(true); });
    EXPECT_EQ(Rec.Sent, QStringList{"BI1;"});
    EXPECT_FALSE(Engine.BreakIn());
}

TEST_F(PortTest, AHandlerThatThrowsCostsOnlyItsOwnAnswer)
{
    ASSERT_TRUE(Engine.Open());
    // The exception must stop inside the engine. The answer behind it is still decoded, the buffer
    // is emptied and the operator mode returns, just as after a normal answer.
    Engine.OnModeA = [](TMode) { throw std::runtime_error("listener failed"); };
    Port.Receive("MD02;FA14250000;");
    EXPECT_EQ(Engine.FrequencyA(), 14250000);
    EXPECT_TRUE(Engine.RXCommand().isEmpty());
    EXPECT_TRUE(InOperatorMode());
}

} // namespace
