/*
 * Checks how TDMLog carries the logging settings between the ini file, the logbook's options and
 * the menu items. A test loads settings text and has the module read it, then looks at the log
 * interface and the actions, or triggers an action and compares what is written back. The later
 * tests call Open() with a small fake cluster module that supplies the own call, and check which
 * folders and file names a new logbook and the file dialogs get. Message boxes and save dialogs
 * are answered by callbacks, which are removed again once used.
 */
#include "logforms/DataModuleLog.h"

#include "core/modules/DataModuleIni.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/core/IniFile.h"
#include "tests/support/LogbookSample.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolders.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Load() fills ini, and IniRead() and IniWrite() of dm work on that same ini without being handed
// it here. A check through Log() therefore shows what was read, and a check through Key() what was
// written.
class DMLogTest : public ::testing::Test {
protected:
    // Called again on the same dm, this acts like a restart, which lets the loops below run many
    // settings through one module.
    void Load(const QStringList& lines)
    {
        ini.Ini().SetStrings(lines);
        dm.IniRead();
    }
    // The fallback text tells a key that is absent from one that is there with an empty value.
    QString Key(const QString& section, const QString& key) const
    {
        return ini.Ini().ReadString(section, key, QStringLiteral("<missing>"));
    }
    TLogInterface& Log() { return *dm.LogInterface(); }

    // Declared first, so the temporary folders are set up before ini and dm are built and go away
    // after them.
    testsupport::TempFolders folders;
    TDMIni ini;
    TDMLog dm;
};

TEST_F(DMLogTest, AFreshFileGivesTheDefaultsAndWritesEveryKey)
{
    Load({});
    EXPECT_EQ(Log().LoggingMode(), TLoggingMode::lmRegular);
    EXPECT_TRUE(dm.RegularLoggingAction->isChecked());
    EXPECT_FALSE(dm.ContestLoggingAction->isChecked());
    EXPECT_EQ(Log().LogFolder, folders.Documents());
    EXPECT_EQ(Log().CabrilloHeader.Filepath, folders.Documents());
    EXPECT_EQ(Log().Contest.NextSerialNumber, 1u);
    EXPECT_TRUE(Log().ShowGridLocator());
    EXPECT_TRUE(dm.ShowGridLocatorAction->isChecked());
    EXPECT_FALSE(Log().ShowUSState());
    // The item for the US state field is visible in contest logging only, and a fresh file starts
    // in regular logging.
    EXPECT_FALSE(dm.ShowUSStateAction->isVisible());
    EXPECT_TRUE(Log().SearchLogBandAndMode);
    EXPECT_EQ(Log().LoTWInterface().LoTWReportHost, "https://lotw.arrl.org");
    EXPECT_FALSE(dm.LoTWLoginSet());

    dm.IniWrite();
    EXPECT_EQ(Key("Log", "LoggingMode"), "0");
    EXPECT_EQ(Key("Log", "NextSerialNumber"), "1");
    EXPECT_EQ(Key("Log", "ShowGridLocator"), "1");
    EXPECT_EQ(Key("Log", "SearchBandAndMode"), "1");
    // An empty value and not Key()'s fallback: a path that was never set is still written as a
    // key.
    EXPECT_EQ(Key("LoTW", "TQSLPath"), "");
    EXPECT_EQ(Key("LoTW", "LoTWReportHost"), "https://lotw.arrl.org");
    EXPECT_EQ(Key("QRZ", "UseQRZInterface"), "0");
    EXPECT_EQ(Key("QRZ", "XMLHost"), "https://xmldata.qrz.com");
    EXPECT_EQ(Key("QRZ", "WebHost"), "https://www.qrz.com");
    // The address differs from the single keys above: with no lines to write, not even the section
    // appears.
    EXPECT_FALSE(ini.Ini().SectionExists("CabrilloAddress"));
}

