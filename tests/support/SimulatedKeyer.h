// A CW keyer in host mode on the far end of the keyer's serial line, for
// tests and for trying the program without one: it answers the host
// handshake (calibration, echo test, host open with a version byte), keeps
// the mode register, speed and pot set-up, keys the queued characters at
// the set speed (a platform timer per character, so tests drive it by
// hand), echoes each keyed character when serial echo is on, and sends
// status bytes when it turns busy or idle, and pot bytes when the pot moves
// or is asked for.
//
// In memory: Feed() the host's bytes; OnOutput receives every chunk the
// keyer sends. On a pseudo-terminal: OpenPty(), then the code under test
// opens PortName().
#pragma once

#include "platform/core/ComPort.h"
#include "platform/core/Timer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace testsupport {

class Pty;

class SimulatedKeyer : public QObject {
    Q_OBJECT
public:
    static constexpr char kVersion = 23;
    // Characters queued beyond this turn XOFF on; it goes off again below
    // half of it.
    static constexpr int kXOffLevel = 64;

    explicit SimulatedKeyer(QObject* parent = nullptr);
    ~SimulatedKeyer() override;

    void Feed(const QByteArray& bytes);
    std::function<void(const QByteArray& chunk)> OnOutput;
    // A speed command arrived (0 hands the speed to the pot).
    std::function<void(int wpm)> OnSpeedCommand;
    // The host opened or closed host mode.
    std::function<void(bool open)> OnHostMode;
    // A character has been keyed (whether echoed or not).
    std::function<void(char ch)> OnKeyed;

    // With a link path the device is reached through it, as through a udev
    // name that stays while the keyer is unplugged and plugged in again.
    bool OpenPty(QString* error = nullptr, const QString& linkPath = QString());
    // Serves an existing serial device instead (one end of a socat pair).
    bool OpenDevice(const QString& path, QString* error = nullptr);
    QString PortName() const;
    // The keyer unplugged: the line hangs up and a link goes with it.
    void HangUp();

    // Moves the speed pot to a speed in WPM (sent as a pot byte in host mode).
    void SetPot(int wpm);
    // Makes the echo test answer this byte instead of the one sent.
    void SetWrongEcho(bool wrong) { wrongEcho_ = wrong; }
    // Stays silent to everything (a keyer switched off).
    void SetSilent(bool silent) { silent_ = silent; }
    // Drops characters it has no code for without a trace, as a keyer that
    // does not know them.
    void SetIgnoresUnknown(bool ignores) { ignoresUnknown_ = ignores; }
    // The next n bytes the keyer sends are lost on the line.
    void LoseOutput(int bytes) { toLose_ = bytes; }

    bool HostOpen() const { return host_; }
    int ModeRegister() const { return mode_; }
    // The speed the keyer keys at, pot included.
    int Speed() const { return speed_ == 0 ? pot_ : speed_; }
    // The last speed command's value (0 hands the speed to the pot).
    int SpeedCommand() const { return speed_; }
    int MinWPM() const { return min_; }
    int WPMRange() const { return range_; }
    bool KeyDown() const { return keyDown_; }
    // Everything received, and everything keyed so far.
    const QByteArray& Received() const { return received_; }
    const QByteArray& Keyed() const { return keyed_; }
    int Queued() const { return int(queue_.size()); }
    // Milliseconds one character lasts at the current speed, its gap included.
    int CharacterMs(char ch) const;

private:
    void HandleByte(uint8_t b);
    void Send(const QByteArray& bytes);
    void SendStatus();
    void KeyNext();
    void CharacterDone();

    QByteArray command_; // a command waiting for its parameter bytes
    bool host_ = false;
    int mode_ = 0;
    int speed_ = 20;
    int pot_ = 20;
    int min_ = 10;
    int range_ = 30;
    bool keyDown_ = false;
    bool busy_ = false;
    bool xoff_ = false;
    bool wrongEcho_ = false;
    bool silent_ = false;
    bool ignoresUnknown_ = false;
    int toLose_ = 0;
    QByteArray queue_;
    char keying_ = 0;
    QByteArray received_;
    QByteArray keyed_;
    std::unique_ptr<platform::TTimer> timer_;
    std::unique_ptr<Pty> pty_;
    std::unique_ptr<platform::TComPort> device_;
    QSocketNotifier* readNotifier_ = nullptr;
};

} // namespace testsupport
