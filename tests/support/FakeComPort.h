// A serial port held in memory for device tests: the test scripts what the
// device sends, every write call is recorded on its own, and opening or
// writing can be made to fail.
#pragma once

#include "platform/core/ComPort.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>

namespace testsupport {

// Bytes given as numbers, {0x55, 0x17}, the way a device's answers are
// written down.
inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

class FakeComPort : public platform::TComPort {
public:
    // Set to false to make Open fail with OpenError.
    bool OpenResult = true;
    QString OpenError = QStringLiteral("no such device");
    // Set to false to make every write fail (the bytes are not recorded).
    bool WriteResult = true;
    int OpenCalls = 0;
    int CloseCalls = 0;

    // Received and not read yet.
    QByteArray Input;
    // Everything written, and each write call on its own.
    QByteArray Written;
    QList<QByteArray> Writes;

    // Called after each recorded write, e.g. to hand the bytes to a
    // simulated device.
    std::function<void(const QByteArray& data)> OnWrite;

    // Modem lines as last set; -1 until set.
    int DTR = -1;
    int RTS = -1;
    // What SetDTR/SetRTS answer (a pseudo-terminal has no modem lines),
    // and why they fail.
    bool ModemLinesWork = false;
    QString ModemLineError = QStringLiteral("Inappropriate ioctl for device");

    bool Open(QString* error = nullptr) override
    {
        ++OpenCalls;
        if (!OpenResult) {
            if (error)
                *error = OpenError;
            return false;
        }
        if (!open_) {
            open_ = true;
            if (OnAfterOpen)
                OnAfterOpen();
        }
        return true;
    }
    void Close() override
    {
        ++CloseCalls;
        if (!open_)
            return;
        open_ = false;
        if (OnAfterClose)
            OnAfterClose();
    }
    bool Connected() const override { return open_; }
    QByteArray Read(int maxCount) override
    {
        const QByteArray out = Input.left(maxCount);
        Input.remove(0, out.size());
        return out;
    }
    int InputCount() const override { return int(Input.size()); }
    bool Write(const QByteArray& data) override
    {
        if (!open_ || !WriteResult)
            return false;
        Written += data;
        Writes.append(data);
        if (OnWrite)
            OnWrite(data);
        return true;
    }
    bool SetDTR(bool on) override
    {
        DTR = on ? 1 : 0;
        return ModemLinesWork;
    }
    bool SetRTS(bool on) override
    {
        RTS = on ? 1 : 0;
        return ModemLinesWork;
    }
    QString LineError() const override { return ModemLinesWork ? QString() : ModemLineError; }

    // Bytes arrive from the device; an open port tells its listener.
    void Receive(const QByteArray& bytes)
    {
        Input += bytes;
        if (open_ && OnRxChar)
            OnRxChar(int(bytes.size()));
    }
    // The device reports a line error.
    void RaiseError(const QString& message)
    {
        if (OnError)
            OnError(message);
    }
    void ClearWritten()
    {
        Written.clear();
        Writes.clear();
    }

private:
    bool open_ = false;
};

} // namespace testsupport
