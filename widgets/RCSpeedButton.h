// The flat glyph button of the front panels, the rotator panel and the CAT
// monitor. It keeps the push-button rules the panels were laid out for:
// - GroupIndex 0 is a plain push key: a click never leaves it down.
// - A button with a GroupIndex toggles its Down on each click, and a button
//   going down releases every sibling (same parent) of the same group. The
//   group shares AllowAllUp: without it a down button cannot be released,
//   so the group acts like radio buttons.
// - Down set from code follows the same rules (ignored on group 0).
// - The glyph is a strip of NumGlyphs pictures side by side in the order
//   up, disabled, clicked, down; a missing picture falls back to "up".
// - OnClick comes on a left release inside the button, after OnMouseUp.
//   A double click arrives as click, double click, click, and the double
//   click is only reported while the button is down (between the two
//   clicks a group button is down, a group-0 button never is).
// Owned by its panel; main thread only.
#pragma once

#include "core/RCTypes.h"

#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace widgets {

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
// Button, modifiers, position in the control.
using TMouseEvent = std::function<void(TMouseButton Button, Qt::KeyboardModifiers Shift, int32_t X, int32_t Y)>;
// The mouse button of a Qt mouse event; other buttons count as middle.
TMouseButton ToMouseButton(Qt::MouseButton button);

enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
// What the button shows; also the index of its picture in the glyph strip.
enum class TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

// Index into a strip of numGlyphs pictures for a state; 0 when the strip
// has no picture for it.
int32_t GlyphIndex(TButtonState state, int32_t numGlyphs);

// Where glyph and caption go inside `client` (the face inside the frame).
// margin -1 centres the pair; spacing is the gap between them. Without a
// caption (or glyph) the glyph (or caption) is simply centred.
struct TButtonLayoutResult {
    QPoint GlyphPos;
    QPoint TextPos;
};
TButtonLayoutResult CalcButtonLayout(QRect client, QSize glyphSize, QSize textSize, TButtonLayout layout,
                                     int32_t margin, int32_t spacing);

class TRCSpeedButton : public QWidget {
    Q_OBJECT
    // For tools that read every text of a window.
    Q_PROPERTY(QString Caption READ Caption)
public:
    explicit TRCSpeedButton(QWidget* parent = nullptr);

    int32_t GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int32_t value);
    // Shared by the whole group: setting it on one button sets it on all.
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value);
    bool Down() const { return FDown; }
    void SetDown(bool value);

    bool Flat() const { return FFlat; }
    void SetFlat(bool value);
    const QPixmap& Glyph() const { return FGlyph; }
    void SetGlyph(const QPixmap& value);
    // The glyph of that name from the bitmap catalogue.
    void LoadGlyph(const QString& name);
    QString GlyphName() const { return FGlyphName; }
    // 1..4 pictures in the strip.
    int32_t NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int32_t value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout value);
    int32_t Margin() const { return FMargin; }
    void SetMargin(int32_t value);
    int32_t Spacing() const { return FSpacing; }
    void SetSpacing(int32_t value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& value) { setToolTip(value); }
    int32_t Tag() const { return FTag; }
    void SetTag(int32_t value) { FTag = value; }
    // Shown on a right click; not owned.
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* menu) { FPopupMenu = menu; }

    // The state the button is drawn in now.
    TButtonState State() const;
    // The glyph's top-left corner and the picture index as painted now.
    QPoint GlyphPosition() const;
    int32_t CurrentGlyphIndex() const { return GlyphIndex(State(), FNumGlyphs); }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ButtonDown(QMouseEvent* event);
    // Tells the group that this button went down or changed AllowAllUp.
    void UpdateExclusive();
    void GroupPressed(TRCSpeedButton* sender);
    QRect FaceRect() const;
    QSize GlyphSize() const;

    int32_t FGroupIndex = 0;
    bool FAllowAllUp = false;
    bool FDown = false;
    bool FFlat = false;
    QPixmap FGlyph;
    QString FGlyphName;
    int32_t FNumGlyphs = 1;
    TButtonLayout FLayout = TButtonLayout::blGlyphLeft;
    int32_t FMargin = -1;
    int32_t FSpacing = 4;
    QString FCaption;
    int32_t FTag = 0;
    QPointer<QMenu> FPopupMenu;
    // While the left button is held after a press on the button.
    bool FDragging = false;
    // The pressed look while dragging (bsDown) inside the button.
    TButtonState FState = TButtonState::bsUp;
};

} // namespace widgets
