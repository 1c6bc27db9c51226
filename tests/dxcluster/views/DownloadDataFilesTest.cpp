/*
 * Drives the data file download dialog against a fake web server, over HTTP and over HTTPS, and
 * checks its messages, colours and buttons and the files it leaves on disk. A test first puts
 * files on the site or in the installed folders, then opens a dialog and clicks its buttons as a
 * user would. Runs against the server end asynchronously, so the tests wait for the start of the
 * closing message before they look at the outcome. The system data folder and the extra
 * certificates outlive a single dialog, so the fixture sets them before each test and resets them
 * afterwards.
 */
#include "dxcluster/views/DownloadDataFiles.h"

#include "platform/net/WebClient.h"
#include "tests/support/DataSite.h"
#include "tests/support/Pty.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TextFit.h"

#include "countrydata/DXDataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using testsupport::DataSite;
using testsupport::FakeFileService;
using testsupport::FakeWebServer;

namespace {

// The labels show only the day. At 08:00 and 10:00 UTC both times fall on the same calendar day in
// zones from UTC-8 to UTC+13, so the expected dates hold there even if a time is turned into local
// time.
const QDateTime kOld(QDate(2026, 11, 1), QTime(8, 0), Qt::UTC);
const QDateTime kNew(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);

// Googletest builds a new fixture for each test and scheme, so the site and the recorded messages
// start fresh every time.
class DownloadDialog : public ::testing::TestWithParam<FakeWebServer::Scheme> {
protected:
    DownloadDialog() : site(GetParam())
    {
        // Matters only to the HTTPS runs, as plain HTTP has no certificate to check.
        platform::SetExtraCACertificates(FakeWebServer::TestAuthority());
        site.Publish("cty.dat", DataSite::NewCountryList(), kNew);
        site.Publish("dxccentity.dat", DataSite::NewEntityLines(), kNew);
        // The computer's own copy of the lists, empty unless a test fills it.
        previousSystemFolder = InstalledCountryDataFolder();
        // Lists really installed on the machine running the tests must not count, or a label
        // expected to read "- none -" could show a date. The old folder has to be read before this
        // one replaces it.
        systemFolder = site.Folders.Root() + "/system";
        QDir().mkpath(systemFolder);
        SetInstalledCountryDataFolder(systemFolder);
    }
    // This body runs before the members are destroyed, so the setting is put back while the site's
    // folders still exist.
    ~DownloadDialog() override
    {
        SetInstalledCountryDataFolder(previousSystemFolder);
        platform::SetExtraCACertificates({});
    }

    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test
    // carries on.
    void PutSystemFile(const QString& name, const QByteArray& bytes, const QDateTime& time)
    {
        QFile f(systemFolder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
        // Flushed before the time is set, because buffered bytes written at close would change the
        // modification time again.
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
    }

    // A dialog as the main window opens it; its messages are recorded.
    std::unique_ptr<TDownloadDataFilesDlg> Open()
    {
        auto dlg = std::make_unique<TDownloadDataFilesDlg>();
        dlg->DXDataFileDownload.URL = site.Server.BaseUrl();
        dlg->SetDXSpots(nullptr);
        // The dialog's own handler is kept and called after recording, so the dialog still gets
        // each text. The wrapper points at the fixture, so a dialog must not outlive it; the tests
        // hold theirs in local variables.
        const auto progress = dlg->DXDataFileDownload.OnProgress;
        dlg->DXDataFileDownload.OnProgress = [this, progress](const QString& t) {
            messages << t;
            progress(t);
        };
        return dlg;
    }
    // " Download" matches both "successful" and "failed", so the wait ends on either and the exact
    // comparison after it decides. Progress texts start with " ..." and do not match. A message
    // left by an earlier run would match at once, so the click before the wait has to replace it.
    bool WaitFor(TDownloadDataFilesDlg& dlg, const QString& prefix)
    {
        return testsupport::WaitUntil([&] { return dlg.MessagePanel->text().startsWith(prefix); }, 20000);
    }

    DataSite site;
    QStringList messages;
    QString systemFolder;
    QString previousSystemFolder;
};

} // namespace

TEST_P(DownloadDialog, NothingInstalledChecksRedThenDownloadsBothAndRebuilds)
{
    auto dlg = Open();
    EXPECT_EQ(dlg->windowTitle(), "Download Data Files");
    EXPECT_EQ(dlg->LabelCTYLocal->text(), "- none -");
    EXPECT_EQ(dlg->LabelDXCCLocal->text(), "- none -");
    EXPECT_FALSE(dlg->DownloadButton->isEnabled());
    EXPECT_EQ(TDownloadDataFilesDlg::ShapeColor(dlg->ShapeCTY), "grey");

    dlg->CheckButton->click();
    EXPECT_FALSE(dlg->CheckButton->isEnabled());
    ASSERT_TRUE(WaitFor(*dlg, " Newer")) << dlg->MessagePanel->text().toStdString();
    EXPECT_EQ(dlg->MessagePanel->text(), " Newer version(s) available for download");
    EXPECT_EQ(dlg->LabelCTYServer->text(), "2026-12-01");
    EXPECT_EQ(TDownloadDataFilesDlg::ShapeColor(dlg->ShapeCTY), "red");
    EXPECT_EQ(TDownloadDataFilesDlg::ShapeColor(dlg->ShapeDXCC), "red");
    EXPECT_TRUE(dlg->DownloadButton->isEnabled());
    // The check learns the dates without fetching any content.
    EXPECT_EQ(site.Files.Gets, 0);

    dlg->DownloadButton->click();
    ASSERT_TRUE(WaitFor(*dlg, " Download")) << dlg->MessagePanel->text().toStdString();
    EXPECT_EQ(dlg->MessagePanel->text(), " Download successful");
    // A passing message, so it is looked up in the record and not on the panel. The first range
    // covers bytes 0 to 32767 of the 70000.
    EXPECT_TRUE(messages.contains(" ...downloading cty.dat: 32768 of 70000 bytes")) << messages.join("|").toStdString();
    EXPECT_EQ(TDownloadDataFilesDlg::ShapeColor(dlg->ShapeCTY), "green");
    EXPECT_EQ(TDownloadDataFilesDlg::ShapeColor(dlg->ShapeDXCC), "green");
    EXPECT_FALSE(dlg->CheckButton->isEnabled());
    EXPECT_FALSE(dlg->DownloadButton->isEnabled());
    EXPECT_EQ(site.Installed("cty.dat"), DataSite::NewCountryList());
    // The derived files were rebuilt from the new list.
    EXPECT_TRUE(site.Installed("prefix.dat").contains("QZ9")) << site.Installed("prefix.dat").left(200).constData();
}

TEST_P(DownloadDialog, EqualDatesSayTheLatestIsInstalled)
{
    site.Install("cty.dat", DataSite::NewCountryList(), kNew);
    site.Install("dxccentity.dat", DataSite::NewEntityLines(), kNew);
    auto dlg = Open();
    EXPECT_EQ(dlg->LabelCTYLocal->text(), "2026-12-01");
    dlg->CheckButton->click();
    ASSERT_TRUE(WaitFor(*dlg, " Latest")) << dlg->MessagePanel->text().toStdString();
    EXPECT_EQ(dlg->MessagePanel->text(), " Latest version(s) installed");
    EXPECT_EQ(TDownloadDataFilesDlg::ShapeColor(dlg->ShapeCTY), "green");
    EXPECT_EQ(TDownloadDataFilesDlg::ShapeColor(dlg->ShapeDXCC), "green");
    EXPECT_FALSE(dlg->DownloadButton->isEnabled());
    EXPECT_FALSE(dlg->CheckButton->isEnabled());
}

TEST_P(DownloadDialog, TheComputersListsInUseShowAsInstalled)
{
    // No copy of the program's own: the lists in use are the computer's.
    PutSystemFile("cty.dat", DataSite::OldCountryList(), kOld);
    // No dxccentity.dat is put here, so the date shown for the entity list comes from one of these
    // two files.
    PutSystemFile("cty.csv", "K,United States,NA\n", kOld);
    auto dlg = Open();
    EXPECT_EQ(dlg->LabelCTYLocal->text(), "2026-11-01");
    EXPECT_EQ(dlg->LabelDXCCLocal->text(), "2026-11-01");
    dlg->CheckButton->click();
    ASSERT_TRUE(WaitFor(*dlg, " Newer")) << dlg->MessagePanel->text().toStdString();

    // The program's own copy is the one in use once there is one.
    site.Install("cty.dat", DataSite::NewCountryList(), kNew);
    // The computer's cty.dat from November is still in place, so the December date shows which
    // copy wins.
    EXPECT_EQ(Open()->LabelCTYLocal->text(), "2026-12-01");
}

TEST_P(DownloadDialog, AFailedHeadSaysCheckFailedAndStaysGrey)
{
    site.Files.FileMode = FakeFileService::Mode::NotFound;
    auto dlg = Open();
    dlg->CheckButton->click();
    ASSERT_TRUE(WaitFor(*dlg, " Check failed: ")) << dlg->MessagePanel->text().toStdString();
    // Only asks that some reason follows the prefix, whatever its wording.
    EXPECT_GT(dlg->MessagePanel->text().size(), QString(" Check failed: ").size());
    EXPECT_EQ(TDownloadDataFilesDlg::ShapeColor(dlg->ShapeCTY), "grey");
    EXPECT_EQ(TDownloadDataFilesDlg::ShapeColor(dlg->ShapeDXCC), "grey");
    EXPECT_FALSE(dlg->DownloadButton->isEnabled());
    // The next try needs no new dialog, and succeeds once the site answers.
    ASSERT_TRUE(dlg->CheckButton->isEnabled());
    site.Files.FileMode = FakeFileService::Mode::Normal;
    dlg->CheckButton->click();
    ASSERT_TRUE(WaitFor(*dlg, " Newer")) << dlg->MessagePanel->text().toStdString();
    EXPECT_TRUE(dlg->DownloadButton->isEnabled());
}

// A download that fails half-way says which file, keeps the one already
// written, and leaves both buttons for another try in the same dialog.
TEST_P(DownloadDialog, AFailedDownloadNamesTheFileAndCanBeRetried)
{
    site.Install("cty.dat", DataSite::OldCountryList(), kOld);
    site.Install("dxccentity.dat", DataSite::OldEntityLines(), kOld);
    auto dlg = Open();
    dlg->CheckButton->click();
    ASSERT_TRUE(WaitFor(*dlg, " Newer")) << dlg->MessagePanel->text().toStdString();

    // The entity list went missing from the site since the check.
    site.Files.FileMode = FakeFileService::Mode::NotFound;
    // Limits the failure to this file, so cty.dat still downloads.
    site.Files.ModeFile = "dxccentity.dat";
    dlg->DownloadButton->click();
    ASSERT_TRUE(WaitFor(*dlg, " Download")) << dlg->MessagePanel->text().toStdString();
    EXPECT_EQ(dlg->MessagePanel->text(),
              " Download failed: dxccentity.dat: host 127.0.0.1 answered HTTP 404 (not found)");
    EXPECT_TRUE(dlg->CheckButton->isEnabled());
    EXPECT_TRUE(dlg->DownloadButton->isEnabled());
    // The country list arrived before the failure and shows as installed.
    EXPECT_EQ(site.Installed("cty.dat"), DataSite::NewCountryList());
    EXPECT_EQ(dlg->LabelCTYLocal->text(), "2026-12-01");
    EXPECT_EQ(TDownloadDataFilesDlg::ShapeColor(dlg->ShapeCTY), "green");
    EXPECT_EQ(TDownloadDataFilesDlg::ShapeColor(dlg->ShapeDXCC), "red");
    EXPECT_EQ(site.Installed("dxccentity.dat"), DataSite::OldEntityLines());

    // Back on the site: the retry fetches only what is still missing.
    site.Files.FileMode = FakeFileService::Mode::Normal;
    // Emptied so that the count below covers the retry alone.
    site.Files.Ranges.clear();
    dlg->DownloadButton->click();
    ASSERT_TRUE(WaitFor(*dlg, " Download")) << dlg->MessagePanel->text().toStdString();
    EXPECT_EQ(dlg->MessagePanel->text(), " Download successful");
    EXPECT_EQ(site.Installed("dxccentity.dat"), DataSite::NewEntityLines());
    // Fetching cty.dat again would add its own ranges: 70000 bytes do not fit in one of 32768.
    EXPECT_EQ(site.Files.Ranges.size(), 1) << "one range of the short entity list, none of cty.dat";
    EXPECT_EQ(TDownloadDataFilesDlg::ShapeColor(dlg->ShapeDXCC), "green");

    // A failed check of a file names it too.
    site.Files.FileMode = FakeFileService::Mode::NotFound;
    // cty.dat is up to date by now, yet a check still asks the site about it.
    site.Files.ModeFile = "cty.dat";
    auto again = Open();
    again->CheckButton->click();
    ASSERT_TRUE(WaitFor(*again, " Check failed: ")) << again->MessagePanel->text().toStdString();
    EXPECT_EQ(again->MessagePanel->text(), " Check failed: cty.dat: host 127.0.0.1 answered HTTP 404 (not found)");
}

TEST_P(DownloadDialog, ClosingMidRunLeavesTheFilesAsTheyWere)
{
    site.Install("cty.dat", DataSite::OldCountryList(), kOld);
    site.Install("dxccentity.dat", DataSite::OldEntityLines(), kOld);
    auto dlg = Open();
    dlg->CheckButton->click();
    ASSERT_TRUE(WaitFor(*dlg, " Newer")) << dlg->MessagePanel->text().toStdString();
    // The second range of cty.dat waits until the dialog is closed.
    site.Server.HoldIf = [](const testsupport::FakeWebRequest& r) { return r.Header("Range").startsWith("bytes=32768"); };
    dlg->DownloadButton->click();
    // Once the request is held, the first 32768 bytes have been asked for and the file is
    // incomplete, so the close falls in the middle of it.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return site.Server.Held() == 1; }, 20000));
    dlg->OKButton->click();
    // No events are processed after the click, so closing itself must have stopped the run.
    EXPECT_FALSE(dlg->DXDataFileDownload.Running());
    site.Server.HoldIf = nullptr;
    // The hold is lifted first, so that no later request is caught; then the late answer goes out
    // to the closed run.
    site.Server.ReleaseHeld(0);
    // A check of a fresh dialog runs to its end meanwhile; nothing of the closed run arrives.
    auto second = Open();
    // Waiting for this check also turns the event loop, which gives the late answer its chance to
    // do harm before the old dialog and the files are examined.
    second->CheckButton->click();
    ASSERT_TRUE(WaitFor(*second, " Newer")) << second->MessagePanel->text().toStdString();
    EXPECT_FALSE(dlg->MessagePanel->text().startsWith(" Download")) << dlg->MessagePanel->text().toStdString();
    EXPECT_EQ(site.Installed("cty.dat"), DataSite::OldCountryList());
    EXPECT_EQ(site.Installed("dxccentity.dat"), DataSite::OldEntityLines());
}

TEST_P(DownloadDialog, AnEmptyAddressSaysWhereToSetIt)
{
    auto dlg = Open();
    // Cleared after Open(), which fills in the server's address.
    dlg->DXDataFileDownload.URL.clear();
    dlg->show();
    dlg->CheckButton->click();
    // Read without waiting: with no address the refusal comes within the click.
    EXPECT_EQ(dlg->MessagePanel->text(), " Check failed: no download address (File > Settings > DX Cluster)");
    EXPECT_TRUE(dlg->CheckButton->isEnabled());
    // The message is read whole, up to where to set the address.
    QCoreApplication::processEvents();
    const auto found = testsupport::UnreadableTexts(*dlg);
    EXPECT_TRUE(found.empty()) << testsupport::Describe(found).toStdString();
}

// Each test runs twice; in the test names the suffix /0 is HTTP and /1 is HTTPS.
INSTANTIATE_TEST_SUITE_P(Schemes, DownloadDialog,
                         ::testing::Values(FakeWebServer::Scheme::Http, FakeWebServer::Scheme::Https));
