#include "logbook/LogADIFUtils.h"

#include "logbook/ADIF.h"
#include "logbook/LogInterface.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <array>

using namespace logtables;

namespace {

// The book during a merge: lines of the book are updated in place (an
// update never changes a line's first six fields, so the binary search stays
// right); added lines wait in a list, found through a hash of their
// "station;date;hhmm" start, and everything is sorted once at the end.
class TMergeBook {
public:
    explicit TMergeBook(std::vector<QString>& book) : FBook(book) {}

    struct THit {
        qsizetype Index = -1; // in the book
        qsizetype Added = -1; // in the added lines
        bool Found() const { return Index >= 0 || Added >= 0; }
    };

    // "station;date;hhmm", the start every key of a line shares.
    static QStringView Minute(QStringView text)
    {
        const qsizetype a = text.indexOf(u';');
        const qsizetype b = a < 0 ? -1 : text.indexOf(u';', a + 1);
        return b < 0 ? text : text.left(std::min(text.size(), b + 5));
    }

    THit Find(QStringView key1, QStringView key2, qsizetype callAt) const
    {
        THit hit;
        auto fits = [&](const QString& line) {
            return line.startsWith(key1) && (key2.isEmpty() || line.indexOf(key2) == callAt);
        };
        auto it = std::lower_bound(FBook.begin(), FBook.end(), key1,
                                   [](const QString& line, QStringView key) { return LogLineLessView(line, key); });
        for (; it != FBook.end() && it->startsWith(key1, Qt::CaseInsensitive); ++it) {
            if (fits(*it)) {
                hit.Index = it - FBook.begin();
                return hit;
            }
        }
        const auto chain = FByMinute.constFind(qHash(Minute(key1)));
        for (qsizetype i = chain == FByMinute.cend() ? -1 : chain->First; i >= 0; i = FNextSameMinute[size_t(i)])
            if (fits(FAdded[size_t(i)])) {
                hit.Added = i;
                return hit;
            }
        return hit;
    }

    const QString& Line(const THit& hit) const { return hit.Index >= 0 ? FBook[hit.Index] : FAdded[hit.Added]; }

    // The record of the file that last wrote the line; 0 for none.
    int From(const THit& hit) const
    {
        return hit.Index >= 0 ? FBookFrom.value(hit.Index) : FAddedFrom[size_t(hit.Added)];
    }

    void Replace(const THit& hit, const QString& line, int record)
    {
        if (hit.Index >= 0) {
            FBook[hit.Index] = line;
            FBookFrom[hit.Index] = record;
            FReplaced = true;
        } else {
            FAdded[hit.Added] = line;
            FAddedFrom[size_t(hit.Added)] = record;
        }
    }

    void Add(const QString& line, int record)
    {
        // Chained through FNextSameMinute, in the order added.
        const qsizetype index = qsizetype(FAdded.size());
        FAdded.push_back(line);
        FAddedFrom.push_back(record);
        FNextSameMinute.push_back(-1);
        TChain& chain = FByMinute[qHash(Minute(line))];
        if (chain.Last >= 0)
            FNextSameMinute[size_t(chain.Last)] = index;
        else
            chain.First = index;
        chain.Last = index;
    }

    void Finish()
    {
        // An update changes a line after its first six fields, which seldom
        // moves it; sort only when it did.
        if (FReplaced && !std::is_sorted(FBook.begin(), FBook.end(), LogLineLess))
            std::stable_sort(FBook.begin(), FBook.end(), LogLineLess);
        if (!FAdded.empty()) {
            // An export comes sorted; check before sorting.
            if (!std::is_sorted(FAdded.begin(), FAdded.end(), LogLineLess))
                std::sort(FAdded.begin(), FAdded.end(), LogLineLess);
            std::vector<QString> merged;
            merged.reserve(FBook.size() + FAdded.size());
            std::merge(FBook.begin(), FBook.end(), FAdded.begin(), FAdded.end(), std::back_inserter(merged), LogLineLess);
            FBook = std::move(merged);
        }
        // Alike lines stay: each is a QSO (one logged twice).
    }

private:
    std::vector<QString>& FBook;
    std::vector<QString> FAdded;
    std::vector<int> FAddedFrom;
    QHash<qsizetype, int> FBookFrom;
    // The first and last added line by the hash of their minute start (a
    // shared hash only costs a compare), and each one's next of that hash.
    struct TChain {
        qsizetype First = -1, Last = -1;
    };
    QHash<size_t, TChain> FByMinute;
    std::vector<qsizetype> FNextSameMinute;
    bool FReplaced = false;
};

// Texts joined with one allocation (this runs for every record).
QString Join(std::initializer_list<QStringView> parts)
{
    qsizetype size = 0;
    for (const QStringView p : parts)
        size += p.size();
    QString out;
    out.reserve(size);
    for (const QStringView p : parts)
        out += p;
    return out;
}

bool IsStateEntity(int dxcc) { return dxcc == 6 || dxcc == 110 || dxcc == 291; }

// Incoming is Stored with its characters outside Windows-1252 or ASCII
// turned into "?", as a lossy export wrote it (one "?" per UTF-16 unit or
// per character).
bool IsLossyCopy(const QString& stored, const QString& incoming)
{
    if (stored == incoming || !incoming.contains(u'?'))
        return false;
    QString perUnit, perChar;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored[i];
        perUnit += c.unicode() < 0x80 ? c : QChar(u'?');
        if (c.unicode() < 0x80)
            perChar += c;
        else if (!c.isLowSurrogate())
            perChar += u'?';
    }
    return incoming == platform::DecodeWindows1252(platform::EncodeWindows1252(stored)) || incoming == perUnit ||
           incoming == perChar;
}

