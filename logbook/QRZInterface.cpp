/*
 * Logs in to the callsign service, looks up one call at a time and turns the XML answer into the
 * fields of a single record. Request either sends a lookup at once or parks it until a login under
 * way has been answered; LoginArrived and LookupArrived then carry the chain on to FillRecord, and
 * each failure ends in LoginFailed or LookupFailed. Three counters for logins, lookups and records
 * are captured with each request, so that a late reply is recognised and dropped. State is updated
 * before the events are raised, because a handler may call straight back into the class.
 */
#include "logbook/QRZInterface.h"

#include "countrydata/DXCallParser.h"
#include "platform/core/IniFile.h"
#include "platform/net/WebClient.h"

#include <QLoggingCategory>
#include <algorithm>
#include <QUrl>
#include <QXmlStreamReader>

Q_LOGGING_CATEGORY(lcQRZ, "mavrotel.qrz")

namespace {

const QString kEmptyLogin = QStringLiteral("QRZ Username and/or Password is empty");

// Upper case A to Z only, so QSLInfo converts its text first. Accented letters do not count, which
// QChar::isLetter would accept.
bool IsAsciiLetter(QChar c) { return c >= u'A' && c <= u'Z'; }
bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// "5" becomes "05"; an empty zone stays empty and "14" stays as it is.
QString ZeroPadded(const QString& zone) { return zone.size() == 1 ? QStringLiteral("0") + zone : zone; }

// The answer as the handlers read it: UTF-8, every bare LF made CR LF.
QString AnswerText(const QByteArray& body)
{
    const QString text = QString::fromUtf8(body);
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The test for i == 0 keeps text[i - 1] from reading before the start. "a\nb" becomes
        // "a\r\nb", while an LF that already follows a CR gets no second one.
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            out += u'\r';
        out += text[i];
    }
    return out;
}

// The picture address comes out of the answer, so it can be anything: a relative path, a file:
// address or plain text. QUrl lower-cases the scheme, so comparing with the two lower-case names
// is enough.
bool FetchableAddress(const QUrl& url)
{
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty();
}

} // namespace

// ---------------------------------------------------------------- helpers

namespace qrz {

// Works in one pass from left to right and never rescans what it has put in, so "&amp;lt;" gives
// the text "&lt;" and not "<". What cannot be decoded is left as it stands.
QString DecodeEntities(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size());
    // A name is at most 11 characters, so the ";" is looked for only that
    // far: an answer full of "&" without ";" stays linear.
    constexpr qsizetype kLongest = 12;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype semi = -1;
        if (text[i] == u'&') {
            // The furthest place for the ";" is i + 12, which leaves 11 characters between it and
            // the "&". The bound by size() - 1 keeps the search inside the text.
            const qsizetype last = std::min(text.size() - 1, i + kLongest);
            for (qsizetype j = i + 1; j <= last && semi < 0; ++j)
                if (text[j] == u';')
                    semi = j;
        }
        if (semi < 0) {
            out += text[i++];
            continue;
        }
        const QStringView name = QStringView(text).mid(i + 1, semi - i - 1);
        QString replacement;
        if (name == u"amp")
            replacement = QStringLiteral("&");
        else if (name == u"lt")
            replacement = QStringLiteral("<");
        else if (name == u"gt")
            replacement = QStringLiteral(">");
        else if (name == u"quot")
            replacement = QStringLiteral("\"");
        else if (name == u"apos")
            replacement = QStringLiteral("'");
        else if (name.startsWith(u'#')) {
            bool ok = false;
            const uint code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X') ? name.mid(2).toUInt(&ok, 16)
                                                                                     : name.mid(1).toUInt(&ok, 10);
            // Zero, the surrogate range D800 to DFFF and values above 10FFFF are no characters to
            // insert, so such a reference stays as text. "&#65;" and "&#x41;" both give "A".
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                const char32_t c = code;
                replacement = QString::fromUcs4(&c, 1);
            }
        }
        // A null string means that nothing above matched. Only the "&" is copied and the scan goes
        // on right behind it, so in "&x&amp;" the second reference is still decoded.
        if (replacement.isNull()) {
            out += text[i++];
            continue;
        }
        out += replacement;
        i = semi + 1;
    }
    return out;
}

