/*
 * Sends a web request through QNetworkAccessManager and turns its outcome into one TWebReply.
 * Send() refuses or starts a request, and lambdas on the reply's signals then collect the body,
 * watch its size and note certificate complaints. They share one TState, where an error is stored
 * before the reply is aborted; the finished handler reads it there, builds the result and calls
 * Done. The time-out runs on a TTimer owned by that same state. ErrorText(), StatusText() and
 * SizeText() supply the wording.
 */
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

// Send() reads the list when it builds a request, so a change affects later requests and leaves
// running ones as they are.
QList<QSslCertificate>& ExtraCAs()
{
    static QList<QSslCertificate> list;
    return list;
}

// What went wrong, in words, naming the host (never the path or query,
// which may hold the password).
QString ErrorText(QNetworkReply::NetworkError error, const QUrl& url, int status, const QString& sslWhy)
{
    const QString host = QStringLiteral("host %1").arg(url.host());
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("%1 could not be found").arg(host);
    case QNetworkReply::ConnectionRefusedError:
        // A URL without an explicit port gives the scheme's default: 443 for https, 80 otherwise.
        return QStringLiteral("%1 refused the connection on port %2")
            .arg(host)
            .arg(url.port(url.scheme() == u"https" ? 443 : 80));
    case QNetworkReply::RemoteHostClosedError:
        // A status of 0 means that no HTTP answer had begun; with a status such as 200 the headers
        // had arrived and the rest was cut off.
        return status == 0 ? QStringLiteral("%1 closed the connection without an answer").arg(host)
                           : QStringLiteral("%1 closed the connection before the answer was complete").arg(host);
    case QNetworkReply::TimeoutError:
        return QStringLiteral("%1 gave no answer in time").arg(host);
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("the request to %1 was cancelled").arg(host);
    case QNetworkReply::SslHandshakeFailedError:
        return sslWhy.isEmpty() ? QStringLiteral("no secure connection to %1 could be made").arg(host)
                                : QStringLiteral("no secure connection to %1: %2").arg(host, sslWhy);
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("the network is down, %1 cannot be reached").arg(host);
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("the proxy did not pass the request on to %1").arg(host);
    case QNetworkReply::ProtocolUnknownError:
        return QStringLiteral("%1 addresses are not supported").arg(url.scheme());
    case QNetworkReply::NoError:
        if (status != 0)
            return QStringLiteral("%1 broke off the answer").arg(host);
        return QStringLiteral("%1 sent no answer").arg(host);
    default:
        break;
    }
    // Codes without wording of their own show the name of the Qt enum value, or the bare number
    // when the enum has no name for it.
    const char* key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return QStringLiteral("the request to %1 failed (%2)")
        .arg(host, key ? QString::fromLatin1(key) : QString::number(int(error)));
}

// "HTTP 404 (not found)"; the reason phrase comes from the server, so only
// the well-known ones are put in words.
QString StatusText(int status)
{
    static const std::pair<int, const char*> words[] = {
        {400, "bad request"},      {401, "not authorised"}, {403, "forbidden"},          {404, "not found"},
        {408, "request time-out"}, {429, "too many requests"}, {500, "server error"},   {502, "bad gateway"},
        {503, "service unavailable"}, {504, "gateway time-out"},
    };
    // A status missing from the table shows as the number alone, so 418 gives "HTTP 418".
    for (const auto& [code, text] : words)
        if (code == status)
            return QStringLiteral("HTTP %1 (%2)").arg(status).arg(QLatin1String(text));
    return QStringLiteral("HTTP %1").arg(status);
}

// "1 MiB", "32 MiB", else bytes.
QString SizeText(qint64 bytes)
{
    constexpr qint64 kMiB = 1024 * 1024;
    // 33554432 is 32 * 1048576 and gives "32 MiB"; 1572864 is one and a half MiB and shows as
    // "1572864 bytes".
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
        // Disconnecting comes before abort(), because abort() emits finished() and would otherwise
        // run the handler, and with it Done, while the client is being destroyed.
        r->disconnect();
        r->abort();
        r->deleteLater();
    }
}

int TWebClient::Pending() const { return d->pending; }

