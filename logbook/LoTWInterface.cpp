#include "logbook/LoTWInterface.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Clock.h"
#include "platform/core/TextCodec.h"
#include "platform/core/Timer.h"
#include "platform/net/WebClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

Q_LOGGING_CATEGORY(lcLoTW, "mavrotel.lotw")

namespace {

const QString kFinished = QStringLiteral("TQSL processing finished");
const QString kFinishedWithErrors = QStringLiteral("TQSL processing finished with errors");

// "... Final Status: Description (8)" -> "Description"
QString FinalStatus(const QStringList& lines)
{
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const qsizetype at = it->indexOf(QStringLiteral("Final Status:"));
        if (at < 0)
            continue;
        QString text = it->mid(at + 13).trimmed();
        const qsizetype open = text.lastIndexOf(u'(');
        if (open > 0 && text.endsWith(u')'))
            text = text.left(open).trimmed();
        return text;
    }
    return {};
}

// What TQSL's lines tell about the QSOs it did not sign. It names them only
// as counts, "<file>: n QSO records were already uploaded" and "... were
// outside the selected date range"; the signed ones as "Attempting to upload
// n QSOs" (or "one QSO") or "<file>: wrote n records to ...". Its final line
// for 8 and 9 speaks of both reasons at once, so it tells nothing.
struct TTQSLCounts {
    qint64 AlreadyUploaded = 0;
    qint64 OutOfRange = 0;
    qint64 Signed = -1; // no line about it
    bool NoCertificate = false;
    // A line saying that the upload, or the signing of some QSO, failed:
    // the file did not reach LoTW whole, whatever the exit status says.
    bool UploadFailed = false;
    bool SigningFailed = false;
    // "No records output", "... already uploaded; aborted": true only of a
    // run in which every QSO was on LoTW before.
    bool NothingSigned = false;
    // LoTW's own acceptance, "<file>: Log uploaded successfully ...".
    bool UploadConfirmed = false;
    // The first line giving a reason for a failed upload, for QSOs not
    // signed (a certificate's comes before TQSL's "Signing aborted."), about
    // a certificate, and saying that nothing was signed, as Said.
    QString UploadFailure, NotSigned, Certificate, NoneSigned;
    bool Read = false; // some count line was understood
    // A count seen twice or too large to be one: the lines cannot be
    // trusted to add up.
    bool Doubtful = false;
};

