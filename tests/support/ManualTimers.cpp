/*
 * Runs timers on a simulated clock. The factory makes Timer objects that enter themselves in
 * timers_ and leave it when destroyed, and Advance fires them from that list. Timers still alive
 * when the clock goes are detached, so they no longer touch it.
 */
#include "tests/support/ManualTimers.h"

#include <algorithm>
#include <limits>

namespace testsupport {

class ManualTimers::Timer final : public platform::TTimer {
public:
    explicit Timer(ManualTimers* owner) : owner_(owner) { owner_->timers_.push_back(this); }
    ~Timer() override
    {
        if (!owner_)
            return;
        auto& v = owner_->timers_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    // A timer that outlives its clock (a reply or object freed after the
    // test's clock went) never fires again and forgets the clock.
    void Detach() { owner_ = nullptr; }
    void SetEnabled(bool enabled) override
    {
        if (!owner_) {
            enabled_ = enabled;
            return;
        }
        // Enabling a running timer again keeps its due time.
        if (enabled && !enabled_)
            due_ = owner_->now_ + interval_;
        enabled_ = enabled;
    }
    bool Enabled() const override { return enabled_; }
    void SetInterval(int milliseconds) override
    {
        // At least 1 ms, since a due time that never moved on would keep Advance looping forever.
        interval_ = std::max(1, milliseconds);
        if (enabled_ && owner_)
            due_ = owner_->now_ + interval_;
    }
    int Interval() const override { return interval_; }

    int64_t due_ = 0;
    bool enabled_ = false;
    int interval_ = 1000;
    void Tick()
    {
        // Moved on before Fire, because the handler may re-arm or delete this timer; nothing here
        // touches it afterwards.
        due_ += interval_;
        Fire();
    }

private:
    ManualTimers* owner_;
};

ManualTimers::ManualTimers()
{
    platform::SetTimerFactory([this] { return std::make_unique<Timer>(this); });
}

ManualTimers::~ManualTimers()
{
    for (Timer* t : timers_)
        t->Detach();
    platform::SetTimerFactory({});
}

void ManualTimers::Advance(int64_t milliseconds)
{
    const int64_t end = now_ + milliseconds;
    for (;;) {
        Timer* next = nullptr;
        // Searched afresh each round, as a handler may have changed the list. On equal due times
        // the timer created first wins.
        for (Timer* t : timers_)
            if (t->enabled_ && t->due_ <= end && (!next || t->due_ < next->due_))
                next = t;
        if (!next)
            break;
        // Handlers see the due time as Now: a 1000 ms timer started at 0 fires at 1000 and 2000 in
        // Advance(2500).
        now_ = next->due_;
        next->Tick(); // may delete or re-arm timers
    }
    now_ = end;
}

int ManualTimers::LiveTimers() const { return int(timers_.size()); }

} // namespace testsupport
