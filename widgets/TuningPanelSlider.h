// The frequency ruler of the tuning panel: a scale of a fixed number of Hz
// per pixel with the band plan's segments and markers for VFO A and B. The
// operator tunes one VFO by clicking, dragging, keys and holding at the
// edges; the ruler reports each step through OnFrequencyChange and tunes
// nothing itself. While the operator tunes, the radio's reports for that
// VFO are dropped; a second after the last release the ruler asks for the
// radio's frequencies again (OnFrequencyRequest). Owned by the tuning
// panel; main thread only.
#pragma once

#include "core/DXBandplan.h"
#include "core/RCTypes.h"
#include "widgets/TuningPanelRulerControl.h"

#include <cstdint>

namespace widgets {

class TTuningPanelSlider : public TTuningPanelRulerControl {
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
    using TTuningPanelRulerControl::Selected;
    using TTuningPanelRulerControl::SetSelected;
    bool Split() const { return FSplit; }
    void SetSplit(bool value);
    // The VFO the ruler tunes; the window starts at its frequency.
    TVFO VFO() const { return FVFO; }
    void SetVFO(TVFO value);

    TFrequencyChangeEvent OnFrequencyChange;
    TIntegerEvent OnRuler;
    TNotifyEvent OnScanContinue;

    int64_t FrequencyAt(int x) const;

protected:
    int64_t Value() const override { return FVFO == TVFO::vfoA ? FFrequencyA : FFrequencyB; }
    void Place(int64_t frequency) override;
    void Step(int64_t frequency) override;
    bool StepInsideTuning() const override { return false; }
    bool Locked() const override { return FLock; }
    bool KeyTaken(QKeyEvent* event) override;
    void ZeroKey() override;
    QString LabelText(int64_t frequency) const override;
    void ScaleDrawn(const ruler::TScale& scale) override;
    void DrawMarkers() override;

private:
    int32_t& TunedFrequency() { return FVFO == TVFO::vfoA ? FFrequencyA : FFrequencyB; }
    void SetFrequency(TVFO vfo, int32_t value);

    TBand FBandA = TBand::bd40;
    TBand FBandB = TBand::bd40;
    TBandSegment FBandSegment;
    int32_t FFrequencyA = 7000000;
    int32_t FFrequencyB = 7000000;
    bool FLock = false;
    bool FSplit = false;
    TVFO FVFO = TVFO::vfoB;
};

} // namespace widgets
