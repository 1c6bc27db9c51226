// A codec choice as both link ends and the settings pages see it. Every
// setting has a pending copy: while the device using the codec runs
// (Active), setters change only the pending copy and the getters of codec,
// bits, channels and device report it; clearing Active applies it. The
// device and the wire use the values in effect.
#pragma once

#include "remote/RATypes.h"

#include <QString>
#include <cstdint>

class TRACodec {
public:
    TRACodec() = default;

    bool Active() const { return FActive; }
    void SetActive(bool Value);

    TCodec Codec() const { return FActive ? FCodecNew : FCodec; }
    void SetCodec(TCodec Value);
    // Below 8 becomes 8, above 16 becomes 16; 9 to 15 stay (the device refuses them).
    uint8_t BitsPerSample() const { return FActive ? FBitsPerSampleNew : FBitsPerSample; }
    void SetBitsPerSample(int Value);
    // 0 or 1 gives 1, anything else 2.
    uint8_t Channels() const { return FActive ? FChannelsNew : FChannels; }
    void SetChannels(int Value);
    // At least 2; carried along, no device uses it.
    uint8_t BufferCount() const { return FBufferCount; }
    void SetBufferCount(int Value);
    // Milliseconds, at least 10.
    uint16_t BufferLength() const { return FBufferLength; }
    void SetBufferLength(int Value);
    // The sound device by its sound server's name; empty for the default.
    QString Device() const { return FActive ? FDeviceNew : FDevice; }
    void SetDevice(const QString& Value);

    bool UserChosenCodec = true;

    // Of the values in effect.
    uint32_t SamplesPerSec() const { return SamplesPerSecOf(FCodec); }
    TACMWaveFormat ACMWaveFormat() const;
    // Bytes of one capture block of BufferLength.
    uint32_t BufferSize() const;
    QString CodecMessage() const;
    QString CodecText() const;
    bool IsGSM() const { return IsGSMCodec(FCodec); }

    // The same from the pending values.
    QString GetNewCodecMessage() const;

    // Applies the C:, M: and B: fields of a control block through the
    // setters; true when that changed anything against the values in effect.
    // ChangeAllowed is carried for callers; it changes nothing.
    bool CodecRequest(const QString& Command, bool ChangeAllowed = true);

    static QString GetTransferRate(TCodec ACodec, uint8_t ABitsPerSample, uint8_t AChannels);
    static uint32_t SamplesPerSecOf(TCodec Codec);
    static bool IsGSMCodec(TCodec Codec);
    static TACMWaveFormat WaveFormatOf(TCodec Codec, uint8_t Bits, uint8_t Channels);
    static uint32_t BufferSizeOf(const TACMWaveFormat& Format, uint16_t BufferLength);

private:
    static QString MessageOf(TCodec Codec, uint8_t Channels, uint8_t Bits);

    bool FActive = false;
    uint8_t FBitsPerSample = 8, FBitsPerSampleNew = 8;
    uint8_t FBufferCount = 4, FBufferCountNew = 4;
    uint16_t FBufferLength = 10, FBufferLengthNew = 10;
    uint8_t FChannels = 1, FChannelsNew = 1;
    TCodec FCodec = TCodec::PCM8, FCodecNew = TCodec::PCM8;
    QString FDevice, FDeviceNew;
};
