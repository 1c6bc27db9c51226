// An audio client that speaks the remote-audio wire by hand: control
// blocks and audio messages it receives are kept apart.
#pragma once

#include "remote/RAWire.h"
#include "tests/support/Pty.h"

#include <QHostAddress>
#include <QStringList>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <vector>

namespace remotetest {

using testsupport::WaitUntil;

// An audio client that speaks the wire by hand.
class AudioClient {
public:
    explicit AudioClient(quint16 port)
    {
        // The size alone tells the two kinds apart: a payload of exactly ControlBlockBytes is
        // decoded as a control block, and one of another size is kept as audio. A block that does
        // not decode still takes a place in Blocks, as "<not ours>", so WaitBlocks counts it too.
        reader.OnMessage = [this](const QByteArray& m) {
            if (m.size() == ra::ControlBlockBytes)
                Blocks << ra::DecodeControlBlock(m).value_or(QStringLiteral("<not ours>")).trimmed();
            else
                Audio.push_back(m);
        };
        QObject::connect(&Socket, &QTcpSocket::readyRead, &Socket, [this] { reader.Feed(Socket.readAll()); });
        QObject::connect(&Socket, &QTcpSocket::disconnected, &Socket, [this] { Closed = true; });
        Socket.connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(Socket.waitForConnected(5000));
    }
    void Control(const QString& text) { Write(ra::FrameControlBlock(ra::Prefix + text)); }
    void Write(const QByteArray& bytes) { Sent += Socket.write(bytes); }
    void Login(const QString& user, const QString& password, const QString& codec = "PCM8||M:1||B:8")
    {
        // Name, password and codec go out in one control block; with the default codec its text
        // ends in "C:PCM8||M:1||B:8||".
        Control(QStringLiteral("U:%1||P:%2||C:%3||").arg(user, password, codec));
    }
    void SendAudio(const QByteArray& data) { Write(ra::Frame(data)); }
    // The count runs from the start of the connection, since nothing here empties Blocks: to wait
    // for a second block, pass 2.
    bool WaitBlocks(int n) { return WaitUntil([&] { return Blocks.size() >= n; }); }
    bool WaitAudio(size_t n) { return WaitUntil([&] { return Audio.size() >= n; }); }
    bool WaitClosed() { return WaitUntil([&] { return Closed; }); }

    QTcpSocket Socket;
    QStringList Blocks;
    std::vector<QByteArray> Audio;
    bool Closed = false;
    qint64 Sent = 0;

private:
    ra::TFrameReader reader;
};

} // namespace remotetest
