// The radio's status flags. Owned by the CAT engine; sends through its
// SendCATCommand and announces through its events.
#pragma once

class TFTCATInterface;

class TRadioInformation {
public:
    explicit TRadioInformation(TFTCATInterface& engine);
    TRadioInformation(const TRadioInformation&) = delete;
    TRadioInformation& operator=(const TRadioInformation&) = delete;

private:
    TFTCATInterface& FFTCATInterface;
};
