// Types shared by the remote-audio link's two ends, its devices and the
// audio settings pages.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

enum class TCodec { PCM8, PCM11, PCM22, GSM610_8, GSM610_11, GSM610_22 };
enum class TConnectionStatus { cNone, cInvalid, cConnecting, cNoRespone, cRefused, cConnected, cDisconnected };
enum class TPTTStatus { pttNone, pttWaiting, pttOff, pttOn };
enum class TPinType { pinAlwaysOff, pinAlwaysOn, pinPTT };
// Only the first three are used.
enum class TAudioComponentType { actNone, actWaveIn, actWaveOut, acmTest, ASIOOut };

using TActiveEvent = std::function<void(bool Active)>;
using TAudioDataEvent = std::function<void(const uint8_t* Buffer, uint32_t Size)>;
using TConnectedUsersEvent = std::function<void(int ConnectedUsersCount, const QString& ConnectedUsers)>;
using TConnectionStatusEvent = std::function<void(TConnectionStatus Value, const QString& Text)>;
using TExceptionEvent = std::function<void(const QString& ExceptionMessage)>;
using TLoginRequestEvent =
    std::function<void(const QString& Command, bool& ValidLogin, QString& User, QString& CodecMessage)>;
using TMessageEvent = std::function<void(const QString& Msg)>;
using TPTTStatusEvent = std::function<void(TPTTStatus Status)>;
using TTrafficEvent = std::function<void(const QString& Received, const QString& Transmitted)>;

// The wave format record of the GSM 6.10 layout: the 18-byte standard part
// followed by the samples per block.
#pragma pack(push, 1)
struct TACMWaveFormat {
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
    uint16_t cbSize = 0;
    uint16_t wSamplesPerBlock = 0;
};
#pragma pack(pop)
static_assert(sizeof(TACMWaveFormat) == 20, "the GSM 6.10 wave format is 20 bytes");

constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr uint16_t WAVE_FORMAT_GSM610 = 0x31;

// Wire name of a codec ("PCM8" ... "GSM610_22"); empty for anything else.
QString CodecToString(TCodec Codec);
// Exact, case-sensitive; an unknown or empty name gives PCM8.
TCodec StringToCodec(const QString& Name);
