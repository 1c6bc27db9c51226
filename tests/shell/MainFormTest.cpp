/*
 * Drives the main window from creation to shutdown, with a simulated radio on the serial port
 * where a test needs traffic. A test writes the settings first, then creates the modules and the
 * window, and then moves time by hand. The first view is applied only when the first start-up
 * timer fires, so a check that depends on the view has to come after that advance. Commands are
 * checked at the radio's end, window state on the form's own widgets, and what was stored by
 * reading the settings file again after the close.
 */
#include "shell/MainForm.h"

#include "core/modules/DataModule.h"
#include "core/modules/DataModuleCommandSink.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "core/FTCATInterface.h"
#include "core/modules/FormPlace.h"
#include "panels/CATMonitorPanel.h"
#include "panels/FTTransceiverPanel.h"
#include "panels/FTTransceiverPanelBase.h"
#include "platform/MessageBox.h"
#include "platform/core/IniFile.h"
#include "shell/MainStatusBar.h"
#include "shell/Program.h"
#include "tests/shell/MainFormFixture.h"
#include "tests/support/TextFit.h"
#include "tests/support/Pty.h"

#include <QDir>
#include <QFile>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QFrame>

#include <gtest/gtest.h>

using testsupport::SimulatedRadio;
using testsupport::WaitUntil;

namespace {

QString DesignCaption() { return TMainForm::kDesignCaption; }
// Takes the model as the caption spells it, not as the settings do: "FT-950" gives "Mavrotel -
// YAESU FT-950 CAT & Remote Control", while the file says FT950.
QString CaptionOf(const char* model) { return QStringLiteral("Mavrotel - YAESU %1 CAT & Remote Control").arg(model); }

// --- Start-up against a simulated radio --------------------------------------

TEST_F(MainFormTest, StartsTheModulesFindsAndPollsTheRadioAndFollowsItsModel)
{
    // The radio is an FT950 while the settings below name an FT2000, so a window that merely kept
    // the stored model would fail the checks after the poll.
    SimulatedRadio radio(TTransceiver::FT950);
    ASSERT_TRUE(OpenRadio(radio));
    // The port's name comes from the opened radio, so the file can be written only after
    // OpenRadio, and it must be there before Create.
    WriteSettings("[General]\nApplicationType=0\nAutoDetect=1\nTransceiver=FT2000\n[COMPort]\nPort="
                  + radio.PortName().toUtf8() + "\nBaudRate=38400\n");
    Create();

    ASSERT_TRUE(ft2k->RadioComPort().Connected());
    EXPECT_TRUE(form->MainFormReady());
    // The view is applied by the first start-up timer, not before.
    EXPECT_EQ(form->windowTitle(), DesignCaption());
    // The two start-up timers form a chain: the second stays off until the first has fired.
    EXPECT_TRUE(form->StartTimer1().Enabled());
    EXPECT_FALSE(form->StartTimer2().Enabled());

    timers.Advance(TMainForm::kStartTimer1Interval);
    EXPECT_FALSE(form->StartTimer1().Enabled());
    EXPECT_TRUE(form->StartTimer2().Enabled());
    // Nothing has been polled yet, so the caption still shows the model from the settings.
    EXPECT_EQ(form->windowTitle(), CaptionOf("FT-2000"));
    ASSERT_NE(form->FTTransceiverPanel, nullptr);
    EXPECT_EQ(form->FTTransceiverPanel->Transceiver(), TTransceiver::FT2000);
    timers.Advance(TMainForm::kStartTimer2Interval);
    EXPECT_FALSE(form->StartTimer2().Enabled());

    ConnectAndPoll(radio);
    EXPECT_EQ(Engine().Identification(), "0310");
    EXPECT_EQ(Engine().Transceiver(), TTransceiver::FT950);
    // Matched as one string, so the poll has to send these commands in this order with nothing
    // between them.
    EXPECT_TRUE(radio.ReceivedText().contains("PS;AI;ID;FA;FB;"));
    // The window follows the detected model.
    EXPECT_EQ(form->windowTitle(), CaptionOf("FT-950"));
    EXPECT_EQ(form->FTTransceiverPanel->Transceiver(), TTransceiver::FT950);
    EXPECT_FALSE(form->TransceiverMenuAction->isEnabled());

    // An operator's command reaches the radio through the window's sink.
    Engine().PrepareTX();
    // The frequency is in hertz and goes out padded to eight digits: 7010000 becomes
    // "FA07010000;".
    Engine().SetFrequencyA(7010000);
    ASSERT_TRUE(radio.WaitForReceived("FA07010000;"));
}

TEST_F(MainFormTest, AModelReportedBeforeTheWindowIsReadyWaitsForTheFirstView)
{
    // Reading the settings announces the model while FormCreate still runs.
    WriteSettings("[General]\nTransceiver=FTDX5000\n");
    Create();
    EXPECT_EQ(form->windowTitle(), DesignCaption());
    timers.Advance(TMainForm::kStartTimer1Interval);
    EXPECT_EQ(form->windowTitle(), CaptionOf("FT DX 5000"));
    // The FT DX 5000 has the larger panel: 1154 by 511 here against 1025 by 482 for the FT-2000D
    // below, so both sizes must change with the model.
    EXPECT_EQ(form->PanelLeft->width(), 1154);
    EXPECT_EQ(form->PageControl1->height(), 511);

    // Once ready, a model change rebuilds the view at once.
    Engine().SetTransceiver(TTransceiver::FT2000D);
    // No timer is advanced between the model change and these checks, so the rebuild has to happen
    // within SetTransceiver itself.
    EXPECT_EQ(form->windowTitle(), CaptionOf("FT-2000D"));
    EXPECT_EQ(form->PanelLeft->width(), 1025);
    EXPECT_EQ(form->PageControl1->height(), 482);
}

TEST_F(MainFormTest, PowerOnGoesOutTwiceHalfASecondApartWithNothingBetween)
{
    SimulatedRadio radio(TTransceiver::FT2000);
    ASSERT_TRUE(OpenRadio(radio));
    WriteSettings("[COMPort]\nPort=" + radio.PortName().toUtf8() + "\n");
    Create();
    ASSERT_TRUE(ft2k->RadioComPort().Connected());

    // The operator switches the radio on while it does not answer yet.
    Engine().PrepareTX();
    Engine().SetPowerSwitch(true);
    // The bytes cross a real port, so their arrival is waited for in real time, while the pause
    // between the two commands runs on the hand-moved timers.
    ASSERT_TRUE(radio.WaitForReceived("PS1;"));
    EXPECT_EQ(form->cursor().shape(), Qt::WaitCursor);
    // Commands made during the pause wait behind the second "PS1;".
    Engine().SendCATCommand("FA03550000");
    EXPECT_TRUE(form->CommandSink().Waiting());
    // The command was given without its terminator and is queued with it, ready to be sent as it
    // stands.
    EXPECT_EQ(form->CommandSink().Queued(), QStringList{"FA03550000;"});

    // One millisecond before the pause ends nothing more may arrive. The single step after it
    // releases the second "PS1;" and then the waiting command.
    timers.Advance(TRadioCommandSink::kPowerOnRepeatDelay - 1);
    EXPECT_FALSE(radio.WaitForReceived("PS1;", 1, 200));
    timers.Advance(1);
    ASSERT_TRUE(radio.WaitForReceived("FA03550000;"));
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);

