/*
 * Draws radio knobs in code and lays red pointer lines over them to show one or two values. A
 * table pairs each knob type with a colour set, and registration turns every row into a named
 * catalogue picture that the widget fetches when its type is set. The setters clamp a value, turn
 * it into a compass angle and repaint; painting goes through Render, which copies the picture and
 * adds the pointers. Picture painters and Render share the radius constants and the pivot, so a
 * change to either must keep both in step. Pictures have to be registered before the first fetch,
 * which the constructor sees to.
 */
#include "widgets/FTPanelKnob.h"

#include "core/RCUtils.h"
#include "widgets/BitmapCatalogue.h"
#include "widgets/Colors.h"
#include "widgets/LCDCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace widgets {
namespace {

struct TKnobLook {
    QColor Body;      // the panel round the knob
    QColor Skirt;     // outer ring
    QColor SkirtDark; // its knurling grooves
    QColor CapLight;  // inner knob, lit side
    QColor CapDark;
};

const TKnobLook kLookBlack{QColor(0x41, 0x41, 0x41), QColor(52, 52, 52), QColor(24, 24, 24), QColor(96, 96, 96),
                           QColor(20, 20, 20)};
const TKnobLook kLookSilver{QColor(0x3A, 0x3A, 0x3E), QColor(150, 150, 156), QColor(84, 84, 90),
                            QColor(200, 200, 206), QColor(92, 92, 98)};
const TKnobLook kLookDark5K{QColor(0x3A, 0x3A, 0x3E), QColor(70, 70, 74), QColor(30, 30, 34), QColor(120, 120, 126),
                            QColor(36, 36, 40)};

// Source mode overwrites the pixels, alpha included. In the default blending mode a transparent
// fill would change nothing. The save and restore keep that mode from leaking into the drawing
// that follows.
void ClearTransparent(QPainter& p, QSize size)
{
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(QPoint(0, 0), size), Qt::transparent);
    p.restore();
}

// A two-ring knob seen from above: a knurled outer skirt under the outer
// pointer's track and a dished inner cap under the inner pointer's.
void PaintRingKnob(QPainter& p, QSize size, const TKnobLook& look, bool transparent)
{
    if (transparent)
        ClearTransparent(p, size);
    else
        p.fillRect(QRect(QPoint(0, 0), size), look.Body);
    const QPointF c(size.width() / 2.0, size.height() / 2.0 + 0.5);
    // Half the shorter side less half a pixel, so the circle stays inside the picture: 23 for a
    // 47-pixel knob, 30 for a 61-pixel one.
    const double outer = std::min(size.width(), size.height()) / 2.0 - 0.5;
    p.setPen(Qt::NoPen);
    // With KnobOuterTo at 24 the limit is 26, so the 54, 61 and 72 pixel pictures get a bezel
    // (26.5, 30 and 35.5) while the 47 and 50 pixel ones (23 and 24.5) do not.
    if (outer > KnobOuterTo + 2) {
        // The bigger knobs sit in a bezel.
        QRadialGradient bezel(c, outer);
        bezel.setColorAt(0.85, look.SkirtDark);
        bezel.setColorAt(1.0, look.Body.darker(160));
        p.setBrush(bezel);
        p.drawEllipse(c, outer, outer);
    }
    // The skirt ends half a pixel beyond the outer pointer's tip, or at the picture's edge on the
    // 47-pixel knobs, where 23 is less than 24.5.
    const double skirt = std::min(outer, double(KnobOuterTo) + 0.5);
    const int ridges = 48;
    for (int i = 0; i < ridges; ++i) {
        p.setBrush(i % 2 ? look.SkirtDark : look.Skirt);
        // drawPie counts in sixteenths of a degree, so a full turn is 5760 and each of the 48
        // wedges spans 120, or 7.5 degrees. The extra unit makes neighbours overlap slightly so
        // that no gap shows between them. An even ridge count keeps light and dark alternating
        // where the circle closes.
        p.drawPie(QRectF(c.x() - skirt, c.y() - skirt, 2 * skirt, 2 * skirt), i * 5760 / ridges, 5760 / ridges + 1);
    }
    p.setBrush(QColor(10, 10, 10));
    p.drawEllipse(c, KnobInnerTo + 1.0, KnobInnerTo + 1.0);
    // The gradient's centre sits up and to the left of the knob's, which makes the cap look lit
    // from that side.
    QRadialGradient cap(c - QPointF(6, 7), KnobInnerTo * 1.7);
    cap.setColorAt(0.0, look.CapLight);
    cap.setColorAt(1.0, look.CapDark);
    p.setBrush(cap);
    p.drawEllipse(c, double(KnobInnerTo), double(KnobInnerTo));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    p.drawEllipse(c, KnobInnerFrom - 1.0, KnobInnerFrom - 1.0);
}

