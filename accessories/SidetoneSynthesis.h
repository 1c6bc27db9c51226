// Morse code as 16-bit mono samples at 8000 per second: the sidetone's
// renderer, kept free of any device so it can be checked sample for sample.
// Tones are read from a one-cycle sine table with a 30-bit phase that
// restarts for every tone, and shaped at both ends by repeated 8/9 steps.
#pragma once

#include <QChar>
#include <cstdint>
#include <vector>

namespace sidetone {

constexpr int kSampleRate = 8000;
constexpr int kTableSize = 32768;
constexpr uint32_t kPhaseMask = (1u << 30) - 1;
// Samples of one dot at 1 WPM (1.2 s).
constexpr int kDotAtOneWPM = 9600;
constexpr int kMinSpeed = 5;
constexpr int kMaxSpeed = 99;
constexpr int kMinPitch = 300;
constexpr int kMaxPitch = 5000;
// Volume is in eighths of full scale; more would not fit 16 bits.
constexpr int kMaxSynthVolume = 8;
// Paddle elements: a dit or a dah followed by half a dit.
constexpr char16_t kPaddleDit = u'{';
constexpr char16_t kPaddleDah = u'}';

using TSineTable = std::vector<int16_t>;

// One sine cycle, kTableSize entries, at Volume/8 of full scale (clamped
// to 0..8).
TSineTable MakeSineTable(int Volume);
// Samples of one dot; the speed is held to 5..99 WPM.
int DotLength(int Speed);
// Phase step per sample for a pitch in Hz (held to 300..5000).
uint32_t PhaseIncrement(int Pitch);
// The code of a character 32..90 ("." and "-"; empty for none), with
// Ä, Ö, Ü played through the entries 39, 40, 41.
const char* MorseCode(QChar Ch);

struct TRenderParams {
    int DotLength = 384;  // samples
    int DitLength = 384;  // samples; half of it follows a paddle element
    int Spacing = 0;      // extra dots after each character
    uint32_t Increment = 0;
    const TSineTable* Table = nullptr;
};

// Appends n samples of shaped tone.
void AppendTone(std::vector<int16_t>& Out, int N, const TRenderParams& P);
// Samples one character lasts, its gaps included.
int CharacterLength(QChar Ch, const TRenderParams& P);
// Appends one character: its elements, their gaps and the gap after it.
void AppendCharacter(std::vector<int16_t>& Out, QChar Ch, const TRenderParams& P);
// One character into a buffer of its own length.
std::vector<int16_t> RenderCharacter(QChar Ch, const TRenderParams& P);

} // namespace sidetone
