/*
 * Pins down how a TRACodec turns codec, sample size, channel count and buffer length into a wave
 * format, a block size and the text blocks exchanged with a client. The tests drive fresh objects
 * through their setters and compare the getters with fixed expectations. While the object is
 * active, setters and CodecRequest change only pending values, and SetActive(false) puts those
 * into effect. Buffer size and CodecMessage follow the values in effect, whereas Codec() and
 * GetNewCodecMessage show the coming ones.
 */
#include "remote/RACodec.h"

#include <gtest/gtest.h>

namespace {

struct SizeCase {
    TCodec codec;
    int bits, channels, length;
    uint32_t bufferSize;
    uint32_t avgBytes;
    uint16_t blockAlign;
};

TEST(RACodec, WaveFormatAndBufferSizeFollowTheValuesInEffect)
{
    // PCM sizes are bytes per second times the length, rounded and then raised to a whole frame:
    // PCM22 with 16 bits and one channel gives 44100 * 10 / 1000 = 441, hence 442. GSM sizes are
    // whole 65-byte blocks of 320 samples: 100 ms at 8000 Hz is 800 samples or 2.5 blocks, hence 3
    // * 65 = 195. Its byte rate is rate * 65 / 320, so 11025 Hz gives 2239.
    const SizeCase cases[] = {
        {TCodec::PCM8, 8, 1, 10, 80, 8000, 1},
        {TCodec::PCM11, 8, 1, 10, 110, 11025, 1},
        {TCodec::PCM22, 16, 1, 10, 442, 44100, 2},
        {TCodec::PCM22, 16, 2, 10, 884, 88200, 4},
        {TCodec::GSM610_8, 16, 2, 10, 65, 1625, 65},
        {TCodec::GSM610_11, 8, 1, 10, 65, 2239, 65},
        {TCodec::GSM610_22, 8, 1, 10, 65, 4479, 65},
        {TCodec::GSM610_8, 8, 1, 100, 195, 1625, 65},
        {TCodec::PCM22, 16, 2, 1000, 88200, 88200, 4},
        // 661.5 rounds to 662, then up to a multiple of the 4-byte frame.
        {TCodec::PCM11, 16, 2, 15, 664, 44100, 4},
    };
    for (const auto& c : cases) {
        TRACodec codec;
        codec.SetCodec(c.codec);
        codec.SetBitsPerSample(c.bits);
        codec.SetChannels(c.channels);
        codec.SetBufferLength(c.length);
        TACMWaveFormat f = codec.ACMWaveFormat();
        SCOPED_TRACE(CodecToString(c.codec).toStdString() + " " + std::to_string(c.length));
        EXPECT_EQ(f.nAvgBytesPerSec, c.avgBytes);
        EXPECT_EQ(f.nBlockAlign, c.blockAlign);
        EXPECT_EQ(codec.BufferSize(), c.bufferSize);
        EXPECT_NE(codec.BufferSize(), 150u) << "audio must never look like a control block";
        // Reading it again gives the same: nothing is left behind by a read.
        EXPECT_EQ(codec.BufferSize(), codec.BufferSize());
    }
}

TEST(RACodec, GSMFormatIsMonoWithItsOwnLayout)
{
    TRACodec codec;
    codec.SetCodec(TCodec::GSM610_8);
    // GSM reports one channel even when two are set. The setting itself survives, so the switch to
    // PCM11 below brings nChannels back to 2.
    codec.SetChannels(2);
    TACMWaveFormat f = codec.ACMWaveFormat();
    EXPECT_EQ(f.wFormatTag, 0x31);
    EXPECT_EQ(f.nChannels, 1);
    EXPECT_EQ(f.nSamplesPerSec, 8000u);
    EXPECT_EQ(f.wBitsPerSample, 0);
    // The two extra bytes carry wSamplesPerBlock, which PCM does without, so both fields are 0
    // after the switch.
    EXPECT_EQ(f.cbSize, 2);
    EXPECT_EQ(f.wSamplesPerBlock, 320);
    codec.SetCodec(TCodec::PCM11);
    codec.SetBitsPerSample(16);
    f = codec.ACMWaveFormat();
    EXPECT_EQ(f.wFormatTag, 1);
    EXPECT_EQ(f.nChannels, 2);
    EXPECT_EQ(f.wBitsPerSample, 16);
    EXPECT_EQ(f.cbSize, 0);
    EXPECT_EQ(f.wSamplesPerBlock, 0);
}

TEST(RACodec, SettersClampAsTheSettingsAllow)
{
    // One input goes to four setters. Bits are held to 8..16 without snapping, so 12 stays 12.
    // Channels turn 0 and 1 into 1 and the other inputs here into 2, -3 included. Count has a
    // floor of 2 and length a floor of 10, and 17 passes both.
    struct {
        int in;
        int bits, channels, count, length;
    } const cases[] = {
        {0, 8, 1, 2, 10}, {1, 8, 1, 2, 10}, {2, 8, 2, 2, 10}, {12, 12, 2, 12, 12}, {17, 16, 2, 17, 17}, {-3, 8, 2, 2, 10},
    };
    for (const auto& c : cases) {
        TRACodec codec;
        codec.SetBitsPerSample(c.in);
        codec.SetChannels(c.in);
        codec.SetBufferCount(c.in);
        codec.SetBufferLength(c.in);
        SCOPED_TRACE(c.in);
        EXPECT_EQ(codec.BitsPerSample(), c.bits);
        EXPECT_EQ(codec.Channels(), c.channels);
        EXPECT_EQ(codec.BufferCount(), c.count);
        EXPECT_EQ(codec.BufferLength(), c.length);
    }
}

TEST(RACodec, NamesAndTexts)
{
    const char* names[] = {"PCM8", "PCM11", "PCM22", "GSM610_8", "GSM610_11", "GSM610_22"};
    // The casts tie the names to the numeric order of TCodec, so moving or inserting an enumerator
    // breaks this loop.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(CodecToString(TCodec(i)), QString::fromLatin1(names[i]));
        EXPECT_EQ(StringToCodec(QString::fromLatin1(names[i])), TCodec(i));
    }
    // 6 is one past the last codec and has no name. In the other direction, text that differs from
    // a name just by its case falls back to PCM8.
    EXPECT_EQ(CodecToString(TCodec(6)), QString());
    EXPECT_EQ(StringToCodec("pcm22"), TCodec::PCM8);
    EXPECT_EQ(StringToCodec(""), TCodec::PCM8);

