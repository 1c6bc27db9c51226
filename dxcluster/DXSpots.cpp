/*
 * Turns text lines from a DX cluster into spot and propagation records, keeps the spots in two
 * lists and tells the rest of the program through events. Add sorts a line by its shape and hands
 * it to one parser; a spot then passes CompleteDXSpot, which fills in country, mode and marks, and
 * AddToSpotLists, which numbers and stores it. FShowDX is up while a reply of older spots comes
 * in, and UpdateDXSpotGrid stays quiet until it drops. Open looks the own call up again and
 * forgets the spotters' countries, as both come from the country data.
 */
#include "dxcluster/DXSpots.h"

#include "core/FTCATInterface.h"
#include "countrydata/DXDataFiles.h"
#include "logbook/LogInterface.h"

#include <QDateTime>
#include <QFileInfo>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

// Trims the end: every character up to the blank goes.
QString TrimRight(const QString& s)
{
    qsizetype e = s.size();
    while (e > 0 && s.at(e - 1).unicode() <= ' ')
        --e;
    return s.left(e);
}

// The unsigned number at the start of a text, or -1.
int LeadingNumber(QStringView s)
{
    // The whole view must be a number, so callers cut it out first: "12" gives 12, "12a" and an
    // empty view give -1.
    bool ok = false;
    const int n = s.toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

int MonthOf(QStringView name)
{
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 0; m < 12; ++m)
        if (name == QLatin1String(months[m]))
            return m + 1;
    return 1;
}

// A date "-" and four digits at an index.
bool YearAt(const QString& s, qsizetype i)
{
    // Needs four characters after the dash: in "12-Dec-2019" the dash at 6 passes, the one at 2
    // fails on its letters.
    if (i < 0 || i + 4 >= s.size() || s.at(i) != u'-')
        return false;
    for (qsizetype k = 1; k <= 4; ++k)
        if (!s.at(i + k).isDigit())
            return false;
    return true;
}

bool HasYearAnywhere(const QString& s)
{
    for (qsizetype i = s.indexOf(u'-'); i >= 0; i = s.indexOf(u'-', i + 1))
        if (YearAt(s, i))
            return true;
    return false;
}

// ";160;" .. ";6;" for bd160 .. bd6.
const QLatin1String kMetreFields[] = {QLatin1String(""),      QLatin1String(";160;"), QLatin1String(";80;"),
                                      QLatin1String(";60;"),  QLatin1String(";40;"),  QLatin1String(";30;"),
                                      QLatin1String(";20;"),  QLatin1String(";17;"),  QLatin1String(";15;"),
                                      QLatin1String(";12;"),  QLatin1String(";10;"),  QLatin1String(";6;")};

// Whether an upper-case ASCII word occurs in a text, letters in either
// case; no other character folds to an ASCII letter of these words.
bool ContainsAsciiNoCase(QStringView text, std::string_view word)
{
    const qsizetype n = qsizetype(word.size());
    for (qsizetype i = 0; i + n <= text.size(); ++i) {
        qsizetype k = 0;
        while (k < n) {
            char16_t c = text[i + k].unicode();
            if (c >= u'a' && c <= u'z')
                c = char16_t(c - 32);
            if (c != char16_t(word[size_t(k)]))
                break;
            ++k;
        }
        if (k == n)
            return true;
    }
    return false;
}

bool TakeNumberBefore(QString& rest, QChar sep, int& value)
{
    // Cuts the number and its separator off rest, even when it is no number: "70, A=4" gives 70
    // and leaves " A=4". Without a separator rest ends up empty.
    rest = rest.trimmed();
    const qsizetype at = rest.indexOf(sep);
    const QString text = at >= 0 ? rest.left(at) : rest;
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    rest = at >= 0 ? rest.mid(at + 1) : QString();
    return ok;
}

} // namespace

TDateTime StampedToday(int AHour, int AMinute)
{
    // In whole milliseconds since the epoch of TDateTime, as the date and
    // time types would count them: every spot line takes this path.
    constexpr int64_t kDay = 86400000;
    const int64_t now = std::llround(UTCNow() * double(kDay));
    // Rounds down to midnight; the shift by a day less one keeps it rounding down for times before
    // the epoch, where C++ division rounds towards zero.
    const int64_t today = (now >= 0 ? now : now - kDay + 1) / kDay * kDay;
    int64_t stamp = today + (int64_t(AHour) * 60 + AMinute) * 60000;
    // A stamp over an hour ahead belongs to yesterday: at 00:10 a spot marked 23:50 lies 85200 s
    // ahead and loses a day, while one marked 01:00 is 3000 s ahead and stays. The hour leaves
    // room for clocks that run ahead of this one.
    if ((stamp - now) / 1000 > 3600)
        stamp -= kDay;
    return double(stamp) / double(kDay);
}

