/*
 * Drives a TLogInterface against real files in a folder of its own and checks three things after
 * each step: the bytes on disk, the lines held in memory, and the event texts reported. Most cases
 * write a file, open it, act on it through the shared LogRecord (filled first, then taken by
 * AddQSO or SaveQSO) and read the file back. The recurring rule is that memory and the
 * worked-before index follow the file: when a write fails or is refused, they stay as they were.
 * Further cases cover callsign cleaning, message macros, contest serial numbers and entity lists.
 */
#include "tests/logbook/LogbookFixture.h"

#include "countrydata/DXDataFiles.h"
#include "countrydata/DXSpot.h"
#include "platform/core/BusyCursor.h"
#include "platform/core/TextCodec.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ReadOnlyFolder.h"

using logtest::Crlf;
using logtest::LogbookTest;
using logtest::QSO;

namespace {

// kA sorts before kB, so after opening both, index 0 is kA and index 1 is kB; the editing tests
// rely on this.
const QString kA = QSO("XX2BB", "20190312", "143205", "20m", "SSB", "first");
const QString kB = QSO("XX3CC", "20190313", "100000", "40m", "CW");
// The last argument is the station's own call. This line belongs to XX9ZZ, so it is loaded and
// saved like the others but not counted for XX1AA.
const QString kOther = QSO("XX2BB", "20190314", "120000", "20m", "CW", {}, "XX9ZZ");

// The earlier layout: the first 33 fields, no SUBMODE and no eQSL flags.
QString EarlierHeader() { return TLogRecord::FileHeader().section(u';', 0, 32); }
// Bounds of section() are inclusive, so 0 to 32 keeps 33 fields and drops the last three of the
// current 36.
QString EarlierLine(const QString& line) { return line.section(u';', 0, 32); }

} // namespace

// A line twice in the file is a QSO logged twice: both stay.
TEST_F(LogbookTest, OpenLoadsSortedKeepsAlikeLinesAndCountsOwnCallLines)
{
    // Differs from kA in the case of the comment alone, so a sort or a comparison that ignores
    // case would mix the two up.
    const QString caseTwin = QString(kA).replace("first", "FIRST");
    const QByteArray bytes = Crlf({TLogRecord::FileHeader(), kB, kA, kOther, kA, caseTwin, "   "});
    Write(bytes);
    ASSERT_TRUE(log.Open());
    // Case twins sort by code point: capitals first.
    EXPECT_EQ(Book(), QStringList({caseTwin, kA, kA, kB, kOther}));
    // Five lines are held, but the count is 4: caseTwin, kA twice and kB. kOther carries another
    // station call.
    EXPECT_EQ(events.last(), "test.log open XX1AA 4 QSO(s)");
    EXPECT_EQ(Read(), bytes) << "opening a current file must not rewrite it";

    // Case twins and alike lines survive a rewrite.
    ASSERT_TRUE(log.SaveLog());
    // Saving writes the sorted order, while the file as opened still had kB first. The line of
    // blanks at the end is dropped.
    EXPECT_EQ(Read(), Crlf({TLogRecord::FileHeader(), caseTwin, kA, kA, kB, kOther}));
}

// Three different outcomes: without an own call Open fails; with a missing file it succeeds and
// empties the book; without a folder it succeeds and leaves the book alone.
TEST_F(LogbookTest, OpenWithoutCallFileOrFolder)
{
    TLogInterface fresh;
    QStringList seen;
    fresh.OnLogEvent = [&](const QString& s) { seen << s; };
    EXPECT_FALSE(fresh.Open());
    EXPECT_EQ(seen.last(), "You must set your callsign in the Settings");

    OpenWith({kA});
    // Something is loaded first, so the empty book below proves that opening a missing file clears
    // the old lines.
    log.LogFileName = "missing.log";
    EXPECT_TRUE(log.Open());
    EXPECT_EQ(events.last(), "No open Logbook");
    EXPECT_TRUE(log.LogBook().empty());

    log.LogFileName = "test.log";
    ASSERT_TRUE(log.Open());
    log.LogFolder.clear();
    EXPECT_TRUE(log.Open());
    EXPECT_EQ(events.last(), "No open Logbook");
    EXPECT_EQ(Book(), QStringList({kA})) << "without a folder the lines stay";
    // Each of the early returns above must have given the busy cursor back, or the depth would
    // still be above zero.
    EXPECT_EQ(platform::BusyCursorDepth(), 0);
}

