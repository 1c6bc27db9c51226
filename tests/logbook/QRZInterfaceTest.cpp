// The lookup service link against the fake service: login texts, lookups,
// only the newest answer counts, renewing a timed-out session, bad answers
// and the password's way.
#include "tests/logbook/QRZLookupFixture.h"

#include "platform/core/IniFile.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/TempFolders.h"

#include <QRegularExpression>
#include <QTcpServer>

using namespace qrztest;

// Runs three logins on one engine in a row, so state carries over from case to case: the second
// login replaces an open session, and the third must end it. Each expected event is the name of
// the notification, its 1 or 0 for success, and its text. The list is compared whole, so both the
// order and the absence of extra texts are checked.
TEST_F(QRZLookupTest, LoginTextsInOrder)
{
    struct Case {
        const char* name;
        QString password;
        QString subExp;
        QStringList expected;
        bool started;
    };
    // The wrong password comes last on purpose. A session is open by then, so started == false
    // shows that a refused login drops it, not merely that none was begun.
    const Case cases[] = {
        {"good",
         kPassword,
         "Wed Jan 1 00:00:00 2031",
         {"TestButton 1 QRZ Session login successful!", "TestButton 1 Subscription expires: 2031-01-01",
          "TestButton 1 XML Requests: 0", "Session 1 QRZ Session started"},
         true},
        {"no subscription",
         kPassword,
         "non-subscriber",
         {"TestButton 1 QRZ Session login successful!", "TestButton 1 Subscription expires: non-subscriber",
          "TestButton 1 XML Requests: 0", "Session 1 QRZ Session started"},
         true},
        {"wrong password",
         "wrong",
         "Wed Jan 1 00:00:00 2031",
         {"TestButton 0 QRZ Error: Username/password incorrect", "Session 0 QRZ Error: Username/password incorrect"},
         false},
    };
    for (const Case& c : cases) {
        events.clear();
        qrz.MyPassword = c.password;
        service.SubExp = c.subExp;
        Login();
        EXPECT_EQ(events, c.expected) << c.name;
        EXPECT_EQ(qrz.SessionStarted(), c.started) << c.name;
    }
    // The first case supplied this date. The word "non-subscriber" in the second case is shown to
    // the user as it came, but it is no date and leaves the stored one alone.
    EXPECT_EQ(qrz.SubscriptionExpires(), QDate(2031, 1, 1)) << "the last date that could be read";
    // A refused login reached the service as well, so all three cases count.
    EXPECT_EQ(service.Logins, 3);
    // The first request belongs to the first case. Its fields are separated by semicolons, which
    // is why a semicolon inside a password has to be encoded.
    const QByteArray target = server.Requests.first().Target;
    EXPECT_TRUE(target.startsWith("/xml/current/?username=xx1aa;password=")) << target.constData();
    EXPECT_TRUE(target.endsWith(";agent=Mavrotel")) << target.constData();
}

// Covers two reasons to stay quiet: a login that lacks a part, and a service that is switched off.
// In the first the user is told why; in the second there is no event at all.
TEST_F(QRZLookupTest, MissingLoginOrServiceOffSendsNothing)
{
    // The events are compared straight after Open, with no waiting, so the refusal must be
    // reported inside the call itself. Pending() == 0 then shows that no request was left under
    // way.
    const std::pair<const char*, const char*> logins[] = {{"", "pw"}, {"xx1aa", ""}, {"", ""}};
    for (const auto& [user, password] : logins) {
        events.clear();
        qrz.MyUsername = user;
        qrz.MyPassword = password;
        qrz.Open();
        EXPECT_EQ(events, QStringList({"TestButton 0 QRZ Username and/or Password is empty",
                                       "Session 0 QRZ Username and/or Password is empty"}))
            << user << "/" << password;
    }
    EXPECT_EQ(qrz.Pending(), 0);

    // A working session and a filled record come first. Without them the later calls could stay
    // quiet just for want of a key or a picture, and the test would say nothing about the switch.
    qrz.MyUsername = "xx1aa";
    qrz.MyPassword = kPassword;
    Login();
    Lookup("QA1ABC");
    const int requests = int(server.Requests.size());
    // Starts as true so that false afterwards can only come from the callback, called with the new
    // value.
    bool used = true;
    qrz.OnUseQRZ = [&](bool v) { used = v; };
    qrz.SetUseQRZ(false);
    EXPECT_FALSE(used);
    events.clear();
    qrz.Open();
    Lookup("QA2DEF");
    qrz.DownloadImage();
    // Gives a request sent by mistake time to arrive before the requests are counted.
    Settle();
    EXPECT_TRUE(events.isEmpty()) << events.join(" | ").toStdString();
    EXPECT_EQ(server.Requests.size(), requests);
    // The one login is the good one above; the three incomplete attempts never reached the
    // service.
    EXPECT_EQ(service.Logins, 1);
}

