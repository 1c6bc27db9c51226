// The engine and the simulated radio wired both ways, as the radio data
// module wires the engine to the radio's port: the engine's commands go to
// the radio, the radio's answers come back through the port and DoRxChar.
//
// Bench keeps the line in memory: what the radio sends waits in the port
// until Settle() hands it to the engine, the way the event loop would, so a
// test decides when answers arrive (for example only after several operator
// steps). The engine's timers run on ManualTimers. PtyBench puts the real
// serial port on a pseudo-terminal instead, for the cases where the bytes'
// own timing matters; its tests wait with WaitUntil.
//
// OneEventPerChange() checks the promise the front panel relies on: every
// property the radio changed arrives as exactly one event with its new value.
#pragma once

#include "core/FTCATCommands.h"
#include "core/FTCATInterface.h"
#include "platform/serial/SerialComPort.h"
#include "tests/core/FTCATInterfaceTestFixture.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/Pty.h"
#include "tests/support/SimulatedRadio.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace e2e {

using cattest::Ev;
using testsupport::SimulatedRadio;

constexpr TTransceiver kAllModels[] = {TTransceiver::FT2000, TTransceiver::FT2000D, TTransceiver::FT950,
                                       TTransceiver::FTDX5000};

inline std::string ModelName(const ::testing::TestParamInfo<TTransceiver>& info)
{
    return cat::Traits(info.param).Name;
}

// A port whose far end is the radio in memory. Bytes the radio sends wait
// here until the engine reads them.
class RadioLine : public testsupport::FakeComPort {
public:
    // Only an open line carries the radio's bytes; the engine reads them
    // when it polls.
    void Arrive(const QByteArray& bytes)
    {
        if (Connected())
            Input += bytes;
    }
};

// The station in memory: radio, line and engine, every event recorded.
class Bench {
public:
    explicit Bench(TTransceiver model) : Radio(model)
    {
        Rec.Bind(Engine);
        Engine.OnCATCommandTX = [this](const QString& text) {
            Rec.Sent << text;
            if (Line.Connected())
                Radio.Feed(text.toLatin1());
        };
        Radio.OnOutput = [this](const QByteArray& bytes) { Line.Arrive(bytes); };
        Line.OnAfterOpen = [this] { Engine.SetComState(TComState::csOffline); };
        Line.OnAfterClose = [this] { Engine.SetCAT(false); };
        Line.Port = QStringLiteral("radio");
        Engine.SetCOMPort(&Line);
        Engine.SetUsingCOMPort(true);
    }
    ~Bench() { Engine.SetCOMPort(nullptr); }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    // Hands everything the radio sent to the engine, and what that makes
    // the radio send, until the line is quiet.
    void Settle()
    {
        for (int round = 0; Line.InputCount() > 0; ++round) {
            if (round == 1000) {
                ADD_FAILURE() << "the engine and the radio never fall quiet";
                return;
            }
            Engine.DoRxChar(Line.InputCount());
        }
    }

    // Opens the line, lets the power query connect the engine and runs one
    // full poll; afterwards the radio reports its changes (auto-information
    // on) and the logs are empty.
    ::testing::AssertionResult Connect()
    {
        Engine.SetTransceiver(Radio.Model()); // as read from the settings
        Engine.Open();
        Engine.PowerSwitchRequest();
        Settle();
        if (Engine.ComState() != TComState::csConnected || !Engine.PowerSwitch())
            return ::testing::AssertionFailure() << "the radio's power answer did not connect the engine";
        for (int step = 1; step <= 10; ++step) {
            Timers.Advance(TFTCATInterface::kRequestInterval);
            Settle();
        }
        if (Engine.RequestTimer().Enabled() || !Radio.AutoInformation())
            return ::testing::AssertionFailure() << "the full poll did not finish with auto-information on";
        ClearLogs();
        return ::testing::AssertionSuccess();
    }

    // An operator's action as a front panel does it: PrepareTX, then one
    // setter or command; then the radio's answers arrive.
    template <typename F>
    void User(F&& action)
    {
        Engine.PrepareTX();
        action(Engine);
        Settle();
    }

    void ClearLogs()
    {
        Rec.Clear();
        Radio.ClearLog();
    }
    // What the radio received since the logs were cleared.
    QByteArray Wire() const { return Radio.ReceivedText(); }
    // The events raised, the CAT monitor's copies of the answers left out.
    QStringList Announced() const
    {
        QStringList out;
        for (const QString& e : Rec.Events)
            if (!e.startsWith(u"OnCATCommandRX("))
                out << e;
        return out;
    }

