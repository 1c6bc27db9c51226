// The tuning knob with three AUX buttons and three LEDs, seen as a serial
// port that speaks short ";"-ended ASCII messages. Turns the knob's messages
// into knob and button events and writes the LED commands. Main thread only.
#pragma once

#include "core/RCTypes.h"
#include "platform/core/ComPort.h"
#include "platform/core/Timer.h"
#include "platform/serial/PortLoss.h"

#include <QByteArray>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

enum class TSwitch { sKnob, sAUX1, sAUX2, sAUX3 };
enum class TClickType { ctSingle, ctDouble, ctLong };

using TFlexControlKnobEvent = std::function<void(int32_t Value)>;
using TFlexControlSwitchEvent = std::function<void(TSwitch Switch, TClickType ClickType)>;

class TFlexControl {
public:
    static constexpr int kStartInterval = 1000;
    static constexpr int kRetryInterval = platform::TPortLoss::kRetryMs;
    // Text without a ";" beyond this is no knob talking; it is dropped.
    static constexpr int kMaxPending = 64 * 1024;

    TFlexControl();
    ~TFlexControl();
    TFlexControl(const TFlexControl&) = delete;
    TFlexControl& operator=(const TFlexControl&) = delete;

    bool Active() const { return FActive; }
    void SetActive(bool Value) { Value ? Open() : Close(); }

    // LEDs 1..3 as last written.
    bool AUXLED(int Index) const { return Index >= 1 && Index <= 3 && FLED[Index - 1]; }
    void SetAUXLED(int Index, bool Value);

    platform::TComPort* COMPort() const { return FCOMPort; }
    // The driver takes the port's receive event; null unlinks it.
    void SetCOMPort(platform::TComPort* Value);

    // Once, without retry; every failure leaves the driver inactive, with
    // OnPortState comWaiting and the reason in PortError. An open driver
    // raises comOpen.
    void Open();
    void Close();
    virtual void StartTimerTimer();
    // The open knob's port went away under it (unplugged): the driver is
    // inactive, OnPortState raises ComError with the reason in PortError,
    // and the port is tried every kRetryInterval until it opens again
    // (or Close). Nothing happens while the port is open or the driver was
    // not active.
    void PortLost(const QString& Reason);
    bool Lost() const { return FLoss.Lost(); }
    // Why the port went away (its first words while lost) or did not open.
    const QString& PortError() const { return FLoss.Reason(); }
    platform::TTimer& RetryTimer() { return FLoss.RetryTimer(); }

    // Cuts the received text into messages and raises their events.
    void DoRxChar(int Count);
    const QByteArray& KnobRxBuffer() const { return FKnobRxBuffer; }
    platform::TTimer& StartTimer() { return *FStartTimer; }

    TFlexControlKnobEvent OnKnob;
    TFlexControlSwitchEvent OnSwitch;
    TCOMPortEvent OnPortState;

private:
    void Decode(const QByteArray& Message);
    void WriteText(const char* Text);

    platform::TComPort* FCOMPort = nullptr;
    std::unique_ptr<platform::TTimer> FStartTimer;
    platform::TPortLoss FLoss;
    QByteArray FKnobRxBuffer;
    std::array<bool, 3> FLED{false, false, false};
    bool FActive = false;
};
