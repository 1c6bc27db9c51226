/*
 * These tests drive a seven-segment radio readout widget from outside: setters play the part of
 * the radio, synthetic mouse, wheel and leave events play the user, and a grabbed image shows the
 * painting. User input never changes the shown value. It raises OnTuning with a new target
 * frequency, or OnClarifierChange with a signed step, and Recorder collects both. The target runs
 * on from step to step until SetFrequency brings a different value. Timed tests move the clock by
 * hand with ManualTimers. Tests set the display type first, because a type change resets clarifier
 * digits and can change the digit layout.
 */
#include "widgets/FTPanelFrequency.h"

#include "tests/support/ManualTimers.h"
#include "tests/support/WidgetProbe.h"
#include "widgets/Colors.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPolygon>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <set>
#include <vector>

using namespace widgets;

namespace {

// Short name for a blank digit, so that an expected list reads like the display: {B, 7, 0, 0, 0,
// 0, 0, 0} is 7000000 with its leading zero suppressed.
constexpr int B = kDigitBlank;

using probe::SendMouse;
// Qt reports the button that caused an event apart from the buttons held after it. A press
// therefore passes b twice, a release passes NoButton as the held set, and a move has a held set
// but no causing button.
void Press(QWidget& w, QPoint p, Qt::MouseButton b = Qt::LeftButton)
{
    SendMouse(w, QEvent::MouseButtonPress, p, b, b);
}
void Release(QWidget& w, QPoint p, Qt::MouseButton b = Qt::LeftButton)
{
    SendMouse(w, QEvent::MouseButtonRelease, p, b, Qt::NoButton);
}
void Move(QWidget& w, QPoint p, Qt::MouseButtons held = Qt::NoButton)
{
    SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, held);
}
void Click(QWidget& w, QPoint p)
{
    Press(w, p);
    Release(w, p);
}
void Wheel(QWidget& w, QPoint p, int delta) { probe::SendWheel(w, p, delta); }
void Leave(QWidget& w) { probe::SendLeave(w); }

// Copies just the first DigitCount() entries, so a clarifier compares as four digits and a
// frequency as eight. Index 0 of the result is digit 1.
std::vector<int32_t> Shown(const TFTPanelFrequency& f)
{
    const auto d = f.ShownDigits();
    return std::vector<int32_t>(d.begin(), d.begin() + f.DigitCount());
}

// Middle of a digit's column, in its upper or lower half.
QPoint OnDigit(const TFTPanelFrequency& f, int digit, bool upper)
{
    // Measured from the drawn origin and not from the hit column. The 5 pixels stay inside the
    // narrowest digit width tested, which is 10.
    const int x = f.DigitOrigin(digit).x() + 5;
    return QPoint(x, upper ? 3 : f.height() - 3);
}

// QRect counts pixels inclusively: corner points at x 3 and x 4 give a width of 2. A shape
// collapsed onto one column has width 1, which is what the minimum of 2 in the polygon test
// catches.
QRect Bounds(const TSegmentPolygon& p)
{
    QPolygon polygon;
    for (const QPoint& q : p)
        polygon << q;
    return polygon.boundingRect();
}

// Gives the colour in the same integer form as LitColor() and UnlitColor(), so pixels can be
// compared with them directly.
uint32_t PixelAt(const QImage& image, int x, int y) { return ToBGR(image.pixelColor(x, y)); }

// A readout that records what it raises.
struct Recorder {
    std::vector<int32_t> tuning;
    std::vector<int32_t> clarifier;
    // The callbacks capture this, so the recorder must stay in place and alive for as long as the
    // readout can raise anything. Attaching one recorder to a second readout adds that readout's
    // values to the same lists.
    void Attach(TFTPanelFrequency& f)
    {
        f.OnTuning = [this](int32_t v) { tuning.push_back(v); };
        f.OnClarifierChange = [this](int32_t v) { clarifier.push_back(v); };
    }
};

} // namespace

// --- segment data ---

TEST(SevenSegment, EveryDigitHasItsOwnPatternAndTheExpectedSegmentCount)
{
    // Lit segment counts a reader can check against a real display.
    const std::vector<std::pair<int32_t, int>> counts{{kDigitC, 4}, {kDigitBar, 1}, {kDigitBlank, 0}, {0, 6},
                                                      {1, 2},       {2, 5},         {3, 5},           {4, 4},
                                                      {5, 5},       {6, 6},         {7, 3},           {8, 7},
                                                      {9, 6}};
    // Each pattern packs the seven segments into bits 0 to 6. Counts alone can't tell 0, 6 and 9
    // apart, as all three light six segments, but a set drops duplicates, so its size falls short
    // if two values share a pattern.
    std::set<int> patterns;
    for (const auto& [value, count] : counts) {
        int lit = 0, pattern = 0;
        for (int s = 0; s < 7; ++s)
            if (SegmentLit(value, s)) {
                ++lit;
                pattern |= 1 << s;
            }
        EXPECT_EQ(lit, count) << "value " << value;
        patterns.insert(pattern);
    }
    EXPECT_EQ(patterns.size(), counts.size());
    // Segment 6 is the middle one and segment 0 the top one, so the bar is a dash and a 1 has no
    // top.
    EXPECT_TRUE(SegmentLit(kDigitBar, 6));
    EXPECT_FALSE(SegmentLit(1, 0));
    // A plain 7: a hook on its upper left makes it read as a broken 0.
    EXPECT_FALSE(SegmentLit(7, 5));
    // Outside the table nothing lights.
    for (int s = 0; s < 7; ++s) {
        EXPECT_FALSE(SegmentLit(10, s));
        EXPECT_FALSE(SegmentLit(-4, s));
    }
}

