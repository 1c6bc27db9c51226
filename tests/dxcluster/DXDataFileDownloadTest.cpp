/*
 * Runs the country-data downloader against a fake web server and checks three things: the requests
 * it sends, the result it reports and the files left installed. The fixture publishes a newer
 * cty.dat and dxccentity.dat, points the downloader at the server and records its callbacks. Tests
 * install old copies or choose a server misbehaviour first and then start a run, because the
 * server acts on those settings while the run is going. Answers arrive asynchronously, so most
 * tests wait on the recorded result before looking at the folder.
 */
#include "dxcluster/DXDataFileDownload.h"

#include "countrydata/DXCallParser.h"
#include "countrydata/DXDataFiles.h"
#include "countrydata/DXSpot.h"
#include "platform/net/WebClient.h"
#include "tests/support/DataSite.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/Pty.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>
#include <optional>

using testsupport::DataSite;
using testsupport::FakeFileService;
using testsupport::FakeWebServer;
using Mode = FakeFileService::Mode;

namespace {

// Whole seconds in UTC, because an HTTP date carries no fraction and the tests compare file times
// for equality. kOld must stay before kNew so that the published copy counts as the newer one.
const QDateTime kOld(QDate(2026, 11, 1), QTime(8, 0), Qt::UTC);
const QDateTime kNew(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);

// The last report from the downloader. Check and download share it, so the flag tells which
// callback fired.
struct Result {
    bool download; // OnDownload rather than OnCheck
    bool ok;
    QString response;
};

// Serves two kinds of test: TEST_P takes the scheme from the parameter, plain tests pass it in.
// The setup sits in the constructor path and not in SetUp(), so it also runs when a test creates
// the fixture as an ordinary object.
class DataFileDownload : public ::testing::TestWithParam<FakeWebServer::Scheme> {
public:
    explicit DataFileDownload(FakeWebServer::Scheme scheme) : site(scheme) { Init(); }
    // GetParam() is valid only inside a running parameterized test; everything else has to use the
    // constructor above.
    DataFileDownload() : site(GetParam()) { Init(); }
    // Takes back the authority registered in Init(), so that it does not carry over into later
    // tests.
    ~DataFileDownload() override { platform::SetExtraCACertificates({}); }

    void Init()
    {
        // Must come before the first request, or the https runs would meet a certificate from an
        // unknown authority.
        platform::SetExtraCACertificates(FakeWebServer::TestAuthority());
        site.Publish("cty.dat", DataSite::NewCountryList(), kNew);
        site.Publish("dxccentity.dat", DataSite::NewEntityLines(), kNew);
        d.URL = site.Server.BaseUrl();
        // Each report overwrites the previous one; the event count is what reveals a second,
        // unwanted report.
        d.OnCheck = [this](bool ok, const QString& r) {
            result = Result{false, ok, r};
            ++events;
        };
        d.OnDownload = [this](bool ok, const QString& r) {
            result = Result{true, ok, r};
            ++events;
        };
        d.OnProgress = [this](const QString& t) { progress << t; };
    }

    // Runs one download to its end. The result is not cleared first, so a second call on the same
    // fixture would return the earlier answer at once; use a new fixture for each run. After 20 s
    // without an answer the caller gets a failed result, never an empty optional.
    Result Download(bool cty = true, bool dxcc = true)
    {
        d.FDownloadCTY = cty;
        d.FDownloadDXCC = dxcc;
        d.DownloadDataFiles();
        EXPECT_TRUE(testsupport::WaitUntil([this] { return result.has_value(); }, 20000));
        return result.value_or(Result{false, false, "no answer"});
    }

    // Declared before the downloader, so it is built first and destroyed last: the server still
    // stands while the downloader goes.
    DataSite site;
    TDXDataFileDownload d;
    std::optional<Result> result;
    int events = 0;
    QStringList progress;
};

} // namespace