// A reader's note with each record it speaks of named as the report names
// it (Name).
QString NamedRecords(const QString& Text, const std::vector<TADIFRecordResult::TReference>& References,
                     const std::function<QString(int)>& Name)
{
    QString out;
    qsizetype from = 0;
    for (const TADIFRecordResult::TReference& r : References) {
        const QString name = Name(r.Number);
        if (name.isEmpty())
            continue;
        out += QStringView(Text).mid(from, r.At - from);
        out += name;
        from = r.At + r.Size;
    }
    out += QStringView(Text).mid(from);
    return out;
}

} // namespace

QString TMergeResult::SkippedText() const
{
    QString text;
    if (Skipped > 0) {
        QStringList why = SkipReasons.mid(0, 3);
        if (Skipped > why.size())
            why << QStringLiteral("%1 more").arg(Skipped - why.size());
        text = QStringLiteral(", %1 ADIF record(s) skipped (%2)").arg(Skipped).arg(why.join(QStringLiteral("; ")));
    }
    if (Inside > 0)
        text += QStringLiteral(", %1 ADIF record(s) read as part of another").arg(Inside);
    return text;
}

QStringList TMergeResult::ReportLines(int Listed) const
{
    QStringList lines = Warnings;
    int left = Listed;
    auto part = [&](const QStringList& records, const QString& head) {
        if (records.isEmpty())
            return;
        lines << head.arg(records.size());
        const int shown = std::min<int>(left, int(records.size()));
        lines += records.mid(0, shown);
        left -= shown;
    };
    part(SkipReasons, QStringLiteral("%1 ADIF record(s) skipped:"));
    part(InsideOf, QStringLiteral("%1 ADIF record(s) read as part of another:"));
    part(NoMatch, QStringLiteral("%1 LoTW confirmation(s) of no QSO in this log:"));
    part(Remarks, QStringLiteral("%1 ADIF record(s) taken with a remark:"));
    if (const int more = this->Listed() - Listed; more > 0)
        lines << (ListFile.isEmpty() ? QStringLiteral("and %1 more").arg(more)
                                     : QStringLiteral("and %1 more, every one listed in %2").arg(more).arg(ListFile));
    return lines;
}

