/*
 * Shows one line of text in a small tooltip-style window that takes neither focus nor mouse
 * events. ActivateHint stores and measures the text, lets Placement turn that size into a
 * rectangle on the primary screen, then shows the window; paintEvent draws from the stored text
 * and colour. CalcHintRect adds the same 16 and 4 pixel margins as Placement, so the two have to
 * change together.
 */
#include "widgets/RCTrackBarHint.h"

#include "widgets/Colors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace widgets {

TRCTrackHintWindow::TRCTrackHintWindow(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      FColor(FromBGR(clInfoBk))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFont(MapFont("Tahoma", 8));
}

void TRCTrackHintWindow::SetColor(const QColor& value)
{
    FColor = value;
    update();
}

QSize TRCTrackHintWindow::TextSize(const QString& text) const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(text), fm.height()};
}

// Text of 40 by 13 at (1900, 500) on a 1920 by 1080 screen gives a box of 56 by 17. As 1900 + 56
// passes 1920, left becomes 1862, which leaves 2 pixels free at the edge.
QRect TRCTrackHintWindow::Placement(QPoint topLeft, QSize textSize, QSize screen)
{
    QRect r(topLeft, QSize(textSize.width() + 16, textSize.height() + 4));
    if (r.left() + r.width() > screen.width())
        r.moveLeft(screen.width() - 2 - r.width());
    if (r.top() + r.height() > screen.height())
        r.moveTop(screen.height() - textSize.height() - 6);
    return r;
}

void TRCTrackHintWindow::ActivateHint(const QRect& rect, const QString& text)
{
    FText = text;
    const QSize ts = TextSize(text);
    FTextWidth = ts.width();
    FTextHeight = ts.height();
    // With no primary screen, this huge size keeps Placement from moving the box.
    QSize screen(1 << 20, 1 << 20);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        screen = s->geometry().size();
    setGeometry(Placement(rect.topLeft(), ts, screen));
    show();
    // If the window is already visible at the same geometry, show() repaints nothing, so new text
    // needs this.
    update();
}

QRect TRCTrackHintWindow::CalcHintRect(int32_t, const QString& text) const
{
    const QSize ts = TextSize(text);
    return {0, 0, ts.width() + 16, ts.height() + 4};
}

void TRCTrackHintWindow::ReleaseHandle() { hide(); }

void TRCTrackHintWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(rect(), FColor);
    // Raised edge: light up the left and across the top, dark along the
    // bottom and up the right.
    p.fillRect(0, 0, 1, h - 2, FromBGR(cl3DLight));
    p.fillRect(0, 0, w - 1, 1, FromBGR(cl3DLight));
    p.fillRect(0, h - 1, w, 1, FromBGR(cl3DDkShadow));
    p.fillRect(w - 1, 0, 1, h, FromBGR(cl3DDkShadow));
    p.setPen(FromBGR(clInfoText));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, FText);
}

} // namespace widgets
