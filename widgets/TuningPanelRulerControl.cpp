/*
 * Turns mouse, key and timer input into marker pixels and passes the value at each new pixel to
 * the derived ruler. Steps meet in TuneTo, which scrolls the window if needed, moves the marker,
 * calls Step and redraws. FUserIsTuning spans a run of steps; a release starts the countdown whose
 * tick clears it and raises OnFrequencyRequest. Painting goes through FBitmap, so a change shows
 * only after it has been drawn there and update() called.
 */
#include "widgets/TuningPanelRulerControl.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace widgets {

using namespace ruler;

namespace {

// A stopped and started timer counts from now, unlike a plain enable.
void Restart(platform::TTimer& timer)
{
    timer.SetEnabled(false);
    timer.SetEnabled(true);
}

} // namespace

// Redraw calls pure virtual methods and so can't run here; the derived constructor has to call it
// once its own members exist. SetWindowLo comes after resize because the high edge depends on the
// width.
TTuningPanelRulerControl::TTuningPanelRulerControl(int64_t lo, int32_t resolution, int positionX, QWidget* parent)
    : QWidget(parent),
      FResolution(resolution),
      FPositionX(positionX),
      FMouseDownTimer(platform::CreateTimer(kScrollInterval, false)),
      FUserIsTuningTimer(platform::CreateTimer(kUserIsTuningInterval, false))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    setMinimumWidth(kMinWidth);
    setFixedHeight(kHeight);
    resize(kMinWidth, kHeight);
    FMouseDownTimer->OnTimer = [this] { MouseDownTimerTick(); };
    FUserIsTuningTimer->OnTimer = [this] { UserIsTuningTimerTick(); };
    FBitmap = QImage(size(), QImage::Format_RGB32);
    SetWindowLo(lo);
}

TTuningPanelRulerControl::~TTuningPanelRulerControl() = default;

// Sets both edges together, since the high one follows from lo, resolution and width. Call it
// again after any of these changes.
void TTuningPanelRulerControl::SetWindowLo(int64_t lo)
{
    FFrequencyLo = lo;
    FFrequencyHi = HighOf(lo, FResolution, width());
}

void TTuningPanelRulerControl::SetResolution(int32_t value)
{
    if (value < 1)
        return;
    FResolution = value;
    SetWindowLo(FFrequencyLo);
    // Keep the value under FPositionX, or the next key step would jump to
    // whatever the old pixel means at the new scale.
    Place(Value());
    Redraw();
}

void TTuningPanelRulerControl::SetSelected(bool value)
{
    FSelected = value;
    // setFocus can lead back here through focusInEvent; that ends there because Qt ignores
    // setFocus on a widget that already has the focus.
    if (value)
        setFocus(Qt::OtherFocusReason);
    else if (FUserIsTuningTimer->Enabled())
        UserIsTuningTimerTick();
}

// --- tuning ---

void TTuningPanelRulerControl::TuneTo(int x)
{
    if (x == FPositionX)
        return;
    const int w = width();
    // The window scrolls before the value is read, and the marker stays pinned at the edge. With
    // lo 7000000 and res 10, x 9 moves lo to 6999800 and pixel 10 then means 6999600.
    if (x < kEdge) {
        ScrollWindow(-int64_t(kScrollPixels) * FResolution);
        x = kEdge;
    } else if (x > w - kEdge) {
        ScrollWindow(int64_t(kScrollPixels) * FResolution);
        x = w - kEdge;
    }
    // Stored before Step, whose callbacks may reach the owner and place the marker again.
    FPositionX = x;
    Step(ValueAt(x, FFrequencyLo, FResolution));
    Raise(OnSliderClick);
    Redraw();
}

void TTuningPanelRulerControl::StepByOperator(int x)
{
    // For a ruler that answers true, a report arriving from within the step already finds the flag
    // set. Afterwards it is set for both kinds, even if TuneTo had nothing to move.
    if (StepInsideTuning())
        FUserIsTuning = true;
    TuneTo(x);
    FUserIsTuning = true;
}

void TTuningPanelRulerControl::StopTimers()
{
    FMouseDownTimer->SetEnabled(false);
    FUserIsTuningTimer->SetEnabled(false);
}

void TTuningPanelRulerControl::EndUserTuning()
{
    StopTimers();
    FUserIsTuning = false;
}

void TTuningPanelRulerControl::MouseDownTimerTick()
{
    if (Locked())
        return;
    // Going one pixel past the edge gets by TuneTo's check for an unchanged pixel and triggers a
    // scroll. At width 356 the marker at 346 asks for 347, the window moves and the marker returns
    // to 346, ready for the next tick.
    if (FPositionX >= width() - kEdge)
        TuneTo(FPositionX + 1);
    else if (FPositionX <= kEdge)
        TuneTo(FPositionX - 1);
}

