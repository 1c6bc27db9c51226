// Test side of the local IPC link: a private runtime folder for one test,
// and a client on a QLocalSocket that collects the frames it receives.
#pragma once

#include "remote/IPCFrame.h"
#include "tests/support/Pty.h"

#include <QByteArray>
#include <QList>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

namespace ipctest {

// XDG_RUNTIME_DIR at a fresh 0700 folder while the object lives.
class RuntimeFolder {
public:
    RuntimeFolder()
    {
        had_ = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        old_ = qgetenv("XDG_RUNTIME_DIR");
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path()));
    }
    ~RuntimeFolder()
    {
        if (had_)
            qputenv("XDG_RUNTIME_DIR", old_);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    QString Path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray old_;
    bool had_ = false;
};

struct Frame {
    QByteArray Name;
    QByteArray Payload;
};

class Client {
public:
    explicit Client(const QString& path)
    {
        QObject::connect(&Socket, &QLocalSocket::readyRead, &Socket, [this] { Read(); });
        QObject::connect(&Socket, &QLocalSocket::disconnected, &Socket, [this] { Closed = true; });
        Socket.connectToServer(path);
        Connected = Socket.waitForConnected(2000);
    }

    void Send(const QByteArray& name, const QByteArray& payload = {}) { SendRaw(ipc::EncodeFrame(name, payload)); }
    void SendRaw(const QByteArray& bytes)
    {
        Socket.write(bytes);
        Socket.flush();
    }
    void Ask(const QByteArray& session = "Mavrotel") { Send("IPCConnectRequest", session); }

    bool WaitFrames(int count) { return testsupport::WaitUntil([&] { return Frames.size() >= count; }); }
    bool WaitClosed() { return testsupport::WaitUntil([&] { return Closed; }); }
    // The next frame, waiting for it; an empty one when none came.
    Frame Take()
    {
        if (!WaitFrames(1))
            return {};
        return Frames.takeFirst();
    }

    QLocalSocket Socket;
    QList<Frame> Frames;
    bool Connected = false;
    bool Closed = false;
    bool Malformed = false;

private:
    void Read()
    {
        reader_.Append(Socket.readAll());
        ipc::TFrame f;
        for (;;) {
            const auto r = reader_.Next(f);
            if (r == ipc::TFrameReader::TResult::Malformed)
                Malformed = true;
            if (r != ipc::TFrameReader::TResult::Frame)
                return;
            Frames.append({f.Name, f.Payload});
        }
    }
    ipc::TFrameReader reader_;
};

} // namespace ipctest
