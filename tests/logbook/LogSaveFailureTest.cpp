// A logbook write that fails is reported as a failure: memory keeps matching
// the file, and the user is told. Writes are made to fail with a folder where
// the ".bak" copy or the temporary file of the rewrite must go (this works
// for root, where permissions stop nothing).
#include "tests/logbook/LogbookFixture.h"

#include "platform/core/TextCodec.h"

#include <functional>
#include <optional>

using logtest::Crlf;
using logtest::LogbookTest;
using logtest::QSO;

namespace {

const QString kA = QSO("XX2BB", "20190312", "143205", "20m", "SSB", "first");
const QString kB = QSO("XX3CC", "20190313", "100000", "40m", "CW");
const QString kNew = QSO("XX4DD", "20190314", "120000", "40m", "CW");

struct ImportResult {
    bool success = true;
    int inserted = -1, updated = -1;
};

class LogSaveFailureTest : public LogbookTest {
protected:
    LogSaveFailureTest()
    {
        log.OnLogImport = [this](const QString&, bool ok, int, int ins, int upd, qint64) {
            import = ImportResult{ok, ins, upd};
        };
    }

    // The lines a fresh open of the logbook file finds.
    QStringList OnDisk() const
    {
        TLogInterface fresh;
        fresh.SetMyCall("XX1AA");
        fresh.LogFolder = folder;
        fresh.LogFileName = "test.log";
        fresh.Open();
        QStringList lines;
        for (const QString& l : fresh.LogBook())
            lines << l;
        return lines;
    }

    QString AdifOf(const QStringList& lines, const QString& name)
    {
        QByteArray bytes = "<EOH>\r\n";
        for (const QString& l : lines)
            bytes += TLogRecord::GetADIFRecord(l).toUtf8() + "\r\n";
        Write(bytes, name);
        return QDir(folder).filePath(name);
    }

    // A folder in the way of a file the save needs.
    void Block(const QString& name) const
    {
        ASSERT_TRUE(QDir(folder).mkpath(name + "/in-the-way"));
    }
    void Unblock(const QString& name) const { ASSERT_TRUE(QDir(QDir(folder).filePath(name)).removeRecursively()); }

    // Edits kB with this comment and saves; a failed save left the edit
    // open, so a second call only saves again.
    void SaveEditOfB(const QString& comment)
    {
        if (!log.EditMode()) {
            log.EditQSO(Book().indexOf(kB));
            log.LogRecord.SetComment(comment);
        }
        log.SaveQSO();
    }

    std::optional<ImportResult> import;
};

} // namespace

