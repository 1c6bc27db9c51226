/*
 * Wraps libgsm in its WAV49 mode, where two successive coder calls make or consume one 65-byte
 * block. Each object owns one libgsm handle from construction to destruction, and both directions
 * append to the caller's buffer rather than replacing its contents.
 */
#include "remote/GSMCodec.h"

#include <QtEndian>
#include <gsm.h>
#include <new>

namespace ra {
namespace {

gsm NewWav49()
{
    gsm h = gsm_create();
    if (!h)
        throw std::bad_alloc();
    int one = 1;
    gsm_option(h, GSM_OPT_WAV49, &one);
    return h;
}

} // namespace

TGSMEncoder::TGSMEncoder() : handle_(NewWav49()) {}
TGSMEncoder::~TGSMEncoder() { gsm_destroy(static_cast<gsm>(handle_)); }

void TGSMEncoder::Encode(const int16_t* Samples, int Count, QByteArray& Out)
{
    // Samples past the last whole block are ignored: 700 samples give 2 blocks and leave 60
    // unread.
    int blocks = Count / GSMBlockSamples;
    qsizetype at = Out.size();
    Out.resize(at + qsizetype(blocks) * GSMBlockBytes);
    auto* out = reinterpret_cast<gsm_byte*>(Out.data() + at);
    // libgsm takes a non-const pointer but does not write through it.
    auto* in = const_cast<gsm_signal*>(Samples);
    auto h = static_cast<gsm>(handle_);
    for (int b = 0; b < blocks; ++b) {
        gsm_encode(h, in, out);
        // In WAV49 mode the first call writes 32 bytes and holds back half a byte, which the
        // second call puts into its 33.
        gsm_encode(h, in + 160, out + 32);
        in += GSMBlockSamples;
        out += GSMBlockBytes;
    }
}

TGSMDecoder::TGSMDecoder() : handle_(NewWav49()) {}
TGSMDecoder::~TGSMDecoder() { gsm_destroy(static_cast<gsm>(handle_)); }

bool TGSMDecoder::Decode(const uint8_t* Data, int Size, QByteArray& Out)
{
    if (Size <= 0 || Size % GSMBlockBytes != 0)
        return false;
    int blocks = Size / GSMBlockBytes;
    qsizetype at = Out.size();
    Out.resize(at + qsizetype(blocks) * GSMBlockSamples * 2);
    auto* out = reinterpret_cast<gsm_signal*>(Out.data() + at);
    auto* in = const_cast<gsm_byte*>(Data);
    auto h = static_cast<gsm>(handle_);
    for (int b = 0; b < blocks; ++b) {
        gsm_decode(h, in, out);
        // The split is the reverse of encoding: the first call reads 33 bytes and keeps the spare
        // half byte for the second, which reads 32.
        gsm_decode(h, in + 33, out + 160);
        in += GSMBlockBytes;
        out += GSMBlockSamples;
    }
    if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN) {
        auto* s = reinterpret_cast<int16_t*>(Out.data() + at);
        for (int i = 0; i < blocks * GSMBlockSamples; ++i)
            s[i] = qToLittleEndian(s[i]);
    }
    return true;
}

} // namespace ra
