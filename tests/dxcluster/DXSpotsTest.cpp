/*
 * Feeds raw cluster text lines to a spot engine and checks what comes out: the DX list, the
 * band-map list, the console callback, the WWV data and the commands sent to a radio. A new engine
 * is built for each test on country data copied to a temporary folder, with the clock set to 12:30
 * UTC on 12 December 2026, so ages and dates follow from known numbers. Text enters through Add,
 * and the tests then read the engine's public lists directly or call its clear, filter and lookup
 * methods. Clock and timers are moved by separate calls, so a test of expiry moves both.
 */
#include "dxcluster/DXSpots.h"

#include "core/FTCATInterface.h"
#include "countrydata/DXDataFiles.h"
#include "tests/support/CountryDataFixture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SimulatedRadio.h"
#include "tests/support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A spot line in the cluster's columns: spotter from 7, frequency right-
// aligned in 15-26, call 27-39, comment 40-70, time 71-75.
QString SpotLine(const QString& spotter, const QString& khz, const QString& call, const QString& comment,
                 const QString& time = QStringLiteral("1208Z"))
{
    // The colon is joined on before padding, so a seven-character spotter such as QX3LP-# fills
    // the 14 columns exactly. Padding does not cut, so a longer spotter would shift every later
    // column.
    QString line = (QStringLiteral("DX de ") + spotter + u':').leftJustified(14, u' ');
    line += khz.rightJustified(10, u' ') + QStringLiteral("  ");
    line += call.leftJustified(13, u' ');
    // Padded and then cut to 31 characters, so a long comment cannot push the time away from
    // column 71.
    line += comment.leftJustified(31, u' ').left(31);
    return line + time;
}

// The day offset counts from 12 December 2026, the day the fixture's clock starts on, so -1 is the
// 11th.
QDateTime Utc(int h, int m, int dayOffset = 0)
{
    return QDateTime(QDate(2026, 12, 12).addDays(dayOffset), QTime(h, m), Qt::UTC);
}

// The folders, timers and clock are declared before the engine, so they exist before it is created
// and outlive it.
struct Engine : ::testing::Test {
    void SetUp() override
    {
        // Both data folders are prepared before the engine is created and opened. If the copy
        // fails, the ASSERT leaves SetUp and the test body is skipped, while TearDown still runs
        // and copes with a null engine.
        SetInstalledCountryDataFolder(folders.Root() + "/none");
        ASSERT_TRUE(testsupport::CopyCountryFixture(CommonDataFolder()));
        spots = std::make_unique<TDXSpots>();
        spots->Open();
        // One call adds one entry to each list. Some tests clear only the console list between
        // steps, so the two do not always line up by index.
        spots->OnUpdateTelnetGrid = [this](const QString& line, const TDXSpot& spot) {
            console << line;
            consoleCalls << spot.Call();
        };
    }
    void TearDown() override
    {
        // The engine goes first, while the lists its callback writes to still exist and before the
        // global folder setting changes back.
        spots.reset();
        SetInstalledCountryDataFolder(installed);
    }
    // Keeps the list order, so one string comparison checks both which spots are present and how
    // they are sorted.
    QString ListedCalls(const TSpotList& list) const
    {
        QStringList out;
        for (const auto& s : list)
            out << s->Call();
        return out.join(u' ');
    }
    // Opening for writing truncates the file, so a second call replaces the earlier list. A failed
    // ASSERT leaves only this helper, not the calling test.
    void WriteWanted(const QByteArray& text)
    {
        QFile f(folders.Root() + "/wanted.dat");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Read while the fixture is constructed, before SetUp overwrites the global setting, so that
    // TearDown can put the old value back.
    QString installed = InstalledCountryDataFolder();
    testsupport::TempFolders folders;
    testsupport::ManualTimers timers;
    testsupport::ManualClock clock{Utc(12, 30)};
    std::unique_ptr<TDXSpots> spots;
    QStringList console;
    QStringList consoleCalls;
};

} // namespace

