// The main window's views, tool windows, frequency entry and keys.
#include "shell/MainForm.h"
#include "accessories/CWPanel.h"

#include "accessories/MessagePanel.h"

#include "core/modules/DataModule.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "core/FTCATInterface.h"
#include "panels/TXAudioSettingsForm.h"
#include "panels/YaesuRotatorPanel.h"
#include "platform/core/IniFile.h"
#include "remote/RCMPanel.h"
#include "widgets/About.h"
#include "shell/EnterFrequency.h"
#include "platform/ModalDialog.h"
#include "shell/MainStatusBar.h"
#include "logforms/LogPanel.h"
#include "widgets/RCLabel.h"
#include "widgets/WebPages.h"
#include "tests/shell/MainFormFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

// What a key press meets before it reaches a widget: the shortcut map.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

using testsupport::SimulatedRadio;
using testsupport::WaitUntil;

namespace {

// Qt's largest widget size, which as a maximum means that the direction is not limited.
constexpr int kMax = QWIDGETSIZE_MAX;

// Builds the visibility lines for [General], so the result must stand before any other section
// header in the text. All five keys are written, also those that are off, so no test depends on a
// default. The message window's key is the one named DVK.
QByteArray ToolFlags(bool messages, bool cw, bool log, bool rcm = false, bool rotator = false)
{
    auto flag = [](bool b) { return QByteArray(b ? "1" : "0"); };
    return "DVKWindowVisible=" + flag(messages) + "\nCWWindowVisible=" + flag(cw) + "\nLogWindowVisible=" + flag(log)
        + "\nRCMWindowVisible=" + flag(rcm) + "\nRotatorWindowVisible=" + flag(rotator) + "\n";
}

class MainViewsTest : public MainFormTest {
protected:
    // The runner and the opener are set through free functions and outlive the test, while the
    // lambdas given to them refer to its local variables. Left in place, they would be called in a
    // later test with references to variables that are gone.
    ~MainViewsTest() override
    {
        platform::SetModalRunner({});
        widgets::SetUrlOpener({});
    }

    // Settings of [General], then the window through its first view.
    void Start(const QByteArray& general, int screenWidth = 1920)
    {
        WriteSettings("[General]\n" + general);
        Create({}, screenWidth);
        // Stops right after the first view is applied. The second start-up timer is still to come.
        timers.Advance(TMainForm::kStartTimer1Interval);
    }

    // The window on screen and active, so its keys work.
    void ShowActive()
    {
        // Activation comes through the event loop, so it has to be waited for. A failed assertion
        // in this helper ends only the helper, and the calling test runs on.
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == form.get(); }));
    }

    // A key press as the keyboard gives it: shortcuts first.
    bool Press(int key, Qt::KeyboardModifiers mods)
    {
        // Tells whether a shortcut took the key. The event that follows carries no real key and
        // its answer is dropped, so only the first one decides the result.
        const bool taken = qt_sendShortcutOverrideEvent(form.get(), 0, key, mods, QString(), false, 1);
        qt_sendShortcutOverrideEvent(form.get(), 0, Qt::Key_unknown, Qt::NoModifier, QString(), false, 1);
        return taken;
    }

    // Answers also while the window itself is not on screen, which lets most tests do without
    // show().
    bool ShownInWindow(const QWidget* w) const { return w->isVisibleTo(form.get()); }
};

// --- View sizes -----------------------------------------------------------------------

struct ViewRow {
    const char* model;
    int view;
    // Whether a tool window is wanted. The test opens the CW window for it, since a single one is
    // enough to bring the row.
    bool toolRow;
    QSize minimum;
    QSize maximum;
    int height; // the window's height after the view; 0: not fixed by it
    int panelLeft;
    int pageControl;
};

class MainViewSizeTest : public MainViewsTest, public ::testing::WithParamInterface<ViewRow> {};

TEST_P(MainViewSizeTest, EachViewSizesTheWindowForTheModel)
{
    const ViewRow& row = GetParam();
    // The stored width of 1700 may show up only in the wide view. In the other two the width must
    // be the model's own, so a leak of the stored value would be noticed.
    Start("Transceiver=" + QByteArray(row.model) + "\nCompactView=" + QByteArray::number(row.view)
          + "\nNormalWidth=1700\n" + ToolFlags(false, row.toolRow, false));
    if (row.view == 0) {
        // On the tests' 1920-pixel screen the pages beside the radio's panel
        // keep at least 400 px; the stored width holds more.
        ASSERT_EQ(form->screen()->availableGeometry().width(), 1920);
        // The wide view's minimum width is checked as a range and not against the row: for an
        // FT2000 it must lie between 1025 + 400 = 1425 and the 1700 in the settings.
        EXPECT_GE(form->minimumWidth(), row.panelLeft + 400);
        EXPECT_LE(form->minimumWidth(), 1700);
        EXPECT_EQ(form->minimumHeight(), row.minimum.height());
    } else {
        EXPECT_EQ(form->minimumSize(), row.minimum);
    }
    EXPECT_EQ(form->maximumSize(), row.maximum);
    if (row.height > 0) {
        EXPECT_EQ(form->height(), row.height);
    }
    // Holds also for the wide rows, whose height 0 skips the exact check above.
    EXPECT_GE(form->height(), row.minimum.height());
    EXPECT_EQ(form->PanelLeft->width(), row.panelLeft);
    EXPECT_EQ(form->PageControl1->height(), row.pageControl);
    EXPECT_EQ(form->FlowPanel1->isHidden(), row.view == 2);
    EXPECT_EQ(form->PanelRight->isHidden(), row.view != 0);
    if (row.view == 0)
        EXPECT_EQ(form->width(), 1700);
    else
        EXPECT_EQ(form->width(), row.minimum.width());
}