// The meter selector: a small knob with the six switch positions printed
// round it.
void PaintMeterKnob(QPainter& p, QSize size, QPoint pivot, const TKnobLook& look, QSizeF labelRadius)
{
    p.fillRect(QRect(QPoint(0, 0), size), look.Body);
    const QPointF c(pivot);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(12, 12, 12));
    p.drawEllipse(c, SelectorFrom + 0.5, SelectorFrom + 0.5);
    QRadialGradient cap(c - QPointF(5, 6), SelectorFrom * 1.7);
    cap.setColorAt(0.0, look.CapLight);
    cap.setColorAt(1.0, look.CapDark);
    p.setBrush(cap);
    p.drawEllipse(c, SelectorFrom - 1.0, SelectorFrom - 1.0);

    // Indexed by switch position, so the order must match the angles SelectorDegree gives for 0 to
    // 5.
    static const char* const labels[] = {"COMP", "ALC", "PO", "SWR", "ID", "VDD"};
    QFont f = MapFontPixels(QStringLiteral("Small Fonts"), 7);
    p.setFont(f);
    const QFontMetrics fm(f);
    // Legends on an ellipse, so the wide picture gives them room.
    for (int pos = 0; pos < 6; ++pos) {
        const double a = SelectorDegree(pos) * std::numbers::pi / 180.0;
        // Compass angles run clockwise from straight up, hence sine for x and minus cosine for y.
        // On the 88 by 56 picture with its pivot at (44, 32), position 2 has angle 0 and lands at
        // (44, 5), while position 5 has angle 90 and lands at (80, 32).
        const QPointF at(c.x() + labelRadius.width() * std::sin(a), c.y() - labelRadius.height() * std::cos(a));
        const QString text = QLatin1String(labels[pos]);
        QRectF box(0, 0, fm.horizontalAdvance(text) + 2, fm.height());
        box.moveCenter(at);
        // Keep the legend inside the picture.
        box.moveLeft(std::clamp(box.left(), 0.0, size.width() - box.width()));
        box.moveTop(std::clamp(box.top(), 0.0, size.height() - box.height()));
        p.setPen(QColor(205, 205, 205));
        p.drawText(box, Qt::AlignCenter, text);
        p.setPen(QPen(QColor(150, 150, 150), 1));
        // The tick runs from radius 24 to 26, just beyond the pointer's end at 23, so the red line
        // does not cover it.
        const QPointF tickIn(c.x() + (SelectorTo + 1) * std::sin(a), c.y() - (SelectorTo + 1) * std::cos(a));
        const QPointF tickOut(c.x() + (SelectorTo + 3) * std::sin(a), c.y() - (SelectorTo + 3) * std::cos(a));
        p.drawLine(tickIn, tickOut);
    }
}

struct TKnobEntry {
    TKnobType Type;
    const TKnobLook* Look;
    QSizeF LabelRadius; // meter types
};

// RegisterKnobBitmaps walks this table, so a new knob type needs a row here as well as a case in
// KnobGeometry. Without the row its picture is not registered under its name.
const TKnobEntry kKnobs[] = {
    {TKnobType::ktFT2K_Knob1, &kLookBlack, {}},  {TKnobType::ktFT2K_Knob2, &kLookBlack, {}},
    {TKnobType::ktFT2K_Meter, &kLookBlack, {36, 27}}, {TKnobType::ktFT5K_Knob1, &kLookSilver, {}},
    {TKnobType::ktFT5K_Knob2, &kLookSilver, {}}, {TKnobType::ktFT5K_Knob3, &kLookDark5K, {}},
    {TKnobType::ktFT5K_Knob4, &kLookDark5K, {}}, {TKnobType::ktFT5K_Knob5, &kLookSilver, {}},
    {TKnobType::ktFT5K_Knob6, &kLookDark5K, {}}, {TKnobType::ktFT5K_KNOB_A, &kLookSilver, {}},
    {TKnobType::ktFT5K_KNOB_B, &kLookSilver, {}}, {TKnobType::ktFT5K_Meter, &kLookDark5K, {35, 20}},
    {TKnobType::ktFT950_KNOB_AF, &kLookBlack, {}},
};

} // namespace

