#include "panels/FT2000Bitmaps.h"

#include "panels/PanelArt.h"
#include "widgets/BitmapCatalogue.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace panels {
namespace {

using widgets::TBitmapCatalogue;

// The panel's surface; the knob pictures are painted on the same grey.
const QColor kSurface(0x41, 0x41, 0x41);
const QColor kLegend(0xD2, 0xD2, 0xD2);
const QColor kLegendDim(0x9A, 0x9A, 0x9A);
const QColor kRecess(0x2A, 0x2A, 0x2C);
const QColor kEdgeLight(0x5E, 0x5E, 0x62);
const QColor kEdgeDark(0x1C, 0x1C, 0x1E);
const QColor kAmber(0xFF, 0xA8, 0x30);
const QColor kAmberOff(0x55, 0x3A, 0x18);

using art::DrawText;

// --- Keys ----------------------------------------------------------------------------

enum class TKeyShape { Rect, Round, Slim };
enum class TLed { None, Amber, Red, Green };
// How the key's button places its picture. A flat button centres it. A
// raised button draws a light frame and offsets its picture by its frame,
// so its strip cells are two pixels larger: the picture then covers the
// frame while the key is up and shows a dark edge while it is down. With
// the picture at the bottom the button moves it two pixels further up.
enum class TMount { Flat, Raised, RaisedBottom };

struct TKeyArt {
    const char* Name;
    int Width, Height, Glyphs; // the button's size and the states in the strip
    const char* Text;          // on the key; empty when the panel prints the legend beside it
    TKeyShape Shape;
    TLed Led;
    TMount Mount = TMount::Flat;
};

QSize CellSize(const TKeyArt& art)
{
    const int grow = art.Mount == TMount::Flat ? 0 : 2;
    return QSize(art.Width + grow, art.Height + grow);
}

// Glyph strip states, in strip order.
enum TKeyState { ksUp, ksDisabled, ksPressed, ksDown };

QColor LedColour(TLed led, bool lit)
{
    switch (led) {
    case TLed::Red: return lit ? QColor(0xFF, 0x3C, 0x2E) : QColor(0x50, 0x1C, 0x18);
    case TLed::Green: return lit ? QColor(0x4C, 0xE8, 0x5C) : QColor(0x1C, 0x46, 0x22);
    case TLed::Amber:
    case TLed::None: break;
    }
    return lit ? kAmber : kAmberOff;
}

void PaintLed(QPainter& p, const QRectF& led, TLed colour, bool lit)
{
    const QColor c = LedColour(colour, lit);
    p.setPen(Qt::NoPen);
    if (lit) {
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 80));
        p.drawRoundedRect(led.adjusted(-1.5, -1.5, 1.5, 1.5), 2, 2);
    }
    p.setBrush(c);
    p.drawRoundedRect(led, 1, 1);
}

void PaintPowerSymbol(QPainter& p, const QPointF& c, qreal r, const QColor& colour)
{
    p.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 120 * 16, -300 * 16);
    p.drawLine(QPointF(c.x(), c.y() - r - 1), QPointF(c.x(), c.y() - 0.5));
}

