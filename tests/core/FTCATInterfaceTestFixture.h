// Shared pieces of the engine tests: an in-memory serial port, a recorder of
// every engine event in raise order, and a fixture that owns hand-driven
// timers and one engine.
#pragma once

#include "core/FTCATInterface.h"
#include "platform/core/ComPort.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/ManualTimers.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <deque>
#include <type_traits>

#include <ostream>

// Readable failure messages for text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace cattest {

using FakeComPort = testsupport::FakeComPort;

// Ev relies on overload choice here: for bool, QString and text literals these plain functions win
// over the template below. Without the bool one a flag would reach QString::number, and without
// the const char* one a literal would not compile.
inline QString Arg(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }
inline QString Arg(const QString& v) { return v; }
inline QString Arg(const char* v) { return QString::fromLatin1(v); }
// Takes a non-const reference and returns a fixed word, so a recorded memory event shows that it
// was raised but not which channel or frequency it carried.
inline QString Arg(TMemoryChannel&) { return QStringLiteral("MemoryChannel"); }
template <typename T>
QString Arg(T v)
{
    // QString::number takes no scoped enum, hence the cast to the ordinal. As the test is
    // constexpr, the branch that would not compile for T is dropped.
    if constexpr (std::is_enum_v<T>)
        return QString::number(static_cast<int>(v));
    else
        return QString::number(v);
}

// "OnName(a,b,...)" with enums as ordinals and booleans as 0/1.
template <typename... A>
QString Ev(const char* name, A&&... args)
{
    // The comma fold appends the arguments from left to right, so Ev("OnX", true, 5) gives
    // "OnX(1,5)". With no arguments the list stays empty and the result is "OnX()".
    QStringList parts;
    ((parts << Arg(args)), ...);
    return QString::fromLatin1(name) + u'(' + parts.join(u',') + u')';
}

// Keeps raised events and sent commands in two separate lists, so a test can check the order
// within each list but not between an event and a command. The handlers set by Bind capture this,
// so a bound Recorder has to stay where it is.
class Recorder {
public:
    QStringList Events;
    QStringList Sent;

    // Assigns the handlers outright and so replaces whatever was set on the engine before. A test
    // that wants its own handler sets it after Bind, and that event then no longer reaches Events.
    void Bind(TFTCATInterface& e);
    void Clear()
    {
        Events.clear();
        Sent.clear();
    }
    // True when the expected events occur in this order (others may lie
    // between). An expectation ending in "*" matches by its beginning.
    bool HasInOrder(const QStringList& expected) const
    {
        // The position only moves forward, which is what makes the check one of order. An empty
        // expectation list is met by any log.
        qsizetype at = 0;
        for (const QString& want : expected) {
            const bool prefix = want.endsWith(u'*');
            const QString head = prefix ? want.chopped(1) : want;
            // The size test comes first, so Events is never indexed past its end.
            while (at < Events.size() && !(prefix ? Events[at].startsWith(head) : Events[at] == head))
                ++at;
            if (at >= Events.size())
                return false;
            // Steps past the matched event so that it cannot serve twice. With the log A(1), B(2),
            // A(1), the list {"A*", "A(1)"} matches entries 0 and 2; a third "A*" would fail.
            ++at;
        }
        return true;
    }
    // Compares the whole text, arguments included. The "*" ending that HasInOrder accepts has no
    // special meaning here.
    qsizetype Count(const QString& event) const { return Events.count(event); }
};

// The generic lambda fits handlers of any argument list, and #name turns the member name into the
// event text, so the two cannot drift apart. The arguments are handed on as lvalues, which lets a
// TMemoryChannel& reach its own Arg overload.
#define CATTEST_BIND(name) e.name = [this](auto&&... a) { Events << Ev(#name, a...); }

