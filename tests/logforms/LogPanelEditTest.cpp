// The logging window's edit of a QSO against what the Log menu, the grid
// and a LoTW upload make the logbook do while the edit is open.
#include "logforms/DataModuleLog.h"
#include "logforms/LogPanel.h"
#include "logforms/LogbookPanel.h"
#include "tests/logbook/HeldTQSL.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/ReturnClosesADialog.h"
#include "widgets/RCLabel.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QLineEdit>
#include <functional>

namespace {

const QString kDL1AA = "XX1AA;20240101;110000;DL1AA;20m;CW;;14.011;;;;599;;599;;;;Udo;Bonn;JO30;230;EU;14;;;N;;N;;N;N;;;;Y;N";
const QString kOK9OLD =
    "XX1AA;20240201;100000;OK9OLD;40m;CW;;7.012;;;;579;;559;;old friend;;Jan;Praha;JO70;503;EU;15;;;Y;20240210;N;;Y;N;;;;N;N";
const QString kDL5XYZ = "XX1AA;20240303;120000;DL5XYZ;20m;SSB;;14.250;;;;59;;57;;;;Max;Kiel;JO54;230;EU;14;;;N;;N;;N;N;;;;N;N";

class LogPanelEditTest : public ::testing::Test {
protected:
    LogPanelEditTest()
    {
        folder = temp.Root() + "/logs";
        QDir().mkpath(folder);
        log.LogFolder = folder;
        log.LogFileName = "station.log";
        log.SetMyCall("XX1AA");
        QFile file(Path());
        file.open(QIODevice::WriteOnly);
        file.write(logtest::Crlf({TLogRecord::FileHeader(), kDL1AA, kOK9OLD, kDL5XYZ}));
        file.close();
        panel.SetLogInterface(&log);
        panel.SetLogQSOAction(dm.LogQSOAction);
        panel.Open();
        panel.show();
    }

    QString Path() const { return QDir(folder).filePath("station.log"); }
    QStringList FileLines() const
    {
        QFile f(Path());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts).mid(1);
    }
    // A double click on the QSO's row in the grid.
    void Edit(const QString& Call)
    {
        const auto& book = log.LogBook();
        const auto at = std::find_if(book.begin(), book.end(), [&](const QString& l) { return l.contains(";" + Call + ";"); });
        ASSERT_NE(at, book.end());
        log.EditQSO(int(at - book.begin()));
        ASSERT_EQ(panel.CallEdit->text(), Call);
    }

    testsupport::TempFolders temp;
    testsupport::ManualClock clock{QDateTime(QDate(2024, 3, 4), QTime(9, 30), Qt::UTC)};
    QString folder;
    TDMLog dm;
    TLogInterface& log = *dm.LogInterface();
    TLogPanel panel;
    logtest::THeldTQSL tqsl{temp.Root()};
};

} // namespace

