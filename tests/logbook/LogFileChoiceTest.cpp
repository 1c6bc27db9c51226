// "Open Log" asks for an existing file and never speaks of replacing it;
// "New Log" asks for a name to save under, with the dialog's overwrite prompt.
#include "tests/logbook/LogPanelFixture.h"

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
