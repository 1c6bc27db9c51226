// An old file's device number on its way to a name: what the sentence quotes
// of it, and what is left of the number's key in the file.
#include "platform/core/IniFile.h"
#include "platform/core/StoredDevice.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::TMemIniFile;
using platform::TStoredDeviceNumber;
using namespace Qt::StringLiterals;

namespace {

// A value from the file, or a name, is quoted whole up to 80 characters and
// cut to 79 and an ellipsis beyond: a 4 KB number in a hand-edited file
// makes one readable line of the event log, not a page.
TEST(StoredDeviceNumber, TheSentenceQuotesALongValueShortened)
{
    const QString ten = u"0123456789"_s;
    const struct {
        const char* what;
        QString stored;
        QString name;
        QString said;
    } cases[] = {
        {"a number of 4 KB", ten.repeated(410), QString(),
         u"Playback: the stored device number \"0123456789012345678901234567890123456789012345678901234567890123456789"
         u"012345678…\" names no device; the default device is used and saved."_s},
        {"80 characters stay whole", ten.repeated(8), QString(),
         u"Playback: the stored device number \"0123456789012345678901234567890123456789012345678901234567890123456789"
         u"0123456789\" names no device; the default device is used and saved."_s},
        {"a long name", u"1"_s, u"usb-"_s + ten.repeated(9),
         u"Playback: the stored device number 1 was taken as \"usb-01234567890123456789012345678901234567890123456789"
         u"0123456789012345678901234…\" and saved by that name."_s},
        {"a short one", u"2"_s, u"Küche"_s,
         u"Playback: the stored device number 2 was taken as \"Küche\" and saved by that name."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TStoredDeviceNumber::Sentence(u"Playback"_s, c.stored, c.name), c.said);
    }
}

// A number key given twice: the number read is the first, and once it is a
// name no number key is left in the file to be taken again.
TEST(StoredDeviceNumber, ANumberKeyGivenTwiceIsGoneOnceMapped)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/Mavrotel.ini";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Sidetone]\nDeviceID=1\nDeviceID=2\n");
    }
    TMemIniFile ini(path);
    TStoredDeviceNumber stored;
    QString device = u"?"_s;
    const auto setName = [&](const QString& Name) { device = Name; };
    stored.Read(ini, u"Sidetone"_s, u"DeviceID"_s, setName);
    EXPECT_EQ(stored.Number(), 1u);
    stored.Map(QStringList{u"first"_s, u"second"_s, u"third"_s}, setName);
    EXPECT_EQ(device, u"second"_s);
    stored.Write(ini, u"Sidetone"_s, u"DeviceID"_s, device);
    ASSERT_TRUE(ini.UpdateFile());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[Sidetone]\nDevice=second\n\n"));
}

} // namespace