void TTuningPanelRulerControl::UserIsTuningTimerTick()
{
    // Switching the timer off makes it fire once per release. The flag is cleared before the
    // request, so that a report raised from within that call counts as the radio's own.
    FUserIsTuningTimer->SetEnabled(false);
    FUserIsTuning = false;
    TuningEnded();
    Raise(OnFrequencyRequest);
    update();
}

// --- input ---

void TTuningPanelRulerControl::mousePressEvent(QMouseEvent* event)
{
    SetSelected(true);
    if (!Locked() && event->button() == Qt::LeftButton) {
        // A new grip continues the operator's tuning; the request waits for
        // the next release.
        FUserIsTuningTimer->SetEnabled(false);
        StepByOperator(event->position().toPoint().x());
        // Started wherever the press lands, since a drag may reach an edge later; ticks away from
        // the edges do nothing.
        FMouseDownTimer->SetEnabled(true);
    }
    update();
}

void TTuningPanelRulerControl::mouseMoveEvent(QMouseEvent* event)
{
    if (Locked() || !(event->buttons() & Qt::LeftButton))
        return;
    StepByOperator(event->position().toPoint().x());
    update();
}

void TTuningPanelRulerControl::mouseReleaseEvent(QMouseEvent*)
{
    FMouseDownTimer->SetEnabled(false);
    if (!Locked())
        Restart(*FUserIsTuningTimer);
}

void TTuningPanelRulerControl::leaveEvent(QEvent*) { update(); }

void TTuningPanelRulerControl::keyPressEvent(QKeyEvent* event)
{
    // Decides whether the flag is set before the step or after it. In both cases the countdown
    // stays off until the key is released.
    const bool inside = StepInsideTuning();
    if (inside) {
        FUserIsTuningTimer->SetEnabled(false);
        FUserIsTuning = true;
    }
    if (!Locked() && !KeyTaken(event)) {
        int target = FPositionX;
        switch (event->key()) {
        case Qt::Key_PageUp: target += 10; break;
        case Qt::Key_PageDown: target -= 10; break;
        case Qt::Key_Right:
        case Qt::Key_Up: target += 1; break;
        case Qt::Key_Left:
        case Qt::Key_Down: target -= 1; break;
        case Qt::Key_Home:
        case Qt::Key_End:
            // A jump to either end starts the operator's tuning afresh.
            StopTimers();
            // The flag set above must survive for a ruler that counts the step itself; for the
            // other kind it stays down until the jump is over.
            FUserIsTuning = inside;
            target = event->key() == Qt::Key_Home ? kMargin : width() - kMargin;
            break;
        default: break;
        }
        Raise(OnSliderClick);
        if (target != FPositionX)
            TuneTo(target);
    }
    if (!inside) {
        FUserIsTuningTimer->SetEnabled(false);
        FUserIsTuning = true;
    }
    update();
    // Comes last because ZeroKey may end the tuning period, which the code above has just marked
    // as running.
    if (event->text() == QLatin1String("0"))
        ZeroKey();
    event->accept();
}

void TTuningPanelRulerControl::keyReleaseEvent(QKeyEvent* event)
{
    // Auto-repeat sends releases while the key is still held; counting them would start the
    // countdown too early.
    if (event->isAutoRepeat())
        return;
    Restart(*FUserIsTuningTimer);
    event->accept();
}

void TTuningPanelRulerControl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    SetSelected(true);
}

void TTuningPanelRulerControl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Switching to another window or a popup is no leaving of the control.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        SetSelected(false);
}

// --- painting ---

void TTuningPanelRulerControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The picture must have the new size before drawing, and the high edge must be current before
    // FitAfterResize, which may place the value by it.
    if (FBitmap.size() != size())
        FBitmap = QImage(size(), QImage::Format_RGB32);
    SetWindowLo(FFrequencyLo);
    FitAfterResize();
    Redraw();
}

void TTuningPanelRulerControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, FBitmap);
}

void TTuningPanelRulerControl::Redraw()
{
    FBitmap.fill(Qt::black);
    DrawLines(FBitmap);
    DrawScale();
    DrawMarkers();
    update();
}

void TTuningPanelRulerControl::DrawScale()
{
    SetWindowLo(FFrequencyLo);
    const int w = width();
    // This also wipes the two scale lines, so a DrawMarkers that draws them again has to follow,
    // as in Redraw.
    FillBlack(FBitmap, 0, 0, w, height() - 4);
    const TScale scale = ScaleTicks(FFrequencyLo, FResolution, w);
    DrawTicks(FBitmap, scale);
    DrawLabels(FBitmap, scale, [this](int64_t v) { return LabelText(v); });
    ScaleDrawn(scale);
}

} // namespace widgets
