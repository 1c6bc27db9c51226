// The knob's assignment dialog on the knob module with a fake port and a
// settings file of its own.
#include "accessories/DataModuleFlexControl.h"
#include "core/modules/DataModuleIni.h"
#include "core/FTCATInterface.h"
#include "platform/MessageBox.h"
#include "shell/FlexControlSettings.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TempFolders.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// Gives the raw bytes, so comparing two reads shows any change in the file, even in order or
// spacing.
QByteArray ReadFile(const QString& Path)
{
    QFile f(Path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

class FlexControlFormTest : public ::testing::Test {
protected:
    FlexControlFormTest()
    {
        ini.Open(path);
        // The knob module takes ownership of the fake port. The plain pointer is kept to steer and
        // inspect it, and is valid only as long as the knob lives.
        auto p = std::make_unique<testsupport::FakeComPort>();
        port = p.get();
        knob = std::make_unique<TDMFlexControl>(engine, std::move(p));
        knob->SetPort(QStringLiteral("/dev/ttyACM0"));
        knob->SetUseFlexControl(true);
        // Option 9 and factor 27 differ on purpose from what the Defaults button gives, 10 and 31,
        // so the tests can tell stored values from defaults.
        knob->SetOption(4, 9);
        knob->SetAcceleratedTuningFactor(27);
        knob->IniWrite();
        // Brings the file up to date, so that a test can read it as its starting point.
        ini.Update();
        knob->Open();
        platform::SetMessageAnswerer([this](const platform::MessageRequest& r) {
            messages << r.text;
            return platform::mbOK;
        });
    }
    ~FlexControlFormTest() override { platform::SetMessageAnswerer({}); }

    testsupport::ManualTimers timers;
    testsupport::TempFolders folders;
    // Initialised from folders, so it has to stay below it. In the same way the engine stands
    // above the knob, which is built on it and must be destroyed first.
    QString path = folders.Root() + "/Mavrotel.ini";
    TDMIni ini;
    TFTCATInterface engine;
    testsupport::FakeComPort* port = nullptr;
    std::unique_ptr<TDMFlexControl> knob;
    QStringList messages;
};

// The function is static, so no dialog or knob is needed. The step falls as the factor grows, from
// 14260 at 23 to 245 at 40.
TEST(FlexControlFormMath, MaxTuningStepRoundsTiesToEven)
{
    struct Row {
        int factor, step;
    };
    for (Row r : {Row{23, 14260}, Row{31, 1208}, Row{40, 245}, Row{30, 1530}})
        EXPECT_EQ(TFlexControlForm::MaxTuningStep(r.factor), r.step) << r.factor;
}

TEST_F(FlexControlFormTest, ShowsTheSlotsAndTheFactor)
{
    TFlexControlForm form(*knob);
    // Slots count from 1 up to and including kSlots. The index in each combo box is the option
    // number itself, so the list must keep the order of ButtonOptions().
    for (int slot = 1; slot <= TFlexControlForm::kSlots; ++slot) {
        EXPECT_EQ(form.SlotCombo(slot)->count(), knob->ButtonOptions().size());
        EXPECT_EQ(form.SlotCombo(slot)->currentIndex(), knob->GetOption(slot)) << slot;
    }
    EXPECT_EQ(form.SpinEdit1->value(), 27);
    // The label follows the spin box at once, and 245 is the step the table above gives for factor
    // 40.
    form.SpinEdit1->setValue(40);
    EXPECT_EQ(form.Label1->text(), QStringLiteral("245"));
}

TEST_F(FlexControlFormTest, DefaultsThenCancelChangesNothing)
{
    const QByteArray before = ReadFile(path);
    // The fixture has already opened the port, so the counts are compared with these values and
    // not with zero.
    const int opens = port->OpenCalls, closes = port->CloseCalls;
    {
        // The block destroys the form before the checks, so anything its destructor might do is
        // covered as well.
        TFlexControlForm form(*knob);
        form.DefaultsButton->click();
        // Defaults fills only the form: slot 4 shows 10 while the knob still holds 9, as the
        // checks after the block confirm.
        EXPECT_EQ(form.SlotCombo(4)->currentIndex(), 10);
        EXPECT_EQ(form.SpinEdit1->value(), 31);
        form.CancelButton->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    // Flushes the settings first. A write by Cancel that was still held in memory would otherwise
    // not show in the file comparison.
    ini.Update();
    EXPECT_EQ(knob->GetOption(4), 9);
    EXPECT_EQ(knob->AcceleratedTuningFactor(), 27);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(port->OpenCalls, opens);
    EXPECT_EQ(port->CloseCalls, closes);
}

TEST_F(FlexControlFormTest, OkStoresWritesAndReopensTheKnob)
{
    // Drops what the fixture's own Open() sent, so Written holds only the traffic caused by OK.
    port->ClearWritten();
    const int opens = port->OpenCalls, closes = port->CloseCalls;
    TFlexControlForm form(*knob);
    form.SlotCombo(12)->setCurrentIndex(3);
    form.SpinEdit1->setValue(35);
    form.OKButton->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(port->CloseCalls, closes + 1);
    EXPECT_EQ(port->OpenCalls, opens + 1);
    // Goodbye to the LEDs on close, then the start commands on open.
    EXPECT_EQ(port->Written, QByteArrayLiteral("I000;F;I111;"));
    EXPECT_TRUE(knob->FlexControl.Active());
    EXPECT_EQ(knob->GetOption(12), 3);
    EXPECT_EQ(knob->AcceleratedTuningFactor(), 35);
    EXPECT_TRUE(messages.isEmpty());

    // The section was written: a fresh read gives the same.
    platform::TMemIniFile copy;
    knob->IniWrite(copy);
    // A second module on a port of its own. No setter is called on it, so 3 and 35 can only come
    // from IniRead().
    TDMFlexControl fresh(engine, std::make_unique<testsupport::FakeComPort>());
    fresh.IniRead();
    EXPECT_EQ(fresh.GetOption(12), 3);
    EXPECT_EQ(fresh.AcceleratedTuningFactor(), 35);
}

TEST_F(FlexControlFormTest, AKnobThatDoesNotComeBackIsReportedWithItsPort)
{
    // Set after the fixture has opened the port, so it is the reopening on OK that fails.
    port->OpenResult = false;
    TFlexControlForm form(*knob);
    form.OKButton->click();
    EXPECT_FALSE(knob->FlexControl.Active());
    // Exactly one message is expected, and the test stops otherwise, since the lines below index
    // into the list. The text must name the port and carry the port's own error.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("/dev/ttyACM0")));
    EXPECT_TRUE(messages[0].contains(port->OpenError)) << messages[0].toStdString();
}

} // namespace
