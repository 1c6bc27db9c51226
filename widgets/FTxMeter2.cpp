/*
 * Draws a radio's meter as a widget, either as two rows of bar segments or as an analog face with
 * a needle. The scales are painted by code, registered by name and loaded into four slots (upper,
 * lower, legend, analog face) as the radio, the meter switch or the transmit state changes.
 * Readings enter through SetSMeterValue and SetMeterValue: in digital mode they become bar counts,
 * in analog mode the latest one moves the needle. Render builds the picture from the stored state
 * and paintEvent copies it to the widget. A click toggles the shown state and raises OnShow.
 */
#include "widgets/FTxMeter2.h"

#include "widgets/BitmapCatalogue.h"
#include "widgets/Colors.h"
#include "widgets/LCDCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace widgets {
namespace {

// Greys with three equal colour bytes, so they read the same in either channel order.
constexpr uint32_t kUnlit = 0x00212121;
constexpr uint32_t kLit = 0x00D1D1D1;
constexpr uint32_t kScaleText = 0x00686868;

// Lowest reading of each S-meter bar count.
constexpr std::array<uint8_t, 32> kSMeterFrom{0,   5,   9,   13,  21,  29,  37,  45,  53,  59,  63,
                                              68,  76,  83,  91,  98,  108, 117, 125, 135, 145, 155,
                                              165, 175, 185, 195, 204, 213, 223, 233, 244, 253};
// SMeterBars stops at the first entry above the reading, so an entry out of order would end its
// walk early or make a bar count unreachable. A list left too short is caught as well, since the
// missing entries become 0.
static_assert([] {
    for (size_t i = 1; i < kSMeterFrom.size(); ++i)
        if (kSMeterFrom[i] <= kSMeterFrom[i - 1])
            return false;
    return true;
}(), "the S-meter steps rise");

// The segment under bar count n: its centre x at offset 0.
double SegmentCentre(double bars) { return 17 + (bars - 1) * 4 + 1; }

// Bars goes through SegmentCentre: 1 gives x = 18 and 31 gives x = 138, so a mark stands over the
// segment that lights at that count.
struct TMark {
    double Bars; // position as a bar count
    const char* Text;
    bool Red;
};

// Tick marks and numbers over the bar positions; the text above the ticks
// when `above`, else below them.
void PaintScale(QPainter& p, QSize size, const char* name, std::initializer_list<TMark> marks, int pixel)
{
    p.fillRect(QRect(QPoint(0, 0), size), Qt::black);
    QFont f = MapFontPixels(QStringLiteral("Small Fonts"), pixel);
    p.setFont(f);
    const QFontMetrics fm(f);
    // The height alone picks the layout. At 16 pixels the ticks fill rows 12 to 15 with the text
    // baseline at 11; at 9 pixels the ticks fill rows 0 to 2 and the baseline is the bottom edge.
    const bool tall = size.height() >= 14;
    const int tickTop = tall ? size.height() - 4 : 0;
    const int tickBottom = tall ? size.height() - 1 : 2;
    const int textBase = tall ? tickTop - 1 : size.height();
    p.setPen(FromBGR(0x00A0A0A0));
    p.drawText(1, textBase, QLatin1String(name));
    for (const TMark& m : marks) {
        const double x = SegmentCentre(m.Bars);
        const QColor c = m.Red ? FromBGR(clRed) : FromBGR(0x00D0D0D0);
        p.setPen(c);
        p.drawLine(QPointF(x, tickTop), QPointF(x, tickBottom));
        // Decoded as UTF-8, not Latin-1 like the name, because the infinity sign of the SWR scale
        // does not exist in Latin-1.
        const QString text = QString::fromUtf8(m.Text);
        const int w = fm.horizontalAdvance(text);
        // Centres the number on its tick but keeps it one pixel off the right edge. On a 155-pixel
        // scale a 40-pixel text at x = 138 starts at 114 instead of 118. The left side has no such
        // limit.
        p.drawText(QPointF(std::min(x - w / 2.0, size.width() - w - 1.0), textBase), text);
    }
}

void PaintLegend(QPainter& p, QSize size, const char* text)
{
    p.fillRect(QRect(QPoint(0, 0), size), Qt::black);
    QFont f = MapFontPixels(QStringLiteral("Small Fonts"), 6);
    p.setFont(f);
    p.setPen(FromBGR(0x00A0A0A0));
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, QLatin1String(text));
}

