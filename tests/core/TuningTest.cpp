/*
 * Exercises the tuning object that holds a tuning frequency, a step size and a tuning flag for VFO
 * A (index 0) and VFO B (index 1). The tests build a Rig, act through rig.Engine.Tuning(), and
 * compare the recorded events and sent commands with what is expected. While the rig is offline a
 * step moves the engine's frequency as well; once connected it goes out as a command and the
 * engine waits for the radio's report. Time passes only when a manual clock is advanced, so the
 * moments of realignment can be checked to the millisecond.
 */
#include "tests/core/StateTestSupport.h"

#include <vector>

namespace {

using statetest::Ev;
using statetest::Rig;
// One suite per state object, on the shared fixture.
using TuningState = statetest::StateTest;

// Call this after any setup whose events should stay out of the list. The four callbacks share one
// list, so a comparison also checks the order between different kinds of event.
void RecordTuningEvents(Rig& rig)
{
    rig.Record(rig.Engine.OnIsTuning, "OnIsTuning");
    rig.Record(rig.Engine.OnTuningFrequency, "OnTuningFrequency");
    rig.Record(rig.Engine.OnResolution, "OnResolution");
    rig.Record(rig.Engine.OnFrequency, "OnFrequency");
}

// Commands other than the engine's own power-switch query.
QStringList Commands(const Rig& rig)
{
    // A copy, because removeAll edits the list in place and the rig is const here.
    QStringList sent = rig.Sent;
    sent.removeAll(QStringLiteral("PS;"));
    return sent;
}

TEST_F(TuningState, TuneUpWhileConnectedSendsTheNewFrequency)
{
    Rig rig;
    rig.Connect();
    RecordTuningEvents(rig);
    TTuning& tuning = rig.Engine.Tuning();
    tuning.TuneUpA();
    // No OnFrequency belongs in this list. The step of 100 turns 7000000 into 7000100 in the
    // tuning object alone, and the command carries it padded to eight digits.
    EXPECT_EQ(rig.Events, (QStringList{Ev("OnIsTuning", 0, true), Ev("OnTuningFrequency", 0, 7000100)}));
    EXPECT_EQ(rig.Sent, QStringList{"FA07000100;"});
    EXPECT_EQ(tuning.FrequencyA(), 7000100);
    EXPECT_TRUE(tuning.IsTuningA());
    // The engine keeps the old value until the radio reports a new one.
    EXPECT_EQ(rig.Engine.FrequencyA(), 7000000);
}

TEST_F(TuningState, TuneStepsWhileOfflineMoveTheEngineToo)
{
    Rig rig;
    RecordTuningEvents(rig);
    TTuning& tuning = rig.Engine.Tuning();
    tuning.SetResolutionB(1000);
    tuning.TuneDownB();
    tuning.TuneDownB();
    // An offline step raises the tuning event first and the engine event second. The flag is
    // announced once, since the second step finds it already set: 7000000 goes to 6999000 and then
    // to 6998000.
    EXPECT_EQ(rig.Events, (QStringList{Ev("OnResolution", 1, 1000), Ev("OnIsTuning", 1, true),
                                       Ev("OnTuningFrequency", 1, 6999000), Ev("OnFrequency", 1, 6999000),
                                       Ev("OnTuningFrequency", 1, 6998000), Ev("OnFrequency", 1, 6998000)}));
    EXPECT_EQ(rig.Engine.FrequencyB(), 6998000);
    EXPECT_EQ(tuning.FrequencyA(), 7000000);
    EXPECT_TRUE(Commands(rig).isEmpty());
}

TEST_F(TuningState, TuningNeverLeavesTheRadiosRange)
{
    // A step past a limit lands on the limit: 35000 less 10000 would be 25000 and becomes 30000,
    // and 59995000 plus 10000 becomes 60000000. Further steps stay there. The last row stays
    // inside the range and adds up plainly.
    const struct {
        int32_t start;
        int32_t resolution;
        bool up;
        int steps;
        int32_t result;
    } rows[] = {
        {35000, 10000, false, 1, 30000},
        {35000, 10000, false, 3, 30000},
        {30000, 1, false, 1, 30000},
        {59995000, 10000, true, 2, 60000000},
        {7000000, 10000, true, 2, 7020000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.start << " x" << row.steps);
        Rig rig;
        TTuning& tuning = rig.Engine.Tuning();
        tuning.SetFrequencyA(row.start);
        tuning.SetResolutionA(row.resolution);
        for (int i = 0; i < row.steps; ++i)
            row.up ? tuning.TuneUpA() : tuning.TuneDownA();
        EXPECT_EQ(tuning.FrequencyA(), row.result);
        EXPECT_EQ(rig.Engine.FrequencyA(), row.result);
    }
}

TEST_F(TuningState, TuningFrequencyIsStoredWithoutComparing)
{
    Rig rig;
    rig.Connect();
    RecordTuningEvents(rig);
    TTuning& tuning = rig.Engine.Tuning();
    tuning.SetFrequencyB(7000000);
    tuning.SetFrequencyB(7000000);
    // Index 2 names neither VFO, so the call leaves no event.
    tuning.SetFrequency(2, 14000000);
    EXPECT_EQ(rig.Events,
              (QStringList{Ev("OnTuningFrequency", 1, 7000000), Ev("OnTuningFrequency", 1, 7000000)}));
    // The engine already holds that frequency.
    EXPECT_TRUE(Commands(rig).isEmpty());
}

TEST_F(TuningState, RadioReportIsHeldBackWhileTuningAndTakenAtRealignment)
{
    Rig rig;
    rig.Connect();
    TTuning& tuning = rig.Engine.Tuning();
    tuning.TuneUpA(); // at 0 ms, into the timers' free cycle
    // Recording starts after the step, which keeps the step's own events out of the list.
    RecordTuningEvents(rig);
    // The report reaches the engine at once, but the tuning object keeps the operator's 7000100
    // while its flag is set.
    rig.Engine.HandleCATCommand("FA07050000;");
    EXPECT_EQ(rig.Engine.FrequencyA(), 7050000);
    EXPECT_EQ(tuning.FrequencyA(), 7000100);

    // One millisecond before the cycle ends at 2500 ms nothing has moved yet.
    Timers.Advance(2499);
    EXPECT_TRUE(tuning.IsTuningA());
    EXPECT_EQ(tuning.FrequencyA(), 7000100);
    // Drops the events of the report and the FA command of the step, so that what follows belongs
    // to the realignment alone.
    rig.Clear();
    Timers.Advance(1);
    EXPECT_FALSE(tuning.IsTuningA());
    EXPECT_EQ(tuning.FrequencyA(), 7050000);
    // VFO B's timer realigns in the same tick.
    EXPECT_EQ(rig.Events, (QStringList{Ev("OnIsTuning", 0, false), Ev("OnTuningFrequency", 0, 7050000),
                                       Ev("OnTuningFrequency", 1, 7000000)}));
    EXPECT_TRUE(Commands(rig).isEmpty());
}

TEST_F(TuningState, RadioReportIsTakenAtOnceWhenNotTuning)
{
    Rig rig;
    rig.Connect();
    RecordTuningEvents(rig);
    rig.Engine.HandleCATCommand("FB14250000;");
    EXPECT_EQ(rig.Engine.Tuning().FrequencyB(), 14250000);
    // The report raises other events too, so the list is searched and not compared whole.
    EXPECT_TRUE(rig.Events.contains(Ev("OnTuningFrequency", 1, 14250000)));
}

TEST_F(TuningState, RealignmentRunsOnAFreeCycleSetByTheInterval)
{
    // The cycle is the interval rounded up to a multiple of 500 ms, plus another 500 ms. So 1200
    // and 1500 both give 2000, 1501 gives 2500, and 0 gives 500.
    const struct {
        int32_t interval;
        std::vector<int64_t> times; // realignments of each VFO within 7600 ms
    } rows[] = {
        {2000, {2500, 5000, 7500}},
        {1200, {2000, 4000, 6000}},
        {1500, {2000, 4000, 6000}},
        {1501, {2500, 5000, 7500}},
        {0, {500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 5500, 6000, 6500, 7000, 7500}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.interval);
        // A fresh clock per row: the cycle starts when the engine is made.
        testsupport::ManualTimers timers;
        // Declared after the clock and so destroyed before it, while the engine's timers still
        // have a clock to run on.
        Rig rig;
        rig.Engine.Tuning().SetTuningInterval(row.interval);
        std::vector<int64_t> timesA, timesB;
        rig.Engine.OnTuningFrequency = [&](uint8_t vfo, int32_t) {
            (vfo == 0 ? timesA : timesB).push_back(timers.Now());
        };
        timers.Advance(7600);
        EXPECT_EQ(timesA, row.times);
        EXPECT_EQ(timesB, row.times);
        EXPECT_TRUE(Commands(rig).isEmpty());
    }
}

TEST_F(TuningState, TuningActivityDoesNotResetTheCycle)
{
    Rig rig;
    TTuning& tuning = rig.Engine.Tuning();
    Timers.Advance(2400);
    // This step comes 100 ms before the cycle that began with the engine ends at 2500 ms. The flag
    // therefore lasts 100 ms, not a whole cycle.
    tuning.TuneUpA();
    Timers.Advance(99);
    EXPECT_TRUE(tuning.IsTuningA());
    Timers.Advance(1);
    EXPECT_FALSE(tuning.IsTuningA());
    // The offline step moved the engine as well, so realignment finds the same frequency.
    EXPECT_EQ(tuning.FrequencyA(), 7000100);
}

TEST_F(TuningState, ResolutionStepsThroughTheDecadesOnly)
{
    // The steps are 1, 10, 100, 1000 and 10000, and both ends hold. A value outside that ladder,
    // such as 50, 0 or -10, is left as it is in either direction.
    const struct {
        int32_t start;
        bool up;
        int32_t result;
    } rows[] = {
        {1, true, 10},      {10, true, 100},   {100, true, 1000}, {1000, true, 10000}, {10000, true, 10000},
        {10000, false, 1000}, {1000, false, 100}, {100, false, 10}, {10, false, 1},      {1, false, 1},
        {50, false, 50},    {50, true, 50},    {0, true, 0},      {-10, false, -10},
    };
    for (uint8_t vfo : {0, 1}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << "vfo " << int(vfo) << " from " << row.start << (row.up ? " up" : " down"));
            Rig rig;
            TTuning& tuning = rig.Engine.Tuning();
            tuning.SetResolution(vfo, row.start);
            // Hooked up after the starting value is set, so that setting it is not counted as an
            // event.
            rig.Record(rig.Engine.OnResolution, "OnResolution");
            if (vfo == 0)
                row.up ? tuning.ResolutionAUp() : tuning.ResolutionADown();
            else
                row.up ? tuning.ResolutionBUp() : tuning.ResolutionBDown();
            const int32_t result = vfo == 0 ? tuning.ResolutionA() : tuning.ResolutionB();
            EXPECT_EQ(result, row.result);
            const QStringList expected =
                row.result == row.start ? QStringList{} : QStringList{Ev("OnResolution", vfo, row.result)};
            EXPECT_EQ(rig.Events, expected);
            EXPECT_EQ(vfo == 0 ? tuning.ResolutionB() : tuning.ResolutionA(), 100) << "the other VFO stays";
        }
    }
}