TEST_F(QRZLookupTest, AFullAnswerFillsEveryField)
{
    // The engine keeps only a pointer to this local object, which supplies the range text. The own
    // locator must be set for a range to be worked out.
    TDXSpots spots;
    spots.SetMyLocator("JO31");
    qrz.DXSpots = &spots;
    Login();
    events.clear();
    Lookup("QA1ABC/P");
    EXPECT_EQ(events, QStringList({"Request 1 QRZ Request OK", "Info 1"}));
    EXPECT_EQ(service.LookedUp, QStringList{"QA1ABC"}) << "the portable suffix is not sent";
    ASSERT_TRUE(qrz.RequestSuccess());
    // A reference to the engine's own record, not a snapshot: the next lookup changes what it
    // shows. The checks through r therefore all stand before that lookup.
    const TQRZRecord& r = qrz.QRZRecord();
    // Paired with the expected values by position, so a new field needs its value at the same
    // place below. Numbers and flags are turned into text to let one loop compare them all; the
    // label names the field that differs.
    const std::pair<const char*, QString> fields[] = {
        {"Call", r.Call},
        {"Count", QString::number(r.Count)},
        {"Aliases", r.Aliases},
        {"DXCC", QString::number(r.DXCC)},
        {"FirstName", r.FirstName()},
        {"stored first name", r.StoredFirstName()},
        {"Name", r.Name},
        {"Addr1", r.Addr1},
        {"Addr2", r.Addr2},
        {"State", r.State},
        {"Zip", r.Zip},
        {"Country", r.Country},
        {"Grid", r.Grid},
        {"County", r.County},
        {"Qslmgr", r.Qslmgr},
        {"QSLInfo", r.QSLInfo()},
        {"EMail", r.EMail},
        {"URL", r.URL},
        {"Image", r.Image},
        {"Imageinfo", r.Imageinfo},
        {"MQSL", r.MQSL},
        {"CQZone", r.CQZone()},
        {"ITUZone", r.ITUZone()},
        {"LoTW", r.LoTW ? "yes" : "no"},
        {"Success", r.Success ? "yes" : "no"},
    };
    // Some values are derived, not copied. The manager text "QSL VIA QA5XX. OR LOTW" yields the
    // bare call QA5XX, without its full stop, and zones have two digits, as in "05". FirstName()
    // gives "Jim" while the stored first name stays "JAMES ROBERT".
    const QString expected[] = {
        "QA1ABC", "1", "QA1ABD,QA9ABC", "291", "Jim", "JAMES ROBERT", "O'Brien & Sons", "12 Harbour Road",
        "Port Example", "MA", "01234", "United States", "FN42ab", "Essex", "QSL VIA QA5XX. OR LOTW", "QA5XX",
        "qa1abc@example.org", "https://example.org/qa1abc", server.BaseUrl() + "/pictures/qa1abc.jpg",
        "150:200:9000", "1", "05", "08", "yes", "yes",
    };
    static_assert(std::size(fields) == std::size(expected));
    for (size_t i = 0; i < std::size(fields); ++i)
        EXPECT_EQ(fields[i].second, expected[i]) << fields[i].first;
    // Taken from the same spot engine instead of being written out, so the test does not depend on
    // how the text is worded. The check for empty keeps the comparison below from passing on two
    // empty texts.
    const QString range = spots.GetRangeAndPathText("FN42ab");
    ASSERT_FALSE(range.isEmpty());
    EXPECT_EQ(r.RangeAndBearing(), range);
    // The name line uses the stored first name, not "Jim". An empty line sets the address apart
    // from the QSL text, and the range follows the grid on the last line.
    EXPECT_EQ(r.AllInfo(), "JAMES ROBERT O'Brien & Sons\r\n12 Harbour Road\r\nPort Example\r\nMA 01234\r\n"
                           "United States\r\n\r\nQSL VIA QA5XX. OR LOTW\r\nFN42ab " + range);

    // Without the spot engine there is no range text; a failed lookup empties the record.
    qrz.DXSpots = nullptr;
    // Another call is needed here, because asking for the one already in the record sends nothing.
    Lookup("QA2DEF");
    EXPECT_EQ(qrz.QRZRecord().Call, "QA2DEF");
    EXPECT_TRUE(qrz.QRZRecord().RangeAndBearing().isEmpty());
    events.clear();
    Lookup("QA1XYZ");
    EXPECT_EQ(events, QStringList({"Request 0 QRZ Error: Not found: QA1XYZ", "Info 0"}));
    EXPECT_FALSE(qrz.RequestSuccess());
    EXPECT_TRUE(qrz.QRZRecord().Call.isEmpty());
    EXPECT_FALSE(qrz.QRZRecord().Success);
    // The requested call survives the failure although Call is emptied, so the two must not be
    // used for one another.
    EXPECT_EQ(qrz.QRZRecord().CallsignRequest(), "QA1XYZ");
    EXPECT_TRUE(qrz.SessionStarted()) << "a call not found does not end the session";
}

