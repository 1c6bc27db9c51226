// Rotator state through the radio. Owned by the CAT engine; sends through its
// SendCATCommand and announces through its events.
#pragma once

class TFTCATInterface;

class TRotator {
public:
    explicit TRotator(TFTCATInterface& engine);
    TRotator(const TRotator&) = delete;
    TRotator& operator=(const TRotator&) = delete;

private:
    TFTCATInterface& FFTCATInterface;
};
