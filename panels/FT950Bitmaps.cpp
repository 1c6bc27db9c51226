/*
 * Draws a radio panel's background and key strips in code and registers them in TBitmapCatalogue.
 * Each row of kKeys gives a strip size, the size of the key that shows it, a legend, a shape and a
 * lamp; PaintStrip cuts the strip into four cells and PaintKey draws one state in each, fitted to
 * the key's rectangle. PaintBackground draws windows, jacks and outlines first, then prints the
 * legend tables over them, including names that keys do not carry themselves. The name list and
 * the key size lookup read the same kKeys table, so they follow it without further changes.
 */
#include "panels/FT950Bitmaps.h"

#include "panels/PanelArt.h"
#include "widgets/BitmapCatalogue.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace panels {
namespace {

using widgets::TBitmapCatalogue;

// The panel's own colour: the knob pictures' corners are painted in it too.
const QColor kSurface(0x41, 0x41, 0x41);
const QColor kLegend(0xD6, 0xD6, 0xD6);
const QColor kLegendDim(0xA0, 0xA0, 0xA4);
const QColor kRule(0x62, 0x62, 0x66);
const QColor kEdgeLight(0x60, 0x60, 0x64);
const QColor kEdgeDark(0x1A, 0x1A, 0x1C);
// Used for lit amber lamps and also for the legend of a lampless key that is down.
const QColor kAmber(0xFF, 0xA6, 0x2A);

using art::DrawText;
using art::LegendFont;

// --- Keys --------------------------------------------------------------------------------

enum class TShape { Rect, Round, Power };
// None does more than drop the lamp: PaintKey then uses larger, squeezed text and shows the down
// state by turning the legend amber.
enum class TLed { None, Amber, Green, Red };
// Glyph strip states, in strip order.
enum TState { stUp, stDisabled, stPressed, stDown };

// Strip and key sizes are separate because a cell may be slightly larger than the key showing it:
// the band strips have 40 x 11 cells for keys of 39 x 10.
struct TKeyArt {
    const char* Name;
    // The strip width has to be a multiple of four, as PaintStrip divides it with integers.
    int StripWidth, Height;
    int KeyWidth, KeyHeight; // the key that shows it
    // UTF-8; a line feed separates the lines of a legend.
    const char* Text;        // empty: the panel prints the legend beside the key
    TShape Shape;
    TLed Led;
};

// Every key strip of the panel; four pictures each. A strip that several
// keys share carries no text.
const TKeyArt kKeys[] = {
    {"FT950_BAND_160", 160, 11, 39, 10, "1.8", TShape::Rect, TLed::None},
    {"FT950_BAND_80", 160, 11, 39, 10, "3.5", TShape::Rect, TLed::None},
    {"FT950_BAND_40", 160, 11, 39, 10, "7", TShape::Rect, TLed::None},
    {"FT950_BAND_30", 160, 11, 39, 10, "10", TShape::Rect, TLed::None},
    {"FT950_BAND_20", 160, 11, 39, 10, "14", TShape::Rect, TLed::None},
    {"FT950_BAND_17", 160, 11, 39, 10, "18", TShape::Rect, TLed::None},
    {"FT950_BAND_15", 160, 11, 39, 10, "21", TShape::Rect, TLed::None},
    {"FT950_BAND_12", 160, 11, 39, 10, "24", TShape::Rect, TLed::None},
    {"FT950_BAND_10", 160, 11, 39, 10, "28", TShape::Rect, TLed::None},
    {"FT950_BAND_GEN", 160, 11, 39, 10, "GEN", TShape::Rect, TLed::None},
    {"FT950_BAND_6", 160, 11, 39, 10, "50", TShape::Rect, TLed::None},
    {"FT950_BAND_ENT", 160, 11, 39, 10, "ENT", TShape::Rect, TLed::None},
    {"FT950_BUTTON_AB", 148, 17, 37, 17, "A\u25B8B", TShape::Rect, TLed::None},
    {"FT950_BUTTON_AM", 228, 17, 56, 16, "A\u25B8M", TShape::Rect, TLed::None},
    {"FT950_BUTTON_ANT", 72, 19, 17, 18, "", TShape::Rect, TLed::Amber},
    {"FT950_BUTTON_ATT", 168, 17, 41, 16, "", TShape::Rect, TLed::None},
    {"FT950_BUTTON_CLAR", 140, 17, 33, 15, "", TShape::Rect, TLed::Amber},
    {"FT950_BUTTON_CLEAR", 100, 17, 24, 16, "", TShape::Rect, TLed::None},
    {"FT950_BUTTON_F1", 108, 12, 26, 11, "", TShape::Rect, TLed::None},
    {"FT950_BUTTON_FAST", 124, 17, 30, 16, "FAST", TShape::Rect, TLed::Amber},
    {"FT950_BUTTON_LOCK", 108, 17, 26, 16, "LOCK", TShape::Rect, TLed::Amber},
    {"FT950_BUTTON_MA", 172, 17, 42, 16, "M\u25B8A", TShape::Rect, TLed::None},
    {"FT950_BUTTON_MENU", 240, 13, 59, 12, "MENU", TShape::Rect, TLed::None},
    {"FT950_BUTTON_MONI", 116, 16, 26, 13, "", TShape::Rect, TLed::Amber},
    {"FT950_BUTTON_MOX", 48, 11, 11, 11, "", TShape::Round, TLed::Red},
    {"FT950_BUTTON_NAR", 148, 17, 36, 16, "NAR", TShape::Rect, TLed::Amber},
    {"FT950_BUTTON_RCL", 112, 17, 27, 16, "RCL", TShape::Rect, TLed::None},
    {"FT950_BUTTON_SELECT", 100, 17, 24, 16, "", TShape::Rect, TLed::Amber},
    {"FT950_BUTTON_SPLIT", 120, 17, 29, 16, "SPLIT", TShape::Rect, TLed::Amber},
    {"FT950_BUTTON_STO", 104, 17, 25, 16, "STO", TShape::Rect, TLed::None},
    {"FT950_BUTTON_SWAP", 120, 17, 30, 17, "A\u25C2\u25B8B", TShape::Rect, TLed::None},
    {"FT950_BUTTON_TXW", 124, 17, 30, 16, "TXW", TShape::Rect, TLed::Amber},
    {"FT950_BUTTON_VM", 124, 17, 30, 16, "V/M", TShape::Rect, TLed::None},
    {"FT950_GRP", 76, 17, 18, 16, "", TShape::Rect, TLed::Amber},
    // The mode keys alternate between two modes: both are printed.
    {"FT950_MODE_SSB", 84, 34, 20, 33, "LSB\nUSB", TShape::Rect, TLed::None},
    {"FT950_MODE_CW", 84, 34, 20, 33, "CW", TShape::Rect, TLed::None},
    {"FT950_MODE_AM", 84, 34, 20, 33, "AM\nFM", TShape::Rect, TLed::None},
    {"FT950_MODE_RTTY", 84, 34, 20, 33, "RTTY\nPKT", TShape::Rect, TLed::None},
    {"FT950_POWER", 124, 55, 30, 54, "", TShape::Power, TLed::Green},
};

// Where a key shows a centred picture of the cell's size: its own rectangle
// in the cell's coordinates (the button's centring rule, integer division).
QRect KeyRectInCell(QSize cell, QSize key)
{
    // The result is the key's rectangle as seen from the cell, hence the minus signs below. A 29 x
    // 16 cell on a 26 x 13 key gives -1 both ways, so the key covers 26 x 13 pixels from (1, 1).
    // The division drops fractions towards zero: a 35 pixel cell on a 33 pixel key gives -1 / 2,
    // which is 0.
    const int x = (key.width() - cell.width() + 1) / 2;
    const int y = (key.height() - cell.height() + 1) / 2;
    return QRect(-x, -y, key.width(), key.height());
}

QColor LedColour(TLed led, bool lit)
{
    switch (led) {
    case TLed::Red: return lit ? QColor(0xFF, 0x40, 0x30) : QColor(0x4A, 0x1C, 0x18);
    case TLed::Green: return lit ? QColor(0x58, 0xF0, 0x64) : QColor(0x1C, 0x44, 0x22);
    case TLed::Amber:
    // None shares the amber pair only to complete the switch; PaintKey does not draw a lamp for a
    // Rect key marked None.
    case TLed::None: break;
    }
    return lit ? kAmber : QColor(0x50, 0x38, 0x16);
}

void Led(QPainter& p, const QRectF& r, TLed led, bool lit)
{
    const QColor c = LedColour(led, lit);
    p.setPen(Qt::NoPen);
    // The glow reaches 1.5 pixels past the lamp and has to be painted first, or it would tint the
    // lamp itself.
    if (lit) {
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 90));
        p.drawRoundedRect(r.adjusted(-1.5, -1.5, 1.5, 1.5), 2, 2);
    }
    p.setBrush(c);
    p.drawRoundedRect(r, 1, 1);
}

