// ADIF import and export and the LoTW steps of TLogInterface. Everything
// that writes the logbook runs here on the main thread: the open logbook is
// merged in memory and saved atomically after a "<file>.bak"; other logbook
// files go through TLogADIFUtils one by one.
#include "logbook/ADIF.h"
#include "logbook/LogInterface.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/BusyCursor.h"
#include "platform/core/TextCodec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <climits>

Q_DECLARE_LOGGING_CATEGORY(lcLogbook)

void TLogInterface::ADIFImport(const QString& ADIFFilename)
{
    // Cleared first, so a return below for a missing file or no open logbook does not leave the
    // result of an earlier import in FLastImport.
    FLastImport = {};
    const QString path = FullLogFileName();
    if (!QFileInfo::exists(ADIFFilename)) {
        Report(QStringLiteral("%1 not found, nothing imported").arg(ADIFFilename));
        return;
    }
    if (path.isEmpty()) {
        Report(QStringLiteral("No open Logbook, nothing imported"));
        return;
    }
    // A logbook not written yet is made here, as the first QSO would make it.
    if (!QFileInfo::exists(path) && !NewLogFile()) {
        Report(QStringLiteral("Logbook %1 could not be created, nothing imported").arg(path));
        return;
    }
    // A queue of one. ADIFImportDone takes the name from the front and removes it, so
    // MergeNextLoTWReport then finds the list empty and a plain import does not run on into a LoTW
    // report.
    FImportLogs = QStringList{path};
    MergeIntoOpenLog(ADIFFilename);
}

// The caller must have put the open log at the front of FImportLogs, because ADIFImportDone looks
// there to learn which log the counts belong to. That call is made even when the file could not be
// read, so the queue moves on.
void TLogInterface::MergeIntoOpenLog(const QString& ADIFFilename)
{
    platform::TBusyCursor busy;
    QElapsedTimer clock;
    clock.start();
    TMergeResult result;
    QString text;
    bool utf8 = false;
    if (ReadADIFFile(ADIFFilename, text, utf8)) {
        // Taken before MergeADIF changes the lines, so CommitLog has the earlier state. QString
        // shares its text, so this does not double the whole log in memory.
        std::vector<QString> before = FLogBook;
        result = MergeADIF(FLogBook, text, utf8, FMyCall);
        LogBookChanged();
        for (const QString& s : result.Problems)
            Report(s);
        // With nothing inserted or updated the save is skipped. A failed save sets both counts to
        // zero, which makes Success false below, and leaves its reason in FImportSaveError for
        // ADIFImportDone.
        if (result.Inserted + result.Updated > 0 && !CommitLog(before, true, &FImportSaveError))
            result.Inserted = result.Updated = 0;
        FImportSkipped = result.SkippedText();
        // A report longer than its box is written whole beside the log.
        if (result.Listed() > TMergeResult::kListed) {
            const QString list = FullLogFileName() + QStringLiteral(".import.txt");
            const QStringList lines =
                QStringList{QStringLiteral("ADIF import of %1").arg(ADIFFilename)} + result.ReportLines(INT_MAX);
            if (platform::WriteFileAtomically(list, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()))
                result.ListFile = list;
        }
    } else {
        Report(QStringLiteral("%1 not read").arg(QFileInfo(ADIFFilename).fileName()));
    }
    // Stored before the call below, because ADIFImportDone runs OnLogImport and may start the next
    // merge, which stores a result of its own here.
    FLastImport = result;
    ADIFImportDone(QString(), result.Inserted + result.Updated > 0, result.QSOs, result.Inserted, result.Updated,
                   clock.elapsed());
}

