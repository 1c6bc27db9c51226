/*
 * Implements a vertical track bar whose lowest value is at the bottom. Mouse, keys, wheel and
 * callers all change the value through SetPosition, which clamps it, repaints and raises OnChange,
 * except that a call marked by FUpdatingPosition is silent and is put off during a slide. The
 * geometry is computed afresh on request, from the client area through label, left ticks and
 * slider to right ticks and thumb, and hit tests and painting use the same rectangles. Painting
 * goes from label to thumb, with the focus frame on top.
 */
#include "widgets/RCTrackBar.h"


#include "widgets/BitmapCatalogue.h"
#include "widgets/RCTrackBarHint.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <climits>
#include <cmath>

namespace widgets {

// Maps a linear position to a value that changes slowly near max and quickly near min. For the
// range 0..100, position 100 gives 101 - 1 = 100, position 50 gives 101 - 3 = 98 and position 0
// gives 101 - 10 = 91. The comparison with min is made in double before the cast, because over a
// wide range the power can exceed an int32_t.
int32_t PositionExpFromPosition(int32_t min, int32_t max, int32_t position)
{
    const double value = double(max) + 1.0 - std::nearbyint(std::pow(1.023, double(max) - position));
    return value < min ? min : static_cast<int32_t>(value);
}

std::optional<int32_t> PositionFromPositionExp(int32_t min, int32_t max, int32_t value)
{
    if (value == 0)
        return min;
    const double argument = double(max) + 1.0 - value;
    if (!(argument > 0.0))
        return std::nullopt; // no logarithm: the position stays
    const double steps = std::nearbyint(std::log(argument) / std::log(1.023));
    return static_cast<int32_t>(double(max) - steps);
}

TCustomTrackBar::TCustomTrackBar(QWidget* parent)
    : QWidget(parent), FSlider(std::make_unique<TRCTrackBarSlider>())
{
    resize(21, 89);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the thumb could not light up
    // under the pointer.
    setMouseTracking(true);
    FThumb.OnChange = [this] { update(); };
    FSlider->OnChange = [this] { update(); };
    // A change to the ticks or the label repeats the text measurement before the repaint, as the
    // drawing uses the stored height.
    FTickMark.OnChange = [this] {
        MeasureText();
        update();
    };
    FTrackLabel.OnChange = [this] {
        MeasureText();
        update();
    };
    FTrackHintWnd = new TRCTrackHintWindow(this);
    MeasureText();
}

TCustomTrackBar::~TCustomTrackBar() = default;

void TCustomTrackBar::MeasureText()
{
    FTextHeight = QFontMetrics(FTrackLabel.Font()).height() + 2 * FTickTextOffset;
}

// --- value ---

void TCustomTrackBar::SetMin(int32_t value)
{
    if (value == FMin)
        return;
    // The new limit is stored first because SetPosition clamps against it. Raising Min to 10 with
    // the position at 5 moves the position to 10, and OnChange may be raised.
    FMin = value;
    if (FPosition < FMin)
        SetPosition(FMin);
    update();
}

void TCustomTrackBar::SetMax(int32_t value)
{
    if (value == FMax)
        return;
    FMax = value;
    // As with Min, a position left outside the new range is pulled in by an ordinary SetPosition.
    if (FPosition > FMax)
        SetPosition(FMax);
    update();
}

// FPositionUpdate holds the clamped request and FPosition the value in force; they differ while a
// marked request waits for the end of a slide. A marked call made outside a slide takes effect at
// once but raises no OnChange. An unmarked call during a slide goes through and replaces the
// waiting request.
void TCustomTrackBar::SetPosition(int32_t value)
{
    const bool marked = FUpdatingPosition;
    FUpdatingPosition = false; // a mark covers exactly one call, whatever it does
    if (value == FPosition)
        return;
    FPositionUpdate = value < FMin ? FMin : (value > FMax ? FMax : value);
    if (FSliding && marked)
        return; // the operator's hand wins; applied at the release
    if (FPositionUpdate == FPosition)
        return; // clamped onto the current value: nothing changed, nothing to report
    // Signed: going from 40 to 45 gives 5, going back gives -5. Worked out before FPosition is
    // overwritten.
    FPositionDelta = FPositionUpdate - FPosition;
    FPosition = FPositionUpdate;
    update();
    if (!marked)
        Raise(OnChange);
}

int32_t TCustomTrackBar::PositionExp() const { return PositionExpFromPosition(FMin, FMax, FPosition); }

void TCustomTrackBar::SetPositionExp(int32_t value)
{
    const std::optional<int32_t> position = PositionFromPositionExp(FMin, FMax, value);
    // When there is no position to set, the mark is cleared by hand; otherwise it would silence
    // the next, unrelated SetPosition.
    if (position)
        SetPosition(*position);
    else
        FUpdatingPosition = false;
}

void TCustomTrackBar::SetSliding(bool value)
{
    const bool was = FSliding;
    // Cleared before the waiting value is applied, so that SetPosition no longer sees a slide.
    // With no new mark set, that call raises OnChange.
    FSliding = value;
    if (was && !value && FPositionUpdate != FPosition)
        SetPosition(FPositionUpdate);
}

// --- appearance ---

void TCustomTrackBar::SetColorStyle(TColorStyle value)
{
    if (value == FColorStyle)
        return;
    FColorStyle = value;
    FSlider->SetColorStyle(value);
    // The pictures are registered before the catalogue is asked for the thumb of the new style.
    RegisterTrackBarBitmaps();
    FThumb.SetPicture(TBitmapCatalogue::Get(ThumbPictureName(value)));
    // A new look is no new value: repaint without OnChange.
    update();
}

void TCustomTrackBar::SetDirection(TGradientDirection value)
{
    if (value == FDirection)
        return;
    FDirection = value;
    update();
}

void TCustomTrackBar::SetShowFocus(bool value)
{
    if (value == FShowFocus)
        return;
    FShowFocus = value;
    update();
}

void TCustomTrackBar::SetComponentStyle()
{
    FSlider->SetOffset(0);
    FTickMark.SetPosition(TTickMark::tmBottomRight);
    // With no picture DrawThumb paints nothing on an enabled bar.
    FThumb.SetPicture(QPixmap());
    update();
}

QString TCustomTrackBar::GetLabelText() const { return FTrackLabel.Text(FPosition); }

// --- geometry ---

TBarRect TCustomTrackBar::ClientArea() const
{
    // Right and Bottom lie one past the last pixel: a 21 x 89 bar with an inset of 2 gives 2, 2,
    // 19, 87.
    const int inset = FBorderWidth + FOffset;
    return {inset, inset, width() - inset, height() - inset};
}

TBarRect TCustomTrackBar::LabelRect() const
{
    // The text runs along the bar, so the font height sets the width of this strip. The lpTop
    // positions put it left of the slider, the lpBottom positions right of the right-hand ticks.
    TBarRect r = ClientArea();
    switch (FTrackLabel.Position()) {
    case TLabelPosition::lpBottomCenter:
    case TLabelPosition::lpBottomLeft:
    case TLabelPosition::lpBottomRight: r.Left = RightTickRect().Right + 1; break;
    default: r.Left = r.Left + FSlider->Offset(); break;
    }
    r.Right = r.Left + QFontMetrics(FTrackLabel.Font()).height() + FTrackLabel.Spacing();
    return r;
}

TBarRect TCustomTrackBar::SliderArea() const
{
    TBarRect r = ClientArea();
    r.Left += FSlider->Offset();
    // LabelRect is asked for the lpTop positions alone. For the lpBottom ones it needs
    // RightTickRect, which calls back into this method, so asking there too would recurse without
    // end.
    const TLabelPosition lp = FTrackLabel.Position();
    if (FTrackLabel.Visible()
        && (lp == TLabelPosition::lpTopCenter || lp == TLabelPosition::lpTopLeft || lp == TLabelPosition::lpTopRight))
        r.Left += LabelRect().Width() + 1;
    return r;
}

TBarRect TCustomTrackBar::LeftTickRect() const
{
    const TTickMark tp = FTickMark.Position();
    if (FTickMark.Style() == TTickStyle::tsNone || tp == TTickMark::tmBottomRight)
        return {};
    const TBarRect a = SliderArea();
    // Half a thumb is left free at both ends, so that the lowest tick lies at the middle of the
    // thumb at Min.
    const int half = FThumb.Width() / 2;
    return {a.Left, a.Top + half, a.Left + FTickMark.Size(), a.Bottom - half};
}

TBarRect TCustomTrackBar::SliderRect() const
{
    if (FSlider->Size() <= 0 || !FSlider->Visible())
        return {};
    const TBarRect a = SliderArea();
    const TBarRect lt = LeftTickRect();
    // The left ticks come first and push the slider to the right; without them it starts at the
    // area's edge.
    const int left = lt.Absent() ? a.Left : lt.Right + FTickMark.Spacing();
    return {left, a.Top, left + FSlider->Size(), a.Bottom};
}

TBarRect TCustomTrackBar::RightTickRect() const
{
    const TTickMark tp = FTickMark.Position();
    if (FTickMark.Style() == TTickStyle::tsNone || tp == TTickMark::tmTopLeft)
        return {};
    const TBarRect a = SliderArea();
    const TBarRect s = SliderRect();
    const TBarRect lt = LeftTickRect();
    // Placed after the slider if there is one, otherwise after the left ticks with a double gap,
    // otherwise at the area's left edge.
    int left = a.Left;
    if (!s.Absent())
        left = s.Right + FTickMark.Spacing();
    else if (!lt.Absent())
        left = lt.Right + 2 * FTickMark.Spacing();
    const int half = FThumb.Width() / 2;
    return {left, a.Top + half, left + FTickMark.Size(), a.Bottom - half};
}

TBarRect TCustomTrackBar::ThumbRect() const
{
    const TBarRect a = SliderArea();
    const TBarRect s = SliderRect();
    const TBarRect lt = LeftTickRect();
    const TBarRect rt = RightTickRect();
    TBarRect r;
    if (!s.Absent())
        r.Left = s.Left + s.Width() / 2 - FThumb.Size() / 2;
    else if (lt.Absent() && rt.Absent())
        r.Left = a.Left;
    else if (lt.Absent())
        r.Left = rt.Left;
    else
        r.Left = lt.Left + FTickMark.Spacing() - FThumb.Size() / 2;
    r.Right = r.Left + FThumb.Size();
    if (FMax != FMin) {
        // The thumb travels the area's height less its own length. With an area from 0 to 100, a
        // thumb of 20 and position 25 in 0..100, Bottom is 100 - 80 * 25 / 100 = 80 and Top is 60.
        // Multiplying before dividing keeps the integer result from collapsing to 0. With equal
        // limits the branch below gives the thumb no height.
        r.Bottom = a.Bottom - ((a.Bottom - a.Top - FThumb.Width()) * (FPosition - FMin)) / (FMax - FMin);
        r.Top = r.Bottom - FThumb.Width();
    } else {
        r.Top = r.Bottom = 0;
    }
    return r;
}

int32_t TCustomTrackBar::TickY(int32_t tickBottom, int32_t i) const
{
    if (FMax == FMin)
        return tickBottom;
    const TBarRect a = SliderArea();
    // Uses the same travel as ThumbRect. In that example a tick bottom of 90 puts value 25 at 90 -
    // 20 = 70, the middle of the thumb.
    const double factor = double(a.Height() - FThumb.Width()) / (FMax - FMin);
    return tickBottom - static_cast<int32_t>(std::trunc((i - FMin) * factor));
}

// Turns a pointer height into a value, with the scale ending half a thumb above the bottom. With
// an area from 0 to 100, a thumb of 20 and the range 0..100, h is 90: y 90 gives 0, y 45 gives 50
// and y 0 gives 100. A drag may leave the bar, so the result is clamped to the limits.
int32_t TCustomTrackBar::ValueAtY(int32_t y) const
{
    const TBarRect a = SliderArea();
    const double h = a.Bottom - a.Top - FThumb.Width() / 2;
    if (FMax == FMin || h <= 0)
        return FMin;
    double v = std::nearbyint((h + a.Top - y) / h * (double(FMax) - FMin) + FMin);
    if (v < FMin)
        v = FMin;
    if (v > FMax)
        v = FMax;
    return static_cast<int32_t>(v);
}

// --- input ---

void TCustomTrackBar::mousePressEvent(QMouseEvent* event)
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    // Tested before the track, and left with a return even when dragging is not allowed, so a
    // press on the thumb does not page.
    if (ThumbRect().Contains(p)) {
        if (CanDragThumb()) {
            SetSliding(true);
            FThumbDown = true;
            update();
        }
        return;
    }
    const TBarRect a = SliderArea();
    if (!a.Contains(p) || !CanTrackClick() || FMax == FMin)
        return;
    // The distance of the thumb's lower edge from the bottom. With 80 pixels of travel and
    // position 25 in 0..100 it is 20, so a press above y 80 pages up and one below pages down.
    // Presses on the thumb have already been dealt with. Equal limits must be ruled out before
    // this division.
    const int32_t c = static_cast<int32_t>(
        std::trunc(double(FPosition - FMin) * (a.Height() - FThumb.Width()) / (double(FMax) - FMin)));
    if (p.y() < a.Bottom - c)
        SetPosition(FPosition + FPageSize);
    else
        SetPosition(FPosition - FPageSize);
}

void TCustomTrackBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (FSliding) {
        int32_t value = ValueAtY(p.y());
        // A rejected value is replaced by the current one, which makes the SetPosition below do
        // nothing.
        if (!IsValidPosition(value))
            value = FPosition;
        // Checked before SetPosition, while FPosition still holds the old value. FHintTickIndex
        // keeps the hint from being rebuilt for the value it already shows.
        if (value != FPosition && value != FHintTickIndex && FTrackHint) {
            ShowTrackHint(value, event->globalPosition().toPoint());
            FHintTickIndex = value;
        }
        SetPosition(value);
        return;
    }
    const bool over = ThumbRect().Contains(p) && CanDragThumb();
    if (over && !FThumbHot) {
        FThumbHot = true;
        update();
    } else if (!over && FThumbHot) {
        FThumbHot = false;
        FThumbDown = false;
        update();
    }
}

void TCustomTrackBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (FTrackHintShow)
        HideTrackHint();
    // Ends the slide before the thumb is tested below, because a waiting position may be applied
    // now and move the thumb from under the pointer.
    SetSliding(false);
    if (FThumbDown) {
        FThumbDown = false;
        if (!ThumbRect().Contains(event->position().toPoint()))
            FThumbHot = false;
        update();
    }
}

void TCustomTrackBar::leaveEvent(QEvent*)
{
    // During a slide the pointer may leave the bar without the thumb losing its lit look; the
    // release puts that right.
    if (FSliding || !(FThumbHot || FThumbDown))
        return;
    FThumbHot = false;
    FThumbDown = false;
    update();
}