TEST_F(LogbookTest, EarlierLayoutIsConvertedWithBackupAndBadLinesKeptVerbatim)
{
    // Only the time field changes, from 100000 to 10x000, so the line has the right number of
    // fields for its layout and fails on its content.
    const QString bad = EarlierLine(kB).replace("100000", "10x000");
    const QByteArray original = Crlf({EarlierHeader(), EarlierLine(kA), bad, EarlierLine(kOther)});
    Write(original);
    ASSERT_TRUE(log.Open());

    // The backup holds the bytes from before the conversion, the unreadable line included.
    EXPECT_EQ(Read("test.log.bak"), original);
    const QString widened = kA; // SUBMODE empty, both eQSL flags "N"
    EXPECT_TRUE(widened.endsWith(";;N;N"));
    // The unreadable line keeps its 33 fields and its place between its neighbours. Widening it
    // would alter text that could not be understood.
    EXPECT_EQ(Read(), Crlf({TLogRecord::FileHeader(), widened, bad, kOther}));
    EXPECT_TRUE(events.contains("test.log line 3: bad TIME_ON \"10x000\""));
    EXPECT_EQ(log.LoadProblems().size(), 1);

    // A second open finds the current layout and writes nothing.
    const QByteArray converted = Read();
    // With the first backup out of the way, a new .bak after the second open could only come from
    // a second conversion.
    ASSERT_TRUE(QFile::remove(Path() + ".bak"));
    ASSERT_TRUE(log.Open());
    EXPECT_EQ(Read(), converted);
    EXPECT_FALSE(QFile::exists(Path() + ".bak"));
}

TEST_F(LogbookTest, MalformedLinesAreReportedAndSurviveASaveByteForByte)
{
    // Ten fields, among them a control character and a two-byte UTF-8 letter, so any trimming or
    // re-encoding on the way through would show in the saved bytes.
    const QByteArray shortLine = "XX1AA;20190312;143205;XX4DD;20m;SSB;too;few;fields \x01;\xC3\xA9";
    const QString badDate = QString(kA).replace("20190312", "20191312");
    const QByteArray bytes = Crlf({TLogRecord::FileHeader(), kA}) + shortLine + "\r\n\r\n" + Crlf({badDate, kB});
    Write(bytes);
    ASSERT_TRUE(log.Open());
    EXPECT_EQ(log.LoadProblems(),
              QStringList({"test.log line 3: 36 fields expected, 10 found", "test.log line 5: bad QSO_DATE \"20191312\""}));

    ASSERT_TRUE(log.SaveLog());
    const QByteArray saved = Read();
    EXPECT_TRUE(saved.contains("\r\n" + shortLine + "\r\n"));
    EXPECT_TRUE(saved.contains("\r\n" + badDate.toUtf8() + "\r\n"));
    EXPECT_FALSE(saved.contains("\r\n\r\n")) << "only blank lines may go";
    // Five line ends for header, kA, short line, bad date and kB; the blank line is gone and
    // nothing else is.
    EXPECT_EQ(saved.count("\r\n"), 5);
}