TEST_F(Engine, SpotLineColumns)
{
    const QString recorded = "DX de QX3LP-#:   14010.6  SM5ABC       CW 14 dB 22 WPM CQ             1208Z";
    // Ties the helper to a recorded line. The other tests rely on the helper's columns, so a wrong
    // width should show up here first.
    ASSERT_EQ(recorded.size(), 75);
    ASSERT_EQ(SpotLine("QX3LP-#", "14010.6", "SM5ABC", "CW 14 dB 22 WPM CQ"), recorded);
    // Text after column 75 stays in the console line but must not leak into the comment field.
    spots->Add(recorded + "   JO89");
    ASSERT_EQ(spots->SpotList.Count(), 1);
    const TSpot& s = spots->SpotList.Item(0);
    EXPECT_EQ(s.Call(), "SM5ABC");
    // The line gives kHz and the spot stores whole Hz: 14010.6 becomes 14010600.
    EXPECT_EQ(s.FrequencyA, 14010600);
    // The "-#" suffix is dropped from the spotter's call.
    EXPECT_EQ(s.Spotter(), "QX3LP");
    EXPECT_EQ(s.Comment(), "CW 14 dB 22 WPM CQ");
    EXPECT_EQ(s.Band, TBand::bd20);
    EXPECT_EQ(s.ModeType, TModeType::mtCW);
    EXPECT_EQ(DecodeDateTime(s.TimeStamp), Utc(12, 8));
    EXPECT_EQ(s.ID, 1);
    EXPECT_EQ(console, QStringList{recorded + "   JO89"}) << "the line as received, trailing blanks aside";
}

TEST_F(Engine, SpotGrammar)
{
    // Being listed and being shown are separate results: a lower-case call reaches the console but
    // makes no spot, while a frequency without a dot gives neither.
    struct Row {
        QString line;
        bool listed;
        bool shown;
        QDateTime stamp; // invalid: the arrival time
    } rows[] = {
        {SpotLine("QX1AA", "14025.0", "VK2ABC", "CQ up 2"), true, true, Utc(12, 8)},
        {SpotLine("QX1AA", "14025", "VK2ABC", "no dot"), false, false, {}},
        {SpotLine("QX1AA", "10368100.0", "VK2ABC", "microwave"), false, false, {}},
        {SpotLine("QX1AA", "14025.0", "VK2ABC", "bad time", "12x8Z"), true, true, {}},
        {SpotLine("QX1AA", "14025.0", "VK2ABC", "no Z", "1208 "), true, true, {}},
        {SpotLine("QX1AA", "14025.0", "VK2ABC", "lower z", "1208z"), true, true, Utc(12, 8)},
        {SpotLine("QX1AA", "14025.0", "vk2abc", "lower-case call"), false, true, {}},
        {SpotLine("QX1AA", "14025.0", "VK2ABC", "one hour ahead", "1330Z"), true, true, Utc(13, 30)},
        {SpotLine("QX1AA", "14025.0", "VK2ABC", "later: yesterday", "1331Z"), false, true, Utc(13, 31, -1)},
    };
    // The clock stands at 12:30. 1330Z is exactly 60 minutes ahead and still counts as today, but
    // 1331Z is 61 minutes ahead and is read as yesterday's, which makes it 22 hours 59 minutes
    // old, and it is not listed.
    for (const Row& row : rows) {
        // Everything is emptied for each row, so the counts below can only be 0 or 1.
        console.clear();
        spots->SpotList.Clear();
        spots->BandmapSpotList.Clear();
        spots->Add(row.line);
        EXPECT_EQ(spots->SpotList.Count(), row.listed ? 1 : 0) << row.line.toStdString();
        EXPECT_EQ(console.size(), row.shown ? 1 : 0) << row.line.toStdString();
        if (row.listed) {
            // A time that cannot be read does not reject the spot; it takes the clock's 12:30
            // instead.
            EXPECT_EQ(DecodeDateTime(spots->SpotList.Item(0).TimeStamp), row.stamp.isValid() ? row.stamp : Utc(12, 30))
                << row.line.toStdString();
        }
    }
}

