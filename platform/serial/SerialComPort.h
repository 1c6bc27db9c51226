// The real serial port: platform::TComPort over QSerialPort, on the main
// thread. Settings are applied when the port opens. A device that goes away
// (USB adapter pulled, pseudo-terminal master closed) is closed by the port
// itself and reported once through OnAfterClose and OnError.
#pragma once

#include "platform/core/ComPort.h"

#include <QObject>
#include <QSerialPort>
#include <QStringList>

namespace platform {

class TSerialComPort final : public QObject, public TComPort {
    Q_OBJECT
public:
    // A write that would leave more than this waiting for the line is
    // refused, whoever writes: a last bound on memory, minutes of line time
    // for any radio. Sharing the line fairly between writers is left to
    // them (the control server paces its clients far below this).
    static constexpr qint64 kMaxWriteBacklog = 64 * 1024;

    explicit TSerialComPort(QObject* parent = nullptr);
    // Closes the port without raising events.
    ~TSerialComPort() override;

    bool Open(QString* error = nullptr) override;
    void Close() override;
    bool Connected() const override;

    QByteArray Read(int maxCount) override;
    int InputCount() const override;
    bool Write(const QByteArray& data) override;

    bool SetDTR(bool on) override;
    bool SetRTS(bool on) override;
    QString LineError() const override { return lineError_; }
    bool WaitForWritten(int milliseconds) override;

    // Why the port of that name went away, out of the message OnError gave
    // for it ("the device went away"); any other message as it is.
    static QString LossReason(const QString& PortName, const QString& Message);

    // Device paths of the serial ports present now ("/dev/ttyUSB0", ...),
    // sorted, for the port choosers.
    static QStringList AvailablePorts();

private:
    bool ApplySettings(QString* error);
    void ApplyModemLines();
    void HandleReadyRead();
    void HandleError(QSerialPort::SerialPortError code);
    void CloseAfterFault();
    void CloseDevice();
    bool SetLine(bool (QSerialPort::*Setter)(bool), bool on);

    QSerialPort* port_;
    QString faultMessage_;
    // The last error Qt reported (it is cleared at once) and why a modem
    // line could not be set.
    QString lastError_;
    QString lineError_;
    bool faultPending_ = false;
    // What was read in all, to tell new bytes from ones a handler left.
    qint64 bytesRead_ = 0;
    bool inRxChar_ = false;
    bool rxAgain_ = false;
};

} // namespace platform