TEST_P(DataFileDownload, NothingInstalledFetchesBothInRangesOf32768)
{
    const Result r = Download();
    EXPECT_TRUE(r.download);
    EXPECT_TRUE(r.ok) << r.response.toStdString();
    EXPECT_EQ(site.Installed("cty.dat"), DataSite::NewCountryList());
    EXPECT_EQ(site.Installed("dxccentity.dat"), DataSite::NewEntityLines());
    EXPECT_TRUE(d.FDownloadedCTY && d.FDownloadedDXCC);
    EXPECT_EQ(d.FLastModifiedCTY, kNew);
    // The installed file carries the server's date.
    EXPECT_EQ(site.InstalledTime("cty.dat"), kNew);
    // Ranges advance by 32768 bytes and the end is capped at the file size, not at size - 1. For
    // 70000 bytes the third range starts at 65536 and would end at 98303, so it is cut to 70000
    // and brings the last 4464 bytes. The entity file fits in one range.
    const QList<QByteArray> expected{"0-32767", "32768-65535", "65536-70000",
                                     "0-" + QByteArray::number(DataSite::NewEntityLines().size())};
    EXPECT_EQ(site.Files.Ranges, expected);
    // The count is the running total after a range, so the first message already shows 32768.
    // value(0) yields an empty string if there was no progress, which fails the comparison without
    // a crash.
    EXPECT_EQ(progress.value(0), " ...downloading cty.dat: 32768 of 70000 bytes");
    EXPECT_TRUE(progress.contains(" ...downloading cty.dat: 70000 of 70000 bytes"));
    EXPECT_TRUE(progress.last().startsWith(" ...downloading dxccentity.dat:"));
}

TEST_P(DataFileDownload, ACheckOnlyAsksForTheDates)
{
    d.FDownloadCTY = true; // cleared by the check
    d.CheckDataFiles();
    ASSERT_TRUE(testsupport::WaitUntil([this] { return result.has_value(); }, 20000));
    EXPECT_FALSE(result->download);
    EXPECT_TRUE(result->ok) << result->response.toStdString();
    // One HEAD for each of the two files and no GET: the dates come from the headers alone.
    EXPECT_EQ(site.Files.Heads, 2);
    EXPECT_EQ(site.Files.Gets, 0);
    EXPECT_EQ(d.FLastModifiedCTY, kNew);
    EXPECT_EQ(d.FLastModifiedDXCC, kNew);
    EXPECT_TRUE(site.Installed("cty.dat").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Schemes, DataFileDownload,
                         ::testing::Values(FakeWebServer::Scheme::Http, FakeWebServer::Scheme::Https));

namespace {
// TestBody() is pure virtual in the test base class. An empty override makes the fixture an
// ordinary class, so a test can create a fresh server, folder and downloader for each pass of a
// loop.
class DataFileDownloadHttp : public DataFileDownload {
public:
    DataFileDownloadHttp() : DataFileDownload(FakeWebServer::Scheme::Http) {}
    void TestBody() override {}
};

struct BadServer {
    const char* name;
    Mode mode;
    const char* onlyFile; // "" = both
};
} // namespace

TEST(DataFileDownloadModes, EveryBadServerLeavesTheInstalledFilesByteIdentical)
{
    const BadServer cases[] = {
        {"range repeated", Mode::RangeRepeated, ""},
        {"zero bytes", Mode::ZeroBytes, ""},
        {"no content length", Mode::NoContentLength, ""},
        {"zero content length", Mode::ZeroLength, ""},
        {"no last modified", Mode::NoLastModified, ""},
        {"not found", Mode::NotFound, ""},
        {"dropped mid-body", Mode::DropMidBody, ""},
        {"html page for cty.dat", Mode::HtmlPage, "cty.dat"},
        {"stall", Mode::Stall, ""},
    };
    for (const BadServer& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the fixture, so that manual time is already in force when the downloader
        // is created and lasts until it is gone.
        testsupport::ManualTimers timers;
        DataFileDownloadHttp t;
        t.site.Install("cty.dat", DataSite::OldCountryList(), kOld);
        t.site.Install("dxccentity.dat", DataSite::OldEntityLines(), kOld);
        t.site.Files.FileMode = c.mode;
        t.site.Files.ModeFile = c.onlyFile;
        t.d.FDownloadCTY = t.d.FDownloadDXCC = true;
        t.d.DownloadDataFiles();
        // A stalled server never ends the run by itself. Once the request is known to be held,
        // moving the manual timers by the downloader's own timeout ends it without a real wait.
        if (c.mode == Mode::Stall) {
            ASSERT_TRUE(testsupport::WaitUntil([&] { return t.site.Server.Held() == 1; }, 20000));
            EXPECT_FALSE(t.result.has_value());
            timers.Advance(t.d.TimeoutMs);
        }
        ASSERT_TRUE(testsupport::WaitUntil([&] { return t.result.has_value(); }, 20000));
        EXPECT_TRUE(t.result->download);
        EXPECT_FALSE(t.result->ok);
        EXPECT_FALSE(t.result->response.isEmpty());
        EXPECT_EQ(t.site.Installed("cty.dat"), DataSite::OldCountryList());
        // Holds for the HTML case too, where only cty.dat is bad: a failed first file ends the run
        // before the second is replaced.
        EXPECT_EQ(t.site.Installed("dxccentity.dat"), DataSite::OldEntityLines());
        EXPECT_EQ(t.site.InstalledTime("cty.dat"), kOld);
        EXPECT_FALSE(t.d.FDownloadedCTY || t.d.FDownloadedDXCC);
        // No endless repeats (Qt itself resends a GET whose connection broke, so a few more than 3).
        EXPECT_LE(t.site.Files.Gets, 12);
    }
}

TEST(DataFileDownloadModes, AnnouncedSizesBeyondAnyCountryFileAreRefused)
{
    // Tries the limit from both sides: one byte above is refused, the limit itself is not. The 4
    // GiB case is 2^32, which would become 0 if the size were cut to 32 bits.
    const struct {
        qint64 announced;
        bool refused;
    } cases[] = {
        {TDXDataFileDownload::kMaxFileSize + 1, true},
        {qint64(4) << 30, true},
        {TDXDataFileDownload::kMaxFileSize, false}, // fetched, then found short
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.announced);
        DataFileDownloadHttp t;
        t.site.Install("cty.dat", DataSite::OldCountryList(), kOld);
        t.site.Files.AnnouncedLength = c.announced;
        t.site.Files.ModeFile = "cty.dat";
        const Result r = t.Download();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.response.contains(QStringLiteral("at most 20 MiB")), c.refused) << r.response.toStdString();
        EXPECT_EQ(r.response.contains(QString::number(c.announced)), c.refused) << r.response.toStdString();
        // The refusal rests on the announced size alone, so no GET may have been sent. At exactly
        // the limit fetching starts, and the run fails because the body is shorter than announced.
        EXPECT_EQ(t.site.Files.Gets == 0, c.refused);
        EXPECT_EQ(t.site.Installed("cty.dat"), DataSite::OldCountryList());
    }
}

