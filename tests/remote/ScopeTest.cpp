/*
 * Drives a TScope with hand-advanced timers and checks it through its accessors, its callbacks and
 * the pixels of a grabbed picture. A test sets values, activates the scope, advances time by whole
 * steps and then looks at chosen columns and rows. Two scales underlie the numbers: one grid size
 * of height stands for 100 ms, and a step moves the plot two columns left, with the newest at
 * column 213.
 */
#include "remote/Scope.h"

#include "tests/support/ManualTimers.h"
#include "tests/support/WidgetProbe.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Pixels are compared for exact equality, so these must match the painted colours to the last
// unit.
const QColor Black(0, 0, 0);
const QColor Grid(0, 64, 0);
const QColor Latency(0, 255, 0);
const QColor AverageLine(191, 0, 0);

class ScopeTest : public ::testing::Test {
protected:
    // At 121 rows high, row 121 - n lies n pixels up and row 120 is the bottom one.
    ScopeTest()
    {
        scope.resize(214, 121);
        scope.OnUpdate = [this] { ++updates; };
    }
    // The control as it paints itself.
    QImage Shot() { return scope.grab().toImage(); }
    // Interval() counts tens of milliseconds, hence the factor 10. On an inactive scope the time
    // passes without a step.
    void Steps(int n) { timers.Advance(int64_t(n) * scope.Interval() * 10); }

    // Declared before the scope, so the timers are constructed first and destroyed last.
    testsupport::ManualTimers timers;
    TScope scope;
    int updates = 0;
};

TEST_F(ScopeTest, ValuesMapToRowsUpFromTheBottomOfThePlot)
{
    // Height is value * grid / 100, rounded to nearest: at grid 12, 8333 gives 999.96, so 1000 and
    // row 0, while 8325 gives 999 and row 1.
    constexpr int H = TScope::BufferHeight;
    struct Case {
        int grid, value, y;
    } cases[] = {{12, 250, H - 30}, {12, 100, H - 12}, {12, 5, H - 1}, {6, 250, H - 15}, {20, 1000, H - 200},
                 // the bottom line is the last row; nothing leaves the picture
                 {12, 0, H - 1}, {12, 4, H - 1}, {12, -50, H - 1}, {12, 100000, 0}, {12, 8333, 0}, {12, 8325, 1}};
    for (const Case& c : cases) {
        scope.SetGridSize(c.grid);
        EXPECT_EQ(scope.ValueToY(c.value), c.y) << c.grid << " " << c.value;
    }
}

TEST_F(ScopeTest, GridSizeIsAtLeastSixAndEven)
{
    // Odd sizes go down to the next even one; with two columns a step, half a grid is then a whole
    // number of steps.
    const std::pair<int, int> cases[] = {{5, 6}, {13, 12}, {6, 6}, {7, 6}, {0, 6}, {-4, 6}, {100, 100}, {31, 30}};
    for (const auto& [set, got] : cases) {
        scope.SetGridSize(set);
        EXPECT_EQ(scope.GridSize(), got) << set;
    }
}

TEST_F(ScopeTest, TheMouseReadsTheLatencyOfItsHeight)
{
    QStringList read;
    scope.OnPosition = [&](QObject* sender, const QString& text) {
        EXPECT_EQ(sender, &scope);
        read << text;
    };
    // 60 pixels up at grid 12 is five grid sizes, 500 ms; one pixel up is 8.3, read as 8 ms.
    // Leaving sends an empty text.
    probe::SendMouse(scope, QEvent::MouseMove, {20, 121 - 60}, Qt::NoButton, Qt::NoButton);
    probe::SendMouse(scope, QEvent::MouseMove, {20, 120}, Qt::NoButton, Qt::NoButton);
    probe::SendLeave(scope);
    EXPECT_EQ(read, QStringList({"500 ms", "8 ms", ""}));
}

TEST_F(ScopeTest, AStepDrawsBothLinesAtTheirRowsInTheNewestColumns)
{
    scope.SetPosition(250);
    scope.SetAverage(50);
    scope.SetActive(true);
    Steps(5);
    EXPECT_EQ(updates, 5);
    const QImage img = Shot();
    // Five steps fill columns 204 to 213. The first two hold the climb from the bottom, so the
    // flat lines are checked from 206.
    for (int x = 206; x <= 213; ++x) {
        EXPECT_EQ(img.pixelColor(x, 121 - 30), Latency) << x;
        EXPECT_EQ(img.pixelColor(x, 121 - 6), AverageLine) << x;
        EXPECT_EQ(img.pixelColor(x, 121 - 29), Black) << x;
    }
    // Left of what was drawn, only the cleared grid.
    EXPECT_EQ(img.pixelColor(150, 121 - 30), Black);
    EXPECT_EQ(img.pixelColor(150, 121 - 12), Grid);
}