// The heights follow from the model and the row: 549 + 251 = 800 for the smaller panel and 578 +
// 251 = 829 for the FT DX 5000. The basic rows ask for a tool window too and still expect 549 and
// 578, because that view has no tool row.
INSTANTIATE_TEST_SUITE_P(
    Views, MainViewSizeTest,
    ::testing::Values(
        // Wide: only minimums (the width also leaves the pages their room);
        // the tool row adds 251.
        ViewRow{"FT2000", 0, false, {1032, 549}, {kMax, kMax}, 0, 1025, 482},
        ViewRow{"FT2000", 0, true, {1032, 800}, {kMax, kMax}, 0, 1025, 482},
        ViewRow{"FT950", 0, true, {1032, 800}, {kMax, kMax}, 0, 1025, 482},
        ViewRow{"FTDX5000", 0, false, {1162, 578}, {kMax, kMax}, 0, 1154, 511},
        ViewRow{"FTDX5000", 0, true, {1162, 829}, {kMax, kMax}, 0, 1154, 511},
        // Compact: the width is fixed, the height free from H up, set to H + R.
        ViewRow{"FT2000D", 1, true, {1032, 549}, {1032, kMax}, 800, 1025, 482},
        ViewRow{"FT950", 1, false, {1032, 549}, {1032, kMax}, 549, 1025, 482},
        ViewRow{"FTDX5000", 1, true, {1162, 578}, {1162, kMax}, 829, 1154, 511},
        // Basic: fixed at W x H, whatever the tool windows.
        ViewRow{"FT2000", 2, true, {1032, 549}, {1032, 549}, 549, 1025, 482},
        ViewRow{"FTDX5000", 2, true, {1162, 578}, {1162, 578}, 578, 1154, 511}));

TEST_F(MainViewsTest, TheWideViewKeepsTheOperatorsWidthAndOtherViewsLeaveIt)
{
    Start("CompactView=0\nNormalWidth=1500\n" + ToolFlags(true, false, false));
    ShowActive();
    EXPECT_EQ(form->width(), 1500);
    form->resize(1600, 900);
    // The width is stored when the window system's resize reaches the form, so the test waits for
    // it.
    ASSERT_TRUE(WaitUntil([&] { return DMIni().NormalWidth == 1600; }));

    form->ViewCompactAction->trigger();
    ASSERT_TRUE(WaitUntil([&] { return form->width() == 1032; }));
    // The compact view has just set the width to 1032. Had that been stored as well, the
    // operator's 1600 would be lost and the return to the wide view below would fail.
    EXPECT_EQ(DMIni().NormalWidth, 1600);
    form->ViewWideAction->trigger();
    ASSERT_TRUE(WaitUntil([&] { return form->width() == 1600; }));
    EXPECT_EQ(form->ViewPageControl(), form->PageControl2);
}

TEST_F(MainViewsTest, AModelChangeResizesEveryView)
{
    Start("Transceiver=FT950\nCompactView=2\n");
    EXPECT_EQ(form->size(), QSize(1032, 549));
    // In the basic view the size is pinned by equal limits, and Qt keeps a window within its
    // maximum. The limits therefore have to move with the model, or the window would stay at 1032
    // by 549.
    Engine().SetTransceiver(TTransceiver::FTDX5000);
    EXPECT_EQ(form->size(), QSize(1162, 578));
    EXPECT_EQ(form->maximumSize(), QSize(1162, 578));
}

// --- Tool windows by mode and role -------------------------------------------------------

struct ToolRow {
    // Becomes the end of the test's name, so it may hold only letters and digits.
    const char* name;
    int role;
    int view;
    TModeType mode;
    bool voiceKeyer; // PositionMessages.Use
    const char* caption;
    // Shown and enabled are separate: the message window can be in sight but disabled. The
    // rcmAction flag stands for the menu entry, which can be enabled while its window is hidden.
    bool messageShown, messageEnabled, cwShown, logShown, rcmShown, rcmAction, rotatorShown;
};

class MainToolWindowTest : public MainViewsTest, public ::testing::WithParamInterface<ToolRow> {};

