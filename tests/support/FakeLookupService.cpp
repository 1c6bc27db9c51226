/*
 * Answers three kinds of request: logins, lookups and pictures. A login stores a new key in keys_
 * with the number of lookups it may serve; each lookup must bring such a key and uses up one of
 * them. Answer text comes from memory first and then from the answer folder, and Xml wraps it in
 * the common envelope. The counters and lists record requests as they come in, failed ones
 * included, but not those that BadAnswer takes over.
 */
#include "tests/support/FakeLookupService.h"

#include "tests/support/BuildPaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>


namespace testsupport {

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Escaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

} // namespace

FakeLookupService::FakeLookupService(FakeWebServer& server) : server_(server)
{
    server.Handler = [this](const FakeWebRequest& r) {
        return Handle(r).value_or(FakeWebResponse{404, "Not Found", {}, "not here\n", -1});
    };
}

QString FakeLookupService::SampleFolder() { return QDir(FixtureDir()).filePath("lookup"); }

// The result is empty if Qt has no writer for the format, since the outcome of save is not
// checked.
QByteArray FakeLookupService::DrawnPicture(const char* format)
{
    QImage image(200, 150, QImage::Format_RGB32);
    image.fill(QColor(255, 128, 0));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 255));
    p.drawEllipse(QPointF(100, 75), 40, 40);
    // Painting has to be finished before the image is encoded.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes;
}

void FakeLookupService::ExpireSessions()
{
    // Keys are set to 0 and not removed, so that Lookup answers "Session Timeout" for them and not
    // "Invalid session key".
    for (auto it = keys_.begin(); it != keys_.end(); ++it)
        it.value() = 0;
}

std::optional<FakeWebResponse> FakeLookupService::Handle(const FakeWebRequest& request)
{
    const QByteArray& target = request.Target;
    if (target.startsWith("/pictures/"))
        return PictureAnswer(target.mid(10));
    if (!target.startsWith("/xml/"))
        return std::nullopt;
    // Comes before the query is read, so the login and lookup counters stand still meanwhile;
    // pictures were answered above and are not affected.
    if (BadAnswer)
        return *BadAnswer;
    // The service takes ";" or "&" between parameters.
    QHash<QString, QString> query;
    const qsizetype q = target.indexOf('?');
    if (q >= 0) {
        // Split before percent-decoding, so an encoded separator stays part of its value:
        // "username=xx1aa;password=a%26b" gives the password "a&b". Names are lower-cased, values
        // kept as sent, and items without a name or "=" are dropped.
        for (QByteArray item : target.mid(q + 1).replace('&', ';').split(';')) {
            const qsizetype eq = item.indexOf('=');
            if (eq > 0)
                query.insert(QString::fromUtf8(item.left(eq)).toLower(),
                             QString::fromUtf8(QByteArray::fromPercentEncoding(item.mid(eq + 1))));
        }
    }
    // A request with both a user name and a key counts as a login.
    if (query.contains("username"))
        return Login(query);
    if (query.contains("s"))
        return Lookup(query);
    return Xml("<Session><Error>Invalid request</Error></Session>");
}

FakeWebResponse FakeLookupService::Xml(const QByteArray& inner) const
{
    QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<QRZDatabase version=\"1.34\">\n" + inner +
                      "\n</QRZDatabase>\n";
    // Done on the finished body, so sample files can point to pictures on this server whatever
    // port it runs on.
    body.replace("{BASE}", server_.BaseUrl().toUtf8());
    return FakeWebResponse{200, "OK", {{"Content-Type", "text/xml; charset=utf-8"}}, body, -1};
}

QByteArray FakeLookupService::SessionBlock(const QString& key) const
{
    return "<Key>" + key.toUtf8() + "</Key>\n<Count>" + QByteArray::number(count_) +
           "</Count>\n<SubExp>" + Escaped(SubExp) + "</SubExp>\n<GMTime>Sat Dec 12 12:00:00 2026</GMTime>\n";
}

FakeWebResponse FakeLookupService::Login(const QHash<QString, QString>& query)
{
    ++Logins;
    PasswordsSeen << query.value("password");
    // The user name matches in any case, the password only exactly.
    if (query.value("username").compare(User, Qt::CaseInsensitive) != 0 || query.value("password") != Password)
        return Xml("<Session>\n<Error>Username/password incorrect</Error>\n</Session>");
    // The running number makes each key different, so a second login does not revive or replace
    // the first key.
    const QString key = QStringLiteral("f%1a%2").arg(nextKey_++).arg(qHash(User) % 100000);
    // The lifetime is copied now; changing KeyLifetime later affects only new keys.
    keys_.insert(key, KeyLifetime);
    return Xml("<Session>\n" + SessionBlock(key) + "</Session>");
}

FakeWebResponse FakeLookupService::Lookup(const QHash<QString, QString>& query)
{
    ++Lookups;
    const QString key = query.value("s");
    const QString call = query.value("callsign").toUpper();
    LookedUp << call;
    auto it = keys_.find(key);
    if (it == keys_.end())
        return Xml("<Session>\n<Error>Invalid session key</Error>\n</Session>");
    if (it.value() == 0)
        return Xml("<Session>\n<Error>Session Timeout</Error>\n</Session>");
    // A key made with lifetime 2 goes 2, 1, 0 and times out on its third lookup. Calls that are
    // not found use it up too; a negative value is left alone and so never runs out.
    if (it.value() > 0)
        --it.value();
    ++count_;
    QByteArray block = Answers.value(call);
    // The call is already in upper case, so "xx1aa/p" is read from XX1AA_P.xml.
    if (block.isEmpty() && !AnswerFolder.isEmpty() && !call.isEmpty())
        block = ReadAll(QDir(AnswerFolder).filePath(QString(call).replace(u'/', u'_') + ".xml"));
    // Unlike the key errors above, this answer carries the session block: the key stays good and
    // only the call is unknown.
    if (block.isEmpty())
        return Xml("<Session>\n<Error>Not found: " + Escaped(call) + "</Error>\n" + SessionBlock(key) + "</Session>");
    return Xml("<Callsign>\n" + block.trimmed() + "\n</Callsign>\n<Session>\n" + SessionBlock(key) + "</Session>");
}

FakeWebResponse FakeLookupService::PictureAnswer(const QByteArray& path)
{
    ++PictureFetches;
    QByteArray bytes;
    const QString name = QString::fromUtf8(QByteArray::fromPercentEncoding(path));
    // Names with a slash or a leading dot are not looked up in the folder, which keeps reads
    // inside "pictures"; they get the shared Picture instead.
    if (!AnswerFolder.isEmpty() && !name.contains(u'/') && !name.startsWith(u'.'))
        bytes = ReadAll(QDir(AnswerFolder).filePath("pictures/" + name));
    if (bytes.isEmpty())
        bytes = Picture;
    if (bytes.isEmpty())
        return FakeWebResponse{404, "Not Found", {}, "no picture\n", -1};
    // The type is fixed, whatever format the bytes have.
    return FakeWebResponse{200, "OK", {{"Content-Type", "image/jpeg"}}, bytes, -1};
}

} // namespace testsupport