// Checks the cell extents set by set, then the shape and vertical order of the segments. An extent
// need not start at the origin: ssClarifier5K has Top -1, so its digits reach one row above it.
TEST(SevenSegment, PolygonsFillTheirDigitCell)
{
    struct Case {
        TSegmentSet set;
        TSegmentExtent extent;
    };
    const std::vector<Case> cases{
        {TSegmentSet::ssLarge, {0, 0, 16, 30}},         {TSegmentSet::ssMedium, {0, 0, 13, 22}},
        {TSegmentSet::ssSmall, {0, 0, 10, 16}},         {TSegmentSet::ssClarifier2K, {1, 1, 9, 15}},
        {TSegmentSet::ssClarifier5K, {0, -1, 8, 11}},
    };
    for (const Case& c : cases) {
        const TSegmentExtent e = DigitExtent(c.set);
        EXPECT_EQ(e.Left, c.extent.Left);
        EXPECT_EQ(e.Top, c.extent.Top);
        EXPECT_EQ(e.Right, c.extent.Right);
        EXPECT_EQ(e.Bottom, c.extent.Bottom);
        for (int s = 0; s < 7; ++s) {
            const QRect r = Bounds(SegmentPolygon(c.set, s));
            // Not a degenerate sliver: the shape spans at least two pixels both ways.
            EXPECT_GE(r.width(), 2) << int(c.set) << "/" << s;
            EXPECT_GE(r.height(), 2) << int(c.set) << "/" << s;
        }
        // The top segment lies above the middle one, the middle above the bottom.
        auto top = [&](int s) { return Bounds(SegmentPolygon(c.set, s)).center().y(); };
        // Segments 0, 6 and 3 are top, middle and bottom. Y grows downwards, so the higher segment
        // has the smaller centre.
        EXPECT_LT(top(0), top(6));
        EXPECT_LT(top(6), top(3));
    }
}

// --- values ---

