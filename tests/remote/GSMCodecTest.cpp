/*
 * Holds the GSM encoder and decoder to SoX's output for the same audio, read from data files, and
 * checks that input other than whole 65-byte blocks is refused.
 */
#include "remote/GSMCodec.h"
#include "tests/support/BuildPaths.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray Data(const char* name)
{
    // A file that fails to open fails the test but still yields an empty array.
    QFile f(testsupport::SourceDir() + "/tests/remote/data/" + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

TEST(GSMCodec, EncoderMatchesSoxByteForByte)
{
    QByteArray source = Data("gsm_source_8k.s16");
    QByteArray reference = Data("gsm_sox.gsm");
    // The loop reads through a raw pointer: its last block covers samples 640 to 959, so all 1920
    // bytes must be there.
    ASSERT_EQ(source.size(), 3 * 320 * 2);
    ASSERT_EQ(reference.size(), 3 * 65);
    ra::TGSMEncoder encoder;
    QByteArray out;
    // Block by block through one coder, as capture does.
    for (int b = 0; b < 3; ++b)
        encoder.Encode(reinterpret_cast<const int16_t*>(source.constData()) + b * 320, 320, out);
    EXPECT_EQ(out.toHex(), reference.toHex());
}

TEST(GSMCodec, DecoderMatchesSox)
{
    QByteArray reference = Data("gsm_sox.gsm");
    QByteArray decoded = Data("gsm_sox_decoded.s16");
    ra::TGSMDecoder decoder;
    QByteArray out;
    // Two blocks in one call, then the third: both calls append to the same output.
    EXPECT_TRUE(decoder.Decode(reinterpret_cast<const uint8_t*>(reference.constData()), 130, out));
    EXPECT_TRUE(decoder.Decode(reinterpret_cast<const uint8_t*>(reference.constData()) + 130, 65, out));
    EXPECT_EQ(out.toHex(), decoded.toHex());
}

TEST(GSMCodec, BlocksThatDoNotFitAreRefused)
{
    ra::TGSMDecoder decoder;
    QByteArray out;
    QByteArray data(130, '\0');
    // Nothing, one byte either side of a block, and one short of two.
    for (int size : {0, 64, 66, 129})
        EXPECT_FALSE(decoder.Decode(reinterpret_cast<const uint8_t*>(data.constData()), size, out)) << size;
    EXPECT_TRUE(out.isEmpty());
}

} // namespace