TEST_F(LogbookTest, Windows1252LogbookKeepsItsEncodingUntilALineNeedsMore)
{
    const QString cafe = QSO("XX2BB", "20190312", "143205", "20m", "SSB", QString::fromUtf8("café"));
    // Takes the UTF-8 bytes back to text and encodes them anew, so é is the single byte E9, which
    // is not valid UTF-8 in this position. Open has to recognise the encoding from that.
    const QByteArray bytes = platform::EncodeWindows1252(QString::fromUtf8(Crlf({TLogRecord::FileHeader(), cafe})));
    ASSERT_TRUE(bytes.contains("caf\xE9"));
    Write(bytes);
    ASSERT_TRUE(log.Open());
    EXPECT_EQ(log.Encoding(), platform::TTextEncoding::Windows1252);
    EXPECT_EQ(Book(), QStringList({cafe}));
    EXPECT_EQ(Read(), bytes);

    // ï exists in Windows-1252 as the byte EF, so this append must not change the encoding of the
    // file.
    log.LogRecord.ExplodeQSOLine(QSO("XX3CC", "20190313", "100000", "40m", "CW", QString::fromUtf8("naïve")));
    ASSERT_TRUE(log.AddQSO());
    EXPECT_FALSE(platform::IsValidUtf8(Read()));
    EXPECT_TRUE(Read().contains("na\xEFve"));
    ASSERT_TRUE(log.SaveLog());
    EXPECT_TRUE(Read().contains("caf\xE9"));

    // Cyrillic letters have no place in Windows-1252. Appending this line forces the whole file to
    // UTF-8, because a file with two encodings could not be read back.
    const QString zhe = QSO("XX4DD", "20190314", "100000", "40m", "CW", QString::fromUtf8("Жора"));
    log.LogRecord.ExplodeQSOLine(zhe);
    ASSERT_TRUE(log.AddQSO());
    const QByteArray now = Read();
    EXPECT_TRUE(platform::IsValidUtf8(now));
    // The earlier lines must be converted too: é goes from E9 to C3 A9 and ï from EF to C3 AF,
    // beside the new Ж as D0 96.
    EXPECT_TRUE(now.contains("caf\xC3\xA9") && now.contains("na\xC3\xAFve") && now.contains("\xD0\x96"));
    EXPECT_EQ(log.Encoding(), platform::TTextEncoding::Utf8);

    // What the engine holds is what a fresh open reads.
    TLogInterface again;
    // The own call has to be set before Open, which otherwise refuses to load.
    again.SetMyCall("XX1AA");
    again.LogFolder = folder;
    again.LogFileName = "test.log";
    ASSERT_TRUE(again.Open());
    EXPECT_EQ(again.LogBook(), log.LogBook());
}

TEST_F(LogbookTest, UnwritableFolderKeepsTheFileAndReports)
{
    OpenWith({kA, kB});
    const QByteArray before = Read();
    // Stands after OpenWith, since the logbook has to be written while the folder still accepts
    // files.
    testsupport::ReadOnlyFolder readOnly(folder);
    // Without a folder that really refuses writes the save would succeed and the checks below
    // would mean nothing, so the test is skipped instead.
    if (!readOnly.Made())
        GTEST_SKIP() << "this system cannot make a folder read-only";
    log.EditQSO(0);
    log.LogRecord.SetComment("changed");
    // The file has to be written before memory changes: after the failure the book still shows the
    // old comment and the edit stays open for another try.
    EXPECT_FALSE(log.SaveQSO());
    EXPECT_EQ(Read(), before);
    ASSERT_FALSE(events.isEmpty());
    EXPECT_TRUE(events.last().startsWith("XX2BB not saved: ")) << events.last().toStdString();
    EXPECT_FALSE(events.last().contains(folder)) << "reasons carry no path";
    EXPECT_FALSE(Book().join('\n').contains("changed")) << "memory stays as the file is";
    EXPECT_TRUE(log.EditMode()) << "the edit can be saved again";
}

TEST_F(LogbookTest, FailedAppendIsReportedAndNothingIsHeld)
{
    OpenWith({kA});
    // The folder does not exist, so the append cannot create its file there. The book loaded
    // before must survive this.
    log.LogFolder = folder + "/no/such/folder";
    log.LogRecord.ExplodeQSOLine(kB);
    int logged = 0;
    // The callback tells listeners that a QSO was logged, so it may come only after a successful
    // write. Book, callback count and index are all checked for the same failure.
    log.OnLogQSO = [&](const QString&, TBand, TModeType) { ++logged; };
    EXPECT_FALSE(log.AddQSO());
    EXPECT_TRUE(events.last().startsWith("QSO with XX3CC not logged: ")) << events.last().toStdString();
    EXPECT_EQ(Book(), QStringList({kA}));
    EXPECT_EQ(logged, 0);
    EXPECT_FALSE(log.SearchLog("XX3CC", TBand::bd40, TModeType::mtCW));
}

