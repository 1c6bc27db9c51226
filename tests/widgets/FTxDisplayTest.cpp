/*
 * Checks the LCD from its tables up to the finished picture. Pure functions place the elements and
 * decide which are lit; the control keeps a radio state, and its setters draw changes onto a
 * canvas that a paint then shows. Several tests read that canvas straight after a setter, without
 * a grab, to prove that the setter itself drew. Mouse moves set the hovered element, and a release
 * raises that element's event. The transceiver model picks the layout, while the state outlives a
 * change of model.
 */
#include "widgets/FTxDisplay.h"

#include "tests/support/WidgetProbe.h"
#include "widgets/Colors.h"
#include "widgets/FTxBargraph.h"
#include "widgets/LCDElements.h"
#include "widgets/LCDRules.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace widgets;
using namespace widgets::lcdcolor;

namespace {

QRgb Rgb(uint32_t bgr) { return FromBGR(bgr).rgb(); }

// The LCD as it is on screen, children included.
QImage Shot(TFTxDisplay& lcd) { return lcd.grab().toImage(); }

// Moves with no button held, which is plain hovering; this is what updates HoveredElement.
void MouseMove(QWidget& w, QPoint p) { probe::SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }

// The held buttons include the button on a press and are empty on a release, as Qt reports them.
void MouseButton(QWidget& w, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton)
{
    probe::SendMouse(w, type, p, button, type == QEvent::MouseButtonPress ? button : Qt::NoButton);
}

// The first pixel of an element. It tells lit from dim for filled or framed elements, but not for
// texts, whose corner need not belong to a letter.
QPoint TopLeft(TLCDLayout layout, int id)
{
    const TElementRect r = ElementRect(layout, id);
    return {r.Left, r.Top};
}

// Right and Bottom lie just outside the element, so the rounded down middle still falls inside it.
QPoint Centre(TLCDLayout layout, int id)
{
    const TElementRect r = ElementRect(layout, id);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// Records the paint events a widget receives.
class PaintSpy : public QObject {
public:
    // Attaches itself, so recording begins at construction; paints still pending at that moment
    // are recorded as well.
    explicit PaintSpy(QWidget& w) { w.installEventFilter(this); }
    std::vector<QRect> Rects;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            Rects.push_back(static_cast<QPaintEvent*>(e)->rect());
        // Lets the event go on to the widget; returning true would stop it from painting.
        return false;
    }
};

// Writes a picture, enlarged three times, for viewing by eye. It does so just when the environment
// variable names a directory that exists or can be made, and a failed save does not fail the test.
void SaveArtifact(const QImage& image, const QString& name)
{
    const QString dir = qEnvironmentVariable("MAVROTEL_TEST_ARTIFACTS");
    if (!dir.isEmpty() && QDir().mkpath(dir))
        image.scaled(image.size() * 3).save(QDir(dir).filePath(name));
}

// ---------------------------------------------------------------- geometry

TEST(LCDGeometry, HitTestPerLayout)
{
    using L = TLCDLayout;
    struct Case {
        L layout;
        QPoint p;
        // The element expected at the point, or -1 for none. An element can be drawn and still
        // give -1.
        int id;
    };
    // The processor sign of the FT-2000 covers x 223 to 246 and y 2 to 8. The points just past
    // that test that the right and bottom edges are outside.
    const Case cases[] = {
        {L::FT2000, {225, 5}, elProc},
        {L::FT2000, {223, 2}, elProc},
        {L::FT2000, {246, 8}, elProc},
        {L::FT2000, {246, 9}, -1},   // bottom edge excluded
        {L::FT2000, {247, 5}, -1},   // right edge excluded, MONI starts at 248
        {L::FT2000, {0, 50}, -1},
        {L::FT2000, {190, 33}, -1},  // TX is drawn but not clickable
        {L::FT2000, {540, 72}, elNarrowB},
        {L::FT2000, {455, 70}, elAGCAutoB},
        {L::FT2000, {10, 15}, elAnt1A},
        {L::FT950, {4, 1}, elProc},
        {L::FT950, {540, 72}, -1},   // no sub NAR on the FT-950
        {L::FT950, {390, 4}, elLSBA},
        {L::FTDX5000, {381, 3}, elProc},
        {L::FTDX5000, {406, 9}, elProc},
        {L::FTDX5000, {407, 5}, -1},
        {L::FTDX5000, {23, 15}, -1}, // antenna texts are not clickable
        {L::FTDX5000, {37, 23}, -1}, // nor the attenuator's
        {L::FTDX5000, {190, 85}, elLockB},
        {L::FTDX5000, {222, 33}, elWideA},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ElementAt(c.layout, c.p), c.id)
            << "layout " << int(c.layout) << " at " << c.p.x() << "," << c.p.y();
}

// An id that is out of range, or that this layout does not have, gives a rectangle whose Exists()
// is false, so callers can ask for any id. The same id may exist in one layout and be missing in
// another.
TEST(LCDGeometry, ElementsOutsideTheTablesDoNotExist)
{
    for (int id : {-1, 77, 199, 220, 1000})
        EXPECT_FALSE(ElementRect(TLCDLayout::FT2000, id).Exists()) << id;
    EXPECT_FALSE(ElementRect(TLCDLayout::FT2000, elLockB).Exists());
    EXPECT_TRUE(ElementRect(TLCDLayout::FTDX5000, elLockB).Exists());
    EXPECT_TRUE(ElementRect(TLCDLayout::FTDX5000, elAnt1A).IsText());
}

// ---------------------------------------------------------------- lit rules

TEST(LCDRules, ModeRule)
{
    using enum TMode;
    struct Case {
        TMode mode;
        // In the order of the mode signs on the LCD. More than one can be lit, because some modes
        // also show their sideband.
        std::array<bool, 7> lit; // LSB USB CW AM FM RTTY PKT
    };
    // CW lights USB too and CW_R lights LSB, while FSK goes with LSB and FSK_R with USB. A number
    // outside the enumeration lights nothing.
    const Case cases[] = {
        {mdLSB, {1, 0, 0, 0, 0, 0, 0}},   {mdUSB, {0, 1, 0, 0, 0, 0, 0}},
        {mdCW, {0, 1, 1, 0, 0, 0, 0}},    {mdCW_R, {1, 0, 1, 0, 0, 0, 0}},
        {mdAM, {0, 0, 0, 1, 0, 0, 0}},    {mdFM, {0, 0, 0, 0, 1, 0, 0}},
        {mdFM_N, {0, 0, 0, 0, 1, 0, 0}},  {mdFSK, {1, 0, 0, 0, 0, 1, 0}},
        {mdFSK_R, {0, 1, 0, 0, 0, 1, 0}}, {mdPKT_L, {1, 0, 0, 0, 0, 0, 1}},
        {mdPKT_U, {0, 1, 0, 0, 0, 0, 1}}, {mdPKT_FM, {0, 0, 0, 0, 1, 0, 1}},
        {static_cast<TMode>(40), {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModeLit(c.mode), c.lit) << int(c.mode);
}

// The AGC signs are in the order auto, fast, mid, slow. A combined value such as agcAutoSlow
// lights the auto sign and the speed it stands at; the roofing filters follow the same pattern.
TEST(LCDRules, AGCRoofingAndVRF)
{
    using enum TAGC;
    EXPECT_EQ(AGCLit(agcOff), (std::array<bool, 4>{0, 0, 0, 0}));
    EXPECT_EQ(AGCLit(agcFast), (std::array<bool, 4>{0, 1, 0, 0}));
    EXPECT_EQ(AGCLit(agcAuto), (std::array<bool, 4>{1, 0, 0, 0}));
    EXPECT_EQ(AGCLit(agcAutoSlow), (std::array<bool, 4>{1, 0, 0, 1}));
    EXPECT_EQ(AGCLit(agcAutoMid), (std::array<bool, 4>{1, 0, 1, 0}));

    using enum TRoofingFilter; // AUTO 300 600 3k 6k 15k
    EXPECT_EQ(RoofingLit(rfltAuto), (std::array<bool, 6>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(RoofingLit(rflt3kHz), (std::array<bool, 6>{0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(RoofingLit(rfltAuto15kHz), (std::array<bool, 6>{1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(RoofingLit(rflt600Hz), (std::array<bool, 6>{0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(RoofingLit(rfltAuto300Hz), (std::array<bool, 6>{1, 1, 0, 0, 0, 0}));

    using enum TVRFState;
    using enum TVRFType;
    // The type decides between the first two signs while the state is on. Off lights the third
    // whatever the type, and the default state lights none.
    EXPECT_EQ(VRFLit(vrfStateOn, vrfTypeVRF), (std::array<bool, 3>{1, 0, 0}));
    EXPECT_EQ(VRFLit(vrfStateOn, vrfuTuneTypeOn), (std::array<bool, 3>{0, 1, 0}));
    EXPECT_EQ(VRFLit(vrfStateOff, vrfuTuneTypeOn), (std::array<bool, 3>{0, 0, 1}));
    EXPECT_EQ(VRFLit(vrfStateDefault, vrfTypeVRF), (std::array<bool, 3>{0, 0, 0}));
}

TEST(LCDRules, DSPRowPositions)
{
    using L = TLCDLayout;
    // IF shift: boundaries of every band and the fallback outside the range.
    const std::pair<int, int> shifts[] = {{-9999, 0}, {-600, 0}, {-599, 1}, {-400, 1}, {-200, 2},
                                          {-100, 3},  {-99, 4},  {-20, 4},  {-19, 5},  {0, 5},
                                          {19, 5},    {20, 6},   {99, 6},   {100, 7},  {399, 8},
                                          {400, 9},   {599, 9},  {600, 10}, {9999, 10}, {10000, 5},
                                          {-10000, 5}};
    // The bands mirror each other around segment 5: 20..99 Hz is segment 6 and -99..-20 is segment
    // 4. From 600 to 9999 the marker stays at the end, but 10000 and beyond goes back to the
    // middle.
    for (auto [hz, segment] : shifts)
        EXPECT_EQ(ShiftSegment(hz), segment) << hz;

    const std::pair<int, int> notch2000[] = {{0, 0},    {19, 0},  {20, 1},   {59, 1},
                                             {150, 4},  {379, 9}, {380, 10}, {999, 10},
                                             {1000, NoPosition}, {-1, NoPosition}};
    // Positions are 40 levels wide and centred on multiples of 40, so position 1 is 20..59 and
    // position 10 starts at 380. Levels below 0 or from 1000 on have no position.
    for (auto [level, p] : notch2000)
        EXPECT_EQ(NotchPosition(L::FT2000, level), p) << level;
    const std::pair<int, int> notch950[] = {{27, 0}, {28, 1}, {54, 1}, {55, 2}, {270, 9}, {271, 10},
                                            {1000, NoPosition}};
    // Here a position is 27 levels wide: 28..54 is position 1 and 271 begins position 10.
    for (auto [level, p] : notch950)
        EXPECT_EQ(NotchPosition(L::FT950, level), p) << level;

    const std::pair<int, int> contour2000[] = {{0, 0}, {1, 0}, {2, 1}, {15, 4}, {41, 10}, {42, 99}, {255, 99}};
    // Level 42 and above give 99, a position far past the row. ContourRow then draws a full line
    // for a dip and nothing for a peak.
    for (auto [level, p] : contour2000)
        EXPECT_EQ(ContourPosition(L::FT2000, level), p) << level;
    // Level / 2.9 rounded to the nearest.
    const std::pair<int, int> contour950[] = {{29, 10}, {4, 1}, {33, 11}, {1, 0}, {3, 1}, {7, 2}};
    // 33 / 2.9 is 11.4, so position 11, one past the last segment; the row still shows the near
    // edge of the shape there. 4 / 2.9 is 1.4 and rounds to 1.
    for (auto [level, p] : contour950)
        EXPECT_EQ(ContourPosition(L::FT950, level), p) << level;
    EXPECT_EQ(ContourPosition(L::FTDX5000, 15), NoPosition);

    const std::pair<int, int> apf[] = {{0, 1}, {5, 1}, {6, 2}, {13, 2}, {14, 3}, {255, 3}};
    // Key pitches fall into three bands, 0..5, 6..13 and 14 upwards, for segments 1 to 3.
    for (auto [pitch, q] : apf)
        EXPECT_EQ(APFPosition(pitch), q) << pitch;
}

// Turns a row into text so that a failure shows the pattern itself.
std::string Bits(const std::array<bool, DSPSegments>& row)
{
    std::string s;
    for (bool b : row)
        s += b ? '1' : '0';
    return s;
}

TEST(LCDRules, DSPRowSegments)
{
    // Dip at p = 4: a gap of three in the upper line, one in the lower.
    EXPECT_EQ(Bits(ContourRow(4, -15).Upper), "11100011111");
    EXPECT_EQ(Bits(ContourRow(4, -15).Lower), "11110111111");
    // A gain of 0 counts as a peak. It is the inverse of the dip: one segment in the upper line,
    // three in the lower.
    EXPECT_EQ(Bits(ContourRow(4, 0).Upper), "00001000000");
    EXPECT_EQ(Bits(ContourRow(4, 0).Lower), "00011100000");
    // Positions past the row.
    EXPECT_EQ(Bits(ContourRow(11, 5).Upper), "00000000000");
    // The lower line of a peak at 11 covers segments 10 to 12, of which just 10 is on the row. A
    // dip there leaves the same segment dark in the upper line.
    EXPECT_EQ(Bits(ContourRow(11, 5).Lower), "00000000001");
    EXPECT_EQ(Bits(ContourRow(11, -5).Upper), "11111111110");
    EXPECT_EQ(Bits(ContourRow(11, -5).Lower), "11111111111");
    EXPECT_EQ(Bits(ContourRow(99, -1).Upper), "11111111111");
    EXPECT_EQ(Bits(ContourRow(99, 1).Lower), "00000000000");

    // A notch lights the two neighbours of its position and leaves the position itself dark. At
    // position 0 the left neighbour falls off the row, so segment 1 is lit alone.
    EXPECT_EQ(Bits(NotchRow(3).Upper), "00101000000");
    EXPECT_EQ(Bits(NotchRow(0).Lower), "01000000000");
    EXPECT_EQ(Bits(NotchRow(NoPosition).Upper), "00000000000");

    // The block is centred on segment 5 and grows on both sides at once, so the number of lit
    // segments is odd: 3 bars light three, 6 light five, and 11 or more light the whole row.
    const std::pair<int, const char*> widths[] = {{0, "00000100000"},  {2, "00000100000"},
                                                  {3, "00001110000"},  {6, "00011111000"},
                                                  {8, "00111111100"},  {10, "01111111110"},
                                                  {11, "11111111111"}, {255, "11111111111"}};
    for (auto [bars, bits] : widths)
        EXPECT_EQ(Bits(WidthRow(bars).Upper), bits) << bars;
}

// ---------------------------------------------------------------- control

class FTxDisplayTest : public ::testing::Test {
protected:
    TFTxDisplay lcd;
    // Refers to the state held by lcd, so lcd must be declared first. It stays valid through
    // SetTransceiver, which keeps the state.
    lcd::TDisplay& d = lcd.Display();

    // Asked again on each call, because a test may change the model halfway.
    TLCDLayout L() const { return lcd.Layout(); }
    QRgb At(QPoint p) { return Shot(lcd).pixel(p); }
    // Colour of a DSP segment line or block at row y.
    QRgb Segment(int i, int y) { return lcd.Canvas().pixel(DSPRowX(L()) + 9 * i + 4, y); }
    // Reads the canvas without causing a paint. A '1' is the lit colour, '0' dim, '.' black, which
    // means not drawn at all, and '?' any other colour. The difference between '0' and '.' is what
    // tells a dimmed row from a blank one.
    std::string Row(int y, uint32_t lit)
    {
        std::string s;
        for (int i = 0; i < DSPSegments; ++i) {
            const QRgb c = Segment(i, y);
            s += c == Rgb(lit) ? '1' : c == Rgb(Dim) ? '0' : c == Rgb(Black) ? '.' : '?';
        }
        return s;
    }
};

TEST_F(FTxDisplayTest, CreatedWithTheFT2000Layout)
{
    EXPECT_EQ(lcd.size(), QSize(558, 87));
    EXPECT_EQ(lcd.Transceiver(), TTransceiver::FT2000);
    EXPECT_EQ(lcd.Layout(), TLCDLayout::FT2000);
    EXPECT_EQ(lcd.HoveredElement(), -1);
    EXPECT_FALSE(lcd.SMeterB->isHidden());
    EXPECT_EQ(lcd.SMeterB->pos(), QPoint(409, 13));
    EXPECT_EQ(lcd.SMeterB->BargraphType(), TBargraphType::btSMeterB);
    EXPECT_EQ(lcd.BargraphMeter->pos(), QPoint(224, 67));
    EXPECT_EQ(lcd.BargraphMeter->BargraphType(), TBargraphType::btBargraph);
    // Initial state: AGC off, antenna 1, attenuator off, IPO AMP1, roofing auto 3 kHz.
    EXPECT_EQ(d.ContourLevel(), 15);
    EXPECT_EQ(d.ContourGain(), -15);
    EXPECT_EQ(d.FilterWidthBars(), 16);
    EXPECT_EQ(d.NotchLevelA(), 150);
    EXPECT_EQ(d.ModeA(), TMode::mdCW);
    const QImage img = Shot(lcd);
    // The lit and dim signs here follow from the initial state without a setter having run.
    EXPECT_EQ(img.pixel(TopLeft(L(), elAnt1A)), Rgb(Lit));
    EXPECT_EQ(img.pixel(TopLeft(L(), elAnt2A)), Rgb(Dim));
    EXPECT_EQ(img.pixel(TopLeft(L(), elAttOffA)), Rgb(Lit));
    EXPECT_EQ(img.pixel(TopLeft(L(), elAmp1A)), Rgb(Lit));
    EXPECT_EQ(img.pixel(TopLeft(L(), elRfAutoA)), Rgb(Lit));
    EXPECT_EQ(img.pixel(TopLeft(L(), elRf3kA)), Rgb(Lit));
    EXPECT_EQ(img.pixel(TopLeft(L(), elAGCAutoA)), Rgb(Dim));
    EXPECT_EQ(img.pixel(TopLeft(L(), elThruA)), Rgb(Lit));
}

TEST_F(FTxDisplayTest, ModelSwitch)
{
    lcd.SMeterB->SetMeterValue(100);
    lcd.SetTransceiver(TTransceiver::FT2000); // same model: nothing happens
    EXPECT_EQ(lcd.SMeterB->MeterValue(), 100);

    // A different model with the same layout still goes through the whole switch, as the sub
    // S-meter falling back to 0 shows.
    lcd.SetTransceiver(TTransceiver::FT2000D); // re-applies the FT-2000 layout
    EXPECT_EQ(lcd.Layout(), TLCDLayout::FT2000);
    EXPECT_EQ(lcd.size(), QSize(558, 87));
    EXPECT_EQ(lcd.SMeterB->MeterValue(), 0);

    // Set before the switch, so that the sign lit in the new layout can come from the kept state
    // alone.
    d.SetAGCA(TAGC::agcFast);
    lcd.SetTransceiver(TTransceiver::FT950);
    EXPECT_EQ(lcd.Layout(), TLCDLayout::FT950);
    EXPECT_EQ(lcd.size(), QSize(565, 87));
    EXPECT_TRUE(lcd.SMeterB->isHidden());
    EXPECT_EQ(lcd.BargraphMeter->pos(), QPoint(357, 77));
    // The state survives the switch and shows in the new layout.
    EXPECT_EQ(d.AGCA(), TAGC::agcFast);
    EXPECT_EQ(At(TopLeft(L(), elAGCFastA)), Rgb(Lit));

    lcd.SetTransceiver(TTransceiver::FTDX5000);
    EXPECT_EQ(lcd.size(), QSize(472, 95));
    EXPECT_FALSE(lcd.SMeterB->isHidden());
    EXPECT_EQ(lcd.SMeterB->BargraphType(), TBargraphType::btSMeterB5K);
    EXPECT_EQ(lcd.SMeterB->pos(), QPoint(18, 58));
    EXPECT_EQ(lcd.BargraphMeter->pos(), QPoint(329, 77));

    // Going back has to undo what the other two layouts changed in the child: hidden, another type
    // and another place.
    lcd.SetTransceiver(TTransceiver::FT2000);
    EXPECT_FALSE(lcd.SMeterB->isHidden());
    EXPECT_EQ(lcd.SMeterB->BargraphType(), TBargraphType::btSMeterB);
    EXPECT_EQ(lcd.SMeterB->pos(), QPoint(409, 13));
    EXPECT_EQ(lcd.size(), QSize(558, 87));
}

TEST_F(FTxDisplayTest, ClickOnProcessorRaisesItsEvent)
{
    int processor = 0;
    lcd.OnProcessor = [&] { ++processor; };
    // The move has to come first, since the release uses the element found by the last move and
    // not its own position.
    MouseMove(lcd, {225, 5});
    EXPECT_EQ(lcd.HoveredElement(), elProc);
    EXPECT_EQ(lcd.cursor().shape(), Qt::PointingHandCursor);
    MouseButton(lcd, QEvent::MouseButtonPress, {225, 5});
    MouseButton(lcd, QEvent::MouseButtonRelease, {225, 5});
    EXPECT_EQ(processor, 1);

    MouseMove(lcd, {0, 50});
    EXPECT_EQ(lcd.HoveredElement(), -1);
    EXPECT_EQ(lcd.cursor().shape(), Qt::ArrowCursor);
    MouseButton(lcd, QEvent::MouseButtonRelease, {0, 50});
    EXPECT_EQ(processor, 1);
}

// The handlers write their names to one list. Comparing the whole list after each release catches
// a missing event, a wrong one and a second one alike.
TEST_F(FTxDisplayTest, EveryClickableElementRaisesItsOwnEvent)
{
    lcd.SetTransceiver(TTransceiver::FTDX5000); // the layout with all twelve
    std::vector<std::string> raised;
    // The inner function copies name, as the parameter is gone when log returns, and refers to the
    // list, which outlives the handlers' use.
    auto log = [&](const char* name) { return [&raised, name] { raised.push_back(name); }; };
    lcd.OnProcessor = log("Processor");
    lcd.OnMonitor = log("Monitor");
    lcd.OnKeyer = log("Keyer");
    lcd.OnBreakIn = log("BreakIn");
    lcd.OnNarrowA = log("NarrowA");
    lcd.OnNarrowB = log("NarrowB");
    lcd.OnNoiseBlankerA = log("NoiseBlankerA");
    lcd.OnNoiseBlankerB = log("NoiseBlankerB");
    lcd.OnFastA = log("FastA");
    lcd.OnFastB = log("FastB");
    lcd.OnLockA = log("LockA");
    lcd.OnLockB = log("LockB");
    const char* expected[] = {"Processor", "Monitor", "Keyer", "BreakIn", "NarrowA", "NarrowB",
                              "NoiseBlankerA", "NoiseBlankerB", "FastA", "FastB", "LockA", "LockB"};
    // Ids 0 to 11 are the elements with an event, and expected is in the same order. The right
    // button shows that any button will do.
    for (int id = 0; id <= 11; ++id) {
        raised.clear();
        MouseMove(lcd, Centre(L(), id));
        MouseButton(lcd, QEvent::MouseButtonRelease, Centre(L(), id), Qt::RightButton);
        EXPECT_EQ(raised, std::vector<std::string>{expected[id]}) << "element " << id;
    }
    // Other clickable elements raise nothing.
    raised.clear();
    // This element can be hovered but has no event of its own.
    MouseMove(lcd, Centre(L(), elWideA));
    EXPECT_EQ(lcd.HoveredElement(), elWideA);
    MouseButton(lcd, QEvent::MouseButtonRelease, Centre(L(), elWideA));
    EXPECT_TRUE(raised.empty());
}

// A press does not bind the click to its element: pressing on one sign and letting go over another
// raises the second.
TEST_F(FTxDisplayTest, ReleaseRaisesTheElementOfTheLastMove)
{
    int processor = 0, monitor = 0;
    lcd.OnProcessor = [&] { ++processor; };
    lcd.OnMonitor = [&] { ++monitor; };
    MouseMove(lcd, Centre(L(), elProc));
    MouseButton(lcd, QEvent::MouseButtonPress, Centre(L(), elProc));
    MouseMove(lcd, Centre(L(), elMoni));
    MouseButton(lcd, QEvent::MouseButtonRelease, Centre(L(), elMoni));
    EXPECT_EQ(processor, 0);
    EXPECT_EQ(monitor, 1);
    // Unassigned events are dispatched and do nothing.
    lcd.OnMonitor = nullptr;
    MouseButton(lcd, QEvent::MouseButtonRelease, Centre(L(), elMoni));
}

// The first LCD never gets a move, so its hovered element stays -1 and the release raises nothing,
// although the other LCD is hovering over its processor sign.
TEST_F(FTxDisplayTest, LayoutAndHoverBelongToEachInstance)
{
    TFTxDisplay other;
    other.SetTransceiver(TTransceiver::FTDX5000);
    MouseMove(other, {385, 5});
    EXPECT_EQ(lcd.Layout(), TLCDLayout::FT2000);
    EXPECT_EQ(lcd.HoveredElement(), -1);
    EXPECT_EQ(other.HoveredElement(), elProc);
    int processor = 0;
    lcd.OnProcessor = [&] { ++processor; };
    MouseButton(lcd, QEvent::MouseButtonRelease, {385, 5});
    EXPECT_EQ(processor, 0);
}

TEST_F(FTxDisplayTest, ShiftAndWidthRows)
{
    // Brings the canvas up to date first, so that what Row reads afterwards is what the setters
    // drew.
    Shot(lcd);
    // 250 Hz lies in the band of segment 8, and 10000 is out of range and shows as the middle
    // segment 5.
    const std::pair<int, const char*> shifts[] = {{600, "00000000001"}, {-600, "10000000000"},
                                                  {19, "00000100000"},  {-19, "00000100000"},
                                                  {10000, "00000100000"}, {250, "00000000100"}};
    for (auto [hz, row] : shifts) {
        d.SetIFShift(hz);
        EXPECT_EQ(Row(82, Lit), row) << hz;
    }
    d.SetFilterWidthBars(10);
    EXPECT_EQ(Row(73, Lit), "01111111110");
    d.SetFilterWidthBars(11);
    EXPECT_EQ(Row(73, Lit), "11111111111");
    d.SetFilterWidthBars(1);
    EXPECT_EQ(Row(73, Lit), "00000100000");
    // Blocks are two rows high.
    EXPECT_EQ(lcd.Canvas().pixel(DSPRowX(L()) + 45, 74), Rgb(Lit));
    EXPECT_EQ(lcd.Canvas().pixel(DSPRowX(L()) + 45, 75), Rgb(Black));
}

TEST_F(FTxDisplayTest, ContourDipOnTheFT2000)
{
    Shot(lcd);
    // Level 15 is position 4 on the FT-2000 and the negative gain makes it a dip. Row 55 between
    // the two lines must stay black.
    d.SetContour(TContour::conOn); // level 15, gain -15: a dip at segment 4
    EXPECT_EQ(Row(54, Lit), "11100011111");
    EXPECT_EQ(Row(56, Lit), "11110111111");
    EXPECT_EQ(Row(55, Lit), "...........");
    d.SetContourGain(0); // a peak
    EXPECT_EQ(Row(54, Lit), "00001000000");
    EXPECT_EQ(Row(56, Lit), "00011100000");
}

TEST_F(FTxDisplayTest, ContourPastTheRowOnTheFT950)
{
    lcd.SetTransceiver(TTransceiver::FT950);
    Shot(lcd);
    // 33 / 2.9 rounds to 11, one past the last segment, so just the edge of the shape is visible.
    d.SetContourLevel(33); // position 11
    d.SetContourGain(4);
    d.SetContour(TContour::conOn);
    EXPECT_EQ(Row(54, Lit), "00000000000");
    EXPECT_EQ(Row(56, Lit), "00000000001");
    d.SetContourGain(-4);
    EXPECT_EQ(Row(54, Lit), "11111111110");
    EXPECT_EQ(Row(56, Lit), "11111111111");
}

// Switching off overdraws the lines in the dim colour, and an ordinary paint leaves them there. A
// full redraw after Invalidate() starts from an empty row and does not draw the contour while it
// is off.
TEST_F(FTxDisplayTest, ContourSwitchedOffIsDimUntilTheNextFullRedraw)
{
    Shot(lcd);
    d.SetContour(TContour::conOn);
    d.SetContour(TContour::conOff);
    EXPECT_EQ(Row(54, Lit), "00000000000");
    EXPECT_EQ(Row(56, Lit), "00000000000");
    EXPECT_EQ(Shot(lcd).pixel(DSPRowX(L()) + 4, 54), Rgb(Dim));
    lcd.Invalidate();
    Shot(lcd);
    EXPECT_EQ(Row(54, Lit), "...........");
    EXPECT_EQ(Row(56, Lit), "...........");

    // A gain change while off dims the row again and draws nothing lit.
    d.SetContourGain(3);
    EXPECT_EQ(Row(54, Lit), "00000000000");
    EXPECT_EQ(Row(56, Lit), "00000000000");
}

TEST_F(FTxDisplayTest, APFSignDrawsOnlyItsLitLines)
{
    // Pitch 7 lies in the band 6..13, which gives segment 2.
    d.SetKeyPitch(7); // centre segment 2
    Shot(lcd);
    d.SetContour(TContour::conAPF);
    // The setter draws the whole row, with the unlit segments in dim. The full redraw further down
    // draws just the lit ones, so the dim segments are gone afterwards.
    EXPECT_EQ(Row(54, Lit), "00100000000");
    EXPECT_EQ(Row(56, Lit), "01110000000");
    lcd.Invalidate();
    Shot(lcd);
    EXPECT_EQ(Row(54, Lit), "..1........");
    EXPECT_EQ(Row(56, Lit), ".111.......");
    d.SetKeyPitch(14); // repaints everything: the sign moves to segment 3
    Shot(lcd);
    EXPECT_EQ(Row(54, Lit), "...1.......");
}

TEST_F(FTxDisplayTest, NotchRowShowsOnlyWhileTheNotchIsOn)
{
    Shot(lcd);
    // The level is stored while the notch is off, but nothing may be drawn until it is switched
    // on.
    d.SetNotchLevelA(200); // position 5, notch still off
    EXPECT_EQ(Row(63, Lit), "...........");
    d.SetNotchA(true);
    Shot(lcd);
    EXPECT_EQ(Row(63, Lit), "00001010000");
    EXPECT_EQ(Row(65, Lit), "00001010000");
    // 1000 has no position, so the row is dimmed and not cleared.
    d.SetNotchLevelA(1000);
    EXPECT_EQ(Row(63, Lit), "00000000000");
    d.SetNotchA(false);
    Shot(lcd);
    // Unlike the contour, switching the notch off clears its row at the next paint without a call
    // to Invalidate().
    EXPECT_EQ(Row(63, Lit), "...........");
}

TEST_F(FTxDisplayTest, TheFTDX5000HasNoDSPRowsAndTheFT2000NoMainMode)
{
    lcd.SetTransceiver(TTransceiver::FTDX5000);
    Shot(lcd);
    // A separate copy of the pixels, kept to compare with the canvas after the setters have run.
    QImage before = lcd.Canvas().copy();
    d.SetIFShift(600);
    d.SetFilterWidthBars(2);
    d.SetContour(TContour::conOn);
    d.SetNotchA(true);
    Shot(lcd);
    // The layout has no DSP rows, so these settings change the state but not a single pixel.
    EXPECT_EQ(lcd.Canvas(), before);

    lcd.SetTransceiver(TTransceiver::FT2000);
    Shot(lcd);
    before = lcd.Canvas().copy();
    // The FT-2000 layout has no mode signs for the main receiver, so the setter must draw nothing,
    // either here or over other signs.
    d.SetModeA(TMode::mdAM);
    EXPECT_EQ(lcd.Canvas(), before);
}

TEST_F(FTxDisplayTest, ValuesOutsideAnEnumerationLightNothing)
{
    // The state takes the number as it is; the rules then find no sign for it, so the group stays
    // dim and no contour row appears.
    d.SetAGCA(static_cast<TAGC>(99));
    d.SetContour(static_cast<TContour>(7));
    const QImage img = Shot(lcd);
    for (int id : {elAGCAutoA, elAGCFastA, elAGCMidA, elAGCSlowA})
        EXPECT_EQ(img.pixel(TopLeft(L(), id)), Rgb(Dim)) << id;
    EXPECT_EQ(Row(54, Lit), "...........");
}

TEST_F(FTxDisplayTest, MicroTunePictogramAndText)
{
    // Both settings are needed: the type selects the micro tune sign and the state lights it.
    d.SetVRFTypeA(TVRFType::vrfuTuneTypeOn);
    d.SetVRFStateA(TVRFState::vrfStateOn);
    // FT-2000: the pictogram's "T" bar starts where the font's "T" would not.
    QImage img = Shot(lcd);
    EXPECT_EQ(img.pixel(59, 25), Rgb(Lit));
    EXPECT_EQ(img.pixel(66, 26), Rgb(Black));
    EXPECT_EQ(img.pixel(60, 31), Rgb(Black)); // the µ's descender
    // FT DX 5000: the text "u-T" in the stroke font, descender included.
    lcd.SetTransceiver(TTransceiver::FTDX5000);
    img = Shot(lcd);
    EXPECT_EQ(img.pixel(70, 31), Rgb(Lit));
    EXPECT_EQ(img.pixel(70, 27), Rgb(Lit));
}

TEST_F(FTxDisplayTest, TextIndicatorsOfTheFTDX5000)
{
    lcd.SetTransceiver(TTransceiver::FTDX5000);
    Shot(lcd);
    // "1" at (22, 13) with offset 1: its stem foot is at (24, 17).
    EXPECT_EQ(lcd.Canvas().pixel(24, 17), Rgb(Lit));
    d.SetAntennaA(TAntenna::ant3);
    EXPECT_EQ(lcd.Canvas().pixel(24, 17), Rgb(Dim));
    EXPECT_EQ(lcd.Canvas().pixel(22, 29), Rgb(Lit)); // "3" at (22, 29)
    // The sub receiver's antenna "4" at (22, 86).
    d.SetAntennaB(TAntenna::ant4);
    EXPECT_EQ(lcd.Canvas().pixel(25, 89), Rgb(Lit));
}

TEST_F(FTxDisplayTest, SubSMeterFollowsTheStateExceptOnTheFT950)
{
    d.SetSMeterValueB(300);
    // The meter takes just the low byte of the value: 300 - 256 = 44.
    EXPECT_EQ(lcd.SMeterB->MeterValue(), 44);
    lcd.SetTransceiver(TTransceiver::FT950);
    EXPECT_EQ(lcd.SMeterB->MeterValue(), 0);
    d.SetSMeterValueB(200);
    EXPECT_EQ(d.SMeterValueB(), 200);
    // The value is stored in the state but not passed on to the hidden meter, which stays at the 0
    // set by the model switch.
    EXPECT_EQ(lcd.SMeterB->MeterValue(), 0);
    lcd.SetTransceiver(TTransceiver::FTDX5000);
    d.SetSMeterValueB(138);
    EXPECT_EQ(lcd.SMeterB->Bars(), 19);
}

TEST_F(FTxDisplayTest, SettersRedrawOnlyTheirGroupAndOnlyOnAChange)
{
    lcd.show();
    // Runs the first paints before the spies are attached, so that their lists start empty.
    QCoreApplication::processEvents();
    PaintSpy lcdPaints(lcd);
    PaintSpy barPaints(*lcd.BargraphMeter);

    // AGC is off from the start, so this is no change and must not ask for a paint.
    d.SetAGCA(TAGC::agcOff); // the stored value
    QCoreApplication::processEvents();
    EXPECT_TRUE(lcdPaints.Rects.empty());

    d.SetAGCA(TAGC::agcMid);
    QCoreApplication::processEvents();
    ASSERT_FALSE(lcdPaints.Rects.empty());
    // The update must stay inside the AGC group; a larger area would mean that the setter redraws
    // more than its own signs.
    EXPECT_TRUE(QRect(156, 11, 25, 34).contains(lcdPaints.Rects.back()));

    lcdPaints.Rects.clear();
    // A new key pitch repaints the whole LCD, unlike the AGC setter above.
    d.SetKeyPitch(9);
    QCoreApplication::processEvents();
    ASSERT_FALSE(lcdPaints.Rects.empty());
    EXPECT_EQ(lcdPaints.Rects.back(), lcd.rect());

    d.SetBargraph("105");
    QCoreApplication::processEvents();
    // The same text again must not paint the bar graph a second time.
    d.SetBargraph("105");
    QCoreApplication::processEvents();
    EXPECT_EQ(barPaints.Rects.size(), 1u);
    // "105" lights segment 5, which starts at 4 * 4 = 16.
    EXPECT_EQ(Shot(lcd).pixel(lcd.BargraphMeter->pos() + QPoint(16, 1)), Rgb(Lit));
    lcd.hide();
}

TEST_F(FTxDisplayTest, FT2000SubAGCIsFramedAndTheFT950ShowsCWAsUSBAndCW)
{
    // Auto fast lights two signs, auto and fast. On this layout the sub AGC signs are frames, so
    // the colour is on their outline and the inside stays black.
    d.SetAGCB(TAGC::agcAutoFast);
    QImage img = Shot(lcd);
    EXPECT_EQ(img.pixel(432, 69), Rgb(Grey));     // "AGC" label, always lit
    EXPECT_EQ(img.pixel(453, 68), Rgb(Grey));     // "A" frame
    EXPECT_EQ(img.pixel(464, 72), Rgb(Grey));     // "F" frame, left side
    EXPECT_EQ(img.pixel(475, 68), Rgb(Dim));      // "M" frame
    EXPECT_EQ(img.pixel(458, 72), Rgb(Black));    // inside a frame

    lcd.SetTransceiver(TTransceiver::FT950); // ModeA is mdCW from the start
    img = Shot(lcd);
    // CW lights the second and third sign, USB and CW; the other five stay dim.
    const int lit[] = {0, 1, 1, 0, 0, 0, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(img.pixel(TopLeft(L(), elLSBA + i)), Rgb(lit[i] ? Legend : Dim)) << i;
}

// A setter lights its element in the colour its layout gives, and only then.
TEST_F(FTxDisplayTest, FilledIndicatorsLightInTheirColours)
{
    struct Case {
        TTransceiver model;
        int id;
        uint32_t colour;
        // The one setter call that should light the element, on a state that is otherwise initial.
        std::function<void(lcd::TDisplay&)> set;
    };
    using M = TTransceiver;
    const Case cases[] = {
        {M::FT2000, elProc, Red, [](auto& s) { s.SetProcessor(true); }},
        {M::FT2000, elMoni, Red, [](auto& s) { s.SetMonitor(true); }},
        {M::FT2000, elKeyer, Red, [](auto& s) { s.SetKeyer(true); }},
        {M::FT2000, elBkIn, Red, [](auto& s) { s.SetBreakIn(true); }},
        {M::FT2000, elTuner, Red, [](auto& s) { s.SetAntennaTuner(TAntennaTuner::atStart); }},
        {M::FT2000, elTXA, Red, [](auto& s) { s.SetTXSetA(true); }},
        {M::FT2000, elTXB, Red, [](auto& s) { s.SetTXSetB(true); }},
        {M::FT2000, elBusyA, Lit, [](auto& s) { s.SetBusyA(true); }},
        {M::FT2000, elBusyB, Lit, [](auto& s) { s.SetBusyB(true); }},
        {M::FT2000, elClar, Lit, [](auto& s) { s.SetClarifier(true); }},
        {M::FT950, elClar, Red, [](auto& s) { s.SetClarifier(true); }},
        {M::FT2000, elMR, Lit, [](auto& s) { s.SetVFOMemoryMode(TVFOMemoryMode::vmMemoryMode); }},
        {M::FT950, elMT, Red, [](auto& s) { s.SetVFOMemoryMode(TVFOMemoryMode::vmMemoryTune); }},
        {M::FT2000, elDNF, Legend, [](auto& s) { s.SetDNF(true); }},
        {M::FT950, elDNR, Legend, [](auto& s) { s.SetDNR(true); }},
        {M::FT2000, elFastA, Legend, [](auto& s) { s.SetFastStepA(true); }},
        {M::FT2000, elFastB, Grey, [](auto& s) { s.SetFastStepB(true); }},
        {M::FT2000, elLockA, Legend, [](auto& s) { s.SetLockA(true); }},
        {M::FTDX5000, elLockB, Grey, [](auto& s) { s.SetLockB(true); }},
        {M::FT2000, elNarrowA, Lit, [](auto& s) { s.SetNarrowA(true); }},
        {M::FT2000, elNarrowB, Grey, [](auto& s) { s.SetNarrowB(true); }},
        {M::FT2000, elNBA, Lit, [](auto& s) { s.SetNoiseBlankerA(TNoiseBlanker::nbOn); }},
        {M::FTDX5000, elWideA, Lit, [](auto& s) { s.SetNoiseBlankerA(TNoiseBlanker::nbWide); }},
        {M::FTDX5000, elWideB, Grey, [](auto& s) { s.SetNoiseBlankerB(TNoiseBlanker::nbWide); }},
        {M::FT2000, elNBB, Grey, [](auto& s) { s.SetNoiseBlankerB(TNoiseBlanker::nbOn); }},
        {M::FT2000, elClassA, Red, [](auto& s) { s.SetRIClassA(true); }},
        {M::FT950, elHiSWR, Red, [](auto& s) { s.SetRIHiSWR(true); }},
        {M::FTDX5000, elMicEq, Red, [](auto& s) { s.SetRIMicEq(true); }},
        {M::FT2000, elPlay, Red, [](auto& s) { s.SetRIPlay(true); }},
        {M::FT950, elRec, Red, [](auto& s) { s.SetRIRec(true); }},
        {M::FT2000, elAntRX2000, Lit, [](auto& s) { s.SetAntennaRX(true); }},
        {M::FT950, elAnt2A, Lit, [](auto& s) { s.SetAntennaA(TAntenna::ant2); }},
        {M::FT2000, elAtt12A, Lit, [](auto& s) { s.SetAttenuatorA(TAttenuator::att12dB); }},
        {M::FT2000, elIPO1A, Lit, [](auto& s) { s.SetIPOA(TIPO::ipo1); }},
        {M::FT950, elRf15kA, Lit, [](auto& s) { s.SetRoofingFilterA(TRoofingFilter::rflt15kHz); }},
        {M::FT2000, elAGCSlowA, Lit, [](auto& s) { s.SetAGCA(TAGC::agcSlow); }},
        {M::FT2000, elVRFA, Lit, [](auto& s) { s.SetVRFStateA(TVRFState::vrfStateOn); }},
        {M::FT950, elLSBA, Legend, [](auto& s) { s.SetModeA(TMode::mdLSB); }},
        {M::FTDX5000, elLSBA + 6, Legend, [](auto& s) { s.SetModeA(TMode::mdPKT_U); }},
        {M::FT2000, elLSBB + 3, Grey, [](auto& s) { s.SetModeB(TMode::mdAM); }},
        {M::FTDX5000, elLSBB + 5, Grey, [](auto& s) { s.SetModeB(TMode::mdFSK); }},
    };
    for (const Case& c : cases) {
        // A new display for each case, hiding the fixture's, so that no earlier setter can have
        // lit the element.
        TFTxDisplay lcd;
        lcd.SetTransceiver(c.model);
        const QPoint p = TopLeft(lcd.Layout(), c.id);
        // Proves that the element is dim beforehand and also gets the canvas drawn, so that the
        // setter has something to draw on.
        EXPECT_EQ(Shot(lcd).pixel(p), Rgb(Dim)) << "element " << c.id;
        c.set(lcd.Display());
        // Reads the canvas without a paint in between, so the colour must come from the setter.
        // The full redraw below has to arrive at the same colour from the stored state.
        EXPECT_EQ(lcd.Canvas().pixel(p), Rgb(c.colour)) << "element " << c.id << " at once";
        lcd.Invalidate();
        EXPECT_EQ(Shot(lcd).pixel(p), Rgb(c.colour)) << "element " << c.id << " after a full redraw";
    }
}

} // namespace

namespace {

// Sets many values at once, each through its own setter, so the picture must be right after a long
// run of partial redraws. The monitor is left alone on purpose of contrast: its sign has to stay
// dim. Settings that a model does not show are still stored in the state.
void SetBusyRadio(lcd::TDisplay& s)
{
    s.SetAGCA(TAGC::agcAutoFast);
    s.SetAGCB(TAGC::agcSlow);
    s.SetAntennaA(TAntenna::ant2);
    s.SetAntennaB(TAntenna::ant3);
    s.SetAntennaRX(true);
    s.SetAntennaTuner(TAntennaTuner::atOn);
    s.SetAttenuatorA(TAttenuator::att6dB);
    s.SetAttenuatorB(TAttenuator::att18dB);
    s.SetBargraph("206");
    s.SetBusyA(true);
    s.SetClarifier(true);
    s.SetContour(TContour::conOn);
    s.SetContourGain(5);
    s.SetContourLevel(20);
    s.SetDNR(true);
    s.SetFastStepA(true);
    s.SetFilterWidthBars(8);
    s.SetIFShift(250);
    s.SetIPOA(TIPO::ipoAmp2);
    s.SetIPOB(TIPO::ipo1);
    s.SetKeyer(true);
    s.SetLockB(true);
    s.SetNotchA(true);
    s.SetNotchLevelA(200);
    s.SetModeA(TMode::mdPKT_U);
    s.SetModeB(TMode::mdCW_R);
    s.SetNarrowA(true);
    s.SetNoiseBlankerA(TNoiseBlanker::nbWide);
    s.SetNoiseBlankerB(TNoiseBlanker::nbOn);
    s.SetProcessor(true);
    s.SetRIHiSWR(true);
    s.SetRIRec(true);
    s.SetRoofingFilterA(TRoofingFilter::rfltAuto600Hz);
    s.SetRoofingFilterB(TRoofingFilter::rflt6kHz);
    s.SetSMeterValueB(150);
    s.SetTXSetA(true);
    s.SetVFOMemoryMode(TVFOMemoryMode::vmMemoryMode);
    s.SetVRFStateA(TVRFState::vrfStateOn);
    s.SetVRFTypeA(TVRFType::vrfuTuneTypeOn);
    s.SetVRFStateB(TVRFState::vrfStateOff);
}

TEST(FTxDisplayRender, EachLayoutShowsAFullRadioState)
{
    struct Case {
        TTransceiver model;
        const char* file;
    };
    // Three models are enough to cover the three layouts, as the FT-2000D shares that of the
    // FT-2000.
    for (const Case& c : {Case{TTransceiver::FT2000, "lcd-ft2000.png"},
                          Case{TTransceiver::FT950, "lcd-ft950.png"},
                          Case{TTransceiver::FTDX5000, "lcd-ftdx5000.png"}}) {
        TFTxDisplay lcd;
        lcd.SetTransceiver(c.model);
        SetBusyRadio(lcd.Display());
        const QImage img = Shot(lcd);
        // Saved before the checks, so the picture is there to look at even when one of them fails.
        SaveArtifact(img, c.file);
        const TLCDLayout l = lcd.Layout();
        SCOPED_TRACE(c.file);
        EXPECT_EQ(img.pixel(TopLeft(l, elProc)), Rgb(Red));
        EXPECT_EQ(img.pixel(TopLeft(l, elMoni)), Rgb(Dim));
        EXPECT_EQ(img.pixel(TopLeft(l, elTXA)), Rgb(Red));
        EXPECT_EQ(img.pixel(TopLeft(l, elBusyA)), Rgb(Lit));
        EXPECT_EQ(img.pixel(TopLeft(l, elNarrowA)), Rgb(Lit));
        // The bar graph child: "206" lights segment 11 red.
        const QPoint bar = lcd.BargraphMeter->pos();
        // Segment 11 starts at 4 * 10 = 40 and its left neighbour, segment 10, at 36.
        EXPECT_EQ(img.pixel(bar + QPoint(40, 2)), Rgb(0x0000FF));
        EXPECT_EQ(img.pixel(bar + QPoint(36, 2)), Rgb(Lit));
        // The FT-950 is left out because its sub S-meter is hidden.
        if (c.model != TTransceiver::FT950) {
            // 150 on the sub S-meter: 20 bars, the first grey-white.
            const QPoint s = lcd.SMeterB->pos();
            EXPECT_EQ(lcd.SMeterB->Bars(), 20);
            EXPECT_EQ(img.pixel(s), Rgb(0xD1D1D1));
            // Bar 20 starts at 4 * 19 = 76. It lies above bar 18, the last in the normal colour,
            // so it is red.
            EXPECT_EQ(img.pixel(s + QPoint(4 * 19, 0)), Rgb(0x0000FF));
        }
    }
}

} // namespace
