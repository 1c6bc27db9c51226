/*
 * Drives a live TBandmap with frequency reports, mouse and key events, then checks its indicator
 * row, scale, labels, colours and the commands sent to the radio. Most tests share a fixture that
 * puts both VFOs on 20 m and records what the map reports back. Two directions are kept apart
 * throughout: SetFrequencyA and SetFrequencyB stand for reports from the radio, while
 * OnFrequencyChange carries tuning done by the user. Time moves only when a test advances the
 * fixture's timers or clock, and Settle() has to run after spots are added before the labels are
 * read.
 */
#include "dxcluster/views/Bandmap.h"

#include "ViewsFixture.h"
#include "tests/support/WidgetProbe.h"
#include "widgets/BandmapButtons.h"

#include <QImage>
#include <QKeyEvent>

using namespace viewstest;

namespace {

struct BandmapTest : EngineFixture {
    void SetUp() override
    {
        EngineFixture::SetUp();
        map = std::make_unique<TBandmap>();
        // Both callbacks only record, so a test can tell user tuning (changes) from the map asking
        // for the radio's frequency (requests).
        map->OnFrequencyChange = [this](TVFO vfo, int32_t hz) { changes.push_back({vfo, hz}); };
        map->OnFrequencyRequest = [this] { ++requests; };
        map->SetBandA(TBand::bd20);
        map->SetBandB(TBand::bd20);
        // 14025 kHz is off a fresh map's scale, so the scale follows and the indicator stays on
        // the bottom row. At 20 Hz a row, VFO B then lies (14030000 - 14025000) / 20 = 250 rows
        // above it.
        map->SetFrequencyA(14025000);
        map->SetFrequencyB(14030000);
    }
    void TearDown() override
    {
        // The map goes first, as it may still hold the spot list that SetDXSpots took from the
        // base fixture.
        map.reset();
        EngineFixture::TearDown();
    }
    void Key(int key, const QString& text = {})
    {
        // sendEvent delivers at once and takes no ownership, so events on the stack will do. The
        // release is sent too, so that no key stays down between calls.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(map.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(map.get(), &release);
    }
    // Reads the map's own bitmap rather than the screen, so the colour tests need no shown window.
    QColor Pixel(int x, int y) const { return map->Bitmap().toImage().pixelColor(x, y); }

    struct Change {
        TVFO vfo;
        int32_t hz;
        // Lets a test compare VFO and frequency in one EXPECT_EQ.
        bool operator==(const Change&) const = default;
    };
    std::unique_ptr<TBandmap> map;
    std::vector<Change> changes;
    int requests = 0;
};

} // namespace

TEST_F(BandmapTest, ReportsPlaceTheIndicatorAndMoveTheScaleWhenOffIt)
{
    const int row = map->PositionY();
    EXPECT_EQ(map->Geometry().RowOf(14025000), row);
    EXPECT_TRUE(map->Geometry().OnScale(row));

    // On the scale: the indicator moves, the scale stays.
    const int64_t base = map->BaseFrequency();
    // 400 Hz up at 20 Hz a row is 20 rows, and rows count downwards, hence row - 20.
    map->SetFrequencyA(14025400);
    EXPECT_EQ(map->PositionY(), row - 20);
    EXPECT_EQ(map->BaseFrequency(), base);

    // Off it: the scale moves so that the indicator keeps its row.
    map->SetFrequencyA(14200000);
    EXPECT_EQ(map->PositionY(), row - 20);
    EXPECT_EQ(map->Geometry().FrequencyOf(map->PositionY()), 14200000);

    // A report for the other VFO is only stored.
    map->SetFrequencyB(7000000);
    // The map follows VFO A, so B's jump to 40 m must leave both the indicator and the scale
    // alone.
    EXPECT_EQ(map->FrequencyB(), 7000000);
    EXPECT_EQ(map->Geometry().FrequencyOf(map->PositionY()), 14200000);
    EXPECT_TRUE(changes.empty()) << "reports are no tuning";
}

TEST(BandmapStart, TheIndicatorStartsOnTheBottomRowAtVFOAsFrequency)
{
    TBandmap fresh;
    EXPECT_EQ(fresh.PositionY(), fresh.Geometry().BottomRow());
    EXPECT_EQ(fresh.Geometry().FrequencyOf(fresh.PositionY()), fresh.FrequencyA());
    fresh.SetFrequencyA(14025000); // off the scale: the scale follows, the row stays
    EXPECT_EQ(fresh.PositionY(), fresh.Geometry().BottomRow());
    EXPECT_EQ(fresh.Geometry().FrequencyOf(fresh.PositionY()), 14025000);
}

