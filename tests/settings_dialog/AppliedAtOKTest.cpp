// What OK writes is what the running modules use: each page group is checked
// on the real modules after OK, never on the settings file.
#include "accessories/DataModuleCW.h"
#include "accessories/DataModuleDVK.h"
#include "accessories/DataModuleFlexControl.h"
#include "accessories/DataModuleMessages.h"
#include "accessories/DataModulePlayback.h"
#include "shell/settings/SettingsKnobAndPlayback.h"
#include "dxcluster/DataModuleDXCluster.h"
#include "logforms/DataModuleLog.h"
#include "platform/MessageBox.h"
#include "shell/Settings.h"
#include "shell/settings/SettingsDXCluster.h"
#include "shell/settings/SettingsAudioBuffers.h"
#include "shell/settings/SettingsAudioClientGeneral.h"
#include "shell/settings/SettingsAudioCodecs.h"
#include "shell/settings/SettingsDVK.h"
#include "shell/settings/SettingsGeneral.h"
#include "tests/support/FakeComPort.h"
#include "widgets/COMPortComboBox.h"
#include "shell/settings/SettingsKeyer.h"
#include "shell/settings/SettingsMessages.h"
#include "tests/support/SimulatedKeyer.h"
#include "shell/settings/SettingsServer.h"
#include "shell/settings/SettingsUsers.h"
#include "shell/settings/SettingsClient.h"
#include "shell/settings/SettingsFilter.h"
#include "shell/settings/SettingsLogServices.h"
#include "logbook/QRZInterface.h"
#include "platform/net/WebClient.h"
#include "tests/support/FakeLookupService.h"
#include "tests/shell/settings/SettingsFixture.h"
#include "tests/support/FakeCluster.h"
#include "tests/support/Pty.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TempFolders.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTcpSocket>
#include <QTcpServer>
#include <QLineEdit>
#include <gtest/gtest.h>

using settingstest::ModuleSet;
using testsupport::WaitUntil;

namespace {

// Drives the settings dialog against a set of live modules and checks what those modules do once
// OK has been pressed. A test may first write a settings file through a temporary ModuleSet; Start
// then builds the fixture's own modules from that file and wires their callbacks to string lists.
// The dialog works on the shared module table set->M and on devices, so a module that a test
// creates itself must be entered there before the dialog is built. Fakes for clusters, serial
// ports, a keyer and web services stand at the far end, so results are seen from both sides.
class AppliedAtOK : public ::testing::Test {
public:
    void SetUp() override
    {
        // The settings file lives in the temporary folder, so a test starts without one unless it
        // seeds it. Both fake clusters listen before any test body runs because the tests type or
        // seed their port numbers.
        path = folders.Root() + "/Mavrotel.ini";
        ASSERT_TRUE(oldCluster.Listen());
        ASSERT_TRUE(newCluster.Listen());
        // Message boxes are answered with OK at once and their text is kept, so no test waits for
        // a user. The texts are printed when the dialog does not end as Accepted.
        platform::SetMessageAnswerer([this](const platform::MessageRequest& r) {
            messages << r.text;
            return platform::mbOK;
        });
    }
    // The answerer captures this fixture but is held outside it, so it is replaced with an empty
    // one before the fixture goes away.
    void TearDown() override { platform::SetMessageAnswerer({}); }

