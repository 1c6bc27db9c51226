// Both settings dialogs on the real modules and a real settings file, with
// the device work recorded: what OK reopens, what it refuses, what reaches
// the file.
#include "accessories/DataModuleCW.h"
#include "accessories/DataModuleRTTY.h"
#include "accessories/DataModuleDVK.h"
#include "accessories/DataModuleFlexControl.h"
#include "accessories/DataModuleMessages.h"
#include "accessories/DataModulePlayback.h"
#include "shell/settings/SettingsKnobAndPlayback.h"
#include "shell/settings/SettingsMessages.h"
#include "shell/settings/SettingsDVK.h"
#include "logforms/DataModuleLog.h"
#include "logbook/LoTWInterface.h"
#include "logbook/QRZInterface.h"
#include "server/ServerSettings.h"
#include "shell/settings/SettingsDXCluster.h"
#include "shell/settings/SettingsFilter.h"
#include "shell/settings/SettingsDevices.h"
#include "shell/settings/SettingsKeyer.h"
#include "shell/settings/SettingsClient.h"
#include "shell/settings/SettingsNewHost.h"
#include "shell/settings/SettingsLogServices.h"
#include "shell/settings/SettingsRTTY.h"
#include "server/SettingsServerApplication.h"
#include "shell/Settings.h"
#include "shell/settings/SettingsAudioBuffers.h"
#include "shell/settings/SettingsAudioCodecs.h"
#include "shell/settings/SettingsAudioServerPort.h"
#include "shell/settings/SettingsCOMPort.h"
#include "shell/settings/SettingsGeneral.h"
#include "shell/settings/SettingsPTT.h"
#include "shell/settings/SettingsServer.h"
#include "shell/settings/SettingsUsers.h"
#include "platform/BrowseForFolder.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"
#include "tests/shell/settings/SettingsFixture.h"
#include "platform/net/WebClient.h"
#include "tests/support/FakeLookupService.h"
#include "tests/support/Pty.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TempFolders.h"
#include "widgets/COMPortComboBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include "tests/support/TextFit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

using settingstest::ModuleSet;

// The keyer, RTTY and logbook modules beside the fixture's.
struct Accessories {
    // Reads each module's settings before its pointer goes into S.M, so a dialog built on S.M
    // afterwards finds loaded values. FlexControl, Messages and Playback share the radio engine of
    // S, so S has to outlive this object; the pointers left in S.M are good only while this object
    // lives. The fake ports keep the keyer, knob and router off real devices.
    explicit Accessories(ModuleSet& S)
        : CW(std::make_unique<testsupport::FakeComPort>()),
          FlexControl(S.FT2K.FTCATInterface(), std::make_unique<testsupport::FakeComPort>()),
          Messages(S.FT2K.FTCATInterface()), Playback(S.FT2K.FTCATInterface())
    {
        FlexControl.IniRead();
        Messages.IniRead();
        Playback.IniRead();
        S.M.FlexControl = &FlexControl;
        S.M.Messages = &Messages;
        S.M.Playback = &Playback;
        CW.IniRead();
        RTTY.IniRead();
        Log.IniRead();
        DVK.IniRead();
        S.M.DVK = &DVK;
        S.M.DX = &S.DX;
        S.M.CW = &CW;
        S.M.RTTY = &RTTY;
        // These three point to parts reached through Log, so they are taken after Log.IniRead()
        // and get no read of their own.
        S.M.Log = Log.LogInterface();
        S.M.LoTW = &Log.LogInterface()->LoTWInterface();
        S.M.QRZ = &Log.QRZInterface();
    }
    void WriteAll()
    {
        CW.IniWrite();
        RTTY.IniWrite();
        Log.IniWrite();
        DVK.IniWrite();
        FlexControl.IniWrite();
        Messages.IniWrite();
        Playback.IniWrite();
    }
    TDMCW CW;
    TDMFlexControl FlexControl;
    TDMMessages Messages;
    TDMPlayback Playback;
    TDMRTTY RTTY;
    TDMLog Log;
    TDMDVK DVK{std::make_unique<testsupport::FakeComPort>()};
};

namespace {

// Global because Qt takes a plain function as message handler, which cannot carry a list with it.
QStringList gLog;
void Capture(QtMsgType, const QMessageLogContext&, const QString& Text) { gLog << Text; }

// Records the device work; WriteAll really writes, as the program's does.
class RecordingDevices : public ISettingsDevices {
public:
    explicit RecordingDevices(ModuleSet& S) : FSet(S) {}
    void CloseKeyer() override { Note("CloseKeyer"); }
    QString OpenKeyer() override { return Note("OpenKeyer"); }
    QString ReopenRouter() override { return Note("ReopenRouter"); }
    QString ReopenKnob() override { return Note("ReopenKnob"); }
    void OpenIPC() override { Note("OpenIPC"); }
    // While this is null, WriteAll writes the module set alone.
    Accessories* More = nullptr;
    QString ReopenRadio() override { return Note("ReopenRadio"); }
    QString ReopenControlServer() override { return Note("ReopenControlServer"); }
    void ClosePTT() override { Note("ClosePTT"); }
    QString OpenPTT() override { return Note("OpenPTT"); }
    QString ReopenAudioServer() override { return Note("ReopenAudioServer"); }
    // Adds to Calls itself and does not go through Note, so an entry for WriteAll in Fail has no
    // effect. The accessories put their settings down first, and FSet.WriteAll() comes last.
    QString WriteAll() override
    {
        Calls << "WriteAll";
        if (More)
            More->WriteAll();
        FSet.WriteAll();
        return {};
    }
    void Report(const QString& Text) override { Reports << Text; }

