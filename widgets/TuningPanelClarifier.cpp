#include "widgets/TuningPanelClarifier.h"

#include "widgets/TuningPanelRuler.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <limits>

namespace widgets {

using namespace ruler;

namespace {

int32_t ToOffset(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void Restart(platform::TTimer& timer)
{
    timer.SetEnabled(false);
    timer.SetEnabled(true);
}

} // namespace

TTuningPanelClarifier::TTuningPanelClarifier(QWidget* parent)
    : QWidget(parent),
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
    // Offset 0 stands under FPositionX, so the first step starts from where
    // the marker is.
    SetWindowLo(-int64_t(FPositionX - kMargin) * FResolution);
    Redraw();
}

TTuningPanelClarifier::~TTuningPanelClarifier() = default;

int64_t TTuningPanelClarifier::XOf(int64_t offset) const { return ruler::XOf(offset, FFrequencyLo, FResolution); }

int64_t TTuningPanelClarifier::OffsetAt(int x) const { return ValueAt(x, FFrequencyLo, FResolution); }

void TTuningPanelClarifier::SetWindowLo(int64_t lo)
{
    FFrequencyLo = lo;
    FFrequencyHi = HighOf(lo, FResolution, width());
}

void TTuningPanelClarifier::MoveWindow(int64_t delta)
{
    SetWindowLo(std::clamp<int64_t>(FFrequencyLo + delta, -kWindowLimit, kWindowLimit));
}

// --- properties ---

void TTuningPanelClarifier::SetClarifierOffset(int32_t value)
{
    if (value == FClarifierOffset)
        return;
    FClarifierOffset = value;
    // Between the operator's steps the radio's offset is where the next step
    // starts; during them a report may lag behind, so the operator's own
    // last value stays the base.
    if (!FUserIsTuning)
        FClarifierOffsetOld = value;
    Place(value);
    DrawScale();
    DrawMarker();
    update();
}

void TTuningPanelClarifier::Place(int64_t offset)
{
    const int64_t x = XOf(offset);
    const int w = width();
    if (x > w - kMargin)
        MoveWindow(offset - FFrequencyHi);
    else if (x < kMargin)
        MoveWindow(offset - FFrequencyLo);
    // The window may have met its limit; the marker goes where the value is.
    FPositionX = ClipX(XOf(offset));
}

void TTuningPanelClarifier::SetResolution(int32_t value)
{
    if (value < 1)
        return;
    FResolution = value;
    SetWindowLo(FFrequencyLo);
    Place(FClarifierOffset);
    Redraw();
}

void TTuningPanelClarifier::SetIsFocused(bool value)
{
    FIsFocused = value;
    if (value)
        setFocus(Qt::OtherFocusReason);
    else if (FUserIsTuningTimer->Enabled())
        UserIsTuningTimerTick();
}

// --- tuning ---

void TTuningPanelClarifier::TuneTo(int x)
{
    if (x == FPositionX)
        return;
    const int w = width();
    if (x < kEdge) {
        MoveWindow(-int64_t(kScrollPixels) * FResolution);
        FPositionX = kEdge;
    } else if (x > w - kEdge) {
        MoveWindow(int64_t(kScrollPixels) * FResolution);
        FPositionX = w - kEdge;
    } else {
        FPositionX = x;
    }
    FClarifierOffset = ToOffset(OffsetAt(FPositionX));
    const int32_t change = FClarifierOffset - FClarifierOffsetOld;
    FClarifierOffsetOld = FClarifierOffset;
    // Held at a window limit the offset stays put; a change of 0 would tell
    // the owner to clear the clarifier.
    if (change != 0)
        Raise(OnClarifierChange, change);
    Raise(OnSliderClick);
    Redraw();
}

void TTuningPanelClarifier::Clear()
{
    StopTimers();
    FUserIsTuning = false;
    SetClarifierOffset(0);
    FClarifierOffsetOld = 0;
    Raise(OnClarifierChange, 0);
}

void TTuningPanelClarifier::StopTimers()
{
    FMouseDownTimer->SetEnabled(false);
    FUserIsTuningTimer->SetEnabled(false);
}

void TTuningPanelClarifier::MouseDownTimerTick()
{
    if (FPositionX >= width() - kEdge)
        TuneTo(FPositionX + 1);
    else if (FPositionX <= kEdge)
        TuneTo(FPositionX - 1);
}

void TTuningPanelClarifier::UserIsTuningTimerTick()
{
    FUserIsTuningTimer->SetEnabled(false);
    FUserIsTuning = false;
    FClarifierOffsetOld = FClarifierOffset;
    Raise(OnFrequencyRequest);
    update();
}

// --- input ---

void TTuningPanelClarifier::mousePressEvent(QMouseEvent* event)
{
    SetIsFocused(true);
    if (event->button() == Qt::LeftButton) {
        FUserIsTuningTimer->SetEnabled(false);
        FUserIsTuning = true;
        TuneTo(event->position().toPoint().x());
        FMouseDownTimer->SetEnabled(true);
    }
    update();
}

void TTuningPanelClarifier::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    FUserIsTuning = true;
    TuneTo(event->position().toPoint().x());
    update();
}

