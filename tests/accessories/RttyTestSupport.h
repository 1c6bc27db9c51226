// Stand-ins for the RTTY tests: an engine channel that records what the
// link posts and lets a test speak for the engine, and a fake fldigi
// XML-RPC service on the fake web server, answering in the shapes a
// running fldigi 4.1.23 uses.
#pragma once

#include "platform/rtty/RttyEngineChannel.h"
#include "tests/support/FakeWebServer.h"
#include "tests/support/QtPrinters.h"

#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>
#include <utility>
#include <vector>

namespace rttytest {

// Nothing here answers by itself: Post() and Start() only take notes, and a test plays the
// engine's side through Engine() and EngineLost(), which call the base class's Report() and
// Lost().
class RecordingChannel : public platform::TRttyEngineChannel {
public:
    std::vector<std::pair<uint32_t, int32_t>> Posts;
    QStringList Starts;
    void Post(uint32_t WParam, int32_t LParam) override { Posts.emplace_back(WParam, LParam); }
    // Only the program is kept; the start options are dropped, so tests cannot check them here.
    void Start(const QString& Program, const platform::TRttyEngineStartOptions&) override { Starts << Program; }
    // The engine speaks.
    void Engine(uint32_t WParam, int32_t LParam) { Report(WParam, LParam); }
    void EngineLost() { Lost(); }
};

// One XML-RPC call as the fake service saw it.
struct RpcCall {
    QString Method;
    QStringList Params; // the inner XML of each <value>, e.g. "<string>^r</string>"
};

// Each request passes through Answer(), which records the call and then builds the reply from the
// public fields as they are at that moment. A test can therefore change a field between two polls.
class FakeFldigi {
public:
    FakeFldigi() : Server(testsupport::FakeWebServer::Scheme::Http)
    {
        // The handler holds this, so the object must stay where it was built.
        Server.Handler = [this](const testsupport::FakeWebRequest& r) { return Answer(r); };
    }
    bool Start() { return Server.Start(); }
    uint16_t Port() const { return Server.serverPort(); }

    // What fldigi reports on the next polls.
    QString Trx = QStringLiteral("rx");
    bool Squelch = false;
    // Levels are kept as text, so a test decides the exact digits that go into the reply.
    QString SquelchLevel = QStringLiteral("50.000000"); // fldigi prints "%f"
    QString Quality = QStringLiteral("0.000000");
    QByteArray RxData;                                 // handed out once
    QString FaultOn;                                   // a method answered with a fault
    bool Dead = false;                                 // answers HTTP 500 to everything

    // Holds polls and failed calls too, in order of arrival and with repeats.
    std::vector<RpcCall> Calls;
    QStringList Methods() const
    {
        QStringList out;
        for (const RpcCall& c : Calls)
            out << c.Method;
        return out;
    }
    // Calls other than the polls.
    std::vector<RpcCall> Commands() const
    {
        // A method missing from this list counts as a command, so a new poll has to be added here
        // or it turns up in Commands().
        static const QStringList polls{"main.get_trx_status", "main.get_squelch", "main.get_squelch_level",
                                       "modem.get_quality", "rx.get_data", "fldigi.name_version"};
        std::vector<RpcCall> out;
        for (const RpcCall& c : Calls)
            if (!polls.contains(c.Method))
                out.push_back(c);
        return out;
    }

    // Declared after the fields its handler reads, so it is destroyed before them.
    testsupport::FakeWebServer Server;

private:
    // The value goes in unescaped. Bare text counts as a string in XML-RPC; other types need their
    // own tag from the caller.
    static QByteArray Response(const QByteArray& value)
    {
        return "<?xml version=\"1.0\"?>\n<methodResponse><params><param>\n\t<value>" + value
            + "</value>\n</param></params></methodResponse>\n";
    }
    testsupport::FakeWebResponse Answer(const testsupport::FakeWebRequest& r)
    {
        RpcCall call;
        QXmlStreamReader x(r.Body);
        // The reader also reports its end on malformed XML, so a broken body ends the loop and may
        // leave the method empty.
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"methodName")
                call.Method = x.readElementText();
        }
        // Keeps the type tag, and the lazy match separates several parameters. It expects no white
        // space between the param and value tags; with some there, Params stays empty.
        static const QRegularExpression value(QStringLiteral("<param><value>(.*?)</value></param>"),
                                              QRegularExpression::DotMatchesEverythingOption);
        for (auto it = value.globalMatch(QString::fromUtf8(r.Body)); it.hasNext();)
            call.Params << it.next().captured(1);
        // Recorded before the failure checks, so calls answered with an error or a fault are seen
        // as well.
        Calls.push_back(call);
        testsupport::FakeWebResponse out;
        out.Headers = {{"Content-Type", "text/xml"}};
        if (Dead || r.Target != "/RPC2") {
            out.Status = 500;
            out.Reason = "Internal Server Error";
            return out;
        }
        const QString& m = call.Method;
        // An empty FaultOn matches only a call without a method name. The fault leaves the HTTP
        // status untouched, unlike Dead.
        if (m == FaultOn) {
            out.Body = "<?xml version=\"1.0\"?>\n<methodResponse><fault>\n\t<value><struct><member><name>faultCode</name>"
                       "<value><i4>-1</i4></value></member><member><name>faultString</name><value>"
                + m.toLatin1() + ": unknown method name</value></member></struct></value>\n</fault></methodResponse>\n";
            return out;
        }
        // A method not named below gets an empty value, which is a success and not a fault.
        QByteArray v;
        if (m == u"fldigi.name_version")
            v = "fldigi 4.1.23";
        else if (m == u"modem.set_by_name")
            v = "CW";
        else if (m == u"main.get_trx_status")
            v = Trx.toLatin1();
        else if (m == u"main.get_squelch")
            v = Squelch ? "<i4>1</i4>" : "<i4>0</i4>";
        else if (m == u"main.get_squelch_level")
            v = "<double>" + SquelchLevel.toLatin1() + "</double>";
        else if (m == u"modem.get_quality")
            v = "<double>" + Quality.toLatin1() + "</double>";
        else if (m == u"rx.get_data") {
            // Base64 lets a test hand out any bytes, even ones XML could not hold: "AB" goes out
            // as "QUI=". The next poll gets an empty value.
            v = "<base64>" + RxData.toBase64() + "</base64>";
            RxData.clear();
        } else if (m == u"main.set_squelch")
            v = "<i4>0</i4>";
        else if (m == u"main.set_squelch_level")
            v = "<double>0.000000</double>";
        // The set calls get fixed replies and change no field, so later polls still report what
        // the test put there.
        out.Body = Response(v);
        return out;
    }
};

} // namespace rttytest