    // Names in the order they were called. Tests compare the whole list, so a missing, extra or
    // misplaced call fails.
    QStringList Calls;
    QStringList Reports;
    // Device calls that answer with a failure.
    QHash<QString, QString> Fail;

private:
    // Records the call and looks up its answer. With no entry in Fail the value is an empty
    // string, which means success; with Fail["OpenPTT"] = "permission denied", OpenPTT returns
    // that text. CloseKeyer, ClosePTT and OpenIPC drop the answer, so they cannot report a
    // failure.
    QString Note(const QString& Call)
    {
        Calls << Call;
        return Fail.value(Call);
    }
    ModuleSet& FSet;
};

// Opens without the Text flag, so line ends stay as they are on disk and two readings can be
// compared byte for byte.
QByteArray Bytes(const QString& Path)
{
    QFile f(Path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

class SettingsDialogTest : public ::testing::Test {
public:
    // Writes a known settings file with one module set, then loads it into a second. The seed ends
    // with its block, so what the tests see has passed through the file. The order at the end is
    // fixed: more fills in set->M, and devices needs both.
    void SetUp() override
    {
        path = folders.Root() + "/Mavrotel.ini";
        {
            ModuleSet seed(path);
            seed.Ini.Application.ApplicationType = TApplicationType::isLocalAndRemoteServer;
            seed.DX.DXSpots.SetMyCall("DL1ABC");
            seed.DX.DXSpots.SetMyLocator("JO62QM");
            // The radio and PTT each get a terminal of their own, and the control and audio
            // servers get ports 7300 and 4000. The dialog refuses a device or port used twice, so
            // the seed must start without a clash.
            seed.FT2K.RadioComPort().Port = radio.SlavePath();
            seed.FT2K.RadioComPort().BaudRate = platform::TBaudRate::br38400;
            seed.Server.SetHostname("STATION");
            seed.Server.SetPort(7300);
            seed.Server.Users() = {"DL1ABC"};
            seed.Server.SetPassword("tuning");
            seed.AudioServer.ActivateServer = true;
            seed.AudioServer.RAServer().AudioPort = 4000;
            seed.AudioServer.PTTComPort().Port = ptt.SlavePath();
            seed.WriteAll();
        }
        platform::SetMessageAnswerer([this](const platform::MessageRequest& r) {
            messages << r.text;
            return platform::mbOK;
        });
        set = std::make_unique<ModuleSet>(path);
        more = std::make_unique<Accessories>(*set);
        devices = std::make_unique<RecordingDevices>(*set);
        devices->More = more.get();
    }
    // The answerer captures this fixture, so it must not stay installed once the test ends.
    void TearDown() override { platform::SetMessageAnswerer({}); }

    testsupport::TempFolders folders;
    // spare is named in no seeded setting, so a test can choose it as a port that exists and is
    // free.
    testsupport::Pty radio, ptt, spare;
    QString path;
    // Declared so that destruction runs devices, more, set: each goes before what it refers to.
    std::unique_ptr<ModuleSet> set;
    std::unique_ptr<Accessories> more;
    std::unique_ptr<RecordingDevices> devices;
    QStringList messages;
};

// --- The tree ------------------------------------------------------------------

int CountNodes(QTreeWidgetItem* Item)
{
    // The item itself counts, so a leaf gives 1 and a parent with two leaves gives 3.
    int n = 1;
    for (int i = 0; i < Item->childCount(); ++i)
        n += CountNodes(Item->child(i));
    return n;
}

int CountNodes(const QTreeWidget* Tree)
{
    int n = 0;
    for (int i = 0; i < Tree->topLevelItemCount(); ++i)
        n += CountNodes(Tree->topLevelItem(i));
    return n;
}

QStringList NodeTexts(const QTreeWidget* Tree);

TEST_F(SettingsDialogTest, StationTreeFindsTheFirstNodeOfATextAndShowsItsPage)
{
    TSettingsDlg dlg(set->M, *devices);
    // Every page but IPC's: the fixture's radio module has no IPC server.
    EXPECT_EQ(CountNodes(dlg.TreeView1), 42) << NodeTexts(dlg.TreeView1).join(",").toStdString();
    EXPECT_EQ(dlg.VisiblePage(), dlg.FrameGeneral);

    // FindLastSetting selects by node text, and DX Cluster stands in the tree more than once. A
    // null parent shows that the search took the top-level node.
    dlg.LastSetting = "DX Cluster";
    dlg.FindLastSetting();
    ASSERT_NE(dlg.TreeView1->currentItem(), nullptr);
    EXPECT_EQ(dlg.TreeView1->currentItem()->parent(), nullptr) << "the parent comes first";

    struct Case {
        const char* text;
        QWidget* page;
    } cases[] = {{"Server", dlg.ServerSide.Server},         {"Port", dlg.ServerSide.Server},
                 {"Server PTT", dlg.ServerSide.PTT},        {"Remote Audio Server", dlg.ServerSide.AudioServerPort},
                 {"Client Codecs", dlg.FrameAudioClientCodecs}};
    for (const Case& c : cases) {
        dlg.LastSetting = c.text;
        dlg.FindLastSetting();
        EXPECT_EQ(dlg.VisiblePage(), c.page) << c.text;
        // Selecting a node stores its text in LastSetting, so an unchanged text shows that the
        // right node was taken where two nodes share a page, as Server and Port do.
        EXPECT_EQ(dlg.LastSetting, c.text);
    }
    // Parent and child share one page.
    dlg.LastSetting = "CW";
    dlg.FindLastSetting();
    QWidget* cw = dlg.VisiblePage();
    dlg.LastSetting = "WinKeyer";
    dlg.FindLastSetting();
    EXPECT_EQ(dlg.VisiblePage(), cw);

    dlg.LastSetting = "No such page";
    dlg.FindLastSetting();
    EXPECT_EQ(dlg.VisiblePage(), cw) << "an unknown text selects nothing";
}

// Gives the texts of column 0 in tree order, each parent before its children. The iterator wants a
// tree that is not const; the items are only read, so the cast changes nothing.
QStringList NodeTexts(const QTreeWidget* Tree)
{
    QStringList texts;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(Tree)); *it; ++it)
        texts << (*it)->text(0);
    return texts;
}

// The RTTY engine is fldigi: the trees name it as its page does.
TEST_F(SettingsDialogTest, BothTreesNameTheRTTYEngineAsItsPageDoes)
{
    TSettingsDlg station(set->M, *devices);
    TServerSettingsDlg server(set->M, *devices);
    const struct {
        TSettingsDialogBase* dlg;
        const char* node;
        QWidget* page;
    } cases[] = {{&station, "fldigi Engine", station.FrameMMTTY}, {&server, "fldigi", server.FrameMMTTY}};
    for (const auto& c : cases) {
        const QStringList texts = NodeTexts(c.dlg->TreeView1);
        EXPECT_TRUE(texts.filter("MMTTY").isEmpty()) << texts.join(", ").toStdString();
        c.dlg->LastSetting = c.node;
        c.dlg->FindLastSetting();
        EXPECT_EQ(c.dlg->VisiblePage(), c.page) << c.node;
    }
}

// Every page of both dialogs at their default size: each text whole.
QTreeWidgetItem* NodeNamed(const QTreeWidget* Tree, const QString& Text)
{
    // An exact match, first in tree order, or null when no node has the text.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(Tree)); *it; ++it)
        if ((*it)->text(0) == Text)
            return *it;
    return nullptr;
}

// A module the dialog is not given leaves its pages out of the tree; a
// parent whose own page is missing shows its first child's.
TEST_F(SettingsDialogTest, PagesOfModulesNotGivenAreLeftOut)
{
    // A copy of the pointers: clearing some here leaves the fixture's own set->M complete.
    TSettingsModules m = set->M;
    m.CW = nullptr;
    m.DVK = nullptr;
    m.DX = nullptr;
    TSettingsDlg station(m, *devices);
    TServerSettingsDlg server(m, *devices);
    const QStringList stationTexts = NodeTexts(station.TreeView1);
    for (const char* gone : {"WinKeyer", "CW Sidetone", "microHAM DVK", "Wanted DX Spots"})
        EXPECT_FALSE(stationTexts.contains(gone)) << gone;
    // The cluster's options still have their module (the spot lists).
    EXPECT_TRUE(stationTexts.contains("DX Cluster Options"));
    const QStringList serverTexts = NodeTexts(server.TreeView1);
    for (const char* gone : {"WinKeyer", "DVK"})
        EXPECT_FALSE(serverTexts.contains(gone)) << gone;

    // With DVK gone, Devices falls back to a different page in each dialog: the knob's in the
    // station's, the RTTY engine's in the server's. With its module given, the server's Devices
    // node shows the same page as DVK.
    const struct {
        TSettingsDialogBase* dlg;
        const char* node;
        QWidget* page;
    } cases[] = {{&station, "Devices", station.FrameFlexControl},
                 // The messages are their own module's: CW keeps its node for them.
                 {&station, "CW", station.FrameCWMessages1},
                 {&station, "DX Cluster", station.FrameFilter},
                 {&server, "Devices", server.FrameMMTTY}};
    for (const auto& c : cases) {
        // A page that was not made is null, and comparing two nulls below would pass without
        // proving anything.
        ASSERT_NE(c.page, nullptr) << c.node;
        c.dlg->LastSetting = c.node;
        c.dlg->FindLastSetting();
        EXPECT_EQ(c.dlg->VisiblePage(), c.page) << c.node;
    }
    // Every page the stack holds is a real page.
    for (TSettingsDialogBase* dlg : {static_cast<TSettingsDialogBase*>(&station), static_cast<TSettingsDialogBase*>(&server)})
        for (int i = 0; i < dlg->PageStack->count(); ++i)
            EXPECT_NE(qobject_cast<TSettingsPage*>(dlg->PageStack->widget(i)), nullptr) << i;
}

// OK writes the page shown last along with every other setting: a program
// that ends without a later write reopens the dialog there.
TEST_F(SettingsDialogTest, OKWritesThePageShownLast)
{
    TSettingsDlg station(set->M, *devices);
    TServerSettingsDlg server(set->M, *devices);
    const struct {
        TSettingsDialogBase* dlg;
        const char* node;
    } cases[] = {{&station, "Radio COM Port"}, {&server, "Server PTT"}};
    for (const auto& c : cases) {
        QTreeWidgetItem* node = NodeNamed(c.dlg->TreeView1, c.node);
        ASSERT_NE(node, nullptr) << c.node;
        // Nothing sets LastSetting by hand here; the tree's selection has to do it, as when a user
        // clicks a node.
        c.dlg->TreeView1->setCurrentItem(node);
        ASSERT_EQ(c.dlg->LastSetting, c.node);
        c.dlg->OKButtonClick();
        ASSERT_EQ(c.dlg->result(), QDialog::Accepted) << c.node;
        const QByteArray line = "LastSetting=" + QByteArray(c.node);
        const QByteArray file = Bytes(path);
        // The line end is part of the search, so that a longer name beginning with the same words
        // does not match. Either form is accepted because Bytes keeps the line ends found on disk.
        EXPECT_TRUE(file.contains(line + "\r\n") || file.contains(line + "\n")) << file.toStdString();
    }
}

TEST_F(SettingsDialogTest, EveryPageReadsWhole)
{
    TSettingsDlg station(set->M, *devices);
    TServerSettingsDlg server(set->M, *devices);
    for (TSettingsDialogBase* dlg : {static_cast<TSettingsDialogBase*>(&station), static_cast<TSettingsDialogBase*>(&server)}) {
        // Texts are measured on laid-out widgets, so the dialog must be shown, and events are
        // processed after each change of page before UnreadableTexts looks.
        dlg->show();
        for (QTreeWidgetItemIterator it(dlg->TreeView1); *it; ++it) {
            dlg->TreeView1->setCurrentItem(*it);
            QCoreApplication::processEvents();
            const auto found = testsupport::UnreadableTexts(*dlg);
            EXPECT_TRUE(found.empty()) << dlg->objectName().toStdString() << " / " << (*it)->text(0).toStdString()
                                       << "\n" << testsupport::Describe(found).toStdString();
        }
        dlg->hide();
    }
}

TEST_F(SettingsDialogTest, LoadingRaisesNoFlagAndCancelChangesNothing)
{
    const QByteArray before = Bytes(path);
    {
        TSettingsDlg dlg(set->M, *devices);
        // Filling in the controls at load changes them too, and a flag raised then would report a
        // change nobody made.
        EXPECT_FALSE(dlg.ChangedApplicationType || dlg.ChangedCodec || dlg.ChangedDXCluster || dlg.ChangedWinKey ||
                     dlg.ChangedSidetone);
        EXPECT_FALSE(dlg.SettingsLoading());
        dlg.ServerSide.Server->PortEdit->setText("7400");
        // click() sends the clicked signal as a user's press does, which setChecked() would not.
        dlg.FrameAudioClientCodecs->CodecRadioGroup->button(1)->click();
        EXPECT_TRUE(dlg.ChangedCodec) << "a codec chosen after loading";
        // A handler is put in by hand so that there is something for reject() to remove; the
        // module outlives the dialog and could otherwise call into it.
        more->Log.QRZInterface().OnTestButton = [](bool, const QString&) {};
        dlg.reject();
        EXPECT_FALSE(more->Log.QRZInterface().OnTestButton) << "no late answer reaches a closed dialog";
    }
    EXPECT_EQ(set->Server.Port(), 7300);
    EXPECT_TRUE(devices->Calls.isEmpty());
    EXPECT_EQ(Bytes(path), before);
}

// The lookup's login test uses what is typed, also while the service is
// not in use yet, and leaves the module as it was until OK.
TEST_F(SettingsDialogTest, TheLookupTestLogsInWithWhatIsTypedBeforeTheServiceIsInUse)
{
    testsupport::FakeWebServer server;
    ASSERT_TRUE(server.Start());
    // The fake server's test authority must be trusted before the login is tried. The setting
    // lasts beyond the dialog, so it is taken back at the end.
    platform::SetExtraCACertificates(testsupport::FakeWebServer::TestAuthority());
    testsupport::FakeLookupService service(server);
    TQRZInterface& qrz = more->Log.QRZInterface();
    qrz.XMLHost = server.BaseUrl();
    ASSERT_FALSE(qrz.UseQRZ());
    {
        TSettingsDlg dlg(set->M, *devices);
        TSettingsLogQRZFrame* page = dlg.FrameLogQRZ;
        // Switched on in the page only. The module's UseQRZ() stays false until OK, so the test
        // button has to log in with the values in the fields.
        page->UseQRZCB->click();
        page->QRZUsernameEdit->setText("xx1aa");
        page->QRZPasswordEdit->setText("secret");
        page->TestButton->click();
        EXPECT_TRUE(testsupport::WaitUntil(
            [&] { return page->ResponseLabel2->text().contains("login successful"); }, 20000))
            << page->ResponseLabel2->text().toStdString();
        EXPECT_EQ(service.Logins, 1);
        EXPECT_FALSE(qrz.UseQRZ());
        EXPECT_TRUE(qrz.MyUsername.isEmpty()) << "typed, not applied";
        dlg.reject();
    }
    platform::SetExtraCACertificates({});
}

// --- Apply ----------------------------------------------------------------------

struct Scenario {
    const char* name;
    std::function<void(TSettingsDlg&, SettingsDialogTest&)> change;
    QStringList calls; // device work, then the one write
    bool roleChanged = false;
};

// The parameter is a row number in Scenarios(), not the row itself.
class ApplyScenarioTest : public SettingsDialogTest, public ::testing::WithParamInterface<int> {};

const std::vector<Scenario>& Scenarios()
{
    // Built on first use, so the table is ready whenever the tests or the name generator below ask
    // for it. Each row edits an open dialog and lists the exact device calls expected from OK.
    static const std::vector<Scenario> s{
        {"unchanged", [](TSettingsDlg&, SettingsDialogTest&) {}, {"WriteAll"}},
        {"RTS only leaves the port alone",
         [](TSettingsDlg& d, SettingsDialogTest&) {
             d.ServerSide.COMPort->RTSCheckBox->setChecked(!d.ServerSide.COMPort->RTSCheckBox->isChecked());
         },
         {"WriteAll"}},
        {"radio baud rate",
         [](TSettingsDlg& d, SettingsDialogTest&) {
             d.ServerSide.COMPort->BaudrateComboBox->SetCOMBaudrate(platform::TBaudRate::br4800);
         },
         {"ReopenRadio", "WriteAll"}},
        {"control server port",
         [](TSettingsDlg& d, SettingsDialogTest&) { d.ServerSide.Server->PortEdit->setText("7301"); },
         {"ReopenControlServer", "WriteAll"}},
        {"host name renamed: nobody dropped",
         [](TSettingsDlg& d, SettingsDialogTest&) { d.ServerSide.Server->HostNameEdit->setText("Shack2"); },
         {"WriteAll"}},
        {"host name cleared: the server stops",
         [](TSettingsDlg& d, SettingsDialogTest&) { d.ServerSide.Server->HostNameEdit->clear(); },
         {"ReopenControlServer", "WriteAll"}},
        {"users only: no reopen",
         [](TSettingsDlg& d, SettingsDialogTest&) { d.ServerSide.Users->UsersMemo->setPlainText("DL1ABC\nDL2XYZ"); },
         {"WriteAll"}},
        {"PTT lines", [](TSettingsDlg& d, SettingsDialogTest&) { d.ServerSide.PTT->RTSComboBox->setCurrentIndex(1); },
         {"ClosePTT", "OpenPTT", "WriteAll"}},
        {"audio server port",
         [](TSettingsDlg& d, SettingsDialogTest&) { d.ServerSide.AudioServerPort->AudioPortEdit->setText("4001"); },
         {"ReopenAudioServer", "WriteAll"}},
        {"keyer mode: closed and opened",
         [](TSettingsDlg& d, SettingsDialogTest&) { d.FrameCW->KeyerModeComboBox->setCurrentIndex(2); },
         {"CloseKeyer", "OpenKeyer", "WriteAll"}},
        {"router port: reopened",
         [](TSettingsDlg& d, SettingsDialogTest& t) {
             // setChecked() does not send clicked, so the click handler is called by hand. The
             // port is the spare terminal because one already in use would be refused.
             d.FrameDVK->UseDVKCheckBox->setChecked(true);
             d.FrameDVK->UseDVKCheckBoxClick();
             d.FrameDVK->ComPortComboBox->SetCOMPort(t.spare.SlavePath());
         },
         {"ReopenRouter", "WriteAll"}},
        {"knob port only: closed and opened",
         [](TSettingsDlg& d, SettingsDialogTest& t) {
             d.FrameFlexControl->FlexControlCheckBox->setChecked(true);
             d.FrameFlexControl->FlexControlCheckBoxClick();
             d.FrameFlexControl->FlexControlCombo->SetCOMPort(t.spare.SlavePath());
         },
         {"ReopenKnob", "WriteAll"}},
        {"role change: the restart opens",
         [](TSettingsDlg& d, SettingsDialogTest&) {
             // On their own, the server port would give ReopenControlServer, the PTT line ClosePTT
             // and OpenPTT, and the baud rate ReopenRadio. With a new role just the closing calls
             // remain, PTT before keyer.
             d.FrameGeneral->SetRoleIndex(0);
             d.ServerSide.Server->PortEdit->setText("7301");
             d.ServerSide.PTT->RTSComboBox->setCurrentIndex(1);
             d.ServerSide.COMPort->BaudrateComboBox->SetCOMBaudrate(platform::TBaudRate::br4800);
             d.FrameCW->SwapPaddlesCheckBox->toggle();
         },
         {"ClosePTT", "CloseKeyer", "WriteAll"},
         true},
    };
    return s;
}

TEST_P(ApplyScenarioTest, ReopensOnlyWhatChanged)
{
    const Scenario& s = Scenarios()[size_t(GetParam())];
    // Taken before the dialog opens, for the RTS row at the end of the test: the box is toggled
    // and OK pressed, yet the value held by the port object must stay the same.
    const auto rts = set->FT2K.RadioComPort().FlowControl.ControlRTS;
    TSettingsDlg dlg(set->M, *devices);
    s.change(dlg, *this);
    dlg.OKButtonClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << s.name;
    // Compares names, number and order: for a new baud rate the list must be ReopenRadio, then
    // WriteAll, so a write before the device work fails too.
    EXPECT_EQ(devices->Calls, s.calls) << s.name;
    EXPECT_EQ(dlg.ChangedApplicationType, s.roleChanged) << s.name;
    EXPECT_TRUE(messages.isEmpty()) << s.name;
    if (std::string(s.name).rfind("RTS", 0) == 0) {
        EXPECT_EQ(set->FT2K.RadioComPort().FlowControl.ControlRTS, rts);
    }
}

// Range leaves out its end, so 0 to 12 covers the 13 rows. A row added to the table runs only when
// the end is raised with it.
INSTANTIATE_TEST_SUITE_P(Scenarios, ApplyScenarioTest, ::testing::Range(0, 13),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character is replaced: "PTT lines" becomes PTT_lines. Two
                             // rows must not end up with the same name.
                             QString n = Scenarios()[size_t(info.param)].name;
                             n.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
                             return n.toStdString();
                         });

