/*
 * Reads "now" from one replaceable source for both UTC and local time, so a clock set by a test
 * moves the two together.
 */
#include "platform/core/Clock.h"

namespace platform {

namespace {
std::function<QDateTime()>& Source()
{
    static std::function<QDateTime()> source;
    return source;
}
} // namespace

QDateTime CurrentUTC()
{
    if (const auto& source = Source())
        return source().toUTC();
    return QDateTime::currentDateTimeUtc();
}

QDateTime CurrentLocal()
{
    return CurrentUTC().toLocalTime();
}

void SetClock(std::function<QDateTime()> utcNow)
{
    Source() = std::move(utcNow);
}

} // namespace platform
