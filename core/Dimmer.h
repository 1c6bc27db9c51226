// Display and meter dimmer. Owned by the CAT engine; sends through its
// SendCATCommand and announces through its events.
#pragma once

class TFTCATInterface;

class TDimmer {
public:
    explicit TDimmer(TFTCATInterface& engine);
    TDimmer(const TDimmer&) = delete;
    TDimmer& operator=(const TDimmer&) = delete;

private:
    TFTCATInterface& FFTCATInterface;
};
