/*
 * Keeps one line of text that grows at the right and loses characters at the left once it is wider
 * than the text area; each change asks for a repaint.
 */
#include "accessories/CWPanelTicker.h"

#include "platform/core/Clock.h"

#include <QFontMetrics>
#include <QPainter>

TCWPanelTicker::TCWPanelTicker(QWidget* Parent) : QWidget(Parent)
{
    QFont font(QStringLiteral("Lucida Console"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    setFont(font);
    // Fonts standing in for the one designed for run taller than 13 px.
    setMinimumHeight(QFontMetrics(font).height() + 4);
    // Tells Qt not to clear the background first, which holds because paintEvent fills the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TCWPanelTicker::AddCharacter(QChar CharRX)
{
    const QDateTime now = platform::CurrentUTC();
    // A pause of 2000 ms adds the blank, 1999 ms does not. An empty line gets none, so the text
    // does not start with one.
    if (!FCaption.isEmpty() && FLastUpdate.isValid() && FLastUpdate.msecsTo(now) >= kGapMs)
        FCaption += QLatin1Char(' ');
    FCaption += CharRX;
    const QFontMetrics metrics(font());
    const int room = TextRoom().width();
    while (!FCaption.isEmpty() && metrics.horizontalAdvance(FCaption) > room)
        FCaption.remove(0, 1);
    FLastUpdate = now;
    update();
}

void TCWPanelTicker::Clear()
{
    FCaption.clear();
    update();
}

void TCWPanelTicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QRect inner = TextRoom();
    p.setClipRect(inner);
    p.setFont(font());
    p.setPen(QColor(96, 152, 255));
    const QFontMetrics metrics(font());
    p.drawText(QPoint(inner.left(), inner.top() + metrics.ascent()), FCaption);
}
