// The DX cluster in the main window: the menu's connect item against a fake
// cluster, the WWV figures and a wanted spot in the status bar, and the
// item's text following the link.
#include "MainFormFixture.h"

#include "countrydata/DXDataFiles.h"
#include "dxcluster/DataModuleDXCluster.h"
#include "shell/MainStatusBar.h"
#include "tests/support/CountryDataFixture.h"
#include "tests/support/FakeCluster.h"
#include "tests/support/ManualClock.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

namespace {

class MainFormDXCluster : public MainFormTest {
protected:
    void SetUp() override
    {
        SetInstalledCountryDataFolder(folders.Root() + "/none");
        ASSERT_TRUE(testsupport::CopyCountryFixture(CommonDataFolder()));
        ASSERT_TRUE(cluster.Listen());
        cluster.Greeting = QStringLiteral("Hello %1\r\n");
        WriteSettings(QStringLiteral("[General]\nMyCall=F5ABC\nMyLocator=JN18eu\n"
                                     "[DXCluster]\nName=Fake cluster\nHost=127.0.0.1\nPort=%1\nUsername=QX1AA\n")
                          .arg(cluster.Port())
                          .toLatin1());
        QFile wanted(folders.ConfigHome() + "/Mavrotel/wanted.dat");
        ASSERT_TRUE(wanted.open(QIODevice::WriteOnly));
        wanted.write("VK;160;80;60;40;30;20;17;15;12;10;6;\n");
    }
    void TearDown() override
    {
        form.reset();
        dm.reset();
        dx.reset();
        SetInstalledCountryDataFolder(installed);
    }
    void CreateWithCluster()
    {
        ini = std::make_unique<TDMIni>();
        ft2k = std::make_unique<TDMFT2K>();
        dm = std::make_unique<TDM>();
        dx = std::make_unique<TDMDX>();
        dx->UserDataFolder = dm->UserDataFolder();
        TNeighbourModules modules;
        modules.DX = dx.get();
        dm->SetModules(modules);
        form = std::make_unique<TMainForm>();
        form->ScreenWidth = [] { return 1920; };
        form->StyleFolder = folders.Root();
        form->SetDXCluster(dx.get());
        form->FormCreate();
    }

    QString installed = InstalledCountryDataFolder();
    testsupport::ManualClock clock{QDateTime(QDate(2026, 12, 12), QTime(12, 30), Qt::UTC)};
    testsupport::FakeCluster cluster;
    std::unique_ptr<TDMDX> dx;
};

} // namespace

TEST_F(MainFormDXCluster, AWantedSpotShowsNoPathUntilTheLocatorIsSet)
{
    WriteSettings(QStringLiteral("[General]\nMyCall=F5ABC\n"
                                 "[DXCluster]\nName=Fake cluster\nHost=127.0.0.1\nPort=%1\nUsername=QX1AA\n")
                      .arg(cluster.Port())
                      .toLatin1());
    CreateWithCluster();
    form->MIDXCConnect->trigger();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return dx->Connected() && dx->LoginState() == 0; }));
    cluster.SendLine("DX de QX2BB:     14025.0  VK2ABC       CQ up 2                        1225Z");
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return form->StatusBarPanel->StatusBarPanel5->text().startsWith(" DX de"); }));
    // The station has no radio port: that notice still holds behind the spot.
    EXPECT_EQ(form->StatusBarPanel->StatusBarPanel5->text(), " DX de QX2BB: VK2ABC 14025.0 CQ up 2  (+1 more)");
}

