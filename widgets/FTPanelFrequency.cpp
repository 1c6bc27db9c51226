#include "widgets/FTPanelFrequency.h"

#include "widgets/Colors.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

namespace widgets {
namespace {

constexpr int32_t kMaxFrequency = 99999999;
constexpr int32_t kMaxClarifierOffset = 9999;
constexpr int kRepeatMs = 200;

// Left edges of digits 1..8, per layout family: A readouts, then B readouts.
constexpr std::array<std::array<int, 8>, 2> kRowA{{
    {2, 22, 50, 70, 90, 119, 139, 159},
    {1, 21, 45, 65, 85, 109, 129, 149},
}};
constexpr std::array<std::array<int, 8>, 2> kRowB{{
    {1, 16, 38, 52, 66, 88, 102, 116},
    {0, 11, 24, 36, 48, 61, 73, 85},
}};

struct TTypeLayout {
    QSize Size;
    int DigitWidth;
    int TopMargin;
};

TTypeLayout LayoutOf(TDisplayType type)
{
    switch (type) {
    case TDisplayType::dtFT2K_A: return {QSize(176, 42), 23, 6};
    case TDisplayType::dtFT2K_B: return {QSize(131, 36), 16, 6};
    case TDisplayType::dtFT2K_Clarifier: return {QSize(73, 18), 14, 0};
    case TDisplayType::dtFT5K_A: return {QSize(167, 42), 23, 6};
    case TDisplayType::dtFT5K_B: return {QSize(96, 29), 10, 6};
    case TDisplayType::dtFT5K_Clarifier: return {QSize(53, 13), 10, 0};
    }
    return {QSize(176, 42), 23, 6};
}

bool IsAType(TDisplayType t) { return t == TDisplayType::dtFT2K_A || t == TDisplayType::dtFT5K_A; }

// One pixel.
void Pixel(QPainter& painter, int x, int y, const QColor& colour) { painter.fillRect(x, y, 1, 1, colour); }

// A line as the legends were designed: from the start pixel up to, but not
// including, the end pixel.
void Line(QPainter& painter, QPoint from, QPoint to, const QColor& colour)
{
    int x = from.x(), y = from.y();
    const int dx = std::abs(to.x() - x), dy = -std::abs(to.y() - y);
    const int sx = x < to.x() ? 1 : -1, sy = y < to.y() ? 1 : -1;
    int err = dx + dy;
    while (x != to.x() || y != to.y()) {
        Pixel(painter, x, y, colour);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Polyline(QPainter& painter, std::initializer_list<QPoint> points, const QColor& colour)
{
    const QPoint* previous = nullptr;
    for (const QPoint& p : points) {
        if (previous)
            Line(painter, *previous, p, colour);
        previous = &p;
    }
}

} // namespace

TFTPanelFrequency::TFTPanelFrequency(QWidget* parent)
    : QWidget(parent), FTuningTimer(platform::CreateTimer(kRepeatMs, false))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    FTuningTimer->OnTimer = [this] { Step(); };
    const TTypeLayout layout = LayoutOf(FDisplayType);
    FDigitWidth = layout.DigitWidth;
    FTopMargin = layout.TopMargin;
    setFixedSize(layout.Size);
}

TFTPanelFrequency::~TFTPanelFrequency() = default;

// --- properties ---

void TFTPanelFrequency::SetClarifierOffset(int32_t value)
{
    if (value == FClarifierOffset)
        return;
    FClarifierOffset = std::clamp(value, -kMaxClarifierOffset, kMaxClarifierOffset);
    const int32_t magnitude = std::abs(FClarifierOffset);
    FFrequencyDigits[1] = magnitude / 1000;
    FFrequencyDigits[2] = magnitude / 100 % 10;
    FFrequencyDigits[3] = magnitude / 10 % 10;
    FFrequencyDigits[4] = magnitude % 10;
    for (int d = 5; d <= 8; ++d)
        FFrequencyDigits[size_t(d)] = kDigitBlank;
    update();
}

void TFTPanelFrequency::SetClarifierRX(bool value)
{
    if (value == FClarifierRX)
        return;
    FClarifierRX = value;
    update();
}

void TFTPanelFrequency::SetClarifierTX(bool value)
{
    if (value == FClarifierTX)
        return;
    FClarifierTX = value;
    update();
}

void TFTPanelFrequency::SetDisplayType(TDisplayType value)
{
    if (value == FDisplayType)
        return;
    FDisplayType = value;
    if (value == TDisplayType::dtFT2K_A || value == TDisplayType::dtFT2K_B)
        FDigitLayout = TDigitLayout::dlFT2000;
    else if (value == TDisplayType::dtFT5K_A || value == TDisplayType::dtFT5K_B)
        FDigitLayout = TDigitLayout::dlFTDX5000;
    const TTypeLayout layout = LayoutOf(value);
    FDigitWidth = layout.DigitWidth;
    FTopMargin = layout.TopMargin;
    // The clarifier readouts start from 0000 after every resize.
    if (IsClarifierType())
        for (int d = 1; d <= 8; ++d)
            FFrequencyDigits[size_t(d)] = 0;
    setFixedSize(layout.Size);
    update();
}

void TFTPanelFrequency::SetFrequency(int32_t value)
{
    if (value == FFrequency)
        return;
    // Beyond the eight digits, or below zero, the digits would show nonsense.
    value = std::clamp(value, 0, kMaxFrequency);
    FFrequency = value;
    FTuningFrequency = value;
    SetDigitsFromFrequency(value);
    update();
}

void TFTPanelFrequency::SetDigitsFromFrequency(int32_t value)
{
    int32_t rest = value;
    for (int d = 8; d >= 1; --d) {
        FFrequencyDigits[size_t(d)] = rest % 10;
        rest /= 10;
    }
    if (FFrequencyDigits[1] == 0) {
        FFrequencyDigits[1] = kDigitBlank;
        if (FFrequencyDigits[2] == 0)
            FFrequencyDigits[2] = kDigitBlank;
    }
}

void TFTPanelFrequency::SetIsTuning(bool value)
{
    if (value == FIsTuning)
        return;
    FIsTuning = value;
    update();
}

void TFTPanelFrequency::SetLock(bool value)
{
    if (value == FLock)
        return;
    FLock = value;
    setCursor(value ? Qt::ForbiddenCursor : Qt::CrossCursor);
}

void TFTPanelFrequency::SetMemoryChannel(uint8_t value)
{
    if (value == FMemoryChannel)
        return;
    FMemoryChannel = value;
    update();
}

void TFTPanelFrequency::SetResolution(int32_t value)
{
    if (value == FResolution)
        return;
    FResolution = value;
    switch (value) {
    case 1: FResolutionDigit = 8; break;
    case 10: FResolutionDigit = 7; break;
    case 100: FResolutionDigit = 6; break;
    case 1000: FResolutionDigit = 5; break;
    case 10000: FResolutionDigit = 4; break;
    default: FResolutionDigit = 0; break;
    }
    update();
}

void TFTPanelFrequency::SetVFOMemoryMode(TVFOMemoryMode value)
{
    if (value == FVFOMemoryMode)
        return;
    FVFOMemoryMode = value;
    update();
}

void TFTPanelFrequency::SetDigitLayout(TDigitLayout value)
{
    if (value == FDigitLayout)
        return;
    FDigitLayout = value;
    update();
}

// --- value and geometry ---

QSize TFTPanelFrequency::SizeOf(TDisplayType type) { return LayoutOf(type).Size; }

bool TFTPanelFrequency::IsClarifierType() const
{
    return FDisplayType == TDisplayType::dtFT2K_Clarifier || FDisplayType == TDisplayType::dtFT5K_Clarifier;
}

int32_t TFTPanelFrequency::DigitValue(int digit) const
{
    return digit >= 1 && digit <= 8 ? FFrequencyDigits[size_t(digit)] : kDigitBlank;
}

bool TFTPanelFrequency::ShowsMemoryChannel() const
{
    return IsClarifierType()
           && (FVFOMemoryMode == TVFOMemoryMode::vmMemoryMode || FVFOMemoryMode == TVFOMemoryMode::vmQMB);
}

std::array<int32_t, 8> TFTPanelFrequency::ShownDigits() const
{
    std::array<int32_t, 8> shown{};
    if (!ShowsMemoryChannel()) {
        for (int d = 1; d <= 8; ++d)
            shown[size_t(d - 1)] = FFrequencyDigits[size_t(d)];
        return shown;
    }
    shown.fill(kDigitBlank);
    if (FVFOMemoryMode == TVFOMemoryMode::vmQMB && FMemoryChannel <= 5) {
        shown[1] = kDigitC;
        shown[2] = kDigitBar;
        shown[3] = FMemoryChannel;
    } else {
        // Two places: a channel above 99 shows its last two digits.
        const int channel = FMemoryChannel % 100;
        shown[2] = channel / 10;
        shown[3] = channel % 10;
    }
    return shown;
}

int TFTPanelFrequency::DigitPosition(int digit) const
{
    const size_t family = FDigitLayout == TDigitLayout::dlFT2000 ? 0 : 1;
    const size_t i = size_t(std::clamp(digit, 1, 8) - 1);
    return IsAType(FDisplayType) ? kRowA[family][i] : kRowB[family][i];
}

QPoint TFTPanelFrequency::DigitOrigin(int digit) const
{
    switch (FDisplayType) {
    case TDisplayType::dtFT2K_Clarifier: return QPoint(12 * digit + 12, 1);
    case TDisplayType::dtFT5K_Clarifier: return QPoint(digit == 1 ? 19 : 8 * digit + 13, 1);
    default: return QPoint(DigitPosition(digit), FTopMargin);
    }
}

TSegmentSet TFTPanelFrequency::SegmentSet() const
{
    switch (FDisplayType) {
    case TDisplayType::dtFT2K_B: return TSegmentSet::ssMedium;
    case TDisplayType::dtFT5K_B: return TSegmentSet::ssSmall;
    case TDisplayType::dtFT2K_Clarifier: return TSegmentSet::ssClarifier2K;
    case TDisplayType::dtFT5K_Clarifier: return TSegmentSet::ssClarifier5K;
    default: return TSegmentSet::ssLarge;
    }
}

TFTPanelFrequency::THit TFTPanelFrequency::HitTest(QPoint point) const
{
    const int x = point.x();
    int digit = 1;
    if (IsClarifierType()) {
        // Columns start at the drawn digits, so a click tunes the digit under
        // the pointer; the legends left of them tune nothing.
        digit = 0;
        for (int d = 1; d <= 4; ++d)
            if (x >= DigitOrigin(d).x())
                digit = d;
    } else {
        for (int d = 2; d <= 8; ++d)
            if (x >= DigitPosition(d) && (d == 8 ? x <= 9999 : x <= DigitPosition(d + 1) - 1))
                digit = d;
    }
    return THit{digit, point.y() <= height() / 2 ? TTuneType::tuneUp : TTuneType::tuneDown};
}

int32_t TFTPanelFrequency::PlaceValue(int digit) const
{
    if (IsClarifierType()) {
        static constexpr std::array<int32_t, 4> kClarifier{1000, 100, 10, 1};
        return digit >= 1 && digit <= 4 ? kClarifier[size_t(digit - 1)] : 0;
    }
    static constexpr std::array<int32_t, 6> kFrequency{100000, 10000, 1000, 100, 10, 1};
    return digit >= 3 && digit <= 8 ? kFrequency[size_t(digit - 3)] : 0;
}

QRect TFTPanelFrequency::DigitBarRect(int digit, bool top) const
{
    const int width = IsAType(FDisplayType) ? 15 : FDisplayType == TDisplayType::dtFT2K_B ? 12 : 9;
    return QRect(DigitPosition(digit) + 1, top ? 2 : height() - 3, width, 1);
}

uint32_t TFTPanelFrequency::DigitBarColor(int digit) const
{
    const bool grey = FDisplayType == TDisplayType::dtFT2K_B;
    if (digit == FResolutionDigit)
        return grey ? FColorGray : FColorDarkBlue;
    if (digit == FMouseOverDigit)
        return FColorGray;
    return grey ? 0x737373 : 0xA44444;
}

uint32_t TFTPanelFrequency::LitColor() const
{
    if (IsClarifierType())
        return FColorLime;
    if (FDisplayType == TDisplayType::dtFT2K_B)
        return FIsTuning ? 0xFFFFFF : FColorGray;
    return FIsTuning ? 0xFDE7AC : 0xFCDB83;
}

uint32_t TFTPanelFrequency::UnlitColor() const
{
    // Half way from the background to ColorDim: the unlit segments show the
    // digit's shape without competing with the lit ones.
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const uint32_t back = (FColorBack >> shift) & 0xFF, dim = (FColorDim >> shift) & 0xFF;
        out |= ((back + dim) / 2) << shift;
    }
    return out;
}

int TFTPanelFrequency::GlyphWidth() const
{
    const TSegmentSet set = SegmentSet();
    int pitch = 1 << 20;
    for (int d = 1; d < DigitCount(); ++d)
        pitch = std::min(pitch, DigitOrigin(d + 1).x() - DigitOrigin(d).x());
    // Where the row is narrower than the glyph, the glyph is drawn narrower:
    // digits that touch their neighbours read as other digits.
    const int gap = set == TSegmentSet::ssLarge ? 3 : 2;
    return std::min(widgets::DigitWidth(set), pitch - gap);
}

QRect TFTPanelFrequency::GlyphRect(int digit) const
{
    const TSegmentExtent e = DigitExtent(SegmentSet());
    return QRect(DigitOrigin(digit) + QPoint(e.Left, e.Top), QSize(GlyphWidth(), e.Bottom - e.Top + 1));
}

QRect TFTPanelFrequency::DecimalPointRect(int beforeDigit) const
{
    if (beforeDigit < 2 || beforeDigit > DigitCount())
        return {};
    // In the middle of the gap between the two digits, clear of both, so
    // it reads as a point and not as a tail of the digit before it.
    const QRect left = GlyphRect(beforeDigit - 1), right = GlyphRect(beforeDigit);
    const int size = IsClarifierType() ? 1 : IsAType(FDisplayType) ? 3 : 2;
    const int from = left.right() + 1, to = right.left() - 1;
    const int x = from + (to - from + 1 - size) / 2;
    if (IsClarifierType())
        return QRect(x, FDisplayType == TDisplayType::dtFT2K_Clarifier ? 15 : 11, 1, 1);
    return QRect(x, left.bottom() - size + 1, size, size);
}

// --- tuning ---

void TFTPanelFrequency::ApplyHit(QPoint point)
{
    const THit hit = HitTest(point);
    FDigit = hit.Digit;
    if (hit.Digit >= 1 && hit.Digit <= 8) {
        FTuneType = hit.TuneType;
        FMouseOverDigit = hit.Digit;
    } else {
        FMouseOverDigit = 0;
    }
}

void TFTPanelFrequency::Step()
{
    if (FLock)
        return;
    const int32_t place = PlaceValue(FDigit);
    if (place == 0)
        return;
    const int32_t step = FTuneType == TTuneType::tuneUp ? place : -place;
    if (IsClarifierType()) {
        if (FVFOMemoryMode == TVFOMemoryMode::vmVFOMode)
            Raise(OnClarifierChange, step);
        update();
        return;
    }
    // A step that is not sent must not pile up into a jump at the next one.
    if (FVFOMemoryMode != TVFOMemoryMode::vmVFOMode)
        return;
    FTuningFrequency += step;
    Raise(OnTuning, FTuningFrequency);
}

void TFTPanelFrequency::mousePressEvent(QMouseEvent* event)
{
    ApplyHit(event->position().toPoint());
    FTuningTimer->SetEnabled(true);
    update();
}

void TFTPanelFrequency::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a quick double click is an ordinary press, so two
    // clicks always make two steps.
    mousePressEvent(event);
}