    const auto& log = radio.Log();
    // Whatever was sent before the first "PS1;" is skipped. If none is found, first ends at the
    // log's size and the assertion below stops the test before the log is indexed out of range.
    size_t first = 0;
    while (first < log.size() && log[first].command != "PS1;")
        ++first;
    ASSERT_LT(first + 2, log.size());
    EXPECT_EQ(log[first + 1].command, "PS1;");
    // The distance is compared exactly and without a tolerance, which works because the timers
    // move only by Advance.
    EXPECT_EQ(log[first + 1].ms - log[first].ms, TRadioCommandSink::kPowerOnRepeatDelay);
    EXPECT_EQ(log[first + 2].command, "FA03550000;");
}

TEST_F(MainFormTest, TheCATMonitorLogsBothDirectionsOnlyWhileItsActionIsChecked)
{
    SimulatedRadio radio(TTransceiver::FT2000);
    ASSERT_TRUE(OpenRadio(radio));
    WriteSettings("[COMPort]\nPort=" + radio.PortName().toUtf8() + "\n");
    Create();
    timers.Advance(TMainForm::kStartTimer1Interval);
    ConnectAndPoll(radio);
    panels::TCATMonitorPanel* monitor = form->CATMonitorPanel;
    QTabWidget* pages = form->ViewPageControl();
    // Looked up after the first view is in place, because a view can move the tool tabs from one
    // page control to the other.
    const int tab = pages->indexOf(form->TabSheetCATMonitor);
    ASSERT_GE(tab, 0);
    EXPECT_FALSE(pages->isTabVisible(tab));
    // The whole poll went by unlogged.
    EXPECT_TRUE(monitor->Lines().isEmpty());

    form->CATMonitorAction->trigger();
    ASSERT_TRUE(form->CATMonitorAction->isChecked());
    EXPECT_TRUE(pages->isTabVisible(tab));
    EXPECT_EQ(pages->currentWidget(), form->TabSheetCATMonitor);

    Engine().PrepareTX();
    Engine().SetFrequencyA(7015000);
    // The list was empty before the action was checked, so this one line also proves that logging
    // starts with the action and does not bring back the earlier poll.
    EXPECT_EQ(monitor->Lines(), QStringList{"TX: FA07015000;"});
    radio.Inject("FA07015000;");
    ASSERT_TRUE(WaitUntil([&] { return monitor->Lines().contains("RX: FA07015000;"); }));

    // The second trigger unchecks the action. Its tab was the current one, so the window must also
    // go back to the transceiver page.
    form->CATMonitorAction->trigger();
    EXPECT_FALSE(pages->isTabVisible(tab));
    EXPECT_EQ(pages->currentWidget(), form->TabSheetTransceiver);
    // The count is taken after the unchecking, and then traffic in both directions must leave it
    // unchanged.
    const qsizetype logged = monitor->Lines().size();
    Engine().PrepareTX();
    Engine().SetFrequencyA(7016000);
    radio.Inject("FA07016000;");
    ASSERT_TRUE(WaitUntil([&] { return Engine().FrequencyA() == 7016000; }));
    EXPECT_EQ(monitor->Lines().size(), logged);
}

