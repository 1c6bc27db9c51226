// The station's main window at its first width on a 1366x768 screen, with
// the keyer on the program's real serial port and a simulated keyer behind
// a pseudo-terminal reached through a link: the keyer unplugged and
// plugged in again while the program runs.
#include "tests/shell/MainFormFixture.h"

#include "accessories/CWPanel.h"
#include "accessories/DataModuleCW.h"
#include "accessories/DataModuleDVK.h"
#include "accessories/DataModuleFlexControl.h"
#include "accessories/DataModuleMessages.h"
#include "shell/MainStatusBar.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/FakeSoundPlayer.h"
#include "tests/support/FakeWaveDevices.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SimulatedKeyer.h"
#include "tests/support/TextFit.h"
#include "widgets/RCLabel.h"
#include "widgets/RCTrackBar.h"
#include "widgets/Shape.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

// What a key press meets before it reaches a widget: the shortcut map.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

using testsupport::WaitUntil;

namespace {

class MainFormKeyerPortTest : public MainFormTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(links.isValid());
        link = links.filePath(QStringLiteral("ttyUSB-keyer"));
        QString why;
        ASSERT_TRUE(first.OpenPty(&why, link)) << why.toStdString();
        cw = std::make_unique<TDMCW>();
        cw->WinKeyComPort().Port = link;
        BeforeFormCreate = [this](TMainForm& f) {
            msgs = std::make_unique<TDMMessages>(Engine());
            msgs->SetCW(cw.get());
            f.SetMessages(msgs.get());
            f.SetCW(cw.get());
        };
        WriteSettings("[General]\nCWWindowVisible=1\n");
        Create({}, 1366);
        timers.Advance(TMainForm::kStartTimer1Interval);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == form.get(); }));
        panel = form->CWPanel;
        cw->Open(TApplicationType::isLocal);
        ASSERT_TRUE(RunUntil([&] { return cw->WinKey.Active(); }));
        ASSERT_TRUE(panel->KeyerOpen());
        Engine().PrepareRX();
        Engine().SetModeA(TMode::mdCW);
    }
    void TearDown() override { form.reset(); }

    // Fake time runs in small steps while the line answers in real time.
    bool RunUntil(const std::function<bool()>& done)
    {
        for (int ms = 0; ms <= 20000; ms += 10) {
            if (WaitUntil(done, 5))
                return true;
            timers.Advance(10);
        }
        return done();
    }
    bool Press(int key, Qt::KeyboardModifiers mods)
    {
        const bool taken = qt_sendShortcutOverrideEvent(form.get(), 0, key, mods, QString(), false, 1);
        qt_sendShortcutOverrideEvent(form.get(), 0, Qt::Key_unknown, Qt::NoModifier, QString(), false, 1);
        return taken;
    }
    TMainStatusBar& Bar() { return *form->StatusBarPanel; }

    QTemporaryDir links;
    QString link;
    testsupport::FakeWaveDevices devices;
    testsupport::SimulatedKeyer first;
    std::unique_ptr<TDMCW> cw;
    std::unique_ptr<TDMMessages> msgs;
    TCWPanel* panel = nullptr;
};

} // namespace