// A lookup is skipped when the record already holds the call. The suffix is removed before
// comparing, so QA1ABC/P matches QA1ABC. The caller still gets its "Request 1", but with no text
// and without an Info event.
TEST_F(QRZLookupTest, TheSameCallAgainSendsNothing)
{
    Login();
    Lookup("QA1ABC");
    const int lookups = service.Lookups;
    events.clear();
    Lookup("QA1ABC/P");
    EXPECT_EQ(service.Lookups, lookups);
    EXPECT_EQ(events, QStringList{"Request 1"});

    // After a failure the record holds no call, so the same call is asked again.
    Lookup("QA1XYZ");
    events.clear();
    Lookup("QA1XYZ");
    // Both lookups of QA1XYZ were sent, the one before events.clear() and the one after it.
    EXPECT_EQ(service.Lookups, lookups + 2);
    EXPECT_EQ(events, QStringList({"Request 0 QRZ Error: Not found: QA1XYZ", "Info 0"}));
}

// Two lookups are under way together and their answers are released in both orders. Whichever
// arrives first, the record must end with the call asked for last.
TEST_F(QRZLookupTest, OnlyTheNewestLookupCounts)
{
    Login();
    for (const bool newerFirst : {true, false}) {
        // Holding is off for this lookup so that it can finish. It is needed because the second
        // pass begins with QA2DEF, which the first pass left in the record: the request would be
        // skipped and two held requests would never come together.
        server.HoldIf = nullptr;
        Lookup("QA1XYZ"); // not found: the record holds no call
        server.HoldIf = [](const FakeWebRequest& r) { return r.Target.contains("callsign="); };
        events.clear();
        qrz.QRZRecord().SetCallsignRequest(newerFirst ? "QA1ABC" : "QA2DEF");
        qrz.Request();
        qrz.QRZRecord().SetCallsignRequest(newerFirst ? "QA2DEF" : "QA1ABC");
        qrz.Request();
        // Both requests must have reached the server before either is released, or the answers
        // would not compete.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return server.Held() == 2; }, 20000));
        // In the first pass index 1 is the newer request and its answer goes out first; the older
        // one follows from index 0. In the second pass the older goes first, and the newer then
        // moves up to index 0.
        server.ReleaseHeld(newerFirst ? 1 : 0);
        server.ReleaseHeld(0);
        Settle();
        const char* newer = newerFirst ? "QA2DEF" : "QA1ABC";
        EXPECT_EQ(qrz.QRZRecord().Call, newer) << newerFirst;
        // The outdated answer is dropped without any event, whether it comes before or after the
        // newer one.
        EXPECT_EQ(events, QStringList({"Request 1 QRZ Request OK", "Info 1"})) << "one answer handled";
    }
}

// The service rejects an expired key, the engine logs in again by itself and repeats the lookup,
// and the caller sees one result. Only the last two events are compared, since the texts of the
// new login may come before them.
TEST_F(QRZLookupTest, ATimedOutSessionIsRenewedOnceForTheLookup)
{
    Login();
    Lookup("QA1ABC");
    ASSERT_EQ(service.Logins, 1);

    service.ExpireSessions();
    events.clear();
    Lookup("QA2DEF");
    EXPECT_EQ(service.Logins, 2);
    // QA2DEF appears twice: once with the expired key and once with the new one.
    EXPECT_EQ(service.LookedUp, QStringList({"QA1ABC", "QA2DEF", "QA2DEF"}));
    EXPECT_EQ(qrz.QRZRecord().Call, "QA2DEF");
    EXPECT_TRUE(qrz.SessionStarted());
    EXPECT_EQ(events.mid(events.size() - 2), QStringList({"Request 1 QRZ Request OK", "Info 1"}));

    // Keys that time out at once: one new login, one retry, one reported failure.
    service.KeyLifetime = 0;
    service.ExpireSessions();
    events.clear();
    Lookup("QA1ABC");
    EXPECT_EQ(service.Logins, 3);
    // The three lookups so far, plus one try and one retry. The retry is not renewed again, which
    // is what keeps a service with short-lived keys from causing an endless loop.
    EXPECT_EQ(service.LookedUp.size(), 5);
    EXPECT_EQ(events.filter(QRegularExpression("^Request")).size(), 1) << events.join(" | ").toStdString();
    EXPECT_EQ(events.mid(events.size() - 2), QStringList({"Request 0 QRZ Error: Session Timeout", "Info 0"}));
    EXPECT_FALSE(qrz.SessionStarted());

    // An unknown key (the service restarted) is renewed the same way.
    service.KeyLifetime = -1;
    service.ExpireSessions();
    Login();
    // Answers on the same server from here on, but did not issue the key the engine has just
    // received from the other service. Its counters start afresh, hence one login and two lookups
    // below.
    FakeLookupService restarted(server);
    restarted.Password = kPassword;
    restarted.AnswerFolder = FakeLookupService::SampleFolder();
    events.clear();
    Lookup("QA2DEF");
    EXPECT_EQ(restarted.Logins, 1);
    EXPECT_EQ(restarted.LookedUp, QStringList({"QA2DEF", "QA2DEF"}));
    EXPECT_EQ(events.mid(events.size() - 2), QStringList({"Request 1 QRZ Request OK", "Info 1"}));
}

