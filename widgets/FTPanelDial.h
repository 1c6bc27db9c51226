// The round tuning dials of the front panel: main and sub VFO dials, the
// clarifier dial and the sub-panel dials. In wheel mode the operator grips
// the dial and turns it; every movement reports a signed step in Hz, one
// turn being 1000 x the dial step (1, 10 or 100 Hz, cycled by a double
// click; ten times that with FastStep). In up/down mode the upper and
// lower halves are held buttons reporting +1 or -1 every 200 ms. The dial
// tunes nothing itself: the front panel turns OnTuningStep into a command.
// Owned by the front panel; main thread only.
#pragma once

#include "core/RCTypes.h"
#include "platform/core/Timer.h"

#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace widgets {

class TRCLabel;
class TFTPanelDial;

enum class TDialMode { dmWheel, dmUpDown };
enum class TDialType {
    dtFT2K_VFOA, dtFT2K_VFOB, dtFT2K_Clar, dtFT2K_VRF, dtFT950_VFOA, dtFT950_VFOB,
    dtFT5K_VFOA, dtFT5K_VFOB, dtFT5K_SUBPANEL
};

using TTuningStepEvent = std::function<void(TFTPanelDial* Sender, int32_t Value)>;

// What a dial type looks like: its pictures, size, centre and dimple.
struct TDialGeometry {
    const char* Face;
    const char* Dimple;  // nullptr: the dimple picture stays as it was
    int Size;            // square
    QPoint Centre;
    int DimpleRadius;    // 0: no dimple
    int DimpleOffset;    // added to both coordinates of the dimple's position
    bool DimpleOnlyOver; // the small dials show the dimple only under the pointer
    bool ArrowsOnHover;  // up/down mode: arrows show while the pointer is over
};
TDialGeometry DialGeometry(TDialType type);

// Registers the dial faces, dimples and arrows in the bitmap catalogue.
void RegisterDialBitmaps();

// The Hz one movement tunes: the short way from the previous angle to the
// new one (radians, clockwise from straight up), 1000 x dialStep per turn,
// x 10 with fastStep, rounded to the dial step.
int32_t DialTurnStep(double angle, double previous, int32_t dialStep, bool fastStep);

class TFTPanelDial : public QWidget {
public:
    explicit TFTPanelDial(QWidget* parent = nullptr);
    ~TFTPanelDial() override;

    TDegree Degree() const { return FDegree; }
    void SetDegree(TDegree value);
    TDialMode DialMode() const { return FDialMode; }
    void SetDialMode(TDialMode value);
    TDialType DialType() const { return FDialType; }
    void SetDialType(TDialType value);
    bool FastStep() const { return FFastStep; }
    void SetFastStep(bool value) { FFastStep = value; }
    int32_t Frequency() const { return FFrequency; }
    void SetFrequency(int32_t value);
    bool Lock() const { return FLock; }
    void SetLock(bool value);

    TTuningStepEvent OnTuningStep;

    // --- state, readable for tests ---
    int32_t DialStep() const { return FDialStep; }
    int32_t TuningStep() const { return FTuningStep; }
    QPoint CenterPoint() const { return FCenterPoint; }
    double LastAngle() const { return FRadian; }
    bool ButtonHeld() const { return FButtonHeld; }
    bool MouseOver() const { return FMouseOver; }
    bool UpperPressed() const { return FUpPressed; }
    bool LowerPressed() const { return FDownPressed; }
    TRCLabel* DialModeLabel() const { return FDialModeLabel; }
    platform::TTimer& TuningTimer() const { return *FTuningTimer; }
    platform::TTimer& DialModeTimer() const { return *FDialModeTimer; }

    // The turning angle of a point: radians clockwise from straight up
    // around the centre; straight above is 2 pi, straight below pi.
    double TurningAngle(QPoint point) const;
    // The drawn angle of a point in whole degrees (0..359, 360 straight up).
    TDegree DrawingAngle(QPoint point) const;
    // Top left of the dimple picture, or nothing when no dimple is drawn now.
    std::optional<QPoint> DimplePosition() const;
    bool ArrowsShown() const;
    // Top left of the up and down arrows.
    QPoint UpArrowPosition() const;
    QPoint DownArrowPosition() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void Press(QPoint point);
    void Turn(QPoint point);
    void CycleDialStep();
    void TuningTimerTick();
    void UpdateCursor();
    void RaiseStep(int32_t value);

    TDegree FDegree = 0;
    TDialMode FDialMode = TDialMode::dmWheel;
    TDialType FDialType = TDialType::dtFT2K_VFOA;
    bool FFastStep = false;
    int32_t FFrequency = 7000000;
    bool FLock = false;

    std::unique_ptr<platform::TTimer> FTuningTimer;
    std::unique_ptr<platform::TTimer> FDialModeTimer;
    TRCLabel* FDialModeLabel = nullptr;
    QPixmap FBitmap;
    QPixmap FBitmapDitch;
    QPixmap FBitmapUp;
    QPixmap FBitmapDown;
    QPoint FCenterPoint{74, 74};
    int32_t FDialStep = 1;
    int32_t FTuningStep = 0;
    double FRadian = 0;
    QPoint FPointer;
    bool FButtonHeld = false;
    bool FMouseOver = false;
    bool FUpPressed = false;
    bool FDownPressed = false;
    int FWheelRemainder = 0;
};

} // namespace widgets
