/*
 * Shows a round tuning knob and turns drags, wheel notches and held arrow presses into signed
 * steps raised through OnTuningStep. A press records the grip angle; in wheel mode a move raises
 * the turn since the last angle, while in up/down mode a timer raises single steps until release.
 * The dial does not change the frequency itself: the owner reports it through SetFrequency, which
 * nudges the drawn position unless a button is held. Locking stops the steps, not the tracking of
 * the pointer. Faces, dimples and arrows come from the bitmap catalogue and must be registered
 * before they are fetched.
 */
#include "widgets/FTPanelDial.h"

#include "core/RCUtils.h"
#include "widgets/BitmapCatalogue.h"
#include "widgets/Colors.h"
#include "widgets/RCLabel.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QWheelEvent>
#include <cmath>
#include <numbers>

namespace widgets {
namespace {

// Holding an arrow gives five steps a second.
constexpr int kRepeatMs = 200;
constexpr int kStepDisplayMs = 2000;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr QSize kArrowSize(64, 33);
// One wheel notch turns the dial by a hundredth of a turn.
constexpr int kWheelThousandths = 10;
// Moves the picture alone. A hundredth of a turn is 3.6 degrees, so the dimple comes round after
// 90 notches, while the steps count 100 to a turn.
constexpr int kWheelDegrees = 4;

// Clears a picture to fully transparent before drawing a shape with alpha.
void ClearTransparent(QPainter& p, QSize size)
{
    p.save();
    // The catalogue hands over a black image. Normal blending of a transparent colour would leave
    // it black; Source mode replaces the alpha as well.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(QPoint(0, 0), size), Qt::transparent);
    p.restore();
}

// A knob seen from above: a knurled rim round a dished, brushed face.
struct TFaceLook {
    QColor Rim;       // knurling, light ridges
    QColor RimDark;   // knurling, grooves
    QColor FaceLight; // top-left highlight of the face
    QColor FaceDark;
    double FaceRatio; // face radius / outer radius
    // Counts ridges and grooves together. Keep it even, or two light sectors meet where the circle
    // closes.
    int Ridges;
    bool IndexMark;   // the small dials without a dimple show a marker line
};

// Paints from the back to the front: rim, shadow ring, face, brushing, marker. Sizes follow from
// the width alone, so the picture has to be square. The corners keep the catalogue's black, which
// matches the dial's background.
void PaintFace(QPainter& p, QSize size, const TFaceLook& look)
{
    const double r = size.width() / 2.0;
    const QPointF c(r, r);
    // Rim: alternating ridges and grooves.
    for (int i = 0; i < look.Ridges; ++i) {
        const double a0 = i * 360.0 / look.Ridges;
        p.setPen(Qt::NoPen);
        p.setBrush(i % 2 ? look.RimDark : look.Rim);
        // drawPie counts in sixteenths of a degree. The extra one hides gaps from rounding down:
        // 132 sectors are 43.6 units wide, cut to 43 and drawn as 44.
        p.drawPie(QRectF(c.x() - r + 0.5, c.y() - r + 0.5, 2 * r - 1, 2 * r - 1), int(a0 * 16),
                  int(360.0 / look.Ridges * 16) + 1);
    }
    // A shadow ring between rim and face.
    const double fr = r * look.FaceRatio;
    p.setBrush(QColor(8, 8, 8));
    // The face drawn next covers all but the outer 1.5 pixels of this disc.
    p.drawEllipse(c, fr + 1.5, fr + 1.5);
    QRadialGradient g(QPointF(c.x() - fr * 0.35, c.y() - fr * 0.4), fr * 1.6);
    g.setColorAt(0.0, look.FaceLight);
    g.setColorAt(1.0, look.FaceDark);
    p.setBrush(g);
    p.drawEllipse(c, fr, fr);
    // Concentric brushing rings.
    p.setBrush(Qt::NoBrush);
    // Rings start at a quarter of the face radius and lie a twelfth of it apart, at least 2
    // pixels. On the 149-pixel face the radius is about 64, which gives steps of about 5.3.
    for (double rr = fr * 0.25; rr < fr; rr += std::max(2.0, fr / 12)) {
        p.setPen(QPen(QColor(255, 255, 255, 14), 1));
        p.drawEllipse(c, rr, rr);
    }
    if (look.IndexMark) {
        p.setPen(QPen(QColor(220, 220, 220), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(c.x(), c.y() - fr * 0.85), QPointF(c.x(), c.y() - fr * 0.45));
    }
}

// A finger dimple: a dark hollow, lit on its lower right edge.
void PaintDimple(QPainter& p, QSize size)
{
    ClearTransparent(p, size);
    const double r = size.width() / 2.0;
    const QPointF c(r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 150, 150, 200));
    // Shifted down and to the right, so the dark hollow painted over it leaves a light edge on
    // that side.
    p.drawEllipse(c + QPointF(0.6, 0.6), r - 0.6, r - 0.6);
    QRadialGradient g(c - QPointF(r * 0.25, r * 0.25), r * 1.2);
    g.setColorAt(0.0, QColor(12, 12, 12));
    g.setColorAt(1.0, QColor(60, 60, 60));
    p.setBrush(g);
    p.drawEllipse(c, r - 1.6, r - 1.6);
}

void PaintArrow(QPainter& p, QSize size, bool up)
{
    ClearTransparent(p, size);
    const double w = size.width(), h = size.height();
    QPainterPath path;
    // In a picture 33 high the up arrow has its tip at 4 and its base at 28; the down arrow has
    // its tip at 29 and its base at 5.
    const double tip = up ? 4 : h - 4, base = up ? h - 5 : 5;
    path.moveTo(w / 2, tip);
    path.lineTo(w / 2 + 22, base);
    path.lineTo(w / 2 - 22, base);
    path.closeSubpath();
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    // The ends are swapped with the direction, so both arrows are dark at the bottom and light at
    // the top.
    QLinearGradient g(0, up ? base : tip, 0, up ? tip : base);
    g.setColorAt(0.0, QColor(150, 150, 150));
    g.setColorAt(1.0, QColor(235, 235, 235));
    p.setBrush(g);
    p.drawPath(path);
}

const TFaceLook kLookVFOA{QColor(70, 70, 70), QColor(24, 24, 24), QColor(92, 92, 92), QColor(18, 18, 18), 0.86, 120, false};
const TFaceLook kLookSmall{QColor(80, 80, 80), QColor(28, 28, 28), QColor(100, 100, 100), QColor(22, 22, 22), 0.80, 48, false};
const TFaceLook kLookMarked{QColor(80, 80, 80), QColor(28, 28, 28), QColor(100, 100, 100), QColor(22, 22, 22), 0.80, 48, true};
const TFaceLook kLook5KA{QColor(150, 150, 155), QColor(70, 70, 75), QColor(120, 120, 126), QColor(26, 26, 30), 0.84, 132, false};
const TFaceLook kLook5KSmall{QColor(150, 150, 155), QColor(70, 70, 75), QColor(118, 118, 124), QColor(30, 30, 34), 0.78, 52, false};

struct TFaceEntry {
    const char* Name;
    int Size;
    const TFaceLook* Look;
};

} // namespace

// Size must equal the size registered for the face, since the widget is fixed to it and the
// picture is drawn unscaled. A dial without a dimple has no dimple name and radius 0, which
// DimplePosition tests. A value outside the enumeration gets the first dial's geometry.
TDialGeometry DialGeometry(TDialType type)
{
    switch (type) {
    case TDialType::dtFT2K_VFOA: return {"FT2K_VFOA", "FT2K_DITCH", 149, {74, 74}, 36, -23, false, false};
    case TDialType::dtFT2K_VFOB: return {"FT2K_VFOB", "FT_DIMPLE_CIRCLE", 67, {34, 34}, 20, -9, true, true};
    case TDialType::dtFT2K_Clar: return {"FT2K_CLAR", nullptr, 67, {34, 34}, 0, 0, false, false};
    case TDialType::dtFT2K_VRF: return {"FT2K_VRF", nullptr, 67, {34, 34}, 0, 0, false, false};
    case TDialType::dtFT950_VFOA: return {"FT950_VFO_A", "FT2K_DITCH", 149, {74, 74}, 36, -23, false, false};
    case TDialType::dtFT950_VFOB: return {"FT950_VFO_B", "FT_DIMPLE_CIRCLE", 97, {48, 48}, 20, -9, true, true};
    case TDialType::dtFT5K_VFOA: return {"FT5K_VFO_A", "FT5K_DITCH", 148, {74, 74}, 40, -27, false, false};
    case TDialType::dtFT5K_VFOB: return {"FT5K_VFO_B", "FT_DIMPLE_CIRCLE", 70, {35, 35}, 20, -9, true, true};
    case TDialType::dtFT5K_SUBPANEL: return {"FT5K_SUBPANEL", "FT_DIMPLE_CIRCLE", 64, {32, 32}, 18, -9, true, true};
    }
    return DialGeometry(TDialType::dtFT2K_VFOA);
}

void RegisterDialBitmaps()
{
    static bool registered = false;
    // Registering again would drop the cached pictures, so just the first dial does it.
    if (registered)
        return;
    registered = true;
    const TFaceEntry faces[] = {
        {"FT2K_VFOA", 149, &kLookVFOA},      {"FT2K_VFOB", 67, &kLookSmall},   {"FT2K_CLAR", 67, &kLookMarked},
        {"FT2K_VRF", 67, &kLookMarked},      {"FT950_VFO_A", 149, &kLookVFOA}, {"FT950_VFO_B", 97, &kLookSmall},
        {"FT5K_VFO_A", 148, &kLook5KA},      {"FT5K_VFO_B", 70, &kLook5KSmall},
        {"FT5K_SUBPANEL", 64, &kLook5KSmall},
    };
    for (const TFaceEntry& f : faces) {
        // The lambda outlives this loop and the local table. It copies a pointer to one of the
        // constant looks above, which last as long as the program.
        const TFaceLook* look = f.Look;
        TBitmapCatalogue::Register(f.Name, QSize(f.Size, f.Size), [look](QPainter& p, QSize s) { PaintFace(p, s, *look); });
    }
    // Dimples are twice their offset wide, so the offset centres them.
    TBitmapCatalogue::Register("FT2K_DITCH", QSize(46, 46), PaintDimple);
    TBitmapCatalogue::Register("FT5K_DITCH", QSize(54, 54), PaintDimple);
    TBitmapCatalogue::Register("FT_DIMPLE_CIRCLE", QSize(18, 18), PaintDimple);
    TBitmapCatalogue::Register("DIAL_UP", kArrowSize, [](QPainter& p, QSize s) { PaintArrow(p, s, true); });
    TBitmapCatalogue::Register("DIAL_DOWN", kArrowSize, [](QPainter& p, QSize s) { PaintArrow(p, s, false); });
}

// A whole turn is worth 1000 times dialStep, ten times that with fastStep. A hundredth of a turn
// gives 10 at step 1 and 100 at step 10. At steps 10 and 100 the result is rounded to a multiple
// of the step: at step 10 a raw 26 becomes 30 and a raw 4 becomes 0. Handlers therefore have to
// accept a step of zero.
int32_t DialTurnStep(double angle, double previous, int32_t dialStep, bool fastStep)
{
    double step = AngleDifference(angle, previous) * 1000.0 * dialStep / kTwoPi;
    if (fastStep)
        step *= 10;
    if (dialStep == 10 || dialStep == 100)
        return int32_t(std::nearbyint(step / dialStep)) * dialStep;
    return int32_t(std::nearbyint(step));
}

TFTPanelDial::TFTPanelDial(QWidget* parent)
    : QWidget(parent),
      FTuningTimer(platform::CreateTimer(kRepeatMs, false)),
      FDialModeTimer(platform::CreateTimer(kStepDisplayMs, false))
{
    // Has to come before the Get calls below, which return null pixmaps for unregistered names.
    RegisterDialBitmaps();
    // Tells Qt not to erase the background first; paintEvent must therefore fill the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    setAutoFillBackground(false);

    FTuningTimer->OnTimer = [this] { TuningTimerTick(); };
    FDialModeTimer->OnTimer = [this] {
        FDialModeLabel->hide();
        FDialModeTimer->SetEnabled(false);
    };

    FDialModeLabel = new TRCLabel(this);
    QFont font = MapFont(QStringLiteral("Tahoma"), 8);
    font.setBold(true);
    FDialModeLabel->setFont(font);
    FDialModeLabel->SetFontColor(FromBGR(clRed));
    // The label lies on top of the dial; presses on it have to reach the dial.
    FDialModeLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // 135 is 149 - 14, the place SetDialType works out for a dial 149 pixels high.
    FDialModeLabel->move(2, 135);
    FDialModeLabel->hide();

    const TDialGeometry g = DialGeometry(FDialType);
    FBitmap = TBitmapCatalogue::Get(g.Face);
    FBitmapDitch = TBitmapCatalogue::Get(g.Dimple);
    FBitmapUp = TBitmapCatalogue::Get("DIAL_UP");
    FBitmapDown = TBitmapCatalogue::Get("DIAL_DOWN");
    FCenterPoint = g.Centre;
    setFixedSize(g.Size, g.Size);
    UpdateCursor();
}

TFTPanelDial::~TFTPanelDial() = default;

// --- properties ---

void TFTPanelDial::SetDegree(TDegree value)
{
    if (value == FDegree)
        return;
    FDegree = value;
    update();
}

void TFTPanelDial::SetDialMode(TDialMode value)
{
    FDialMode = value;
    UpdateCursor();
    update();
}

void TFTPanelDial::SetDialType(TDialType value)
{
    FDialType = value;
    const TDialGeometry g = DialGeometry(value);
    FCenterPoint = g.Centre;
    FBitmap = TBitmapCatalogue::Get(g.Face);
    // Without a dimple the former picture stays loaded but is not drawn, because the radius is 0.
    if (g.Dimple)
        FBitmapDitch = TBitmapCatalogue::Get(g.Dimple);
    // Must precede the label's move, which uses the new height.
    setFixedSize(g.Size, g.Size);
    FDialModeLabel->move(FDialModeLabel->x(), height() - 14);
    repaint();
}

void TFTPanelDial::SetFrequency(int32_t value)
{
    if (value == FFrequency)
        return;
    const bool higher = value > FFrequency;
    FFrequency = value;
    // While a button is held, Turn sets the angle from the pointer; a nudge here would pull the
    // dimple away from it.
    if (FButtonHeld)
        return;
    // The picture moves one degree whatever the size of the change. The test is >= because
    // DrawingAngle can leave 360, which also goes on to 0.
    if (higher)
        SetDegree(FDegree >= 359 ? 0 : TDegree(FDegree + 1));
    else
        SetDegree(FDegree == 0 ? 359 : TDegree(FDegree - 1));
}

void TFTPanelDial::SetLock(bool value)
{
    FLock = value;
    UpdateCursor();
}

void TFTPanelDial::UpdateCursor() { setCursor(FLock ? Qt::ForbiddenCursor : Qt::PointingHandCursor); }

// --- geometry ---

double TFTPanelDial::TurningAngle(QPoint point) const
{
    // Points straight above or below the centre get fixed angles in radians: a full turn above,
    // half a turn below and at the centre itself.
    if (point.x() == FCenterPoint.x())
        return point.y() < FCenterPoint.y() ? kTwoPi : std::numbers::pi;
    return PointToAngleReversed(FCenterPoint, point);
}

// In degrees and for the picture alone; the steps are computed from TurningAngle.
TDegree TFTPanelDial::DrawingAngle(QPoint point) const
{
    if (point.x() == width() / 2)
        return point.y() < height() / 2 ? 360 : 180;
    return RadiansToAzimuth(PointToAngle(point, FCenterPoint));
}

std::optional<QPoint> TFTPanelDial::DimplePosition() const
{
    const TDialGeometry g = DialGeometry(FDialType);
    if (FDialMode != TDialMode::dmWheel || g.DimpleRadius == 0 || (g.DimpleOnlyOver && !FMouseOver))
        return std::nullopt;
    // The offset leads from the dimple's centre to its upper left corner: -23 for a picture 46
    // wide.
    return AngleToPoint(FDegree, FCenterPoint, g.DimpleRadius) + QPoint(g.DimpleOffset, g.DimpleOffset);
}

bool TFTPanelDial::ArrowsShown() const
{
    // Dials without ArrowsOnHover show the arrows just while a button is held.
    return FDialMode == TDialMode::dmUpDown && (FButtonHeld || (FMouseOver && DialGeometry(FDialType).ArrowsOnHover));
}

QPoint TFTPanelDial::UpArrowPosition() const
{
    // A pressed arrow moves one pixel towards the middle. On a dial 149 high the up arrow goes
    // from 41 to 42, and the down arrow from 74 to 73.
    return QPoint((width() - FBitmapUp.width()) / 2, height() / 2 - FBitmapUp.height() + (FUpPressed ? 1 : 0));
}

QPoint TFTPanelDial::DownArrowPosition() const
{
    return QPoint((width() - FBitmapDown.width()) / 2, height() / 2 - (FDownPressed ? 1 : 0));
}

// --- input ---

void TFTPanelDial::RaiseStep(int32_t value) { Raise(OnTuningStep, this, value); }

void TFTPanelDial::Press(QPoint point)
{
    FPointer = point;
    // A new grip starts turning from where the finger lands, not from where
    // the last drag let go.
    FRadian = TurningAngle(point);
    // A locked dial notes the position but is not held, so neither drag nor timer starts.
    if (FLock)
        return;
    FButtonHeld = true;
    FTuningStep = 0;
    if (FDialMode == TDialMode::dmUpDown) {
        FUpPressed = point.y() < height() / 2;
        FDownPressed = !FUpPressed;
        // The press raises no step itself; the steps come from the timer's ticks.
        FTuningTimer->SetEnabled(true);
    }
    update();
}

void TFTPanelDial::Turn(QPoint point)
{
    const double angle = TurningAngle(point);
    // Moving straight towards or away from the centre turns nothing.
    if (angle == FRadian)
        return;
    FTuningStep = DialTurnStep(angle, FRadian, FDialStep, FFastStep);
    RaiseStep(FTuningStep);
    // The next move is measured from here, so the same turn is not reported twice.
    FRadian = angle;
    SetDegree(DrawingAngle(point));
}

void TFTPanelDial::CycleDialStep()
{
    FDialStep = FDialStep == 1 ? 10 : FDialStep == 10 ? 100 : 1;
    FDialModeLabel->setText(QStringLiteral("%1 Hz").arg(FDialStep));
    FDialModeLabel->adjustSize();
    FDialModeLabel->show();
    // Every change shows for the full two seconds.
    FDialModeTimer->SetEnabled(false);
    // Off and on again restarts the countdown when the label is already showing.
    FDialModeTimer->SetEnabled(true);
    UpdateCursor();
}

void TFTPanelDial::TuningTimerTick()
{
    update();
    // The lock can be set while an arrow is held; the timer then runs on without raising steps.
    if (FLock)
        return;
    // Reads the pointer afresh, so sliding across the middle while holding reverses the direction.
    RaiseStep(FPointer.y() < height() / 2 ? 1 : -1);
}

void TFTPanelDial::mousePressEvent(QMouseEvent* event) { Press(event->position().toPoint()); }

void TFTPanelDial::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (FDialMode == TDialMode::dmWheel && !FLock)
        CycleDialStep();
    // Qt sends a double click in place of the second press, so the grip has to be started here
    // too.
    Press(event->position().toPoint());
}