TEST_F(MainFormDXCluster, ConnectFromTheMenuShowsWwvAndWantedSpots)
{
    CreateWithCluster();
    EXPECT_EQ(form->MIDXCConnect->text(), "Connect to Fake cluster");
    form->MIDXCConnect->trigger();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return dx->Connected() && dx->LoginState() == 0; }))
        << "logged in and greeted";
    EXPECT_EQ(form->MIDXCConnect->text(), "Disconnect");
    EXPECT_TRUE(form->DXCSendCommandAction->isEnabled());

    cluster.SendLine("WWV de QX9CL <12>:   SFI=150, A=8, K=2, No Storms");
    cluster.SendLine("DX de QX2BB:     14025.0  VK2ABC       CQ up 2                        1225Z");
    // The panel may hold the radio-port notice before; the spot replaces it.
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return form->StatusBarPanel->StatusBarPanel5->text().startsWith(" DX de"); }));
    const QString wanted = form->StatusBarPanel->StatusBarPanel5->text();
    EXPECT_TRUE(wanted.startsWith(" DX de QX2BB: VK2ABC 14025.0 CQ up 2 (SP: ")) << wanted.toStdString();
    EXPECT_TRUE(wanted.contains(" km ")) << wanted.toStdString();
    EXPECT_EQ(form->StatusBarPanel->StatusBarPanel4->text(), "SFI=150   A=8   K=2");
    EXPECT_TRUE(form->StatusBarPanel->StatusBarPanel4->toolTip().startsWith("SFI=150  A=8  K=2  No Storms  ["));
    // Three-figure A and flux fit whole in the field.
    cluster.SendLine("WWV de QX9CL <13>:   SFI=288, A=400, K=9, Severe storm");
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return form->StatusBarPanel->StatusBarPanel4->text() == "SFI=288   A=400   K=9"; }));
    const QLabel* wwv = form->StatusBarPanel->StatusBarPanel4;
    EXPECT_LE(wwv->fontMetrics().horizontalAdvance(wwv->text()), wwv->contentsRect().width());

    // A spot of a call not in wanted.dat leaves the panel as it is.
    cluster.SendLine("DX de QX2BB:     14026.0  JA1ABC       CQ                             1226Z");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return dx->DXSpots.SpotList.Count() == 2; }));
    EXPECT_EQ(form->StatusBarPanel->StatusBarPanel5->text(), wanted);

    // The cluster going away shows disconnected.
    cluster.Close();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !dx->Connected(); }));
    EXPECT_EQ(form->MIDXCConnect->text(), "Connect to Fake cluster");
    EXPECT_FALSE(form->DXCSendCommandAction->isEnabled());
}

TEST_F(MainFormDXCluster, AutoConnectAfterTheStartAndTheBandPlanForThePanels)
{
    WriteSettings(QStringLiteral("[DXCluster]\nName=Fake cluster\nHost=127.0.0.1\nPort=%1\nUsername=QX1AA\n"
                                 "AutoConnect=1\n[WWV]\nSFI=99\nA=1\nK=0\nHint=Quiet\nLastData=2026-12-12 06\n")
                      .arg(cluster.Port())
                      .toLatin1());
    CreateWithCluster();
    timers.Advance(TMainForm::kStartTimer1Interval);
    EXPECT_EQ(form->StatusBarPanel->StatusBarPanel4->text(), "SFI=99   A=1   K=0") << "the stored figures at start";
    EXPECT_FALSE(dx->TelnetClient.Connecting() || dx->Connected());
    timers.Advance(TMainForm::kStartTimer2Interval);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return cluster.Received.contains("1:QX1AA"); }));
}

// A cluster picked from the list fills all but the user name; Connect then
// says in the status bar what is missing instead of doing nothing.
TEST_F(MainFormDXCluster, ConnectWithoutAUserNameSaysWhyInTheStatusBar)
{
    WriteSettings(QStringLiteral("[General]\nMyCall=F5ABC\n[DXCluster]\nName=Fake cluster\nHost=127.0.0.1\nPort=%1\n")
                      .arg(cluster.Port())
                      .toLatin1());
    CreateWithCluster();
    form->MIDXCConnect->trigger();
    EXPECT_FALSE(dx->TelnetClient.Connecting() || dx->Connected());
    const QString bar = form->StatusBarPanel->StatusBarPanel5->text();
    EXPECT_TRUE(bar.contains("Cannot connect to Fake cluster")) << bar.toStdString();
    EXPECT_TRUE(bar.contains("no user name")) << bar.toStdString();

    // With a user name it connects, and the reason goes.
    dx->Username = "QX1AA";
    form->MIDXCConnect->trigger();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return dx->Connected(); }));
    EXPECT_FALSE(form->StatusBarPanel->StatusBarPanel5->toolTip().contains("Cannot connect"))
        << form->StatusBarPanel->StatusBarPanel5->toolTip().toStdString();
}

