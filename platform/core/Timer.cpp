/*
 * Wraps QTimer, or whatever an installed factory makes, and gives either one the interval and
 * state the caller asked for.
 */
#include "platform/core/Timer.h"

#include <QTimer>

namespace platform {
namespace {

class QtTimer final : public TTimer {
public:
    QtTimer()
    {
        timer_.setInterval(1000);
        // OnTimer is looked up at the timeout, so a listener may be set or replaced after
        // construction.
        QObject::connect(&timer_, &QTimer::timeout, [this] { Fire(); });
    }
    void SetEnabled(bool enabled) override
    {
        if (enabled && !timer_.isActive())
            timer_.start();
        else if (!enabled)
            timer_.stop();
    }
    bool Enabled() const override { return timer_.isActive(); }
    void SetInterval(int milliseconds) override { timer_.setInterval(milliseconds); }
    int Interval() const override { return timer_.interval(); }

private:
    QTimer timer_;
};

TimerFactory& Factory()
{
    static TimerFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<TTimer> CreateTimer(int milliseconds, bool enabled)
{
    std::unique_ptr<TTimer> timer = Factory() ? Factory()() : std::make_unique<QtTimer>();
    // The interval goes in before the timer starts, so that the first period already has the right
    // length.
    timer->SetInterval(milliseconds);
    timer->SetEnabled(enabled);
    return timer;
}

void SetTimerFactory(TimerFactory factory) { Factory() = std::move(factory); }

} // namespace platform
