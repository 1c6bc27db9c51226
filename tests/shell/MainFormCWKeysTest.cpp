// The CW Keyboard keys of the main window with the CW window on screen and
// the real keyer driver over a scripted port: each key does the window's
// work, and a key that cannot reach a keyer says why in the status bar.
#include "tests/shell/MainFormFixture.h"

#include "accessories/CWPanel.h"
#include "accessories/DataModuleCW.h"
#include "accessories/DataModuleMessages.h"
#include "remote/DMClient.h"
#include "shell/MainStatusBar.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/FakeWaveDevices.h"
#include "tests/support/QStringPrinter.h"
#include "widgets/RCLabel.h"
#include "widgets/RCTrackBar.h"
#include "widgets/Shape.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTest>

#include <map>

// What a key press meets before it reaches a widget: the shortcut map.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

using testsupport::WaitUntil;

namespace {

// Qt's own words when two holders in one window answer the same key.
QStringList gAmbiguous;
void TakeWarning(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (text.contains(QStringLiteral("Ambiguous shortcut")))
        gAmbiguous << text;
}

// Alt and a letter or digit, as a caption marks it with "&".
QKeySequence Mnemonic(const QString& text) { return QKeySequence::mnemonic(text); }

class MainFormCWKeysTest : public MainFormTest {
protected:
    void SetUp() override
    {
        auto p = std::make_unique<testsupport::FakeComPort>();
        port = p.get();
        cw = std::make_unique<TDMCW>(std::move(p));
        BeforeFormCreate = [this](TMainForm& f) {
            msgs = std::make_unique<TDMMessages>(Engine());
            msgs->SetCW(cw.get());
            f.SetMessages(msgs.get());
            f.SetCW(cw.get());
        };
        WriteSettings("[General]\nCompactView=1\nCWWindowVisible=1\n" + ExtraSettings);
        Create();
        timers.Advance(TMainForm::kStartTimer1Interval);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == form.get(); }));
        panel = form->CWPanel;
        ASSERT_TRUE(panel->isVisible());
        ASSERT_TRUE(panel->Ready());
        gAmbiguous.clear();
        previousHandler = qInstallMessageHandler(TakeWarning);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        form.reset();
    }

    // The local keyer, open and answering.
    void OpenKeyer()
    {
        port->Port = QStringLiteral("/dev/ttyUSB1");
        cw->Open(TApplicationType::isLocal);
        timers.Advance(TWinKeyer::kSettleMs + TWinKeyer::kCalibrateMs);
        port->Receive(QByteArray("\x55\x17", 2));
        ASSERT_TRUE(cw->WinKey.Active());
        ASSERT_TRUE(panel->KeyerOpen());
        port->ClearWritten();
    }
    bool Press(int key, Qt::KeyboardModifiers mods)
    {
        const bool taken = qt_sendShortcutOverrideEvent(form.get(), 0, key, mods, QString(), false, 1);
        qt_sendShortcutOverrideEvent(form.get(), 0, Qt::Key_unknown, Qt::NoModifier, QString(), false, 1);
        return taken;
    }
    // The keyer's "set speed" commands written since the last clear.
    QList<int> SpeedsSent() const
    {
        QList<int> out;
        for (const QByteArray& w : port->Writes)
            if (w.size() == 2 && w.at(0) == 0x02)
                out << int(uchar(w.at(1)));
        return out;
    }
    QString StatusText() const { return form->StatusBarPanel->StatusBarPanel5->text(); }
    void RadioMode(TMode Mode)
    {
        Engine().PrepareRX();
        Engine().SetModeA(Mode);
    }

    QString KeyerNotice() const { return form->StatusBarPanel->Notice(TNoticeSource::Keyer); }

    // Lines a test adds to the [General] section.
    QByteArray ExtraSettings;
    QtMessageHandler previousHandler = nullptr;
    testsupport::FakeWaveDevices devices;
    testsupport::FakeComPort* port = nullptr;
    std::unique_ptr<TDMCW> cw;
    std::unique_ptr<TDMMessages> msgs;
    TCWPanel* panel = nullptr;
};