void PowerSymbol(QPainter& p, QPointF c, qreal r, const QColor& colour)
{
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 120 * 16, -300 * 16);
    p.drawLine(QPointF(c.x(), c.y() - r - 1.5), QPointF(c.x(), c.y() - 0.5));
}

// A legend too wide for a narrow key is squeezed sideways rather than made
// smaller: "RTTY" on a key 18 pixels wide stays as tall as "CW".
void SqueezedText(QPainter& p, const QRectF& box, const QString& text, const QColor& colour, int pixels)
{
    const QFont font = LegendFont(pixels, true);
    const qreal wide = QFontMetricsF(font).horizontalAdvance(text);
    // The factor never goes below 0.7, which keeps letters readable. Text 24 wide in an 18 pixel
    // box is scaled by 0.75 and fits; at 30 wide it would need 0.6, gets 0.7, and stays 21 wide, a
    // little over the box.
    const qreal squeeze = std::max<qreal>(wide > box.width() ? box.width() / wide : 1.0, 0.7);
    p.save();
    p.setFont(font);
    p.setPen(colour);
    // With the origin at the centre of the box, the scaling pulls both ends of the text in
    // equally.
    p.translate(box.center());
    p.scale(squeeze, 1.0);
    // Measured before scaling, so the box must be as wide as the unsqueezed text: 24 units at 0.75
    // come out as the 18 pixels of the real box.
    const QRectF wideBox(-std::max(wide, box.width()) / 2, -box.height() / 2, std::max(wide, box.width()), box.height());
    p.drawText(wideBox, int(Qt::AlignCenter), text);
    p.restore();
}

