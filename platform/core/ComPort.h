// The program's view of one serial port: settings, open and close, reading
// what arrived and writing commands, with one listener per event. Events are
// delivered on the main thread. The real port (platform/serial) sits on
// QSerialPort; tests pass their own.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace platform {

enum class TBaudRate { brCustom, br110, br300, br600, br1200, br2400, br4800, br9600, br14400, br19200,
                       br38400, br56000, br57600, br115200, br128000, br256000 };
enum class TDataBits { dbFive, dbSix, dbSeven, dbEight };
enum class TStopBits { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };
enum class TParityBits { prNone, prOdd, prEven, prMark, prSpace };
enum class TDTRFlowControl { dtrDisable, dtrEnable, dtrHandshake };
enum class TRTSFlowControl { rtsDisable, rtsEnable, rtsHandshake, rtsToggle };

struct TFlowControl {
    bool OutCTSFlow = false;
    bool OutDSRFlow = false;
    TDTRFlowControl ControlDTR = TDTRFlowControl::dtrDisable;
    TRTSFlowControl ControlRTS = TRTSFlowControl::rtsDisable;
    bool XonXoffOut = false;
    bool XonXoffIn = false;
};

class TComPort {
public:
    virtual ~TComPort() = default;

    // Name of the device ("/dev/ttyUSB0"); empty means no port chosen.
    QString Port;
    TBaudRate BaudRate = TBaudRate::br9600;
    int32_t CustomBaudRate = 0;
    TDataBits DataBits = TDataBits::dbEight;
    TStopBits StopBits = TStopBits::sbOneStopBit;
    TParityBits Parity = TParityBits::prNone;
    TFlowControl FlowControl;

    // Opens with the current settings. False with a reason on failure; an
    // open port is left as it is.
    virtual bool Open(QString* error = nullptr) = 0;
    // Never fails; closing a closed port does nothing.
    virtual void Close() = 0;
    virtual bool Connected() const = 0;

    // Takes up to maxCount received bytes out of the port's buffer.
    virtual QByteArray Read(int maxCount) = 0;
    // Bytes received and not read yet.
    virtual int InputCount() const = 0;
    // False when the port is closed or the write failed.
    virtual bool Write(const QByteArray& data) = 0;

    // Modem lines; on devices without them (pseudo-terminals) setting fails
    // harmlessly and false comes back.
    virtual bool SetDTR(bool on) = 0;
    virtual bool SetRTS(bool on) = 0;
    // Why the last SetDTR or SetRTS that failed did so ("Inappropriate ioctl
    // for device"); empty when not known.
    virtual QString LineError() const { return QString(); }

    // Waits at most the given time for written bytes to leave; true when
    // none are left. Ports without a write buffer have none.
    virtual bool WaitForWritten(int milliseconds) { return true; }

    std::function<void(int Count)> OnRxChar;
    std::function<void()> OnAfterOpen;
    std::function<void()> OnAfterClose;
    // A line or device error; a hang-up has already closed the port.
    std::function<void(const QString& Message)> OnError;
};

// Rate in bits per second for a rate setting (0 for brCustom).
int32_t BaudRateValue(TBaudRate rate);

} // namespace platform