// TQSL's words (its program's and its library's, 2.6.5) for an upload that
// failed and for a QSO or a whole file it could not sign. They only name
// the reason: QSOs are marked on TQSL's words of success alone, since TQSL
// has more ways to fail than any list holds.
const QLatin1String kUploadFailures[] = {
    QLatin1String("Unable to upload"), // "- either your Internet ...", ". The network is down ..."
    QLatin1String("Unable to connect to the upload site"),
    QLatin1String("Upload cancelled"),
    QLatin1String(" upload was rejected"),
    QLatin1String("Couldn't upload the file: CURL returned"),
    QLatin1String("cURL Error: "),
    QLatin1String("upload! Maybe the site is down?"),
    QLatin1String("Could not upload file (CURL Init error)"),
    QLatin1String("Error compressing before upload"),
    QLatin1String("Could not spawn upload thread"),
    QLatin1String("Your upload appears to have failed"),
    QLatin1String("Please try uploading the "),
};
const QLatin1String kSigningFailures[] = {
    QLatin1String("Certificate provider not found"),
    QLatin1String("Certificate not initialized for signing"),
    QLatin1String("Error while accessing certificate store"),
    QLatin1String("No callsign certificate for key"),
    QLatin1String("Passphrase not correct"),
    QLatin1String("Passphrase error"),
    QLatin1String("Password entry cancelled"),
    QLatin1String("Operator aborted operation"),
    QLatin1String("Signing aborted"), // ".", " due to errors"
    QLatin1String("Signing cancelled"),
    QLatin1String("Signing abandoned"),
    QLatin1String("This log has too many previously uploaded QSOs"),
    QLatin1String("Callsign Certificate does not match QSO details"),
    QLatin1String("Station Location does not match QSO details"),
    QLatin1String("QSO date is not within the date range specified on your Callsign Certificate"),
    QLatin1String("This log has invalid QSO information"),
    QLatin1String("The log being signed has '"),
    QLatin1String("Invalid contact - QSO does not specify"),
    QLatin1String("The invalid data was ignored"),
    QLatin1String("Station Location data error"),
    QLatin1String("Location data error"),
    QLatin1String("QSO Data Error"),
    QLatin1String("Your QTH Details changed for this QSO"),
    QLatin1String("is not present on this computer"), // the private key
    QLatin1String("Private key not found"), // for callsign ...
    QLatin1String("private key not found"), // the library's
    QLatin1String("No Callsign Certificates"),
    QLatin1String("You have no callsign certificates"),
    QLatin1String("The selected station location could not be found"),
    QLatin1String("The selected callsign could not be found"),
    QLatin1String("Data for this DXCC entity could not be found"),
    QLatin1String("The TQSL configuration file cannot be parsed"),
    QLatin1String("Configuration file cannot be opened"),
    QLatin1String("This file can not be processed due to a system error"),
    QLatin1String("The format of this file is incorrect"),
    QLatin1String("File syntax error"),
    QLatin1String("System error: "),
    QLatin1String("Database error"),
    QLatin1String("Database Error: "),
    QLatin1String("Memory allocation failure"),
    QLatin1String("Unable to initialize random number generator"),
    QLatin1String("Unable to create files in the TQSL working directory"),
    QLatin1String("Unable to read - no permission"),
    QLatin1String("No logfile to sign"),
    QLatin1String("Unable to open "), // "... for output"
    QLatin1String("Error opening input file"),
    QLatin1String("Error opening output file"),
    QLatin1String("TQSL must not be run 'As Administrator'"),
};
// Right after 8 (every QSO on LoTW before), wrong after anything signed.
const QLatin1String kNothingSigned[] = {
    QLatin1String("No records output"),
    QLatin1String("No records to upload"),
    QLatin1String("No QSO records"),
    QLatin1String("already uploaded; aborted"), // "All QSOs are ...", "n of m QSOs are ..."
};

bool SaysAnyOf(const QString& line, const auto& words)
{
    return std::any_of(std::begin(words), std::end(words), [&line](QLatin1String w) { return line.contains(w); });
}

// A line of TQSL's as words to show: without the clock time and the path
// of the file it may begin with.
QString Said(const QString& printed, const QString& file)
{
    static const QRegularExpression clock(QStringLiteral("^\\d{1,2}:\\d{2}:\\d{2}(?: ?[AaPp][Mm])?: "));
    QString text = printed.trimmed();
    text.remove(clock);
    if (!file.isEmpty() && text.startsWith(file + QStringLiteral(": ")))
        text.remove(0, file.size() + 2);
    return text;
}

void KeepFirst(QString& into, const QString& text)
{
    if (into.isEmpty())
        into = text;
}

