// Search, filter and the worked-before index of TLogInterface. All three
// read the fixed start of a QSO line of the own call (length L): date at
// L + 1, time at L + 10, call at L + 17 (counted from 0). Lines of other
// station calls take no part.
#include "logbook/LogInterface.h"

#include "countrydata/DXSpot.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>

namespace {

// The first occurrence of Text in Line begins exactly at Pos.
// The first occurrence of Text in Line begins at Pos: it stands there and
// nowhere before, so only the line's start is searched.
bool FirstAt(QStringView Line, QStringView Text, qsizetype Pos)
{
    if (Text.isEmpty())
        return Pos == 0;
    if (Pos < 0 || Pos + Text.size() > Line.size() || Line.mid(Pos, Text.size()) != Text)
        return false;
    return Line.first(Pos + Text.size() - 1).indexOf(Text) < 0;
}

QChar ModeClass(TModeType AModeType)
{
    switch (AModeType) {
    case TModeType::mtCW: return u'C';
    case TModeType::mtPhone: return u'S';
    case TModeType::mtDigital: return u'D';
    default: return QChar();
    }
}

} // namespace

namespace {

// Keys are upper-cased, ASCII inline.
inline QChar KeyChar(QChar c)
{
    if (c >= u'a' && c <= u'z')
        return QChar(c.unicode() - 32);
    return c.unicode() > 0x7F ? c.toUpper() : c;
}

// ";CALL;band;" plus "C;"/"S;"/"D;" when a class is given, upper-cased, in
// one allocation: this runs for every spot.
QString MakeKey(QStringView callAndBand, QChar cls)
{
    QString key;
    key.reserve(callAndBand.size() + 4);
    key += u';';
    key += callAndBand;
    key += u';';
    if (!cls.isNull()) {
        key += cls;
        key += u';';
    }
    for (QChar& c : key)
        c = KeyChar(c);
    return key;
}

} // namespace

void TLogInterface::BuildCallBook()
{
    FCallBook2.clear();
    if (FMyCall.isEmpty())
        return;
    FCallBook2.reserve(qsizetype(FLogBook.size()));
    const QString prefix = FMyCall + u';';
    const qsizetype p = FMyCall.size() + 17;
    for (const QString& line : FLogBook) {
        if (!line.startsWith(prefix))
            continue;
        const qsizetype a = line.indexOf(u';', p);
        const qsizetype b = a < 0 ? -1 : line.indexOf(u';', a + 1);
        if (b < 0)
            continue;
        QChar cls;
        if (SearchLogBandAndMode) {
            const QStringView mode = QStringView(line).mid(b + 1);
            cls = mode.startsWith(u"CW") ? u'C' : mode.startsWith(u"SSB") ? u'S' : u'D';
        }
        FCallBook2.insert(MakeKey(QStringView(line).mid(p, b - p), cls));
    }
}

namespace {

// The text of a line from position p on (empty when shorter).
QStringView From(const QString& line, qsizetype p) { return QStringView(line).mid(std::min(p, line.size())); }


// The sort key of an index entry: the first characters of the line from
// its call field on, padded with NULs. The sort then compares contiguous
// memory and reads the lines themselves only when two keys tie; reading
// them for every comparison made the build cache-bound.
constexpr int kKeyChars = 14;
struct TKeyedLine {
    std::array<char16_t, kKeyChars> Key;
    int Line;
};

// The call index of Book: positions of the lines beginning with MyCall,
// ordered by the text from the call field (at p) on. Reads only its
// arguments, so it runs on any thread.
std::vector<int> SortedCallIndex(const std::vector<QString>& Book, const QString& MyCall)
{
    std::vector<int> index;
    if (MyCall.isEmpty())
        return index;
    const qsizetype p = MyCall.size() + 17;
    std::vector<TKeyedLine> keyed;
    keyed.reserve(Book.size());
    for (int i = 0; i < int(Book.size()); ++i) {
        const QString& line = Book[size_t(i)];
        if (!line.startsWith(MyCall))
            continue;
        TKeyedLine k{};
        const QStringView from = From(line, p);
        std::copy_n(from.utf16(), std::min<qsizetype>(from.size(), kKeyChars), k.Key.begin());
        k.Line = i;
        keyed.push_back(k);
    }
    std::sort(keyed.begin(), keyed.end(), [&](const TKeyedLine& a, const TKeyedLine& b) {
        for (int c = 0; c < kKeyChars; ++c)
            if (a.Key[size_t(c)] != b.Key[size_t(c)])
                return a.Key[size_t(c)] < b.Key[size_t(c)];
        return From(Book[size_t(a.Line)], p) < From(Book[size_t(b.Line)], p);
    });
    index.reserve(keyed.size());
    for (const TKeyedLine& k : keyed)
        index.push_back(k.Line);
    return index;
}

} // namespace