TEST_F(Engine, SpotAfterMidnightIsYesterdays)
{
    clock.Set(Utc(0, 1));
    // Read as today's, 2359Z would be almost 24 hours ahead, far over the one-hour allowance.
    // Dated the day before, it is two minutes old and so stays in both lists.
    spots->Add(SpotLine("QX1AA", "14025.0", "VK2ABC", "late", "2359Z"));
    ASSERT_EQ(spots->SpotList.Count(), 1);
    ASSERT_EQ(spots->BandmapSpotList.Count(), 1);
    EXPECT_EQ(DecodeDateTime(spots->SpotList.Item(0).TimeStamp), Utc(23, 59, -1));
}

TEST_F(Engine, SameLineTwiceAndNewerSpots)
{
    const QString line = SpotLine("QX1AA", "14025.0", "VK2ABC", "CQ");
    // The DX list keeps every live line, repeats included, while the band map holds one record for
    // a call on a band.
    spots->Add(line);
    spots->Add(line);
    EXPECT_EQ(spots->SpotList.Count(), 2);
    EXPECT_EQ(spots->BandmapSpotList.Count(), 1);
    // The 14026.0 spot replaces the 20 m record and the 7003.0 spot adds one for 40 m, so the band
    // map goes from one record to two while the DX list grows to four.
    spots->Add(SpotLine("QX2BB", "14026.0", "VK2ABC", "newer", "1220Z"));
    spots->Add(SpotLine("QX2BB", "7003.0", "VK2ABC", "other band", "1220Z"));
    EXPECT_EQ(spots->BandmapSpotList.Count(), 2);
    EXPECT_EQ(spots->BandmapSpotList.Item(0).Spotter(), "QX2BB");
    EXPECT_EQ(spots->SpotList.Count(), 4);
}

TEST_F(Engine, WwvForms)
{
    // A bulletin carries only an hour. The date comes from the clock, so the clock is moved along
    // with each report.
    clock.Set(Utc(18, 30));
    int announced = 0;
    spots->OnWWVData = [&] { ++announced; };
    spots->Add("WWV de QX9CL <18>:   SFI=70, A=4, K=1, No Storms -> No Storms");
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(spots->WWV.SFI, 70);
    EXPECT_EQ(spots->WWV.A, 4);
    EXPECT_EQ(spots->WWV.K, 1);
    EXPECT_EQ(spots->WWV.Hint, "No Storms -> No Storms");
    EXPECT_EQ(spots->WWV.LastDataAsString(), "2026-12-12 18");
    EXPECT_EQ(console.size(), 1);

    clock.Set(Utc(21, 5));
    spots->Add("WWV de QX9CL <21Z> : SFI=72, A=5, K=2, Minor");
    EXPECT_EQ(spots->WWV.LastDataAsString(), "2026-12-12 21") << "an hour with Z is taken";
    EXPECT_EQ(spots->WWV.Hint, "Minor");

    console.clear();
    // One bad digit in a value or in the hour drops the whole line, from the console too, and
    // leaves the stored 72 alone.
    spots->Add("WWV de QX9CL <22>:   SFI=7x0, A=4, K=1, No Storms");
    spots->Add("WWV de QX9CL <2x>:   SFI=70, A=4, K=1, No Storms");
    EXPECT_EQ(console.size(), 0) << "bad numbers: dropped";
    EXPECT_EQ(spots->WWV.SFI, 72);

    // 21Z arriving at 00:05 is yesterday's; the next day's 00Z follows it.
    clock.Set(Utc(0, 5, 1));
    // At 00:05 on the 13th, hour 21 is dated the 12th. That equals the stored stamp, and only a
    // later one replaces the data, so the 99 is ignored.
    spots->Add("WWV de QX9CL <21>:   SFI=99, A=1, K=1, Quiet");
    EXPECT_EQ(spots->WWV.SFI, 72) << "the same report again is not newer";
    // Hour 00 is not ahead of the clock, so it belongs to the 13th and is later than the stored
    // 21Z of the 12th.
    spots->Add("WWV de QX9CL <00>:   SFI=80, A=3, K=0, Quiet");
    EXPECT_EQ(spots->WWV.LastDataAsString(), "2026-12-13 00");

    // SH/WWV replies of any year; an older one changes nothing.
    spots->Add("12-Dec-2019 21   70   4   1 No Storms <QX1AA>");
    EXPECT_EQ(spots->WWV.SFI, 80);
    // The first engine already holds a 2026 report and would ignore one from 2025, so the accepted
    // form needs an engine with no data yet.
    TDXSpots fresh;
    fresh.Add("12-Dec-2025 21   70   4   1 No Storms <QX1AA>");
    EXPECT_EQ(fresh.WWV.LastDataAsString(), "2025-12-12 21");
    EXPECT_EQ(fresh.WWV.Hint, "No Storms");
    // The date is newer than the stored one, so only the bad number can be the reason that the
    // stamp stays on the 12th.
    fresh.Add("13-Dec-2025 21   7x   4   1 bad <QX1AA>");
    EXPECT_EQ(fresh.WWV.LastDataAsString(), "2025-12-12 21");
}

