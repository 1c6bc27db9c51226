/*
 * Checks what a logbook lists and answers when it is searched: the grid's filters, the search for
 * a typed call, the worked-before look-up and the call index built in the background. The fixture
 * plays the grid: the log's callbacks fill and empty rows, so a test opens a log with OpenWith,
 * sets LogFilter, calls FilterQSOs or FindQSOs, and compares rows or Calls() with the lines it
 * expects, newest first. Status texts are read from events. Later steps of a test build on the log
 * and filter left by earlier ones, so their order matters.
 */
#include "tests/logbook/LogbookFixture.h"

#include "tests/support/LogbookSample.h"

#include <QElapsedTimer>
#include <QThread>

using logtest::LogbookTest;
using logtest::QSO;

namespace {

class LogSearchTest : public LogbookTest {
protected:
    LogSearchTest()
    {
        // The row number must equal the count of rows held so far. A listing that starts again at
        // row 0 without a clear, or skips a row, fails here and not only in a later comparison.
        log.OnLogbookAdd = [this](int index, int row) {
            EXPECT_EQ(row, int(rows.size()));
            rows.push_back(log.LogBook()[index]);
        };
        log.OnLogbookClear = [this] { rows.clear(); ++clears; };
        log.OnLogbookAutoSize = [this] { ++autoSizes; };
    }

    QStringList Calls() const
    {
        // Field 3 is the worked call, after own call, date and time.
        QStringList calls;
        for (const QString& r : rows)
            calls << r.section(u';', 3, 3);
        return calls;
    }

    // Whole lines and not only calls, so two QSOs with one call can still be told apart by date.
    std::vector<QString> rows;
    int clears = 0, autoSizes = 0;
};

} // namespace

TEST_F(LogSearchTest, GridShowsTheNewestThousandUnlessACallFilterIsSet)
{
    QStringList lines;
    const QDate first(2019, 1, 1);
    // Ten QSOs a day at 100-second-digit steps keep date and time rising with i: 1234 falls 123
    // days after the first date at 000400. The last line is thus the newest, and the calls split
    // into 1200 with XX2A and 300 with XX3B.
    for (int i = 0; i < 1500; ++i)
        lines << QSO(QString(i < 1200 ? "XX2A%1" : "XX3B%1").arg(i, 4, 10, QChar('0')),
                     first.addDays(i / 10).toString("yyyyMMdd"), QString("%1").arg(i % 10 * 100, 6, 10, QChar('0')),
                     "20m", "CW");
    OpenWith(lines);
    EXPECT_EQ(rows.size(), 1000u) << "Open shows the most recent";
    EXPECT_EQ(rows.front(), log.LogBook().back()) << "newest first";
    EXPECT_EQ(autoSizes, 1);

    // A call filter lists each match, 1200 here, past the thousand that limits the unfiltered
    // grid.
    log.LogFilter.Call = "XX2";
    log.FilterQSOs(false);
    EXPECT_EQ(rows.size(), 1200u);
    log.LogFilter.Call = "X"; // one character filters nothing
    log.FilterQSOs(false);
    EXPECT_EQ(rows.size(), 1000u);
    // Zero means no limit, so the 1500 lines all appear; the one-character filter is still set and
    // still filters nothing.
    log.MaxQSOs = 0;
    log.FilterQSOs(false);
    EXPECT_EQ(rows.size(), 1500u);

    // Counting clears shows that the call leaves the grid alone; equal rows alone would not, as a
    // clear followed by the same listing gives them too.
    const int before = clears;
    log.FilterQSOs(true); // the grid's cell editor is still open
    EXPECT_EQ(clears, before);
}

