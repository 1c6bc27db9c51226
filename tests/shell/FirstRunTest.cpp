// The whole station program on an empty configuration, as a new user meets
// it: the settings dialog answered in place of the user, then what the
// window does at once, without a restart.
#include "core/modules/DataModule.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/FTCATInterface.h"
#include "logforms/LogADIFExportDlg.h"
#include "logforms/LogPanel.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"
#include "shell/MainForm.h"
#include "shell/MainStatusBar.h"
#include "shell/Program.h"
#include "shell/Settings.h"
#include "shell/settings/SettingsCOMPort.h"
#include "shell/settings/SettingsGeneral.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/Pty.h"
#include "tests/support/SimulatedRadio.h"
#include "tests/support/TempFolders.h"
#include "widgets/COMPortComboBox.h"
#include "widgets/RCLabel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs the complete program with nobody at the screen: message boxes are answered by a hook, modal
// dialogs by a runner each test installs for the moment it needs one, and time is moved by hand
// through the timers.
class FirstRunTest : public ::testing::Test {
protected:
    FirstRunTest()
    {
        // Each message text is kept for the tests to check, and the default button is returned, so
        // no box waits for a user. The hook captures this, which is why the destructor has to
        // remove it.
        platform::SetMessageAnswerer([this](const platform::MessageRequest& r) {
            messages << r.text;
            return r.defaultButton;
        });
    }
    ~FirstRunTest() override
    {
        // The program goes first, while the hooks still stand, so a message raised during shutdown
        // is still answered. Left to the member order, it would be destroyed only after the hooks
        // had been cleared.
        program.reset();
        platform::SetModalRunner({});
        platform::SetMessageAnswerer({});
    }

    void Start()
    {
        program = std::make_unique<TProgram>();
        // The sum of both intervals covers the two start timers even when the second is started
        // only by the first, so the tests begin after the delayed part of the start.
        timers.Advance(TMainForm::kStartTimer1Interval + TMainForm::kStartTimer2Interval);
    }
    TMainForm& Form() { return program->MainForm(); }
    QString Notice() { return Form().StatusBarPanel->StatusBarPanel5->text(); }

    // Settings, changed as the user would, then OK.
    void Settings(const std::function<void(TSettingsDlg&)>& change)
    {
        // Guards against an action that opens nothing: the change would then be skipped without a
        // word, and later checks would fail for a misleading reason.
        bool shown = false;
        // Stands in for the dialog's modal loop: it applies the change, presses OK and returns the
        // dialog's own result, so the caller goes on as after a real OK. The cast to a reference
        // throws if some other dialog turns up here.
        platform::SetModalRunner([&](QDialog& d) {
            auto& dialog = dynamic_cast<TSettingsDlg&>(d);
            shown = true;
            change(dialog);
            dialog.OKButtonClick();
            return dialog.result();
        });
        Form().SettingsAction->trigger();
        // The runner refers to locals of this call, so it must not outlive it.
        platform::SetModalRunner({});
        EXPECT_TRUE(shown);
    }

    // The timers and folders are declared ahead of the program, so they are still there while it
    // is being destroyed.
    testsupport::ManualTimers timers;
    testsupport::TempFolders folders;
    QStringList messages;
    std::unique_ptr<TProgram> program;
};

TEST_F(FirstRunTest, AfterTheCallIsSetTheFirstQSOIsLoggedWithReturn)
{
    Start();
    TLogPanel* panel = Form().LogPanel;
    EXPECT_TRUE(panel->LogEventLabel->text().contains("callsign")) << "asks for the call first";

    Settings([](TSettingsDlg& d) { d.FrameGeneral->MyCallEdit->setText("F5ABC"); });
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_FALSE(panel->LogEventLabel->text().contains("callsign")) << panel->LogEventLabel->text().toStdString();
    const QString logbook = folders.Documents() + "/logbook.log";
    EXPECT_TRUE(QFile::exists(logbook)) << "made in the log folder, which did not exist";

    Form().show();
    // Qt gives keyboard focus only inside the active window. Without this, setFocus() would merely
    // be remembered and the focus check below would stop the test.
    QApplication::setActiveWindow(&Form());
    panel->CallEdit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), panel->CallEdit);
    // sendEvent delivers the key before it returns, so the label and the logbook can be checked on
    // the next line without running the event loop.
    const auto pressReturn = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(panel->CallEdit, &press);
    };
    // Return without a call says what is missing.
    pressReturn();
    EXPECT_TRUE(panel->LogEventLabel->text().contains("type the call")) << panel->LogEventLabel->text().toStdString();

    panel->CallEdit->setText("QA1XYZ");
    // Typing the call alone must be enough to enable logging. The test stops here otherwise, with
    // the tooltip in the failure message.
    ASSERT_TRUE(panel->LogQSOAction()->isEnabled()) << panel->LogQSOAction()->toolTip().toStdString();
    pressReturn();
    QFile file(logbook);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Records end in CR LF, so splitting leaves an empty piece after the last one, which
    // SkipEmptyParts drops. Two lines remain: one that precedes the contacts, and the contact just
    // logged at index 1.
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    // The station's own call opens the record. The semicolons around QA1XYZ below make sure that
    // the call fills a whole field and is not just part of another text.
    EXPECT_TRUE(lines[1].startsWith("F5ABC;")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(";QA1XYZ;")) << lines[1].toStdString();
}