// Reading takes Address0 to Address3 and skips empty ones, so the blank Address1 closes up and
// Address5 is not taken over. Writing has no such limit: five lines go out, and the first four
// come back.
TEST_F(DMLogTest, AddressLinesAreReplacedNotAppendedAndOnlyFourComeBack)
{
    Load({"[CabrilloAddress]", "Address0=Street 1", "Address1=", "Address2=12345 Town", "Address5=ignored"});
    EXPECT_EQ(Log().CabrilloHeader.Address, QStringList({"Street 1", "12345 Town"}));
    // If reading added to the list instead of replacing it, the two lines would be four after
    // this.
    dm.IniRead(); // a restart reads again
    EXPECT_EQ(Log().CabrilloHeader.Address, QStringList({"Street 1", "12345 Town"}));

    Log().CabrilloHeader.Address = {"a", "b", "c", "d", "e"};
    dm.IniWrite();
    // Address5 from the loaded text must be gone. Writing Address0 to Address4 over the old
    // section without erasing it would have left that key behind.
    EXPECT_EQ(ini.Ini().ReadSection("CabrilloAddress"),
              QStringList({"Address0", "Address1", "Address2", "Address3", "Address4"}))
        << "the old lines are erased first";
    EXPECT_EQ(Key("CabrilloAddress", "Address4"), "e");
    dm.IniRead();
    EXPECT_EQ(Log().CabrilloHeader.Address, QStringList({"a", "b", "c", "d"}));
}

// The report folder falls back to the export folders and, on a fresh
// setup, to the log folder, so a download always has somewhere to go.
TEST_F(DMLogTest, TheLoTWFoldersFallBackInTurn)
{
    struct Case {
        QString exportFolder, lotwFolder, reportPath, logFolder;
        QString lotwExpected, reportExpected;
    };
    // The LoTW export folder falls back to the export folder only; the report path falls back to
    // that result and then to the log folder. So the third row gives "/e" twice. The fifth has no
    // export folder either: the first result stays empty and the report path becomes "/logs". In
    // the last row the log folder is empty too, and its own default, the documents folder, is what
    // the report path gets.
    const Case cases[] = {
        {"/e", "/l", "/r", "", "/l", "/r"},
        {"/e", "/l", "", "", "/l", "/l"},
        {"/e", "", "", "", "/e", "/e"},
        {"/e", "", "/r", "", "/e", "/r"},
        {"", "", "", "/logs", "", "/logs"},
        {"", "", "", "", "", folders.Documents()},
    };
    for (const Case& c : cases) {
        // An empty folder in a case becomes a key without a value, which has to count as not set.
        Load({"[Log]", "LastExportFolder=" + c.exportFolder, "LastLoTWExportFolder=" + c.lotwFolder,
              "LogFolder=" + c.logFolder, "[LoTW]", "LoTWReportPath=" + c.reportPath});
        const std::string what = (c.exportFolder + c.lotwFolder + c.reportPath + c.logFolder).toStdString();
        EXPECT_EQ(Log().LastLoTWExportFolder, c.lotwExpected) << what;
        EXPECT_EQ(Log().LoTWInterface().LoTWReportPath, c.reportExpected) << what;
    }
}

// The test is against 0, not against 1, so "2" and "-1" both read as true. LoggingMode follows
// another rule, checked at the end: only 1 selects contest logging, and 2 falls back to regular.
TEST_F(DMLogTest, AnyIntegerButZeroReadsTrue)
{
    const std::pair<QString, bool> values[] = {{"2", true}, {"-1", true}, {"1", true}, {"0", false}};
    for (const auto& [text, expected] : values) {
        // Contest mode is loaded along with the options because their items are disabled outside
        // it.
        Load({"[Log]", "LoggingMode=1", "NumbersOnlySerialRX=" + text, "ContestCQZone=" + text, "ShowGridLocator=" + text,
              "SearchBandAndMode=" + text, "ContestUSState=" + text});
        EXPECT_EQ(Log().Contest.NumbersOnlySerialRX(), expected) << text.toStdString();
        EXPECT_EQ(dm.NumbersOnlySerialRXAction->isChecked(), expected) << text.toStdString();
        EXPECT_EQ(Log().Contest.SetCQZone, expected) << text.toStdString();
        EXPECT_EQ(Log().ShowGridLocator(), expected) << text.toStdString();
        EXPECT_EQ(Log().SearchLogBandAndMode, expected) << text.toStdString();
        EXPECT_EQ(dm.ContestSetUSStateAction->isChecked(), expected) << text.toStdString();
    }
    // Only 1 is contest logging.
    Load({"[Log]", "LoggingMode=2"});
    EXPECT_EQ(Log().LoggingMode(), TLoggingMode::lmRegular);
}

