/*
 * Holds the open logbook in memory as text lines in LogLineLess order and keeps its file in step
 * with them. Lines are searched, compared and spliced as text, and become a TLogRecord where field
 * values are needed. AddQSO writes the file first and memory second; SaveQSO and MarkLoTWSent
 * change memory first and hand the former lines to CommitLog, which puts them back when the write
 * fails. The binary searches rely on the sort order, so code that replaces FLogBook must sort it
 * and call LogBookChanged. FEncoding describes the file named in FEncodingOf, and the two are set
 * together whenever the file changes.
 */
#include "logbook/LogInterface.h"

#include "countrydata/DXDataFiles.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/BusyCursor.h"
#include "platform/core/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QTime>
#include <algorithm>

Q_LOGGING_CATEGORY(lcLogbook, "mavrotel.logbook")

using namespace logtables;
using platform::TTextEncoding;

namespace {

// Open takes a line that begins so for a header and keeps it out of the QSOs, wherever in the file
// it stands.
const QString kHeaderStart = QStringLiteral("STATION_CALLSIGN;");
constexpr int kSeparators = kFieldCount - 1;
// The earlier layout ended with IOTA: 33 fields.
constexpr int kEarlierSeparators = fdIOTA;

// Open uses the count to recognise a line of the earlier layout: 33 fields have 32 separators.
int CountSeparators(QStringView line) { return int(line.count(u';')); }

// Splits at LF, drops a CR before it; the last line may lack its ending.
QStringList SplitLines(const QString& text)
{
    // Text that ends in LF splits into one empty piece too many, and empty text into a single
    // empty piece. "a\r\nb\r\n" gives "a\r", "b\r" and "", and ends up as "a" and "b"; empty text
    // gives an empty list.
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return lines;
}

// The fields of a logbook line; the last one runs to the line's end.
QStringList QSOFields(const QString& line)
{
    QStringList fields = line.split(u';');
    // Semicolons beyond the layout belong to the last field, so the surplus pieces are joined
    // again. A line with too few fields is returned short, and the caller has to check the count.
    if (fields.size() > kFieldCount)
        fields = fields.mid(0, kFieldCount - 1) << fields.mid(kFieldCount - 1).join(u';');
    return fields;
}

// Own call, date, time, call, band and mode with their ";": what stays of a
// QSO's line when the logbook marks or updates it.
QStringView QSOKey(QStringView line)
{
    // Starting at -1 makes the first search begin at 0. Each pass moves to the next separator, and
    // a line that ends before the one after the mode has no key.
    qsizetype at = -1;
    for (int i = 0; i <= logtables::fdMode; ++i) {
        at = line.indexOf(u';', at + 1);
        if (at < 0)
            return {};
    }
    // The closing ";" is part of the key, so a mode that is the beginning of a longer one does not
    // match it as a prefix. The view points into the caller's text and is valid only as long as
    // that text.
    return line.first(at + 1);
}

// The one line of Lines with Line's key; -1 for none or more than one.
template <typename TLines>
int FindByQSOKey(const TLines& Lines, const QString& Line)
{
    const QStringView key = QSOKey(Line);
    // Every line starts with an empty key, so a line without one has to stop here.
    if (key.isEmpty())
        return -1;
    int found = -1;
    for (int i = 0; i < int(Lines.size()); ++i) {
        if (!QStringView(Lines[i]).startsWith(key))
            continue;
        // Two QSOs sharing the key cannot be told apart by it; finding none is better than
        // changing the wrong one.
        if (found >= 0)
            return -1;
        found = i;
    }
    return found;
}

// The line with LOTW_QSL_SENT "Y" and every other field as written.
QString MarkedSent(const QString& line) { return WithFieldText(line, logtables::fdLoTWQSLSent, u"Y"); }

// The one line of each QSO key among Lines, by key; -1 for a key more than
// one line has. Built once for all the lines a mark has to look up so.
template <typename TLines>
QHash<QStringView, int> UniqueKeys(const TLines& Lines)
{
    // The keys are views into Lines, so the lines must neither change nor go away while the map is
    // in use. MarkLoTWSent therefore notes its marks in a separate vector first and changes the
    // lines afterwards.
    QHash<QStringView, int> keys;
    keys.reserve(qsizetype(Lines.size()));
    for (int i = 0; i < int(Lines.size()); ++i) {
        const QStringView key = QSOKey(Lines[i]);
        if (key.isEmpty())
            continue;
        // A repeated key stays in the map with -1 instead of being removed; otherwise a third line
        // with that key would be entered as if it were unique.
        const auto at = keys.find(key);
        if (at == keys.end())
            keys.insert(key, i);
        else
            *at = -1;
    }
    return keys;
}

// "XX2BB 2024-03-01 10:00 20m SSB": a QSO as the grid shows it.
QString NameQSO(const QString& line)
{
    TLogRecord r;
    r.ExplodeQSOLine(line);
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(r.Call(), r.QSODate().toString(QStringLiteral("yyyy-MM-dd")),
             QTime(0, 0).addSecs(r.TimeOn()).toString(QStringLiteral("HH:mm")), r.BandAsString(), r.ModeAsString());
}

// "line 3: why; line 5: why; line 9: why; 4 more": unreadable lines named
// in one status text.
QString FirstFew(const QStringList& unread)
{
    // With five unreadable lines, three are named and "2 more" follows.
    constexpr int kNamed = 3;
    QString text = unread.mid(0, kNamed).join(QStringLiteral("; "));
    if (unread.size() > kNamed)
        text += QStringLiteral("; %1 more").arg(unread.size() - kNamed);
    return text;
}

} // namespace

namespace {

// Case folding as QString's case-insensitive comparison does it, with the
// ASCII letters done inline: merges and opens compare millions of lines.
inline char16_t Fold(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return QChar(c).toCaseFolded().unicode();
}

} // namespace

// Compares without regard to case first, then by length, and lets the first difference in case
// decide last. "ABC" sorts before "abc", and both before "abd". Two lines rank equal only when
// they are identical, so identical lines stand side by side and lower_bound finds the first of
// them; RefAt and Locate depend on that.
bool LogLineLessView(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    int tie = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (pa[i] == pb[i])
            continue;
        const char16_t fa = Fold(pa[i]), fb = Fold(pb[i]);
        if (fa != fb)
            return fa < fb;
        // Only the first difference in case is remembered, and it counts only if no later
        // character and no difference in length decides. Returning here would separate lines that
        // differ in case alone from their neighbours in the order.
        if (tie == 0)
            tie = pa[i] < pb[i] ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return tie < 0;
}

