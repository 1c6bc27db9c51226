/*
 * Draws plain label text by hand and leaves pictures, movies and rich text to QLabel. FThemedText
 * records whether the active style's text colours apply; it is worked out again in the
 * constructors, when the disable switch changes, in Invalidate and at the start of a paint, so
 * drawing does not rely on an old choice. The label's own colour has no field: it lives in the
 * widget's palette.
 */
#include "widgets/RCLabel.h"

#include "widgets/Colors.h"

#include <QPainter>
#include <QStyle>

namespace widgets {

TRCLabel::TRCLabel(QWidget* parent) : QLabel(parent)
{
    ChooseTextDrawing();
}

TRCLabel::TRCLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    ChooseTextDrawing();
}

void TRCLabel::SetDisableTheme(bool value)
{
    if (value == FDisableTheme)
        return;
    FDisableTheme = value;
    ChooseTextDrawing();
}

void TRCLabel::Invalidate()
{
    ChooseTextDrawing();
    update();
}

void TRCLabel::ChooseTextDrawing()
{
    FThemedText = !FDisableTheme && ActiveStyle().Enabled;
}

QColor TRCLabel::FontColor() const { return palette().color(QPalette::WindowText); }

void TRCLabel::SetFontColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void TRCLabel::SetShowAccelChar(bool value)
{
    if (value == FShowAccelChar)
        return;
    FShowAccelChar = value;
    update();
}

void TRCLabel::paintEvent(QPaintEvent* event)
{
    ChooseTextDrawing();
    // Pictures, movies and rich text keep the framework's own drawing.
    if (!pixmap().isNull() || movie() || textFormat() == Qt::RichText
        || (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()))) {
        QLabel::paintEvent(event);
        return;
    }

    QPainter painter(this);
    painter.setFont(font());
    QRect r = contentsRect();
    const int m = margin();
    r.adjust(m, m, -m, -m);
    // The indent moves just the edge the text is aligned to; a centred axis stays as it is, and a
    // negative indent adds nothing. With a margin of 2 and an indent of 5, left-aligned text
    // starts 7 pixels inside the contents.
    if (indent() > 0) {
        const Qt::Alignment a = alignment();
        if (a & Qt::AlignLeft)
            r.setLeft(r.left() + indent());
        else if (a & Qt::AlignRight)
            r.setRight(r.right() - indent());
        if (a & Qt::AlignTop)
            r.setTop(r.top() + indent());
        else if (a & Qt::AlignBottom)
            r.setBottom(r.bottom() - indent());
    }
    int flags = static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment()));
    flags |= wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
    flags |= (FShowAccelChar ? Qt::TextShowMnemonic : 0) | Qt::TextExpandTabs;

    const TVisualStyle& style = ActiveStyle();
    if (FThemedText) {
        std::optional<QColor> c = isEnabled() ? style.LabelText : style.LabelTextDisabled;
        // A style may leave either colour unset: an enabled label then falls back to its own
        // colour, a disabled one to the grey text colour.
        painter.setPen(c.value_or(isEnabled() ? FontColor() : FromBGR(clGrayText)));
        painter.drawText(r, flags, text());
        return;
    }
    if (!isEnabled()) {
        // Embossed grey text, as a disabled label looks on a plain window.
        painter.setPen(FromBGR(clBtnHighlight));
        // The light copy goes first, so that the shadow copy lies over it.
        painter.drawText(r.translated(1, 1), flags, text());
        painter.setPen(FromBGR(clBtnShadow));
        painter.drawText(r, flags, text());
        return;
    }
    painter.setPen(FontColor());
    painter.drawText(r, flags, text());
}

} // namespace widgets