void PaintKey(QPainter& p, const QRect& cell, TKeyState state, const TKeyArt& art)
{
    // Opaque: a raised key's frame must not show round a dark key.
    p.fillRect(cell, kSurface);
    const bool disabled = state == ksDisabled;
    const bool pressed = state == ksPressed;
    const bool down = state == ksDown;

    const QPoint at = cell.topLeft() + QPoint(0, art.Mount == TMount::RaisedBottom ? 2 : 0);
    QRectF body = QRectF(QRect(at, QSize(art.Width, art.Height))).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient face(body.topLeft(), body.bottomLeft());
    if (pressed) {
        face.setColorAt(0, QColor(0x26, 0x26, 0x29));
        face.setColorAt(1, QColor(0x38, 0x38, 0x3C));
    } else if (disabled) {
        face.setColorAt(0, QColor(0x48, 0x48, 0x4B));
        face.setColorAt(1, QColor(0x33, 0x33, 0x36));
    } else {
        face.setColorAt(0, QColor(0x66, 0x66, 0x6B));
        face.setColorAt(1, QColor(0x32, 0x32, 0x36));
    }
    p.setPen(QPen(QColor(0x12, 0x12, 0x14), 1));
    p.setBrush(face);
    switch (art.Shape) {
    case TKeyShape::Round:
        p.drawEllipse(body.adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    case TKeyShape::Slim:
        p.drawRoundedRect(body, body.height() / 2, body.height() / 2);
        break;
    case TKeyShape::Rect:
        p.drawRoundedRect(body, 2.5, 2.5);
        break;
    }
    if (!pressed) {
        // A light upper edge, as on a moulded key.
        p.setPen(QPen(QColor(255, 255, 255, disabled ? 20 : 45), 1));
        if (art.Shape == TKeyShape::Round)
            p.drawArc(body.adjusted(1.5, 1.5, -1.5, -1.5), 40 * 16, 100 * 16);
        else
            p.drawLine(QPointF(body.left() + 3, body.top() + 1), QPointF(body.right() - 3, body.top() + 1));
    }

    const QString text = QString::fromUtf8(art.Text);
    QRectF textBox = body.adjusted(2, 0, -2, 0);
    if (art.Led != TLed::None) {
        if (art.Shape == TKeyShape::Round) {
            const qreal r = std::min(body.width(), body.height()) * 0.18;
            PaintLed(p, QRectF(body.center().x() - r, body.center().y() - r, 2 * r, 2 * r), art.Led,
                     down && !disabled);
        } else {
            const qreal ledHeight = body.height() >= 16 ? 3 : 2;
            const qreal ledWidth = std::max<qreal>(7, body.width() * (text.isEmpty() ? 0.5 : 0.4));
            const QRectF led(body.center().x() - ledWidth / 2, body.top() + 2.5, ledWidth, ledHeight);
            PaintLed(p, led, art.Led, down && !disabled);
            textBox.setTop(led.bottom());
        }
    }
    if (QByteArray(art.Name) == "FT2K_BTN_POWER") {
        const QColor c = disabled ? QColor(0x80, 0x80, 0x80) : down ? LedColour(TLed::Green, true) : QColor(0xE0, 0xE0, 0xE0);
        PaintPowerSymbol(p, body.center() + QPointF(0, 0.5), body.height() * 0.26, c);
        return;
    }
    if (text.isEmpty())
        return;
    const QColor colour = disabled ? QColor(0x7A, 0x7A, 0x7E)
                          : down   ? (art.Led == TLed::None ? kAmber : QColor(0xFF, 0xFF, 0xFF))
                                   : QColor(0xE8, 0xE8, 0xEA);
    const int pixels = std::clamp(int(textBox.height()) - 3, 6, 9);
    DrawText(p, textBox, text, colour, pixels);
}

void PaintStrip(QPainter& p, const TKeyArt& art)
{
    const QSize cell = CellSize(art);
    for (int i = 0; i < art.Glyphs; ++i)
        PaintKey(p, QRect(QPoint(i * cell.width(), 0), cell), TKeyState(i), art);
}

// Every key picture of the panel. A key that several controls share (the
// plain keys, the F keys, the antenna keys) carries no text: the panel
// prints each one's legend beside it.
const TKeyArt kKeys[] = {
    {"FT2K_BTN", 29, 17, 4, "", TKeyShape::Rect, TLed::Amber},
    {"FT2K_BTN_TUNE", 21, 21, 4, "", TKeyShape::Round, TLed::Amber},
    {"FT2K_BTN_A2B", 35, 17, 4, "A\u25B8B", TKeyShape::Rect, TLed::None},
    {"FT2K_BTN_CS", 59, 12, 4, "C.S", TKeyShape::Slim, TLed::None, TMount::Raised},
    {"FT2K_BTN_DIM", 31, 20, 4, "DIM", TKeyShape::Rect, TLed::None},
    {"FT2K_BTN_F1", 29, 15, 4, "", TKeyShape::Rect, TLed::None},
    {"FT2K_BTN_FAST", 26, 16, 4, "FAST", TKeyShape::Rect, TLed::Amber},
    {"FT2K_BTN_LOCK", 26, 16, 4, "LOCK", TKeyShape::Rect, TLed::Amber},
    {"FT2K_BTN_MA", 29, 16, 4, "M\u25B8A", TKeyShape::Rect, TLed::None},
    {"FT2K_BTN_MENU", 59, 12, 2, "MENU", TKeyShape::Slim, TLed::None},
    {"FT2K_BTN_LED", 27, 17, 4, "", TKeyShape::Rect, TLed::Red},
    {"FT2K_BTN_NAR", 23, 16, 4, "NAR", TKeyShape::Rect, TLed::Amber, TMount::Raised},
    {"FT2K_BTN_POWER", 33, 19, 4, "", TKeyShape::Rect, TLed::None, TMount::RaisedBottom},
    {"FT2K_BTN_RCL", 25, 16, 4, "RCL", TKeyShape::Rect, TLed::None, TMount::Raised},
    {"FT2K_BTN_STO", 34, 16, 4, "STO", TKeyShape::Rect, TLed::None, TMount::Raised},
    {"FT2K_BTN_SDF1", 36, 16, 4, "BAND", TKeyShape::Rect, TLed::Amber, TMount::Raised},
    {"FT2K_BTN_SDF2", 23, 16, 4, "MHz", TKeyShape::Rect, TLed::Amber, TMount::Raised},
    {"FT2K_BTN_SDF3", 25, 16, 4, "GRP", TKeyShape::Rect, TLed::Amber, TMount::Raised},
    {"FT2K_BTN_SDF4", 44, 16, 4, "M.CH", TKeyShape::Rect, TLed::Amber, TMount::Raised},
    {"FT2K_BTN_SDF5", 35, 16, 4, "BAND", TKeyShape::Rect, TLed::Amber, TMount::Raised},
    {"FT2K_BTN_SDF6", 22, 16, 4, "MHz", TKeyShape::Rect, TLed::Amber, TMount::Raised},
    {"FT2K_BTN_SDF7", 23, 16, 4, "FAST", TKeyShape::Rect, TLed::Amber, TMount::Raised},
    {"FT2K_BTN_SDF8", 41, 16, 4, "A/B", TKeyShape::Rect, TLed::Amber, TMount::Raised},
    {"FT2K_BTN_SPLIT", 28, 16, 4, "SPLIT", TKeyShape::Rect, TLed::Amber, TMount::Raised},
    {"FT2K_BTN_SWAP", 26, 17, 4, "A\u25C2\u25B8B", TKeyShape::Rect, TLed::None},
    {"FT2K_BTN_TXW", 39, 16, 4, "TXW", TKeyShape::Rect, TLed::Amber, TMount::Raised},
    {"FT2K_BTN_MODEA", 30, 16, 4, "VFO-A", TKeyShape::Rect, TLed::Amber, TMount::Raised},
    {"FT2K_BTN_MODEB", 34, 16, 4, "VFO-B", TKeyShape::Rect, TLed::Amber, TMount::Raised},
    {"FT2K_BTN_AM", 40, 16, 4, "A\u25B8M", TKeyShape::Rect, TLed::None},
    {"FT2K_BTN_VM", 21, 16, 4, "V/M", TKeyShape::Rect, TLed::None},
    // Band keys: 29 x 17 each.
    {"FT2K_BAND_160", 29, 17, 4, "1.8", TKeyShape::Rect, TLed::None},
    {"FT2K_BAND_80", 29, 17, 4, "3.5", TKeyShape::Rect, TLed::None},
    {"FT2K_BAND_40", 29, 17, 4, "7", TKeyShape::Rect, TLed::None},
    {"FT2K_BAND_30", 29, 17, 4, "10", TKeyShape::Rect, TLed::None},
    {"FT2K_BAND_20", 29, 17, 4, "14", TKeyShape::Rect, TLed::None},
    {"FT2K_BAND_17", 29, 17, 4, "18", TKeyShape::Rect, TLed::None},
    {"FT2K_BAND_15", 29, 17, 4, "21", TKeyShape::Rect, TLed::None},
    {"FT2K_BAND_12", 29, 17, 4, "24.5", TKeyShape::Rect, TLed::None},
    {"FT2K_BAND_10", 29, 17, 4, "28", TKeyShape::Rect, TLed::None},
    {"FT2K_BAND_GEN", 29, 17, 4, "GEN", TKeyShape::Rect, TLed::None},
    {"FT2K_BAND_6", 29, 17, 4, "50", TKeyShape::Rect, TLed::None},
    {"FT2K_BAND_ENT", 29, 17, 4, "ENT", TKeyShape::Rect, TLed::None},
    // Mode keys: 26 x 14 each; the lamp shows the mode.
    {"FT2K_MODE_LSB", 26, 14, 4, "LSB", TKeyShape::Rect, TLed::Amber, TMount::Raised},
    {"FT2K_MODE_USB", 26, 14, 4, "USB", TKeyShape::Rect, TLed::Amber, TMount::Raised},
    {"FT2K_MODE_CW", 26, 14, 4, "CW", TKeyShape::Rect, TLed::Amber, TMount::Raised},
    {"FT2K_MODE_AMFM", 26, 14, 4, "AM/FM", TKeyShape::Rect, TLed::Amber, TMount::Raised},
    {"FT2K_MODE_AMFM_2", 26, 14, 4, "AM/FM", TKeyShape::Rect, TLed::Green, TMount::Raised},
    {"FT2K_MODE_RTTY", 26, 14, 4, "RTTY", TKeyShape::Rect, TLed::Amber, TMount::Raised},
    {"FT2K_MODE_PKT", 26, 14, 4, "PKT", TKeyShape::Rect, TLed::Amber, TMount::Raised},
    {"FT2K_MODE_PKT_2", 26, 14, 4, "PKT", TKeyShape::Rect, TLed::Green, TMount::Raised},
};

// --- Sub-dial ring -----------------------------------------------------------------------

// The ring round the sub dial, in panel coordinates; each image holds the
// piece of it that falls inside its own rectangle.
const QPointF kSubDialCentre(920.5, 266.5);
constexpr qreal kRingRadius = 50;
const QRect kSDFImage1(946, 218, 21, 13);
const QRect kSDFImage2(955, 231, 26, 62);

void PaintRingPiece(QPainter& p, QSize size, QPoint origin, bool lit)
{
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(QPoint(0, 0), size), kSurface);
    p.restore();
    const QPointF c = kSubDialCentre - QPointF(origin);
    const QRectF ring(c.x() - kRingRadius, c.y() - kRingRadius, 2 * kRingRadius, 2 * kRingRadius);
    if (lit) {
        p.setPen(QPen(QColor(0xFF, 0x8C, 0x1A, 70), 6, Qt::SolidLine, Qt::FlatCap));
        p.drawEllipse(ring);
    }
    p.setPen(QPen(lit ? QColor(0xFF, 0x9A, 0x28) : QColor(0x30, 0x30, 0x32), 3, Qt::SolidLine, Qt::FlatCap));
    p.drawEllipse(ring);
}

