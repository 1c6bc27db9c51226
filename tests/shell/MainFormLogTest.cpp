// The logbook module in the main window: its actions in the Log menu, the
// LoTW download item following the login, the logbook opened at start-up
// with the cluster's call, and its settings written when the window closes.
#include "MainFormFixture.h"

#include "countrydata/DXDataFiles.h"
#include "dxcluster/DataModuleDXCluster.h"
#include "logforms/DataModuleLog.h"
#include "logforms/LoTWDownloadDlg.h"
#include "logforms/LogPanel.h"
#include "platform/ModalDialog.h"
#include "platform/core/IniFile.h"
#include "platform/core/SignalPipe.h"
#include "tests/logbook/LogbookFixture.h"
#include "tests/support/CountryDataFixture.h"
#include "widgets/RCLabel.h"

#include <QAction>
#include <QMenu>
#include <QTableWidget>
#include <csignal>
#include <unistd.h>

namespace {

// The tests start the main window over a temporary folder with settings and logs they wrote
// themselves, then compare the menu, the status line, the questions asked and the files left on
// disk. Settings and WriteLog prepare the folder, and CreateWithLog starts the program on it. A
// test may call CreateWithLog again: the objects are replaced but the files stay, which makes it a
// restart. The upload tests add a script in TQSL's place that waits at a pipe, so that a quit, a
// signal or the end of the upload can be timed exactly.
class MainFormLog : public MainFormTest {
protected:
    // Only the folders are prepared. The modules and the window come later, from CreateWithLog,
    // once the test has written its files.
    void SetUp() override
    {
        SetInstalledCountryDataFolder(folders.Root() + "/none");
        ASSERT_TRUE(testsupport::CopyCountryFixture(CommonDataFolder()));
        logFolder = folders.Root() + "/logs";
        QDir().mkpath(logFolder);
    }
    // Resetting an empty pointer does nothing, so this also holds when a test stopped before
    // CreateWithLog. The window goes first, as it points into the modules.
    void TearDown() override
    {
        platform::SetModalRunner({});
        form.reset();
        dm.reset();
        log.reset();
        dx.reset();
        SetInstalledCountryDataFolder(installed);
    }

    // The argument ends up in the last section, [LoTW], as whole lines with their line breaks; an
    // empty one leaves the section without keys. Both values go in with a single arg call, so a
    // percent sign in the folder's name is not taken for a place marker.
    void Settings(const QString& lotw)
    {
        WriteSettings(QStringLiteral("[General]\nMyCall=XX1AA\n[Log]\nLogFolder=%1\nLogFileName=station.log\n[LoTW]\n%2")
                          .arg(logFolder, lotw)
                          .toUtf8());
    }

    // Starts the program, or restarts it on the files the last run left. The old objects are all
    // destroyed before the first new one is made; assigning alone would build each new one while
    // its predecessor still lived.
    void CreateWithLog()
    {
        form.reset();
        dm.reset();
        log.reset();
        dx.reset();
        ft2k.reset();
        ini.reset();
        ini = std::make_unique<TDMIni>();
        ft2k = std::make_unique<TDMFT2K>();
        dm = std::make_unique<TDM>();
        dx = std::make_unique<TDMDX>();
        dx->UserDataFolder = dm->UserDataFolder();
        log = std::make_unique<TDMLog>();
        log->SetDX(dx.get());
        TNeighbourModules modules;
        modules.DX = dx.get();
        modules.Log = log.get();
        dm->SetModules(modules);
        form = std::make_unique<TMainForm>();
        // The hooks and the modules are set before FormCreate, which is where the window starts up
        // with them.
        form->ScreenWidth = [] { return 1920; };
        form->StyleFolder = folders.Root();
        form->SetDXCluster(dx.get());
        form->SetLog(log.get());
        form->FormCreate();
    }