    // The program's start: the modules read the file and open.
    void Start()
    {
        // The modules come first because everything below points into them: M.DX, M.Log and the
        // references and pointers given to devices. Calling Start again replaces all three
        // objects, which is how one test runs several program starts.
        set = std::make_unique<ModuleSet>(path);
        set->M.DX = &set->DX;
        log = std::make_unique<TDMLog>();
        log->IniRead();
        set->M.Log = log->LogInterface();
        set->DX.UserDataFolder = folders.Root();
        // Both callbacks are set before Open, so whatever Open reports is recorded as well.
        set->DX.DXSpots.OnUpdateTelnetGrid = [this](const QString& line, const TDXSpot&) { console << line; };
        set->DX.OnDXClusterEvent = [this](bool enabled, const QString& name, bool connected) {
            // The booleans are formatted as numbers, so an enabled but unconnected cluster gives
            // "1 Test cluster 0", and the same one connected gives "1 Test cluster 1".
            events << QStringLiteral("%1 %2 %3").arg(enabled).arg(name).arg(connected);
        };
        set->DX.Open();
        devices = std::make_unique<TModuleSettingsDevices>(set->FT2K, &set->Server, &set->AudioServer);
        // The dialog's device layer gets its way of writing the file from here. A test can replace
        // this callback after Start to see what OK does without a write.
        devices->OnWriteAll = [this] {
            set->WriteAll();
            return QString();
        };
    }
    // Types the cluster on its page (no picker) and presses OK.
    void TypeCluster(const QString& Name, const QString& Host, quint16 Port, const QString& User)
    {
        // The dialog is built anew for each call, after the modules hold their present values, and
        // is gone when the helper returns. Later checks therefore see only what OK handed to the
        // modules.
        TSettingsDlg dlg(set->M, *devices);
        dlg.FrameDXCluster->DXClusterNameEdit->setText(Name);
        dlg.FrameDXCluster->DXClusterHostEdit->setText(Host);
        dlg.FrameDXCluster->DXClusterPortEdit->setText(QString::number(Port));
        dlg.FrameDXCluster->DXClusterCallEdit->setText(User);
        dlg.OKButtonClick();
        // A failed ASSERT here ends this helper only, not the test that called it. The collected
        // message texts are added because a message box is the likely place for a reason.
        ASSERT_EQ(dlg.result(), QDialog::Accepted) << messages.join('\n').toStdString();
    }