TEST_F(LogSearchTest, FiltersMatchOnlyAtTheirField)
{
    // The last line is the newest but belongs to own call XX9ZZ. It must stay out of each result,
    // which is why the XX2B filter below finds XX2BB once and not twice.
    OpenWith({
        QSO("XX2BB", "20190312", "143205", "20m", "SSB", "nice"),
        QSO("XX2BC", "20190401", "100000", "40m", "CW"),
        QSO("XX19A", "20180105", "120000", "20m", "FT8"),
        QSO("XX1AB", "20190315", "101900", "20m", "CW"),
        QSO("XX2BB", "20200312", "143205", "20m", "SSB", {}, "XX9ZZ"),
    });
    struct Case {
        void (*set)(TLogFilter&);
        QStringList calls;
    };
    // The CallToFind case has to stay last: the checks after the loop read the call filter and
    // panel call that it leaves behind.
    const Case cases[] = {
        {[](TLogFilter& f) { f.QSODate = "2019"; }, {"XX2BC", "XX1AB", "XX2BB"}},
        {[](TLogFilter& f) { f.QSODate = "201903"; }, {"XX1AB", "XX2BB"}},
        // "19" occurs in the date before the call field, "1A" inside the own call.
        {[](TLogFilter& f) { f.Call = "19"; }, {}},
        {[](TLogFilter& f) { f.Call = "XX1A"; }, {}},
        {[](TLogFilter& f) { f.Call = "XX2B"; }, {"XX2BC", "XX2BB"}},
        {[](TLogFilter& f) { f.TimeOn = "1432"; }, {"XX2BB"}},
        {[](TLogFilter& f) { f.Band = "20m"; f.Mode = "CW"; }, {"XX1AB"}},
        {[](TLogFilter& f) { f.Comment = "NIC"; }, {"XX2BB"}},
        {[](TLogFilter& f) { f.CallToFind = "XX2BC"; }, {"XX2BC"}},
    };
    for (const Case& c : cases) {
        // Without this the fields set by one case would narrow the next.
        log.LogFilter.Clear();
        c.set(log.LogFilter);
        log.FilterQSOs(false);
        EXPECT_EQ(Calls(), c.calls);
    }
    // A searched call stays as the grid's call filter.
    EXPECT_EQ(log.LogFilter.Call, "XX2BC");
    EXPECT_EQ(log.LogPanelCallsign, "XX2BC");

    log.LogGridHeaderClear();
    EXPECT_TRUE(log.LogFilter.Call.isEmpty());
    EXPECT_TRUE(log.LogPanelCallsign.isEmpty());
}

TEST_F(LogSearchTest, FieldFiltersIncludingReports)
{
    TLogRecord r;
    // Builds a line through the record's setters for fields QSO() is not given here. Sent and
    // received report get the same value, so each report filter can be tested on the same two
    // lines.
    auto line = [&](const char* call, const char* rst, const char* stx, const char* cont, const char* state) {
        r.ExplodeQSOLine(QSO(call, "20190312", "143205", "20m", "SSB"));
        r.SetRSTSent(rst);
        r.SetRSTRcvd(rst);
        r.SetSTX(stx);
        r.SetContAsString(cont);
        r.SetState(state);
        return r.QSOLine();
    };
    OpenWith({line("XX2AA", "59", "001", "EU", "MA"), line("XX2BB", "57", "002", "NA", "ma")});
    // Letter case counts differently by field: continent "na" finds the line with NA, while state
    // "MA" leaves out the one with "ma".
    const std::pair<void (*)(TLogFilter&), QStringList> cases[] = {
        {[](TLogFilter& f) { f.RSTSent = "57"; }, {"XX2BB"}},
        {[](TLogFilter& f) { f.RSTRcvd = "59"; }, {"XX2AA"}},
        {[](TLogFilter& f) { f.STX = "001"; }, {"XX2AA"}},
        {[](TLogFilter& f) { f.Continent = "na"; }, {"XX2BB"}},
        {[](TLogFilter& f) { f.State = "MA"; }, {"XX2AA"}},
    };
    for (const auto& [set, calls] : cases) {
        log.LogFilter.Clear();
        set(log.LogFilter);
        log.FilterQSOs(false);
        EXPECT_EQ(Calls(), calls);
    }
}