TEST_F(DMLogTest, EveryKeySurvivesARoundTrip)
{
    // Some values try the parsing itself: "041" must keep its leading zero, so it cannot pass
    // through a number, and "secret;=x" holds a ";" and a second "=", of which only the first "="
    // in the line may split key from value.
    const QStringList file = {
        "[Log]",
        "LogFolder=/logs",
        "LogFileName=station.log",
        "LoggingMode=1",
        "NumbersOnlySerialRX=1",
        "NumbersOnlySerialTX=1",
        "IncrementSerialNumbers=0",
        "ContestCQZone=1",
        "ContestUSState=1",
        "NextSerialNumber=42",
        "LastSerialNumber=041",
        "ShowGridLocator=0",
        "ShowUSState=1",
        "LastADIFExport=20190312",
        "LastLoTWExport=20190313",
        "LastImportFolder=/imports",
        "LastExportFolder=/exports",
        "LastLoTWExportFolder=/lotw",
        "SearchBandAndMode=0",
        "[QRZ]",
        "UseQRZInterface=1",
        "Username=XX1AA",
        "Password=qrz secret",
        "ImmediateLookup=1",
        "XMLHost=http://127.0.0.1:8081",
        "WebHost=http://127.0.0.1:8082",
        "[LoTW]",
        "LoTWUsername=xx1aa",
        "LoTWPassword=secret;=x",
        "LoTWReportPath=/reports",
        "LoTWLastQSL=2026-03-01",
        "TQSLPath=/opt/tqsl/bin/tqsl",
        "LoTWReportHost=http://127.0.0.1:8080",
        "[Cabrillo]",
        "Contest=CQ-WW-CW",
        "Callsign=XX1AA",
        "CategoryOperator=SINGLE-OP",
        "CategoryTransmitter=ONE",
        "CategoryAssisted=NON-ASSISTED",
        "CategoryBand=ALL",
        "CategoryPower=LOW",
        "CategoryMode=CW",
        "CategoryStation=FIXED",
        "Club=Test Club",
        "Filepath=/cabrillo",
        "Name=Test Name",
        "[CabrilloAddress]",
        "Address0=Street 1",
        "Address1=12345 Town",
    };
    Load(file);
    EXPECT_TRUE(dm.LoTWLoginSet());
    EXPECT_TRUE(dm.QRZInterface().UseQRZ());
    // Emptied so that what is found below was written from dm's own state and is not left over
    // from Load().
    ini.Ini().Clear();
    dm.IniWrite();
    platform::TMemIniFile expected;
    expected.SetStrings(file);
    for (const QString& section : expected.ReadSections()) {
        // The key counts catch a key that is written without being in the list; the inner loop
        // catches one that is lost or changed.
        EXPECT_EQ(ini.Ini().ReadSection(section).size(), expected.ReadSection(section).size()) << section.toStdString();
        for (const QString& key : expected.ReadSection(section))
            EXPECT_EQ(Key(section, key), expected.ReadString(section, key, {})) << (section + "/" + key).toStdString();
    }
}

// --------------------------------------------------------------------------
// Actions

struct ActionState {
    // The tables below give these in order: {true, false, false} is an item that is ticked, greyed
    // out and hidden.
    bool checked, enabled, visible;
};

