// Transmitter settings. Owned by the CAT engine; sends through its
// SendCATCommand and announces through its events.
#pragma once

class TFTCATInterface;

class TTX {
public:
    explicit TTX(TFTCATInterface& engine);
    TTX(const TTX&) = delete;
    TTX& operator=(const TTX&) = delete;

private:
    TFTCATInterface& FFTCATInterface;
};
