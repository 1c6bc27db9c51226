// Tuning frequency, resolution and tuning state per VFO. Owned by the CAT engine; sends through its
// SendCATCommand and announces through its events.
#pragma once

class TFTCATInterface;

class TTuning {
public:
    explicit TTuning(TFTCATInterface& engine);
    TTuning(const TTuning&) = delete;
    TTuning& operator=(const TTuning&) = delete;

private:
    TFTCATInterface& FFTCATInterface;
};