// Said in the status bar and the CW window as soon as the port closes, with
// the port's name and why; F1 and the speed keys are refused in those words
// while it is away; the keyer back is found, said in passing and keys the
// next message without a restart.
TEST_F(MainFormKeyerPortTest, AKeyerUnpluggedIsSaidRefusedAndUsedAgainWhenBack)
{
    msgs->SetMessage(TModeType::mtCW, 1, "CQ TEST");
    const int speed = panel->CWSpeedBar->Position();

    first.HangUp();
    ASSERT_TRUE(WaitUntil([&] { return !cw->WinKeyComPort().Connected(); }, 2000));
    const QString whole =
        "Lost keyer port " + link + ": the device went away. CW is not sent; trying again every 3 s.";
    const QStringList forms{whole, "Keyer port " + link + " lost: CW is not sent, trying again every 3 s",
                            "Keyer lost: CW is not sent, trying again every 3 s", "Keyer lost: CW not sent"};
    EXPECT_EQ(Bar().Notice(TNoticeSource::Keyer), whole);
    // With no radio port chosen, that is said too.
    EXPECT_EQ(testsupport::NotLongestFormThatFits(*Bar().StatusBarPanel5, forms, " ", "  (+1 more)"), "");
    EXPECT_TRUE(Bar().StatusBarPanel5->toolTip().startsWith(whole + "\n")) << Bar().StatusBarPanel5->toolTip().toStdString();
    const auto found = testsupport::UnreadableTexts(Bar());
    EXPECT_TRUE(found.empty()) << testsupport::Describe(found).toStdString();
    EXPECT_EQ(panel->WKStatusShape->toolTip(),
              "Local WinKey error: port " + link + " lost (the device went away), trying again every 3 s");
    EXPECT_TRUE(panel->NoKeyerNote->isVisibleTo(panel));
    EXPECT_EQ(panel->NoKeyerNote->text(), "Keyer lost: CW is not sent");
    EXPECT_LE(panel->NoKeyerNote->sizeHint().width(), panel->NoKeyerNote->width()) << "readable whole";

    // A spot said since hides nothing from the keys that need the keyer.
    form->ShowNotice(TNoticeSource::Message, "DX de QX2BB: VK2ABC 14025.0 CQ");
    EXPECT_TRUE(Press(Qt::Key_F1, Qt::NoModifier));
    EXPECT_EQ(testsupport::NotLongestFormThatFits(*Bar().StatusBarPanel5, forms, " ", "  (+2 more)"), "");
    EXPECT_EQ(cw->WinKey.TXBufferCount(), 0);
    form->ShowNotice(TNoticeSource::Message, "DX de QX2BB: VK2ABC 14026.0 CQ");
    EXPECT_TRUE(Press(Qt::Key_F10, Qt::AltModifier));
    EXPECT_EQ(testsupport::NotLongestFormThatFits(*Bar().StatusBarPanel5, forms, " ", "  (+2 more)"), "");
    EXPECT_EQ(panel->CWSpeedBar->Position(), speed);
    EXPECT_EQ(cw->WinKey.Speed(), speed);

    testsupport::SimulatedKeyer second;
    QString why;
    ASSERT_TRUE(second.OpenPty(&why, link)) << why.toStdString();
    timers.Advance(TWinKeyer::kRetryMs);
    ASSERT_TRUE(RunUntil([&] { return cw->WinKey.Active(); })) << cw->WinKeyPortError().toStdString();
    EXPECT_EQ(Bar().Notice(TNoticeSource::Keyer), "");
    EXPECT_EQ(Bar().Notice(TNoticeSource::Message), "Keyer port " + link + " open again.");
    EXPECT_EQ(panel->WKStatusShape->toolTip(), "Local WinKey is open");
    EXPECT_FALSE(panel->NoKeyerNote->isVisibleTo(panel));

    EXPECT_TRUE(Press(Qt::Key_F1, Qt::NoModifier));
    ASSERT_TRUE(RunUntil([&] { return second.Keyed().size() >= 7; })) << second.Keyed().toStdString();
    EXPECT_EQ(second.Keyed(), QByteArray("CQ TEST"));
    EXPECT_EQ(first.Keyed(), QByteArray(""));
    EXPECT_EQ(Bar().Notice(TNoticeSource::Keyer), "");
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
}

// Closed while its port is away (a role change): what was said of the loss
// goes, and the keyer is not tried again.
TEST_F(MainFormKeyerPortTest, AKeyerClosedWhileAwayEndsItsNotice)
{
    first.HangUp();
    ASSERT_TRUE(WaitUntil([&] { return !cw->WinKeyComPort().Connected(); }, 2000));
    ASSERT_FALSE(Bar().Notice(TNoticeSource::Keyer).isEmpty());
    cw->Close();
    EXPECT_EQ(Bar().Notice(TNoticeSource::Keyer), "");

    testsupport::SimulatedKeyer second;
    QString why;
    ASSERT_TRUE(second.OpenPty(&why, link)) << why.toStdString();
    timers.Advance(3 * TWinKeyer::kRetryMs);
    EXPECT_FALSE(cw->WinKeyComPort().Connected()) << "tried again after it was closed";
    EXPECT_EQ(Bar().Notice(TNoticeSource::Keyer), "");
}

namespace {

class MainFormKnobRouterTest : public MainFormTest {
protected:
    // The window goes first: it holds the modules' events.
    void TearDown() override { form.reset(); }