TKnobGeometry KnobGeometry(TKnobType type)
{
    switch (type) {
    case TKnobType::ktFT2K_Knob1: return {"FT2K_KNOB_1", {47, 47}, false, {}, false};
    case TKnobType::ktFT2K_Knob2: return {"FT2K_KNOB_2", {47, 47}, false, {}, false};
    case TKnobType::ktFT2K_Meter: return {"FT2K_KNOB_METER", {88, 56}, true, {44, 32}, false};
    case TKnobType::ktFT5K_Knob1: return {"FT5K_KNOB_1", {50, 50}, false, {}, false};
    case TKnobType::ktFT5K_Knob2: return {"FT5K_KNOB_2", {50, 50}, false, {}, false};
    case TKnobType::ktFT5K_Knob3: return {"FT5K_KNOB_3", {50, 50}, false, {}, false};
    case TKnobType::ktFT5K_Knob4: return {"FT5K_KNOB_4", {50, 50}, false, {}, false};
    case TKnobType::ktFT5K_Knob5: return {"FT5K_KNOB_5", {61, 61}, false, {}, false};
    case TKnobType::ktFT5K_Knob6: return {"FT5K_KNOB_6", {61, 61}, false, {}, false};
    case TKnobType::ktFT5K_KNOB_A: return {"FT5K_KNOB_A", {47, 47}, false, {}, true};
    case TKnobType::ktFT5K_KNOB_B: return {"FT5K_KNOB_B", {54, 54}, false, {}, true};
    case TKnobType::ktFT5K_Meter: return {"FT5K_KNOB_METER", {87, 51}, true, {43, 25}, false};
    // This type leaves the switch and takes the final return, which also serves as the fallback
    // for a value outside the enumeration.
    case TKnobType::ktFT950_KNOB_AF: break;
    }
    return {"FT950_KNOB_AF", {72, 72}, false, {}, false};
}

void RegisterKnobBitmaps()
{
    // Repeated calls, one from each knob constructed, cost a single test. The flag is a plain bool
    // without locking, which relies on the main-thread rule.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    for (const TKnobEntry& e : kKnobs) {
        const TKnobGeometry g = KnobGeometry(e.Type);
        const TKnobLook* look = e.Look;
        if (g.Meter) {
            const QPoint pivot = g.Centre;
            const QSizeF radius = e.LabelRadius;
            // The captures are copies, and look points at a constant that lives as long as the
            // program, so the painter stays valid however late it is run.
            TBitmapCatalogue::Register(g.Bitmap, g.Size, [=](QPainter& p, QSize s) {
                PaintMeterKnob(p, s, pivot, *look, radius);
            });
        } else {
            const bool transparent = g.Transparent;
            TBitmapCatalogue::Register(g.Bitmap, g.Size, [=](QPainter& p, QSize s) {
                PaintRingKnob(p, s, *look, transparent);
            });
        }
    }
}

// The sweep starts at 210 and the lower half counts up to 360; the upper half carries on from 0 by
// subtracting 150. For 0..100 the scale is 3: 0 gives 210, 50 gives 360, 51 gives 3, and 100 gives
// 150, which becomes 148. The value is not clamped here, so callers do that first.
TDegree KnobValueToDegree(int32_t value, int32_t min, int32_t max)
{
    // Widened to 64 bits before subtracting, because the distance between two extreme 32-bit
    // limits would overflow.
    const int64_t span = int64_t(max) - min;
    // A range without width has no sweep to map onto.
    if (span <= 0)
        return 210;
    const int64_t v = int64_t(value) - min;
    const double scale = 300.0 / double(span);
    const double angle = v <= span / 2 ? double(v) * scale + 210.0 : double(v) * scale - 150.0;
    int32_t degree = int32_t(std::nearbyint(angle));
    // The end stop is drawn just short of the sweep's end.
    if (degree == 150)
        degree = 148;
    return TDegree(degree);
}

TDegree SelectorDegree(int32_t position)
{
    const int32_t degree = position >= 2 ? (position - 2) * 30 : position * 30 + 300;
    // The remainder of a negative number is negative in C++, so a full turn is added and reduced
    // again. Position -11 gives -30 and ends as 330; position 2 gives 0, not 360.
    return TDegree(((degree % 360) + 360) % 360);
}

TFTPanelKnob::TFTPanelKnob(QWidget* parent) : QWidget(parent)
{
    // Must come before the Get below, which looks the picture up by name.
    RegisterKnobBitmaps();
    const TKnobGeometry g = KnobGeometry(FKnobType);
    resize(g.Size);
    FBitmap = TBitmapCatalogue::Get(g.Bitmap);
    OnMouseUp = [this](TMouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y) {
        SelectorMouseUp(button, shift, x, y);
    };
}