// An edit open while the logbook lists, marks and switches: Save QSO
// stores the operator's change, the QSO's own other values (its frequency
// too) and the mark TQSL's upload gave it, each QSO once.
TEST_F(LogPanelEditTest, SaveQSOStoresTheOperatorsChangeAndTheQSOsOwnValues)
{
    const QString savedOK9OLD =
        "XX1AA;20240201;100000;OK9OLD;40m;CW;;7.012;;;;579;;559;;old friend;;Jana;Praha;JO70;503;EU;15;;;Y;20240210;N;;Y;"
        "N;;;;N;N";
    const QString savedDL5XYZ =
        "XX1AA;20240303;120000;DL5XYZ;20m;SSB;;14.250;;;;59;;57;;;;Maxi;Kiel;JO54;230;EU;14;;;N;;N;;Y;N;;;;N;N";
    const QString markedDL1AA =
        "XX1AA;20240101;110000;DL1AA;20m;CW;;14.011;;;;599;;599;;;;Udo;Bonn;JO30;230;EU;14;;;N;;N;;Y;N;;;;Y;N";
    const QString markedDL5XYZ =
        "XX1AA;20240303;120000;DL5XYZ;20m;SSB;;14.250;;;;59;;57;;;;Max;Kiel;JO54;230;EU;14;;;N;;N;;Y;N;;;;N;N";
    struct Case {
        const char* meanwhile;
        const char* call;
        const char* name;
        std::function<void()> happen;
        QStringList file;
    };
    const Case cases[] = {
        {"Clear Log Filter (Shift+F11)", "OK9OLD", "Jana", [&] { dm.ClearLogFilterAction->trigger(); },
         {kDL1AA, savedOK9OLD, kDL5XYZ}},
        {"Contest Logging Mode, then Regular", "OK9OLD", "Jana",
         [&] {
             dm.ContestLoggingAction->trigger();
             dm.RegularLoggingAction->trigger();
         },
         {kDL1AA, savedOK9OLD, kDL5XYZ}},
        {"the grid's entity filter", "OK9OLD", "Jana",
         [&] {
             log.LogFilter.DXCC = "230";
             log.FilterQSOs(false);
             log.LogFilter.DXCC.clear();
         },
         {kDL1AA, savedOK9OLD, kDL5XYZ}},
        {"an upload of others ends", "OK9OLD", "Jana",
         [&] {
             tqsl.StartUpload(log, QDir(folder).filePath("upload.adi"));
             ASSERT_TRUE(tqsl.Finish(log));
         },
         {markedDL1AA, savedOK9OLD, markedDL5XYZ}},
        {"its own upload ends", "DL5XYZ", "Maxi",
         [&] {
             tqsl.StartUpload(log, QDir(folder).filePath("upload.adi"));
             ASSERT_TRUE(tqsl.Finish(log));
         },
         {markedDL1AA, kOK9OLD, savedDL5XYZ}},
    };
    for (const Case& c : cases) {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(logtest::Crlf({TLogRecord::FileHeader(), kDL1AA, kOK9OLD, kDL5XYZ}));
        file.close();
        panel.Open();
        Edit(c.call);
        panel.NameEdit->setText(c.name);
        c.happen();
        ASSERT_TRUE(log.EditMode()) << c.meanwhile;
        EXPECT_EQ(panel.NameEdit->text(), c.name) << c.meanwhile;
        panel.LogQSOActionExecute();
        EXPECT_FALSE(log.EditMode()) << c.meanwhile;
        EXPECT_EQ(panel.LogEventLabel->text(), QString(c.call) + " saved") << c.meanwhile;
        EXPECT_EQ(FileLines(), c.file) << c.meanwhile;
        EXPECT_EQ(int(log.LogBook().size()), 3) << c.meanwhile;
    }
}

namespace {

// Values other programs write and the window's lists do not hold, a zone
// and a time in short forms, a comment longer than the field takes.
const QString kVK2 = "XX1AA;20240102;0930;VK2ABC;20m;SSB;;14.2;;;;59;;59;;;;Bruce;Sydney;QF56od;150;OC;30;NSW;;Q;;N;;Q;N;;;;N;N";
const QString kK1 = "XX1AA;20240103;101500;K1ABC;20m;MFSK;;14.080;;GWAVE;;-10;;-12;;;;;;FN42;291;NA;5;MA;;N;;N;;N;N;;;FST4;N;N";
const QString kVE3 = "XX1AA;20240104;120000;VE3ABC;40m;CW;;7.020;;;;599;;599;;a comment longer than the sixty characters "
                     "this field takes;;Al;Ottawa;FN25;1;NA;4;ON;;N;;N;;N;N;;;;N;N";

} // namespace