TEST_F(LogSearchTest, WorkedBefore)
{
    OpenWith({QSO("XX2BB", "20190312", "143205", "20m", "CW")});
    struct Case {
        const char* call;
        TBand band;
        TModeType mode;
        bool worked;
    };
    // Names the step in each failure, since the same look-up is asked again after the log changes.
    auto check = [&](std::initializer_list<Case> cases, const char* when) {
        for (const Case& c : cases)
            EXPECT_EQ(log.SearchLog(c.call, c.band, c.mode), c.worked)
                << when << ": " << c.call << " " << int(c.band) << " " << int(c.mode);
    };
    // The call matches in either letter case, but band and mode must both agree. mtAll is no
    // wildcard here: it finds nothing while the mode counts.
    check({{"XX2BB", TBand::bd20, TModeType::mtCW, true},
           {"xx2bb", TBand::bd20, TModeType::mtCW, true},
           {"XX2BB", TBand::bd20, TModeType::mtPhone, false},
           {"XX2BB", TBand::bd40, TModeType::mtCW, false},
           {"XX2BB", TBand::bd20, TModeType::mtAll, false}},
          "open");

    log.LogRecord.ExplodeQSOLine(QSO("XX2BB", "20190313", "100000", "20m", "SSB"));
    ASSERT_TRUE(log.AddQSO());
    log.LogRecord.ExplodeQSOLine(QSO("XX3CC", "20190313", "100100", "20m", "FM"));
    ASSERT_TRUE(log.AddQSO());
    check({{"XX2BB", TBand::bd20, TModeType::mtPhone, true},
           {"XX3CC", TBand::bd20, TModeType::mtPhone, false}, // FM is class D
           {"XX3CC", TBand::bd20, TModeType::mtDigital, true}},
          "after AddQSO");

    // Band only, right after AddQSO as well.
    log.SearchLogBandAndMode = false;
    // The own call goes away and back after the flag changes, so the checks below cover a QSO
    // logged before the change (XX3CC) as well as one logged after it (XX4DD).
    log.SetMyCall("XX1AB");
    log.SetMyCall("XX1AA");
    log.LogRecord.ExplodeQSOLine(QSO("XX4DD", "20190314", "100000", "15m", "FT8"));
    ASSERT_TRUE(log.AddQSO());
    // With the mode left out, XX3CC logged in FM counts for mtPhone too, and mtAll now finds
    // XX4DD. The band still has to match.
    check({{"XX3CC", TBand::bd20, TModeType::mtPhone, true},
           {"XX4DD", TBand::bd15, TModeType::mtCW, true},
           {"XX4DD", TBand::bd15, TModeType::mtAll, true},
           {"XX4DD", TBand::bd20, TModeType::mtCW, false}},
          "band only");

    // An edit moves the QSO to another band at once.
    log.SearchLogBandAndMode = true;
    log.BuildCallBook();
    // EditQSO takes a position in the book, so the line is looked up instead of assuming where
    // logging put it. Only one line contains XX3CC at this point.
    const int at = int(std::find_if(log.LogBook().begin(), log.LogBook().end(),
                                    [](const QString& l) { return l.contains("XX3CC"); }) -
                       log.LogBook().begin());
    log.EditQSO(at);
    log.LogRecord.SetBandAsString("17m");
    ASSERT_TRUE(log.SaveQSO());
    // Both halves matter: the old band must be forgotten as well as the new one found.
    check({{"XX3CC", TBand::bd20, TModeType::mtDigital, false}, {"XX3CC", TBand::bd17, TModeType::mtDigital, true}},
          "after an edit");

    // Keys longer than the probe's own buffer.
    const QByteArray longCall = "XX5EE/" + QByteArray(70, 'P');
    log.LogRecord.ExplodeQSOLine(QSO(longCall, "20190315", "100000", "20m", "CW"));
    ASSERT_TRUE(log.AddQSO());
    // The call is 76 characters long, 6 and then 70. The lower-case copy is a temporary that lives
    // until this whole statement ends, so its pointer is valid only inside the check.
    check({{longCall.constData(), TBand::bd20, TModeType::mtCW, true},
           {longCall.toLower().constData(), TBand::bd20, TModeType::mtCW, true},
           {longCall.constData(), TBand::bd20, TModeType::mtPhone, false}},
          "a long call");
}