// A plain text search, not a parse: the opening tag must stand exactly as "<tag>", so one with
// attributes is not found. A missing tag and an empty one both give an empty string, and the
// callers treat them alike.
QString TagValue(const QString& answer, const QString& tag)
{
    const QString open = u'<' + tag + u'>';
    const qsizetype start = answer.indexOf(open);
    if (start < 0)
        return {};
    const qsizetype from = start + open.size();
    // The search for the closing tag begins at the start of the answer. A missing one gives -1,
    // and one that stands before the opening tag gives a smaller position than from; both end in
    // the empty result below.
    const qsizetype end = answer.indexOf(QStringLiteral("</") + tag + u'>');
    if (end < from)
        return {};
    return DecodeEntities(answer.mid(from, end - from));
}

QDate ParseSubExp(const QString& text)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // "Www Mmm d hh:mm:ss yyyy"
    const QStringList words = text.simplified().split(u' ');
    if (words.size() != 5)
        return {};
    int month = 0;
    for (int m = 0; m < 12; ++m)
        if (words[1] == QLatin1String(kMonths[m]))
            month = m + 1;
    bool dayOk = false, yearOk = false;
    const int day = words[2].toInt(&dayOk);
    const int year = words[4].toInt(&yearOk);
    if (!month || !dayOk || !yearOk || words[4].size() != 4)
        return {};
    return QDate(year, month, day); // invalid for a day the month lacks
}

// Reads the body through to its end, so that an answer cut off in the middle is refused here.
// TagValue would not notice that, since it searches the text without regard to its structure.
QString BodyProblem(const QByteArray& body)
{
    if (body.trimmed().isEmpty())
        return QStringLiteral("empty answer");
    QXmlStreamReader reader(body);
    bool root = true;
    while (!reader.atEnd()) {
        reader.readNext();
        // Only the first element is tested for "html". A well-formed web page would otherwise pass
        // as XML and then look like an answer without a key.
        if (root && reader.isStartElement()) {
            if (reader.name().compare(QLatin1String("html"), Qt::CaseInsensitive) == 0)
                return QStringLiteral("the answer is a web page, not XML");
            root = false;
        }
    }
    // root is still true when no element was seen at all, so that case is refused together with
    // the parse errors.
    if (reader.hasError() || root)
        return QStringLiteral("the answer is not XML");
    return {};
}

} // namespace qrz

// ---------------------------------------------------------------- TQRZRecord

void TQRZRecord::Clear()
{
    Call.clear();
    Aliases.clear();
    DXCC = 0;
    FFirstName.clear();
    Name.clear();
    Addr1.clear();
    Addr2.clear();
    State.clear();
    Zip.clear();
    Country.clear();
    Grid.clear();
    County.clear();
    Qslmgr.clear();
    EMail.clear();
    URL.clear();
    Image.clear();
    Imageinfo.clear();
    MQSL.clear();
    FCQZone.clear();
    FITUZone.clear();
    LoTW = false;
    FRangeAndBearing.clear();
    FImageStream.clear();
    Success = false;
}

// Splits at the first "/" and compares the lengths of the two sides: "QA5XX/P" gives 5 against 1
// and keeps "QA5XX", "F/QA5XX" gives 1 against 5 and keeps the same call.
void TQRZRecord::SetCallsignRequest(const QString& Value)
{
    const qsizetype slash = Value.indexOf(u'/');
    if (slash < 0) {
        FCallsignRequest = Value;
        return;
    }
    const QString before = Value.left(slash);
    const QString after = Value.mid(slash + 1);
    if (before.size() > after.size())
        FCallsignRequest = before;
    else if (after.size() > before.size())
        FCallsignRequest = after;
    else
        FCallsignRequest = after.startsWith(QStringLiteral("VP")) ? before : after;
}

// The case must be fixed before the table is searched, because the table holds capitalised names:
// "JAMES T" is cut to "JAMES", becomes "James" and is found as "Jim". A name not in the table is
// returned with its case fixed.
QString TQRZRecord::FirstName() const
{
    static const std::pair<const char*, const char*> kShort[] = {
        {"David", "Dave"},  {"James", "Jim"},   {"Leslie", "Les"}, {"Michael", "Mike"},
        {"Richard", "Dick"}, {"Robert", "Bob"}, {"Thomas", "Tom"}, {"William", "Bill"},
    };
    QString name = FFirstName;
    const qsizetype blank = name.indexOf(u' ');
    if (blank >= 0)
        name.truncate(blank);
    name = name.toLower();
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    for (const auto& [full, brief] : kShort)
        if (name == QLatin1String(full))
            return QString::fromLatin1(brief);
    return name;
}