void TLogInterface::StartCallIndexBuild()
{
    if (FCallIndexValid || (FCallIndexBuilding && FCallIndexBuildGeneration == FLogBookGeneration))
        return;
    // The worker gets copies: the lines share their text with LogBook, and
    // LogBook may change meanwhile (the result is then thrown away).
    FCallIndexBuildGeneration = FLogBookGeneration;
    FCallIndex.clear();
    FCallIndexBuild = QtConcurrent::run(SortedCallIndex, FLogBook, FMyCall);
    FCallIndexBuilding = true;
}

bool TLogInterface::CallIndexReady()
{
    if (FCallIndexValid)
        return true;
    if (FCallIndexBuilding && FCallIndexBuild.isFinished()) {
        const bool current = FCallIndexBuildGeneration == FLogBookGeneration;
        std::vector<int> built = FCallIndexBuild.takeResult();
        FCallIndexBuild = {};
        FCallIndexBuilding = false;
        if (current) {
            FCallIndex = std::move(built);
            FCallIndexValid = true;
            return true;
        }
    }
    StartCallIndexBuild();
    return false;
}

void TLogInterface::CallIndexInserted(int Index)
{
    if (!FCallIndexValid) {
        // A build under way reads the lines as they were.
        ++FLogBookGeneration;
        return;
    }
    // Logging a QSO keeps the index instead of building it again.
    for (int& i : FCallIndex)
        if (i >= Index)
            ++i;
    const QString& line = FLogBook[size_t(Index)];
    if (!BeginsWithMyCall(line))
        return;
    const qsizetype p = FMyCall.size() + 17;
    const auto slot = std::lower_bound(FCallIndex.begin(), FCallIndex.end(), From(line, p),
                                       [&](int i, QStringView key) { return From(FLogBook[size_t(i)], p) < key; });
    FCallIndex.insert(slot, Index);
}

std::vector<int> TLogInterface::LinesWithCallPrefix(const QString& Text)
{
    const qsizetype p = FMyCall.size() + 17;
    std::vector<int> found;
    if (!CallIndexReady()) {
        // No waiting for the index: the lines are read where the call
        // field starts, newest first, while it is built.
        for (int i = int(FLogBook.size()) - 1; i >= 0; --i) {
            const QString& line = FLogBook[size_t(i)];
            if (BeginsWithMyCall(line) && From(line, p).startsWith(Text) && FirstAt(line, Text, p))
                found.push_back(i);
        }
        return found;
    }
    auto first = std::lower_bound(FCallIndex.begin(), FCallIndex.end(), QStringView(Text),
                                  [&](int i, QStringView key) { return From(FLogBook[size_t(i)], p) < key; });
    for (auto it = first; it != FCallIndex.end(); ++it) {
        const QString& line = FLogBook[size_t(*it)];
        if (!From(line, p).startsWith(Text))
            break;
        // The text may also stand earlier in the line (in the own call or
        // the date): such a line is not a QSO with that call.
        if (FirstAt(line, Text, p))
            found.push_back(*it);
    }
    std::sort(found.begin(), found.end(), std::greater<int>());
    return found;
}