TEST_F(SettingsDialogTest, ADeviceThatDoesNotOpenIsNamedAndTheRestIsApplied)
{
    devices->Fail["OpenPTT"] = "permission denied";
    TSettingsDlg dlg(set->M, *devices);
    // Without a change on this page OK would not open the PTT port, and the failure set above
    // would not be met.
    dlg.ServerSide.PTT->RTSComboBox->setCurrentIndex(1);
    dlg.FrameAudioClientCodecs->CodecRadioGroup->button(1)->click(); // a later page
    dlg.OKButtonClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(ptt.SlavePath())) << messages[0].toStdString();
    // dialout is the group that many Linux systems require for serial ports, so the message points
    // the user to the usual cause.
    EXPECT_TRUE(messages[0].contains("dialout"));
    EXPECT_EQ(devices->Reports, messages);
    // Loads the file into new modules, so the checks below see what reached the disk and not what
    // the running modules hold.
    ModuleSet fresh(path);
    EXPECT_EQ(fresh.AudioClient.RAAudioOut().Codec().Codec(), dlg.FrameAudioClientCodecs->ChosenCodec());
    EXPECT_EQ(fresh.AudioServer.PinTypeRTS, TPinType(1));
}

// --- Refusals -------------------------------------------------------------------

struct Refusal {
    // Used unchanged as the test name, so it must consist of letters, digits and underscores.
    const char* name;
    std::function<QWidget*(TSettingsDlg&, SettingsDialogTest&)> change; // gives the field to be refused
    // A part of the message. An empty text is contained in every message and so asks for no
    // wording; ocator leaves out the first letter, so its case does not matter.
    const char* says;
};

