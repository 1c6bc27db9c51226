/*
 * Drives the tuning panel as an operator would: synthetic mouse and key events go to its child
 * widgets, and the results are read back from captions, slider state and callbacks. The fixture's
 * callbacks record what the panel raises; some tests replace one with a handler that calls the
 * panel's setters, which closes the loop a radio's answer would make. A reported frequency or
 * clarifier offset must not come back as a change. Two tests without the fixture pin the text
 * formatting alone.
 */
#include "widgets/TuningPanel.h"

#include "tests/support/ManualTimers.h"
#include "widgets/BandmapButtons.h"
#include "widgets/Colors.h"
#include "widgets/TuningPanelClarifier.h"
#include "widgets/TuningPanelSlider.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace widgets;

namespace {

// sendEvent delivers at once and leaves the event with the caller, so a stack object is enough and
// the effects can be checked on the next line.
void SendMouse(QWidget& w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(p), QPointF(w.mapToGlobal(p)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &event);
}
void Click(QWidget* w)
{
    const QPoint c = w->rect().center();
    SendMouse(*w, QEvent::MouseButtonPress, c, Qt::LeftButton, Qt::LeftButton);
    SendMouse(*w, QEvent::MouseButtonRelease, c, Qt::LeftButton, Qt::NoButton);
}
// A press already counts the left button as held, a move has no causing button but still reports
// it held, and a release reports it gone, as Qt itself does. The fixed y of 20 lies inside the 44
// pixel high slider and clarifier.
void PressAt(QWidget* w, int x) { SendMouse(*w, QEvent::MouseButtonPress, QPoint(x, 20), Qt::LeftButton, Qt::LeftButton); }
void DragTo(QWidget* w, int x) { SendMouse(*w, QEvent::MouseMove, QPoint(x, 20), Qt::NoButton, Qt::LeftButton); }
void ReleaseAt(QWidget* w, int x) { SendMouse(*w, QEvent::MouseButtonRelease, QPoint(x, 20), Qt::LeftButton, Qt::NoButton); }
void Key(QWidget* w, int key, const QString& text = QString())
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &up);
}

// gtest builds a new fixture for each test, so the records start empty. timers stands before panel
// and is therefore constructed before it and destroyed after it.
struct PanelFixture : ::testing::Test {
    testsupport::ManualTimers timers;
    TTuningPanel3 panel;
    std::vector<std::pair<TVFO, int32_t>> changes;
    std::vector<int32_t> clarifierSteps;
    std::vector<int32_t> splitClicks;
    int requests = 0;
    int sliderClicks = 0;
    int splits = 0;

    void SetUp() override
    {
        panel.OnFrequencyChange = [this](TVFO vfo, int32_t f) { changes.emplace_back(vfo, f); };
        panel.OnClarifierChange = [this](int32_t v) { clarifierSteps.push_back(v); };
        panel.OnSplitClick = [this](int32_t tag) { splitClicks.push_back(tag); };
        panel.OnFrequencyRequest = [this] { ++requests; };
        panel.OnSliderClick = [this] { ++sliderClicks; };
        panel.OnSplit = [this] { ++splits; };
        // isVisible() is true for a child only once its window is shown, so the visibility checks
        // depend on this.
        panel.show();
    }
};

} // namespace

