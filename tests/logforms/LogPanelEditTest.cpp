// The logging window's edit of a QSO against what the Log menu, the grid
// and a LoTW upload make the logbook do while the edit is open.
#include "logforms/DataModuleLog.h"
#include "logforms/LogPanel.h"
#include "tests/logbook/HeldTQSL.h"
#include "tests/support/ManualClock.h"
#include "widgets/RCLabel.h"

#include <QAction>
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