    testsupport::ManualTimers Timers; // first: the engine's timers come from here
    SimulatedRadio Radio;
    RadioLine Line;
    TFTCATInterface Engine;
    cattest::Recorder Rec;
};

// A property the front panel shows and the event that announces it; the
// event's text is Event followed by the value and ")".
struct Watched {
    const char* Name;
    QString (*Get)(const TFTCATInterface&);
    const char* Event;
};

template <typename T>
QString Text(T v)
{
    return cattest::Arg(v);
}

#define E2E_WATCH(name, expr, event) {name, [](const TFTCATInterface& e) { return Text(expr); }, event}

inline const std::vector<Watched>& WatchList()
{
    static const std::vector<Watched> list{
        E2E_WATCH("FrequencyA", e.FrequencyA(), "OnFrequency(0,"),
        E2E_WATCH("FrequencyB", e.FrequencyB(), "OnFrequency(1,"),
        E2E_WATCH("BandA", e.BandA(), "OnBand(0,"),
        E2E_WATCH("BandB", e.BandB(), "OnBand(1,"),
        E2E_WATCH("TuningFrequencyA", e.Tuning().FrequencyA(), "OnTuningFrequency(0,"),
        E2E_WATCH("TuningFrequencyB", e.Tuning().FrequencyB(), "OnTuningFrequency(1,"),
        E2E_WATCH("IsTuningA", e.Tuning().IsTuningA(), "OnIsTuning(0,"),
        E2E_WATCH("IsTuningB", e.Tuning().IsTuningB(), "OnIsTuning(1,"),
        E2E_WATCH("ModeA", e.ModeA(), "OnModeA("),
        E2E_WATCH("ModeB", e.ModeB(), "OnModeB("),
        E2E_WATCH("ModeType", e.ModeType(), "OnModeChange("),
        E2E_WATCH("FunctionTX", e.FunctionTX(), "OnFunctionTX("),
        E2E_WATCH("FunctionRX", e.FunctionRX(), "OnFunctionRX("),
        E2E_WATCH("VFOSelect", e.VFOSelect(), "OnVFOSelect("),
        E2E_WATCH("ClarifierRX", e.ClarifierRX(), "OnClarifierRX("),
        E2E_WATCH("ClarifierTX", e.ClarifierTX(), "OnClarifierTX("),
        E2E_WATCH("ClarifierOffset", e.ClarifierOffset(), "OnClarifierOffset("),
        E2E_WATCH("LockA", e.LockA(), "OnLockA("),
        E2E_WATCH("LockB", e.LockB(), "OnLockB("),
        E2E_WATCH("FastStepA", e.FastStepA(), "OnFastStepA("),
        E2E_WATCH("FastStepB", e.FastStepB(), "OnFastStepB("),
        E2E_WATCH("AntennaA", e.AntennaA(), "OnAntenna(0,"),
        E2E_WATCH("AntennaB", e.AntennaB(), "OnAntenna(1,"),
        E2E_WATCH("AntennaRX", e.AntennaRX(), "OnAntennaRX("),
        E2E_WATCH("MOX", e.MOX(), "OnMOX("),
        E2E_WATCH("AFGainA", e.RX().AFGainA(), "OnAFGain(0,"),
        E2E_WATCH("AFGainB", e.RX().AFGainB(), "OnAFGain(1,"),
        E2E_WATCH("RFGainA", e.RX().RFGainA(), "OnRFGain(0,"),
        E2E_WATCH("RFGainB", e.RX().RFGainB(), "OnRFGain(1,"),
        E2E_WATCH("AGCA", e.RX().AGCA(), "OnAGC(0,"),
        E2E_WATCH("AGCB", e.RX().AGCB(), "OnAGC(1,"),
        E2E_WATCH("AttenuatorA", e.RX().AttenuatorA(), "OnAttenuator(0,"),
        E2E_WATCH("AttenuatorB", e.RX().AttenuatorB(), "OnAttenuator(1,"),
        E2E_WATCH("IFShiftA", e.RX().IFShiftA(), "OnIFShift(0,"),
        E2E_WATCH("IFShiftB", e.RX().IFShiftB(), "OnIFShift(1,"),
        E2E_WATCH("RoofingFilterA", e.RX().RoofingFilterA(), "OnRoofingFilter(0,"),
        E2E_WATCH("RoofingFilterB", e.RX().RoofingFilterB(), "OnRoofingFilter(1,"),
        E2E_WATCH("ContourA", e.RX().ContourA(), "OnContour(0,"),
        E2E_WATCH("NoiseBlankerA", e.RX().NoiseBlankerA(), "OnNoiseBlanker(0,"),
        E2E_WATCH("NotchA", e.RX().NotchA(), "OnNotch(0,"),
        E2E_WATCH("NotchLevelA", e.RX().NotchLevelA(), "OnNotchLevel(0,"),
        E2E_WATCH("NotchLevelB", e.RX().NotchLevelB(), "OnNotchLevel(1,"),
        E2E_WATCH("NarrowA", e.RX().NarrowA(), "OnNarrow(0,"),
        E2E_WATCH("NarrowB", e.RX().NarrowB(), "OnNarrow(1,"),
        E2E_WATCH("VRFA", QString("%1,%2,%3").arg(int(e.RX().VRF().VRFTypeA())).arg(int(e.RX().VRF().StateA()))
                              .arg(e.RX().VRF().PositionA()), "OnVRF(0,"),
        E2E_WATCH("PowerControl", e.TX().PowerControl(), "OnPowerControl("),
        E2E_WATCH("PowerControlWatt", e.TX().PowerControlWatt(), "OnPowerControlWatt("),
        E2E_WATCH("MicGain", e.TX().MicGain(), "OnMicGain("),
        E2E_WATCH("Processor", e.TX().Processor(), "OnProcessor("),
        E2E_WATCH("Vox", e.TX().Vox(), "OnVox("),
        E2E_WATCH("VoxDelay", e.TX().VoxDelay(), "OnVoxDelay("),
        E2E_WATCH("VoxGain", e.TX().VoxGain(), "OnVoxGain("),
        E2E_WATCH("Monitor", e.TX().Monitor(), "OnMonitor("),
        E2E_WATCH("CWBreakInDelay", e.TX().CWBreakInDelay(), "OnCWBreakInDelay("),
        E2E_WATCH("ClassA", e.TX().ClassA(), "OnClassA("),
        E2E_WATCH("Keyer", e.Keyer().Keyer(), "OnKeyer("),
        E2E_WATCH("KeySpeed", e.Keyer().KeySpeed(), "OnKeySpeed("),
        E2E_WATCH("KeyPitch", e.Keyer().KeyPitch(), "OnKeyPitch("),
        E2E_WATCH("KeyerMemory1", e.Keyer().KeyerMemory1(), "OnKeyerMemory(1,"),
        E2E_WATCH("KeyerMemory2", e.Keyer().KeyerMemory2(), "OnKeyerMemory(2,"),
        E2E_WATCH("KeyerMemory5", e.Keyer().KeyerMemory5(), "OnKeyerMemory(5,"),
    };
    return list;
}

