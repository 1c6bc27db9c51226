/*
 * Pins down the bytes of the remote audio control blocks and the framing that carries them. A text
 * of fields ended by "||" behind a REMAUD prefix is padded or cut to 75 UTF-16LE units, and a
 * frame puts a four-byte big-endian count ahead of its payload. On the way back TFrameReader joins
 * chunks into payloads, DecodeControlBlock strips prefix and padding, and FieldValue and the
 * classifiers work on the text that is left.
 */
#include "remote/RACodec.h"
#include "remote/RAWire.h"

#include <gtest/gtest.h>
#include <random>

namespace {

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

// The argument counts UTF-16 units of two bytes, not bytes. It is 75 less the length of the text:
// "REMAUD||P:1||" has 13 characters, which leaves 62.
QByteArray Blanks(int units)
{
    QByteArray b;
    for (int i = 0; i < units; ++i)
        b += Hex("2000");
    return b;
}

TEST(RAWire, GoldenBlocks)
{
    // PTT on: 00 00 00 96, "REMAUD||P:1||" in UTF-16LE, 62 blanks.
    QByteArray ptt = ra::FrameControlBlock("REMAUD||P:1||");
    // The count covers the payload alone: 0x96 is 150 bytes, 75 units of two, and the four count
    // bytes themselves bring the frame to 154.
    EXPECT_EQ(ptt.size(), 154);
    EXPECT_EQ(ptt, Hex("00000096"
                       "520045004d004100550044007c007c0050003a0031007c007c00") +
                       Blanks(62));

    // A login block of a PCM22 16-bit stereo client.
    QByteArray login = ra::FrameControlBlock("REMAUD||U:op||P:secret||C:PCM22||M:2||B:16||");
    EXPECT_EQ(login, Hex("00000096"
                         "520045004d004100550044007c007c00"         // REMAUD||
                         "55003a006f0070007c007c00"                 // U:op||
                         "50003a00730065006300720065007400"         // P:secret
                         "7c007c00"                                 // ||
                         "43003a00500043004d00320032007c007c00"     // C:PCM22||
                         "4d003a0032007c007c00"                     // M:2||
                         "42003a00310036007c007c00") +              // B:16||
                         Blanks(31));

    // A codec message travels cut to 75 of its 150 characters.
    TRACodec codec;
    codec.SetCodec(TCodec::GSM610_8);
    // CodecMessage has to bring the REMAUD|| prefix itself, since FrameControlBlock only pads,
    // cuts and counts.
    QByteArray message = ra::FrameControlBlock(codec.CodecMessage());
    EXPECT_EQ(message, Hex("00000096"
                           "520045004d004100550044007c007c00"
                           "43003a00470053004d003600310030005f0038007c007c00" // C:GSM610_8||
                           "4d003a0031007c007c00"                             // M:1||
                           "42003a0038007c007c00") +                          // B:8||
                           Blanks(45));
}

TEST(RAWire, LongTextIsCutAt75Units)
{
    QString text = "REMAUD||U:" + QString(100, 'x') + "||";
    // The text has 112 units: 10 up to and including "U:", 100 x and the closing "||". The cut at
    // 75 leaves 65 x and drops the "||", so FieldValue would no longer find a U field in the
    // decoded text.
    QByteArray block = ra::EncodeControlBlock(text);
    ASSERT_EQ(block.size(), 150);
    EXPECT_EQ(ra::DecodeControlBlock(block), "U:" + QString(65, 'x'));
    // A non-Latin unit keeps both bytes.
    EXPECT_EQ(ra::EncodeControlBlock(QString::fromUtf8("REMAUD||U:\xc3\xa9||")).mid(20, 2), Hex("e900"));
}

TEST(RAWire, DecodingFromGarbage)
{
    // The prefix must come first once leading blanks and control characters are skipped, and is
    // then removed wherever else it occurs. The ASCII case has the right size, but its bytes pair
    // up into single units, 'R' and 'E' giving 0x4552, so no prefix is found.
    struct {
        const char* name;
        QByteArray payload;
        std::optional<QString> text;
    } const cases[] = {
        {"plain", ra::EncodeControlBlock("REMAUD||P:0||"), QString("P:0||")},
        {"leading blanks and controls", ra::EncodeControlBlock(QString("\t\r\n  REMAUD||C:PCM8||")), QString("C:PCM8||")},
        {"every prefix deleted", ra::EncodeControlBlock("REMAUD||D:REMAUD||x||"), QString("D:x||")},
        {"no prefix", ra::EncodeControlBlock("REMOTE||P:1||"), std::nullopt},
        {"prefix later", ra::EncodeControlBlock("x REMAUD||P:1||"), std::nullopt},
        {"all zero", QByteArray(150, '\0'), std::nullopt},
        {"wrong size", ra::EncodeControlBlock("REMAUD||P:1||").left(148), std::nullopt},
        {"ASCII, not UTF-16", QByteArray("REMAUD||P:1||").leftJustified(150, ' '), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ra::DecodeControlBlock(c.payload), c.text);
    }
    // Random bytes never crash and are almost never ours.
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
        // The junk has the full block size, so it is refused for its contents and not for its
        // length. The fixed seed gives the same bytes on each run.
        QByteArray junk(150, '\0');
        for (char& b : junk)
            b = char(rng());
        EXPECT_FALSE(ra::DecodeControlBlock(junk).has_value());
    }
}

