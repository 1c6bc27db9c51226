// The vertical slider of the front panels and the CW window: a value from
// Min (bottom) to Max (top), a picture thumb on a coloured track with tick
// marks, mouse, key and wheel input, every change reported by OnChange.
//
// Values from the radio: set UpdatingPosition, then SetPosition (or
// SetPositionExp) at once. Such a call raises no OnChange, and while the
// operator drags the thumb it is only remembered and applied at the release,
// so a report never moves the thumb under the operator's hand.
#pragma once

#include "core/RCTypes.h"
#include "widgets/RCTrackBarAppearance.h"

#include <QWidget>
#include <memory>
#include <optional>

namespace widgets {

class TRCTrackHintWindow;

using TDrawTickEvent = std::function<void(QPainter& Canvas, QPoint Location, int32_t Position, TTickMark TickPos,
                                          int32_t& Length, QColor& Color, QColor& TextColor, QString& Text,
                                          bool& DefaultDraw)>;
using TGetTrackHintEvent = std::function<void(int32_t Position, QString& HintStr)>;

// A rectangle with exclusive right and bottom edges, as the layout rules are
// written; an absent one is (-1, -1, -1, -1).
struct TBarRect {
    int32_t Left = -1, Top = -1, Right = -1, Bottom = -1;

    bool Absent() const { return Left == -1 && Top == -1 && Right == -1 && Bottom == -1; }
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool Contains(QPoint p) const { return p.x() >= Left && p.x() < Right && p.y() >= Top && p.y() < Bottom; }
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    bool operator==(const TBarRect&) const = default;
};

// The exponential view of a position with base 1.023 over the range up to
// Max. Reading never gives less than Min. Writing gives the new position,
// or nothing when the logarithm is undefined (the position stays).
int32_t PositionExpFromPosition(int32_t min, int32_t max, int32_t position);
std::optional<int32_t> PositionFromPositionExp(int32_t min, int32_t max, int32_t value);

class TCustomTrackBar : public QWidget {
    Q_OBJECT
public:
    explicit TCustomTrackBar(QWidget* parent = nullptr);
    ~TCustomTrackBar() override;

    int32_t Min() const { return FMin; }
    void SetMin(int32_t value);
    int32_t Max() const { return FMax; }
    void SetMax(int32_t value);
    int32_t Position() const { return FPosition; }
    virtual void SetPosition(int32_t value);
    int32_t PageSize() const { return FPageSize; }
    void SetPageSize(int32_t value) { FPageSize = value; }
    int32_t PositionDelta() const { return FPositionDelta; }
    int32_t PositionExp() const;
    void SetPositionExp(int32_t value);
    // Marks the next SetPosition as a value from outside; that call clears it.
    bool UpdatingPosition() const { return FUpdatingPosition; }
    void SetUpdatingPosition(bool value) { FUpdatingPosition = value; }

    TColorStyle ColorStyle() const { return FColorStyle; }
    void SetColorStyle(TColorStyle value);
    TGradientDirection Direction() const { return FDirection; }
    void SetDirection(TGradientDirection value);
    bool TrackHint() const { return FTrackHint; }
    void SetTrackHint(bool value) { FTrackHint = value; }
    bool ShowFocus() const { return FShowFocus; }
    void SetShowFocus(bool value);

    TRCTrackBarThumb& Thumb() { return FThumb; }
    TRCTrackBarSlider& Slider() { return *FSlider; }
    TRCTrackBarTick& TickMark() { return FTickMark; }
    TRCTrackBarLabel& TrackLabel() { return FTrackLabel; }
    void SetThumb(const TRCTrackBarThumb& value) { FThumb.Assign(value); }
    void SetSlider(const TRCTrackBarSlider& value) { FSlider->Assign(value); }
    void SetTickMark(const TRCTrackBarTick& value) { FTickMark.Assign(value); }
    void SetTrackLabel(const TRCTrackBarLabel& value) { FTrackLabel.Assign(value); }
    // Slider offset 0, ticks on the right only, no thumb picture.
    void SetComponentStyle();

    // Geometry in client coordinates.
    TBarRect ClientArea() const;
    TBarRect SliderArea() const;
    TBarRect LeftTickRect() const;
    TBarRect SliderRect() const;
    TBarRect RightTickRect() const;
    TBarRect ThumbRect() const;
    TBarRect LabelRect() const;
    // Row of the tick of value i in a tick rectangle with this bottom.
    int32_t TickY(int32_t tickBottom, int32_t i) const;
    // The value a drag to client row y asks for, clamped to Min..Max.
    int32_t ValueAtY(int32_t y) const;

    bool Sliding() const { return FSliding; }
    bool ThumbHot() const { return FThumbHot; }
    bool ThumbDown() const { return FThumbDown; }
    TRCTrackHintWindow* TrackHintWindow() const { return FTrackHintWnd; }
    bool TrackHintShowing() const { return FTrackHintShow; }
    int32_t TextHeight() const { return FTextHeight; }

    TNotifyEvent OnChange;
    TDrawTickEvent OnDrawTick;
    TGetTrackHintEvent OnGetTrackHint;

protected:
    virtual bool CanTrackClick() const { return true; }
    virtual QString GetLabelText() const;
    virtual bool CanDragThumb() const { return true; }
    virtual bool IsValidPosition(int32_t value) const { return value >= FMin && value <= FMax; }
    virtual int32_t GetMin() const { return FMin; }
    virtual int32_t GetMax() const { return FMax; }
    virtual void DrawSlider(QPainter& painter);
    virtual void DrawThumb(QPainter& painter);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetSliding(bool value);
    void MeasureText();
    void DrawTicks(QPainter& painter);
    void DrawLabel(QPainter& painter);
    void DrawFocusFrame(QPainter& painter);
    void ShowTrackHint(int32_t value, QPoint globalPos);
    void HideTrackHint();

    TRCTrackBarThumb FThumb;
    std::unique_ptr<TRCTrackBarSlider> FSlider;
    TRCTrackBarTick FTickMark;
    TRCTrackBarLabel FTrackLabel;
    TColorStyle FColorStyle = TColorStyle::scsGray;
    int32_t FMax = 255;
    int32_t FMin = 0;
    TTrackBarOrientation FOrientation = TTrackBarOrientation::trVertical; // always laid out vertically
    int32_t FPageSize = 5;
    int32_t FPosition = 0;
    int32_t FPositionDelta = 0;
    int32_t FPositionUpdate = 0;
    bool FUpdatingPosition = false;
    bool FSliding = false;
    TGradientDirection FDirection = TGradientDirection::gddHorizontal;
    int32_t FOffset = 2;
    int32_t FTickTextOffset = 2;
    bool FThumbHot = false;
    bool FThumbDown = false;
    int32_t FBorderWidth = 1;
    int32_t FTextHeight = 0;
    bool FTrackHint = false;
    int32_t FHintTickIndex = -1;
    TRCTrackHintWindow* FTrackHintWnd = nullptr; // child object, freed with the bar
    bool FTrackHintShow = false;
    bool FShowFocus = true;
};

class TRCTrackBar : public TCustomTrackBar {
    Q_OBJECT
public:
    explicit TRCTrackBar(QWidget* parent = nullptr) : TCustomTrackBar(parent) {}
};

} // namespace widgets