TEST_F(Engine, ShowDxRepliesByTimeAndReplyMode)
{
    int grids = 0;
    spots->OnUpdateDXSpotGrid = [&] { ++grids; };
    spots->Add(SpotLine("QX1AA", "14025.0", "VK2ABC", "live", "1225Z"));
    // Forgets redraws caused by the live spot, so that the count covers the replies alone.
    grids = 0;
    // Replies have their own layout: frequency, call, date, time, comment, then the spotter in
    // angle brackets. They carry a full date, so none has to be worked out from the clock.
    spots->Add("14025.0 JA1ABC 12-Dec-2026 1220Z CQ up 2 <QX1AA>");
    spots->Add("7003.5  ZS6ABC 12-Dec-2026 1215Z  <QX2BB>");
    spots->Add("21074.0 LU1ABC 12-Dec-2026 1210Z FT8 <QX3CC>");
    spots->Add(" 3525.0 W1AW   early 12-Dec-2026 <QX4DD>"); // no date where it belongs: shown only
    EXPECT_TRUE(spots->ShowDX());
    EXPECT_EQ(grids, 0) << "a burst of replies redraws nothing";
    // The replies arrived newest first and after the live spot, yet the list runs by time: 12:10,
    // 12:15, 12:20, 12:25.
    EXPECT_EQ(ListedCalls(spots->SpotList), "LU1ABC ZS6ABC JA1ABC VK2ABC");
    EXPECT_EQ(spots->SpotList.Item(2).Spotter(), "QX1AA");
    EXPECT_EQ(spots->SpotList.Item(2).Comment(), "CQ up 2");
    EXPECT_EQ(DecodeDateTime(spots->SpotList.Item(2).TimeStamp), Utc(12, 20));
    // Unlike a repeated live line, a repeated reply is recognised, so asking the cluster again
    // does not fill the list with copies.
    spots->Add("14025.0 JA1ABC 12-Dec-2026 1220Z CQ up 2 <QX1AA>");
    EXPECT_EQ(spots->SpotList.Count(), 4) << "the same reply twice is one spot";
    // A prompt is not a reply, so it ends the reply mode and releases the redraw that was held
    // back.
    spots->Add("QX1AA de QX9CL 12-Dec-2026 1230Z >");
    EXPECT_FALSE(spots->ShowDX());
    EXPECT_EQ(grids, 1) << "one redraw at the first other line";
    EXPECT_EQ(spots->ShowDXSpots(), 4);
    // One live line, five reply lines and the prompt make seven: the console shows the undated
    // line and the repeat as well.
    EXPECT_EQ(console.size(), 7);
}