TEST(TuningPanelTexts, QSXReadout)
{
    struct Case {
        int32_t a, b;
        const char* text;
    };
    // The difference b - a is in Hz, the text in kHz with two decimals, seven characters wide. A
    // difference of 5 rounds up to +0.01, while 4 rounds to 0.00 yet keeps its plus, so the sign
    // comes from the unrounded difference and only equal values have none. Out of range the text
    // stops at 999.99 with its sign: -1500000 gives -999.99.
    const std::vector<Case> cases{
        {7000000, 7002500, "  +2.50"}, {7000000, 7000000, "   0.00"}, {7001500, 7000000, "  -1.50"},
        {7000000, 7001500, "  +1.50"}, {7000000, 5500000, "-999.99"}, {7000000, 7999999, "+999.99"},
        {7000000, 7999994, "+999.99"}, {7000000, 7999990, "+999.99"}, {7000000, 7100000, "+100.00"},
        {7000000, 7000004, "  +0.00"}, {7000000, 7000005, "  +0.01"}, {7000000, 6999990, "  -0.01"},
        {0, 2147483647, "+999.99"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QSXText(c.a, c.b), QString::fromLatin1(c.text)) << c.a << " " << c.b;
}

TEST(TuningPanelTexts, BandwidthLabel)
{
    // Up to and including 1000 the label is in Hz, above it in kHz, and digits are cut, not
    // rounded: 9999 reads 9 kHz. From 10 upwards the last digit is cut to zero as well, so 326
    // reads 320 Hz and 16300 becomes 16, then 10 kHz.
    const std::vector<std::pair<int32_t, const char*>> cases{
        {326, "320 Hz"},    {1000, "1000 Hz"}, {1001, "1 kHz"},     {3260, "3 kHz"},     {9999, "9 kHz"},
        {10000, "10 kHz"},  {16300, "10 kHz"}, {32600, "30 kHz"},   {163000, "160 kHz"}, {326000, "320 kHz"},
    };
    for (const auto& [bw, text] : cases)
        EXPECT_EQ(BandwidthText(bw), QString::fromLatin1(text)) << bw;
}

TEST_F(PanelFixture, FreshPanel)
{
    EXPECT_EQ(panel.size(), QSize(400, 98));
    EXPECT_EQ(panel.VFOButton()->Caption(), QStringLiteral("VFO B"));
    EXPECT_EQ(panel.VFOButton()->toolTip(), QStringLiteral("Tune VFO B"));
    EXPECT_EQ(panel.QSXLabel1()->Caption(), QStringLiteral("QSX"));
    // The starting caption has no padding, unlike QSXText, which gives "   0.00" for equal
    // frequencies.
    EXPECT_EQ(panel.QSXLabel2()->Caption(), QStringLiteral("0.00"));
    EXPECT_EQ(panel.BandWidthLabel()->Caption(), QStringLiteral("3 kHz"));
    EXPECT_EQ(panel.BandwidthDownButton()->ArrowType(), TArrowType::atDown);
    EXPECT_EQ(panel.BandwidthUpButton()->ArrowType(), TArrowType::atUp);
    EXPECT_EQ(panel.Slider()->VFO(), TVFO::vfoB);
    EXPECT_EQ(panel.Slider()->Resolution(), 10);
    EXPECT_TRUE(panel.Slider()->isVisible());
    EXPECT_FALSE(panel.Clarifier()->isVisible());
    EXPECT_EQ(panel.Slider()->geometry(), QRect(0, 26, 400, 44));
    EXPECT_EQ(panel.Clarifier()->geometry(), QRect(0, 26, 400, 44));
    EXPECT_TRUE(panel.QSXButton()->Down());
    EXPECT_FALSE(panel.VFOButton()->Down());
    EXPECT_EQ(ToBGR(panel.BandWidthLabel()->FontColor()), BandmapDim);
    // Every child lies inside the panel.
    for (QWidget* child : panel.findChildren<QWidget*>())
        EXPECT_TRUE(panel.rect().contains(child->geometry())) << child->metaObject()->className();
    panel.resize(700, 120);
    EXPECT_EQ(panel.height(), 98);
    EXPECT_EQ(panel.Slider()->width(), 700);
    EXPECT_EQ(panel.Clarifier()->width(), 700);
}

TEST_F(PanelFixture, VFOButtonCyclesAndFocusesThePanel)
{
    Click(panel.VFOButton());
    EXPECT_EQ(panel.TuningControl(), TTuningControlType::tcVFOA);
    EXPECT_EQ(panel.VFOButton()->Caption(), QStringLiteral("VFO A"));
    EXPECT_EQ(panel.VFOButton()->toolTip(), QStringLiteral("Tune VFO A"));
    EXPECT_EQ(panel.Slider()->VFO(), TVFO::vfoA);
    EXPECT_TRUE(panel.IsFocused());
    EXPECT_TRUE(panel.VFOButton()->Down());
    EXPECT_EQ(ToBGR(panel.BandWidthLabel()->FontColor()), BandmapBright);
    EXPECT_TRUE(panel.BandwidthDownButton()->IsFocused());
    EXPECT_TRUE(panel.BandwidthUpButton()->IsFocused());
    // focusWidget() names the child that last took focus within the panel, which works even when
    // the test window is not the active one.
    EXPECT_EQ(panel.focusWidget(), panel.Slider());

    Click(panel.VFOButton());
    EXPECT_EQ(panel.TuningControl(), TTuningControlType::tcVFOB);
    EXPECT_EQ(panel.VFOButton()->Caption(), QStringLiteral("VFO B"));
    EXPECT_EQ(panel.Slider()->VFO(), TVFO::vfoB);
    EXPECT_TRUE(panel.VFOButton()->Down());

    // Clicks have moved between B and A; the clarifier is entered through the setter, and a click
    // from there leads to VFO A.
    panel.SetTuningControl(TTuningControlType::tcClarifier);
    EXPECT_EQ(panel.VFOButton()->Caption(), QStringLiteral("CLAR"));
    EXPECT_EQ(panel.VFOButton()->toolTip(), QStringLiteral("Tune Clarifier"));
    EXPECT_TRUE(panel.Clarifier()->isVisible());
    EXPECT_FALSE(panel.Slider()->isVisible());
    EXPECT_EQ(panel.focusWidget(), panel.Clarifier());
    Click(panel.VFOButton());
    EXPECT_EQ(panel.TuningControl(), TTuningControlType::tcVFOA);
    EXPECT_TRUE(panel.Slider()->isVisible());
    EXPECT_EQ(panel.focusWidget(), panel.Slider());

    panel.SetIsFocused(false);
    EXPECT_FALSE(panel.VFOButton()->Down());
    EXPECT_EQ(ToBGR(panel.BandWidthLabel()->FontColor()), BandmapDim);
    EXPECT_FALSE(panel.BandwidthUpButton()->IsFocused());
}

TEST_F(PanelFixture, BandwidthZoomStepsAndStopsAtBothEnds)
{
    // The width decides the bandwidth, so it is fixed before a label is checked: at 356 and
    // resolution 1000 the bandwidth is 326000, thus 326 steps, 30 fewer than the pixels.
    panel.resize(356, 98);
    ASSERT_EQ(panel.Slider()->width(), 356);
    const std::vector<const char*> up{"6 kHz", "10 kHz", "30 kHz", "60 kHz", "160 kHz", "320 kHz", "320 kHz"};
    for (const char* text : up) {
        Click(panel.BandwidthUpButton());
        EXPECT_EQ(panel.BandWidthLabel()->Caption(), QString::fromLatin1(text));
    }
    EXPECT_EQ(panel.ResolutionIndex(), 8);
    EXPECT_EQ(panel.Slider()->Resolution(), 1000);
    EXPECT_EQ(panel.Bandwidth(), 326000);
    EXPECT_TRUE(panel.IsFocused());
    // Seven steps down from the top, then a click that changes nothing. Had the surplus click
    // upwards been counted, the first click here would still read 320 kHz.
    const std::vector<const char*> down{"160 kHz", "60 kHz", "30 kHz", "10 kHz", "6 kHz", "3 kHz", "320 Hz", "320 Hz"};
    for (const char* text : down) {
        Click(panel.BandwidthDownButton());
        EXPECT_EQ(panel.BandWidthLabel()->Caption(), QString::fromLatin1(text));
    }
    EXPECT_EQ(panel.Slider()->Resolution(), 1);
}

TEST_F(PanelFixture, SplitKeysRaiseTheirTags)
{
    // Captions repeat on both sides of 0, so the tag tells the sides apart: keys 1 and 11 both
    // read 10 but raise -10 and 10.
    const auto& keys = panel.SplitOffsetButtons();
    const std::vector<const char*> captions{"down", "10", "5", "3", "2", "1", "0", "1", "2", "3", "5", "10", "up"};
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i]->Caption(), QString::fromLatin1(captions[i]));
        EXPECT_EQ(keys[i]->y(), 77);
        Click(keys[i]);
    }
    EXPECT_EQ(splitClicks, (std::vector<int32_t>{-1000, -10, -5, -3, -2, -1, 0, 1, 2, 3, 5, 10, 1000}));
    EXPECT_EQ(keys[0]->toolTip(), QStringLiteral("down 1kHz"));
    EXPECT_EQ(keys[6]->toolTip(), QStringLiteral("transceive"));
    EXPECT_TRUE(panel.IsFocused());
    EXPECT_EQ(splits, 0);

    Click(panel.SplitButton());
    EXPECT_EQ(splits, 1);
    EXPECT_FALSE(panel.SplitButton()->Down()); // the radio's answer sets it
    panel.SetSplit(true);
    EXPECT_TRUE(panel.SplitButton()->Down());
    EXPECT_TRUE(panel.Slider()->Split());
}