// An analog meter face: an illuminated scale arc along the needle's sweep,
// with the S-meter numbers above and the power scale below.
void PaintAnalog(QPainter& p, QSize size)
{
    const int w = size.width(), h = size.height();
    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0, QColor(250, 214, 140));
    bg.setColorAt(1, QColor(214, 160, 80));
    p.fillRect(QRect(QPoint(0, 0), size), bg);
    // Polar meter units to pixels, through the same mapping as the needle, so arc, ticks and
    // needle agree on a face of any size.
    auto at = [&](double radius, float angle) {
        return QPointF(MeterUnitToPixel(radius * std::cos(angle), radius * std::sin(angle), w, h));
    };
    QPainterPath arc;
    const float a0 = MeterNeedleAngle(0), a1 = MeterNeedleAngle(255);
    // Forty straight pieces approximate the curve. The angle falls from a0 to a1, so the arc is
    // drawn from left to right.
    for (int i = 0; i <= 40; ++i) {
        const float a = a0 + (a1 - a0) * float(i) / 40.0f;
        if (i == 0)
            arc.moveTo(at(74, a));
        else
            arc.lineTo(at(74, a));
    }
    p.setPen(QPen(QColor(30, 30, 30), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    QFont f = MapFontPixels(QStringLiteral("Small Fonts"), 8);
    p.setFont(f);
    struct TFaceMark {
        uint8_t Value;
        const char* Text;
        bool Red;
    };
    const TFaceMark marks[] = {{0, "S", false},  {17, "1", false},   {45, "3", false},   {68, "5", false},
                               {98, "7", false}, {130, "9", false},  {175, "+20", true}, {215, "+40", true},
                               {255, "+60", true}};
    // Values are raw readings, placed by the needle's own angle function: a mark sits exactly
    // where the needle points for that reading. Changing MeterNeedleAngle moves both together.
    for (const TFaceMark& m : marks) {
        const float a = MeterNeedleAngle(m.Value);
        p.setPen(QPen(m.Red ? QColor(200, 20, 20) : QColor(30, 30, 30), 1.2));
        p.drawLine(at(74, a), at(79, a));
        QRectF box(0, 0, 22, 10);
        box.moveCenter(at(86, a));
        // Keeps the outer labels on the face. At 155 pixels wide the "S" is centred at x = 7, so
        // its 22-pixel box would start at -4 and is moved to 0.
        box.moveLeft(std::clamp(box.left(), 0.0, w - box.width()));
        p.drawText(box, Qt::AlignCenter, QLatin1String(m.Text));
    }
    p.setPen(QColor(60, 60, 60));
    p.drawText(QRectF(0, h - 12, w, 11), Qt::AlignCenter, QStringLiteral("S  PO"));
}

} // namespace

