// A timer with the semantics the program was written against: enabling a
// running timer keeps it running (unlike QTimer::start, which restarts it),
// changing the interval of a running timer restarts it, and OnTimer is one
// listener. Timers are made through a factory so tests can drive time by
// hand instead of sleeping.
#pragma once

#include <functional>
#include <memory>

namespace platform {

class TTimer {
public:
    virtual ~TTimer() = default;

    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetInterval(int milliseconds) = 0;
    virtual int Interval() const = 0;

    std::function<void()> OnTimer;

protected:
    void Fire()
    {
        if (OnTimer)
            OnTimer();
    }
};

using TimerFactory = std::function<std::unique_ptr<TTimer>()>;

// A new timer, disabled, interval 1000 ms, from the installed factory
// (QTimer on the main thread unless a test installed its own).
std::unique_ptr<TTimer> CreateTimer(int milliseconds = 1000, bool enabled = false);

// Installs a factory for every later CreateTimer; an empty one restores QTimer.
void SetTimerFactory(TimerFactory factory);

} // namespace platform
