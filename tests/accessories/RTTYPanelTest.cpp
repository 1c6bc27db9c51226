// The RTTY window offscreen: the transmit edit's key filter and live
// sending, the Enter text, word picking, MaxLines, the meter's click and
// text held back during a mouse selection.
#include "accessories/RTTYPanel.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReturnClosesADialog.h"
#include "tests/support/TextFit.h"
#include "tests/support/WidgetProbe.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Feeds key, mouse and focus events to a shown TRTTYPanel and records what its callbacks hand out:
// live characters and transmit requests in sent, whole messages in messages, picked words in
// picked. The engine's side is played by calling SetPTT, SetConnected, SetRXText and the level
// setters, because the panel asks for a change through a callback and shows it once it is
// reported. The PTT state decides what a key does: off, text collects in the edit until Enter; on,
// each accepted character goes out at once. Held text is released by advancing the manual timers.
class RTTYPanelTest : public ::testing::Test {
protected:
    RTTYPanelTest()
    {
        panel.OnMMTTYSend = [this](const QString& t) { sent << t; };
        panel.OnMMTTYSendMessage = [this](const QString& t) { messages << t; };
        // Goes into the same list as the characters, so a test can check whether the key request
        // came before or after the text.
        panel.OnMMTTYTX = [this] { sent << QStringLiteral("<TX>"); };
        panel.OnLogCall = [this](const QString& t) { picked << QStringLiteral("call ") + t; };
        panel.OnLogName = [this](const QString& t) { picked << QStringLiteral("name ") + t; };
        panel.show();
    }
    void Key(int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Sends press and release, since the edit filters characters on one and sends the message
        // on the other.
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(panel.TXEdit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QCoreApplication::sendEvent(panel.TXEdit, &release);
    }
    void Type(const QString& text)
    {
        // Letters get their key code from the distance to A: "k" is Key_A + 10, Key_K. Other
        // characters get code 0 and count by their text alone.
        for (const QChar c : text)
            Key(c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - u'A') : 0, QString(c));
    }
    // Selects the characters [from, to) of the receive window and picks.
    void Pick(int from, int to)
    {
        // With from equal to to there is no selection, only a cursor inside the word.
        QTextCursor c(panel.RXEdit->document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        panel.RXEdit->setTextCursor(c);
        panel.RXEdit->PickWord();
    }

    testsupport::ManualTimers timers;
    TRTTYPanel panel;
    QStringList sent;
    QStringList messages;
    QStringList picked;
};

TEST_F(RTTYPanelTest, KeyFilterAndLiveSendingWhileTransmitting)
{
    struct Case {
        QString typed;
        QString kept;
    };
    const Case cases[] = {
        {"k", "K"}, {"!", ""}, {"cq de", "CQ DE"}, {"+,-./09:", "+,-./09:"}, {"'()=?_", "'()=?_"},
        {"<>*#\"&;ä", ""}, {"a1!b", "A1B"},
    };
    // Runs the same table with PTT off and on: the filter keeps the same characters both times,
    // but only the second run sends them.
    for (bool transmitting : {false, true}) {
        panel.SetPTT(transmitting);
        for (const Case& c : cases) {
            panel.TXEdit->clear();
            sent.clear();
            Type(c.typed);
            EXPECT_EQ(panel.TXEdit->toPlainText(), c.kept) << c.typed.toStdString();
            // One entry per kept character, in capitals: "a1!b" gives "A", "1", "B", and the
            // rejected "!" is not sent either.
            QStringList live;
            if (transmitting)
                for (const QChar ch : c.kept)
                    live << QString(ch);
            EXPECT_EQ(sent, live) << c.typed.toStdString();
        }
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RTTYPanelTest, EnterSendsTheTrimmedTextAsOneMessage)
{
    panel.TXEdit->setPlainText(QStringLiteral("  CQ CQ\nDE QZ7XW  "));
    panel.TXEdit->moveCursor(QTextCursor::End);
    Key(Qt::Key_Return, QStringLiteral("\r"));
    // The outer blanks are trimmed, the inner line break becomes "\r", "<CR>" goes in front and
    // one blank behind to part the text from what follows.
    EXPECT_EQ(messages, QStringList{"<CR>CQ CQ\rDE QZ7XW "});
    EXPECT_FALSE(panel.TXEdit->toPlainText().isEmpty()) << "kept without Delete buffer";

    messages.clear();
    Key(Qt::Key_Return, QStringLiteral("\r"), Qt::ShiftModifier);
    EXPECT_TRUE(messages.isEmpty()) << "Shift+Enter only breaks the line";

    panel.DeleteCheckBox->setChecked(true);
    Key(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(panel.TXEdit->toPlainText().isEmpty());

    messages.clear();
    // With PTT on, the Return goes out as a single character, and the edit's text is not sent
    // again as a message.
    panel.SetPTT(true);
    Key(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(messages.isEmpty()) << "while transmitting Enter is a live CR";
    EXPECT_EQ(sent, QStringList{"\r"});
}

// A Return that closed a dialog over the window comes up in the transmit
// edit: nothing goes out, nor does a Return held while the focus went away
// and came back; the operator's own Return sends.
TEST_F(RTTYPanelTest, OnlyAReturnPressedInTheEditSends)
{
    panel.TXEdit->setPlainText(QStringLiteral("CQ CQ DE XX1AA"));
    panel.DeleteCheckBox->setChecked(true);
    testsupport::ReturnClosingADialog(panel.TXEdit);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(panel.TXEdit->toPlainText(), "CQ CQ DE XX1AA");

    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(panel.TXEdit, &press);
    // Losing the focus makes the edit forget the press, so the release that comes after the focus
    // returns has nothing to complete.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(panel.TXEdit, &out);
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(panel.TXEdit, &in);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(panel.TXEdit, &release);
    EXPECT_TRUE(messages.isEmpty());

    // Sets the text afresh, so the message checked below does not depend on what the lone press
    // did to the edit.
    panel.TXEdit->setPlainText(QStringLiteral("CQ CQ DE XX1AA"));
    panel.TXEdit->moveCursor(QTextCursor::End);
    Key(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(messages, QStringList{"<CR>CQ CQ DE XX1AA "});
    EXPECT_TRUE(panel.TXEdit->toPlainText().isEmpty());
}

TEST_F(RTTYPanelTest, WordPickingFindsCallsAndNames)
{
    panel.RXEdit->Append(QStringLiteral("CQ XX1AA/P ANNA TNX QZ7XW "));
    const QString all = panel.RXEdit->toPlainText();
    // Only the five characters up to the slash are selected, yet the pick reports XX1AA/P: the
    // word is widened to the blanks around it.
    Pick(all.indexOf("XX1AA"), all.indexOf("XX1AA") + 5); // what a double click selects
    // No selection at all: a cursor between the letters is enough to find the word.
    Pick(all.indexOf("ANNA") + 1, all.indexOf("ANNA") + 1);
    Pick(all.indexOf("TNX"), all.indexOf("TNX") + 3);
    Pick(all.indexOf("QZ7XW"), all.indexOf("QZ7XW") + 6); // selection with its blank
    Pick(0, 2); // CQ: neither
    EXPECT_EQ(picked, (QStringList{"call XX1AA/P", "name ANNA", "call QZ7XW"}));

    struct Case {
        const char* word;
        bool call;
        bool name;
    };
    // A digit alone does not make a call: K1 fails with two characters where /1A passes with
    // three. HANS mixes vowels and consonants and is a name, while AEIOU and TNX each have only
    // one kind. The digit in ANNA1 makes it a call and no name.
    const Case cases[] = {{"XX1AA", true, false}, {"K1", false, false}, {"/1A", true, false}, {"HANS", false, true},
                          {"AEIOU", false, false}, {"TNX", false, false}, {"ANNA1", true, false}, {"", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(TRTTYEdit::IsCall(QLatin1String(c.word)), c.call) << c.word;
        EXPECT_EQ(TRTTYEdit::IsName(QLatin1String(c.word)), c.name) << c.word;
    }
}

TEST_F(RTTYPanelTest, ADoubleClickPicksTheWordUnderTheMouse)
{
    panel.RXEdit->Append(QStringLiteral("DE XX1AA/P K"));
    QTextCursor c(panel.RXEdit->document());
    // Position 4 lies between the two X of the call, and the two pixels added below move the click
    // off that boundary into the second one.
    c.setPosition(4);
    const QPoint at = panel.RXEdit->cursorRect(c).center() + QPoint(2, 0);
    // The full order of events of a double click: its first press and release must not pick
    // anything, so one entry is expected.
    probe::SendMouse(*panel.RXEdit->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    probe::SendMouse(*panel.RXEdit->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    probe::SendMouse(*panel.RXEdit->viewport(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    probe::SendMouse(*panel.RXEdit->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(picked, QStringList{"call XX1AA/P"});
}

TEST_F(RTTYPanelTest, MaxLinesDropsTheOldestLines)
{
    panel.SetMaxLines(45);
    panel.SetRXText(QStringLiteral("L1"));
    // The "\r" comes before each text, so the last line stays open and 45 texts make exactly 45
    // blocks; the limit is reached but not passed.
    for (int i = 2; i <= 45; ++i)
        panel.SetRXText(QStringLiteral("\rL%1").arg(i));
    EXPECT_EQ(panel.RXEdit->document()->blockCount(), 45);
    EXPECT_TRUE(panel.RXEdit->toPlainText().startsWith("L1\n"));
    panel.SetRXText(QStringLiteral("\rL46"));
    EXPECT_EQ(panel.RXEdit->document()->blockCount(), 45);
    EXPECT_TRUE(panel.RXEdit->toPlainText().startsWith("L2\n"));
    EXPECT_TRUE(panel.RXEdit->toPlainText().endsWith("L46"));
}

TEST_F(RTTYPanelTest, MeterMapsLevelsAndClicksWithinTheScale)
{
    QList<int> levels;
    panel.OnMMTTYSquelchLevel = [&](uint16_t v) { levels << v; };
    TRTTYMeter& m = *panel.RTTYMeter;
    const int w = m.width();
    // The scale of 1024 steps spans the width less 3 pixels. At a width of 203, level 512 lies at
    // x = 100, and a click there gives 100 * 1024 / 200 = 512.
    EXPECT_EQ(m.XOf(1024), w - 3);
    EXPECT_EQ(m.XOf(512), (w - 3) / 2);
    // The last point lies beyond the scale's end, and its level is held at 1024.
    for (int x : {0, (w - 3) / 2, w - 3, w - 1}) {
        probe::SendMouse(m, QEvent::MouseButtonPress, QPoint(x, 5), Qt::LeftButton, Qt::LeftButton);
        probe::SendMouse(m, QEvent::MouseButtonRelease, QPoint(x, 5), Qt::LeftButton, Qt::NoButton);
    }
    EXPECT_EQ(levels, (QList<int>{0, (w - 3) / 2 * 1024 / (w - 3), 1024, 1024}));
    EXPECT_EQ(m.SquelchLevel(), 0) << "the level waits for the engine";
    m.SetSignalLevel(5000);
    EXPECT_EQ(m.SignalLevel(), 1024);
}

TEST_F(RTTYPanelTest, TextWaitsWhileTheOperatorSelects)
{
    panel.SetRXText(QStringLiteral("CQ "));
    QWidget& view = *panel.RXEdit->viewport();
    // A press without its release counts as a selection in progress; text added now would disturb
    // it.
    probe::SendMouse(view, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton, Qt::LeftButton);
    panel.SetRXText(QStringLiteral("DE "));
    timers.Advance(1200);
    EXPECT_EQ(panel.RXEdit->toPlainText(), "CQ ") << "the button is still down";
    probe::SendMouse(view, QEvent::MouseButtonRelease, QPoint(3, 3), Qt::LeftButton, Qt::NoButton);
    // The button is up, but "DE " is still held. This text has to queue behind it, or the two
    // would appear in the wrong order.
    panel.SetRXText(QStringLiteral("XX1AA"));
    EXPECT_EQ(panel.RXEdit->toPlainText(), "CQ ") << "until the next tick";
    timers.Advance(600);
    EXPECT_EQ(panel.RXEdit->toPlainText(), "CQ DE XX1AA");
    // Nothing is held any more, so the text shows at once without a tick.
    panel.SetRXText(QStringLiteral(" K"));
    EXPECT_EQ(panel.RXEdit->toPlainText(), "CQ DE XX1AA K");
}

TEST_F(RTTYPanelTest, EngineStateShowsOnTheLampsAndButtons)
{
    panel.SetConnected(true);
    EXPECT_EQ(panel.OpenButton->text(), "Close");
    EXPECT_TRUE(panel.OpenButton->isChecked());
    EXPECT_EQ(panel.StatusShape->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(panel.StatusShape->toolTip(), "fldigi is active");
    panel.SetRXText(QStringLiteral("RX"));
    panel.SetPTT(true);
    // Arrives after the PTT change, so it is coloured as transmitted text, green, while the line
    // before it stays white.
    panel.SetRXText(QStringLiteral("TX"));
    EXPECT_EQ(panel.PTTShape->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_TRUE(panel.TXButton->isChecked());
    EXPECT_EQ(panel.RXEdit->toPlainText(), "RX\nTX") << "a PTT change starts a new line";
    // Colours per insertion.
    QTextBlock last = panel.RXEdit->document()->lastBlock();
    EXPECT_EQ(last.begin().fragment().charFormat().foreground().color(), QColor(96, 255, 96));
    EXPECT_EQ(panel.RXEdit->document()->firstBlock().begin().fragment().charFormat().foreground().color(),
              QColor(Qt::white));

    // A level left from the running engine, so the zero below shows that closing resets the meter.
    panel.SetSignalLevel(300);
    panel.SetConnected(false);
    EXPECT_EQ(panel.OpenButton->text(), "Open");
    EXPECT_EQ(panel.StatusShape->toolTip(), "fldigi is closed");
    EXPECT_EQ(panel.SignalLevel(), 0);
}

TEST_F(RTTYPanelTest, TheTransmitKeyTogglesAndSendsACarriageReturnWhenStarting)
{
    // PTT is off, so the key request comes first and the carriage return follows it into the
    // transmission.
    panel.TX();
    EXPECT_EQ(sent, (QStringList{"<TX>", "\r"}));
    sent.clear();
    panel.SetPTT(true);
    panel.TXEdit->setPlainText("CQ");
    panel.DeleteCheckBox->setChecked(true);
    // PTT is on, so the same call asks to stop: no carriage return is sent, and with Delete buffer
    // checked the edit is emptied.
    panel.TX();
    EXPECT_EQ(sent, QStringList{"<TX>"});
    EXPECT_TRUE(panel.TXEdit->toPlainText().isEmpty());
}

} // namespace

// The top bar's caption stays clear of its buttons and meter at every width
// the window can take, down to the least the main window narrows it to.
TEST_F(RTTYPanelTest, TheCaptionReadsWholeFromTheLeastWidthUp)
{
    const QString caption = panel.TopPanel->Caption();
    // Guards the check below, which an empty caption would pass at any width.
    ASSERT_TRUE(caption.contains(QStringLiteral("RTTY")));
    // The first width is far below the minimum, so the panel stops at its least width, the
    // tightest case for the caption.
    for (const int asked : {1, 262, 280, 400}) {
        panel.resize(asked, panel.height());
        // Lets the layout place the children for the new width before their positions are compared
        // with the text.
        QCoreApplication::processEvents();
        ASSERT_GE(panel.width(), panel.minimumWidth());
        const auto found = testsupport::TextUnderChildren(*panel.TopPanel, caption, Qt::AlignRight | Qt::AlignVCenter);
        EXPECT_TRUE(found.empty()) << "asked " << asked << ", " << panel.width() << " px wide\n"
                                   << testsupport::Describe(found).toStdString();
    }
}
