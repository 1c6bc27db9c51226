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

// Text that goes on one line of a report or a status line: every character
// that would break the line, sound, move the cursor or turn the text around
// shows as an escape; everything else stays, letters of any script too.
TEST(TextCodec, VisibleTextShowsControlsAsEscapes)
{
    const std::pair<QString, QString> cases[] = {
        {"plain text, Jürgen & Bjørn", "plain text, Jürgen & Bjørn"},
        {"two\r\nlines\nand\rone", "two\\r\\nlines\\nand\\rone"},
        {"tab\there", "tab\\there"},
        {"\x1b[31mred\x1b[0m", "\\e[31mred\\e[0m"},
        {"ring\a\b\v\f", "ring\\a\\b\\v\\f"},
        {QString("nul") + QChar(0) + "\x01\x1f\x7f", "nul\\x00\\x01\\x1F\\x7F"},
        {QString::fromUtf8("C1 \u0085 \u009b"), "C1 \\x85 \\x9B"},
        {QString::fromUtf8("abc\u202Efed \u202A\u2066x\u2069 \u200F\u061C"), "abc\\u202Efed \\u202A\\u2066x\\u2069 \\u200F\\u061C"},
        {QString::fromUtf8("line\u2028sep\u2029"), "line\\u2028sep\\u2029"},
        // A byte that was no UTF-8, kept as a lone low surrogate (U+DC00 plus
        // the byte): shown as that byte; a lone high surrogate as itself.
        {QString("M") + QChar(0xDCFC) + "ller" + QChar(0xD800), "M\\xFCller\\uD800"},
        {QString::fromUtf8("emoji 😀 stays"), QString::fromUtf8("emoji 😀 stays")},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(VisibleText(text), shown) << text.toStdString();
}