void TCustomTrackBar::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::ShiftModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Left:
    case Qt::Key_Down: break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
    // The key press counts as a short slide: a marked SetPosition made from an OnChange handler
    // meanwhile waits until the slide ends below.
    SetSliding(true);
    switch (key) {
    case Qt::Key_PageUp: SetPosition(FPosition + FPageSize); break;
    case Qt::Key_PageDown: SetPosition(FPosition - FPageSize); break;
    // End goes to the lower limit and Home to the upper one, since the bar's top is its maximum.
    // The page keys rely on SetPosition to clamp.
    case Qt::Key_End: SetPosition(GetMin()); break;
    case Qt::Key_Home: SetPosition(GetMax()); break;
    case Qt::Key_Up:
    case Qt::Key_Right:
        if (FPosition < FMax)
            SetPosition(FPosition + 1);
        break;
    default:
        if (FPosition > FMin)
            SetPosition(FPosition - 1);
        break;
    }
    SetSliding(false);
}

void TCustomTrackBar::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore(); // sideways scrolling is not ours
        return;
    }
    // Accepted even at a limit, so that the wheel does not start scrolling a parent when the bar
    // reaches its end.
    event->accept();
    // One step per event, however far the wheel turned.
    if (delta < 0) {
        if (FPosition > FMin)
            SetPosition(FPosition - 1);
    } else if (FPosition < FMax) {
        SetPosition(FPosition + 1);
    }
}

