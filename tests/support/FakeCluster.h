// A DX cluster on 127.0.0.1 for tests and for trying the program by hand:
// asks for a call ("login: "), greets the caller by it, records every line
// its clients send, answers SH/DX and SH/WWV with reply lines, replays a
// spot file at a chosen rate, pages long output behind "Press Enter to
// continue", and can drop its clients. Runs on the thread's event loop.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace testsupport {

class FakeCluster : public QObject {
    Q_OBJECT
public:
    explicit FakeCluster(QObject* parent = nullptr);
    ~FakeCluster() override;

    // Listens on 127.0.0.1 at the port (0: any free one).
    bool Listen(quint16 port = 0);
    quint16 Port() const;
    void Close();

    // Sent after the call line; %1 is the call. Empty: no greeting.
    QString Greeting = QStringLiteral("Hello %1, this is QX9CL in Testland\r\n%1 de QX9CL 12-Dec-2026 1200Z >\r\n");
    // Lines answering SH/DX and SH/WWV (sent with CRLF each).
    QStringList ShowDX;
    QStringList ShowWWV;
    // Reply lines per page before "Press Enter to continue"; 0 pages nothing.
    int PageLines = 0;

    // Raw bytes to every connected client (as they are, no line end added).
    void SendRaw(const QByteArray& bytes);
    void SendLine(const QString& line) { SendRaw(line.toLatin1() + "\r\n"); }
    // Replays lines to every client, this many a second (0: all at once).
    void Replay(const QStringList& lines, int linesPerSecond);
    bool ReplayDone() const;
    // Closes every client connection.
    void DropClients();

    int Clients() const { return int(clients_.size()); }
    int Connections() const { return connections_; }
    // Every line each client sent, in order, with the client's number.
    QStringList Received;
    QString LastCall;

private:
    struct Client {
        QTcpSocket* socket = nullptr;
        QByteArray buffer;
        bool loggedIn = false;
        QStringList pageRest;
        int number = 0;
    };
    void OnConnection();
    void OnRead(Client* c);
    void HandleLine(Client* c, const QString& line);
    void SendPaged(Client* c, const QStringList& lines);
    void ReplayStep();

    std::unique_ptr<QTcpServer> server_;
    std::vector<std::unique_ptr<Client>> clients_;
    int connections_ = 0;
    QStringList replay_;
    int replayAt_ = 0;
    QTimer* replayTimer_ = nullptr;
};

} // namespace testsupport
