/*
 * Drives TDMIni through real settings files in a temporary directory: Spit puts text on disk, Open
 * and IniRead bring it into the module's fields, and IniWrite sends the fields back. Saved results
 * are checked either byte for byte with Slurp or by parsing the file afresh with
 * platform::TMemIniFile. Open has to come before IniRead, and field values set before IniRead show
 * what survives when the file offers nothing usable. The tests share the fixture's path but not
 * its contents, since gtest builds a new fixture, and so a new directory, for each test.
 */
#include "core/modules/DataModuleIni.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using testsupport::Slurp;
using testsupport::Spit;

namespace {

// The arguments follow the member order used to brace-initialise TPanelPosition in the round-trip
// test. Two bools and two int32_t values stand side by side, so swapping a pair still compiles.
void ExpectPosition(const TPanelPosition& p, int32_t index, bool use, bool visible, int32_t height, int32_t width)
{
    EXPECT_EQ(p.ControlIndex, index);
    EXPECT_EQ(p.Use, use);
    EXPECT_EQ(p.Visible, visible);
    EXPECT_EQ(p.Height, height);
    EXPECT_EQ(p.Width, width);
}

// Holds for a module that has read nothing and for one whose file gave no usable values. Failures
// surface inside ExpectPosition, so the trace tells which panel was meant; the braces end each
// trace before the next one starts.
void ExpectInitialPositions(const TDMIni& m)
{
    { SCOPED_TRACE("Messages"); ExpectPosition(m.PositionMessages, 0, true, true, 251, 122); }
    { SCOPED_TRACE("CW"); ExpectPosition(m.PositionCW, 1, true, true, 251, 286); }
    { SCOPED_TRACE("Log"); ExpectPosition(m.PositionLog, 2, true, true, 251, 352); }
    { SCOPED_TRACE("RTTY"); ExpectPosition(m.PositionRTTY, 3, false, false, 251, 286); }
    { SCOPED_TRACE("RCM"); ExpectPosition(m.PositionRCM, 4, false, false, 251, 150); }
    { SCOPED_TRACE("Rotator"); ExpectPosition(m.PositionRotator, 5, false, false, 251, 177); }
    { SCOPED_TRACE("PlayBack"); ExpectPosition(m.PositionPlayBack, 0, false, false, 0, 0); }
}

class DataModuleIniTest : public ::testing::Test {
protected:
    // Must stay declared before path, which is initialised from it. Its destructor removes the
    // directory with the files the test left there.
    QTemporaryDir dir;
    // Only a name at this point: nothing is created until a test spits or saves to it, which the
    // missing-file test relies on.
    QString path = dir.path() + "/Mavrotel.ini";

