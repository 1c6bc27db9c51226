// The clarifier ruler of the tuning panel: a scale of clarifier offsets
// with one "CLAR" marker. The operator sets the offset by clicking,
// dragging, keys and holding at the edges; each step is reported through
// OnClarifierChange as the signed difference from where the previous step
// ended, which the owner sends as a relative clarifier command, and the "0"
// key reports 0 for "clear". The radio's offset reports always move the
// marker. Owned by the tuning panel; main thread only.
#pragma once

#include "core/RCTypes.h"
#include "widgets/TuningPanelRulerControl.h"

#include <cstdint>

namespace widgets {

class TTuningPanelClarifier : public TTuningPanelRulerControl {
    Q_OBJECT
public:
    // The window's edges never leave this range.
    static constexpr int32_t kWindowLimit = 9999;

    explicit TTuningPanelClarifier(QWidget* parent = nullptr);
    ~TTuningPanelClarifier() override;

    // Radio report of the offset in Hz.
    int32_t ClarifierOffset() const { return FClarifierOffset; }
    void SetClarifierOffset(int32_t value);
    bool IsFocused() const { return Selected(); }
    void SetIsFocused(bool value) { SetSelected(value); }

    TIntegerEvent OnClarifierChange;

    // Where the next step is measured from.
    int32_t ClarifierOffsetOld() const { return FClarifierOffsetOld; }
    int64_t OffsetAt(int x) const;

protected:
    int64_t Value() const override { return FClarifierOffset; }
    void Place(int64_t offset) override;
    void FitAfterResize() override;
    void ScrollWindow(int64_t delta) override;
    void Step(int64_t offset) override;
    bool StepInsideTuning() const override { return true; }
    void ZeroKey() override;
    void TuningEnded() override { FClarifierOffsetOld = FClarifierOffset; }
    QString LabelText(int64_t offset) const override;
    void DrawMarkers() override;

private:
    int32_t FClarifierOffset = 0;
    int32_t FClarifierOffsetOld = 0;
};

} // namespace widgets
