// The four preset command strings. Owned by the CAT engine; sends through its
// SendCATCommand and announces through its events.
#pragma once

class TFTCATInterface;

class TPresets {
public:
    explicit TPresets(TFTCATInterface& engine);
    TPresets(const TPresets&) = delete;
    TPresets& operator=(const TPresets&) = delete;

private:
    TFTCATInterface& FFTCATInterface;
};