TEST_F(DMLogTest, ModeSwitchesSetTheOptionItems)
{
    struct Case {
        const char* name;
        bool startContest;
        // A pointer to member, so the table can name an action and the loop can apply it to the
        // fixture's dm.
        QAction* TDMLog::*action;
        bool contestAfter;
        ActionState increment, onlyTX, onlyRX, cqZone, usState, showUSState;
    };
    // Contest start: consecutive numbers, numbers-only RX, CQ zone on; US
    // state set, US state field hidden.
    const Case cases[] = {
        {"regular -> contest", false, &TDMLog::ContestLoggingAction, true,
         {false, true, true}, {false, true, true}, {false, true, true}, {false, true, true}, {true, true, true},
         {true, true, true}},
        {"regular -> regular item", false, &TDMLog::RegularLoggingAction, true,
         {false, true, true}, {false, true, true}, {false, true, true}, {false, true, true}, {true, true, true},
         {true, true, true}},
        {"contest -> regular", true, &TDMLog::RegularLoggingAction, false,
         {false, false, true}, {false, false, true}, {false, false, true}, {true, false, true}, {true, false, false},
         {false, false, false}},
        {"contest -> contest item", true, &TDMLog::ContestLoggingAction, false,
         {true, false, true}, {true, false, true}, {true, false, true}, {true, false, true}, {true, false, false},
         {false, false, false}},
    };
    // Both mode items flip the mode, so choosing the regular item in regular logging starts
    // contest logging. Leaving a contest depends on the item used: the regular item clears the
    // three serial number options, while the contest item leaves them ticked but disabled. Either
    // way the CQ zone item stays ticked and disabled, and both US state items are hidden.
    for (const Case& c : cases) {
        // NumbersOnlySerialTX is not among these lines, yet the last case expects its item ticked:
        // IncrementSerialNumbers=1 brings it along.
        if (c.startContest)
            Load({"[Log]", "LoggingMode=1", "IncrementSerialNumbers=1", "NumbersOnlySerialRX=1", "ContestCQZone=1",
                  "ContestUSState=1", "ShowUSState=0"});
        else
            Load({});
        (dm.*c.action)->trigger();
        // Adds the case name to the failures below; the checks inside the lambda report the same
        // source lines for each case.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Log().LoggingMode() == TLoggingMode::lmContest, c.contestAfter);
        EXPECT_EQ(dm.ContestLoggingAction->isChecked(), c.contestAfter);
        EXPECT_EQ(dm.RegularLoggingAction->isChecked(), !c.contestAfter);
        auto expect = [](const char* what, QAction* a, ActionState s) {
            EXPECT_EQ(a->isChecked(), s.checked) << what;
            EXPECT_EQ(a->isEnabled(), s.enabled) << what;
            EXPECT_EQ(a->isVisible(), s.visible) << what;
        };
        expect("increment", dm.IncrementSerialNumbersTXAction, c.increment);
        expect("only TX", dm.NumbersOnlySerialTXAction, c.onlyTX);
        expect("only RX", dm.NumbersOnlySerialRXAction, c.onlyRX);
        expect("CQ zone", dm.ContestSetCQZoneAction, c.cqZone);
        expect("US state", dm.ContestSetUSStateAction, c.usState);
        expect("US state field", dm.ShowUSStateAction, c.showUSState);
        // The options follow their items.
        EXPECT_EQ(Log().Contest.IncrementSerialNumbersTX(), c.increment.checked);
        EXPECT_EQ(Log().Contest.NumbersOnlySerialTX(), c.onlyTX.checked);
        EXPECT_EQ(Log().Contest.NumbersOnlySerialRX(), c.onlyRX.checked);
        EXPECT_EQ(Log().Contest.SetUSState, c.usState.checked);
        EXPECT_EQ(Log().ShowUSState(), c.showUSState.checked);
    }
}

// One contest session in which the steps build on each other, so the order of the triggers
// matters.
TEST_F(DMLogTest, ContestOptionsToggleTheirSettings)
{
    Load({"[Log]", "LoggingMode=1"});
    dm.IncrementSerialNumbersTXAction->trigger();
    EXPECT_TRUE(Log().Contest.IncrementSerialNumbersTX());
    EXPECT_TRUE(dm.NumbersOnlySerialTXAction->isChecked()) << "consecutive numbers are numbers only";
    EXPECT_FALSE(dm.NumbersOnlySerialTXAction->isEnabled());
    // Switching consecutive numbers off only unlocks the numbers-only item. It stays ticked, which
    // is why the next trigger turns that option off and not on.
    dm.IncrementSerialNumbersTXAction->trigger();
    EXPECT_FALSE(Log().Contest.IncrementSerialNumbersTX());
    EXPECT_TRUE(dm.NumbersOnlySerialTXAction->isEnabled());
    dm.NumbersOnlySerialTXAction->trigger();
    EXPECT_FALSE(Log().Contest.NumbersOnlySerialTX());
    dm.NumbersOnlySerialRXAction->trigger();
    EXPECT_TRUE(Log().Contest.NumbersOnlySerialRX());
    dm.ContestSetCQZoneAction->trigger();
    EXPECT_TRUE(Log().Contest.SetCQZone);
    dm.ContestSetUSStateAction->trigger();
    EXPECT_TRUE(Log().Contest.SetUSState);
    // On by default, so a single trigger switches it off and the key written below is "0".
    dm.ShowGridLocatorAction->trigger();
    EXPECT_FALSE(Log().ShowGridLocator());
    EXPECT_FALSE(dm.ShowGridLocatorAction->isChecked());
    dm.ShowUSStateAction->trigger();
    EXPECT_TRUE(Log().ShowUSState());
    dm.IniWrite();
    EXPECT_EQ(Key("Log", "ContestUSState"), "1");
    EXPECT_EQ(Key("Log", "ShowGridLocator"), "0");
    EXPECT_EQ(Key("Log", "LoggingMode"), "1");

    // Outside contests the disabled items do nothing when chosen.
    dm.RegularLoggingAction->trigger();
    EXPECT_FALSE(Log().Contest.NumbersOnlySerialRX());
    dm.NumbersOnlySerialRXAction->trigger();
    EXPECT_FALSE(Log().Contest.NumbersOnlySerialRX());
}

