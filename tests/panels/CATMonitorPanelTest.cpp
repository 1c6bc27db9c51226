/*
 * Runs the CAT monitor panel against a real engine that has no port. What the engine sends arrives
 * through OnCATCommandTX, is kept in Sent and logged by the panel as sent text; what
 * HandleCATCommand takes in comes back through OnCATCommandRX and is logged as received. Several
 * tests skip the engine and call DoCATCommand themselves, which still needs an attached engine
 * that has left csInitializing. The message answerer and the save dialog are hooks outside the
 * fixture, so its destructor has to reset them. Filters, start and stop, the 2000-line limit,
 * saving and typed commands are each checked through the lines the panel then holds.
 */
#include "panels/CATMonitorPanel.h"

#include "core/FTCATInterface.h"
#include "platform/MessageBox.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/TempFolders.h"
#include "widgets/RCSpeedButton.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using panels::TCATMonitorPanel;

// A real engine without a port, wired to the monitor the way the main
// window does it while its monitor action is checked.
class CATMonitorPanelTest : public ::testing::Test {
protected:
    testsupport::ManualTimers Timers; // before the engine: its timers come from here
    TFTCATInterface Engine;
    // Declared after Engine and therefore destroyed before it, so the engine pointer given to the
    // panel stays valid for the panel's whole life.
    TCATMonitorPanel Panel;
    // Texts the engine handed to OnCATCommandTX, in sending order. Commands passed straight to
    // Panel.DoCATCommand do not appear here.
    QStringList Sent;
    std::vector<platform::MessageRequest> Messages;

    CATMonitorPanelTest()
    {
        Panel.SetFTCATInterface(&Engine);
        Engine.OnCATCommandTX = [this](const QString& text) {
            Sent << text;
            Panel.DoCATCommand(true, text);
        };
        Engine.OnCATCommandRX = [this](const QString& text) { Panel.DoCATCommand(false, text); };
        // A new engine starts in csInitializing, and the panel logs nothing in that state. Without
        // this step the tests that expect a line would find an empty log.
        Engine.SetComState(TComState::csOffline);
        // Records each message and answers OK at once, so a failing save can be counted instead of
        // waiting for a person.
        platform::SetMessageAnswerer([this](const platform::MessageRequest& r) {
            Messages.push_back(r);
            return platform::mbOK;
        });
    }
    // The handlers hold this, and Sent and Panel are destroyed before Engine. Clearing them here,
    // while all members still exist, keeps a late engine callback or a later test from reaching a
    // dead fixture.
    ~CATMonitorPanelTest() override
    {
        platform::SetMessageAnswerer({});
        panels::SetCATMonitorSaveDialog({});
        Engine.OnCATCommandTX = nullptr;
        Engine.OnCATCommandRX = nullptr;
    }

    // Sends press and release directly to the button, so the handler has run when Click returns.
    // The release carries Qt::NoButton as its held buttons because the left one is already up by
    // then.
    static void Click(widgets::TRCSpeedButton* button)
    {
        const QPointF at(5, 5);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, button->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(button, &e);
        }
    }
    // The events go straight to the widget, so neither focus nor a visible window is needed.
    static void Key(QWidget* widget, int key, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(widget, &release);
    }
    void Enter() { Key(Panel.CATMonitorEdit, Qt::Key_Return, QStringLiteral("\r")); }
    // Keys as the operator types them, then Enter.
    void Type(const QString& keys)
    {
        // The line edit inserts the event's text, not its key code, which is why Qt::Key_unknown
        // serves for each character.
        for (QChar c : keys)
            Key(Panel.CATMonitorEdit, Qt::Key_unknown, QString(c));
        Enter();
    }
    // Tells whether this one command was logged. The memo is emptied first, so earlier lines
    // cannot count, and the command bypasses the engine, whose state therefore stays as it was.
    bool Logs(bool TX, const QString& command)
    {
        Panel.CATMonitorMemo->clear();
        Panel.DoCATCommand(TX, command);
        return !Panel.Lines().isEmpty();
    }
};