void TCustomTrackBar::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void TCustomTrackBar::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TCustomTrackBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The colours and the thumb picture depend on the enabled state.
    if (event->type() == QEvent::EnabledChange)
        update();
}

// --- hint ---

void TCustomTrackBar::ShowTrackHint(int32_t value, QPoint globalPos)
{
    // The plain number is the starting text, passed to OnGetTrackHint before the hint appears.
    QString text = QString::number(value);
    Raise(OnGetTrackHint, value, text);
    FTrackHintWnd->SetColor(FromBGR(clInfoBk));
    FTrackHintWnd->ActivateHint(QRect(globalPos + QPoint(10, 0), QSize(1, 1)), text);
    FTrackHintShow = true;
}

void TCustomTrackBar::HideTrackHint()
{
    FTrackHintWnd->ReleaseHandle();
    FTrackHintShow = false;
    // Forgets the last hinted value, so that the next drag can show a hint for the same value
    // again.
    FHintTickIndex = -1;
}

// --- painting ---

void TCustomTrackBar::paintEvent(QPaintEvent*)
{
    // No background of our own: the parent's picture shows through.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (FTrackLabel.Visible())
        DrawLabel(painter);
    // Slider, ticks and thumb are drawn in this order so that the thumb covers the parts it stands
    // on.
    DrawSlider(painter);
    DrawTicks(painter);
    DrawThumb(painter);
    if (hasFocus() && FShowFocus)
        DrawFocusFrame(painter);
}