inline void Recorder::Bind(TFTCATInterface& e)
{
    // Outgoing text goes to Sent instead of Events, so it needs its own handler and stays out of
    // the macro list.
    e.OnCATCommandTX = [this](const QString& text) { Sent << text; };
    CATTEST_BIND(OnAFGain); CATTEST_BIND(OnAGC); CATTEST_BIND(OnAntenna); CATTEST_BIND(OnAntennaRX);
    CATTEST_BIND(OnAntennaTuner); CATTEST_BIND(OnAPFOffset); CATTEST_BIND(OnAttenuator);
    CATTEST_BIND(OnAutoInformation); CATTEST_BIND(OnAutoNotch); CATTEST_BIND(OnBand); CATTEST_BIND(OnBandmapVFO);
    CATTEST_BIND(OnBandSelect); CATTEST_BIND(OnBargraph); CATTEST_BIND(OnBreakIn); CATTEST_BIND(OnBusy);
    CATTEST_BIND(OnCAT); CATTEST_BIND(OnCATCommandRX); CATTEST_BIND(OnClassA); CATTEST_BIND(OnComPortState);
    CATTEST_BIND(OnComState); CATTEST_BIND(OnContour); CATTEST_BIND(OnContourGain); CATTEST_BIND(OnContourLevel);
    CATTEST_BIND(OnCWBreakInDelay); CATTEST_BIND(OnCWSpot); CATTEST_BIND(OnClarifierOffset);
    CATTEST_BIND(OnClarifierRange); CATTEST_BIND(OnClarifierRX); CATTEST_BIND(OnClarifierTX);
    CATTEST_BIND(OnDigitalMeter); CATTEST_BIND(OnDigitalMeterChange); CATTEST_BIND(OnDimmerDisplay);
    CATTEST_BIND(OnDimmerMeter); CATTEST_BIND(OnDimmerSwitch); CATTEST_BIND(OnDisplay); CATTEST_BIND(OnDSPButton);
    CATTEST_BIND(OnFastStepA); CATTEST_BIND(OnFastStepB); CATTEST_BIND(OnFilterChange); CATTEST_BIND(OnFilterWidth);
    CATTEST_BIND(OnFrequency); CATTEST_BIND(OnFunctionRX); CATTEST_BIND(OnFunctionTX);
    CATTEST_BIND(OnIdentification); CATTEST_BIND(OnIFShift); CATTEST_BIND(OnIPCInformation); CATTEST_BIND(OnIPO);
    CATTEST_BIND(OnIsTuning); CATTEST_BIND(OnKeyPitch); CATTEST_BIND(OnKeySpeed); CATTEST_BIND(OnKeyer);
    CATTEST_BIND(OnKeyerMemory); CATTEST_BIND(OnLockA); CATTEST_BIND(OnLockB); CATTEST_BIND(OnMemoryChannel);
    CATTEST_BIND(OnMemoryChannel2); CATTEST_BIND(OnMenuSettings); CATTEST_BIND(OnMeter);
    CATTEST_BIND(OnMeterSwitch); CATTEST_BIND(OnMicGain); CATTEST_BIND(OnModeA); CATTEST_BIND(OnModeB);
    CATTEST_BIND(OnModeChange); CATTEST_BIND(OnMonitor); CATTEST_BIND(OnMonitorLevel); CATTEST_BIND(OnMOX);
    CATTEST_BIND(OnMOXChange); CATTEST_BIND(OnNarrow); CATTEST_BIND(OnNoiseBlanker);
    CATTEST_BIND(OnNoiseBlankerLevel); CATTEST_BIND(OnNoiseReduction); CATTEST_BIND(OnNoiseReductionLevel);
    CATTEST_BIND(OnNotch); CATTEST_BIND(OnNotchLevel); CATTEST_BIND(OnPowerControl);
    CATTEST_BIND(OnPowerControlWatt); CATTEST_BIND(OnPLLUnlockStatus); CATTEST_BIND(OnPowerSwitch);
    CATTEST_BIND(OnProcessor); CATTEST_BIND(OnProcessorLevel); CATTEST_BIND(OnResolution); CATTEST_BIND(OnRFGain);
    CATTEST_BIND(OnRadioInformationClassA); CATTEST_BIND(OnRadioInformationHiSWR);
    CATTEST_BIND(OnRadioInformationMainRX); CATTEST_BIND(OnRadioInformationMainTX);
    CATTEST_BIND(OnRadioInformationMicEq); CATTEST_BIND(OnRadioInformationPlay);
    CATTEST_BIND(OnRadioInformationRec); CATTEST_BIND(OnRadioInformationSubRX);
    CATTEST_BIND(OnRadioInformationSubTX); CATTEST_BIND(OnRadioStatus); CATTEST_BIND(OnRepeaterShiftA);
    CATTEST_BIND(OnRepeaterShiftB); CATTEST_BIND(OnRoofingFilter); CATTEST_BIND(OnRotator); CATTEST_BIND(OnScan);
    CATTEST_BIND(OnShowMeter); CATTEST_BIND(OnShowMeterMeter); CATTEST_BIND(OnSMeter); CATTEST_BIND(OnSquelch);
    CATTEST_BIND(OnSubDialFunction); CATTEST_BIND(OnSubReceiver); CATTEST_BIND(OnTransceiver);
    CATTEST_BIND(OnTransmitting); CATTEST_BIND(OnTransverterIsOn); CATTEST_BIND(OnTransverterOffset);
    CATTEST_BIND(OnTuningFrequency); CATTEST_BIND(OnTXSet); CATTEST_BIND(OnTXWatch); CATTEST_BIND(OnVFOMemoryMode);
    CATTEST_BIND(OnVFOSelect); CATTEST_BIND(OnVRF); CATTEST_BIND(OnVox); CATTEST_BIND(OnVoxChange);
    CATTEST_BIND(OnVoxDelay); CATTEST_BIND(OnVoxGain);
}

#undef CATTEST_BIND

// One engine on hand-driven timers, every event recorded.
class EngineTest : public ::testing::Test {
protected:
    testsupport::ManualTimers Timers; // before the engine: its timers come from here
    TFTCATInterface Engine;
    Recorder Rec;

    // Runs after the engine is fully constructed, so anything raised during its construction is
    // not in the log.
    EngineTest() { Rec.Bind(Engine); }

    // As after a first answer of the radio, with the log cleared.
    void Connect()
    {
        // The state is set before PrepareTX because the flags that InOperatorMode expects after
        // PrepareTX depend on whether the engine is connected.
        Engine.SetComState(TComState::csConnected);
        Engine.PrepareTX();
        Rec.Clear();
    }
    void GoOffline()
    {
        Engine.SetComState(TComState::csOffline);
        Engine.PrepareTX();
        Rec.Clear();
    }
    // Clears both lists, including what was recorded before the call, so a test picks its model
    // before the steps it wants to check.
    void SetModel(TTransceiver model)
    {
        Engine.SetTransceiver(model);
        Rec.Clear();
    }
    void Answer(const QString& text) { Engine.HandleCATCommand(text); }
    // An operator's request: PrepareTX, then one setter or command.
    template <typename F>
    void User(F&& f)
    {
        // Without this the call in f would run under whatever flags the last answer left behind,
        // and could be taken for a report from the radio.
        Engine.PrepareTX();
        f();
    }
    // Ready for user commands in operator mode: flags as after PrepareTX.
    bool InOperatorMode() const
    {
        // Connected, this wants UserCommand set and CmdRcvd clear. In every other state it wants
        // the reverse, UserCommand clear and CmdRcvd set.
        const bool connected = Engine.ComState() == TComState::csConnected;
        return Engine.UserCommand() == connected && Engine.CmdRcvd() == !connected;
    }
};

} // namespace cattest
