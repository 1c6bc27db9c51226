// The settings file holds passwords (the remote base's, the server's): every
// way the programs save it leaves it readable by its owner only, also when
// it was readable by others before the save.
#include "core/modules/DataModuleIni.h"
#include "core/modules/FormPlace.h"
#include "platform/core/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// ReadUser and WriteUser are in here because on Unix QFileInfo reports the rights of the current
// user beside the owner's, and the test compares the whole set: for a file of mode 0600 owned by
// whoever runs the test, all four flags come back.
constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
constexpr QFileDevice::Permissions kReadableByAll =
    kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// The test runs once per Writer, so a new way of saving is covered by adding an entry to kWriters.
// save has to work both on an existing file and on a path where there is none.
struct Writer {
    const char* name;
    // Saves Path with one changed value; false with the reason on failure.
    std::function<bool(const QString& Path, QString* Why)> save;
};

void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

bool SaveThroughModule(const QString& Path, QString* Why, bool Merge)
{
    TDMIni ini;
    ini.MergeOnSave = Merge;
    if (!ini.Open(Path, Why))
        return false;
    ini.Ini().WriteString("RemoteBase0", "Password", "changed");
    return ini.IniWrite(Why);
}

const Writer kWriters[] = {
    {"whole file", [](const QString& p, QString* why) {
         platform::TMemIniFile ini(p);
         ini.WriteString("RemoteBase0", "Password", "changed");
         return ini.UpdateFile(why);
     }},
    {"merged over the disk", [](const QString& p, QString* why) {
         platform::TMemIniFile ini(p);
         ini.WriteString("RemoteBase0", "Password", "changed");
         return ini.UpdateFileMerged(why);
     }},
    {"station settings module", [](const QString& p, QString* why) { return SaveThroughModule(p, why, false); }},
    {"server settings module", [](const QString& p, QString* why) { return SaveThroughModule(p, why, true); }},
    {"window placement", [](const QString& p, QString* why) {
         // This writer changes the MainForm section and not RemoteBase0; the Host line checked
         // later must survive all the same.
         QWidget window;
         window.setGeometry(40, 50, 300, 200);
         TFormPlace place(&window);
         place.IniFileName = p;
         place.Section = "MainForm";
         place.Identifier = "MainForm";
         return place.Write(why);
     }},
};

class SettingsFileOwnerOnly : public ::testing::TestWithParam<Writer> {
protected:
    QTemporaryDir dir;
};

TEST_P(SettingsFileOwnerOnly, AFileReadableByOthersIsOwnerOnlyAfterTheSave)
{
    const QString path = dir.path() + "/Mavrotel.ini";
    {
        // The block closes f, which flushes the text to disk before the rights are changed and the
        // writer reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[RemoteBase0]\nHost=base.example\nPassword=secret\n");
    }
    ASSERT_TRUE(QFile::setPermissions(path, kReadableByAll));
    // Without this, a file system that ignores modes could let the later check pass with nothing
    // changed by the save.
    ASSERT_EQ(QFileInfo(path).permissions(), kReadableByAll);

    QString why;
    ASSERT_TRUE(GetParam().save(path, &why)) << why.toStdString();
    EXPECT_EQ(QFileInfo(path).permissions(), kOwnerOnly);
    // The save kept the rest of the file.
    EXPECT_EQ(platform::TMemIniFile(path).ReadString("RemoteBase0", "Host", {}), "base.example");

    // A file the save creates is owner-only too.
    ASSERT_TRUE(QFile::remove(path));
    // No file is there now, so the rights come from how the writer creates one and not from a
    // change to old ones.
    ASSERT_TRUE(GetParam().save(path, &why)) << why.toStdString();
    EXPECT_EQ(QFileInfo(path).permissions(), kOwnerOnly);
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, SettingsFileOwnerOnly, ::testing::ValuesIn(kWriters),
                         [](const auto& info) {
                             // GoogleTest wants parameter names unique and made of letters, digits
                             // and underscores: "whole file" becomes whole_file, and two writers
                             // differing only in punctuation would clash.
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

} // namespace