TEST_F(CATMonitorPanelTest, MarkersPrefixEachDirectionAndCanBeSwitchedOff)
{
    // Received text takes the whole road through the engine and its RX hook, while the sent text
    // is given to the panel directly.
    Engine.HandleCATCommand(QStringLiteral("FA007000000;"));
    Panel.DoCATCommand(true, QStringLiteral("MD02;"));
    EXPECT_EQ(Panel.Lines(), (QStringList{"RX: FA007000000;", "TX: MD02;"}));

    Panel.CATMonitorCB2->setChecked(false);
    Engine.HandleCATCommand(QStringLiteral("FA007000000;"));
    Panel.DoCATCommand(true, QStringLiteral("MD02;"));
    // The first two lines were logged with markers and are skipped, as the box acts on commands
    // logged after the change.
    EXPECT_EQ(Panel.Lines().mid(2), (QStringList{"FA007000000;", "MD02;"}));
}

struct FilterCase {
    const char* command;
    // A pointer to member, because the case table is built before any fixture and its panel exist.
    // It is applied to the test's own Panel with .* later.
    QCheckBox* TCATMonitorPanel::*box;
    bool shownByDefault;
};

// GoogleTest finds this by argument lookup and names a failing case by its command instead of
// dumping the struct's bytes.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.command; }

class CATMonitorFilterTest : public CATMonitorPanelTest, public ::testing::WithParamInterface<FilterCase> {};

// Each box is set both ways and in both directions. For "FA014250000;" it is first checked and the
// line must appear, then unchecked and the line must be missing; for "PS1;" the order is the
// reverse.
TEST_P(CATMonitorFilterTest, ClassShowsOnlyWhileItsBoxIsChecked)
{
    const FilterCase& c = GetParam();
    const QString command = QString::fromLatin1(c.command);
    for (bool TX : {false, true}) {
        SCOPED_TRACE(TX ? "sent" : "received");
        (Panel.*c.box)->setChecked(c.shownByDefault);
        EXPECT_EQ(Logs(TX, command), c.shownByDefault);
        (Panel.*c.box)->setChecked(!c.shownByDefault);
        EXPECT_EQ(Logs(TX, command), !c.shownByDefault);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Classes, CATMonitorFilterTest,
    ::testing::Values(FilterCase{"FA014250000;", &TCATMonitorPanel::CATMonitorCB3, true},
                      FilterCase{"FB007000000;", &TCATMonitorPanel::CATMonitorCB3, true},
                      FilterCase{"BG0045;", &TCATMonitorPanel::CATMonitorCB4, false},
                      FilterCase{"RM1100;", &TCATMonitorPanel::CATMonitorCB5, false},
                      FilterCase{"SM0123;", &TCATMonitorPanel::CATMonitorCB5, false},
                      FilterCase{"PS1;", &TCATMonitorPanel::CATMonitorCB6, false}));

TEST_F(CATMonitorPanelTest, OtherCommandsPassEveryClassFilter)
{
    for (QCheckBox* box : {Panel.CATMonitorCB3, Panel.CATMonitorCB4, Panel.CATMonitorCB5, Panel.CATMonitorCB6})
        box->setChecked(false);
    // Only the first two characters name the class.
    for (const char* command : {"MD02;", "F;", "", "AFA;", "XSM1;"}) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(Logs(false, QString::fromLatin1(command)));
    }
}

TEST_F(CATMonitorPanelTest, TXCommandsBoxHidesOnlySentCommands)
{
    // CB1 is a second condition beside the class boxes: a sent command needs both to agree, a
    // received one is not touched by it.
    Panel.CATMonitorCB1->setChecked(false);
    EXPECT_FALSE(Logs(true, QStringLiteral("MD02;")));
    EXPECT_TRUE(Logs(false, QStringLiteral("MD02;")));
    // A shown class does not override it.
    EXPECT_FALSE(Logs(true, QStringLiteral("FA014250000;")));
}