TEST_F(Engine, WantedForms)
{
    // The list mixes line ends and three layouts. Neither the form without a 60 m field nor the
    // bare prefix makes 60 m wanted.
    WriteWanted("QY2;;80;;;;20;;;;;;\r\n"   // 80 and 20 m
                "VK;160;80;40;30;20;17;15;12;10;6;\n" // older form: no 60 m field
                "JA1\n"                                // bare prefix
                "\n"
                "zs;160;80;60;40;30;20;17;15;12;10;6;\n");
    QStringList prefixes;
    spots->LoadWantedList(folders.Root() + "/wanted.dat");
    // The blank line makes no entry. "- all -" takes index 0, so the prefixes from the file start
    // at 1.
    EXPECT_EQ(spots->WantedListPrefix(), (QStringList{"- all -", "QY2", "VK", "JA1", "zs"}))
        << "old forms are normalised with no grid listening";
    // Prefixes match by case, so "zs" covers zs6abc but not ZS6ABC. Asking for bdAll tests the
    // prefix without naming a band, which is why QY2BB passes there and fails on 40 m.
    struct Row {
        const char* call;
        TBand band;
        bool wanted;
    } rows[] = {
        {"QY2BB", TBand::bd80, true},  {"QY2BB", TBand::bd40, false}, {"QY2BB", TBand::bdAll, true},
        {"VK2ABC", TBand::bd40, true}, {"VK2ABC", TBand::bd60, false}, {"JA1XYZ", TBand::bd20, true},
        {"JA1XYZ", TBand::bd60, false}, {"ZS6ABC", TBand::bd20, false}, {"zs6abc", TBand::bd20, true},
        {"QY2BB", TBand::bd2, false},  {"F5XYZ", TBand::bd20, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(spots->IsWantedSpot(row.call, row.band), row.wanted) << row.call << " " << int(row.band);

    QStringList messages;
    spots->OnMessage = [&](const TDXSpot& s) { messages << s.Call(); };
    spots->Add(SpotLine("QX1AA", "3525.0", "QY2BB", ""));
    // QY2 is wanted on 80 and 20 m only, so this 40 m spot is listed without a mark and raises no
    // message.
    spots->Add(SpotLine("QX1AA", "7025.0", "QY2BB", ""));
    spots->Add(SpotLine("QX1AA", "7025.0", "qy2bb", "invalid but wanted"));
    EXPECT_EQ(messages, QStringList{"QY2BB"}) << "an implausible call is never completed, so never wanted";
    EXPECT_TRUE(spots->SpotList.Item(0).IsWanted);
    EXPECT_FALSE(spots->SpotList.Item(1).IsWanted);

    // Reloading marks the listed spots again.
    WriteWanted("QY2\n");
    spots->LoadWantedList(folders.Root() + "/wanted.dat");
    EXPECT_TRUE(spots->SpotList.Item(1).IsWanted);
}

TEST_F(Engine, BeaconsAndClearing)
{
    // Three ways to be a beacon: "/B" on the call, ZS6DN on 50060.0 with no other hint, and "bcn"
    // in the comment. The last line is an ordinary spot.
    spots->Add(SpotLine("QX1AA", "14100.0", "4X6TU/B", "NCDXF"));
    spots->Add(SpotLine("QX1AA", "50060.0", "ZS6DN", ""));
    spots->Add(SpotLine("QX1AA", "28200.0", "VK2ABC", "bcn loud"));
    spots->Add(SpotLine("QX1AA", "14025.0", "JA1ABC", "CQ"));
    std::vector<bool> beacons;
    for (const auto& s : spots->SpotList)
        beacons.push_back(s->IsBeacon);
    EXPECT_EQ(beacons, (std::vector<bool>{true, true, true, false}));

    // An own spot and a spot the grid hides survive every clearing.
    TSpot own;
    own.SetCall("F5XYZ");
    own.FrequencyA = 14030000;
    own.Band = TBand::bd20;
    // The own call must be set before the spot is added, since it is filled in as the spotter.
    spots->SetMyCall("F5ABC");
    // Despite its name, this call also puts the spot in the DX list and marks it as the user's
    // own.
    spots->AddSpotToBandmap(own);
    ASSERT_EQ(spots->SpotList.Last().Call(), "F5XYZ");
    EXPECT_TRUE(spots->SpotList.Last().IsMySpot);
    EXPECT_EQ(spots->SpotList.Last().Spotter(), "F5ABC");

    spots->ClearSpots(TClearSpots::clearBeacons);
    EXPECT_EQ(ListedCalls(spots->SpotList), "JA1ABC F5XYZ");
    spots->Add(SpotLine("QX1AA", "7025.0", "JA1ABC", "40 m"));
    // Clearing all removes only what the filter shows. With 20 m selected, JA1ABC on 14025.0 goes,
    // while its 40 m spot is hidden and stays.
    spots->DXSpotFilter.FilterBand = TBandFilter{TBand::bd20};
    spots->ClearSpots(TClearSpots::clearAll);
    EXPECT_EQ(ListedCalls(spots->SpotList), "F5XYZ JA1ABC") << "the own spot and the hidden 40 m spot stay";
}

TEST_F(Engine, DuplicatesOneHourLoggedAndUseless)
{
    // The survivor at 14027.0 absorbs the spots 0.5 and 2 kHz below it, but 14030.0 is 3 kHz away
    // and stands alone. The 14026.5 and 14027.0 spots share the time 12:08, so the one added later
    // wins.
    spots->Add(SpotLine("QX1AA", "14025.0", "JA1ABC", "old", "1100Z"));
    spots->Add(SpotLine("QX2BB", "14026.5", "JA1ABC", "near"));
    spots->Add(SpotLine("QX3CC", "14030.0", "JA1ABC", "3 kHz away"));
    spots->Add(SpotLine("QX4DD", "14027.0", "JA1ABC", "newest"));
    spots->Add(SpotLine("QX5EE", "7010.0", "VK2ABC", "pse qsl"));
    spots->ClearSpots(TClearSpots::clearDuplicates);
    QStringList spotters;
    for (const auto& s : spots->SpotList)
        spotters << s->Spotter();
    EXPECT_EQ(spotters, (QStringList{"QX3CC", "QX4DD", "QX5EE"})) << "the newest of each group survives";

    // The spot whose comment reads "pse qsl" is the one removed, which leaves the two JA1ABC
    // spots.
    spots->ClearSpots(TClearSpots::clearUseless);
    EXPECT_EQ(spots->SpotList.Count(), 2);

    // 11:30 is exactly 60 minutes before the clock and stays. One minute later its age is 61 and
    // it goes, while the spots from 12:08 are far too young.
    spots->Add(SpotLine("QX1AA", "14025.0", "ZS6ABC", "an hour ago", "1130Z"));
    spots->ClearSpots(TClearSpots::clearOneHour);
    EXPECT_EQ(spots->SpotList.Count(), 3) << "60 whole minutes stay";
    clock.Advance(60 * 1000);
    spots->ClearSpots(TClearSpots::clearOneHour);
    EXPECT_EQ(spots->SpotList.Count(), 2);

    // Logging marks matching spots in both lists by call, band and mode, but removes none until
    // the logged ones are cleared.
    spots->DoLogQSO("JA1ABC", TBand::bd20, TModeType::mtCW);
    EXPECT_TRUE(spots->SpotList.Item(0).IsLogged);
    // Either end of the band map may hold the marked record, so the check does not depend on its
    // order.
    EXPECT_TRUE(spots->BandmapSpotList.Item(spots->BandmapSpotList.Count() - 1).IsLogged
                || spots->BandmapSpotList.Item(0).IsLogged);
    spots->ClearSpots(TClearSpots::clearLogged);
    EXPECT_EQ(spots->SpotList.Count(), 0);
}

TEST_F(Engine, TimersStartWithTheFirstLineAndExpireSpots)
{
    int bandmap = 0, cleanup = 0;
    spots->OnBandmapChange = [&] { ++bandmap; };
    spots->OnTelnetCleanup = [&] { ++cleanup; };
    // Ten minutes pass without a callback, because no line has arrived yet to start the timers.
    timers.Advance(600000);
    EXPECT_EQ(bandmap + cleanup, 0);
    spots->Add("Disconnected");
    EXPECT_EQ(console, QStringList{"Disconnected"});
    spots->Add(SpotLine("QX1AA", "14025.0", "JA1ABC", "", "1230Z"));
    // Drops the notifications caused by adding the spot, so that only timer ticks are counted.
    bandmap = 0;
    // The clock moves before the timers, because the spot must already be over two hours old when
    // the cleanup tick comes.
    clock.Advance(121 * 60 * 1000);
    timers.Advance(300000);
    EXPECT_EQ(cleanup, 1);
    EXPECT_GE(bandmap, 5);
    EXPECT_EQ(spots->SpotList.Count(), 0) << ListedCalls(spots->SpotList).toStdString();
    EXPECT_EQ(spots->BandmapSpotList.Count(), 0);
}

TEST_F(Engine, SpotNumbersSkipZero)
{
    // The next number is 65535, the top of the 16-bit range. The one after would be 0, which is
    // skipped, so the count goes on with 1 and 2.
    spots->SetSpotCounter(65534);
    for (const char* call : {"JA1ABC", "JA2ABC", "JA3ABC"})
        spots->Add(SpotLine("QX1AA", "14025.0", call, ""));
    std::vector<int> ids;
    for (const auto& s : spots->SpotList)
        ids.push_back(s->ID);
    EXPECT_EQ(ids, (std::vector<int>{65535, 1, 2}));
}

TEST_F(Engine, IncomingFilterHidesFromTheConsoleOnly)
{
    spots->SetMyCall("JA1XYZ");
    // This setting hides spots from the user's own continent, which follows from the call set
    // above: JA2ABC is held back and VK2ABC is shown.
    spots->DXSpotFilter.ShowContinent = TCountryFilter::cfContinent;
    spots->Add(SpotLine("QX1AA", "14025.0", "JA2ABC", "same continent"));
    spots->Add(SpotLine("QX1AA", "14025.0", "VK2ABC", "other continent"));
    EXPECT_EQ(consoleCalls, QStringList{"VK2ABC"});
    EXPECT_EQ(spots->SpotList.Count(), 2);
    EXPECT_EQ(spots->MyDXCCNo(), 339);
    EXPECT_EQ(spots->SpotList.Item(0).SpotterDXCCNo, 0);
}

TEST_F(Engine, LookupsLocatorsAndHints)
{
    TDXSpot looked;
    spots->CallsignLookup("VK2ABC"); // no listener: nothing
    // Starts from a blank spot each time, so nothing from an earlier lookup remains beside the
    // country name.
    spots->OnCallsignLookup = [&](const TDXSpot& s) { looked.CopyFromTSpot(TSpot()); looked.CountryName = s.CountryName; };
    spots->CallsignLookup("VK2ABC");
    EXPECT_EQ(looked.CountryName, "Australia");

    // A distance needs both ends, so the user's locator is set before any range is asked for.
    spots->SetMyLocator("JO62qm");
    spots->Add(SpotLine("QX1AA", "14025.0", "VK2ABC", "CQ"));
    TSpot withLocator;
    withLocator.SetCall("VK2ABC");
    withLocator.Locator = "QF56od";
    // Besides returning the text, the call stores the distance in the spot passed in and copies
    // locator and distance to the listed spot with the same call.
    const QString text = spots->GetRangeAndPath(withLocator);
    EXPECT_TRUE(text.endsWith(" km"));
    EXPECT_EQ(spots->SpotList.Item(0).Locator, "QF56od");
    EXPECT_EQ(spots->SpotList.Item(0).DistanceSP, withLocator.DistanceSP);
    spots->Add(SpotLine("QX2BB", "7025.0", "VK2ABC", "CQ"));
    EXPECT_EQ(spots->SpotList.Item(1).Locator, "QF56od") << "the locator memory fills new spots";

    QString info = "untouched";
    // An unknown number leaves the text as it was, so a caller must set it beforehand.
    spots->BandmapSpotLookup(999, info);
    EXPECT_EQ(info, "untouched");
    spots->BandmapSpotLookup(spots->BandmapSpotList.Item(0).ID, info);
    EXPECT_EQ(info, "VK2ABC spotted by QX1AA at 12:08 CQ");
}

namespace {

// The engine's commands go to the in-memory radio and its answers back.
struct Station {
    Station() : radio(TTransceiver::FT2000)
    {
        engine.SetTransceiver(TTransceiver::FT2000);
        // Each command is recorded and also fed to the radio, so a test can check both the text
        // sent and the value the radio ends up with.
        engine.OnCATCommandTX = [this](const QString& text) {
            sent << text;
            radio.Feed(text.toLatin1());
        };
        // The radio's output is swallowed here; the checks use the recorded commands and the
        // stored values.
        radio.OnOutput = [](const QByteArray&) {};
        engine.SetComState(TComState::csConnected);
        // Cleared last, so anything sent while connecting does not count in a test.
        sent.clear();
    }
    testsupport::SimulatedRadio radio;
    TFTCATInterface engine;
    QStringList sent;
};

} // namespace

TEST_F(Engine, SendSpotToTransceiver)
{
    Station station;
    spots->Add(SpotLine("QX1AA", "14025.0", "JA1ABC", "CQ"));
    const uint16_t id = spots->SpotList.Item(0).ID;
    spots->SendSpotToTransceiver(id, true, true);
    EXPECT_TRUE(station.sent.isEmpty()) << "no radio attached";

    spots->FTCATInterface = &station.engine;
    QStringList clicked;
    spots->OnSpotDblClick = [&](const TSpot& s) { clicked << s.Call(); };
    // The first flag picks the VFO: true tunes A, false tunes B. The click listener hears of the
    // spot as well.
    spots->SendSpotToTransceiver(id, true, true);
    EXPECT_EQ(station.sent, QStringList{"FA14025000;"});
    EXPECT_EQ(station.radio.Value("FA"), "14025000");
    EXPECT_EQ(clicked, QStringList{"JA1ABC"});

    station.sent.clear();
    // The change is made to the DX-list record and shows in the commands, so tuning reads that
    // record. Split adds the B frequency and FT3 after the A frequency.
    spots->SpotList.Item(0).FrequencyB = 14027000;
    spots->SpotList.Item(0).Split = true;
    spots->SendSpotToTransceiver(id, true, true);
    EXPECT_EQ(station.sent, (QStringList{"FA14025000;", "FB14027000;", "FT3;"}));

    station.sent.clear();
    // The spot still has its split and 14027000 for B, yet B receives the main frequency,
    // 14025000.
    spots->SendSpotToTransceiver(id, false, true);
    EXPECT_EQ(station.sent, QStringList{"FB14025000;"}) << "VFO B gets the spot's frequency, no split";

    // A band-map record whose DX-list twin is gone tunes nothing.
    station.sent.clear();
    // Removes the DX-list record but leaves the one in the band map. The number 0 in the second
    // call below belongs to no spot, as the counter skips it.
    spots->RemoveSpot(id, false);
    ASSERT_EQ(spots->BandmapSpotList.Count(), 1);
    spots->SendSpotToTransceiver(id, true, true);
    spots->SendSpotToTransceiver(0, true, true);
    EXPECT_TRUE(station.sent.isEmpty());
}

TEST_F(Engine, VisibleSpotsByWantedPrefixAndAwardFlag)
{
    WriteWanted("QY2;160;80;60;40;30;20;17;15;12;10;6;\nVK;160;80;60;40;30;20;17;15;12;10;6;\n");
    spots->OnUpdateWantedList = [](const QStringList&) {};
    spots->LoadWantedList(folders.Root() + "/wanted.dat");
    spots->Add(SpotLine("QX1AA", "14025.0", "QY2BB", "CQ"));
    spots->Add(SpotLine("QX1AA", "14026.0", "VK2ABC", "IOTA award"));
    spots->Add(SpotLine("QX1AA", "14027.0", "JA1ABC", "CQ"));
    // Asks the filter afresh on each call, so a changed setting shows at once. The spots
    // themselves stay in the list.
    auto visible = [&] {
        QStringList out;
        for (const auto& s : spots->SpotList)
            if (spots->CheckSpotFilter(*s))
                out << s->Call();
        return out;
    };
    EXPECT_EQ(visible(), (QStringList{"QY2BB", "VK2ABC", "JA1ABC"}));
    spots->SetShowSpots(TShowSpots{TShowSpot::hideAwardSpots});
    EXPECT_EQ(visible(), (QStringList{"QY2BB", "JA1ABC"}));
    spots->WantedFilter = true;
    EXPECT_EQ(visible(), (QStringList{"QY2BB", "VK2ABC"})) << "the wanted view ignores the award flag";
    // The index counts from "- all -" at 0, so QY2 is 1 and VK is 2. With -1 nothing is selected,
    // and the wanted view is then empty rather than full.
    spots->WantedListItemIndex = 2; // "VK"
    EXPECT_EQ(visible(), QStringList{"VK2ABC"});
    spots->WantedListItemIndex = -1;
    EXPECT_TRUE(visible().isEmpty());
    spots->WantedListItemIndex = 0;
    spots->DXSpotFilter.FilterBand = TBandFilter{TBand::bd40};
    EXPECT_TRUE(visible().isEmpty()) << "the grid's band buttons still apply";
}
