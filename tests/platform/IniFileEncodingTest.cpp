// Settings files not all in UTF-8: an old Windows version's file in
// Windows-1252, a UTF-8 file with one stray byte. Each line is read in the
// encoding it is in, and a write gives back the same text (as UTF-8).
#include "platform/core/IniFile.h"
#include "tests/support/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using platform::TMemIniFile;
using namespace Qt::StringLiterals;

using testsupport::Slurp;
using testsupport::Spit;

namespace {

class IniFileEncodingTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path() const { return dir.path() + "/Mavrotel.ini"; }
};

// A whole file of the Windows program: every line with a character beyond
// ASCII is Windows-1252, "€" (0x80) and "š" (0x9A) among them, and the five
// bytes Windows-1252 leaves undefined stay as the C1 controls of their
// number. Both ways of saving write the same text back.
TEST_F(IniFileEncodingTest, AWindows1252FileKeepsEveryCharacterThroughAWrite)
{
    const QByteArray windows = "[Server]\r\n"
                               "Hostname=Du\x9A" "an K\xFC" "che\r\n"
                               "Port=7000\r\n"
                               "Pwd=Gr\xFC\xDF" "e-\x80\r\n"
                               "[RemAudServerOutput]\r\n"
                               "DeviceId=1\r\n"
                               "Odd=\x81\x8D\x8F\x90\x9D|\x84\x93\x94\x96\x99\r\n";
    const QByteArray written = "[Server]\n"
                               "Hostname=Du\xC5\xA1" "an K\xC3\xBC" "che\n"
                               "Port=7001\n"
                               "Pwd=Gr\xC3\xBC\xC3\x9F" "e-\xE2\x82\xAC\n"
                               "\n"
                               "[RemAudServerOutput]\n"
                               "DeviceId=1\n"
                               "Odd=\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D|\xE2\x80\x9E\xE2\x80\x9C\xE2\x80\x9D"
                               "\xE2\x80\x93\xE2\x84\xA2\n"
                               "\n";
    const struct {
        const char* how;
        std::function<bool(TMemIniFile&)> save;
    } saves[] = {
        {"whole", [](TMemIniFile& ini) { return ini.UpdateFile(); }},
        {"merged", [](TMemIniFile& ini) { return ini.UpdateFileMerged(); }},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.how);
        Spit(Path(), windows);
        TMemIniFile ini(Path());
        EXPECT_EQ(ini.ReadString("Server", "Hostname", "?"), u"Dušan Küche"_s);
        EXPECT_EQ(ini.ReadString("Server", "Pwd", "?"), u"Grüße-€"_s);
        EXPECT_EQ(ini.ReadString("RemAudServerOutput", "Odd", "?"), u"\u0081\u008D\u008F\u0090\u009D|„“”–™"_s);
        EXPECT_EQ(ini.LinesReadAsWindows1252(), (QList<int>{2, 4, 7}));
        ini.WriteInteger("Server", "Port", 7001);
        ASSERT_TRUE(save.save(ini));
        EXPECT_EQ(Slurp(Path()), written);

        TMemIniFile again(Path());
        EXPECT_EQ(again.ReadString("Server", "Hostname", "?"), u"Dušan Küche"_s);
        EXPECT_EQ(again.ReadString("Server", "Pwd", "?"), u"Grüße-€"_s);
        EXPECT_EQ(again.ReadString("RemAudServerOutput", "Odd", "?"), u"\u0081\u008D\u008F\u0090\u009D|„“”–™"_s);
        EXPECT_EQ(again.LinesReadAsWindows1252(), QList<int>{});
    }
}

// One stray byte in one value of a UTF-8 file spoils only its own line: the
// other lines' ü, ö and € are read as UTF-8 and written back unchanged.
// The same with a byte order mark, which is dropped.
TEST_F(IniFileEncodingTest, OneStrayByteLeavesTheOtherLinesUtf8)
{
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"plain", "[General]\n"
                  "QTH=M\xC3\xBCnchen \xE2\x82\xAC\n"
                  "Name=J\xF6rg\n"
                  "Call=D\xC3\xB6L\n"},
        {"with a byte order mark", "\xEF\xBB\xBF[General]\n"
                                   "QTH=M\xC3\xBCnchen \xE2\x82\xAC\n"
                                   "Name=J\xF6rg\n"
                                   "Call=D\xC3\xB6L\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Spit(Path(), c.file);
        TMemIniFile ini(Path());
        EXPECT_EQ(ini.ReadString("General", "QTH", "?"), u"München €"_s);
        EXPECT_EQ(ini.ReadString("General", "Name", "?"), u"Jörg"_s);
        EXPECT_EQ(ini.ReadString("General", "Call", "?"), u"DöL"_s);
        EXPECT_EQ(ini.LinesReadAsWindows1252(), QList<int>{3});
        ini.WriteString("General", "Call", u"DÖL"_s);
        ASSERT_TRUE(ini.UpdateFile());
        EXPECT_EQ(Slurp(Path()), QByteArray("[General]\n"
                                            "QTH=M\xC3\xBCnchen \xE2\x82\xAC\n"
                                            "Name=J\xC3\xB6rg\n"
                                            "Call=D\xC3\x96L\n"
                                            "\n"));
    }
}

// A key given twice is one key: replacing or deleting it leaves no stale
// second line that a later read or another program could take.
TEST_F(IniFileEncodingTest, AKeyGivenTwiceIsRemovedWholeWhenReplaced)
{
    const QByteArray twice = "[RemAudServerOutput]\n"
                             "DeviceId=1\n"
                             "Other=x\n"
                             "deviceid=2\n";
    const struct {
        const char* what;
        std::function<void(TMemIniFile&)> change;
        QByteArray written;
    } cases[] = {
        {"deleted", [](TMemIniFile& ini) { ini.DeleteKey("RemAudServerOutput", "DeviceId"); },
         "[RemAudServerOutput]\nOther=x\n\n"},
        {"written", [](TMemIniFile& ini) { ini.WriteString("RemAudServerOutput", "DeviceId", "3"); },
         "[RemAudServerOutput]\nDeviceId=3\nOther=x\n\n"},
        {"replaced by another key",
         [](TMemIniFile& ini) {
             ini.WriteString("RemAudServerOutput", "Device", "second");
             ini.DeleteKey("RemAudServerOutput", "DeviceId");
         },
         "[RemAudServerOutput]\nOther=x\nDevice=second\n\n"},
    };
    for (const auto& c : cases) {
        for (const bool merged : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (merged ? ", merged" : ", whole"));
            Spit(Path(), twice);
            TMemIniFile ini(Path());
            EXPECT_EQ(ini.ReadString("RemAudServerOutput", "DeviceId", "?"), "1");
            c.change(ini);
            ASSERT_TRUE(merged ? ini.UpdateFileMerged() : ini.UpdateFile());
            EXPECT_EQ(Slurp(Path()), c.written);
        }
    }
}

} // namespace
