/*
 * Pins down how TMemIniFile parses, looks up, converts and saves settings, and what a failed load
 * or save leaves behind. Text comes in from a file or through SetStrings, is changed by the Write,
 * DeleteKey and EraseSection calls, and reaches the disk only with UpdateFile. Tests of the saved
 * form compare exact bytes, so order, blank lines and encoding are part of the contract. The
 * failure tests change folder rights or process limits and must put them back before they check
 * anything, or the cleanup and the tests after them would suffer.
 */
#include "platform/core/IniFile.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using platform::TMemIniFile;
using namespace Qt::StringLiterals;

using testsupport::Slurp;
using testsupport::Spit;

namespace {

// Root may write into read-only folders; probe instead of trusting the mode.
bool CanCreateFileIn(const QString& dir)
{
    // Opening for writing creates the file, which needs write permission on the folder and not
    // just on what is in it.
    QFile probe(dir + "/probe");
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    // Must go again, as the caller later expects settings.ini to be the only file in the folder.
    probe.remove();
    return true;
}

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const char* name = "settings.ini") const { return dir.path() + "/" + name; }
};

TEST_F(IniFileTest, RoundTripThroughTheDiskKeepsOrderAndWritesPlainText)
{
    const QString path = Path();
    {
        // The block ends this object's life before the file is read, so later values can come only
        // from the disk.
        TMemIniFile ini(path);
        EXPECT_TRUE(ini.LoadError().isEmpty());
        EXPECT_TRUE(ini.ReadSections().isEmpty());
        ini.WriteString("General", "Transceiver", "FT-2000");
        ini.WriteInteger("General", "NormalWidth", -1440);
        ini.WriteBool("General", "ShowMeter", true);
        ini.WriteBool("WinKey", "UseWinKey", false);
        // Written after the WinKey section was begun, yet it joins the end of General instead of
        // opening a second section of that name.
        ini.WriteString("General", "Name", u"Jürg °"_s);
        QString error;
        ASSERT_TRUE(ini.UpdateFile(&error)) << error.toStdString();
    }
    // Booleans are stored as 1 and 0, a blank line follows each section, and ü and ° take two
    // bytes each in UTF-8.
    EXPECT_EQ(Slurp(path), QByteArray("[General]\nTranscei"
                                      "ver=FT-2000\nNormalWidth=-1440\nShowMeter=1\nName=J\xC3\xBCrg \xC2\xB0\n\n"
                                      "[WinKey]\nUseWinKey=0\n\n"));

    TMemIniFile again(path);
    // The defaults differ from the stored values, so a key that was lost cannot pass as one that
    // was read.
    EXPECT_EQ(again.ReadString("General", "Transceiver", "x"), "FT-2000");
    EXPECT_EQ(again.ReadInteger("General", "NormalWidth", 0), -1440);
    EXPECT_TRUE(again.ReadBool("General", "ShowMeter", false));
    EXPECT_FALSE(again.ReadBool("WinKey", "UseWinKey", true));
    EXPECT_EQ(again.ReadString("General", "Name", ""), u"Jürg °"_s);
    EXPECT_EQ(again.ReadSections(), (QStringList{"General", "WinKey"}));
    EXPECT_EQ(again.ReadSection("General"), (QStringList{"Transceiver", "NormalWidth", "ShowMeter", "Name"}));
}

TEST_F(IniFileTest, SectionsAndKeysAreFoundWhateverTheCase)
{
    TMemIniFile ini;
    ini.SetStrings({"[general]", "ApplicationType=2", "[RotatorPresets]", "Home=45"});
    EXPECT_EQ(ini.ReadInteger("GENERAL", "applicationtype", 0), 2);
    EXPECT_TRUE(ini.SectionExists("General"));
    EXPECT_TRUE(ini.ValueExists("rotatorpresets", "HOME"));
    // A name has to match in full; the beginning of "Home" is not enough.
    EXPECT_FALSE(ini.ValueExists("rotatorpresets", "Hom"));
    EXPECT_FALSE(ini.ValueExists("Nowhere", "Home"));

    // The section keeps the spelling it was read with, a rewritten key
    // takes the writer's, and nothing is doubled.
    ini.WriteInteger("General", "APPLICATIONTYPE", 3);
    ini.WriteString("ROTATORPRESETS", "Beam", "270");
    EXPECT_EQ(ini.GetStrings(),
              (QStringList{"[general]", "APPLICATIONTYPE=3", "", "[RotatorPresets]", "Home=45", "Beam=270", ""}));

    ini.DeleteKey("GENERAL", "applicationType");
    EXPECT_FALSE(ini.ValueExists("General", "ApplicationType"));
    ini.EraseSection("rotatorPRESETS");
    EXPECT_FALSE(ini.SectionExists("RotatorPresets"));
    EXPECT_EQ(ini.ReadSections(), QStringList{"general"});
}