// Has to run before a name is looked up. The constructor calls it each time, and the flag makes
// later calls return at once.
void RegisterMeterBitmaps()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // A scale is 155 wide, so with the offset of 12 it ends at 167, inside the 180-pixel FTDX5000
    // widget. The legend's 17 pixels end where the first segment begins.
    const QSize scale(155, 9), legend(17, 6);
    TBitmapCatalogue::Register("FT950_METER_1_SMETER", QSize(155, 16), [](QPainter& p, QSize s) {
        PaintScale(p, s, "S",
                   {{2, "1", false}, {6, "3", false}, {10, "5", false}, {14, "7", false}, {19, "9", false},
                    {24, "+20", true}, {28, "40", true}, {31, "60", true}},
                   8);
    });
    TBitmapCatalogue::Register("FT950_METER_3_COMP", scale, [](QPainter& p, QSize s) {
        PaintScale(p, s, "", {{1, "0", false}, {8, "5", false}, {16, "10", false}, {23, "15", false}, {31, "20", true}}, 7);
    });
    // Empty texts leave bare ticks. The scale carries its own name, so this meter needs no legend
    // bitmap; the same holds for PO and VDD.
    TBitmapCatalogue::Register("FT950_METER_4_ALC", scale, [](QPainter& p, QSize s) {
        PaintScale(p, s, "ALC", {{1, "", false}, {16, "", false}, {31, "", true}}, 7);
    });
    TBitmapCatalogue::Register("FT950_METER_5_PO", scale, [](QPainter& p, QSize s) {
        PaintScale(p, s, "PO", {{1, "0", false}, {10, "25", false}, {16, "50", false}, {31, "100", false}}, 7);
    });
    TBitmapCatalogue::Register("FT950_METER_5_PO_FT2000", scale, [](QPainter& p, QSize s) {
        PaintScale(p, s, "PO", {{1, "0", false}, {10, "25", false}, {16, "50", false}, {31, "100", false}}, 7);
    });
    TBitmapCatalogue::Register("FTDX5000_METER_PO", scale, [](QPainter& p, QSize s) {
        PaintScale(p, s, "PO", {{1, "0", false}, {8, "50", false}, {16, "100", false}, {31, "200", false}}, 7);
    });
    TBitmapCatalogue::Register("FT950_METER_6_SWR", scale, [](QPainter& p, QSize s) {
        PaintScale(p, s, "", {{1, "1", false}, {8, "1.5", false}, {14, "2", false}, {21, "3", true}, {31, "\u221e", true}}, 7);
    });
    TBitmapCatalogue::Register("FT950_METER_7_ID", scale, [](QPainter& p, QSize s) {
        PaintScale(p, s, "", {{1, "0", false}, {10, "5", false}, {20, "10", false}, {31, "15", false}}, 7);
    });
    TBitmapCatalogue::Register("FT950_METER_7_ID_FT2000", scale, [](QPainter& p, QSize s) {
        PaintScale(p, s, "", {{1, "0", false}, {8, "5", false}, {16, "10", false}, {23, "15", false}, {31, "20", false}}, 7);
    });
    TBitmapCatalogue::Register("FT950_METER_8_VDD", scale, [](QPainter& p, QSize s) {
        PaintScale(p, s, "VDD", {{16, "", false}, {25, "13.8", false}, {31, "", false}}, 7);
    });
    TBitmapCatalogue::Register("FT950_METER_3_COMP_2", legend, [](QPainter& p, QSize s) { PaintLegend(p, s, "COMP"); });
    TBitmapCatalogue::Register("FT950_METER_6_SWR_2", legend, [](QPainter& p, QSize s) { PaintLegend(p, s, "SWR"); });
    TBitmapCatalogue::Register("FT950_METER_7_ID_2", legend, [](QPainter& p, QSize s) { PaintLegend(p, s, "ID"); });
    // The face is drawn unscaled at the origin while the needle is computed from the widget's
    // size, so these sizes must match the ones passed to resize for the same radio.
    TBitmapCatalogue::Register("FT2000_METER", QSize(155, 85), PaintAnalog);
    TBitmapCatalogue::Register("FTDX5000_METER", QSize(180, 68), PaintAnalog);
}

// Walks up the table while the next threshold is reached: a reading of 100 passes 98 but not 108
// and gives 15 bars. The bound is tested first, so 255 stops at 31 without reading past the end.
uint8_t SMeterBars(uint8_t reading)
{
    uint8_t bars = 0;
    while (bars + 1 < int(kSMeterFrom.size()) && reading >= kSMeterFrom[bars + 1])
        ++bars;
    return bars;
}

// Scales 0 to 255 onto the 31 segments, rounding to nearest with ties to even in the default mode:
// 128 gives 15.5, hence 16. VDD is stretched by 1.24, which puts readings 164 to 169 on bar 25,
// under the 13.8 mark. From 210 upwards VDD yields more than 31, up to 38; the drawing loop then
// simply lights the whole row.
uint8_t TransmitMeterBars(uint8_t reading, TMeterSwitch meterSwitch)
{
    const double scale = meterSwitch == TMeterSwitch::mtVDD ? 31.0 * 1.24 : 31.0;
    return uint8_t(std::nearbyint(reading * scale / 256.0));
}

// Radians, counted anticlockwise from the right: 0 gives 2.13 (left), about 120 is upright and 255
// gives about 0.94 (right). The angle falls as the reading rises.
float MeterNeedleAngle(uint8_t value)
{
    return ((255.0f - 1.12f * float(value)) / 255.0f) * 1.065f + 1.065f;
}

// Units run from -50 to 50 across the width and from 20 to 100 up the height, with y flipped for
// the screen. The needle's pivot (0, 0) therefore lies below the picture. At 155 by 85, (0, 100)
// becomes (78, 0).
QPoint MeterUnitToPixel(double x, double y, int32_t w, int32_t h)
{
    return QPoint(int(std::nearbyint(w * x / 100.0 + w / 2.0)), h - int(std::nearbyint(h * (y - 20.0) / 80.0)));
}