void TFTPanelFrequency::mouseMoveEvent(QMouseEvent* event)
{
    ApplyHit(event->position().toPoint());
    update();
}

void TFTPanelFrequency::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton && rect().contains(point))
        Step();
    ApplyHit(point);
    FTuningTimer->SetEnabled(false);
    FMouseOverDigit = 0;
    update();
}

void TFTPanelFrequency::leaveEvent(QEvent*)
{
    FTuningTimer->SetEnabled(false);
    FMouseOverDigit = 0;
    update();
}

void TFTPanelFrequency::wheelEvent(QWheelEvent* event)
{
    // One step of the digit under the pointer per notch, up for a turn away
    // from the operator.
    FWheelRemainder += event->angleDelta().y();
    const int notches = FWheelRemainder / 120;
    FWheelRemainder -= notches * 120;
    ApplyHit(event->position().toPoint());
    FTuneType = notches > 0 ? TTuneType::tuneUp : TTuneType::tuneDown;
    for (int i = 0; i < std::abs(notches); ++i)
        Step();
    update();
    event->accept();
}

// --- painting ---

void TFTPanelFrequency::PaintDigitBars(QPainter& painter) const
{
    for (int d = 1; d <= 8; ++d) {
        const QColor colour = FromBGR(DigitBarColor(d));
        painter.fillRect(DigitBarRect(d, true), colour);
        painter.fillRect(DigitBarRect(d, false), colour);
    }
}