TEST_F(LogSearchTest, FindQSOsListsTheCallAndReportsWhatTheLogKnows)
{
    TLogRecord r;
    r.ExplodeQSOLine(QSO("XX2BB", "20190312", "143205", "20m", "SSB"));
    r.SetName("Bob");
    // Taken before r is filled again for the older QSO.
    const QString newer = r.QSOLine();
    r.ExplodeQSOLine(QSO("XX2BB", "20180101", "100000", "20m", "CW"));
    r.SetName("Robert");
    r.SetIOTA("EU-005");
    OpenWith({newer, r.QSOLine(), QSO("XX2BBA", "20170101", "100000", "40m", "CW"), QSO("XX3CC", "20190101", "1000", "20m", "CW")});
    std::optional<TLogInfo> info;
    log.OnLogInfo = [&](const TLogInfo& i) { info = i; };

    log.LogFilter.CallToFind = "XX2BB";
    log.LogFilter.BandToFind = "20m";
    log.LogFilter.ModeToFind = "CW";
    log.FindQSOs();
    // The list takes calls that begin with the text, so XX2BBA is in it, while the report counts
    // only the exact call: three rows, but "2 QSOs".
    EXPECT_EQ(Calls(), QStringList({"XX2BB", "XX2BB", "XX2BBA"}));
    EXPECT_EQ(events.last(), "2 QSOs with XX2BB -- worked before on 20m CW");
    // Shorter forms for a narrow status line keep count, band and mode.
    EXPECT_EQ(log.SearchReportForms(),
              QStringList({"2 QSOs with XX2BB -- worked before on 20m CW", "2 QSOs with XX2BB -- worked on 20m CW",
                           "2 QSOs -- worked before on 20m CW", "2 QSOs -- worked on 20m CW"}));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->FName, "Bob") << "the newest value wins";
    // The newer QSO has no IOTA, so the older one supplies it: the newest value is chosen field by
    // field, not from one line.
    EXPECT_EQ(info->FIOTA, "EU-005");

    info.reset();
    log.LogFilter.CallToFind = "XX2BBA";
    log.LogFilter.ModeToFind = "SSB";
    log.FindQSOs();
    // XX2BBA was worked on 40m only, so 20m, still set from the search above, is new and the
    // report names no mode. The full text ends in a space that the shortest form lacks.
    EXPECT_EQ(events.last(), "1 QSO with XX2BBA -- new on 20m ");
    EXPECT_EQ(log.SearchReportForms(), QStringList({"1 QSO with XX2BBA -- new on 20m ", "1 QSO -- new on 20m"}));
    EXPECT_TRUE(info.has_value());

    // Emptied before the search, so that a value left from the previous one cannot pass for a new
    // report.
    info.reset();
    log.LogFilter.CallToFind = "XX9";
    log.FindQSOs();
    EXPECT_EQ(events.last(), "0 QSOs with XX9 -- new on 20m ");
    EXPECT_FALSE(info.has_value());

    // Emptied by hand, so that the check below shows only whether the one-character search adds
    // rows.
    rows.clear();
    log.LogFilter.CallToFind = "X";
    log.FindQSOs();
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(log.SearchReportForms().isEmpty()) << "no report, no forms of one";
    log.LogFilter.CallToFind.clear();
    log.FindQSOs();
    EXPECT_EQ(rows.size(), 4u) << "an empty search shows the most recent";
}

