// Three small keys in the dark look of the band map: a triangle key for
// stepping a value up or down, a one-line text on black, and a rounded key
// with a caption that shows a latched state. They only draw and report
// OnClick; their owner decides what a click means and sets the state.
#pragma once

#include "core/RCTypes.h"
#include "widgets/Colors.h"
#include "widgets/ReleaseClick.h"

#include <QWidget>
#include <array>

namespace widgets {

// Lit text and latched keys; switched-off functions.
constexpr uint32_t BandmapBright = 0x00FCDB83;
constexpr uint32_t BandmapDim = 0x007C5B03;

enum class TArrowType { atLeft, atUp, atRight, atDown };

// Left press and release inside the control; shared by the three keys.
class TBandmapControl : public QWidget {
    Q_OBJECT
public:
    explicit TBandmapControl(QWidget* parent = nullptr);
    TNotifyEvent OnClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TReleaseClick FClick;
};

class TArrowButton : public TBandmapControl {
    Q_OBJECT
public:
    explicit TArrowButton(QWidget* parent = nullptr);

    TArrowType ArrowType() const { return FArrowType; }
    void SetArrowType(TArrowType value);
    // Draws the triangle bright instead of dim.
    bool IsFocused() const { return FIsFocused; }
    void SetIsFocused(bool value);
    bool MouseIsOver() const { return FMouseIsOver; }

    // The corners of the triangle of an arrow type.
    static std::array<QPoint, 3> Triangle(TArrowType type);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TArrowType FArrowType = TArrowType::atUp;
    bool FIsFocused = false;
    bool FMouseIsOver = false;
};

class TBandmapLabel : public TBandmapControl {
    Q_OBJECT
public:
    explicit TBandmapLabel(QWidget* parent = nullptr);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    // Stored only; nothing sizes the label.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value) { FAutoSize = value; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    QFont Font() const { return font(); }
    void SetFont(const QFont& value);
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& value);

    // Left edge of the caption; negative when a right-aligned or centred
    // text is wider than the label (the label clips it).
    int32_t TextLeft() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TAlignment FAlignment = TAlignment::taLeftJustify;
    bool FAutoSize = true;
    QString FCaption;
    QColor FFontColor = FromBGR(BandmapBright);
};

class TSplitButton : public TBandmapControl {
    Q_OBJECT
public:
    explicit TSplitButton(QWidget* parent = nullptr);

    // Latched: drawn bright.
    bool Down() const { return FDown; }
    // Repaints even when the value is unchanged.
    void SetDown(bool value);
    // Lights up while the mouse is over it.
    bool Blur() const { return FBlur; }
    void SetBlur(bool value);
    // When set the background is not filled.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    QFont Font() const { return font(); }
    void SetFont(const QFont& value) { setFont(value); }

    bool MouseIsOver() const { return FMouseIsOver; }
    bool MouseIsDown() const { return FMouseIsDown; }
    // Pen and caption colour as it would be painted now.
    QColor KeyColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool FDown = false;
    bool FBlur = true;
    bool FMouseIsOver = false;
    bool FMouseIsDown = false;
    bool FTransparent = false;
    QString FCaption;
};

} // namespace widgets