TEST_F(CATMonitorPanelTest, StopHoldsLoggingUntilStart)
{
    Panel.show();
    EXPECT_TRUE(Panel.AddLines());
    EXPECT_TRUE(Panel.StartSpeedButton->Down());

    Click(Panel.StopSpeedButton);
    EXPECT_FALSE(Panel.AddLines());
    EXPECT_FALSE(Panel.StartSpeedButton->Down());
    // Text that arrives while stopped is dropped, not held back: after the restart the log
    // contains MD03 but not this MD02.
    Panel.DoCATCommand(false, QStringLiteral("MD02;"));
    EXPECT_TRUE(Panel.Lines().isEmpty());

    // Stop again keeps it stopped.
    Click(Panel.StopSpeedButton);
    EXPECT_FALSE(Panel.AddLines());

    Click(Panel.StartSpeedButton);
    EXPECT_TRUE(Panel.AddLines());
    Panel.DoCATCommand(false, QStringLiteral("MD03;"));
    EXPECT_EQ(Panel.Lines(), QStringList{"RX: MD03;"});

    Click(Panel.ClearSpeedButton);
    EXPECT_TRUE(Panel.Lines().isEmpty());
}

TEST_F(CATMonitorPanelTest, NothingIsLoggedWithoutAnEngineOrWhileItInitialises)
{
    TFTCATInterface fresh; // its timers come from the fixture's ManualTimers
    ASSERT_EQ(fresh.ComState(), TComState::csInitializing);
    // The hooks set by the fixture belong to Engine, so commands are passed by hand here and only
    // the attached engine's state decides whether they are logged.
    Panel.SetFTCATInterface(&fresh);
    Panel.DoCATCommand(false, QStringLiteral("MD02;"));
    Panel.DoCATCommand(true, QStringLiteral("MD02;"));
    EXPECT_TRUE(Panel.Lines().isEmpty());

    fresh.SetComState(TComState::csOffline);
    Panel.DoCATCommand(false, QStringLiteral("MD02;"));
    EXPECT_EQ(Panel.Lines().size(), 1);

    // Besides testing the panel without an engine, this detaches fresh before it goes out of
    // scope; Panel belongs to the fixture and outlives it.
    Panel.SetFTCATInterface(nullptr);
    Panel.DoCATCommand(false, QStringLiteral("MD03;"));
    EXPECT_EQ(Panel.Lines().size(), 1);
}

TEST_F(CATMonitorPanelTest, KeepsTheNewest2000Lines)
{
    const auto line = [](int i) { return QStringLiteral("MD%1;").arg(i); };
    for (int i = 1; i <= 2000; ++i)
        Panel.DoCATCommand(false, line(i));
    ASSERT_EQ(Panel.Lines().size(), 2000);
    EXPECT_EQ(Panel.Lines().first(), "RX: " + line(1));

    // One line beyond the limit pushes out exactly the oldest: 2001 lines came in, so the log runs
    // from 2 to 2001.
    Panel.DoCATCommand(false, line(2001));
    QStringList lines = Panel.Lines();
    ASSERT_EQ(lines.size(), 2000);
    EXPECT_EQ(lines.first(), "RX: " + line(2));
    EXPECT_EQ(lines.last(), "RX: " + line(2001));

    for (int i = 2002; i <= 5000; ++i)
        Panel.DoCATCommand(false, line(i));
    lines = Panel.Lines();
    ASSERT_EQ(lines.size(), 2000);
    // After 5000 commands the newest 2000 remain, and 5000 - 2000 + 1 = 3001 is the oldest of
    // them.
    EXPECT_EQ(lines.first(), "RX: " + line(3001));
    EXPECT_EQ(lines.last(), "RX: " + line(5000));
}