TEST_F(PanelFixture, FrequenciesReachTheRulerAndTheQSXReadout)
{
    panel.SetFrequencyA(7000000);
    panel.SetFrequencyB(7002500);
    EXPECT_EQ(panel.QSXLabel2()->Caption(), QStringLiteral("  +2.50"));
    EXPECT_EQ(panel.Slider()->FrequencyB(), 7002500);
    panel.SetFrequencyB(5500000);
    EXPECT_EQ(panel.QSXLabel2()->Caption(), QStringLiteral("-999.99"));
    // Setters update the display without raising OnFrequencyChange; otherwise a radio's report
    // would be sent back to it as a command.
    EXPECT_TRUE(changes.empty());
}

TEST_F(PanelFixture, RulerStepsPassThroughWithTheReadoutAlreadyUpdated)
{
    QString qsxSeen;
    int32_t panelBSeen = 0;
    // Looks at the panel from inside the callback: the new frequency and readout must already be
    // in place, since a handler may read them.
    panel.OnFrequencyChange = [&](TVFO vfo, int32_t f) {
        changes.emplace_back(vfo, f);
        qsxSeen = panel.QSXLabel2()->Caption();
        panelBSeen = panel.FrequencyB();
    };
    PressAt(panel.Slider(), 130);
    EXPECT_EQ(changes, (std::vector<std::pair<TVFO, int32_t>>{{TVFO::vfoB, 7001000}}));
    EXPECT_EQ(panelBSeen, 7001000);
    EXPECT_EQ(qsxSeen, QStringLiteral("  +1.00"));
    EXPECT_EQ(sliderClicks, 1);
}

