// User-interface settings that live with the engine. Owned by the CAT engine; sends through its
// SendCATCommand and announces through its events.
#pragma once

class TFTCATInterface;

class TGUISettings {
public:
    explicit TGUISettings(TFTCATInterface& engine);
    TGUISettings(const TGUISettings&) = delete;
    TGUISettings& operator=(const TGUISettings&) = delete;

private:
    TFTCATInterface& FFTCATInterface;
};