TEST_F(CATMonitorPanelTest, SaveOffersDocumentsFolderAndWritesOneLinePerEntry)
{
    testsupport::TempFolders folders;
    panels::TSaveDialogRequest asked;
    // Stands in for the dialog: keeps a copy of the request for the checks below and accepts the
    // offered folder and name unchanged.
    panels::SetCATMonitorSaveDialog([&](const panels::TSaveDialogRequest& r, QWidget*) {
        asked = r;
        return std::optional<QString>(r.InitialDir + "/" + r.FileName);
    });
    Engine.HandleCATCommand(QStringLiteral("FA007000000;"));
    Panel.DoCATCommand(true, QStringLiteral("MD02;"));
    Panel.SaveSpeedButtonClick();

    EXPECT_EQ(asked.InitialDir, folders.Documents());
    EXPECT_EQ(asked.FileName, "cat_protocol.txt");
    EXPECT_EQ(asked.Filter, "Text Files (*.txt)");
    EXPECT_EQ(asked.DefaultExt, "txt");
    EXPECT_TRUE(asked.OverwritePrompt);
    EXPECT_TRUE(asked.PathMustExist);

    QFile file(folders.Documents() + "/cat_protocol.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is read without text translation, so the bytes must match exactly, including the
    // newline after the last entry.
    EXPECT_EQ(file.readAll(), QByteArray("RX: FA007000000;\nTX: MD02;\n"));
    EXPECT_TRUE(Messages.empty());
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(folders.Documents()).entryList(QDir::Files), QStringList{"cat_protocol.txt"});
}