// A cluster that ends the link or refuses it is a notice, since nothing
// connects again by itself; the next connect takes it away, and the
// operator's own disconnect is no news.
TEST_F(MainFormDXCluster, AClusterDroppedOrRefusedIsANoticeUntilTheNextConnect)
{
    CreateWithCluster();
    form->show();
    QApplication::processEvents();
    TMainStatusBar& bar = *form->StatusBarPanel;
    const QString where = QStringLiteral("Fake cluster (127.0.0.1:%1)").arg(cluster.Port());
    form->MIDXCConnect->trigger();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return dx->Connected(); }));
    cluster.DropClients();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !dx->Connected(); }));
    EXPECT_EQ(bar.Notice(TNoticeSource::Cluster), where + " ended the connection: connect again from the DX Cluster menu");
    // Where room is short the field keeps what to do.
    TMainStatusBar narrow;
    narrow.resize(1000, TMainStatusBar::kHeight);
    narrow.show();
    QApplication::processEvents();
    narrow.SetNotice(TNoticeSource::Cluster, dx->NoticeForms(bar.Notice(TNoticeSource::Cluster)));
    EXPECT_EQ(narrow.StatusBarPanel5->text(), " Fake cluster ended the connection: connect again")
        << narrow.StatusBarPanel5->width();
    EXPECT_EQ(narrow.StatusBarPanel5->toolTip(), bar.Notice(TNoticeSource::Cluster));

    form->MIDXCConnect->trigger();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return dx->Connected(); }));
    EXPECT_EQ(bar.Notice(TNoticeSource::Cluster), "");
    form->MIDXCConnect->trigger();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !dx->Connected(); }));
    QApplication::processEvents();
    EXPECT_EQ(bar.Notice(TNoticeSource::Cluster), "");

    const quint16 port = cluster.Port();
    cluster.Close();
    form->MIDXCConnect->trigger();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !bar.Notice(TNoticeSource::Cluster).isEmpty(); }));
    EXPECT_EQ(bar.Notice(TNoticeSource::Cluster), "Cannot connect to " + where + ": Connection refused");
    EXPECT_EQ(dx->NoticeForms(bar.Notice(TNoticeSource::Cluster)),
              QStringList({"Cannot connect to " + where + ": Connection refused",
                           "Cannot connect to Fake cluster: Connection refused", "Cannot connect to Fake cluster"}));
    ASSERT_TRUE(cluster.Listen(port));
    form->MIDXCConnect->trigger();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return dx->Connected(); }));
    EXPECT_EQ(bar.Notice(TNoticeSource::Cluster), "");
}

// Settings that named no cluster are mended by the page's OK: the notice
// that asked for them goes then, not at a connection that may never come.
TEST_F(MainFormDXCluster, TheNoticeAskingForClusterSettingsGoesWhenOKSetsThem)
{
    WriteSettings(QByteArray("[General]\nMyCall=F5ABC\n"));
    CreateWithCluster();
    TMainStatusBar& bar = *form->StatusBarPanel;
    dx->Connect();
    const QString asked =
        "Cannot connect to the DX cluster: no cluster address and port are set (File > Settings > DX Cluster)";
    EXPECT_EQ(bar.Notice(TNoticeSource::Cluster), asked);

    dx->Name = "Typed cluster";
    dx->ConnectionDataChanged(); // a name alone connects nowhere
    EXPECT_EQ(bar.Notice(TNoticeSource::Cluster), asked);

    dx->Host = "127.0.0.1";
    dx->Port = cluster.Port();
    dx->Username = "QX1AA";
    dx->ConnectionDataChanged();
    EXPECT_EQ(bar.Notice(TNoticeSource::Cluster), "");
    EXPECT_FALSE(dx->Connected());
}
