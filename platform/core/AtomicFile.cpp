/*
 * Builds a complete temporary file beside the target and renames it over the target, so the
 * target's name does not lead to half-written content. WriteFileAtomically tries WriteUnnamed
 * first and falls back to WriteNamed when that returns -2. Both return 0 for success and otherwise
 * an errno value, which ends up as text in the caller's reason.
 */
#include "platform/core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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

namespace {

// One write may take only part of the bytes: if 4 of 10 go out, the loop goes on at p + 4 with 6
// left. A return of 0 counts as failure, so the loop cannot spin.
bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

// Failure is not reported, because the rename has already happened by then.
void SyncFolder(const QByteArray& folder)
{
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// The bytes go into a file without a name first, so a kill while writing
// leaves nothing behind; it gets a temporary name only for the rename.
int WriteUnnamed(const QByteArray& folder, const QByteArray& bytes, mode_t mode, const QByteArray& tempName)
{
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0)
        return errno == EISDIR || errno == EOPNOTSUPP || errno == EINVAL ? -2 : errno;
    int error = 0;
    // The umask cuts the mode given to open, so fchmod sets it exactly. The sync must come before
    // the rename, or a crash could leave the target's name on content that never reached the disk.
    if (!WriteAll(fd, bytes) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
        error = errno ? errno : EIO;
    } else {
        // linkat does not replace an existing name, hence the unlink before it. ENOENT can mean
        // that /proc is not mounted, so it also leads to the named way.
        const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
        ::unlink(tempName.constData());
        if (::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, tempName.constData(), AT_SYMLINK_FOLLOW) != 0)
            error = errno == ENOENT ? -2 : errno;
    }
    ::close(fd);
    return error;
}

int WriteNamed(const QByteArray& bytes, mode_t mode, QByteArray& tempName)
{
    QByteArray pattern = tempName + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return errno;
    // The caller renames from tempName, so it needs the name mkstemp really made.
    tempName = pattern;
    int error = 0;
    if (!WriteAll(fd, bytes) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
        error = errno ? errno : EIO;
    ::close(fd);
    if (error)
        ::unlink(tempName.constData());
    return error;
}

} // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* reason)
{
    const QFileInfo target(path);
    const QString folderPath = target.absolutePath();
    if (!QFileInfo(folderPath).isDir()) {
        SetReason(reason, QStringLiteral("folder does not exist"));
        return false;
    }
    const QByteArray folder = QFile::encodeName(folderPath);
    const QByteArray to = QFile::encodeName(target.absoluteFilePath());
    struct stat old {};
    // A file with mode 0600 stays 0600 after the rewrite; a new one gets 0644.
    const mode_t mode = ::stat(to.constData(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    // ".name.tmp": never ends with the target's extension, and one left by
    // a kill between link and rename is taken over by the next write.
    QByteArray tempName = folder + "/." + QFile::encodeName(target.fileName()) + ".tmp";
    int error = WriteUnnamed(folder, bytes, mode, tempName);
    if (error == -2)
        error = WriteNamed(bytes, mode, tempName);
    if (error != 0) {
        SetReason(reason, QStringLiteral("cannot write in the folder (%1)").arg(ErrnoText(error)));
        return false;
    }
    if (::rename(tempName.constData(), to.constData()) != 0) {
        // Saved first, because unlink may overwrite errno.
        const int e = errno;
        ::unlink(tempName.constData());
        SetReason(reason, QStringLiteral("cannot replace the file (%1)").arg(ErrnoText(e)));
        return false;
    }
    // The rename itself is durable only once the folder is synced.
    SyncFolder(folder);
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
