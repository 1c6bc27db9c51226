/*
 * Appends timestamped event lines to a text file and starts a new file when the size limit would
 * be passed. Write builds a cleaned line, checks the size and hands the bytes to WriteBytes, which
 * closes the log when a write or flush fails. Open closes an earlier log, stores the path in FFile
 * and leaves the opening to OpenFile, which Rotate calls again for the fresh file. FOpen ties them
 * together: while it is false, Write does nothing.
 */
#include "server/ServerLog.h"

#include "platform/core/Clock.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

} // namespace

TServerLog::~TServerLog() { Close(); }

QByteArray TServerLog::Header()
{
    return QByteArrayLiteral("Date       Time  Event            User       Message") + kLineEnd
         + QByteArray(80, '-') + kLineEnd;
}

QString TServerLog::Clean(const QString& Text)
{
    // One event must stay one line, so a line break or tab becomes a blank of the same length:
    // "a\nb" turns into "a b".
    QString out = Text;
    for (QChar& ch : out)
        if (ch.category() == QChar::Other_Control || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator)
            ch = u' ';
    return out;
}

QString TServerLog::FormatLine(const QDateTime& Local, const QString& Event, const QString& User,
                               const QString& Message)
{
    // The four-argument arg() fills its places in one pass, so a "%1" inside a message stays as
    // text. Padding fills up short fields but cuts nothing: an event of 20 characters pushes the
    // later columns right.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(Local.toString(QStringLiteral("yyyy-MM-dd hh:mm")), Clean(Event).leftJustified(16),
             Clean(User.left(kMaxText)).leftJustified(10), Clean(Message));
}

bool TServerLog::Open(const QString& Folder)
{
    Close();
    const QString name = QDir(Folder).filePath(QLatin1String(kFileName));
    FFile.setFileName(name);
    if (!QDir().mkpath(Folder)) {
        std::fprintf(stderr, "MavrotelServer: no event log this run: %s: cannot create the folder\n",
                     qUtf8Printable(QDir::toNativeSeparators(name)));
        return false;
    }
    return OpenFile();
}

bool TServerLog::OpenFile()
{
    const QString name = FFile.fileName();
    const bool existed = QFileInfo::exists(name);
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Append)) {
        std::fprintf(stderr, "MavrotelServer: no event log this run: %s: %s\n",
                     qUtf8Printable(QDir::toNativeSeparators(name)), qUtf8Printable(FFile.errorString()));
        FFile.close();
        return false;
    }
    // Set before the header is written, because WriteBytes clears it on failure and the return
    // value below then reports that.
    FOpen = true;
    if (!existed)
        WriteBytes(Header(), true);
    return FOpen;
}

bool TServerLog::Rotate()
{
    const QString name = FFile.fileName();
    const QString old = QFileInfo(name).dir().filePath(QLatin1String(kOldFileName));
    // Closed first, as Windows does not rename an open file; the old copy goes next because
    // QFile::rename does not overwrite. If the rename fails, the full file is removed so that the
    // new one still starts empty.
    FFile.close();
    FOpen = false;
    QFile::remove(old);
    if (!QFile::rename(name, old))
        QFile::remove(name);
    return OpenFile();
}

void TServerLog::Write(const QString& Event, const QString& User, const QString& Message)
{
    if (!FOpen)
        return;
    if (Event.trimmed().isEmpty()) {
        WriteBytes(kLineEnd, false);
        return;
    }
    const QByteArray line = FormatLine(platform::CurrentLocal(), Event, User, Message).toUtf8() + kLineEnd;
    // Counted in UTF-8 bytes with the line end: at MaxSize 100 and a file of 90, a line of 10
    // still fits and one of 11 rotates first.
    if (FFile.size() + line.size() > MaxSize && !Rotate())
        return;
    WriteBytes(line, true);
}

void TServerLog::WriteBytes(const QByteArray& Bytes, bool Flush)
{
    // A full disk or a lost folder ends logging for the run.
    if (FFile.write(Bytes) != Bytes.size() || (Flush && !FFile.flush())) {
        std::fprintf(stderr, "MavrotelServer: event log stopped: %s\n", qUtf8Printable(FFile.errorString()));
        FFile.close();
        FOpen = false;
    }
}

void TServerLog::Close()
{
    if (!FOpen)
        return;
    FFile.flush();
    FFile.close();
    FOpen = false;
}