TEST(FTPanelFrequency, FrequencyDigitsBlankLeadingZerosAndClamp)
{
    struct Case {
        int32_t frequency;
        std::vector<int32_t> digits;
        int32_t stored;
    };
    // Only digits 1 and 2 blank when they lead with zero. 500000 pads to 00500000 and shows B B 5
    // 0 0 0 0 0, while 0 still shows six zeros. Values outside 0 to 99999999 are clamped before
    // they are stored, so the digits and Frequency() agree.
    const std::vector<Case> cases{
        {14195000, {1, 4, 1, 9, 5, 0, 0, 0}, 14195000},
        {7000000, {B, 7, 0, 0, 0, 0, 0, 0}, 7000000},
        {500000, {B, B, 5, 0, 0, 0, 0, 0}, 500000},
        {10000000, {1, 0, 0, 0, 0, 0, 0, 0}, 10000000},
        {0, {B, B, 0, 0, 0, 0, 0, 0}, 0},
        {123456789, {9, 9, 9, 9, 9, 9, 9, 9}, 99999999},
        {-1500, {B, B, 0, 0, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        TFTPanelFrequency f;
        f.SetFrequency(c.frequency);
        EXPECT_EQ(Shown(f), c.digits) << c.frequency;
        EXPECT_EQ(f.Frequency(), c.stored);
        EXPECT_EQ(f.TuningFrequency(), c.stored);
    }
    // A new readout shows 7000000. The tuning tests below count on this start value and do not set
    // it themselves.
    TFTPanelFrequency initial;
    EXPECT_EQ(Shown(initial), (std::vector<int32_t>{B, 7, 0, 0, 0, 0, 0, 0}));
}

TEST(FTPanelFrequency, DisplayTypesSetSizeAndLayout)
{
    struct Case {
        TDisplayType type;
        QSize size;
        int digitWidth;
        int topMargin;
    };
    const std::vector<Case> cases{
        {TDisplayType::dtFT2K_B, {131, 36}, 16, 6},   {TDisplayType::dtFT2K_Clarifier, {73, 18}, 14, 0},
        {TDisplayType::dtFT5K_A, {167, 42}, 23, 6},   {TDisplayType::dtFT5K_B, {96, 29}, 10, 6},
        {TDisplayType::dtFT5K_Clarifier, {53, 13}, 10, 0}, {TDisplayType::dtFT2K_A, {176, 42}, 23, 6},
    };
    // One readout goes through all the types, so nothing may linger from the type before. The list
    // ends with dtFT2K_A, the type it started with, to check the way back.
    TFTPanelFrequency f;
    EXPECT_EQ(f.size(), QSize(176, 42));
    for (const Case& c : cases) {
        f.SetDisplayType(c.type);
        EXPECT_EQ(f.size(), c.size);
        EXPECT_EQ(f.DigitWidth(), c.digitWidth);
        EXPECT_EQ(f.TopMargin(), c.topMargin);
        // The size stays when someone tries to resize the readout.
        f.resize(300, 300);
        EXPECT_EQ(f.size(), c.size);
    }
}

// The digits show the size of the offset without its sign: -250 reads 0 2 5 0. Changing to another
// clarifier type puts the digits back to zeros, so an offset has to be set after the type.
TEST(FTPanelFrequency, ClarifierTypeStartsAtZeroes)
{
    TFTPanelFrequency f;
    f.SetDisplayType(TDisplayType::dtFT2K_Clarifier);
    EXPECT_EQ(Shown(f), (std::vector<int32_t>{0, 0, 0, 0}));
    f.SetClarifierOffset(-250);
    EXPECT_EQ(Shown(f), (std::vector<int32_t>{0, 2, 5, 0}));
    f.SetDisplayType(TDisplayType::dtFT5K_Clarifier);
    EXPECT_EQ(Shown(f), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST(FTPanelFrequency, ClarifierOffsetDigitsAndClamp)
{
    struct Case {
        int32_t offset;
        int32_t stored;
        std::vector<int32_t> digits;
    };
    const std::vector<Case> cases{
        {-250, -250, {0, 2, 5, 0}}, {7, 7, {0, 0, 0, 7}},          {1234, 1234, {1, 2, 3, 4}},
        {12000, 9999, {9, 9, 9, 9}}, {-12000, -9999, {9, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        TFTPanelFrequency f;
        f.SetDisplayType(TDisplayType::dtFT2K_Clarifier);
        f.SetClarifierOffset(c.offset);
        EXPECT_EQ(f.ClarifierOffset(), c.stored);
        EXPECT_EQ(Shown(f), c.digits) << c.offset;
        // Shown() stops at digit 4 on a clarifier, so the unused digits 5 to 8 are read one by
        // one. They must be blank and hold nothing from the frequency shown before the type
        // change.
        for (int d = 5; d <= 8; ++d)
            EXPECT_EQ(f.DigitValue(d), B);
    }
}

// In memory modes the channel takes the place of the offset. vmMemoryMode shows the last two
// decimal digits, so 123 reads 23 and 7 reads 07. In vmQMB channels 2 and 5 read C, bar, number,
// while 6 falls back to the two-digit form.
TEST(FTPanelFrequency, ClarifierShowsMemoryChannelInMemoryModes)
{
    struct Case {
        TVFOMemoryMode mode;
        uint8_t channel;
        std::vector<int32_t> digits;
    };
    const std::vector<Case> cases{
        {TVFOMemoryMode::vmMemoryMode, 7, {B, B, 0, 7}},
        {TVFOMemoryMode::vmMemoryMode, 2, {B, B, 0, 2}},
        {TVFOMemoryMode::vmMemoryMode, 99, {B, B, 9, 9}},
        {TVFOMemoryMode::vmMemoryMode, 123, {B, B, 2, 3}},
        {TVFOMemoryMode::vmQMB, 2, {B, kDigitC, kDigitBar, 2}},
        {TVFOMemoryMode::vmQMB, 5, {B, kDigitC, kDigitBar, 5}},
        {TVFOMemoryMode::vmQMB, 6, {B, B, 0, 6}},
        // The tuning modes show the offset.
        {TVFOMemoryMode::vmMemoryTune, 7, {0, 2, 5, 0}},
        {TVFOMemoryMode::vmQMBMT, 2, {0, 2, 5, 0}},
    };
    for (const Case& c : cases) {
        TFTPanelFrequency f;
        f.SetDisplayType(TDisplayType::dtFT5K_Clarifier);
        // The offset is set in every case. The tuning modes then have 0250 to show, and the other
        // modes prove that the channel replaces it.
        f.SetClarifierOffset(250);
        f.SetVFOMemoryMode(c.mode);
        f.SetMemoryChannel(c.channel);
        EXPECT_EQ(Shown(f), c.digits) << int(c.mode) << " channel " << int(c.channel);
    }
}

TEST(FTPanelFrequency, ResolutionSelectsItsDigit)
{
    // A power of ten picks the digit with that place value: 1 is digit 8 and 10000 is digit 4. 500
    // matches no digit and gives 0. It comes right after 100, so an old digit that was kept would
    // show up.
    const std::vector<std::pair<int32_t, int>> cases{{1, 8}, {10, 7}, {1000, 5}, {10000, 4}, {100, 6}, {500, 0}};
    TFTPanelFrequency f;
    EXPECT_EQ(f.ResolutionDigit(), 6);
    for (const auto& [resolution, digit] : cases) {
        f.SetResolution(resolution);
        EXPECT_EQ(f.ResolutionDigit(), digit) << resolution;
    }
}

// --- hit testing ---

TEST(FTPanelFrequency, HitTestFollowsThePositionRow)
{
    struct Case {
        TDisplayType type;
        TDigitLayout layout;
        int x;
        int digit;
    };
    // The cases sit in pairs on both sides of a column edge, such as 21 and 22 between digits 1
    // and 2. Each column runs up to the start of the next, and the last one to the right edge, x
    // 175 of 176. Digit 0 means that no digit was hit.
    const std::vector<Case> cases{
        {TDisplayType::dtFT2K_A, TDigitLayout::dlFT2000, 0, 1},
        {TDisplayType::dtFT2K_A, TDigitLayout::dlFT2000, 21, 1},
        {TDisplayType::dtFT2K_A, TDigitLayout::dlFT2000, 22, 2},
        {TDisplayType::dtFT2K_A, TDigitLayout::dlFT2000, 49, 2},
        {TDisplayType::dtFT2K_A, TDigitLayout::dlFT2000, 50, 3},
        {TDisplayType::dtFT2K_A, TDigitLayout::dlFT2000, 118, 5},
        {TDisplayType::dtFT2K_A, TDigitLayout::dlFT2000, 119, 6},
        {TDisplayType::dtFT2K_A, TDigitLayout::dlFT2000, 158, 7},
        {TDisplayType::dtFT2K_A, TDigitLayout::dlFT2000, 159, 8},
        {TDisplayType::dtFT2K_A, TDigitLayout::dlFT2000, 175, 8},
        // The FT DX 5000 positions on the same A readout.
        {TDisplayType::dtFT2K_A, TDigitLayout::dlFTDX5000, 45, 3},
        {TDisplayType::dtFT2K_A, TDigitLayout::dlFTDX5000, 44, 2},
        {TDisplayType::dtFT2K_A, TDigitLayout::dlFTDX5000, 149, 8},
        {TDisplayType::dtFT2K_B, TDigitLayout::dlFT2000, 15, 1},
        {TDisplayType::dtFT2K_B, TDigitLayout::dlFT2000, 16, 2},
        {TDisplayType::dtFT2K_B, TDigitLayout::dlFT2000, 101, 6},
        {TDisplayType::dtFT2K_B, TDigitLayout::dlFT2000, 116, 8},
        {TDisplayType::dtFT5K_B, TDigitLayout::dlFTDX5000, 10, 1},
        {TDisplayType::dtFT5K_B, TDigitLayout::dlFTDX5000, 11, 2},
        {TDisplayType::dtFT5K_B, TDigitLayout::dlFTDX5000, 60, 5},
        {TDisplayType::dtFT5K_B, TDigitLayout::dlFTDX5000, 85, 8},
        // Clarifiers: each column starts at its drawn digit; the legends
        // on the left belong to no digit.
        {TDisplayType::dtFT2K_Clarifier, TDigitLayout::dlFT2000, 10, 0},
        {TDisplayType::dtFT2K_Clarifier, TDigitLayout::dlFT2000, 24, 1},
        {TDisplayType::dtFT2K_Clarifier, TDigitLayout::dlFT2000, 36, 2},
        {TDisplayType::dtFT2K_Clarifier, TDigitLayout::dlFT2000, 47, 2},
        {TDisplayType::dtFT2K_Clarifier, TDigitLayout::dlFT2000, 62, 4},
        {TDisplayType::dtFT5K_Clarifier, TDigitLayout::dlFT2000, 18, 0},
        {TDisplayType::dtFT5K_Clarifier, TDigitLayout::dlFT2000, 22, 1},
        {TDisplayType::dtFT5K_Clarifier, TDigitLayout::dlFT2000, 31, 2},
        {TDisplayType::dtFT5K_Clarifier, TDigitLayout::dlFT2000, 40, 3},
        {TDisplayType::dtFT5K_Clarifier, TDigitLayout::dlFT2000, 50, 4},
    };
    for (const Case& c : cases) {
        TFTPanelFrequency f;
        // Type before layout: a change of eight-digit type selects a layout family itself and
        // would overwrite one set earlier.
        f.SetDisplayType(c.type);
        f.SetDigitLayout(c.layout);
        EXPECT_EQ(f.HitTest(QPoint(c.x, 1)).Digit, c.digit)
            << "type " << int(c.type) << " layout " << int(c.layout) << " x " << c.x;
    }
}

// The border is height / 2 with that row counted as upper, so it moves with the display type: row
// 21 of 42, row 9 of 18.
TEST(FTPanelFrequency, UpperHalfTunesUpLowerHalfDown)
{
    TFTPanelFrequency f; // 42 high: y 21 is still the upper half
    EXPECT_EQ(f.HitTest(QPoint(120, 21)).TuneType, TTuneType::tuneUp);
    EXPECT_EQ(f.HitTest(QPoint(120, 22)).TuneType, TTuneType::tuneDown);
    f.SetDisplayType(TDisplayType::dtFT2K_Clarifier); // 18 high
    EXPECT_EQ(f.HitTest(QPoint(40, 9)).TuneType, TTuneType::tuneUp);
    EXPECT_EQ(f.HitTest(QPoint(40, 10)).TuneType, TTuneType::tuneDown);
}

// An eight-digit type brings its own layout family with it. After the clarifier type the family
// chosen before it is still in force, so a clarifier in between does not disturb the column
// positions.
TEST(FTPanelFrequency, LayoutFamilyFollowsEightDigitTypeChanges)
{
    TFTPanelFrequency f;
    EXPECT_EQ(f.DigitLayout(), TDigitLayout::dlFT2000);
    f.SetDisplayType(TDisplayType::dtFT5K_B);
    EXPECT_EQ(f.DigitLayout(), TDigitLayout::dlFTDX5000);
    f.SetDisplayType(TDisplayType::dtFT5K_Clarifier);
    EXPECT_EQ(f.DigitLayout(), TDigitLayout::dlFTDX5000);
    f.SetDisplayType(TDisplayType::dtFT2K_B);
    EXPECT_EQ(f.DigitLayout(), TDigitLayout::dlFT2000);
    f.SetDisplayType(TDisplayType::dtFT5K_A);
    EXPECT_EQ(f.DigitLayout(), TDigitLayout::dlFTDX5000);

    // One readout's type leaves another's positions alone.
    TFTPanelFrequency a, b;
    b.SetDisplayType(TDisplayType::dtFT5K_B);
    EXPECT_EQ(a.DigitLayout(), TDigitLayout::dlFT2000);
    EXPECT_EQ(a.DigitPosition(3), 50);
    // The layout can also be changed alone. The type and size stay, and just the columns move,
    // here digit 3 from 50 to 45.
    a.SetDigitLayout(TDigitLayout::dlFTDX5000);
    EXPECT_EQ(a.DigitPosition(3), 45);
}

// --- tuning by mouse ---

TEST(FTPanelFrequency, ClickStepsTheDigitsPlaceValue)
{
    // Digits 1 and 2 do not tune.
    const std::vector<int32_t> up{0, 0, 7100000, 7010000, 7001000, 7000100, 7000010, 7000001};
    // Each step is the digit's place value, taken from 7000000 as a whole number and not digit by
    // digit. Digit 3 down borrows from digit 2 and gives 6900000. The zeros mark digits that must
    // raise nothing.
    const std::vector<int32_t> down{0, 0, 6900000, 6990000, 6999000, 6999900, 6999990, 6999999};
    for (int digit = 1; digit <= 8; ++digit) {
        for (bool upper : {true, false}) {
            // A fresh readout for each click, because targets add up: a second click on the same
            // one would start from the first click's result.
            TFTPanelFrequency f;
            Recorder r;
            r.Attach(f);
            Click(f, OnDigit(f, digit, upper));
            const int32_t expected = (upper ? up : down)[size_t(digit - 1)];
            if (expected == 0)
                EXPECT_TRUE(r.tuning.empty()) << "digit " << digit;
            else
                EXPECT_EQ(r.tuning, std::vector<int32_t>{expected}) << "digit " << digit << " upper " << upper;
            EXPECT_EQ(f.Frequency(), 7000000); // the readout waits for the radio
            EXPECT_EQ(Shown(f), (std::vector<int32_t>{B, 7, 0, 0, 0, 0, 0, 0}));
        }
    }
}

TEST(FTPanelFrequency, StepsAddUpUntilTheRadioAnswers)
{
    TFTPanelFrequency f;
    Recorder r;
    r.Attach(f);
    Click(f, OnDigit(f, 6, true));
    Click(f, OnDigit(f, 6, true));
    // Setting the same frequency again leaves the running target alone.
    f.SetFrequency(7000000);
    Click(f, OnDigit(f, 5, false));
    // The third step starts from the running target and not from the shown frequency: 7000200 -
    // 1000 = 6999200. Starting from 7000000 would give 6999000.
    EXPECT_EQ(r.tuning, (std::vector<int32_t>{7000100, 7000200, 6999200}));
    // The radio's answer starts the next step afresh.
    f.SetFrequency(7000100);
    // 7000100 differs from the shown 7000000, so it replaces the target of 6999200, and the next
    // step of 10 gives 7000110.
    Click(f, OnDigit(f, 7, true));
    EXPECT_EQ(r.tuning.back(), 7000110);
}

TEST(FTPanelFrequency, HeldButtonRepeatsEvery200ms)
{
    // Declared ahead of the readout, here and in the other timed tests, so it is destroyed after
    // the readout and its timer.
    testsupport::ManualTimers timers;
    TFTPanelFrequency f;
    Recorder r;
    r.Attach(f);
    EXPECT_EQ(f.TuningTimer().Interval(), 200);
    EXPECT_FALSE(f.TuningTimer().Enabled());

    const QPoint p = OnDigit(f, 6, true);
    // The press alone raises nothing. It starts the timer, and the first step comes when a full
    // period has passed.
    Press(f, p);
    timers.Advance(199);
    EXPECT_TRUE(r.tuning.empty());
    timers.Advance(1);
    EXPECT_EQ(r.tuning, std::vector<int32_t>{7000100});
    // The tick at 400 ms gives 7000200. The release then counts as a click and adds the last step,
    // 7000300, before the timer stays off.
    timers.Advance(200);
    Release(f, p);
    EXPECT_EQ(r.tuning, (std::vector<int32_t>{7000100, 7000200, 7000300}));
    EXPECT_FALSE(f.TuningTimer().Enabled());
    timers.Advance(1000);
    EXPECT_EQ(r.tuning.size(), 3u);

    // A click shorter than one period steps once.
    r.tuning.clear();
    Press(f, p);
    timers.Advance(150);
    Release(f, p);
    // The target went on from 7000300, since no SetFrequency call came in between. The clear()
    // above empties the recorder and not the readout.
    EXPECT_EQ(r.tuning, std::vector<int32_t>{7000400});
}

// A tick steps whatever digit and half the pointer is on at that moment, not where the button went
// down. After the move to the lower half of digit 5 the target goes from 7000100 to 6999100.
// Leaving stops the timer although the button was never released.
TEST(FTPanelFrequency, HoldFollowsThePointerAndStopsWhenItLeaves)
{
    testsupport::ManualTimers timers;
    TFTPanelFrequency f;
    Recorder r;
    r.Attach(f);
    Press(f, OnDigit(f, 6, true));
    timers.Advance(200);
    Move(f, OnDigit(f, 5, false), Qt::LeftButton);
    timers.Advance(200);
    EXPECT_EQ(r.tuning, (std::vector<int32_t>{7000100, 6999100}));
    Leave(f);
    EXPECT_FALSE(f.TuningTimer().Enabled());
    EXPECT_EQ(f.MouseOverDigit(), 0);
    timers.Advance(1000);
    EXPECT_EQ(r.tuning.size(), 2u);
}

// Two periods give two steps down, and the release adds none. The left button would have given a
// third value here, 6999997.
TEST(FTPanelFrequency, RightButtonRepeatsButDoesNotClick)
{
    testsupport::ManualTimers timers;
    TFTPanelFrequency f;
    Recorder r;
    r.Attach(f);
    const QPoint p = OnDigit(f, 8, false);
    Press(f, p, Qt::RightButton);
    timers.Advance(400);
    Release(f, p, Qt::RightButton);
    EXPECT_EQ(r.tuning, (std::vector<int32_t>{6999999, 6999998}));
}

// The click step belongs to the release, so it needs the pointer to be over the readout at that
// time. X 400 is far beyond the 176 pixel width.
TEST(FTPanelFrequency, ReleaseOutsideDoesNotStep)
{
    TFTPanelFrequency f;
    Recorder r;
    r.Attach(f);
    Press(f, OnDigit(f, 6, true));
    Release(f, QPoint(400, 10));
    EXPECT_TRUE(r.tuning.empty());
}

TEST(FTPanelFrequency, DoubleClickStepsTwice)
{
    TFTPanelFrequency f;
    Recorder r;
    r.Attach(f);
    const QPoint p = OnDigit(f, 7, true);
    Click(f, p);
    // Qt delivers the second press of a double click as MouseButtonDblClick instead of
    // MouseButtonPress. It has to arm the next release just as a press does, or every second step
    // of fast clicking would be lost.
    SendMouse(f, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    Release(f, p);
    EXPECT_EQ(r.tuning, (std::vector<int32_t>{7000010, 7000020}));
}

TEST(FTPanelFrequency, LockAndMemoryModesRaiseNothing)
{
    testsupport::ManualTimers timers;
    TFTPanelFrequency f;
    Recorder r;
    r.Attach(f);
    EXPECT_EQ(f.cursor().shape(), Qt::CrossCursor);
    f.SetLock(true);
    EXPECT_EQ(f.cursor().shape(), Qt::ForbiddenCursor);
    const QPoint p = OnDigit(f, 6, true);
    Press(f, p);
    // Long enough for three timer steps, followed by a click and a wheel notch, so each way of
    // tuning is tried against the lock.
    timers.Advance(600);
    Release(f, p);
    Wheel(f, p, 120);
    EXPECT_TRUE(r.tuning.empty());
    // The target must stand still too, not just the callback. Otherwise the first step after
    // unlocking would include the blocked ones.
    EXPECT_EQ(f.TuningFrequency(), 7000000);
    f.SetLock(false);
    EXPECT_EQ(f.cursor().shape(), Qt::CrossCursor);

    for (TVFOMemoryMode mode : {TVFOMemoryMode::vmMemoryMode, TVFOMemoryMode::vmMemoryTune, TVFOMemoryMode::vmQMB,
                                TVFOMemoryMode::vmQMBMT}) {
        f.SetVFOMemoryMode(mode);
        Click(f, p);
    }
    EXPECT_TRUE(r.tuning.empty());
    f.SetVFOMemoryMode(TVFOMemoryMode::vmVFOMode);
    // Had the four clicks in the memory modes been counted silently, this one would raise 7000500
    // instead of 7000100.
    Click(f, p);
    // Steps that were not sent do not pile up into a jump later.
    EXPECT_EQ(r.tuning, std::vector<int32_t>{7000100});
}

// A clarifier reports the step itself and not a new total: digits 1 to 4 give 1000, 100, 10 and 1,
// negative in the lower half. OnTuning must stay silent, since the same mouse code serves both
// kinds of readout.
TEST(FTPanelFrequency, ClarifierClicksRaiseSignedSteps)
{
    struct Case {
        TDisplayType type;
        int digit;
        bool upper;
        int32_t step;
    };
    const std::vector<Case> cases{
        {TDisplayType::dtFT2K_Clarifier, 1, true, 1000},  {TDisplayType::dtFT2K_Clarifier, 2, false, -100},
        {TDisplayType::dtFT2K_Clarifier, 3, true, 10},    {TDisplayType::dtFT2K_Clarifier, 4, false, -1},
        {TDisplayType::dtFT5K_Clarifier, 1, false, -1000}, {TDisplayType::dtFT5K_Clarifier, 2, true, 100},
        {TDisplayType::dtFT5K_Clarifier, 3, false, -10},  {TDisplayType::dtFT5K_Clarifier, 4, true, 1},
    };
    for (const Case& c : cases) {
        TFTPanelFrequency f;
        f.SetDisplayType(c.type);
        Recorder r;
        r.Attach(f);
        const QPoint origin = f.DigitOrigin(c.digit);
        // Rows 1 and height - 1 are close to the edges, so they fall clearly into one half even on
        // the 13 pixel high type.
        Click(f, QPoint(origin.x() + 4, c.upper ? 1 : f.height() - 1));
        EXPECT_EQ(r.clarifier, std::vector<int32_t>{c.step}) << int(c.type) << " digit " << c.digit;
        EXPECT_TRUE(r.tuning.empty());
        // The offset shown is the radio's, not the step.
        EXPECT_EQ(f.ClarifierOffset(), 0);
    }

    TFTPanelFrequency f;
    f.SetDisplayType(TDisplayType::dtFT2K_Clarifier);
    Recorder r;
    r.Attach(f);
    Click(f, QPoint(5, 5)); // on the legends
    // X 40 is on digit 2, where a click would normally step by 100. Here the mode alone has to
    // stop it.
    f.SetVFOMemoryMode(TVFOMemoryMode::vmMemoryMode);
    Click(f, QPoint(40, 2));
    EXPECT_TRUE(r.clarifier.empty());
}

TEST(FTPanelFrequency, WheelStepsTheDigitUnderThePointer)
{
    TFTPanelFrequency f;
    Recorder r;
    r.Attach(f);
    const QPoint onDigit5 = OnDigit(f, 5, false); // the half does not matter for the wheel
    Wheel(f, onDigit5, 120);
    Wheel(f, onDigit5, -240);
    // Fine wheels send parts of a notch: they add up to one step.
    Wheel(f, onDigit5, 60);
    // One notch is 120, and a larger delta is split into single steps with a callback for each:
    // -240 raises 7000000 and then 6999000. The 60 after it raises nothing yet, but it is kept and
    // completes a notch with the next 60.
    EXPECT_EQ(r.tuning, (std::vector<int32_t>{7001000, 7000000, 6999000}));
    Wheel(f, onDigit5, 60);
    EXPECT_EQ(r.tuning.back(), 7000000);
    ASSERT_EQ(r.tuning.size(), 4u);
    // Digit 2 does not tune by wheel either, so the count stays at four.
    Wheel(f, OnDigit(f, 2, true), 120);
    EXPECT_EQ(r.tuning.size(), 4u);

    TFTPanelFrequency c;
    c.SetDisplayType(TDisplayType::dtFT2K_Clarifier);
    // The recorder now listens to the clarifier as well. Its clarifier list is still empty,
    // because the first readout raised only tuning values.
    r.Attach(c);
    Wheel(c, QPoint(c.DigitOrigin(3).x() + 3, 5), -120);
    EXPECT_EQ(r.clarifier, std::vector<int32_t>{-10});
}

// --- painting ---

TEST(FTPanelFrequency, SegmentsDecimalPointsAndBarsPaintInTheirColours)
{
    TFTPanelFrequency f;
    // Moves the resolution mark from its default, digit 6, to digit 5, so the bar colours checked
    // below depend on this call.
    f.SetResolution(1000);
    // The image is a snapshot, so each change of state needs a new grab. Coordinates are read one
    // to one, which holds as long as the device pixel ratio is 1.
    QImage image = f.grab().toImage();
    const QPoint d1 = f.DigitOrigin(1), d2 = f.DigitOrigin(2);
    // Digit 1 blank: its top segment is unlit; digit 2 is a 7: top lit, middle unlit.
    const uint32_t unlit = 0x101010;
    EXPECT_EQ(f.UnlitColor(), unlit);
    EXPECT_EQ(PixelAt(image, d1.x() + 7, d1.y() + 2), unlit);
    EXPECT_EQ(PixelAt(image, d2.x() + 7, d2.y() + 2), 0xFCDB83u);
    EXPECT_EQ(PixelAt(image, d2.x() + 13, d2.y() + 8), 0xFCDB83u);
    EXPECT_EQ(PixelAt(image, d2.x() + 8, d2.y() + 15), unlit);
    // Decimal points, 3x3, centred in the gaps before digits 3 and 6, on
    // the digits' bottom line.
    EXPECT_EQ(f.DecimalPointRect(3), QRect(43, 34, 3, 3));
    EXPECT_EQ(f.DecimalPointRect(6), QRect(111, 34, 3, 3));
    EXPECT_EQ(PixelAt(image, 44, 35), 0xFCDB83u);
    EXPECT_EQ(PixelAt(image, 113, 36), 0xFCDB83u);
    // The point covers x 111 to 113, so this is the first column past it.
    EXPECT_EQ(PixelAt(image, 114, 36), 0x000000u);
    // Bars at y 2 and 39 from position + 1, 15 wide; digit 5 is the resolution.
    EXPECT_EQ(PixelAt(image, 91, 2), 0xFF9966u);
    EXPECT_EQ(PixelAt(image, 105, 39), 0xFF9966u);
    // Digit 5's bar runs from 91 to 105, which makes 106 the first dark column. X 71 below lies in
    // the bar of digit 4, which is neither marked nor under the pointer yet.
    EXPECT_EQ(PixelAt(image, 106, 2), 0x000000u);
    EXPECT_EQ(PixelAt(image, 71, 2), 0xA44444u);

    // The pointer's digit lights its bars grey, but the resolution colour wins.
    Move(f, OnDigit(f, 4, true));
    EXPECT_EQ(f.MouseOverDigit(), 4);
    image = f.grab().toImage();
    EXPECT_EQ(PixelAt(image, 71, 39), 0xDFDFDFu);
    Move(f, OnDigit(f, 5, true));
    image = f.grab().toImage();
    EXPECT_EQ(PixelAt(image, 91, 2), 0xFF9966u);
    // Digit 4 has to drop back to its plain colour once the pointer is on digit 5.
    EXPECT_EQ(PixelAt(image, 71, 39), 0xA44444u);

    f.SetIsTuning(true);
    image = f.grab().toImage();
    EXPECT_EQ(PixelAt(image, d2.x() + 7, d2.y() + 2), 0xFDE7ACu);
}

// Every readout kind drawn with all digits lit: each digit stays inside its
// own cell with a clear column before the next, and every decimal point is
// lit and clear of the digits on both sides.
struct ReadoutKind {
    // Becomes the last part of the test name, so it must be unique and hold only letters, digits
    // and underscores, as GoogleTest requires.
    const char* Name;
    TDisplayType Type;
    TDigitLayout Layout;
};

class ReadoutRendering : public ::testing::TestWithParam<ReadoutKind> {};

TEST_P(ReadoutRendering, DigitsKeepToTheirCellsAndPointsShow)
{
    TFTPanelFrequency f;
    f.SetDisplayType(GetParam().Type);
    f.SetDigitLayout(GetParam().Layout);
    // An 8 lights all seven segments and so takes up the most room a digit can.
    if (f.IsClarifierType())
        f.SetClarifierOffset(8888);
    else
        f.SetFrequency(58888888);
    // Index 3 is digit 4. Stops the test if the value did not get through, as the geometry below
    // would then be measured on other digits.
    ASSERT_EQ(f.ShownDigits()[3], 8);
    QImage image = f.grab().toImage();
    const uint32_t lit = f.LitColor();
    const std::vector<int> points = f.IsClarifierType() ? std::vector<int>{2} : std::vector<int>{3, 6};

    for (int before : points) {
        const QRect point = f.DecimalPointRect(before);
        // An empty rectangle would let the pixel loops run zero times and pass without checking
        // anything.
        ASSERT_FALSE(point.isEmpty()) << "point before digit " << before;
        for (int x = point.left(); x <= point.right(); ++x)
            for (int y = point.top(); y <= point.bottom(); ++y) {
                EXPECT_EQ(PixelAt(image, x, y), lit) << "point before digit " << before;
                // Points have the same colour as lit digits. Left in the image, each would form a
                // run of its own, and an eight-digit readout would count ten runs.
                image.setPixelColor(x, y, Qt::black); // leave only the digits
            }
    }
    // Columns holding a lit pixel, cut into runs: one run per digit (the
    // clarifier's legends, left of its digits, left out).
    std::vector<std::pair<int, int>> runs;
    // The clarifier's legends also use the digits' lit colour, so its scan starts at digit 1. On
    // dtFT2K_B the resolution bars share the digit colour 0xDFDFDF, so they count towards the run
    // of the digit they mark.
    for (int x = f.IsClarifierType() ? f.DigitOrigin(1).x() : 0; x < image.width(); ++x) {
        bool any = false;
        for (int y = 0; y < image.height() && !any; ++y)
            any = PixelAt(image, x, y) == lit;
        // A lit column extends the last run if it follows directly and opens a new one otherwise:
        // columns 3, 4, 5 and 8 give {3,5} and {8,8}.
        if (any && (runs.empty() || runs.back().second != x - 1))
            runs.push_back({x, x});
        else if (any)
            runs.back().second = x;
    }
    // Fatal on a mismatch, because the checks below index runs by digit. Two touching digits merge
    // and lower the count, and a dark column inside a digit raises it.
    ASSERT_EQ(int(runs.size()), f.DigitCount()) << "digits touching their neighbours";
    for (int d = 1; d <= f.DigitCount(); ++d) {
        const auto [from, to] = runs[size_t(d - 1)];
        // A digit may start one pixel left of its origin, but no further.
        EXPECT_GE(from, f.DigitOrigin(d).x() - 1) << "digit " << d;
        if (d < f.DigitCount()) {
            EXPECT_LE(to, f.DigitOrigin(d + 1).x() - 2) << "digit " << d << " reaches into the next cell";
        }
    }
    for (int before : points) {
        const QRect point = f.DecimalPointRect(before);
        // runs[before - 2] is the digit to the left of the point and runs[before - 1] the one to
        // its right. The extra 1 demands a dark column in between: a digit ending at 40 allows a
        // point from 42 on.
        EXPECT_GT(point.left(), runs[size_t(before - 2)].second + 1) << "point before digit " << before;
        EXPECT_LT(point.right(), runs[size_t(before - 1)].first - 1) << "point before digit " << before;
    }

    // Unlit segments show, clearly fainter than lit ones.
    const QColor on = FromBGR(lit), off = FromBGR(f.UnlitColor());
    EXPECT_NE(off, FromBGR(f.ColorBack()));
    // Lit must be more than four times as light as unlit. On the large readout 0x101010 has
    // lightness 16 and 0xFCDB83 about 191, so 64 is compared with 191.
    EXPECT_LT(off.lightness() * 4, on.lightness());
    // A 1 lights two of its seven segments, which leaves five unlit in every digit to be counted.
    f.IsClarifierType() ? f.SetClarifierOffset(1111) : f.SetFrequency(11111111);
    image = f.grab().toImage();
    int unlitPixels = 0;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            unlitPixels += PixelAt(image, x, y) == f.UnlitColor();
    // A low bar on purpose, 32 pixels for eight digits and 16 for four: it proves that unlit
    // segments are painted without fixing their exact shape.
    EXPECT_GT(unlitPixels, 4 * f.DigitCount());
}

// Type and layout are separate parameters because dtFT2K_A is used with both position rows, so
// both need to keep the digits apart.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ReadoutRendering,
    ::testing::Values(ReadoutKind{"FT2000Main", TDisplayType::dtFT2K_A, TDigitLayout::dlFT2000},
                      ReadoutKind{"FTDX5000Main", TDisplayType::dtFT2K_A, TDigitLayout::dlFTDX5000},
                      ReadoutKind{"FT2000VFOB", TDisplayType::dtFT2K_B, TDigitLayout::dlFT2000},
                      ReadoutKind{"FTDX5000VFOB", TDisplayType::dtFT5K_B, TDigitLayout::dlFTDX5000},
                      ReadoutKind{"FT2000Clarifier", TDisplayType::dtFT2K_Clarifier, TDigitLayout::dlFT2000},
                      ReadoutKind{"FTDX5000Clarifier", TDisplayType::dtFT5K_Clarifier, TDigitLayout::dlFTDX5000}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(FTPanelFrequency, MediumReadoutUsesGreyColours)
{
    TFTPanelFrequency f;
    f.SetDisplayType(TDisplayType::dtFT2K_B);
    f.SetFrequency(14195000);
    QImage image = f.grab().toImage();
    const QPoint d1 = f.DigitOrigin(1); // a 1: right side lit, top dim
    EXPECT_EQ(PixelAt(image, d1.x() + 11, d1.y() + 6), 0xDFDFDFu);
    EXPECT_EQ(PixelAt(image, d1.x() + 6, d1.y() + 1), f.UnlitColor());
    EXPECT_EQ(PixelAt(image, 17, 2), 0x737373u);
    // The resolution was not set here, so the default of 100 marks digit 6. Its bar is brighter
    // than the plain 0x737373 of the digit 2 bar.
    EXPECT_EQ(PixelAt(image, 89, 33), 0xDFDFDFu); // resolution digit 6
    f.SetIsTuning(true);
    image = f.grab().toImage();
    EXPECT_EQ(PixelAt(image, d1.x() + 11, d1.y() + 6), 0xFFFFFFu);
}

TEST(FTPanelFrequency, ClarifierLegendsShowSignAndSides)
{
    TFTPanelFrequency f;
    f.SetDisplayType(TDisplayType::dtFT2K_Clarifier);
    f.SetClarifierOffset(-250);
    QImage image = f.grab().toImage();
    // Minus (17,12)-(22,12) lit, without its end pixel; plus dark.
    EXPECT_EQ(PixelAt(image, 17, 12), 0x33CC99u);
    EXPECT_EQ(PixelAt(image, 21, 12), 0x33CC99u);
    EXPECT_EQ(PixelAt(image, 22, 12), 0x000000u);
    // (20,6) and (19,8) belong to the plus sign. They are dark for a negative offset and checked
    // again below, lit, for a positive one.
    EXPECT_EQ(PixelAt(image, 20, 6), 0x000000u);
    EXPECT_EQ(PixelAt(image, 19, 8), 0x000000u);
    // Digit 2 is a 2: top segment lit; decimal point at (35,15).
    EXPECT_EQ(PixelAt(image, 36 + 5, 1 + 2), 0x33CC99u);
    EXPECT_EQ(PixelAt(image, 35, 15), 0x33CC99u);
    // TX and RX legends are dark while off.
    EXPECT_EQ(PixelAt(image, 4, 4), 0x000000u);
    EXPECT_EQ(PixelAt(image, 2, 12), 0x000000u);

    // Only the sign changes, so the digits stay 0250 while plus and minus swap. TX and RX are
    // switched on with it, and each legend has its own colour.
    f.SetClarifierOffset(250);
    f.SetClarifierTX(true);
    f.SetClarifierRX(true);
    image = f.grab().toImage();
    EXPECT_EQ(PixelAt(image, 20, 6), 0x33CC99u);
    EXPECT_EQ(PixelAt(image, 19, 8), 0x33CC99u);
    EXPECT_EQ(PixelAt(image, 19, 9), 0x000000u);
    EXPECT_EQ(PixelAt(image, 18, 12), 0x000000u);
    EXPECT_EQ(PixelAt(image, 4, 4), 0x0033CCu);
    EXPECT_EQ(PixelAt(image, 10, 4), 0x0033CCu); // on the 45 degree stroke
    EXPECT_EQ(PixelAt(image, 2, 12), 0x33CC99u);

    // Memory mode: the channel, and no legends or decimal point.
    f.SetVFOMemoryMode(TVFOMemoryMode::vmMemoryMode);
    // TX and RX are still switched on and the offset is still positive. The mode alone hides the
    // legends.
    image = f.grab().toImage();
    EXPECT_EQ(PixelAt(image, 20, 6), 0x000000u);
    EXPECT_EQ(PixelAt(image, 4, 4), 0x000000u);
    EXPECT_EQ(PixelAt(image, 35, 15), 0x000000u);
}

// Each line leaves out its end pixel, but the next line of the chain starts on that pixel. The
// corners are therefore filled, and only the final point stays dark.
TEST(FTPanelFrequency, SmallClarifierLegendChainIsOneLine)
{
    TFTPanelFrequency f;
    f.SetDisplayType(TDisplayType::dtFT5K_Clarifier);
    f.SetClarifierRX(true);
    const QImage image = f.grab().toImage();
    // The R is drawn as one chain: (3,7)->(0,7) and (0,7)->(0,11), then back up.
    EXPECT_EQ(PixelAt(image, 1, 7), 0x33CC99u);
    EXPECT_EQ(PixelAt(image, 0, 10), 0x33CC99u);
    EXPECT_EQ(PixelAt(image, 3, 9), 0x33CC99u);
    // The chain ends at (4,9), which is left out.
    EXPECT_EQ(PixelAt(image, 4, 9), 0x000000u);
}
