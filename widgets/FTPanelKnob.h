// One of the radio's concentric knobs on the front panel, drawn from its
// picture with two short red pointer lines: the inner ring value and the
// outer ring value, each mapped onto a 300-degree sweep (minimum lower
// left, middle straight up, maximum lower right). The two meter-selector
// types instead point at one of six switch positions and turn a release on
// their left or right half into OnClickBack or OnClick. The knob only shows
// what its owner sets; it raises no value events. Owned by the front
// panel; main thread only.
#pragma once

#include "core/RCTypes.h"
#include "widgets/RCSpeedButton.h"

#include <QPixmap>
#include <QWidget>

namespace widgets {

enum class TKnobType {
    ktFT2K_Knob1, ktFT2K_Knob2, ktFT2K_Meter, ktFT5K_Knob1, ktFT5K_Knob2, ktFT5K_Knob3, ktFT5K_Knob4,
    ktFT5K_Knob5, ktFT5K_Knob6, ktFT5K_KNOB_A, ktFT5K_KNOB_B, ktFT5K_Meter, ktFT950_KNOB_AF
};

// What a knob type looks like: its picture (of exactly the control's size),
// whether it is a meter selector (and its pivot), and whether the picture
// has transparent corners.
struct TKnobGeometry {
    const char* Bitmap;
    QSize Size;
    bool Meter;
    QPoint Centre; // meter types only; the rings use (W div 2, H div 2 + 1)
    bool Transparent;
};
TKnobGeometry KnobGeometry(TKnobType type);

// Registers the thirteen knob pictures in the bitmap catalogue.
void RegisterKnobBitmaps();

// Compass angle in whole degrees of a ring value in min..max: min points to
// 210, the middle straight up, max to 148 (never 150). An empty or reversed
// range points to the start.
TDegree KnobValueToDegree(int32_t value, int32_t min, int32_t max);
// Compass angle of a meter switch position: 0..5 -> 300, 330, 0, 30, 60, 90.
TDegree SelectorDegree(int32_t position);

// Pointer radii, in pixels from the centre.
constexpr int32_t KnobInnerFrom = 12, KnobInnerTo = 18;
constexpr int32_t KnobOuterFrom = 19, KnobOuterTo = 24;
constexpr int32_t SelectorFrom = 17, SelectorTo = 23;

class TFTPanelKnob : public QWidget {
    Q_OBJECT
public:
    // Binds OnMouseUp to the selector handler; an owner that assigns
    // OnMouseUp replaces it.
    explicit TFTPanelKnob(QWidget* parent = nullptr);

    TKnobType KnobType() const { return FKnobType; }
    // Sizes the control and loads the picture; the meter types restrict
    // the outer range to 0..5 (and it stays so). Angles are not recomputed.
    void SetKnobType(TKnobType value);

    int32_t ValueInner() const { return FValueInner; }
    // Clamped to the inner range; repaints only when the angle moves.
    void SetValueInner(int32_t value);
    bool ValueInnerEnabled() const { return FValueInnerEnabled; }
    void SetValueInnerEnabled(bool value);
    int32_t ValueInnerMin() const { return FValueInnerMin; }
    void SetValueInnerMin(int32_t value) { FValueInnerMin = value; }
    int32_t ValueInnerMax() const { return FValueInnerMax; }
    void SetValueInnerMax(int32_t value) { FValueInnerMax = value; }

    int32_t ValueOuter() const { return FValueOuter; }
    // Clamped to the outer range; the meter switch position on meter types.
    void SetValueOuter(int32_t value);
    int32_t ValueOuterMin() const { return FValueOuterMin; }
    void SetValueOuterMin(int32_t value) { FValueOuterMin = value; }
    int32_t ValueOuterMax() const { return FValueOuterMax; }
    void SetValueOuterMax(int32_t value) { FValueOuterMax = value; }

    TDegree DegreeInner() const { return FDegreeInner; }
    // On the meter types the angle painted last (the selector's).
    TDegree DegreeOuter() const { return FDegreeOuter; }
    const QPixmap& Bitmap() const { return FBitmap; }
    // Pivot of the pointers for the current type.
    QPoint Centre() const;
    bool IsMeter() const { return KnobGeometry(FKnobType).Meter; }

    // The knob as painted now, at its own size.
    QImage Render();

    // Meter types: release on the right half (from Width div 2 on).
    TNotifyEvent OnClick;
    // Meter types: release on the left half.
    TNotifyEvent OnClickBack;
    TMouseEvent OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SelectorMouseUp(TMouseButton Button, Qt::KeyboardModifiers Shift, int32_t X, int32_t Y);

    QPixmap FBitmap;
    TDegree FDegreeInner = 360;
    TDegree FDegreeOuter = 360;
    TKnobType FKnobType = TKnobType::ktFT2K_Knob1;
    int32_t FValueInner = 128;
    bool FValueInnerEnabled = true;
    int32_t FValueInnerMin = 0;
    int32_t FValueInnerMax = 255;
    int32_t FValueOuter = 128;
    int32_t FValueOuterMin = 0;
    int32_t FValueOuterMax = 255;
};

} // namespace widgets