// --- Shutdown and placement ------------------------------------------------------

TEST_F(MainFormTest, ClosingStopsTheModulesWritesTheSettingsAndThenThePlacement)
{
    SimulatedRadio radio(TTransceiver::FT2000);
    ASSERT_TRUE(OpenRadio(radio));
    // The last four numbers of the placement are left, top, right and bottom, so 10 20 510 420
    // puts the window at (10, 20) with a width of 510 - 10 = 500. The timer is not advanced, so
    // the Basic view has not yet imposed its own fixed size.
    WriteSettings("[General]\nCompactView=2\n[COMPort]\nPort=" + radio.PortName().toUtf8()
                  + "\n[MainForm]\nMainForm=0 1 -1 -1 -1 -1 10 20 510 420 \n");
    Create();
    EXPECT_EQ(form->geometry().topLeft(), QPoint(10, 20));
    EXPECT_EQ(form->geometry().width(), 500);
    // The operator moves the window after start-up.
    form->move(40, 50);
    const QRect moved = form->geometry();

    EXPECT_TRUE(form->close());
    EXPECT_TRUE(form->Closed());
    EXPECT_TRUE(form->Shutdown());
    EXPECT_FALSE(ft2k->RadioComPort().Connected());
    EXPECT_FALSE(DMIni().IsOpen());
    EXPECT_TRUE(messages.empty());

    // The settings module is closed by now, so a fresh reader takes the values from the disk.
    const platform::TMemIniFile saved(SettingsPath());
    EXPECT_EQ(saved.ReadString("COMPort", "Port", ""), radio.PortName());
    // The file written above names no model, so this value can only come from the save at close.
    EXPECT_EQ(saved.ReadString("General", "Transceiver", ""), "FT2000");
    // The placement outlived the last flush of the in-memory file, which
    // still held the old one.
    TWindowPlacement p;
    ASSERT_TRUE(TFormPlace::TextToPlacement(saved.ReadString("MainForm", "MainForm", ""), p));
    // The stored right and bottom lie one past the last pixel, while a QRect built from two points
    // includes both. Left 10 and right 510 therefore mean columns 10 to 509, hence the -1.
    EXPECT_EQ(QRect(QPoint(p.left, p.top), QPoint(p.right - 1, p.bottom - 1)), moved);

    // A second close changes nothing.
    form->FormClose();
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainFormTest, AnUnparsablePlacementAppliesNothingAndStartUpGoesOn)
{
    WriteSettings("[MainForm]\nMainForm=26 26 wide tall\n");
    // The modules and the window are built one by one here, so that the geometry can be noted
    // after the constructor and before FormCreate, which must leave it alone.
    ini = std::make_unique<TDMIni>();
    ft2k = std::make_unique<TDMFT2K>();
    dm = std::make_unique<TDM>();
    form = std::make_unique<TMainForm>();
    const QRect before = form->geometry();
    form->StyleFolder = folders.Root();
    form->FormCreate();

    EXPECT_EQ(form->geometry(), before);
    EXPECT_TRUE(form->MainFormReady());
    timers.Advance(TMainForm::kStartTimer1Interval);
    // With no model in the settings the window comes up as an FT-2000.
    EXPECT_EQ(form->windowTitle(), CaptionOf("FT-2000"));
    EXPECT_TRUE(messages.empty());

    // Closing replaces the bad value with a good one.
    form->close();
    TWindowPlacement p;
    EXPECT_TRUE(TFormPlace::TextToPlacement(
        platform::TMemIniFile(SettingsPath()).ReadString("MainForm", "MainForm", ""), p));
}