class RefusalTest : public SettingsDialogTest, public ::testing::WithParamInterface<int> {};

const std::vector<Refusal>& Refusals()
{
    static const std::vector<Refusal> r{
        {"port_70000",
         [](TSettingsDlg& d, SettingsDialogTest&) -> QWidget* {
             d.ServerSide.Server->PortEdit->setText("70000");
             return d.ServerSide.Server->PortEdit;
         },
         "49151"},
        {"locator_JO31",
         [](TSettingsDlg& d, SettingsDialogTest&) -> QWidget* {
             d.FrameGeneral->MyLocatorEdit->setText("JO31");
             return d.FrameGeneral->MyLocatorEdit;
         },
         "ocator"},
        {"equal_server_ports",
         [](TSettingsDlg& d, SettingsDialogTest&) -> QWidget* {
             // 7300 is the seeded control server port. The audio port, which was changed, is the
             // field refused.
             d.ServerSide.AudioServerPort->AudioPortEdit->setText("7300");
             return d.ServerSide.AudioServerPort->AudioPortEdit;
         },
         "already used"},
        {"one_device_twice",
         [](TSettingsDlg& d, SettingsDialogTest&) -> QWidget* {
             // Reads the radio's port from the dialog itself, so the clash holds whatever name the
             // terminal was given.
             d.ServerSide.PTT->ComPortComboBox->SetCOMPort(d.ServerSide.COMPort->ComPortComboBox->COMPort());
             return d.ServerSide.PTT->ComPortComboBox;
         },
         "already used"},
        {"empty_cluster_port",
         [](TSettingsDlg& d, SettingsDialogTest&) -> QWidget* {
             // A host without a port. The row asks for no wording, but the field refused must
             // still be the port.
             d.FrameDXCluster->DXClusterHostEdit->setText("cluster.example.net");
             d.FrameDXCluster->DXClusterPortEdit->clear();
             return d.FrameDXCluster->DXClusterPortEdit;
         },
         ""},
        {"keyer_on_the_radio_port",
         [](TSettingsDlg& d, SettingsDialogTest&) -> QWidget* {
             d.FrameCW->COMPortComboBox->SetCOMPort(d.ServerSide.COMPort->ComPortComboBox->COMPort());
             return d.FrameCW->COMPortComboBox;
         },
         "already used"},
    };
    return r;
}

