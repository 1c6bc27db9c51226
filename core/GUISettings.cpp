/*
 * Remembers the VFO the band map follows and raises OnBandmapVFO only on a change.
 */
#include "core/GUISettings.h"

#include "core/FTCATInterface.h"

TGUISettings::TGUISettings(TFTCATInterface& engine) : FFTCATInterface(engine) {}

void TGUISettings::SetBandmapVFO(TVFO Value)
{
    if (Value == FBandmapVFO)
        return;
    FBandmapVFO = Value;
    Raise(FFTCATInterface.OnBandmapVFO, Value);
}
