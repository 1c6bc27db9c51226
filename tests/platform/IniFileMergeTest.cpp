/*
 * Checks what a merged save leaves when the disk and the object no longer agree: the file changed,
 * vanished behind a folder, was replaced as a whole or never existed. The object remembers which
 * keys were written or deleted since loading, and UpdateFileMerged applies those to what it reads
 * from the disk at that moment. Results are read through a second TMemIniFile, so they rest on the
 * file and not on the first object's memory.
 */
#include "platform/core/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::TMemIniFile;

namespace {

// Returns void because ASSERT_TRUE needs it; a failure ends only this helper, not the test that
// called it. The text is on disk on return, since the QFile closes as it goes out of scope.
void WriteText(const QString& name, const QByteArray& text)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

class IniFileMergeTest : public ::testing::Test {
protected:
    QString Name() const { return QDir(dir.path()).filePath(QStringLiteral("Mavrotel.ini")); }
    QTemporaryDir dir;
};

// The server program loaded the file, then the station program saved its
// own changes; the server's save keeps them and adds only its own.
TEST_F(IniFileMergeTest, OnlyTheKeysWrittenHereReplaceWhatIsOnDisk)
{
    WriteText(Name(), "[General]\nApplicationType=1\nCompactView=0\nShowMeter=1\n[COMPort]\nPort=/dev/ttyUSB0\n"
                      "[ServerUsers]\nUser0=OLD1\nUser1=OLD2\n");
    // Must load before the second WriteText, or the object would already know the other program's
    // values and the merge would prove nothing.
    TMemIniFile server(Name());
    WriteText(Name(), "[General]\nApplicationType=3\nCompactView=2\nShowMeter=1\n[COMPort]\nPort=/dev/ttyUSB0\n"
                      "[ServerUsers]\nUser0=OLD1\nUser1=OLD2\n[Station]\nWide=1\n");

    server.WriteBool(QStringLiteral("General"), QStringLiteral("ShowMeter"), false);
    server.WriteString(QStringLiteral("COMPort"), QStringLiteral("Port"), QStringLiteral("/dev/ttyUSB1"));
    // Erasing counts as a change of its own: User1 is still on disk and must go, while the User0
    // written afterwards must stay.
    server.EraseSection(QStringLiteral("ServerUsers"));
    server.WriteString(QStringLiteral("ServerUsers"), QStringLiteral("User0"), QStringLiteral("NEW"));
    server.WriteString(QStringLiteral("Gone"), QStringLiteral("Key"), QStringLiteral("1"));
    server.DeleteKey(QStringLiteral("Gone"), QStringLiteral("Key"));
    QString why;
    ASSERT_TRUE(server.UpdateFileMerged(&why)) << why.toStdString();

    const TMemIniFile disk(Name());
    EXPECT_EQ(disk.ReadInteger("General", "ApplicationType", -1), 3);
    EXPECT_EQ(disk.ReadInteger("General", "CompactView", -1), 2);
    EXPECT_EQ(disk.ReadInteger("General", "ShowMeter", -1), 0);
    EXPECT_EQ(disk.ReadString("COMPort", "Port", {}), "/dev/ttyUSB1");
    EXPECT_EQ(disk.ReadSection("ServerUsers"), QStringList{"User0"});
    EXPECT_EQ(disk.ReadString("ServerUsers", "User0", {}), "NEW");
    EXPECT_FALSE(disk.ValueExists("Gone", "Key"));
    EXPECT_EQ(disk.ReadInteger("Station", "Wide", 0), 1);
    // The object now holds what is on disk, and nothing counts as changed.
    EXPECT_EQ(server.ReadInteger("Station", "Wide", 0), 1);
    EXPECT_FALSE(server.Changed());
    EXPECT_EQ(QFile::permissions(Name()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(IniFileMergeTest, AFileThatCannotBeReadAgainIsNotWritten)
{
    WriteText(Name(), "[A]\nx=1\n");
    TMemIniFile ini(Name());
    ini.WriteString("A", "x", "2");
    QFile::remove(Name());
    // The name has to be free before mkdir can take it.
    ASSERT_TRUE(QDir().mkdir(Name())); // a folder where the file was
    QString why;
    EXPECT_FALSE(ini.UpdateFileMerged(&why));
    EXPECT_FALSE(why.isEmpty());
}

TEST_F(IniFileMergeTest, ReplacedContentIsWrittenWhole)
{
    WriteText(Name(), "[A]\nx=1\n[B]\ny=2\n");
    TMemIniFile ini(Name());
    // SetStrings replaces everything, so sections A and B must not come back from the disk.
    ini.SetStrings({"[C]", "z=3"});
    ASSERT_TRUE(ini.UpdateFileMerged());
    const TMemIniFile disk(Name());
    EXPECT_EQ(disk.ReadSections(), QStringList{"C"});
}

TEST_F(IniFileMergeTest, AMissingFileGetsJustTheKeysWritten)
{
    // No file at all counts as empty, unlike one that exists but cannot be read.
    TMemIniFile ini(Name());
    ini.WriteInteger("Server", "Port", 7300);
    ASSERT_TRUE(ini.UpdateFileMerged());
    const TMemIniFile disk(Name());
    EXPECT_EQ(disk.ReadInteger("Server", "Port", 0), 7300);
}

} // namespace
