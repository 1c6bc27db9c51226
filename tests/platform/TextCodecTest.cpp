#include "platform/core/AtomicFile.h"
#include "platform/core/TextCodec.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

TEST(TextCodec, EveryWindows1252ByteComesBackUnchanged)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = DecodeWindows1252(all);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0xE9), QChar(0xE9));
    EXPECT_EQ(text.at(0x81), QChar(0x81));
    EXPECT_TRUE(CanEncodeWindows1252(text));
    EXPECT_EQ(EncodeWindows1252(text), all);
    EXPECT_FALSE(CanEncodeWindows1252(QString::fromUtf8("Ж")));
    EXPECT_EQ(EncodeWindows1252(QString::fromUtf8("aЖ")), "a?");
}

TEST(TextCodec, Utf8IsTakenOnlyWhenValid)
{
    const std::pair<QByteArray, bool> cases[] = {
        {"plain", true},          {"caf\xC3\xA9", true},      {"caf\xE9", false},        {"\xC0\xAF", false},
        {"\xED\xA0\x80", false},  {"\xF4\x90\x80\x80", false}, {"\xF0\x9F\x98\x80", true}, {"\xE2\x82", false},
    };
    for (const auto& [bytes, valid] : cases) {
        EXPECT_EQ(IsValidUtf8(bytes), valid) << bytes.toHex().toStdString();
        // After and between long runs of ASCII, at every alignment.
        for (int lead = 0; lead < 9; ++lead) {
            const QByteArray run(lead + 8, 'a');
            EXPECT_EQ(IsValidUtf8(run + bytes + run), valid) << lead << " " << bytes.toHex().toStdString();
        }
    }

    TTextEncoding e;
    bool bom = false;
    EXPECT_EQ(DecodeText("\xEF\xBB\xBF" "caf\xC3\xA9", &e, &bom), QString::fromUtf8("café"));
    EXPECT_TRUE(bom);
    EXPECT_EQ(e, TTextEncoding::Utf8);
    EXPECT_EQ(DecodeText("caf\xE9", &e), QString::fromUtf8("café"));
    EXPECT_EQ(e, TTextEncoding::Windows1252);
}

TEST(AtomicFile, ReplacesWholeAndLeavesNoTemporaryFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.log");
    ASSERT_TRUE(WriteFileAtomically(path, "one"));
    ASSERT_TRUE(WriteFileAtomically(path, "two"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "two");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"a.log"}));
    ASSERT_TRUE(CopyFileAtomically(path, path + ".bak"));
    EXPECT_EQ(QDir(dir.path()).entryList({"*.log"}, QDir::Files | QDir::Hidden), QStringList({"a.log"}));

    QString reason;
    EXPECT_FALSE(WriteFileAtomically(dir.filePath("missing/a.log"), "x", &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(reason.contains(dir.path()));
}