TEST(RAWire, FieldsAndClassification)
{
    QString login = "U:op||P:pw||C:PCM22||M:2||B:16||";
    EXPECT_EQ(ra::FieldValue(login, 'U'), "op");
    EXPECT_EQ(ra::FieldValue(login, 'B'), "16");
    // A field without its closing "||" counts as absent, so a value cut off at the end of a block
    // is not taken for a whole one.
    EXPECT_EQ(ra::FieldValue("U:op", 'U'), std::nullopt);
    EXPECT_EQ(ra::FieldValue("D:Server Shutdown||", 'X'), std::nullopt);
    EXPECT_EQ(ra::ClassifyServerBlock("P:1||"), ra::TServerBlock::PTT);
    EXPECT_EQ(ra::ClassifyServerBlock("C:PCM8||M:1||B:8||"), ra::TServerBlock::CodecRequest);
    // A login holds P: and C: fields too, so finding one of them is not enough to call a block PTT
    // or a codec request.
    EXPECT_EQ(ra::ClassifyServerBlock(login), ra::TServerBlock::Login);
    // An empty text is also classed as Login, so code handling that class cannot count on a U
    // field.
    EXPECT_EQ(ra::ClassifyServerBlock(""), ra::TServerBlock::Login);
    EXPECT_EQ(ra::ClassifyClientBlock("D:Invalid user or password||"), ra::TClientBlock::Notice);
    EXPECT_EQ(ra::ClassifyClientBlock("C:PCM8||M:1||B:8||"), ra::TClientBlock::CodecMessage);
    // A D: field makes a notice only when it stands alone; behind P:0 or R:0 it gives the reason.
    EXPECT_EQ(ra::ClassifyClientBlock("P:0||D:the station's sound output was lost||"), ra::TClientBlock::PTTReleased);
    EXPECT_EQ(ra::ClassifyClientBlock("R:0||D:the sound server went away||"), ra::TClientBlock::ReceiverState);
    EXPECT_EQ(ra::ClassifyClientBlock("R:1||"), ra::TClientBlock::ReceiverState);
}

// A peer that reads every block but a notice as a codec message finds no
// codec in the station's blocks of its own: its playback codec stays as it
// was. A reason too long for one block is cut inside its field.
TEST(RAWire, TheStationsOwnBlocksChangeNoCodecOfAPeerThatDoesNotKnowThem)
{
    const struct {
        QString block, expected, reason;
    } cases[] = {
        {ra::PTTReleasedBlock("the station's sound output was lost"),
         "REMAUD||P:0||D:the station's sound output was lost||", "the station's sound output was lost"},
        {ra::ReceiverLostBlock("the sound server went away"), "REMAUD||R:0||D:the sound server went away||",
         "the sound server went away"},
        {ra::ReceiverRunningBlock(), "REMAUD||R:1||", ""},
        {ra::ReceiverLostBlock(QString(70, 'x')), "REMAUD||R:0||D:" + QString(58, 'x') + "||", QString(58, 'x')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.block, c.expected);
        // A longer block would lose its closing "||" in encoding, and the reason with it. The
        // builder shortens the reason instead: 8 units of prefix, 5 of "R:0||", 2 of "D:", 58 x
        // and the final 2 make exactly 75.
        EXPECT_LE(c.block.size(), ra::ControlBlockUnits) << c.expected.toStdString();
        const std::optional<QString> decoded = ra::DecodeControlBlock(ra::EncodeControlBlock(c.block));
        ASSERT_TRUE(decoded) << c.expected.toStdString();
        EXPECT_EQ(ra::FieldValue(*decoded, 'D').value_or(""), c.reason);
        TRACodec codec;
        codec.SetCodec(TCodec::GSM610_22);
        codec.SetBitsPerSample(16);
        // The return value alone would not show a half-applied request, so codec and sample size
        // are checked as well.
        EXPECT_FALSE(codec.CodecRequest(*decoded)) << c.expected.toStdString();
        EXPECT_EQ(codec.Codec(), TCodec::GSM610_22);
        EXPECT_EQ(codec.BitsPerSample(), 16);
    }
}

