// The memory channel panel: the frequency text, the three values shown for
// a channel record, refreshing from the same record, and its look.
#include "widgets/MemoryChannelPanel.h"

#include "core/FTCATInterface.h"
#include "core/MemoryChannel.h"
#include "tests/support/ManualTimers.h"
#include "widgets/Colors.h"

#include <gtest/gtest.h>

using namespace widgets;

// Digits are split into groups of three from the right, and an empty MHz group leaves only its
// point, so 475000 becomes ".475.000". The kHz group is not padded, as 50000 gives ".50.000". Zero
// and negative values give an empty text.
TEST(MemoryFrequencyText, PointsBeforeTheKHzAndHzGroups)
{
    const std::pair<int32_t, const char*> cases[] = {
        {14025000, "14.025.000"}, {7050000, "7.050.000"}, {475000, ".475.000"}, {1000000, "1.000.000"},
        {50313000, "50.313.000"}, {0, ""},                {-7050000, ""},
        // Below 100 kHz the points still lead.
        {50000, ".50.000"},
    };
    for (auto [hz, text] : cases)
        EXPECT_EQ(MemoryFrequencyText(hz), QString::fromLatin1(text)) << hz;
}

class MemoryPanel : public ::testing::Test {
protected:
    // A radio report of channel, frequency and mode.
    void Report(int32_t channelNo, int32_t frequency, TMode mode)
    {
        engine.PrepareRX();
        channel().SetChannelNo(channelNo);
        channel().SetFrequency(frequency);
        channel().SetMode(mode);
    }
    // Hands out the engine's own record, not a copy, so its address can be compared with the
    // pointer the panel holds.
    TMemoryChannel& channel() { return engine.MemoryChannel(); }

    testsupport::ManualTimers timers; // before the engine, which makes timers
    TFTCATInterface engine;
    TMemoryChannelPanel panel;
};

TEST_F(MemoryPanel, Construction)
{
    EXPECT_EQ(panel.size(), QSize(362, 101));
    EXPECT_EQ(panel.ChannelNoLabe1->text(), "Memory Channel:");
    // A placeholder padded to three digits stands here until a channel is set, while frequency and
    // mode start empty.
    EXPECT_EQ(panel.ChannelNoLabel2->text(), "001");
    EXPECT_EQ(panel.FrequencyLabel1->text(), "Frequency:");
    EXPECT_TRUE(panel.FrequencyLabel2->text().isEmpty());
    EXPECT_EQ(panel.ModeLabel1->text(), "Mode:");
    EXPECT_TRUE(panel.ModeLabel2->text().isEmpty());
    EXPECT_EQ(panel.ChannelNoLabel2->pos(), QPoint(122, 8));
    EXPECT_EQ(panel.FrequencyLabel1->pos(), QPoint(8, 27));
    EXPECT_EQ(panel.ModeLabel2->pos(), QPoint(122, 49));
    EXPECT_FALSE(panel.ChannelNoLabe1->font().bold());
    EXPECT_TRUE(panel.FrequencyLabel2->font().bold());
    // The value is in BGR order: blue 0xFC, green 0xDB, red 0x83.
    EXPECT_EQ(ToBGR(panel.ModeLabel2->FontColor()), 0x00FCDB83u);
    EXPECT_EQ(panel.MemoryChannel(), nullptr);
    EXPECT_EQ(ToBGR(panel.grab().toImage().pixelColor(2, 98)), 0u) << "black, no bevel";
}

TEST_F(MemoryPanel, ShowsTheChannelRecord)
{
    Report(99, 14025000, TMode::mdUSB);
    panel.SetMemoryChannel(&channel());
    EXPECT_EQ(panel.MemoryChannel(), &channel());
    EXPECT_EQ(panel.ChannelNoLabel2->text(), "99");
    EXPECT_EQ(panel.FrequencyLabel2->text(), "14.025.000");
    EXPECT_EQ(panel.ModeLabel2->text(), "USB");
    // The needed width is measured with the label's own font, so the check holds whatever font the
    // system supplies.
    EXPECT_GE(panel.FrequencyLabel2->width(), QFontMetrics(panel.FrequencyLabel2->font()).horizontalAdvance("14.025.000"))
        << "the label grows with its text";

    // The same object again refreshes from its current fields.
    Report(1, 0, TMode::mdCW_R);
    // The pointer is the same as before, so a setter that returned early on an unchanged pointer
    // would leave the old values 99, 14.025.000 and USB on show.
    panel.SetMemoryChannel(&channel());
    EXPECT_EQ(panel.ChannelNoLabel2->text(), "1") << "not padded once set";
    EXPECT_TRUE(panel.FrequencyLabel2->text().isEmpty()) << "frequency 0 clears the line";
    EXPECT_EQ(panel.ModeLabel2->text(), "CW reverse");
}

TEST_F(MemoryPanel, NoChannelKeepsWhatIsShown)
{
    Report(5, 475000, TMode::mdAM);
    panel.SetMemoryChannel(&channel());
    // Null is ignored rather than treated as "clear": the panel keeps its pointer to the record as
    // well as the texts. The record must therefore outlive the panel's use of it, even after a
    // null was passed.
    panel.SetMemoryChannel(nullptr);
    EXPECT_EQ(panel.MemoryChannel(), &channel());
    EXPECT_EQ(panel.FrequencyLabel2->text(), ".475.000");
    EXPECT_EQ(panel.ModeLabel2->text(), "AM");
}
