// A small HTTP or HTTPS server on 127.0.0.1, port 0, for tests and the
// mavrotel-fakeweb tool: it records each request and answers with what the
// handler returns. HTTPS uses the committed test certificate (certs/),
// which only clients that trust certs/ca.pem accept.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QTcpServer>
#include <functional>

namespace testsupport {

struct FakeWebRequest {
    QByteArray Method;
    QByteArray Target; // path and query, as sent
    QList<QPair<QByteArray, QByteArray>> Headers;
    QByteArray Body; // as many bytes as Content-Length says
    QByteArray Header(const QByteArray& name) const;
};

struct FakeWebResponse {
    int Status = 200;
    QByteArray Reason = "OK";
    QList<QPair<QByteArray, QByteArray>> Headers;
    QByteArray Body;
    // Ends the connection after this many body bytes (a cut-off answer).
    qint64 CutAfter = -1;
    // Sends no Content-Length header at all (the body then ends at close).
    bool OmitLength = false;
};

class FakeWebServer : public QTcpServer {
public:
    enum class Scheme { Http, Https };
    explicit FakeWebServer(Scheme scheme = Scheme::Https);

    // Listens on 127.0.0.1 with a free port.
    bool Start();
    QString BaseUrl() const;

    std::function<FakeWebResponse(const FakeWebRequest&)> Handler;
    QList<FakeWebRequest> Requests;
    // Takes requests but never answers (time-out tests).
    bool Silent = false;
    // Requests for which this says true wait for ReleaseHeld, so tests can
    // answer them in any order.
    std::function<bool(const FakeWebRequest&)> HoldIf;
    int Held() const;
    // Answers the held request at this place (0 = oldest still held) with
    // what the handler returns.
    void ReleaseHeld(int index);

    // The authority that signed the server certificate.
    static QList<QSslCertificate> TestAuthority();
    static QString CertificateFolder();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    Scheme scheme_;
    QList<QPair<QPointer<QTcpSocket>, FakeWebRequest>> held_;
};

} // namespace testsupport