// --- Background ------------------------------------------------------------------------

void Recess(QPainter& p, const QRectF& r, qreal radius, const QColor& fill = kRecess)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kEdgeDark);
    p.drawRoundedRect(r.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
    p.setBrush(kEdgeLight);
    p.drawRoundedRect(r.adjusted(-1, -1, 2, 2), radius + 1, radius + 1);
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
}

// A legend centred over (or under) a control: centre x, top, width.
struct TLegend {
    int CentreX, Top, Width;
    const char* Text;
};

// Legends left of a control, right-aligned to the given x.
struct TSideLegend {
    int Right, Top, Height;
    const char* Text;
};

const TLegend kKeyLegends[] = {
    // Power, dimmer, MOX and VOX; the tuner and antenna keys.
    {22, 5, 40, "POWER"}, {22, 45, 34, "MOX"}, {60, 45, 34, "VOX"},
    {18, 90, 26, "TUNE"}, {43, 90, 22, "ANT"}, {68, 90, 26, "RX ANT"},
    // The row of keys under the meter and the display.
    {52, 128, 40, "MONI"}, {95, 128, 40, "PROC"}, {137, 128, 40, "KEYER"}, {179, 128, 40, "ATT"},
    {221, 128, 40, "IPO"}, {263, 128, 40, "R.FLT"}, {305, 128, 40, "AGC"}, {347, 128, 40, "NB"},
    // Keyer keys between the knobs.
    {196, 167, 40, "BK-IN"}, {196, 202, 40, "SPOT"},
    // Digital noise reduction and contour, over their keys.
    {923, 112, 34, "CONT"}, {923, 144, 34, "DNR"},
    // Band keys.
    {764, 131, 80, "BAND"},
    // Clarifier dial and the sub dial.
    {782, 241, 50, "CLAR"}, {920, 206, 44, "VFO-B"},
};

