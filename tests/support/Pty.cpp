#include "tests/support/Pty.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace testsupport {

namespace {
bool LockedAsSerialPort(const QString& devicePath)
{
    const QStringList files = SerialLockFiles(devicePath);
    return std::any_of(files.begin(), files.end(), [](const QString& f) { return QFileInfo::exists(f); });
}
} // namespace

Pty::Pty()
{
    // Test programs share the pty numbers, and a port elsewhere removes its
    // lock a moment after it lets its number go: such a number is kept aside
    // until another one is found, so the kernel cannot hand it out again.
    std::vector<std::pair<int, int>> setAside;
    for (;;) {
        char name[256] = {};
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
            error_ = QStringLiteral("openpty failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            master_ = slave_ = -1;
            break;
        }
        slavePath_ = QString::fromLocal8Bit(name);
        if (setAside.size() >= 64 || !LockedAsSerialPort(slavePath_))
            break;
        setAside.emplace_back(master_, slave_);
    }
    for (const auto& [master, slave] : setAside) {
        ::close(master);
        ::close(slave);
    }
    if (master_ < 0)
        return;
    termios raw{};
    if (::tcgetattr(slave_, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(slave_, TCSANOW, &raw);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
}

Pty::~Pty()
{
    HangUp();
}

qint64 Pty::Write(const QByteArray& data)
{
    if (master_ < 0)
        return -1;
    for (;;) {
        const ssize_t n = ::write(master_, data.constData(), size_t(data.size()));
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN ? 0 : -1;
    }
}

QByteArray Pty::ReadAvailable()
{
    QByteArray all;
    if (master_ < 0)
        return all;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            all.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return all; // EAGAIN, EIO or end
    }
}

int Pty::SlaveInputPending() const
{
    int pending = 0;
    if (slave_ < 0 || ::ioctl(slave_, FIONREAD, &pending) != 0)
        return 0;
    return pending;
}

bool Pty::SlaveAttributes(termios* out) const
{
    return slave_ >= 0 && ::tcgetattr(slave_, out) == 0;
}

namespace {
// The kernel's termios2, which carries a custom rate as a number; declared
// here because its header clashes with <termios.h>.
struct KernelTermios2 {
    tcflag_t c_iflag, c_oflag, c_cflag, c_lflag;
    cc_t c_line;
    cc_t c_cc[19];
    speed_t c_ispeed, c_ospeed;
};
} // namespace

int Pty::SlaveBaudRate() const
{
    KernelTermios2 t{};
    if (slave_ < 0 || ::ioctl(slave_, _IOR('T', 0x2A, KernelTermios2), &t) != 0)
        return 0;
    return int(t.c_ospeed);
}

bool Pty::LinkAs(const QString& linkPath, QString* error)
{
    const QByteArray link = QFile::encodeName(linkPath);
    const QByteArray target = QFile::encodeName(slavePath_);
    // Made beside the link and renamed over it, so the name never points nowhere
    // while it is replaced.
    const QByteArray fresh = link + ".new";
    ::unlink(fresh.constData());
    if (master_ < 0 || ::symlink(target.constData(), fresh.constData()) != 0
        || ::rename(fresh.constData(), link.constData()) != 0) {
        if (error)
            *error = master_ < 0 ? QStringLiteral("no pseudo-terminal")
                                 : QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(fresh.constData());
        return false;
    }
    linkPath_ = linkPath;
    return true;
}

void Pty::HangUp()
{
    if (!linkPath_.isEmpty()) {
        // Only a link still leading here: a newer device may own the name now.
        if (QFileInfo(linkPath_).symLinkTarget() == QFileInfo(slavePath_).absoluteFilePath())
            QFile::remove(linkPath_);
        linkPath_.clear();
    }
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
    master_ = slave_ = -1;
}

QStringList SerialLockFiles(const QString& devicePath)
{
    QString name = devicePath.startsWith(QLatin1String("/dev/")) ? devicePath.mid(5) : devicePath;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    QStringList files;
    for (const QString& folder : {QStringLiteral("/var/lock"), QStringLiteral("/etc/locks"),
                                  QStringLiteral("/var/spool/locks"), QStringLiteral("/var/spool/uucp"),
                                  QStringLiteral("/tmp"), QStringLiteral("/var/tmp"),
                                  QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock"),
                                  QStandardPaths::writableLocation(QStandardPaths::TempLocation)})
        files << folder + QStringLiteral("/LCK..") + name;
    return files;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // A real timer wakes the blocking wait below now and then, so the
    // deadline is checked even when no event arrives.
    QTimer wake;
    wake.start(10);
    while (!done()) {
        if (elapsed.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace testsupport