TDXSpots::TDXSpots() : FBandmapTimer(platform::CreateTimer(60000)), FCleanupTimer(platform::CreateTimer(300000))
{
    FBandmapTimer->OnTimer = [this] { BandmapTimerTimer(); };
    FCleanupTimer->OnTimer = [this] { CleanupTimerTimer(); };
    // A new list has a lifetime of 0, which keeps records for ever, so the settings must be passed
    // on here.
    BandmapSpotList.SetSpotLifetime(FBandmapLifetime);
    SpotList.SetSpotLifetime(FDXSpotsLifetime);
    WWV.OnWWVData = [this] { Raise(OnWWVData); };
}

TDXSpots::~TDXSpots()
{
    // The handler holds this object's address, so it is taken back first; the log interface must
    // outlive this object.
    if (FLogInterface)
        FLogInterface->OnLogQSO = nullptr;
    BandmapSpotList.Clear();
    SpotList.Clear();
}

void TDXSpots::SetLogInterface(TLogInterface* Value)
{
    if (!Value)
        return;
    FLogInterface = Value;
    FLogInterface->OnLogQSO = [this](const QString& ACall, TBand ABand, TModeType AModeType) {
        DoLogQSO(ACall, ABand, AModeType);
    };
}

void TDXSpots::Open()
{
    // The parser opens first, because SetMyCall looks the own call up in it; countries held for
    // spotters came from the data before and are dropped.
    FDXCallParser.Open();
    FSpotterCountries.clear();
    SetMyCall(FMyCall);
    SetMyLocator(FMyLocator);
}

// --------------------------------------------------------------------------
// Settings

void TDXSpots::SetBandmapLifetime(uint16_t Value)
{
    FBandmapLifetime = Value;
    BandmapSpotList.SetSpotLifetime(Value);
}

void TDXSpots::SetBandmapRefreshTime(uint16_t Value)
{
    FBandmapRefreshTime = Value;
    Raise(OnBandmapRefreshTime, Value);
}

void TDXSpots::SetDXSpotsLifetime(uint16_t Value)
{
    FDXSpotsLifetime = Value;
    SpotList.SetSpotLifetime(Value);
}

void TDXSpots::SetMyCall(const QString& Value)
{
    FMyCall = Value;
    // Reset first, so an empty call leaves "unknown" behind and the filter's own-country tests
    // switch off. The look-up goes through the shared DXSpot and overwrites what was in it.
    FMyCont = TContinent::coAll;
    FMyDXCCNo = 0;
    if (!Value.isEmpty()) {
        DXSpot.Clear();
        DXSpot.SetCall(Value);
        FDXCallParser.FindCountry(DXSpot);
        FMyCont = DXSpot.Cont;
        FMyDXCCNo = DXSpot.DXCCNo;
    }
    DXSpotFilter.MyCont = FMyCont;
    DXSpotFilter.MyDXCCNo = FMyDXCCNo;
}

void TDXSpots::SetMyLocator(const QString& Value)
{
    FMyLocator = Value;
    FDXCallParser.SetMyLocator(Value);
}

void TDXSpots::SetRangeUnit(TRangeUnit Value)
{
    if (FRangeUnit == Value)
        return;
    FRangeUnit = Value;
    UpdateDXSpotGrid();
}

void TDXSpots::SetShowSpots(const TShowSpots& Value)
{
    if (FShowSpots == Value)
        return;
    FShowSpots = Value;
    Raise(OnShowSpots);
}

// --------------------------------------------------------------------------
// Cluster lines

void TDXSpots::Add(const QString& Msg)
{
    const QString line = TrimRight(Msg);
    // The order counts: a WWV history line and a DX history line both hold a year and angle
    // brackets, and only the year's place at index 6 tells them apart, so that test comes before
    // the general one.
    if (line.startsWith(QLatin1String("WWV DE "), Qt::CaseInsensitive)) {
        if (!AddWWVLine(line))
            return; // bad numbers: dropped, no console line, no timers
    } else if (line.size() > 10 && YearAt(line, 6) && line.contains(u'<') && line.contains(u'>')) {
        AddShWWVLine(line);
    } else if (line.startsWith(QLatin1String("DX DE "), Qt::CaseInsensitive)) {
        AddDXLine(line);
    } else if (HasYearAnywhere(line) && line.contains(u'<') && line.contains(u'>')) {
        AddShDXLine(line);
    } else {
        SetShowDX(false);
        TDXSpot empty;
        UpdateTelnetGrid(line, empty);
    }
    StartTimers();
}