TEST_F(MainFormCWKeysTest, SpeedKeysStepTheKeyerByTwoAndSayNothing)
{
    OpenKeyer();
    cw->WinKey.PrepareRX();
    cw->WinKey.SetSpeed(24);
    ASSERT_EQ(panel->CWSpeedBar->Position(), 24);
    port->ClearWritten();

    EXPECT_TRUE(Press(Qt::Key_F10, Qt::AltModifier));
    EXPECT_EQ(panel->CWSpeedBar->Position(), 26);
    EXPECT_EQ(cw->WinKey.Speed(), 26);
    EXPECT_EQ(SpeedsSent(), QList<int>{26});
    EXPECT_EQ(panel->CWSpeedLabel->text(), "26 WPM");

    port->ClearWritten();
    EXPECT_TRUE(Press(Qt::Key_F9, Qt::AltModifier));
    EXPECT_TRUE(Press(Qt::Key_F9, Qt::AltModifier));
    EXPECT_EQ(cw->WinKey.Speed(), 22);
    EXPECT_EQ(SpeedsSent(), (QList<int>{24, 22}));

    // The CW Keyboard menu's items are the same actions.
    port->ClearWritten();
    QMenu* menu = form->MICW->menu();
    ASSERT_NE(menu, nullptr);
    for (QAction* item : menu->actions())
        if (item->text() == "Speed Up")
            item->trigger();
    EXPECT_EQ(SpeedsSent(), QList<int>{24});

    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
    EXPECT_FALSE(StatusText().contains("keyer")) << StatusText().toStdString();
}

TEST_F(MainFormCWKeysTest, FocusKeysPutTheCaretInTheirField)
{
    const struct {
        int key;
        QWidget* field;
    } rows[] = {{Qt::Key_1, panel->CWMemo1},
                {Qt::Key_2, panel->CWMemo2},
                {Qt::Key_K, panel->CWSendEdit},
                {Qt::Key_V, panel->CWSpeedBar},
                {Qt::Key_1, panel->CWMemo1}};
    for (const auto& row : rows) {
        EXPECT_TRUE(Press(row.key, Qt::AltModifier)) << row.field->objectName().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), row.field) << row.field->objectName().toStdString();
    }
    EXPECT_TRUE(gAmbiguous.isEmpty()) << gAmbiguous.join(u'\n').toStdString();
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
}

// Whatever in the window answers a key: an action, a key of its own, a
// field's label or a button by its marked letter, a menu title. Each key
// has one holder among those that can take it now, or Qt takes none of them
// and says "Ambiguous shortcut".
TEST_F(MainFormCWKeysTest, EveryKeyOfTheWindowHasOneHolder)
{
    // A remote client's menu joins the bar as the program adds it.
    TDMClient client;
    client.AddMenuTo(form->menuBar());
    std::map<QString, QStringList> holders;
    auto hold = [&](const QKeySequence& key, const QString& who) {
        if (!key.isEmpty())
            holders[key.toString()] << who;
    };
    for (QAction* a : form->actions())
        if (a->isEnabled() && a->isVisible())
            for (const QKeySequence& k : a->shortcuts())
                hold(k, "action " + a->objectName());
    for (QShortcut* s : form->findChildren<QShortcut*>())
        if (s->isEnabled())
            hold(s->key(), "key " + s->objectName());
    for (QAction* title : form->menuBar()->actions())
        hold(Mnemonic(title->text()), "menu " + title->text());
    for (QLabel* l : form->findChildren<QLabel*>())
        if (l->buddy() && l->isVisible() && l->window() == form.get())
            hold(Mnemonic(l->text()), "label " + l->text());
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->window() == form.get())
            hold(Mnemonic(b->text()), "button " + b->objectName());

    ASSERT_FALSE(holders["Alt+K"].isEmpty()) << "the CW window's keyboard key";
    ASSERT_FALSE(holders["Esc"].isEmpty()) << "the abort key";
    for (const auto& [key, who] : holders)
        EXPECT_EQ(who.size(), 1) << key.toStdString() << ": " << who.join(", ").toStdString();
}

