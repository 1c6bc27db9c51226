/*
 * Implements a glyph button that can push, latch or act as one of a group. FDown is the latched
 * value, while FState is the look, which also follows the pointer during a press. A press sets
 * FDragging, moves update the look, and the release settles FDown through SetDown before OnClick
 * is raised. Siblings under the same parent keep a group consistent by calling GroupPressed on one
 * another. Painting and GlyphPosition share CalcButtonLayout, so the reported position matches the
 * painted one.
 */
#include "widgets/RCSpeedButton.h"

#include "widgets/BitmapCatalogue.h"
#include "widgets/Colors.h"
#include "widgets/RCPanel.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace widgets {

TMouseButton ToMouseButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return TMouseButton::mbLeft;
    case Qt::RightButton: return TMouseButton::mbRight;
    default: return TMouseButton::mbMiddle;
    }
}

// The enumerator's value is the picture's index, so the order of TButtonState must match the
// strip. With 2 pictures bsDisabled gives 1, while bsDown (2) and bsExclusive (3) fall back to 0.
int32_t GlyphIndex(TButtonState state, int32_t numGlyphs)
{
    const int32_t index = static_cast<int32_t>(state);
    return index < numGlyphs ? index : 0;
}

// Centres both parts across the layout axis first, then settles margin and spacing along it, and
// adds the client's corner last. A 16 x 16 glyph without a caption in a 21 x 20 face at (1, 1)
// gets margin (21 - 16 + 1) / 2 = 3 and y (20 - 16 + 1) / 2 = 2, so it lands at (4, 3).
TButtonLayoutResult CalcButtonLayout(QRect client, QSize glyphSize, QSize textSize, TButtonLayout layout,
                                     int32_t margin, int32_t spacing)
{
    const QSize size = client.size();
    QPoint glyph, text;
    const bool horizontal = layout == TButtonLayout::blGlyphLeft || layout == TButtonLayout::blGlyphRight;
    if (horizontal) {
        glyph.setY((size.height() - glyphSize.height() + 1) / 2);
        text.setY((size.height() - textSize.height() + 1) / 2);
    } else {
        glyph.setX((size.width() - glyphSize.width() + 1) / 2);
        text.setX((size.width() - textSize.width() + 1) / 2);
    }
    // Without a caption or without a glyph there is nothing to space.
    if (textSize.width() == 0 || glyphSize.width() == 0)
        spacing = 0;
    if (margin == -1) {
        if (spacing < 0) {
            const QSize both(glyphSize.width() + textSize.width(), glyphSize.height() + textSize.height());
            // With both values left open, the free space is cut in three: before the pair, between
            // its parts and after it. Width 60 with a glyph of 16 and a text of 24 gives 20 / 3 =
            // 6 for margin and spacing; the odd pixels stay at the far end.
            margin = horizontal ? (size.width() - both.width()) / 3 : (size.height() - both.height()) / 3;
            spacing = margin;
        } else {
            const QSize total(glyphSize.width() + spacing + textSize.width(),
                              glyphSize.height() + spacing + textSize.height());
            margin = horizontal ? (size.width() - total.width() + 1) / 2 : (size.height() - total.height() + 1) / 2;
        }
    } else if (spacing == -1) {
        // With a fixed margin and spacing -1, the second part is centred in what remains. Width
        // 60, margin 4, glyph 16 and text 24 leave 40, so the spacing is (40 - 24) / 2 = 8.
        const QSize total(size.width() - (margin + glyphSize.width()), size.height() - (margin + glyphSize.height()));
        spacing = horizontal ? (total.width() - textSize.width()) / 2 : (total.height() - textSize.height()) / 2;
    }
    switch (layout) {
    case TButtonLayout::blGlyphLeft:
        glyph.setX(margin);
        text.setX(glyph.x() + glyphSize.width() + spacing);
        break;
    case TButtonLayout::blGlyphRight:
        glyph.setX(size.width() - margin - glyphSize.width());
        text.setX(glyph.x() - spacing - textSize.width());
        break;
    case TButtonLayout::blGlyphTop:
        glyph.setY(margin);
        text.setY(glyph.y() + glyphSize.height() + spacing);
        break;
    case TButtonLayout::blGlyphBottom:
        glyph.setY(size.height() - margin - glyphSize.height());
        text.setY(glyph.y() - spacing - textSize.height());
        break;
    }
    return {glyph + client.topLeft(), text + client.topLeft()};
}

TRCSpeedButton::TRCSpeedButton(QWidget* parent) : QWidget(parent)
{
    resize(23, 22);
    setFocusPolicy(Qt::NoFocus);
}

// Joining a group announces the button to its new siblings: they take over its AllowAllUp, and if
// it is down, a sibling that is down is released.
void TRCSpeedButton::SetGroupIndex(int32_t value)
{
    if (value == FGroupIndex)
        return;
    FGroupIndex = value;
    // A plain push key is never left down.
    if (FGroupIndex == 0 && FDown) {
        FDown = false;
        FState = TButtonState::bsUp;
        update();
    }
    UpdateExclusive();
}