TEST_P(MainToolWindowTest, ToolWindowsFollowModeRoleAndView)
{
    const ToolRow& row = GetParam();
    // All five windows are stored as open, so one that is missing was hidden by the view, the role
    // or the mode and not by its flag.
    WriteSettings("[General]\nApplicationType=" + QByteArray::number(row.role) + "\nCompactView="
                  + QByteArray::number(row.view) + "\n" + ToolFlags(true, true, true, true, true));
    Create();
    // Has to be set between Create, which loads the settings, and the timer, which applies the
    // first view with them.
    DMIni().PositionMessages.Use = row.voiceKeyer;
    timers.Advance(TMainForm::kStartTimer1Interval);
    form->DoModeChange(row.mode);

    EXPECT_EQ(form->MessagePanelAction->text(), row.caption);
    EXPECT_EQ(ShownInWindow(form->MessagePanel), row.messageShown);
    EXPECT_EQ(form->MessagePanel->isEnabled(), row.messageEnabled);
    EXPECT_EQ(ShownInWindow(form->CWPanel), row.cwShown);
    EXPECT_EQ(ShownInWindow(form->LogPanel), row.logShown);
    // The check mark follows what can be seen and not the stored flag: in the ClientBasic row the
    // log is stored as open, yet its action must be unchecked.
    EXPECT_EQ(form->LogWindowAction->isChecked(), row.logShown);
    EXPECT_EQ(ShownInWindow(form->RCMPanel), row.rcmShown);
    EXPECT_EQ(form->RCMPanelAction->isEnabled(), row.rcmAction);
    EXPECT_EQ(ShownInWindow(form->YaesuRotatorPanel), row.rotatorShown);
    EXPECT_EQ(form->YaesuRotatorAction->isChecked(), row.rotatorShown);
    // The rotator is polled exactly while it can be seen.
    EXPECT_EQ(form->YaesuRotatorPanel->PollTimer().Enabled(), row.rotatorShown);
    // The CW keys work only with the CW window in sight.
    EXPECT_EQ(form->CWKeyboardAction->isEnabled(), row.cwShown);
    EXPECT_EQ(form->MICW->isEnabled(), row.cwShown);
    // A view shows no more than its row: nothing for the stored flags.
    EXPECT_TRUE(DMIni().PositionCW.Visible);
    EXPECT_TRUE(DMIni().PositionMessages.Visible);
}

// In phone mode the message window stays in sight without a voice keyer but is disabled. The
// connection monitor needs the client role, so it is missing from the local and server rows
// although its flag is set. ClientBasic hides every window and still leaves the message panel and
// the monitor's action enabled.
INSTANTIATE_TEST_SUITE_P(
    Modes, MainToolWindowTest,
    ::testing::Values(
        ToolRow{"LocalCW", 0, 1, TModeType::mtCW, true, "CW Messages", true, true, true, true, false, false, true},
        ToolRow{"LocalPhoneWithoutVoiceKeyer", 0, 1, TModeType::mtPhone, false, "DVK Messages", true, false, true, true,
                false, false, true},
        ToolRow{"LocalPhoneWithVoiceKeyer", 0, 0, TModeType::mtPhone, true, "DVK Messages", true, true, true, true,
                false, false, true},
        ToolRow{"LocalDigital", 0, 1, TModeType::mtDigital, false, "RTTY Messages", true, true, true, true, false, false,
                true},
        ToolRow{"ServerCW", 1, 1, TModeType::mtCW, true, "CW Messages", true, true, true, true, false, false, true},
        ToolRow{"ClientCW", 3, 1, TModeType::mtCW, true, "CW Messages", true, true, true, true, true, true, true},
        ToolRow{"ClientBasic", 3, 2, TModeType::mtPhone, true, "DVK Messages", false, true, false, false, false, true,
                false}),
    [](const ::testing::TestParamInfo<ToolRow>& info) { return std::string(info.param.name); });

TEST_F(MainViewsTest, ToolWindowsHoldTheirPlacesSideBySide)
{
    Start("CompactView=1\n" + ToolFlags(true, true, true));
    // Positions and sizes are settled by the layout, so the window is shown and its events
    // processed before they are measured.
    form->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ShownInWindow(form->MessagePanel));
    EXPECT_EQ(form->MessagePanel->height(), TMainForm::kToolRowHeight);
    EXPECT_TRUE(ShownInWindow(form->CWPanel));
    EXPECT_EQ(form->CWPanel->height(), TMainForm::kToolRowHeight);
    EXPECT_GE(form->CWPanel->width(), 262);
    EXPECT_TRUE(ShownInWindow(form->LogPanel));
    EXPECT_EQ(form->LogPanel->height(), TMainForm::kToolRowHeight);
    EXPECT_EQ(form->MessagePanel->width(), 116);
    // The design's width or what its font needs, and no wider.
    EXPECT_GE(form->LogPanel->width(), 352);
    // A width equal to the minimum proves that the panel takes no spare room, whatever width the
    // font asks for.
    EXPECT_EQ(form->LogPanel->width(), form->LogPanel->minimumWidth());
    // Side by side in their order.
    EXPECT_LT(form->MessagePanel->geometry().right(), form->CWPanel->x());
    EXPECT_LT(form->CWPanel->geometry().right(), form->LogPanel->x());
}

// --- Toggles ---------------------------------------------------------------------------------

TEST_F(MainViewsTest, TogglingInTheBasicViewChangesOnlyTheStoredFlag)
{
    Start("Transceiver=FTDX5000\nCompactView=2\n" + ToolFlags(false, false, false));
    // The basic view has no tool row, so the trigger may change nothing but the flag. The size
    // check below catches a window that grows for an invisible row.
    form->CWPanelAction->trigger();
    EXPECT_TRUE(DMIni().PositionCW.Visible);
    EXPECT_FALSE(ShownInWindow(form->CWPanel));
    EXPECT_EQ(form->size(), QSize(1162, 578));

    // Back in a view with a row, the window is there.
    form->ViewCompactAction->trigger();
    EXPECT_TRUE(ShownInWindow(form->CWPanel));
    // The row has come with the window: 578 + 251 = 829 for this model.
    EXPECT_EQ(form->height(), 829);
}

