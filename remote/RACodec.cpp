/*
 * Keeps a codec choice in two copies, one in effect and one pending, and turns it into wave
 * formats, buffer sizes, control-block text and display text. The setters write the pending copy
 * and, while the codec is not active, the one in effect too; clearing the active state runs them
 * again to bring both together. CodecRequest goes the other way: it reads the fields of a received
 * block and passes them to the same setters. The static helpers work on their arguments alone, so
 * settings pages can ask about a codec that nobody has chosen yet.
 */
#include "remote/RACodec.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed by the codec's enum value, so the order must follow TCodec: the three PCM rates, then
// the three GSM ones.
const char* const kShortText[] = {"PCM 8", "PCM 11", "PCM 22", "GSM 8", "GSM 11", "GSM 22"};
const char* const kGSMRate[] = {"Transfer rate: 1.8 kB/s", "Transfer rate: 2.2 kB/s", "Transfer rate: 5.2 kB/s"};

// Value after the first "K:" up to the following "||", when that "||" comes
// after at least one character.
bool Field(const QString& Command, const char* Key, QString& Value)
{
    int at = Command.indexOf(QLatin1String(Key));
    if (at < 0)
        return false;
    // Keys are two characters long, hence the 2. For "M:2||B:16||" and the key "M:" the rest is
    // "2||B:16||", the end is found at 1 and the value is "2".
    QString rest = Command.mid(at + 2);
    int end = rest.indexOf(QLatin1String("||"), 1);
    if (end < 1)
        return false;
    Value = rest.left(end);
    return true;
}

} // namespace

void TRACodec::SetActive(bool Value)
{
    // Must come before the setters below: they write the values in effect when FActive is already
    // false. With the old state still set they would merely copy the pending values onto
    // themselves.
    FActive = Value;
    if (Value)
        return;
    SetDevice(FDeviceNew);
    SetCodec(FCodecNew);
    SetBitsPerSample(FBitsPerSampleNew);
    SetChannels(FChannelsNew);
    SetBufferCount(FBufferCountNew);
    SetBufferLength(FBufferLengthNew);
}

void TRACodec::SetCodec(TCodec Value)
{
    FCodecNew = Value;
    if (!FActive)
        FCodec = Value;
}

void TRACodec::SetBitsPerSample(int Value)
{
    // Clamped as an int before it is narrowed: 264 gives 16 here, while a cast first would wrap it
    // to 8.
    auto v = uint8_t(std::clamp(Value, 8, 16));
    FBitsPerSampleNew = v;
    if (!FActive)
        FBitsPerSample = v;
}

void TRACodec::SetChannels(int Value)
{
    uint8_t v = (Value == 0 || Value == 1) ? 1 : 2;
    FChannelsNew = v;
    if (!FActive)
        FChannels = v;
}

void TRACodec::SetBufferCount(int Value)
{
    auto v = uint8_t(std::clamp(Value, 2, 255));
    FBufferCountNew = v;
    if (!FActive)
        FBufferCount = v;
}

void TRACodec::SetBufferLength(int Value)
{
    auto v = uint16_t(std::clamp(Value, 10, 65535));
    FBufferLengthNew = v;
    if (!FActive)
        FBufferLength = v;
}

void TRACodec::SetDevice(const QString& Value)
{
    FDeviceNew = Value;
    if (!FActive)
        FDevice = Value;
}

uint32_t TRACodec::SamplesPerSecOf(TCodec Codec)
{
    switch (Codec) {
    case TCodec::PCM11:
    case TCodec::GSM610_11:
        return 11025;
    case TCodec::PCM22:
    case TCodec::GSM610_22:
        return 22050;
    default:
        return 8000;
    }
}

bool TRACodec::IsGSMCodec(TCodec Codec)
{
    return Codec == TCodec::GSM610_8 || Codec == TCodec::GSM610_11 || Codec == TCodec::GSM610_22;
}

TACMWaveFormat TRACodec::WaveFormatOf(TCodec Codec, uint8_t Bits, uint8_t Channels)
{
    TACMWaveFormat f;
    f.nSamplesPerSec = SamplesPerSecOf(Codec);
    if (IsGSMCodec(Codec)) {
        f.wFormatTag = WAVE_FORMAT_GSM610;
        f.nChannels = 1;
        // A GSM block packs 320 samples into 65 bytes, so 8000 samples per second make 25 blocks,
        // or 1625 bytes; 11025 give 2239.45, rounded to 2239.
        f.nAvgBytesPerSec = uint32_t(std::lround(f.nSamplesPerSec / 320.0 * 65));
        f.nBlockAlign = 65;
        f.wBitsPerSample = 0;
        f.cbSize = 2;
        f.wSamplesPerBlock = 320;
    } else {
        f.wFormatTag = WAVE_FORMAT_PCM;
        f.nChannels = Channels;
        f.nBlockAlign = uint16_t(Bits * Channels / 8);
        f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
        f.wBitsPerSample = Bits;
    }
    return f;
}