TEST_F(LogbookTest, AppendEndsAnUnterminatedLastLineFirstAndCreatesMissingFiles)
{
    // Here kA has no line end. Appending directly would glue kB onto kA's last field, so AddQSO
    // has to write the missing CRLF first.
    const QByteArray unterminated = Crlf({TLogRecord::FileHeader()}) + kA.toUtf8();
    Write(unterminated);
    ASSERT_TRUE(log.Open());
    log.LogRecord.ExplodeQSOLine(kB);
    ASSERT_TRUE(log.AddQSO());
    EXPECT_EQ(Read(), unterminated + "\r\n" + kB.toUtf8() + "\r\n");
    EXPECT_EQ(events.last(), "XX3CC logged");

    // Only the name changes, with no Open in between. AddQSO creates the file with its header and
    // this one QSO; the lines held from test.log are not carried over.
    log.LogFileName = "new.log";
    log.LogRecord.ExplodeQSOLine(kA);
    ASSERT_TRUE(log.AddQSO());
    EXPECT_EQ(Read("new.log"), Crlf({TLogRecord::FileHeader(), kA}));

    log.LogFileName = "empty.log";
    ASSERT_TRUE(log.NewLogFile());
    EXPECT_EQ(Read("empty.log"), Crlf({TLogRecord::FileHeader()}));
}

TEST_F(LogbookTest, EditingDeletesByCommentAndFindsTheQSOByItsText)
{
    OpenWith({kA, kB});
    // Records each edit mode change, to show that the AddQSO in the middle of the edit neither
    // ends nor restarts it.
    QList<bool> editModes;
    log.OnEditMode = [&](bool on) { editModes << on; };

    log.EditQSO(1); // kB
    EXPECT_TRUE(log.EditMode());
    EXPECT_EQ(log.LogPanelCallsign, "XX3CC");
    // A QSO that sorts first moves kB to another index meanwhile.
    TLogRecord saved = log.LogRecord;
    // Adding and editing share log.LogRecord, so the record under edit is set aside before the new
    // QSO is filled in and put back afterwards.
    log.LogRecord.ExplodeQSOLine(QSO("XX0AA", "20190101", "000000", "20m", "CW"));
    ASSERT_TRUE(log.AddQSO());
    log.LogRecord = saved;
    log.LogRecord.SetComment("edited");
    // Index 1 now holds another QSO. The save must find kB by the text it had when the edit began,
    // or it would overwrite the neighbour.
    ASSERT_TRUE(log.SaveQSO());
    EXPECT_EQ(events.last(), "XX3CC saved");
    EXPECT_EQ(Book().size(), 3);
    EXPECT_TRUE(Book().contains(kA)) << "the QSO at the old index stays";
    EXPECT_FALSE(Book().contains(kB));
    EXPECT_EQ(Book().filter("edited").size(), 1);
    EXPECT_EQ(editModes, QList<bool>({true, false}));
    EXPECT_FALSE(log.EditMode());
    EXPECT_TRUE(log.LogPanelCallsign.isEmpty());

    // Looked up again because the earlier insertion shifted the positions.
    const int a = Book().indexOf(kA);
    log.EditQSO(a);
    // The word Delete as comment turns the save into a removal, from the book, the file and the
    // index.
    log.LogRecord.SetComment("Delete");
    ASSERT_TRUE(log.SaveQSO());
    EXPECT_EQ(events.last(), "XX2BB QSO deleted");
    EXPECT_FALSE(Book().contains(kA));
    EXPECT_FALSE(Read().contains("XX2BB"));
    EXPECT_FALSE(log.SearchLog("XX2BB", TBand::bd20, TModeType::mtPhone)) << "the index follows the edit";

    // The edited QSO vanished meanwhile (the log was opened again): nothing
    // is added, and the edit stays open with its changes.
    log.EditQSO(0);
    const QString gone = log.LogBook()[0];
    // Neither QSO still held matches this line, as the surviving XX3CC carries the comment
    // "edited". Whichever one is being edited is therefore missing after the reopen.
    Write(Crlf({TLogRecord::FileHeader(), kB}));
    ASSERT_TRUE(log.Open());
    log.LogRecord.SetComment("kept");
    EXPECT_FALSE(log.SaveQSO());
    EXPECT_TRUE(events.last().contains("no longer in test.log")) << events.last().toStdString();
    EXPECT_EQ(Book(), QStringList({kB}));
    EXPECT_TRUE(log.EditMode());
    EXPECT_EQ(log.LogRecord.Comment(), "kept");
}

