// The CW window offscreen on the real keyer driver over a scripted port:
// what reaches the keyer, what the window raises, and what it shows.
#include "accessories/CWPanel.h"

#include "accessories/DataModuleCW.h"
#include "remote/DMClient.h"
#include "tests/remote/RemoteTestSupport.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/FakeWaveDevices.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TextFit.h"
#include "tests/support/WidgetProbe.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "widgets/BitmapCatalogue.h"
#include "widgets/RCLabel.h"
#include "widgets/RCTrackBar.h"
#include "widgets/Shape.h"

namespace {

// Delivers the key press straight to the widget and returns once it is handled. No focus is
// needed, and no release follows.
void Type(QWidget* w, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

// Joins a real TDMCW and a real panel through a fake port and collects what the panel raises in
// chars and texts. The panel starts unshown with its keyer already set, so each test chooses
// whether showing or opening comes first.
class CWPanelTest : public ::testing::Test {
protected:
    CWPanelTest()
    {
        auto p = std::make_unique<testsupport::FakeComPort>();
        // Kept before the move: the module owns the port from the next line on, and this pointer
        // is valid only as long as cw lives.
        port = p.get();
        cw = std::make_unique<TDMCW>(std::move(p));
        // The panel is the parent of the actions and deletes them.
        for (QAction*& a : actions)
            a = new QAction(&panel);
        // The order matters to the tests: 2 moves to the send edit, 4 lowers the speed and 5
        // raises it.
        panel.SetActions(actions[0], actions[1], actions[2], actions[3], actions[4], actions[5]);
        panel.SetWinKeyer(&cw->WinKey);
        panel.OnSendChar = [this](QObject* sender, QChar c) {
            EXPECT_EQ(sender, panel.CWSendEdit);
            chars += c;
        };
        // The memo's object name goes in front, so "CWMemo1:TU" shows both the text and the buffer
        // it came from.
        panel.OnSendText = [this](QObject* sender, const QString& t) { texts << sender->objectName() + ':' + t; };
    }
    // The local keyer, open and answering.
    void OpenKeyer()
    {
        port->Port = QStringLiteral("/dev/ttyUSB1");
        cw->Open(TApplicationType::isLocal);
        // Both delays must have run out before the keyer's answer is fed in; the manual timers do
        // this without real waiting.
        timers.Advance(TWinKeyer::kSettleMs + TWinKeyer::kCalibrateMs);
        port->Receive(QByteArray("\x55\x17", 2));
        // A failed ASSERT leaves only this helper, and the calling test would still go on.
        ASSERT_TRUE(cw->WinKey.Active());
        // Drops what opening wrote, so tests see only the writes they cause.
        port->ClearWritten();
    }
    QList<QByteArray> SpeedWrites() const
    {
        QList<QByteArray> out;
        // Picks the two-byte writes that begin with 0x02, whose second byte is the speed in WPM;
        // other traffic to the keyer is ignored.
        for (const QByteArray& w : port->Writes)
            if (w.size() == 2 && w.at(0) == 0x02)
                out << w;
        return out;
    }
    QAction* SpeedDown() const { return actions[4]; }
    QAction* SpeedUp() const { return actions[5]; }

    // Declared ahead of cw and panel, so the fakes exist before either is built. Destruction runs
    // backwards: the panel goes before the module whose keyer it points to.
    testsupport::ManualTimers timers;
    testsupport::ManualClock clock;
    testsupport::FakeWaveDevices devices;
    // Not owned; see the constructor.
    testsupport::FakeComPort* port = nullptr;
    std::unique_ptr<TDMCW> cw;
    TCWPanel panel;
    QAction* actions[6] = {};
    QString chars;
    QStringList texts;
};

TEST_F(CWPanelTest, NoSpeedReachesTheKeyerBeforeTheWindowIsShown)
{
    OpenKeyer();
    // Opening reported the keyer's speed.
    const int start = cw->WinKey.Speed();
    ASSERT_EQ(panel.CWSpeedBar->Position(), start);
    SpeedDown()->trigger();
    EXPECT_EQ(panel.CWSpeedBar->Position(), start - 2);
    // The bar has moved, but an unshown panel must not pass the step on to the keyer.
    EXPECT_TRUE(SpeedWrites().isEmpty());
    EXPECT_EQ(cw->WinKey.Speed(), start);
    panel.show();
    ASSERT_TRUE(panel.Ready());
    SpeedDown()->trigger();
    EXPECT_EQ(cw->WinKey.Speed(), start - 4);
    // Exactly one write, carrying the final speed: the step made before showing is not sent
    // afterwards, though it counts in the position.
    EXPECT_EQ(SpeedWrites(), QList<QByteArray>{QByteArray(1, char(0x02)) + char(start - 4)});
    EXPECT_EQ(panel.CWSpeedLabel->text(), QStringLiteral("%1 WPM").arg(start - 4));
}

TEST_F(CWPanelTest, SpeedActionsStepByTwoWithinTheRange)
{
    panel.show();
    OpenKeyer();
    // SetSpeed after PrepareRX stands for a speed reported by the keyer rather than one to be sent
    // to it.
    cw->WinKey.PrepareRX();
    cw->WinKey.SetSpeed(39);
    ASSERT_EQ(panel.CWSpeedBar->Position(), 39);
    // A full step of two would reach 41, so the bar stops at its maximum of 40.
    SpeedUp()->trigger();
    EXPECT_EQ(panel.CWSpeedBar->Position(), 40);
    port->ClearWritten();
    // At the maximum: nothing moves, nothing is sent.
    SpeedUp()->trigger();
    EXPECT_EQ(panel.CWSpeedBar->Position(), 40);
    EXPECT_TRUE(port->Writes.isEmpty());
}

TEST_F(CWPanelTest, KeyerSpeedEventsMoveTheBarAndSendNothingBack)
{
    panel.show();
    OpenKeyer();
    // Six steps of two take 12 off the speed. It has to end below 20, or the new minimum would
    // have nothing to clamp.
    for (int i = 0; i < 6; ++i)
        SpeedDown()->trigger();
    ASSERT_LT(cw->WinKey.Speed(), 20);
    // The keyer's minimum rises behind the window's back, then it reports
    // a speed: the bar's new minimum must not send its clamp to the keyer.
    panel.SetWinKeyer(nullptr);
    // With the panel detached it does not hear of the new minimum and first meets it along with
    // the next speed.
    cw->WinKey.SetMinWPM(20);
    panel.SetWinKeyer(&cw->WinKey);
    port->ClearWritten();
    cw->WinKey.PrepareRX();
    cw->WinKey.SetSpeed(25);
    EXPECT_EQ(panel.CWSpeedBar->Min(), 20);
    EXPECT_EQ(panel.CWSpeedBar->Position(), 25);
    EXPECT_EQ(panel.CWSpeedLabel->text(), QStringLiteral("25 WPM"));
    // A clamp sent back would appear here as a write of 20.
    EXPECT_TRUE(port->Writes.isEmpty());
    EXPECT_EQ(cw->WinKey.Speed(), 25);

    // A new maximum lands before the position.
    cw->WinKey.SetMaxWPM(30);
    ASSERT_EQ(panel.CWSpeedBar->Max(), 30);
    // The same trick at the upper end: the bar still has 30 as its maximum when 33 arrives.
    // Setting the position first would clamp it to 30.
    panel.SetWinKeyer(nullptr);
    cw->WinKey.SetMaxWPM(35);
    panel.SetWinKeyer(&cw->WinKey);
    cw->WinKey.PrepareRX();
    cw->WinKey.SetSpeed(33);
    EXPECT_EQ(panel.CWSpeedBar->Max(), 35);
    EXPECT_EQ(panel.CWSpeedBar->Position(), 33);
    EXPECT_TRUE(port->Writes.isEmpty());
    EXPECT_TRUE(panel.CWSpeedBar->toolTip().startsWith(QStringLiteral("33 WPM (Speed pot ")));
}

TEST_F(CWPanelTest, KeyerSpeedDuringADragWaitsForTheRelease)
{
    panel.show();
    OpenKeyer();
    cw->WinKey.SetSynchronizeSpeed(2); // the speed pot sets the speed
    port->ClearWritten();
    widgets::TRCTrackBar& bar = *panel.CWSpeedBar;
    const int start = bar.Position();
    // The test proves something only if the pot's speed differs from the one shown.
    ASSERT_NE(start, 33);
    const widgets::TBarRect t = bar.ThumbRect();
    // Pressing the middle of the thumb starts a drag without moving it.
    const QPoint thumb((t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2);
    probe::SendMouse(bar, QEvent::MouseButtonPress, thumb, Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(bar.Sliding());

    // The low bits hold 23 and the keyer reads them as 33, ten more.
    port->Receive(QByteArray(1, char(0x80 | 23))); // turned to 33 WPM
    ASSERT_EQ(cw->WinKey.Speed(), 33);
    EXPECT_EQ(bar.Position(), start) << "the thumb stays under the hand";
    EXPECT_EQ(bar.ThumbRect(), t);

    // Released where it was pressed, so the drag itself changes nothing and the waiting speed of
    // 33 takes over.
    probe::SendMouse(bar, QEvent::MouseButtonRelease, thumb, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(bar.Position(), 33);
    EXPECT_EQ(panel.CWSpeedLabel->text(), QStringLiteral("33 WPM"));
    EXPECT_EQ(cw->WinKey.Speed(), 33);
    EXPECT_TRUE(SpeedWrites().isEmpty()) << "the pot's speed is not sent back";
}

TEST_F(CWPanelTest, EnterSendsEachLineOfABufferThenEmptiesItWhenChecked)
{
    panel.CWMemo1->setPlainText(QStringLiteral("CQ CQ\nDE XX1AA\n"));
    Type(panel.CWMemo1, Qt::Key_Return, QStringLiteral("\r"));
    // The final line break leaves an empty last line, which is not sent: two texts and not three.
    EXPECT_EQ(texts, (QStringList{"CWMemo1:CQ CQ", "CWMemo1:DE XX1AA"}));
    // The delete box is unchecked at this point, so the buffer keeps its text.
    EXPECT_FALSE(panel.CWMemo1->toPlainText().isEmpty());

    texts.clear();
    panel.CWDeleteCheckBox->setChecked(true);
    panel.CWMemo2->setPlainText(QStringLiteral("TU\n5NN"));
    // The Enter key of the number pad must act just like Return.
    Type(panel.CWMemo2, Qt::Key_Enter, QStringLiteral("\r"));
    EXPECT_EQ(texts, (QStringList{"CWMemo2:TU", "CWMemo2:5NN"}));
    EXPECT_TRUE(panel.CWMemo2->toPlainText().isEmpty());
    // Letters typed in a buffer become capitals.
    Type(panel.CWMemo2, Qt::Key_Q, QStringLiteral("q"));
    // The buffer was emptied above, so the whole text is the one letter typed.
    EXPECT_EQ(panel.CWMemo2->toPlainText(), QStringLiteral("Q"));
}

TEST_F(CWPanelTest, KeyboardModeSendsEveryKeyAtOnce)
{
    struct Key {
        int key;
        QString text;
    } keys[] = {
        {Qt::Key_A, "a"}, {0, QString(QChar(0xE4))}, {0, QString(QChar(0xF6))}, {0, QString(QChar(0xFC))},
        {Qt::Key_Return, "\r"}, {Qt::Key_Enter, "\n"}, {Qt::Key_Question, "?"}, {Qt::Key_5, "5"},
    };
    // Three entries carry no key code, so the panel has to go by the text of the event. Return and
    // Enter add nothing: eight presses give six characters.
    for (const Key& k : keys)
        Type(panel.CWSendEdit, k.key, k.text);
    // 0xC4, 0xD6 and 0xDC are the capitals of 0xE4, 0xF6 and 0xFC in the list above.
    const QString expected = QStringLiteral("A") + QChar(0xC4) + QChar(0xD6) + QChar(0xDC) + QStringLiteral("?5");
    EXPECT_EQ(chars, expected);
    EXPECT_EQ(panel.CWSendEdit->text(), expected);
    // Escape clears the edit and the echo line, and sends nothing.
    panel.CWEchoTicker->AddCharacter(QLatin1Char('E'));
    Type(panel.CWSendEdit, Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_TRUE(panel.CWSendEdit->text().isEmpty());
    // One character was put there just before, so this shows that Escape really cleared the line.
    EXPECT_TRUE(panel.CWEchoTicker->Caption().isEmpty());
    EXPECT_EQ(chars, expected);
}

TEST_F(CWPanelTest, EchoLineMarksPausesAndScrollsOffToTheLeft)
{
    TCWPanelTicker& t = *panel.CWEchoTicker;
    t.AddCharacter(QLatin1Char('C'));
    // One millisecond under the limit gives no space between C and Q; the full 2000 ms below puts
    // one before D.
    clock.Advance(1999);
    t.AddCharacter(QLatin1Char('Q'));
    clock.Advance(2000);
    t.AddCharacter(QLatin1Char('D'));
    EXPECT_EQ(t.Caption(), QStringLiteral("CQ D"));

    // The line draws with a margin of 2 px on each side.
    const int room = t.width() - 4;
    // The last letter has i = 99, and 99 % 26 = 21 is V, so the newest letters are T, U and V.
    for (int i = 0; i < 100; ++i)
        t.AddCharacter(QChar(u'A' + i % 26));
    const QFontMetrics metrics(t.font());
    EXPECT_LE(metrics.horizontalAdvance(t.Caption()), room);
    // Together with the check above this shows that no more was cut than needed: the text fits,
    // but one more X would not.
    EXPECT_GT(metrics.horizontalAdvance(t.Caption() + u'X'), room);
    EXPECT_TRUE(t.Caption().endsWith(QStringLiteral("TUV")));
}

// Commas, semicolons and the tail of Q reach below the line: the echo line
// must show them whole with the fonts this system has.
TEST_F(CWPanelTest, EchoLineShowsItsLettersWhole)
{
    panel.show();
    TCWPanelTicker& t = *panel.CWEchoTicker;
    for (QChar c : QStringLiteral("TU + DE Q, J;"))
        t.AddCharacter(c);
    const QFontMetrics metrics(t.font());
    // Drawn from 2 px in and cut 2 px short of each edge.
    EXPECT_GE(t.height() - 4, metrics.height());
    // bottom() is the last row inside the rectangle, hence height() - 1.
    EXPECT_LE(t.geometry().bottom(), panel.height() - 1) << "inside the window";
    auto found = testsupport::UnreadableTexts(panel);
    EXPECT_TRUE(found.empty()) << testsupport::Describe(found).toStdString();

    // The check sees the echo line: one pixel short of its font, it says so.
    t.setFixedHeight(metrics.height() + 3);
    found = testsupport::UnreadableTexts(panel);
    // An ASSERT, because found[0] is read next.
    ASSERT_EQ(found.size(), 1u) << testsupport::Describe(found).toStdString();
    EXPECT_EQ(found[0].where, QStringLiteral("CWEchoTicker"));
    EXPECT_EQ(found[0].text, QStringLiteral("TU + DE Q, J;"));
}

// Both ways a keyed character comes: the local keyer's own echo on its
// port, and the server's keyer as a client is told of it.
TEST_F(CWPanelTest, KeyedCharactersReachTheEchoLineThroughTheKeyer)
{
    // Answers the module's connection question with yes, as the test has no radio.
    cw->CATConnected = [] { return true; };
    OpenKeyer();
    cw->CWSendText(QStringLiteral("tu"));
    EXPECT_EQ(panel.CWEchoTicker->Caption(), QString()) << "not keyed yet";
    // The text went out in lower case; the capitals shown come from the bytes the port returns.
    port->Receive("T");
    port->Receive("U");
    EXPECT_EQ(panel.CWEchoTicker->Caption(), QStringLiteral("TU"));

    // The remote echo goes on behind the local characters, in the same line.
    cw->WinKey.RemoteEcho(QLatin1Char('K'));
    EXPECT_EQ(panel.CWEchoTicker->Caption(), QStringLiteral("TUK"));
}

TEST_F(CWPanelTest, LampsFollowTheKeyerAndTheModuleStillHearsItsStatus)
{
    std::vector<uint8_t> moduleHeard;
    // Set before opening, so the status reported while opening is caught. It would stay empty if
    // the panel had taken the keyer's status for itself alone.
    cw->OnWKStatus = [&](uint8_t s) { moduleHeard.push_back(s); };
    panel.show();
    OpenKeyer();
    EXPECT_EQ(panel.WKStatusShape->BrushColor(), QColor(0, 255, 0));
    EXPECT_EQ(panel.WKStatusShape->toolTip(), QStringLiteral("Local WinKey is open"));
    EXPECT_FALSE(moduleHeard.empty());
    EXPECT_EQ(moduleHeard.back(), uint8_t(TWKStatus::wksOpen));
    // The panel is visible, so this shows that the remote lamp is hidden on its own account.
    EXPECT_FALSE(panel.WKRemoteStatusShape->isVisible());
}

TEST_F(CWPanelTest, OnAClientTheRemoteLampShowsTheServersKeyer)
{
    remotetest::StationInMemory station;
    TDMClient client;
    TNeighbourModules m;
    m.Keyer = cw.get();
    // Gives the client the keyer that the panel watches; through it the server's message reaches
    // the lamp.
    client.SetModules(m);
    panel.SetApplicationType(TApplicationType::isRemoteClient);
    panel.show();
    EXPECT_TRUE(panel.WKRemoteStatusShape->isVisible());
    // Grey until the server has reported its keyer.
    EXPECT_EQ(panel.WKRemoteStatusShape->BrushColor(), QColor(97, 97, 97));
    // Fed in as if it came from the server. Its 35 and the first 28 or the second reappear below
    // as the bar's maximum and position.
    client.RemoteClientHandleInput(QStringLiteral("WR:1|1|10|35|28|28;"));
    EXPECT_EQ(panel.WKRemoteStatusShape->BrushColor(), QColor(0, 255, 0));
    EXPECT_EQ(panel.WKRemoteStatusShape->toolTip(), QStringLiteral("Remote WinKey is open"));
    EXPECT_EQ(panel.CWSpeedBar->Max(), 35);
    EXPECT_EQ(panel.CWSpeedBar->Position(), 28);
    panel.SetApplicationType(TApplicationType::isLocal);
    EXPECT_FALSE(panel.WKRemoteStatusShape->isVisible());
}

TEST_F(CWPanelTest, FocusActionsAndLabelColours)
{
    panel.show();
    panel.activateWindow();
    actions[2]->trigger();
    // Offscreen the window may not become active, and then no widget has the focus; that is
    // accepted too.
    EXPECT_TRUE(panel.CWSendEdit->hasFocus() || QApplication::focusWidget() == nullptr);
    // Sent by hand, so the colours are tested even where the platform gives no focus.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(panel.CWSendEdit, &in);
    EXPECT_EQ(panel.KeyboardModeLabel->FontColor(), QColor(255, 255, 153));
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(panel.CWSendEdit, &out);
    EXPECT_EQ(panel.KeyboardModeLabel->FontColor(), QColor(192, 192, 192));
    // Entering a buffer selects its first line.
    panel.CWMemo1->setPlainText(QStringLiteral("FIRST\nSECOND"));
    // sendEvent does not take ownership, so the event on the stack can be used again.
    QApplication::sendEvent(panel.CWMemo1, &in);
    EXPECT_EQ(panel.CWMemo1->textCursor().selectedText(), QStringLiteral("FIRST"));
}

TEST_F(CWPanelTest, TheWindowKeepsItsHeightAndItsPicture)
{
    // The height is fixed, while the width is only held to a minimum.
    EXPECT_EQ(panel.height(), TCWPanel::kHeight);
    EXPECT_GE(panel.width(), TCWPanel::kWidth);
    EXPECT_TRUE(widgets::TBitmapCatalogue::Contains(QStringLiteral("CWMSG_BUTTONPANEL")));
    EXPECT_EQ(widgets::TBitmapCatalogue::Get(QStringLiteral("CWMSG_BUTTONPANEL")).size(), QSize(56, 175));
}

} // namespace
