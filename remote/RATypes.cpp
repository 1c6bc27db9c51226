/*
 * Converts codecs to and from their wire names through one table indexed by the enum's value.
 */
#include "remote/RATypes.h"

#include <array>

namespace {
// The order must match TCodec: PCM22 is 2, so kNames[2].
const std::array<const char*, 6> kNames = {"PCM8", "PCM11", "PCM22", "GSM610_8", "GSM610_11", "GSM610_22"};
}

QString CodecToString(TCodec Codec)
{
    auto i = size_t(Codec);
    return i < kNames.size() ? QString::fromLatin1(kNames[i]) : QString();
}

TCodec StringToCodec(const QString& Name)
{
    for (size_t i = 0; i < kNames.size(); ++i)
        if (Name == QLatin1String(kNames[i]))
            return TCodec(i);
    return TCodec::PCM8;
}