void TCustomTrackBar::DrawSlider(QPainter& painter)
{
    const TRCTrackBarSlider& sl = *FSlider;
    if (sl.Size() <= 0 || !sl.Visible())
        return;
    const bool enabled = isEnabled();
    const uint32_t border = enabled ? sl.BorderColor() : sl.BorderColorDisabled();
    const uint32_t color = enabled ? sl.Color() : sl.ColorDisabled();
    const uint32_t colorTo = enabled ? sl.ColorTo() : sl.ColorDisabledTo();
    const uint32_t completed = enabled ? sl.ColorCompleted() : sl.ColorCompletedDisabled();
    const uint32_t completedTo = enabled ? sl.ColorCompletedTo() : sl.ColorCompletedDisabledTo();

    const TBarRect s = SliderRect();
    QRect upper = s.ToQRect();
    QRect done;
    // A completed colour splits the slider at the middle of the thumb. With the thumb's top at 60,
    // a length of 20 and a slider from 0 to 100, m is 70: the completed part takes rows 70 to 99
    // and the upper part 71 rows from the top. They share row 70, where the upper part, painted
    // later, wins. At Min or Max one part takes the whole slider; with equal limits the second
    // test decides and all of it is completed.
    if (completed != clNone) {
        const int m = ThumbRect().Top + FThumb.Width() / 2;
        done = QRect(s.Left, m, s.Width(), s.Bottom - m);
        upper = QRect(s.Left, s.Top, s.Width(), m + 1 - s.Top);
        if (FPosition == FMin) {
            done = QRect();
            upper = s.ToQRect();
        }
        if (FPosition == FMax) {
            upper = QRect();
            done = s.ToQRect();
        }
        if (completedTo != clNone)
            DrawGradient(painter, done, FromBGR(completed), FromBGR(completedTo), sl.Steps(), sl.Direction());
        else if (done.isValid())
            painter.fillRect(done, FromBGR(completed));
    }
    // Two colours give a gradient, a single one a flat fill whichever of the two it is, and none
    // leaves the parent visible.
    if (color != clNone && colorTo != clNone)
        DrawGradient(painter, upper, FromBGR(color), FromBGR(colorTo), sl.Steps(), sl.Direction());
    else if ((color != clNone || colorTo != clNone) && upper.isValid())
        painter.fillRect(upper, FromBGR(color != clNone ? color : colorTo));
    if (border != clNone) {
        painter.setPen(FromBGR(border));
        painter.setBrush(Qt::NoBrush);
        // An outline drawn with a one-pixel pen covers one pixel more than its width and height,
        // hence the - 1.
        painter.drawRect(s.Left, s.Top, s.Width() - 1, s.Height() - 1);
    }
}