TEST_F(MainFormTest, SettingsThatCannotBeSavedAreReportedAtClose)
{
    WriteSettings("[General]\nApplicationType=0\n");
    Create();
    // The folder becomes a file's place no longer: nothing can be written.
    ASSERT_TRUE(QFile::remove(SettingsPath()));
    // A folder with the file's own name makes every attempt to write the file fail, whatever
    // rights the user running the tests has.
    ASSERT_TRUE(QDir().mkpath(SettingsPath()));
    form->close();
    // The entry is indexed below, so the test has to stop here if no message was recorded.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, platform::MsgType::Warning);
    EXPECT_TRUE(messages[0].text.startsWith("The settings could not be saved."));
}

// At a session's end nobody may be there to answer: the same failure is
// only logged, and the window closes.
TEST_F(MainFormTest, SettingsThatCannotBeSavedAtASessionsEndShowNoBox)
{
    WriteSettings("[General]\nApplicationType=0\n");
    Create();
    ASSERT_TRUE(QFile::remove(SettingsPath()));
    ASSERT_TRUE(QDir().mkpath(SettingsPath()));
    // A Qt message handler is a plain function pointer, so the lambda can capture nothing. It
    // reaches the list because the list is static, and the clear() keeps a repeated run in the
    // same process from seeing old lines.
    static QStringList logged;
    logged.clear();
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
    form->EndSession();
    // Passing null brings back Qt's default handler before the checks, so their own output does
    // not end up in the list.
    qInstallMessageHandler(nullptr);
    // The streamed part is evaluated only when the check fails, and then there is a message, so
    // the index is valid.
    EXPECT_TRUE(messages.empty()) << messages[0].text.toStdString();
    EXPECT_TRUE(form->Closed());
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const QString& l) {
        return l.startsWith("Settings not saved:");
    })) << logged.join(" | ").toStdString();
}

TEST(ProgramTest, CreatesTheModulesThenTheWindowAndSavesEvenWithoutAClose)
{
    // Both are declared outside the inner block, so the timers and folders outlive the program
    // that uses them.
    testsupport::ManualTimers timers;
    testsupport::TempFolders folders;
    const QString settings = folders.ConfigHome() + "/Mavrotel/Mavrotel.ini";
    {
        // Leaving this block destroys the program without a close. The check that the form is not
        // closed makes sure the save comes from the destruction.
        TProgram program;
        // Every module the window reaches exists, and FormCreate has run.
        EXPECT_TRUE(program.MainForm().MainFormReady());
        EXPECT_TRUE(DMIni().IsOpen());
        EXPECT_EQ(DM().IniFilename(), settings);
        EXPECT_EQ(DMFT2K().FTCATInterface().Transceiver(), TTransceiver::FT2000);
        EXPECT_TRUE(program.MainForm().StartTimer1().Enabled());
        // One advance covers both timers, although the second is started only when the first
        // fires.
        timers.Advance(TMainForm::kStartTimer1Interval + TMainForm::kStartTimer2Interval);
        EXPECT_FALSE(program.MainForm().Closed());
    }
    const platform::TMemIniFile saved(settings);
    EXPECT_EQ(saved.ReadString("General", "Transceiver", ""), "FT2000");
    TWindowPlacement p;
    EXPECT_TRUE(TFormPlace::TextToPlacement(saved.ReadString("MainForm", "MainForm", ""), p));
}

// --- Status bar -----------------------------------------------------------------------

struct RoleRow {
    // The number stored as ApplicationType: 0 local, 1 local with server, 2 server, 3 client.
    int role;
    const char* text;
    // Panel widths in pixels, where 0 leaves a panel no room. They are exact except for the
    // client's first two, which are lower limits because those panels grow with the font.
    int panel0, panel1, panel2, panel3;
    bool shape, audioButtons;
};