TEST_F(PanelFixture, ARequestAfterTuningBringsBackAReportTheRulerDropped)
{
    // The front panel answers the request with the engine's frequencies.
    int32_t radioB = 7000000;
    // radioB is captured by reference, so a request is answered with its value at that moment,
    // 7001050, not the one set here.
    panel.OnFrequencyRequest = [&] {
        ++requests;
        panel.SetFrequencyA(7000000);
        panel.SetFrequencyB(radioB);
    };
    PressAt(panel.Slider(), 130);
    DragTo(panel.Slider(), 140);
    // The radio settles on another value while the operator still holds.
    radioB = 7001050;
    // With the button held the ruler keeps its own 7001100, so a lagging answer cannot pull the
    // frequency from under the operator's hand.
    panel.SetFrequencyB(radioB);
    EXPECT_EQ(panel.Slider()->FrequencyB(), 7001100);
    ReleaseAt(panel.Slider(), 140);
    // The dropped report is not repeated by itself, so the panel has to ask. One request within
    // this second of manual time brings 7001050 to the released ruler.
    timers.Advance(1000);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(panel.Slider()->FrequencyB(), 7001050);
    EXPECT_EQ(panel.QSXLabel2()->Caption(), QStringLiteral("  +1.05"));
}

TEST_F(PanelFixture, BandSegmentComesFromTheBandPlan)
{
    const TDXBandplan plan;
    TBandSegment twenty;
    plan.GetBandSegment(TBand::bd20, twenty);
    TBandSegment forty;
    plan.GetBandSegment(TBand::bd40, forty);

    panel.SetBandB(TBand::bd20); // no plan yet: nothing
    EXPECT_EQ(panel.Slider()->BandSegment(), TBandSegment());
    panel.SetDXBandplan(&plan); // the plan brings the current band's segment
    EXPECT_EQ(panel.Slider()->BandSegment(), twenty);
    panel.SetBandB(TBand::bd40);
    EXPECT_EQ(panel.Slider()->BandSegment(), forty);
    // bdAll leaves the previous segment in place instead of clearing it.
    panel.SetBandB(TBand::bdAll);
    EXPECT_EQ(panel.Slider()->BandSegment(), forty);
    panel.SetBandB(TBand::bd2); // no row in the plan: the last segment stays
    EXPECT_EQ(panel.Slider()->BandSegment(), forty);
    panel.SetBandA(TBand::bd20);
    EXPECT_EQ(panel.BandA(), TBand::bd20);
    EXPECT_EQ(panel.Slider()->BandA(), TBand::bd40); // the ruler does not hear of bands
}

TEST_F(PanelFixture, OneClarifierStepPerOperatorStep)
{
    panel.SetTuningControl(TTuningControlType::tcClarifier);
    TTuningPanelClarifier* clar = panel.Clarifier();
    // The front panel sends each step and the radio's answer comes back as
    // a report; nothing of it may return as a second step.
    int32_t radio = 0;
    panel.OnClarifierChange = [&](int32_t v) {
        clarifierSteps.push_back(v);
        // Steps are relative and added up here, except 0, which clears the offset.
        radio = v == 0 ? 0 : radio + v;
        panel.SetClarifierOffset(radio);
    };
    Key(clar, Qt::Key_Right);
    Key(clar, Qt::Key_PageUp);
    // The keys have brought the offset to 11 through the reports. The press at 250 stands for 72,
    // so it raises 72 - 11 = 61; the drag to 260 adds 10, one per pixel, and the second move to
    // the same place adds nothing.
    PressAt(clar, 250);
    DragTo(clar, 260);
    DragTo(clar, 260);
    ReleaseAt(clar, 260);
    EXPECT_EQ(clarifierSteps, (std::vector<int32_t>{1, 10, 61, 10}));
    EXPECT_EQ(radio, 82);
    EXPECT_EQ(clar->ClarifierOffset(), 82);
    Key(clar, Qt::Key_0, QStringLiteral("0"));
    EXPECT_EQ(clarifierSteps.back(), 0);
    EXPECT_EQ(clarifierSteps.size(), 5u);
    EXPECT_EQ(radio, 0);
    // A report on its own never becomes a step.
    panel.SetClarifierOffset(300);
    EXPECT_EQ(clar->ClarifierOffset(), 300);
    EXPECT_EQ(clarifierSteps.size(), 5u);
    // Two per navigation key (the key, the step), one per mouse step, one for "0".
    EXPECT_EQ(sliderClicks, 7);
}