    // Replaces a file of that name. The header always comes first, so an empty list gives a valid
    // logbook without QSOs. A failed ASSERT leaves only this helper, not the test that called it.
    void WriteLog(const QString& name, const QStringList& lines)
    {
        QFile f(QDir(logFolder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& l : QStringList{TLogRecord::FileHeader()} + lines)
            f.write(l.toUtf8() + "\r\n");
    }

    // One CW contact on 20m in which only the call varies. The record class formats the line
    // itself, so it matches the header written above it.
    static QString Line(const QString& call)
    {
        TLogRecord r;
        r.SetStationCallsign("XX1AA");
        r.SetCall(call);
        r.SetQSODateAsString("20190312");
        r.SetTimeOnAsString("143205");
        r.SetBandAsString("20m");
        r.SetModeAsString("CW");
        return r.QSOLine();
    }

    // Taken at construction, before SetUp changes the folder; a second SetUp within one test
    // cannot overwrite it.
    QString installed = InstalledCountryDataFolder();
    QString logFolder;
    std::unique_ptr<TDMDX> dx;
    std::unique_ptr<TDMLog> log;
};

} // namespace

TEST_F(MainFormLog, TheLogMenuOffersTheLogbooksActions)
{
    Settings({});
    CreateWithLog();
    const QList<QAction*> items = form->LogMenu->actions();
    // Being in the menu and being added to the window are separate things, so each action is
    // checked for both.
    for (QAction* a : log->Actions()) {
        EXPECT_TRUE(items.contains(a)) << a->objectName().toStdString();
        EXPECT_TRUE(form->actions().contains(a)) << "its key works in the window: " << a->objectName().toStdString();
    }
    EXPECT_TRUE(items.contains(form->LoTWDownloadAction));
    // The mode items act on the logbook the window started.
    log->ContestLoggingAction->trigger();
    // Read from the logbook itself, which shows that the action reaches the engine and not just
    // the menu.
    EXPECT_EQ(log->LogInterface()->LoggingMode(), TLoggingMode::lmContest);
    EXPECT_TRUE(log->ContestSetUSStateAction->isVisible());
}

TEST_F(MainFormLog, TheLoTWDownloadFollowsTheLogin)
{
    // Only a name together with a password makes a login; either one alone must leave the item
    // disabled.
    const std::pair<QString, bool> cases[] = {
        {"LoTWUsername=xx1aa\nLoTWPassword=secret\n", true},
        {"LoTWUsername=xx1aa\n", false},
        {"LoTWPassword=secret\n", false},
        {"", false},
    };
    for (const auto& [lotw, enabled] : cases) {
        Settings(lotw);
        CreateWithLog();
        EXPECT_EQ(form->LoTWDownloadAction->isEnabled(), enabled) << lotw.toStdString();
        // The timer applies the rules once more, and they must not undo what start-up decided.
        timers.Advance(TMainForm::kStartTimer1Interval); // the tool-window rules run again
        EXPECT_EQ(form->LoTWDownloadAction->isEnabled(), enabled) << lotw.toStdString();
    }
}

TEST_F(MainFormLog, StartUpOpensTheLogbookAndTheDownloadShowsItsFolder)
{
    WriteLog("station.log", {Line("XX2BB"), Line("XX3CC")});
    // A log without QSOs, there to show that the dialog lists the folder's logs and not just the
    // open one.
    WriteLog("other.log", {});
    Settings("LoTWUsername=xx1aa\nLoTWPassword=secret\n");
    CreateWithLog();
    TLogInterface& book = *log->LogInterface();
    EXPECT_EQ(book.MyCall(), "XX1AA");
    EXPECT_EQ(book.LogBook().size(), 2u) << book.Status().toStdString();
    // Compared by address: the lookup has to use the cluster module's own list, not a copy that
    // would go stale.
    EXPECT_EQ(log->QRZInterface().DXSpots, &dx->DXSpots);

    QStringList listed;
    bool bound = false;
    platform::SetModalRunner([&](QDialog& d) {
        // A cast to a reference throws std::bad_cast if another dialog turns up.
        auto& download = dynamic_cast<TLoTWDownloadDlg&>(d);
        for (int row = 0; row < download.StringGrid1->rowCount(); ++row)
            listed << download.StringGrid1->item(row, 0)->text();
        // Checked while the dialog runs and again after it. A callback left behind would call into
        // a dialog that no longer exists.
        bound = bool(book.OnLoTWDownload);
        return int(QDialog::Rejected);
    });
    form->LoTWDownloadAction->trigger();
    EXPECT_EQ(listed, QStringList({"other.log", "station.log"}));
    EXPECT_TRUE(bound);
    EXPECT_FALSE(book.OnLoTWDownload) << "the closed dialog let go";
}

TEST_F(MainFormLog, TheLogbookSettingsAreWrittenOnClose)
{
    Settings("LoTWUsername=xx1aa\nLoTWPassword=secret\n");
    CreateWithLog();
    // The mode and the address change in memory only; closing the window has to bring them to
    // disk.
    log->ContestLoggingAction->trigger();
    log->LogInterface()->CabrilloHeader.Address = {"Street 1"};
    form->FormCloseQuery();
    form->FormClose();
    // A new reader on the same path sees what was really written, not what the program still
    // holds.
    const platform::TMemIniFile disk(SettingsPath());
    // Contest mode is stored as 1.
    EXPECT_EQ(disk.ReadString("Log", "LoggingMode", {}), "1");
    EXPECT_EQ(disk.ReadString("Log", "LogFolder", {}), logFolder);
    EXPECT_EQ(disk.ReadString("LoTW", "LoTWUsername", {}), "xx1aa");
    // This key was not in the settings written above, so closing also writes values that stand at
    // their defaults.
    EXPECT_EQ(disk.ReadString("LoTW", "LoTWReportHost", {}), "https://lotw.arrl.org");
    EXPECT_TRUE(disk.ValueExists("LoTW", "TQSLPath"));
    EXPECT_EQ(disk.ReadString("QRZ", "XMLHost", {}), "https://xmldata.qrz.com");
    // The address is stored line by line, numbered from 0.
    EXPECT_EQ(disk.ReadString("CabrilloAddress", "Address0", {}), "Street 1");
}

// A TQSL that uploads a file of 2 QSOs, held by a logtest::TQSLGate on the
// pipe "gate" beside it, and says what TQSL says after a good upload.
const char* const kUploadingTQSL = R"SH(#!/bin/sh
[ -p "${0%/*}/gate" ] && read -r go < "${0%/*}/gate"
echo "06:05:56 PM: Signing using Callsign XX1AA, DXCC Entity UNITED STATES OF AMERICA"
echo "06:05:56 PM: Attempting to upload 2 QSOs"
printf '06:05:56 PM: %s: Log uploaded successfully with result:\n\nFile queued for processing\n' "$8"
echo "After reading this message, you may close this program."
echo "06:05:56 PM: Final Status: Success (0)"
)SH";