    testsupport::TempFolders folders;
    // Shared by the seeding ModuleSet and by Start; this path is the only link between the two.
    QString path;
    testsupport::FakeCluster oldCluster, newCluster;
    std::unique_ptr<ModuleSet> set;
    std::unique_ptr<TDMLog> log;
    std::unique_ptr<TModuleSettingsDevices> devices;
    // messages holds the texts of answered message boxes, console the lines meant for the telnet
    // grid, and events the cluster status as "enabled name connected". Tests look at the last
    // event, so older entries do no harm within one program start.
    QStringList messages, console, events;
};

// A cluster typed by hand, in a fresh home and over one set before, is the
// one Connect reaches, without a restart; spots then arrive from it.
TEST_F(AppliedAtOK, ATypedClusterIsTheOneConnectReaches)
{
    const struct {
        const char* name;
        bool setBefore;
    } cases[] = {{"fresh home", false}, {"port changed from the one the program started with", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pass before this one wrote its cluster to the same file when OK was pressed.
        // Removing it gives each case its own starting point; in the first pass there is nothing
        // to remove.
        QFile::remove(path);
        if (c.setBefore) {
            // The seed is a separate set of modules that lives only in this block. It has written
            // the file and is destroyed before Start reads it.
            ModuleSet seed(path);
            seed.DX.Name = "Old cluster";
            seed.DX.Host = "127.0.0.1";
            seed.DX.Port = oldCluster.Port();
            seed.DX.Username = "QX1AA";
            seed.WriteAll();
        }
        // The fake clusters live through both passes, so their connection counts keep growing. The
        // counts are taken here and compared as differences.
        const int oldBefore = oldCluster.Connections();
        const int newBefore = newCluster.Connections();
        Start();
        TypeCluster("Test cluster", "127.0.0.1", newCluster.Port(), "QX2BB");

        QAction* connect = set->DX.DXClusterConnectAction();
        EXPECT_TRUE(connect->isEnabled());
        EXPECT_EQ(connect->toolTip(), "Connect to Test cluster");
        ASSERT_FALSE(events.isEmpty());
        EXPECT_EQ(events.last(), "1 Test cluster 0") << "the status bar learns of the cluster at OK";

        connect->trigger();
        // A received line is recorded with the number of its connection in front. With one
        // connection per pass the login is "1:QX2BB" in the first and "2:QX2BB" in the second;
        // without the number the second pass would be satisfied by the first pass's login.
        const QString login = QStringLiteral("%1:QX2BB").arg(newBefore + 1);
        ASSERT_TRUE(WaitUntil([&] { return newCluster.Received.contains(login); }))
            << newCluster.Received.join(", ").toStdString() << " / " << console.join(" | ").toStdString();
        EXPECT_EQ(oldCluster.Connections(), oldBefore) << "the cluster the program started with is left alone";
        newCluster.SendLine("DX de QX3CC:      14025.0  VK2ABC       CQ up 2                        1208Z");
        EXPECT_TRUE(WaitUntil([&] { return console.contains("DX de QX3CC:      14025.0  VK2ABC       CQ up 2                        1208Z"); }));
        EXPECT_EQ(events.last(), "1 Test cluster 1");

        // The same action disconnects when a link is up. The wait covers both ends, so the modules
        // are not destroyed while the cluster still counts a client.
        connect->trigger();
        ASSERT_TRUE(WaitUntil([&] { return !set->DX.Connected() && newCluster.Clients() == 0; }));
        set.reset();
        // Both passes use the same spot line and the same event texts. Left in place, the entries
        // of the first pass would satisfy the checks of the second.
        console.clear();
        events.clear();
    }
}

// Typed data waits for the next connection: a live link is not dropped at
// OK, and the connection after it goes to the new cluster.
TEST_F(AppliedAtOK, ALiveClusterLinkStaysAndTheNextConnectionTakesTheTypedOne)
{
    {
        // The old cluster is in the file before the start, so the first connection goes there and
        // is live when the new one is typed.
        ModuleSet seed(path);
        seed.DX.Name = "Old cluster";
        seed.DX.Host = "127.0.0.1";
        seed.DX.Port = oldCluster.Port();
        seed.DX.Username = "QX1AA";
        seed.WriteAll();
    }
    Start();
    set->DX.DXClusterConnectAction()->trigger();
    ASSERT_TRUE(WaitUntil([&] { return oldCluster.Received.contains("1:QX1AA"); }));

    TypeCluster("New cluster", "127.0.0.1", newCluster.Port(), "QX2BB");
    EXPECT_TRUE(set->DX.Connected());
    EXPECT_EQ(oldCluster.Clients(), 1) << "OK does not drop the link";
    // From here the configured cluster and the connected one differ. The status event keeps to the
    // link, while the tool tip checked after the disconnect names the cluster that comes next.
    EXPECT_EQ(events.last(), "1 Old cluster 1") << "the status bar names the cluster the link is to";

    set->DX.DXClusterConnectAction()->trigger(); // disconnect
    ASSERT_TRUE(WaitUntil([&] { return !set->DX.Connected(); }));
    EXPECT_EQ(set->DX.DXClusterConnectAction()->toolTip(), "Connect to New cluster");
    set->DX.DXClusterConnectAction()->trigger();
    ASSERT_TRUE(WaitUntil([&] { return newCluster.Received.contains("1:QX2BB"); }));
    // Still one connection in total: the second trigger did not go back to the old cluster.
    EXPECT_EQ(oldCluster.Connections(), 1);
}

// The station's call, locator and distance unit reach the spot engine and
// the logbook, whose messages send them, at OK.
TEST_F(AppliedAtOK, TheStationsCallLocatorAndUnitAreUsedAtOnce)
{
    Start();
    {
        TSettingsDlg dlg(set->M, *devices);
        dlg.FrameGeneral->MyCallEdit->setText("DL2XYZ");
        dlg.FrameGeneral->MyLocatorEdit->setText("JN18EU");
        dlg.FrameGeneral->RangeUnitCB->setCurrentIndex(1);
        dlg.OKButtonClick();
        ASSERT_EQ(dlg.result(), QDialog::Accepted) << messages.join('\n').toStdString();
    }
    EXPECT_EQ(set->DX.DXSpots.MyCall(), "DL2XYZ");
    EXPECT_EQ(set->DX.DXSpots.MyLocator(), "JN18EU");
    EXPECT_EQ(set->DX.DXSpots.RangeUnit(), TRangeUnit::ruMiles);
    // The logbook expands the tags itself, so this shows that the locator reached it as well as
    // the spot engine. <MYGRID4> gives the first four characters, so JN18EU becomes JN18.
    EXPECT_EQ(log->LogInterface()->MessageParser("<MYGRID> <MYGRID4>"), "JN18EU JN18")
        << "a CW or RTTY message sends the locator just set";
}

// Remote connections: a base edited or added is in the client's menu at OK,
// and the next connection goes to the active base's new address.
TEST_F(AppliedAtOK, RemoteBasesAreInTheMenuAndTheNextConnectionAtOK)
{
    // Plain listening sockets are enough here: the test looks at which port the client connects
    // to, and nothing answers a login.
    QTcpServer oldServer, newServer;
    ASSERT_TRUE(oldServer.listen(QHostAddress::LocalHost));
    ASSERT_TRUE(newServer.listen(QHostAddress::LocalHost));
    {
        ModuleSet seed(path);
        seed.Ini.Application.ApplicationType = TApplicationType::isRemoteClient;
        // Bases count from 0 here and in the page's array, but the menu actions count from 1.
        // Shack is base 0 and action 1, and Club, added below as base 1, is action 2.
        seed.Client.SetRemoteBase(0, {"Shack", "127.0.0.1", oldServer.serverPort(), "QX1AA", "pw", true, 0});
        seed.WriteAll();
    }
    Start();
    // The role is set before Update, so that the menu is brought up to date as a remote client's
    // before its first entry is checked.
    set->Client.Role = [] { return TApplicationType::isRemoteClient; };
    set->Client.Update();
    ASSERT_EQ(set->Client.RemoteBaseConnectAction(1)->text(), "Shack (127.0.0.1)");
    {
        TSettingsDlg dlg(set->M, *devices);
        // The page's own array is changed directly, in place of typing into its fields. A new
        // entry needs the count raised too, from one to two.
        dlg.FrameClient->ARemoteBaseParameters[0].Port = newServer.serverPort();
        dlg.FrameClient->ARemoteBaseParameters[1] = {"Club", "127.0.0.1", 7301, "QX1AA", "pw", false, 0};
        dlg.FrameClient->ARemoteBaseCount = 2;
        dlg.OKButtonClick();
        ASSERT_EQ(dlg.result(), QDialog::Accepted) << messages.join('\n').toStdString();
    }
    QAction* club = set->Client.RemoteBaseConnectAction(2);
    EXPECT_TRUE(club->isVisible()) << "a base added beside the active one is offered at once";
    EXPECT_EQ(club->text(), "Club (127.0.0.1)");
    EXPECT_TRUE(set->Client.RemoteBaseConnectAction(1)->isChecked());

    set->Client.ClientConnectAction()->trigger();
    EXPECT_TRUE(newServer.waitForNewConnection(5000)) << "the active base's new port";
    EXPECT_FALSE(oldServer.hasPendingConnections());
    set->Client.Close();
}

// Worked-before by band alone or by band and mode: the spot engine asks the
// logbook with the new choice from OK on, and gets answers that match it.
TEST_F(AppliedAtOK, WorkedBeforeFollowsTheSearchChoiceAtOnce)
{
    Start();
    TLogInterface& book = *log->LogInterface();
    book.LogFolder = folders.Root();
    book.LogFileName = "test.adi";
    book.SetMyCall("XX1AA");
    // The start value is band and mode. The first step below therefore really changes the choice,
    // and the second changes it back.
    ASSERT_TRUE(book.SearchLogBandAndMode);
    // One contact is logged: XX2BB on 20 m in CW. Every answer below is measured against it.
    book.LogRecord.SetStationCallsign("XX1AA");
    book.LogRecord.SetCall("XX2BB");
    book.LogRecord.SetQSODateAsString("20261212");
    book.LogRecord.SetTimeOnAsString("120000");
    book.LogRecord.SetBandAsString("20m");
    book.LogRecord.SetModeAsString("CW");
    ASSERT_TRUE(book.AddQSO());

    // By band alone, the CW contact also counts as worked for phone, so both answers are true. By
    // band and mode, only the CW question is true. A question about 40 m is false in both steps,
    // which shows that the band counts either way.
    const struct {
        bool bandAndMode;
        bool cwWorked, phoneWorked;
    } steps[] = {{false, true, true}, {true, true, false}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.bandAndMode ? "band and mode" : "band only");
        TSettingsDlg dlg(set->M, *devices);
        dlg.FrameDXSpots->CheckBoxLogSearch->setChecked(s.bandAndMode);
        dlg.OKButtonClick();
        ASSERT_EQ(dlg.result(), QDialog::Accepted) << messages.join('\n').toStdString();
        EXPECT_EQ(book.SearchLog("XX2BB", TBand::bd20, TModeType::mtCW), s.cwWorked);
        EXPECT_EQ(book.SearchLog("XX2BB", TBand::bd20, TModeType::mtPhone), s.phoneWorked);
        EXPECT_FALSE(book.SearchLog("XX2BB", TBand::bd40, TModeType::mtCW));
    }
}

// The cluster options on a live link: the band filter holds for the next
// console lines, the lifetimes and the band map refresh for the engine.
TEST_F(AppliedAtOK, SpotOptionsHoldForTheLinesAfterOK)
{
    {
        ModuleSet seed(path);
        seed.DX.Name = "Test cluster";
        seed.DX.Host = "127.0.0.1";
        seed.DX.Port = newCluster.Port();
        seed.DX.Username = "QX1AA";
        seed.WriteAll();
    }
    Start();
    set->DX.DXClusterConnectAction()->trigger();
    ASSERT_TRUE(WaitUntil([&] { return newCluster.Received.contains("1:QX1AA"); }));
    {
        TSettingsDlg dlg(set->M, *devices);
        // Only 20 m is switched off among the single bands. The 40 m box is left as it was, and
        // the second spot below relies on that.
        dlg.FrameFilter->BandBox(1)->setChecked(false); // All Bands
        dlg.FrameFilter->BandBox(7)->setChecked(false); // 20 m
        dlg.FrameDXSpots->DXSpotsLifetimeEdit->setValue(45);
        dlg.FrameBandmap->LifetimeEdit->setValue(30);
        dlg.FrameBandmap->RefreshTimeEdit->setValue(500);
        dlg.OKButtonClick();
        ASSERT_EQ(dlg.result(), QDialog::Accepted) << messages.join('\n').toStdString();
    }
    EXPECT_TRUE(set->DX.Connected()) << "OK leaves the link up";
    EXPECT_EQ(set->DX.DXSpots.SpotList.SpotLifetime(), 45);
    EXPECT_EQ(set->DX.DXSpots.BandmapSpotList.SpotLifetime(), 30);
    EXPECT_EQ(set->DX.DXSpots.BandmapRefreshTime(), 500);

    // 14025.0 lies in the 20 m band and 7025.0 in the 40 m band, so the filter must drop the first
    // line and pass the second.
    const QString on20 = "DX de QX3CC:      14025.0  VK2ABC       CQ up 2                        1208Z";
    const QString on40 = "DX de QX3CC:       7025.0  VK2ABD       CQ                             1209Z";
    newCluster.SendLine(on20);
    newCluster.SendLine(on40);
    // The lines travel over one connection and arrive in order. Once the marker is in the console
    // the two spots before it have been dealt with, so the missing 20 m line was filtered and is
    // not merely late.
    newCluster.SendLine("marker");
    ASSERT_TRUE(WaitUntil([&] { return console.contains("marker"); }));
    EXPECT_FALSE(console.contains(on20)) << "20 m is filtered out from OK on";
    EXPECT_TRUE(console.contains(on40));
}

// The lookup service: a password changed while a session runs is the one
// the service sees next, not after the old session ends.
TEST_F(AppliedAtOK, ALookupLoginChangedIsUsedForTheNextLookup)
{
    testsupport::FakeWebServer server;
    ASSERT_TRUE(server.Start());
    // The fake service uses a certificate from a test authority, which the web client must be told
    // to accept. The setting is not part of the fixture, so it is taken back at the end of the
    // test.
    platform::SetExtraCACertificates(testsupport::FakeWebServer::TestAuthority());
    testsupport::FakeLookupService service(server);
    Start();
    TQRZInterface& qrz = log->QRZInterface();
    // The dialog's page works on the logbook's own lookup object, the same one that sends the
    // requests below.
    set->M.QRZ = &qrz;
    qrz.XMLHost = server.BaseUrl();
    qrz.SetUseQRZ(true);
    qrz.MyUsername = "xx1aa";
    qrz.MyPassword = "secret";
    qrz.QRZRecord().SetCallsignRequest("QA1ABC");
    qrz.Request();
    // The session must be running before the password changes, because the test is about a login
    // that replaces a live session.
    ASSERT_TRUE(WaitUntil([&] { return service.Lookups >= 2 && qrz.SessionStarted(); }, 20000));

    service.Password = "changed"; // the operator changed it at the service
    {
        TSettingsDlg dlg(set->M, *devices);
        dlg.FrameLogQRZ->QRZPasswordEdit->setText("changed");
        dlg.OKButtonClick();
        ASSERT_EQ(dlg.result(), QDialog::Accepted) << messages.join('\n').toStdString();
    }
    qrz.QRZRecord().SetCallsignRequest("QA2DEF");
    qrz.Request();
    EXPECT_TRUE(WaitUntil([&] { return service.LookedUp.contains("QA2DEF"); }, 20000));
    // The whole list is compared: each password was seen once and in this order. The second lookup
    // therefore logged in again, and did so without trying the old password first.
    EXPECT_EQ(service.PasswordsSeen, (QStringList{"secret", "changed"}));
    platform::SetExtraCACertificates({});
}

// Listening without a port number lets the system choose one. The probe is closed on return, so
// that the server under test can listen there; the number is not reserved after that.
quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// Logs in on the control server; true at "MG:Login OK".
bool LogsIn(quint16 Port, const QByteArray& Call, const QByteArray& Password, QByteArray& Seen)
{
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, Port);
    if (!client.waitForConnected(5000))
        return false;
    // Replies are added to Seen, and the search covers everything received so far, so a prompt
    // split over several reads is still found. Each step waits for a different text, since an
    // earlier one would match again at once. On failure Seen shows the caller how far the login
    // came.
    const auto answered = [&](const char* text) {
        return WaitUntil([&] { return (Seen += client.readAll()).contains(text); });
    };
    if (!answered("Your Callsign"))
        return false;
    client.write("MG:Callsign " + Call + "\r\n");
    if (!answered("Your Password"))
        return false;
    client.write("MG:Password " + Password + "\r\n");
    return answered("MG:Login OK");
}