void TCustomTrackBar::DrawTicks(QPainter& painter)
{
    if (FTickMark.Size() <= 0 || FTickMark.Style() != TTickStyle::tsAuto)
        return;
    const TBarRect lt = LeftTickRect();
    const TBarRect rt = RightTickRect();
    const QColor tickColor = FromBGR(isEnabled() ? FTickMark.Color() : FTickMark.ColorDisabled());
    const int32_t steps = FTickMark.ShowImageAtSteps();
    const bool showText = FTickMark.ShowText();
    // A GDI line from x over `length` pixels, the end pixel left out.
    const auto line = [&](int x, int y, int length, const QColor& c) {
        // A negative length runs to the left: from x = 10 with -3 it fills pixels 8, 9 and 10.
        if (length > 0)
            painter.fillRect(x, y, length, 1, c);
        else if (length < 0)
            painter.fillRect(x + length + 1, y, -length, 1, c);
    };
    // A wide range puts many values on one pixel row; a plain tick drawn
    // there once looks the same as drawn a hundred times, and costs less.
    const TBarRect area = SliderArea();
    // Computed once for the whole loop, with the same mapping as TickY. Equal limits give 0, which
    // avoids the division and puts the tick on the bottom row.
    const double factor = FMax == FMin ? 0.0 : double(area.Height() - FThumb.Width()) / (double(FMax) - FMin);
    const auto tickY = [&](int32_t bottom, int32_t i) {
        return bottom - static_cast<int32_t>(std::trunc((double(i) - FMin) * factor));
    };
    // Rows may be skipped on the left only without a handler and without text: OnDrawTick has to
    // be called for each value, and texts belong to values, not rows.
    const bool plainLeft = !OnDrawTick && !showText;
    int lastLeftY = INT_MIN, lastRightY = INT_MIN;
    // Counts in 64 bits, so that the loop still ends when FMax is the largest int32_t.
    for (int64_t wide = FMin; wide <= FMax; ++wide) {
        const int32_t i = static_cast<int32_t>(wide);
        if (!lt.Absent() && plainLeft) {
            const int y = tickY(lt.Bottom, i);
            // Steps count from zero, not from Min: a step of 5 over 3..20 marks 5, 10, 15 and 20.
            // The row is remembered only when a tick was drawn, so a value off the step does not
            // block the next one on the same row.
            if (y != lastLeftY && (steps <= 1 || i % steps == 0)) {
                line(lt.Left, y, FTickMark.Size(), tickColor);
                lastLeftY = y;
            }
        } else if (!lt.Absent()) {
            const int y = tickY(lt.Bottom, i);
            bool draw = true;
            int32_t length = FTickMark.Size();
            QString text;
            QColor color = tickColor;
            QColor textColor = FromBGR(FTickMark.FontColor());
            if (OnDrawTick) {
                OnDrawTick(painter, QPoint(lt.Left, y), i, TTickMark::tmTopLeft, length, color, textColor, text, draw);
            } else if (showText) {
                text = QString::number(i);
                textColor = tickColor;
            }
            // The step filter comes after the handler, so a value off the step gets no line
            // whatever the handler left in draw.
            if (draw && steps > 1)
                draw = i % steps == 0;
            if (draw)
                line(lt.Left, y, length, color);
            // Texts appear at both limits and at multiples of ten, independently of whether a line
            // was drawn.
            if (showText && (i == FMin || i == FMax || i % 10 == 0)) {
                painter.setFont(FTickMark.Font());
                painter.setPen(textColor);
                const QFontMetrics fm(FTickMark.Font());
                painter.drawText(lt.Right + length + 14, y + 2 - FTextHeight / 2 + fm.ascent(), text);
            }
        }
        if (!rt.Absent()) {
            const int y = tickY(rt.Bottom, i);
            if (y != lastRightY && (steps <= 1 || i % steps == 0)) {
                line(rt.Right - FTickMark.Size(), y, FTickMark.Size(), tickColor);
                lastRightY = y;
            }
        }
    }
}