    // A fresh module that has read the given file text.
    std::unique_ptr<TDMIni> ReadFile(const QByteArray& text)
    {
        // Replaces whatever an earlier call wrote, so a loop can call this once per case.
        Spit(path, text);
        auto m = std::make_unique<TDMIni>();
        // EXPECT instead of ASSERT, because gtest's fatal assertions can only be used in functions
        // that return void.
        EXPECT_TRUE(m->Open(path));
        m->IniRead();
        return m;
    }
};

TEST_F(DataModuleIniTest, AccessorReachesTheLiveModule)
{
    // The newest module wins: inner takes over while outer is still alive, and a module made after
    // inner is gone takes over in its turn.
    TDMIni outer;
    EXPECT_EQ(&DMIni(), &outer);
    {
        TDMIni inner;
        EXPECT_EQ(&DMIni(), &inner);
    }
    TDMIni again;
    EXPECT_EQ(&DMIni(), &again);
}

TEST_F(DataModuleIniTest, AMissingFileGivesTheInitialValuesAndWritesEveryKeyInOrder)
{
    TDMIni m;
    ExpectInitialPositions(m);
    // A file that does not exist is not an error for Open.
    ASSERT_TRUE(m.Open(path));
    m.IniRead();
    EXPECT_EQ(m.Application.ApplicationType, TApplicationType::isLocal);
    EXPECT_EQ(m.Application.LastSetting, "");
    EXPECT_EQ(m.Application.LastMenuNo, 0);
    EXPECT_EQ(m.CompactView, 1);
    EXPECT_EQ(m.NormalWidth, 1440);
    EXPECT_FALSE(m.RotorPushAndHold);
    EXPECT_TRUE(m.RotatorPresets.isEmpty());
    EXPECT_TRUE(m.RotatorPresetItems.isEmpty());
    // Repeats the check made before Open, so reading absent keys must leave the initial positions
    // alone.
    ExpectInitialPositions(m);

    QString error;
    ASSERT_TRUE(m.IniWrite(&error)) << error.toStdString();
    // The exact text fixes key order, 0 and 1 for flags, and the blank line that ends the section.
    // PositionMessages is stored under the DVKWindow keys. Only CW, Log and RCM have a key for
    // Use, and PlayBack has Top and Left instead of Height and Width. With no presets, no
    // RotatorPresets section is written.
    EXPECT_EQ(Slurp(path), QByteArray("[General]\n"
                                      "LastSetting=\n"
                                      "LastMenuNo=0\n"
                                      "ApplicationType=0\n"
                                      "CompactView=1\n"
                                      "NormalWidth=1440\n"
                                      "RotorPushAndHold=0\n"
                                      "DVKWindowVisible=1\n"
                                      "DVKWindowControlIndex=0\n"
                                      "DVKWindowHeight=251\n"
                                      "DVKWindowWidth=122\n"
                                      "CWWindow=1\n"
                                      "CWWindowVisible=1\n"
                                      "CWWindowControlIndex=1\n"
                                      "CWWindowHeight=251\n"
                                      "CWWindowWidth=286\n"
                                      "LogWindow=1\n"
                                      "LogWindowVisible=1\n"
                                      "LogWindowControlIndex=2\n"
                                      "LogWindowHeight=251\n"
                                      "LogWindowWidth=352\n"
                                      "RCMWindow=0\n"
                                      "RCMWindowVisible=0\n"
                                      "RCMWindowControlIndex=4\n"
                                      "RCMWindowHeight=251\n"
                                      "RCMWindowWidth=150\n"
                                      "RotatorWindowVisible=0\n"
                                      "RotatorWindowControlIndex=5\n"
                                      "RotatorWindowHeight=251\n"
                                      "RotatorWindowWidth=177\n"
                                      "RTTYWindowVisible=0\n"
                                      "RTTYWindowControlIndex=3\n"
                                      "RTTYWindowHeight=251\n"
                                      "RTTYWindowWidth=286\n"
                                      "PlayBackWindowVisible=0\n"
                                      "PlayBackWindowTop=0\n"
                                      "PlayBackWindowLeft=0\n"
                                      "\n"));
}

TEST_F(DataModuleIniTest, EveryKeyRoundTripsThroughTheFile)
{
    {
        TDMIni m;
        ASSERT_TRUE(m.Open(path));
        m.Application = {TApplicationType::isRemoteClient, "Remote Client", 42};
        m.CompactView = 2;
        m.NormalWidth = 1900;
        m.RotorPushAndHold = true;
        // Heights and widths differ from panel to panel, so a key wired to the wrong panel shows
        // up as a mismatch. The Use flags keep their initial values here, while every Visible flag
        // is flipped.
        m.PositionMessages = {6, true, false, 300, 130};
        m.PositionCW = {5, true, false, 301, 290};
        m.PositionLog = {4, true, false, 302, 360};
        m.PositionRTTY = {3, false, true, 303, 280};
        m.PositionRCM = {2, false, true, 304, 160};
        m.PositionRotator = {1, false, true, 305, 170};
        // This panel's two numbers are saved as Top and Left, so -20 checks that a negative
        // coordinate survives.
        m.PositionPlayBack = {0, false, true, -20, 1700};
        m.RotatorPresets = QStringList{"Home=45", "Long Path=225"};
        ASSERT_TRUE(m.IniWrite());
        // No IniRead has run on this module, so IniWrite itself must rebuild the display items
        // from the raw presets: "Home=45" becomes "Home (45°)".
        EXPECT_EQ(m.RotatorPresetItems, (QStringList{u"Home (45°)"_s, u"Long Path (225°)"_s}));
    }
    // The writing module is already destroyed, so the values below can only have come from the
    // file.
    TDMIni m;
    ASSERT_TRUE(m.Open(path));
    m.IniRead();
    EXPECT_EQ(m.Application.ApplicationType, TApplicationType::isRemoteClient);
    EXPECT_EQ(m.Application.LastSetting, "Remote Client");
    EXPECT_EQ(m.Application.LastMenuNo, 42);
    EXPECT_EQ(m.CompactView, 2);
    EXPECT_EQ(m.NormalWidth, 1900);
    EXPECT_TRUE(m.RotorPushAndHold);
    ExpectPosition(m.PositionMessages, 6, true, false, 300, 130);
    ExpectPosition(m.PositionCW, 5, true, false, 301, 290);
    ExpectPosition(m.PositionLog, 4, true, false, 302, 360);
    // The Use flags of these three are never read back.
    ExpectPosition(m.PositionRTTY, 3, false, true, 303, 280);
    ExpectPosition(m.PositionRCM, 2, false, true, 304, 160);
    ExpectPosition(m.PositionRotator, 1, false, true, 305, 170);
    ExpectPosition(m.PositionPlayBack, 0, false, true, -20, 1700);
    EXPECT_EQ(m.RotatorPresets, (QStringList{"Home=45", "Long Path=225"}));
    EXPECT_EQ(m.RotatorPresetItems, (QStringList{u"Home (45°)"_s, u"Long Path (225°)"_s}));
}

TEST_F(DataModuleIniTest, OtherModulesKeysCommentsAndSpellingSurviveARewrite)
{
    // Section and key names are in lower case here to check that lookup ignores case.
    auto m = ReadFile("; station settings\n"
                      "[general]\n"
                      "Transceiver=FT950\n"
                      "applicationtype=1\n"
                      "compactview=0\n"
                      "\n"
                      "[WinKey]\n"
                      "UseWinKey=1\n"
                      "Port=/dev/ttyUSB1\n"
                      "[MainForm]\n"
                      "MainForm=0 1 -1 -1 -1 -1 26 26 1086 626 \n");
    EXPECT_EQ(m->Application.ApplicationType, TApplicationType::isLocalAndRemoteServer);
    EXPECT_EQ(m->CompactView, 0);
    m->NormalWidth = 1600;
    ASSERT_TRUE(m->IniWrite());

    platform::TMemIniFile disk(path);
    // The save must reuse the existing "general" section with its spelling, not add a second one
    // called "General".
    EXPECT_EQ(disk.ReadSections(), (QStringList{"general", "WinKey", "MainForm"}));
    const QStringList general = disk.ReadSection("General");
    // A rewritten key stays in its old place but takes the module's spelling: "applicationtype"
    // comes back as "ApplicationType". Only the first three are compared because the save also
    // adds the keys that were missing.
    EXPECT_EQ(general.mid(0, 3), (QStringList{"Transceiver", "ApplicationType", "CompactView"}));
    EXPECT_EQ(disk.ReadString("General", "Transceiver", ""), "FT950");
    EXPECT_EQ(disk.ReadInteger("General", "NormalWidth", 0), 1600);
    EXPECT_EQ(disk.ReadSection("WinKey"), (QStringList{"UseWinKey", "Port"}));
    EXPECT_EQ(disk.ReadString("WinKey", "Port", ""), "/dev/ttyUSB1");
    // The blank after 626 in the input is not part of the value that is read.
    EXPECT_EQ(disk.ReadString("MainForm", "MainForm", ""), "0 1 -1 -1 -1 -1 26 26 1086 626");
    // Checked on the raw bytes, since the key and section lookups above would not reveal a lost
    // comment line.
    EXPECT_TRUE(Slurp(path).startsWith("; station settings\n[general]\n"));
}

TEST_F(DataModuleIniTest, MalformedValuesKeepTheCurrentValue)
{
    // One bad key per file, covering numbers out of range, trailing letters ("1O" ends in the
    // letter O), a fraction, an empty value and a lone "$". Flags spelled as words are refused
    // too. CompactView takes 0 to 2, as the other tests show, so 3 and -1 are both rejected.
    struct Case {
        const char* key;
        const char* value;
    } const cases[] = {
        {"ApplicationType", "7"},  {"ApplicationType", "-1"},  {"ApplicationType", "remote"},
        {"LastMenuNo", "1O"},      {"CompactView", "3"},       {"CompactView", "-1"},
        {"CompactView", "wide"},   {"NormalWidth", "0"},       {"NormalWidth", "1440px"},
        {"RotorPushAndHold", "yes"}, {"CWWindowVisible", "true"}, {"CWWindowHeight", "2.5"},
        {"LogWindowWidth", ""},    {"RCMWindowControlIndex", "$"}, {"PlayBackWindowTop", "top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // ReadFile does not fit here, because the fields have to be set between constructing the
        // module and calling IniRead.
        Spit(path, QByteArray("[General]\n") + c.key + "=" + c.value + "\n");
        TDMIni m;
        // The role the application module set before the file was read.
        m.Application.ApplicationType = TApplicationType::isRemoteClient;
        // Differs from the initial 0, so a reader that fell back to zero or to the default instead
        // of keeping the current value would be caught. The flag below is set to true for the same
        // reason.
        m.Application.LastMenuNo = 9;
        m.RotorPushAndHold = true;
        ASSERT_TRUE(m.Open(path));
        m.IniRead();
        EXPECT_EQ(m.Application.ApplicationType, TApplicationType::isRemoteClient);
        EXPECT_EQ(m.Application.LastMenuNo, 9);
        EXPECT_EQ(m.CompactView, 1);
        EXPECT_EQ(m.NormalWidth, 1440);
        EXPECT_TRUE(m.RotorPushAndHold);
        ExpectInitialPositions(m);
    }
}

TEST_F(DataModuleIniTest, ARemoteServerHasNoOperatingWindows)
{
    auto m = ReadFile("[General]\nApplicationType=2\n"
                      "CWWindowVisible=1\nDVKWindowVisible=1\nLogWindowVisible=0\n"
                      "RCMWindowVisible=1\nRTTYWindowVisible=1\n");
    // The role clears Use for CW, Messages and Log, while Visible still follows the file: 1 gives
    // true for CW, 0 gives false for Log.
    EXPECT_EQ(m->Application.ApplicationType, TApplicationType::isRemoteServer);
    EXPECT_FALSE(m->PositionCW.Use);
    EXPECT_TRUE(m->PositionCW.Visible);
    EXPECT_FALSE(m->PositionMessages.Use);
    EXPECT_TRUE(m->PositionMessages.Visible);
    EXPECT_FALSE(m->PositionLog.Use);
    EXPECT_FALSE(m->PositionLog.Visible);
    EXPECT_TRUE(m->PositionRCM.Visible);
    EXPECT_TRUE(m->PositionRTTY.Visible);

    // Reading again as another role gives the windows back.
    m->Ini().WriteInteger("General", "ApplicationType", 0);
    // Neither IniWrite nor Open runs in between, so IniRead must take the new role from the copy
    // in memory. It also has to set Use back to true, since the first read left it false.
    m->IniRead();
    EXPECT_TRUE(m->PositionCW.Use);
    EXPECT_TRUE(m->PositionMessages.Use);
    EXPECT_TRUE(m->PositionLog.Use);
}

TEST_F(DataModuleIniTest, TheKeyerDecidesWhetherTheCWWindowExists)
{
    // Only a clear UseWinKey=0 removes the window; a missing or unreadable value counts as on.
    // Switching the keyer off also forces Visible to false, whatever CWWindowVisible says. In the
    // last case that false comes from the keyer, because the remote server role alone leaves
    // Visible as stored.
    struct Case {
        const char* text;
        bool use;
        bool visible;
    } const cases[] = {
        {"[WinKey]\nUseWinKey=0\n[General]\nCWWindowVisible=1\n", false, false},
        {"[WinKey]\nUseWinKey=1\n[General]\nCWWindowVisible=1\n", true, true},
        {"[General]\nCWWindowVisible=1\n", true, true},
        {"[General]\nCWWindowVisible=0\n", true, false},
        {"[WinKey]\nUseWinKey=maybe\n[General]\nCWWindowVisible=1\n", true, true},
        {"[WinKey]\nUseWinKey=0\n[General]\nApplicationType=2\nCWWindowVisible=1\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto m = ReadFile(c.text);
        EXPECT_EQ(m->PositionCW.Use, c.use);
        EXPECT_EQ(m->PositionCW.Visible, c.visible);
    }
}

TEST_F(DataModuleIniTest, IncompleteRotatorPresetsAreListedButNeitherShownNorWrittenBack)
{
    auto m = ReadFile("[RotatorPresets]\nHome=45\n=90\nBeam=\nNoEquals\nLong Path=225\n[General]\nA=1\n");
    // The raw list keeps all five lines in file order, even those lacking a name, a value or the
    // equals sign; only the display items are filtered.
    EXPECT_EQ(m->RotatorPresets, (QStringList{"Home=45", "=90", "Beam=", "NoEquals", "Long Path=225"}));
    EXPECT_EQ(m->RotatorPresetItems, (QStringList{u"Home (45°)"_s, u"Long Path (225°)"_s}));

    // A value of blanks alone counts as no value, so this entry must be left out below.
    m->RotatorPresets.append("VK=  ");
    m->RotatorPresets.append("JA=330");
    ASSERT_TRUE(m->IniWrite());
    EXPECT_EQ(m->RotatorPresetItems, (QStringList{u"Home (45°)"_s, u"Long Path (225°)"_s, u"JA (330°)"_s}));
    platform::TMemIniFile disk(path);
    // The save drops the incomplete lines from the file: of the seven entries in the list, three
    // are written.
    EXPECT_EQ(disk.ReadSectionValues("RotatorPresets"), (QStringList{"Home=45", "Long Path=225", "JA=330"}));

    // Removing every preset removes the section.
    m->RotatorPresets.clear();
    ASSERT_TRUE(m->IniWrite());
    // The section header must go as well, not stay behind with nothing under it.
    EXPECT_FALSE(platform::TMemIniFile(path).SectionExists("RotatorPresets"));
    EXPECT_TRUE(m->RotatorPresetItems.isEmpty());
}

TEST_F(DataModuleIniTest, FailedSavesAreReportedAndUnreadableFilesAreKept)
{
    // A folder where the file should be: cannot be read, must not be replaced.
    ASSERT_TRUE(QDir().mkpath(path));
    TDMIni m;
    QString error;
    // Open must both return false and fill in the message.
    EXPECT_FALSE(m.Open(path, &error));
    EXPECT_FALSE(error.isEmpty());
    m.IniRead();
    ExpectInitialPositions(m);
    // Emptied so that the text checked next can only come from IniWrite, not from the failed Open.
    error.clear();
    EXPECT_FALSE(m.IniWrite(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(m.Update());
    EXPECT_TRUE(QFileInfo(path).isDir());

    // After Close the module holds an empty, nameless file.
    const QString other = dir.path() + "/other.ini";
    Spit(other, "[General]\nCompactView=2\n");
    // The same module is used again: a failed Open must not prevent a later one from succeeding.
    ASSERT_TRUE(m.Open(other));
    EXPECT_TRUE(m.IsOpen());
    EXPECT_EQ(m.Ini().ReadInteger("General", "CompactView", 0), 2);
    m.Close();
    EXPECT_FALSE(m.IsOpen());
    EXPECT_FALSE(m.Ini().SectionExists("General"));
    EXPECT_FALSE(m.IniWrite());
    // The save refused after Close must not have reached the file that was open before.
    EXPECT_EQ(Slurp(other), QByteArray("[General]\nCompactView=2\n"));
}

// Both programs say it once when the file had lines in the Windows version's
// encoding: which lines (the first five, then how many more), never their
// text, which may be a password.
TEST_F(DataModuleIniTest, LinesReadAsWindows1252AreNamedInOneNote)
{
    const struct {
        const char* what;
        QByteArray file;
        QString note;
    } cases[] = {
        {"all UTF-8", "[Server]\nPwd=Gr\xC3\xBC\xC3\x9F" "e\n", QString()},
        {"one line", "[Server]\nHostname=K\xC3\xBC" "che\nPwd=Gr\xFC\xDF" "e-\x80\n",
         u"Settings file: line 3 was not UTF-8 and was read as Windows-1252 (the encoding of the Windows "
         u"version); its characters are kept and saved as UTF-8."_s},
        {"three lines", "[Server]\nHostname=Du\x9A" "an\nPort=1\nPwd=\x80\n[DX]\n\nCall=\xC4\n",
         u"Settings file: lines 2, 4 and 7 were not UTF-8 and were read as Windows-1252 (the encoding of the "
         u"Windows version); their characters are kept and saved as UTF-8."_s},
        {"eight lines", "[A]\na=\xE4\nb=\xE4\nc=\xE4\nd=\xE4\ne=\xE4\nf=\xE4\ng=\xE4\nh=\xE4\n",
         u"Settings file: lines 2, 3, 4, 5, 6 and 3 more were not UTF-8 and were read as Windows-1252 (the "
         u"encoding of the Windows version); their characters are kept and saved as UTF-8."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadFile(c.file)->EncodingNote(), c.note);
    }
}

} // namespace
