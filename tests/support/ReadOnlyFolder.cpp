/*
 * Blocks new files in a folder while the object lives and undoes it in the destructor. The
 * effective user decides between mode 0555 and, for root, the inode's immutable flag; immutable_
 * remembers which was used.
 */
#include "tests/support/ReadOnlyFolder.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

bool SetImmutable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // The flags are read first and one bit is changed, so the folder's other attributes
        // survive.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString& path) : path_(path)
{
    if (::geteuid() != 0) {
        made_ = ::chmod(QFile::encodeName(path).constData(), 0555) == 0;
    } else {
        immutable_ = SetImmutable(path, true);
        made_ = immutable_;
    }
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (immutable_)
        SetImmutable(path_, false);
    else if (made_)
        ::chmod(QFile::encodeName(path_).constData(), 0755);
}

} // namespace testsupport