// Tries each kind of failure on a lookup and on a login. Each must end in exactly two events, with
// a reason the user can understand and nothing of the request's address.
TEST_F(QRZLookupTest, BadAnswersGiveAClearMessage)
{
    testsupport::ManualTimers timers;
    // Port 0 lets the system pick a free port. Its number is read while the server listens; after
    // close() nothing answers there, so connecting is refused at once.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString refusedHost = QStringLiteral("https://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    // An answer is set only where the service replies at all. The refused and silent cases leave
    // it empty and fail through the host or the server instead. The reason is a part of the
    // message, so the refused case can stop before the port number, which varies.
    struct Case {
        const char* name;
        std::optional<FakeWebResponse> answer;
        bool silent;
        bool refused;
        const char* reason;
    };
    const Case cases[] = {
        {"server error", FakeWebResponse{500, "Internal Server Error", {}, "oops", -1}, false, false, "HTTP 500"},
        {"empty", FakeWebResponse{200, "OK", {}, {}, -1}, false, false, "empty answer"},
        {"web page", FakeWebResponse{200, "OK", {}, "<html><body>Down for maintenance</body></html>", -1}, false, false,
         "web page"},
        // No real answer comes near 1 MiB; a bigger one is not read, let alone decoded.
        {"too large", FakeWebResponse{200, "OK", {}, QByteArray(1024 * 1024 + 1, '&'), -1}, false, false,
         "the answer is larger than 1 MiB"},
        {"refused", std::nullopt, false, true, "host 127.0.0.1 refused the connection on port "},
        {"time-out", std::nullopt, true, false, "no answer in time"},
    };
    for (const Case& c : cases) {
        // A good session first, so the lookup goes out with a key.
        service.BadAnswer.reset();
        // Undoes what the previous case changed; otherwise this login would fail for the old
        // reason.
        server.Silent = false;
        qrz.XMLHost = server.BaseUrl();
        Login();
        ASSERT_TRUE(qrz.SessionStarted()) << c.name;

        service.BadAnswer = c.answer;
        server.Silent = c.silent;
        if (c.refused)
            qrz.XMLHost = refusedHost;
        // The lookup goes first, while the session is open. The failed login ends the session, so
        // the other order would leave the lookup without a key.
        for (const bool login : {false, true}) {
            events.clear();
            const auto sentBefore = server.Requests.size();
            if (login) {
                qrz.Open();
            } else {
                qrz.QRZRecord().SetCallsignRequest("QA2DEF");
                // An empty Call makes sure that the lookup is really sent and not answered from
                // the record.
                qrz.QRZRecord().Call.clear();
                qrz.Request();
            }
            if (c.silent) {
                // The clock may be moved only once the request is out. Comparing with sentBefore
                // keeps an earlier request from being taken for this one.
                ASSERT_TRUE(testsupport::WaitUntil(
                    [&] {
                        return server.Requests.size() > sentBefore
                            && server.Requests.last().Target.contains(login ? "username=" : "callsign=");
                    },
                    20000));
                // Moves the test's timers by the full limit, so the time-out comes without a real
                // wait.
                timers.Advance(TQRZInterface::kTimeoutMs);
            }
            Settle();
            // Stops the test on a wrong count, because both entries are read by index below.
            ASSERT_EQ(events.size(), 2) << c.name << " " << login << ": " << events.join(" | ").toStdString();
            if (login) {
                EXPECT_TRUE(events[0].startsWith("TestButton 0 QRZ login failed: ")) << events[0].toStdString();
                EXPECT_TRUE(events[1].startsWith("Session 0 QRZ login failed: ")) << events[1].toStdString();
                EXPECT_FALSE(qrz.SessionStarted());
            } else {
                EXPECT_TRUE(events[0].startsWith("Request 0 QRZ lookup failed: ")) << events[0].toStdString();
                EXPECT_EQ(events[1], "Info 0");
                EXPECT_FALSE(qrz.QRZRecord().Success);
            }
            EXPECT_TRUE(events[0].contains(c.reason)) << c.name << ": " << events[0].toStdString();
            // The host may be named; the path and query (which hold the login) never.
            EXPECT_FALSE(events[0].contains("/xml") || events[0].contains(u'?') || events[0].contains(u'='))
                << events[0].toStdString();
        }
    }
}