void PaintKey(QPainter& p, const QRect& cell, TState state, const TKeyArt& art)
{
    // The whole cell is painted opaque in the panel's colour, so the margin round the face merges
    // with the background and no separate clearing is needed.
    p.fillRect(cell, kSurface);
    const bool disabled = state == stDisabled;
    const bool pressed = state == stPressed;
    const bool down = state == stDown;

    // KeyRectInCell counts from the cell's own corner, so the result is moved to the cell's place
    // in the strip. In the second band cell the key starts at x = 40.
    const QRect key = KeyRectInCell(cell.size(), QSize(art.KeyWidth, art.KeyHeight)).translated(cell.topLeft());
    // A pixel of panel round the face, and never outside the cell.
    const QRectF body = QRectF(key.intersected(cell)).adjusted(1, 1, -1, -1);

    QLinearGradient face(body.topLeft(), body.bottomLeft());
    // A pressed face runs from dark to lighter, the reverse of the other states, which makes it
    // look pushed in.
    if (pressed) {
        face.setColorAt(0, QColor(0x24, 0x24, 0x27));
        face.setColorAt(1, QColor(0x36, 0x36, 0x3A));
    } else if (disabled) {
        face.setColorAt(0, QColor(0x4A, 0x4A, 0x4D));
        face.setColorAt(1, QColor(0x38, 0x38, 0x3B));
    } else {
        face.setColorAt(0, QColor(0x6C, 0x6C, 0x71));
        face.setColorAt(1, QColor(0x2E, 0x2E, 0x32));
    }
    p.setPen(QPen(QColor(0x10, 0x10, 0x12), 1));
    p.setBrush(face);
    if (art.Shape == TShape::Round)
        p.drawEllipse(body);
    else
        p.drawRoundedRect(body, 2.5, 2.5);
    // The highlight would spoil the sunken look of a pressed key, and on a round one the straight
    // line would not follow the edge.
    if (!pressed && art.Shape != TShape::Round) {
        // The moulded key's lit upper edge.
        p.setPen(QPen(QColor(255, 255, 255, disabled ? 18 : 50), 1));
        p.drawLine(QPointF(body.left() + 2.5, body.top() + 1), QPointF(body.right() - 2.5, body.top() + 1));
    }

    const bool lit = down && !disabled;
    if (art.Shape == TShape::Power) {
        const QColor symbol = disabled ? QColor(0x80, 0x80, 0x84) : QColor(0xE4, 0xE4, 0xE4);
        PowerSymbol(p, QPointF(body.center().x(), body.top() + body.height() * 0.62), body.width() * 0.24, symbol);
        // Measured from the top of the body: on the 30 x 54 key the body starts at 1, so the lamp
        // lies between 6 and 9, well above the symbol centred near 33.
        Led(p, QRectF(body.center().x() - 5, body.top() + 5, 10, 3), art.Led, lit);
        return;
    }
    if (art.Shape == TShape::Round) {
        // A fifth of the width is the half side of the lamp. The 11 pixel key has a body of 9, so
        // r is 1.8 and the lamp 3.6 square.
        const qreal r = body.width() * 0.2;
        Led(p, QRectF(body.center().x() - r, body.center().y() - r, 2 * r, 2 * r), art.Led, lit);
        return;
    }

    // The narrow mode keys need every column of their face for "RTTY".
    QRectF textBox = art.KeyWidth <= 20 ? body : body.adjusted(1.5, 0, -1.5, 0);
    if (art.Led != TLed::None) {
        // The lamp takes 42 percent of the face but at least 6 pixels: a body 34 wide gives about
        // 14.3, while a 10 pixel body would give 4.2 and is raised to 6.
        const qreal w = std::max<qreal>(6, body.width() * 0.42);
        const QRectF led(body.center().x() - w / 2, body.top() + 2.5, w, body.height() >= 14 ? 2.5 : 2);
        Led(p, led, art.Led, lit);
        // The legend is centred below the lamp. On a key 16 high the lamp ends at 6 and the body
        // at 15, which leaves 9 pixels and so a 7 pixel font.
        textBox.setTop(led.bottom());
    }
    const QString text = QString::fromUtf8(art.Text);
    if (text.isEmpty())
        return;
    // Down is shown once: a key with a lamp lights it and gets a white legend, a key without one
    // turns its legend amber.
    const QColor colour = disabled ? QColor(0x7C, 0x7C, 0x80)
                          : down   ? (art.Led == TLed::None ? kAmber : QColor(0xFF, 0xFF, 0xFF))
                                   : QColor(0xEC, 0xEC, 0xEE);
    const QStringList lines = text.split(u'\n');
    // Text is not empty here, so there is at least one line and no division by zero. "LSB" over
    // "USB" on a body 31 high gives each 15.5 pixels.
    const qreal lineHeight = textBox.height() / lines.size();
    // Without a lamp the legend has the whole face: the band keys are 8
    // pixels high inside, and their digits may reach into the moulding, or
    // they would be 4 pixels high.
    const int pixels = art.Led == TLed::None ? std::min(int(lineHeight) + 3, 11) : std::clamp(int(lineHeight) - 2, 6, 9);
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF line(textBox.left(), textBox.top() + i * lineHeight, textBox.width(), lineHeight);
        if (art.Led == TLed::None)
            SqueezedText(p, line, lines[i], colour, pixels);
        else
            DrawText(p, line, lines[i], colour, pixels);
    }
}