TMergeResult MergeADIF(std::vector<QString>& Book, QStringView Text, bool Utf8, const QString& MyCall)
{
    using TOutcome = TMergeResult::TOutcome;
    TMergeResult result;
    result.Read = true;
    result.QSOs = int(Book.size());
    TMergeBook book(Book);
    TLogRecord existing;
    const qsizetype callAt = MyCall.size() + 17;
    TADIFAccount account;
    std::vector<TMergeResult::TRecord>& records = result.Records;
    // A number some reading gave twice, or one the file does not hold:
    // never expected, and said.
    QStringList twice;
    // Records read with the call of another record's text.
    std::vector<bool> otherCall;
    bool firstUncalled = false; // the first record read without a CALL
    auto outcome = [&](int number, TOutcome kind, const QString& call, int of, const QString& text,
                       const std::vector<TADIFRecordResult::TReference>& references = {}) {
        if (number < 1)
            return;
        if (records.size() < size_t(number))
            records.resize(size_t(number));
        TMergeResult::TRecord& r = records[size_t(number - 1)];
        if (r.Outcome != TOutcome::NotRead) {
            twice << QString::number(number);
            return;
        }
        r = {kind, call, of, text, references};
    };
    ReadADIFRecords(Text, Utf8, [&](const TADIFRecordResult& r, TLogRecord& imported) {
        const bool lotw = r.LoTW;
        // The record's call as its text has it and as it was read: a value
        // read with a wrong length may reach another record's call, and a
        // value holding tag text may show the bare text another; both are
        // named when they differ. Without either, that of a record its
        // values hold.
        const QString bare = account.Calls.value(r.Number - 1);
        if (r.Number == 1)
            firstUncalled = !r.Called;
        QString call = bare.isEmpty() ? r.Call : bare;
        bool other = false;
        if (!bare.isEmpty() && !r.Call.isEmpty() && r.Call != bare) {
            QStringList calls = bare.split(QStringLiteral(" or "));
            for (const QString& c : r.Call.split(QStringLiteral(" or ")))
                if (!calls.contains(c)) {
                    other = true;
                    calls << c;
                }
            call = calls.join(QStringLiteral(" or "));
        }
        if (other) {
            otherCall.resize(std::max(otherCall.size(), size_t(r.Number)));
            otherCall[size_t(r.Number - 1)] = true;
        }
        for (int k = r.Number + 1; call.isEmpty() && k < r.Number + r.Spans; ++k)
            call = account.Calls.value(k - 1);
        for (int k = r.Number + 1; k < r.Number + r.Spans; ++k)
            outcome(k, TOutcome::Inside, account.Calls.value(k - 1), r.Number, {});
        if (!r.Ok) {
            outcome(r.Number, TOutcome::Skipped, call, 0, r.Why, r.WhyRecords);
            return;
        }
        // The keys are the start of the record's own line: station, date,
        // time; call, band, mode.
        const QStringView line = r.Line;
        std::array<qsizetype, 6> sep{};
        for (qsizetype i = 0, n = 0; i < line.size() && n < 6; ++i)
            if (line[i] == u';')
                sep[n++] = i;
        QString built;
        QStringView key1, key2;
        if (imported.TimeONHasSeconds()) {
            if (line.left(sep[0]) == MyCall) {
                key1 = line.left(sep[1] + 5);
            } else {
                built = Join({MyCall, line.mid(sep[0], sep[1] - sep[0] + 5)});
                key1 = built;
            }
            key2 = line.mid(sep[2] + 1, sep[5] - sep[2]);
        } else {
            key1 = line.left(sep[5] + 1);
        }
        const auto hit = book.Find(key1, key2, callAt);
        // A record alike to one this file brought already is a QSO logged
        // twice (an export of a log holding it twice): both stay.
        if (!hit.Found() || (!lotw && hit.Index < 0 && book.Line(hit) == r.Line)) {
            if (!lotw)
                book.Add(r.Line, r.Number);
            outcome(r.Number, lotw ? TOutcome::Unmatched : TOutcome::Inserted, call, 0, r.Note, r.NoteRecords);
            return;
        }
        const int earlier = book.From(hit);
        // The same QSO with the same values (a log merged with its own
        // export): copying the fields would change nothing.
        if (!lotw && book.Line(hit) == r.Line) {
            outcome(r.Number, TOutcome::Unchanged, call, earlier, r.Note, r.NoteRecords);
            return;
        }
        existing.ExplodeQSOLine(book.Line(hit));
        if (lotw) {
            // Confirmations only; empty report values never clear the log's.
            if (imported.GetChanged(fdGridSquare))
                existing.SetGridSquare(imported.GridSquare());
            if (!imported.DXCC().isEmpty())
                existing.SetDXCC(imported.DXCC());
            if (!imported.CQZ().isEmpty())
                existing.SetCQZ(imported.CQZ());
            if (IsStateEntity(existing.DXCCNo()) && !imported.State().isEmpty())
                existing.SetState(imported.State());
            if (existing.IOTA().isEmpty())
                existing.SetIOTA(imported.IOTA());
            existing.SetLoTWQSLRcvd(QStringLiteral("Y"));
        } else {
            imported.SetChanged(fdTimeOn, false);
            // Text the log holds is never replaced by a lossy copy of itself.
            if (r.Line.contains(u'?'))
                for (int i = 0; i < kFieldCount; ++i)
                    if (imported.GetChanged(i) && IsLossyCopy(existing.FieldText(i), imported.FieldText(i)))
                        imported.SetChanged(i, false);
            imported.CopyLogRecord(existing);
        }
        // Only the fields the update changed are written anew; the others
        // stay as the line has them (a zone "4", a mode the tables lack).
        const QString before = book.Line(hit);
        book.Replace(hit, MergeEditedLine(before, existing.QSOLine(), before), r.Number);
        outcome(r.Number, TOutcome::Updated, call, earlier, r.Note, r.NoteRecords);
    }, true, MyCall, &account);
    book.Finish();
    // The report walks the file's records by number: each is named by what
    // became of it, or as not read.
    // Past the file's last record only a record end a value held last, with
    // nothing after it, is expected.
    for (size_t i = size_t(account.Records()); i < records.size(); ++i)
        if (records[i].Outcome != TOutcome::Inside)
            twice << QString::number(i + 1);
    records.resize(size_t(account.Records()));
    result.FileRecords = account.Records();
    // One name for each record, in every line that speaks of it: its call
    // as read, else as its text has it, else the one the header took from
    // the first record.
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].Call.isEmpty())
            records[i].Call = account.Calls.value(qsizetype(i));
    // A header value read over the first record's call took it: read
    // without one, the record is named by it too (its text may show only a
    // call a value quotes).
    const QString headerCall = !records.empty() && (records[0].Call.isEmpty() || firstUncalled) ? account.HeaderCalls : QString();
    if (!headerCall.isEmpty()) {
        QStringList calls = headerCall.split(QStringLiteral(" or "));
        for (const QString& c : records[0].Call.split(QStringLiteral(" or "), Qt::SkipEmptyParts))
            if (!calls.contains(c))
                calls << c;
        records[0].Call = calls.join(QStringLiteral(" or "));
    }
    auto name = [&](int number) {
        if (number < 1 || size_t(number) > records.size())
            return QString();
        const QString& call = records[size_t(number - 1)].Call;
        return call.isEmpty() ? QStringLiteral("record %1").arg(number)
                              : QStringLiteral("record %1 (%2)").arg(number).arg(call);
    };
    for (size_t i = 0; i < records.size(); ++i) {
        TMergeResult::TRecord& r = records[i];
        const int number = int(i) + 1;
        const QString which = name(number);
        QString text = NamedRecords(r.Text, r.References, name);
        switch (r.Outcome) {
        case TOutcome::NotRead:
        case TOutcome::Skipped: {
            QString why = r.Outcome == TOutcome::NotRead ? QStringLiteral("not read") : text;
            // A CALL its text holds that the reading did not get is named.
            const QString own = i == 0 && !headerCall.isEmpty() ? headerCall : account.Calls.value(qsizetype(i));
            if (!own.isEmpty()) {
                QStringList items = why.split(QStringLiteral("; "));
                qsizetype at = items.indexOf(QStringLiteral("no CALL"));
                // Skipped for another reason, it still says where its call went.
                if (at < 0 && i == 0 && own == headerCall)
                    at = (items << QStringLiteral("no CALL")).size() - 1;
                if (at >= 0) {
                    const QString quoted = own.split(QStringLiteral(" or ")).join(QStringLiteral("\" or \""));
                    items[at] = own == headerCall && i == 0
                                    ? QStringLiteral("CALL \"%1\" read as part of the header").arg(quoted)
                                    : QStringLiteral("CALL \"%1\" not read (another value runs over it)").arg(quoted);
                    why = items.join(QStringLiteral("; "));
                }
            }
            ++result.Skipped;
            result.SkipReasons << QStringLiteral("%1: %2").arg(which, why);
            result.Problems << QStringLiteral("ADIF %1 skipped: %2").arg(which, why);
            break;
        }
        case TOutcome::Inside: {
            const QString what = QStringLiteral("%1: read as part of %2").arg(which, name(r.Of));
            ++result.Inside;
            ++result.Joined;
            result.InsideOf << what;
            result.Problems << QStringLiteral("ADIF ") + what;
            break;
        }
        case TOutcome::Unmatched: {
            const QString what = text.isEmpty() ? which : which + QStringLiteral(": ") + text;
            ++result.Unmatched;
            result.NoMatch << what;
            result.Problems << QStringLiteral("ADIF ") + what + QStringLiteral(": confirms no QSO in this log");
            break;
        }
        case TOutcome::Inserted:
        case TOutcome::Updated:
        case TOutcome::Unchanged: {
            (r.Outcome == TOutcome::Inserted ? result.Inserted : result.Updated) += 1;
            const bool updatedOurs = r.Outcome != TOutcome::Inserted && r.Of > 0;
            if (updatedOurs || (i < otherCall.size() && otherCall[i]))
                ++result.Joined;
            QString remark = which;
            if (r.Outcome == TOutcome::Updated && r.Of > 0)
                remark += QStringLiteral(" updated ") + name(r.Of);
            if (!text.isEmpty())
                remark += QStringLiteral(": ") + text;
            if (remark != which) {
                result.Remarks << remark;
                result.Problems << QStringLiteral("ADIF ") + remark;
            }
            break;
        }
        }
    }
    if (!twice.isEmpty()) {
        result.Warnings << QStringLiteral("ADIF record number(s) %1 given twice or past the file's records: the "
                                          "import may be wrong there")
                               .arg(twice.join(QStringLiteral(", ")));
        result.Problems += result.Warnings;
    }
    // Values quoted as the file has them: each line stays one line, its
    // breaks and controls shown.
    for (QStringList* lines : {&result.Problems, &result.SkipReasons, &result.Remarks, &result.InsideOf,
                               &result.NoMatch, &result.Warnings})
        for (QString& line : *lines)
            line = platform::VisibleText(line);
    return result;
}

