// VRF / u-tune state of both receivers. Owned by the CAT engine; sends through its
// SendCATCommand and announces through its events.
#pragma once

class TFTCATInterface;

class TVRF {
public:
    explicit TVRF(TFTCATInterface& engine);
    TVRF(const TVRF&) = delete;
    TVRF& operator=(const TVRF&) = delete;

private:
    TFTCATInterface& FFTCATInterface;
};
