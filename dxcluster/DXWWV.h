// WWV propagation reports: one parsed report (TWWVSpot) and the newest one
// kept (TDXWWV), which the status bar shows and the settings file keeps.
// Owned by the spot engine. Main thread only.
#pragma once

#include "core/RCTypes.h"
#include "countrydata/DXSpot.h"

#include <QString>
#include <cstdint>

class TWWVSpot {
public:
    TWWVSpot() { Clear(); }
    void Clear() { *this = TWWVSpot(0); }
    // A report hour and a solar flux make a report.
    bool IsComplete() const { return LastData > 0 && SFI > 0; }

    int32_t A = 0;
    QString Hint;
    int32_t K = 0;
    TDateTime LastData = 0;
    int32_t SFI = 0;

private:
    explicit TWWVSpot(int) {}
};

class TDXWWV {
public:
    // Takes a complete report that is strictly newer than the one held and
    // announces it; anything else is ignored.
    void AddWWVData(const TWWVSpot& AWWVSpot);

    // "yyyy-mm-dd hh", or "" without a report time.
    QString LastDataAsString() const;
    // An empty text changes nothing; one that does not parse clears the
    // time, so the next complete report is taken.
    void SetLastDataAsString(const QString& Value);

    int32_t A = 0;
    QString Hint;
    int32_t K = 0;
    TDateTime LastData = 0;
    int32_t SFI = 0;
    TNotifyEvent OnWWVData;
};