TEST_P(RefusalTest, NothingIsAppliedWrittenOrTouched)
{
    const Refusal& r = Refusals()[size_t(GetParam())];
    const QByteArray before = Bytes(path);
    TSettingsDlg dlg(set->M, *devices);
    dlg.show();
    dlg.ServerSide.Users->PasswordEdit->setText("other"); // would be applied first
    QWidget* field = r.change(dlg, *this);
    dlg.OKButtonClick();
    EXPECT_NE(dlg.result(), QDialog::Accepted) << "the dialog stays open";
    EXPECT_TRUE(devices->Calls.isEmpty()) << devices->Calls.join(",").toStdString();
    EXPECT_EQ(Bytes(path), before);
    // Had the pages been applied one by one as they were checked, the password would now read
    // "other". The seeded word shows that checking comes before the first change.
    EXPECT_EQ(set->Server.Password(), "tuning");
    // Must stop the test here when empty, as the next lines read through LastRefusal.
    ASSERT_TRUE(dlg.LastRefusal);
    EXPECT_EQ(dlg.LastRefusal->Field, field);
    EXPECT_TRUE(dlg.VisiblePage()->isAncestorOf(field)) << "the refused page is shown";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(dlg.LastRefusal->Page)) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(r.says)) << messages[0].toStdString();
}