// The station as a remote server: users and password hold for the next
// login at OK without dropping anyone; a new port is listened on at OK.
TEST_F(AppliedAtOK, TheControlServerTakesNewUsersAndPortAtOK)
{
    const quint16 first = FreePort(), second = FreePort();
    // The probes run one after the other and could be given the same number. The second step would
    // then change no port and prove nothing.
    ASSERT_NE(first, second);
    {
        ModuleSet seed(path);
        seed.Ini.Application.ApplicationType = TApplicationType::isLocalAndRemoteServer;
        seed.Server.SetHostname("STATION");
        seed.Server.SetPort(first);
        seed.Server.Users() = {"DL1ABC"};
        seed.Server.SetPassword("secret");
        seed.WriteAll();
    }
    Start();
    // This stands in for the program's role and is set before the dialog is used, so that OK
    // treats the station as a server.
    devices->ServerRole = [] { return true; };
    set->Server.Open();
    ASSERT_TRUE(set->Server.Active());
    // The first step types the port already in use, so only the users and the password change. The
    // second moves the port. DL2XYZ and "newword" are not in the seeded settings, so a login with
    // them proves that the new data is used.
    const struct {
        const char* name;
        quint16 port;
    } steps[] = {{"users and password only", first}, {"a new port", second}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        TSettingsDlg dlg(set->M, *devices);
        dlg.ServerSide.Server->PortEdit->setText(QString::number(s.port));
        dlg.ServerSide.Users->UsersMemo->setPlainText("DL1ABC\nDL2XYZ");
        dlg.ServerSide.Users->PasswordEdit->setText("newword");
        dlg.OKButtonClick();
        ASSERT_EQ(dlg.result(), QDialog::Accepted) << messages.join('\n').toStdString();
        QByteArray seen;
        EXPECT_TRUE(LogsIn(s.port, "DL2XYZ", "newword", seen)) << seen.toStdString();
    }
    QTcpSocket old;
    old.connectToHost(QHostAddress::LocalHost, first);
    EXPECT_FALSE(old.waitForConnected(1000)) << "the first port is let go";
    set->Server.Close();
}

