// The main window with the front panel of the radio's model, against a
// simulated radio on a pseudo-terminal.
#include "shell/MainForm.h"
#include "logforms/LogPanel.h"

#include "core/modules/DataModule.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "core/FTCATInterface.h"
#include "panels/FTTransceiverPanel.h"
#include "panels/FTTransceiverPanelBase.h"
#include "shell/MainStatusBar.h"
#include "shell/MenuSettings.h"
#include "platform/ModalDialog.h"
#include "tests/shell/MainFormFixture.h"
#include "tests/support/BuildPaths.h"
#include "widgets/Colors.h"
#include "widgets/RCSpeedButton.h"
#include "widgets/Shape.h"
#include "widgets/RCTrackBar.h"

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QTabWidget>

#include <gtest/gtest.h>

using testsupport::SimulatedRadio;
using testsupport::WaitUntil;

namespace {

// The name serves twice: as the Transceiver value in the settings file and as the suffix of the
// parameterised tests. GoogleTest takes only letters, digits and underscores there and refuses an
// empty name, so a model added to the suites needs its own case here.
const char* ModelName(TTransceiver m)
{
    switch (m) {
    case TTransceiver::FT2000: return "FT2000";
    case TTransceiver::FT2000D: return "FT2000D";
    case TTransceiver::FT950: return "FT950";
    case TTransceiver::FTDX5000: return "FTDX5000";
    }
    return "";
}

// A left click with the mouse, as the operator gives it.
void MouseClick(QWidget* widget)
{
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    // Qt reports the buttons held after the event: a press carries the left button in both fields,
    // a release names it as the cause but holds none. Widgets that look at buttons() depend on
    // that difference. sendEvent returns once the handlers have run.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// The tests share one order: StartWithRadio opens the radio, writes the settings and creates the
// window, ShowActive follows where focus or visibility counts, and ConnectAndPoll then lets the
// radio's answers in. What is checked before ConnectAndPoll comes from the settings, what is
// checked after it from the radio.
class MainFormPanelTest : public MainFormTest {
protected:
    // The program started with a settings file naming the radio's port.
    void StartWithRadio(SimulatedRadio& radio, TTransceiver stored, const QByteArray& general = {})
    {
        // The radio is opened first because its port name goes into the settings, and the settings
        // are written before Create() so that the window starts with them.
        ASSERT_TRUE(OpenRadio(radio));
        // The extra text lands between the Transceiver line and [COMPort], so it belongs to
        // [General]. Each of its lines must end in a newline, as "CompactView=1\n" does, or the
        // section header would be glued to it.
        WriteSettings("[General]\nAutoDetect=1\nTransceiver=" + QByteArray(ModelName(stored)) + "\n" + general
                      + "[COMPort]\nPort=" + radio.PortName().toUtf8() + "\nBaudRate=38400\n");
        Create();
        ASSERT_TRUE(ft2k->RadioComPort().Connected());
        // Moves the test's timers on by the start interval, so what the window does on that timer
        // is done before the test goes on.
        timers.Advance(TMainForm::kStartTimer1Interval);
    }

    panels::TFTTransceiverPanelBase* Panel() const
    {
        // Asks the host each time and gives null while there is no host. A change of model deletes
        // the panel and builds another, so a pointer kept across ConnectAndPoll or SetTransceiver
        // may be dead.
        return form->FTTransceiverPanel ? form->FTTransceiverPanel->FTPanel() : nullptr;
    }

    void ShowActive()
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        // Activation may come later than the call, and focus and shortcuts depend on it, so the
        // helper waits for it.
        ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == form.get(); }));
    }

    // The panel shows whole inside the transceiver tab.
    void ExpectPanelFitsTheTab()
    {
        panels::TFTTransceiverPanelBase* panel = Panel();
        ASSERT_NE(panel, nullptr);
        // The panel's corner is translated into the tab's coordinates, because its own position is
        // relative to its direct parent. A panel 1000 wide at x = 4 needs a tab at least 1004
        // wide; touching the edge still counts as inside.
        const QRect inTab(panel->mapTo(form->TabSheetTransceiver, QPoint(0, 0)), panel->size());
        EXPECT_TRUE(form->TabSheetTransceiver->rect().contains(inTab))
            << "panel " << inTab.width() << "x" << inTab.height() << "+" << inTab.x() << "+" << inTab.y() << " in tab "
            << form->TabSheetTransceiver->width() << "x" << form->TabSheetTransceiver->height();
    }
};