bool TLogInterface::SearchLog(const TDXSpot& ADXSpot) const
{
    return SearchLog(ADXSpot.Call(), ADXSpot.Band(), ADXSpot.ModeType);
}

bool TLogInterface::SearchLog(const QString& ACall, TBand ABand, TModeType AModeType) const
{
    if (SearchLogBandAndMode && AModeType == TModeType::mtAll)
        return false;
    const QStringView band =
        size_t(ABand) < logtables::kBandNames.size() ? logtables::kBandNames[size_t(ABand)] : QStringView();
    const QChar cls = SearchLogBandAndMode ? ModeClass(AModeType) : QChar();
    // The key is built on the stack and probed without a copy: the spot
    // engine asks this for every spot.
    char16_t key[64];
    const qsizetype size = ACall.size() + band.size() + 3 + (cls.isNull() ? 0 : 2);
    if (size > qsizetype(std::size(key))) {
        const QString callAndBand = ACall + u';' + band.toString();
        return FCallBook2.contains(MakeKey(callAndBand, cls));
    }
    qsizetype n = 0;
    auto put = [&](QChar c) { key[n++] = KeyChar(c).unicode(); };
    put(u';');
    for (const QChar c : ACall)
        put(c);
    put(u';');
    for (const QChar c : band)
        put(c);
    put(u';');
    if (!cls.isNull()) {
        put(cls);
        put(u';');
    }
    return FCallBook2.contains(QString::fromRawData(reinterpret_cast<const QChar*>(key), n));
}

void TLogInterface::LogShowMostRecent()
{
    LogFilter.CallToFind.clear();
    FilterQSOs(false);
}

void TLogInterface::LogGridHeaderClear()
{
    LogPanelCallsign.clear();
    LogFilter.Clear();
    if (OnLogbookHeaderClear)
        OnLogbookHeaderClear();
}

void TLogInterface::FilterQSOs(bool AEditMode)
{
    if (AEditMode)
        return;
    LogPanelCallsign.clear();
    if (OnLogbookClear)
        OnLogbookClear();
    // An empty log (a new one) still empties the grid of the log before.
    if (FLogBook.empty()) {
        if (OnLogbookAutoSize)
            OnLogbookAutoSize();
        return;
    }
    TLogFilter& f = LogFilter;
    LogPanelCallsign = f.CallToFind;
    if (f.Call.isEmpty() && !f.CallToFind.isEmpty())
        f.Call = f.CallToFind;
    const bool callFilter = f.Call.size() >= 2;
    const qsizetype L = FMyCall.size();
    int row = -1, count = 0;
    TLogRecord r;
    for (int i = int(FLogBook.size()) - 1; i >= 0; --i) {
        const QString& line = FLogBook[i];
        if (!BeginsWithMyCall(line))
            continue;
        if (callFilter && !FirstAt(line, f.Call, L + 17))
            continue;
        if (!f.QSODate.isEmpty() && !FirstAt(line, f.QSODate, L + 1))
            continue;
        if (!f.TimeOn.isEmpty() && !FirstAt(line, f.TimeOn, L + 10))
            continue;
        r.ExplodeQSOLine(line);
        auto differs = [](const QString& filter, const QString& value) {
            return !filter.isEmpty() && filter != value;
        };
        if (differs(f.Band, r.BandAsString()) || differs(f.Mode, r.ModeAsString()))
            continue;
        if (!f.GridSquare.isEmpty() && !r.GridSquare().startsWith(f.GridSquare))
            continue;
        if (!f.Comment.isEmpty() && !r.AllInfos().toUpper().contains(f.Comment.toUpper()))
            continue;
        if (differs(f.Continent.toUpper(), r.ContAsString()) || differs(f.CQZ.toUpper(), r.CQZ()))
            continue;
        if (differs(f.QSLSent, r.QSLSent()) || differs(f.QSLRcvd, r.QSLRcvd()) ||
            differs(f.LoTWQSLSent, r.LoTWQSLSent()) || differs(f.LoTWQSLRcvd, r.LoTWQSLRcvd()))
            continue;
        if (differs(f.STX, r.STX()) || differs(f.SRX, r.SRX()) || differs(f.State, r.State()) ||
            differs(f.RSTSent, r.RSTSent()) || differs(f.RSTRcvd, r.RSTRcvd()) || differs(f.DXCC, r.DXCC()))
            continue;
        ++row;
        if (OnLogbookAdd)
            OnLogbookAdd(i, row);
        ++count;
        if (!callFilter && MaxQSOs > 0 && count >= MaxQSOs)
            break;
    }
    if (OnLogbookAutoSize)
        OnLogbookAutoSize();
}