void TRCSpeedButton::SetAllowAllUp(bool value)
{
    if (value == FAllowAllUp)
        return;
    FAllowAllUp = value;
    UpdateExclusive();
}

void TRCSpeedButton::SetDown(bool value)
{
    if (FGroupIndex == 0)
        value = false;
    if (value == FDown)
        return;
    // A down button refuses to be released here while AllowAllUp is off, for clicks as well as for
    // calls from code. It goes up when a sibling goes down.
    if (FDown && !FAllowAllUp)
        return;
    FDown = value;
    FState = value ? TButtonState::bsExclusive : TButtonState::bsUp;
    update();
    if (value)
        UpdateExclusive();
}

// Looks at direct children of the parent, so buttons on different panels do not affect each other
// even with equal group numbers. A button without a parent has no group to tell.
void TRCSpeedButton::UpdateExclusive()
{
    if (FGroupIndex == 0 || !parentWidget())
        return;
    for (QObject* child : parentWidget()->children()) {
        auto* other = qobject_cast<TRCSpeedButton*>(child);
        if (other && other != this && other->FGroupIndex == FGroupIndex)
            other->GroupPressed(this);
    }
}

void TRCSpeedButton::GroupPressed(TRCSpeedButton* sender)
{
    if (sender->FDown && FDown) {
        // Written directly and not through SetDown, which would refuse the release when AllowAllUp
        // is off.
        FDown = false;
        FState = TButtonState::bsUp;
        update();
    }
    FAllowAllUp = sender->FAllowAllUp;
}

void TRCSpeedButton::SetFlat(bool value)
{
    if (value == FFlat)
        return;
    FFlat = value;
    update();
}

void TRCSpeedButton::SetGlyph(const QPixmap& value)
{
    FGlyph = value;
    // A pixmap set directly has no catalogue name, so an earlier name must not survive it.
    FGlyphName.clear();
    update();
}

void TRCSpeedButton::LoadGlyph(const QString& name)
{
    SetGlyph(TBitmapCatalogue::Get(name));
    // Stored after SetGlyph, because that call clears the name.
    FGlyphName = name;
}

void TRCSpeedButton::SetNumGlyphs(int32_t value)
{
    // The lower bound also protects GlyphSize, which divides by this number.
    value = std::clamp<int32_t>(value, 1, 4);
    if (value == FNumGlyphs)
        return;
    FNumGlyphs = value;
    update();
}

void TRCSpeedButton::SetLayout(TButtonLayout value)
{
    if (value == FLayout)
        return;
    FLayout = value;
    update();
}

void TRCSpeedButton::SetMargin(int32_t value)
{
    // -1 asks for centring; anything lower is ignored and the old margin stays.
    if (value == FMargin || value < -1)
        return;
    FMargin = value;
    update();
}

void TRCSpeedButton::SetSpacing(int32_t value)
{
    if (value == FSpacing)
        return;
    FSpacing = value;
    update();
}

void TRCSpeedButton::SetCaption(const QString& value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    update();
}

// Being disabled is laid over FState and not stored in it, so the latched look returns when the
// button is enabled again.
TButtonState TRCSpeedButton::State() const
{
    return isEnabled() ? FState : TButtonState::bsDisabled;
}

QRect TRCSpeedButton::FaceRect() const
{
    // A raised key keeps one pixel of its frame round the face.
    return FFlat ? rect() : rect().adjusted(1, 1, -1, -1);
}

QSize TRCSpeedButton::GlyphSize() const
{
    if (FGlyph.isNull())
        return {0, 0};
    return {FGlyph.width() / FNumGlyphs, FGlyph.height()};
}

// Repeats the measuring and the one-pixel pressed offset of paintEvent; a change to either must be
// made in both.
QPoint TRCSpeedButton::GlyphPosition() const
{
    const QSize textSize = FCaption.isEmpty()
                               ? QSize(0, 0)
                               : QSize(QFontMetrics(font()).horizontalAdvance(FCaption), QFontMetrics(font()).height());
    const TButtonState s = State();
    const QPoint offset = (s == TButtonState::bsDown || s == TButtonState::bsExclusive) ? QPoint(1, 1) : QPoint(0, 0);
    return CalcButtonLayout(FaceRect(), GlyphSize(), textSize, FLayout, FMargin, FSpacing).GlyphPos + offset;
}

void TRCSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const TButtonState s = State();
    const bool pressed = s == TButtonState::bsDown || s == TButtonState::bsExclusive;
    if (!FFlat) {
        QRect r = rect();
        if (pressed) {
            // Swapping light and dark edges makes the key look sunken; the two rings are drawn
            // from the outside in.
            Frame3D(p, r, FromBGR(cl3DDkShadow), FromBGR(clBtnHighlight), 1);
            Frame3D(p, r, FromBGR(clBtnShadow), FromBGR(cl3DLight), 1);
        } else {
            Frame3D(p, r, FromBGR(clBtnHighlight), FromBGR(cl3DDkShadow), 1);
            Frame3D(p, r, FromBGR(cl3DLight), FromBGR(clBtnShadow), 1);
        }
        // A latched key shows a lighter face, as the framework draws it.
        p.fillRect(r, FromBGR(s == TButtonState::bsExclusive ? cl3DLight : clBtnFace));
    }

    const QFontMetrics fm(font());
    const QSize textSize = FCaption.isEmpty() ? QSize(0, 0) : QSize(fm.horizontalAdvance(FCaption), fm.height());
    const QSize glyphSize = GlyphSize();
    const QPoint offset = pressed ? QPoint(1, 1) : QPoint(0, 0);
    const TButtonLayoutResult place = CalcButtonLayout(FaceRect(), glyphSize, textSize, FLayout, FMargin, FSpacing);

    if (!FGlyph.isNull() && glyphSize.width() > 0) {
        const int index = GlyphIndex(s, FNumGlyphs);
        // In a strip 32 pixels wide with 2 pictures, the disabled one has index 1 and is cut out
        // from x = 16.
        const QRect source(index * glyphSize.width(), 0, glyphSize.width(), glyphSize.height());
        if (s == TButtonState::bsDisabled && FNumGlyphs < 2) {
            // No disabled picture in the strip: a greyed copy of the up one.
            QImage grey = FGlyph.copy(source).toImage().convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < grey.height(); ++y) {
                QRgb* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
                for (int x = 0; x < grey.width(); ++x) {
                    // Squeezes the grey value into the upper half of the scale: black (0) becomes
                    // 128 and white (255) stays 255. Alpha is kept, so the glyph's outline does
                    // not change.
                    const int g = 128 + qGray(line[x]) / 2;
                    line[x] = qRgba(g, g, g, qAlpha(line[x]));
                }
            }
            p.drawImage(place.GlyphPos + offset, grey);
        } else {
            p.drawPixmap(place.GlyphPos + offset, FGlyph, source);
        }
    }
    if (!FCaption.isEmpty()) {
        p.setFont(font());
        p.setPen(FromBGR(s == TButtonState::bsDisabled ? clGrayText : clBtnText));
        const QPoint t = place.TextPos + offset;
        // drawText takes the baseline, while the layout gives the top of the text, hence the
        // ascent.
        p.drawText(t.x(), t.y() + fm.ascent(), FCaption);
    }
}

// OnMouseDown is raised for whichever button was pressed, before any state changes. The enabled
// check comes after it, so a handler that disables the button stops the press from starting.
void TRCSpeedButton::ButtonDown(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    Raise(OnMouseDown, ToMouseButton(event->button()), event->modifiers(), pos.x(), pos.y());
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    // A latched button keeps its look when pressed, but still starts a drag so that its release
    // can count as a click.
    if (!FDown) {
        FState = TButtonState::bsDown;
        update();
    }
    FDragging = true;
}

void TRCSpeedButton::mousePressEvent(QMouseEvent* event) { ButtonDown(event); }

void TRCSpeedButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a double click in place of the second press. Without the press handling here, the
    // second release would find no drag and raise no OnClick.
    ButtonDown(event);
    if (event->button() == Qt::LeftButton && FDown)
        Raise(OnDblClick);
}

void TRCSpeedButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!FDragging)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    // Outside the button the look goes back to what a release there would leave: latched if Down,
    // otherwise up. A latched button looks the same on both sides of the edge.
    TButtonState state = FDown ? TButtonState::bsExclusive : TButtonState::bsUp;
    if (inside && !FDown)
        state = TButtonState::bsDown;
    if (state != FState) {
        FState = state;
        update();
    }
}

void TRCSpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // The OnMouseUp handler may delete the button; the guarded pointer shows this before a member
    // is touched again.
    QPointer<TRCSpeedButton> self(this);
    Raise(OnMouseUp, ToMouseButton(event->button()), event->modifiers(), pos.x(), pos.y());
    if (!self || !FDragging || event->button() != Qt::LeftButton)
        return;
    FDragging = false;
    const bool doClick = rect().contains(pos);
    if (FGroupIndex == 0) {
        FState = TButtonState::bsUp;
    } else if (doClick) {
        // SetDown may refuse, as for the down button of a group without AllowAllUp. FDown then
        // stays true, and OnClick is still raised below.
        SetDown(!FDown);
    } else {
        FState = FDown ? TButtonState::bsExclusive : TButtonState::bsUp;
    }
    // A down button that may not be released keeps its latched look.
    if (FDown)
        FState = TButtonState::bsExclusive;
    update();
    // Raised last, so that the handler sees the settled Down value.
    if (doClick)
        Raise(OnClick);
}

void TRCSpeedButton::contextMenuEvent(QContextMenuEvent* event)
{
    if (FPopupMenu) {
        FPopupMenu->popup(event->globalPos());
        event->accept();
        return;
    }
    QWidget::contextMenuEvent(event);
}

void TRCSpeedButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            // Disabling the button in the middle of a press drops the drag, so the release that
            // follows does not count as a click.
            FDragging = false;
            FState = FDown ? TButtonState::bsExclusive : TButtonState::bsUp;
        }
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace widgets
