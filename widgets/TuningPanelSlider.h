// The frequency ruler of the tuning panel: a scale of a fixed number of Hz
// per pixel with the band plan's segments and markers for VFO A and B. The
// operator tunes one VFO by clicking, dragging, keys and holding at the
// edges; the ruler reports each step through OnFrequencyChange and tunes
// nothing itself. While the operator tunes, the radio's reports for that
// VFO are dropped; a second after the last release the ruler asks for the
// radio's frequencies again (OnFrequencyRequest). Owned by the tuning
// panel; main thread only.
#pragma once

#include "core/RCTypes.h"
#include "dxcluster/DXBandplan.h"
#include "platform/core/Timer.h"

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <memory>

namespace widgets {

class TTuningPanelSlider : public QWidget {
    Q_OBJECT
public:
    explicit TTuningPanelSlider(QWidget* parent = nullptr);
    ~TTuningPanelSlider() override;

    TBand BandA() const { return FBandA; }
    void SetBandA(TBand value);
    TBand BandB() const { return FBandB; }
    void SetBandB(TBand value);
    const TBandSegment& BandSegment() const { return FBandSegment; }
    void SetBandSegment(const TBandSegment& value);
    // Radio reports; see the class comment.
    int32_t FrequencyA() const { return FFrequencyA; }
    void SetFrequencyA(int32_t value);
    int32_t FrequencyB() const { return FFrequencyB; }
    void SetFrequencyB(int32_t value);
    // Blocks tuning by mouse and navigation keys.
    bool Lock() const { return FLock; }
    void SetLock(bool value) { FLock = value; }
    // Hz per pixel; values below 1 are ignored.
    int32_t Resolution() const { return FResolution; }
    void SetResolution(int32_t value);
    bool Selected() const { return FSelected; }
    void SetSelected(bool value);
    bool Split() const { return FSplit; }
    void SetSplit(bool value);
    // The VFO the ruler tunes; the window starts at its frequency.
    TVFO VFO() const { return FVFO; }
    void SetVFO(TVFO value);

    TFrequencyChangeEvent OnFrequencyChange;
    TNotifyEvent OnFrequencyRequest;
    TIntegerEvent OnRuler;
    TNotifyEvent OnScanContinue;
    TNotifyEvent OnSliderClick;

    // --- geometry and state, readable for tests ---
    int64_t FrequencyLo() const { return FFrequencyLo; }
    int64_t FrequencyHi() const { return FFrequencyHi; }
    int PositionX() const { return FPositionX; }
    bool UserIsTuning() const { return FUserIsTuning; }
    int64_t XOf(int64_t frequency) const;
    int64_t FrequencyAt(int x) const;
    platform::TTimer& MouseDownTimer() const { return *FMouseDownTimer; }
    platform::TTimer& UserIsTuningTimer() const { return *FUserIsTuningTimer; }
    // The off-screen picture the control shows.
    const QImage& Bitmap() const { return FBitmap; }

    // Tunes the selected VFO to pixel x as a mouse or key step does.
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
    int32_t& TunedFrequency() { return FVFO == TVFO::vfoA ? FFrequencyA : FFrequencyB; }
    void SetFrequency(TVFO vfo, int32_t value);
    // Moves the window where needed so the tuned VFO shows between the
    // margins, and puts FPositionX on it.
    void Place(int64_t frequency);
    void SetWindowLo(int64_t lo);
    void EndUserTuning();
    void MouseDownTimerTick();
    void UserIsTuningTimerTick();
    void CopyOfOtherVFO();

    void Redraw();
    void DrawScale();
    void DrawMarkers();

    TBand FBandA = TBand::bd40;
    TBand FBandB = TBand::bd40;
    TBandSegment FBandSegment;
    int32_t FFrequencyA = 7000000;
    int32_t FFrequencyB = 7000000;
    bool FLock = false;
    int32_t FResolution = 10;
    bool FSelected = false;
    bool FSplit = false;
    TVFO FVFO = TVFO::vfoB;

    int64_t FFrequencyLo = 7000000;
    int64_t FFrequencyHi = 7003000;
    int FPositionX = 30;
    bool FUserIsTuning = false;
    std::unique_ptr<platform::TTimer> FMouseDownTimer;
    std::unique_ptr<platform::TTimer> FUserIsTuningTimer;
    QImage FBitmap;
};

} // namespace widgets