TEST(DataFileDownloadModes, AServerIgnoringRangesMaySendTheWholeFileOnce)
{
    DataFileDownloadHttp t;
    t.site.Files.FileMode = Mode::RangeIgnored;
    const Result r = t.Download();
    EXPECT_TRUE(r.ok) << r.response.toStdString();
    EXPECT_EQ(t.site.Installed("cty.dat"), DataSite::NewCountryList());
    // One GET per file. With ranges honoured the same two files take four, three of them for
    // cty.dat.
    EXPECT_EQ(t.site.Files.Gets, 2);
}

TEST(DataFileDownloadModes, AFailingSecondFileKeepsTheFirst)
{
    for (const Mode mode : {Mode::DropMidBody, Mode::HtmlPage}) {
        SCOPED_TRACE(int(mode));
        DataFileDownloadHttp t;
        t.site.Install("dxccentity.dat", DataSite::OldEntityLines(), kOld);
        t.site.Files.FileMode = mode;
        t.site.Files.ModeFile = "dxccentity.dat";
        // Large enough for a second range to break off in.
        t.site.Publish("dxccentity.dat", DataSite::NewEntityLines().repeated(80), kNew);
        const Result r = t.Download();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(t.site.Installed("cty.dat"), DataSite::NewCountryList());
        EXPECT_TRUE(t.d.FDownloadedCTY);
        EXPECT_FALSE(t.d.FDownloadedDXCC);
        EXPECT_EQ(t.site.Installed("dxccentity.dat"), DataSite::OldEntityLines());
    }
}