// File is the upload file's path as TQSL was given it.
TTQSLCounts ReadCounts(const QStringList& lines, const QString& file)
{
    static const QRegularExpression uploaded(QStringLiteral(": (\\d+) QSO records were already uploaded\\s*$"));
    static const QRegularExpression range(QStringLiteral(": (\\d+) QSO records were outside the selected date range\\s*$"));
    static const QRegularExpression attempting(QStringLiteral("Attempting to upload (\\d+|one) QSOs?\\s*$"));
    static const QRegularExpression wrote(QStringLiteral(": wrote (\\d+) records to "));
    static const QRegularExpression errors(QStringLiteral("\\bErrors: (\\d+)"));
    TTQSLCounts counts;
    // Each count comes once per file, none so large that a sum of them
    // overflows; anything else cannot be trusted to add up.
    qint64 alreadyUploaded = -1, outOfRange = -1, attempted = -1, written = -1;
    auto take = [&counts](const QRegularExpressionMatch& m, qint64& into) {
        counts.Read = true;
        bool ok = true;
        const qint64 n = m.captured(1) == u"one" ? 1 : m.captured(1).toLongLong(&ok);
        if (into >= 0 || !ok || n > std::numeric_limits<int>::max())
            counts.Doubtful = true;
        into = ok ? n : 0;
    };
    for (const QString& printed : lines) {
        // TQSL names the file in its lines; the folder's name says nothing.
        QString line = printed;
        if (!file.isEmpty())
            line.replace(file, QStringLiteral("<file>"));
        const QString l = line.toLower();
        // "There are no current callsign certificates for ...", "... has
        // expired", "There is a newer callsign certificate ...", "There is no
        // valid callsign certificate for X in entity Y ...".
        const bool certificate = l.contains(QStringLiteral("certificate")) &&
                                 (l.contains(QStringLiteral("no ")) || l.contains(QStringLiteral("expired")) ||
                                  l.contains(QStringLiteral("newer")) || l.contains(QStringLiteral("cannot")));
        const bool uploadFailed = SaysAnyOf(line, kUploadFailures);
        bool signingFailed = SaysAnyOf(line, kSigningFailures);
        if (const auto e = errors.match(line); e.hasMatch() && e.captured(1).count(u'0') != e.captured(1).size())
            signingFailed = true;
        const bool nothingSigned = SaysAnyOf(line, kNothingSigned);
        counts.NoCertificate = counts.NoCertificate || certificate;
        counts.UploadFailed = counts.UploadFailed || uploadFailed;
        counts.SigningFailed = counts.SigningFailed || signingFailed;
        counts.NothingSigned = counts.NothingSigned || nothingSigned;
        if (certificate)
            KeepFirst(counts.Certificate, Said(printed, file));
        if (uploadFailed)
            KeepFirst(counts.UploadFailure, Said(printed, file));
        if (certificate || signingFailed)
            KeepFirst(counts.NotSigned, Said(printed, file));
        if (nothingSigned)
            KeepFirst(counts.NoneSigned, Said(printed, file));
        counts.UploadConfirmed = counts.UploadConfirmed || line.contains(QLatin1String("Log uploaded successfully"));
        if (const auto m = uploaded.match(line); m.hasMatch())
            take(m, alreadyUploaded);
        else if (const auto r = range.match(line); r.hasMatch())
            take(r, outOfRange);
        else if (const auto a = attempting.match(line); a.hasMatch())
            take(a, attempted);
        else if (const auto w = wrote.match(line); w.hasMatch())
            take(w, written);
    }
    if (counts.Doubtful)
        return counts;
    counts.AlreadyUploaded = std::max<qint64>(alreadyUploaded, 0);
    counts.OutOfRange = std::max<qint64>(outOfRange, 0);
    counts.Signed = attempted >= 0 ? attempted : written;
    if (attempted >= 0 && written >= 0 && attempted != written)
        counts.Doubtful = true;
    return counts;
}

// Whether every QSO of the file (QSOs of them) is on LoTW by TQSL's own
// count: signed now or uploaded before, none refused for its date, none
// left without a certificate.
bool AllAccountedFor(const TTQSLCounts& counts, int QSOs)
{
    return QSOs > 0 && !counts.NoCertificate && !counts.Doubtful && counts.OutOfRange == 0 &&
           counts.AlreadyUploaded + std::max<qint64>(counts.Signed, 0) == QSOs;
}

QProcessEnvironment TQSLEnvironment(QProcessEnvironment Environment)
{
    // TQSL takes its language from the first of these that names one and
    // passes over C-type values, so all three must be C-type for English;
    // C.UTF-8 keeps file names with any letter readable to it.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        Environment.insert(QString::fromLatin1(name), QStringLiteral("C.UTF-8"));
    Environment.remove(QStringLiteral("LANGUAGE"));
    return Environment;
}

} // namespace

TLoTWInterface::TLoTWInterface(const QString& ConfiguredTQSLPath)
    : LoTWLastQSL(QDate(platform::CurrentLocal().date().year(), 1, 1)), FContext(std::make_unique<QObject>())
{
    SetTQSLPath(ConfiguredTQSLPath);
}

TLoTWInterface::~TLoTWInterface()
{
    if (FProcess) {
        FProcess->disconnect();
        FProcess->kill();
        FProcess->waitForFinished(1000);
    }
}