TEST_F(MainViewsTest, TheRotatorWindowTogglesItsRowItsPollAndItsStoredState)
{
    SimulatedRadio radio(TTransceiver::FT2000);
    ASSERT_TRUE(OpenRadio(radio));
    // The flags stand before the [COMPort] header on purpose, since keys after it would belong to
    // that section.
    WriteSettings("[General]\nCompactView=1\n" + ToolFlags(false, false, false) + "[COMPort]\nPort="
                  + radio.PortName().toUtf8() + "\n");
    Create();
    timers.Advance(TMainForm::kStartTimer1Interval);
    ConnectAndPoll(radio);
    panels::TYaesuRotatorPanel* rotator = form->YaesuRotatorPanel;
    // No tool window is open, so there is no row and the height is the bare 549. Opening the
    // rotator adds 251 and gives 800, and closing it takes them away again.
    EXPECT_EQ(form->height(), 549);
    EXPECT_FALSE(rotator->PollTimer().Enabled());

    form->YaesuRotatorAction->trigger();
    EXPECT_TRUE(ShownInWindow(rotator));
    EXPECT_TRUE(form->YaesuRotatorAction->isChecked());
    EXPECT_TRUE(DMIni().PositionRotator.Visible);
    // A row for it, or it would be out of sight.
    EXPECT_EQ(form->height(), 800);
    ASSERT_TRUE(rotator->PollTimer().Enabled());
    // Its poll and its keys reach the radio.
    timers.Advance(panels::TYaesuRotatorPanel::PollInterval);
    // Opening the window only starts the timer. The query goes out after one full poll interval.
    EXPECT_TRUE(radio.WaitForReceived("RO;"));
    rotator->StopButtonClick();
    EXPECT_TRUE(radio.WaitForReceived("RO0;"));
    // Set through a real click, because the choice then has to survive a mode change and be found
    // in the settings once the window is closed.
    rotator->PushAndHoldCheckBox()->click();
    // A look at the tool windows keeps the operator's choice.
    form->DoModeChange(TModeType::mtPhone);
    EXPECT_TRUE(rotator->PushAndHold());

    form->YaesuRotatorAction->trigger();
    EXPECT_FALSE(ShownInWindow(rotator));
    EXPECT_FALSE(rotator->PollTimer().Enabled());
    EXPECT_FALSE(DMIni().PositionRotator.Visible);
    EXPECT_TRUE(DMIni().RotorPushAndHold);
    EXPECT_EQ(form->height(), 549);
}

TEST_F(MainViewsTest, TheOtherTogglesStoreTheirFlagAndCheckTheirAction)
{
    // The client role is needed for the connection monitor's action to work. The monitor and the
    // rotator start closed, the other three open.
    Start("ApplicationType=3\nCompactView=0\n" + ToolFlags(true, true, true));
    struct Toggle {
        QAction* action;
        QWidget* window;
        TPanelPosition* stored;
    };
    TDMIni& ini = DMIni();
    const Toggle toggles[] = {{form->MessagePanelAction, form->MessagePanel, &ini.PositionMessages},
                              {form->CWPanelAction, form->CWPanel, &ini.PositionCW},
                              {form->LogWindowAction, form->LogPanel, &ini.PositionLog},
                              {form->RCMPanelAction, form->RCMPanel, &ini.PositionRCM}};
    for (const Toggle& t : toggles) {
        // The state is noted first because the toggles do not all go the same way: three windows
        // close and the monitor opens.
        const bool before = ShownInWindow(t.window);
        t.action->trigger();
        EXPECT_NE(ShownInWindow(t.window), before) << t.action->objectName().toStdString();
        EXPECT_EQ(t.action->isChecked(), !before) << t.action->objectName().toStdString();
        EXPECT_EQ(t.stored->Visible, !before) << t.action->objectName().toStdString();
    }
    // The last window gone, the wide view no longer needs its row.
    for (const Toggle& t : toggles)
        if (ShownInWindow(t.window))
            t.action->trigger();
    // After the first loop only the monitor is open, and the second loop closes it. With no window
    // left the row goes too, and the minimum falls back from 800 to 549.
    EXPECT_EQ(form->minimumHeight(), 549);
}

TEST_F(MainViewsTest, ClosingInTheBasicViewKeepsTheToolWindowsOfTheOtherViews)
{
    Start("CompactView=2\n" + ToolFlags(true, true, false, false, true));
    form->close();
    const platform::TMemIniFile saved(SettingsPath());
    EXPECT_TRUE(saved.ReadBool("General", "DVKWindowVisible", false));
    EXPECT_TRUE(saved.ReadBool("General", "CWWindowVisible", false));
    // The default given to each read is the opposite of the expected value, so a key missing from
    // the file fails the test as well.
    EXPECT_FALSE(saved.ReadBool("General", "LogWindowVisible", true));
    EXPECT_TRUE(saved.ReadBool("General", "RotatorWindowVisible", false));
}