void TFTPanelFrequency::PaintClarifierLegends(QPainter& painter) const
{
    const QColor back = FromBGR(FColorBack);
    const QColor tx = FClarifierTX ? FromBGR(FColorRed) : back;
    const QColor rx = FClarifierRX ? FromBGR(FColorLime) : back;
    const QColor plus = FClarifierOffset > 0 ? FromBGR(FColorLime) : back;
    const QColor minus = FClarifierOffset < 0 ? FromBGR(FColorLime) : back;
    auto line = [&](int x1, int y1, int x2, int y2, const QColor& c) { Line(painter, QPoint(x1, y1), QPoint(x2, y2), c); };

    if (FDisplayType == TDisplayType::dtFT2K_Clarifier) {
        line(2, 2, 7, 2, tx);
        line(4, 2, 4, 7, tx);
        line(8, 2, 13, 7, tx);
        line(12, 2, 7, 7, tx);

        line(2, 15, 2, 10, rx);
        line(2, 11, 6, 11, rx);
        line(5, 11, 7, 13, rx);
        line(6, 12, 4, 14, rx);
        line(3, 13, 5, 13, rx);
        line(6, 14, 6, 16, rx);
        line(8, 11, 13, 16, rx);
        line(12, 11, 7, 16, rx);

        line(17, 6, 22, 6, plus);
        line(19, 4, 19, 9, plus);
        line(17, 12, 22, 12, minus);
    } else {
        line(0, 1, 5, 1, tx);
        line(2, 1, 2, 6, tx);
        line(6, 1, 11, 6, tx);
        line(10, 1, 5, 6, tx);

        Polyline(painter,
                 {QPoint(4, 11), QPoint(4, 10), QPoint(3, 9), QPoint(4, 8), QPoint(3, 7), QPoint(0, 7), QPoint(0, 11),
                  QPoint(0, 9), QPoint(4, 9)},
                 rx);
        line(6, 7, 11, 12, rx);
        line(10, 7, 5, 12, rx);

        line(12, 4, 17, 4, plus);
        line(14, 2, 14, 7, plus);
        line(12, 8, 17, 8, minus);
    }
}

void TFTPanelFrequency::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect(), FromBGR(FColorBack));

    const QColor dim = FromBGR(UnlitColor());
    const QColor lit = FromBGR(LitColor());
    const std::array<int32_t, 8> shown = ShownDigits();

    if (!IsClarifierType()) {
        PaintDigitBars(painter);
        for (int d = 1; d <= 8; ++d)
            DrawSevenSegmentDigit(painter, SegmentSet(), DigitOrigin(d), shown[size_t(d - 1)], lit, dim, GlyphWidth());
        painter.fillRect(DecimalPointRect(3), lit);
        painter.fillRect(DecimalPointRect(6), lit);
        return;
    }

    const bool memory = ShowsMemoryChannel();
    if (!memory)
        PaintClarifierLegends(painter);
    for (int d = 1; d <= 4; ++d)
        DrawSevenSegmentDigit(painter, SegmentSet(), DigitOrigin(d), shown[size_t(d - 1)], lit, dim, GlyphWidth());
    if (!memory)
        painter.fillRect(DecimalPointRect(2), lit);
}

} // namespace widgets
