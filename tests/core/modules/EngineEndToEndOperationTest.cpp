// Operating a simulated radio of each model through the engine's public
// setters as a front panel does: tuning both VFOs, band and mode, split,
// clarifier, lock. For each action: the exact text the radio received, and
// every property the radio's answers changed arrives as one event.
#include "tests/core/modules/EngineEndToEndFixture.h"

using namespace e2e;

namespace {

using E = TFTCATInterface;
using M = TTransceiver;

template <typename T>
QString O(T v)
{
    return QString::number(static_cast<int>(v));
}

// The radio starts on 14.025 MHz CW (VFO A) and 7.050 MHz USB (VFO B),
// transmitting on A, clarifier off and centred, nothing locked.
std::vector<Operation> Operations(M model)
{
    const bool dx5000 = model == M::FTDX5000;
    const bool ft950 = model == M::FT950;
    // After a mode report of VFO B the FT DX 5000 asks for the sub receiver's width.
    const QByteArray subQueries = dx5000 ? "SH1;NA1;" : "";
    const QString cw = O(TMode::mdCW), usb = O(TMode::mdUSB), fsk = O(TMode::mdFSK);
    const QString phone = O(TModeType::mtPhone);

    std::vector<Operation> ops{
        {"TuneVFOAUp", nullptr, [](E& e) { e.Tuning().TuneUpA(); }, "FA14025100;",
         {{"FrequencyA", "14025100"}, {"TuningFrequencyA", "14025100"}, {"IsTuningA", "1"}}},
        {"TuneVFOBDown", nullptr, [](E& e) { e.Tuning().TuneDownB(); }, "FB07049900;",
         {{"FrequencyB", "7049900"}, {"TuningFrequencyB", "7049900"}, {"IsTuningB", "1"}}},
        {"VFOAToAnotherBand", nullptr, [](E& e) { e.SetFrequencyA(21074000); }, "FA21074000;",
         {{"FrequencyA", "21074000"}, {"TuningFrequencyA", "21074000"}, {"BandA", O(TBand::bd15)}}},
        {"VFOBAboveTheRange", nullptr, [](E& e) { e.SetFrequencyB(70000000); }, "FB60000000;",
         {{"FrequencyB", "60000000"}, {"TuningFrequencyB", "60000000"}, {"BandB", O(TBand::bdAll)}}},
        {"BandKey", nullptr, [](E& e) { e.BandSelect(TBand::bd40); }, "BS03;",
         {{"FrequencyA", "7010000"}, {"TuningFrequencyA", "7010000"}, {"BandA", O(TBand::bd40)}}},
        {"BandUpMain", nullptr, [](E& e) { e.BandUp(0); }, "BU0;",
         {{"FrequencyA", "18070000"}, {"TuningFrequencyA", "18070000"}, {"BandA", O(TBand::bd17)}}},
        {"BandDownSub", nullptr, [](E& e) { e.BandDown(1); }, "BD1;",
         {{"FrequencyB", "5357000"}, {"TuningFrequencyB", "5357000"}, {"BandB", O(TBand::bd60)}}},
        {"BandKeyBackToTheStack",
         [](E& e) { e.BandSelect(TBand::bd40); },
         [](E& e) { e.BandSelect(TBand::bd20); }, "BS05;",
         {{"FrequencyA", "14025000"}, {"TuningFrequencyA", "14025000"}, {"BandA", O(TBand::bd20)}}},
        {"ModeAToUSB", nullptr, [](E& e) { e.SetModeA(TMode::mdUSB); }, "MD02;SH0;NA0;",
         {{"ModeA", usb}, {"ModeType", phone}}},
        {"ModeBToRTTY", nullptr, [](E& e) { e.SetModeB(TMode::mdFSK); }, "MD16;" + subQueries,
         // The FT-950 has no mode command for VFO B: it refuses, nothing changes.
         ft950 ? Changes{} : Changes{{"ModeB", fsk}}},
        {"SplitOn", nullptr, [](E& e) { e.SetFunctionTX(TVFO::vfoB); }, "FT3;", {{"FunctionTX", O(TVFO::vfoB)}}},
        {"SplitOff", [](E& e) { e.SetFunctionTX(TVFO::vfoB); }, [](E& e) { e.SetFunctionTX(TVFO::vfoA); }, "FT2;",
         {{"FunctionTX", O(TVFO::vfoA)}}},
        {"QuickSplit", nullptr, [](E& e) { e.QuickSplit(); }, "QS;" + subQueries,
         ft950 ? Changes{{"FrequencyB", "14030000"}, {"TuningFrequencyB", "14030000"}, {"BandB", O(TBand::bd20)},
                         {"FunctionTX", O(TVFO::vfoB)}}
               : Changes{{"FrequencyB", "14030000"}, {"TuningFrequencyB", "14030000"}, {"BandB", O(TBand::bd20)},
                         {"FunctionTX", O(TVFO::vfoB)}, {"ModeB", cw}}},
        {"SelectVFOB", nullptr, [](E& e) { e.SetVFOSelect(TVFO::vfoB); }, "VS1;", {{"VFOSelect", "1"}}},
        {"ClarifierRXOn", nullptr, [](E& e) { e.SetClarifierRX(true); }, "RT1;", {{"ClarifierRX", "1"}}},
        {"ClarifierTXOn", nullptr, [](E& e) { e.SetClarifierTX(true); }, "XT1;", {{"ClarifierTX", "1"}}},
        // The offset comes back in an information record, which asks for its memory channel.
        {"ClarifierStepUp", nullptr, [](E& e) { e.SetClarifier(20); }, "RU0020;MR001;", {{"ClarifierOffset", "20"}}},
        {"ClarifierStepDown", nullptr, [](E& e) { e.SetClarifier(-150); }, "RD0150;MR001;",
         {{"ClarifierOffset", "-150"}}},
        {"ClarifierClear", [](E& e) { e.SetClarifier(-150); }, [](E& e) { e.ClarifierClear(); }, "RC;MR001;",
         {{"ClarifierOffset", "0"}}},
        {"LockVFOA", nullptr, [](E& e) { e.SetLockA(true); }, "LK1;", {{"LockA", "1"}}},
        {"UnlockVFOA", [](E& e) { e.SetLockA(true); }, [](E& e) { e.SetLockA(false); }, "LK0;", {{"LockA", "0"}}},
        {"LockVFOB", nullptr, [](E& e) { e.SetLockB(true); }, dx5000 ? "LK6;" : "LK2;", {{"LockB", "1"}}},
        {"UnlockVFOB", [](E& e) { e.SetLockB(true); }, [](E& e) { e.SetLockB(false); }, dx5000 ? "LK4;" : "LK3;",
         {{"LockB", "0"}}},
        {"AntennaMain", nullptr, [](E& e) { e.SetAntennaA(TAntenna::ant2); }, "AN02;",
         {{"AntennaA", O(TAntenna::ant2)}}},
        // The antenna key steps the selected VFO's antenna downwards. Only
        // the FT DX 5000 has a sub receiver antenna (on 2 here); the others
        // start from antenna 1 and refuse.
        {"AntennaKeyOnVFOB", [](E& e) { e.SetVFOSelect(TVFO::vfoB); }, [](E& e) { e.AntennaUp(); },
         dx5000 ? "AN11;" : "AN14;", dx5000 ? Changes{{"AntennaB", O(TAntenna::ant1)}} : Changes{}},
        {"ReceiveAntenna", nullptr, [](E& e) { e.SetAntennaRX(true); }, "AN05;", {{"AntennaRX", "1"}}},
        {"MOXOn", nullptr, [](E& e) { e.SetMOX(true); }, "MX1;", {{"MOX", "1"}}},
        {"FastStepVFOB", nullptr, [](E& e) { e.SetFastStepB(true); }, dx5000 ? "FS6;" : "FS2;", {{"FastStepB", "1"}}},
        // Other models copy B to A by swapping and copying back: B passes
        // through A's values and returns, and says so.
        {"VFOBToA", nullptr, [](E& e) { e.VFOBToA(); }, dx5000 ? "BA;SH0;NA0;" : "SV;AB;SH0;NA0;",
         {{"FrequencyA", "7050000"}, {"TuningFrequencyA", "7050000"}, {"BandA", O(TBand::bd40)}, {"ModeA", usb},
          {"ModeType", phone}}},
        {"SwapVFOs", nullptr, [](E& e) { e.SwapVFOs(); }, "SV;SH0;NA0;" + subQueries,
         ft950 ? Changes{{"FrequencyA", "7050000"}, {"TuningFrequencyA", "7050000"}, {"BandA", O(TBand::bd40)},
                         {"FrequencyB", "14025000"}, {"TuningFrequencyB", "14025000"}, {"BandB", O(TBand::bd20)},
                         {"ModeA", usb}, {"ModeType", phone}}
               : Changes{{"FrequencyA", "7050000"}, {"TuningFrequencyA", "7050000"}, {"BandA", O(TBand::bd40)},
                         {"FrequencyB", "14025000"}, {"TuningFrequencyB", "14025000"}, {"BandB", O(TBand::bd20)},
                         {"ModeA", usb}, {"ModeType", phone}, {"ModeB", cw}}},
    };
    return ops;
}

class EngineEndToEndOperation : public ::testing::TestWithParam<M> {};

TEST_P(EngineEndToEndOperation, EachActionGoesOnTheWireAndComesBackAsOneEventPerChange)
{
    for (Operation op : Operations(GetParam())) {
        // Whatever the action, the engine then holds what the radio holds.
        op.Check = [](Bench& b) {
            EXPECT_EQ(b.Engine.FrequencyA(), b.Radio.Value("FA").toInt());
            EXPECT_EQ(b.Engine.FrequencyB(), b.Radio.Value("FB").toInt());
            EXPECT_EQ(b.Engine.Split(), b.Radio.Value("FT") == "1");
        };
        RunOperation(GetParam(), op);
    }
}

TEST_P(EngineEndToEndOperation, TheRadiosOwnKnobIsFollowedWithoutAnyCommand)
{
    Bench b(GetParam());
    ASSERT_TRUE(b.Connect());
    const Snapshot before = Take(b.Engine);
    b.Radio.SetValue("FA", "14074000");
    b.Radio.SetValue("MD0", "2");
    b.Radio.SetValue("FT", "1");
    b.Settle();
    EXPECT_TRUE(OneEventPerChange(before, b.Engine, b.Announced(),
                                  {{"FrequencyA", "14074000"},
                                   {"TuningFrequencyA", "14074000"},
                                   {"ModeA", O(TMode::mdUSB)},
                                   {"ModeType", O(TModeType::mtPhone)},
                                   {"FunctionTX", O(TVFO::vfoB)}}));
    // Only the width queries that follow a mode report went out.
    EXPECT_EQ(b.Wire(), "SH0;NA0;");
}

// The front panel's power key flips the engine's power switch. A radio
// switched off goes silent, so the engine cannot wait for its word: the
// switch shows off at once, and the same key switches the radio on again.
TEST_P(EngineEndToEndOperation, SwitchedOffFromThePanelTheRadioComesBackOnTheSameKey)
{
    Bench b(GetParam());
    ASSERT_TRUE(b.Connect());
    const auto powerKey = [&] { b.User([](E& e) { e.SetPowerSwitch(!e.PowerSwitch()); }); };
    const auto runFor = [&](int ms) {
        for (int t = 0; t < ms; t += 50) {
            b.Timers.Advance(50);
            b.Settle();
        }
    };

    powerKey();
    EXPECT_EQ(b.Wire(), "PS0;");
    EXPECT_FALSE(b.Radio.PowerOn());
    EXPECT_EQ(b.Engine.ComState(), TComState::csOffline);
    EXPECT_FALSE(b.Engine.PowerSwitch());
    EXPECT_EQ(b.Announced().count(Ev("OnPowerSwitch", false)), 1);

    // While it is off the panel's changes stay local; the radio hears only the power queries.
    b.ClearLogs();
    b.User([](E& e) { e.SetFrequencyA(7100000); });
    EXPECT_EQ(b.Engine.FrequencyA(), 7100000);
    runFor(4000);
    EXPECT_EQ(b.Wire(), "PS;");
    EXPECT_EQ(b.Engine.ComState(), TComState::csOffline);

    b.ClearLogs();
    powerKey();
    EXPECT_EQ(b.Wire(), "PS1;");
    EXPECT_TRUE(b.Radio.PowerOn());
    // The next power query finds it on, and a full poll brings its state back.
    runFor(4000);
    EXPECT_EQ(b.Engine.ComState(), TComState::csConnected);
    EXPECT_TRUE(b.Engine.PowerSwitch());
    EXPECT_EQ(b.Announced().count(Ev("OnPowerSwitch", true)), 1);
    EXPECT_EQ(b.Engine.FrequencyA(), b.Radio.Value("FA").toInt());
    EXPECT_EQ(b.Announced().count(Ev("OnFrequency", 0, b.Engine.FrequencyA())), 1);
    EXPECT_TRUE(b.Wire().contains(QByteArray(cat::Traits(GetParam()).ParameterRequests->back()) + ';'));
}

// The dial steps ahead of the radio: several steps leave before any echo
// returns, the echoes do not pull the dial back, and the 500 ms timer of
// that VFO realigns the dial with the radio on its free cycle.
TEST_P(EngineEndToEndOperation, TuningRunsAheadOfTheRadioAndTheTimerRealignsIt)
{
    for (const uint8_t vfo : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(vfo == 0 ? "VFO A" : "VFO B");
        Bench b(GetParam());
        ASSERT_TRUE(b.Connect());
        TTuning& tuning = b.Engine.Tuning();
        const auto up = [&] { vfo == 0 ? tuning.TuneUpA() : tuning.TuneUpB(); };
        const auto down = [&] { vfo == 0 ? tuning.TuneDownA() : tuning.TuneDownB(); };
        const auto engineHz = [&] { return vfo == 0 ? b.Engine.FrequencyA() : b.Engine.FrequencyB(); };
        const QByteArray key = vfo == 0 ? "FA" : "FB";
        const int start = b.Radio.Value(key).toInt();
        const QString tuningEvent = QStringLiteral("OnTuningFrequency(%1,").arg(vfo);
        const QString frequencyEvent = QStringLiteral("OnFrequency(%1,").arg(vfo);

        tuning.SetResolution(vfo, 1000);
        up();
        up();
        up();
        EXPECT_EQ(engineHz(), start) << "nothing stored before the radio answers";
        b.Settle();
        EXPECT_EQ(b.Wire(), QStringLiteral("%1%2;%1%3;%1%4;")
                                .arg(QString::fromLatin1(key))
                                .arg(start + 1000, 8, 10, QChar(u'0'))
                                .arg(start + 2000, 8, 10, QChar(u'0'))
                                .arg(start + 3000, 8, 10, QChar(u'0'))
                                .toLatin1());
        EXPECT_EQ(engineHz(), start + 3000);
        EXPECT_EQ(tuning.IsTuning(vfo), true);
        // Each step showed once on the dial; the echoes moved only the engine.
        EXPECT_EQ(b.Announced().filter(tuningEvent).size(), 3);
        EXPECT_EQ(b.Announced().filter(frequencyEvent).size(), 3);

        // A step and a step back before the radio answers: the radio ends
        // where the dial ends, although the engine still held that value.
        b.ClearLogs();
        up();
        down();
        b.Settle();
        EXPECT_EQ(b.Radio.Value(key).toInt(), start + 3000);
        EXPECT_EQ(engineHz(), start + 3000);

        // The operator turns the radio's own knob while the dial is held:
        // the engine follows, the dial waits for the realignment.
        b.Radio.SetValue(key, QByteArray::number(start + 7000).rightJustified(8, '0'));
        b.Settle();
        EXPECT_EQ(engineHz(), start + 7000);
        const int32_t dial = vfo == 0 ? tuning.FrequencyA() : tuning.FrequencyB();
        EXPECT_EQ(dial, start + 3000);

        b.ClearLogs();
        int ticks = 0;
        while (tuning.IsTuning(vfo) && ticks < 10) {
            b.Timers.Advance(500);
            b.Settle();
            ++ticks;
        }
        EXPECT_LE(ticks, 5) << "the realignment comes at least every 2500 ms";
        EXPECT_FALSE(tuning.IsTuning(vfo));
        EXPECT_EQ(vfo == 0 ? tuning.FrequencyA() : tuning.FrequencyB(), start + 7000);
        EXPECT_EQ(b.Wire(), "") << "realigning asks the radio nothing";
        EXPECT_TRUE(b.Announced().contains(Ev("OnIsTuning", vfo, false)));
    }
}

INSTANTIATE_TEST_SUITE_P(AllModels, EngineEndToEndOperation, ::testing::ValuesIn(kAllModels), ModelName);

// Over a real line the radio's echoes come byte by byte while the operator
// keeps turning the dial; the radio and the engine still end on the dial's
// last step, each echo announced once.
class EngineEndToEndOverPty : public ::testing::TestWithParam<M> {};

TEST_P(EngineEndToEndOverPty, FastTuningWithByteByByteEchoesEndsOnTheLastStep)
{
    PtyBench b(GetParam());
    ASSERT_TRUE(b.Connect());
    b.Radio.SetSplitOutput(true);
    TTuning& tuning = b.Engine.Tuning();
    const int start = b.Engine.FrequencyA();
    for (int i = 0; i < 5; ++i)
        tuning.TuneUpA();
    const int last = start + 500;
    const QString arrived = Ev("OnFrequency", 0, last);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return b.Rec.Events.count(arrived) == 1; }));
    // A step and a step back, both before the first byte of the step's echo is in.
    tuning.TuneUpA();
    tuning.TuneDownA();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return b.Rec.Events.count(arrived) == 2; }))
        << "radio " << b.Radio.Value("FA").toStdString() << ", engine " << b.Engine.FrequencyA();
    EXPECT_EQ(b.Radio.Value("FA").toInt(), last);
    EXPECT_EQ(b.Engine.FrequencyA(), last);
    EXPECT_EQ(tuning.FrequencyA(), last);

    QStringList announced;
    for (const QString& e : b.Rec.Events)
        if (e.startsWith(u"OnFrequency(0,"))
            announced << e;
    QStringList expected;
    for (int step = 1; step <= 6; ++step)
        expected << Ev("OnFrequency", 0, start + 100 * step);
    expected << arrived;
    EXPECT_EQ(announced, expected) << "each echo announced once, in the radio's order";
}

INSTANTIATE_TEST_SUITE_P(AllModels, EngineEndToEndOverPty, ::testing::ValuesIn(kAllModels), ModelName);

} // namespace
