/*
 * Keeps the newest propagation report by comparing report times, and turns that time into text and
 * back at hour precision.
 */
#include "dxcluster/DXWWV.h"

#include <QDateTime>

void TDXWWV::AddWWVData(const TWWVSpot& AWWVSpot)
{
    if (!AWWVSpot.IsComplete() || AWWVSpot.LastData <= LastData)
        return;
    SFI = AWWVSpot.SFI;
    A = AWWVSpot.A;
    K = AWWVSpot.K;
    Hint = AWWVSpot.Hint;
    LastData = AWWVSpot.LastData;
    Raise(OnWWVData);
}

QString TDXWWV::LastDataAsString() const
{
    if (!(LastData > 0))
        return QString();
    return DecodeDateTime(LastData).toString(QStringLiteral("yyyy-MM-dd hh"));
}

void TDXWWV::SetLastDataAsString(const QString& Value)
{
    if (Value.isEmpty())
        return;
    bool y = false, m = false, d = false, h = false;
    // Fields are cut by position, so "2024-03-05 17" gives 2024, 3, 5 and 17. The separators are
    // not checked, but a text without the hour fails its conversion.
    const int year = Value.mid(0, 4).toInt(&y);
    const int month = Value.mid(5, 2).toInt(&m);
    const int day = Value.mid(8, 2).toInt(&d);
    const int hour = Value.mid(11, 2).toInt(&h);
    const QDate date(year, month, day);
    if (!(y && m && d && h) || !date.isValid() || hour < 0 || hour > 23) {
        LastData = 0;
        return;
    }
    LastData = EncodeDateTime(QDateTime(date, QTime(hour, 0), Qt::UTC));
}
