// The radio's display and meter dimmer. One "DA" command carries both
// levels, so each setter sends the other level from the stored state.
// Owned by the CAT engine. Main thread only.
#pragma once

#include <cstdint>

class TFTCATInterface;

class TDimmer {
public:
    static constexpr int32_t MaxDimmerDisplay = 7;
    static constexpr int32_t MaxDimmerMeter = 15;

    explicit TDimmer(TFTCATInterface& engine);
    TDimmer(const TDimmer&) = delete;
    TDimmer& operator=(const TDimmer&) = delete;

    bool DimmerSwitch() const { return FDimmerSwitch; }
    void SetDimmerSwitch(bool Value);
    int32_t DimmerDisplay() const { return FDimmerDisplay; }
    void SetDimmerDisplay(int32_t Value);
    int32_t DimmerMeter() const { return FDimmerMeter; }
    void SetDimmerMeter(int32_t Value);

private:
    void SendLevels(int32_t display, int32_t meter);

    TFTCATInterface& FFTCATInterface;
    bool FDimmerSwitch = false;
    int32_t FDimmerDisplay = 0;
    int32_t FDimmerMeter = 0;
};
