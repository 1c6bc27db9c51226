// GSM 6.10 in 65-byte blocks: encode plus decode of 10 s of a speech-like
// signal per rate. "xRealTime" is seconds of audio coded per second (goal:
// at least 200 at 8000 samples/s on one core); "Bare" runs the same samples
// through libgsm directly, the reference ours should stay within 1.2x of.
#include "remote/GSMCodec.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <gsm.h>
#include <random>
#include <vector>

namespace {

constexpr double kSeconds = 10;

// Voiced stretches with a wandering pitch and a few formants, pauses and some noise.
std::vector<int16_t> SpeechLike(int rate)
{
    int n = int(rate * kSeconds) / 320 * 320;
    std::vector<int16_t> out(static_cast<size_t>(n));
    std::mt19937 rng(42);
    std::normal_distribution<double> noise(0, 300);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / rate;
        double pitch = 120 + 40 * std::sin(2 * M_PI * 0.7 * t);
        phase += 2 * M_PI * pitch / rate;
        double envelope = std::max(0.0, std::sin(2 * M_PI * 1.3 * t)) * (0.6 + 0.4 * std::sin(2 * M_PI * 3.1 * t));
        double v = 0;
        for (int h = 1; h <= 12; ++h) {
            double f = h * pitch;
            double gain = std::exp(-std::pow((f - 700) / 300, 2)) + 0.6 * std::exp(-std::pow((f - 1200) / 400, 2)) +
                          0.3 * std::exp(-std::pow((f - 2500) / 500, 2));
            v += gain * std::sin(h * phase);
        }
        out[size_t(i)] = int16_t(std::clamp(v * envelope * 6000 + noise(rng), -32768.0, 32767.0));
    }
    return out;
}

void Ours(benchmark::State& state)
{
    const int rate = int(state.range(0));
    const std::vector<int16_t> pcm = SpeechLike(rate);
    QByteArray coded, decoded;
    for (auto _ : state) {
        ra::TGSMEncoder encoder;
        ra::TGSMDecoder decoder;
        coded.clear();
        decoded.clear();
        // Block by block, as capture and playback do.
        for (size_t at = 0; at < pcm.size(); at += 320)
            encoder.Encode(pcm.data() + at, 320, coded);
        for (qsizetype at = 0; at < coded.size(); at += 65)
            decoder.Decode(reinterpret_cast<const uint8_t*>(coded.constData()) + at, 65, decoded);
        benchmark::DoNotOptimize(decoded.data());
    }
    state.counters["xRealTime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void Bare(benchmark::State& state)
{
    const int rate = int(state.range(0));
    std::vector<int16_t> pcm = SpeechLike(rate);
    std::vector<gsm_byte> coded(pcm.size() / 320 * 65);
    std::vector<gsm_signal> decoded(pcm.size());
    int one = 1;
    for (auto _ : state) {
        gsm enc = gsm_create(), dec = gsm_create();
        gsm_option(enc, GSM_OPT_WAV49, &one);
        gsm_option(dec, GSM_OPT_WAV49, &one);
        for (size_t b = 0; b < pcm.size() / 320; ++b) {
            gsm_encode(enc, pcm.data() + b * 320, coded.data() + b * 65);
            gsm_encode(enc, pcm.data() + b * 320 + 160, coded.data() + b * 65 + 32);
        }
        for (size_t b = 0; b < pcm.size() / 320; ++b) {
            gsm_decode(dec, coded.data() + b * 65, decoded.data() + b * 320);
            gsm_decode(dec, coded.data() + b * 65 + 33, decoded.data() + b * 320 + 160);
        }
        gsm_destroy(enc);
        gsm_destroy(dec);
        benchmark::DoNotOptimize(decoded.data());
    }
    state.counters["xRealTime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(Ours)->Arg(8000)->Arg(11025)->Arg(22050)->Unit(benchmark::kMillisecond);
BENCHMARK(Bare)->Arg(8000)->Arg(11025)->Arg(22050)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