void PaintStrip(QPainter& p, QSize size, const TKeyArt& art)
{
    // The cell index is cast straight to TState, so the enum has to keep the strip's order and
    // start at zero.
    const int w = size.width() / 4;
    for (int i = 0; i < 4; ++i)
        PaintKey(p, QRect(i * w, 0, w, size.height()), TState(i), art);
}

// --- Background ----------------------------------------------------------------------------

// A window sunk into the panel, with its bezel.
void Recess(QPainter& p, const QRectF& r, qreal radius, const QColor& fill)
{
    // Three rounded shapes lie on top of each other. The dark one sticks out at the upper left,
    // the light one at the lower right, and the fill covers the middle, so the window looks sunk.
    // The bezel takes up to 3 pixels outside r, which neighbouring items have to leave free.
    p.setPen(Qt::NoPen);
    p.setBrush(kEdgeDark);
    p.drawRoundedRect(r.adjusted(-3, -3, 2, 2), radius + 3, radius + 3);
    p.setBrush(kEdgeLight);
    p.drawRoundedRect(r.adjusted(-2, -2, 3, 3), radius + 2, radius + 2);
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
}

// A jack socket on the panel.
void Jack(QPainter& p, QPointF c, qreal r)
{
    QRadialGradient ring(c, r);
    // The stops are fractions of the radius: a 10 pixel jack has a black hole of 4.5, a bright rim
    // at 5.5, and darkens again towards its edge.
    ring.setColorAt(0.0, QColor(0x08, 0x08, 0x08));
    ring.setColorAt(0.45, QColor(0x08, 0x08, 0x08));
    ring.setColorAt(0.55, QColor(0xB8, 0xB8, 0xBC));
    ring.setColorAt(0.85, QColor(0x6A, 0x6A, 0x6E));
    ring.setColorAt(1.0, QColor(0x22, 0x22, 0x24));
    p.setPen(Qt::NoPen);
    p.setBrush(ring);
    p.drawEllipse(c, r, r);
}