void TLogADIFUtils::ADIFImport(const QString& ALogBookFilename, const QString& AADIFFilename, const QString& AMyCall)
{
    QElapsedTimer clock;
    clock.start();
    TMergeResult result;
    QString text;
    bool utf8 = false;
    QFile logFile(ALogBookFilename);
    if (ReadADIFFile(AADIFFilename, text, utf8) && logFile.open(QIODevice::ReadOnly)) {
        platform::TTextEncoding encoding;
        const QString logText = platform::DecodeText(logFile.readAll(), &encoding);
        logFile.close();
        std::vector<QString> book;
        for (QString& line : logText.split(u'\n')) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (!LogTrim(line).isEmpty() && !line.startsWith(QStringLiteral("STATION_CALLSIGN;")))
                book.push_back(line);
        }
        if (!std::is_sorted(book.begin(), book.end(), LogLineLess))
            std::sort(book.begin(), book.end(), LogLineLess);
        result = MergeADIF(book, text, utf8, AMyCall);
        if (result.Inserted + result.Updated > 0) {
            QString out = TLogRecord::FileHeader() + QStringLiteral("\r\n");
            for (const QString& l : book)
                out += l + QStringLiteral("\r\n");
            if (encoding == platform::TTextEncoding::Windows1252 && !platform::CanEncodeWindows1252(out))
                encoding = platform::TTextEncoding::Utf8;
            QString reason;
            if (!platform::CopyFileAtomically(ALogBookFilename, ALogBookFilename + QStringLiteral(".bak"), &reason) ||
                !platform::WriteFileAtomically(ALogBookFilename, platform::EncodeText(out, encoding), &reason)) {
                if (OnProblem)
                    OnProblem(QStringLiteral("%1 not merged: %2").arg(QFileInfo(ALogBookFilename).fileName(), reason));
                result.Inserted = result.Updated = 0;
            }
        }
    }
    for (const QString& s : result.Problems)
        if (OnProblem)
            OnProblem(s);
    if (OnImport)
        OnImport(QString(), result.Inserted + result.Updated > 0, result.QSOs, result.Inserted, result.Updated,
                 clock.elapsed());
}