    EXPECT_EQ(TRACodec::GetTransferRate(TCodec::PCM8, 8, 1), "Transfer rate: 8 kB/s");
    // 88200 bytes per second over 1024 is 86.1, shown as 86, so a kB counts 1024 bytes here.
    EXPECT_EQ(TRACodec::GetTransferRate(TCodec::PCM22, 16, 2), "Transfer rate: 86 kB/s");
    EXPECT_EQ(TRACodec::GetTransferRate(TCodec::PCM11, 8, 1), "Transfer rate: 11 kB/s");
    EXPECT_EQ(TRACodec::GetTransferRate(TCodec::GSM610_8, 16, 2), "Transfer rate: 1.8 kB/s");
    EXPECT_EQ(TRACodec::GetTransferRate(TCodec::GSM610_11, 8, 1), "Transfer rate: 2.2 kB/s");
    EXPECT_EQ(TRACodec::GetTransferRate(TCodec::GSM610_22, 8, 1), "Transfer rate: 5.2 kB/s");

    TRACodec codec;
    EXPECT_EQ(codec.CodecText(), "PCM 8 kHz mono 8 bit");
    codec.SetCodec(TCodec::PCM22);
    codec.SetChannels(2);
    codec.SetBitsPerSample(16);
    EXPECT_EQ(codec.CodecText(), "PCM 22 kHz stereo 16 bit");
    codec.SetCodec(TCodec::GSM610_22);
    // The GSM text leaves out the sample size and says mono although two channels are still set.
    EXPECT_EQ(codec.CodecText(), "GSM 22 kHz mono");
}