void TQRZRecord::SetCQZone(const QString& Value) { FCQZone = ZeroPadded(Value); }

void TQRZRecord::SetITUZone(const QString& Value) { FITUZone = ZeroPadded(Value); }

// The name line, the country line and the blank line after it are written even when their fields
// are empty; the other lines appear only with content. State and Zip share a line and need each
// other. The locator line comes last and has no line end.
QString TQRZRecord::AllInfo() const
{
    const QString crlf = QStringLiteral("\r\n");
    QString s = FFirstName + u' ' + Name + crlf;
    if (!Addr1.isEmpty())
        s += Addr1 + crlf;
    if (!Addr2.isEmpty())
        s += Addr2 + crlf;
    if (!State.isEmpty() && !Zip.isEmpty())
        s += State + u' ' + Zip + crlf;
    s += Country + crlf;
    s += crlf;
    if (!Qslmgr.isEmpty())
        s += Qslmgr + crlf;
    if (!Grid.isEmpty())
        s += Grid + u' ' + FRangeAndBearing;
    return s;
}

// Takes the first word that looks like a call, that is, one with at least two letters and one
// digit. In "QSL VIA QA5XX." the first two words have no digit; the third has four letters and one
// digit and is cut at the full stop.
QString TQRZRecord::QSLInfo() const
{
    for (const QString& word : Qslmgr.toUpper().split(u' ', Qt::SkipEmptyParts)) {
        if (word.size() <= 2)
            continue;
        int letters = 0, digits = 0;
        for (const QChar c : word) {
            letters += IsAsciiLetter(c);
            digits += IsAsciiDigit(c);
        }
        if (letters < 2 || digits < 1)
            continue;
        qsizetype end = 0;
        while (end < word.size() && (IsAsciiLetter(word[end]) || IsAsciiDigit(word[end])))
            ++end;
        return word.left(end);
    }
    return {};
}

// ---------------------------------------------------------------- TQRZInterface

TQRZInterface::TQRZInterface() : FWeb(std::make_unique<platform::TWebClient>()) {}

// Defined here and not in the header, where TWebClient is only declared: unique_ptr needs the
// complete type to delete it. FWeb is the last member, so it is destroyed before the fields that
// the reply handlers use.
TQRZInterface::~TQRZInterface() = default;

int TQRZInterface::Pending() const { return FWeb->Pending(); }

// Raises the event only on a real change. Switching on does not log in by itself; that takes a
// call of Open, or a lookup that finds no session.
void TQRZInterface::SetUseQRZ(bool Value)
{
    if (Value == FUseQRZ)
        return;
    FUseQRZ = Value;
    Raise(OnUseQRZ, Value);
}

QString TQRZInterface::PageAddress(const QString& Call) const
{
    if (Call.isEmpty())
        return {};
    // The path begins with its own "/", so WebHost is expected without one at its end.
    return WebHost + QStringLiteral("/db/") + Call;
}

// Only the started flag is reset here. The old session key stays in use until the login answer
// replaces it or LoginFailed clears it.
void TQRZInterface::Open()
{
    FSessionStarted = false;
    if (!FUseQRZ)
        return;
    SendLogin();
}

// Starts a login that replaces any earlier one. With an empty name or password it fails at once,
// inside this call, so callers must have set their own state beforehand.
void TQRZInterface::SendLogin()
{
    if (MyUsername.isEmpty() || MyPassword.isEmpty()) {
        ++FLoginGeneration; // an answer to an earlier login no longer counts
        FLoginPending = false;
        LoginFailed(kEmptyLogin);
        return;
    }
    const int generation = ++FLoginGeneration;
    FLoginPending = true;
    platform::TWebRequest request;
    // fromEncoded takes the address as already encoded, so name and password are percent-encoded
    // one by one before they are joined with the literal separators.
    request.Url = QUrl::fromEncoded((XMLHost + QStringLiteral("/xml/current/?username=")).toUtf8() +
                                    platform::PercentEncode(MyUsername) + ";password=" +
                                    platform::PercentEncode(MyPassword) + ";agent=Mavrotel");
    request.CarriesCredentials = true;
    request.TimeoutMs = kTimeoutMs;
    request.MaxBodyBytes = 1024 * 1024;
    qCInfo(lcQRZ).noquote() << "logging in as" << MyUsername;
    FWeb->Send(request, [this, generation](const platform::TWebReply& reply) { LoginArrived(generation, reply); });
}