// Starts at radius 30 rather than at the pivot, which is out of sight: at reading 0 the start is
// about 25 units high, just above the lower edge at 20. The tip at 80 reaches past the scale arc
// at 74.
std::pair<QPoint, QPoint> MeterNeedleLine(uint8_t value, int32_t w, int32_t h)
{
    const float a = MeterNeedleAngle(value);
    const double c = std::cos(a), s = std::sin(a);
    return {MeterUnitToPixel(30 * c, 30 * s, w, h), MeterUnitToPixel(80 * c, 80 * s, w, h)};
}

// An empty name means "keep the bitmap already loaded". PO on the FT-950 returns two empty names,
// because that radio shows power on its upper scale while transmitting.
TMeterScales MeterSwitchScales(TMeterSwitch meterSwitch, TTransceiver transceiver)
{
    switch (meterSwitch) {
    case TMeterSwitch::mtCOMP: return {"FT950_METER_3_COMP", "FT950_METER_3_COMP_2"};
    case TMeterSwitch::mtALC: return {"FT950_METER_4_ALC", {}};
    case TMeterSwitch::mtPO:
        switch (transceiver) {
        case TTransceiver::FT2000: return {"FT950_METER_5_PO_FT2000", {}};
        case TTransceiver::FT2000D:
        case TTransceiver::FTDX5000: return {"FTDX5000_METER_PO", {}};
        case TTransceiver::FT950: break;
        }
        return {};
    case TMeterSwitch::mtSWR: return {"FT950_METER_6_SWR", "FT950_METER_6_SWR_2"};
    case TMeterSwitch::mtID:
        return {transceiver == TTransceiver::FT950 ? "FT950_METER_7_ID" : "FT950_METER_7_ID_FT2000",
                "FT950_METER_7_ID_2"};
    case TMeterSwitch::mtVDD: break;
    }
    return {"FT950_METER_8_VDD", {}};
}

// Registration comes first, since the four loads look their names up in the catalogue. Size, upper
// scale and face are the ones SetTransceiver gives the FT2000.
TFTxMeter2::TFTxMeter2(QWidget* parent) : QWidget(parent)
{
    RegisterMeterBitmaps();
    resize(155, 85);
    LoadUpperScale("FT950_METER_1_SMETER");
    LoadLowerScale("FT950_METER_6_SWR");
    LoadLegend("FT950_METER_6_SWR_2");
    LoadAnalog("FT2000_METER");
}

// The four loaders swap name and pixmap together and do not repaint; a caller changing a visible
// scale has to do that itself.
void TFTxMeter2::LoadUpperScale(const QString& name)
{
    FBitmap1Name = name;
    FBitmap1 = TBitmapCatalogue::Get(name);
}

void TFTxMeter2::LoadLowerScale(const QString& name)
{
    FBitmap2Name = name;
    FBitmap2 = TBitmapCatalogue::Get(name);
}

void TFTxMeter2::LoadLegend(const QString& name)
{
    FBitmap3Name = name;
    FBitmap3 = TBitmapCatalogue::Get(name);
}

void TFTxMeter2::LoadAnalog(const QString& name)
{
    FBitmap4Name = name;
    FBitmap4 = TBitmapCatalogue::Get(name);
}

// Sets size, scales and mode for the radio, clears the readings and repaints once. The FT-950 is
// forced to digital mode.
void TFTxMeter2::SetTransceiver(TTransceiver value)
{
    if (value == FTransceiver)
        return;
    FTransceiver = value;
    // Cleared first, so only the FTDX5000 in digital mode ends up with an offset: 12 roughly
    // centres the 155-pixel scale in 180 pixels.
    FOffset = 0;
    switch (value) {
    case TTransceiver::FT2000:
    case TTransceiver::FT2000D:
        resize(155, 85);
        LoadUpperScale("FT950_METER_1_SMETER");
        LoadAnalog("FT2000_METER");
        break;
    case TTransceiver::FT950:
        resize(155, 69);
        LoadUpperScale("FT950_METER_1_SMETER");
        FDigitalMeter = true;
        break;
    case TTransceiver::FTDX5000:
        if (FDigitalMeter)
            FOffset = 12;
        resize(180, 68);
        LoadUpperScale("FT950_METER_1_SMETER");
        LoadAnalog("FTDX5000_METER");
        break;
    }
    // The fields are cleared directly, not through the setters, so OnBars1 and OnBars2 are not
    // raised here.
    FMeterValue = 0;
    FSMeterValue = 0;
    FBars1 = 0;
    FBars2 = 0;
    repaint();
}

