// The clarifier ruler of the tuning panel: a scale of clarifier offsets
// with one "CLAR" marker. The operator sets the offset by clicking,
// dragging, keys and holding at the edges; each step is reported through
// OnClarifierChange as the signed difference from where the previous step
// ended, which the owner sends as a relative clarifier command, and the "0"
// key reports 0 for "clear". The radio's offset reports always move the
// marker. Owned by the tuning panel; main thread only.
#pragma once

#include "core/RCTypes.h"
#include "platform/core/Timer.h"

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <memory>

namespace widgets {

class TTuningPanelClarifier : public QWidget {
    Q_OBJECT
public:
    // The window's edges never leave this range.
    static constexpr int32_t kWindowLimit = 9999;

    explicit TTuningPanelClarifier(QWidget* parent = nullptr);
    ~TTuningPanelClarifier() override;

    // Radio report of the offset in Hz.
    int32_t ClarifierOffset() const { return FClarifierOffset; }
    void SetClarifierOffset(int32_t value);
    // Hz per pixel; values below 1 are ignored.
    int32_t Resolution() const { return FResolution; }
    void SetResolution(int32_t value);
    bool IsFocused() const { return FIsFocused; }
    void SetIsFocused(bool value);

    TIntegerEvent OnClarifierChange;
    TNotifyEvent OnSliderClick;
    TNotifyEvent OnFrequencyRequest;

    // --- geometry and state, readable for tests ---
    int64_t FrequencyLo() const { return FFrequencyLo; }
    int64_t FrequencyHi() const { return FFrequencyHi; }
    int PositionX() const { return FPositionX; }
    // Where the next step is measured from.
    int32_t ClarifierOffsetOld() const { return FClarifierOffsetOld; }
    bool UserIsTuning() const { return FUserIsTuning; }
    int64_t XOf(int64_t offset) const;
    int64_t OffsetAt(int x) const;
    platform::TTimer& MouseDownTimer() const { return *FMouseDownTimer; }
    platform::TTimer& UserIsTuningTimer() const { return *FUserIsTuningTimer; }
    const QImage& Bitmap() const { return FBitmap; }

    // Sets the offset to pixel x as a mouse or key step does.
    void TuneTo(int x);

protected:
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

private:
    void Place(int64_t offset);
    void MoveWindow(int64_t delta);
    void SetWindowLo(int64_t lo);
    void StopTimers();
    void MouseDownTimerTick();
    void UserIsTuningTimerTick();
    void Clear();

    void Redraw();
    void DrawScale();
    void DrawMarker();

    int32_t FClarifierOffset = 0;
    int32_t FResolution = 1;
    bool FIsFocused = false;

    int64_t FFrequencyLo = -1000;
    int64_t FFrequencyHi = 1000;
    int FPositionX = 178;
    int32_t FClarifierOffsetOld = 0;
    // From the operator's first step until a second after the last release:
    // reports in that time may lag behind the operator's own steps.
    bool FUserIsTuning = false;
    std::unique_ptr<platform::TTimer> FMouseDownTimer;
    std::unique_ptr<platform::TTimer> FUserIsTuningTimer;
    QImage FBitmap;
};

} // namespace widgets