TEST_F(CATMonitorPanelTest, CancelledSaveWritesNothing)
{
    testsupport::TempFolders folders;
    // An empty optional is how the dialog reports a cancel; it must lead neither to a file nor to
    // a warning.
    panels::SetCATMonitorSaveDialog([](const panels::TSaveDialogRequest&, QWidget*) { return std::nullopt; });
    Panel.DoCATCommand(false, QStringLiteral("MD02;"));
    Panel.SaveSpeedButtonClick();
    EXPECT_TRUE(QDir(folders.Documents()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(Messages.empty());
}

TEST_F(CATMonitorPanelTest, FailedSaveWarnsAndKeepsTheLog)
{
    testsupport::TempFolders folders;
    // An ordinary file that one of the targets below uses as if it were a folder.
    QFile plain(folders.Root() + "/plain.txt");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    Panel.DoCATCommand(false, QStringLiteral("MD02;"));

    // Four ways to fail: a folder that does not exist, a target that is itself a folder, a path
    // leading through a plain file, and an empty name.
    for (const QString& target : {folders.Root() + "/missing/cat_protocol.txt", folders.Documents(),
                                  folders.Root() + "/plain.txt/cat_protocol.txt", QString()}) {
        SCOPED_TRACE(target.toStdString());
        Messages.clear();
        panels::SetCATMonitorSaveDialog(
            [&](const panels::TSaveDialogRequest&, QWidget*) { return std::optional<QString>(target); });
        EXPECT_FALSE(Panel.SaveToFile(target));
        Panel.SaveSpeedButtonClick();
        // Each usable name is tried twice, by SaveToFile and through the button, and warns both
        // times. The empty one warns only in the direct call.
        const std::size_t expected = target.isEmpty() ? 1 : 2; // an empty choice is a cancel
        ASSERT_EQ(Messages.size(), expected);
        EXPECT_EQ(Messages.front().type, platform::MsgType::Warning);
        EXPECT_TRUE(Messages.front().text.contains(target));
    }
    EXPECT_EQ(Panel.Lines(), QStringList{"RX: MD02;"});
}

TEST_F(CATMonitorPanelTest, FailedSaveInReadOnlyFolderLeavesTheOldFile)
{
    testsupport::TempFolders folders;
    const QString dir = folders.Root() + "/readonly";
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString path = dir + "/cat_protocol.txt";
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old log\n");
    }
    // Without write permission on the folder no new file can be created in it, though the old file
    // itself keeps its own permissions. A save that overwrote the old file in place could still
    // succeed, so this also tells the two ways of writing apart.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile probe(dir + "/probe");
    // A privileged user may write in spite of the permissions, and then the failure cannot be
    // provoked. The probe finds that out by trying.
    const bool stillWritable = probe.open(QIODevice::WriteOnly);
    if (stillWritable) {
        probe.remove();
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "permissions are not enforced for this user";
    }

    Panel.DoCATCommand(false, QStringLiteral("MD02;"));
    EXPECT_FALSE(Panel.SaveToFile(path));
    // Restored before the assertions, since a failing ASSERT leaves the test at once and files
    // cannot be deleted from a folder that is not writable.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages.front().type, platform::MsgType::Warning);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old log\n"));
}

TEST_F(CATMonitorPanelTest, TypedCommandGoesOutOnceAndIsDecoded)
{
    Type(QStringLiteral("fa"));
    EXPECT_EQ(Panel.CATMonitorEdit->text(), "FA"); // shown in upper case, and kept
    EXPECT_EQ(Sent.count("FA;"), 1);
    EXPECT_EQ(Panel.Lines(), (QStringList{"TX: FA;", "RX: FA;"}));
    // The decoder took it for the radio's answer.
    EXPECT_EQ(Engine.ComState(), TComState::csConnected);

    // The edit keeps its text after Enter, so without this the next keys would be appended to
    // "FA".
    Panel.CATMonitorEdit->clear();
    Sent.clear();
    Type(QStringLiteral("fa014250000"));
    EXPECT_EQ(Sent, QStringList{"FA014250000;"});
    EXPECT_EQ(Engine.FrequencyA(), 14250000);
}

TEST_F(CATMonitorPanelTest, TypedTextIsSentAndDecodedAlike)
{
    struct Case {
        const char* typed;
        const char* sent; // nullptr: nothing goes out
    };
    // A closing ";" is added only where the text lacks one, and text of blanks counts as empty.
    // The twenty nines exceed a 64-bit integer and must still go out and be logged unchanged.
    const Case cases[] = {
        {"", nullptr},
        {"   ", nullptr},
        {"FA014250000;", "FA014250000;"},      // a given ";" is not doubled
        {"FA014250000;FB007100000", "FA014250000;FB007100000;"}, // both roads see the last one
        {"??", "??;"},
        {"FA99999999999999999999", "FA99999999999999999999;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Panel.CATMonitorEdit->setText(QString::fromLatin1(c.typed));
        Sent.clear();
        Panel.CATMonitorMemo->clear();
        Enter();
        if (!c.sent) {
            EXPECT_TRUE(Sent.isEmpty());
            EXPECT_TRUE(Panel.Lines().isEmpty());
            continue;
        }
        ASSERT_FALSE(Sent.isEmpty());
        EXPECT_EQ(Sent.first(), c.sent);
        EXPECT_EQ(Sent.count(c.sent), 1);
        ASSERT_GE(Panel.Lines().size(), 2);
        EXPECT_EQ(Panel.Lines()[1], QStringLiteral("RX: ") + c.sent);
    }
    // Comes from the second command of the "FA014250000;FB007100000" case; the malformed cases
    // after it must not disturb the value.
    EXPECT_EQ(Engine.FrequencyB(), 7100000);
}

TEST_F(CATMonitorPanelTest, TypedCommandWithoutEngineDoesNothing)
{
    Panel.SetFTCATInterface(nullptr);
    Type(QStringLiteral("FA"));
    EXPECT_TRUE(Sent.isEmpty());
    EXPECT_EQ(Engine.ComState(), TComState::csOffline);
}

TEST_F(CATMonitorPanelTest, MemoFollowsThePanelHeight)
{
    Panel.resize(457, 483);
    Panel.show();
    // The memo starts at y = 49 and leaves 8 pixels below: 483 - 49 - 8 = 426 high here, and 243
    // once the panel is 300 high.
    EXPECT_EQ(Panel.CATMonitorMemo->geometry(), QRect(3, 49, 303, 483 - 49 - 8));
    Panel.resize(457, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(Panel.CATMonitorMemo->height(), 300 - 49 - 8);
}

} // namespace
