/*
 * Checks the log writer by driving it against a temporary folder and comparing the bytes in the
 * file. A manual clock fixes the time, so whole lines can be spelled out, and the file is read
 * back through a second handle, which also shows what has reached the disk while the log is still
 * open. The tests cover the line layout, appending, network text, folders that cannot be written,
 * flushing and the change to a fresh file when the log is full.
 */
#include "server/ServerLog.h"

#include "tests/support/ManualClock.h"
#include "tests/support/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns a marker instead of an empty array when the file cannot be opened, so a log that was
// never created shows up in a failed comparison as itself.
QByteArray ReadAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class ServerLogTest : public ::testing::Test {
protected:
    // The log is given no clock, so it has to find this one by itself. No test advances it, which
    // keeps the stamp the same for every line of a run.
    ServerLogTest() : clock(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 42), Qt::UTC)) {}
    // The log stamps local time; the stamp is the one part not spelled out.
    QByteArray Stamp() const
    {
        return clock.Now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")).toUtf8();
    }
    QString File() const { return QDir(dir.path()).filePath(QStringLiteral("server_log.txt")); }

    QTemporaryDir dir;
    testsupport::ManualClock clock;
};

TEST_F(ServerLogTest, ANewFileHasTheHeaderAndEveryLineEndsInCrLf)
{
    TServerLog log;
    ASSERT_TRUE(log.Open(dir.path()));
    log.Write(QStringLiteral("Start"), QString(), QString());
    log.Write(QStringLiteral("Connected"), QStringLiteral("DL1ABC"), QStringLiteral("Login OK"));
    log.Write(QStringLiteral("End"), QString(), QString());
    // Three empty texts give a bare line end without a stamp.
    log.Write(QString(), QString(), QString());
    log.Close();

    // After the stamp and its blank come 28 characters even when user and message are empty: 16
    // for the event, a blank, 10 for the user, a blank. That is why the Start and End lines end in
    // blanks.
    const QByteArray expected =
        "Date       Time  Event            User       Message\r\n"
        "--------------------------------------------------------------------------------\r\n"
        + Stamp() + " Start                       \r\n"
        + Stamp() + " Connected        DL1ABC     Login OK\r\n"
        + Stamp() + " End                         \r\n"
          "\r\n";
    EXPECT_EQ(ReadAll(File()), expected);
}

TEST_F(ServerLogTest, AnExistingFileIsAppendedToWithoutASecondHeader)
{
    {
        // This log goes out of scope without Close, so its line has to reach the file through the
        // destructor before the second log opens it.
        TServerLog log;
        ASSERT_TRUE(log.Open(dir.path()));
        log.Write(QStringLiteral("Start"), QString(), QString());
    }
    TServerLog log;
    ASSERT_TRUE(log.Open(dir.path()));
    log.Write(QStringLiteral("Start"), QString(), QString());
    log.Close();
    const QByteArray all = ReadAll(File());
    EXPECT_EQ(all.count("Date       Time"), 1);
    EXPECT_EQ(all.count(" Start "), 2);
    EXPECT_TRUE(all.endsWith(Stamp() + " Start                       \r\n"));
}

// Event, user and message start under their titles (18, 35, 46) while
// they fit; longer texts push on without being cut below 64 characters.
TEST_F(ServerLogTest, ColumnsPadShortTextsOnly)
{
    struct Case {
        const char* event;
        const char* user;
        const char* message;
        const char* tail; // the line after the stamp and its blank
    };
    // The second row fills the 16 event characters exactly and still gets its separating blank. In
    // the third the event has 24 characters, so the user starts 8 columns late but is itself
    // padded to 10. In the fourth an 11-character user moves the message by one.
    const Case cases[] = {
        {"Connect Request", "", "", "Connect Request             "},
        {"SixteenCharsEvnt", "DL1ABC", "x", "SixteenCharsEvnt DL1ABC     x"},
        {"A much longer event text", "K1AB", "m", "A much longer event text K1AB       m"},
        {"Disconnect", "VK2ABCDEFGH", "Disconnect", "Disconnect       VK2ABCDEFGH Disconnect"},
        {"Disconnect", "TENCHARS10", "User not registered", "Disconnect       TENCHARS10 User not registered"},
    };
    for (const Case& c : cases) {
        const QString line = TServerLog::FormatLine(clock.Now().toLocalTime(), QString::fromUtf8(c.event),
                                                    QString::fromUtf8(c.user), QString::fromUtf8(c.message));
        EXPECT_EQ(line.toUtf8(), Stamp() + ' ' + c.tail) << c.event;
    }
}

TEST_F(ServerLogTest, TextsFromTheNetworkCannotBreakOrFloodTheLog)
{
    TServerLog log;
    ASSERT_TRUE(log.Open(dir.path()));
    // Each control character becomes one blank: CR and LF give the two before FAKE, tab and escape
    // the two after it. The result has 15 characters, so the 10-character user column adds no
    // padding.
    log.Write(QStringLiteral("Disconnect"), QStringLiteral("EVIL\r\nFAKE\t\x1b[2J"), QStringLiteral("User not registered"));
    log.Write(QStringLiteral("Disconnect"), QString(100, u'Z'), QStringLiteral("User not registered"));
    log.Close();
    // Splitting at LF leaves the CR on each line, so the expected texts below end in one.
    const QList<QByteArray> lines = ReadAll(File()).split('\n');
    ASSERT_EQ(lines.size(), 5); // header, dashes, two events, nothing after the last line end
    EXPECT_EQ(lines[2], Stamp() + " Disconnect       EVIL  FAKE  [2J User not registered\r");
    EXPECT_EQ(lines[3], Stamp() + " Disconnect       " + QByteArray(64, 'Z') + " User not registered\r");
}