void TFTPanelKnob::SetKnobType(TKnobType value)
{
    if (value == FKnobType)
        return;
    FKnobType = value;
    const TKnobGeometry g = KnobGeometry(value);
    resize(g.Size);
    FBitmap = TBitmapCatalogue::Get(g.Bitmap);
    // A switch has six positions. Later SetValueOuter calls clamp to this range.
    if (g.Meter) {
        FValueOuterMin = 0;
        FValueOuterMax = 5;
    }
    repaint();
}

void TFTPanelKnob::SetValueInner(int32_t value)
{
    // Compares the raw argument with the stored, clamped value. Sending 300 twice to a 0..255 knob
    // passes this test both times, and the angle test below then stops the second repaint.
    if (value == FValueInner)
        return;
    FValueInner = ClampValue(value, FValueInnerMin, FValueInnerMax);
    const TDegree degree = KnobValueToDegree(FValueInner, FValueInnerMin, FValueInnerMax);
    if (degree == FDegreeInner)
        return;
    FDegreeInner = degree;
    repaint();
}

void TFTPanelKnob::SetValueInnerEnabled(bool value)
{
    if (value == FValueInnerEnabled)
        return;
    FValueInnerEnabled = value;
    // The range setters merely store their limits, so recomputing here picks up a range changed
    // since the last value.
    FDegreeInner = KnobValueToDegree(FValueInner, FValueInnerMin, FValueInnerMax);
    repaint();
}

void TFTPanelKnob::SetValueOuter(int32_t value)
{
    if (value == FValueOuter)
        return;
    FValueOuter = ClampValue(value, FValueOuterMin, FValueOuterMax);
    // On meter types this ring angle is provisional: Render replaces it with the selector's angle.
    // For position 0 that turns 210 into 300.
    FDegreeOuter = KnobValueToDegree(FValueOuter, FValueOuterMin, FValueOuterMax);
    repaint();
}

QPoint TFTPanelKnob::Centre() const
{
    const TKnobGeometry g = KnobGeometry(FKnobType);
    // Ring types follow the widget's current size, whereas meter types use the fixed pivot their
    // picture was painted around.
    return g.Meter ? g.Centre : QPoint(width() / 2, height() / 2 + 1);
}

// Not const, because on meter types it also updates FDegreeOuter. The image starts out transparent
// so that see-through corners of a picture let the parent show.
QImage TFTPanelKnob::Render()
{
    QImage image(size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the canvas starts drawing into the same image.
        QPainter p(&image);
        p.drawPixmap(0, 0, FBitmap);
    }
    TPixelCanvas canvas(image);
    canvas.SetPenColor(clRed);
    const QPoint c = Centre();
    auto line = [&](TDegree degree, int32_t from, int32_t to) {
        const QPoint a = AngleToPoint(degree, c, from);
        const QPoint b = AngleToPoint(degree, c, to);
        canvas.MoveTo(a.x(), a.y());
        canvas.LineTo(b.x(), b.y());
    };
    if (IsMeter()) {
        // The selector follows the switch position at every paint.
        FDegreeOuter = SelectorDegree(FValueOuter);
        line(FDegreeOuter, SelectorFrom, SelectorTo);
    } else {
        // The inner pointer spans radius 12 to 18 and the outer one 19 to 24, so both stay
        // readable when they point the same way.
        if (FValueInnerEnabled)
            line(FDegreeInner, KnobInnerFrom, KnobInnerTo);
        line(FDegreeOuter, KnobOuterFrom, KnobOuterTo);
    }
    return image;
}

void TFTPanelKnob::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, Render());
}

void TFTPanelKnob::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The ring pivot depends on the size, so the pointers have to be drawn again.
    update();
}

void TFTPanelKnob::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    Raise(OnMouseUp, ToMouseButton(event->button()), event->modifiers(), pos.x(), pos.y());
}

// Button, modifiers and height are ignored; the horizontal position alone decides. On the 87-pixel
// meter the half is 43, so x = 42 steps back and x = 43 steps forward.
void TFTPanelKnob::SelectorMouseUp(TMouseButton, Qt::KeyboardModifiers, int32_t X, int32_t)
{
    if (!IsMeter())
        return;
    if (X < width() / 2)
        Raise(OnClickBack);
    else
        Raise(OnClick);
}

} // namespace widgets