// A thin outline grouping keys, with its caption set into the top edge.
void Group(QPainter& p, const QRectF& r, const QString& caption)
{
    p.setPen(QPen(kRule, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 3, 3);
    if (caption.isEmpty())
        return;
    const QFont f = LegendFont(8, true);
    // Four pixels are added on each side of the caption, so the outline ends a little before the
    // letters.
    const qreal w = QFontMetricsF(f).horizontalAdvance(caption) + 8;
    const QRectF box(r.center().x() - w / 2, r.top() - 5, w, 10);
    // Wipes out the piece of the top edge behind the caption. The fill is the plain panel colour,
    // so a captioned group belongs on the bare surface, and anything already drawn within 5 pixels
    // of that edge is lost.
    p.fillRect(box, kSurface);
    DrawText(p, box, caption, kLegend, 8);
}

// A legend centred on x over a box of the given width.
struct TLegend {
    int CentreX, Top, Width;
    const char* Text;
};

// Beside a key: right-aligned to Right, vertically centred on the key.
struct TSideLegend {
    // Right is the edge the text runs up to; PaintBackground leaves one pixel free before it.
    int Right, Top, Height;
    const char* Text;
};

const TLegend kKeyLegends[] = {
    {44, 31, 40, "POWER"}, {110, 28, 28, "ANT"}, {110, 74, 30, "TUNE"}, {148, 32, 28, "MOX"}, {148, 77, 28, "VOX"},
    // The row under the meter.
    {38, 134, 40, "MONI"}, {81, 134, 40, "PROC"}, {124, 134, 40, "SPOT"}, {167, 134, 40, "BK-IN"},
    {210, 134, 40, "KEYER"}, {253, 134, 40, "AGC"}, {103, 194, 40, "METER"},
    // DSP select keys.
    {311, 136, 36, "SHIFT"}, {350, 136, 36, "WIDTH"}, {389, 136, 36, "CONT"},
    {311, 173, 36, "NOTCH"}, {350, 173, 36, "\u00B5TUNE"}, {389, 173, 36, "CLEAR"},
    // Front end.
    {759, 136, 44, "ATT"}, {818, 136, 44, "IPO"}, {759, 173, 44, "R.FLT"}, {818, 173, 44, "NB"},
    // Clarifier.
    {879, 135, 48, "RX CLAR"}, {930, 135, 48, "TX CLAR"}, {979, 135, 36, "CLEAR"},
    // Sub-dial functions.
    {868, 190, 30, "BAND"}, {868, 303, 30, "MHz"}, {990, 190, 30, "GRP"}, {990, 303, 30, "M.CH"},
};

const TSideLegend kSideLegends[] = {
    {21, 318, 11, "F1"}, {66, 318, 11, "F2"}, {111, 318, 11, "F3"}, {156, 318, 11, "F4"}, {201, 318, 11, "F5"},
    {469, 318, 11, "DNF"}, {522, 318, 11, "DNR"},
};

const TLegend kKnobLegends[] = {
    {173, 238, 60, "MIC GAIN"}, {252, 238, 60, "SPEED"}, {173, 307, 60, "MONI/PROC"}, {252, 307, 60, "SQL"},
    {787, 300, 90, "AF GAIN / RF-SQL"}, {930, 308, 54, "SUB DIAL"},
    {40, 276, 40, "PHONES"}, {100, 276, 40, "MIC"},
};

// Over each slider: its left edge and legend (sliders are 22 wide).
struct TSliderLegend {
    // The box starts 2 pixels left of this edge and is 26 wide, so its middle is at Left + 11, the
    // middle of a 22 pixel slider. For "PWR" at 13 it spans 11 to 37, centred on 24.
    int Left;
    const char* Text;
};
const TSliderLegend kSliderLegends[] = {
    {13, "PWR"},    {42, "MIC"},    {66, "PROC"},   {95, "VOX"},    {119, "DELAY"}, {148, "MONI"},   {190, "SPEED"},
    {214, "PITCH"}, {253, "SQL"},   {276, "RF"},    {300, "AF"},    {334, "SHIFT"}, {366, "WIDTH"},  {398, "CONT"},
    {430, "NOTCH"}, {462, "\u00B5TUNE"}, {494, "NB"}, {526, "DNR"},  {564, "CLAR"},
};

void PaintBackground(QPainter& p, QSize size)
{
    const QRectF all(0, 0, size.width(), size.height());
    p.fillRect(all, kSurface);
    // Light on the top and left, dark on the bottom and right: the opposite of Recess(), so the
    // panel as a whole looks raised.
    p.setPen(QPen(kEdgeLight, 1));
    p.drawLine(QPointF(0.5, 0.5), QPointF(size.width() - 0.5, 0.5));
    p.drawLine(QPointF(0.5, 0.5), QPointF(0.5, size.height() - 0.5));
    p.setPen(QPen(kEdgeDark, 1));
    p.drawLine(QPointF(0.5, size.height() - 0.5), QPointF(size.width() - 0.5, size.height() - 0.5));
    p.drawLine(QPointF(size.width() - 0.5, 0.5), QPointF(size.width() - 0.5, size.height() - 0.5));

    // The display window (meter and LCD share it), the slider deck and the
    // tuning strip.
    Recess(p, QRectF(179, 24, 565, 87), 3, QColor(0x05, 0x05, 0x06));
    // Has to come before the slider legends, which are printed at 338, just inside the top of this
    // deck.
    Recess(p, QRectF(6, 336, 586, 114), 5, QColor(0x34, 0x34, 0x36));
    Recess(p, QRectF(612, 339, 393, 101), 3, QColor(0x10, 0x10, 0x10));

    // The dials sit in black windows of their own size.
    Recess(p, QRectF(497, 145, 149, 149), 1, Qt::black);
    Recess(p, QRectF(882, 207, 97, 97), 1, Qt::black);

    Jack(p, QPointF(40, 262), 10);
    Jack(p, QPointF(100, 262), 12);

    // Groups are drawn before the key legends, because the fill behind a caption would cut into
    // text already there: this one reaches down to 136.5 and the legend "WIDTH" starts at 136.
    Group(p, QRectF(290.5, 131.5, 120, 74), QStringLiteral("DSP"));
    Group(p, QRectF(730.5, 130.5, 118, 74), QString());
    Group(p, QRectF(851.5, 129.5, 155, 37), QString());

    for (const TLegend& l : kKeyLegends)
        DrawText(p, QRectF(l.CentreX - l.Width / 2.0, l.Top, l.Width, 10), QString::fromUtf8(l.Text), kLegend, 8);
    // The box is 21 wide and ends one pixel short of Right. For "F1" it runs from -1 to 20, which
    // works as the text is aligned to its right end.
    for (const TSideLegend& l : kSideLegends)
        DrawText(p, QRectF(l.Right - 22, l.Top, 21, l.Height), QString::fromUtf8(l.Text), kLegend, 8,
             Qt::AlignRight | Qt::AlignVCenter);
    for (const TLegend& l : kKnobLegends)
        DrawText(p, QRectF(l.CentreX - l.Width / 2.0, l.Top, l.Width, 10), QString::fromUtf8(l.Text), kLegendDim, 8);
    for (const TSliderLegend& l : kSliderLegends)
        DrawText(p, QRectF(l.Left - 2, 338, 26, 9), QString::fromUtf8(l.Text), kLegend, 7);

    // Between the VFO keys over each dial.
    DrawText(p, QRectF(530, 132, 90, 12), QStringLiteral("VFO-A"), kLegendDim, 8);
    DrawText(p, QRectF(900, 177, 60, 12), QStringLiteral("VFO-B"), kLegendDim, 8);

    // The model's name in the strip over the meter.
    DrawText(p, QRectF(10, 5, 64, 18), QStringLiteral("FT-950"), QColor(0xEE, 0xEE, 0xEE), 16, Qt::AlignLeft | Qt::AlignVCenter);
    DrawText(p, QRectF(76, 9, 100, 11), QStringLiteral("HF/50 MHz TRANSCEIVER"), kLegendDim, 7,
         Qt::AlignLeft | Qt::AlignVCenter, false);
}

} // namespace