// The keyer pages on a keyer on a serial line: OK closes the keyer, and it
// opens again in host mode with the new mode register; the message keys
// send and show what was typed.
TEST_F(AppliedAtOK, TheKeyerReopensWithItsNewModeAndTheMessagesAreNew)
{
    testsupport::SimulatedKeyer keyer;
    QString why;
    ASSERT_TRUE(keyer.OpenPty(&why)) << why.toStdString();
    Start();
    TDMCW cw;
    cw.IniRead();
    // The port must be known before Open, which starts the host session with the simulated keyer.
    cw.WinKeyComPort().Port = keyer.PortName();
    TDMMessages messagesModule(set->FT2K.FTCATInterface());
    messagesModule.IniRead();
    messagesModule.SetModeType(TModeType::mtCW);
    // The module is entered twice: M.CW is what the pages work on, and devices->CW is what the
    // device layer closes and opens again.
    set->M.CW = &cw;
    set->M.Messages = &messagesModule;
    devices->CW = &cw;
    devices->Role = [] { return TApplicationType::isLocal; };
    cw.Open(TApplicationType::isLocal);
    ASSERT_TRUE(WaitUntil([&] { return keyer.HostOpen() && cw.WinKeyActive(); }));
    // Bit value 8 of the mode register is the paddle swap. It must be clear now, or finding it set
    // later would prove nothing.
    ASSERT_EQ(keyer.ModeRegister() & 8, 0) << "paddles not swapped yet";
    // Remembers that host mode was left at least once. An open keyer looks the same before and
    // after OK, so without this a keyer that was never closed could not be told from one reopened.
    // The hook is set after the first opening, so it sees only what follows.
    bool closed = false;
    keyer.OnHostMode = [&](bool open) { closed = closed || !open; };
    {
        TSettingsDlg dlg(set->M, *devices);
        dlg.FrameCW->SwapPaddlesCheckBox->setChecked(true);
        dlg.FrameCWMessages1->CapEdit(1)->setText("CQ");
        dlg.FrameCWMessages1->Edit(1)->setText("CQ TEST <MYCALL>");
        dlg.OKButtonClick();
        ASSERT_EQ(dlg.result(), QDialog::Accepted) << messages.join('\n').toStdString();
    }
    EXPECT_TRUE(WaitUntil([&] { return closed && keyer.HostOpen() && cw.WinKeyActive() && (keyer.ModeRegister() & 8); }))
        << "closed " << closed << ", mode register " << keyer.ModeRegister();
    // The message is kept as typed, with the <MYCALL> tag not yet expanded.
    EXPECT_EQ(messagesModule.GetMessage(TModeType::mtCW, 1), "CQ TEST <MYCALL>");
    EXPECT_TRUE(messagesModule.MessageAction(1)->text().contains("CQ")) << messagesModule.MessageAction(1)->text().toStdString();
    cw.Close();
}