TEST_F(TuningState, AnOddResolutionStillTunes)
{
    Rig rig;
    TTuning& tuning = rig.Engine.Tuning();
    tuning.SetResolutionA(50);
    tuning.TuneUpA();
    // The decades bind the up and down steps of the resolution, not tuning itself: 7000000 plus 50
    // is 7000050.
    EXPECT_EQ(tuning.FrequencyA(), 7000050);
}

TEST_F(TuningState, TuningFlagAndResolutionAnnounceChangesOnly)
{
    Rig rig;
    RecordTuningEvents(rig);
    TTuning& tuning = rig.Engine.Tuning();
    tuning.SetIsTuningB(false);
    tuning.SetIsTuningB(true);
    tuning.SetIsTuningB(true);
    tuning.SetResolutionA(100);
    tuning.SetResolutionA(5);
    tuning.SetIsTuning(2, true);
    tuning.SetResolution(2, 10);
    // Two of the seven calls are heard. The others repeat the value already held (100 is the
    // starting resolution) or name VFO index 2.
    EXPECT_EQ(rig.Events, (QStringList{Ev("OnIsTuning", 1, true), Ev("OnResolution", 0, 5)}));
    EXPECT_TRUE(tuning.IsTuningB());
    EXPECT_FALSE(tuning.IsTuningA());
}

TEST_F(TuningState, TuningTimersLiveAndDieWithTheEngine)
{
    // Counted first, because the fixture may hold timers of its own; the test looks at the
    // difference.
    const int before = Timers.LiveTimers();
    {
        Rig rig;
        EXPECT_EQ(Timers.LiveTimers(), before + 6); // four engine timers and two for tuning
    }
    EXPECT_EQ(Timers.LiveTimers(), before);
}

} // namespace