TEST_F(LogbookTest, OwnCallIsCleanedAndTheIndexFollowsItsChanges)
{
    // Letters become capitals and the slash stays, while blanks, hyphens and other marks are
    // dropped. The last pair leaves XX1AA set, the call kA was logged under.
    for (auto [given, stored] : {std::pair{"xx1aa/p", "XX1AA/P"}, {"XX1 AA", "XX1AA"}, {"xx-1aa!", "XX1AA"}}) {
        log.SetMyCall(given);
        EXPECT_EQ(log.MyCall(), stored) << given;
        EXPECT_EQ(log.LogRecord.StationCallsign(), stored);
    }
    OpenWith({kA});
    EXPECT_TRUE(log.SearchLog("XX2BB", TBand::bd20, TModeType::mtPhone));
    // Changing the flag does not touch the index by itself; the keys built at opening still hold
    // the mode class, so a phone QSO does not answer for CW.
    log.SearchLogBandAndMode = false;
    log.SetMyCall("XX1AA"); // unchanged: no rebuild, keys still carry the class
    EXPECT_FALSE(log.SearchLog("XX2BB", TBand::bd20, TModeType::mtCW));
    // Going to another call and back forces a rebuild. The keys are now made without the mode
    // class, and the same CW search finds the phone QSO.
    log.SetMyCall("XX1AB");
    log.SetMyCall("XX1AA");
    EXPECT_TRUE(log.SearchLog("XX2BB", TBand::bd20, TModeType::mtCW));
}

TEST_F(LogbookTest, MessageMacros)
{
    log.SetMyLocator("JO62qm");
    log.LogRecord.LogWindowCall = "XX2BB";
    log.LogRecord.LogWindowName = "Bob";
    log.LogRecord.LogWindowRST = "599";
    log.LogRecord.LogWindowSTX = "009";
    // A macro in small letters alone stays as text, yet is replaced when its capital form stands
    // in the same message. RSTN and STXN send cut numbers, 9 as N and 0 as T: 599 gives 5NN and
    // 009 gives TTN.
    const std::pair<const char*, const char*> cases[] = {
        {"<MYCALL> de <mycall>", "XX1AA de XX1AA"},
        {"only <mycall> small", "only <mycall> small"},
        {"<CALL> <NAME> <RST> <RSTN>", "XX2BB BOB 599 5NN"},
        {"<STX> <STXN><CR>", "009 TTN\r"},
        {"<MYGRID> <MYGRID4>", "JO62qm JO62"},
        {"<OTHER> <call>", "<OTHER> <call>"},
    };
    for (auto [text, expanded] : cases)
        EXPECT_EQ(log.MessageParser(text), expanded) << text;
    // Four characters cannot be taken from a locator of two, so the macro stays in the text.
    log.SetMyLocator("JO");
    EXPECT_EQ(log.MessageParser("<MYGRID4>"), "<MYGRID4>");
    ILogInterface& seen = log;
    EXPECT_EQ(seen.MessageParser("<MYCALL>"), "XX1AA");
}

TEST_F(LogbookTest, ContestSerialNumbersAndTheirInterlock)
{
    // Padding goes to at least three digits and never cuts: 7 gives 007, 1000 stays 1000.
    for (auto [n, text] : {std::pair{1u, "001"}, {7u, "007"}, {99u, "099"}, {100u, "100"}, {123u, "123"}, {1000u, "1000"}}) {
        log.Contest.NextSerialNumber = n;
        EXPECT_EQ(log.Contest.NextSerialNumberAsString(), text);
    }
    QStringList seen;
    log.OnIncrementSerialNumbersTX = [&](bool v) { seen << QString("inc=%1").arg(v); };
    log.OnNumbersOnlySerialTX = [&](bool v) { seen << QString("tx=%1").arg(v); };
    log.OnNumbersOnlySerialRX = [&](bool v) { seen << QString("rx=%1").arg(v); };
    log.Contest.SetLastSerialNumber("5");
    // Counting up needs numbers-only sending, so switching it on switches that on too and reports
    // both. The repeated call adds no second "inc=1" to the list.
    log.Contest.SetIncrementSerialNumbersTX(true);
    log.Contest.SetIncrementSerialNumbersTX(true);
    EXPECT_TRUE(log.Contest.NumbersOnlySerialTX());
    log.Contest.SetNumbersOnlySerialTX(false);
    EXPECT_TRUE(log.Contest.NumbersOnlySerialTX()) << "cannot be switched off while counting";
    // While counting is on, the last serial number is locked and stays at 5.
    log.Contest.SetLastSerialNumber("9");
    EXPECT_EQ(log.Contest.LastSerialNumber(), "5");
    log.Contest.SetNumbersOnlySerialRX(true);
    // Counting has to go off first; only then does the next call manage to switch numbers-only
    // sending off.
    log.Contest.SetIncrementSerialNumbersTX(false);
    log.Contest.SetNumbersOnlySerialTX(false);
    EXPECT_FALSE(log.Contest.NumbersOnlySerialTX());
    EXPECT_EQ(seen, QStringList({"inc=1", "tx=1", "tx=1", "rx=1", "inc=0", "tx=0"}));
}