TEST_F(LogSaveFailureTest, EverySavePathThatFailsSaysSoAndKeepsMemoryAndFileAlike)
{
    struct Case {
        const char* name;
        const char* blocked;           // folder in the way
        std::function<void()> setup;   // may be empty
        std::function<void()> act;     // the user's step
        const char* failure;           // the status text starts so
        const char* success;           // never said while blocked; said on the retry
        bool importEvent;
    };
    const Case cases[] = {
        {"import, .bak in the way", "test.log.bak", {},
         [this] { log.ADIFImport(AdifOf({kNew}, "in.adi")); },
         "Import not saved: ", "1 QSO inserted, 0 QSOs updated", true},
        {"import, temporary file in the way", ".test.log.tmp", {},
         [this] { log.ADIFImport(AdifOf({kNew, kA}, "in.adi")); },
         "Import not saved: ", "1 QSO inserted, 1 QSO updated", true},
        {"LoTW report merge", ".test.log.tmp", {},
         [this] {
             const QString reports = QDir(folder).filePath("lotw");
             QDir().mkpath(reports);
             Write("<PROGRAMID:4>LoTW\n<eoh>\n<CALL:5>XX2BB <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20190312 "
                     "<TIME_ON:6>143205 <eor>\n",
                     "lotw/lotwreport.adi");
             log.LoTWInterface().LoTWReportPath = reports;
             log.ADIFImportLoTW({}, {Path()});
         },
         "Import not saved: ", "0 QSOs inserted, 1 QSO updated", true},
        {"edit", ".test.log.tmp", {}, [this] { SaveEditOfB("changed"); }, "XX3CC not saved: ", "XX3CC saved", false},
        {"delete", ".test.log.tmp", {}, [this] { SaveEditOfB("delete"); }, "XX3CC QSO not deleted: ",
         "XX3CC QSO deleted", false},
        {"new QSO that turns a Windows-1252 logbook into UTF-8", ".test.log.tmp",
         [this] {
             // A line Windows-1252 cannot hold makes the append a rewrite.
             const QString cafe = QSO("XX2BB", "20190312", "143205", "20m", "SSB", QString::fromUtf8("café"));
             Write(platform::EncodeWindows1252(QString::fromUtf8(Crlf({TLogRecord::FileHeader(), cafe, kB}))));
             ASSERT_TRUE(log.Open());
             ASSERT_EQ(log.Encoding(), platform::TTextEncoding::Windows1252);
         },
         [this] {
             log.LogRecord.ExplodeQSOLine(kNew);
             log.LogRecord.SetComment(QString::fromUtf8("Жора"));
             log.AddQSO();
         },
         "QSO with XX4DD not logged: ", "XX4DD logged", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenWith({kA, kB});
        if (c.setup)
            c.setup();
        Block(c.blocked);
        events.clear();
        import.reset();
        c.act();

        ASSERT_FALSE(events.isEmpty());
        EXPECT_TRUE(events.last().startsWith(c.failure)) << events.last().toStdString();
        EXPECT_EQ(log.Status(), events.last());
        EXPECT_FALSE(events.contains(c.success)) << events.join(" | ").toStdString();
        EXPECT_EQ(Book(), OnDisk()) << "memory and file differ after the failure";
        if (c.importEvent) {
            ASSERT_TRUE(import.has_value());
            EXPECT_FALSE(import->success);
            EXPECT_EQ(import->inserted + import->updated, 0);
        }

        // Once the way is free the same step works: the failure left nothing half done.
        Unblock(c.blocked);
        events.clear();
        import.reset();
        c.act();
        EXPECT_TRUE(events.contains(c.success)) << events.join(" | ").toStdString();
        EXPECT_EQ(Book(), OnDisk());
        EXPECT_FALSE(log.EditMode());
        if (c.importEvent) {
            ASSERT_TRUE(import.has_value());
            EXPECT_TRUE(import->success);
        }
    }
}

TEST_F(LogSaveFailureTest, AFailedEditStaysOpenSoItIsNotLoggedAsASecondQSO)
{
    OpenWith({kA, kB});
    QList<bool> editModes;
    log.OnEditMode = [&](bool on) { editModes << on; };
    int logged = 0;
    log.OnLogQSO = [&](const QString&, TBand, TModeType) { ++logged; };
    Block(".test.log.tmp");
    log.EditQSO(Book().indexOf(kB));
    log.LogRecord.SetComment("changed");
    EXPECT_FALSE(log.SaveQSO());
    EXPECT_TRUE(log.EditMode());
    EXPECT_EQ(editModes, QList<bool>({true}));
    EXPECT_EQ(logged, 0);
    EXPECT_EQ(Book(), QStringList({kA, kB}));
    EXPECT_TRUE(log.SearchLog("XX3CC", TBand::bd40, TModeType::mtCW));
    EXPECT_TRUE(events.last().endsWith("; the logbook is as it was")) << events.last().toStdString();

    log.CancelEdit();
    EXPECT_FALSE(log.EditMode());
    EXPECT_EQ(Book(), QStringList({kA, kB}));
}

TEST_F(LogSaveFailureTest, AnEarlierLayoutThatCannotBeConvertedOpensAndSaysSo)
{
    // The earlier layout: no SUBMODE and no eQSL columns.
    auto earlier = [](const QString& line) { return line.section(u';', 0, 32); };
    const QByteArray original = Crlf({TLogRecord::FileHeader().section(u';', 0, 32), earlier(kA), earlier(kB)});
    Write(original);
    Block(".test.log.tmp");
    ASSERT_TRUE(log.Open());
    EXPECT_EQ(Read(), original);
    EXPECT_TRUE(events.last().startsWith("test.log open XX1AA 2 QSO(s); not saved in the current layout: "))
        << events.last().toStdString();
    EXPECT_EQ(Book(), QStringList({kA, kB}));
    EXPECT_EQ(Book(), OnDisk()) << "the file reads as the memory holds it";
}