TEST_F(DMLogTest, CaptionsTagsAndKeys)
{
    // A new or removed action has to be followed up in this count.
    EXPECT_EQ(dm.Actions().size(), 17);
    // The "&" belongs to the text: Qt takes the letter after it as the menu's access key.
    EXPECT_EQ(dm.ClearLogFilterAction->text(), "Clear Log &Filter");
    EXPECT_EQ(dm.ClearLogFilterAction->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F11));
    EXPECT_EQ(dm.ImportADIFAction->data().toInt(), 201);
    EXPECT_EQ(dm.ExportADIFAction->data().toInt(), 101);
    EXPECT_EQ(dm.ExportLoTWAction->data().toInt(), 102);
    EXPECT_EQ(dm.ExportCabrilloAction->text(), "Export &Cabrillo...");
    for (QAction* a : {dm.RegularLoggingAction, dm.ContestLoggingAction, dm.IncrementSerialNumbersTXAction,
                       dm.NumbersOnlySerialTXAction, dm.NumbersOnlySerialRXAction, dm.ContestSetCQZoneAction,
                       dm.ContestSetUSStateAction, dm.ShowGridLocatorAction, dm.ShowUSStateAction})
        EXPECT_TRUE(a->isCheckable()) << a->objectName().toStdString();
}

// New, Open, Log QSO, Import and the two exports are the logging panel's:
// the module itself neither acts on them nor answers with a box.
TEST_F(DMLogTest, PanelActionsAreLeftToTheLoggingPanel)
{
    std::vector<QString> texts;
    // A message box would end up here instead of on the screen. It is noted, and the default
    // button is returned so that the test does not wait for a user.
    platform::SetMessageAnswerer([&](const platform::MessageRequest& r) {
        texts.push_back(r.text);
        return r.defaultButton;
    });
    for (QAction* a : {dm.NewLogAction, dm.OpenLogAction, dm.LogQSOAction, dm.ImportADIFAction, dm.ExportADIFAction,
                       dm.ExportLoTWAction})
        a->trigger();
    // The streamed part is evaluated only when the check fails, so texts.front() is not called on
    // an empty vector.
    EXPECT_TRUE(texts.empty()) << texts.front().toStdString();
    // The callback refers to the local texts and has to be gone before that variable is.
    platform::SetMessageAnswerer({});
}

} // namespace

namespace {

// Gives the logbook module an own call and nothing else: the locator is empty and the other calls
// do nothing. Call is public so that a test can change it between two calls of Open().
class FakeDX : public IDMDX {
public:
    void IniRead() override {}
    void IniWrite() override {}
    void Open() override {}
    void Close() override {}
    QString MyCall() const override { return Call; }
    QString MyLocator() const override { return {}; }
    QString Call;
};

TEST_F(DMLogTest, OpenHandsTheClustersCallToTheLogbook)
{
    Load({});
    dm.Open();
    EXPECT_EQ(Log().MyCall(), "") << "no cluster module, nothing handed";
    FakeDX dx;
    dx.Call = "xx1aa/p";
    dm.SetDX(&dx);
    dm.Open();
    // The call arrives in capitals although the cluster module gives it in lower case, and the
    // LoTW interface gets the same text.
    EXPECT_EQ(Log().MyCall(), "XX1AA/P");
    EXPECT_EQ(Log().LoTWInterface().MyCall(), "XX1AA/P");
}

} // namespace

