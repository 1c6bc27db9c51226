#include "platform/rtty/XmlRpcClient.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace platform {

namespace {

void WriteValue(QXmlStreamWriter& w, const QVariant& v)
{
    w.writeStartElement(QStringLiteral("value"));
    switch (v.typeId()) {
    case QMetaType::Bool:
        w.writeTextElement(QStringLiteral("boolean"), v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        w.writeTextElement(QStringLiteral("i4"), QString::number(v.toLongLong()));
        break;
    case QMetaType::Double:
        // Fixed notation without an exponent, since XML-RPC doubles allow only digits, a sign and
        // a decimal point: 14.07 goes out as 14.070000.
        w.writeTextElement(QStringLiteral("double"), QString::number(v.toDouble(), 'f', 6));
        break;
    default:
        w.writeTextElement(QStringLiteral("string"), v.toString());
        break;
    }
    w.writeEndElement();
}

// Reads the <value> the reader stands on, up to its end tag.
QVariant ReadValue(QXmlStreamReader& r)
{
    QString text;
    QVariant typed;
    // Tells a typed value from plain text: whitespace around a child element also lands in text
    // and must not win. A struct or array sets it with typed left unset, so the caller gets an
    // invalid QVariant.
    bool hasType = false;
    while (r.readNext() != QXmlStreamReader::Invalid) {
        if (r.isEndElement() && r.name() == u"value")
            break;
        if (r.isCharacters()) {
            text += r.text();
        } else if (r.isStartElement()) {
            const QString type = r.name().toString();
            if (type == u"struct" || type == u"array") {
                // Skipping the whole element keeps the value end tags nested inside it from ending
                // the loop early.
                r.skipCurrentElement();
                hasType = true;
                continue;
            }
            const QString body = r.readElementText(QXmlStreamReader::IncludeChildElements);
            hasType = true;
            if (type == u"i4" || type == u"int")
                typed = body.trimmed().toInt();
            else if (type == u"boolean")
                typed = body.trimmed() == u"1";
            else if (type == u"double")
                typed = body.trimmed().toDouble();
            else if (type == u"base64")
                typed = QByteArray::fromBase64(body.toLatin1());
            else
                typed = body;
        }
    }
    return hasType ? typed : QVariant(text);
}

} // namespace

TXmlRpcClient::TXmlRpcClient() = default;

TXmlRpcClient::~TXmlRpcClient() { *FAlive = false; }

QByteArray TXmlRpcClient::EncodeCall(const QString& Method, const QVariantList& Params)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("methodCall"));
    w.writeTextElement(QStringLiteral("methodName"), Method);
    w.writeStartElement(QStringLiteral("params"));
    for (const QVariant& p : Params) {
        w.writeStartElement(QStringLiteral("param"));
        WriteValue(w, p);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

TXmlRpcResult TXmlRpcClient::DecodeResponse(const QByteArray& Body)
{
    TXmlRpcResult out;
    QXmlStreamReader r(Body);
    bool fault = false;
    bool seenResponse = false;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == u"methodResponse")
            seenResponse = true;
        else if (r.name() == u"fault")
            fault = true;
        else if (r.name() == u"value" && seenResponse) {
            if (fault) {
                // <struct> with faultCode and faultString: keep the text.
                const QString text = r.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
                out.Error = QStringLiteral("fault: %1").arg(text);
                return out;
            }
            out.Value = ReadValue(r);
            // A document cut off inside the value ends ReadValue's loop with an error on the
            // reader, so Ok stays false even though Value was assigned.
            out.Ok = !r.hasError();
            if (!out.Ok)
                out.Error = QStringLiteral("unreadable answer");
            return out;
        }
    }
    out.Error = r.hasError() ? QStringLiteral("unreadable answer") : QStringLiteral("answer without a value");
    return out;
}

void TXmlRpcClient::Call(const QString& Method, const QVariantList& Params, TXmlRpcHandler Done)
{
    FQueue.push_back({Method, Params, std::move(Done)});
    Next();
}

void TXmlRpcClient::CallJoined(const QString& Method, const QString& Text)
{
    if (!FQueue.empty()) {
        TCall& last = FQueue.back();
        // Only the last entry may grow, so text does not overtake another queued call, and an
        // entry with a handler is left alone. With "CQ " in flight and "DE " queued, adding "K"
        // leaves one queued call with "DE K".
        if (last.Method == Method && last.Params.size() == 1 && !last.Done) {
            last.Params[0] = last.Params[0].toString() + Text;
            return;
        }
    }
    Call(Method, {Text});
}

// The handlers of dropped calls are destroyed without being run.
void TXmlRpcClient::DropQueued() { FQueue.clear(); }

void TXmlRpcClient::Next()
{
    if (FBusy || FQueue.empty())
        return;
    TCall call = std::move(FQueue.front());
    FQueue.pop_front();
    FBusy = true;
    TWebRequest request;
    request.Url = QUrl(QStringLiteral("http://127.0.0.1:%1/RPC2").arg(FPort));
    request.Method = "POST";
    request.Body = EncodeCall(call.Method, call.Params);
    request.Headers = {{"Content-Type", "text/xml"}};
    request.TimeoutMs = TimeoutMs;
    request.MaxBodyBytes = 1024 * 1024;
    std::weak_ptr<bool> alive = FAlive;
    FWeb.Send(request, [this, alive, done = std::move(call.Done)](const TWebReply& reply) {
        if (alive.expired() || !*alive.lock())
            return;
        TXmlRpcResult result;
        if (reply.Ok)
            result = DecodeResponse(reply.Body);
        else
            result.Error = reply.Error;
        // Cleared before the handler runs, so a call made inside it can start the next send; the
        // Next below then finds FBusy set and returns.
        FBusy = false;
        if (done)
            done(result);
        // The handler may have destroyed the client, so the flag is checked again before Next
        // touches any member.
        if (!alive.expired() && *alive.lock())
            Next();
    });
}

} // namespace platform
