#include "platform/net/WebClient.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Timer.h"

#include <QFile>
#include <QHostAddress>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <set>

namespace platform {

namespace {

QList<QSslCertificate>& ExtraCAs()
{
    static QList<QSslCertificate> list;
    return list;
}

QString ErrorName(QNetworkReply::NetworkError error)
{
    const QMetaEnum e = QMetaEnum::fromType<QNetworkReply::NetworkError>();
    const char* key = e.valueToKey(error);
    return QStringLiteral("%1 (%2)").arg(key ? QString::fromLatin1(key) : QStringLiteral("network error")).arg(int(error));
}

// "1 MiB", "32 MiB", else bytes.
QString SizeText(qint64 bytes)
{
    constexpr qint64 kMiB = 1024 * 1024;
    return bytes % kMiB == 0 ? QStringLiteral("%1 MiB").arg(bytes / kMiB) : QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

struct TWebClient::TImpl {
    QNetworkAccessManager manager;
    QObject context;
    int pending = 0;
};

TWebClient::TWebClient() : d(std::make_unique<TImpl>()) {}

TWebClient::~TWebClient()
{
    // Replies still running are aborted without calling back.
    d->context.disconnect();
    for (QNetworkReply* r : d->manager.findChildren<QNetworkReply*>()) {
        r->disconnect();
        r->abort();
        r->deleteLater();
    }
}

int TWebClient::Pending() const { return d->pending; }

void TWebClient::Send(const TWebRequest& Request, TWebReplyHandler Done)
{
    if (Request.CarriesCredentials && !MayCarryCredentials(Request.Url)) {
        TWebReply refused;
        refused.Error = QStringLiteral("credentials are sent over https only");
        Done(refused);
        return;
    }
    QNetworkRequest request(Request.Url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, Request.UserAgent);
    for (const auto& [name, value] : Request.Headers)
        request.setRawHeader(name, value);
    if (Request.Url.scheme() == u"https") {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
        ssl.setProtocol(QSsl::TlsV1_2OrLater);
        if (!ExtraCAs().isEmpty())
            ssl.addCaCertificates(ExtraCAs());
        request.setSslConfiguration(ssl);
    }
    // A HEAD sent as a custom verb would wait for the body its length announces.
    QNetworkReply* reply = Request.Method == "HEAD" ? d->manager.head(request)
        : Request.Body.isEmpty()
        ? d->manager.sendCustomRequest(request, Request.Method)
        : d->manager.sendCustomRequest(request, Request.Method, Request.Body);
    ++d->pending;

    struct TState {
        QByteArray body;
        std::unique_ptr<QFile> file;
        qint64 received = 0;
        QString error;
        bool finished = false;
        std::unique_ptr<TTimer> timer;

        void Take(const QByteArray& chunk)
        {
            received += chunk.size();
            if (!file)
                body += chunk;
            else if (error.isEmpty() && file->write(chunk) != chunk.size())
                error = QStringLiteral("the answer could not be stored (%1)").arg(file->errorString());
        }
    };
    auto state = std::make_shared<TState>();
    if (!Request.BodyFile.isEmpty()) {
        state->file = std::make_unique<QFile>(Request.BodyFile);
        if (!state->file->open(QIODevice::WriteOnly | QIODevice::Truncate))
            state->error = QStringLiteral("the answer cannot be stored (%1)").arg(state->file->errorString());
    }
    state->timer = CreateTimer(Request.TimeoutMs);
    const qint64 cap = Request.MaxBodyBytes;
    QPointer<QNetworkReply> guard(reply);
    std::weak_ptr<TState> weak = state;
    state->timer->OnTimer = [weak, guard] {
        const auto s = weak.lock();
        if (!s)
            return;
        s->timer->SetEnabled(false);
        s->error = QStringLiteral("no answer in time");
        if (guard)
            guard->abort();
    };
    state->timer->SetEnabled(true);

    QObject::connect(reply, &QNetworkReply::readyRead, &d->context, [reply, state, cap] {
        const QByteArray chunk = reply->readAll();
        if (state->received + chunk.size() > cap) {
            state->error = QStringLiteral("the answer is larger than %1").arg(SizeText(cap));
            reply->abort();
            return;
        }
        state->Take(chunk);
        if (!state->error.isEmpty())
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &d->context, [this, reply, state, Done] {
        if (state->finished)
            return;
        state->finished = true;
        state->timer->SetEnabled(false);
        if (state->error.isEmpty())
            state->Take(reply->readAll());
        TWebReply out;
        out.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.Headers = reply->rawHeaderPairs();
        if (!state->error.isEmpty())
            out.Error = state->error;
        else if (out.Status >= 300 && out.Status < 400)
            out.Error = QStringLiteral("redirected (HTTP %1), not followed").arg(out.Status);
        else if (out.Status != 0 && (out.Status < 200 || out.Status >= 300))
            out.Error = QStringLiteral("HTTP %1").arg(out.Status);
        else if (reply->error() != QNetworkReply::NoError || out.Status == 0)
            // Also a 200 whose body broke off.
            out.Error = ErrorName(reply->error());
        if (state->file && state->file->isOpen()) {
            if (out.Error.isEmpty() && (!state->file->flush() || !SyncFileDescriptor(state->file->handle())))
                out.Error = QStringLiteral("the answer could not be stored (%1)").arg(state->file->errorString());
            state->file->close();
            if (!out.Error.isEmpty())
                state->file->remove();
        }
        out.Ok = out.Error.isEmpty();
        if (out.Ok)
            out.Body = std::move(state->body);
        --d->pending;
        reply->deleteLater();
        Done(out);
    });
}

QByteArray PercentEncode(const QString& Value) { return QUrl::toPercentEncoding(Value); }

bool MayCarryCredentials(const QUrl& Url)
{
    if (Url.scheme() == u"https")
        return true;
    if (Url.scheme() != u"http")
        return false;
    const QString host = Url.host();
    return host == u"localhost" || QHostAddress(host).isLoopback();
}

void SetExtraCACertificates(const QList<QSslCertificate>& Certificates) { ExtraCAs() = Certificates; }

} // namespace platform