void TDXSpots::ShowConsoleLine(const QString& ALine)
{
    TDXSpot empty;
    UpdateTelnetGrid(ALine, empty);
}

void TDXSpots::StartTimers()
{
    FBandmapTimer->SetEnabled(true);
    FCleanupTimer->SetEnabled(true);
}

// WWV de QX1AA <18>: SFI=70, A=4, K=1, No Storms
bool TDXSpots::AddWWVLine(const QString& ALine)
{
    QString rest = ALine.trimmed();
    const qsizetype lt = rest.indexOf(u'<');
    if (lt < 0)
        return false;
    rest = rest.mid(lt + 1);
    const qsizetype gt = rest.indexOf(u'>');
    if (gt < 0)
        return false;
    QString hourText = rest.left(gt).trimmed();
    if (hourText.endsWith(u'Z') || hourText.endsWith(u'z'))
        hourText.chop(1); // "<18Z>" from some clusters
    bool ok = false;
    const int hour = hourText.toInt(&ok);
    if (!ok || hour < 0 || hour > 23)
        return false;
    TWWVSpot wwv;
    const std::pair<QLatin1String, int*> fields[] = {
        {QLatin1String("SFI="), &wwv.SFI}, {QLatin1String("A="), &wwv.A}, {QLatin1String("K="), &wwv.K}};
    // Each key is searched behind the one before, so the order SFI, A, K is required: "SFI=70,
    // A=4, K=1, No Storms" gives 70, then 4, then 1.
    for (const auto& [key, field] : fields) {
        const qsizetype at = rest.indexOf(key);
        if (at < 0)
            return false;
        rest = rest.mid(at + key.size());
        // Looked up before the call below removes it: with no comma left there is nothing more to
        // search, and the loop ends.
        const qsizetype comma = rest.indexOf(u',');
        if (!TakeNumberBefore(rest, u',', *field))
            return false;
        if (comma < 0)
            break;
    }
    // After K's comma: one more character, then the hint.
    wwv.Hint = rest.mid(1).trimmed();
    wwv.LastData = StampedToday(hour, 0);
    WWV.AddWWVData(wwv);
    SetShowDX(false);
    TDXSpot empty;
    UpdateTelnetGrid(ALine, empty);
    return true;
}

// 12-Dec-2019 21 70 4 1 No Storms <QX1AA>
bool TDXSpots::AddShWWVLine(const QString& ALine)
{
    QString rest = ALine.trimmed();
    const qsizetype dash = rest.indexOf(u'-');
    const int day = LeadingNumber(QStringView(rest).left(dash));
    // From here on the cuts are by width: "Dec-2019 21 70 4 1" gives the month, loses four
    // characters, gives the year 2019 and, after the blank, the hour 21.
    rest = rest.mid(dash + 1);
    const int month = MonthOf(QStringView(rest).left(3));
    rest = rest.mid(4);
    const int year = LeadingNumber(QStringView(rest).left(4));
    rest = rest.mid(4).trimmed();
    const int hour = LeadingNumber(QStringView(rest).left(2));
    rest = rest.mid(2);
    const QDate date(year, month, day);
    if (day < 0 || year < 0 || hour < 0 || hour > 23 || !date.isValid())
        return false;
    TWWVSpot wwv;
    for (int* field : {&wwv.SFI, &wwv.A, &wwv.K}) {
        rest = rest.trimmed();
        // The three values are separated by blanks; if the line ends early, the next one reads an
        // empty text and fails the line.
        const qsizetype blank = rest.indexOf(u' ');
        bool ok = false;
        *field = (blank < 0 ? rest : rest.left(blank)).toInt(&ok);
        if (!ok)
            return false;
        rest = blank < 0 ? QString() : rest.mid(blank + 1);
    }
    rest = rest.trimmed();
    const qsizetype lt = rest.indexOf(u'<');
    if (lt > 0)
        wwv.Hint = rest.left(lt).trimmed();
    TDXSpot spot;
    spot.TimeStamp = EncodeDateTime(QDateTime(date, QTime(hour, 0), Qt::UTC));
    wwv.LastData = spot.TimeStamp;
    WWV.AddWWVData(wwv);
    SetShowDX(false);
    UpdateTelnetGrid(ALine, spot);
    return true;
}

