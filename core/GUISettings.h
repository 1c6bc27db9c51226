// User-interface settings that live with the engine: which VFO the band
// map follows. No radio side. Owned by the CAT engine. Main thread only.
#pragma once

#include "core/RCTypes.h"

class TFTCATInterface;

class TGUISettings {
public:
    explicit TGUISettings(TFTCATInterface& engine);
    TGUISettings(const TGUISettings&) = delete;
    TGUISettings& operator=(const TGUISettings&) = delete;

    TVFO BandmapVFO() const { return FBandmapVFO; }
    void SetBandmapVFO(TVFO Value);

private:
    TFTCATInterface& FFTCATInterface;
    TVFO FBandmapVFO = TVFO::vfoA;
};