const TSideLegend kSideLegends[] = {
    {906, 25, 17, "VRF"}, {906, 48, 17, "NOTCH"}, {906, 71, 17, "DNF"},
    {706, 256, 17, "RX"}, {706, 282, 17, "TX"}, {706, 309, 17, "CLR"},
};

// Knob legends under the knobs: inner ring / outer ring.
const TLegend kKnobLegends[] = {
    {50, 222, 64, "METER"},
    {127, 222, 64, "MONI / PROC"}, {264, 222, 60, "SPEED / PITCH"}, {341, 222, 56, "NB / SQL"},
    {50, 295, 56, "MIC / PWR"}, {127, 295, 64, "VOX / DELAY"}, {264, 295, 62, "SUB AF / RF"},
    {341, 295, 62, "AF / RF GAIN"},
    {869, 167, 66, "SHIFT / WIDTH"}, {977, 167, 60, "CONT / DNR"}, {977, 79, 50, "NOTCH"},
};

// The F keys and the display key, under the keys.
const TLegend kFKeyLegends[] = {
    {53, 325, 28, "F1"}, {95, 325, 28, "F2"}, {137, 325, 28, "F3"}, {179, 325, 28, "F4"},
    {221, 325, 28, "F5"}, {263, 325, 28, "F6"}, {305, 325, 28, "F7"}, {347, 325, 28, "DISP"},
};

