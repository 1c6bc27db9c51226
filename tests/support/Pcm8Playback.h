// A remote-audio playback end as the settings start out (PCM 8 kHz, 8 bit,
// mono), for the tests and benchmarks that play on a sound device. Header
// only: the test support does not link the remote-audio library.
#pragma once

#include "remote/RAAudio.h"

#include <cstdint>

namespace testsupport {

inline void PreparePcm8Playback(TRAAudio& Audio, uint16_t LimitOverrun)
{
    Audio.AudioComponent = TAudioComponentType::actWaveOut;
    Audio.Prepare();
    Audio.Codec().SetCodec(TCodec::PCM8);
    Audio.Codec().SetBitsPerSample(8);
    Audio.Codec().SetChannels(1);
    Audio.SetLimitOverrun(LimitOverrun);
}

} // namespace testsupport