// DX de QX1AA-#:   14025.0  QY2BB        CQ up 2                        1234Z
void TDXSpots::AddDXLine(const QString& ALine)
{
    SetShowDX(false);
    TDXSpot spot;
    const QStringView line(ALine);
    // Fields stand in fixed columns: frequency from 14, call from 26, comment from 39, time from
    // 70 with its Z at 74.
    spot.SetFrequencyAsString(line.mid(14, 12).trimmed().toString());
    if (spot.Band() == TBand::bdAll)
        return; // no band: dropped without a trace

    qsizetype end = 6;
    while (end < ALine.size()) {
        // The spotter's call ends at the first character outside A-Z, 0-9 and "/", so "QX1AA-#:"
        // gives QX1AA. A line that never leaves that set gives no spotter.
        const QChar c = ALine.at(end);
        if (!(c == u'/' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')))
            break;
        ++end;
    }
    if (end < ALine.size())
        spot.Spotter = ALine.mid(6, end - 6);

    // A short line or a bad time does not stop the parsing; the time stamp then keeps the value a
    // TDXSpot starts with.
    if (ALine.size() > 74 && (ALine.at(74) == u'Z' || ALine.at(74) == u'z')) {
        bool okH = false, okM = false;
        const int hour = line.mid(70, 2).toInt(&okH);
        const int minute = line.mid(72, 2).toInt(&okM);
        if (okH && okM && hour >= 0 && hour < 24 && minute >= 0 && minute < 60)
            spot.TimeStamp = StampedToday(hour, minute);
    }
    spot.SetCall(line.mid(26, 13).trimmed().toString());
    spot.SetComments(line.mid(39, 31).trimmed().toString());
    if (CompleteDXSpot(spot)) {
        // Asks AddToSpotLists for a second record in SpotList besides the band map's.
        spot.AddDXSpot = true;
        AddToSpotLists(spot, true);
    }
    if (spot.IsWanted)
        Raise(OnMessage, spot);
    // This filter rules the console line alone; the lists have been offered the spot already.
    if (DXSpotFilter.FilterIncomingTelnetSpots(spot))
        UpdateTelnetGrid(ALine, spot);
}

// 14025.0 QY2BB 12-Dec-2019 1234Z CQ up 2 <QX1AA>
void TDXSpots::AddShDXLine(const QString& ALine)
{
    SetShowDX(true);
    TDXSpot spot;
    QString rest = ALine.trimmed();
    qsizetype blank = rest.indexOf(u' ');
    spot.SetFrequencyAsString(blank < 0 ? rest : rest.left(blank));
    rest = blank < 0 ? QString() : rest.mid(blank + 1).trimmed();
    blank = rest.indexOf(u' ');
    const QString call = blank < 0 ? rest : rest.left(blank);
    rest = blank < 0 ? QString() : rest.mid(blank + 1).trimmed();

    // The day may have one or two digits: "9-Dec-2019" has its dashes at 1 and 5, "12-Dec-2019" at
    // 2 and 6.
    const bool dated = (rest.size() > 6 && rest.at(1) == u'-' && rest.at(5) == u'-')
                       || (rest.size() > 7 && rest.at(2) == u'-' && rest.at(6) == u'-');
    if (dated) {
        // For "12-Dec-2019 1234Z CQ up 2 <QX1AA>" the cuts leave "Dec-2019 1234Z ...", "2019 1234Z
        // ..." and "1234Z ..."; the hour 12 and minute 34 come from the last, and then five
        // characters go, the Z included.
        const qsizetype dash = rest.indexOf(u'-');
        const int day = LeadingNumber(QStringView(rest).left(dash));
        rest = rest.mid(dash + 1);
        const int month = MonthOf(QStringView(rest).left(3));
        rest = rest.mid(4);
        const int year = LeadingNumber(QStringView(rest).left(4));
        rest = rest.mid(5);
        const int hour = LeadingNumber(QStringView(rest).left(2));
        const int minute = LeadingNumber(QStringView(rest).mid(2, 2));
        rest = rest.mid(5);
        const QDate date(year, month, day);
        if (day >= 0 && year >= 0 && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && date.isValid())
            spot.TimeStamp = EncodeDateTime(QDateTime(date, QTime(hour, minute), Qt::UTC));
        rest = rest.trimmed();
        if (rest.endsWith(u'>') && rest.contains(u'<')) {
            // The last "<" counts, so one inside the comment stays there. In "CQ up 2 <QX1AA>" it
            // stands at index 8 of 15 characters, which leaves 15 - 8 - 2 = 5 for the call.
            const qsizetype lt = rest.lastIndexOf(u'<');
            spot.Spotter = rest.mid(lt + 1, rest.size() - lt - 2);
            rest = rest.left(lt).trimmed();
        }
        spot.SetCall(call);
        spot.SetComments(rest);
        if (CompleteDXSpot(spot)) {
            AddToSpotLists(spot, false);
            ++FShowDXSpots;
        }
    } else {
        spot.SetCall(call);
    }
    // The records were made before this, so only the console event sees the empty prefix.
    spot.Prefix.clear();
    UpdateTelnetGrid(ALine, spot);
}

void TDXSpots::SetShowDX(bool Value)
{
    // The new value must be stored before the refresh, which does nothing while FShowDX is up.
    const bool was = FShowDX;
    FShowDX = Value;
    if (was && !Value && FShowDXSpots > 0)
        UpdateDXSpotGrid();
}

bool TDXSpots::CompleteDXSpot(TDXSpot& ASpot)
{
    if (ASpot.Band() == TBand::bdAll || !ASpot.IsValid)
        return false;
    if (ASpot.Locator.isEmpty())
        ASpot.Locator = FLocatorList.FindLocator(ASpot.Call());
    FDXCallParser.FindCountry(ASpot);
    // The mode has to be known before the log search below, which asks for it.
    ASpot.ModeType = GetModeType(DXBandplan, ASpot);
    ASpot.IsWanted = IsWantedSpot(ASpot.Call(), ASpot.Band());
    ASpot.IsBeacon = IsBeaconSpot(ASpot);
    if (FLogInterface)
        ASpot.IsLogged = FLogInterface->SearchLog(ASpot.Call(), ASpot.Band(), ASpot.ModeType);
    // A few hundred spotters send most spots: each is resolved once.
    auto known = FSpotterCountries.constFind(ASpot.Spotter);
    if (known == FSpotterCountries.constEnd()) {
        // A full table is emptied as a whole, which bounds its size; the iterator is set anew by
        // the insertion below.
        if (FSpotterCountries.size() >= kMaxSpotterCountries)
            FSpotterCountries.clear();
        FSpotterSpot.Clear();
        FSpotterSpot.SetCall(ASpot.Spotter);
        FDXCallParser.FindCountry(FSpotterSpot);
        known = FSpotterCountries.insert(ASpot.Spotter, {FSpotterSpot.Cont, FSpotterSpot.DXCCNo});
    }
    // The held text is shared, so the records need no copy of their own.
    ASpot.Spotter = known.key();
    ASpot.SpotterCont = known->first;
    ASpot.SpotterDXCCNo = known->second;
    return true;
}

uint16_t TDXSpots::NextSpotID()
{
    ++FSpotCounter;
    // After 65535 the counter reaches 65536, whose low 16 bits are 0, and steps on to 65537, so
    // the next number is 1. Numbers repeat from there on.
    if ((FSpotCounter & 0xFFFF) == 0)
        ++FSpotCounter; // 0 means no spot
    return static_cast<uint16_t>(FSpotCounter & 0xFFFF);
}

void TDXSpots::AddToSpotLists(TDXSpot& ASpot, bool AddOnTop)
{
    ASpot.ID = NextSpotID();
    // Records from NewRecord may hold an old spot's data, which the copy has to overwrite in full.
    // Both are filled before the first insertion, because that may empty record.
    std::unique_ptr<TSpot> record = BandmapSpotList.NewRecord();
    ASpot.CopyToTSpot(*record);
    std::unique_ptr<TSpot> copy;
    if (ASpot.AddDXSpot) {
        copy = SpotList.NewRecord();
        *copy = *record;
    }
    if (BandmapSpotList.InsertNewSpot(record, AddOnTop) && !FShowDX)
        Raise(OnBandmapChange);
    if (copy) {
        // The address stays good after the list takes the record: only the owning pointer moves,
        // and a record the cap pushes out at once is kept as the spare.
        TSpot* listed = copy.get();
        if (SpotList.InsertNewSpot(copy, AddOnTop) && DXSpotFilter.FilterDXSpotsGrid(*listed))
            UpdateDXSpotGrid();
    }
    Raise(OnSpotTotal);
    // Lets later spots of this call that name no locator find one in CompleteDXSpot; AddLocator
    // ignores an empty one.
    FLocatorList.AddLocator(ASpot.Call(), ASpot.Locator);
}

void TDXSpots::UpdateDXSpotGrid()
{
    if (FShowDX)
        return;
    Raise(OnUpdateDXSpotGrid);
    Raise(OnBandmapChange);
}

void TDXSpots::UpdateTelnetGrid(const QString& ALine, const TDXSpot& ADXSpot)
{
    Raise(OnUpdateTelnetGrid, ALine, ADXSpot);
}

void TDXSpots::BandmapTimerTimer() { Raise(OnBandmapChange); }

void TDXSpots::CleanupTimerTimer()
{
    Raise(OnTelnetCleanup);
    BandmapSpotList.CleanExpiredSpots();
    SpotList.CleanExpiredSpots();
    UpdateDXSpotGrid();
}

// --------------------------------------------------------------------------
// Wanted, beacons, logged

void TDXSpots::LoadWantedList(const QString& FilePath)
{
    FWantedList.clear();
    FWantedListPrefix.clear();
    FWantedPrefixOf.clear();
    FWantedByFirst.clear();
    if (!QFileInfo::exists(FilePath))
        return;
    // Takes index 0, so entry n of FWantedList has its prefix at n + 1 here.
    FWantedListPrefix << QStringLiteral("- all -");
    for (QString line : ReadTextLines(FilePath)) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue; // an empty prefix would make every call wanted
        if (line.count(u';') == 11) {
            // The older form without a 60 m field gains an empty one.
            qsizetype at = -1;
            // Example: "QX;160;80;40;30;20;17;15;12;10;6;" has eleven semicolons; one more at the
            // third makes it start "QX;160;80;;40;".
            for (int n = 0; n < 3; ++n)
                at = line.indexOf(u';', at + 1);
            line.insert(at, u';');
        }
        if (line.contains(u';')) {
            FWantedListPrefix << line.left(line.indexOf(u';'));
        } else {
            FWantedListPrefix << line;
            // A bare prefix is wanted on these ten bands, 60 m not among them.
            line += QLatin1String(";160;80;40;30;20;17;15;12;10;6;");
        }
        FWantedList << line;
        // Filled in step with FWantedList: one index serves both, and the buckets store it.
        FWantedPrefixOf.push_back(line.left(line.indexOf(u';')));
        if (!FWantedPrefixOf.back().isEmpty()) // an empty prefix is no one's
            FWantedByFirst[FWantedPrefixOf.back().front().unicode()].push_back(FWantedList.size() - 1);
    }
    Raise(OnUpdateWantedList, FWantedListPrefix);
    UpdateWantedSpots();
}

void TDXSpots::UpdateWantedSpots()
{
    for (qsizetype i = 0; i < SpotList.Count(); ++i) {
        TSpot& s = SpotList.Item(i);
        s.IsWanted = IsWantedSpot(s.Call(), s.Band);
    }
    UpdateDXSpotGrid();
}

bool TDXSpots::IsWantedSpot(const QString& ACall, TBand ABand) const
{
    // kMetreFields ends at bd6, so these bands must leave before it is indexed, and front() below
    // needs a call that is not empty.
    if (ABand == TBand::bd4 || ABand == TBand::bd2 || ABand == TBand::bd70c || ACall.isEmpty())
        return false;
    const auto bucket = FWantedByFirst.find(ACall.front().unicode());
    if (bucket == FWantedByFirst.end())
        return false;
    for (const qsizetype i : bucket->second) {
        if (!ACall.startsWith(FWantedPrefixOf[size_t(i)]))
            continue;
        const QString& line = FWantedList[i];
        // The semicolons belong to the search text, so 6 m does not match inside ";160;". With
        // bdAll the prefix alone decides.
        if (ABand != TBand::bdAll && !line.contains(kMetreFields[int(ABand)]))
            continue;
        return true;
    }
    return false;
}

bool TDXSpots::IsBeaconSpot(const TDXSpot& ASpot)
{
    if (ASpot.Call().endsWith(QLatin1String("/B")))
        return true;
    if (ASpot.Band() == TBand::bd6 && ASpot.FrequencyA() >= 50001000 && ASpot.FrequencyA() <= 50069999)
        return true;
    return ContainsAsciiNoCase(ASpot.Comments(), "BEACON") || ContainsAsciiNoCase(ASpot.Comments(), "BCN");
}

void TDXSpots::DoLogQSO(const QString& ACall, TBand ABand, TModeType AModeType)
{
    for (TSpotList* list : {&BandmapSpotList, &SpotList})
        for (qsizetype i = 0; i < list->Count(); ++i) {
            TSpot& s = list->Item(i);
            // Call, band and mode must all match. Spots that come later get the mark from
            // SearchLog in CompleteDXSpot.
            if (s.Call() == ACall && s.Band == ABand && s.ModeType == AModeType)
                s.IsLogged = true;
        }
    UpdateDXSpotGrid();
}

// --------------------------------------------------------------------------
// Look-ups, own spots, locators

void TDXSpots::CallsignLookup(const QString& HisCall)
{
    if (!OnCallsignLookup)
        return;
    // DXSpot is shared with the other look-up and SetMyCall; a handler that needs it later should
    // copy it.
    DXSpot.Clear();
    DXSpot.SetCall(HisCall);
    FDXCallParser.FindCountry(DXSpot);
    OnCallsignLookup(DXSpot);
}

void TDXSpots::DXSpotLookup(const QString& HisCall)
{
    if (!OnDXSpotLookup)
        return;
    DXSpot.Clear();
    DXSpot.SetCall(HisCall);
    FDXCallParser.FindCountry(DXSpot);
    OnDXSpotLookup(DXSpot);
}

void TDXSpots::RefreshLocators(const TDXSpot& ASpot)
{
    FLocatorList.UpdateLocator(ASpot, SpotList);
    FLocatorList.UpdateLocator(ASpot, BandmapSpotList);
}

void TDXSpots::AddSpotToBandmap(const TSpot& ASpot)
{
    TDXSpot spot;
    spot.CopyFromTSpot(ASpot);
    // Keeps the spot from ClearSpots and makes the cap take others first; the current time set
    // below lets it replace an older band-map record of the call.
    spot.IsMySpot = true;
    spot.Spotter = FMyCall;
    spot.TimeStamp = UTCNow();
    if (!CompleteDXSpot(spot))
        return;
    AddToSpotLists(spot, true);
    RefreshLocators(spot);
    UpdateDXSpotGrid();
}

void TDXSpots::UpdateLocator(const TSpot& ASpot)
{
    if (ASpot.Locator.isEmpty())
        return;
    TDXSpot spot;
    spot.CopyFromTSpot(ASpot);
    FDXCallParser.FindCountry(spot);
    FLocatorList.AddLocator(spot.Call(), spot.Locator);
    RefreshLocators(spot);
    UpdateDXSpotGrid();
}

QString TDXSpots::GetRangeAndPath(TSpot& ASpot)
{
    TDXSpot spot;
    spot.SetCall(ASpot.Call());
    spot.Locator = ASpot.Locator;
    // Bearing, distance and path are read from ASpot after this call, so what it sets there
    // reaches the lists.
    const QString text = FDXCallParser.GetRangeAndPath(ASpot, FRangeUnit);
    spot.SetBearing(0, ASpot.BearingSP);
    spot.DistanceSP = ASpot.DistanceSP;
    spot.HasPath = ASpot.HasPath;
    FLocatorList.AddLocator(spot.Call(), spot.Locator);
    RefreshLocators(spot);
    UpdateDXSpotGrid();
    return text;
}

QString TDXSpots::GetRangeAndPathText(const QString& ALocator) const
{
    return FDXCallParser.GetRangeAndPathText(ALocator, FRangeUnit);
}

// --------------------------------------------------------------------------
// Tuning, filters, clearing

void TDXSpots::SendSpotToTransceiver(uint16_t AID, bool ToVFOA, bool ToVFOB)
{
    if (AID == 0 || !FTCATInterface)
        return;
    for (qsizetype i = SpotList.Count() - 1; i >= 0; --i) {
        const TSpot& s = SpotList.Item(i);
        if (s.ID != AID)
            continue;
        // SetFrequencyA and SetFrequencyB are given 32-bit values, so a frequency above 2147483647
        // Hz, or one of zero or less, is not sent.
        auto fits = [](int64_t hz) { return hz > 0 && hz <= std::numeric_limits<int32_t>::max(); };
        if (!fits(s.FrequencyA))
            return;
        const TSpot record = s; // the handlers below may change the list
        if (ToVFOA && ToVFOB) {
            FTCATInterface->PrepareTX();
            FTCATInterface->SetFrequencyA(int32_t(record.FrequencyA));
            // VFO B and the transmitter change in this branch only for a true split: flagged, with
            // a second frequency that differs and fits.
            if (record.FrequencyB != record.FrequencyA && record.Split && fits(record.FrequencyB)) {
                FTCATInterface->PrepareTX();
                FTCATInterface->SetFrequencyB(int32_t(record.FrequencyB));
                FTCATInterface->PrepareTX();
                FTCATInterface->SetFunctionTX(TVFO::vfoB);
            }
            Raise(OnSpotDblClick, record);
        } else if (ToVFOA) {
            FTCATInterface->PrepareTX();
            FTCATInterface->SetFrequencyA(int32_t(record.FrequencyA));
        } else if (ToVFOB) {
            FTCATInterface->PrepareTX();
            // VFO B gets the spot's main frequency here, not FrequencyB.
            FTCATInterface->SetFrequencyB(int32_t(record.FrequencyA));
        }
        return;
    }
}

bool TDXSpots::CheckSpotFilter(const TSpot& ASpot) const
{
    if (WantedFilter) {
        // Index 0 stands for the whole wanted list, 1 and up for one prefix, and a negative one
        // shows nothing. The award setting is not looked at in this branch.
        if (!ASpot.IsWanted || WantedListItemIndex < 0)
            return false;
        if (WantedListItemIndex >= 1) {
            if (WantedListItemIndex >= FWantedListPrefix.size()
                || !ASpot.Call().startsWith(FWantedListPrefix.at(WantedListItemIndex)))
                return false;
        }
        return DXSpotFilter.FilterDXSpotsGrid(ASpot);
    }
    if (FShowSpots.Contains(TShowSpot::hideAwardSpots) && ASpot.IsAward)
        return false;
    return DXSpotFilter.FilterDXSpotsGrid(ASpot);
}

void TDXSpots::ClearDuplicateSpots()
{
    for (qsizetype i = SpotList.Count() - 1; i >= 1; --i) {
        if (i >= SpotList.Count() || !CheckSpotFilter(SpotList.Item(i)))
            continue;
        for (qsizetype j = i - 1; j >= 0; --j) {
            const TSpot& newer = SpotList.Item(i);
            const TSpot& older = SpotList.Item(j);
            if (!CheckSpotFilter(older) || older.IsMySpot || older.Call() != newer.Call())
                continue;
            // Compares whole kHz: 14025.0 and 14027.9 are 2 apart and count as the same, 14025.9
            // and 14028.0 are 3 apart and do not.
            if (std::llabs(older.FrequencyA / 1000 - newer.FrequencyA / 1000) < 3) {
                SpotList.Delete(j);
                --i; // the newer record moved down by one
            }
        }
    }
    UpdateDXSpotGrid();
}

void TDXSpots::ClearSpots(TClearSpots AClearSpot)
{
    if (AClearSpot == TClearSpots::clearNone)
        return;
    if (AClearSpot == TClearSpots::clearDuplicates) {
        ClearDuplicateSpots();
        return;
    }
    for (qsizetype i = SpotList.Count() - 1; i >= 0; --i) {
        const TSpot& s = SpotList.Item(i);
        // Only what the grid filter shows is cleared, and never the station's own spots.
        if (s.IsMySpot || !CheckSpotFilter(s))
            continue;
        bool remove = false;
        switch (AClearSpot) {
        case TClearSpots::clearOneHour: remove = TSpotList::MinutesFromNow(s.TimeStamp) > 60; break;
        case TClearSpots::clearLogged: remove = s.IsLogged; break;
        case TClearSpots::clearIntracontinental: remove = s.Cont == s.SpotterCont; break;
        case TClearSpots::clearBeacons: remove = s.IsBeacon; break;
        case TClearSpots::clearUseless: remove = s.IsUseless; break;
        case TClearSpots::clearAll: remove = true; break;
        case TClearSpots::clearAwards: // no part of the program asks for it
        case TClearSpots::clearNone:
        case TClearSpots::clearDuplicates: break;
        }
        if (remove)
            SpotList.Delete(i);
    }
    UpdateDXSpotGrid();
}

void TDXSpots::RemoveSpot(uint16_t AID, bool RemoveFromBandmap)
{
    if (AID == 0)
        return;
    SpotList.RemoveSpot(AID);
    // AddToSpotLists gives the records in both lists one number, so the same AID fits here.
    if (RemoveFromBandmap)
        BandmapSpotList.RemoveSpot(AID);
    UpdateDXSpotGrid();
}

void TDXSpots::BandmapSpotLookup(uint16_t AID, QString& Info) const
{
    for (qsizetype i = 0; i < BandmapSpotList.Count(); ++i) {
        const TSpot& s = BandmapSpotList.Item(i);
        if (s.ID != AID)
            continue;
        // One arg call fills all four places together, so a "%1" inside a comment is left as it
        // is. Info is untouched when no record matches.
        Info = QStringLiteral("%1 spotted by %2 at %3 %4")
                   .arg(s.Call(), s.Spotter(), DecodeDateTime(s.TimeStamp).toString(QStringLiteral("hh:mm")),
                        s.Comment());
        return;
    }
}
