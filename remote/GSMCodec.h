// GSM 6.10 in the 65-byte framing of WAV files (two 160-sample frames per
// block, 320 samples). Each direction of a stream keeps one coder across
// blocks: the second frame of a block borrows state from the first, and the
// coder's history carries on; make a new one when the stream restarts.
// The 11025 and 22050 samples/s codecs run this same coder unresampled.
#pragma once

#include <QByteArray>
#include <cstdint>

namespace ra {

constexpr int GSMBlockBytes = 65;
constexpr int GSMBlockSamples = 320;

class TGSMEncoder {
public:
    TGSMEncoder();
    ~TGSMEncoder();
    TGSMEncoder(const TGSMEncoder&) = delete;
    TGSMEncoder& operator=(const TGSMEncoder&) = delete;

    // Samples must be a whole number of blocks (320 each); Out gets 65 bytes a block.
    void Encode(const int16_t* Samples, int Count, QByteArray& Out);

private:
    void* handle_;
};

class TGSMDecoder {
public:
    TGSMDecoder();
    ~TGSMDecoder();
    TGSMDecoder(const TGSMDecoder&) = delete;
    TGSMDecoder& operator=(const TGSMDecoder&) = delete;

    // Data must be whole 65-byte blocks; false (nothing decoded) otherwise.
    // Out gets 320 little-endian 16-bit samples per block.
    bool Decode(const uint8_t* Data, int Size, QByteArray& Out);

private:
    void* handle_;
};

} // namespace ra
