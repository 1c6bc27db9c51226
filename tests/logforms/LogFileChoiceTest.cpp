// The logging window and its logbook file: "Open Log" asks for an existing
// file and never speaks of replacing it, "New Log" for a name to save under
// (with the dialog's overwrite prompt); an edit the file refuses stays open.
#include "tests/logforms/LogPanelFixture.h"

#include "platform/FileDialog.h"

using logpaneltest::LogPanelTest;

TEST_F(LogPanelTest, OpenAsksForAnExistingFileAndNewForANameToSaveUnder)
{
    const QString other = QDir(folder).filePath("other.log");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((TLogRecord::FileHeader() + "\r\n").toUtf8());
    }
    QStringList asked;
    platform::SetSaveFileAnswerer([&](const platform::TSaveFileRequest& r) {
        asked << "save " + r.Title;
        return other;
    });
    platform::SetOpenFileAnswerer([&](const platform::TSaveFileRequest& r) {
        asked << "open " + r.Title;
        return other;
    });
    struct Case {
        std::function<void()> action;
        QString dialog;
    };
    const Case cases[] = {
        {[this] { panel->OpenLogActionExecute(); }, "open Open Log"},
        {[this] { panel->NewLogActionExecute(); }, "save New Log"},
    };
    for (const Case& c : cases) {
        asked.clear();
        log.LogFileName = "station.log";
        c.action();
        EXPECT_EQ(asked, QStringList({c.dialog}));
        EXPECT_EQ(log.LogFileName, "other.log");
        EXPECT_EQ(log.LogFolder, folder);
    }
    platform::SetSaveFileAnswerer({});
    platform::SetOpenFileAnswerer({});
}

TEST_F(LogPanelTest, AnEditThatCannotBeSavedStaysOpenWithWhatWasTyped)
{
    panel->CallEdit->setText("QA1XYZ");
    panel->LogQSOActionExecute();
    ASSERT_EQ(FileLines().size(), 1);
    const QStringList before = FileLines();
    log.EditQSO(0);
    panel->CommentEdit->setText("changed");
    // A folder where the rewrite's temporary file must go.
    ASSERT_TRUE(QDir(folder).mkpath(".station.log.tmp/in-the-way"));
    panel->LogQSOActionExecute();
    EXPECT_TRUE(panel->LogEventLabel->text().startsWith("QA1XYZ not saved: ")) << panel->LogEventLabel->text().toStdString();
    EXPECT_TRUE(log.EditMode());
    EXPECT_EQ(logQSO.text(), "Save QSO");
    EXPECT_EQ(panel->CommentEdit->text(), "changed");
    EXPECT_EQ(FileLines(), before);

    // Saved once the way is free, as one QSO.
    ASSERT_TRUE(QDir(QDir(folder).filePath(".station.log.tmp")).removeRecursively());
    panel->LogQSOActionExecute();
    EXPECT_FALSE(panel->LogEventLabel->text().contains("not saved")) << panel->LogEventLabel->text().toStdString();
    EXPECT_FALSE(log.EditMode());
    ASSERT_EQ(FileLines().size(), 1);
    EXPECT_TRUE(FileLines()[0].contains(";changed;"));
}
