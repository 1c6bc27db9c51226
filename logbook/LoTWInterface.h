// TLoTWInterface: the link to Logbook of The World. Start hands an ADIF
// file to TQSL (a QProcess with an argument list, no shell) for signing and
// upload; DownloadADIFReport fetches the QSL report over https. Results
// come back as events on the main thread. Only TQSL's own words of success
// count as sent: after 0 or 9 its count of the QSOs it signed and LoTW's
// acceptance of the file, after 8 (nothing signed) its count of those
// uploaded before; together they must account for every QSO the writer put
// into the file (none outside the date range, no certificate missing). Any
// other status, a crash and a time-out are failures, and a line saying
// that the upload or the signing failed undoes any status and is shown as
// the reason, in TQSL's own words. One TQSL runs at a time: a second upload is
// refused while it works, and each result belongs to the file its run got.
// TQSL runs in English whatever the user's locale, since only English lines
// can be read. A report replaces the old one only when it is complete; the
// password never appears in a message.
#pragma once

#include "core/RCTypes.h"
#include "logbook/LogADIFUtils.h"
#include "logbook/TQSLInterface.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QProcess;
namespace platform {
class TTimer;
class TWebClient;
struct TWebReply;
}

// "1 QSO", "2 QSOs".
inline QString QSOCount(int n) { return n == 1 ? QStringLiteral("1 QSO") : QStringLiteral("%1 QSOs").arg(n); }

// How one upload ended.
struct TUploadOutcome {
    // Every QSO of the file is on LoTW now, by TQSL's words.
    bool Uploaded = false;
    // The file that run was given.
    QString File;
    // One line for a status line, and shorter forms of it, longest first,
    // where it may be too long for one.
    QString Summary;
    QStringList ShortForms;
};

class TLoTWInterface {
public:
    explicit TLoTWInterface(const QString& ConfiguredTQSLPath = {});
    ~TLoTWInterface();

    TTQSLInterface& TQSLInterface() { return *FTQSLInterface; }
    // Looks for TQSL again (after the settings named another program).
    void SetTQSLPath(const QString& ConfiguredTQSLPath);
    bool Active() const { return FActive; }

    bool ADIFDelete = false;
    QString ADIFFile;
    QString LoTWPassword, LoTWUsername;
    QString LoTWReportPath;
    // Scheme and host of the report service ([LoTW] LoTWReportHost).
    QString LoTWReportHost = QStringLiteral("https://lotw.arrl.org");
    QString StationLocation;
    int LoTWQSLs() const { return FLoTWQSLs; }
    // Start date of the report query; invalid for none.
    QDate LoTWLastQSL;

    QString MyCall() const { return FMyCall; }
    void SetMyCall(const QString& Value);
    QStringList MyStationLocations() const { return FMyStationLocations; }

    // "yyyy-mm-dd", or "" for no date.
    QString LoTWLastQSLAsString() const;
    // False (and nothing changed) for text that is no such date.
    bool SetLoTWLastQSLAsString(const QString& Value);

    // Signs and uploads ADIFFile, into which its writer put QSOs records,
    // for StationLocation, deleting it afterwards when ADIFDelete says so;
    // the three are taken as they are now. False when nothing was started:
    // while another upload runs (said through OnLoTWExport, the running
    // one's result still to come), or because something is missing (the
    // reason goes out as OnLoTWExport and OnUploadDone). A started upload's
    // result always arrives as OnLoTWExport and OnUploadDone.
    bool Start(int QSOs);
    bool Running() const;
    // Ends the running upload at once (the program quits), its QSOs unsent;
    // its result arrives as for any run before this returns.
    void Stop();
    // The file the running upload got and the QSOs in it.
    QString UploadingFile() const { return FRunFile; }
    int UploadingQSOs() const { return FFileQSOs; }
    void DownloadADIFReport();
    // The query without host, for the log and tests; the password appears
    // percent-encoded, never in a message.
    QString ReportQuery() const;

    TDownloadEvent OnLoTWDownload;
    TStringEvent OnLoTWExport;
    std::function<void(const TUploadOutcome&)> OnUploadDone;
    // Why the last download failed (no password in it).
    QString LastDownloadError() const { return FLastDownloadError; }

    static constexpr int kTQSLTimeoutMs = 10 * 60 * 1000;
    // A report larger than this is refused; it is streamed to a file, so
    // the size costs no memory.
    static constexpr qint64 kMaxReportBytes = qint64(2) * 1024 * 1024 * 1024;

private:
    void TQSLFinished(int exitCode, bool crashed, bool timedOut);
    void ReportArrived(const platform::TWebReply& reply, const QString& part);

    std::unique_ptr<TTQSLInterface> FTQSLInterface;
    bool FActive = false;
    QString FMyCall;
    QStringList FMyStationLocations;
    int FLoTWQSLs = 0;
    QString FLastDownloadError;
    std::unique_ptr<QObject> FContext;
    QProcess* FProcess = nullptr;
    std::unique_ptr<platform::TTimer> FTimeout;
    bool FTimedOut = false;
    bool FStopped = false;
    // The running upload's file, its QSOs as its writer said, and whether
    // to delete it.
    QString FRunFile;
    // The file as TQSL was given it, and names it in its lines.
    QString FRunPath;
    int FFileQSOs = 0;
    bool FRunDelete = false;
    QString FResultsFile;
    std::unique_ptr<platform::TWebClient> FWeb;
};
