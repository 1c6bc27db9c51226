// The wall clock the program reads for stamps, logs, spots and QSO times.
// Replaceable so tests can set the date and time instead of waiting for it.
#pragma once

#include <QDateTime>
#include <functional>

namespace platform {

// Now, as a UTC date and time.
QDateTime CurrentUTC();
// Now in local time: the same instant as CurrentUTC, shown in the local zone.
QDateTime CurrentLocal();

// Installs a source of "now" in UTC for every later call; an empty one
// restores the system clock.
void SetClock(std::function<QDateTime()> utcNow);

} // namespace platform