#undef E2E_WATCH

using Snapshot = std::map<std::string, QString>;
// Property name → value after the action.
using Changes = std::map<std::string, QString>;

inline Snapshot Take(const TFTCATInterface& e)
{
    Snapshot s;
    for (const Watched& w : WatchList())
        s[w.Name] = w.Get(e);
    return s;
}

// Exactly the expected properties changed, to the expected values; each
// changed one was announced by exactly one event with its new value, and
// that was the last event about it; no event repeats the one before it;
// and an unchanged property never ends announced with another value.
inline ::testing::AssertionResult OneEventPerChange(const Snapshot& before, const TFTCATInterface& e,
                                                    const QStringList& events, const Changes& expected)
{
    QStringList faults;
    for (const Watched& w : WatchList()) {
        const QString now = w.Get(e);
        const bool changed = now != before.at(w.Name);
        const auto want = expected.find(w.Name);
        if (want != expected.end() && want->second != now)
            faults << QStringLiteral("%1 is %2, expected %3").arg(w.Name, now, want->second);
        else if (want == expected.end() && changed)
            faults << QStringLiteral("%1 changed unexpectedly %2 -> %3").arg(w.Name, before.at(w.Name), now);

        const QString prefix = QString::fromLatin1(w.Event);
        QStringList values;
        for (const QString& ev : events)
            if (ev.startsWith(prefix))
                values << ev.mid(prefix.size()).chopped(1);
        for (qsizetype i = 1; i < values.size(); ++i)
            if (values[i] == values[i - 1])
                faults << QStringLiteral("%1 announced %2 twice in a row").arg(w.Name, values[i]);
        if (changed && (values.count(now) != 1 || values.last() != now))
            faults << QStringLiteral("%1 -> %2 announced as [%3]").arg(w.Name, now, values.join(u' '));
        if (!changed && !values.isEmpty() && values.last() != now)
            faults << QStringLiteral("%1 stays %2 but was announced as [%3]").arg(w.Name, now, values.join(u' '));
    }
    if (faults.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults.join(u"; ").toStdString() << "\n  events: "
                                         << events.join(u' ').toStdString();
}

// One operator action of a table: what reaches the radio, and what comes back.
struct Operation {
    const char* Name;
    std::function<void(TFTCATInterface&)> Setup; // an earlier operator action, settled before the one tested
    std::function<void(TFTCATInterface&)> Act;   // runs after PrepareTX
    QByteArray Wire;                             // exactly what the radio receives
    Changes Expected;                            // watched properties that change, with their new values
    std::function<void(Bench&)> Check = nullptr; // anything else to look at afterwards
};

// Runs one operation on a freshly connected radio of the model.
inline void RunOperation(TTransceiver model, const Operation& op)
{
    SCOPED_TRACE(op.Name);
    Bench b(model);
    ASSERT_TRUE(b.Connect());
    if (op.Setup) {
        b.User(op.Setup);
        b.ClearLogs();
    }
    const Snapshot before = Take(b.Engine);
    b.User(op.Act);
    EXPECT_EQ(b.Wire(), op.Wire);
    EXPECT_TRUE(OneEventPerChange(before, b.Engine, b.Announced(), op.Expected));
    EXPECT_TRUE(b.Engine.UserCommand()) << "ready for the next operator request";
    if (op.Check)
        op.Check(b);
}

// The real serial port on a pseudo-terminal, the radio on its master.
class PtyBench {
public:
    explicit PtyBench(TTransceiver model) : Radio(model)
    {
        Port.BaudRate = platform::TBaudRate::br38400;
        Port.StopBits = platform::TStopBits::sbTwoStopBits;
        Rec.Bind(Engine);
        Port.OnRxChar = [this](int count) { Engine.DoRxChar(count); };
        Port.OnAfterOpen = [this] { Engine.SetComState(TComState::csOffline); };
        Port.OnAfterClose = [this] { Engine.SetCAT(false); };
        Engine.OnCATCommandTX = [this](const QString& text) {
            Rec.Sent << text;
            if (Port.Connected())
                Port.Write(text.toLatin1());
        };
        Engine.SetCOMPort(&Port);
        Engine.SetUsingCOMPort(true);
    }
    ~PtyBench() { Engine.SetCOMPort(nullptr); }
    PtyBench(const PtyBench&) = delete;
    PtyBench& operator=(const PtyBench&) = delete;

    // Opens the line and runs the power query and one full poll, as Bench does.
    ::testing::AssertionResult Connect()
    {
        QString error;
        if (!Radio.OpenPty(&error))
            return ::testing::AssertionFailure() << "no pseudo-terminal: " << error.toStdString();
        Port.Port = Radio.PortName();
        Engine.SetTransceiver(Radio.Model());
        if (!Engine.Open())
            return ::testing::AssertionFailure() << "the port did not open";
        Engine.PowerSwitchRequest();
        if (!testsupport::WaitUntil([&] { return Engine.PowerSwitch(); }))
            return ::testing::AssertionFailure() << "no power answer";
        const QByteArray lastStep = QByteArray(cat::Traits(Radio.Model()).ParameterRequests->back()) + ';';
        for (int step = 1; step <= 10; ++step)
            Timers.Advance(TFTCATInterface::kRequestInterval);
        if (!testsupport::WaitUntil([&] { return Radio.ReceivedText().contains(lastStep) && Radio.AutoInformation(); }))
            return ::testing::AssertionFailure() << "the full poll did not reach the radio";
        // The poll is over once its last query is answered.
        const QString lastMenu = QString::fromLatin1(lastStep).section(u';', -2, -2);
        if (!testsupport::WaitUntil([&] { return Rec.Events.filter(lastMenu).size() > 0; }))
            return ::testing::AssertionFailure() << "the poll's last answer never came";
        Rec.Clear();
        Radio.ClearLog();
        return ::testing::AssertionSuccess();
    }

    testsupport::ManualTimers Timers; // first: the engine's timers come from here
    SimulatedRadio Radio;
    platform::TSerialComPort Port;
    TFTCATInterface Engine;
    cattest::Recorder Rec;
};

} // namespace e2e
