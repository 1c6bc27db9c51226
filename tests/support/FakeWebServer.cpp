/*
 * Gathers the bytes of a connection until a whole request is there, records it in Requests, then
 * leaves it unanswered, parks it in held_ or answers it through Handler. An answer ends its
 * connection. Sockets delete themselves on disconnect, so held_ keeps guarded pointers that turn
 * null when a client leaves early.
 */
#include "tests/support/FakeWebServer.h"

#include "tests/support/BuildPaths.h"

#include <QFile>
#include <QSslKey>
#include <QSslSocket>

namespace testsupport {

namespace {

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Answer(QTcpSocket* socket, const FakeWebResponse& r)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(r.Status) + ' ' + r.Reason + "\r\n";
    bool hasLength = false;
    for (const auto& [name, value] : r.Headers) {
        out += name + ": " + value + "\r\n";
        // A length given by the handler wins, whatever its letter case, so a test can announce a
        // length that differs from the body.
        hasLength |= name.compare("Content-Length", Qt::CaseInsensitive) == 0;
    }
    // Counts the whole body even when CutAfter shortens it: 100 bytes cut after 40 are announced
    // as 100, which lets the client notice the cut.
    if (!hasLength && !r.OmitLength)
        out += "Content-Length: " + QByteArray::number(r.Body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += r.CutAfter >= 0 ? r.Body.left(r.CutAfter) : r.Body;
    socket->write(out);
    // Closes once the pending bytes are written, so the answer still goes out in full.
    socket->disconnectFromHost();
}

} // namespace

QByteArray FakeWebRequest::Header(const QByteArray& name) const
{
    for (const auto& [n, v] : Headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

FakeWebServer::FakeWebServer(Scheme scheme) : scheme_(scheme) {}

QString FakeWebServer::CertificateFolder() { return SourceDir() + "/tests/support/certs"; }

QList<QSslCertificate> FakeWebServer::TestAuthority()
{
    return QSslCertificate::fromData(ReadFile(CertificateFolder() + "/ca.pem"));
}

int FakeWebServer::Held() const { return int(held_.size()); }

void FakeWebServer::ReleaseHeld(int index)
{
    if (index < 0 || index >= held_.size())
        return;
    // Leaves the list before Handler runs, and the later held requests move down one place.
    const auto [socket, request] = held_.takeAt(index);
    // A client that has gone gets no answer, and Handler is not called for it.
    if (socket)
        Answer(socket, Handler ? Handler(request) : FakeWebResponse{404, "Not Found", {}, {}, -1});
}

// The system picks the port, so BaseUrl is right only after this has succeeded.
bool FakeWebServer::Start() { return listen(QHostAddress::LocalHost, 0); }

QString FakeWebServer::BaseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(scheme_ == Scheme::Https ? "https" : "http").arg(serverPort());
}

void FakeWebServer::incomingConnection(qintptr descriptor)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        socket->deleteLater();
        return;
    }
    // Shared with the readyRead handler, it carries a partly received request from one call to the
    // next.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::sslErrors, socket, [socket](const QList<QSslError>&) { socket->abort(); });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        *buffer += socket->readAll();
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        FakeWebRequest request;
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.Method = first.value(0);
        request.Target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.Headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
        }
        // A missing header reads as 0, so a request without a body is complete at the blank line.
        const qsizetype length = request.Header("Content-Length").toLongLong();
        if (buffer->size() < end + 4 + length)
            return;
        request.Body = buffer->mid(end + 4, length);
        buffer->clear();
        // Recorded before Silent and HoldIf are looked at, so unanswered and held requests are
        // listed too.
        Requests << request;
        if (Silent)
            return;
        if (HoldIf && HoldIf(request)) {
            held_.append({QPointer<QTcpSocket>(socket), request});
            return;
        }
        Answer(socket, Handler ? Handler(request) : FakeWebResponse{404, "Not Found", {}, {}, -1});
    });
    if (scheme_ == Scheme::Https) {
        socket->setLocalCertificate(QSslCertificate(ReadFile(CertificateFolder() + "/server.pem")));
        socket->setPrivateKey(QSslKey(ReadFile(CertificateFolder() + "/server.key"), QSsl::Rsa));
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        // The handshake needs the certificate and key, so both are set before this.
        socket->startServerEncryption();
    }
}

} // namespace testsupport
