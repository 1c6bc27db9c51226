// The main window's FlexControl item opens the assignment dialog; its OK
// restarts the knob on a real serial port (one end of a socat pair).
#include "accessories/DataModuleFlexControl.h"
#include "platform/ModalDialog.h"
#include "platform/serial/SerialComPort.h"
#include "shell/FlexControlSettings.h"
#include "tests/shell/MainFormFixture.h"
#include "tests/support/Pty.h"

#include <QComboBox>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Checks the restart by the bytes that reach the far end of the line: the knob module's opening
// commands are read first, one slot is changed through the dialog, and then the commands sent
// after OK are compared.
TEST_F(MainFormTest, KnobDialogOkRestartsTheKnobOnItsPort)
{
    QTemporaryDir dir;
    const QString knobEnd = dir.filePath(QStringLiteral("knob"));
    const QString hostEnd = dir.filePath(QStringLiteral("host"));
    QProcess socat;
    socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + knobEnd,
                                          QStringLiteral("pty,raw,echo=0,link=") + hostEnd});
    ASSERT_TRUE(socat.waitForStarted());
    // A started process has not necessarily made its links yet, so both names must exist before a
    // port is opened on them.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return QFileInfo::exists(knobEnd) && QFileInfo::exists(hostEnd); }));

    std::unique_ptr<TDMFlexControl> knob;
    // Engine() dereferences ft2k, which is null until Create() builds it, so the knob is made in
    // this hook.
    BeforeFormCreate = [&](TMainForm& f) {
        knob = std::make_unique<TDMFlexControl>(Engine());
        f.SetFlexControl(knob.get());
    };
    Create();
    knob->SetPort(hostEnd);
    knob->SetUseFlexControl(true);
    knob->IniWrite();

    platform::TSerialComPort device;
    device.Port = knobEnd;
    ASSERT_TRUE(device.Open());
    QByteArray heard;
    // Bytes may arrive in pieces, so they are appended until the whole text matches.
    device.OnRxChar = [&](int) { heard += device.Read(4096); };
    knob->Open();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return heard == "F;I111;"; })) << heard.toStdString();
    heard.clear();

    platform::SetModalRunner([](QDialog& d) {
        auto& f = dynamic_cast<TFlexControlForm&>(d);
        f.SlotCombo(12)->setCurrentIndex(3);
        f.OKButton->click();
        return f.result();
    });
    form->FlexControlAction->trigger();
    platform::SetModalRunner({});

    // Since heard was cleared, I000; comes from the restart, ahead of the same F;I111; as the
    // first opening.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return heard == "I000;F;I111;"; })) << heard.toStdString();
    EXPECT_TRUE(knob->FlexControl.Active());
    EXPECT_EQ(knob->GetOption(12), 3);
    EXPECT_TRUE(messages.empty());

    knob->Close();
    // The fixture's form would outlive the local knob it points to, so it is destroyed first.
    form.reset();
    device.Close();
    socat.terminate();
    socat.waitForFinished();
}

} // namespace