TEST_F(MainViewsTest, ClosingStoresWhatTheOperatorLeftOpenAndTheRotatorsSize)
{
    // No role is given, so the window does not run as a client, although the monitor's flag is
    // set. That flag must come through the close unchanged.
    Start("CompactView=1\n" + ToolFlags(true, true, true, true, true) + "RotatorWindowHeight=200\n");
    EXPECT_EQ(form->YaesuRotatorPanel->height(), 200);
    // The one window the operator closes. Its flag must change in the file while the others keep
    // theirs.
    form->CWPanelAction->trigger();
    form->close();
    const platform::TMemIniFile saved(SettingsPath());
    EXPECT_FALSE(saved.ReadBool("General", "CWWindowVisible", true));
    EXPECT_TRUE(saved.ReadBool("General", "LogWindowVisible", false));
    EXPECT_EQ(saved.ReadInteger("General", "RotatorWindowHeight", 0), 200);
    // Not a client: the monitor could not be shown, its flag stands.
    EXPECT_TRUE(saved.ReadBool("General", "RCMWindowVisible", false));
}

// --- Frequency entry -----------------------------------------------------------------------

struct ParseRow {
    const char* text;
    int32_t hz; // 0: refused
};

class FrequencyEntryParseTest : public ::testing::TestWithParam<ParseRow> {};

TEST_P(FrequencyEntryParseTest, TextGivesTheFrequencyOrAReason)
{
    const ParseRow& row = GetParam();
    QString why;
    const std::optional<int32_t> hz = ParseFrequencyEntry(QString::fromLatin1(row.text), &why);
    if (row.hz == 0) {
        // The value is streamed only if the check fails, and then there is one, so the dereference
        // is valid.
        EXPECT_FALSE(hz.has_value()) << *hz;
        EXPECT_FALSE(why.isEmpty());
    } else {
        ASSERT_TRUE(hz.has_value()) << why.toStdString();
        EXPECT_EQ(*hz, row.hz);
    }
}

// The point is required, with a digit before it and at most six after it, so "7." is accepted but
// "14" and ".025" are not. Blanks are ignored, even before the point. Both limits are allowed,
// 30000 and 60000000 Hz, and the values one hertz outside them are refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, FrequencyEntryParseTest,
    ::testing::Values(ParseRow{"14.025", 14025000}, ParseRow{" 7.1", 7100000}, ParseRow{" 7.025000", 7025000},
                      ParseRow{"14.025000", 14025000}, ParseRow{"7.", 7000000}, ParseRow{"7 .1    ", 7100000},
                      ParseRow{"50.313000", 50313000}, ParseRow{" 0.030000", 30000}, ParseRow{"60.000000", 60000000},
                      ParseRow{"", 0}, ParseRow{"  .      ", 0}, ParseRow{"14", 0}, ParseRow{".025", 0},
                      ParseRow{"14,025", 0}, ParseRow{"abc", 0}, ParseRow{"-7.1", 0}, ParseRow{"1.2.3", 0},
                      ParseRow{"7.1234567", 0}, ParseRow{"60.000001", 0}, ParseRow{" 0.029999", 0},
                      ParseRow{"99.000000", 0}, ParseRow{"123.0", 0}));

TEST(FrequencyEntryTextTest, SixDecimalsAndABlankBelowTenMegahertz)
{
    // The leading blank keeps the point in the same column for one and two digits of megahertz.
    EXPECT_EQ(FrequencyEntryText(7025000), " 7.025000");
    EXPECT_EQ(FrequencyEntryText(14025000), "14.025000");
    EXPECT_EQ(FrequencyEntryText(30000), " 0.030000");
    EXPECT_EQ(FrequencyEntryText(60000000), "60.000000");
    // What the edit shows it gives back.
    TEnterFrequencyForm form;
    // 50313001 has a digit in every place down to the single hertz, so a conversion that rounds
    // would show here.
    for (int32_t hz : {30000, 1810000, 7025000, 14025000, 50313001, 60000000}) {
        form.MaskEdit->setText(FrequencyEntryText(hz));
        EXPECT_EQ(ParseFrequencyEntry(form.MaskEdit->text()), hz) << form.MaskEdit->text().toStdString();
    }
}

TEST(FrequencyEntryFormTest, EscapeCancelsAndReturnConfirmsWhereverTheFocusIs)
{
    for (const auto& [key, result] : {std::pair{Qt::Key_Escape, QDialog::Rejected}, {Qt::Key_Return, QDialog::Accepted}}) {
        TEnterFrequencyForm form;
        form.show();
        for (QWidget* focus : {static_cast<QWidget*>(form.MaskEdit), static_cast<QWidget*>(form.VFOBButton)}) {
            // A value that is neither Accepted nor Rejected, so the result of the previous pass
            // cannot satisfy the check.
            form.setResult(-1);
            focus->setFocus();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(focus, &press);
            EXPECT_EQ(form.result(), result) << key << " on " << focus->metaObject()->className();
            // Either key finishes the dialog and hides it, so it is shown again for the next focus
            // widget.
            form.show();
        }
    }
}