// Ends one import and starts the next in the queue. The messages left by MergeIntoOpenLog are
// taken with std::exchange, so they are reported once and cannot turn up again with the next log.
void TLogInterface::ADIFImportDone(const QString&, bool Success, int QSOs, int Inserted, int Updated, qint64 Elapsed)
{
    const QString file = FImportLogs.value(0);
    // The records reported one by one above, summed up in the last word.
    const QString skipped = std::exchange(FImportSkipped, {});
    if (const QString error = std::exchange(FImportSaveError, {}); !error.isEmpty()) {
        Report(QStringLiteral("Import not saved: %1; the logbook is as it was").arg(error));
    } else if (SameLogFile(file, FullLogFileName())) {
        // The merge changed the lines in memory; the index and grid follow.
        if (Inserted + Updated > 0) {
            BuildCallBook();
            LogShowMostRecent();
            Report(QStringLiteral("%1 inserted, %2 updated").arg(QSOCount(Inserted), QSOCount(Updated)) + skipped);
        } else {
            Report(QStringLiteral("No QSOs imported or updated") + skipped);
        }
    }
    if (OnLogImport)
        OnLogImport(file, Success, QSOs, Inserted, Updated, Elapsed);
    if (!FImportLogs.isEmpty())
        FImportLogs.removeFirst();
    // The front entry must be gone by now, or the same log would be merged again without end. A
    // merge into the open log comes back here, so the calls can nest, but the list shrinks by one
    // each time.
    MergeNextLoTWReport();
}

void TLogInterface::ADIFImportLoTW(const QString&, const QStringList& Logs)
{
    FImportLogs = Logs;
    MergeNextLoTWReport();
}

// Handles the log at the front of the queue and leaves its removal to ADIFImportDone. An empty
// queue, no report folder or no report file ends the run without a message.
void TLogInterface::MergeNextLoTWReport()
{
    const QString folder = FLoTWInterface.LoTWReportPath;
    if (FImportLogs.isEmpty() || folder.isEmpty())
        return;
    const QString report = QDir(folder).filePath(QStringLiteral("lotwreport.adi"));
    if (!QFileInfo::exists(report))
        return;
    // The open log has its lines in FLogBook as well as on disk. Written through FLogADIFUtils,
    // the file would get QSOs that FLogBook lacks, so it has to be merged in memory.
    if (SameLogFile(FImportLogs.first(), FullLogFileName()))
        MergeIntoOpenLog(report);
    else
        FLogADIFUtils.ADIFImport(FImportLogs.first(), report, FMyCall);
}

void TLogInterface::WriteLoTWLog(const QString& AADIFFilename) { FLogADIFUtils.WriteLoTWLog(AADIFFilename); }

void TLogInterface::LoTWDownloadADIFReport(const QString& DownloadSince)
{
    if (!FLoTWInterface.SetLoTWLastQSLAsString(DownloadSince))
        Report(QStringLiteral("LoTW: \"%1\" is no date; the last start date is used").arg(DownloadSince));
    FLoTWInterface.DownloadADIFReport();
}