TEST_F(BandmapTest, AResizeWorksTheIndicatorRowOutFromTheFrequency)
{
    // Qt holds back resize events for a hidden widget, so the map must be shown for the resizes
    // below to reach it.
    map->show();
    map->SetFrequencyA(14025400); // 20 rows above the bottom
    ASSERT_EQ(map->PositionY(), map->Geometry().BottomRow() - 20);
    // The order of the cases matters, as each starts from the scale the one before left. At height
    // 60 the bottom row becomes 14025400 Hz, so at 800 the indicator is still on the bottom row
    // and not 20 rows up.
    const struct {
        int height;
        int row; // from the new bottom row
        bool scaleStays; // the bottom row's frequency
    } cases[] = {
        {600, -20, true},
        {1000, -20, true},
        {60, 0, false}, // no room for 20 rows: on the bottom row, the scale follows
        {800, 0, true}, // from there, the row of the frequency once more
    };
    for (const auto& c : cases) {
        // Taken anew for each case, because the case of height 60 shifts the scale.
        const int64_t base = map->BaseFrequency();
        map->resize(400, c.height);
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(map->Geometry().Height, c.height);
        EXPECT_EQ(map->PositionY(), map->Geometry().BottomRow() + c.row) << c.height;
        EXPECT_EQ(map->Geometry().FrequencyOf(map->PositionY()), 14025400) << c.height;
        if (c.scaleStays) {
            EXPECT_EQ(map->BaseFrequency(), base) << c.height;
        }
    }
}

// The readout follows the radio however it was tuned: knob, front panel,
// another program.
TEST_F(BandmapTest, TheReadoutFollowsReportsOfTheFollowedVFO)
{
    // The readout drops the last digit: 14025400 Hz shows as 14,025,40. The last report is for VFO
    // B, which is not followed, so the text of the case before must remain.
    const struct {
        bool vfoA;
        int32_t hz;
        const char* readout;
    } reports[] = {{true, 14025400, "14,025,40"}, {true, 14200000, "14,200,00"}, {false, 7000000, "14,200,00"}};
    for (const auto& r : reports) {
        if (r.vfoA)
            map->SetFrequencyA(r.hz);
        else
            map->SetFrequencyB(r.hz);
        EXPECT_EQ(map->FrequencyLabel->Caption(), r.readout) << r.hz;
    }
}

TEST_F(BandmapTest, IndicatorColoursFollowSplit)
{
    // Probe the column's centre at the indicator rows.
    const int rowA = map->PositionY();
    // VFO B is on the scale too, 250 rows above A, so both indicators can be probed in one
    // picture.
    const int rowB = map->Geometry().RowOf(14030000);
    EXPECT_EQ(Pixel(97, rowA), QColor(204, 51, 0)) << "VFO A transmits without split";
    EXPECT_EQ(Pixel(97, rowB), QColor(96, 255, 96));
    // Three rows off the centre the transmit colour is darker, so a probe for the full colour must
    // hit the indicator's row exactly.
    EXPECT_EQ(Pixel(97, rowA - 3), QColor(68, 17, 0));
    map->SetSplit(true);
    EXPECT_EQ(Pixel(97, rowA), QColor(96, 255, 96));
    EXPECT_EQ(Pixel(97, rowB), QColor(204, 51, 0)) << "VFO B transmits with split";
    EXPECT_EQ(Pixel(60, (rowA + rowB) / 2), QColor(3, 91, 124)) << "the split bracket";
    // The scale line and a long tick at a kHz.
    EXPECT_EQ(Pixel(92, 400), QColor(131, 219, 252));
    EXPECT_EQ(Pixel(84, map->Geometry().RowOf(14025000)), QColor(131, 219, 252));
}

TEST_F(BandmapTest, ResolutionChangeKeepsTheVFORow)
{
    const int row = map->PositionY();
    // 17 is the last index and comes twice to show that setting the current resolution again moves
    // nothing. The row is the fixed point: the scale is laid out anew around it.
    for (int index : {1, 2, 3, 13, 17, 17}) {
        map->SetResolution(index);
        EXPECT_EQ(map->PositionY(), row) << index;
        EXPECT_EQ(map->Geometry().FrequencyOf(row), 14025000) << index;
    }
    EXPECT_EQ(map->ResolutionIndex(), 17);
    EXPECT_EQ(map->BandwidthLabel->Caption(), "[ BW 750 kHz ]");
    Key(Qt::Key_Right);
    EXPECT_EQ(map->ResolutionIndex(), 17) << "no wider than the table";
    Key(Qt::Key_Left);
    EXPECT_EQ(map->Resolution(), 7000);
    map->BandwidthDownButton->OnClick();
    EXPECT_EQ(map->Resolution(), 5000);
    EXPECT_EQ(map->Geometry().FrequencyOf(row), 14025000);
}