void TQRZInterface::LoginFailed(const QString& message)
{
    FSessionStarted = false;
    FSessionID.clear();
    qCInfo(lcQRZ).noquote() << message;
    Raise(OnTestButton, false, message);
    Raise(OnSession, false, message);
    // A lookup parked behind this login must fail with it, or its caller would never get an
    // answer. The flag is cleared first, because LookupFailed raises events whose handler may call
    // Request and park a new lookup.
    if (FLookupAwaitsLogin) {
        FLookupAwaitsLogin = false;
        LookupFailed(message);
    }
}

void TQRZInterface::LoginArrived(int generation, const platform::TWebReply& reply)
{
    if (generation != FLoginGeneration)
        return;
    // Cleared before any event is raised: a handler that calls Request while this is still true
    // would park its lookup behind a login that is already over.
    FLoginPending = false;
    FSessionStarted = false;
    if (!reply.Ok)
        return LoginFailed(QStringLiteral("QRZ login failed: ") + reply.Error);
    if (const QString problem = qrz::BodyProblem(reply.Body); !problem.isEmpty())
        return LoginFailed(QStringLiteral("QRZ login failed: ") + problem);
    const QString answer = AnswerText(reply.Body);
    // The checks run from the outside in: transport, XML, the service's own error, then the key.
    // The first that fails supplies the message.
    if (const QString error = qrz::TagValue(answer, QStringLiteral("Error")); !error.isEmpty())
        return LoginFailed(QStringLiteral("QRZ Error: ") + error);
    const QString key = qrz::TagValue(answer, QStringLiteral("Key"));
    if (key.isEmpty())
        return LoginFailed(QStringLiteral("QRZ login failed: the answer holds no session key"));

    FSessionID = key;
    FSessionStarted = true;
    const QString subExp = qrz::TagValue(answer, QStringLiteral("SubExp"));
    QString expires = subExp;
    if (!subExp.isEmpty()) {
        const QDate date = qrz::ParseSubExp(subExp);
        // A text that is no date is shown as received, and the stored date keeps its earlier
        // value. "Wed Jan 1 12:34:56 2025" is shown as 2025-01-01.
        if (date.isValid()) {
            FSubscriptionExpires = date;
            expires = date.toString(QStringLiteral("yyyy-MM-dd"));
        }
    }
    const uint count = qrz::TagValue(answer, QStringLiteral("Count")).trimmed().toUInt();
    qCInfo(lcQRZ) << "session started";
    Raise(OnTestButton, true, QStringLiteral("QRZ Session login successful!"));
    Raise(OnTestButton, true, QStringLiteral("Subscription expires: %1").arg(expires));
    Raise(OnTestButton, true, QStringLiteral("XML Requests: %1").arg(count));
    Raise(OnSession, true, QStringLiteral("QRZ Session started"));
    // The parked lookup goes out only now, with the new key. If a handler above has already called
    // Request, that call cleared the flag, and the lookup is not sent twice.
    if (FLookupAwaitsLogin) {
        FLookupAwaitsLogin = false;
        SendLookup();
    }
}

void TQRZInterface::Request()
{
    if (!FUseQRZ)
        return;
    if (FSessionID.isEmpty() && FQRZRecord.CallsignRequest().isEmpty())
        return;
    ++FLookupGeneration; // whatever was asked before no longer counts
    FLookupAwaitsLogin = false;
    // The record already holds this call, so nothing is sent and OnInfoAvailable is not raised.
    // The counter was raised before this test on purpose: with QA5XX shown, QB6YY asked and then
    // QA5XX again, the answer for QB6YY must not replace the record.
    if (FQRZRecord.CallsignRequest() == FQRZRecord.Call) {
        if (FRequestSuccess)
            Raise(OnRequest, true, QString());
        return;
    }
    // Copied, since the lookup may be sent or repeated later, when CallsignRequest could already
    // hold another call.
    FLookupCall = FQRZRecord.CallsignRequest();
    FLookupRetried = false;
    if (FLoginPending) {
        FLookupAwaitsLogin = true;
        return;
    }
    SendLookup();
}

