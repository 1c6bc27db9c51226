/*
 * Paints the pictures of one radio panel with QPainter and registers each in TBitmapCatalogue as a
 * name, a size and a paint function. The kKeys table drives the key strips: PaintStrip cuts a
 * strip into equal cells and PaintKey draws one state in each, by the key's kind. PaintBackground
 * lays surfaces down first and legends over them in fixed pixel coordinates, while
 * PaintSliderLabels makes the strips whose names vary with the receiver and APF. A new row in
 * kKeys reaches both the registration and the list of FT5000Pictures; other pictures have to be
 * entered in both places.
 */
#include "panels/FT5000Bitmaps.h"

#include "widgets/BitmapCatalogue.h"
#include "widgets/Colors.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace panels {
namespace {

using widgets::TBitmapCatalogue;

// --- Colours ------------------------------------------------------------------

const QColor kBodyTop(0x3E, 0x3E, 0x42);
const QColor kBody(0x3A, 0x3A, 0x3E); // the knobs' own surround
const QColor kBodyBottom(0x33, 0x33, 0x37);
const QColor kPlate(0x31, 0x32, 0x36);
const QColor kPlateEdge(0x52, 0x54, 0x5A);
const QColor kRecess(0x0C, 0x0C, 0x0E);
const QColor kLegend(0xD2, 0xD2, 0xD2);
const QColor kMain(0xFF, 0x5E, 0x4E);  // receiver A: red
const QColor kSub(0xFF, 0xA8, 0x34);   // receiver B: orange
const QColor kLed(0xFF, 0xB8, 0x30);   // a latched key's lamp
const QColor kLedOff(0x4A, 0x36, 0x1C);
const QColor kLitText = widgets::FromBGR(0xFCDB83);

// PaintKey takes the position in this order as the state number: 1 is disabled, 2 pressed, 3
// latched. Strip widths are multiplied by this count when registered and divided by it again in
// PaintStrip.
constexpr int kStates = 4; // up, disabled, pressed, latched

// The size is in pixels because the pictures are laid out pixel by pixel. Full hinting asks for
// strokes fitted to the pixel grid, which matters for legends only 7 to 10 pixels high.
QFont LegendFont(int pixels, bool bold = true)
{
    QFont f = widgets::MapFontPixels(QStringLiteral("Tahoma"), pixels);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

void ClearTransparent(QPainter& p, QSize size)
{
    p.save();
    // Source mode replaces pixels, alpha included; under the default blending a transparent fill
    // would change nothing. The restore brings normal blending back before the keys are drawn.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(QPoint(0, 0), size), Qt::transparent);
    p.restore();
}

// --- Keys -----------------------------------------------------------------------

enum class TKeyKind {
    Text,     // black key with its legend and a lamp bar along the top
    Plain,    // black key with its legend only (band and mode keys)
    Lamp,     // small key with a lamp in its middle; the legend is printed on the panel
    Rocker,   // two halves, up and down arrows
    Oval,     // oval key in the receiver's colour; lit when latched
    Round,    // small round key in the receiver's colour
    Power,    // the tall power key with its symbol
    Indicator // the CAT lamp alone
};

struct TKeyLook {
    const char* Name;
    QSize Key; // one state; the strip is four of these side by side
    TKeyKind Kind;
    // UTF-8, printed on Text and Plain keys; the other kinds ignore it.
    const char* Text;
    // An invalid colour gives a near-white legend. Oval and Round keys need a real one, since
    // their rim and latched cap are computed from it.
    QColor Accent;
};

// One key state in the cell r.
void PaintKey(QPainter& p, QRectF r, int state, const TKeyLook& look)
{
    const bool disabled = state == 1;
    const bool pressed = state == 2;
    const bool latched = state == 3;
    // Pressing moves what is on the key, half a pixel right and one down, while the body's outline
    // stays where it is in the cell.
    const QPointF shift = pressed ? QPointF(0.5, 1) : QPointF(0, 0);
    // One painter serves all four cells, so every case has to leave by break and reach the restore
    // at the end. A return in the middle would leave the save unmatched.
    p.save();
    switch (look.Kind) {
    case TKeyKind::Text:
    case TKeyKind::Plain:
    case TKeyKind::Lamp: {
        // The half pixel inset puts the one pixel outline on pixel centres. A 48 x 25 cell gives a
        // body from 0.5 to 47.5 across and 0.5 to 24.5 down, so the line is not smeared over two
        // rows or cut by the next cell.
        const QRectF body = r.adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(QColor(8, 8, 8), 1));
        QLinearGradient g(body.topLeft(), body.bottomLeft());
        g.setColorAt(0, pressed ? QColor(0x22, 0x23, 0x26) : QColor(0x4A, 0x4C, 0x50));
        g.setColorAt(1, pressed ? QColor(0x16, 0x16, 0x18) : QColor(0x1E, 0x1F, 0x22));
        p.setBrush(g);
        p.drawRoundedRect(body, 2.5, 2.5);
        if (!pressed) {
            p.setPen(QPen(QColor(255, 255, 255, 40), 1));
            p.drawLine(body.topLeft() + QPointF(2.5, 1), body.topRight() + QPointF(-2.5, 1));
        }
        QRectF face = body.adjusted(1, 1, -1, -1).translated(shift);
        if (look.Kind == TKeyKind::Lamp) {
            // The lamp leaves 4 pixels of face at each side but stops at 14. A 26 pixel key has a
            // 23 pixel face, which would allow 15, so it gets 14.
            const double w = std::min(face.width() - 8, 14.0);
            const QRectF lamp(face.center().x() - w / 2, face.center().y() - 2, w, 4);
            p.setPen(Qt::NoPen);
            // The translucent halo goes first, so the solid lamp drawn after it covers the middle
            // and only a 1.5 pixel glow shows round it.
            if (latched) {
                p.setBrush(QColor(kLed.red(), kLed.green(), kLed.blue(), 90));
                p.drawRoundedRect(lamp.adjusted(-1.5, -1.5, 1.5, 1.5), 2, 2);
            }
            p.setBrush(latched ? kLed : (disabled ? QColor(0x30, 0x2A, 0x22) : kLedOff));
            p.drawRoundedRect(lamp, 1.5, 1.5);
            // Leaves before any text is drawn: the names of these keys are among the legends of
            // PaintBackground.
            break;
        }
        if (look.Kind == TKeyKind::Text) {
            // Low keys give one pixel of lamp back to the legend, as a key 17 pixels high has
            // little room under it.
            const double lampHeight = r.height() >= 20 ? 3 : 2;
            const QRectF lamp(face.left() + 4, face.top() + 1, face.width() - 8, lampHeight);
            p.setPen(Qt::NoPen);
            p.setBrush(latched ? kLed : (disabled ? QColor(0x30, 0x2A, 0x22) : kLedOff));
            p.drawRoundedRect(lamp, 1, 1);
            // Moves the top of the text area under the lamp, so the legend is centred in what is
            // left. On a key 25 high the unpressed face runs from 1.5 to 23.5 and the lamp ends at
            // 5.5, leaving 18 pixels for the text.
            face.setTop(lamp.bottom());
        }
        // Chosen by the height of the whole cell: mode keys at 25 get 10 pixels, band keys at 18
        // get 9, and keys 16 or 17 high get 8.
        const int pixels = r.height() >= 24 ? 10 : (r.height() >= 18 ? 9 : 8);
        p.setFont(LegendFont(pixels));
        QColor text = look.Accent.isValid() ? look.Accent : QColor(0xEE, 0xEE, 0xEE);
        // Grey overrides the accent on a disabled key. Only Plain keys change their text when
        // latched, because they have no lamp to show it; Text keys keep their colour and light the
        // bar.
        if (disabled)
            text = QColor(0x72, 0x72, 0x72);
        else if (latched && look.Kind == TKeyKind::Plain)
            text = kLitText;
        p.setPen(text);
        p.drawText(face, Qt::AlignCenter, QString::fromUtf8(look.Text));
        break;
    }
    case TKeyKind::Rocker: {
        const QRectF body = r.adjusted(3.5, 0.5, -3.5, -0.5);
        p.setPen(QPen(QColor(8, 8, 8), 1));
        QLinearGradient g(body.topLeft(), body.bottomLeft());
        g.setColorAt(0, QColor(0x52, 0x54, 0x58));
        // Only the middle of the gradient darkens under a press, so the key seems to dip at its
        // centre line while both ends keep their shade.
        g.setColorAt(0.5, pressed ? QColor(0x1A, 0x1A, 0x1C) : QColor(0x2A, 0x2B, 0x2E));
        g.setColorAt(1, QColor(0x46, 0x48, 0x4C));
        p.setBrush(g);
        p.drawRoundedRect(body, 3, 3);
        p.setPen(QPen(QColor(10, 10, 10), 1));
        p.drawLine(QPointF(body.left() + 2, body.center().y()), QPointF(body.right() - 2, body.center().y()));
        const QColor arrow = disabled ? QColor(0x70, 0x70, 0x70) : (latched ? kLed : QColor(0xE6, 0xE6, 0xE6));
        p.setPen(Qt::NoPen);
        p.setBrush(arrow);
        // Both arrows take the same shift: the state says that the key is pressed, not which half.
        const double cx = body.center().x() + shift.x();
        // Each arrow is centred in its own half, at a quarter and three quarters of the height. In
        // a cell 28 high the body starts at 0.5 and is 27 tall, so the centres lie at 7.25 and
        // 20.75.
        const double up = body.top() + body.height() * 0.25 + shift.y();
        const double down = body.top() + body.height() * 0.75 + shift.y();
        QPolygonF tri;
        tri << QPointF(cx, up - 3) << QPointF(cx + 4.5, up + 2.5) << QPointF(cx - 4.5, up + 2.5);
        p.drawPolygon(tri);
        tri.clear();
        tri << QPointF(cx, down + 3) << QPointF(cx + 4.5, down - 2.5) << QPointF(cx - 4.5, down - 2.5);
        p.drawPolygon(tri);
        break;
    }
    case TKeyKind::Oval:
    case TKeyKind::Round: {
        const QRectF body = r.adjusted(1, 1, -1, -1);
        // Rim in the receiver's colour, a dark cap that lights when latched.
        p.setPen(QPen(QColor(6, 6, 6), 1));
        // QColor::darker takes a percentage that divides the brightness: 130 dims the rim
        // slightly, 200 halves it for a press, and 260 leaves well under half for a disabled key.
        p.setBrush(disabled ? look.Accent.darker(260) : look.Accent.darker(pressed ? 200 : 130));
        p.drawEllipse(body);
        const QRectF cap = body.adjusted(2.5, 2.5, -2.5, -2.5).translated(shift);
        // The highlight sits up and to the left of the cap's centre, as if lit from there. A 32 x
        // 21 key has a cap of 25 x 14, so the offset is 5 across and 4.2 up, with a radius of 20.
        QRadialGradient g(cap.center() - QPointF(cap.width() * 0.2, cap.height() * 0.3), cap.width() * 0.8);
        if (latched) {
            g.setColorAt(0, look.Accent.lighter(150));
            g.setColorAt(1, look.Accent);
        } else {
            g.setColorAt(0, QColor(0x4C, 0x4C, 0x50));
            g.setColorAt(1, pressed ? QColor(0x0C, 0x0C, 0x0E) : QColor(0x16, 0x16, 0x18));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(cap);
        break;
    }
    case TKeyKind::Power: {
        const QRectF body = r.adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(QColor(8, 8, 8), 1));
        QLinearGradient g(body.topLeft(), body.topRight());
        g.setColorAt(0, QColor(0x50, 0x52, 0x56));
        g.setColorAt(1, pressed ? QColor(0x18, 0x18, 0x1A) : QColor(0x24, 0x25, 0x28));
        p.setBrush(g);
        p.drawRoundedRect(body, 4, 4);
        // At 60 percent of the height the symbol stays clear of the lamp above it. In the 52 pixel
        // cell the centre is at 31.1 and the stroke starts 9 higher, at 22.1, while the lamp ends
        // at 9.5.
        const QPointF c = QPointF(body.center().x(), body.top() + body.height() * 0.6) + shift;
        const QColor symbol = disabled ? QColor(0x70, 0x70, 0x70) : QColor(0xEE, 0xEE, 0xEE);
        p.setPen(QPen(symbol, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. Starting at
        // 120 and running 300 degrees ends at 60, which leaves a 60 degree gap at the top for the
        // upright stroke.
        p.drawArc(QRectF(c.x() - 7, c.y() - 7, 14, 14), 120 * 16, 300 * 16);
        p.drawLine(c + QPointF(0, -9), c + QPointF(0, -2));
        // Placed from the body and not from the shifted centre, so the lamp stays still when the
        // key is pressed.
        const QRectF lamp(body.center().x() - 6, body.top() + 5, 12, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(latched ? QColor(0x58, 0xF0, 0x60) : QColor(0x1C, 0x3A, 0x20));
        p.drawRoundedRect(lamp, 1.5, 1.5);
        break;
    }
    case TKeyKind::Indicator: {
        const QRectF body = r.adjusted(0.5, 0.5, -0.5, -0.5);
        // A press lightens only the rim; the up and disabled states of this lamp look alike.
        p.setPen(QPen(pressed ? QColor(0x60, 0x60, 0x60) : QColor(6, 6, 6), 1));
        p.setBrush(latched ? QColor(0x58, 0xF0, 0x60) : QColor(0x1A, 0x34, 0x1E));
        p.drawRoundedRect(body, 1.5, 1.5);
        break;
    }
    }
    p.restore();
}

void PaintStrip(QPainter& p, QSize size, const TKeyLook& look)
{
    ClearTransparent(p, size);
    // Registered strips are four times the key's width, so the division comes out whole: 132 gives
    // cells of 33. The cell's index doubles as the state passed to PaintKey.
    const double w = double(size.width()) / kStates;
    for (int i = 0; i < kStates; ++i)
        PaintKey(p, QRectF(i * w, 0, w, size.height()), i, look);
}

// The registered paint functions keep pointers into this table, so it must outlive them and stays
// at namespace scope. The arrows are written as UTF-8 bytes, and the literal is split before a
// following A or B because those letters would otherwise be read as more hex digits of the escape.
const TKeyLook kKeys[] = {
    {"FT5K_BAND_160M", {33, 18}, TKeyKind::Plain, "1.8", {}},
    {"FT5K_BAND_80M", {33, 18}, TKeyKind::Plain, "3.5", {}},
    {"FT5K_BAND_40M", {33, 18}, TKeyKind::Plain, "7", {}},
    {"FT5K_BAND_30M", {33, 18}, TKeyKind::Plain, "10", {}},
    {"FT5K_BAND_20M", {33, 18}, TKeyKind::Plain, "14", {}},
    {"FT5K_BAND_17M", {33, 18}, TKeyKind::Plain, "18", {}},
    {"FT5K_BAND_15M", {33, 18}, TKeyKind::Plain, "21", {}},
    {"FT5K_BAND_12M", {33, 18}, TKeyKind::Plain, "24", {}},
    {"FT5K_BAND_10M", {33, 18}, TKeyKind::Plain, "28", {}},
    {"FT5K_BAND_GEN", {33, 18}, TKeyKind::Plain, "GEN", {}},
    {"FT5K_BAND_6M", {33, 18}, TKeyKind::Plain, "50", {}},
    {"FT5K_BAND_ENT", {33, 18}, TKeyKind::Plain, "ENT", {}},
    {"FT5K_MODE_LSB", {48, 25}, TKeyKind::Plain, "LSB", {}},
    {"FT5K_MODE_USB", {48, 25}, TKeyKind::Plain, "USB", {}},
    {"FT5K_MODE_CW", {48, 25}, TKeyKind::Plain, "CW", {}},
    {"FT5K_MODE_AM", {48, 25}, TKeyKind::Plain, "AM/FM", {}},
    {"FT5K_MODE_RTTY", {48, 25}, TKeyKind::Plain, "RTTY", {}},
    {"FT5K_MODE_PKT", {48, 25}, TKeyKind::Plain, "PKT", {}},
    {"FT5K_UPDOWN", {34, 28}, TKeyKind::Rocker, "", {}},
    {"FT5K_DIM", {27, 21}, TKeyKind::Lamp, "", {}},
    {"FT5K_MOX", {26, 20}, TKeyKind::Lamp, "", {}},
    {"FT5K_A_B", {48, 17}, TKeyKind::Text, "A\xE2\x96\xB8" "B", {}},
    {"FT5K_BK_IN", {48, 25}, TKeyKind::Text, "BK-IN", {}},
    {"FT5K_CAT", {12, 7}, TKeyKind::Indicator, "", {}},
    {"FT5K_OVAL_BLACK", {32, 21}, TKeyKind::Oval, "", QColor(0x8A, 0x8C, 0x90)},
    {"FT5K_OVAL_RED", {32, 21}, TKeyKind::Oval, "", kMain},
    {"FT5K_OVAL_ORANGE", {32, 21}, TKeyKind::Oval, "", kSub},
    {"FT5K_SPOT", {48, 25}, TKeyKind::Text, "SPOT", {}},
    {"FT5K_DOWN", {48, 25}, TKeyKind::Text, "DOWN", {}},
    {"FT5K_UP", {48, 25}, TKeyKind::Text, "UP", {}},
    {"FT5K_KEYER", {48, 25}, TKeyKind::Text, "KEYER", {}},
    {"FT5K_NB", {48, 25}, TKeyKind::Text, "NB", {}},
    {"FT5K_FAST", {28, 17}, TKeyKind::Text, "FAST", {}},
    {"FT5K_LOCK", {35, 21}, TKeyKind::Text, "LOCK", {}},
    {"FT5K_M_A", {38, 17}, TKeyKind::Text, "M\xE2\x96\xB8" "A", {}},
    {"FT5K_MENU", {76, 20}, TKeyKind::Text, "MENU", {}},
    {"FT5K_NAR", {35, 17}, TKeyKind::Text, "NAR", {}},
    {"FT5K_POWER", {31, 52}, TKeyKind::Power, "", {}},
    {"FT5K_RCL", {37, 16}, TKeyKind::Text, "RCL", {}},
    {"FT5K_STO", {47, 16}, TKeyKind::Text, "STO", {}},
    {"FT5K_SPLIT", {37, 16}, TKeyKind::Text, "SPLIT", {}},
    {"FT5K_A_SWAP_B", {38, 17}, TKeyKind::Text, "A\xE2\x97\x82\xE2\x96\xB8" "B", {}},
    {"FT5K_TXW", {49, 17}, TKeyKind::Text, "TXW", {}},
    {"FT5K_A", {31, 17}, TKeyKind::Text, "A", kMain},
    {"FT5K_B", {35, 21}, TKeyKind::Text, "B", kSub},
    {"FT5K_A_M", {48, 17}, TKeyKind::Text, "A\xE2\x96\xB8" "M", {}},
    {"FT5K_V_M", {34, 17}, TKeyKind::Text, "V/M", {}},
    {"FT5K_CLASS_A", {38, 17}, TKeyKind::Text, "CLASS-A", {}},
    {"FT5K_DNR_RED", {16, 16}, TKeyKind::Round, "", kMain},
    {"FT5K_DNR_ORANGE", {16, 16}, TKeyKind::Round, "", kSub},
};

// --- Label strips over the shared bars ------------------------------------------

// Bar centres inside the 110 x 9 strip at (581, 366): bars at 590, 614, 638, 662.
constexpr int kStripBarCentres[] = {20, 44, 68, 92};

void PaintSliderLabels(QPainter& p, QSize size, const QColor& colour, bool apf)
{
    // This strip is opaque, unlike the key strips: the fill hides whatever lies beneath, so
    // swapping one set of names for another leaves no remains.
    p.fillRect(QRect(QPoint(0, 0), size), kBody);
    // Same order as kStripBarCentres, since one index reads both. The flag changes the second name
    // only.
    const char* names[] = {"NOTCH", apf ? "APF" : "CONT", "DNR", "VRF"};
    QFont f = LegendFont(7);
    f.setStretch(QFont::SemiCondensed);
    p.setFont(f);
    p.setPen(colour);
    // The boxes are 28 wide but only 24 apart, so neighbours overlap by 4 pixels: the first covers
    // 6 to 34, the second 30 to 58. That does no harm while the centred names are narrower than
    // the step.
    for (int i = 0; i < 4; ++i)
        p.drawText(QRect(kStripBarCentres[i] - 14, 0, 28, size.height()), Qt::AlignCenter, QString::fromLatin1(names[i]));
}

// --- Background -------------------------------------------------------------------

struct TLegend {
    const char* Text;
    int CentreX, Top;
    // An invalid colour stands for kLegend.
    QColor Colour;
    // Sizes of 7 and below are also condensed by Legend().
    int Pixels;
};

void Legend(QPainter& p, const TLegend& l)
{
    QFont f = LegendFont(l.Pixels);
    if (l.Pixels <= 7)
        f.setStretch(QFont::SemiCondensed);
    p.setFont(f);
    p.setPen(l.Colour.isValid() ? l.Colour : kLegend);
    // Only the middle of the 80 pixel box matters. "POWER", centred on 27, has a box starting at
    // -13, outside the picture, yet its text falls inside.
    p.drawText(QRect(l.CentreX - 40, l.Top, 80, l.Pixels + 3), Qt::AlignHCenter | Qt::AlignTop,
               QString::fromUtf8(l.Text));
}

void Recess(QPainter& p, const QRectF& r, double radius)
{
    // The faint white shape is drawn first, slightly right and down. The dark one then covers all
    // but a thin sliver, which reads as light on the lower right edge of a sunk window.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 26));
    p.drawRoundedRect(r.translated(0.8, 1), radius, radius);
    p.setBrush(kRecess);
    p.drawRoundedRect(r, radius, radius);
}

void Plate(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(kPlateEdge, 1));
    p.setBrush(kPlate);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
}

// The square plate a dial is mounted on: its picture fills the square, so
// the plate gives the corners a deliberate black escutcheon with a bevel.
void DialPlate(QPainter& p, const QRectF& dial)
{
    // The plate reaches 3 pixels beyond the dial: the outer 1.5 show the bevel and the inner 1.5
    // the black. A 148 pixel dial thus gets a plate of 154.
    const QRectF r = dial.adjusted(-3, -3, 3, 3);
    QLinearGradient bevel(r.topLeft(), r.bottomRight());
    bevel.setColorAt(0, QColor(0x70, 0x72, 0x78));
    bevel.setColorAt(1, QColor(0x16, 0x16, 0x18));
    p.setPen(Qt::NoPen);
    p.setBrush(bevel);
    p.drawRoundedRect(r, 9, 9);
    p.setBrush(kRecess);
    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 8, 8);
}

// The order is body, plates, windows, legends, dividers, since each layer paints over the one
// before. The gradient and the border follow the size given, but everything else stands at
// coordinates meant for the registered 1148 x 483.
void PaintBackground(QPainter& p, QSize size)
{
    const QRectF all(QPointF(0, 0), size);
    QLinearGradient body(0, 0, 0, size.height());
    body.setColorAt(0, kBodyTop);
    body.setColorAt(0.5, kBody);
    body.setColorAt(1, kBodyBottom);
    p.fillRect(all, body);
    p.setPen(QPen(QColor(0x5A, 0x5C, 0x62), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(all.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.setPen(QPen(QColor(0x1A, 0x1A, 0x1C), 1));
    p.drawRoundedRect(all.adjusted(2.5, 2.5, -2.5, -2.5), 5, 5);

    // Section plates: the clarifier block, the two receivers' sub-panel and
    // the row of sliders.
    Plate(p, QRectF(740, 136, 130, 210));
    Plate(p, QRectF(874, 136, 134, 210));
    Plate(p, QRectF(1008, 136, 134, 210));
    Plate(p, QRectF(6, 362, 724, 116));

    // Windows of the meter, the LCD and the VFO B readout.
    Recess(p, QRectF(52, 24, 192, 80), 5);
    Recess(p, QRectF(249, 18, 484, 107), 6);
    Recess(p, QRectF(754, 145, 104, 37), 3);

    // Plates of the main dial, the VFO B dial and the two sub dials.
    DialPlate(p, QRectF(508, 173, 148, 148));
    DialPlate(p, QRectF(772, 268, 70, 70));
    // Receiver B's block repeats receiver A's 134 pixels to the right: the plate goes from 874 to
    // 1008, this dial from 911 to 1045, and the legends below keep the same step. Moving one item
    // means moving its twin.
    DialPlate(p, QRectF(911, 271, 64, 64));
    DialPlate(p, QRectF(1045, 271, 64, 64));

    // Deliberately invalid, which makes Legend() fall back to kLegend.
    const QColor none;
    // No slider names are given between the dividers at 576.5 and 694.5, because the label strips
    // painted by PaintSliderLabels supply them.
    const TLegend legends[] = {
        // Left column.
        {"POWER", 27, 29, none, 8},
        {"DIM", 38, 191, none, 8},
        {"TUNER", 78, 191, none, 8},
        {"MOX", 38, 224, none, 8},
        {"MONI", 78, 225, none, 8},
        {"VOX", 38, 258, none, 8},
        {"PROC", 78, 259, none, 8},
        // Front-end keys, above.
        {"RX ANT", 138, 157, none, 8},
        {"ANT 1-4", 183, 157, none, 8},
        {"ATT", 231, 157, none, 8},
        {"IPO", 295, 157, none, 8},
        {"R.FLT", 342, 157, none, 8},
        {"AGC", 390, 157, none, 8},
        {"VFO", 467, 150, none, 8},
        // Knobs.
        {"METER", 144, 269, none, 8},
        {"MONI \xC2\xB7 PROC", 225, 269, none, 8},
        {"SUB NB \xC2\xB7 SQL", 305, 270, kSub, 8},
        {"MAIN NB \xC2\xB7 SQL", 383, 270, kMain, 8},
        {"MIC \xC2\xB7 PWR", 55, 283, none, 8},
        {"SPEED \xC2\xB7 PITCH", 131, 283, none, 8},
        {"VOX \xC2\xB7 DELAY", 208, 283, none, 8},
        {"SUB AF \xC2\xB7 RF", 292, 351, kSub, 8},
        {"MAIN AF \xC2\xB7 RF", 380, 350, kMain, 8},
        // Main dial.
        {"MAIN VFO", 582, 335, none, 8},
        // Clarifier block.
        {"RX CLAR", 768, 179, none, 7},
        {"CLEAR", 807, 179, none, 7},
        {"TX CLAR", 847, 179, none, 7},
        {"CLAR/GRP", 768, 241, none, 7},
        {"BAND/MCH", 807, 241, none, 7},
        {"A/B", 847, 241, none, 7},
        {"VFO-B \xC2\xB7 CLAR", 807, 339, none, 7},
        // Receiver A's sub-panel.
        {"MAIN", 941, 139, kMain, 8},
        {"VRF", 905, 179, none, 7},
        {"SHIFT", 945, 179, none, 7},
        {"CONT/APF", 984, 179, none, 7},
        {"NOTCH", 905, 241, none, 7},
        {"WIDTH", 945, 241, none, 7},
        {"RESET", 984, 241, none, 7},
        {"DNR", 911, 257, none, 7},
        {"DNF", 975, 257, none, 7},
        // Receiver B's.
        {"SUB", 1075, 139, kSub, 8},
        {"VRF", 1039, 179, none, 7},
        {"SHIFT", 1079, 179, none, 7},
        {"CONT/APF", 1118, 179, none, 7},
        {"NOTCH", 1039, 241, none, 7},
        {"WIDTH", 1079, 241, none, 7},
        {"RESET", 1118, 241, none, 7},
        {"DNR", 1045, 257, none, 7},
        {"DNF", 1109, 257, none, 7},
        // Slider names: transmitter and keyer, then main (red) and sub (orange).
        {"PWR", 24, 366, none, 7},
        {"MIC", 55, 366, none, 7},
        {"PROC", 79, 366, none, 7},
        {"VOX", 103, 366, none, 7},
        {"DELAY", 127, 366, none, 7},
        {"MONI", 159, 366, none, 7},
        {"SPEED", 199, 366, none, 7},
        {"PITCH", 229, 366, none, 7},
        {"NB", 267, 366, kMain, 7},
        {"NB", 291, 366, kSub, 7},
        {"RF", 315, 366, kMain, 7},
        {"RF", 339, 366, kSub, 7},
        {"AF", 363, 366, kMain, 7},
        {"AF", 387, 366, kSub, 7},
        {"SQL", 422, 366, kMain, 7},
        {"SQL", 446, 366, kSub, 7},
        {"WIDTH", 482, 366, kMain, 7},
        {"SHIFT", 508, 366, kMain, 7},
        {"WIDTH", 533, 366, kSub, 7},
        {"SHIFT", 559, 366, kSub, 7},
        {"CLAR", 713, 366, none, 7},
    };
    for (const TLegend& l : legends)
        Legend(p, l);

    // Left-aligned: the lamp's name beside it.
    p.setFont(LegendFont(8));
    // Legend() leaves its last font and pen in the painter, here the condensed 7 pixel face, so
    // both are set anew for this text.
    p.setPen(kLegend);
    p.drawText(QRect(39, 112, 40, 11), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("CAT"));

    // Dividers between the slider groups.
    p.setPen(QPen(kPlateEdge, 1));
    // The half pixel puts each line in the middle of one pixel column. The ends, 368 and 474, stay
    // inside the slider plate, which runs from 362 to 478.
    for (double x : {176.5, 249.5, 464.5, 576.5, 694.5})
        p.drawLine(QPointF(x, 368), QPointF(x, 474));
}

void RegisterOnce()
{
    // The size is repeated in FT5000Pictures and the two must agree.
    TBitmapCatalogue::Register(QStringLiteral("FT5KIMAGE"), QSize(1148, 483), PaintBackground);
    for (const TKeyLook& look : kKeys) {
        // The lambda stores this pointer and not a copy of the row, which works because kKeys has
        // static storage.
        const TKeyLook* l = &look;
        TBitmapCatalogue::Register(QString::fromLatin1(look.Name), QSize(look.Key.width() * kStates, look.Key.height()),
                                   [l](QPainter& p, QSize s) { PaintStrip(p, s, *l); });
    }
    struct TStrip {
        const char* Name;
        QColor Colour;
        bool APF;
    };
    const TStrip strips[] = {
        {"FT5K_SLIDERS_A", kMain, false},
        {"FT5K_SLIDERS_A_APF", kMain, true},
        {"FT5K_SLIDERS_B", kSub, false},
        {"FT5K_SLIDERS_B_APF", kSub, true},
    };
    for (const TStrip& s : strips) {
        // The strips array is gone when this function returns, so the lambda captures the colour
        // and the flag by value instead of pointing into it.
        const QColor colour = s.Colour;
        const bool apf = s.APF;
        TBitmapCatalogue::Register(QString::fromLatin1(s.Name), QSize(110, 9),
                                   [colour, apf](QPainter& p, QSize size) { PaintSliderLabels(p, size, colour, apf); });
    }
}

} // namespace

void RegisterFT5000Bitmaps()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before the work starts, so a call arriving during the registration returns at once
    // instead of beginning it again.
    registered = true;
    RegisterOnce();
}

const std::vector<TFT5000Picture>& FT5000Pictures()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. It reads the tables directly and does not need RegisterFT5000Bitmaps to have run.
    static const std::vector<TFT5000Picture> pictures = [] {
        std::vector<TFT5000Picture> list;
        list.push_back({QStringLiteral("FT5KIMAGE"), QSize(1148, 483)});
        for (const TKeyLook& look : kKeys)
            list.push_back({QString::fromLatin1(look.Name), QSize(look.Key.width() * kStates, look.Key.height())});
        // These names and their size repeat the strips array in RegisterOnce; a strip added there
        // has to be added here by hand.
        for (const char* name : {"FT5K_SLIDERS_A", "FT5K_SLIDERS_A_APF", "FT5K_SLIDERS_B", "FT5K_SLIDERS_B_APF"})
            list.push_back({QString::fromLatin1(name), QSize(110, 9)});
        return list;
    }();
    return pictures;
}

} // namespace panels