TEST_F(ServerLogTest, AMissingFolderIsCreated)
{
    // Three levels are missing here, not just the last.
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("a/b/Mavrotel"));
    TServerLog log;
    ASSERT_TRUE(log.Open(folder));
    log.Write(QStringLiteral("Start"), QString(), QString());
    log.Close();
    EXPECT_TRUE(ReadAll(QDir(folder).filePath(QStringLiteral("server_log.txt"))).endsWith(" Start                       \r\n"));
}

TEST_F(ServerLogTest, AnUnwritablePlaceLeavesTheLogClosedForTheRun)
{
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    testsupport::ReadOnlyFolder locked(folder);
    if (!locked.Made())
        GTEST_SKIP() << "the system cannot make a folder read-only";
    TServerLog log;
    // A failed Open is no error for the callers: later writes are dropped and create no file.
    EXPECT_FALSE(log.Open(folder));
    EXPECT_FALSE(log.IsOpen());
    log.Write(QStringLiteral("Start"), QString(), QString());
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("server_log.txt"))));

    // A path whose folder is a file.
    QFile blocker(QDir(dir.path()).filePath(QStringLiteral("plainfile")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(log.Open(blocker.fileName()));
}

TEST_F(ServerLogTest, EventLinesAreOnDiskAtOnceTheEmptyLineWaits)
{
    TServerLog log;
    ASSERT_TRUE(log.Open(dir.path()));
    log.Write(QStringLiteral("Connected"), QStringLiteral("DL1ABC"), QStringLiteral("Login OK"));
    EXPECT_TRUE(ReadAll(File()).endsWith("Login OK\r\n"));
    // Blanks alone count as an empty line. It stays in memory until Close and then comes out as a
    // bare line end, without the blanks.
    log.Write(QStringLiteral("   "), QString(), QString());
    EXPECT_TRUE(ReadAll(File()).endsWith("Login OK\r\n"));
    log.Close();
    EXPECT_TRUE(ReadAll(File()).endsWith("Login OK\r\n\r\n"));
}

// Only the user name comes from the network; the program's own messages,
// however long, are written whole.
TEST_F(ServerLogTest, OwnMessagesAreWrittenWhole)
{
    const QString own = QStringLiteral("audio port 4000: The bound address is already in use; the server stays off "
                                       "until its settings change");
    // Keeps the test meaningful: a text within the limit would pass even if own messages were cut.
    ASSERT_GT(own.size(), TServerLog::kMaxText);
    TServerLog log;
    ASSERT_TRUE(log.Open(dir.path()));
    log.Write(QStringLiteral("Error"), QString(), own);
    log.Close();
    EXPECT_TRUE(ReadAll(File()).endsWith(" Error                       " + own.toUtf8() + "\r\n"));
}

// A log that fills up starts afresh; the full one is kept once, the one
// before it goes, so the log stays within twice its size.
TEST_F(ServerLogTest, AFullLogStartsAfreshKeepingOneOldFile)
{
    const QString old = QDir(dir.path()).filePath(QStringLiteral("server_log.1.txt"));
    TServerLog log;
    log.MaxSize = 1000;
    ASSERT_TRUE(log.Open(dir.path()));
    int written = 0;
    while (!QFile::exists(old)) {
        log.Write(QStringLiteral("Connect Request"), QString(), QStringLiteral("line %1").arg(++written));
        // Ends the loop if the log is never renamed: an entry takes at least 53 bytes, so 100 of
        // them are far beyond the 1000 allowed.
        ASSERT_LT(written, 100);
    }
    const QByteArray first = ReadAll(old);
    EXPECT_LE(first.size(), 1000);
    EXPECT_TRUE(first.startsWith(TServerLog::Header()));
    // The entry that no longer fits goes to the fresh file, so the full one ends with the entry
    // before it.
    EXPECT_TRUE(first.endsWith(QStringLiteral(" line %1\r\n").arg(written - 1).toUtf8()));
    const QByteArray fresh = ReadAll(File());
    EXPECT_EQ(fresh, TServerLog::Header() + Stamp() + " Connect Request             line " + QByteArray::number(written) + "\r\n");

    // Twice more full: only the latest full file is kept, nothing grows past the limit.
    for (int i = 0; i < 3 * written; ++i)
        log.Write(QStringLiteral("Connect Request"), QString(), QStringLiteral("more %1").arg(i));
    log.Close();
    EXPECT_LE(QFileInfo(File()).size(), 1000 + 2);
    EXPECT_LE(QFileInfo(old).size(), 1000);
    EXPECT_FALSE(ReadAll(old).contains(" line "));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

} // namespace
