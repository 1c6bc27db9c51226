/*
 * Brings two data files from a web site up to date, one after the other, through chained
 * asynchronous requests. Run puts a run object into FThread and starts it; Head asks for size and
 * date, NextRange calls itself again until the buffer is full, and FileDone moves to the next file
 * or ends the run. A failure goes straight to Finish, which reports to RunEnded, and that raises
 * OnDownload or OnCheck by the request flags. Those flags are read while the run is going, so they
 * should stay as they are until its event.
 */
#include "dxcluster/DXDataFileDownload.h"

#include "countrydata/DXDataFiles.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QFile>
#include <QSaveFile>

namespace {

// The first header of that name wins. A missing one gives an empty array, which the callers'
// number, date and range parsing then rejects.
QByteArray HeaderOf(const platform::TWebReply& Reply, const QByteArray& Name)
{
    for (const auto& [n, v] : Reply.Headers)
        if (n.compare(Name, Qt::CaseInsensitive) == 0)
            return v.trimmed();
    return {};
}

// Named by the file: of two files, the user must learn which one failed.
QString Failure(const QString& File, const platform::TWebReply& Reply)
{
    return File + QStringLiteral(": ")
           + (Reply.Error.isEmpty() ? QStringLiteral("HTTP %1").arg(Reply.Status) : Reply.Error);
}

// "Sun, 06 Nov 1994 08:49:37 GMT"; invalid for anything else.
QDateTime HttpDate(const QByteArray& Value)
{
    QString text = QString::fromLatin1(Value).simplified();
    // Qt's RFC 2822 parser wants a numeric offset, so the zone name is swapped: "08:49:37 GMT"
    // becomes "08:49:37 +0000".
    if (text.endsWith(QLatin1String(" GMT")) || text.endsWith(QLatin1String(" UTC")))
        text = text.chopped(4) + QStringLiteral(" +0000");
    return QDateTime::fromString(text, Qt::RFC2822Date);
}

} // namespace

// --- TDownloadThread -------------------------------------------------------

TDownloadThread::TDownloadThread(TDXDataFileDownload* Owner) : FOwner(Owner) {}

TDownloadThread::~TDownloadThread() = default;

void TDownloadThread::Start()
{
    FFile = 0;
    Head();
}

QUrl TDownloadThread::FileUrl() const
{
    QString base = FOwner->URL.trimmed();
    while (base.endsWith('/'))
        base.chop(1);
    return QUrl(base + QStringLiteral("/mavrotel/files/") + TDXDataFileDownload::FileName(FFile));
}

// Runs for a file that is not wanted too, since its date is what a check is after; a failed HEAD
// of either file therefore ends the whole run.
void TDownloadThread::Head()
{
    platform::TWebRequest request;
    request.Url = FileUrl();
    request.Method = "HEAD";
    request.TimeoutMs = FOwner->TimeoutMs;
    FClient.Send(request, [this](const platform::TWebReply& reply) {
        // A run that was stopped lives on until the event loop deletes it, so a late reply must
        // change nothing.
        if (FFinished)
            return;
        if (!reply.Ok)
            return Finish(false, Failure(TDXDataFileDownload::FileName(FFile), reply));
        bool number = false;
        FLength = HeaderOf(reply, "Content-Length").toLongLong(&number);
        if (!number || FLength <= 0)
            return Finish(false, QStringLiteral("%1 has no length").arg(TDXDataFileDownload::FileName(FFile)));
        // Checked before any GET, because the body is gathered in memory up to this length.
        if (FLength > TDXDataFileDownload::kMaxFileSize)
            return Finish(false, QStringLiteral("%1: the site announces %2 bytes, more than any such file has (at most %3 MiB)")
                                     .arg(TDXDataFileDownload::FileName(FFile))
                                     .arg(FLength)
                                     .arg(TDXDataFileDownload::kMaxFileSize / (1024 * 1024)));
        const QDateTime modified = HttpDate(HeaderOf(reply, "Last-Modified"));
        if (!modified.isValid())
            return Finish(false, QStringLiteral("%1 has no date").arg(TDXDataFileDownload::FileName(FFile)));
        (FFile == 0 ? FOwner->FLastModifiedCTY : FOwner->FLastModifiedDXCC) = modified.toUTC();
        const bool wanted = FFile == 0 ? FOwner->FDownloadCTY : FOwner->FDownloadDXCC;
        if (!wanted)
            return FileDone();
        FBuffer.clear();
        NextRange();
    });
}