TEST_F(MainViewsTest, TheFrequencyEntryTunesTheChosenVFOOnTheRadio)
{
    SimulatedRadio radio(TTransceiver::FT2000);
    ASSERT_TRUE(OpenRadio(radio));
    WriteSettings("[COMPort]\nPort=" + radio.PortName().toUtf8() + "\n");
    Create();
    timers.Advance(TMainForm::kStartTimer1Interval);
    ConnectAndPoll(radio);
    const int32_t before = Engine().FrequencyA();

    QString shown;
    int vfo = -1;
    // The runner takes the place of the modal loop: it gets the dialog before the action goes on,
    // plays the operator and returns the answer. The cast to a reference throws if some other
    // dialog was opened.
    platform::SetModalRunner([&](QDialog& d) {
        auto& dialog = dynamic_cast<TEnterFrequencyForm&>(d);
        shown = dialog.MaskEdit->displayText();
        vfo = dialog.VFO();
        dialog.MaskEdit->clear();
        dialog.MaskEdit->setText("14.025");
        // 0 is VFO A, which the dialog offers at first, and 1 is VFO B. The command must therefore
        // start with FB although the entry showed the frequency of A.
        dialog.SetVFO(1);
        return int(QDialog::Accepted);
    });
    form->EnterFrequencyAction->trigger();
    EXPECT_EQ(shown, FrequencyEntryText(before));
    EXPECT_EQ(vfo, 0);
    ASSERT_TRUE(radio.WaitForReceived("FB14025000;"));
    // Checked after the FB command has arrived, so a command for A sent ahead of it would already
    // be counted.
    EXPECT_EQ(radio.CountReceived("FA14025000;"), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainViewsTest, ABadOrCancelledFrequencyEntrySetsNothing)
{
    Start("");
    Engine().PrepareRX();
    // Gives VFO A a known frequency, which must be unchanged at the end.
    Engine().SetFrequencyA(7010000);
    ASSERT_EQ(Engine().FrequencyA(), 7010000);
    QString typed;
    int answer = QDialog::Accepted;
    // Reads the text and the answer by reference, so one runner serves all the cases below.
    platform::SetModalRunner([&](QDialog& d) {
        auto& dialog = dynamic_cast<TEnterFrequencyForm&>(d);
        dialog.MaskEdit->setText(typed);
        return answer;
    });
    std::vector<QString> sent;
    // Hooked up after the frequency was set, so that only commands caused by the dialog are
    // collected.
    ft2k->FT2KCATCommandTXEvent = [&](const QString& c) { sent.push_back(c); };

    // An untouched mask, an empty text and a frequency above the limit: each is confirmed and must
    // give exactly one warning.
    for (const char* text : {"  .      ", "", "99.1"}) {
        messages.clear();
        typed = QString::fromLatin1(text);
        form->EnterFrequencyAction->trigger();
        ASSERT_EQ(messages.size(), 1u) << text;
        EXPECT_EQ(messages[0].type, platform::MsgType::Warning);
    }
    messages.clear();
    // A valid text with a cancelled dialog. Neither a warning nor a command may follow, so the
    // answer has to count before the text does.
    typed = "14.025";
    answer = QDialog::Rejected;
    form->EnterFrequencyAction->trigger();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(Engine().FrequencyA(), 7010000);
    EXPECT_EQ(Engine().FrequencyB(), 7000000);
}

// --- Other actions ------------------------------------------------------------------------------

TEST_F(MainViewsTest, TheMicrophoneEqualizerOpensOnTheEngineAndReadsTheRadio)
{
    SimulatedRadio radio(TTransceiver::FTDX5000);
    ASSERT_TRUE(OpenRadio(radio));
    WriteSettings("[General]\nTransceiver=FTDX5000\n[COMPort]\nPort=" + radio.PortName().toUtf8() + "\n");
    Create();
    timers.Advance(TMainForm::kStartTimer1Interval);
    ConnectAndPoll(radio);
    // Empties the record of the connection and the poll, so that the "EX" awaited below comes from
    // the equalizer.
    radio.ClearLog();

    bool opened = false;
    platform::SetModalRunner([&](QDialog& d) {
        // The pointer cast gives null for any other dialog. The test then fails on opened instead
        // of ending in an exception.
        auto* eq = qobject_cast<panels::TTXAudioSettingsForm*>(&d);
        opened = eq != nullptr;
        if (eq)
            eq->show(); // its first show asks the radio
        // Waits inside the runner, while the dialog is still open and can ask for its values.
        EXPECT_TRUE(WaitUntil([&] { return radio.ReceivedText().contains("EX"); }));
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(form->TXAudioSettingsAction->isEnabled());
    form->TXAudioSettingsAction->trigger();
    EXPECT_TRUE(opened);
    // The menu item has its own caption and runs the same action.
    QAction* item = form->RadioMenu->findChild<QAction*>("MITXAudioSettingsAction");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Parametric &Microphone Equalizer");
}

TEST_F(MainViewsTest, HelpAndAboutOpenTheProgramsPages)
{
    Start("");
    std::vector<QUrl> opened;
    // Records the address and reports success, so no browser is started.
    widgets::SetUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    form->HelpWebsiteAction->trigger();
    form->HelpOnlineDocAction->trigger();
    platform::SetModalRunner([&](QDialog& d) {
        auto* about = qobject_cast<TAboutForm*>(&d);
        EXPECT_NE(about, nullptr);
        if (about) {
            EXPECT_EQ(about->windowTitle(), "About Mavrotel");
            about->RCLabel4Click();
        }
        return int(QDialog::Accepted);
    });
    form->AboutAction->trigger();
    // The order is fixed by the triggers: website, documentation, then the link in the About box.
    // The size is asserted first because the three entries are indexed.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].path(), "/mavrotel/");
    EXPECT_EQ(opened[1].path(), "/mavrotel/documentation/");
    // The hosts are compared with each other, so both pages must come from the same site whatever
    // its name.
    EXPECT_EQ(opened[1].host(), opened[0].host());
    EXPECT_EQ(opened[2], opened[0]);
}

TEST_F(MainViewsTest, TheWheelStepsVFOAOncePerNotch)
{
    Start("");
    Engine().Tuning().SetResolutionA(100);
    const int32_t start = Engine().FrequencyA();
    auto wheel = [&](int delta) {
        // The vertical angle is what counts, and in Qt's units 120 is one notch of an ordinary
        // wheel.
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(form.get(), &e);
    };
    wheel(120);
    EXPECT_EQ(Engine().Tuning().FrequencyA(), start + 100);
    // Two notches down at 100 Hz each: start + 100 - 200 = start - 100.
    wheel(-240);
    EXPECT_EQ(Engine().Tuning().FrequencyA(), start - 100);
    // A fine wheel's half notches make one step between them.
    wheel(60);
    // Half a notch must be kept and not rounded to a step. The next 60 completes the 120 and moves
    // the frequency up once, back to start.
    EXPECT_EQ(Engine().Tuning().FrequencyA(), start - 100);
    wheel(60);
    EXPECT_EQ(Engine().Tuning().FrequencyA(), start);
}

TEST_F(MainViewsTest, EveryActionHasThePartsCaption)
{
    Start("");
    const std::pair<QAction*, const char*> captions[] = {
        {form->TransmitAction, "&Transmit"},
        {form->BandmapAction, "&Band Map"},
        {form->CWPanelAction, "&CW Keyboard"},
        {form->ExitAction, "E&xit"},
        {form->AboutAction, "&About..."},
        {form->CATMonitorAction, "&CAT Monitor"},
        {form->StatusRequestAction, "&Status Request"},
        {form->DXClusterAction, "&DX Cluster"},
        {form->DXCSendCommandAction, "&Send Command"},
        {form->DXSpotsAction, "DX &Spots"},
        {form->LogWindowAction, "&Log Window"},
        {form->SettingsAction, "&Settings"},
        {form->RCMPanelAction, "Remote Connection Moni&tor"},
        {form->HelpWebsiteAction, "Mavrotel Website..."},
        {form->HelpOnlineDocAction, "Mavrotel Online Documentation..."},
        {form->TXAudioSettingsAction, "FT-2000 &Microphone Equalizer"},
        {form->PlaybackWindowAction, "&Playback Channels"},
        {form->ViewBasicAction, "&Basic"},
        {form->ViewCompactAction, "&Compact"},
        {form->ViewWideAction, "&Wide"},
        {form->ViewAction, "View"},
        {form->FlexControlAction, "FlexControl..."},
        {form->YaesuRotatorAction, "&YAESU Rotator"},
        {form->ClearAction, "Clear Buffer"},
        {form->LogShowAction, "Log Book"},
        {form->SendSpotAction, "Send a DX Spot"},
        {form->RTTYPanelAction, "RTTY Window"},
        {form->RTTYMenuAction, "RTT&Y"},
        {form->RTTYClearRXAction, "Clear RX Window"},
        {form->RTTYClearTXAction, "Clear TX Window"},
        {form->RTTYTXFocusAction, "TX Window"},
        {form->LoTWDownloadAction, "LoTW ADIF/QSL Download..."},
        {form->EnterFrequencyAction, "&Enter Frequency..."},
        {form->DownloadDataFilesAction, "Download Data Files..."},
        {form->TransceiverMenuAction, "Transceiver Menu"}};
    for (const auto& [action, caption] : captions)
        EXPECT_EQ(action->text(), caption) << action->objectName().toStdString();
    // Hidden until their modules say otherwise.
    EXPECT_FALSE(form->QRZLookupAction->isVisible());
    // An action's visibility is its own property, so these checks need no window on screen.
    EXPECT_FALSE(form->RTTYPanelAction->isVisible());
    EXPECT_FALSE(form->RTTYMenuAction->isVisible());
    EXPECT_FALSE(form->FlexControlAction->isVisible());
    EXPECT_FALSE(form->LoTWDownloadAction->isEnabled());
}

// --- Keys ----------------------------------------------------------------------------------------

TEST_F(MainViewsTest, NoKeyIsHeldTwice)
{
    Start("");
    // Maps each key, written as text, to everything that answers to it. Qt treats a key with two
    // active holders as ambiguous and triggers neither in the normal way.
    std::map<QString, QStringList> holders;
    for (QAction* a : form->findChildren<QAction*>()) {
        for (const QKeySequence& k : a->shortcuts())
            holders[k.toString()] << a->objectName() + "/" + a->text();
    }
    // The radio module's actions are gathered separately, since they are not found among the
    // form's children, but their keys work in the same window.
    for (QAction* a : ft2k->Actions())
        for (const QKeySequence& k : a->shortcuts())
            holders[k.toString()] << a->objectName() + "/" + a->text();
    for (QAction* title : form->menuBar()->actions()) {
        // A menu title's marked letter occupies Alt plus that letter, so it can collide with
        // action keys such as Alt+G or Alt+R.
        const QKeySequence mnemonic = QKeySequence::mnemonic(title->text());
        if (!mnemonic.isEmpty())
            holders[mnemonic.toString()] << "menu " + title->text();
    }
    for (const auto& [key, who] : holders)
        EXPECT_EQ(who.size(), 1) << key.toStdString() << ": " << who.join(", ").toStdString();
}

struct KeyRow {
    int key;
    Qt::KeyboardModifiers mods;
    // The action's object name, under which its triggers are counted.
    const char* action;
};

TEST_F(MainViewsTest, KeysReachTheirActions)
{
    Start("CompactView=1\n");
    ShowActive();
    // Some of these actions open dialogs. Answering them at once with a rejection keeps the test
    // from blocking.
    platform::SetModalRunner([](QDialog&) { return int(QDialog::Rejected); });
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, alt = Qt::AltModifier, shift = Qt::ShiftModifier;
    const KeyRow rows[] = {
        {Qt::Key_F12, Qt::NoModifier, "TransmitAction"},
        {Qt::Key_A, ctrl, "BandmapAction"},
        {Qt::Key_C, ctrl | alt, "CWPanelAction"},
        {Qt::Key_M, ctrl | alt, "MessagePanelAction"},
        {Qt::Key_X, ctrl, "DXSpotsAction"},
        {Qt::Key_L, ctrl | shift, "LogWindowAction"},
        {Qt::Key_L, ctrl | alt, "LogWindowAction"},
        {Qt::Key_S, ctrl | alt, "SettingsAction"},
        {Qt::Key_P, ctrl | shift, "PlaybackWindowAction"},
        {Qt::Key_P, ctrl | alt, "PlaybackWindowAction"},
        {Qt::Key_Y, ctrl | shift, "YaesuRotatorAction"},
        {Qt::Key_Y, ctrl | alt, "YaesuRotatorAction"},
        {Qt::Key_F11, Qt::NoModifier, "ClearAction"},
        {Qt::Key_L, ctrl, "LogShowAction"},
        {Qt::Key_G, alt, "LogGridAction"},
        {Qt::Key_Return, ctrl | shift, "EnterFrequencyAction"},
        {Qt::Key_Enter, ctrl | shift | Qt::KeypadModifier, "EnterFrequencyAction"},
        {Qt::Key_Return, ctrl, "AddSpotToBandmapAction"},
        {Qt::Key_A, ctrl | shift, "RTTYClearRXAction"},
        {Qt::Key_B, ctrl | shift, "RTTYClearTXAction"},
        {Qt::Key_R, alt, "RTTYTXFocusAction"},
        // The radio module's keys work in the window too.
        {Qt::Key_S, ctrl, "SplitAction"},
    };
    std::map<QString, int> fired;
    // Every action of the form is watched and not just those in the table, so a key that sets off
    // a second action is noticed.
    for (QAction* a : form->findChildren<QAction*>())
        QObject::connect(a, &QAction::triggered, form.get(), [&fired, a] { ++fired[a->objectName()]; });
    // Named here because the triggers are counted by object name. The action belongs to the radio
    // module, so the loop above does not reach it.
    ft2k->SplitAction->setObjectName("SplitAction");
    QObject::connect(ft2k->SplitAction, &QAction::triggered, form.get(), [&fired] { ++fired["SplitAction"]; });

    for (const KeyRow& row : rows) {
        fired.clear();
        EXPECT_TRUE(Press(row.key, row.mods)) << row.action;
        // Reading the map this way adds a zero entry when nothing fired. The size check alone
        // would then pass, so the count is needed beside it.
        EXPECT_EQ(fired[row.action], 1) << row.action;
        EXPECT_EQ(fired.size(), 1u) << row.action;
    }
    // Keys of disabled actions do nothing: the cluster is not connected.
    fired.clear();
    Press(Qt::Key_T, alt);
    EXPECT_TRUE(fired.empty());
    // The radio's CW presets hold Ctrl+Shift+C; the CW window keeps its
    // menu key.
    fired.clear();
    Press(Qt::Key_C, ctrl | shift);
    // Only the CW window's action is ruled out here, as the key is allowed to set off something
    // else.
    EXPECT_EQ(fired["CWPanelAction"], 0);
}

// Keys that cannot act say why instead of doing nothing.
TEST_F(MainViewsTest, KeysWithNothingToDriveSayWhy)
{
    Start("CompactView=1\n");
    ShowActive();
    // No callsign lookup set up: its item is hidden, its key still answers.
    ASSERT_FALSE(form->QRZLookupAction->isVisible());
    EXPECT_TRUE(Press(Qt::Key_Q, Qt::ControlModifier));
    EXPECT_TRUE(form->StatusBarPanel->StatusBarPanel5->text().contains("No callsign lookup is set up"))
        << form->StatusBarPanel->StatusBarPanel5->text().toStdString();

    // No keyer open: typing in the CW window shows a note over its echo line.
    TCWPanel* cw = form->CWPanel;
    // The note appears only without an open keyer, so the test stops here if there is one.
    ASSERT_FALSE(cw->KeyerOpen());
    EXPECT_FALSE(cw->NoKeyerNote->isVisibleTo(cw));
    // Sent straight to the edit and not through Press, because plain typing is handled by the edit
    // itself.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(cw->CWSendEdit, &key);
    EXPECT_TRUE(cw->NoKeyerNote->isVisibleTo(cw));
    EXPECT_TRUE(cw->NoKeyerNote->text().contains("No keyer"));
    // The label's wanted width must fit its real width, or the end of the note would be cut off.
    EXPECT_LE(cw->NoKeyerNote->sizeHint().width(), cw->NoKeyerNote->width()) << "readable whole";
    // Esc clears the edit, the echo line and the note.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    QApplication::sendEvent(cw->CWSendEdit, &escape);
    EXPECT_FALSE(cw->NoKeyerNote->isVisibleTo(cw));
}

} // namespace