// Chooses the lines first, then renders and writes them in one go. With LoTW set, true means that
// the file is written and TQSL was asked to start, not that the upload worked; LoTWUploadDone
// deals with that result.
bool TLogInterface::ADIFExport(const QString& ADIFFilename, bool LoTW, const QString& DateFrom)
{
    auto finish = [this](const QString& status, bool result) {
        Report(status);
        LogShowMostRecent();
        return result;
    };
    // The export dialogs show these texts, the ADIF one as well as LoTW's.
    auto lotwText = [this](const QString& text) {
        if (OnLoTWExport)
            OnLoTWExport(text);
    };
    // One TQSL at a time: the running one's QSOs are not marked yet and
    // would go into this file too. Refused before anything is written.
    if (LoTW && FLoTWInterface.Running()) {
        const QString refusal = QStringLiteral("TQSL is still uploading %1 (%2): nothing was exported; export "
                                               "again once its result is shown")
                                    .arg(FLoTWInterface.UploadingFile(), QSOCount(FLoTWInterface.UploadingQSOs()));
        lotwText(refusal);
        Report(QStringLiteral("LoTW: TQSL still busy, export refused"));
        return false;
    }
    if (FLogBook.empty()) {
        const QString status = QStringLiteral("No QSOs exported, logbook is empty");
        lotwText(status);
        Report(status);
        return false;
    }
    platform::TBusyCursor busy;
    // Pointers into FLogBook, not copies, so FLogBook must not change until the records are
    // rendered and pending is filled.
    std::vector<const QString*> chosen;
    std::vector<std::pair<QString, QString>> unread;
    QString newest;
    TLogRecord record;
    for (const QString& line : FLogBook) {
        const TExplodeResult read = record.ExplodeQSOLine(line);
        // A damaged line is named unless the fields read before the damage
        // already leave it out.
        const bool otherStation = record.StationCallsign() != FMyCall;
        // Dates compare as yyyyMMdd text, whose order is date order: with DateFrom "20240105",
        // "20231231" is older. An empty DateFrom excludes nothing. If the date itself was the bad
        // field, it is empty and would sort as older, so the StopField test keeps the line from
        // being dropped unnamed.
        const bool older = read.StopField != logtables::fdQSODate && record.QSODateAsString() < DateFrom;
        if (!read.Ok) {
            if (!otherStation && !older)
                unread.emplace_back(line, read.Why);
            continue;
        }
        if (otherStation || older || (LoTW && record.LoTWQSLSent() != u"N"))
            continue;
        chosen.push_back(&line);
        newest = std::max(newest, record.QSODateAsString());
    }
    QString notes;
    if (!unread.empty())
        notes += u'\n' + ExportProblemText(QStringLiteral("logbook line(s) not read and not exported"),
                                            NameUnreadLines(unread));
    const QString unreadStatus =
        unread.empty() ? QString() : QStringLiteral(", %1 logbook line(s) not read").arg(unread.size());
    const int records = int(chosen.size());
    if (records == 0) {
        lotwText(QStringLiteral("No QSOs exported") + notes);
        return finish(QStringLiteral("No QSOs exported") + unreadStatus, false);
    }
    // Windows-1252 (lengths count characters and bytes alike) unless some
    // text does not fit; then UTF-8 with lengths in bytes, so nothing turns
    // into "?".
    auto render = [&](TADIFLengths lengths) {
        QString out = ADIFExportHeader(lengths);
        for (const QString* line : chosen) {
            out += LoTW ? record.GetLoTWRecord(*line, lengths) : TLogRecord::GetADIFRecord(*line, lengths);
            out += QStringLiteral("\r\n");
        }
        return out;
    };
    QString out = render(TADIFLengths::Characters);
    // The field lengths are part of the text, so a change of encoding means rendering everything
    // again. "Zoë" has length 3 in Windows-1252 and 4 in UTF-8.
    const bool fits1252 = platform::CanEncodeWindows1252(out);
    if (!fits1252)
        out = render(TADIFLengths::Utf8Bytes);
    // The lines as they stood at export time. LoTWUploadDone needs them after TQSL has finished,
    // when FLogBook may have been edited or replaced, so pointers would not do.
    QStringList pending;
    if (LoTW)
        for (const QString* line : chosen)
            pending << *line;
    if (!fits1252)
        notes.prepend(QStringLiteral("\nWritten as UTF-8 (field lengths in bytes): some text does not fit Windows-1252"));
    QString reason;
    if (!platform::WriteFileAtomically(
            ADIFFilename, fits1252 ? platform::EncodeWindows1252(out) : out.toUtf8(), &reason)) {
        lotwText(LoTW ? QStringLiteral("ADIF file not written: %1\r\nTQSL processing finished with errors").arg(reason)
                      : QStringLiteral("ADIF file not written: %1").arg(reason));
        return finish(QStringLiteral("ADIF file not written: %1").arg(reason), false);
    }
    const QString folder = QFileInfo(ADIFFilename).absolutePath();
    lotwText(QStringLiteral("%1 exported to: %2").arg(QSOCount(records), ADIFFilename) + notes);
    const QString status = QStringLiteral("%1 exported%2%3")
                               .arg(QSOCount(records))
                               .arg(fits1252 ? QString() : QStringLiteral(" as UTF-8"), unreadStatus);
    if (LoTW) {
        // Filled before Start, so that LoTWUploadDone finds them however soon the run ends. Date
        // and folder become LastLoTWExport and LastLoTWExportFolder only once the QSOs are marked.
        FLoTWPending = pending;
        FLoTWPendingLog = FullLogFileName();
        FLoTWPendingFile = ADIFFilename;
        FLoTWPendingDate = newest;
        FLoTWPendingFolder = folder;
        Report(status);
        FLoTWInterface.ADIFFile = ADIFFilename;
        // TQSL's counts are checked against what was written, not against
        // what a reader would make of the file.
        FLoTWInterface.Start(records);
        LogShowMostRecent();
        return true;
    }
    LastADIFExport = newest;
    LastExportFolder = folder;
    return finish(status, true);
}