// Quitting while TQSL uploads asks first. Waiting keeps the window and
// TQSL; stopping ends TQSL at once with the QSOs unsent, and the next start
// says so on the status line, once. A quit that cannot ask (the session
// ends) stops it and says so the same way.
TEST_F(MainFormLog, ExitWhileTQSLUploadsAsksFirst)
{
    const QString bin = folders.Root() + "/bin";
    QDir().mkpath(bin);
    QFile script(bin + "/tqsl");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(kUploadingTQSL);
    // Closing writes out the buffered text, which has to be on disk before the script is started.
    script.close();
    // A newly created file is not executable, and starting it would fail.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    WriteLog("station.log", {Line("XX2BB"), Line("XX3CC")});
    Settings("TQSLPath=" + bin + "/tqsl\n");
    const QString adi = logFolder + "/upload.adi";
    // A failed ASSERT returns from the lambda alone, so the calls are wrapped in
    // ASSERT_NO_FATAL_FAILURE to end the test as well.
    auto upload = [&] {
        TLogInterface& book = *log->LogInterface();
        book.LoTWInterface().StationLocation = "Home";
        ASSERT_TRUE(book.ADIFExport(adi, true, "19450101"));
        ASSERT_TRUE(book.LoTWInterface().Running());
    };
    // The raw bytes are enough here: a QSO marked as sent shows up as ";Y;", so the count of that
    // text is the count of sent QSOs.
    auto stationLog = [&] {
        QFile f(QDir(logFolder).filePath("station.log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString notice = "LoTW: the last exit stopped TQSL while it uploaded " + adi + "; 2 QSOs stay marked as "
                           "not sent";
    CreateWithLog();
    // The pipe has to exist before the upload starts. The script waits only if it finds one, and
    // would otherwise run straight through to success.
    logtest::TQSLGate gate(bin);
    ASSERT_NO_FATAL_FAILURE(upload());

    // Captured by reference, so the same answerer says No to the first Exit and Yes to the second.
    platform::MsgButton answer = platform::mbNo;
    std::vector<platform::MessageRequest> asked;
    platform::SetMessageAnswerer([&](const platform::MessageRequest& r) {
        asked.push_back(r);
        return answer;
    });
    form->ExitAction->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].type, platform::MsgType::Question);
    EXPECT_EQ(asked[0].buttons, unsigned(platform::mbYes | platform::mbNo));
    EXPECT_EQ(asked[0].defaultButton, platform::mbNo) << "nothing is lost by the default";
    EXPECT_EQ(asked[0].text, "TQSL is still uploading 2 QSOs from " + adi +
                                 ".\n\nYes: stop TQSL and quit; the QSOs of that file stay marked as not sent.\n"
                                 "No: wait; the program stays open and shows TQSL's outcome.");
    EXPECT_FALSE(form->Closed());
    // No must leave both the window and the process as they were.
    EXPECT_TRUE(log->LogInterface()->LoTWInterface().Running());
    EXPECT_EQ(form->LogPanel->LogEventLabel->text(), "Not quit: TQSL is still uploading 2 QSOs");

    answer = platform::mbYes;
    form->ExitAction->trigger();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(form->Closed());
    EXPECT_FALSE(log->LogInterface()->LoTWInterface().Running()) << "stopped, not left behind";
    EXPECT_EQ(log->LogInterface()->Status(),
              "LoTW: TQSL stopped while uploading " + adi + "; 2 QSOs stay marked as not sent");
    // TQSL never passed its gate, so neither of the two QSOs may be marked.
    EXPECT_EQ(stationLog().count(";Y;"), 0);
    EXPECT_EQ(platform::TMemIniFile(SettingsPath()).ReadString("LoTW", "UploadStoppedAtExit", {}), notice);

    // The next start: the short form on the line, the whole in the hint.
    CreateWithLog();
    EXPECT_EQ(form->LogPanel->LogEventLabel->text(), "LoTW: upload stopped at last exit, see hint");
    EXPECT_EQ(form->LogPanel->LogEventLabel->toolTip(), notice);
    EXPECT_EQ(log->LogInterface()->Status(), notice);

    // The session ends with an upload running: no box, the same notice.
    ASSERT_NO_FATAL_FAILURE(upload());
    // Closing directly, without the Exit action, is the path that cannot ask. The count of
    // questions therefore stays at 2.
    form->FormCloseQuery();
    form->FormClose();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(log->LogInterface()->LoTWInterface().Running());
    EXPECT_EQ(platform::TMemIniFile(SettingsPath()).ReadString("LoTW", "UploadStoppedAtExit", {}), notice);

    // Told once: a start after a quiet exit says nothing of it.
    CreateWithLog();
    EXPECT_EQ(log->LogInterface()->Status(), notice);
    // No upload runs now, so this exit must remove the key. If it stayed, every later start would
    // repeat the notice.
    form->FormCloseQuery();
    form->FormClose();
    EXPECT_FALSE(platform::TMemIniFile(SettingsPath()).ValueExists("LoTW", "UploadStoppedAtExit"));
    CreateWithLog();
    EXPECT_NE(form->LogPanel->LogEventLabel->toolTip(), notice);
    EXPECT_EQ(stationLog().count(";Y;"), 0);
}

// The logbook of station.log with 2 QSOs and TQSL held at its gate while it
// uploads them from upload.adi.
class MainFormUpload : public MainFormLog {
protected:
    // A test may call this again for a fresh round. The log is then rewritten with unmarked QSOs
    // and the settings without a notice, so marks or notices found afterwards belong to the new
    // upload.
    void SetUp() override
    {
        MainFormLog::SetUp();
        bin = folders.Root() + "/bin";
        QDir().mkpath(bin);
        QFile script(bin + "/tqsl");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(kUploadingTQSL);
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        WriteLog("station.log", {Line("XX2BB"), Line("XX3CC")});
        Settings("TQSLPath=" + bin + "/tqsl\n");
        adi = logFolder + "/upload.adi";
        CreateWithLog();
        gate.reset(); // a test's second upload: its pipe goes first
        // Made before the export starts the script, which looks for the pipe just once.
        gate = std::make_unique<logtest::TQSLGate>(bin);
        TLogInterface& book = *log->LogInterface();
        book.LoTWInterface().StationLocation = "Home";
        ASSERT_TRUE(book.ADIFExport(adi, true, "19450101"));
        // Each test of this fixture begins with the upload under way; if it is not, none of them
        // makes sense.
        ASSERT_TRUE(book.LoTWInterface().Running());
        platform::SetMessageAnswerer([this](const platform::MessageRequest& r) {
            asked.push_back(r);
            // Without an Answer from the test, the box's default button is taken. The request is
            // recorded in either case.
            return Answer ? Answer(r) : r.defaultButton;
        });
    }
    void TearDown() override
    {
        gate.reset();
        MainFormLog::TearDown();
    }

    QByteArray StationLog() const
    {
        QFile f(QDir(logFolder).filePath("station.log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool Running() const { return log->LogInterface()->LoTWInterface().Running(); }

    QString bin, adi;
    std::unique_ptr<logtest::TQSLGate> gate;
    std::vector<platform::MessageRequest> asked;
    // Looked up at each question, so a test can set or replace it after SetUp.
    std::function<platform::MsgButton(const platform::MessageRequest&)> Answer;
};

// The name serves the failure messages only; the number is what gets sent.
struct StopSignal {
    const char* name;
    int signal;
};

// SIGTERM, SIGINT or SIGHUP while TQSL uploads is the session's end: no
// question, TQSL stopped, its QSOs unsent, the settings written and the
// next start told, as the program's own signal path does it.
TEST_F(MainFormUpload, AStopFromOutsideEndsTheSessionWithoutAQuestion)
{
    const QString notice = "LoTW: the last exit stopped TQSL while it uploaded " + adi + "; 2 QSOs stay marked as "
                           "not sent";
    const StopSignal stops[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    for (const StopSignal& stop : stops) {
        // The first round uses the upload SetUp began. Each round ends with a restart that uploads
        // nothing, so SIGINT and SIGHUP find Running false and call SetUp again.
        if (!Running()) { // a later round: a fresh start and upload
            ASSERT_NO_FATAL_FAILURE(SetUp());
        }
        asked.clear();
        // Declared inside the loop so that it outlives the window it is passed to: CreateWithLog
        // replaces that window before the round ends.
        TSignalPipe pipe;
        // Has to hold before the signal is sent. Without a handler, the default action of all
        // three signals would end the test process itself.
        ASSERT_TRUE(pipe.Installed());
        form->EndSessionOnSignals(pipe);
        ASSERT_EQ(::kill(::getpid(), stop.signal), 0);
        // The signal is acted on through the event loop, so the test has to keep it running; the
        // limit is 20 seconds.
        EXPECT_TRUE(testsupport::WaitUntil([&] { return form->Closed(); }, 20000)) << stop.name;
        EXPECT_TRUE(asked.empty()) << stop.name << ": " << (asked.empty() ? "" : asked[0].text.toStdString());
        EXPECT_FALSE(Running()) << stop.name << ": TQSL left behind";
        EXPECT_EQ(StationLog().count(";Y;"), 0) << stop.name;
        const platform::TMemIniFile disk(SettingsPath());
        EXPECT_EQ(disk.ReadString("LoTW", "UploadStoppedAtExit", {}), notice) << stop.name;
        // Shows that the ordinary closing work was done too, not just the stopping of TQSL.
        EXPECT_TRUE(disk.SectionExists("MainForm")) << stop.name << ": the window's place is written";
        EXPECT_EQ(disk.ReadString("Log", "LogFileName", {}), "station.log") << stop.name;

        CreateWithLog();
        EXPECT_EQ(log->LogInterface()->Status(), notice) << stop.name;
        EXPECT_EQ(form->LogPanel->LogEventLabel->toolTip(), notice) << stop.name;
    }
}

// A stop from outside while the Exit question waits ends the session there
// and then; the answer that comes later changes nothing.
TEST_F(MainFormUpload, AStopFromOutsideWhileTheExitQuestionIsOpenEndsTheSession)
{
    TSignalPipe pipe;
    ASSERT_TRUE(pipe.Installed());
    form->EndSessionOnSignals(pipe);
    bool closedWhileOpen = false;
    // Runs inside the Exit action, at the point where the box would be open. The signal is sent
    // and the session's end awaited here, so the No returned afterwards reaches a window already
    // closed.
    Answer = [&](const platform::MessageRequest&) {
        EXPECT_EQ(::kill(::getpid(), SIGTERM), 0);
        closedWhileOpen = testsupport::WaitUntil([&] { return form->Closed(); }, 20000);
        return platform::mbNo;
    };
    form->ExitAction->trigger();
    EXPECT_TRUE(closedWhileOpen);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(form->Closed());
    EXPECT_FALSE(Running());
    // This is what No writes when the window stays open; after the session's end it must not
    // replace the status.
    EXPECT_NE(log->LogInterface()->Status(), "Not quit: TQSL is still uploading 2 QSOs");
    EXPECT_EQ(platform::TMemIniFile(SettingsPath()).ReadString("LoTW", "UploadStoppedAtExit", {}),
              "LoTW: the last exit stopped TQSL while it uploaded " + adi + "; 2 QSOs stay marked as not sent");
}

// TQSL that ends while the Exit question is open: the question then says
// so, and the answer acts on what holds when it is given. No stays open,
// once asked; Exit then quits without a question.
TEST_F(MainFormUpload, TheExitQuestionFollowsTQSLEndingWhileItIsOpen)
{
    QString textWhileRunning, textAfterEnd;
    Answer = [&](const platform::MessageRequest& r) {
        // The text can be supplied by a function that is asked again while the box is open; a
        // request without one has only its fixed text. Reading it before and after the release
        // shows the change.
        textWhileRunning = r.presentText ? r.presentText() : r.text;
        // Lets the script past its read, so that it reports success and ends while the question is
        // still open.
        EXPECT_TRUE(gate->Release());
        EXPECT_TRUE(testsupport::WaitUntil([&] { return !Running(); }, 20000));
        textAfterEnd = r.presentText ? r.presentText() : r.text;
        return platform::mbNo;
    };
    form->ExitAction->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].defaultButton, platform::mbNo);
    EXPECT_EQ(textWhileRunning, "TQSL is still uploading 2 QSOs from " + adi +
                                    ".\n\nYes: stop TQSL and quit; the QSOs of that file stay marked as not sent.\n"
                                    "No: wait; the program stays open and shows TQSL's outcome.");
    EXPECT_EQ(textAfterEnd, "TQSL has ended its upload of 2 QSOs from " + adi +
                                "; the status line shows its outcome.\n\nYes: quit.\nNo: stay open.");
    EXPECT_FALSE(form->Closed());
    // Both records are marked, because the upload was allowed to finish before the answer came.
    EXPECT_EQ(StationLog().count(";Y;"), 2) << "TQSL's outcome counts";
    EXPECT_EQ(log->LogInterface()->Status(), "LoTW: 2 QSOs marked as sent");
    EXPECT_NE(form->LogPanel->LogEventLabel->text(), "Not quit: TQSL is still uploading 2 QSOs");

    form->ExitAction->trigger();
    // The count is still 1: with no upload running, Exit closes without asking.
    EXPECT_EQ(asked.size(), 1u) << "nothing left to ask";
    EXPECT_TRUE(form->Closed());
    EXPECT_FALSE(platform::TMemIniFile(SettingsPath()).ValueExists("LoTW", "UploadStoppedAtExit"));

    // Yes after TQSL ended quits, and no notice follows it.
    ASSERT_NO_FATAL_FAILURE(SetUp());
    asked.clear();
    Answer = [&](const platform::MessageRequest&) {
        EXPECT_TRUE(gate->Release());
        EXPECT_TRUE(testsupport::WaitUntil([&] { return !Running(); }, 20000));
        // Yes normally stops TQSL and leaves a notice. Here it has already ended, so its QSOs keep
        // their marks and no notice is stored.
        return platform::mbYes;
    };
    form->ExitAction->trigger();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(form->Closed());
    EXPECT_EQ(StationLog().count(";Y;"), 2);
    EXPECT_FALSE(platform::TMemIniFile(SettingsPath()).ValueExists("LoTW", "UploadStoppedAtExit"));
}