// --- The panel of the model ---------------------------------------------------------------

class MainFormModelPanelTest : public MainFormPanelTest, public ::testing::WithParamInterface<TTransceiver> {};

TEST_P(MainFormModelPanelTest, TheFrontPanelOfTheRadiosModelAppearsBoundToTheEngine)
{
    const TTransceiver model = GetParam();
    SimulatedRadio radio(model);
    // The stored model equals the radio's, so the right panel must stand before the radio has been
    // polled. The checks after ConnectAndPoll show that its reports leave that model in place.
    StartWithRadio(radio, model);
    ShowActive();

    panels::TFTTransceiverPanel* host = form->FTTransceiverPanel;
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->Transceiver(), model);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Panel()->FTCATInterface(), &Engine());
    EXPECT_TRUE(Panel()->isVisibleTo(form->TabSheetTransceiver));
    EXPECT_TRUE(host->isVisible());
    EXPECT_TRUE(form->FrontPanelNote->isHidden());
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheetTransceiver);
    ExpectPanelFitsTheTab();
    // The host took the six actions.
    for (QAction* a : {form->ClarifierAction, form->FilterWidthAction, form->IFShiftAction, form->MicGainAction,
                       form->PowerControlAction, form->VFOBAction})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();

    // The radio's reports reach the panel's engine and the window.
    ConnectAndPoll(radio);
    EXPECT_EQ(Engine().Transceiver(), model);
    EXPECT_EQ(host->Transceiver(), model);
}

INSTANTIATE_TEST_SUITE_P(Models, MainFormModelPanelTest,
                         ::testing::Values(TTransceiver::FT2000, TTransceiver::FT2000D, TTransceiver::FT950,
                                           TTransceiver::FTDX5000),
                         [](const ::testing::TestParamInfo<TTransceiver>& info) {
                             // Ends each test's name with the model, as in ".../FT950", so a
                             // failure names the radio and one model can be picked with a filter.
                             return std::string(ModelName(info.param));
                         });

// The radio's USB adapter pulled, and another radio plugged in under the same
// port name: the loss is said in the status bar as a port that cannot be
// opened is, the port is tried again every 3 s, and the front panel follows
// the radio behind it, with no restart and no visit to the settings.
TEST_F(MainFormPanelTest, ARadioPortThatGoesAwayIsSaidAndTheRadioThatComesBackIsFollowed)
{
    // Both radios are opened under this one name, as two devices plugged in one after the other
    // would be. The settings keep naming the same port throughout.
    const QString link = folders.Root() + "/ttyUSB-radio";
    auto first = std::make_unique<SimulatedRadio>(TTransceiver::FT2000);
    ASSERT_TRUE(OpenRadio(*first, link));
    WriteSettings("[General]\nAutoDetect=1\nTransceiver=FT2000\n[COMPort]\nPort=" + link.toUtf8()
                  + "\nBaudRate=38400\n");
    Create();
    ASSERT_TRUE(ft2k->RadioComPort().Connected());
    timers.Advance(TMainForm::kStartTimer1Interval);
    ConnectAndPoll(*first);
    QLabel* notice = form->StatusBarPanel->StatusBarPanel5;
    ASSERT_TRUE(notice->text().isEmpty()) << notice->text().toStdString();
    EXPECT_TRUE(form->LogPanel->RadioAnswering());

    first->HangUp();
    // The hang-up is noticed from events on the port, so the test waits for the state to change
    // and does not expect it at once.
    ASSERT_TRUE(WaitUntil([&] { return !ft2k->RadioComPort().Connected(); }));
    // A QSO logged now says its frequency is the lost radio's last.
    EXPECT_FALSE(form->LogPanel->RadioAnswering());
    // Kept whole for the exact comparison after the first retry. The reason in the parentheses is
    // left unchecked here; only the words around it are fixed.
    const QString lost = notice->text();
    EXPECT_TRUE(lost.startsWith(" Lost the connection to radio port " + link + " (")) << lost.toStdString();
    EXPECT_TRUE(lost.endsWith("). Trying again every 3 s.")) << lost.toStdString();

    // Still gone at the first retry: said in the same words, not in what
    // the retry met.
    timers.Advance(TFTCATInterface::kCOMPortRetryInterval);
    EXPECT_EQ(notice->text(), lost);

    SimulatedRadio second(TTransceiver::FT950);
    // Another model and a frequency of its own, so FT950 and 7074000 in the checks below can only
    // have come from the second radio.
    ASSERT_TRUE(second.SetValue("FA", "07074000"));
    ASSERT_TRUE(OpenRadio(second, link));
    // One more retry interval. The port name leads to a radio again, so this attempt connects.
    timers.Advance(TFTCATInterface::kCOMPortRetryInterval);
    ASSERT_TRUE(ft2k->RadioComPort().Connected());
    ConnectAndPoll(second);
    EXPECT_EQ(Engine().Transceiver(), TTransceiver::FT950);
    ASSERT_NE(form->FTTransceiverPanel, nullptr);
    EXPECT_EQ(form->FTTransceiverPanel->Transceiver(), TTransceiver::FT950);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Panel()->FTCATInterface(), &Engine());
    EXPECT_EQ(Engine().FrequencyA(), 7074000);
    EXPECT_TRUE(notice->text().isEmpty()) << notice->text().toStdString();
    EXPECT_TRUE(form->LogPanel->RadioAnswering());
}