TEST_F(BandmapTest, DraggingAboveTheTopScrollsAndHoldingScrollsOnByTimer)
{
    const int step = map->Geometry().StepHzPerY(); // 20 Hz
    const int start = map->PositionY();
    // The press lands on the indicator's own row, so the drag starts with no offset and every
    // later change comes from the moves alone.
    probe::SendMouse(*map, QEvent::MouseButtonPress, QPoint(60, start), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(changes.empty()) << "pressing on the indicator's row tunes nothing";
    probe::SendMouse(*map, QEvent::MouseMove, QPoint(60, start - 10), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes.back(), (Change{TVFO::vfoA, 14025000 + 10 * step}));
    EXPECT_TRUE(map->UserIsTuning());

    // 5 rows above the top: the indicator stays at row 10 and the scale scrolls by 5 rows.
    const int64_t base = map->BaseFrequency();
    const int64_t before = map->FrequencyA();
    probe::SendMouse(*map, QEvent::MouseMove, QPoint(60, 5), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(map->PositionY(), 10);
    // The indicator had gone up 10 rows to start - 10. It now climbs start - 20 rows to row 10,
    // and the scale scrolls the other 5, which makes start - 15 rows in all.
    EXPECT_EQ(map->FrequencyA(), before + (start - 10 - 5) * step);
    EXPECT_EQ(map->BaseFrequency(), base + 5 * step);
    EXPECT_EQ(map->Geometry().FrequencyOf(10), map->FrequencyA());

    // Held there: 10 rows every 250 ms.
    const int32_t held = map->FrequencyA();
    timers.Advance(250);
    EXPECT_EQ(map->FrequencyA(), held + 10 * step);
    // 500 ms are two more ticks of 10 rows, so with the first tick the total is 30 rows, or 600
    // Hz.
    timers.Advance(500);
    EXPECT_EQ(map->FrequencyA(), held + 30 * step);
    EXPECT_EQ(map->PositionY(), 10);
    EXPECT_EQ(changes.back(), (Change{TVFO::vfoA, held + 30 * step}));

    probe::SendMouse(*map, QEvent::MouseButtonRelease, QPoint(60, 5), Qt::LeftButton, Qt::NoButton);
    // A full tick's time passes, so a scroll timer still running after the release would show up
    // here.
    timers.Advance(250);
    EXPECT_EQ(map->FrequencyA(), held + 30 * step) << "released: no more scrolling";
}

TEST_F(BandmapTest, ReportsAreIgnoredWhileTuningThenAskedForAfterTwoSeconds)
{
    Key(Qt::Key_Up);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], (Change{TVFO::vfoA, 14025020}));
    EXPECT_TRUE(map->UserIsTuning());

    // Without this guard a report sent before the radio had caught up would pull the indicator
    // back under the operator's hand.
    map->SetFrequencyA(14025000); // the radio's older report
    EXPECT_EQ(map->FrequencyA(), 14025020);
    map->SetFrequencyB(14031000); // the other VFO is still stored
    EXPECT_EQ(map->FrequencyB(), 14031000);

    // 1999 ms and then 1 ms pin the limit exactly: the request comes at two seconds after the last
    // input, and not before.
    timers.Advance(1999);
    EXPECT_EQ(requests, 0);
    timers.Advance(1);
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(map->UserIsTuning());
    map->SetFrequencyA(14025500);
    EXPECT_EQ(map->FrequencyA(), 14025500);

    // Page keys move ten rows, Home and End go to the scale's ends.
    changes.clear();
    Key(Qt::Key_PageDown);
    // Ten rows of 20 Hz below 14025500 Hz.
    EXPECT_EQ(changes.back().hz, 14025300);
    Key(Qt::Key_Home);
    // Row 10, not row 0, is the top of the indicator's range, the same row at which a drag stops.
    EXPECT_EQ(map->PositionY(), 10);
    // No timer has been advanced since the key, so Home leaves no tuning period open, unlike Up
    // above.
    EXPECT_FALSE(map->UserIsTuning());
    Key(Qt::Key_End);
    EXPECT_EQ(map->PositionY(), map->Geometry().BottomRow());
}

