// Shared pieces of the front panel tests: the real CAT engine on hand-driven
// timers with every outgoing command recorded, a band map and a logging
// panel that record what the panel feeds them, and a small model panel
// (the base is never created alone) that records a few of its hooks.
#pragma once

#include "core/FTCATInterface.h"
#include "panels/FTTransceiverPanelBase.h"
#include "tests/support/ManualTimers.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#ifndef MAVROTEL_QSTRING_PRINTTO
#define MAVROTEL_QSTRING_PRINTTO
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
#endif

namespace fptest {

// The engine's state as if the radio had reported it.
template <typename F>
void Reported(TFTCATInterface& engine, F&& set)
{
    engine.PrepareRX();
    set();
}

// A left click with the mouse at a point of the widget (its centre by
// default); a disabled widget never receives it.
inline void MouseClick(QWidget* widget, std::optional<QPointF> point = std::nullopt)
{
    const QPointF at = point ? *point : QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Records every call as text, e.g. "BandA 4", "FrequencyB 14025000", "Changed".
class FakeBandmap : public panels::IBandmap {
public:
    QStringList Calls;

    void SetBandA(TBand value) override { Calls << QStringLiteral("BandA %1").arg(int(value)); }
    void SetBandB(TBand value) override { Calls << QStringLiteral("BandB %1").arg(int(value)); }
    void SetFrequencyA(int32_t value) override { Calls << QStringLiteral("FrequencyA %1").arg(value); }
    void SetFrequencyB(int32_t value) override { Calls << QStringLiteral("FrequencyB %1").arg(value); }
    void SetLock(bool value) override { Calls << QStringLiteral("Lock %1").arg(int(value)); }
    void SetSplit(bool value) override { Calls << QStringLiteral("Split %1").arg(int(value)); }
    void Changed() override { Calls << QStringLiteral("Changed"); }
};

// Records every call as text, e.g. "Mode 1", "BandA 4".
class FakeLogPanel : public panels::ILogPanel {
public:
    QStringList Calls;

    void SetFrequencyA(int32_t value) override { Calls << QStringLiteral("FrequencyA %1").arg(value); }
    void SetFrequencyB(int32_t value) override { Calls << QStringLiteral("FrequencyB %1").arg(value); }
    void SetBandA(TBand value) override { Calls << QStringLiteral("BandA %1").arg(int(value)); }
    void SetBandB(TBand value) override { Calls << QStringLiteral("BandB %1").arg(int(value)); }
    void SetMode(TMode value) override { Calls << QStringLiteral("Mode %1").arg(int(value)); }
};

// The smallest model panel: every hook stays the base's, except a few that
// also count their calls so tests can see virtual dispatch and suppressed
// change events. Each calls the base first.
class TestPanel : public panels::TFTTransceiverPanelBase {
public:
    using Base = panels::TFTTransceiverPanelBase;
    using Base::Base;
    using Base::SetBarPosition;
    using Base::SetBarPositionExp;
    using Base::SetBarRange;

    int CreateWndCalls = 0;
    std::vector<TMode> ModeAReports;
    int ContourLevelAChanges = 0;
    int FilterWidthAEnters = 0;
    int FilterWidthAExits = 0;

    void CreateWnd() override
    {
        ++CreateWndCalls;
        Base::CreateWnd();
    }
    void FTCATInterfaceModeA(TMode Mode) override
    {
        Base::FTCATInterfaceModeA(Mode);
        ModeAReports.push_back(Mode);
    }
    void ContourLevelABarChange(QObject* Sender) override
    {
        Base::ContourLevelABarChange(Sender);
        ++ContourLevelAChanges;
    }
    void FilterWidthABarEnter(QObject* Sender) override
    {
        Base::FilterWidthABarEnter(Sender);
        ++FilterWidthAEnters;
    }
    void FilterWidthABarExit(QObject* Sender) override
    {
        Base::FilterWidthABarExit(Sender);
        ++FilterWidthAExits;
    }
};

// Every event of the engine.
#define FPTEST_ENGINE_EVENTS(X) \
    X(OnAFGain) X(OnAGC) X(OnAntenna) X(OnAntennaRX) X(OnAntennaTuner) X(OnAPFOffset) X(OnAttenuator) \
    X(OnAutoInformation) X(OnAutoNotch) X(OnBand) X(OnBandmapVFO) X(OnBandSelect) X(OnBargraph) X(OnBreakIn) \
    X(OnBusy) X(OnCAT) X(OnCATCommandRX) X(OnCATCommandTX) X(OnClassA) X(OnComPortState) X(OnComState) \
    X(OnContour) X(OnContourGain) X(OnContourLevel) X(OnCWBreakInDelay) X(OnCWSpot) X(OnClarifierOffset) \
    X(OnClarifierRange) X(OnClarifierRX) X(OnClarifierTX) X(OnDigitalMeter) X(OnDigitalMeterChange) \
    X(OnDimmerDisplay) X(OnDimmerMeter) X(OnDimmerSwitch) X(OnDisplay) X(OnDSPButton) X(OnFastStepA) \
    X(OnFastStepB) X(OnFilterChange) X(OnFilterWidth) X(OnFrequency) X(OnFunctionRX) X(OnFunctionTX) \
    X(OnIdentification) X(OnIFShift) X(OnIPCInformation) X(OnIPO) X(OnIsTuning) X(OnKeyPitch) X(OnKeySpeed) \
    X(OnKeyer) X(OnKeyerMemory) X(OnLockA) X(OnLockB) X(OnMemoryChannel) X(OnMemoryChannel2) X(OnMenuSettings) \
    X(OnMeter) X(OnMeterSwitch) X(OnMicGain) X(OnModeA) X(OnModeB) X(OnModeChange) X(OnMonitor) X(OnMonitorLevel) \
    X(OnMOX) X(OnMOXChange) X(OnNarrow) X(OnNoiseBlanker) X(OnNoiseBlankerLevel) X(OnNoiseReduction) \
    X(OnNoiseReductionLevel) X(OnNotch) X(OnNotchLevel) X(OnPowerControl) X(OnPowerControlWatt) \
    X(OnPLLUnlockStatus) X(OnPowerSwitch) X(OnProcessor) X(OnProcessorLevel) X(OnResolution) X(OnRFGain) \
    X(OnRadioInformationClassA) X(OnRadioInformationHiSWR) X(OnRadioInformationMainRX) X(OnRadioInformationMainTX) \
    X(OnRadioInformationMicEq) X(OnRadioInformationPlay) X(OnRadioInformationRec) X(OnRadioInformationSubRX) \
    X(OnRadioInformationSubTX) X(OnRadioStatus) X(OnRepeaterShiftA) X(OnRepeaterShiftB) X(OnRoofingFilter) \
    X(OnRotator) X(OnScan) X(OnShowMeter) X(OnShowMeterMeter) X(OnSMeter) X(OnSquelch) X(OnSubDialFunction) \
    X(OnSubReceiver) X(OnTransceiver) X(OnTransmitting) X(OnTransverterIsOn) X(OnTransverterOffset) \
    X(OnTuningFrequency) X(OnTXSet) X(OnTXWatch) X(OnVFOMemoryMode) X(OnVFOSelect) X(OnVRF) X(OnVox) \
    X(OnVoxChange) X(OnVoxDelay) X(OnVoxGain)

// Calls an event, when assigned, with value-initialised arguments.
template <typename... Args>
void RaiseDefault(const std::function<void(Args...)>& event, TFTCATInterface&)
{
    if (!event)
        return;
    std::tuple<std::remove_cvref_t<Args>...> values{};
    std::apply([&](auto&... v) { event(v...); }, values);
}
inline void RaiseDefault(const TMemoryChannelEvent& event, TFTCATInterface& engine)
{
    if (event)
        event(engine.MemoryChannel());
}

// Raises every assigned event of the engine, as a radio could.
inline void RaiseEveryEvent(TFTCATInterface& e)
{
#define FPTEST_RAISE(name) RaiseDefault(e.name, e);
    FPTEST_ENGINE_EVENTS(FPTEST_RAISE)
#undef FPTEST_RAISE
}

// The names of the engine's assigned events, e.g. "OnAFGain".
inline QStringList AssignedEvents(const TFTCATInterface& e)
{
    QStringList names;
#define FPTEST_ASSIGNED(name) \
    if (e.name)               \
        names << QStringLiteral(#name);
    FPTEST_ENGINE_EVENTS(FPTEST_ASSIGNED)
#undef FPTEST_ASSIGNED
    return names;
}

// A host window with one panel built the way the front panel host builds
// it: create, parent, CreateWnd, attach the engine, hand over the band map,
// the band plan and the logging panel, UpdateTransceiverPanel. The engine
// and its timers outlive the host, as in the program.
class FrontPanelTest : public ::testing::Test {
protected:
    testsupport::ManualTimers Timers; // first: the engine's and panel's timers come from here
    TFTCATInterface Engine;
    QStringList Sent; // every command the engine sends, ";" included
    FakeBandmap Bandmap;
    FakeLogPanel LogPanel;
    TDXBandplan Bandplan;
    QWidget Host;
    TestPanel* Panel = nullptr; // owned by Host

    FrontPanelTest()
    {
        Engine.OnCATCommandTX = [this](const QString& command) { Sent << command; };
    }

    // A new panel with its window created and nothing attached.
    TestPanel* CreatePanel()
    {
        auto* panel = new TestPanel(&Host);
        panel->CreateWnd();
        return panel;
    }

    // The host's whole sequence; the log of sent commands starts empty after it.
    void Attach()
    {
        Panel = CreatePanel();
        Panel->SetFTCATInterface(&Engine);
        Panel->SetBandmap(&Bandmap);
        Panel->SetDXSpots(&Bandplan);
        Panel->SetLogPanel(&LogPanel);
        Panel->UpdateTransceiverPanel();
        Sent.clear();
        Bandmap.Calls.clear();
        LogPanel.Calls.clear();
    }

    void DestroyPanel()
    {
        delete Panel;
        Panel = nullptr;
    }

    // As after the radio's first answer: operator changes are sent, not stored.
    void Connect()
    {
        Engine.SetComState(TComState::csConnected);
        Engine.PrepareTX();
        Sent.clear();
    }
    void GoOffline()
    {
        Engine.SetComState(TComState::csOffline);
        Engine.PrepareTX();
        Sent.clear();
    }
    // Answers of the radio, each ending in ";".
    void Answer(const QString& text) { Engine.HandleCATCommand(text); }
};

// A model panel built and hosted the way the front panel host does it, on
// the shared engine, recorder, band map and logging panel.
template <typename Model>
class ModelPanelTest : public FrontPanelTest {
protected:
    Model* P = nullptr; // owned by Host

    Model* CreateModel()
    {
        auto* panel = new Model(&Host);
        panel->CreateWnd();
        return panel;
    }

    // The host's sequence; the log of sent commands starts empty after it.
    void AttachModel()
    {
        P = CreateModel();
        P->SetFTCATInterface(&Engine);
        P->SetBandmap(&Bandmap);
        P->SetDXSpots(&Bandplan);
        P->SetLogPanel(&LogPanel);
        P->UpdateTransceiverPanel();
        Sent.clear();
    }
};

} // namespace fptest
