// The whole station program on an empty configuration, as a new user meets
// it: the settings dialog answered in place of the user, then what the
// window does at once, without a restart.
#include "core/modules/DataModule.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/FTCATInterface.h"
#include "logforms/LogPanel.h"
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
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

class FirstRunTest : public ::testing::Test {
protected:
    FirstRunTest()
    {
        platform::SetMessageAnswerer([this](const platform::MessageRequest& r) {
            messages << r.text;
            return r.defaultButton;
        });
    }
    ~FirstRunTest() override
    {
        program.reset();
        platform::SetModalRunner({});
        platform::SetMessageAnswerer({});
    }

    void Start()
    {
        program = std::make_unique<TProgram>();
        timers.Advance(TMainForm::kStartTimer1Interval + TMainForm::kStartTimer2Interval);
    }
    TMainForm& Form() { return program->MainForm(); }
    QString Notice() { return Form().StatusBarPanel->StatusBarPanel5->text(); }

    // Settings, changed as the user would, then OK.
    void Settings(const std::function<void(TSettingsDlg&)>& change)
    {
        bool shown = false;
        platform::SetModalRunner([&](QDialog& d) {
            auto& dialog = dynamic_cast<TSettingsDlg&>(d);
            shown = true;
            change(dialog);
            dialog.OKButtonClick();
            return dialog.result();
        });
        Form().SettingsAction->trigger();
        platform::SetModalRunner({});
        EXPECT_TRUE(shown);
    }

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
    QApplication::setActiveWindow(&Form());
    panel->CallEdit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), panel->CallEdit);
    const auto pressReturn = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(panel->CallEdit, &press);
    };
    // Return without a call says what is missing.
    pressReturn();
    EXPECT_TRUE(panel->LogEventLabel->text().contains("type the call")) << panel->LogEventLabel->text().toStdString();

    panel->CallEdit->setText("QA1XYZ");
    ASSERT_TRUE(panel->LogQSOAction()->isEnabled()) << panel->LogQSOAction()->toolTip().toStdString();
    pressReturn();
    QFile file(logbook);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[1].startsWith("F5ABC;")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(";QA1XYZ;")) << lines[1].toStdString();
}

// The role chosen in Settings shows in the status bar at once: a client
// gets its Connect and audio buttons and no notice about a radio port.
TEST_F(FirstRunTest, ARoleChangeShowsInTheStatusBarAtOnce)
{
    Start();
    TMainStatusBar* bar = Form().StatusBarPanel;
    EXPECT_EQ(bar->StatusBarPanel0->text(), " Local");
    EXPECT_TRUE(Notice().contains("No radio port")) << Notice().toStdString();

    Settings([](TSettingsDlg& d) { d.FrameGeneral->AppTypeRadioGroup->button(2)->click(); });
    EXPECT_EQ(DM().ApplicationType(), TApplicationType::isRemoteClient);
    EXPECT_EQ(bar->StatusBarPanel0->text(), " Client");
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
    radio.SetClock([this] { return timers.Now(); });
    Start();
    ASSERT_TRUE(Notice().contains("No radio port")) << Notice().toStdString();

    Settings([&](TSettingsDlg& d) { d.ServerSide.COMPort->ComPortComboBox->SetCOMPort(radio.PortName()); });
    EXPECT_TRUE(DMFT2K().RadioComPort().Connected());
    EXPECT_EQ(Notice(), QStringLiteral(" Radio port %1 is open: waiting for the radio to answer.").arg(radio.PortName()));

    timers.Advance(TFTCATInterface::kPowerSwitchInterval);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return DMFT2K().FTCATInterface().ComState() == TComState::csConnected; }));
    EXPECT_TRUE(Notice().isEmpty()) << Notice().toStdString();
}

} // namespace