TEST_F(LogbookTest, SubModesExportDatesAndEntityLines)
{
    EXPECT_EQ(TLogInterface::GetSubModes("ssb"), QStringList({"LSB", "USB"}));
    EXPECT_TRUE(TLogInterface::GetSubModes("JT9").contains("JT9E FAST"));
    // The name must match a whole mode. JT is merely the beginning of JT9 and gives no submodes.
    EXPECT_TRUE(TLogInterface::GetSubModes("JT").isEmpty());
    EXPECT_TRUE(TLogInterface::GetSubModes("CW").isEmpty());

    // A fixed clock at noon keeps both sides of the next comparison on the same day.
    testsupport::ManualClock clock(QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC));
    // With no export date stored yet, the answer is today's local date. A stored but unreadable
    // text, as with 2019031x below, gives an invalid date instead.
    EXPECT_EQ(log.LastADIFExportDate(), platform::CurrentLocal().date());
    log.LastADIFExport = "20190312";
    EXPECT_EQ(log.LastADIFExportDate(), QDate(2019, 3, 12));
    log.LastLoTWExport = "2019031x";
    EXPECT_FALSE(log.LastLoTWExportDate().isValid());
    log.SetLastLoTWExportDate(QDate(2020, 1, 2));
    EXPECT_EQ(log.LastLoTWExport, "20200102");

    // Both lists start with an empty entry and skip blank lines. An entity without a readable
    // number shows (0) in DXCCList but is left out of DXCCADIFList, so an index into one does not
    // always fit the other.
    log.LoadDXCCEntityLines({"1A=Sov Mil Order of Malta;246", "", "XX=Nowhere;x"});
    EXPECT_EQ(log.DXCCList, QStringList({"", "1A Sov Mil Order of Malta (246)", "XX Nowhere (0)"}));
    EXPECT_EQ(log.DXCCADIFList, QStringList({"", "246"}));
}

TEST_F(LogbookTest, BusyCursorIsRestoredOnEveryPath)
{
    QList<bool> calls;
    platform::SetBusyCursorHandler([&](bool busy) { calls << busy; });
    TLogInterface noCall;
    noCall.Open();
    OpenWith({kA});
    log.LogFolder = folder + "/missing";
    log.SaveLog();
    platform::SetBusyCursorHandler({});
    // One true/false pair each for the refused Open, the successful OpenWith and the failed
    // SaveLog.
    EXPECT_EQ(calls, QList<bool>({true, false, true, false, true, false}));
    EXPECT_EQ(platform::BusyCursorDepth(), 0);
}

TEST_F(LogbookTest, OpenReadsTheEntityListOfTheCountryData)
{
    ASSERT_TRUE(MakeCommonDataFolder());
    // Must be written before OpenWith, because the entity list is read while the logbook opens.
    QFile entities(CommonDataFilePath("dxccentity.dat"));
    ASSERT_TRUE(entities.open(QIODevice::WriteOnly));
    entities.write("1A=Sov Mil Order of Malta;246\nXX=Test Land;999\n");
    entities.close();
    OpenWith({kA});
    EXPECT_EQ(log.DXCCList, QStringList({"", "1A Sov Mil Order of Malta (246)", "XX Test Land (999)"}));
    EXPECT_EQ(log.DXCCADIFList, QStringList({"", "246", "999"}));
}

