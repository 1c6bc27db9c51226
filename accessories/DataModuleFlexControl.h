// The knob's owner in the station program: its settings, the fifteen click
// slots and what each action does, and tuning VFO A, VFO B or the clarifier,
// optionally with a step that grows with the turning speed. Every action goes
// through the CAT engine's PrepareTX and setters, so it works in every role.
// Main thread only.
#pragma once

#include "accessories/FlexControl.h"
#include "core/DataModuleNeighbours.h"
#include "platform/core/ComPort.h"
#include "platform/core/IniFile.h"
#include "platform/core/Timer.h"

#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

class TFTCATInterface;

enum class TFlexControlKnobMode { fcVFOA, fcVFOB, fcClarifier };

class TDMFlexControl final : public IDMFlexControl {
public:
    static constexpr int kDialStepInterval = 250;
    static constexpr int kDialElapsedInterval = 100;
    static constexpr int kResyncAfterMs = 2000;
    static constexpr int kSlots = 15;
    // The largest step the acceleration gives, whatever the turning speed.
    static constexpr int32_t kMaxDialStep = 1000000;

    // The knob's port; the real serial port when none is given.
    explicit TDMFlexControl(TFTCATInterface& Engine, std::unique_ptr<platform::TComPort> Port = nullptr);
    ~TDMFlexControl() override;
    TDMFlexControl(const TDMFlexControl&) = delete;
    TDMFlexControl& operator=(const TDMFlexControl&) = delete;

    TFlexControl FlexControl;
    platform::TComPort& ComPort() { return *FComPort; }

    // --- IDMFlexControl; IniRead and IniWrite work on the settings module's file.
    void IniRead() override;
    void IniWrite() override;
    void Open() override;
    void Close() override;
    void IniRead(const platform::TMemIniFile& Ini);
    void IniWrite(platform::TMemIniFile& Ini);
    void Restart();

    // The knob's port for the main window: comOpen once the knob is open,
    // comWaiting when it did not open, ComError when it went away (it is
    // then tried every few seconds); the reason is FlexControl.PortError().
    TCOMPortEvent OnKnobPortState;

    int32_t AcceleratedTuningFactor() const { return FAcceleratedTuningFactor; }
    void SetAcceleratedTuningFactor(int32_t Value) { FAcceleratedTuningFactor = Value; }
    const QStringList& ButtonOptions() const { return FButtonOptions; }
    QString Port() const { return FPort; }
    void SetPort(const QString& Value);
    bool UseFlexControl() const { return FUseFlexControl; }
    void SetUseFlexControl(bool Value) { FUseFlexControl = Value; }
    // Click slots 1..15 (AUXS1..AUXS3, AUXD1.., AUXL1.., KnobS1, KnobS2,
    // KnobD1, KnobD2, KnobL1, KnobL2): the action number of each.
    int32_t GetOption(int Index) const;
    void SetOption(int Index, int32_t Value);

    // Carries out one action of the table (0..13); others do nothing.
    void ExecuteAction(int32_t Action);
    void FlexControlKnob(int32_t Value);
    void FlexControlSwitch(TSwitch Switch, TClickType ClickType);
    void DialStepTimerTimer();
    void DialElapsedTimerTimer();

    // The step for a turning count n at a factor, as the step timer sets it.
    static int32_t AcceleratedStep(int32_t n, int32_t Factor);
    // f cut down to the dial step's decade (10000, 1000, 100 or 10).
    static int32_t RoundToStep(int32_t f, int32_t Step);

    // --- State, for the settings dialog and tests.
    TFlexControlKnobMode KnobMode() const { return FKnobMode; }
    bool Acceleration() const { return FAcceleration; }
    int32_t DialFrequency() const { return FDialFrequency; }
    int32_t DialStep() const { return FDialStep; }
    bool Dialling() const { return FDialling; }
    int32_t ClarifierStep() const { return FClarifierStep; }
    platform::TTimer& DialStepTimer() { return *FDialStepTimer; }
    platform::TTimer& DialElapsedTimer() { return *FDialElapsedTimer; }

private:
    void TuneVFO(int32_t Value);
    void TuneClarifier(int32_t Value);

    TFTCATInterface& FEngine;
    std::unique_ptr<platform::TComPort> FComPort;
    std::unique_ptr<platform::TTimer> FDialStepTimer;
    std::unique_ptr<platform::TTimer> FDialElapsedTimer;
    QStringList FButtonOptions;
    QString FPort;
    bool FUseFlexControl = false;
    int32_t FAcceleratedTuningFactor = 31;
    std::array<int32_t, kSlots> FOptions{3, 6, 4, 10, 7, 11, 1, 5, 2, 1, 2, 0, 0, 0, 0};

    int32_t FDialFrequency = 7000000;
    int32_t FDialStep = 1;
    bool FDialling = false;
    bool FAcceleration = false;
    int32_t FElapsed = kResyncAfterMs;
    std::array<int32_t, 5> FPulses{0, 0, 0, 0, 0};
    TFlexControlKnobMode FKnobMode = TFlexControlKnobMode::fcVFOA;
    // Knob single, double and long: false picks the second slot of the pair.
    std::array<bool, 3> FKnobAlternate{false, false, false};
    int32_t FClarifierStep = 10;
};