void TQRZInterface::SendLookup()
{
    // The counter is read, not raised; only Request raises it. A repeat after a new login
    // therefore still counts as the same lookup.
    const int generation = FLookupGeneration;
    platform::TWebRequest request;
    request.Url = QUrl::fromEncoded((XMLHost + QStringLiteral("/xml/current/?s=")).toUtf8() +
                                    platform::PercentEncode(FSessionID) + ";callsign=" +
                                    platform::PercentEncode(FLookupCall));
    request.CarriesCredentials = true;
    request.TimeoutMs = kTimeoutMs;
    request.MaxBodyBytes = 1024 * 1024;
    FWeb->Send(request, [this, generation](const platform::TWebReply& reply) { LookupArrived(generation, reply); });
}

void TQRZInterface::LookupFailed(const QString& message)
{
    qCInfo(lcQRZ).noquote() << "lookup of" << FLookupCall << "failed:" << message;
    FRequestSuccess = false;
    // Clearing also empties Call, so asking for the same call again sends a new lookup instead of
    // taking the shortcut in Request. The raised record counter drops a picture still on its way
    // for the old record.
    FQRZRecord.Clear();
    ++FRecordGeneration;
    Raise(OnRequest, false, message);
    Raise(OnInfoAvailable, false);
}

void TQRZInterface::LookupArrived(int generation, const platform::TWebReply& reply)
{
    if (generation != FLookupGeneration) {
        qCDebug(lcQRZ) << "an answer to an earlier lookup dropped";
        return;
    }
    if (!reply.Ok)
        return LookupFailed(QStringLiteral("QRZ lookup failed: ") + reply.Error);
    if (const QString problem = qrz::BodyProblem(reply.Body); !problem.isEmpty())
        return LookupFailed(QStringLiteral("QRZ lookup failed: ") + problem);
    const QString answer = AnswerText(reply.Body);
    // Both must be missing. An answer with a key and an error, such as a call that was not found,
    // belongs to a live session and goes to FillRecord.
    if (qrz::TagValue(answer, QStringLiteral("Key")).isEmpty() && qrz::TagValue(answer, QStringLiteral("call")).isEmpty()) {
        // The service ended the session: log in again and ask once more.
        FSessionStarted = false;
        FSessionID.clear();
        const QString error = qrz::TagValue(answer, QStringLiteral("Error"));
        if (!FLookupRetried) {
            qCInfo(lcQRZ).noquote() << "session ended (" << error << "), logging in again";
            // Both flags must be set before SendLogin, which can fail at once on an empty name or
            // password. LoginFailed then finds the parked lookup and reports its failure.
            // FLookupRetried limits this to one repeat, so a service that keeps refusing cannot
            // cause an endless loop.
            FLookupRetried = true;
            FLookupAwaitsLogin = true;
            SendLogin();
            return;
        }
        return LookupFailed(error.isEmpty() ? QStringLiteral("QRZ lookup failed: the session ended")
                                            : QStringLiteral("QRZ Error: ") + error);
    }
    FillRecord(answer);
}

// Empties the record first, so no field of the previous call survives where the new answer lacks a
// tag. An error in the answer wins over any call data beside it.
void TQRZInterface::FillRecord(const QString& answer)
{
    auto tag = [&answer](const char* name) { return qrz::TagValue(answer, QString::fromLatin1(name)); };
    FRequestSuccess = false;
    FQRZRecord.Clear();
    ++FRecordGeneration;
    if (const QString error = tag("Error"); !error.isEmpty()) {
        Raise(OnRequest, false, QStringLiteral("QRZ Error: ") + error);
    } else if (const QString call = tag("call"); !call.isEmpty()) {
        FRequestSuccess = true;
        TQRZRecord& r = FQRZRecord;
        r.Call = call;
        // Missing, unreadable or too large numbers become 0: "70000" does not fit 16 bits and
        // gives 0. The same holds for DXCC with its 32 bits.
        r.Count = uint16_t(tag("Count").trimmed().toUShort());
        r.Aliases = tag("aliases");
        r.DXCC = tag("dxcc").trimmed().toInt();
        r.SetFirstName(tag("fname"));
        r.Name = tag("name");
        r.Addr1 = tag("addr1");
        r.Addr2 = tag("addr2");
        r.State = tag("state");
        r.Zip = tag("zip");
        r.Country = tag("country");
        r.Grid = tag("grid");
        r.County = tag("county");
        r.Qslmgr = tag("qslmgr");
        r.EMail = tag("email");
        r.URL = tag("url");
        r.Image = tag("image");
        r.Imageinfo = tag("imageinfo");
        r.MQSL = tag("mqsl");
        r.SetCQZone(tag("cqzone"));
        r.SetITUZone(tag("ituzone"));
        r.LoTW = tag("lotw") == u"1";
        if (DXSpots && !r.Grid.isEmpty())
            r.FRangeAndBearing = DXSpots->GetRangeAndPathText(r.Grid);
        // The record is complete before OnRequest is raised, so a handler can read every field,
        // including the range text worked out from the locator.
        r.Success = true;
        Raise(OnRequest, true, QStringLiteral("QRZ Request OK"));
    }
    Raise(OnInfoAvailable, FRequestSuccess);
}