class MainFormRoleTest : public MainFormTest, public ::testing::WithParamInterface<RoleRow> {};

TEST_P(MainFormRoleTest, TheStatusBarShowsTheRole)
{
    const RoleRow& row = GetParam();
    WriteSettings("[General]\nApplicationType=" + QByteArray::number(row.role) + "\n");
    Create();
    TMainStatusBar* bar = form->StatusBarPanel;
    EXPECT_EQ(bar->StatusBarPanel0->text(), row.text);
    if (row.role == int(TApplicationType::isRemoteClient)) {
        // At least the design widths, wider by what the font needs for
        // " Client", a "Disconnect" button and the lamp, and " 99999 ms":
        // some tens of pixels, not hundreds.
        EXPECT_GE(TMainStatusBar::PanelWidth(bar->StatusBarPanel0), row.panel0);
        EXPECT_LE(TMainStatusBar::PanelWidth(bar->StatusBarPanel0), 200);
        EXPECT_GE(TMainStatusBar::PanelWidth(bar->StatusBarPanel1), row.panel1);
        EXPECT_LE(TMainStatusBar::PanelWidth(bar->StatusBarPanel1), 90);
    } else {
        EXPECT_EQ(TMainStatusBar::PanelWidth(bar->StatusBarPanel0), row.panel0);
        EXPECT_EQ(TMainStatusBar::PanelWidth(bar->StatusBarPanel1), row.panel1);
    }
    EXPECT_EQ(TMainStatusBar::PanelWidth(bar->StatusBarPanel2), row.panel2);
    EXPECT_EQ(TMainStatusBar::PanelWidth(bar->StatusBarPanel3), row.panel3);
    // The window is not shown in this test, so isVisible() would be false throughout.
    // isVisibleTo() tells whether the widget would appear together with its ancestor.
    EXPECT_EQ(bar->ConnectShape->isVisibleTo(bar), row.shape);
    EXPECT_EQ(bar->AudioConnectButton->isVisibleTo(bar->StatusBarPanel2), row.audioButtons);
    EXPECT_EQ(bar->ChannelRightButton->isVisibleTo(bar->StatusBarPanel2), row.audioButtons);
    EXPECT_EQ(bar->PresetButton1->text(), "C");
    EXPECT_EQ(bar->PresetButton4->text(), "J");
}

INSTANTIATE_TEST_SUITE_P(Roles, MainFormRoleTest,
                         ::testing::Values(RoleRow{0, " Local", 110, 0, 0, 0, false, false},
                                           RoleRow{1, " Local/Server", 120, 0, 0, 200, true, false},
                                           RoleRow{2, " Server", 190, 0, 0, 200, true, false},
                                           RoleRow{3, " Client", 138, 58, 68, 80, true, true}));

TEST_F(MainFormTest, TheLampMovesWithTheRoleAndPanelsAreClearedOnEveryUpdate)
{
    WriteSettings("[General]\nApplicationType=1\n");
    Create();
    TMainStatusBar* bar = form->StatusBarPanel;
    EXPECT_EQ(bar->ConnectShape->x(), 98);
    // The text is put in by hand so that the next update has something to clear.
    bar->StatusBarPanel3->setText("op1, op2");
    DM().SetApplicationType(TApplicationType::isRemoteServer);
    form->UpdateStatusBar();
    EXPECT_EQ(bar->ConnectShape->x(), 98); // this role leaves it where it was
    EXPECT_TRUE(bar->StatusBarPanel3->text().isEmpty());
    DM().SetApplicationType(TApplicationType::isRemoteClient);
    form->UpdateStatusBar();
    // Right of the connect button, whole inside the role's panel.
    EXPECT_GE(bar->ConnectShape->x(), 116);
    EXPECT_LE(bar->ConnectShape->x(), 170);
    // QRect::right() is x + width - 1, so a lamp that touches the panel's inner edge still passes.
    EXPECT_LE(bar->ConnectShape->geometry().right(), TMainStatusBar::PanelWidth(bar->StatusBarPanel0) - 1);
}

