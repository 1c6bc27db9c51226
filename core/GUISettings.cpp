#include "core/GUISettings.h"

TGUISettings::TGUISettings(TFTCATInterface& engine) : FFTCATInterface(engine) {}