// The new cty.dat carries the site's date, older than the look-up files made
// from the old one; the failed second file means no rebuild after the run.
TEST(DataFileDownloadModes, APartialDownloadIsUsedAfterARestart)
{
    DataFileDownloadHttp t;
    t.site.Install("cty.dat", DataSite::OldCountryList(), kOld);
    t.site.Install("dxccentity.dat", DataSite::OldEntityLines(), kOld);
    // Opens a new parser for every lookup, which stands for a program start. The first call also
    // creates the look-up files from the old list.
    const auto countryOf = [](const QString& call) {
        TDXCallParser parser;
        parser.Open();
        TDXSpot spot;
        spot.SetCall(call);
        parser.FindCountry(spot);
        return spot.CountryName;
    };
    ASSERT_EQ(countryOf("DL1ABC"), "Fed. Rep. of Germany");

    // Only the country name differs between the two lists, so the name returned for the same call
    // shows which list was read.
    QByteArray renamed = DataSite::OldCountryList();
    renamed.replace("Fed. Rep. of Germany:", "Germany:");
    t.site.Publish("cty.dat", renamed, kNew);
    t.site.Files.FileMode = Mode::NotFound;
    t.site.Files.ModeFile = "dxccentity.dat";
    const Result r = t.Download();
    ASSERT_FALSE(r.ok);
    ASSERT_EQ(t.site.Installed("cty.dat"), renamed);
    // Makes sure the awkward state is really there: going by dates alone, the look-up files would
    // seem up to date and the old name would remain.
    ASSERT_LT(t.site.InstalledTime("cty.dat"), t.site.InstalledTime("country.dat"));

    EXPECT_EQ(countryOf("DL1ABC"), "Germany");
}

TEST(DataFileDownloadModes, OnlyTheRequestedFileIsFetched)
{
    DataFileDownloadHttp t;
    const Result r = t.Download(false, true);
    EXPECT_TRUE(r.ok) << r.response.toStdString();
    EXPECT_TRUE(t.site.Installed("cty.dat").isEmpty());
    EXPECT_EQ(t.site.Installed("dxccentity.dat"), DataSite::NewEntityLines());
    // The dates of both files are asked for even when only one is to be fetched.
    EXPECT_EQ(t.site.Files.Heads, 2);
}

TEST(DataFileDownloadModes, NoAddressFailsSayingWhereToSetIt)
{
    DataFileDownloadHttp t;
    t.d.URL.clear();
    t.d.CheckDataFiles();
    // No waiting here: without an address the failure is reported before CheckDataFiles() returns.
    ASSERT_TRUE(t.result.has_value());
    EXPECT_FALSE(t.result->ok);
    EXPECT_TRUE(t.result->response.contains("Settings > DX Cluster")) << t.result->response.toStdString();
    EXPECT_FALSE(t.result->response.contains("[DataFiles]")) << "a settings page, not a key of the file";
    EXPECT_EQ(t.site.Files.Heads, 0);
}

TEST(DataFileDownloadModes, AnAbortedRunWritesNothingAndSaysNothing)
{
    DataFileDownloadHttp t;
    // Holds only the GET, so the HEAD requests pass and the abort strikes in the middle of a
    // download.
    t.site.Server.HoldIf = [](const testsupport::FakeWebRequest& r) { return r.Method == "GET"; };
    t.d.FDownloadCTY = t.d.FDownloadDXCC = true;
    t.d.DownloadDataFiles();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return t.site.Server.Held() == 1; }, 20000));
    t.d.Abort();
    EXPECT_FALSE(t.d.Running());
    t.site.Server.HoldIf = nullptr;
    // Lets the late answer to the dropped request go out; it must neither write a file nor raise
    // an event.
    t.site.Server.ReleaseHeld(0);
    // A later check runs to its end; the dropped run never reports.
    t.d.CheckDataFiles();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return t.result.has_value(); }, 20000));
    EXPECT_EQ(t.events, 1);
    EXPECT_FALSE(t.result->download);
    EXPECT_TRUE(t.site.Installed("cty.dat").isEmpty());
}

TEST(DataFileDownloadContent, OnlyBodiesThatLookLikeTheirFileMayReplaceIt)
{
    // File 0 is the country list, 1 the entity lines. The HTML page and the CALL=NAME line each
    // hold eight colons, so counting separators cannot be enough. For entity lines CRLF is
    // accepted, one bad line spoils the whole body, and blank lines alone do not count as content.
    struct Case {
        int file;
        QByteArray bytes;
        bool ok;
    } cases[] = {
        {0, DataSite::OldCountryList(), true},
        {0, "<!DOCTYPE html><html><body>Error: 1: 2: 3: 4: 5: 6: 7:</body></html>\n", false},
        {0, "CALL=NAME: 14: 27: EU: 1: 2: 3: X:\n", false},
        {0, "just some text\n", false},
        {1, DataSite::OldEntityLines(), true},
        {1, "1A=Sov Mil Order of Malta;246\r\n3A=Monaco;260\r\n", true},
        {1, "<html><body>404</body></html>\n", false},
        {1, "1A=Malta;246\nrubbish\n", false},
        {1, "\n\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TDXDataFileDownload::LooksLike(c.file, c.bytes), c.ok) << c.file << ' ' << c.bytes.left(40).constData();
}