// Six rows, 0 to 5; the end has to grow with the table.
INSTANTIATE_TEST_SUITE_P(Refusals, RefusalTest, ::testing::Range(0, 6),
                         [](const auto& info) { return std::string(Refusals()[size_t(info.param)].name); });

// --- Round trip -----------------------------------------------------------------

TEST_F(SettingsDialogTest, OKPutsEveryChangeOnDiskAndNoPasswordInTheLog)
{
    // gLog lasts for the whole run, so a repeated test would otherwise start with old lines.
    gLog.clear();
    const auto old = qInstallMessageHandler(Capture);
    {
        TSettingsDlg dlg(set->M, *devices);
        // The new values differ from the seed, 7310 against 7300 and 4010 against 4000, so finding
        // them in the fresh modules below proves the write. Host name and users stay untouched and
        // must survive it.
        dlg.FrameGeneral->MyCallEdit->setText("DL2XYZ");
        dlg.ServerSide.COMPort->ComPortComboBox->SetCOMPort(spare.SlavePath());
        dlg.ServerSide.Server->PortEdit->setText("7310");
        dlg.ServerSide.Users->PasswordEdit->setText("secretword");
        dlg.ServerSide.AudioServerPort->AudioPortEdit->setText("4010");
        dlg.ServerSide.PTT->DTRComboBox->setCurrentIndex(2);
        dlg.FrameAudioClientCodecs->CodecRadioGroup->button(1)->click();
        dlg.FrameDXCluster->DXClusterHostEdit->setText("cluster.example.net");
        dlg.FrameDXCluster->DXClusterPortEdit->setText("8000");
        dlg.FrameDXCluster->DXClusterPasswordEdit->setText("clusterword");
        dlg.FrameCW->MaxWPMEdit->setValue(35);
        dlg.FrameLogLoTW->UsernameEdit->setText("DL2XYZ");
        dlg.FrameLogLoTW->PasswordEdit->setText("lotwword");
        dlg.FrameLogQRZ->QRZUsernameEdit->setText("DL2XYZ");
        dlg.FrameLogQRZ->QRZPasswordEdit->setText("qrzword");
        dlg.FrameSidetone->PitchEdit->setValue(650);
        dlg.FramePlayback->CWEdit(2)->setText("CQ TEST");
        dlg.OKButtonClick();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(dlg.ChangedWinKey);
        EXPECT_TRUE(dlg.ChangedSidetone);
        EXPECT_FALSE(dlg.ChangedDXCluster) << "typed cluster data waits for the next connection";
    }
    // Put back after the dialog is gone, so lines from its closing are caught, and before the
    // fresh modules load, so theirs are not.
    qInstallMessageHandler(old);
    ModuleSet fresh(path);
    Accessories freshMore(fresh);
    EXPECT_EQ(fresh.DX.Host, "cluster.example.net");
    EXPECT_EQ(freshMore.CW.WinKey.MaxWPM(), 35);
    EXPECT_EQ(freshMore.Log.LogInterface()->LoTWInterface().LoTWUsername, "DL2XYZ");
    EXPECT_EQ(freshMore.Log.QRZInterface().MyUsername, "DL2XYZ");
    EXPECT_EQ(freshMore.CW.CWSidetone.Pitch(), 650);
    EXPECT_EQ(freshMore.Playback.GetPlaybackCaptionCW(2), "CQ TEST") << "the playback captions are on disk after OK";
    EXPECT_EQ(fresh.DX.DXSpots.MyCall(), "DL2XYZ");
    EXPECT_EQ(fresh.FT2K.RadioComPort().Port, spare.SlavePath());
    EXPECT_EQ(fresh.Server.Port(), 7310);
    EXPECT_EQ(fresh.Server.Password(), "secretword");
    EXPECT_EQ(fresh.AudioServer.RAServer().AudioPort, 4010u);
    EXPECT_EQ(fresh.AudioServer.PinTypeDTR, TPinType(2));
    EXPECT_EQ(fresh.Server.Hostname(), "STATION") << "untouched";
    EXPECT_EQ(fresh.Server.Users(), QStringList{"DL1ABC"}) << "untouched";
    // Read from the running modules, unlike the checks above: the password typed on the users page
    // must also reach the audio server that is already in memory.
    EXPECT_EQ(set->AudioServer.RAServer().Authentication().Password, "secretword") << "logins reach the audio server";
    // Each password is a word of its own, so a match in a captured line shows which one got there.
    for (const QString& line : gLog)
        for (const char* word : {"secretword", "clusterword", "lotwword", "qrzword"})
            EXPECT_FALSE(line.contains(word)) << line.toStdString();
}

