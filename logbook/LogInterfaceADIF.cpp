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

namespace {

bool SameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo x(a), y(b);
    return x.absoluteFilePath() == y.absoluteFilePath() ||
           (!x.canonicalFilePath().isEmpty() && x.canonicalFilePath() == y.canonicalFilePath());
}

} // namespace

void TLogInterface::ADIFImport(const QString& ADIFFilename)
{
    const QString path = FullLogFileName();
    if (path.isEmpty() || !QFileInfo::exists(path) || !QFileInfo::exists(ADIFFilename))
        return;
    FImportLogs = QStringList{path};
    MergeIntoOpenLog(ADIFFilename);
}

void TLogInterface::MergeIntoOpenLog(const QString& ADIFFilename)
{
    platform::TBusyCursor busy;
    QElapsedTimer clock;
    clock.start();
    TMergeResult result;
    QString text;
    bool byteCounted = false;
    if (ReadADIFFile(ADIFFilename, text, byteCounted)) {
        std::vector<QString> before = FLogBook;
        result = MergeADIF(FLogBook, text, byteCounted, FMyCall);
        LogBookChanged();
        for (const QString& s : result.Skipped)
            Report(s);
        if (result.Inserted + result.Updated > 0 && !CommitLog(before, true, &FImportSaveError))
            result.Inserted = result.Updated = 0;
    } else {
        Report(QStringLiteral("%1 not read").arg(QFileInfo(ADIFFilename).fileName()));
    }
    ADIFImportDone(QString(), result.Inserted + result.Updated > 0, result.QSOs, result.Inserted, result.Updated,
                   clock.elapsed());
}

void TLogInterface::ADIFImportDone(const QString&, bool Success, int QSOs, int Inserted, int Updated, qint64 Elapsed)
{
    const QString file = FImportLogs.value(0);
    if (const QString error = std::exchange(FImportSaveError, {}); !error.isEmpty()) {
        Report(QStringLiteral("Import not saved: %1; the logbook is as it was").arg(error));
    } else if (SameFile(file, FullLogFileName())) {
        // The merge changed the lines in memory; the index and grid follow.
        if (Inserted + Updated > 0) {
            BuildCallBook();
            LogShowMostRecent();
            Report(QStringLiteral("%1 QSOs inserted, %2 QSOs updated").arg(Inserted).arg(Updated));
        } else {
            Report(QStringLiteral("No QSOs imported or updated"));
        }
    }
    if (OnLogImport)
        OnLogImport(file, Success, QSOs, Inserted, Updated, Elapsed);
    if (!FImportLogs.isEmpty())
        FImportLogs.removeFirst();
    MergeNextLoTWReport();
}

void TLogInterface::ADIFImportLoTW(const QString&, const QStringList& Logs)
{
    FImportLogs = Logs;
    MergeNextLoTWReport();
}

void TLogInterface::MergeNextLoTWReport()
{
    const QString folder = FLoTWInterface.LoTWReportPath;
    if (FImportLogs.isEmpty() || folder.isEmpty())
        return;
    const QString report = QDir(folder).filePath(QStringLiteral("lotwreport.adi"));
    if (!QFileInfo::exists(report))
        return;
    if (SameFile(FImportLogs.first(), FullLogFileName()))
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
    if (FLogBook.empty()) {
        const QString status = QStringLiteral("No QSOs exported, logbook is empty");
        lotwText(status);
        Report(status);
        return false;
    }
    platform::TBusyCursor busy;
    QString out = ADIFExportHeader();
    QStringList pending;
    QString newest;
    int records = 0;
    for (const QString& line : FLogBook) {
        if (!LogRecord.ExplodeQSOLine(line).Ok)
            continue;
        if (LogRecord.StationCallsign() != FMyCall || LogRecord.QSODateAsString() < DateFrom)
            continue;
        if (LoTW) {
            if (LogRecord.LoTWQSLSent() != u"N")
                continue;
            out += LogRecord.GetLoTWRecord(line);
            pending << line;
        } else {
            out += TLogRecord::GetADIFRecord(line);
        }
        out += QStringLiteral("\r\n");
        newest = std::max(newest, LogRecord.QSODateAsString());
        ++records;
    }
    if (records == 0) {
        lotwText(QStringLiteral("No QSOs exported"));
        return finish(QStringLiteral("No QSOs exported"), false);
    }
    // Windows-1252, so every length counts characters and bytes alike.
    QString reason;
    if (!platform::WriteFileAtomically(ADIFFilename, platform::EncodeWindows1252(out), &reason)) {
        lotwText(LoTW ? QStringLiteral("ADIF file not written: %1\r\nTQSL processing finished with errors").arg(reason)
                      : QStringLiteral("ADIF file not written: %1").arg(reason));
        return finish(QStringLiteral("ADIF file not written: %1").arg(reason), false);
    }
    const QString folder = QFileInfo(ADIFFilename).absolutePath();
    lotwText(QStringLiteral("%1 QSOs exported to: %2").arg(records).arg(ADIFFilename));
    const QString status = QStringLiteral("%1 QSOs exported").arg(records);
    if (LoTW) {
        FLoTWPending = pending;
        FLoTWPendingDate = newest;
        FLoTWPendingFolder = folder;
        Report(status);
        FLoTWInterface.ADIFFile = ADIFFilename;
        FLoTWInterface.Start();
        LogShowMostRecent();
        return true;
    }
    LastADIFExport = newest;
    LastExportFolder = folder;
    return finish(status, true);
}

void TLogInterface::LoTWUploadDone(bool Success)
{
    const QStringList pending = std::exchange(FLoTWPending, {});
    if (!Success || pending.isEmpty())
        return;
    // The lines are found by their text: the log may have changed while
    // TQSL ran.
    std::vector<QString> before = FLogBook;
    for (const QString& line : pending) {
        const int at = FindLine(line);
        if (at < 0)
            continue;
        LogRecord.ExplodeQSOLine(line);
        LogRecord.SetLoTWQSLSent(QStringLiteral("Y"));
        FLogBook.erase(FLogBook.begin() + at);
        LogBookChanged();
        InsertLine(LogRecord.QSOLine());
    }
    QString reason;
    if (CommitLog(before, false, &reason)) {
        LastLoTWExport = FLoTWPendingDate;
        LastLoTWExportFolder = FLoTWPendingFolder;
    } else {
        const QString problem =
            QStringLiteral("Logbook not saved: %1; the uploaded QSOs stay marked as not sent").arg(reason);
        Report(problem);
        if (OnLoTWExport)
            OnLoTWExport(problem);
    }
    LogShowMostRecent();
}
