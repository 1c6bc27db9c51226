/*
 * Keeps the whole connection state in FSocket and FUp: no socket means idle, a socket without FUp
 * means connecting, both mean the link is up. Connect wires the socket's signals to handlers that
 * move between these states, and received bytes go through ReadAll and the filter to OnText. When
 * a link or an attempt ends, the socket is let go before the event is raised, so a handler may
 * call Connect again at once.
 */
#include "dxcluster/TelnetClient.h"

#include <QTcpSocket>

TTelnetClient::TTelnetClient() : FTimeout(platform::CreateTimer())
{
    // With ConnectTimeout at 10000 the reason reads "no answer within 10 s".
    FTimeout->OnTimer = [this] { Fail(QStringLiteral("no answer within %1 s").arg(ConnectTimeout / 1000.0)); };
}

TTelnetClient::~TTelnetClient()
{
    if (FSocket) {
        // Signals are cut first, because abort could otherwise call back into a client that is
        // being destroyed.
        FSocket->disconnect();
        FSocket->abort();
    }
}

bool TTelnetClient::Connected() const { return FUp; }

bool TTelnetClient::Connecting() const { return FSocket && !FUp; }

void TTelnetClient::Connect()
{
    if (FSocket)
        return;
    // A telnet sequence left half read by the previous link must not swallow the first bytes of
    // this one.
    FFilter.Reset();
    FSocket = std::make_unique<QTcpSocket>();
    QTcpSocket* socket = FSocket.get();
    QObject::connect(socket, &QTcpSocket::connected, socket, [this] {
        FTimeout->SetEnabled(false);
        FUp = true;
        Raise(OnConnected);
    });
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] { ReadAll(); });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] {
        if (!FUp)
            return;
        // Text that arrived together with the close is still delivered before OnDisconnected.
        ReadAll();
        if (!FUp || !FSocket)
            return; // a handler of the text disconnected already
        FUp = false;
        Retire();
        Raise(OnDisconnected);
    });
    // Once the link is up, errors are not reported here; its end is told by the disconnected
    // signal.
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [this, socket](QAbstractSocket::SocketError) {
        if (!FUp)
            Fail(socket->errorString());
    });
    FTimeout->SetInterval(ConnectTimeout);
    FTimeout->SetEnabled(true);
    socket->connectToHost(Host, Port);
}

void TTelnetClient::Fail(const QString& AReason)
{
    FTimeout->SetEnabled(false);
    if (!FSocket || FUp)
        return;
    // This can run inside the socket's own errorOccurred signal, so the socket is released and
    // deleted later, never on the spot.
    QTcpSocket* socket = FSocket.release();
    socket->disconnect();
    socket->abort();
    socket->deleteLater();
    Raise(OnError, AReason);
}

void TTelnetClient::Disconnect()
{
    FTimeout->SetEnabled(false);
    if (!FSocket)
        return;
    // Giving up an attempt raises neither OnDisconnected nor OnError.
    if (!FUp) {
        QTcpSocket* socket = FSocket.release();
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
        return;
    }
    FSocket->disconnectFromHost(); // disconnected follows, now or later
    // If the disconnected signal was already handled inside the call above, FUp is false by now
    // and the event is not raised twice.
    if (FSocket && FSocket->state() == QAbstractSocket::UnconnectedState && FUp) {
        FUp = false;
        Retire();
        Raise(OnDisconnected);
    }
}

// The socket goes when control is back in the event loop, and tells this
// client nothing more.
void TTelnetClient::Retire()
{
    QTcpSocket* socket = FSocket.release();
    if (!socket)
        return;
    socket->disconnect();
    socket->deleteLater();
}

bool TTelnetClient::SendLine(const QString& AText)
{
    if (!FUp || !FSocket)
        return false;
    QByteArray bytes = AText.toLatin1();
    bytes += "\r\n";
    // The write only queues the bytes, so true does not mean that the cluster has received them.
    return FSocket->write(bytes) == bytes.size();
}

void TTelnetClient::ReadAll()
{
    // FSocket is tested on each round because an OnText handler may disconnect and leave it null.
    while (FSocket && FSocket->bytesAvailable() > 0) {
        const QByteArray bytes = FSocket->read(kReadChunk);
        QByteArray replies;
        const QString text = FFilter.Feed(bytes, replies);
        if (!replies.isEmpty())
            FSocket->write(replies);
        if (!text.isEmpty())
            Raise(OnText, text);
    }
}