// Over each slider: its left edge and legend (sliders are 22 wide).
struct TSliderLegend {
    int Left;
    const char* Text;
};
const TSliderLegend kSliderLegends[] = {
    {12, "PWR"},   {44, "MIC"},   {68, "PROC"},  {92, "VOX"},    {116, "DELAY"}, {148, "MONI"},  {189, "SPEED"},
    {217, "PITCH"}, {252, "NB"},   {276, "RF"},   {300, "RF-S"},  {324, "AF"},    {348, "AF-S"},  {385, "SQL"},
    {428, "WIDTH"}, {460, "SHIFT"}, {501, "NOTCH"}, {525, "CONT"}, {549, "DNR"},   {573, "VRF"},   {608, "CLAR"},
};

void PaintBackground(QPainter& p, QSize size)
{
    const QRectF all(0, 0, size.width(), size.height());
    p.fillRect(all, kSurface);
    // Outer bevel.
    p.setPen(QPen(kEdgeLight, 1));
    p.drawLine(QPointF(0.5, 0.5), QPointF(size.width() - 0.5, 0.5));
    p.drawLine(QPointF(0.5, 0.5), QPointF(0.5, size.height() - 0.5));
    p.setPen(QPen(kEdgeDark, 1));
    p.drawLine(QPointF(0.5, size.height() - 0.5), QPointF(size.width() - 0.5, size.height() - 0.5));
    p.drawLine(QPointF(size.width() - 0.5, 0.5), QPointF(size.width() - 0.5, size.height() - 0.5));

    // Windows of the meter and the display, the slider deck and the
    // tuning strip.
    Recess(p, QRectF(92, 21, 155, 85), 3, QColor(0x10, 0x10, 0x10));
    Recess(p, QRectF(258, 20, 558, 87), 3, QColor(0x06, 0x06, 0x06));
    Recess(p, QRectF(6, 338, 632, 112), 5, QColor(0x36, 0x36, 0x38));
    Recess(p, QRectF(651, 344, 356, 98), 3, QColor(0x10, 0x10, 0x10));

    // Black windows of the main, clarifier and sub dials.
    Recess(p, QRectF(478, 153, 149, 149), 2, Qt::black);
    Recess(p, QRectF(749, 253, 67, 67), 2, Qt::black);
    Recess(p, QRectF(887, 233, 67, 67), 2, Qt::black);

    // Thin rules grouping the sub dial's function keys.
    p.setPen(QPen(QColor(0x5A, 0x5A, 0x5E), 1));
    p.drawLine(QPointF(836.5, 214.5), QPointF(836.5, 320.5));
    p.drawLine(QPointF(1010.5, 214.5), QPointF(1010.5, 320.5));

    for (const TLegend& l : kKeyLegends)
        DrawText(p, QRectF(l.CentreX - l.Width / 2.0, l.Top, l.Width, 10), QString::fromUtf8(l.Text), kLegend, 8);
    for (const TSideLegend& l : kSideLegends)
        DrawText(p, QRectF(l.Right - 40, l.Top, 40, l.Height), QString::fromUtf8(l.Text), kLegend, 8,
                 Qt::AlignRight | Qt::AlignVCenter);
    for (const TLegend& l : kKnobLegends)
        DrawText(p, QRectF(l.CentreX - l.Width / 2.0, l.Top, l.Width, 10), QString::fromUtf8(l.Text), kLegendDim, 8);
    for (const TLegend& l : kFKeyLegends)
        DrawText(p, QRectF(l.CentreX - l.Width / 2.0, l.Top, l.Width, 9), QString::fromUtf8(l.Text), kLegendDim, 7);
    for (const TSliderLegend& l : kSliderLegends)
        DrawText(p, QRectF(l.Left - 2, 339, 26, 9), QString::fromUtf8(l.Text), kLegend, 7);

    // The model's name in the free space under the main dial.
    DrawText(p, QRectF(484, 304, 130, 17), QStringLiteral("FT-2000"), QColor(0xE6, 0xE6, 0xE6), 15);
    DrawText(p, QRectF(484, 321, 130, 9), QStringLiteral("HF/50 MHz TRANSCEIVER"), kLegendDim, 7,
             Qt::AlignCenter, false);
}

} // namespace