void TDownloadThread::NextRange()
{
    const qint64 from = FBuffer.size();
    // Both ends of a range are inclusive. For 70000 bytes the requests are 0-32767, 32768-65535
    // and 65536-70000; HTTP lets the server cut an end past the last byte.
    const qint64 to = FLength - from < TDXDataFileDownload::kRangeSize ? FLength : from + TDXDataFileDownload::kRangeSize - 1;
    const QString name = TDXDataFileDownload::FileName(FFile);
    platform::TWebRequest request;
    request.Url = FileUrl();
    request.TimeoutMs = FOwner->TimeoutMs;
    // Leaves room for a server that ignores the range and sends the whole file.
    request.MaxBodyBytes = FLength + 1;
    request.Headers.append({"Range", "bytes=" + QByteArray::number(from) + '-' + QByteArray::number(to)});
    FClient.Send(request, [this, from, name](const platform::TWebReply& reply) {
        if (FFinished)
            return;
        if (!reply.Ok)
            return Finish(false, Failure(name, reply));
        if (reply.Status == 206) {
            // "bytes a-b/len": must start where this range was asked for.
            static const QRegularExpression range(QStringLiteral("^bytes\\s+(\\d+)-(\\d+)"));
            const QRegularExpressionMatch m = range.match(QString::fromLatin1(HeaderOf(reply, "Content-Range")));
            if (!m.hasMatch() || m.captured(1).toLongLong() != from)
                return Finish(false, QStringLiteral("%1: the server sent another range").arg(name));
            if (reply.Body.isEmpty())
                return Finish(false, QStringLiteral("%1: the server sent no bytes").arg(name));
            // A shorter piece than asked for is fine: the next request starts at the new buffer
            // size. An empty one was refused above, as it would repeat the same request for ever.
            FBuffer += reply.Body;
        } else if (reply.Status == 200 && from == 0 && reply.Body.size() == FLength) {
            FBuffer = reply.Body; // a server without ranges, whole at once
        } else {
            return Finish(false, QStringLiteral("%1: unexpected answer (HTTP %2, %3 bytes)")
                                     .arg(name)
                                     .arg(reply.Status)
                                     .arg(reply.Body.size()));
        }
        if (FBuffer.size() > FLength)
            return Finish(false, QStringLiteral("%1: more bytes than announced").arg(name));
        if (FOwner->OnProgress)
            FOwner->OnProgress(
                QStringLiteral(" ...downloading %1: %2 of %3 bytes").arg(name).arg(FBuffer.size()).arg(FLength));
        if (FBuffer.size() < FLength)
            return NextRange();
        if (!TDXDataFileDownload::LooksLike(FFile, FBuffer))
            return Finish(false, QStringLiteral("%1: the server sent something else").arg(name));
        if (!MakeCommonDataFolder())
            return Finish(false, QStringLiteral("cannot create %1").arg(CommonDataFolder()));
        QSaveFile file(CommonDataFilePath(name));
        // QSaveFile writes to a temporary file and commit puts it in place, so a failure up to
        // here leaves the installed file as it was.
        if (!file.open(QIODevice::WriteOnly) || file.write(FBuffer) != FBuffer.size() || !file.commit())
            return Finish(false, QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
        // The installed file carries the server's date, so the next check compares like with like.
        QFile written(CommonDataFilePath(name));
        // Append opens the file for setting its time without emptying it, as WriteOnly alone
        // would. If this fails the download still counts.
        if (written.open(QIODevice::Append))
            written.setFileTime(FFile == 0 ? FOwner->FLastModifiedCTY : FOwner->FLastModifiedDXCC,
                                QFileDevice::FileModificationTime);
        (FFile == 0 ? FOwner->FDownloadedCTY : FOwner->FDownloadedDXCC) = true;
        FileDone();
    });
}

void TDownloadThread::FileDone()
{
    FBuffer.clear();
    if (++FFile < 2)
        return Head();
    Finish(true, {});
}

void TDownloadThread::Finish(bool Success, const QString& Response)
{
    if (FFinished)
        return;
    // Set before the call, since RunEnded may start another run from the owner's handler while
    // this object still waits for deletion.
    FFinished = true;
    FOwner->RunEnded(Success, Response);
}

// --- TDXDataFileDownload ---------------------------------------------------

QString TDXDataFileDownload::FileName(int File)
{
    return File == 0 ? QStringLiteral("cty.dat") : QStringLiteral("dxccentity.dat");
}

TDXDataFileDownload::TDXDataFileDownload() = default;

TDXDataFileDownload::~TDXDataFileDownload() = default;

bool TDXDataFileDownload::LooksLike(int File, const QByteArray& Bytes)
{
    const QString text = QString::fromLatin1(Bytes);
    if (File == 0) {
        // A header line "Name: CQ: ITU: Cont: Lat: Lon: Offset: Prefix:".
        const QString first = text.section('\n', 0, 0);
        const qsizetype eq = first.indexOf('=');
        // Only the first line is judged: the header shown above has eight colons and passes, while
        // an early "=" or a "<" refuses the file.
        return first.count(':') >= 7 && !(eq >= 2 && eq <= 9) && !first.contains('<');
    }
    // Each line that is not blank must be a name, "=", a text and ";" with digits at its end; one
    // stray line refuses the file, as does a file of blank lines.
    static const QRegularExpression line(QStringLiteral("^[^=<>;]+=[^;<>]*;\\d+$"));
    int lines = 0;
    for (QString l : text.split('\n')) {
        l = l.trimmed();
        if (l.isEmpty())
            continue;
        if (!line.match(l).hasMatch())
            return false;
        ++lines;
    }
    return lines > 0;
}

void TDXDataFileDownload::CheckDataFiles()
{
    // With both flags down each file stops after its HEAD, and the run ends in OnCheck.
    FDownloadCTY = FDownloadDXCC = false;
    Run();
}

void TDXDataFileDownload::DownloadDataFiles() { Run(); }

void TDXDataFileDownload::Abort()
{
    // Deleted later: Abort may be called from inside a reply.
    if (TDownloadThread* run = FThread.release()) {
        run->Stop();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [run] { delete run; }, Qt::QueuedConnection);
    }
}

void TDXDataFileDownload::Run()
{
    Abort();
    // What a run wrote, that run's alone.
    FDownloadedCTY = FDownloadedDXCC = false;
    if (URL.trimmed().isEmpty()) {
        const QString why = QStringLiteral("no download address (File > Settings > DX Cluster)");
        if (FDownloadCTY || FDownloadDXCC) {
            if (OnDownload)
                OnDownload(false, why);
        } else if (OnCheck) {
            OnCheck(false, why);
        }
        return;
    }
    // Held in FThread before Start, because RunEnded hands the run over for deletion from there.
    FThread = std::make_unique<TDownloadThread>(this);
    FThread->Start();
}

void TDXDataFileDownload::RunEnded(bool Success, const QString& Response)
{
    // Lets go of the run first, so Running is false in the handler and the handler may start a new
    // run.
    Abort();
    if (FDownloadCTY || FDownloadDXCC) {
        if (OnDownload)
            OnDownload(Success, Response);
    } else if (OnCheck) {
        OnCheck(Success, Response);
    }
}
