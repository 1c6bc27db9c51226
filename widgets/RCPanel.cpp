/*
 * Paints a panel from the outside in: outer bevel, border, inner bevel, background and caption. A
 * single rectangle is passed through these steps and shrinks at the bevels and the border, so
 * their order decides where the background and the caption land. The setters store a changed value
 * and schedule a repaint, and the style is read again at each paint. InnerRect computes the same
 * insets without painting.
 */
#include "widgets/RCPanel.h"

#include <QPainter>
#include <QStyle>

namespace widgets {

// QRect's right and bottom are the last pixels inside, hence the + 1 where a strip must reach the
// corner. On a 4 x 4 rectangle the left strip is 3 pixels high and the right one 4. The loop ends
// early once nothing is left to frame.
void Frame3D(QPainter& painter, QRect& rect, const QColor& top, const QColor& bottom, int width)
{
    for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
        const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
        painter.fillRect(QRect(l, t, 1, b - t), top);     // left, without the lower corner
        painter.fillRect(QRect(l, t, r - l, 1), top);     // top, without the right corner
        painter.fillRect(QRect(r, t, 1, b - t + 1), bottom);
        painter.fillRect(QRect(l, b, r - l + 1, 1), bottom);
        rect.adjust(1, 1, -1, -1);
    }
}

TRCPanel::TRCPanel(QWidget* parent) : QWidget(parent)
{
    resize(185, 41);
}

void TRCPanel::SetColor(const QColor& value)
{
    if (value == FColor)
        return;
    FColor = value;
    update();
}

void TRCPanel::SetBevelOuter(TBevelCut value)
{
    if (value == FBevelOuter)
        return;
    FBevelOuter = value;
    update();
}

void TRCPanel::SetBevelInner(TBevelCut value)
{
    if (value == FBevelInner)
        return;
    FBevelInner = value;
    update();
}

void TRCPanel::SetBevelWidth(int32_t value)
{
    // Clamped before the comparison, so asking for 0 on a panel of width 1 counts as no change and
    // does not repaint.
    value = std::max<int32_t>(1, value);
    if (value == FBevelWidth)
        return;
    FBevelWidth = value;
    update();
}

void TRCPanel::SetBorderWidth(int32_t value)
{
    value = std::max<int32_t>(0, value);
    if (value == FBorderWidth)
        return;
    FBorderWidth = value;
    update();
}

void TRCPanel::SetShowCaption(bool value)
{
    if (value == FShowCaption)
        return;
    FShowCaption = value;
    update();
}

void TRCPanel::SetCaption(const QString& value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    update();
}

void TRCPanel::SetAlignment(TAlignment value)
{
    if (value == FAlignment)
        return;
    FAlignment = value;
    update();
}

void TRCPanel::SetVerticalAlignment(TVerticalAlignment value)
{
    if (value == FVerticalAlignment)
        return;
    FVerticalAlignment = value;
    update();
}

void TRCPanel::SetParentBackground(bool value)
{
    if (value == FParentBackground)
        return;
    FParentBackground = value;
    update();
}

void TRCPanel::SetFontColor(const QColor& value)
{
    if (value == FFontColor)
        return;
    FFontColor = value;
    update();
}

// Must stay in step with the shrinking done in paintEvent. A border of 3 with two bevels of width
// 2 takes 3 + 2 + 2 = 7 pixels from each side. bvSpace counts as a bevel here because it is
// painted like a raised one. A panel smaller than its insets gives an invalid rectangle.
QRect TRCPanel::InnerRect() const
{
    int inset = FBorderWidth;
    if (FBevelOuter != TBevelCut::bvNone)
        inset += FBevelWidth;
    if (FBevelInner != TBevelCut::bvNone)
        inset += FBevelWidth;
    return rect().adjusted(inset, inset, -inset, -inset);
}

void TRCPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const TVisualStyle& style = ActiveStyle();
    QRect r = rect();
    const QColor base = FColor;
    QColor top = FromBGR(clBtnHighlight);
    QColor bottom = FromBGR(clBtnShadow);
    if (style.Enabled) {
        // Edges follow the style; the background never does.
        if (style.PanelEdgeHighlight)
            top = *style.PanelEdgeHighlight;
        if (style.PanelEdgeShadow)
            bottom = *style.PanelEdgeShadow;
    }
    const bool parentShows = style.Enabled && FParentBackground;

    auto bevel = [&](TBevelCut cut) {
        if (cut == TBevelCut::bvNone)
            return;
        if (cut == TBevelCut::bvLowered)
            Frame3D(painter, r, bottom, top, FBevelWidth);
        else
            Frame3D(painter, r, top, bottom, FBevelWidth);
    };

    bevel(FBevelOuter);
    // The border is still taken off when it is not painted; otherwise the inner bevel and the
    // caption would move with the ParentBackground setting.
    if (parentShows)
        r.adjust(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
    else
        Frame3D(painter, r, base, base, FBorderWidth);
    bevel(FBevelInner);
    // On a very small panel the frames can use up the whole rectangle, leaving no background to
    // fill.
    if (!parentShows && r.isValid())
        painter.fillRect(r, base);

    if (FShowCaption && !FCaption.isEmpty()) {
        painter.setFont(font());
        QColor textColor = FFontColor;
        if (style.Enabled && style.PanelText)
            textColor = *style.PanelText;
        painter.setPen(textColor);
        const Qt::Alignment a =
            QStyle::visualAlignment(layoutDirection(), ToQtAlignment(FAlignment, FVerticalAlignment));
        painter.drawText(r, static_cast<int>(a) | Qt::TextSingleLine | Qt::TextExpandTabs, FCaption);
    }
}

} // namespace widgets
