// The control both rulers of the tuning panel are built on: the window of
// values the scale shows and the marker's pixel, edge scrolling while the
// left button is held (MouseDownTimer), the operator's tuning period that
// ends a second after the last release with OnFrequencyRequest
// (UserIsTuningTimer), mouse, key and focus handling, and the picture the
// control shows. A ruler says what a pixel sets, what its own keys do and
// how its markers look. Main thread only.
#pragma once

#include "core/RCTypes.h"
#include "platform/core/Timer.h"
#include "widgets/TuningPanelRuler.h"

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <memory>

namespace widgets {

class TTuningPanelRulerControl : public QWidget {
    Q_OBJECT
public:
    ~TTuningPanelRulerControl() override;

    // Hz per pixel; values below 1 are ignored.
    int32_t Resolution() const { return FResolution; }
    void SetResolution(int32_t value);

    TNotifyEvent OnSliderClick;
    TNotifyEvent OnFrequencyRequest;

    // --- geometry and state, readable for tests ---
    int64_t FrequencyLo() const { return FFrequencyLo; }
    int64_t FrequencyHi() const { return FFrequencyHi; }
    int PositionX() const { return FPositionX; }
    bool UserIsTuning() const { return FUserIsTuning; }
    int64_t XOf(int64_t value) const { return ruler::XOf(value, FFrequencyLo, FResolution); }
    platform::TTimer& MouseDownTimer() const { return *FMouseDownTimer; }
    platform::TTimer& UserIsTuningTimer() const { return *FUserIsTuningTimer; }
    // The off-screen picture the control shows.
    const QImage& Bitmap() const { return FBitmap; }

    // Sets the ruler's value to pixel x as a mouse or key step does; pixels
    // at the edges scroll the window first.
    void TuneTo(int x);

protected:
    TTuningPanelRulerControl(int64_t lo, int32_t resolution, int positionX, QWidget* parent);

    // The value the marker follows.
    virtual int64_t Value() const = 0;
    // Moves the window where needed so the value shows and puts FPositionX on it.
    virtual void Place(int64_t value) = 0;
    // After a resize; by default the value is placed again.
    virtual void FitAfterResize() { Place(Value()); }
    virtual void ScrollWindow(int64_t delta) { SetWindowLo(FFrequencyLo + delta); }
    // The value at the marker's new pixel: store it and report it.
    virtual void Step(int64_t value) = 0;
    // True when a step already counts as the operator's tuning, so that
    // reports raised during it are held off; otherwise it counts once the
    // step is over.
    virtual bool StepInsideTuning() const = 0;
    virtual bool Locked() const { return false; }
    // A key the ruler handles instead of a step; returns true when taken.
    virtual bool KeyTaken(QKeyEvent*) { return false; }
    // The "0" key.
    virtual void ZeroKey() = 0;
    // The operator's tuning period is over, before the radio is asked again.
    virtual void TuningEnded() {}
    virtual QString LabelText(int64_t value) const = 0;
    virtual void ScaleDrawn(const ruler::TScale&) {}
    virtual void DrawMarkers() = 0;

    bool Selected() const { return FSelected; }
    void SetSelected(bool value);
    void SetWindowLo(int64_t lo);
    void EndUserTuning();
    void Redraw();
    void DrawScale();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    int32_t FResolution;
    int64_t FFrequencyLo = 0;
    int64_t FFrequencyHi = 0;
    int FPositionX;
    // From the operator's first step until a second after the last release.
    bool FUserIsTuning = false;
    QImage FBitmap;

private:
    void StopTimers();
    void StepByOperator(int x);
    void MouseDownTimerTick();
    void UserIsTuningTimerTick();

    bool FSelected = false;
    std::unique_ptr<platform::TTimer> FMouseDownTimer;
    std::unique_ptr<platform::TTimer> FUserIsTuningTimer;
};

} // namespace widgets
