// Microphone and processor equaliser menu access. Owned by the CAT engine; sends through its
// SendCATCommand and announces through its events.
#pragma once

class TFTCATInterface;

class TMicrophoneEqualizer {
public:
    explicit TMicrophoneEqualizer(TFTCATInterface& engine);
    TMicrophoneEqualizer(const TMicrophoneEqualizer&) = delete;
    TMicrophoneEqualizer& operator=(const TMicrophoneEqualizer&) = delete;

private:
    TFTCATInterface& FFTCATInterface;
};
