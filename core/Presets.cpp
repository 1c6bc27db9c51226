#include "core/Presets.h"

TPresets::TPresets(TFTCATInterface& engine) : FFTCATInterface(engine) {}
