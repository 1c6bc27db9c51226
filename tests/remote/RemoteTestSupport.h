// Pieces the remote-control tests share: a raw line client on a QTcpSocket,
// a station in memory (settings, radio module on a fake port) for the
// server to work on, and the server's own settings for a test.
#pragma once

#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "remote/DMServer.h"
#include "remote/RemoteProtocol.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/Pty.h"
#include "tests/support/TempFolders.h"

#include <QHostAddress>
#include <QStringList>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>

namespace remotetest {

using testsupport::WaitUntil;

// A client that speaks the wire by hand: every line it receives is kept.
class RawClient {
public:
    explicit RawClient(quint16 port)
    {
        QObject::connect(&Socket, &QTcpSocket::readyRead, &Socket, [this] {
            Framer.Append(Socket.readAll());
            QString line;
            while (Framer.Next(line) == remote::TLineFramer::TResult::Line)
                Lines << line;
        });
        QObject::connect(&Socket, &QTcpSocket::disconnected, &Socket, [this] { Closed = true; });
        Socket.connectToHost(QHostAddress::LocalHost, port);
    }

    void Send(const QString& line) { Socket.write(remote::EncodeLine(line)); }
    void SendRaw(const QByteArray& bytes) { Socket.write(bytes); }

    bool WaitForLines(int count) { return WaitUntil([&] { return Lines.size() >= count; }); }
    bool WaitFor(const QString& line)
    {
        return WaitUntil([&] { return Lines.contains(line); });
    }
    bool WaitClosed() { return WaitUntil([&] { return Closed; }); }
    // The lines received of one family ('W' the keyer's, 'R' the RTTY's).
    QStringList LinesStartingWith(QChar kind) const
    {
        QStringList out;
        for (const QString& l : Lines)
            if (l.startsWith(kind))
                out << l;
        return out;
    }
    // Lets the loop run until the server has answered everything sent so
    // far: a marker line (echoed once logged in) comes back.
    bool Sync()
    {
        const QString marker = QStringLiteral("PI:20240101-000000%1;").arg(++syncs_ % 1000, 3, 10, QChar(u'0'));
        Send(marker);
        return WaitUntil([&] { return Lines.contains(marker); });
    }

    // The login dialogue up to "MG:Login OK".
    bool LogIn(const QString& user, const QString& password)
    {
        if (!WaitFor(remote::kYourCallsign))
            return false;
        Send(remote::CallsignLine(user));
        if (!WaitFor(remote::kYourPassword))
            return false;
        Send(remote::PasswordLine(password));
        return WaitFor(remote::kLoginOK);
    }

    QTcpSocket Socket;
    remote::TLineFramer Framer;
    QStringList Lines;
    bool Closed = false;

private:
    int syncs_ = 0;
};

// The settings and radio modules the server reaches, the radio's port a
// fake that records what is written.
class StationInMemory {
public:
    StationInMemory()
    {
        auto p = std::make_unique<testsupport::FakeComPort>();
        Port = p.get();
        FT2K = std::make_unique<TDMFT2K>(std::move(p));
        EXPECT_TRUE(Ini.Open(IniPath()));
        Port->Port = QStringLiteral("fake");
        Port->Open();
    }
    QString IniPath() const { return Folders.ConfigHome() + QStringLiteral("/Mavrotel/Mavrotel.ini"); }
    void SetRole(TApplicationType role) { Ini.Application.ApplicationType = role; }
    TFTCATInterface& Engine() { return FT2K->FTCATInterface(); }

    testsupport::TempFolders Folders;
    TDMIni Ini;
    testsupport::FakeComPort* Port = nullptr;
    std::unique_ptr<TDMFT2K> FT2K;
};

// Sets a control server to listen on 127.0.0.1, on a free port, as
// "Station1" for the users given, each with the password "secret". The
// role stays the test's to choose.
inline void ServeOnLoopback(TDMServer& server, const QStringList& users = {QStringLiteral("DL1ABC"), QStringLiteral("DL2XYZ")})
{
    server.ListenAddress = QHostAddress::LocalHost;
    server.ListenOnFreePort = true;
    server.SetHostname(QStringLiteral("Station1"));
    server.SetPort(7300);
    server.Users() = users;
    server.SetPassword(QStringLiteral("secret"));
}

} // namespace remotetest