TEST(RACodec, CodecMessagesCarryValuesInEffectOrPending)
{
    TRACodec codec;
    codec.SetCodec(TCodec::PCM22);
    codec.SetChannels(2);
    codec.SetBitsPerSample(16);
    QString message = codec.CodecMessage();
    // Blanks pad the text to a fixed length, which is why the other comparisons trim it.
    EXPECT_EQ(message.size(), 150);
    EXPECT_TRUE(message.startsWith("REMAUD||C:PCM22||M:2||B:16|| "));
    EXPECT_EQ(message.trimmed(), "REMAUD||C:PCM22||M:2||B:16||");

    codec.SetActive(true);
    codec.SetCodec(TCodec::GSM610_11);
    codec.SetChannels(1);
    EXPECT_EQ(codec.CodecMessage().trimmed(), "REMAUD||C:PCM22||M:2||B:16||");
    // Codec and channels were changed while active but the sample size was not, so the pending
    // message still carries the 16 from before.
    EXPECT_EQ(codec.GetNewCodecMessage().trimmed(), "REMAUD||C:GSM610_11||M:1||B:16||");
    // The getters show what is coming; the device keeps what it runs with.
    EXPECT_EQ(codec.Codec(), TCodec::GSM610_11);
    EXPECT_EQ(codec.SamplesPerSec(), 22050u);
    EXPECT_EQ(codec.BufferSize(), 884u);
    codec.SetActive(false);
    EXPECT_EQ(codec.CodecMessage().trimmed(), "REMAUD||C:GSM610_11||M:1||B:16||");
    EXPECT_EQ(codec.BufferSize(), 65u);
}

struct RequestCase {
    const char* name;
    const char* command;
    bool userChosen;
    bool active;
    // The expected return value of CodecRequest: whether the request differs from the values in
    // effect.
    bool changed;
    TCodec codec; // in effect after the request and deactivation
    int channels, bits;
};

TEST(RACodec, CodecRequestTable)
{
    // Start: PCM8, 1 channel, 8 bits.
    const RequestCase cases[] = {
        {"full login block", "U:me||P:pw||C:PCM22||M:2||B:16||", true, false, true, TCodec::PCM22, 2, 16},
        {"prefix kept", "REMAUD||C:GSM610_8||M:1||B:16||", true, false, true, TCodec::GSM610_8, 1, 16},
        {"same values", "C:PCM8||M:1||B:8||", true, false, false, TCodec::PCM8, 1, 8},
        {"not chosen by the user", "C:PCM22||M:2||B:16||", false, false, false, TCodec::PCM8, 1, 8},
        {"no fields", "U:me||P:pw||", true, false, false, TCodec::PCM8, 1, 8},
        {"unknown codec is PCM8", "C:MP3||M:2||", true, false, true, TCodec::PCM8, 2, 8},
        {"odd values ignored", "C:PCM11||M:3||B:12||", true, false, true, TCodec::PCM11, 1, 8},
        {"unclosed field ignored", "C:PCM22||M:2", true, false, true, TCodec::PCM22, 1, 8},
        {"empty value ignored", "C:||M:2||", true, false, true, TCodec::PCM8, 2, 8},
        {"pending while active", "C:PCM22||M:2||B:16||", true, true, true, TCodec::PCM22, 2, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRACodec codec;
        // Both switches have to be set before the request, since they decide whether it is taken
        // at all and whether it waits.
        codec.UserChosenCodec = c.userChosen;
        codec.SetActive(c.active);
        EXPECT_EQ(codec.CodecRequest(QString::fromLatin1(c.command), true), c.changed);
        if (c.active) {
            // The device still runs the old values; the request waits.
            EXPECT_EQ(codec.CodecMessage().trimmed(), "REMAUD||C:PCM8||M:1||B:8||");
            EXPECT_EQ(codec.BufferSize(), 80u);
            // Compared with the values in effect, so asking again still counts as a change.
            EXPECT_TRUE(codec.CodecRequest(QString::fromLatin1(c.command), true));
            codec.SetActive(false);
        }
        EXPECT_EQ(codec.Codec(), c.codec);
        EXPECT_EQ(codec.Channels(), c.channels);
        EXPECT_EQ(codec.BitsPerSample(), c.bits);
    }
}

} // namespace
