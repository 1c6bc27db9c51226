// The radio's menu table. Owned by the CAT engine; sends through its
// SendCATCommand and announces through its events.
#pragma once

class TFTCATInterface;

class TMenuSettings {
public:
    explicit TMenuSettings(TFTCATInterface& engine);
    TMenuSettings(const TMenuSettings&) = delete;
    TMenuSettings& operator=(const TMenuSettings&) = delete;

private:
    TFTCATInterface& FFTCATInterface;
};