// A request on the FT-950 leaves the mode unchanged. On the FTDX5000 the offset has to follow the
// mode, since the digital scales are narrower than the widget.
void TFTxMeter2::SetDigitalMeter(bool value)
{
    if (value == FDigitalMeter)
        return;
    switch (FTransceiver) {
    case TTransceiver::FT2000:
    case TTransceiver::FT2000D:
        FDigitalMeter = value;
        FOffset = 0;
        repaint();
        break;
    case TTransceiver::FT950:
        // This radio has no analog meter.
        FOffset = 0;
        break;
    case TTransceiver::FTDX5000:
        FDigitalMeter = value;
        FOffset = value ? 12 : 0;
        resize(180, height());
        repaint();
        break;
    }
}

void TFTxMeter2::SetMeterSwitch(TMeterSwitch value)
{
    if (value == FMeterSwitch)
        return;
    FMeterSwitch = value;
    const TMeterScales scales = MeterSwitchScales(value, FTransceiver);
    // With an empty name the old lower scale stays loaded; RenderDigital does not draw it in that
    // one case, PO on the FT-950.
    if (!scales.Scale.isEmpty())
        LoadLowerScale(scales.Scale);
    // ALC, PO and VDD have no legend. The previous one stays loaded but is not drawn for them.
    if (!scales.Legend.isEmpty())
        LoadLegend(scales.Legend);
    repaint();
}

// In digital mode the repaint comes from SetBars1 and only when the count changes: moving from 98
// to 107 stays at 15 bars and paints nothing.
void TFTxMeter2::SetSMeterValue(uint8_t value)
{
    if (value == FSMeterValue)
        return;
    FSMeterValue = value;
    // One needle serves both readings, so this field holds whichever setter stored a value last.
    FMeterValueFTDX5000 = value;
    if (FDigitalMeter)
        SetBars1(SMeterBars(value));
    else
        repaint();
}

// The count depends on the current meter switch, so the same reading can give different bars: 128
// gives 16, or 19 for VDD.
void TFTxMeter2::SetMeterValue(uint8_t value)
{
    if (value == FMeterValue)
        return;
    FMeterValue = value;
    FMeterValueFTDX5000 = value;
    if (FDigitalMeter)
        SetBars2(TransmitMeterBars(value, FMeterSwitch));
    else
        repaint();
}

void TFTxMeter2::SetShowMeter(bool value)
{
    if (value == FShowMeter)
        return;
    FShowMeter = value;
    repaint();
}

// Switches the scale where needed and clears the old readings, so values from receiving do not
// linger into transmitting or the other way round.
void TFTxMeter2::SetTransmitting(bool value)
{
    if (value == FTransmitting)
        return;
    FTransmitting = value;
    // The needle is cleared explicitly because the setters below may not reach it: with the
    // S-meter already at 0 and the switch on VDD, SetSMeterValue returns early and SetMeterValue
    // is not called.
    if (FTransceiver == TTransceiver::FT950)
        LoadUpperScale(value ? "FT950_METER_5_PO" : "FT950_METER_1_SMETER");
    else if (FTransceiver == TTransceiver::FTDX5000)
        FMeterValueFTDX5000 = 0;
    // Through the setters, so the bar rows follow the cleared readings.
    SetSMeterValue(0);
    // The VDD reading is kept across the change.
    if (FMeterSwitch != TMeterSwitch::mtVDD)
        SetMeterValue(0);
    // Needed even if both setters returned early: the upper scale and the red segments depend on
    // the transmit state too.
    repaint();
}

// Stores and paints before raising OnBars1, so a handler finds the new count in place. An
// unchanged count raises nothing.
void TFTxMeter2::SetBars1(uint8_t value)
{
    if (value == FBars1)
        return;
    FBars1 = value;
    if (FDigitalMeter)
        repaint();
    Raise(OnBars1, value);
}

// The handler may receive more than 31 for VDD; limit it there if it indexes segments.
void TFTxMeter2::SetBars2(uint8_t value)
{
    if (value == FBars2)
        return;
    FBars2 = value;
    if (FDigitalMeter)
        repaint();
    Raise(OnBars2, value);
}

