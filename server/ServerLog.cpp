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
    QString out = Text.left(kMaxText);
    for (QChar& ch : out)
        if (ch.category() == QChar::Other_Control || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator)
            ch = u' ';
    return out;
}

QString TServerLog::FormatLine(const QDateTime& Local, const QString& Event, const QString& User,
                               const QString& Message)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(Local.toString(QStringLiteral("yyyy-MM-dd hh:mm")), Clean(Event).leftJustified(16),
             Clean(User).leftJustified(10), Clean(Message));
}

bool TServerLog::Open(const QString& Folder)
{
    Close();
    const QString name = QDir(Folder).filePath(QLatin1String(kFileName));
    FFile.setFileName(name);
    const auto fail = [&](const QString& why) {
        std::fprintf(stderr, "MavrotelServer: no event log this run: %s: %s\n",
                     qUtf8Printable(QDir::toNativeSeparators(name)), qUtf8Printable(why));
        FFile.close();
        return false;
    };
    if (!QDir().mkpath(Folder))
        return fail(QStringLiteral("cannot create the folder"));
    const bool existed = QFileInfo::exists(name);
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Append))
        return fail(FFile.errorString());
    FOpen = true;
    if (!existed)
        WriteBytes(Header(), true);
    return FOpen || fail(QStringLiteral("cannot write"));
}

void TServerLog::Write(const QString& Event, const QString& User, const QString& Message)
{
    if (!FOpen)
        return;
    if (Event.trimmed().isEmpty()) {
        WriteBytes(kLineEnd, false);
        return;
    }
    WriteBytes(FormatLine(platform::CurrentLocal(), Event, User, Message).toUtf8() + kLineEnd, true);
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