// Import and export, greyed before there is a logbook, work in the same
// session once the call is set: no restart.
TEST_F(FirstRunTest, AfterTheCallIsSetAnADIFFileIsImportedAndTheLogExported)
{
    Start();
    TLogPanel* panel = Form().LogPanel;
    // The same two action objects are checked before and after the call is set, so they must
    // change state in place. Fetching them anew would not show that a menu already built is
    // updated.
    QAction* import = panel->LogImportAction();
    QAction* exportADIF = panel->LogExportAction();
    ASSERT_NE(import, nullptr);
    ASSERT_NE(exportADIF, nullptr);
    EXPECT_FALSE(import->isEnabled()) << "no logbook yet";
    EXPECT_FALSE(exportADIF->isEnabled()) << "no logbook yet";

    Settings([](TSettingsDlg& d) { d.FrameGeneral->MyCallEdit->setText("F5ABC"); });
    EXPECT_TRUE(import->isEnabled());
    EXPECT_TRUE(exportADIF->isEnabled());

    const QString adif = folders.Root() + "/old.adi";
    {
        // The inner block closes the file, so that its text is on disk before the import reads it.
        QFile f(adif);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The number in each ADIF tag is the length of the value after it: QA2XYZ has 6
        // characters, 20240105 has 8 and 20m has 3. Change a value and its number must change too.
        // The text before EOH is the header and holds no contact.
        f.write("Old log\r\n<EOH>\r\n"
                "<CALL:6>QA2XYZ <QSO_DATE:8>20240105 <TIME_ON:6>101500 <BAND:3>20m <MODE:2>CW "
                "<FREQ:6>14.025 <RST_SENT:3>599 <RST_RCVD:3>579 <EOR>\r\n");
    }
    // Answers the open-file dialog with the prepared path. Its request has the same type as that
    // of the save dialog, but the two hooks are set separately.
    platform::SetOpenFileAnswerer([&](const platform::TSaveFileRequest&) { return adif; });
    import->trigger();
    platform::SetOpenFileAnswerer({});
    QFile logbook(folders.Documents() + "/logbook.log");
    ASSERT_TRUE(logbook.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(logbook.readAll());
    logbook.close();
    EXPECT_TRUE(lines.contains(";QA2XYZ;")) << lines.toStdString();

    const QString exported = folders.Root() + "/f5abc.adi";
    platform::SetSaveFileAnswerer([&](const platform::TSaveFileRequest&) { return exported; });
    bool dialogShown = false;
    // The Settings() helper does not fit here, since another dialog is expected. Export is clicked
    // first, which asks the save hook for the path, and only then is the dialog accepted.
    platform::SetModalRunner([&](QDialog& d) {
        auto& dialog = dynamic_cast<TLogADIFExportDlg&>(d);
        dialogShown = true;
        dialog.ExportButton->click();
        dialog.accept();
        return dialog.result();
    });
    exportADIF->trigger();
    platform::SetModalRunner({});
    platform::SetSaveFileAnswerer({});
    EXPECT_TRUE(dialogShown);
    QFile out(exported);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << "nothing exported";
    const QString text = QString::fromUtf8(out.readAll());
    // Looks for the contact that came in by import, so the record has passed from the ADIF file
    // through the logbook and out again.
    EXPECT_TRUE(text.contains("<CALL:6>QA2XYZ")) << text.toStdString();
}

// The role chosen in Settings shows in the status bar at once: a client
// gets its Connect and audio buttons and no notice about a radio port.
TEST_F(FirstRunTest, ARoleChangeShowsInTheStatusBarAtOnce)
{
    Start();
    TMainStatusBar* bar = Form().StatusBarPanel;
    EXPECT_EQ(bar->StatusBarPanel0->text(), " Local");
    EXPECT_TRUE(Notice().contains("No radio port")) << Notice().toStdString();

    // The number is the button's id in the group: 2 selects the remote client, 0 the local station
    // further down. click() acts as a user's press would, signals included.
    Settings([](TSettingsDlg& d) { d.FrameGeneral->AppTypeRadioGroup->button(2)->click(); });
    EXPECT_EQ(DM().ApplicationType(), TApplicationType::isRemoteClient);
    EXPECT_EQ(bar->StatusBarPanel0->text(), " Client");
    // isVisibleTo() tells whether the button would show if the bar did, so the result does not
    // depend on the main window being on screen. The audio button is asked about relative to its
    // own panel, which leaves the panel's own visibility out of the check.
    EXPECT_TRUE(bar->ClientConnectButton->isVisibleTo(bar));
    EXPECT_TRUE(bar->AudioConnectButton->isVisibleTo(bar->StatusBarPanel2));
    EXPECT_FALSE(Notice().contains("radio port")) << Notice().toStdString();

    Settings([](TSettingsDlg& d) { d.FrameGeneral->AppTypeRadioGroup->button(0)->click(); });
    EXPECT_EQ(bar->StatusBarPanel0->text(), " Local");
    EXPECT_FALSE(bar->ClientConnectButton->isVisibleTo(bar));
    EXPECT_TRUE(Notice().contains("No radio port")) << "the local station drives a port again";
}

// The radio's port chosen in Settings: the status bar says at once that it
// is open, not the old notice until the radio's first answer.
TEST_F(FirstRunTest, ANewRadioPortIsSaidToBeOpenAtOnce)
{
    testsupport::SimulatedRadio radio(TTransceiver::FT2000);
    QString why;
    ASSERT_TRUE(radio.OpenPty(&why)) << why.toStdString();
    // The radio takes its time from the same manual timers as the program, so both agree on how
    // much has passed after an Advance().
    radio.SetClock([this] { return timers.Now(); });
    Start();
    ASSERT_TRUE(Notice().contains("No radio port")) << Notice().toStdString();

    Settings([&](TSettingsDlg& d) { d.ServerSide.COMPort->ComPortComboBox->SetCOMPort(radio.PortName()); });
    EXPECT_TRUE(DMFT2K().RadioComPort().Connected());
    // Compared whole, leading space and port name included, and before time is moved on: the
    // notice must come from opening the port, not from an answer by the radio.
    EXPECT_EQ(Notice(), QStringLiteral(" Radio port %1 is open: waiting for the radio to answer.").arg(radio.PortName()));

    timers.Advance(TFTCATInterface::kPowerSwitchInterval);
    // The bytes cross a real pseudo-terminal, so the answer does not arrive at a moment set by the
    // manual timers. The state is therefore waited for, not checked once.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return DMFT2K().FTCATInterface().ComState() == TComState::csConnected; }));
    EXPECT_TRUE(Notice().isEmpty()) << Notice().toStdString();
}

// OK and Cancel in Settings leave the window on the tab the operator was
// on, in every view, also with a radio answering on the port.
TEST_F(FirstRunTest, SettingsLeavesTheWindowOnItsTab)
{
    testsupport::SimulatedRadio radio(TTransceiver::FT2000);
    QString why;
    ASSERT_TRUE(radio.OpenPty(&why)) << why.toStdString();
    radio.SetClock([this] { return timers.Now(); });
    Start();
    Settings([&](TSettingsDlg& d) { d.ServerSide.COMPort->ComPortComboBox->SetCOMPort(radio.PortName()); });
    timers.Advance(TFTCATInterface::kPowerSwitchInterval);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return DMFT2K().FTCATInterface().ComState() == TComState::csConnected; }));
    Form().show();
    // The name is there for SCOPED_TRACE, so a failure tells which view it happened in.
    const struct {
        const char* name;
        QAction* view;
    } views[] = {{"compact", Form().ViewCompactAction}, {"wide", Form().ViewWideAction}, {"basic", Form().ViewBasicAction}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        v.view->trigger();
        // Asked for after every switch of view, so the test does not rely on one page control
        // serving all three.
        QTabWidget* pages = Form().ViewPageControl();
        // Three views with two tabs each make six passes, and each pass goes through Settings
        // twice, once with OK and once with Cancel.
        for (QWidget* tab : {Form().TabSheetDXCluster, Form().TabSheetLog}) {
            pages->setCurrentWidget(tab);
            ASSERT_EQ(pages->currentWidget(), tab);
            // An empty change: OK is pressed with every setting as it was, and the tab must still
            // survive it.
            Settings([](TSettingsDlg&) {});
            EXPECT_EQ(pages->currentWidget(), tab) << "after OK";
            // Returns Rejected without touching the dialog. The Settings() helper cannot be used
            // for this, as it presses OK on every run.
            platform::SetModalRunner([](QDialog&) { return int(QDialog::Rejected); });
            Form().SettingsAction->trigger();
            platform::SetModalRunner({});
            EXPECT_EQ(pages->currentWidget(), tab) << "after Cancel";
        }
    }
}

} // namespace
