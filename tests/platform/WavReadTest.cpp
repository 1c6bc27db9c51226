// The WAV files a voice message may come in, and the ones refused.
#include "platform/audio/SoundPlayer.h"

#include <QList>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using platform::TSampleType;

// The length is passed explicitly because the bytes may hold zeros: 1 becomes 01 00.
QByteArray U16(quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    return QByteArray(c, 2);
}

QByteArray U32(quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    return QByteArray(c, 4);
}

// The size field counts the body alone, while an odd body is followed by a zero byte to keep the
// next chunk on an even offset. "abc" gives size 3 but takes 12 bytes in all. Id must be four
// characters, hence the space in "fmt ".
QByteArray Chunk(const char* Id, const QByteArray& Body)
{
    QByteArray c = QByteArray(Id) + U32(quint32(Body.size())) + Body;
    if (Body.size() % 2)
        c += '\0';
    return c;
}

QByteArray Fmt(quint16 Tag, quint16 Channels, quint32 Rate, quint16 Bits)
{
    // Bytes in one frame: 2 channels of 16 bits give 4, and at 22050 frames a second the byte rate
    // is 88200.
    const quint16 align = quint16(Channels * Bits / 8);
    return Chunk("fmt ", U16(Tag) + U16(Channels) + U32(Rate) + U32(Rate * align) + U16(align) + U16(Bits));
}

// The size leaves out "RIFF" and itself but counts the four bytes of "WAVE".
QByteArray Riff(const QByteArray& Chunks) { return "RIFF" + U32(quint32(4 + Chunks.size())) + "WAVE" + Chunks; }

TEST(WavRead, PcmFilesAreReadAndOthersRefused)
{
    const QByteArray samples = QByteArray::fromHex("0102030405060708");
    struct Case {
        const char* what;
        QByteArray file;
        bool read;
        int rate, channels;
        TSampleType type;
        QByteArray data;
    };
    // Refused files leave the expected format and data empty, as they are not compared. With "xy"
    // added there are 10 bytes, two stereo frames of 4 and a rest of 2 that is dropped. The short
    // file claims 100 bytes but carries 8, and those 8 are still returned.
    const QList<Case> cases = {
        {"8 bit mono", Riff(Fmt(1, 1, 8000, 8) + Chunk("data", samples)), true, 8000, 1, TSampleType::UInt8, samples},
        {"16 bit stereo after an odd-sized chunk", Riff(Fmt(1, 2, 22050, 16) + Chunk("LIST", "abc") + Chunk("data", samples)),
         true, 22050, 2, TSampleType::Int16, samples},
        {"a part of a frame at the end is left out", Riff(Fmt(1, 2, 11025, 16) + Chunk("data", samples + "xy")), true,
         11025, 2, TSampleType::Int16, samples},
        {"data shorter than its chunk says", Riff(Fmt(1, 1, 8000, 8)) + "data" + U32(100) + samples, true, 8000, 1,
         TSampleType::UInt8, samples},
        {"floating point", Riff(Fmt(3, 1, 8000, 32) + Chunk("data", samples)), false, 0, 0, {}, {}},
        {"24 bit", Riff(Fmt(1, 1, 8000, 24) + Chunk("data", samples)), false, 0, 0, {}, {}},
        {"six channels", Riff(Fmt(1, 6, 8000, 16) + Chunk("data", samples)), false, 0, 0, {}, {}},
        {"no data", Riff(Fmt(1, 1, 8000, 8)), false, 0, 0, {}, {}},
        {"no format", Riff(Chunk("data", samples)), false, 0, 0, {}, {}},
        {"not a WAV file", "RIFX" + Riff(Fmt(1, 1, 8000, 8) + Chunk("data", samples)).mid(4), false, 0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        const std::optional<platform::TWavSound> sound = platform::ReadWav(c.file);
        // Must be an ASSERT: a file wrongly refused ends the test here, so the continue below
        // skips only the expected refusals.
        ASSERT_EQ(sound.has_value(), c.read) << c.what;
        if (!sound)
            continue;
        EXPECT_EQ(sound->Format.SampleRate, c.rate) << c.what;
        EXPECT_EQ(sound->Format.Channels, c.channels) << c.what;
        EXPECT_EQ(sound->Format.SampleType, c.type) << c.what;
        EXPECT_EQ(sound->Data, c.data) << c.what;
    }
}

} // namespace