TEST_F(IniFileTest, GeneralIsAnOrdinarySectionAndForeignContentSurvivesARewrite)
{
    const QString path = Path();
    const QByteArray original = "; written by hand\n"
                                "[General]\n"
                                "ApplicationType=1\n"
                                "; the radio\n"
                                "Transceiver=FTDX5000\n"
                                "UnknownKey=keep me\n"
                                "\n"
                                "[Other Program]\n"
                                "Path=C:\\Radio\\x.ini\n"
                                "Colour=$00FCDB83\n";
    Spit(path, original);
    TMemIniFile ini(path);
    ini.WriteInteger("General", "ApplicationType", 3);
    // A new key goes after the section's last key but before the blank line that closes it, so it
    // stays with its section.
    ini.WriteBool("General", "RotorPushAndHold", true);
    ASSERT_TRUE(ini.UpdateFile());
    // Comments, unknown keys and single backslashes come back as they were. The blank line between
    // the sections is not doubled, and the last section gains the one it lacked.
    EXPECT_EQ(Slurp(path), QByteArray("; written by hand\n"
                                      "[General]\n"
                                      "ApplicationType=3\n"
                                      "; the radio\n"
                                      "Transceiver=FTDX5000\n"
                                      "UnknownKey=keep me\n"
                                      "RotorPushAndHold=1\n"
                                      "\n"
                                      "[Other Program]\n"
                                      "Path=C:\\Radio\\x.ini\n"
                                      "Colour=$00FCDB83\n"
                                      "\n"));
}

TEST_F(IniFileTest, MalformedLinesAreToleratedAndKept)
{
    TMemIniFile ini;
    ini.SetStrings({
        "stray=before any section", // kept above the first section, no key
        "[A]",
        "   Padded Key   =   padded value   ",
        "NoEquals",
        "Empty=",
        "=NoName",
        "Twice=first",
        "Twice=second",
        "Eq=a=b",
        "[Broken",
        "\t",
        "[ B ]",
        "x=1",
        "[a]", // the same section again: joins the first
        "Late=yes",
        "[]",
        "k=v",
    });
    // Blanks are trimmed around both the key and the value, while the one inside "Padded Key"
    // stays.
    EXPECT_EQ(ini.ReadString("A", "Padded Key", "?"), "padded value");
    EXPECT_EQ(ini.ReadString("A", "Empty", "?"), "");
    // A line that starts with the equals sign has a key with an empty name, which can be read like
    // another.
    EXPECT_EQ(ini.ReadString("A", "", "?"), "NoName");
    // Of two equal keys the first one counts for reading, though both lines are kept.
    EXPECT_EQ(ini.ReadString("A", "Twice", "?"), "first");
    // Only the first equals sign divides key from value, so "Eq=a=b" gives "a=b".
    EXPECT_EQ(ini.ReadString("A", "Eq", "?"), "a=b");
    EXPECT_EQ(ini.ReadString("A", "Late", "?"), "yes");
    EXPECT_EQ(ini.ReadString("A", "NoEquals", "?"), "?");
    EXPECT_EQ(ini.ReadString("A", "[Broken", "?"), "?");
    EXPECT_EQ(ini.ReadString("B", "x", "?"), "1");
    EXPECT_EQ(ini.ReadString("", "k", "?"), "v");
    EXPECT_EQ(ini.ReadString("stray", "before any section", "?"), "?");
    // "[ B ]" is trimmed to B, "[a]" adds nothing because it joins A, and "[]" is a real section
    // whose name is empty. The unclosed "[Broken" starts no section and stays a line of A.
    EXPECT_EQ(ini.ReadSections(), (QStringList{"A", "B", ""}));
    // Lines without an equals sign are listed here too, but the line holding only a tab is not.
    EXPECT_EQ(ini.ReadSectionValues("A"), (QStringList{"Padded Key=padded value", "NoEquals", "Empty=", "=NoName",
                                                       "Twice=first", "Twice=second", "Eq=a=b", "[Broken",
                                                       "Late=yes"}));
    // Only lines with an equals sign count as keys, so NoEquals and [Broken are left out and Twice
    // appears twice.
    EXPECT_EQ(ini.ReadSection("A"), (QStringList{"Padded Key", "Empty", "", "Twice", "Twice", "Eq", "Late"}));
    EXPECT_EQ(ini.GetStrings().first(), "stray=before any section");
}

