// The DX cluster's three views in the main window: hosted in their tabs,
// fed by the modules, the console's lines reaching a connected cluster, its
// history kept in the settings, and the band map fed by the front panel and
// tuning the radio on a pseudo-terminal.
#include "MainFormFixture.h"

#include "countrydata/DXDataFiles.h"
#include "dxcluster/DataModuleDXCluster.h"
#include "dxcluster/views/Bandmap.h"
#include "dxcluster/views/DXSpotsPanel.h"
#include "dxcluster/views/DXTelnetPanel.h"
#include "panels/FTTransceiverPanel.h"
#include "panels/FTTransceiverPanelBase.h"
#include "tests/support/CountryDataFixture.h"
#include "tests/support/FakeCluster.h"
#include "tests/support/ManualClock.h"
#include "tests/support/WidgetProbe.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QTabWidget>
#include <QToolButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>

namespace {

// Runs the main window on a live TDMDX that talks over a local socket to FakeCluster. A test
// writes its settings first, since ClusterSettings() needs the port on which SetUp() made the
// cluster listen, and then calls CreateWithCluster().
class MainFormClusterViews : public MainFormTest {
protected:
    void SetUp() override
    {
        // This folder setting is shared by the whole process. Pointing it at a path under the
        // temporary root leaves the copied fixture as the country data to be found, and TearDown()
        // puts the old folder back.
        SetInstalledCountryDataFolder(folders.Root() + "/none");
        ASSERT_TRUE(testsupport::CopyCountryFixture(CommonDataFolder()));
        ASSERT_TRUE(cluster.Listen());
        cluster.Greeting = QStringLiteral("Hello %1\r\n");
    }
    void TearDown() override
    {
        // The order matters: the window and dm were both given dx as a raw pointer, so dx goes
        // last. Left to the destructors, dx, a member of this derived class, would be gone before
        // the form and dm of the base class.
        form.reset();
        dm.reset();
        dx.reset();
        SetInstalledCountryDataFolder(installed);
    }
    QByteArray ClusterSettings() const
    {
        // %1 takes the port of the listening fake. The two commands are the stored history,
        // Command0 being the first entry in the console's list.
        return QStringLiteral("[General]\nMyCall=F5ABC\nMyLocator=JN18eu\n"
                              "[DXCluster]\nName=Fake cluster\nHost=127.0.0.1\nPort=%1\nUsername=QX1AA\n"
                              "[DXClusterCommands]\nCommand0=sh/wwv\nCommand1=sh/dx/5\n")
            .arg(cluster.Port())
            .toLatin1();
    }
    void CreateWithCluster()
    {
        ini = std::make_unique<TDMIni>();
        ft2k = std::make_unique<TDMFT2K>();
        dm = std::make_unique<TDM>();
        dx = std::make_unique<TDMDX>();
        // dm comes before dx because its user data folder is handed on here. The modules and the
        // cluster are then set before FormCreate(), so the window finds them while it starts.
        dx->UserDataFolder = dm->UserDataFolder();
        TNeighbourModules modules;
        modules.DX = dx.get();
        dm->SetModules(modules);
        form = std::make_unique<TMainForm>();
        // A fixed width keeps the layout independent of the screen the test runs on.
        form->ScreenWidth = [] { return 1920; };
        form->StyleFolder = folders.Root();
        form->SetDXCluster(dx.get());
        form->FormCreate();
    }
    void Type(const QString& text)
    {
        // Replaces the whole text of the combo box, then sends Return to the line edit inside it.
        // sendEvent() returns only after the key has been handled, so the caller can check results
        // at once.
        form->DXTelnetPanel->DXCSendEdit->setEditText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(form->DXTelnetPanel->DXCSendEdit->lineEdit(), &enter);
    }

    // Read while the fixture is constructed, before SetUp() changes the folder.
    QString installed = InstalledCountryDataFolder();
    // Five minutes after the 1225Z in the spot lines, so the spot has the same age on each run.
    testsupport::ManualClock clock{QDateTime(QDate(2026, 12, 12), QTime(12, 30), Qt::UTC)};
    testsupport::FakeCluster cluster;
    std::unique_ptr<TDMDX> dx;
};

} // namespace