void TCustomTrackBar::DrawThumb(QPainter& painter)
{
    if (FThumb.Size() < 1)
        return;
    const QPixmap& picture = isEnabled() ? FThumb.Picture() : FThumb.PictureDisabled();
    if (picture.isNull())
        return;
    const TBarRect t = ThumbRect();
    painter.drawPixmap(t.Left, t.Top, picture);
}

void TCustomTrackBar::DrawLabel(QPainter& painter)
{
    const QString text = GetLabelText();
    const QFontMetrics fm(FTrackLabel.Font());
    const int tw = fm.horizontalAdvance(text);
    const TBarRect area = ClientArea();
    const TBarRect r = LabelRect();
    int top = area.Top;
    // top is where the text begins, and it grows upwards from there. The left positions start at
    // the lower end, the right ones stop 5 pixels below the upper end. For a centred text of 40 in
    // an area from 0 to 100, top is 30 + 40 + 5 = 75, so the text runs from 75 up to 35.
    switch (FTrackLabel.Position()) {
    case TLabelPosition::lpTopLeft:
    case TLabelPosition::lpBottomLeft: top = area.Bottom; break;
    case TLabelPosition::lpTopRight:
    case TLabelPosition::lpBottomRight: top = area.Top + tw + 5; break;
    case TLabelPosition::lpTopCenter:
    case TLabelPosition::lpBottomCenter: top = area.Top + (area.Height() - tw) / 2 + tw + 5; break;
    }
    // The label reads upwards along the bar.
    painter.save();
    painter.setFont(FTrackLabel.Font());
    painter.setPen(FromBGR(FTrackLabel.FontColor()));
    // The origin is moved before the rotation. Afterwards x runs up the screen and y to the right,
    // so the ascent shifts the baseline sideways into the label strip.
    painter.translate(r.Left + 3, top);
    painter.rotate(-90);
    painter.drawText(0, fm.ascent(), text);
    painter.restore();
}

void TCustomTrackBar::DrawFocusFrame(QPainter& painter)
{
    // Every other pixel of the client rectangle less one at right and bottom.
    const int right = width() - 2, bottom = height() - 2;
    const QColor c = FromBGR(0x00B0FFFF);
    const auto dot = [&](int x, int y) {
        // Testing the sum of both coordinates lets the dots alternate evenly round the corners,
        // where the two loops below meet.
        if (((x + y) & 1) == 0)
            painter.fillRect(x, y, 1, 1, c);
    };
    for (int x = 0; x <= right; ++x) {
        dot(x, 0);
        dot(x, bottom);
    }
    for (int y = 0; y <= bottom; ++y) {
        dot(0, y);
        dot(right, y);
    }
}

} // namespace widgets