TEST_F(IniFileTest, IntegersAndBooleansFallBackToTheDefaultOnAnythingElse)
{
    // Decimal text must fit a signed 32-bit number: 2147483647 is taken, 2147483648 is refused.
    // Hexadecimal text may fill all 32 bits and is read as their pattern, so $FFFFFFFF gives -1,
    // while $100000000 needs a 33rd bit and is refused. Leading zeros do not count towards the
    // width, as the ten digits of $000000000A show.
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    } const cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"+5", true, 5},
        {"-7", true, -7},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"$1F", true, 31},
        {"0x1f", true, 31},
        {"0X10", true, 16},
        {"-$10", true, -16},
        {"$00FCDB83", true, 0x00FCDB83},
        {"$FFFFFFFF", true, -1},
        {"$000000000A", true, 10},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"$100000000", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"1.5", false, 0},
        {"12abc", false, 0},
        {"1 2", false, 0},
        {"true", false, 0},
        {"$G", false, 0},
        {"\xEF\xBC\x91", false, 0}, // a full-width digit one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t v = 12345;
        EXPECT_EQ(platform::TryStrToInt(QString::fromUtf8(c.text), v), c.ok);
        TMemIniFile ini;
        ini.WriteString("S", "K", QString::fromUtf8(c.text));
        // No accepted case has the value -99, so this result can only mean the default was used.
        EXPECT_EQ(ini.ReadInteger("S", "K", -99), c.ok ? c.value : -99);
        // Asked with both defaults: "42" is true each time and "0" false each time, while the word
        // "true" is no number and just returns whichever default was given.
        EXPECT_EQ(ini.ReadBool("S", "K", true), c.ok ? c.value != 0 : true);
        EXPECT_EQ(ini.ReadBool("S", "K", false), c.ok ? c.value != 0 : false);
    }
    TMemIniFile ini;
    EXPECT_EQ(ini.ReadInteger("S", "Missing", 17), 17);
    EXPECT_TRUE(ini.ReadBool("S", "Missing", true));
    // Blanks around a number are trimmed when a file is read.
    ini.SetStrings({"[S]", "K =  12  "});
    EXPECT_EQ(ini.ReadInteger("S", "K", 0), 12);
}

TEST_F(IniFileTest, ReadsCrLfBomAndLatin1Files)
{
    const QString path = Path();
    // If the byte order mark stayed, the first line would not begin with a bracket and General
    // would not be found; if the carriage return stayed, it would end up in the value.
    Spit(path, "\xEF\xBB\xBF[General]\r\nCall=HB9\xC3\x84X\r\n");
    TMemIniFile utf8(path);
    EXPECT_EQ(utf8.ReadString("General", "Call", "?"), u"HB9ÄX"_s);

    // In UTF-8 the byte C4 must be followed by a continuation byte, and X is none. Saving turns
    // that single byte into the pair C3 84.
    Spit(path, "[General]\nCall=HB9\xC4X\n"); // not UTF-8: read as Latin-1
    TMemIniFile latin1(path);
    EXPECT_EQ(latin1.ReadString("General", "Call", "?"), u"HB9ÄX"_s);
    ASSERT_TRUE(latin1.UpdateFile());
    EXPECT_EQ(Slurp(path), QByteArray("[General]\nCall=HB9\xC3\x84X\n\n"));
}

TEST_F(IniFileTest, ALineBreakInAValueCannotForgeKeys)
{
    const QString path = Path();
    TMemIniFile ini(path);
    // Each line break becomes one blank, with CR LF counting as a single break, so the whole text
    // stays on the Password line. Section names are treated the same way: "Re\nmote" is saved as
    // "Re mote".
    ini.WriteString("Remote", "Password", "x\n[General]\r\nApplicationType=2");
    ini.WriteString("Re\nmote", "User", "me");
    ASSERT_TRUE(ini.UpdateFile());
    TMemIniFile again(path);
    EXPECT_EQ(again.ReadSections(), (QStringList{"Remote", "Re mote"}));
    EXPECT_EQ(again.ReadString("Remote", "Password", "?"), "x [General] ApplicationType=2");
    EXPECT_FALSE(again.ValueExists("General", "ApplicationType"));
}

