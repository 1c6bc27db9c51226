// One pseudo-terminal for a test: the test (or the simulated radio) holds the
// master, the code under test opens SlavePath() like a serial device. The
// slave is put in raw mode and one slave descriptor is kept open for the
// pty's whole life, so the code under test may close and reopen the device
// without the master seeing a hang-up in between.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <termios.h>

namespace testsupport {

class Pty {
public:
    Pty(); // check IsOpen(); Error() says why not
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool IsOpen() const { return master_ >= 0; }
    QString Error() const { return error_; }
    QString SlavePath() const { return slavePath_; }
    int MasterFd() const { return master_; }

    // Non-blocking write on the master; bytes accepted, -1 on error.
    qint64 Write(const QByteArray& data);
    // Everything the slave side has written so far (non-blocking).
    QByteArray ReadAvailable();
    // Bytes written to the master and not yet read by the slave side.
    int SlaveInputPending() const;
    // The line settings as the slave's current owner left them.
    bool SlaveAttributes(termios* out) const;
    // The line's output rate in bits per second, custom rates included;
    // 0 when unknown.
    int SlaveBaudRate() const;

    // Makes linkPath a symbolic link to the slave, replacing a link left
    // there: one port name for the program while devices behind it come and
    // go, as a udev name stays while adapters are swapped. False with a
    // reason when the link cannot be made.
    bool LinkAs(const QString& linkPath, QString* error = nullptr);
    // The link's path, or the slave's when there is no link.
    QString PortPath() const { return linkPath_.isEmpty() ? slavePath_ : linkPath_; }

    // Closes the master and the kept slave: the slave side sees a hang-up.
    // The link goes with them, as a device node goes with its device.
    void HangUp();

private:
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
    QString linkPath_;
    QString error_;
};

// Where a serial port may keep its lock for devicePath, in the order the
// serial library looks.
QStringList SerialLockFiles(const QString& devicePath);

// Runs the event loop until done() holds; false when timeoutMs passed first.
// The deadline only guards against a hang; it is never what a test measures.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

} // namespace testsupport
