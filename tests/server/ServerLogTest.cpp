#include "server/ServerLog.h"

#include "tests/support/ManualClock.h"
#include "tests/support/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray ReadAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class ServerLogTest : public ::testing::Test {
protected:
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
    log.Write(QString(), QString(), QString());
    log.Close();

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
    log.Write(QStringLiteral("Disconnect"), QStringLiteral("EVIL\r\nFAKE\t\x1b[2J"), QStringLiteral("User not registered"));
    log.Write(QStringLiteral("Disconnect"), QString(100, u'Z'), QStringLiteral("User not registered"));
    log.Close();
    const QList<QByteArray> lines = ReadAll(File()).split('\n');
    ASSERT_EQ(lines.size(), 5); // header, dashes, two events, nothing after the last line end
    EXPECT_EQ(lines[2], Stamp() + " Disconnect       EVIL  FAKE  [2J User not registered\r");
    EXPECT_EQ(lines[3], Stamp() + " Disconnect       " + QByteArray(64, 'Z') + " User not registered\r");
}

TEST_F(ServerLogTest, AMissingFolderIsCreated)
{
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
    log.Write(QStringLiteral("   "), QString(), QString());
    EXPECT_TRUE(ReadAll(File()).endsWith("Login OK\r\n"));
    log.Close();
    EXPECT_TRUE(ReadAll(File()).endsWith("Login OK\r\n\r\n"));
}

} // namespace