void TLogInterface::FindQSOs()
{
    const TLogFilter& f = LogFilter;
    FSearchReportForms.clear();
    if (f.CallToFind.isEmpty()) {
        LogShowMostRecent();
        return;
    }
    if (f.CallToFind.size() == 1)
        return;
    TLogInfo info;
    LogPanelCallsign.clear();
    if (OnLogbookClear)
        OnLogbookClear();
    LogPanelCallsign = f.CallToFind;
    int row = -1, count = 0;
    bool bandWorked = false, modeWorked = false;
    TLogRecord r;
    // A short start of a call lists thousands of QSOs: each is read only as
    // far as the search needs, and whole when its values go to the info.
    TLogRecord::TFieldSet searched;
    searched.set(logtables::fdCall).set(logtables::fdBand).set(logtables::fdMode);
    if (!f.State.isEmpty())
        searched.set(logtables::fdState);
    // Newest first, as a walk from the last line would find them.
    for (const int i : LinesWithCallPrefix(f.CallToFind)) {
        r.ExplodeQSOLine(FLogBook[size_t(i)], searched);
        if (!bandWorked && f.BandToFind == r.BandAsString())
            bandWorked = true;
        if ((!f.Band.isEmpty() && f.Band != r.BandAsString()) || (!f.Mode.isEmpty() && f.Mode != r.ModeAsString()))
            continue;
        if (bandWorked && !f.ModeToFind.isEmpty() && !modeWorked && r.ModeAsString() == f.ModeToFind)
            modeWorked = true;
        if (!f.State.isEmpty() && f.State != r.State())
            continue;
        ++row;
        if (OnLogbookAdd)
            OnLogbookAdd(i, row);
        if (r.Call() == f.CallToFind) {
            ++count;
            r.ExplodeQSOLine(FLogBook[size_t(i)]);
            r.CopyToLogInfo(info);
        }
    }
    // The whole report, then shorter forms for a narrow status line: without
    // "before", without the call (it stands in the call field), without both.
    const QString qsos = QStringLiteral("%1 %2").arg(count).arg(count == 1 ? QStringLiteral("QSO") : QStringLiteral("QSOs"));
    const QString withCall = QStringLiteral("%1 with %2").arg(qsos, f.CallToFind);
    const QString worked = bandWorked ? QStringLiteral("worked before") : QStringLiteral("new");
    const QString shortWorked = bandWorked ? QStringLiteral("worked") : worked;
    const QString mode = modeWorked ? f.ModeToFind : QString();
    const auto form = [&](const QString& head, const QString& what) {
        return QStringLiteral("%1 -- %2 on %3 %4").arg(head, what, f.BandToFind, mode);
    };
    FSearchReportForms = {form(withCall, worked)};
    for (const QString& shorter : {form(withCall, shortWorked), form(qsos, worked), form(qsos, shortWorked)}) {
        if (shorter.trimmed() != FSearchReportForms.first().trimmed() && !FSearchReportForms.contains(shorter.trimmed()))
            FSearchReportForms << shorter.trimmed();
    }
    if (OnLogEvent)
        Report(FSearchReportForms.first());
    if (count > 0 && OnLogInfo)
        OnLogInfo(info);
    if (OnLogbookAutoSize)
        OnLogbookAutoSize();
}
