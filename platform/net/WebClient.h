// Web requests for the services the program talks to (the LoTW report, the
// callsign lookup, the data-file download). One QNetworkAccessManager on the
// main thread; each request ends in exactly one reply callback.
//
// Safety rules kept here, not by the callers: certificates are always
// verified (tests add their own authority), redirects are never followed,
// a request carrying credentials goes over plain http only to 127.0.0.1 or
// localhost, bodies are capped, and every request has a time-out on the
// platform timer. Error texts are built from the status and the error code,
// never from Qt's error string, which holds the URL and so the password.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace platform {

struct TWebRequest {
    QUrl Url;
    QByteArray Method = "GET"; // GET, HEAD or POST
    QByteArray Body;           // POST only
    QList<QPair<QByteArray, QByteArray>> Headers;
    QByteArray UserAgent = "Mavrotel";
    // True when the query holds a login or password.
    bool CarriesCredentials = false;
    qint64 MaxBodyBytes = 32 * 1024 * 1024;
    int TimeoutMs = 60000;
    // When set, the body is written to this file as it arrives instead of
    // into the reply, so a large download holds no memory; the file is
    // synced when the reply is Ok and removed when it is not.
    QString BodyFile;
};

struct TWebReply {
    bool Ok = false;      // transport fine and status 2xx
    int Status = 0;       // HTTP status; 0 when none arrived
    QByteArray Body;      // empty when the request named a BodyFile
    QList<QPair<QByteArray, QByteArray>> Headers;
    QString Error;        // empty when Ok; never holds the URL
};

using TWebReplyHandler = std::function<void(const TWebReply& Reply)>;

class TWebClient {
public:
    TWebClient();
    ~TWebClient();
    TWebClient(const TWebClient&) = delete;
    TWebClient& operator=(const TWebClient&) = delete;

    // Starts the request; Done is called once, on the main thread (also
    // at once for a request refused before it starts).
    void Send(const TWebRequest& Request, TWebReplyHandler Done);

    // Requests not answered yet.
    int Pending() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> d;
};

// Percent-encodes a value for a query (every reserved character, also "&",
// "+", ";", "%", blanks and letters outside ASCII).
QByteArray PercentEncode(const QString& Value);

// https, or http to the own machine only.
bool MayCarryCredentials(const QUrl& Url);

// Authorities trusted besides the system's (tests add their own); an
// empty list removes them again.
void SetExtraCACertificates(const QList<QSslCertificate>& Certificates);

} // namespace platform
