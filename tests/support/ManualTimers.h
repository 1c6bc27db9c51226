// Drives every timer made through platform::CreateTimer by hand: install it
// in a test, then Advance() the clock; due timers fire in time order.
#pragma once

#include "platform/core/Timer.h"

#include <cstdint>
#include <vector>

namespace testsupport {

class ManualTimers {
public:
    ManualTimers();  // installs itself as the timer factory
    ~ManualTimers(); // restores the real timers
    ManualTimers(const ManualTimers&) = delete;
    ManualTimers& operator=(const ManualTimers&) = delete;

    // Moves the clock on, firing each due timer as often as it falls due.
    void Advance(int64_t milliseconds);
    int64_t Now() const { return now_; }
    // Timers created so far and still alive.
    int LiveTimers() const;

    class Timer;

private:
    friend class Timer;
    int64_t now_ = 0;
    std::vector<Timer*> timers_;
};

} // namespace testsupport