TEST_F(IniFileTest, MissingFileGivesAnEmptyIniAndIsCreatedPrivatelyWithItsFolders)
{
    // Neither "new" nor "deeper" exists yet; the save has to create both.
    const QString path = dir.path() + "/new/deeper/Mavrotel.ini";
    TMemIniFile ini(path);
    EXPECT_TRUE(ini.LoadError().isEmpty());
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    ini.WriteString("General", "A", "1");
    QString error;
    ASSERT_TRUE(ini.UpdateFile(&error)) << error.toStdString();
    // Qt reports the owner's rights twice, as Owner and as User, when the process owns the file;
    // together they mean mode 0600.
    EXPECT_EQ(QFileInfo(path).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);

    // A file opened up to others is private again after the next save.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther | QFileDevice::ReadUser | QFileDevice::WriteUser);
    // Nothing was changed since the last save, yet this call still has to restore the private
    // mode.
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(QFileInfo(path).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

TEST_F(IniFileTest, NoFileNameIsAReportedFailure)
{
    TMemIniFile ini;
    ini.WriteString("S", "K", "V");
    QString error;
    EXPECT_FALSE(ini.UpdateFile(&error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(IniFileTest, FailedWriteInAReadOnlyFolderLeavesTheOldFile)
{
    const QString folder = dir.path() + "/ro";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/settings.ini";
    Spit(path, "[General]\nA=old\n");
    TMemIniFile ini(path);
    ini.WriteString("General", "A", "new");
    // The file itself stays writable, so the expected failure shows that a save needs to create
    // something in the folder and does not overwrite the old file in place.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool writable = CanCreateFileIn(folder);
    QString error;
    // With rights that ignore the folder's mode the save would succeed, so it is not tried; the
    // test is skipped once the permissions are back.
    const bool saved = writable ? true : ini.UpdateFile(&error);
    // Comes before the skip and the checks, since the temporary folder cannot be cleared while
    // this one is read-only.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (writable)
        GTEST_SKIP() << "running with rights that ignore folder permissions; the size-limit test covers this";
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Slurp(path), QByteArray("[General]\nA=old\n"));
    // A failed save must not leave a half-written helper file beside the old one.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"settings.ini"});
}

// A full disk, imitated with a file size limit (which holds for root too):
// the write fails, the caller hears of it, the old file stays whole.
TEST_F(IniFileTest, FailedWriteOnAFullDiskLeavesTheOldFile)
{
    const QString path = Path();
    Spit(path, "[General]\nA=old\n");
    TMemIniFile ini(path);
    // 64 KiB is well above the 4096 bytes allowed below, so the write is sure to hit the limit.
    ini.WriteString("General", "Big", QString(64 * 1024, u'x'));

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process; when it is ignored, the write that passes the limit
    // returns an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so even an ordinary user can raise it
    // again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool saved = ini.UpdateFile(&error);
    // The limit holds for the whole process, so it is lifted before the checks and the second
    // save.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Slurp(path), QByteArray("[General]\nA=old\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"settings.ini"});
    // With room again the same content is saved.
    ASSERT_TRUE(ini.UpdateFile(&error)) << error.toStdString();
    EXPECT_EQ(TMemIniFile(path).ReadString("General", "Big", "").size(), 64 * 1024);
}

TEST_F(IniFileTest, AnUnreadableFileGivesAnEmptyIniThatNeverOverwritesIt)
{
    // A folder where the file should be cannot be read by anyone.
    const QString path = Path();
    ASSERT_TRUE(QDir().mkpath(path));
    TMemIniFile ini(path);
    // Unlike a missing file, one that exists but cannot be read is a load error, and the object
    // remembers it.
    EXPECT_FALSE(ini.LoadError().isEmpty());
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_EQ(ini.ReadInteger("General", "A", 5), 5);
    ini.WriteString("General", "A", "1");
    QString error;
    // Saving is refused because of the failed load, as the message shows. Otherwise an object
    // holding only defaults could replace settings it never saw.
    EXPECT_FALSE(ini.UpdateFile(&error));
    EXPECT_TRUE(error.contains("could not be read")) << error.toStdString();
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(IniFileTest, AFileWithoutReadPermissionIsNotReplacedByDefaults)
{
    const QString path = Path();
    Spit(path, "[General]\nA=precious\n");
    // Writing stays allowed and the folder is writable, so only the remembered load error keeps
    // the save from replacing the file.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    QFile probe(path);
    if (probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights that ignore file permissions; the folder case covers this";
    TMemIniFile ini(path);
    EXPECT_FALSE(ini.LoadError().isEmpty());
    ini.WriteString("General", "A", "default");
    EXPECT_FALSE(ini.UpdateFile());
    // Slurp needs read permission to show that the old content is still there.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(Slurp(path), QByteArray("[General]\nA=precious\n"));
}

} // namespace
