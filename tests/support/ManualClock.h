// Sets the program's wall clock (platform::CurrentUTC) for a test; the
// system clock comes back when it goes.
#pragma once

#include "platform/core/Clock.h"

#include <QDateTime>

namespace testsupport {

class ManualClock {
public:
    explicit ManualClock(const QDateTime& utc = QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC))
        : now_(utc.toUTC())
    {
        platform::SetClock([this] { return now_; });
    }
    ~ManualClock() { platform::SetClock({}); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void Set(const QDateTime& utc) { now_ = utc.toUTC(); }
    void Advance(qint64 milliseconds) { now_ = now_.addMSecs(milliseconds); }
    QDateTime Now() const { return now_; }

private:
    QDateTime now_;
};

} // namespace testsupport