void TTuningPanelClarifier::mouseReleaseEvent(QMouseEvent*)
{
    FMouseDownTimer->SetEnabled(false);
    Restart(*FUserIsTuningTimer);
}

void TTuningPanelClarifier::leaveEvent(QEvent*) { update(); }

void TTuningPanelClarifier::keyPressEvent(QKeyEvent* event)
{
    FUserIsTuningTimer->SetEnabled(false);
    FUserIsTuning = true;
    int target = FPositionX;
    switch (event->key()) {
    case Qt::Key_PageUp: target += 10; break;
    case Qt::Key_PageDown: target -= 10; break;
    case Qt::Key_Right:
    case Qt::Key_Up: target += 1; break;
    case Qt::Key_Left:
    case Qt::Key_Down: target -= 1; break;
    case Qt::Key_Home:
        StopTimers();
        target = kMargin;
        break;
    case Qt::Key_End:
        StopTimers();
        target = width() - kMargin;
        break;
    default: break;
    }
    Raise(OnSliderClick);
    if (target != FPositionX)
        TuneTo(target);
    update();
    if (event->text() == QLatin1String("0"))
        Clear();
    event->accept();
}

void TTuningPanelClarifier::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    Restart(*FUserIsTuningTimer);
    event->accept();
}

void TTuningPanelClarifier::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    SetIsFocused(true);
}

void TTuningPanelClarifier::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        SetIsFocused(false);
}

// --- painting ---

void TTuningPanelClarifier::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (FBitmap.size() != size())
        FBitmap = QImage(size(), QImage::Format_RGB32);
    SetWindowLo(FFrequencyLo);
    const int64_t x = XOf(FClarifierOffset);
    if (x < kMargin || x > width() - kMargin)
        Place(FClarifierOffset);
    Redraw();
}

void TTuningPanelClarifier::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, FBitmap);
}

void TTuningPanelClarifier::Redraw()
{
    FBitmap.fill(Qt::black);
    DrawLines(FBitmap);
    DrawScale();
    DrawMarker();
    update();
}

void TTuningPanelClarifier::DrawScale()
{
    SetWindowLo(FFrequencyLo);
    const int w = width();
    FillBlack(FBitmap, 0, 0, w, height() - 4);
    const TScale scale = ScaleTicks(FFrequencyLo, FResolution, w);
    DrawTicks(FBitmap, scale);
    DrawLabels(FBitmap, scale, [](int64_t o) { return ClarifierLabelText(o); });
}

void TTuningPanelClarifier::DrawMarker()
{
    const int w = width();
    FillBlack(FBitmap, 0, 22, w, 36);
    DrawLines(FBitmap);
    const int x = ClipX(XOf(FClarifierOffset));
    ruler::DrawMarker(FBitmap, x, kGreenMarker);
    FillBlack(FBitmap, 0, kCaptionTop, w, kCaptionTop + TextHeight());
    const QString clar = QStringLiteral("CLAR");
    DrawCaption(FBitmap, x - TextWidth(clar) / 2, kCaptionTop, clar, kGreenCaption);
}

} // namespace widgets