void TLogADIFUtils::WriteLoTWLog(const QString& AADIFFilename)
{
    QString text;
    bool utf8 = false;
    int qsos = 0;
    bool written = false;
    if (ReadADIFFile(AADIFFilename, text, utf8)) {
        QString out;
        const bool lotw = ReadADIFRecords(text, utf8, [&](const TADIFRecordResult& r, TLogRecord& record) {
            const QString which = r.Call.isEmpty() ? QStringLiteral("record %1").arg(r.Number)
                                                   : QStringLiteral("record %1 (%2)").arg(r.Number).arg(r.Call);
            if (!r.Ok) {
                if (OnProblem)
                    OnProblem(platform::VisibleText(QStringLiteral("ADIF %1 skipped: %2").arg(which, r.Why)));
                return;
            }
            if (!r.Note.isEmpty() && OnProblem)
                OnProblem(platform::VisibleText(QStringLiteral("ADIF %1: %2").arg(which, r.Note)));
            out += record.QSOLine() + QStringLiteral("\r\n");
            ++qsos;
        });
        if (lotw)
            out.prepend(TLogRecord::FileHeader() + QStringLiteral("\r\n"));
        const QFileInfo info(AADIFFilename);
        const QString target = info.dir().filePath(info.completeBaseName() + QStringLiteral(".log"));
        QString reason;
        written = platform::WriteFileAtomically(target, out.toUtf8(), &reason);
        if (!written && OnProblem)
            OnProblem(QStringLiteral("%1 not written: %2").arg(QFileInfo(target).fileName(), reason));
    }
    if (OnLoTWLog)
        OnLoTWLog(written && qsos > 0, qsos);
}