// Checks both ends: the service decodes exactly the password that was set, and no event or log
// message contains it, plain or encoded. The steps between pass through success, a refused login
// and a refused host, to collect texts from each.
TEST_F(QRZLookupTest, ThePasswordArrivesExactlyAndShowsNowhere)
{
    Login();
    ASSERT_TRUE(qrz.SessionStarted());
    EXPECT_EQ(service.PasswordsSeen, QStringList{kPassword});
    const QByteArray target = server.Requests.first().Target;
    EXPECT_TRUE(target.contains(";password=" + platform::PercentEncode(kPassword) + ";agent=")) << target.constData();
    Lookup("QA1ABC");
    // The wrong password contains the right one, so the search below finds a leak of either.
    qrz.MyPassword = kPassword + "x";
    Login();
    qrz.XMLHost = "http://192.0.2.1"; // plain http away from the own machine: refused before sending
    Login();
    Lookup("QA2DEF");

    const QString encoded = QString::fromLatin1(platform::PercentEncode(kPassword));
    // With nothing collected the loop would pass without checking anything.
    ASSERT_FALSE(events.isEmpty());
    ASSERT_FALSE(Messages().isEmpty()) << "the log was captured";
    for (const QString& m : events + Messages()) {
        EXPECT_FALSE(m.contains(kPassword)) << m.toStdString();
        EXPECT_FALSE(m.contains(encoded)) << m.toStdString();
        EXPECT_FALSE(m.contains("se;cr")) << m.toStdString();
    }
}

TEST(QRZSettings, TheQRZSectionRoundTripsWithDefaults)
{
    testsupport::TempFolders temp;
    TQRZInterface fresh;
    // An empty file stands for a first start: the service is off and both hosts take their
    // defaults.
    platform::TMemIniFile empty;
    ReadQRZSettings(fresh, empty);
    EXPECT_FALSE(fresh.UseQRZ());
    EXPECT_EQ(fresh.XMLHost, TQRZInterface::kDefaultXMLHost);
    EXPECT_EQ(fresh.WebHost, TQRZInterface::kDefaultWebHost);
    EXPECT_TRUE(fresh.XMLHost.startsWith("https://"));

    TQRZInterface set;
    // Values such as true for the switch and a plain http host differ from the defaults, so a
    // setting lost on the way would show after reading back.
    set.SetUseQRZ(true);
    set.MyUsername = "xx1aa";
    set.MyPassword = kPassword;
    set.ImmediateLookup = true;
    set.XMLHost = "http://127.0.0.1:8080";
    set.WebHost = "https://pages.example";
    platform::TMemIniFile ini;
    WriteQRZSettings(set, ini);
    // Fixes the key names and their order in the file. Renaming a key would lose that setting from
    // files already saved.
    EXPECT_EQ(ini.ReadSection("QRZ"),
              QStringList({"UseQRZInterface", "Username", "Password", "ImmediateLookup", "XMLHost", "WebHost"}));
    TQRZInterface back;
    ReadQRZSettings(back, ini);
    EXPECT_TRUE(back.UseQRZ());
    EXPECT_EQ(back.MyUsername, "xx1aa");
    EXPECT_EQ(back.MyPassword, kPassword);
    EXPECT_TRUE(back.ImmediateLookup);
    EXPECT_EQ(back.XMLHost, "http://127.0.0.1:8080");
    EXPECT_EQ(back.WebHost, "https://pages.example");
    // The page address is the web host, "/db/" and the call. Without a call there is no address at
    // all, rather than one that ends in "/db/".
    EXPECT_EQ(back.PageAddress("QA1XYZ"), "https://pages.example/db/QA1XYZ");
    EXPECT_TRUE(back.PageAddress("").isEmpty());
}
