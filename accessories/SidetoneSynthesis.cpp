/*
 * Turns characters into shaped tones and silences as 16-bit samples. A character is looked up in
 * the code table, each of its elements is appended as a tone read from the caller's sine table,
 * and gaps are counted in dots. CharacterLength does the same sums without rendering, so it and
 * AppendCharacter must be changed together.
 */
#include "accessories/SidetoneSynthesis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sidetone {
namespace {

// Codes of the characters 32 (space) to 90 ("Z"); 39, 40 and 41 carry the
// umlauts Ä, Ö and Ü.
constexpr const char* kCodes[] = {
    "",       ".-...", "",      "-.--.",  "...-.-", "...-.", "-.-.-", ".-.-",   // 32..39
    "---.",   "..--",  "...-.-", ".-.-.", "--..--", "-....-", ".-.-.-", "-..-.", // 40..47
    "-----",  ".----", "..---", "...--",  "....-",  ".....", "-....", "--...",   // 48..55
    "---..",  "----.", "",      "",       "",       "-...-", "",      "..--..",  // 56..63
    ".-.-",   ".-",    "-...",  "-.-.",   "-..",    ".",     "..-.",  "--.",     // 64..71
    "....",   "..",    ".---",  "-.-",    ".-..",   "--",    "-.",    "---",     // 72..79
    ".--.",   "--.-",  ".-.",   "...",    "-",      "..-",   "...-",  ".--",     // 80..87
    "-..-",   "-.--",  "--..",                                                   // 88..90
};
static_assert(std::size(kCodes) == 90 - 32 + 1, "one code per character from space to Z");

// Other characters pass through unchanged, even those outside the table; MorseCode does the range
// check. An apostrophe is 39 itself and so gives the same code as Ä.
int TableIndex(QChar Ch)
{
    switch (Ch.unicode()) {
    case 0xC4: return 39; // Ä
    case 0xD6: return 40; // Ö
    case 0xDC: return 41; // Ü
    default: return Ch.unicode();
    }
}

// One 8/9 step, rounding toward zero as integer division does.
inline int Shape(int sample, int steps)
{
    // Each step truncates, so 1000 becomes 888 and then 789; a single multiplication by a power of
    // 8/9 would give other samples.
    for (int k = 0; k < steps; ++k)
        sample = sample * 8 / 9;
    return sample;
}

} // namespace

TSineTable MakeSineTable(int Volume)
{
    const double scale = std::clamp(Volume, 0, kMaxSynthVolume) / 8.0 * 32767.0;
    TSineTable table(kTableSize);
    for (int i = 0; i < kTableSize; ++i)
        table[i] = int16_t(std::nearbyint(std::sin(2.0 * std::numbers::pi * i / kTableSize) * scale));
    return table;
}

// Integer division drops the fraction: 25 WPM gives 384 samples, 99 WPM gives 96.
int DotLength(int Speed) { return kDotAtOneWPM / std::clamp(Speed, kMinSpeed, kMaxSpeed); }

uint32_t PhaseIncrement(int Pitch)
{
    // A full cycle is 2^30, so 800 Hz advances a tenth of it per sample, 107374182 after rounding.
    return uint32_t(std::nearbyint(std::clamp(Pitch, kMinPitch, kMaxPitch) * double(1u << 30) / kSampleRate));
}

const char* MorseCode(QChar Ch)
{
    const int index = TableIndex(Ch);
    return index >= 32 && index <= 90 ? kCodes[index - 32] : "";
}

void AppendTone(std::vector<int16_t>& Out, int N, const TRenderParams& P)
{
    const int16_t* table = P.Table->data();
    const size_t start = Out.size();
    Out.resize(start + size_t(std::max(N, 0)));
    int16_t* out = Out.data() + start;
    uint32_t phase = 0;
    for (int i = 1; i <= N; ++i) {
        // The top 15 of the 30 phase bits index the table, 0 to 32767, so the table must have
        // kTableSize entries.
        out[i - 1] = table[phase >> 15];
        phase = (phase + P.Increment) & kPhaseMask;
    }
    // Rising edge: sample i of the first 31 takes 33 - i steps; falling
    // edge: sample i of the last 32 takes i - n + 33.
    for (int i = 1; i <= std::min(31, N); ++i)
        out[i - 1] = int16_t(Shape(out[i - 1], 33 - i));
    // In a tone shorter than 63 samples the two ramps overlap, and the samples in both are reduced
    // twice.
    for (int i = std::max(1, N - 31); i <= N; ++i)
        out[i - 1] = int16_t(Shape(out[i - 1], i - N + 33));
}

static void AppendSilence(std::vector<int16_t>& Out, int N) { Out.insert(Out.end(), size_t(std::max(N, 0)), 0); }

int CharacterLength(QChar Ch, const TRenderParams& P)
{
    const int dot = P.DotLength;
    if (Ch == kPaddleDit)
        return dot + P.DitLength / 2;
    if (Ch == kPaddleDah)
        return 3 * dot + P.DitLength / 2;
    int dots = P.Spacing + 2;
    // A dash counts three dots of tone and one of gap, a dot one and one. "A" with no extra
    // spacing is 2 + 2 + 4 = 8 dots, 3072 samples at 384 per dot.
    for (const char* s = MorseCode(Ch); *s; ++s)
        dots += *s == '-' ? 4 : 2;
    return dots * dot;
}

void AppendCharacter(std::vector<int16_t>& Out, QChar Ch, const TRenderParams& P)
{
    const int dot = P.DotLength;
    if (Ch == kPaddleDit || Ch == kPaddleDah) {
        AppendTone(Out, Ch == kPaddleDit ? dot : 3 * dot, P);
        AppendSilence(Out, P.DitLength / 2);
        return;
    }
    for (const char* s = MorseCode(Ch); *s; ++s) {
        if (*s == '-') {
            AppendTone(Out, 3 * dot, P);
            AppendSilence(Out, dot);
        } else if (*s == '.') {
            AppendTone(Out, dot, P);
            AppendSilence(Out, dot);
        } else {
            AppendSilence(Out, 2 * dot);
        }
    }
    // The last element has already left one dot of silence, so two more make the three-dot gap
    // between characters. A character without a code yields just this pause.
    AppendSilence(Out, (P.Spacing + 2) * dot);
}

std::vector<int16_t> RenderCharacter(QChar Ch, const TRenderParams& P)
{
    std::vector<int16_t> out;
    out.reserve(size_t(CharacterLength(Ch, P)));
    AppendCharacter(out, Ch, P);
    return out;
}

} // namespace sidetone