TEST_F(BandmapTest, LockWithVFOAIgnoresInputButVFOBCanBeTuned)
{
    map->SetLock(true);
    const int row = map->PositionY();
    probe::SendMouse(*map, QEvent::MouseButtonPress, QPoint(60, row - 30), Qt::LeftButton, Qt::LeftButton);
    probe::SendMouse(*map, QEvent::MouseMove, QPoint(60, row - 40), Qt::NoButton, Qt::LeftButton);
    probe::SendMouse(*map, QEvent::MouseButtonRelease, QPoint(60, row - 40), Qt::LeftButton, Qt::NoButton);
    // Saved before the move without a button, so that a readout following the pointer would be
    // noticed.
    const QString readout = map->FrequencyLabel->Caption();
    probe::SendMouse(*map, QEvent::MouseMove, QPoint(60, 100), Qt::NoButton, Qt::NoButton);
    Key(Qt::Key_Up);
    Key(Qt::Key_Right);
    Key(Qt::Key_0, QStringLiteral("0"));
    // Longer than the two seconds after which tuning ends in a request, so input wrongly taken as
    // tuning would also show in requests.
    timers.Advance(3000);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(map->PositionY(), row);
    EXPECT_EQ(map->ResolutionIndex(), 4);
    EXPECT_EQ(map->FrequencyLabel->Caption(), readout) << "no hover readout either";

    // The lock is still on; only the followed VFO changes. Down then takes B one row of 20 Hz
    // below 14030000 Hz.
    map->SelectVFO(TVFO::vfoB);
    EXPECT_EQ(map->VFOLabel->Caption(), "[ VFO B ]");
    Key(Qt::Key_Down);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], (Change{TVFO::vfoB, 14029980}));
}

TEST_F(BandmapTest, ZeroCopiesTheFollowedVFOToTheOther)
{
    Key(Qt::Key_0, QStringLiteral("0"));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], (Change{TVFO::vfoB, 14025000}));
    EXPECT_EQ(map->FrequencyB(), 14025000);
    // The copy must not open a tuning period, or the report for VFO B below would be ignored and
    // the second copy would carry the old frequency.
    EXPECT_FALSE(map->UserIsTuning());

    map->SelectVFO(TVFO::vfoB);
    map->SetFrequencyB(14040000);
    Key(Qt::Key_0, QStringLiteral("0"));
    EXPECT_EQ(changes.back(), (Change{TVFO::vfoA, 14040000}));
}

TEST_F(BandmapTest, LabelsAndTheBoxOfLatestSpots)
{
    // Below the present scale, so the scale moves and 14018 kHz lands on the bottom row, leaving
    // room above for the spots that follow.
    map->SetFrequencyA(14018000); // the scale from 14018 kHz up
    map->SetDXSpots(spots.get());
    spots->Add(SpotLine("JA1ABC", "14025.0"));
    Settle();
    ASSERT_EQ(map->BandmapList().Count(), 1);
    // No own locator: no bearing.
    EXPECT_EQ(map->BandmapList()[0]->SpotInfo, "JA1ABC  (22 min)");
    EXPECT_EQ(map->BandmapList()[0]->SpotRect.left(), 146);
    EXPECT_EQ(map->BandSpotCount(), 1);

    // 25 spots of the band (one far off the scale, one on 40 m): 20 newest in the box.
    for (int i = 1; i < 24; ++i)
        spots->Add(SpotLine(QStringLiteral("JA%1XYZ").arg(i), QString::number(14018.0 + i * 0.5, 'f', 1)));
    // 272 kHz above the bottom row is 13600 rows at 20 Hz, far off the scale. The spot still
    // counts for the band and, being the newest on 20 m, heads the box.
    spots->Add(SpotLine("DL1ABC", "14290.0"));
    spots->Add(SpotLine("OH2ABC", "7010.0"));
    Settle();
    // 1 + 23 + 2 = 26 spots were added, and the one on 40 m does not count.
    EXPECT_EQ(map->BandSpotCount(), 25);
    ASSERT_EQ(map->BandmapList2().Count(), 20);
    EXPECT_EQ(map->BandmapList2()[0]->SpotInfo, "DL1ABC");
    EXPECT_EQ(map->BandmapList2()[1]->SpotInfo, "JA23XYZ");
    EXPECT_EQ(map->BandmapList().Count(), 24) << "the far spot gets no label";
    // Each entry can be hit on its own line.
    const QRect second = map->BandmapList2()[1]->SpotRect;
    EXPECT_EQ(map->SpotAt(second.center()), map->BandmapList2()[1]->ID);

    // Labels of one bin share a row; their rectangles do not overlap.
    std::map<int, std::vector<QRect>> rows;
    // JA14XYZ falls on 14018 + 7 = 14025.0 kHz, the frequency of JA1ABC, so labels do compete for
    // a row. Within a row the list must run from left to right, and since QRect::right() is the
    // last column inside, + 6 demands five free columns between neighbours.
    for (const auto& l : map->BandmapList())
        rows[l->ToY].push_back(l->SpotRect);
    for (const auto& [y, rects] : rows)
        for (size_t i = 1; i < rects.size(); ++i)
            EXPECT_GE(rects[i].left(), rects[i - 1].right() + 6);
}