// Escape in the window's fields clears it and stops what the keyer still
// holds; the window's own abort key stays out of it, so it acts once.
// Escape on the speed bar only goes back to the keyboard field.
TEST_F(MainFormCWKeysTest, EscapeInTheCWWindowClearsItAndStopsTheKeyer)
{
    OpenKeyer();
    int aborts = 0;
    QObject::connect(msgs->EscapeAction, &QAction::triggered, form.get(), [&aborts] { ++aborts; });
    panel->CWMemo1->setPlainText("CQ TEST");
    for (QWidget* field : {static_cast<QWidget*>(panel->CWSendEdit), static_cast<QWidget*>(panel->CWMemo1),
                           static_cast<QWidget*>(panel->CWMemo2)}) {
        const std::string at = field->objectName().toStdString();
        EXPECT_TRUE(Press(Qt::Key_K, Qt::AltModifier)) << at;
        QTest::keyClicks(panel->CWSendEdit, "cqd");
        ASSERT_EQ(panel->CWSendEdit->text(), "CQD") << at;
        ASSERT_EQ(port->Writes, (QList<QByteArray>{"C", "Q", "D"})) << at;
        port->Receive("C"); // keyed; Q and D wait in the keyer
        ASSERT_EQ(panel->CWEchoTicker->Caption(), "C") << at;
        field->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), field) << at;
        port->ClearWritten();

        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_EQ(panel->CWSendEdit->text(), "") << at;
        EXPECT_EQ(panel->CWEchoTicker->Caption(), "") << at;
        EXPECT_EQ(port->Writes, QList<QByteArray>{QByteArray(1, 0x0A)}) << at << ": the keyer's buffer cleared";
        EXPECT_EQ(aborts, 0) << at;
        port->ClearWritten();
    }
    // The buffer's prepared text is kept for the next time.
    EXPECT_EQ(panel->CWMemo1->toPlainText(), "CQ TEST");

    EXPECT_TRUE(Press(Qt::Key_V, Qt::AltModifier));
    ASSERT_EQ(QApplication::focusWidget(), panel->CWSpeedBar);
    QTest::keyClick(panel->CWSpeedBar, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), panel->CWSendEdit);
    EXPECT_EQ(aborts, 0);

    // Elsewhere the key is the abort's.
    panel->CWSendEdit->clearFocus();
    EXPECT_TRUE(Press(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_EQ(aborts, 1);
    EXPECT_TRUE(gAmbiguous.isEmpty()) << gAmbiguous.join(u'\n').toStdString();
}

TEST_F(MainFormCWKeysTest, WithNoKeyerOpenSpeedAndMessageKeysSaySo)
{
    ASSERT_FALSE(panel->KeyerOpen());
    msgs->SetMessage(TModeType::mtCW, 1, "CQ TEST");
    RadioMode(TMode::mdCW);

    const int start = panel->CWSpeedBar->Position();
    EXPECT_TRUE(Press(Qt::Key_F10, Qt::AltModifier));
    EXPECT_EQ(panel->CWSpeedBar->Position(), start + 2);
    EXPECT_TRUE(SpeedsSent().isEmpty());
    EXPECT_EQ(StatusText(), " No keyer open: Settings > CW > WinKeyer  (+1 more)");

    form->StatusBarPanel->StatusBarPanel5->clear();
    EXPECT_TRUE(Press(Qt::Key_F1, Qt::NoModifier));
    EXPECT_EQ(StatusText(), " No keyer open: Settings > CW > WinKeyer  (+1 more)");

    // A message key that does not go to the keyer says nothing of it.
    form->StatusBarPanel->StatusBarPanel5->clear();
    RadioMode(TMode::mdUSB);
    EXPECT_TRUE(Press(Qt::Key_F1, Qt::NoModifier));
    EXPECT_FALSE(StatusText().contains("keyer")) << StatusText().toStdString();

    // Once the keyer is open the key sends, and the notice goes.
    RadioMode(TMode::mdCW);
    EXPECT_TRUE(Press(Qt::Key_F1, Qt::NoModifier));
    ASSERT_EQ(StatusText(), " No keyer open: Settings > CW > WinKeyer  (+1 more)");
    OpenKeyer();
    EXPECT_TRUE(Press(Qt::Key_F1, Qt::NoModifier));
    EXPECT_FALSE(StatusText().contains("keyer")) << StatusText().toStdString();
    // The keyer takes a message a character at a time, on its echo.
    EXPECT_TRUE(port->Writes.contains(QByteArray("C"))) << port->Written.toHex().toStdString();
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
}

// However the keyer came to be open (the settings page opens it, as a
// restart or the keyer's own retry may), the notice that it is not goes.
TEST_F(MainFormCWKeysTest, TheNoKeyerNoticeGoesWhenTheKeyerOpens)
{
    EXPECT_TRUE(Press(Qt::Key_F10, Qt::AltModifier));
    ASSERT_EQ(KeyerNotice(), "No keyer open: Settings > CW > WinKeyer");
    OpenKeyer();
    EXPECT_EQ(KeyerNotice(), "");
    EXPECT_FALSE(StatusText().contains("keyer")) << StatusText().toStdString();

    // A keyer that closes again is said at the next key that needs it.
    cw->Close();
    EXPECT_EQ(KeyerNotice(), "");
    EXPECT_TRUE(Press(Qt::Key_F10, Qt::AltModifier));
    EXPECT_EQ(KeyerNotice(), "No keyer open: Settings > CW > WinKeyer");
}

class MainFormClientCWKeysTest : public MainFormCWKeysTest {
protected:
    void SetUp() override
    {
        ExtraSettings = "ApplicationType=3\n";
        MainFormCWKeysTest::SetUp();
        cw->Open(TApplicationType::isRemoteClient);
    }
};

// On a client the keyer is the server's: its state line opens it.
TEST_F(MainFormClientCWKeysTest, TheNoKeyerNoticeGoesWhenTheServersKeyerOpens)
{
    ASSERT_FALSE(panel->KeyerOpen());
    EXPECT_TRUE(Press(Qt::Key_F10, Qt::AltModifier));
    ASSERT_EQ(KeyerNotice(), "No keyer open: Settings > CW > WinKeyer");
    cw->SetRemoteStatus(2); // an error is no keyer either
    EXPECT_EQ(KeyerNotice(), "No keyer open: Settings > CW > WinKeyer");
    cw->SetRemoteStatus(1);
    ASSERT_TRUE(panel->KeyerOpen());
    EXPECT_EQ(KeyerNotice(), "");
}

// The server's keyer, open until now, goes away: the client says so in
// the status bar and the CW window, the speed keys leave the speed alone,
// and its return passes as a message.
TEST_F(MainFormClientCWKeysTest, TheServersKeyerGoneIsSaidAndItsReturnPasses)
{
    cw->SetRemoteStatus(1);
    ASSERT_TRUE(panel->KeyerOpen());
    const int speed = panel->CWSpeedBar->Position();

    cw->SetRemoteStatus(2);
    EXPECT_EQ(KeyerNotice(), "The station's keyer went away: CW is not sent until it is back.");
    EXPECT_TRUE(panel->NoKeyerNote->isVisibleTo(panel));
    EXPECT_EQ(panel->NoKeyerNote->text(), "Station's keyer away: CW not sent");
    EXPECT_EQ(panel->WKRemoteStatusShape->toolTip(), "Remote WinKey error");
    EXPECT_TRUE(Press(Qt::Key_F10, Qt::AltModifier));
    EXPECT_EQ(panel->CWSpeedBar->Position(), speed);
    EXPECT_EQ(KeyerNotice(), "The station's keyer went away: CW is not sent until it is back.");

    cw->SetRemoteStatus(1);
    EXPECT_EQ(KeyerNotice(), "");
    EXPECT_FALSE(panel->NoKeyerNote->isVisibleTo(panel));
    EXPECT_EQ(form->StatusBarPanel->Notice(TNoticeSource::Message), "The station's keyer is back.");
    EXPECT_TRUE(Press(Qt::Key_F10, Qt::AltModifier));
    EXPECT_EQ(panel->CWSpeedBar->Position(), speed + 2);
}

// The notice of the station's keyer gone holds only while that holds: not
// once the keyer is switched off at the station, not through a dropped
// link, and not after logging in again to a station whose keyer is off.
// None of these is its return.
TEST_F(MainFormClientCWKeysTest, TheServersKeyerGoneEndsWhenItNoLongerHolds)
{
    const QString away = "The station's keyer went away: CW is not sent until it is back.";
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"switched off at the station", [&] { cw->SetRemoteStatus(0); }},
        {"link dropped", [&] { form->DoClientConnection(TConnection::conDisconnected, "Home dropped the link"); }},
        {"link dropped, logged in again, keyer off",
         [&] {
             form->DoClientConnection(TConnection::conDisconnected, "Home dropped the link");
             form->DoClientConnection(TConnection::conConnected, QString());
             cw->SetRemoteStatus(0); // the login's "WR:0|..."
         }},
    };
    for (const Case& c : cases) {
        cw->SetRemoteStatus(1);
        cw->SetRemoteStatus(2);
        ASSERT_EQ(KeyerNotice(), away) << c.name;
        c.end();
        EXPECT_EQ(KeyerNotice(), "") << c.name;
        EXPECT_FALSE(form->StatusBarPanel->Notices().contains(away)) << c.name;
        EXPECT_FALSE(form->StatusBarPanel->Notices().contains("The station's keyer is back.")) << c.name;
        EXPECT_FALSE(panel->NoKeyerNote->isVisibleTo(panel)) << c.name;
        // A key that needs it says what holds now.
        EXPECT_TRUE(Press(Qt::Key_F10, Qt::AltModifier));
        EXPECT_EQ(KeyerNotice(), "No keyer open: Settings > CW > WinKeyer") << c.name;
        form->ClearNotice(TNoticeSource::Keyer);
    }

    // Still away at the station when logged in again: said again.
    cw->SetRemoteStatus(1);
    cw->SetRemoteStatus(2);
    form->DoClientConnection(TConnection::conDisconnected, "Home dropped the link");
    form->DoClientConnection(TConnection::conDisconnected, "disconnected"); // told twice
    EXPECT_EQ(KeyerNotice(), "");
    form->DoClientConnection(TConnection::conConnected, QString());
    cw->SetRemoteStatus(2); // the login's "WR:2|..."
    EXPECT_EQ(KeyerNotice(), away);
}

} // namespace