// Feeds a stream in the given chunk sizes (cycled) and collects the messages.
std::vector<QByteArray> Split(const QByteArray& stream, std::vector<int> chunks, bool* ok = nullptr)
{
    ra::TFrameReader reader;
    std::vector<QByteArray> out;
    reader.OnMessage = [&](const QByteArray& m) { out.push_back(m); };
    bool good = true;
    for (qsizetype pos = 0, i = 0; pos < stream.size(); ++i) {
        // The last chunk is clipped to what is left of the stream. The list needs at least one
        // positive size, or pos would never reach the end.
        int n = std::min<qsizetype>(chunks[size_t(i) % chunks.size()], stream.size() - pos);
        // Feed stands before the && so that it still runs after a failure, while one false result
        // sticks.
        good = reader.Feed(stream.constData() + pos, n) && good;
        pos += n;
    }
    if (ok)
        *ok = good;
    return out;
}

TEST(RAWire, FrameReaderResumesAcrossAnyChunking)
{
    QByteArray audio(442, 'a');
    QByteArray big(88200, 'b');
    QByteArray stream = ra::FrameControlBlock("REMAUD||P:1||") + ra::Frame(audio) + Hex("00000000") +
                        ra::Frame(big) + ra::Frame(QByteArray(1, 'c'));
    // The sizes put the chunk borders in different places: 1 splits each count, 5 ends one byte
    // into the first payload, 154 ends exactly behind the first frame, and the last delivers all
    // frames in one call.
    for (auto chunks : std::vector<std::vector<int>>{{1}, {3}, {5, 1, 2}, {4}, {154}, {1000}, {int(stream.size())}}) {
        SCOPED_TRACE(chunks[0]);
        bool ok = false;
        auto messages = Split(stream, chunks, &ok);
        EXPECT_TRUE(ok);
        ASSERT_EQ(messages.size(), 4u) << "a zero count is skipped";
        EXPECT_EQ(messages[0].size(), 150);
        EXPECT_EQ(messages[1], audio);
        EXPECT_EQ(messages[2], big);
        EXPECT_EQ(messages[3], QByteArray(1, 'c'));
    }
}

TEST(RAWire, FrameReaderRefusesBadCounts)
{
    struct {
        const char* name;
        // The count is read as a signed big-endian number: 00040001 is 262145, one more than 256 *
        // 1024.
        QByteArray header;
    } const cases[] = {
        {"negative", Hex("ffffffff")},
        {"most negative", Hex("80000000")},
        {"just over 256 KiB", Hex("00040001")},
        {"largest positive", Hex("7fffffff")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ra::TFrameReader reader;
        int messages = 0;
        reader.OnMessage = [&](const QByteArray&) { ++messages; };
        // A good message first, then the bad count with data behind it.
        EXPECT_TRUE(reader.Feed(ra::Frame("ok")));
        EXPECT_FALSE(reader.Feed(c.header + QByteArray(100000, 'x')));
        EXPECT_TRUE(reader.Broken());
        // Once a count is bad, the start of the next message is unknown, so the reader stays
        // broken and refuses even a well-formed frame. The message delivered earlier still stands.
        EXPECT_FALSE(reader.Feed(ra::Frame("more")));
        EXPECT_EQ(messages, 1);
    }
    // Exactly 256 KiB is still a message.
    ra::TFrameReader reader;
    int size = 0;
    reader.OnMessage = [&](const QByteArray& m) { size = int(m.size()); };
    EXPECT_TRUE(reader.Feed(ra::Frame(QByteArray(ra::MaxMessageBytes, 'z'))));
    EXPECT_EQ(size, ra::MaxMessageBytes);
}

} // namespace