uint32_t TRACodec::BufferSizeOf(const TACMWaveFormat& Format, uint16_t BufferLength)
{
    // Halves away from zero; all values are positive.
    uint64_t product = uint64_t(BufferLength) * Format.nAvgBytesPerSec;
    // Divides by 1000 with rounding, in integers. 10 ms of 8-bit mono at 22050 give 220500, then
    // 442000 / 2000 = 221. The product needs 64 bits: 65535 ms at 88200 bytes per second exceed
    // 32.
    auto size = uint32_t((product * 2 + 1000) / 2000);
    uint32_t align = Format.nBlockAlign;
    // A block must hold whole sample frames or whole GSM blocks, so the size goes up to the next
    // multiple: 10 ms of GSM at 8000 give 16 bytes, which become 65.
    if (align > 1 && size % align != 0)
        size += align - size % align;
    return size;
}

TACMWaveFormat TRACodec::ACMWaveFormat() const { return WaveFormatOf(FCodec, FBitsPerSample, FChannels); }

uint32_t TRACodec::BufferSize() const { return BufferSizeOf(ACMWaveFormat(), FBufferLength); }

QString TRACodec::MessageOf(TCodec Codec, uint8_t Channels, uint8_t Bits)
{
    QString text = QStringLiteral("REMAUD||C:%1||M:%2||B:%3||").arg(CodecToString(Codec)).arg(Channels).arg(Bits);
    // Always at least one blank; only the first 75 characters travel.
    text += QString(std::max<qsizetype>(1, 150 - text.size()), QLatin1Char(' '));
    return text;
}

QString TRACodec::CodecMessage() const { return MessageOf(FCodec, FChannels, FBitsPerSample); }

QString TRACodec::GetNewCodecMessage() const { return MessageOf(FCodecNew, FChannelsNew, FBitsPerSampleNew); }

QString TRACodec::CodecText() const
{
    QString shortText = QString::fromLatin1(kShortText[int(FCodec)]);
    if (IsGSM())
        return QStringLiteral("%1 kHz mono").arg(shortText);
    return QStringLiteral("%1 kHz %2 %3 bit")
        .arg(shortText, FChannels == 1 ? QStringLiteral("mono") : QStringLiteral("stereo"))
        .arg(FBitsPerSample);
}

QString TRACodec::GetTransferRate(TCodec ACodec, uint8_t ABitsPerSample, uint8_t AChannels)
{
    // The table starts at the first GSM codec, so the three must stay next to each other in
    // TCodec.
    if (IsGSMCodec(ACodec))
        return QString::fromLatin1(kGSMRate[int(ACodec) - int(TCodec::GSM610_8)]);
    double bytes = double(AChannels) * SamplesPerSecOf(ACodec) * (ABitsPerSample == 16 ? 2 : 1);
    return QStringLiteral("Transfer rate: %1 kB/s").arg(std::lround(bytes / 1024));
}

// Starts from the values in effect, so a field that is absent or not understood keeps its value.
// While the codec is active the setters change the pending copy alone, and true then means a
// change that waits for SetActive(false).
bool TRACodec::CodecRequest(const QString& Command, bool)
{
    if (!UserChosenCodec)
        return false;
    TCodec codec = FCodec;
    uint8_t bits = FBitsPerSample;
    uint8_t channels = FChannels;
    if (!Command.contains(QLatin1String("C:")) && !Command.contains(QLatin1String("M:")) &&
        !Command.contains(QLatin1String("B:")))
        return false;
    QString value;
    if (Field(Command, "C:", value))
        codec = StringToCodec(value);
    if (Field(Command, "M:", value)) {
        // Field returns true with at least one character in the value, so at(0) is valid.
        if (value.at(0) == QLatin1Char('1'))
            channels = 1;
        else if (value.at(0) == QLatin1Char('2'))
            channels = 2;
    }
    if (Field(Command, "B:", value)) {
        if (value == QLatin1String("8"))
            bits = 8;
        else if (value == QLatin1String("16"))
            bits = 16;
    }
    // Buffer count and length cannot come from a block, so only these three can differ.
    if (codec == FCodec && bits == FBitsPerSample && channels == FChannels)
        return false;
    uint8_t count = FBufferCount;
    uint16_t length = FBufferLength;
    SetCodec(codec);
    SetBitsPerSample(bits);
    SetChannels(channels);
    SetBufferCount(count);
    SetBufferLength(length);
    return true;
}