TEST_F(LogbookTest, SpotsAskTheWorkedBeforeIndex)
{
    OpenWith({kA});
    TDXSpot spot;
    spot.SetCall("XX2BB");
    // The spot is given no band, only 14205000 Hz; the search has to derive 20 m from it to match
    // kA.
    spot.SetFrequencyA(14205000);
    spot.ModeType = TModeType::mtPhone;
    EXPECT_TRUE(log.SearchLog(spot));
    spot.ModeType = TModeType::mtCW;
    EXPECT_FALSE(log.SearchLog(spot));
}

TEST_F(LogbookTest, AFileWithoutAnyQSOIsRefusedAndLeftUntouched)
{
    const QByteArray cases[] = {
        "shopping list\nmilk\neggs\n",
        "call,date,band\r\nXX2BB,2019-03-12,20m\r\n",
        // The earlier header, but nothing under it reads as a QSO.
        Crlf({EarlierHeader(), "not;a;qso", "XX1AA;2019031x;1432;XX2BB"}),
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        // Loads a real logbook first, so the empty book and index below show that the refusal
        // clears the old state. It also resets test.log, to which the previous round added kB.
        OpenWith({kA});
        log.LogFileName = "notes.txt";
        Write(bytes, "notes.txt");
        events.clear();
        // Open still returns true here; the refusal shows only in the single event and in the
        // later writes.
        ASSERT_TRUE(log.Open());
        EXPECT_EQ(Read("notes.txt"), bytes);
        EXPECT_FALSE(QFile::exists(QDir(folder).filePath("notes.txt.bak")));
        ASSERT_EQ(events.size(), 1) << events.join(" | ").toStdString();
        EXPECT_TRUE(events[0].startsWith("notes.txt is not a logbook: none of its ")) << events[0].toStdString();
        EXPECT_TRUE(events[0].contains(" lines reads as a QSO (line ")) << events[0].toStdString();
        EXPECT_TRUE(log.LogBook().empty());
        EXPECT_FALSE(log.SearchLog("XX2BB", TBand::bd20, TModeType::mtPhone)) << "the last logbook's index went too";

        // Nothing is ever written into it.
        log.LogRecord.ExplodeQSOLine(kB);
        EXPECT_FALSE(log.AddQSO());
        EXPECT_TRUE(events.last().startsWith("QSO with XX3CC not logged: notes.txt is not a logbook"))
            << events.last().toStdString();
        EXPECT_FALSE(log.SaveLog());
        // A readable import file, so the import can fail only because of its target.
        Write(("<EOH>\r\n" + TLogRecord::GetADIFRecord(kB) + "\r\n").toUtf8(), "in.adi");
        log.ADIFImport(QDir(folder).filePath("in.adi"));
        EXPECT_EQ(events.last(), "Import not saved: notes.txt is not a logbook; the logbook is as it was");
        EXPECT_TRUE(log.LogBook().empty());
        EXPECT_EQ(Read("notes.txt"), bytes);
        EXPECT_FALSE(QFile::exists(QDir(folder).filePath("notes.txt.bak")));

        // A real logbook opens again as usual.
        log.LogFileName = "test.log";
        ASSERT_TRUE(log.Open());
        EXPECT_EQ(Book(), QStringList({kA}));
        log.LogRecord.ExplodeQSOLine(kB);
        EXPECT_TRUE(log.AddQSO());
    }
}

TEST_F(LogbookTest, UnreadableLinesAreSummarisedInOneEvent)
{
    QStringList lines = {TLogRecord::FileHeader(), kA};
    for (int i = 0; i < 5; ++i)
        lines << QStringLiteral("garbage %1").arg(i);
    lines << kB;
    Write(Crlf(lines));
    ASSERT_TRUE(log.Open());
    const QStringList problems = events.filter("not read");
    // Two events contain "not read": the summary and the closing line that reports the open
    // logbook.
    ASSERT_EQ(problems.size(), 2) << events.join(" | ").toStdString();
    EXPECT_EQ(problems[0], "test.log: 5 lines not read as QSOs, kept as they are (line 3: 36 fields expected, 1 found; "
                           "line 4: 36 fields expected, 1 found; line 5: 36 fields expected, 1 found; 2 more)");
    EXPECT_EQ(events.last(), "test.log open XX1AA 2 QSO(s), 5 line(s) not read");
    EXPECT_EQ(log.LoadProblems().size(), 5) << "every line stays listed";
    EXPECT_EQ(Read(), Crlf(lines)) << "a logbook with damage is not rewritten by opening it";
}
