// The sidetone renderer against samples computed here straight from the
// formulas: a sine per sample instead of the table, the phase in closed
// form, the 8/9 edge steps counted out, and the codes written by hand.
#include "accessories/SidetoneSynthesis.h"

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>

#include <cmath>
#include <numbers>
#include <string>

namespace {

using Samples = std::vector<int16_t>;

// Sample i (1-based) of an n-sample tone.
int16_t ExpectedToneSample(int i, int n, int pitch, int volume)
{
    const auto increment = uint64_t(std::nearbyint(pitch * 1073741824.0 / 8000.0));
    const uint64_t phase = (uint64_t(i - 1) * increment) % (uint64_t(1) << 30);
    const double index = double(phase >> 15);
    int s = int(std::nearbyint(std::sin(2 * std::numbers::pi * index / 32768.0) * volume / 8.0 * 32767.0));
    int steps = 0;
    if (i <= 31)
        steps += 33 - i;
    if (i > n - 32)
        steps += i - n + 33;
    for (int k = 0; k < steps; ++k)
        s = s * 8 / 9;
    return int16_t(s);
}

// A character from its code: "-" three dots of tone, "." one, each with a
// dot of silence, then two dots after the character.
Samples Expected(const std::string& code, int wpm, int pitch, int volume = 2)
{
    const int dot = 9600 / wpm;
    Samples out;
    for (char c : code) {
        const int n = (c == '-' ? 3 : 1) * dot;
        for (int i = 1; i <= n; ++i)
            out.push_back(ExpectedToneSample(i, n, pitch, volume));
        out.insert(out.end(), dot, 0);
    }
    out.insert(out.end(), 2 * dot, 0);
    return out;
}

class Renderer {
public:
    Renderer(int wpm, int pitch, int volume = 2) : table_(sidetone::MakeSineTable(volume))
    {
        p_.DotLength = p_.DitLength = sidetone::DotLength(wpm);
        p_.Increment = sidetone::PhaseIncrement(pitch);
        p_.Table = &table_;
    }
    Samples Render(const QString& text) const
    {
        Samples out;
        for (QChar c : text)
            sidetone::AppendCharacter(out, c, p_);
        return out;
    }
    const sidetone::TRenderParams& Params() const { return p_; }

private:
    sidetone::TSineTable table_;
    sidetone::TRenderParams p_;
};

TEST(SidetoneSynthesisTest, SampleForSampleAcrossPitchesAndSpeeds)
{
    for (int pitch : {300, 700, 5000})
        for (int wpm : {5, 13, 25, 40, 99}) {
            const Renderer r(wpm, pitch);
            EXPECT_EQ(r.Render(QStringLiteral("C")), Expected("-.-.", wpm, pitch)) << pitch << " Hz " << wpm << " WPM";
            EXPECT_EQ(r.Render(QStringLiteral("Q")), Expected("--.-", wpm, pitch)) << pitch << " Hz " << wpm << " WPM";
        }
}

TEST(SidetoneSynthesisTest, FullVolumeAndBeyondStayWithin16Bits)
{
    for (int volume : {8, 5000}) {
        const Renderer r(25, 700, volume);
        EXPECT_EQ(r.Render(QStringLiteral("T")), Expected("-", 25, 700, 8)) << volume;
    }
    const sidetone::TSineTable table = sidetone::MakeSineTable(8);
    EXPECT_EQ(*std::max_element(table.begin(), table.end()), 32767);
    EXPECT_EQ(*std::min_element(table.begin(), table.end()), -32767);
}

TEST(SidetoneSynthesisTest, ToneFrequencyByZeroCrossings)
{
    // Above half the sample rate a pitch folds back: 5000 Hz sounds as 3000.
    for (auto [pitch, heard] : {std::pair{300, 300}, {700, 700}, {1000, 1000}, {3000, 3000}, {5000, 3000}}) {
        const Renderer r(5, pitch);
        const Samples s = r.Render(QStringLiteral("T")); // 3 dots of tone at 5 WPM: 0.72 s
        const int n = 3 * 1920;
        int crossings = 0;
        for (int i = 1; i < n; ++i)
            if ((s[i - 1] < 0) != (s[i] < 0))
                ++crossings;
        const double hz = crossings / 2.0 / (n / 8000.0);
        EXPECT_NEAR(hz, heard, heard * 0.01 + 2) << pitch;
    }
}

TEST(SidetoneSynthesisTest, CharacterLayout)
{
    struct Row {
        QString text;
        int wpm;
        int samples;
        std::vector<std::pair<int, int>> tones; // [first, last) sample ranges with sound
    } rows[] = {
        {QStringLiteral("E"), 25, 4 * 384, {{0, 384}}},
        {QStringLiteral("E E"), 25, 10 * 384, {{0, 384}, {6 * 384, 7 * 384}}},
        {QStringLiteral(";"), 25, 2 * 384, {}},
        {QStringLiteral(" "), 25, 2 * 384, {}},
        {QStringLiteral("\""), 25, 2 * 384, {}},
        {QStringLiteral("{"), 25, 384 + 192, {{0, 384}}},
        {QStringLiteral("}"), 25, 3 * 384 + 192, {{0, 3 * 384}}},
        {QStringLiteral("e"), 25, 2 * 384, {}}, // only capitals have codes
        // "0": five dashes and the gap after, 22 dots, whole at 5 WPM.
        {QStringLiteral("0"), 5, 22 * 1920,
         {{0, 5760}, {7680, 13440}, {15360, 21120}, {23040, 28800}, {30720, 36480}}},
    };
    for (const Row& row : rows) {
        const Renderer r(row.wpm, 700);
        const Samples s = r.Render(row.text);
        ASSERT_EQ(int(s.size()), row.samples) << row.text.toStdString();
        int expectedSum = 0;
        for (auto [a, b] : row.tones) {
            expectedSum += b - a;
            // The shaped edges start and end near silence; the middle sounds.
            EXPECT_NE(s[(a + b) / 2 + 3], 0) << row.text.toStdString();
        }
        // Everything outside the tones is exact silence.
        int outside = 0;
        for (int i = 0; i < int(s.size()); ++i) {
            bool inTone = false;
            for (auto [a, b] : row.tones)
                inTone = inTone || (i >= a && i < b);
            if (!inTone && s[i] != 0)
                ++outside;
        }
        EXPECT_EQ(outside, 0) << row.text.toStdString();
        if (row.text.size() == 1) {
            EXPECT_EQ(sidetone::CharacterLength(row.text[0], r.Params()), row.samples) << row.text.toStdString();
        }
    }
}

TEST(SidetoneSynthesisTest, UmlautsPlayThroughTheirEntries)
{
    const Renderer r(25, 700);
    EXPECT_EQ(r.Render(QString(QChar(0xDC))), Expected("..--", 25, 700));
    EXPECT_EQ(r.Render(QString(QChar(0xC4))), Expected(".-.-", 25, 700));
    EXPECT_EQ(r.Render(QString(QChar(0xD6))), Expected("---.", 25, 700));
    EXPECT_EQ(r.Render(QStringLiteral(")")), Expected("..--", 25, 700));
}

TEST(SidetoneSynthesisTest, SpeedAndPitchAreHeldInRange)
{
    EXPECT_EQ(sidetone::DotLength(25), 384);
    EXPECT_EQ(sidetone::DotLength(13), 738);
    EXPECT_EQ(sidetone::DotLength(0), 1920) << "no division by zero before the radio reports its speed";
    EXPECT_EQ(sidetone::DotLength(200), 96);
    EXPECT_EQ(sidetone::PhaseIncrement(200), sidetone::PhaseIncrement(300));
    EXPECT_EQ(sidetone::PhaseIncrement(700), 93952410u);
}

} // namespace
