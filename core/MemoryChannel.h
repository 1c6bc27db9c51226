// The memory channel record. Owned by the CAT engine; sends through its
// SendCATCommand and announces through its events.
#pragma once

class TFTCATInterface;

class TMemoryChannel {
public:
    explicit TMemoryChannel(TFTCATInterface& engine);
    TMemoryChannel(const TMemoryChannel&) = delete;
    TMemoryChannel& operator=(const TMemoryChannel&) = delete;

private:
    TFTCATInterface& FFTCATInterface;
};
