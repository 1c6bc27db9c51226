/*
 * Paints the signal bar and the squelch mark, and turns a mouse release into a squelch level for
 * the owner. The level setters cap a value at kFullScale and repaint on a change. A release leaves
 * the mark where it is until the owner calls SetSquelchLevel.
 */
#include "accessories/RTTYMeter.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

TRTTYMeter::TRTTYMeter(QWidget* Parent) : QWidget(Parent)
{
    resize(54, 14);
    setMinimumSize(54, 14);
}

void TRTTYMeter::SetSignalLevel(uint16_t Value)
{
    Value = std::min<uint16_t>(Value, kFullScale);
    if (Value == FSignalLevel)
        return;
    FSignalLevel = Value;
    update();
}

void TRTTYMeter::SetSquelchLevel(uint16_t Value)
{
    Value = std::min<uint16_t>(Value, kFullScale);
    if (Value == FSquelchLevel)
        return;
    FSquelchLevel = Value;
    update();
}

void TRTTYMeter::SetSquelch(bool Value)
{
    if (Value == FSquelch)
        return;
    FSquelch = Value;
    update();
}

// At width 54 the scale spans 51 pixels: level 512 lands on 25 and 1024 on 51, inside the frame.
int32_t TRTTYMeter::XOf(int32_t Level) const { return Level * (width() - 3) / kFullScale; }

int32_t TRTTYMeter::LevelOf(int32_t X) const
{
    // The floor of 1 avoids a division by zero at a width of 3; the clamp takes releases beside
    // the widget.
    const int32_t span = std::max(1, width() - 3);
    return std::clamp(X * kFullScale / span, 0, kFullScale);
}

void TRTTYMeter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    p.fillRect(rect(), QColor(65, 65, 65));
    p.fillRect(QRect(QPoint(1, 1), QPoint(w - 2, h - 2)), Qt::black);
    if (FSignalLevel > 0) {
        // A signal below the squelch level turns the bar grey, but only while squelch is on.
        const bool held = FSquelch && FSignalLevel < FSquelchLevel;
        p.fillRect(QRect(QPoint(2, 4), QPoint(XOf(FSignalLevel), h - 5)), held ? QColor(128, 128, 128) : QColor(0, 255, 0));
    }
    if (FSquelchLevel > 0) {
        p.setPen(FSquelchLevel < FSignalLevel ? Qt::black : Qt::white);
        const int x = XOf(FSquelchLevel);
        p.drawLine(x, 2, x, h - 3);
    }
}

void TRTTYMeter::mouseReleaseEvent(QMouseEvent* Event)
{
    const int32_t level = LevelOf(int32_t(Event->position().x()));
    if (OnSquelchLevel)
        OnSquelchLevel(uint16_t(level));
}
