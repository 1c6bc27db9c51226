// Receiver settings of both VFOs; owns the VRF state. Owned by the CAT engine; sends through its
// SendCATCommand and announces through its events.
#pragma once

class TFTCATInterface;

class TRX {
public:
    explicit TRX(TFTCATInterface& engine);
    TRX(const TRX&) = delete;
    TRX& operator=(const TRX&) = delete;

private:
    TFTCATInterface& FFTCATInterface;
};