void TLoTWInterface::SetTQSLPath(const QString& ConfiguredTQSLPath)
{
    FTQSLInterface = std::make_unique<TTQSLInterface>(ConfiguredTQSLPath);
    FActive = FTQSLInterface->TQSLInstalled();
    SetMyCall(FMyCall);
}

void TLoTWInterface::SetMyCall(const QString& Value)
{
    FMyCall = Value;
    FMyStationLocations.clear();
    StationLocation.clear();
    for (const QString& l : FTQSLInterface->AllStationLocations()) {
        const qsizetype eq = l.indexOf(u'=');
        if (eq > 0 && l.left(eq) == Value)
            FMyStationLocations << l.mid(eq + 1);
    }
}

QString TLoTWInterface::LoTWLastQSLAsString() const
{
    return LoTWLastQSL.isValid() ? LoTWLastQSL.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

bool TLoTWInterface::SetLoTWLastQSLAsString(const QString& Value)
{
    if (Value.isEmpty()) {
        LoTWLastQSL = QDate();
        return true;
    }
    bool y = false, m = false, d = false;
    const QDate date(Value.mid(0, 4).toInt(&y), Value.mid(5, 2).toInt(&m), Value.mid(8, 2).toInt(&d));
    if (Value.size() < 10 || !y || !m || !d || !date.isValid())
        return false;
    LoTWLastQSL = date;
    return true;
}

bool TLoTWInterface::Running() const { return FProcess != nullptr; }

void TLoTWInterface::Stop()
{
    if (!FProcess)
        return;
    FStopped = true;
    FProcess->kill();
    // The end of the process delivers the result from inside the wait.
    if (FProcess->waitForFinished(5000) || !FProcess)
        return;
    FProcess->disconnect();
    TQSLFinished(-1, true, false);
}

bool TLoTWInterface::Start(int QSOs)
{
    const QString file = ADIFFile;
    auto refuse = [this, file](const QString& why, const QString& summary, const QStringList& shorter = {}) {
        if (OnLoTWExport)
            OnLoTWExport(why + QStringLiteral("\r\n") + kFinishedWithErrors);
        if (OnUploadDone)
            OnUploadDone({false, file, summary, shorter});
        return false;
    };
    // The running upload's result is still to come, and only it may speak
    // of its end.
    if (FProcess) {
        if (OnLoTWExport)
            OnLoTWExport(QStringLiteral("TQSL is still uploading %1; %2 was not handed to it").arg(FRunFile, file));
        return false;
    }
    if (!FActive) {
        const QString problem = FTQSLInterface->Problem();
        return refuse(problem + QStringLiteral(". Upload failed."), problem, FTQSLInterface->ProblemShortForms());
    }
    if (ADIFFile.isEmpty() || !QFileInfo::exists(ADIFFile))
        return refuse(QStringLiteral("No ADIF file to upload. Upload failed."),
                      QStringLiteral("LoTW: no ADIF file to upload"));
    if (StationLocation.isEmpty())
        return refuse(QStringLiteral("No TQSL station location chosen. Upload failed."),
                      QStringLiteral("LoTW: no TQSL station location chosen"));

    const QString folder = QFileInfo(ADIFFile).absolutePath();
    FRunFile = file;
    FRunDelete = ADIFDelete;
    FFileQSOs = QSOs;
    FResultsFile = QDir(folder).filePath(QStringLiteral("tqsl2_results.txt"));
    QFile::remove(FResultsFile);
    FTimedOut = false;
    FStopped = false;
    FProcess = new QProcess(FContext.get());
    FProcess->setProgram(FTQSLInterface->TQSLPath());
    FRunPath = QFileInfo(ADIFFile).absoluteFilePath();
    FProcess->setArguments({QStringLiteral("-d"), QStringLiteral("-u"), QStringLiteral("-a"), QStringLiteral("compliant"),
                            QStringLiteral("-x"), QStringLiteral("-l"), StationLocation, FRunPath});
    FProcess->setWorkingDirectory(folder);
    FProcess->setProcessChannelMode(QProcess::MergedChannels);
    FProcess->setStandardInputFile(QProcess::nullDevice());
    FProcess->setProcessEnvironment(TQSLEnvironment(QProcessEnvironment::systemEnvironment()));
    FProcess->setStandardOutputFile(FResultsFile, QIODevice::Truncate);
    QObject::connect(FProcess, &QProcess::finished, FContext.get(), [this](int code, QProcess::ExitStatus status) {
        TQSLFinished(code, status == QProcess::CrashExit, FTimedOut);
    });
    QObject::connect(FProcess, &QProcess::errorOccurred, FContext.get(), [this, refuse](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        FTimeout.reset();
        FProcess->deleteLater();
        FProcess = nullptr;
        FRunFile.clear();
        refuse(QStringLiteral("Could not start TQSL. Upload failed."),
               QStringLiteral("LoTW: TQSL could not be started"));
    });
    FTimeout = platform::CreateTimer(kTQSLTimeoutMs, false);
    FTimeout->OnTimer = [this] {
        FTimeout->SetEnabled(false);
        FTimedOut = true;
        if (FProcess)
            FProcess->kill();
    };
    FTimeout->SetEnabled(true);
    qCInfo(lcLoTW).noquote() << "starting" << FTQSLInterface->TQSLPath() << FProcess->arguments().join(u' ');
    FProcess->start();
    return true;
}

void TLoTWInterface::TQSLFinished(int exitCode, bool crashed, bool timedOut)
{
    FTimeout.reset();
    const bool stopped = std::exchange(FStopped, false);
    if (FProcess) {
        FProcess->deleteLater();
        FProcess = nullptr;
    }
    const QString runFile = std::exchange(FRunFile, {});
    QStringList kept;
    QFile file(FResultsFile);
    if (file.open(QIODevice::ReadOnly)) {
        // Each line decoded by itself: TQSL passes on LoTW's answer and file
        // names as it got them, and one line in another code page must not
        // spoil the others. A progress line may end in a carriage return
        // alone. What a line holds of terminal controls is shown, not obeyed.
        const QByteArray bytes = file.readAll();
        for (qsizetype at = 0; at < bytes.size();) {
            qsizetype end = at;
            while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
                ++end;
            const QString line = platform::VisibleText(platform::DecodeText(bytes.mid(at, end - at)));
            if (!line.trimmed().isEmpty() && !line.startsWith(QStringLiteral("BDB")))
                kept << line;
            at = end + (bytes.mid(end, 2) == "\r\n" ? 2 : 1);
        }
    }
    // Only TQSL's own words of success mark QSOs: 0 and 9 need the count of
    // the QSOs it signed and LoTW's acceptance of them, 8 (nothing signed)
    // the count of those uploaded before; together they must cover every
    // QSO of the file. A line of failure overrules them and names the
    // reason. Whatever else TQSL says leaves the QSOs unsent: a later
    // upload finds them on LoTW and marks them then.
    const bool finished = !crashed && !timedOut && (exitCode == 0 || exitCode == 8 || exitCode == 9);
    bool uploaded = false;
    // The summaries are for a status line: short.
    QString summary = QStringLiteral("LoTW: upload done");
    QStringList shortForms;
    if (finished) {
        const TTQSLCounts counts = ReadCounts(kept, FRunPath);
        const QString notSent = exitCode == 8 ? QStringLiteral("Nothing was uploaded; the QSOs stay marked as not sent")
                                              : QStringLiteral("Not every QSO was uploaded; the QSOs stay marked as not sent");
        // After 0 a warning about certificates does not undo an upload that
        // succeeded.
        TTQSLCounts signedCounts = counts;
        signedCounts.NoCertificate = false;
        const bool noneSigned = exitCode == 8 && counts.Signed <= 0;
        // Why nothing is marked, in TQSL's own line, also on a narrow
        // status line (which shortens it): a word of ours there would say
        // less, or the wrong thing when TQSL signed nothing.
        auto refused = [&](const QString& reason) {
            kept << QStringLiteral("TQSL: \"%1\"; the QSOs stay marked as not sent").arg(reason);
            summary = QStringLiteral("LoTW: ") + reason;
        };
        if (counts.UploadFailed) {
            refused(counts.UploadFailure);
        } else if (counts.SigningFailed || (counts.NothingSigned && !noneSigned)) {
            refused(counts.NotSigned.isEmpty() ? counts.NoneSigned : counts.NotSigned);
        } else if (exitCode == 8 && counts.NoCertificate) {
            refused(counts.Certificate);
        } else if (!counts.Read) {
            kept << QStringLiteral("No count of the QSOs could be read in TQSL's messages; is a language other "
                                   "than English chosen in TQSL's preferences?")
                 << notSent;
            summary = QStringLiteral("LoTW: counts unreadable, none marked");
        } else if (noneSigned && AllAccountedFor(counts, FFileQSOs)) {
            uploaded = true;
            kept << QStringLiteral("All QSOs were already on LoTW; they are marked as sent");
        } else if (exitCode != 8 && counts.Signed > 0 &&
                   AllAccountedFor(exitCode == 0 ? signedCounts : counts, FFileQSOs)) {
            uploaded = counts.UploadConfirmed;
            if (!uploaded) {
                kept << QStringLiteral("TQSL did not say that LoTW took the file; the QSOs stay marked as not sent");
                summary = QStringLiteral("LoTW: no upload reported, none marked");
            }
        } else {
            if (!counts.NoCertificate && counts.OutOfRange == 0)
                kept << QStringLiteral("TQSL's counts do not add up to the %1 QSOs of the file").arg(FFileQSOs);
            kept << notSent;
            summary = exitCode == 8 ? QStringLiteral("LoTW: nothing uploaded")
                                    : QStringLiteral("LoTW: not all uploaded, none marked");
        }
    }
    if (finished) {
        kept << kFinished;
    } else {
        // A time-out's kill and a crash end in a signal, whose number is no
        // status of TQSL's.
        QString why;
        const int minutes = kTQSLTimeoutMs / 60000;
        if (stopped) {
            why = QStringLiteral("TQSL was stopped before it was done; the QSOs stay marked as not sent");
            summary = QStringLiteral("LoTW: TQSL stopped while uploading %1; %2 %3 marked as not sent")
                          .arg(runFile, QSOCount(FFileQSOs), FFileQSOs == 1 ? QStringLiteral("stays")
                                                                            : QStringLiteral("stay"));
            shortForms = {QStringLiteral("LoTW: TQSL stopped, %1 not sent").arg(QSOCount(FFileQSOs))};
            qCWarning(lcLoTW).noquote() << summary;
        } else if (timedOut) {
            why = QStringLiteral("TQSL was stopped after %1 minutes").arg(minutes);
            summary = QStringLiteral("LoTW: TQSL stopped after %1 minutes").arg(minutes);
        } else {
            if (crashed)
                why = QStringLiteral("TQSL crashed");
            else
                why = QStringLiteral("%1 (%2)")
                          .arg(FinalStatus(kept).isEmpty() ? QStringLiteral("TQSL reported an error") : FinalStatus(kept))
                          .arg(exitCode);
            summary = QStringLiteral("LoTW: ") + why;
        }
        kept << QStringLiteral("Error signing or uploading the log file: %1").arg(why) << kFinishedWithErrors;
    }
    // The operator asked to lose the file once LoTW has it.
    if (uploaded && FRunDelete && !runFile.isEmpty() && QFile::remove(runFile))
        kept.insert(kept.size() - 1, QStringLiteral("ADIF file deleted: %1").arg(runFile));
    qCInfo(lcLoTW) << "TQSL ended with" << exitCode << (crashed ? "(crash)" : "") << (timedOut ? "(time-out)" : "");
    if (OnLoTWExport)
        OnLoTWExport(kept.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    if (OnUploadDone)
        OnUploadDone({uploaded, runFile, summary, shortForms});
}

QString TLoTWInterface::ReportQuery() const
{
    QString query = QStringLiteral("login=%1&password=%2&qso_query=1&qso_qsldetail=yes&qso_withown=yes")
                        .arg(QString::fromLatin1(platform::PercentEncode(LoTWUsername)),
                             QString::fromLatin1(platform::PercentEncode(LoTWPassword)));
    if (LoTWLastQSL.isValid())
        query += QStringLiteral("&qso_qslsince=") + LoTWLastQSLAsString();
    return query;
}

void TLoTWInterface::DownloadADIFReport()
{
    platform::TWebRequest request;
    request.Url = QUrl::fromEncoded((LoTWReportHost + QStringLiteral("/lotwuser/lotwreport.adi?") + ReportQuery()).toLatin1());
    request.UserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)";
    request.CarriesCredentials = true;
    request.TimeoutMs = 5 * 60 * 1000;
    // A busy station's full report is larger than any answer kept in
    // memory: it goes straight to a hidden file next to the report it
    // replaces once it proves complete.
    QString part;
    if (!LoTWReportPath.isEmpty()) {
        part = QDir(LoTWReportPath).filePath(QStringLiteral(".lotwreport.adi.part"));
        request.BodyFile = part;
        request.MaxBodyBytes = kMaxReportBytes;
    }
    if (!FWeb)
        FWeb = std::make_unique<platform::TWebClient>();
    FWeb->Send(request, [this, part](const platform::TWebReply& reply) { ReportArrived(reply, part); });
}

void TLoTWInterface::ReportArrived(const platform::TWebReply& reply, const QString& part)
{
    auto fail = [this, &part](const QString& why) {
        if (!part.isEmpty())
            QFile::remove(part);
        FLastDownloadError = why;
        qCWarning(lcLoTW).noquote() << "LoTW report not taken:" << why;
        if (OnLoTWDownload)
            OnLoTWDownload(false, 0);
    };
    if (!reply.Ok || reply.Status != 200)
        return fail(reply.Error.isEmpty() ? QStringLiteral("unexpected answer") : reply.Error);
    if (LoTWReportPath.isEmpty() || part.isEmpty())
        return fail(QStringLiteral("no report folder is set"));
    // The header (and any web page) is at the start, the end mark at the
    // end: only those parts are read.
    constexpr qint64 kLook = 64 * 1024;
    QFile file(part);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("report not saved: %1").arg(file.errorString()));
    const QString head = platform::DecodeText(file.read(kLook));
    QString tail = head;
    if (file.size() > kLook && file.seek(file.size() - kLook))
        tail = platform::DecodeText(file.read(kLook));
    file.close();
    const bool header = head.contains(QStringLiteral("<eoh>"), Qt::CaseInsensitive);
    const bool complete = head.contains(QStringLiteral("<APP_LoTW_NUMREC"), Qt::CaseInsensitive) ||
                          tail.contains(QStringLiteral("<APP_LoTW_EOF>"), Qt::CaseInsensitive);
    if (!header || !complete) {
        const bool page = head.contains(QStringLiteral("<html"), Qt::CaseInsensitive);
        return fail(page ? QStringLiteral("the answer is a web page, not a report (wrong login or password?)")
                         : QStringLiteral("the report is incomplete"));
    }
    const QString target = QDir(LoTWReportPath).filePath(QStringLiteral("lotwreport.adi"));
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0)
        return fail(QStringLiteral("report not saved: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    for (QString line : head.split(u'\n')) {
        line = line.trimmed();
        const qsizetype gt = line.indexOf(u'>');
        if (line.startsWith(QStringLiteral("<APP_LoTW_LASTQSL"), Qt::CaseInsensitive) && gt > 0) {
            if (!SetLoTWLastQSLAsString(line.mid(gt + 1, 10)))
                qCWarning(lcLoTW) << "report holds no last QSL date";
        } else if (line.startsWith(QStringLiteral("<APP_LoTW_NUMREC"), Qt::CaseInsensitive) && gt > 0) {
            QString digits;
            for (const QChar c : line.mid(gt + 1)) {
                if (!c.isDigit())
                    break;
                digits += c;
            }
            FLoTWQSLs = digits.toInt();
            break;
        }
    }
    FLastDownloadError.clear();
    if (OnLoTWDownload)
        OnLoTWDownload(true, FLoTWQSLs);
}