void TLogInterface::LoTWUploadDone(const TUploadOutcome& Outcome)
{
    // Only the lines of the file that run got are its to mark, in the log
    // they came from, whichever is open now.
    const QStringList pending = std::exchange(FLoTWPending, {});
    const QString log = std::exchange(FLoTWPendingLog, {});
    // The result of a run for another file marks nothing and is only reported. The exchanges empty
    // the members in either case, so a second call finds nothing to mark.
    const bool ours = SameLogFile(std::exchange(FLoTWPendingFile, {}), Outcome.File);
    if (!Outcome.Uploaded || !ours || pending.isEmpty()) {
        Report(Outcome.Summary, Outcome.ShortForms);
        LogShowMostRecent();
        return;
    }
    const QString logName = QFileInfo(log).fileName();
    const bool open = SameLogFile(log, FullLogFileName());
    int marked = 0;
    QStringList notFound;
    QString reason;
    if (MarkLoTWSent(log, pending, marked, notFound, &reason)) {
        LastLoTWExport = FLoTWPendingDate;
        LastLoTWExportFolder = FLoTWPendingFolder;
        const QString marks = QStringLiteral("LoTW: %1 marked as sent").arg(QSOCount(marked));
        QString status = marks;
        if (!open)
            status += QStringLiteral(" in %1").arg(logName);
        QStringList shortForms;
        if (!notFound.isEmpty()) {
            const QString what = QStringLiteral("uploaded QSO(s) not marked as sent, no longer in %1").arg(logName);
            qCWarning(lcLogbook).noquote() << ExportProblemText(what, notFound);
            if (OnLoTWExport)
                OnLoTWExport(ExportProblemText(what, notFound));
            shortForms << status + QStringLiteral("; %1 not found").arg(notFound.size())
                       << marks + QStringLiteral("; %1 not found").arg(notFound.size());
            // Names three QSOs at most, then "..."; the whole list has gone to the log and to
            // OnLoTWExport above.
            status += QStringLiteral("; %1 not found in %2: %3")
                          .arg(notFound.size())
                          .arg(logName, notFound.mid(0, 3).join(QStringLiteral(", ")) +
                                            (notFound.size() > 3 ? QStringLiteral(", ...") : QString()));
        } else if (!open) {
            shortForms << marks;
        }
        Report(status, shortForms);
    } else {
        // The last arg fills the lowest marker left: %1 in the text for the open log, %2 in the
        // other one, where logName has already taken %1.
        const QString problem =
            (open ? QStringLiteral("Logbook not saved: %1; the uploaded QSOs stay marked as not sent")
                  : QStringLiteral("Logbook %1 not saved: %2; its uploaded QSOs stay marked as not sent").arg(logName))
                .arg(reason);
        Report(problem);
        if (OnLoTWExport)
            OnLoTWExport(problem);
    }
    LogShowMostRecent();
}