bool LogLineLess(const QString& a, const QString& b) { return LogLineLessView(a, b); }

bool CheckQSOLine(QStringView Line, QString* Why)
{
    // Only dates and times can stop the reader; find them without reading
    // the whole record.
    std::array<qsizetype, kFieldCount + 1> start{};
    // The first field starts at 0 without a separator before it, so the count begins at 1. The
    // loop stops once the last field's start is known, which leaves further semicolons inside that
    // field.
    int fields = 1;
    for (qsizetype i = 0; i < Line.size() && fields < kFieldCount; ++i)
        if (Line[i] == u';')
            start[fields++] = i + 1;
    if (fields < kFieldCount) {
        if (Why)
            *Why = QStringLiteral("%1 fields expected, %2 found").arg(kFieldCount).arg(fields);
        return false;
    }
    // A field ends one before the next field's start, which is where its ";" stands; the last one
    // runs to the end of the line. Valid only after the field count has been checked, as unfilled
    // starts are 0.
    auto field = [&](int i) {
        const qsizetype end = i + 1 < kFieldCount ? start[i + 1] - 1 : Line.size();
        return LogTrim(Line.mid(start[i], end - start[i]));
    };
    QDate date;
    int time = 0;
    // The four texts are parsed while this table is built, and the parsed values are thrown away.
    // When several are bad, the first in table order is the one named in Why.
    const struct {
        int index;
        bool ok;
    } checks[] = {
        {fdQSODate, ParseQSODateText(field(fdQSODate), date)},
        {fdTimeOn, ParseTimeText(field(fdTimeOn), time)},
        {fdQSLSDate, ParseQSLDateText(field(fdQSLSDate), date)},
        {fdQSLRDate, ParseQSLDateText(field(fdQSLRDate), date)},
    };
    for (const auto& c : checks) {
        if (!c.ok) {
            if (Why)
                *Why = QStringLiteral("bad %1 \"%2\"").arg(kFieldNames[c.index], field(c.index));
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// TContest

void TContest::SetIncrementSerialNumbersTX(bool Value)
{
    // Leaving when nothing changes also ends the round trip when a handler sets the same value
    // again.
    if (Value == FIncrementSerialNumbersTX)
        return;
    FIncrementSerialNumbersTX = Value;
    if (FLog.OnIncrementSerialNumbersTX)
        FLog.OnIncrementSerialNumbersTX(Value);
    // Serial numbers that count up have to be numeric. The flag is already set at this point, and
    // SetNumbersOnlySerialTX reads it. Switching the counting off leaves numbers-only as it was.
    if (Value)
        SetNumbersOnlySerialTX(true);
}

void TContest::SetNumbersOnlySerialTX(bool Value)
{
    if (Value == FNumbersOnlySerialTX)
        return;
    // While numbers count up, a request for false leaves the field true. The event passes on the
    // resulting value and not the requested one, so a listener learns that the request did not
    // take.
    FNumbersOnlySerialTX = FIncrementSerialNumbersTX || Value;
    if (FLog.OnNumbersOnlySerialTX)
        FLog.OnNumbersOnlySerialTX(FNumbersOnlySerialTX);
}

void TContest::SetNumbersOnlySerialRX(bool Value)
{
    if (Value == FNumbersOnlySerialRX)
        return;
    FNumbersOnlySerialRX = Value;
    if (FLog.OnNumbersOnlySerialRX)
        FLog.OnNumbersOnlySerialRX(Value);
}

void TContest::SetLastSerialNumber(const QString& Value)
{
    // While numbers count up, a value from outside is ignored.
    if (!FIncrementSerialNumbersTX)
        FLastSerialNumber = Value;
}

QString TContest::NextSerialNumberAsString() const
{
    // Pads to three digits: 7 becomes "007", 99 becomes "099", and 100 stays as it is.
    const QString digits = QString::number(NextSerialNumber);
    return NextSerialNumber < 100 ? digits.rightJustified(3, u'0') : digits;
}

// ---------------------------------------------------------------------------
// TLogInterface

TLogInterface::TLogInterface() : Contest(*this)
{
    for (const QStringView b : kBandNames)
        Bands << b.toString();
    for (const QStringView m : kModeNames)
        Modes << m.toString();
    // The helpers report back through these lambdas. Those that forward an event look up the
    // handler when they are called, so a handler may be set after construction or not at all.
    FLogADIFUtils.OnImport = [this](const QString& f, bool ok, int qsos, int ins, int upd, qint64 ms) {
        ADIFImportDone(f, ok, qsos, ins, upd, ms);
    };
    FLogADIFUtils.OnLoTWLog = [this](bool ok, int qsos) {
        if (OnLoTWLog)
            OnLoTWLog(ok, qsos);
    };
    FLogADIFUtils.OnProblem = [this](const QString& problem) { Report(problem); };
    FLoTWInterface.OnLoTWDownload = [this](bool ok, int qsos) {
        if (OnLoTWDownload)
            OnLoTWDownload(ok, qsos);
    };
    FLoTWInterface.OnUploadDone = [this](const TUploadOutcome& outcome) { LoTWUploadDone(outcome); };
    FLoTWInterface.OnLoTWExport = [this](const QString& text) {
        if (OnLoTWExport)
            OnLoTWExport(text);
    };
}

TLogInterface::~TLogInterface() = default;

void TLogInterface::Report(const QString& Text, const QStringList& ShortForms)
{
    // The status is kept even without a listener. The short forms are replaced along with it, so
    // those of an earlier message never accompany a newer text.
    FStatus = Text;
    FStatusShortForms = ShortForms;
    if (OnLogEvent)
        OnLogEvent(Text);
}

QString TLogInterface::FullLogFileName()
{
    // Put together anew on each call, because folder and name can change in between. The result is
    // empty while either is unset, and callers take that as no logbook.
    FFullLogFileName = LogFolder.isEmpty() || LogFileName.isEmpty() ? QString() : QDir(LogFolder).filePath(LogFileName);
    return FFullLogFileName;
}

bool TLogInterface::BeginsWithMyCall(const QString& Line) const
{
    // Without the check for an empty call, every line would count as a match, since each text
    // starts with the empty one.
    return !FMyCall.isEmpty() && Line.startsWith(FMyCall);
}

void TLogInterface::InsertLine(const QString& Line)
{
    // upper_bound places the line after those identical to it, so the occurrence numbers held in
    // existing references stay right. The call index is told the position after the line is in the
    // list.
    const auto at = std::upper_bound(FLogBook.begin(), FLogBook.end(), Line, LogLineLess);
    const int index = int(at - FLogBook.begin());
    FLogBook.insert(at, Line);
    CallIndexInserted(index);
}

// Describes a line by its text and the number of identical lines before it, which survives
// insertions elsewhere in the list where a plain index would not. With identical lines at 4, 5 and
// 6, index 5 gives occurrence 1, and Locate adds that to the first one's position again.
TLogInterface::TLineRef TLogInterface::RefAt(int Index) const
{
    const QString& line = FLogBook[size_t(Index)];
    const auto first = std::lower_bound(FLogBook.begin(), FLogBook.end(), line, LogLineLess);
    return {line, Index - int(first - FLogBook.begin())};
}

int TLogInterface::Locate(const TLineRef& Ref) const
{
    // An empty reference stands for no line and must not match an empty one.
    if (Ref.Text.isEmpty())
        return -1;
    const auto first = std::lower_bound(FLogBook.begin(), FLogBook.end(), Ref.Text, LogLineLess);
    const size_t at = size_t(first - FLogBook.begin()) + size_t(Ref.Occurrence);
    if (at < FLogBook.size() && FLogBook[at] == Ref.Text)
        return int(at);
    // Fewer alike lines than when it was counted (an import merged them):
    // the others are the same QSO to the letter.
    return first != FLogBook.end() && *first == Ref.Text ? int(first - FLogBook.begin()) : -1;
}

int TLogInterface::LocateEdit() const
{
    // An import or a LoTW mark can change fields of the line being edited, and then its text is no
    // longer found. The QSO key leaves those later fields out, so it can still lead to the line,
    // provided that just one line has it.
    const int at = Locate(FEditLine);
    return at >= 0 ? at : FindByQSOKey(FLogBook, FEditLine.Text);
}

bool SameLogFile(const QString& A, const QString& B)
{
    // Two unset paths do not count as the same file.
    if (A.isEmpty() || B.isEmpty())
        return false;
    const QFileInfo x(A), y(B);
    // The canonical path resolves links, but it is empty for a file that does not exist. Without
    // the check, two different missing files would compare as the same.
    return x.absoluteFilePath() == y.absoluteFilePath() ||
           (!x.canonicalFilePath().isEmpty() && x.canonicalFilePath() == y.canonicalFilePath());
}

// Merges three versions field by field: the line as the edit began, the operator's line, and the
// line as the log has it now. If the operator changed the name while a confirmation set a flag,
// the result has the new name and the flag.
QString MergeEditedLine(const QString& Base, const QString& Mine, const QString& Theirs,
                        const TLogRecord::TFieldSet& Changed)
{
    // Base as the record renders it: a field the reader normalised is no
    // change of the operator's.
    TLogRecord base;
    base.ExplodeQSOLine(Base);
    const QStringList b = QSOFields(base.QSOLine()), m = QSOFields(Mine), t = QSOFields(Theirs);
    // Fields can be matched by position only when all three lines have the full count; otherwise
    // the operator's line is taken whole.
    if (b.size() != kFieldCount || m.size() != kFieldCount || t.size() != kFieldCount)
        return Mine;
    QStringList merged;
    // A field marked as changed wins even when its text equals the base, so an operator's entry is
    // not replaced by the log's newer value.
    for (int i = 0; i < kFieldCount; ++i)
        merged << (Changed[size_t(i)] || m[i] != b[i] ? m[i] : t[i]);
    return merged.join(u';');
}

// Replaces one field by position and leaves the rest of the text untouched, with no detour through
// a record that could normalise other fields. For "a;b;c", index 1 and "X", from is 2 and to is 3,
// giving "a;X;c". A line with too few fields comes back unchanged.
QString WithFieldText(const QString& Line, int Index, QStringView Text)
{
    qsizetype from = 0;
    for (int i = 0; i < Index; ++i) {
        from = Line.indexOf(u';', from);
        if (from < 0)
            return Line;
        ++from;
    }
    // The last field runs to the line's end.
    qsizetype to = Index == kFieldCount - 1 ? -1 : Line.indexOf(u';', from);
    // Covers both the last field, set to -1 above, and a line that ends with the wanted field.
    if (to < 0)
        to = Line.size();
    QString out;
    out.reserve(Line.size() - (to - from) + Text.size());
    out += QStringView(Line).first(from);
    out += Text;
    out += QStringView(Line).mid(to);
    return out;
}

// Loads the file, brings an earlier layout up to date and reports the outcome. False means only
// that no callsign is set; a file that cannot be read or is not a logbook also returns true, with
// the reason in the status.
bool TLogInterface::Open()
{
    platform::TBusyCursor busy;
    FStatus.clear();
    if (FMyCall.isEmpty()) {
        Report(QStringLiteral("You must set your callsign in the Settings"));
        return false;
    }
    const QString path = FullLogFileName();
    QString status = QStringLiteral("No open Logbook");
    // Forgotten on each open, so a file that was refused once gets a new judgement after it has
    // changed.
    FRefusedFile.clear();
    if (!path.isEmpty()) {
        // Emptied before reading, so that a failed open does not leave the former logbook's lines
        // under the new file's name.
        FLogBook.clear();
        LogBookChanged();
        FLoadProblems.clear();
        QFile file(path);
        // A file that does not exist is no error: neither branch applies, and the status stays "No
        // open Logbook".
        if (file.exists() && !file.open(QIODevice::ReadOnly)) {
            status = QStringLiteral("Logbook not opened: %1").arg(file.errorString());
        } else if (file.isOpen()) {
            const QByteArray bytes = file.readAll();
            file.close();
            // The encoding found here decides how later appends and rewrites are encoded, so it is
            // recorded together with the path it belongs to.
            const QStringList lines = SplitLines(platform::DecodeText(bytes, &FEncoding));
            FEncodingOf = path;

            QString header;
            bool haveHeader = false;
            std::vector<QString> book;
            // Runs parallel to book and holds line numbers as an editor shows them, counted from 1
            // with blank and header lines included. It matches book only until book is sorted.
            std::vector<int> numbers;
            book.reserve(lines.size());
            for (int n = 0; n < lines.size(); ++n) {
                const QString& line = lines[n];
                if (LogTrim(line).isEmpty())
                    continue;
                if (line.startsWith(kHeaderStart)) {
                    // The first header decides the layout; later ones, as in files pasted
                    // together, are dropped.
                    if (!haveHeader)
                        header = line;
                    haveHeader = true;
                    continue;
                }
                book.push_back(line);
                numbers.push_back(n + 1);
            }

            // The layout is judged by the header alone, so a file with QSOs but no header is also
            // converted. A file without QSOs is left as it is.
            const bool current = haveHeader && header.contains(QStringLiteral("SUBMODE"));
            const bool convert = !book.empty() && !current;
            QStringList unread; // "line <n>: <why>"
            for (size_t i = 0; i < book.size(); ++i) {
                QString why;
                QString& line = book[i];
                if (convert && CountSeparators(line) == kEarlierSeparators) {
                    // Both eQSL flags "N"; a line the reader cannot take stays as it was.
                    const QString widened = line + QStringLiteral(";;N;N");
                    // The three added fields bring 33 up to 36. The line is then rendered by the
                    // record, so it goes into memory in the form that newly logged lines have. If
                    // the check fails, line has not been touched.
                    if (CheckQSOLine(widened, &why)) {
                        TLogRecord r;
                        r.ExplodeQSOLine(widened);
                        line = r.QSOLine();
                        continue;
                    }
                } else if (CheckQSOLine(line, &why)) {
                    continue;
                }
                // An unreadable line is reported but remains in book, so a later rewrite of the
                // file does not lose it.
                unread << QStringLiteral("line %1: %2").arg(numbers[i]).arg(why);
                const QString problem = LogFileName + u' ' + unread.last();
                qCWarning(lcLogbook).noquote() << problem;
                FLoadProblems << problem;
            }

            // A file is refused only if no line reads and it lacks the current header. One
            // readable QSO is enough to accept it, and so is a current header. FLogBook is still
            // empty at this point, and AppendLine and WriteLog turn the path down from here on.
            if (!current && !book.empty() && unread.size() == qsizetype(book.size())) {
                // Nothing here is a QSO: some other file was chosen. It is
                // neither converted nor ever written to.
                FRefusedFile = path;
                BuildCallBook();
                if (OnLogbookClear)
                    OnLogbookClear();
                LoadDXCCEntities();
                Report(QStringLiteral("%1 is not a logbook: none of its %2 lines reads as a QSO (%3); "
                                      "the file was left as it is")
                           .arg(LogFileName)
                           .arg(book.size())
                           .arg(FirstFew(unread)));
                return true;
            }
            if (unread.size() == 1)
                Report(FLoadProblems.first());
            else if (unread.size() > 1)
                Report(QStringLiteral("%1: %2 lines not read as QSOs, kept as they are (%3)")
                           .arg(LogFileName)
                           .arg(unread.size())
                           .arg(FirstFew(unread)));

            // Alike lines stay: each is a QSO of the file (one logged twice).
            if (!std::is_sorted(book.begin(), book.end(), LogLineLess))
                std::sort(book.begin(), book.end(), LogLineLess);
            // book has been emptied by the move, and indexes built on the old list are void, so
            // LogBookChanged follows at once.
            FLogBook = std::move(book);
            LogBookChanged();
            // Ready for the first typed call, built while the open goes on.
            StartCallIndexBuild();

            // The file keeps the earlier layout when this fails; it reads the
            // same, and the next open tries again.
            QString unconverted;
            // The order matters: && starts the rewrite only after the backup has succeeded.
            // WriteLog renders FLogBook, which is why the sorted lines have to be in place before.
            if (convert && !(platform::CopyFileAtomically(path, path + QStringLiteral(".bak"), &unconverted) &&
                             WriteLog(&unconverted)))
                qCWarning(lcLogbook).noquote() << "logbook not converted:" << unconverted;
            else
                unconverted.clear();
            BuildCallBook();
            // The file may hold QSOs of other own calls, so the status counts just those of the
            // current one.
            const auto own = std::count_if(FLogBook.begin(), FLogBook.end(),
                                           [this](const QString& l) { return BeginsWithMyCall(l); });
            status = QStringLiteral("%1 open %2 %3 QSO(s)").arg(LogFileName, FMyCall).arg(own);
            // The report at the end replaces the message given above, so the number of unread
            // lines is repeated in the final status.
            if (!unread.isEmpty())
                status += QStringLiteral(", %1 line(s) not read").arg(unread.size());
            if (!unconverted.isEmpty())
                status += QStringLiteral("; not saved in the current layout: %1").arg(unconverted);
            LogShowMostRecent();
        } else {
            BuildCallBook();
        }
    }
    LoadDXCCEntities();
    Report(status);
    return true;
}

// The lines in memory are sorted and no longer know their place in the file, so the file is read
// again and each text is looked up there. For identical lines this gives the first one's number.
QStringList TLogInterface::NameUnreadLines(const std::vector<std::pair<QString, QString>>& Unread)
{
    QStringList names;
    if (Unread.empty())
        return names;
    QStringList fileLines;
    QFile file(FullLogFileName());
    // If the file cannot be read, the list stays empty and each line is named by its first 40
    // characters instead.
    if (file.open(QIODevice::ReadOnly))
        fileLines = SplitLines(platform::DecodeText(file.readAll()));
    for (const auto& [line, why] : Unread) {
        const qsizetype at = fileLines.indexOf(line);
        names << (at >= 0 ? QStringLiteral("%1 line %2: %3").arg(LogFileName).arg(at + 1).arg(why)
                          : QStringLiteral("%1 \"%2\": %3").arg(LogFileName, line.left(40), why));
    }
    return names;
}

QString ExportProblemText(const QString& What, const QStringList& Items)
{
    // For 25 items, 20 are listed and "and 5 more" follows, while the count in the first line is
    // the full 25.
    constexpr int kShown = 20;
    QString text = QStringLiteral("%1 %2:").arg(Items.size()).arg(What);
    for (int i = 0; i < std::min<int>(kShown, Items.size()); ++i)
        text += QStringLiteral("\n  ") + Items[i];
    if (Items.size() > kShown)
        text += QStringLiteral("\n  and %1 more").arg(Items.size() - kShown);
    return text;
}

// Writes a file that holds just the header. The lines in memory are not touched, and a failure is
// reported by the result alone, without its reason.
bool TLogInterface::NewLogFile()
{
    const QString path = FullLogFileName();
    QString reason;
    if (path.isEmpty() ||
        !platform::WriteFileAtomically(path, (TLogRecord::FileHeader() + QStringLiteral("\r\n")).toUtf8(), &reason))
        return false;
    // Recorded here so that the next append need not read the file to learn its encoding.
    FEncoding = TTextEncoding::Utf8;
    FEncodingOf = path;
    return true;
}

// Adds one line at the end of the file without rewriting the rest, except when the file has to be
// created or change its encoding. Line comes without an ending, and Reason must point to a string,
// as it is written to without a check.
bool TLogInterface::AppendLine(const QString& Path, const QString& Line, QString* Reason)
{
    if (Path.isEmpty()) {
        *Reason = QStringLiteral("no logbook file is set");
        return false;
    }
    if (Path == FRefusedFile) {
        *Reason = QStringLiteral("%1 is not a logbook").arg(QFileInfo(Path).fileName());
        return false;
    }
    if (!QFileInfo::exists(Path)) {
        // Header and first QSO go out in one write, so a file with only half of this is never left
        // behind.
        const QString text = TLogRecord::FileHeader() + QStringLiteral("\r\n") + Line + QStringLiteral("\r\n");
        if (!platform::WriteFileAtomically(Path, text.toUtf8(), Reason))
            return false;
        FEncoding = TTextEncoding::Utf8;
        FEncodingOf = Path;
        return true;
    }
    QFile file(Path);
    if (!file.open(QIODevice::ReadWrite)) {
        *Reason = file.errorString();
        return false;
    }
    // The known encoding belongs to another file, so this one is read once to find out. Text in
    // plain ASCII counts as UTF-8.
    if (FEncodingOf != Path) {
        FEncoding = platform::IsValidUtf8(file.readAll()) ? TTextEncoding::Utf8 : TTextEncoding::Windows1252;
        FEncodingOf = Path;
    }
    if (FEncoding == TTextEncoding::Windows1252 && !platform::CanEncodeWindows1252(Line)) {
        // A file never mixes encodings: the whole file becomes UTF-8.
        file.seek(0);
        QString text = platform::DecodeWindows1252(file.readAll());
        // Closed before the replacement, because Windows can refuse to replace a file that is
        // still open.
        file.close();
        // Ends an unfinished last line, which the new one would otherwise be joined to.
        if (!text.isEmpty() && !text.endsWith(u'\n'))
            text += QStringLiteral("\r\n");
        text += Line + QStringLiteral("\r\n");
        if (!platform::WriteFileAtomically(Path, text.toUtf8(), Reason))
            return false;
        FEncoding = TTextEncoding::Utf8;
        return true;
    }
    // The size before the write is both where the new line goes and what a failed write is cut
    // back to.
    const qint64 size = file.size();
    QByteArray out;
    if (size > 0) {
        char last = '\n';
        file.seek(size - 1);
        file.getChar(&last);
        // Completes whatever ending the last line has: after a lone CR just the LF is missing,
        // after other characters both. An empty file needs neither.
        if (last == '\r')
            out = "\n";
        else if (last != '\n')
            out = "\r\n";
    }
    out += platform::EncodeText(Line, FEncoding) + "\r\n";
    // Each step runs only if the one before succeeded. The count catches a partial write, flush
    // hands Qt's buffer to the system, and the sync asks the system to put it on the disk.
    const bool written = file.seek(size) && file.write(out) == out.size() && file.flush() &&
                         platform::SyncFileDescriptor(file.handle());
    if (!written) {
        *Reason = file.errorString();
        // No half line stays behind to glue onto the next one.
        file.resize(size);
        return false;
    }
    return true;
}

// The file comes first: if the append fails, neither the list nor the call book knows the QSO, and
// the caller can try again with LogRecord as it is.
bool TLogInterface::AddQSO()
{
    LogRecord.SetStationCallsign(FMyCall);
    const QString line = LogRecord.QSOLine();
    QString reason;
    if (!AppendLine(FullLogFileName(), line, &reason)) {
        const QString problem = QStringLiteral("QSO with %1 not logged: %2").arg(LogRecord.Call(), reason);
        qCWarning(lcLogbook).noquote() << problem;
        Report(problem);
        return false;
    }
    InsertLine(line);
    // One key is added for the new QSO, in upper case, instead of building the call book anew. Its
    // form depends on whether band and mode are searched together.
    const QString key = SearchLogBandAndMode ? LogRecord.CallbookLine()
                                             : u';' + LogRecord.Call() + u';' + LogRecord.BandAsString() + u';';
    FCallBook2.insert(key.toUpper());
    Report(QStringLiteral("%1 logged").arg(LogRecord.Call()));
    if (OnLogQSO)
        OnLogQSO(LogRecord.Call(), LogRecord.Band(), LogRecord.ModeType());
    LogShowMostRecent();
    return true;
}

void TLogInterface::EditQSO(int Index)
{
    if (Index < 0 || Index >= int(FLogBook.size()))
        return;
    FEditMode = true;
    FLogBookIndex = Index;
    // Three things are kept for saving: the text as the edit found it, for the merge; a reference
    // to find the line again after the list has changed; and the file, since another log may be
    // open by then. FLogBookIndex tells SaveQSO that this is an edit; the line itself is looked up
    // by the reference.
    FEditBase = FLogBook[Index];
    FEditLine = RefAt(Index);
    FEditFile = FullLogFileName();
    LogRecord.ExplodeQSOLine(FEditBase);
    LogPanelCallsign = LogRecord.Call();
    if (OnEditMode)
        OnEditMode(true);
}

bool TLogInterface::SaveQSO()
{
    // An edited QSO keeps the own call it was logged or imported under.
    if (FLogBookIndex < 0)
        LogRecord.SetStationCallsign(FMyCall);
    QString line = LogRecord.QSOLine();
    const QString call = LogRecord.Call();
    // An edit whose comment is just this word, in upper or lower case, removes the QSO instead of
    // saving it.
    const bool deleting = LogRecord.Comment().toUpper() == QStringLiteral("DELETE");
    auto refuse = [&](const QString& why, const QString& shortWhy = {}) {
        // Nothing changed, in memory or on disk; the edit stays open so
        // it can be saved again or cancelled.
        const QString head = deleting ? QStringLiteral("%1 QSO not deleted").arg(call) : QStringLiteral("%1 not saved").arg(call);
        const QString problem = head + QStringLiteral(": ") + why;
        qCWarning(lcLogbook).noquote() << problem;
        QStringList shortForms;
        // The short forms run from longer to shorter, with the bare head always last. The result
        // is false so that callers can return the call directly.
        if (!shortWhy.isEmpty())
            shortForms << head + QStringLiteral(": ") + shortWhy;
        shortForms << head;
        Report(problem, shortForms);
        return false;
    };
    if (FLogBookIndex >= 0) {
        const QString kept = deleting ? QString() : QStringLiteral("; the logging window keeps the changes");
        if (!SameLogFile(FEditFile, FullLogFileName()))
            return refuse(QStringLiteral("the QSO is in %1, and %2 is open now")
                                  .arg(QFileInfo(FEditFile).fileName(), LogFileName) +
                              kept,
                          QStringLiteral("its log is not open"));
        // The list may have changed since EditQSO.
        const int at = LocateEdit();
        if (at < 0)
            return refuse(QStringLiteral("the QSO is no longer in %1").arg(LogFileName) + kept,
                          QStringLiteral("no longer in the log"));
        TLogRecord::TFieldSet changed;
        for (int i = 0; i < kFieldCount; ++i)
            changed[size_t(i)] = LogRecord.GetChanged(i);
        // Taken before the erase, after which the index no longer stands for this line. The text
        // is needed again below for the pending upload.
        const TLineRef was = RefAt(at);
        line = MergeEditedLine(FEditBase, line, was.Text, changed);
        // A full list for CommitLog to put back. QString shares its characters between copies, so
        // this costs far less than the size of the log suggests.
        std::vector<QString> before = FLogBook;
        // Removed and inserted again rather than overwritten, because an edited date, time or call
        // can move the line to another place in the order.
        FLogBook.erase(FLogBook.begin() + at);
        LogBookChanged();
        if (!deleting)
            InsertLine(line);
        QString reason;
        if (!CommitLog(before, false, &reason))
            return refuse(reason + QStringLiteral("; the logbook is as it was"));
        // A QSO TQSL has keeps its mark to come, while LoTW knows it so.
        if (!deleting && SameLogFile(FLoTWPendingLog, FullLogFileName()) && QSOKey(was.Text) == QSOKey(line) &&
            was.Occurrence < FLoTWPending.count(was.Text))
            FLoTWPending[FLoTWPending.indexOf(was.Text)] = line;
        // The old line's key may have to go from the call book, so adding the new one, as AddQSO
        // does, would not be enough.
        BuildCallBook();
    }
    Report(deleting ? QStringLiteral("%1 QSO deleted").arg(call) : QStringLiteral("%1 saved").arg(call));
    if (OnLogQSO)
        OnLogQSO(call, LogRecord.Band(), LogRecord.ModeType());
    CancelEdit();
    LogPanelCallsign.clear();
    if (OnEditMode)
        OnEditMode(false);
    return true;
}

QByteArray TLogInterface::RenderFile() const
{
    QString text = TLogRecord::FileHeader() + QStringLiteral("\r\n");
    // Adds up the length first, with 2 for each line's CR and LF, so that a large log is built
    // without repeated reallocation.
    qsizetype size = text.size();
    for (const QString& l : FLogBook)
        size += l.size() + 2;
    text.reserve(size);
    for (const QString& l : FLogBook) {
        text += l;
        text += QStringLiteral("\r\n");
    }
    return platform::EncodeText(text, FEncoding);
}

// Replaces the whole file with the header and the lines in memory. Reason must point to a string,
// and the list must be complete, since whatever it lacks is gone from the file afterwards.
bool TLogInterface::WriteLog(QString* Reason)
{
    platform::TBusyCursor busy;
    const QString path = FullLogFileName();
    if (path.isEmpty()) {
        *Reason = QStringLiteral("no logbook file is set");
        return false;
    }
    if (path == FRefusedFile) {
        *Reason = QStringLiteral("%1 is not a logbook").arg(LogFileName);
        return false;
    }
    // One line that Windows-1252 cannot hold moves the whole file to UTF-8; a file that is already
    // UTF-8 never goes back.
    TTextEncoding encoding = FEncoding;
    if (encoding == TTextEncoding::Windows1252 &&
        !std::all_of(FLogBook.begin(), FLogBook.end(), [](const QString& l) { return platform::CanEncodeWindows1252(l); }))
        encoding = TTextEncoding::Utf8;
    // RenderFile reads FEncoding, so the new value has to be set before the write. On failure the
    // file still has its former encoding, and the member must say so again for later appends.
    const TTextEncoding kept = std::exchange(FEncoding, encoding);
    if (!platform::WriteFileAtomically(path, RenderFile(), Reason)) {
        FEncoding = kept;
        return false;
    }
    FEncodingOf = path;
    return true;
}

// Marks the uploaded lines in Log, in memory and file if it is the open one, otherwise directly in
// its file. True also covers lines that were not found, which are added to NotFound; false means
// that nothing was marked because reading or writing failed.
bool TLogInterface::MarkLoTWSent(const QString& Log, const QStringList& Lines, int& Marked, QStringList& NotFound,
                                 QString* Reason)
{
    Marked = 0;
    // Each uploaded line finds the line it came from: the first alike line
    // not marked yet; a line the log changed meanwhile (an import) is
    // found by its QSO. All are found before any is marked, each once.
    auto find = [&](const auto& lines, auto&& nth, std::vector<char>& marked) {
        // Counts how often each text has been matched, so that a QSO logged twice and uploaded
        // twice takes the first and then the second of its identical lines. A third copy finds
        // none and is tried by its key.
        QHash<QString, int> taken;
        QStringList changed;
        for (const QString& line : Lines) {
            int& k = taken[line];
            const int at = nth(line, k);
            if (at >= 0 && !marked[size_t(at)]) {
                marked[size_t(at)] = 1;
                ++k;
                ++Marked;
            } else {
                changed << line;
            }
        }
        if (changed.isEmpty())
            return;
        // Built only when some text was not found, as it has to go through the whole log. An
        // unusable or repeated key gives -1, and a line marked already is not counted a second
        // time.
        const QHash<QStringView, int> keys = UniqueKeys(lines);
        for (const QString& line : changed) {
            const int at = keys.value(QSOKey(line), -1);
            if (at >= 0 && !marked[size_t(at)]) {
                marked[size_t(at)] = 1;
                ++Marked;
            } else {
                NotFound << NameQSO(line);
            }
        }
    };

    if (SameLogFile(Log, FullLogFileName())) {
        std::vector<char> marked(FLogBook.size(), 0);
        find(FLogBook,
             [this](const QString& line, int k) {
                 // The same lookup as in Locate, but without falling back to the first identical
                 // line: that one is marked already when k is greater than 0.
                 const auto first = std::lower_bound(FLogBook.begin(), FLogBook.end(), line, LogLineLess);
                 const size_t at = size_t(first - FLogBook.begin()) + size_t(k);
                 return at < FLogBook.size() && FLogBook[at] == line ? int(at) : -1;
             },
             marked);
        // With nothing to mark the file is not written, and NotFound says which QSOs were missing.
        if (Marked == 0)
            return true;
        // Looked up before the marks change the text, because afterwards the reference would no
        // longer match.
        const int edited = FEditMode && SameLogFile(FEditFile, Log) ? Locate(FEditLine) : -1;
        // The marks go into a copy, so FLogBook stays as the former state until both are exchanged
        // below.
        std::vector<QString> next = FLogBook;
        for (size_t i = 0; i < next.size(); ++i)
            if (marked[i])
                next[i] = MarkedSent(next[i]);
        int editedNow = edited;
        if (!std::is_sorted(next.begin(), next.end(), LogLineLess)) {
            // A mark moved a line among lines that differ only after the
            // flag: sort, and follow the edited line to its new place.
            std::vector<int> order(next.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = int(i);
            // Sorts positions instead of lines, so that the edited line can be traced: where
            // order[i] is its old index, i is its new one. The stable sort keeps identical lines
            // in sequence.
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return LogLineLess(next[size_t(a)], next[size_t(b)]); });
            std::vector<QString> sorted;
            sorted.reserve(next.size());
            for (size_t i = 0; i < order.size(); ++i) {
                sorted.push_back(std::move(next[size_t(order[i])]));
                if (order[i] == edited)
                    editedNow = int(i);
            }
            next = std::move(sorted);
        }
        std::vector<QString> before = std::exchange(FLogBook, std::move(next));
        LogBookChanged();
        if (!CommitLog(before, false, Reason)) {
            Marked = 0;
            return false;
        }
        // Renewed only after the write succeeded; after a failure the old list is back and the old
        // reference fits it. FEditBase stays unmarked, so if the edit leaves the flag alone,
        // MergeEditedLine takes the "Y" from the log.
        if (editedNow >= 0)
            FEditLine = RefAt(editedNow);
        return true;
    }
    // Another log is open: the marks go into the upload's own file.
    QFile file(Log);
    if (!file.open(QIODevice::ReadOnly)) {
        *Reason = QStringLiteral("%1: %2").arg(QFileInfo(Log).fileName(), file.errorString());
        return false;
    }
    TTextEncoding encoding = TTextEncoding::Utf8;
    QStringList fileLines = SplitLines(platform::DecodeText(file.readAll(), &encoding));
    file.close();
    // Where each uploaded text stands in the file, in file order.
    QHash<QString, QList<int>> where;
    // An empty list is entered for each uploaded text first, so that the pass over the file
    // records positions of just these and the lookup below always finds an entry.
    for (const QString& line : Lines)
        where.insert(line, {});
    for (int i = 0; i < fileLines.size(); ++i)
        if (const auto at = where.find(fileLines[i]); at != where.end())
            at->append(i);
    std::vector<char> marked(size_t(fileLines.size()), 0);
    find(fileLines,
         [&where](const QString& line, int k) {
             const QList<int>& at = where[line];
             return k < at.size() ? at[k] : -1;
         },
         marked);
    if (Marked == 0)
        return true;
    for (int i = 0; i < fileLines.size(); ++i)
        if (marked[size_t(i)])
            fileLines[i] = MarkedSent(fileLines[i]);
    // Header, blank and unreadable lines are still in fileLines and go back in their places. Line
    // endings become CRLF throughout, and the last line gets one too.
    const QString text = fileLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (encoding == TTextEncoding::Windows1252 && !platform::CanEncodeWindows1252(text))
        encoding = TTextEncoding::Utf8;
    if (platform::WriteFileAtomically(Log, platform::EncodeText(text, encoding), Reason))
        return true;
    // The count so far was of lines found; as none reached the disk, it goes back to zero.
    Marked = 0;
    return false;
}

bool TLogInterface::SaveLog()
{
    QString reason;
    if (WriteLog(&reason))
        return true;
    const QString problem = QStringLiteral("Logbook not saved: %1").arg(reason);
    qCWarning(lcLogbook).noquote() << problem;
    Report(problem);
    return false;
}

// Writes a change already made in FLogBook, or takes it back. Before holds the former lines and is
// emptied when they are restored. With Backup, a failed copy prevents the write, so the file is
// never replaced without its ".bak".
bool TLogInterface::CommitLog(std::vector<QString>& Before, bool Backup, QString* Reason)
{
    const QString path = FullLogFileName();
    // No backup of a file that is refused anyway.
    const bool saved = (!Backup || path.isEmpty() || path == FRefusedFile ||
                        platform::CopyFileAtomically(path, path + QStringLiteral(".bak"), Reason)) &&
                       WriteLog(Reason);
    if (!saved) {
        FLogBook = std::move(Before);
        // Indexes built on the changed list are void once more after the restore.
        LogBookChanged();
        qCWarning(lcLogbook).noquote() << "logbook not saved, changes undone:" << *Reason;
    }
    return saved;
}

void TLogInterface::SetMyCall(const QString& Value)
{
    if (Value != FMyCall) {
        QString call;
        // Keeps letters A to Z, digits and "/", so "xx2bb/p " becomes "XX2BB/P". A ";" cannot get
        // in, where it would shift the fields of each line logged under this call.
        for (const QChar c : Value.toUpper())
            if (c == u'/' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
                call += c;
        FMyCall = call;
        LogBookChanged();
        if (!FMyCall.isEmpty())
            BuildCallBook();
    }
    // Passed on even when the call is unchanged, as LogRecord may hold the own call of another
    // QSO.
    LogRecord.SetStationCallsign(FMyCall);
    FLoTWInterface.SetMyCall(FMyCall);
}

// The field is set before the events, so handlers that read it see the new mode. The grid is set
// up first and filled next, and then the change is announced; the two setters below keep the same
// order.
void TLogInterface::SetLoggingMode(TLoggingMode Value)
{
    if (Value == FLoggingMode)
        return;
    FLoggingMode = Value;
    if (OnLogbookInit)
        OnLogbookInit();
    LogShowMostRecent();
    if (OnLoggingMode)
        OnLoggingMode(Value);
}

void TLogInterface::SetShowGridLocator(bool Value)
{
    if (Value == FShowGridLocator)
        return;
    FShowGridLocator = Value;
    if (OnLogbookInit)
        OnLogbookInit();
    LogShowMostRecent();
    if (OnShowGridLocator)
        OnShowGridLocator(Value);
}

void TLogInterface::SetShowUSState(bool Value)
{
    if (Value == FShowUSState)
        return;
    FShowUSState = Value;
    if (OnLogbookInit)
        OnLogbookInit();
    LogShowMostRecent();
    if (OnShowUSState)
        OnShowUSState(Value);
}

// No text means today by local time. A text that is not a date gives an invalid QDate, which the
// caller has to check for.
QDate TLogInterface::TextToExportDate(const QString& Text) const
{
    if (Text.isEmpty())
        return platform::CurrentLocal().date();
    QDate date;
    if (Text.size() != 8 || !ParseQSODateText(Text, date))
        return QDate();
    return date;
}

QStringList TLogInterface::GetSubModes(const QString& AMode)
{
    // Each row reads "mode:submode,submode". The mode is compared without regard to case, and an
    // unknown or empty one gives an empty list.
    for (const QStringView row : kSubModes) {
        const qsizetype colon = row.indexOf(u':');
        if (!AMode.isEmpty() && row.left(colon).compare(AMode, Qt::CaseInsensitive) == 0)
            return row.mid(colon + 1).toString().split(u',');
    }
    return {};
}

QString TLogInterface::MessageParser(const QString& TextToSend) const
{
    QString text = TextToSend;
    auto expand = [&text](QStringView macro, const QString& value) {
        // The macro must occur at least once in capitals; then its other spellings are replaced as
        // well. "<call>" alone stays as typed, while in "<CALL> <call>" both are filled in.
        if (text.contains(macro, Qt::CaseSensitive))
            text.replace(macro.toString(), value, Qt::CaseInsensitive);
    };
    expand(u"<MYCALL>", FMyCall);
    expand(u"<MYGRID>", FMyLocator);
    // With a locator shorter than four characters the macro stays in the text. "JN58TD" gives
    // "JN58"; the closing ">" keeps the <MYGRID> step from touching it.
    if (FMyLocator.size() >= 4)
        expand(u"<MYGRID4>", FMyLocator.left(4));
    expand(u"<CALL>", LogRecord.LogWindowCall);
    expand(u"<NAME>", LogRecord.LogWindowName.toUpper());
    expand(u"<RST>", LogRecord.LogWindowRST);
    // Sends the report with cut numbers, as is usual in CW: "599" becomes "5NN". The replacement
    // works on a copy, so the logging window keeps its digits.
    expand(u"<RSTN>", QString(LogRecord.LogWindowRST).replace(u'9', u'N'));
    expand(u"<STX>", LogRecord.LogWindowSTX);
    // Zeros are cut as well here: "009" becomes "TTN".
    expand(u"<STXN>", QString(LogRecord.LogWindowSTX).replace(u'0', u'T').replace(u'9', u'N'));
    expand(u"<CR>", QStringLiteral("\r"));
    return text;
}

void TLogInterface::LoadDXCCEntities()
{
    // The same lines the call parser numbers its entities by.
    const QStringList lines = DXCCEntityLines();
    // Without lines the lists loaded earlier stay in place rather than being emptied.
    if (!lines.isEmpty())
        LoadDXCCEntityLines(lines);
}

void TLogInterface::LoadDXCCEntityLines(const QStringList& Lines)
{
    // Both lists begin with an empty entry, so the first entity has index 1 and 0 can stand for
    // none.
    DXCCList = QStringList{QString()};
    DXCCADIFList = QStringList{QString()};
    for (const QString& line : Lines) {
        if (LogTrim(line).isEmpty())
            continue;
        // A line reads "prefix=name;number": "XX=Somewhere;123" becomes "XX Somewhere (123)".
        // Without "=", eq is -1, so the prefix is empty and the name starts at the beginning of
        // the line; without a readable number, 0 is shown.
        const qsizetype eq = line.indexOf(u'=');
        const qsizetype semi = line.indexOf(u';', eq + 1);
        const QString prefix = line.left(eq < 0 ? 0 : eq);
        const QString name = semi < 0 ? line.mid(eq + 1) : line.mid(eq + 1, semi - eq - 1);
        bool ok = false;
        const int number = semi < 0 ? 0 : LogTrim(QStringView(line).mid(semi + 1)).toInt(&ok);
        if (ok)
            DXCCADIFList << QString::number(number);
        DXCCList << QStringLiteral("%1 %2 (%3)").arg(prefix, name).arg(ok ? number : 0);
    }
}