void TQRZInterface::DownloadImage()
{
    if (!FUseQRZ || !FRequestSuccess || FQRZRecord.Image.isEmpty())
        return;
    const QUrl url(FQRZRecord.Image);
    if (!FetchableAddress(url)) {
        qCInfo(lcQRZ) << "picture address ignored: not http or https";
        return;
    }
    // The record counter is only read here, so repeated downloads for the same record all count,
    // and the one that arrives last stays.
    const int generation = FRecordGeneration;
    platform::TWebRequest request;
    request.Url = url;
    request.MaxBodyBytes = kMaxImageBytes;
    request.TimeoutMs = kTimeoutMs;
    FWeb->Send(request, [this, generation](const platform::TWebReply& reply) { ImageArrived(generation, reply); });
}

void TQRZInterface::ImageArrived(int generation, const platform::TWebReply& reply)
{
    if (generation != FRecordGeneration)
        return; // the picture of an earlier answer
    // A failed download raises no event and leaves the picture already held in place. An empty
    // body does replace it and is reported as false.
    if (!reply.Ok) {
        qCInfo(lcQRZ).noquote() << "picture not loaded:" << reply.Error;
        return;
    }
    // Replaced, not appended: showing the record again fetches it again.
    FQRZRecord.FImageStream = reply.Body;
    Raise(OnImage, !FQRZRecord.FImageStream.isEmpty());
}

// ---------------------------------------------------------------- settings

void ReadQRZSettings(TQRZInterface& QRZ, const platform::TMemIniFile& Ini)
{
    const QString s = QStringLiteral("QRZ");
    QRZ.MyUsername = Ini.ReadString(s, QStringLiteral("Username"), QString());
    QRZ.MyPassword = Ini.ReadString(s, QStringLiteral("Password"), QString());
    QRZ.ImmediateLookup = Ini.ReadBool(s, QStringLiteral("ImmediateLookup"), false);
    // A blank host falls back to the built-in one, so the addresses always have a host to start
    // with. WriteQRZSettings later writes that default out as an ordinary value.
    const QString xml = Ini.ReadString(s, QStringLiteral("XMLHost"), QString()).trimmed();
    QRZ.XMLHost = xml.isEmpty() ? QString::fromLatin1(TQRZInterface::kDefaultXMLHost) : xml;
    const QString web = Ini.ReadString(s, QStringLiteral("WebHost"), QString()).trimmed();
    QRZ.WebHost = web.isEmpty() ? QString::fromLatin1(TQRZInterface::kDefaultWebHost) : web;
    // Comes last because it raises OnUseQRZ on a change: a handler that calls Open at once needs
    // the login and the hosts already in place.
    QRZ.SetUseQRZ(Ini.ReadBool(s, QStringLiteral("UseQRZInterface"), false));
}

void WriteQRZSettings(const TQRZInterface& QRZ, platform::TMemIniFile& Ini)
{
    const QString s = QStringLiteral("QRZ");
    Ini.WriteBool(s, QStringLiteral("UseQRZInterface"), QRZ.UseQRZ());
    Ini.WriteString(s, QStringLiteral("Username"), QRZ.MyUsername);
    Ini.WriteString(s, QStringLiteral("Password"), QRZ.MyPassword);
    Ini.WriteBool(s, QStringLiteral("ImmediateLookup"), QRZ.ImmediateLookup);
    Ini.WriteString(s, QStringLiteral("XMLHost"), QRZ.XMLHost);
    Ini.WriteString(s, QStringLiteral("WebHost"), QRZ.WebHost);
}