namespace {

// A first start: the own call known, nothing else set. The log folder is
// made and a new logbook waits in it; without a call nothing is made.
TEST_F(DMLogTest, OpenWithACallReadiesAFirstLogbookInTheLogFolder)
{
    // Several levels are missing, so making the folder has to make its parents as well.
    const QString logs = folders.Root() + "/not/there/yet";
    Load({"[Log]", "LogFolder=" + logs});
    FakeDX dx;
    dm.SetDX(&dx);
    dm.Open();
    // Has to be checked before a call is set, since the next Open() creates the folder.
    EXPECT_FALSE(QFileInfo::exists(logs)) << "no call, nothing made";
    EXPECT_TRUE(Log().LogFileName.isEmpty());

    // dm already has the address of dx, so the new call is seen without another SetDX(): Open()
    // asks for it afresh.
    dx.Call = "xx1aa";
    dm.Open();
    EXPECT_EQ(Log().LogFileName, TDMLog::kDefaultLogFileName);
    QFile file(logs + "/" + TDMLog::kDefaultLogFileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The new file is not empty: it already begins with the header line, though no QSO has been
    // logged.
    EXPECT_TRUE(file.readAll().startsWith(TLogRecord::FileHeader().toUtf8()));
    // The file just made must also be one that the logbook itself can open.
    EXPECT_TRUE(Log().Open());
    EXPECT_TRUE(Log().Status().startsWith(TDMLog::kDefaultLogFileName + " open XX1AA")) << Log().Status().toStdString();

    // A logbook the settings name keeps its name, and a missing one is not
    // made up before its first QSO.
    Load({"[Log]", "LogFolder=" + logs, "LogFileName=contest.log"});
    // The call is still known and the folder exists by now, so what prevents a new file here is
    // the name given in the settings.
    dm.Open();
    EXPECT_EQ(Log().LogFileName, "contest.log");
    EXPECT_FALSE(QFileInfo::exists(logs + "/contest.log"));
}

TEST_F(DMLogTest, FileDialogsOpenInAFolderThatIsThere)
{
    const QString logs = folders.Root() + "/logs";
    Load({"[Log]", "LogFolder=" + logs});
    struct Case {
        QString last, expected;
    } cases[] = {
        {"", logs},
        {folders.Root() + "/gone", logs},
        {folders.Root(), folders.Root()},
    };
    // An empty or vanished last folder gives way to the log folder, which is created on the way. A
    // last folder that exists is used as it is.
    for (const Case& c : cases)
        EXPECT_EQ(TDMLog::DialogFolder(Log(), c.last), c.expected) << c.last.toStdString();
    EXPECT_TRUE(QFileInfo(logs).isDir()) << "made for the dialog";

    // Names are tried upwards from the default: in the new, empty folder the default itself is
    // free, and with logbook.log and logbook_2.log present the next is logbook_3.log.
    EXPECT_EQ(TDMLog::FreeLogFileName(logs), TDMLog::kDefaultLogFileName);
    for (const char* name : {"logbook.log", "logbook_2.log"}) {
        QFile f(logs + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(TDMLog::FreeLogFileName(logs), "logbook_3.log");

    // The Cabrillo export too: a remembered folder that is gone gives way.
    {
        // The inner block ends the life of book, and its destructor closes the file, so the text
        // is on disk before Open() reads it below.
        QFile book(logs + "/station.log");
        ASSERT_TRUE(book.open(QIODevice::WriteOnly));
        book.write((QStringList{TLogRecord::FileHeader()} + testsupport::SampleQSOLines(1)).join("\r\n").toUtf8()
                   + "\r\n");
    }
    Log().LogFileName = "station.log";
    Log().SetMyCall("XX1AA");
    ASSERT_TRUE(Log().Open());
    // An empty logbook would end the export with a log event before any file is asked for, so the
    // sample QSO has to be there.
    ASSERT_FALSE(Log().LogBook().empty());
    Log().CabrilloHeader.Filepath = folders.Root() + "/gone";
    QList<platform::TSaveFileRequest> asked;
    // Notes the request and gives back no file name; the proposed folder and name are all this
    // test looks at.
    platform::SetSaveFileAnswerer([&](const platform::TSaveFileRequest& r) {
        asked << r;
        return QString();
    });
    dm.ExportCabrilloActionExecute();
    platform::SetSaveFileAnswerer({});
    // Fatal on purpose, because asked[0] below needs an entry.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].Folder, logs);
    EXPECT_EQ(asked[0].ProposedName, "XX1AA.LOG");
}

} // namespace