TEST_F(LogSearchTest, TypedCallsFindWhatReadingEveryLineFindsWhateverChanged)
{
    QStringList lines = testsupport::SampleQSOLines(3000, 11);
    // Lines where the typed text also stands earlier, other stations' lines,
    // one that begins with the own call but belongs to a longer one, and a
    // damaged one.
    lines << QSO("XX1AB", "20190312", "143205", "20m", "SSB") << QSO("XX2BB", "20190313", "100000", "40m", "CW", {}, "XX9ZZ")
          << QSO("XX2BB", "20190314", "100000", "40m", "CW", {}, "XX1AAB") << "XX1AA;2019;XX2";
    OpenWith(lines);
    // The walk the look-up must agree with: every line, newest first.
    auto linear = [&](const QString& text) {
        std::vector<QString> found;
        const std::vector<QString>& book = log.LogBook();
        // The first place the text occurs must be the start of the call field: own call, then 17
        // characters for three semicolons, the 8-digit date and the 6-digit time. For XX1AA that
        // is position 22. "XX1" is first met at 0, in the own call, so it finds nothing, and a
        // line of XX1AAB has its call at 23 and drops out.
        for (auto it = book.rbegin(); it != book.rend(); ++it)
            if (it->startsWith(log.MyCall()) && it->indexOf(text) == log.MyCall().size() + 17)
                found.push_back(*it);
        return found;
    };
    QStringList typed = {"XX1", "XX1A", "2019", "XX2B", "XX2BB", "XX4DD"};
    // Every 97th sample line gives 31 calls, each typed as two characters, three characters and in
    // full.
    for (int i = 0; i < 3000; i += 97) {
        const QString call = lines[i].section(u';', 3, 3);
        typed << call.left(2) << call.left(3) << call;
    }
    auto check = [&](const char* after) {
        for (const QString& t : typed) {
            log.LogFilter.CallToFind = t;
            log.FindQSOs();
            // Compares whole lines in order, so a missing, doubled or misplaced row fails. The
            // assertion leaves only this lambda; the steps after it still run.
            ASSERT_EQ(rows, linear(t)) << after << ": " << t.toStdString();
        }
    };
    check("open");

    log.LogRecord.ExplodeQSOLine(QSO("XX4DD", "20200101", "101010", "20m", "CW"));
    ASSERT_TRUE(log.AddQSO());
    // Dated 1999 but logged after one dated 2020. The walk reads the book as it then stands, so
    // the search must follow the book's order wherever the line was put.
    log.LogRecord.ExplodeQSOLine(QSO("XX2BB", "19990101", "000000", "20m", "CW"));
    ASSERT_TRUE(log.AddQSO());
    check("two QSOs logged");

    log.EditQSO(int(log.LogBook().size()) / 2);
    log.LogRecord.SetCall("XX4DDX");
    ASSERT_TRUE(log.SaveQSO());
    // Saving with the comment "delete" removes the QSO. Each later line moves down one place, so
    // positions remembered from before would be off by one.
    log.EditQSO(3);
    log.LogRecord.SetComment("delete");
    ASSERT_TRUE(log.SaveQSO());
    check("an edit and a deletion");

    const QString adi = QDir(folder).filePath("more.adi");
    Write(("<EOH>\r\n" + TLogRecord::GetADIFRecord(QSO("XX2BBB", "20210101", "111111", "15m", "SSB")) + "\r\n").toUtf8(),
          "more.adi");
    log.ADIFImport(adi);
    // Makes sure the import really added the QSO; otherwise the check below would compare an
    // unchanged log. The typed XX2B and XX2BB must now find it.
    ASSERT_EQ(linear("XX2BBB").size(), 1u);
    check("an import");

    log.SetMyCall("XX1AAB");
    check("another own call");
    log.SetMyCall("XX1AA");
    check("the own call again");
}

