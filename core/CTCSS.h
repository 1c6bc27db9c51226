// CTCSS state and tone per VFO. Owned by the CAT engine; sends through its
// SendCATCommand and announces through its events.
#pragma once

class TFTCATInterface;

class TCTCSS {
public:
    explicit TCTCSS(TFTCATInterface& engine);
    TCTCSS(const TCTCSS&) = delete;
    TCTCSS& operator=(const TCTCSS&) = delete;

private:
    TFTCATInterface& FFTCATInterface;
};