void TWebClient::Send(const TWebRequest& Request, TWebReplyHandler Done)
{
    // This check comes before the request is built, so a refused one touches no network and is not
    // counted in Pending(). Done runs before Send() returns here, so callers must be ready for
    // that.
    if (Request.CarriesCredentials && !MayCarryCredentials(Request.Url)) {
        TWebReply refused;
        refused.Error = QStringLiteral("credentials are sent over https only");
        Done(refused);
        return;
    }
    QNetworkRequest request(Request.Url);
    // With the manual policy a 3xx comes back as an ordinary answer, which the finished handler
    // turns into an error.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, Request.UserAgent);
    for (const auto& [name, value] : Request.Headers)
        request.setRawHeader(name, value);
    if (Request.Url.scheme() == u"https") {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
        ssl.setProtocol(QSsl::TlsV1_2OrLater);
        // The extra authorities are added to the default ones and do not replace them.
        if (!ExtraCAs().isEmpty())
            ssl.addCaCertificates(ExtraCAs());
        request.setSslConfiguration(ssl);
    }
    // A HEAD sent as a custom verb would wait for the body its length announces.
    QNetworkReply* reply = Request.Method == "HEAD" ? d->manager.head(request)
        : Request.Body.isEmpty()
        ? d->manager.sendCustomRequest(request, Request.Method)
        : d->manager.sendCustomRequest(request, Request.Method, Request.Body);
    // Matched by the one decrement in the finished handler; the refusal above returns before this
    // point.
    ++d->pending;

    // What the signal handlers of one request share. The lambdas connected to the reply hold it by
    // shared_ptr, so it outlives this call.
    struct TState {
        QByteArray body;
        std::unique_ptr<QFile> file;
        qint64 received = 0;
        QString error;
        QString sslWhy; // the first certificate or handshake complaint
        bool finished = false;
        std::unique_ptr<TTimer> timer;

        void Take(const QByteArray& chunk)
        {
            // Bytes count towards the cap even when they are not stored. After a first failed or
            // short write the error is set and no further chunk goes to the file.
            received += chunk.size();
            if (!file)
                body += chunk;
            else if (error.isEmpty() && file->write(chunk) != chunk.size())
                error = QStringLiteral("the answer could not be stored (%1)").arg(file->errorString());
        }
    };
    auto state = std::make_shared<TState>();
    // Truncating happens as soon as Send() runs, so earlier contents of the file are lost even if
    // the request then fails. When opening fails, the error is kept in the state and reported
    // through Done like the others.
    if (!Request.BodyFile.isEmpty()) {
        state->file = std::make_unique<QFile>(Request.BodyFile);
        if (!state->file->open(QIODevice::WriteOnly | QIODevice::Truncate))
            state->error = QStringLiteral("the answer cannot be stored (%1)").arg(state->file->errorString());
    }
    state->timer = CreateTimer(Request.TimeoutMs);
    // The cap is copied because Request is the caller's reference and may be gone when the data
    // arrives.
    const qint64 cap = Request.MaxBodyBytes;
    QPointer<QNetworkReply> guard(reply);
    std::weak_ptr<TState> weak = state;
    // The state owns the timer and the timer owns this lambda, so a shared_ptr here would form a
    // cycle and the state would never be freed. The QPointer turns null if the reply is deleted
    // first.
    state->timer->OnTimer = [weak, guard, host = Request.Url.host()] {
        const auto s = weak.lock();
        if (!s)
            return;
        s->timer->SetEnabled(false);
        // The text must be in place before abort(), since the finished handler reads it and would
        // otherwise report a cancelled request.
        s->error = QStringLiteral("host %1 gave no answer in time").arg(host);
        if (guard)
            guard->abort();
    };
    // Started once and not restarted when data arrives, so TimeoutMs limits the whole request,
    // including a body that keeps coming in slowly.
    state->timer->SetEnabled(true);

    QObject::connect(reply, &QNetworkReply::readyRead, &d->context, [reply, state, cap] {
        const QByteArray chunk = reply->readAll();
        // The size is checked before the chunk is stored. A body of exactly the cap passes; one
        // byte more ends the request.
        if (state->received + chunk.size() > cap) {
            state->error = QStringLiteral("the answer is larger than %1").arg(SizeText(cap));
            reply->abort();
            return;
        }
        state->Take(chunk);
        if (!state->error.isEmpty())
            reply->abort();
    });
    // The errors are noted and not ignored, so the handshake still fails; ErrorText() adds the
    // first complaint to its message.
    QObject::connect(reply, &QNetworkReply::sslErrors, &d->context, [state](const QList<QSslError>& errors) {
        if (state->sslWhy.isEmpty() && !errors.isEmpty())
            state->sslWhy = errors.first().errorString();
    });
    const QUrl url = Request.Url;
    QObject::connect(reply, &QNetworkReply::finished, &d->context, [this, reply, state, Done, url] {
        if (state->finished)
            return;
        state->finished = true;
        state->timer->SetEnabled(false);
        // Picks up bytes that arrived without a readyRead of their own. After an error the rest is
        // left unread.
        if (state->error.isEmpty())
            state->Take(reply->readAll());
        TWebReply out;
        out.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.Headers = reply->rawHeaderPairs();
        // The order matters. An error of our own comes first, because after abort() Qt reports
        // just a cancelled operation. The status comes before Qt's error code, because Qt also
        // reports a 404 as an error and the number says more.
        if (!state->error.isEmpty())
            out.Error = state->error;
        else if (out.Status >= 300 && out.Status < 400)
            out.Error = QStringLiteral("host %1 redirected (HTTP %2), not followed").arg(url.host()).arg(out.Status);
        else if (out.Status != 0 && (out.Status < 200 || out.Status >= 300))
            out.Error = QStringLiteral("host %1 answered %2").arg(url.host(), StatusText(out.Status));
        else if (reply->error() != QNetworkReply::NoError || out.Status == 0)
            // Also a 200 whose body broke off.
            out.Error = ErrorText(reply->error(), url, out.Status, state->sslWhy);
        if (state->file && state->file->isOpen()) {
            // flush() hands QFile's buffer to the system and the sync then puts it on disk, both
            // while the descriptor is still open. A failure here makes the reply an error, so the
            // file is removed below.
            if (out.Error.isEmpty() && (!state->file->flush() || !SyncFileDescriptor(state->file->handle())))
                out.Error = QStringLiteral("the answer could not be stored (%1)").arg(state->file->errorString());
            state->file->close();
            if (!out.Error.isEmpty())
                state->file->remove();
        }
        out.Ok = out.Error.isEmpty();
        // A failed reply carries status and headers but no body, even when the server sent an
        // error page.
        if (out.Ok)
            out.Body = std::move(state->body);
        // The count drops before Done runs, so a handler that asks Pending() no longer finds this
        // request in it. The reply is deleted later because its own signal is still being
        // delivered.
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