// --- The server program's dialog ---------------------------------------------------

TEST_F(SettingsDialogTest, ServerDialogTreeHiddenControlsAndRoundTrip)
{
    // Set before the dialog loads, so that clearing the box below is a real change.
    set->Server.SetSystemTray(true);
    TServerSettingsDlg dlg(set->M, *devices);
    // Every page but IPC's: the fixture's radio module has no IPC server.
    EXPECT_EQ(CountNodes(dlg.TreeView1), 15);
    EXPECT_EQ(dlg.VisiblePage(), dlg.FrameServerApplication);
    const std::pair<const char*, const char*> same[] = {
        {"Remote Server", "Port"}, {"Devices", "DVK"}, {"Remote Audio Server", "Server Port"}};
    for (const auto& [a, b] : same) {
        dlg.LastSetting = a;
        dlg.FindLastSetting();
        QWidget* pa = dlg.VisiblePage();
        dlg.LastSetting = b;
        dlg.FindLastSetting();
        EXPECT_EQ(dlg.VisiblePage(), pa) << a;
    }
    dlg.show();
    EXPECT_TRUE(dlg.ServerSide.AudioServerBuffers->GroupBox2->isHidden());
    EXPECT_TRUE(dlg.FrameServerApplication->StartMinimizedCheckBox->isHidden());

    dlg.FrameServerApplication->SystemTrayCheckBox->setChecked(false);
    dlg.FrameServerApplication->AutoRunRegistryCheckBox->setChecked(true);
    dlg.ServerSide.Server->PortEdit->setText("7320");
    dlg.OKButtonClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The same port change in the station dialog gives ReopenControlServer; here OK only writes.
    EXPECT_EQ(devices->Calls, QStringList{"WriteAll"}) << "the owner reopens";
    ModuleSet fresh(path);
    EXPECT_FALSE(fresh.Server.SystemTray());
    EXPECT_TRUE(fresh.Server.AutoRunRegistry());
    EXPECT_EQ(fresh.Server.Port(), 7320);
}

// An IPC server that notes when it is switched; switching off closes it.
class RecordingIPC : public IIPCServer {
public:
    explicit RecordingIPC(QStringList& Log) : FLog(Log) {}
    QString SessionName() const override { return {}; }
    void SetSessionName(const QString&) override {}
    bool Enabled() const override { return FEnabled; }
    // Switching off logs the same text as Close(), so a test accepts either way of stopping.
    // Switching on logs "IPC on", not "IPC open", so it is not mistaken for an opening.
    void SetEnabled(bool Value) override
    {
        FEnabled = Value;
        FLog << (Value ? "IPC on" : "IPC closed");
    }
    void Open() override { FLog << "IPC open"; }
    void Close() override { FLog << "IPC closed"; }
    void SetFrequencyA(int32_t) override {}
    void SetFrequencyB(int32_t) override {}
    void SetModeA(TMode) override {}
    void SetModeB(TMode) override {}
    void SetPowerLevel(uint8_t) override {}
    void SetPowerSwitch(bool) override {}
    void SetSplit(bool) override {}
    void SetTX(bool) override {}

private:
    QStringList& FLog;
    bool FEnabled = false;
};

TEST_F(SettingsDialogTest, ServerDialogClosesTheIPCServerBeforeClosingAndLeavesAnUntouchedKeyer)
{
    QStringList ipcLog;
    // The IPC server has to be there before the dialog is built, as without one there is no IPC
    // page. It is switched on so that unchecking the box is a change, and the log is cleared so
    // that the entries below come from the dialog.
    set->FT2K.SetIPCServer(std::make_unique<RecordingIPC>(ipcLog));
    set->FT2K.IPCServer()->SetEnabled(true);
    ipcLog.clear();
    TServerSettingsDlg dlg(set->M, *devices);
    ASSERT_NE(dlg.FrameIPC, nullptr);
    ASSERT_NE(dlg.FrameCW, nullptr);
    EXPECT_TRUE(dlg.FrameMMTTY->RunMMTTYLocalCheckBox->isHidden());
    dlg.FrameIPC->IPCServerCheckBox->setChecked(false);
    bool closedBeforeAccept = false;
    // accepted is sent while the dialog closes, so the log is looked at in that moment; looking
    // after OKButtonClick() could not tell which came first.
    QObject::connect(&dlg, &QDialog::accepted, [&] { closedBeforeAccept = ipcLog.contains("IPC closed"); });
    dlg.OKButtonClick();
    EXPECT_TRUE(closedBeforeAccept);
    EXPECT_FALSE(ipcLog.contains("IPC open"));
    EXPECT_FALSE(devices->Calls.contains("CloseKeyer")) << "an untouched keyer page leaves the keyer alone";
    EXPECT_FALSE(ModuleSet(path).FT2K.IPCServer()) << "fresh modules have none";
}

