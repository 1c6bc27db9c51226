/*
 * Runs a line-based dialogue with each connected client, driven by socket signals. Incoming bytes
 * collect in the client's buffer, OnRead cuts them into lines, and HandleLine takes the first line
 * as the call and later ones as commands or as the Enter that asks for the next page. Replayed and
 * raw text goes to all clients alike, logged in or not. A client's record lives in clients_ until
 * its socket reports the disconnect.
 */
#include "tests/support/FakeCluster.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace testsupport {

FakeCluster::FakeCluster(QObject* parent) : QObject(parent), server_(std::make_unique<QTcpServer>())
{
    connect(server_.get(), &QTcpServer::newConnection, this, &FakeCluster::OnConnection);
}

FakeCluster::~FakeCluster()
{
    for (auto& c : clients_) {
        // Cuts the signal connections, not the network one: abort() would otherwise emit
        // disconnected, whose handler erases from clients_ while this loop walks it.
        c->socket->disconnect();
        c->socket->abort();
        delete c->socket;
    }
}

bool FakeCluster::Listen(quint16 port) { return server_->listen(QHostAddress::LocalHost, port); }

quint16 FakeCluster::Port() const { return server_->serverPort(); }

void FakeCluster::Close()
{
    server_->close();
    DropClients();
}

void FakeCluster::OnConnection()
{
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        auto c = std::make_unique<Client>();
        c->socket = socket;
        c->number = ++connections_;
        // The handlers keep this plain pointer; it stays valid when the vector grows or erases
        // others, because each Client is allocated on its own.
        Client* raw = c.get();
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { OnRead(raw); });
        connect(socket, &QTcpSocket::disconnected, this, [this, raw] {
            for (auto it = clients_.begin(); it != clients_.end(); ++it)
                if (it->get() == raw) {
                    // The socket is still emitting its signal here, so it may only be deleted
                    // later, from the event loop.
                    raw->socket->deleteLater();
                    clients_.erase(it);
                    break;
                }
        });
        clients_.push_back(std::move(c));
        socket->write("login: ");
    }
}

void FakeCluster::OnRead(Client* c)
{
    c->buffer += c->socket->readAll();
    // One read may hold several lines or part of one. After "XX1AA\r\nSH/D" the call is handled
    // and "SH/D" waits for the rest.
    for (qsizetype lf = c->buffer.indexOf('\n'); lf >= 0; lf = c->buffer.indexOf('\n')) {
        QByteArray line = c->buffer.left(lf);
        c->buffer.remove(0, lf + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        HandleLine(c, QString::fromLatin1(line));
    }
}

void FakeCluster::HandleLine(Client* c, const QString& line)
{
    // The number is filled in first, so a "%1" typed by the client is not taken for a placeholder.
    // Client 2 sending "sh/dx" gives "2:sh/dx".
    Received << QStringLiteral("%1:%2").arg(c->number).arg(line);
    if (!c->loggedIn) {
        c->loggedIn = true;
        LastCall = line.trimmed();
        if (!Greeting.isEmpty())
            c->socket->write(Greeting.arg(LastCall).toLatin1());
        return;
    }
    if (line.isEmpty() && !c->pageRest.isEmpty()) {
        // Copied and cleared first, because SendPaged stores a rest only when lines remain;
        // otherwise the last page would come again at each Enter.
        const QStringList rest = c->pageRest;
        c->pageRest.clear();
        SendPaged(c, rest);
        return;
    }
    const QString command = line.trimmed().toUpper();
    if (command.startsWith(QLatin1String("SH/DX")))
        SendPaged(c, ShowDX);
    else if (command.startsWith(QLatin1String("SH/WWV")))
        SendPaged(c, ShowWWV);
}

void FakeCluster::SendPaged(Client* c, const QStringList& lines)
{
    // With PageLines 10, a reply of 25 lines goes out as 10, 10 and 5, with the prompt after the
    // first two pages.
    const int count = PageLines > 0 ? std::min<int>(PageLines, int(lines.size())) : int(lines.size());
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += lines[i].toLatin1() + "\r\n";
    if (count < lines.size()) {
        c->pageRest = lines.mid(count);
        bytes += "Press Enter to continue, Q to quit";
    }
    c->socket->write(bytes);
}

void FakeCluster::SendRaw(const QByteArray& bytes)
{
    for (auto& c : clients_)
        c->socket->write(bytes);
}

void FakeCluster::Replay(const QStringList& lines, int linesPerSecond)
{
    replay_ = lines;
    replayAt_ = 0;
    if (linesPerSecond <= 0) {
        QByteArray all;
        for (const QString& l : lines)
            all += l.toLatin1() + "\r\n";
        SendRaw(all);
        replayAt_ = int(lines.size());
        return;
    }
    if (!replayTimer_) {
        replayTimer_ = new QTimer(this);
        connect(replayTimer_, &QTimer::timeout, this, &FakeCluster::ReplayStep);
    }
    // Whole milliseconds, at least one: 300 lines a second gives 3 ms, so slightly more than
    // asked, and rates above 1000 stay at 1 ms.
    replayTimer_->start(std::max(1, 1000 / linesPerSecond));
}

void FakeCluster::ReplayStep()
{
    if (replayAt_ >= replay_.size()) {
        replayAt_ = 0; // round and round, as a cluster never ends
        if (replay_.isEmpty()) {
            replayTimer_->stop();
            return;
        }
    }
    SendLine(replay_.at(replayAt_++));
}

// Also true before any replay. In a timed one it holds only from the last line until the next
// timer step starts over.
bool FakeCluster::ReplayDone() const { return replayAt_ >= replay_.size(); }

void FakeCluster::DropClients()
{
    // Disconnecting may erase the client from clients_ at once, so the loop that disconnects walks
    // a separate list.
    std::vector<QTcpSocket*> sockets;
    for (auto& c : clients_)
        sockets.push_back(c->socket);
    for (QTcpSocket* s : sockets) {
        s->flush();
        s->disconnectFromHost();
    }
}

} // namespace testsupport
