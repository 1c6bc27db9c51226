// The tuning strip of the front panel: a header with the tuned-VFO key,
// SPLIT, the QSX readout (B minus A) and the display-bandwidth zoom; the
// frequency ruler or, in its place, the clarifier ruler; and thirteen
// split-offset keys. It forwards the radio's frequencies, split, clarifier
// offset and VFO B's band segment to the rulers and turns their input and
// the keys into its own events, which the front panel carries out. It
// reads the band plan only; the spot engine that owns the plan is not
// needed here. Owned by the front panel; main thread only.
#pragma once

#include "core/DXBandplan.h"
#include "core/RCTypes.h"

#include <QWidget>
#include <array>
#include <cstdint>

namespace widgets {

class TArrowButton;
class TBandmapLabel;
class TSplitButton;
class TTuningPanelClarifier;
class TTuningPanelSlider;

enum class TTuningControlType { tcVFOA, tcVFOB, tcClarifier };

// "  +1.50": B - A in kHz, signed, two decimals, 999.99 at most, seven wide.
QString QSXText(int32_t frequencyA, int32_t frequencyB);
// The width of the shown band: "320 Hz", "3 kHz", "160 kHz".
QString BandwidthText(int32_t bandwidth);

class TTuningPanel3 : public QWidget {
    Q_OBJECT
public:
    // Hz per pixel of the zoom steps 1..8.
    static constexpr std::array<int32_t, 8> kResolutions{1, 10, 20, 50, 100, 200, 500, 1000};

    explicit TTuningPanel3(QWidget* parent = nullptr);
    ~TTuningPanel3() override;

    TBand BandA() const { return FBandA; }
    void SetBandA(TBand value) { FBandA = value; }
    TBand BandB() const { return FBandB; }
    void SetBandB(TBand value);
    int32_t ClarifierOffset() const { return FClarifierOffset; }
    void SetClarifierOffset(int32_t value);
    // The band plan whose segments the ruler shows; not owned.
    const TDXBandplan* DXBandplan() const { return FDXBandplan; }
    void SetDXBandplan(const TDXBandplan* value);
    int32_t FrequencyA() const { return FFrequencyA; }
    void SetFrequencyA(int32_t value);
    int32_t FrequencyB() const { return FFrequencyB; }
    void SetFrequencyB(int32_t value);
    bool IsFocused() const { return FIsFocused; }
    void SetIsFocused(bool value);
    bool Split() const { return FSplit; }
    void SetSplit(bool value);
    TTuningControlType TuningControl() const { return FTuningControl; }
    void SetTuningControl(TTuningControlType value);

    TIntegerEvent OnClarifierChange;
    TFrequencyChangeEvent OnFrequencyChange;
    TNotifyEvent OnFrequencyRequest;
    TNotifyEvent OnSliderClick;
    TNotifyEvent OnSplit;
    TIntegerEvent OnSplitClick;

    // --- state and children, readable for tests ---
    int ResolutionIndex() const { return FResolutionIndex; }
    int32_t Bandwidth() const { return FBandwidth; }
    TSplitButton* VFOButton() const { return FVFOButton; }
    TSplitButton* SplitButton() const { return FSplitButton; }
    TSplitButton* QSXButton() const { return FQSXButton; }
    TBandmapLabel* QSXLabel1() const { return FQSXLabel1; }
    TBandmapLabel* QSXLabel2() const { return FQSXLabel2; }
    TBandmapLabel* BandWidthLabel() const { return FBandWidthLabel; }
    TArrowButton* BandwidthDownButton() const { return FBandwidthDownButton; }
    TArrowButton* BandwidthUpButton() const { return FBandwidthUpButton; }
    TTuningPanelSlider* Slider() const { return FSlider; }
    TTuningPanelClarifier* Clarifier() const { return FClarifier; }
    // The thirteen split-offset keys from "down" to "up", with their tags.
    const std::array<TSplitButton*, 13>& SplitOffsetButtons() const { return FSplitOffsetButtons; }
    static const std::array<int32_t, 13>& SplitOffsetTags();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void VFOButtonClick();
    void BandwidthClick(int32_t direction);
    void UpdateBandwidth();
    void UpdateQSX();
    void UpdateBandSegment();
    void FocusChanged(QWidget* old, QWidget* now);

    TBand FBandA = TBand::bd40;
    TBand FBandB = TBand::bd40;
    int32_t FClarifierOffset = 0;
    const TDXBandplan* FDXBandplan = nullptr;
    int32_t FFrequencyA = 7000000;
    int32_t FFrequencyB = 7000000;
    bool FIsFocused = false;
    bool FSplit = false;
    TTuningControlType FTuningControl = TTuningControlType::tcVFOB;
    int FResolutionIndex = 2;
    int32_t FBandwidth = 3000;

    TSplitButton* FVFOButton = nullptr;
    TSplitButton* FSplitButton = nullptr;
    TSplitButton* FQSXButton = nullptr;
    TBandmapLabel* FQSXLabel1 = nullptr;
    TBandmapLabel* FQSXLabel2 = nullptr;
    TBandmapLabel* FBandWidthLabel = nullptr;
    TArrowButton* FBandwidthDownButton = nullptr;
    TArrowButton* FBandwidthUpButton = nullptr;
    TTuningPanelSlider* FSlider = nullptr;
    TTuningPanelClarifier* FClarifier = nullptr;
    std::array<TSplitButton*, 13> FSplitOffsetButtons{};
};

} // namespace widgets