    // Both ports open on fakes, the knob's on /dev/ttyACM0, the router's on
    // /dev/ttyUSB2.
    void CreateWithBoth(testsupport::FakeComPort*& KnobLine, testsupport::FakeComPort*& RouterLine)
    {
        auto knobPort = std::make_unique<testsupport::FakeComPort>();
        KnobLine = knobPort.get();
        auto routerPort = std::make_unique<testsupport::FakeComPort>();
        RouterLine = routerPort.get();
        router = std::make_unique<TDMDVK>(std::move(routerPort), nullptr, std::make_unique<testsupport::FakeSoundPlayer>());
        BeforeFormCreate = [&](TMainForm& f) {
            knob = std::make_unique<TDMFlexControl>(Engine(), std::move(knobPort));
            f.SetFlexControl(knob.get());
            f.SetDVK(router.get());
        };
        Create({}, 1366);
        knob->SetPort("/dev/ttyACM0");
        knob->SetUseFlexControl(true);
        knob->Open();
        ASSERT_TRUE(knob->FlexControl.Active());
        RouterLine->Port = "/dev/ttyUSB2";
        ASSERT_TRUE(router->MicroHamInterfaceOpen(TApplicationType::isLocal));
    }

    std::unique_ptr<TDMFlexControl> knob;
    std::unique_ptr<TDMDVK> router;
};

} // namespace

// The knob's and the router's ports gone while open: each is said with its
// port and why, holds until the port is back, and its return passes.
TEST_F(MainFormKnobRouterTest, AKnobOrRouterPortGoneIsSaidUntilItIsBack)
{
    testsupport::FakeComPort* knobPort = nullptr;
    testsupport::FakeComPort* routerPort = nullptr;
    CreateWithBoth(knobPort, routerPort);
    testsupport::FakeComPort& knobLine = *knobPort;
    testsupport::FakeComPort& routerLine = *routerPort;
    TMainStatusBar& bar = *form->StatusBarPanel;

    const struct {
        const char* what;
        testsupport::FakeComPort& line;
        TNoticeSource source;
        const char* lost;
        const char* back;
    } rows[] = {
        {"knob", knobLine, TNoticeSource::Knob,
         "Lost FlexControl port /dev/ttyACM0: the device went away. Trying again every 3 s.",
         "FlexControl port /dev/ttyACM0 open again."},
        {"router", routerLine, TNoticeSource::Router,
         "Lost router port /dev/ttyUSB2: the device went away. Voice messages are not played; trying again every 3 s.",
         "Router port /dev/ttyUSB2 open again."},
    };
    for (const auto& row : rows) {
        row.line.Close();
        row.line.RaiseError("Lost the connection to " + row.line.Port + " (the device went away)");
        EXPECT_EQ(bar.Notice(row.source), row.lost) << row.what;
        row.line.OpenResult = false;
        timers.Advance(3000);
        EXPECT_FALSE(bar.Notice(row.source).isEmpty()) << row.what << ": still away";
        row.line.OpenResult = true;
        timers.Advance(3000);
        EXPECT_TRUE(row.line.Connected()) << row.what;
        EXPECT_EQ(bar.Notice(row.source), "") << row.what;
        EXPECT_EQ(bar.Notice(TNoticeSource::Message), row.back) << row.what;
    }
}

// A knob or router switched off while its port is away: what was said of
// the loss goes, and the port is not tried again.
TEST_F(MainFormKnobRouterTest, AKnobOrRouterClosedWhileAwayEndsItsNotice)
{
    testsupport::FakeComPort* knobLine = nullptr;
    testsupport::FakeComPort* routerLine = nullptr;
    CreateWithBoth(knobLine, routerLine);
    TMainStatusBar& bar = *form->StatusBarPanel;
    const struct {
        const char* what;
        testsupport::FakeComPort& line;
        TNoticeSource source;
        std::function<void()> close;
    } rows[] = {
        {"knob", *knobLine, TNoticeSource::Knob, [&] { knob->Close(); }},
        {"router", *routerLine, TNoticeSource::Router, [&] { router->Close(); }},
    };
    for (const auto& row : rows) {
        row.line.Close();
        row.line.RaiseError("Lost the connection to " + row.line.Port + " (the device went away)");
        ASSERT_FALSE(bar.Notice(row.source).isEmpty()) << row.what;
        row.close();
        EXPECT_EQ(bar.Notice(row.source), "") << row.what;
        row.line.OpenResult = true;
        timers.Advance(3000);
        EXPECT_FALSE(row.line.Connected()) << row.what << ": tried again after it was closed";
        EXPECT_EQ(bar.Notice(row.source), "") << row.what;
    }
}