// --- Operator actions -------------------------------------------------------------------------

TEST_F(MainFormPanelTest, AFrontPanelKeyReachesTheWire)
{
    SimulatedRadio radio(TTransceiver::FT2000);
    StartWithRadio(radio, TTransceiver::FT2000);
    ShowActive();
    ConnectAndPoll(radio);

    MouseClick(Panel()->LockButton);
    // The key must send the command first. Down() is looked at only after the engine has taken in
    // the radio's answer, so the test covers the way out and the way back.
    ASSERT_TRUE(radio.WaitForReceived("LK1;"));
    // The radio's answer comes back to the panel's key.
    ASSERT_TRUE(WaitUntil([&] { return Engine().LockA(); }));
    EXPECT_TRUE(Panel()->LockButton->Down());
}

TEST_F(MainFormPanelTest, PowerControlKeyShowsTheTransceiverTabAndItsBarTalksToTheRadio)
{
    SimulatedRadio radio(TTransceiver::FT2000);
    StartWithRadio(radio, TTransceiver::FT2000, "CompactView=1\n");
    ShowActive();
    ConnectAndPoll(radio);
    // Puts another tab in front, so the action has to bring the transceiver tab forward itself.
    form->PageControl1->setCurrentWidget(form->TabSheetDXCluster);

    form->PowerControlAction->trigger();
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheetTransceiver);
    widgets::TRCTrackBar* bar = Panel()->PowerControlBar;
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == bar; }));

    const int before = radio.Value("PC").toInt();
    // The bar steps from what it shows: wait until it shows the radio's value.
    ASSERT_TRUE(WaitUntil([&] { return bar->Position() == before; })) << bar->Position() << " vs " << before;
    // Marks the end of the log so far, so PC commands sent earlier cannot pass for the one this
    // key press causes.
    const int count = int(radio.Log().size());
    // Steps away from the nearer end of the range: a power of 100 goes down, one of 50 or less
    // goes up. At a limit, a step outwards would change nothing and the wait would fail.
    QKeyEvent up(QEvent::KeyPress, before > 50 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(bar, &up);
    ASSERT_TRUE(WaitUntil([&] {
        for (size_t i = size_t(count); i < radio.Log().size(); ++i)
            // A set, not the poll's "PC;" read still on its way.
            if (radio.Log()[i].command.startsWith("PC") && radio.Log()[i].command != "PC;")
                return true;
        return false;
    }));
    EXPECT_NE(radio.Value("PC").toInt(), before);
}