TEST_F(MainFormClusterViews, TheTabsHostTheViewsAndTheConsoleTalksToTheCluster)
{
    WriteSettings(ClusterSettings());
    CreateWithCluster();
    EXPECT_EQ(form->DXTelnetPanel->parentWidget(), form->TabSheetDXCluster);
    EXPECT_EQ(form->DXSpotsPanel->parentWidget(), form->TabSheetDXSpots);
    EXPECT_EQ(form->Bandmap->parentWidget(), form->TabSheetBandmap);
    for (QWidget* tab : {form->TabSheetDXCluster, form->TabSheetDXSpots, form->TabSheetBandmap})
        for (QLabel* l : tab->findChildren<QLabel*>())
            EXPECT_FALSE(l->text().contains("not available")) << l->text().toStdString();
    // Addresses are compared: both views must work on the module's own list, not on copies that
    // could drift apart.
    EXPECT_EQ(form->DXSpotsPanel->DXSpots(), &dx->DXSpots);
    EXPECT_EQ(form->Bandmap->DXSpots(), &dx->DXSpots);
    EXPECT_EQ(form->DXTelnetPanel->ClusterCommands(), (QStringList{"sh/wwv", "sh/dx/5"})) << "copied in at start";
    EXPECT_EQ(form->DXTelnetPanel->ConnectButton->defaultAction(), dx->DXClusterConnectAction());

    // The actions bring their tab and the focus.
    form->show();
    // A widget has the focus only in the active window, so the hasFocus() checks below would fail
    // without this activation and the wait for it.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return QApplication::activeWindow() == form.get(); }));
    form->BandmapAction->trigger();
    EXPECT_EQ(form->ViewPageControl()->currentWidget(), form->TabSheetBandmap);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return form->Bandmap->hasFocus(); }));
    // Enabled by hand, since there is no connection yet and trigger() on a disabled QAction does
    // nothing.
    form->DXCSendCommandAction->setEnabled(true);
    form->DXCSendCommandAction->trigger();
    EXPECT_EQ(form->ViewPageControl()->currentWidget(), form->TabSheetDXCluster);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return form->DXTelnetPanel->DXCSendEdit->hasFocus(); }));

    // Not connected: the line is dropped.
    Type(QStringLiteral("sh/dx"));
    form->DXClusterConnectClick();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return dx->Connected() && dx->LoginState() == 0; }));
    // Drops the lines of the login, so that the exact comparison below sees just the typed
    // command. It also shows that the line typed before the connection was not kept back and sent
    // later.
    cluster.Received.clear();
    Type(QStringLiteral("SH/DX"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !cluster.Received.isEmpty(); }));
    EXPECT_EQ(cluster.Received, QStringList{"1:SH/DX"}) << "one line when connected";

    // The cluster's lines reach the console and the grid.
    cluster.SendLine("DX de QX2BB:     14025.0  VK2ABC       CQ up 2                        1225Z");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return form->DXTelnetPanel->Model->Count() > 0 && form->DXSpotsPanel->Model->Rows().size() == 1; }));
    EXPECT_EQ(form->DXSpotsPanel->Model->Rows()[0].Call(), "VK2ABC");

    // The history goes back to the module and into the settings at close.
    form->FormClose();
    QSettings saved(SettingsPath(), QSettings::IniFormat);
    // The list began as sh/wwv, sh/dx/5. The dropped "sh/dx" still went to the front, then "SH/DX"
    // went before it, which gives SH/DX, sh/dx, sh/wwv. Entries that differ only in case stay
    // separate.
    EXPECT_EQ(saved.value("DXClusterCommands/Command0").toString(), "SH/DX");
    EXPECT_EQ(saved.value("DXClusterCommands/Command1").toString(), "sh/dx");
    EXPECT_EQ(saved.value("DXClusterCommands/Command2").toString(), "sh/wwv");
}

TEST_F(MainFormClusterViews, TheFrontPanelFeedsTheBandMapWhichTunesTheRadio)
{
    testsupport::SimulatedRadio radio(TTransceiver::FT2000);
    ASSERT_TRUE(OpenRadio(radio));
    // The pseudo-terminal has to be open before its name can go into the settings.
    WriteSettings(ClusterSettings() + "[COMPort]\nPort=" + radio.PortName().toUtf8() + "\nBaudRate=38400\n");
    CreateWithCluster();
    timers.Advance(TMainForm::kStartTimer1Interval);
    ASSERT_NE(form->FTTransceiverPanel, nullptr);
    EXPECT_EQ(form->FTTransceiverPanel->Bandmap(), form->Bandmap);
    // Set before the poll, which is what carries the frequency through the front panel to the band
    // map.
    radio.SetValue("FA", "14020000");
    ConnectAndPoll(radio);
    EXPECT_EQ(form->Bandmap->FrequencyA(), 14020000);
    EXPECT_EQ(form->Bandmap->BandA(), TBand::bd20);

    // Goes straight into the module's list; this test never connects to the cluster.
    dx->DXSpots.Add(QStringLiteral("DX de QX2BB:     14025.0  VK2ABC       CQ up 2                        1225Z"));
    QCoreApplication::processEvents();
    ASSERT_EQ(form->Bandmap->BandmapList().Count(), 1);
    // Counted before the double click, so that an equal command sent earlier cannot satisfy the
    // wait. The spot's 14025.0 kHz becomes 14025000 Hz in the FA command.
    const int before = radio.CountReceived("FA14025000;");
    probe::SendMouse(*form->Bandmap, QEvent::MouseButtonDblClick, form->Bandmap->BandmapList()[0]->SpotRect.center(),
                     Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(radio.WaitForReceived("FA14025000;", before));
}