// The connect button's both captions and a latency of five digits, whole
// and apart from the role text and the lamp.
TEST_F(MainFormTest, TheClientsStatusPanelsHoldTheirTextsWhole)
{
    WriteSettings("[General]\nApplicationType=3\n");
    Create();
    TMainStatusBar* bar = form->StatusBarPanel;
    // An action of the test's own supplies the caption: the button shows its default action's
    // text, so setText switches between both captions without any connection.
    QAction connect(QStringLiteral("Connect"));
    bar->ClientConnectButton->setDefaultAction(&connect);
    form->UpdateStatusBar();
    form->show();
    for (const char* caption : {"Connect", "Disconnect"})
        for (int latency : {0, 999, 9999, 99999}) {
            connect.setText(QLatin1String(caption));
            form->DoRCMAverage(latency);
            // The layout has to settle before texts and rectangles are measured, or the check
            // would see the previous pass.
            QCoreApplication::processEvents();
            ASSERT_TRUE(bar->ClientConnectButton->isVisibleTo(form.get()));
            const auto found = testsupport::UnreadableTexts(*bar);
            EXPECT_TRUE(found.empty()) << caption << " " << latency << "\n"
                                       << testsupport::Describe(found).toStdString();
            EXPECT_FALSE(bar->ClientConnectButton->geometry().intersects(bar->ConnectShape->geometry()));
        }
}

// --- Views and actions ------------------------------------------------------------------

struct ScreenRow {
    int screenWidth;
    // Views are numbered 0 wide, 1 compact and 2 basic, both here and in CompactView.
    int storedView;
    int view;
    bool wideEnabled;
};

class MainFormScreenTest : public MainFormTest, public ::testing::WithParamInterface<ScreenRow> {};

TEST_P(MainFormScreenTest, TheWideViewNeedsAWideScreen)
{
    const ScreenRow& row = GetParam();
    WriteSettings("[General]\nCompactView=" + QByteArray::number(row.storedView) + "\n");
    Create({}, row.screenWidth);
    EXPECT_EQ(DMIni().CompactView, row.view);
    EXPECT_EQ(form->ViewWideAction->isEnabled(), row.wideEnabled);
    // Ordered by view number, so that row.view picks the action that must be checked.
    QAction* checked[] = {form->ViewWideAction, form->ViewCompactAction, form->ViewBasicAction};
    EXPECT_TRUE(checked[row.view]->isChecked());
}

// The limit lies between the first two rows: with the wide view stored, 1292 pixels fall back to
// compact and disable the action, while 1293 keep it. The last two rows show that a stored compact
// or basic view leaves the action enabled even on narrower screens.
INSTANTIATE_TEST_SUITE_P(Screens, MainFormScreenTest,
                         ::testing::Values(ScreenRow{1292, 0, 1, false}, ScreenRow{1293, 0, 0, true},
                                           ScreenRow{1292, 1, 1, true}, ScreenRow{800, 2, 2, true}));

TEST_F(MainFormTest, TheWideViewMovesTheToolTabsRightAndBack)
{
    WriteSettings("[General]\nCompactView=0\n");
    Create({}, 1920);
    timers.Advance(TMainForm::kStartTimer1Interval);
    EXPECT_EQ(form->PageControl2->indexOf(form->TabSheetDXCluster), 0);
    // Six tool tabs go to the right and the radio's page stays alone on the left. In the basic
    // view all 1 + 6 = 7 are back in PageControl1.
    EXPECT_EQ(form->PageControl2->count(), 6);
    EXPECT_EQ(form->PageControl1->count(), 1);
    EXPECT_EQ(form->ViewPageControl(), form->PageControl2);
    // Hidden tabs stay hidden wherever they go.
    EXPECT_FALSE(form->PageControl2->isTabVisible(form->PageControl2->indexOf(form->TabSheetRTTY)));
    EXPECT_FALSE(form->PageControl2->isTabVisible(form->PageControl2->indexOf(form->TabSheetCATMonitor)));

    form->ViewBasicAction->trigger();
    EXPECT_EQ(DMIni().CompactView, 2);
    EXPECT_EQ(form->PageControl1->count(), 7);
    EXPECT_FALSE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->TabSheetRTTY)));
    // Equal minimum and maximum sizes make the basic view's window fixed.
    EXPECT_EQ(form->minimumSize(), QSize(1032, 549));
    EXPECT_EQ(form->maximumSize(), QSize(1032, 549));
    EXPECT_TRUE(form->FlowPanel1->isHidden());
}

TEST_F(MainFormTest, TheMenuEditorIsRefusedOnAnFT950)
{
    Create();
    Engine().SetTransceiver(TTransceiver::FT950);
    EXPECT_FALSE(form->TransceiverMenuAction->isEnabled());
    // Called directly, because triggering a disabled action does nothing. The handler has to
    // refuse by itself.
    form->TransceiverMenuActionExecute();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Menu settings only supported for FT-2000 and FT DX 5000");
}

} // namespace