// Save QSO right after opening a QSO changes nothing in the file, whatever
// the QSO holds; what the lists lack is shown, and taken by them only for
// the QSO that holds it.
TEST_F(LogPanelEditTest, EveryQSOOpenedAndSavedUnchangedLeavesTheFileByteForByte)
{
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(logtest::Crlf({TLogRecord::FileHeader(), kDL1AA, kVK2, kK1, kVE3, kOK9OLD, kDL5XYZ}));
    file.close();
    panel.Open();
    file.open(QIODevice::ReadOnly);
    const QByteArray original = file.readAll();
    file.close();

    struct Shown {
        const char* call;
        std::function<QString()> value;
        QString expected;
    };
    const Shown shown[] = {
        {"VK2ABC", [&] { return panel.StateEdit->currentText(); }, "NSW"},
        {"VK2ABC", [&] { return panel.QSLsEdit->currentText(); }, "Q"},
        {"VK2ABC", [&] { return panel.LoTWQSLsEdit->currentText(); }, "Q"},
        {"VK2ABC", [&] { return panel.UTCEdit->time().toString("HH:mm"); }, "09:30"},
        {"K1ABC", [&] { return panel.PropModeEdit->currentText(); }, "GWAVE"},
        {"K1ABC", [&] { return panel.ModeEdit->currentText(); }, "MFSK"},
        {"K1ABC", [&] { return panel.SubModeEdit->currentText(); }, "FST4"},
        {"VE3ABC", [&] { return panel.StateEdit->currentText(); }, "ON"},
        {"VE3ABC", [&] { return panel.CQZEdit->currentText(); }, "04"},
        {"VE3ABC", [&] { return panel.CommentEdit->text(); },
         "a comment longer than the sixty characters this field takes"},
    };
    for (int i = 0; i < int(log.LogBook().size()); ++i) {
        const QString line = log.LogBook()[size_t(i)];
        const QString call = line.section(';', 3, 3);
        log.EditQSO(i);
        ASSERT_EQ(panel.CallEdit->text(), call);
        for (const Shown& s : shown)
            if (call == s.call) {
                EXPECT_EQ(s.value(), s.expected) << s.call;
            }
        panel.LogQSOActionExecute();
        EXPECT_FALSE(log.EditMode()) << call.toStdString();
        EXPECT_EQ(panel.LogEventLabel->text(), call + " saved");
        file.open(QIODevice::ReadOnly);
        EXPECT_EQ(file.readAll(), original) << "after Save QSO of " << call.toStdString();
        file.close();
        // The lists are their own again for the next QSO.
        for (const char* taken : {"NSW", "ON"})
            EXPECT_EQ(panel.StateEdit->findText(taken), -1) << taken;
        EXPECT_EQ(panel.PropModeEdit->findText("GWAVE"), -1);
        EXPECT_EQ(panel.QSLsEdit->findText("Q"), -1);
        // A list that loses the value it showed shows none, not a neighbour.
        if (call == "K1ABC") {
            EXPECT_EQ(panel.PropModeEdit->currentText(), "");
        }
    }
}

// What the operator changes of such a QSO is saved, and only that.
TEST_F(LogPanelEditTest, SaveQSOChangesOnlyWhatTheOperatorChanged)
{
    struct Case {
        const char* what;
        QString call;
        std::function<void()> change;
        QString saved;
    };
    const Case cases[] = {
        {"Q sent from Q to Y", "VK2ABC", [&] { panel.QSLsEdit->setCurrentIndex(panel.QSLsEdit->findText("Y")); },
         "XX1AA;20240102;0930;VK2ABC;20m;SSB;;14.2;;;;59;;59;;;;Bruce;Sydney;QF56od;150;OC;30;NSW;;Y;;N;;Q;N;;;;N;N"},
        {"LoTW s from Q to N", "VK2ABC",
         [&] { panel.LoTWQSLsEdit->setCurrentIndex(panel.LoTWQSLsEdit->findText("N")); },
         "XX1AA;20240102;0930;VK2ABC;20m;SSB;;14.2;;;;59;;59;;;;Bruce;Sydney;QF56od;150;OC;30;NSW;;Q;;N;;N;N;;;;N;N"},
        {"the name", "VK2ABC", [&] { panel.NameEdit->setText("Bruce W."); },
         "XX1AA;20240102;0930;VK2ABC;20m;SSB;;14.2;;;;59;;59;;;;Bruce W.;Sydney;QF56od;150;OC;30;NSW;;Q;;N;;Q;N;;;;N;N"},
        {"Prop Mode from GWAVE to none", "K1ABC", [&] { panel.PropModeEdit->setCurrentIndex(0); },
         "XX1AA;20240103;101500;K1ABC;20m;MFSK;;14.080;;;;-10;;-12;;;;;;FN42;291;NA;5;MA;;N;;N;;N;N;;;FST4;N;N"},
        {"the zone from 04 to 05", "VE3ABC", [&] { panel.CQZEdit->setCurrentIndex(panel.CQZEdit->findText("05")); },
         "XX1AA;20240104;120000;VE3ABC;40m;CW;;7.020;;;;599;;599;;a comment longer than the sixty characters this "
         "field takes;;Al;Ottawa;FN25;1;NA;05;ON;;N;;N;;N;N;;;;N;N"},
        {"the comment shortened", "VE3ABC", [&] { panel.CommentEdit->setText("short"); },
         "XX1AA;20240104;120000;VE3ABC;40m;CW;;7.020;;;;599;;599;;short;;Al;Ottawa;FN25;1;NA;4;ON;;N;;N;;N;N;;;;N;N"},
    };
    for (const Case& c : cases) {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(logtest::Crlf({TLogRecord::FileHeader(), kVK2, kK1, kVE3}));
        file.close();
        panel.Open();
        Edit(c.call);
        c.change();
        panel.LogQSOActionExecute();
        EXPECT_EQ(panel.LogEventLabel->text(), c.call + " saved") << c.what;
        const QStringList lines = FileLines();
        EXPECT_TRUE(lines.contains(c.saved)) << c.what << "\n" << lines.join("\n").toStdString();
        EXPECT_EQ(lines.size(), 3) << c.what;
        for (const QString& other : {kVK2, kK1, kVE3})
            if (!other.contains(";" + c.call + ";")) {
                EXPECT_TRUE(lines.contains(other)) << c.what;
            }
    }
}