void RegisterFT2000Bitmaps()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;

    TBitmapCatalogue::Register(QStringLiteral("FT2KIMAGEV2"), QSize(1019, 454), PaintBackground);
    for (bool lit : {true, false}) {
        const QString state = lit ? QStringLiteral("ON") : QStringLiteral("OFF");
        TBitmapCatalogue::Register(QStringLiteral("FT2K_SDF_1_") + state, kSDFImage1.size(),
                                   [lit](QPainter& p, QSize s) { PaintRingPiece(p, s, kSDFImage1.topLeft(), lit); });
        TBitmapCatalogue::Register(QStringLiteral("FT2K_SDF_2_") + state, kSDFImage2.size(),
                                   [lit](QPainter& p, QSize s) { PaintRingPiece(p, s, kSDFImage2.topLeft(), lit); });
    }
    for (const TKeyArt& art : kKeys) {
        const TKeyArt* key = &art;
        const QSize cell = CellSize(art);
        TBitmapCatalogue::Register(QLatin1String(art.Name), QSize(cell.width() * art.Glyphs, cell.height()),
                                   [key](QPainter& p, QSize) { PaintStrip(p, *key); });
    }
}

QStringList FT2000BitmapNames()
{
    QStringList names{QStringLiteral("FT2KIMAGEV2"), QStringLiteral("FT2K_SDF_1_ON"), QStringLiteral("FT2K_SDF_1_OFF"),
                      QStringLiteral("FT2K_SDF_2_ON"), QStringLiteral("FT2K_SDF_2_OFF")};
    for (const TKeyArt& art : kKeys)
        names << QLatin1String(art.Name);
    return names;
}

} // namespace panels