TEST_F(MainFormPanelTest, TheMenuButtonAsksForTheRadioMenu)
{
    SimulatedRadio radio(TTransceiver::FT950);
    StartWithRadio(radio, TTransceiver::FT950);
    messages.clear();
    // Calls the handler directly, so the window need not be shown or active. On this model the
    // click must end in a message.
    Panel()->MenuButtonClick(Panel()->MenuButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Menu settings only supported for FT-2000 and FT DX 5000");

    // Changing the engine's model replaces the panel, which is why Panel() is asked again below
    // and not kept from the first half.
    Engine().SetTransceiver(TTransceiver::FTDX5000);
    messages.clear();
    ASSERT_NE(Panel(), nullptr);
    bool editor = false;
    // Takes the place of running the dialog, which would wait for a user. It only notes whether
    // the dialog is the menu editor, then answers as if it had been cancelled.
    platform::SetModalRunner([&](QDialog& d) {
        editor = dynamic_cast<TMenuForm*>(&d) != nullptr;
        return int(QDialog::Rejected);
    });
    Panel()->MenuButtonClick(Panel()->MenuButton);
    // The runner holds a reference to the local flag, so it is removed before the body ends. The
    // same is done in the radio menu test.
    platform::SetModalRunner({});
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(editor);
}

// --- Model change -----------------------------------------------------------------------------

TEST_F(MainFormPanelTest, TheModelSwitchesWhenTheRadioTurnsOutToBeAnother)
{
    SimulatedRadio radio(TTransceiver::FTDX5000);
    // The settings name one model and the radio is another, so the window opens with the FT2000
    // panel and must change once the radio is identified.
    StartWithRadio(radio, TTransceiver::FT2000, "CompactView=1\n");
    ShowActive();
    // A QPointer turns null when its object is deleted, so it shows that the old panel was
    // destroyed and not merely hidden.
    QPointer<panels::TFTTransceiverPanelBase> first = Panel();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(form->width(), 1032);

    ConnectAndPoll(radio);
    EXPECT_EQ(Engine().Identification(), "0362");
    EXPECT_EQ(form->FTTransceiverPanel->Transceiver(), TTransceiver::FTDX5000);
    // The old panel is gone; the new one has the engine.
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Panel()->FTCATInterface(), &Engine());
    EXPECT_EQ(form->windowTitle(), "Mavrotel - YAESU FT DX 5000 CAT & Remote Control");
    // The window grows by 130 with the wider panel, from 1032 to 1162, and the left panel takes
    // all of that but 8.
    EXPECT_EQ(form->width(), 1162);
    EXPECT_EQ(form->PanelLeft->width(), 1154);
    ExpectPanelFitsTheTab();

    // The new panel's keys reach the radio.
    MouseClick(Panel()->LockButton);
    EXPECT_TRUE(radio.WaitForReceived("LK1;"));
}

// --- Shutdown ----------------------------------------------------------------------------------

TEST_F(MainFormPanelTest, TheClosedWindowLeavesTheEngineWithNothingOfItsPanel)
{
    SimulatedRadio radio(TTransceiver::FT2000);
    StartWithRadio(radio, TTransceiver::FT2000);
    ConnectAndPoll(radio);
    form->close();
    form.reset();
    // The engine outlives the window: its reports find no panel to call.
    EXPECT_FALSE(bool(Engine().OnLockA));
    // The engine reports through these callbacks. One still set here would point into the deleted
    // window.
    EXPECT_FALSE(bool(Engine().OnTransceiver));
    // Feeds a frequency, a lock and a mode report through the engine with the window gone, so a
    // callback left behind would be called now. The zero-padded FA00014250000 must still read as
    // 14250000.
    Engine().HandleCATCommand("FA00014250000;LK1;MD02;");
    EXPECT_EQ(Engine().FrequencyA(), 14250000);
}

// --- Pictures of the three views ----------------------------------------------------------------

TEST_F(MainFormPanelTest, EachViewShowsTheFrontPanel)
{
    SimulatedRadio radio(TTransceiver::FT2000);
    StartWithRadio(radio, TTransceiver::FT2000, "CompactView=0\nNormalWidth=1600\n");
    ShowActive();
    ConnectAndPoll(radio);
    // Pictures are saved only when this variable names a folder. Without it the views are checked
    // all the same.
    const QString folder = qEnvironmentVariable("MAVROTEL_TEST_ARTIFACTS");

    const std::pair<QAction*, const char*> views[] = {
        {form->ViewWideAction, "wide"}, {form->ViewCompactAction, "compact"}, {form->ViewBasicAction, "basic"}};
    for (const auto& [action, name] : views) {
        action->trigger();
        QCoreApplication::processEvents();
        const QImage shot = form->grab().toImage();
        ASSERT_FALSE(shot.isNull()) << name;
        // The panel's area holds a picture, not a plain background.
        const QRect area(Panel()->mapTo(form.get(), QPoint(0, 0)), Panel()->size());
        // Cuts the panel out of the picture of the whole window, so colours elsewhere in the
        // window cannot hide an empty panel.
        const QImage panel = shot.copy(area);
        QSet<QRgb> colours;
        // Samples every seventh pixel each way, which is enough to tell a drawn panel from a plain
        // one: a row 100 wide gives 15 samples, x = 0 to 98.
        for (int y = 0; y < panel.height(); y += 7)
            for (int x = 0; x < panel.width(); x += 7)
                colours.insert(panel.pixel(x, y));
        EXPECT_GT(colours.size(), 20) << name;
        EXPECT_TRUE(form->rect().contains(area)) << name;
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("mainform-%1.png").arg(name))));
        }
    }
}

} // namespace

