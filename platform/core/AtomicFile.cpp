#include "platform/core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

void SetReason(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
}

} // namespace

bool SyncFileDescriptor(int fd)
{
    return fd >= 0 && ::fsync(fd) == 0;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* reason)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        SetReason(reason, QStringLiteral("folder does not exist"));
        return false;
    }
    // "name.XXXXXX.tmp": never ends with the target's extension.
    QTemporaryFile temp(QDir(folder).filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".XXXXXX.tmp")));
    temp.setAutoRemove(true);
    if (!temp.open()) {
        SetReason(reason, QStringLiteral("cannot create a file in the folder (%1)").arg(ErrnoText(errno)));
        return false;
    }
    if (temp.write(bytes) != bytes.size() || !temp.flush()) {
        SetReason(reason, QStringLiteral("cannot write (%1)").arg(ErrnoText(errno)));
        return false;
    }
    if (target.exists())
        temp.setPermissions(QFile::permissions(path));
    else
        temp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!SyncFileDescriptor(temp.handle())) {
        SetReason(reason, QStringLiteral("cannot sync (%1)").arg(ErrnoText(errno)));
        return false;
    }
    const QByteArray from = QFile::encodeName(temp.fileName());
    const QByteArray to = QFile::encodeName(target.absoluteFilePath());
    if (::rename(from.constData(), to.constData()) != 0) {
        SetReason(reason, QStringLiteral("cannot replace the file (%1)").arg(ErrnoText(errno)));
        return false;
    }
    temp.setAutoRemove(false);
    temp.close();
    // The rename itself is durable only once the folder is synced.
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool CopyFileAtomically(const QString& from, const QString& to, QString* reason)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        SetReason(reason, QStringLiteral("cannot read %1").arg(QFileInfo(from).fileName()));
        return false;
    }
    return WriteFileAtomically(to, source.readAll(), reason);
}

} // namespace platform