void RegisterFT950Bitmaps()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before registering, so a nested call returns at once.
    registered = true;

    TBitmapCatalogue::Register(QStringLiteral("FT950IMAGE"), QSize(1019, 454), PaintBackground);
    for (const TKeyArt& art : kKeys) {
        // The lambda keeps this pointer, so the table row must live as long as the catalogue may
        // paint; kKeys has static storage.
        const TKeyArt* key = &art;
        // The catalogue gets the size of the whole strip; the size of the key itself is available
        // through FT950KeySize.
        TBitmapCatalogue::Register(QLatin1String(art.Name), QSize(art.StripWidth, art.Height),
                                   [key](QPainter& p, QSize s) { PaintStrip(p, s, *key); });
    }
}

QStringList FT950BitmapNames()
{
    // Made afresh from the table on each call and independent of registration. The background is
    // not in kKeys, so it is put in by hand, as any other picture outside the table would have to
    // be.
    QStringList names{QStringLiteral("FT950IMAGE")};
    for (const TKeyArt& art : kKeys)
        names << QLatin1String(art.Name);
    return names;
}

QSize FT950KeySize(const QString& name)
{
    // An exact, case-sensitive search through the table. "FT950_BAND_160" gives 39 x 10, not the
    // 160 x 11 of its strip; the background's name and unknown names fall through to an invalid
    // QSize, which callers can test with isValid().
    for (const TKeyArt& art : kKeys)
        if (name == QLatin1String(art.Name))
            return QSize(art.KeyWidth, art.KeyHeight);
    return QSize();
}

} // namespace panels