// The playback keys show the captions typed, whether or not the settings
// file is written.
TEST_F(AppliedAtOK, PlaybackKeysShowTheNewCaptionsAtOK)
{
    Start();
    // Replaces the callback from Start with one that writes nothing, so the caption seen
    // afterwards came to the module directly and not by way of the file.
    devices->OnWriteAll = [] { return QString(); };
    TDMPlayback playback(set->FT2K.FTCATInterface());
    playback.IniRead();
    set->M.Playback = &playback;
    // The mode decides which caption a key shows. Both are typed below, and in CW the key must
    // show "CQ CW" and not "CQ Contest".
    ASSERT_EQ(set->FT2K.FTCATInterface().ModeType(), TModeType::mtCW) << "the CW captions are shown";
    {
        TSettingsDlg dlg(set->M, *devices);
        dlg.FramePlayback->PhoneEdit(2)->setText("CQ Contest");
        dlg.FramePlayback->CWEdit(2)->setText("CQ CW");
        dlg.OKButtonClick();
        ASSERT_EQ(dlg.result(), QDialog::Accepted) << messages.join('\n').toStdString();
    }
    EXPECT_EQ(playback.PlaybackAction(2)->text(), "CQ CW");
}

// The device pages: the tuning knob and the keying router move to the ports
// chosen and are open there right after OK.
TEST_F(AppliedAtOK, TheKnobAndRouterAreOpenOnTheirNewPortsAtOK)
{
    testsupport::Pty knobLine, routerLine;
    ASSERT_TRUE(knobLine.IsOpen() && routerLine.IsOpen());
    Start();
    auto knobPort = std::make_unique<testsupport::FakeComPort>();
    auto routerPort = std::make_unique<testsupport::FakeComPort>();
    // The references are taken before the pointers are moved, because the modules own the ports
    // from then on. They stay valid as long as knob and router exist.
    testsupport::FakeComPort& knobFake = *knobPort;
    testsupport::FakeComPort& routerFake = *routerPort;
    TDMFlexControl knob(set->FT2K.FTCATInterface(), std::move(knobPort));
    TDMDVK router(std::move(routerPort));
    knob.IniRead();
    router.IniRead();
    set->M.FlexControl = &knob;
    set->M.DVK = &router;
    devices->FlexControl = &knob;
    devices->DVK = &router;
    devices->Role = [] { return TApplicationType::isLocal; };
    // Both devices start switched off, so an open port after OK can only come from the dialog.
    ASSERT_FALSE(knob.UseFlexControl());
    ASSERT_FALSE(router.UseDVK());
    {
        TSettingsDlg dlg(set->M, *devices);
        dlg.FrameFlexControl->FlexControlCheckBox->setChecked(true);
        // setChecked does not send the clicked signal, so the page's click handler is called by
        // hand, before the port is chosen.
        dlg.FrameFlexControl->FlexControlCheckBoxClick();
        dlg.FrameFlexControl->FlexControlCombo->SetCOMPort(knobLine.SlavePath());
        dlg.FrameDVK->UseDVKCheckBox->setChecked(true);
        dlg.FrameDVK->UseDVKCheckBoxClick();
        dlg.FrameDVK->ComPortComboBox->SetCOMPort(routerLine.SlavePath());
        dlg.OKButtonClick();
        ASSERT_EQ(dlg.result(), QDialog::Accepted) << messages.join('\n').toStdString();
    }
    EXPECT_EQ(knobFake.Port, knobLine.SlavePath());
    EXPECT_TRUE(knobFake.Connected()) << "the knob is open on its port";
    EXPECT_EQ(routerFake.Port, routerLine.SlavePath());
    EXPECT_TRUE(routerFake.Connected()) << "the router is open on its port";
    // No message box was shown, so neither device reported a problem while opening.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// The audio pages: with no sound running the codecs and buffers are the
// new ones at OK; sound that runs keeps its buffers until it stops, as the
// pages say, and then takes the new ones.
TEST_F(AppliedAtOK, AudioCodecsAndBuffersAreUsedFromTheNextAudioStart)
{
    Start();
    // The references are kept across OK on purpose: the settings have to arrive in the codec
    // objects the sound already uses.
    TRACodec& serverIn = set->AudioServer.RAAudioIn().Codec();
    TRACodec& clientIn = set->AudioClient.RAAudioIn().Codec();
    // The values typed below must differ from the present ones, or the later checks would pass
    // without any change.
    ASSERT_NE(serverIn.BufferLength(), 200);
    ASSERT_NE(clientIn.BufferLength(), 300);
    // Only this codec is marked as running. The server's side stays idle, so one press of OK shows
    // both cases: 200 is taken at once and 300 has to wait.
    clientIn.SetActive(true); // the client's microphone is sending
    {
        TSettingsDlg dlg(set->M, *devices);
        // click is used in place of setChecked so that the page's click handlers run as for a
        // user. GSM 6.10 with 11 kHz must end up as the single codec value GSM610_11.
        dlg.ServerSide.AudioServerCodecs->CodecRadioGroup->button(1)->click(); // GSM 6.10
        dlg.ServerSide.AudioServerCodecs->SampleRateRadioGroup->button(1)->click(); // 11 kHz
        dlg.ServerSide.AudioServerBuffers->BufferLengthEdit->setValue(200);
        dlg.FrameAudioClientBuffers->BufferLengthEdit->setValue(300);
        dlg.FrameAudioClientBuffers->OverrunEdit->setValue(8);
        // The box is turned to the opposite of the present value, so the check works whatever the
        // default is.
        dlg.FrameAudioClientGeneral->UsePTTCheckBox->setChecked(!set->AudioClient.UsePTT());
        const bool ptt = dlg.FrameAudioClientGeneral->UsePTTCheckBox->isChecked();
        dlg.OKButtonClick();
        ASSERT_EQ(dlg.result(), QDialog::Accepted) << messages.join('\n').toStdString();
        EXPECT_EQ(set->AudioClient.UsePTT(), ptt);
    }
    EXPECT_EQ(serverIn.Codec(), TCodec::GSM610_11);
    EXPECT_EQ(set->AudioServer.RAAudioOut().Codec().Codec(), TCodec::GSM610_11) << "both directions";
    EXPECT_EQ(set->AudioServer.RAAudioOut().Codec().Channels(), 1);
    EXPECT_EQ(serverIn.BufferLength(), 200);
    // The client's output is not running, so its overrun limit changes at once, although its input
    // is still active.
    EXPECT_EQ(set->AudioClient.RAAudioOut().LimitOverrun(), 8);
    EXPECT_NE(clientIn.BufferLength(), 300) << "running sound keeps its buffers";
    // Stopping is the moment when the waiting length is taken over: the input goes to 300 here
    // without another press of OK.
    clientIn.SetActive(false); // the sound stops
    EXPECT_EQ(clientIn.BufferLength(), 300) << "and starts again with the new ones";
}

} // namespace