// Builds the whole picture from stored state at the widget's current size and changes nothing, so
// it can be called outside a paint event.
QImage TFTxMeter2::Render() const
{
    QImage image(size(), QImage::Format_RGB32);
    if (FDigitalMeter)
        RenderDigital(image);
    else
        RenderAnalog(image);
    return image;
}

// Draws scales, legend and texts first, then the segments over them. The inner block ends the
// painter before the canvas starts writing to the same image.
void TFTxMeter2::RenderDigital(QImage& image) const
{
    image.fill(Qt::black);
    const bool ft950 = FTransceiver == TTransceiver::FT950;
    {
        QPainter p(&image);
        // The S-meter scale has its ticks on the bottom edge and sits at the top. The FT-950's
        // power scale has them on its upper edge and goes to row 23 instead.
        p.drawPixmap(FOffset, ft950 && FTransmitting ? 23 : 0, FBitmap1);
        if (!FShowMeter) {
            const QFont font = MapFontPixels(QStringLiteral("Small Fonts"), 9);
            p.setFont(font);
            p.setPen(FromBGR(kScaleText));
            // drawText takes the baseline, so adding the ascent puts the top of the text at row
            // 26.
            p.drawText(FOffset + 28, 26 + QFontMetrics(font).ascent(), QStringLiteral("Meter is off"));
        }
        switch (FMeterSwitch) {
        case TMeterSwitch::mtALC:
        case TMeterSwitch::mtVDD: p.drawPixmap(FOffset, 40, FBitmap2); break;
        case TMeterSwitch::mtPO:
            if (!ft950)
                p.drawPixmap(FOffset, 56, FBitmap2);
            break;
        case TMeterSwitch::mtCOMP:
        case TMeterSwitch::mtSWR:
        case TMeterSwitch::mtID: p.drawPixmap(FOffset, 56, FBitmap2); break;
        }
        // Only the meters whose scale bitmap carries no name get a legend.
        switch (FMeterSwitch) {
        case TMeterSwitch::mtCOMP: p.drawPixmap(FOffset, 40, FBitmap3); break;
        case TMeterSwitch::mtSWR: p.drawPixmap(FOffset, 50, FBitmap3); break;
        case TMeterSwitch::mtID: p.drawPixmap(FOffset, 45, FBitmap3); break;
        default: break;
        }
    }
    TPixelCanvas canvas(image);
    // Counted from 1, so a count of n lights segments 1 to n and 0 lights none.
    for (int32_t i = 1; i <= MeterSegments; ++i) {
        const int32_t x = MeterSegmentLeft(FOffset, i);
        uint32_t upper = kUnlit;
        // Red starts one segment after the "9" mark at 19, and only while receiving, when this row
        // shows signal strength.
        if (i <= FBars1)
            upper = (!FTransmitting && i >= 20) ? clRed : kLit;
        canvas.SetBrushColor(upper);
        canvas.FillRect(x, MeterUpperRowTop, x + 3, MeterUpperRowTop + 5);
        canvas.SetBrushColor(i <= FBars2 ? kLit : kUnlit);
        canvas.FillRect(x, MeterLowerRowTop, x + 3, MeterLowerRowTop + 5);
    }
}

// Uses neither the bar counts nor FShowMeter: the needle is drawn in either shown state.
void TFTxMeter2::RenderAnalog(QImage& image) const
{
    image.fill(Qt::black);
    {
        QPainter p(&image);
        p.drawPixmap(0, 0, FBitmap4);
    }
    const auto [from, to] = MeterNeedleLine(FMeterValueFTDX5000, image.width(), image.height());
    TPixelCanvas canvas(image);
    canvas.SetPenColor(clRed);
    canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
}

void TFTxMeter2::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, Render());
}

// The setter has stored and repainted the new state before OnShow is raised with it.
void TFTxMeter2::Click()
{
    SetShowMeter(!FShowMeter);
    Raise(OnShow, FShowMeter);
}

void TFTxMeter2::mousePressEvent(QMouseEvent* event) { FClick.Press(*event); }

// The widget's rectangle is passed along so that FClick can judge where the button was released;
// the toggle happens only if it reports a click.
void TFTxMeter2::mouseReleaseEvent(QMouseEvent* event)
{
    if (FClick.Release(*event, rect()))
        Click();
}

// The second press of a double click is not a click of its own.
void TFTxMeter2::mouseDoubleClickEvent(QMouseEvent*) { FClick.Disarm(); }

} // namespace widgets
