// The radio's internal keyer and its five memories. Owned by the CAT engine; sends through its
// SendCATCommand and announces through its events.
#pragma once

class TFTCATInterface;

class TKeyer {
public:
    explicit TKeyer(TFTCATInterface& engine);
    TKeyer(const TKeyer&) = delete;
    TKeyer& operator=(const TKeyer&) = delete;

private:
    TFTCATInterface& FFTCATInterface;
};
