// A lookup service link against the fake lookup service on 127.0.0.1 (https
// with the test authority), with every event recorded in order and every
// log line captured.
#pragma once

#include "dxcluster/DXSpots.h"
#include "logbook/QRZInterface.h"
#include "platform/net/WebClient.h"
#include "tests/support/FakeLookupService.h"
#include "tests/support/Pty.h"
#include "tests/support/QtPrinters.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace qrztest {

using testsupport::FakeLookupService;
using testsupport::FakeWebRequest;
using testsupport::FakeWebResponse;
using testsupport::FakeWebServer;

// ";", "&", a blank, "%" and a letter outside ASCII.
inline const QString kPassword = QString::fromUtf8("se;cr&t p%wé");

// A test calls Login() or Lookup(), then reads events, Messages() and server.Requests. Both
// helpers end in Settle(), whose ASSERT leaves only Settle() itself: after a timeout the test body
// still goes on, already marked as failed.
class QRZLookupTest : public ::testing::Test {
protected:
    QRZLookupTest() : service(server)
    {
        EXPECT_TRUE(server.Start());
        platform::SetExtraCACertificates(FakeWebServer::TestAuthority());
        service.Password = kPassword;
        service.AnswerFolder = FakeLookupService::SampleFolder();
        service.Picture = FakeLookupService::DrawnPicture();
        qrz.XMLHost = server.BaseUrl();
        qrz.WebHost = QStringLiteral("https://pages.example");
        qrz.MyUsername = QStringLiteral("xx1aa");
        qrz.MyPassword = kPassword;
        qrz.SetUseQRZ(true);
        qrz.OnTestButton = [this](bool ok, const QString& m) { Record("TestButton", ok, m); };
        qrz.OnSession = [this](bool ok, const QString& m) { Record("Session", ok, m); };
        qrz.OnRequest = [this](bool ok, const QString& m) { Record("Request", ok, m); };
        qrz.OnInfoAvailable = [this](bool ok) { Record("Info", ok, {}); };
        qrz.OnImage = [this](bool ok) { Record("Image", ok, {}); };
        // The list is static and outlives each test, so it is emptied before the handler starts to
        // fill it again.
        Messages().clear();
        previousHandler = qInstallMessageHandler(Capture);
    }
    ~QRZLookupTest() override
    {
        // Runs before the members are destroyed, so lines logged while qrz and server go down are
        // not captured.
        qInstallMessageHandler(previousHandler);
        platform::SetExtraCACertificates({});
    }

    static QStringList& Messages()
    {
        static QStringList m;
        return m;
    }
    // Qt takes a plain function pointer here, which is why the list behind Messages() is static. A
    // line keeps its category, so an uncategorised warning reads "default: text".
    static void Capture(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        Messages() << QString::fromLatin1(context.category) + ": " + text;
    }

    // Record("Session", true, "") gives "Session 1", and Record("Request", false, "x") gives
    // "Request 0 x". The message is filled in last, so a "%1" inside it stays as it is.
    void Record(const char* what, bool ok, const QString& m)
    {
        events << QStringLiteral("%1 %2%3").arg(what).arg(ok ? 1 : 0).arg(m.isEmpty() ? QString() : " " + m);
    }

    // Runs the event loop until no request is open.
    void Settle() { ASSERT_TRUE(testsupport::WaitUntil([&] { return qrz.Pending() == 0; }, 20000)); }

    void Login()
    {
        qrz.Open();
        Settle();
    }

    void Lookup(const QString& call)
    {
        qrz.QRZRecord().SetCallsignRequest(call);
        qrz.Request();
        Settle();
    }

    // Matches by prefix, so a path also counts when a query string follows it.
    int RequestsTo(const char* path) const
    {
        int n = 0;
        for (const FakeWebRequest& r : server.Requests)
            n += r.Target.startsWith(path);
        return n;
    }

    // Declared ahead of service, which is built from it; destruction runs the other way.
    FakeWebServer server;
    FakeLookupService service;
    TQRZInterface qrz;
    QStringList events;
    QtMessageHandler previousHandler = nullptr;
};

} // namespace qrztest