// Open builds the call index on another thread; a search never waits for
// it but reads the lines while it is not ready, and a build of lines that
// changed meanwhile is thrown away.
TEST_F(LogSearchTest, TypedCallsAreAnsweredWhileTheIndexIsBuiltAndAfter)
{
    QStringList lines = testsupport::SampleQSOLines(3000, 5);
    // The last of these is the newest, but has ZZ9QQ only as its comment, so it must not be
    // listed.
    lines << QSO("ZZ9QQ", "20190312", "143205", "20m", "SSB") << QSO("ZZ9QQA", "20200101", "100000", "40m", "CW")
          << QSO("ZZ9QQ", "20210505", "120000", "15m", "FT8") << QSO("XX2BB", "20210506", "120000", "15m", "FT8", "ZZ9QQ");
    OpenWith(lines);
    // Gives up after ten seconds and returns the state found then, so a build that never ends
    // fails the test and does not hang it.
    auto waitForIndex = [&] {
        QElapsedTimer waited;
        waited.start();
        while (!log.CallIndexReady() && waited.elapsed() < 10000)
            QThread::msleep(1);
        return log.CallIndexReady();
    };
    ASSERT_TRUE(waitForIndex()) << "Open built the index without a search";
    log.LogFilter.CallToFind = "ZZ9QQ";
    log.FindQSOs();
    EXPECT_EQ(Calls(), QStringList({"ZZ9QQ", "ZZ9QQA", "ZZ9QQ"})) << "from the index";
    EXPECT_EQ(rows.front().section(u';', 1, 1), "20210505");

    // Another own call and back: the index is out of date, so this search
    // reads the lines and starts a build.
    log.SetMyCall("XX1AAB");
    log.SetMyCall("XX1AA");
    // Has to be asked before the search, which starts a build that could finish at any moment.
    ASSERT_FALSE(log.CallIndexReady());
    log.FindQSOs();
    EXPECT_EQ(Calls(), QStringList({"ZZ9QQ", "ZZ9QQA", "ZZ9QQ"})) << "from the lines";

    // Logged while that build may still run: the build read the lines
    // before it, so its index is not taken.
    log.LogRecord.ExplodeQSOLine(QSO("ZZ9QQ", "20220101", "080000", "20m", "CW"));
    ASSERT_TRUE(log.AddQSO());
    // Gives the outdated build time to end, so that its result would be there to be taken by
    // mistake. The expected rows are the same whether it has ended or not.
    QThread::msleep(50);
    log.LogFilter.CallToFind = "ZZ9QQ"; // logging showed the most recent
    log.FindQSOs();
    EXPECT_EQ(Calls(), QStringList({"ZZ9QQ", "ZZ9QQ", "ZZ9QQA", "ZZ9QQ"}));
    EXPECT_EQ(rows.front().section(u';', 1, 1), "20220101");

    ASSERT_TRUE(waitForIndex());
    log.FindQSOs();
    EXPECT_EQ(Calls(), QStringList({"ZZ9QQ", "ZZ9QQ", "ZZ9QQA", "ZZ9QQ"})) << "from the new index";
    // A QSO logged once the index stands is filed in it at once.
    log.LogRecord.ExplodeQSOLine(QSO("ZZ9QQB", "20220102", "080000", "20m", "CW"));
    ASSERT_TRUE(log.AddQSO());
    // Still ready straight after logging: the QSO was added to the standing index, with no new
    // build to wait for.
    EXPECT_TRUE(log.CallIndexReady());
    log.LogFilter.CallToFind = "ZZ9QQ";
    log.FindQSOs();
    EXPECT_EQ(Calls(), QStringList({"ZZ9QQB", "ZZ9QQ", "ZZ9QQ", "ZZ9QQA", "ZZ9QQ"}));
}

// A log without QSOs opened after one with QSOs (Log > New Log) empties the
// grid: it never goes on showing the other log's rows.
TEST_F(LogSearchTest, AnEmptyLogOpenedEmptiesTheGrid)
{
    OpenWith({QSO("XX2BB", "20190312", "143205", "20m", "SSB"), QSO("XX3CC", "20190313", "100000", "40m", "CW")});
    // Rows must be there first, or an empty grid at the end would prove nothing.
    ASSERT_EQ(Calls(), QStringList({"XX3CC", "XX2BB"}));
    log.LogFileName = "new.log";
    ASSERT_TRUE(log.NewLogFile());
    ASSERT_TRUE(log.Open());
    EXPECT_TRUE(rows.empty()) << Calls().join(' ').toStdString();
    // One for each log opened; creating the new file adds none.
    EXPECT_EQ(autoSizes, 2) << "the grid is told the rows are complete";
}