// Vertical grid lines are GridSize apart whatever the number of steps, also
// once the plot has gone round its ring of columns more than once.
TEST_F(ScopeTest, VerticalGridKeepsItsSpacingAsThePlotMoves)
{
    scope.SetActive(true);
    int done = 0;
    for (int steps : {1, 5, 6, 7, 1500, 1506, 1507, 3001}) {
        Steps(steps - done);
        done = steps;
        const QImage img = Shot();
        for (int x = 0; x < 214; ++x) {
            // Row 50 is 71 pixels up, clear of the horizontal grid lines. After one step the
            // newest vertical line stands at column 211. Adding 12 before the second remainder
            // keeps negative differences in range.
            const bool grid = ((213 - x - 2 * steps) % 12 + 12) % 12 == 0;
            ASSERT_EQ(img.pixelColor(x, 50), grid ? Grid : Black) << "after " << steps << " steps, column " << x;
        }
    }
}

TEST_F(ScopeTest, CounterMarksEveryHalfGridOfSteps)
{
    scope.SetGridSize(8);
    scope.SetActive(true);
    std::vector<int> counters;
    for (int i = 0; i < 6; ++i) {
        Steps(1);
        counters.push_back(scope.Counter());
    }
    // Half of grid 8 is four steps, so the counter runs 1 to 4 and wraps.
    EXPECT_EQ(counters, std::vector<int>({2, 3, 4, 1, 2, 3}));
    scope.Clear();
    EXPECT_EQ(scope.Counter(), 1);
}

TEST_F(ScopeTest, ActivatingReturnsTheLinesToTheBottom)
{
    scope.SetPosition(250);
    scope.SetActive(true);
    Steps(4);
    scope.SetActive(false);
    Steps(10);
    EXPECT_EQ(updates, 4) << "inactive, the plot stands still";
    scope.SetActive(true);
    Steps(1);
    const QImage img = Shot();
    // The new segment climbs from below the plot, not from the old row.
    EXPECT_EQ(img.pixelColor(212, 120), Latency);
    // The position of 250 outlives the pause: this single step already climbs towards row 91.
    EXPECT_EQ(img.pixelColor(213, 121 - 20), Latency);
    EXPECT_EQ(img.pixelColor(212, 121 - 30), Black);
}

TEST_F(ScopeTest, IntervalIsInTensOfMillisecondsAndRestartsARunningPlot)
{
    EXPECT_EQ(scope.DrawTimer().Interval(), 500);
    scope.SetActive(true);
    EXPECT_EQ(scope.DrawTimer().Interval(), 100);
    scope.SetInterval(25);
    EXPECT_TRUE(scope.DrawTimer().Enabled());
    timers.Advance(249);
    EXPECT_EQ(updates, 0);
    timers.Advance(1);
    EXPECT_EQ(updates, 1);
    scope.SetActive(false);
    scope.SetInterval(5);
    // A new interval must not start the timer of an inactive scope.
    EXPECT_FALSE(scope.DrawTimer().Enabled());
}

TEST_F(ScopeTest, ZeroRoundTripsShowOnTheBottomRow)
{
    scope.SetActive(true);
    Steps(3);
    const QImage img = Shot();
    EXPECT_EQ(img.pixelColor(209, 120), Latency);
    EXPECT_EQ(img.pixelColor(209, 119), Black);
}

TEST_F(ScopeTest, ClearWipesTheLinesAndRestoresTheGrid)
{
    scope.SetPosition(250);
    scope.SetActive(true);
    Steps(3);
    scope.Clear();
    const QImage img = Shot();
    EXPECT_EQ(img.pixelColor(212, 121 - 30), Black);
    // Three steps had shifted the vertical lines six columns, to 207 and 195; finding them at 213
    // and 201 shows that Clear also resets the grid's phase.
    EXPECT_EQ(img.pixelColor(213, 50), Grid);
    EXPECT_EQ(img.pixelColor(201, 50), Grid);
    EXPECT_EQ(img.pixelColor(212, 121 - 24), Grid);
}

TEST_F(ScopeTest, ANewGridSizeRedrawsThePlotOnlyOnceShown)
{
    scope.SetGridSize(20);
    EXPECT_FALSE(scope.Initialized());
    // Grabbing paints the control, which is what sets Initialized.
    QImage img = Shot();
    EXPECT_TRUE(scope.Initialized());
    EXPECT_EQ(img.pixelColor(100, 121 - 12), Grid) << "the first grid stays until shown";
    EXPECT_EQ(img.pixelColor(100, 121 - 20), Black);
    // Once shown, a change redraws at once, even on a plot nothing was drawn on.
    scope.SetGridSize(10);
    img = Shot();
    EXPECT_EQ(img.pixelColor(100, 121 - 10), Grid);
    EXPECT_EQ(img.pixelColor(100, 121 - 12), Black);
    EXPECT_EQ(img.pixelColor(213, 50), Grid);
    EXPECT_EQ(img.pixelColor(203, 50), Grid);
    // Column 201 carried a line at grid 12, so black here shows the old grid is gone.
    EXPECT_EQ(img.pixelColor(201, 50), Black);
}

} // namespace
