// A stand-in for the callsign lookup service's XML interface, served by a
// FakeWebServer (tests, and mavrotel-fakeweb): a login that hands out
// session keys, lookups answered from files <CALL>.xml (the lines inside
// the answer's Callsign element; "{BASE}" becomes the server's address),
// "Not found" and login errors, keys that time out, and a picture under
// /pictures/. It counts what it was asked.
#pragma once

#include "tests/support/FakeWebServer.h"

#include <QHash>
#include <QMap>
#include <QStringList>
#include <optional>

namespace testsupport {

class FakeLookupService {
public:
    // Installs itself as the server's handler.
    explicit FakeLookupService(FakeWebServer& server);

    // The answer for the service's paths (/xml/..., /pictures/...);
    // nothing for any other path.
    std::optional<FakeWebResponse> Handle(const FakeWebRequest& request);

    QString User = QStringLiteral("xx1aa");
    QString Password = QStringLiteral("secret");
    QString SubExp = QStringLiteral("Wed Jan 1 00:00:00 2031");
    // Answer files <CALL>.xml; a "/" in a call is "_" in its file name.
    QString AnswerFolder;
    // Callsign blocks by call, asked before the folder.
    QMap<QString, QByteArray> Answers;
    // Served for every /pictures/ path without a file under
    // AnswerFolder/pictures.
    QByteArray Picture;
    // Lookups each new key answers before it times out; -1 for ever.
    int KeyLifetime = -1;
    // Every key handed out so far times out.
    void ExpireSessions();
    // When set, every /xml/ request gets this instead.
    std::optional<FakeWebResponse> BadAnswer;

    int Logins = 0;
    int Lookups = 0;
    int PictureFetches = 0;
    QStringList LookedUp;        // calls asked, as decoded
    QStringList PasswordsSeen;   // login passwords, as decoded

    // The committed sample answers (tests/support/data/lookup).
    static QString SampleFolder();
    // A 200 x 150 picture: orange ground, a blue disc in the middle.
    static QByteArray DrawnPicture(const char* format = "JPEG");

private:
    FakeWebResponse Xml(const QByteArray& inner) const;
    FakeWebResponse Login(const QHash<QString, QString>& query);
    FakeWebResponse Lookup(const QHash<QString, QString>& query);
    FakeWebResponse PictureAnswer(const QByteArray& path);
    QByteArray SessionBlock(const QString& key) const;

    FakeWebServer& server_;
    QHash<QString, int> keys_; // key -> lookups left (-1 for ever)
    int nextKey_ = 1;
    int count_ = 0;
};

} // namespace testsupport
