#include "platform/serial/SerialComPort.h"

#include "platform/core/MessageText.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QSerialPortInfo>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace platform {

namespace {

QSerialPort::DataBits ToQt(TDataBits bits)
{
    switch (bits) {
    case TDataBits::dbFive: return QSerialPort::Data5;
    case TDataBits::dbSix: return QSerialPort::Data6;
    case TDataBits::dbSeven: return QSerialPort::Data7;
    case TDataBits::dbEight: break;
    }
    return QSerialPort::Data8;
}

QSerialPort::StopBits ToQt(TStopBits bits)
{
    switch (bits) {
    case TStopBits::sbOneStopBit: return QSerialPort::OneStop;
    // Linux has no 1.5 setting; the UART sends 1.5 stop bits for five data
    // bits when two are asked for, and two is the safe side for the others.
    case TStopBits::sbOne5StopBits:
    case TStopBits::sbTwoStopBits: break;
    }
    return QSerialPort::TwoStop;
}

QSerialPort::Parity ToQt(TParityBits parity)
{
    switch (parity) {
    case TParityBits::prNone: break;
    case TParityBits::prOdd: return QSerialPort::OddParity;
    case TParityBits::prEven: return QSerialPort::EvenParity;
    case TParityBits::prMark: return QSerialPort::MarkParity;
    case TParityBits::prSpace: return QSerialPort::SpaceParity;
    }
    return QSerialPort::NoParity;
}

// QSerialPort drives one kind of flow control at a time; hardware wins
// because a radio that asks for RTS/CTS loses data without it.
QSerialPort::FlowControl ToQt(const TFlowControl& flow)
{
    if (flow.OutCTSFlow || flow.ControlRTS == TRTSFlowControl::rtsHandshake)
        return QSerialPort::HardwareControl;
    if (flow.XonXoffOut || flow.XonXoffIn)
        return QSerialPort::SoftwareControl;
    return QSerialPort::NoFlowControl;
}

// Bytes the device took at once, without waiting; errors are left to the
// serial library's own write, which reports them.
qint64 WriteWhatTheDeviceTakes(int fd, const QByteArray& data)
{
    qint64 done = 0;
    while (fd >= 0 && done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    return done;
}

// The line hung up, or the device's node is gone (an adapter pulled): the
// error text Qt has then is whatever the last failed call left behind.
bool DeviceGone(int fd, const QString& path)
{
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
            return true;
    }
    return !QFileInfo::exists(path);
}

bool Fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

TSerialComPort::TSerialComPort(QObject* parent) : QObject(parent), port_(new QSerialPort(this))
{
    connect(port_, &QSerialPort::readyRead, this, &TSerialComPort::HandleReadyRead);
    connect(port_, &QSerialPort::errorOccurred, this, &TSerialComPort::HandleError);
}

TSerialComPort::~TSerialComPort()
{
    port_->disconnect(this);
    if (port_->isOpen())
        port_->close();
}

bool TSerialComPort::Open(QString* error)
{
    if (port_->isOpen())
        return true;
    if (Port.trimmed().isEmpty())
        return Fail(error, tr("No serial port chosen"));
    QString why;
    if (!ApplySettings(&why))
        return Fail(error, tr("Cannot open %1: %2").arg(Shortened(Port), why));
    if (!port_->open(QIODevice::ReadWrite)) {
        why = port_->errorString();
        port_->clearError();
        return Fail(error, tr("Cannot open %1: %2").arg(Shortened(Port), why));
    }
    faultPending_ = false;
    // Whatever the device sent while nobody listened belongs to an earlier
    // conversation and would glue onto the first answer.
    port_->clear(QSerialPort::Input);
    ApplyModemLines();
    if (OnAfterOpen)
        OnAfterOpen();
    return true;
}

void TSerialComPort::Close()
{
    if (!port_->isOpen())
        return;
    // The last commands before a close (a keyer's host close) must reach
    // the device, not die in the write buffer; flush does not block.
    if (!faultPending_ && port_->bytesToWrite() > 0)
        port_->flush();
    CloseDevice();
    if (OnAfterClose)
        OnAfterClose();
}

bool TSerialComPort::WaitForWritten(int milliseconds)
{
    if (!port_->isOpen())
        return port_->bytesToWrite() == 0;
    QElapsedTimer clock;
    clock.start();
    while (port_->bytesToWrite() > 0) {
        const qint64 left = milliseconds - clock.elapsed();
        if (left <= 0 || !port_->waitForBytesWritten(int(left)))
            break;
    }
    return port_->bytesToWrite() == 0;
}

bool TSerialComPort::Connected() const
{
    return port_->isOpen();
}

QByteArray TSerialComPort::Read(int maxCount)
{
    if (!port_->isOpen() || maxCount <= 0)
        return {};
    QByteArray data = port_->read(maxCount);
    bytesRead_ += data.size();
    return data;
}

int TSerialComPort::InputCount() const
{
    return port_->isOpen() ? int(port_->bytesAvailable()) : 0;
}

bool TSerialComPort::Write(const QByteArray& data)
{
    if (!port_->isOpen() || faultPending_)
        return false;
    if (port_->bytesToWrite() + data.size() > kMaxWriteBacklog)
        return false;
    // Handed to the device now, not when the event loop next comes round:
    // commands given a pause apart must not leave back to back after a busy
    // moment. What the device cannot take yet, or what would pass bytes still
    // waiting, waits for the loop as before (which also reports failures).
    const qint64 now = port_->bytesToWrite() == 0 ? WriteWhatTheDeviceTakes(port_->handle(), data) : 0;
    if (now == data.size())
        return true;
    const QByteArray rest = data.mid(now);
    return port_->write(rest) == rest.size();
}

bool TSerialComPort::SetLine(bool (QSerialPort::*Setter)(bool), bool on)
{
    lastError_.clear();
    const bool ok = (port_->*Setter)(on);
    if (!ok) {
        // The error handler has already taken Qt's text and cleared it.
        lineError_ = lastError_.isEmpty() ? port_->errorString() : lastError_;
        port_->clearError();
    }
    return ok;
}

bool TSerialComPort::SetDTR(bool on)
{
    if (!port_->isOpen()) {
        lineError_ = tr("the port is not open");
        return false;
    }
    return SetLine(&QSerialPort::setDataTerminalReady, on);
}

bool TSerialComPort::SetRTS(bool on)
{
    if (!port_->isOpen()) {
        lineError_ = tr("the port is not open");
        return false;
    }
    if (port_->flowControl() == QSerialPort::HardwareControl) {
        lineError_ = tr("RTS is held by hardware flow control");
        return false;
    }
    return SetLine(&QSerialPort::setRequestToSend, on);
}

QStringList TSerialComPort::AvailablePorts()
{
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.systemLocation();
    names.sort();
    names.removeDuplicates();
    return names;
}

bool TSerialComPort::ApplySettings(QString* error)
{
    qint32 rate = BaudRateValue(BaudRate);
    if (BaudRate == TBaudRate::brCustom) {
        if (CustomBaudRate <= 0)
            return Fail(error, tr("no custom baud rate set"));
        rate = CustomBaudRate;
    }
    port_->setPortName(Port);
    port_->setBaudRate(rate);
    port_->setDataBits(ToQt(DataBits));
    port_->setStopBits(ToQt(StopBits));
    port_->setParity(ToQt(Parity));
    port_->setFlowControl(ToQt(FlowControl));
    return true;
}

// The lines are a courtesy to interfaces powered from them; devices without
// modem lines refuse, which is no reason to refuse the port.
void TSerialComPort::ApplyModemLines()
{
    SetDTR(FlowControl.ControlDTR != TDTRFlowControl::dtrDisable);
    // Linux has no RTS toggle; idle low is what a toggling line shows
    // between transmissions.
    if (FlowControl.ControlRTS == TRTSFlowControl::rtsEnable)
        SetRTS(true);
    else if (FlowControl.ControlRTS != TRTSFlowControl::rtsHandshake)
        SetRTS(false);
}

void TSerialComPort::HandleReadyRead()
{
    if (inRxChar_) {
        rxAgain_ = true;
        return;
    }
    const int count = InputCount();
    if (count <= 0 || !OnRxChar)
        return;
    const qint64 readBefore = bytesRead_;
    QPointer<TSerialComPort> alive(this);
    inRxChar_ = true;
    rxAgain_ = false;
    OnRxChar(count);
    if (!alive)
        return;
    inRxChar_ = false;
    // The serial library raises no signal for bytes that come in while the
    // handler runs an event loop of its own; they are handed over now, or
    // they would wait for the radio's next byte.
    const qint64 left = count - (bytesRead_ - readBefore);
    if (rxAgain_ || (port_->isOpen() && InputCount() > left))
        QMetaObject::invokeMethod(this, &TSerialComPort::HandleReadyRead, Qt::QueuedConnection);
}

void TSerialComPort::HandleError(QSerialPort::SerialPortError code)
{
    if (code == QSerialPort::NoError)
        return;
    if (!port_->isOpen())
        return; // open failures are Open's to report
    const QString message = port_->errorString();
    lastError_ = message;
    port_->clearError();
    switch (code) {
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
        // A vanished device keeps the port "open" and repeats the error
        // for as long as it stays so: close it, once, outside Qt's handler.
        if (faultPending_)
            return;
        faultPending_ = true;
        faultMessage_ = DeviceGone(int(port_->handle()), Port) ? tr("the device went away") : message;
        QMetaObject::invokeMethod(this, &TSerialComPort::CloseAfterFault, Qt::QueuedConnection);
        return;
    case QSerialPort::UnsupportedOperationError:
    case QSerialPort::TimeoutError:
        return;
    default:
        if (OnError)
            OnError(message);
        return;
    }
}

QString TSerialComPort::LossReason(const QString& PortName, const QString& Message)
{
    const QString echo = tr("Lost the connection to %1 (").arg(Shortened(PortName));
    if (Message.startsWith(echo) && Message.endsWith(u')'))
        return Message.mid(echo.size(), Message.size() - echo.size() - 1);
    return Message;
}

void TSerialComPort::CloseAfterFault()
{
    if (!faultPending_)
        return; // reopened meanwhile
    faultPending_ = false;
    const QString message = faultMessage_;
    if (port_->isOpen()) {
        CloseDevice();
        if (OnAfterClose)
            OnAfterClose();
    }
    if (OnError)
        OnError(tr("Lost the connection to %1 (%2)").arg(Shortened(Port), message));
}

void TSerialComPort::CloseDevice()
{
    port_->close();
    port_->clearError();
}

} // namespace platform