// --- Radio menu over the link ---------------------------------------------------------------

class MainFormRadioMenuTest : public MainFormPanelTest, public ::testing::WithParamInterface<TTransceiver> {};

// The shipped menu file as a user's own copy: the editor reads it, asks the
// radio on the pseudo-terminal, writes a new choice and reads it back.
TEST_P(MainFormRadioMenuTest, TheShippedMenuChangesTheRadiosValue)
{
    const TTransceiver model = GetParam();
    const QString file = MenuFileName(model);
    const QString dir = folders.DataHome() + "/Mavrotel";
    QDir().mkpath(dir);
    // QFile::copy makes no folders and does not overwrite, so the folder is made first and the
    // data folder must not hold this file yet.
    ASSERT_TRUE(QFile::copy(testsupport::SourceDir() + "/resources/" + file, dir + "/" + file));
    SimulatedRadio radio(model);
    StartWithRadio(radio, model);
    ConnectAndPoll(radio);

    const QByteArray key = model == TTransceiver::FTDX5000 ? "EX104" : "EX085";
    // Drops the "EX" and reads the rest as a number: "EX085" gives 85 and "EX104" gives 104.
    const int menu = key.mid(2).toInt();
    const QByteArray before = radio.Value(key);
    // Picks a value that differs from the current one, 2 when it is 4 and otherwise 4, so the
    // final comparison cannot pass without a write.
    const int wanted = before == "4" ? 2 : 4;
    bool answered = false, readBack = false;
    platform::SetModalRunner([&](QDialog& d) {
        // The cast to a reference throws if another dialog opens, so the steps below run only on
        // the menu editor. Their results are copied into the flags outside, which are checked
        // after the dialog has gone.
        auto& editor = dynamic_cast<TMenuForm&>(d);
        editor.SetLastMenuNo(menu);
        editor.FindLastMenuNo();
        auto green = [&] { return widgets::ToBGR(editor.WaitShape->BrushColor()) == TMenuForm::kAnsweredColor; };
        // Waits for the colour first: the && leaves the value unread until the radio has answered,
        // since the choice shown before that would mean nothing.
        answered = testsupport::WaitUntil(green) && editor.ValueGroupIndex() == before.toInt();
        editor.ValueGroup->button(wanted)->setChecked(true);
        EXPECT_TRUE(editor.ApplyButton->isEnabled());
        editor.ApplyButton->click();
        // Waits for both signs, because the colour may still be the one from the first answer. The
        // Apply button going disabled ties it to the new value.
        readBack = testsupport::WaitUntil([&] { return !editor.ApplyButton->isEnabled() && green(); });
        return int(QDialog::Accepted);
    });
    form->TransceiverMenuAction->trigger();
    // Removed before the checks, as the runner refers to locals of this body.
    platform::SetModalRunner({});
    EXPECT_TRUE(answered);
    EXPECT_TRUE(readBack);
    EXPECT_EQ(radio.Value(key), QByteArray::number(wanted));
    // The editor's last menu number must outlive the dialog, so it is read from the data module
    // and not from the form.
    EXPECT_EQ(DM().LastMenuNo(), menu);
    EXPECT_TRUE(messages.empty());
}

// The FT950 is left out because its menu button gives only a message and no editor.
INSTANTIATE_TEST_SUITE_P(Models, MainFormRadioMenuTest,
                         ::testing::Values(TTransceiver::FT2000, TTransceiver::FT2000D, TTransceiver::FTDX5000),
                         [](const ::testing::TestParamInfo<TTransceiver>& info) {
                             return std::string(ModelName(info.param));
                         });