TEST_F(SettingsDialogTest, ServerDialogClosesAChangedKeyerAndLeavesTheOpeningToItsOwner)
{
    TServerSettingsDlg dlg(set->M, *devices);
    dlg.FrameCW->MaxWPMEdit->setValue(33);
    dlg.OKButtonClick();
    // The station dialog answers a keyer change with CloseKeyer and OpenKeyer; this one leaves out
    // the second.
    EXPECT_EQ(devices->Calls, (QStringList{"CloseKeyer", "WriteAll"}));
    ModuleSet fresh(path);
    Accessories freshMore(fresh);
    EXPECT_EQ(freshMore.CW.WinKey.MaxWPM(), 33);
}

// A "..." button clicked with the mouse, then the field it fills in or the
// one beside it: Return there presses OK, not the button again.
TEST_F(SettingsDialogTest, ReturnAfterAPickerButtonPressesOK)
{
    const QString clusters = folders.Root() + "/telnetclusters.dat";
    {
        // The block closes the file, so its line is on disk before the cluster list is set.
        QFile f(clusters);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Home;home.example;7300;DX Spider\n");
    }
    dxclusters::SetInstalledClusterFile(clusters);
    int pickers = 0;
    // Stands in for the modal loop, which would wait for a user. It counts the dialog, presses OK
    // if it is the cluster picker and its OK is enabled, and returns the result; another dialog is
    // returned without a press.
    platform::SetModalRunner([&](QDialog& d) {
        ++pickers;
        auto* picker = dynamic_cast<TSettingsDXClusterSelectForm*>(&d);
        if (picker && picker->OKButton->isEnabled())
            picker->OKButton->click();
        return d.result();
    });
    platform::SetBrowseForFolderAnswerer([&](const QString&) {
        ++pickers;
        return folders.Root();
    });
    struct Case {
        const char* node;
        // Functions and not pointers to widgets, because each pass builds a new dialog.
        QPushButton* (*button)(TSettingsDlg&);
        QLineEdit* (*field)(TSettingsDlg&);
    } cases[] = {
        {"DX Cluster", [](TSettingsDlg& d) { return d.FrameDXCluster->DXClustersButton; },
         [](TSettingsDlg& d) { return d.FrameDXCluster->DXClusterCallEdit; }},
        {"LoTW", [](TSettingsDlg& d) { return d.FrameLogLoTW->ReportFolderButton; },
         [](TSettingsDlg& d) { return d.FrameLogLoTW->UsernameEdit; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        TSettingsDlg dlg(set->M, *devices);
        dlg.show();
        // Keyboard focus needs an active window, and the events must run before the clicks so that
        // the page is shown.
        QApplication::setActiveWindow(&dlg);
        dlg.TreeView1->setCurrentItem(NodeNamed(dlg.TreeView1, c.node));
        QCoreApplication::processEvents();
        pickers = 0;
        // A button that takes the focus in a QDialog can become the one Return presses. The click
        // sets up that state, and the count of one shows that the picker really opened.
        QTest::mouseClick(c.button(dlg), Qt::LeftButton);
        ASSERT_EQ(pickers, 1);
        QTest::mouseClick(c.field(dlg), Qt::LeftButton);
        ASSERT_TRUE(c.field(dlg)->hasFocus());
        QTest::keyClicks(c.field(dlg), "DL1ABC");
        // The line edit does not keep Return for itself, so the key goes on to the dialog's
        // default button.
        QTest::keyClick(c.field(dlg), Qt::Key_Return);
        EXPECT_EQ(pickers, 1) << "the picker again";
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(dlg.isVisible());
    }
    // The two callbacks refer to this test's local variables and must not outlive it; the cluster
    // file lies in a temporary folder.
    platform::SetBrowseForFolderAnswerer({});
    platform::SetModalRunner({});
    dxclusters::SetInstalledClusterFile({});
}

// The remote base's box opened from the keyboard and closed (with OK or
// Cancel): the next Return presses the dialog's OK, not Edit again.
TEST_F(SettingsDialogTest, ReturnAfterTheRemoteBaseBoxClosesPressesOK)
{
    TRemoteBaseParameter base;
    base.Hostname = "Home";
    base.Host = "home.example";
    base.Port = 7300;
    base.Username = "DL1ABC";
    base.Password = "secret";
    base.AudioPort = 7301;
    base.Active = true;
    set->Bases.SetRemoteBase(0, base);
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "box closed with OK" : "box closed with Cancel");
        int boxes = 0;
        platform::SetModalRunner([&](QDialog& d) {
            ++boxes;
            // The cast to a reference throws when another dialog is opened, so a wrong one cannot
            // pass as the box.
            auto& box = dynamic_cast<TSettingsNewHostForm&>(d);
            box.show();
            QApplication::setActiveWindow(&box);
            // Space presses the button it is sent to, whichever button is the default.
            QTest::keyClick(accept ? box.OKButton : box.CancelBtn, Qt::Key_Space);
            return box.result();
        });
        TSettingsDlg dlg(set->M, *devices);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        dlg.TreeView1->setCurrentItem(NodeNamed(dlg.TreeView1, "Remote Connections"));
        QCoreApplication::processEvents();
        TSettingsClientFrame* page = dlg.FrameClient;
        page->CheckListBox->setCurrentRow(0);
        page->EditHostButton->setFocus();
        ASSERT_TRUE(page->EditHostButton->hasFocus());
        QTest::keyClick(page->EditHostButton, Qt::Key_Return);
        // The box must have opened once by now, or the later count of 1 would say nothing about
        // the second Return.
        ASSERT_EQ(boxes, 1);
        // Where the keys go once the dialog is active again.
        QWidget* focus = dlg.focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_EQ(boxes, 1) << "the box again, from a " << focus->metaObject()->className();
        EXPECT_EQ(dlg.result(), QDialog::Accepted) << messages.join('\n').toStdString();
        EXPECT_FALSE(dlg.isVisible());
    }
    // The last runner refers to variables of the loop that has ended.
    platform::SetModalRunner({});
}

} // namespace