void TFTPanelDial::mouseMoveEvent(QMouseEvent* event)
{
    // Kept current in both modes, because the timer tick reads it.
    FPointer = event->position().toPoint();
    if (FButtonHeld && (event->buttons() & Qt::LeftButton) && !FLock && FDialMode == TDialMode::dmWheel)
        Turn(FPointer);
}

void TFTPanelDial::mouseReleaseEvent(QMouseEvent*)
{
    FButtonHeld = false;
    FUpPressed = false;
    FDownPressed = false;
    FTuningStep = 0;
    FTuningTimer->SetEnabled(false);
    // In up/down mode the angle returns to its rest position; update() below covers the direct
    // assignment.
    if (FDialMode == TDialMode::dmUpDown)
        FDegree = 0;
    update();
}

void TFTPanelDial::enterEvent(QEnterEvent*)
{
    FMouseOver = true;
    update();
}

void TFTPanelDial::leaveEvent(QEvent*)
{
    // FButtonHeld stays set: Qt keeps sending the mouse to the pressed widget, so a drag may leave
    // the dial and its release still arrives.
    FMouseOver = false;
    FUpPressed = false;
    FDownPressed = false;
    update();
}

void TFTPanelDial::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // A notch is 120 units, and fine wheels send less at a time. Three events of 50 make one notch
    // and leave 30 for the next; turning back works alike with negative values.
    FWheelRemainder += event->angleDelta().y();
    const int notches = FWheelRemainder / 120;
    FWheelRemainder -= notches * 120;
    // The notches are already taken off the remainder, so turning a locked wheel does not pile up
    // steps for later.
    if (notches == 0 || FLock)
        return;
    if (FDialMode == TDialMode::dmUpDown) {
        // Several notches in one event are raised as separate single steps, like the timer's
        // ticks.
        for (int i = 0; i < std::abs(notches); ++i)
            RaiseStep(notches > 0 ? 1 : -1);
        return;
    }
    // A notch away from the operator turns clockwise by a hundredth of a turn.
    const double turn = notches * kWheelThousandths * kTwoPi / 1000.0;
    FTuningStep = DialTurnStep(turn, 0.0, FDialStep, FFastStep);
    RaiseStep(FTuningStep);
    FTuningStep = 0;
    // The remainder of a negative number is negative in C++, hence the added 360: from 2 degrees
    // one notch back gives -2, then 358.
    SetDegree(TDegree(((FDegree + notches * kWheelDegrees) % 360 + 360) % 360));
}

// --- painting ---

void TFTPanelDial::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Covers the whole widget, as WA_OpaquePaintEvent requires; face, dimple and arrows follow in
    // that order.
    p.fillRect(rect(), Qt::black);
    p.drawPixmap(0, 0, FBitmap);
    if (const auto dimple = DimplePosition())
        p.drawPixmap(*dimple, FBitmapDitch);
    if (!ArrowsShown())
        return;
    p.drawPixmap(UpArrowPosition(), FBitmapUp);
    p.drawPixmap(DownArrowPosition(), FBitmapDown);
    // Dotted divider: dots in the pen colour, gaps in the brush colour, three
    // pixels each, the end pixel left out.
    const int x = (width() - FBitmapUp.width()) / 2, y = height() / 2;
    const QColor dot = FromBGR(0x0080FF), gap = FromBGR(0x656565);
    // Pixels 0 to 2 are dots, 3 to 5 a gap, and so on across the arrow's 64 pixels, drawn over the
    // arrows.
    for (int i = 0; i < FBitmapUp.width(); ++i)
        p.fillRect(x + i, y, 1, 1, (i / 3) % 2 == 0 ? dot : gap);
}

} // namespace widgets
