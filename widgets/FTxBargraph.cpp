/*
 * Shows a meter value as a row of lit bars, or a three-digit position text as 21 coloured
 * segments. The meter setter converts its value to a bar count through BarsFor and schedules a
 * paint, while the text setter draws straight into the buffer without scheduling one. Each paint
 * clears the shared off-screen buffer, redraws it from the stored state and copies the visible
 * part to the widget. The type fixes the widget's size, the conversion and the colour of the upper
 * bars, so it should be set before the meter value.
 */
#include "widgets/FTxBargraph.h"

#include "widgets/Colors.h"
#include "widgets/LCDCanvas.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <array>

namespace widgets {

namespace {

// Blue is in the high byte and red in the low one, so this is red 99, green CC, blue 33 in hex: a
// yellowish green.
constexpr uint32_t BargraphLit = 0x33CC99;
// The buffer takes the widest type (131) and the tallest (7) from SizeOf, so one allocation serves
// them all. A larger type would need these raised.
constexpr int BufferWidth = 131;
constexpr int BufferHeight = 7;
constexpr int SegmentCount = 21;

// Highest S-meter value of each bar count 0..30 of the main meter.
constexpr std::array<uint8_t, 31> SMeterAUpper{4,   8,   12,  20,  28,  36,  44,  52,  58,  62,  67,
                                               75,  82,  90,  97,  107, 116, 124, 134, 144, 154, 164,
                                               174, 184, 194, 203, 212, 222, 232, 243, 255};

struct TTypeSize {
    int Height;
    int Width;
};

TTypeSize SizeOf(TBargraphType type)
{
    switch (type) {
    case TBargraphType::btSMeterB: return {4, 118};
    case TBargraphType::btSMeterB5K: return {3, 131};
    case TBargraphType::btBargraph: return {6, 82};
    case TBargraphType::btSMeterA:
    case TBargraphType::btMeter: break;
    }
    return {7, 118};
}

// Empty text counts as not numeric, so the toInt calls that follow a passed check have digits to
// read. Digits of other scripts are refused too.
bool AllDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

TFTxBargraph::TFTxBargraph(QWidget* parent)
    : QWidget(parent), FDrawBuffer(BufferWidth, BufferHeight, QImage::Format_RGB32)
{
    // Qt no longer erases the background, so paintEvent has to cover every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A new QImage holds uninitialised pixels.
    FDrawBuffer.fill(Qt::black);
    resize(118, 7);
}

uint8_t TFTxBargraph::BarsFor(TBargraphType type, uint8_t value)
{
    switch (type) {
    case TBargraphType::btSMeterA:
        // The first upper limit not below the value wins, so the table must stay ascending: 60 is
        // above 58 but within 62, giving 9 bars. The last entry is 255, so every byte finds a
        // match.
        for (uint8_t bars = 0; bars < SMeterAUpper.size(); ++bars)
            if (value <= SMeterAUpper[bars])
                return bars;
        return 30;
    case TBargraphType::btSMeterB:
    case TBargraphType::btSMeterB5K:
        if (value == 0)
            return 0;
        if (value <= 2)
            return 1;
        if (value <= 9)
            return 2;
        // Eight values per bar: 10 to 17 give 3, 18 gives 4, and 233 gives 3 + 27 = 30, which
        // meets the cap below without a jump.
        if (value <= 233)
            return static_cast<uint8_t>(3 + (value - 10) / 8);
        return 30;
    case TBargraphType::btMeter:
        // Plain scaling would stop at 29 (255 * 30 / 256), so full scale is handled apart. 128
        // gives 15.
        return value == 255 ? 30 : static_cast<uint8_t>(value * 30 / 256);
    case TBargraphType::btBargraph:
        break;
    }
    return 0;
}

TFTxBargraph::TSegments TFTxBargraph::BargraphSegments(const QString& text, uint32_t dim)
{
    TSegments s;
    std::fill(std::begin(s.Color), std::end(s.Color), dim);
    // The radio always sends a kind digit and two position digits; anything
    // else shows as all dim instead of failing.
    if (text.isEmpty() || !AllDigits(text.left(1)) || !AllDigits(text.mid(1, 2)))
        return s;
    const int kind = text.left(1).toInt();
    const int position = text.mid(1, 2).toInt();
    // Segments are numbered from 1, the array from 0.
    auto lit = [&](int segment, uint32_t colour) { s.Color[segment - 1] = colour; };
    // Kind 1 lights a single segment: "105" lights segment 5, and "111" lights the centre one in
    // red.
    if (kind == 1 && position >= 1 && position <= SegmentCount) {
        lit(position, position == 11 ? clRed : BargraphLit);
    } else if (kind == 2 && position >= 1 && position <= 11) {
        // Pairs of segments; around the centre the pair straddles segment 11.
        static constexpr int pairs[12][2] = {{0, 0},   {1, 2},   {3, 4},   {5, 6},   {7, 8},   {9, 10},
                                             {10, 12}, {12, 13}, {14, 15}, {16, 17}, {18, 19}, {20, 21}};
        // Kind 2 lights a pair: "206" lights 10 and 12 with a red 11 between them, while "203"
        // lights 5 and 6 alone. Row 0 of the table is filler so that position can index it
        // directly.
        lit(pairs[position][0], BargraphLit);
        lit(pairs[position][1], BargraphLit);
        if (position >= 5 && position <= 7)
            lit(11, clRed);
    }
    return s;
}

void TFTxBargraph::SetBargraph(const QString& value)
{
    if (value == FBargraph)
        return;
    FBargraph = value;
    DrawBargraph();
}

void TFTxBargraph::SetBargraphType(TBargraphType value)
{
    if (value == FBargraphType)
        return;
    FBargraphType = value;
    ApplyTypeSize();
}

void TFTxBargraph::SetMeterValue(uint8_t value)
{
    if (value == FMeterValue)
        return;
    FMeterValue = value;
    // The count is worked out here, with the type in force at this moment, and stored for the
    // paint.
    FBars = BarsFor(FBargraphType, value);
    // Full scale, 255, sets 30 bars without raising the event.
    if (FBargraphType == TBargraphType::btMeter && value != 255)
        Raise(OnBars, FBars);
    update();
}

void TFTxBargraph::ApplyTypeSize()
{
    const TTypeSize size = SizeOf(FBargraphType);
    switch (FBargraphType) {
    case TBargraphType::btSMeterA:
    case TBargraphType::btSMeterB:
    case TBargraphType::btSMeterB5K: FColorS9Plus = clRed; break;
    case TBargraphType::btMeter: FColorS9Plus = FColorBright; break;
    case TBargraphType::btBargraph: break;
    }
    // setFixedSize can deliver a resize event before it returns; the flag keeps resizeEvent from
    // calling back into this method.
    FApplyingSize = true;
    // A fixed size: the bar cannot be given another one.
    setFixedSize(size.Width, size.Height);
    FApplyingSize = false;
    update();
}

void TFTxBargraph::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize from elsewhere is answered by restoring the type's own size.
    if (!FApplyingSize)
        ApplyTypeSize();
}

// The drawing methods leave the gaps between bars untouched, so without this step old pixels would
// remain there.
void TFTxBargraph::ClearBuffer()
{
    TPixelCanvas canvas(FDrawBuffer);
    canvas.SetBrushColor(FColorBack);
    canvas.SetPenColor(FColorBack);
    canvas.FillRect(0, 0, width() + 1, height() + 1);
}

void TFTxBargraph::DrawBars()
{
    TPixelCanvas canvas(FDrawBuffer);
    const bool wide = FBargraphType == TBargraphType::btSMeterB5K;
    const int count = wide ? 33 : 30;
    const int barWidth = wide ? 3 : 2;
    int left = 0;
    for (int i = 1; i <= count; ++i) {
        // The dim test comes first, so unlit bars stay dim on both sides of bar 18. With 20 bars
        // lit, 1 to 18 are bright, 19 and 20 take the S9Plus colour and the rest are dim.
        canvas.SetBrushColor(i > FBars ? FColorDim : i > 18 ? FColorS9Plus : FColorBright);
        canvas.FillRect(left, 0, left + barWidth, height() - 1);
        // The pitch is 4 pixels for both widths, so bar 30 starts at 116 and bar 33 at 128.
        left += 4;
    }
}

void TFTxBargraph::DrawBargraph()
{
    // With no text the buffer is left as it is, which during a paint means the background just
    // cleared.
    if (FBargraph.isEmpty())
        return;
    const TSegments segments = BargraphSegments(FBargraph, FColorDim);
    TPixelCanvas canvas(FDrawBuffer);
    for (int k = 1; k <= SegmentCount; ++k) {
        canvas.SetBrushColor(segments.Color[k - 1]);
        canvas.SetPenColor(segments.Color[k - 1]);
        canvas.FillRect(4 * (k - 1), 0, 4 * (k - 1) + 2, height());
    }
}

void TFTxBargraph::paintEvent(QPaintEvent*)
{
    ClearBuffer();
    if (FBargraphType == TBargraphType::btBargraph)
        DrawBargraph();
    else
        DrawBars();
    QPainter painter(this);
    // The source rectangle cuts the buffer down to the widget, for example 82 by 6 for btBargraph.
    painter.drawImage(QPoint(0, 0), FDrawBuffer, QRect(0, 0, width(), height()));
}

} // namespace widgets