// From JO62qm Japan's centre lies at 42 degrees.
TEST_F(BandmapTest, ALabelShowsTheBearingOnceTheLocatorIsSet)
{
    map->SetFrequencyA(14018000);
    map->SetDXSpots(spots.get());
    // Set before the spot comes in, as a spot taken without a locator does not gain a bearing
    // later.
    spots->SetMyLocator("JO62qm");
    spots->Add(SpotLine("JA1ABC", "14025.0"));
    Settle();
    ASSERT_EQ(map->BandmapList().Count(), 1);
    EXPECT_EQ(map->BandmapList()[0]->SpotInfo, QString::fromUtf8("JA1ABC  (22 min 42\u00b0)"));
}

TEST_F(BandmapTest, DoubleClickOnALabelTunesTheRadio)
{
    Station station;
    spots->FTCATInterface = &station.engine;
    map->SetDXSpots(spots.get());
    map->SetFTCATInterface(&station.engine);
    spots->Add(SpotLine("JA1ABC", "14025.0"));
    Settle();
    ASSERT_EQ(map->BandmapList().Count(), 1);
    // Labels are laid out only once Settle() has run, so the point to click is read after it.
    const QPoint at = map->BandmapList()[0]->SpotRect.center();

    probe::SendMouse(*map, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(map->HintText().startsWith("JA1ABC spotted by QX1AA at 12:08")) << map->HintText().toStdString();
    probe::SendMouse(*map, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(station.sent, QStringList{"FA14025000;"});
    EXPECT_EQ(station.radio.Value("FA"), "14025000");

    // Beside the label, nothing.
    station.sent.clear();
    probe::SendMouse(*map, QEvent::MouseButtonDblClick, QPoint(at.x(), at.y() + 200), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(station.sent.isEmpty());

    // The DX list's twin expired while the band map keeps the label: nothing is sent.
    spots->SetDXSpotsLifetime(10);
    // Half an hour in milliseconds, well past the lifetime just set. Only SpotList is cleaned, so
    // the band map's own list keeps its entry.
    clock.Advance(30 * 60 * 1000);
    spots->SpotList.CleanExpiredSpots();
    ASSERT_EQ(spots->SpotList.Count(), 0);
    // Makes the map work out its labels again, which is why the rectangle is read afresh for the
    // click below.
    map->Changed();
    ASSERT_EQ(map->BandmapList().Count(), 1);
    probe::SendMouse(*map, QEvent::MouseButtonDblClick, map->BandmapList()[0]->SpotRect.center(), Qt::LeftButton,
                     Qt::LeftButton);
    EXPECT_TRUE(station.sent.isEmpty());
}

TEST_F(BandmapTest, TheCATEngineSaysWhichVFOTheMapFollows)
{
    Station station;
    map->SetFTCATInterface(&station.engine);
    // The choice runs both ways: the setting moves the map to VFO B, and a click on the label
    // moves it back and writes the setting.
    station.engine.GUISettings().SetBandmapVFO(TVFO::vfoB);
    EXPECT_EQ(map->VFO(), TVFO::vfoB);
    EXPECT_EQ(map->VFOLabel->Caption(), "[ VFO B ]");
    map->VFOLabel->OnClick();
    EXPECT_EQ(map->VFO(), TVFO::vfoA);
    EXPECT_EQ(station.engine.GUISettings().BandmapVFO(), TVFO::vfoA) << "the choice is stored";

    // The labels of the bottom row reach the engine.
    station.engine.PrepareRX(); // as the radio's answer
    station.engine.SetFrequencyA(14025000);
    station.sent.clear();
    map->AToBLabel->OnClick();
    // Stops the test here if nothing was sent, as last() must not be called on an empty list.
    ASSERT_FALSE(station.sent.isEmpty());
    EXPECT_EQ(station.sent.last(), "FB14025000;");
}