// A save refused (the folder takes no file) keeps the edit; a field then
// typed back to what the QSO holds is no change at the next save.
TEST_F(LogPanelEditTest, AFieldTypedBackAfterARefusedSaveIsNoChange)
{
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(logtest::Crlf({TLogRecord::FileHeader(), kVK2, kK1, kVE3}));
    file.close();
    panel.Open();
    file.open(QIODevice::ReadOnly);
    const QByteArray original = file.readAll();
    file.close();
    Edit("VK2ABC");
    {
        testsupport::ReadOnlyFolder readOnly(folder);
        if (!readOnly.Made())
            GTEST_SKIP() << "this system lets every write through";
        panel.NameEdit->setText("Bill");
        panel.LogQSOActionExecute();
        ASSERT_TRUE(log.EditMode());
        EXPECT_TRUE(panel.LogEventLabel->text().startsWith("VK2ABC not saved")) << panel.LogEventLabel->text().toStdString();
    }
    panel.NameEdit->setText("Bruce");
    panel.LogQSOActionExecute();
    EXPECT_EQ(panel.LogEventLabel->text(), "VK2ABC saved");
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(file.readAll(), original);
}

// The Log Book grid with a row current under a dialog that Return closes
// (the settings): the release of that Return comes up in the grid and is
// not the operator's Enter on the row. The next call and its Return log a
// new QSO; the logged ones stay as they were.
TEST_F(LogPanelEditTest, AReturnThatClosedADialogOverTheGridOpensNoQSO)
{
    TLogbookPanel grid;
    grid.SetLogInterface(&log);
    panel.SetFrequencyA(14025000);
    panel.SetBandA(TBand::bd20);
    panel.SetMode(TMode::mdCW);
    log.LogShowMostRecent();
    ASSERT_EQ(grid.Model->rowCount(), 3);
    grid.LogGrid->setCurrentIndex(grid.Model->index(1, 3));

    testsupport::ReturnClosingADialog(grid.LogGrid);
    EXPECT_FALSE(log.EditMode());
    EXPECT_EQ(panel.LogQSOButton->text(), "Log QSO");
    EXPECT_EQ(panel.CallEdit->text(), "");

    panel.CallEdit->setText("DL9ZZZ");
    panel.LogQSOActionExecute();
    EXPECT_EQ(FileLines(),
              QStringList({kDL1AA, kOK9OLD, kDL5XYZ,
                           "XX1AA;20240304;093000;DL9ZZZ;20m;CW;;14.025;;;;599;;599;;;;;;;;;;;;N;;N;;N;N;;;;N;N"}));

    // Return pressed and released in the grid opens the current row's QSO.
    ASSERT_EQ(grid.Model->rowCount(), 4);
    grid.LogGrid->setCurrentIndex(grid.Model->index(1, 3));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(grid.LogGrid, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(grid.LogGrid, &release);
    EXPECT_TRUE(log.EditMode());
    EXPECT_EQ(panel.LogQSOButton->text(), "Save QSO");
    EXPECT_EQ(panel.CallEdit->text(), "DL5XYZ");
}
