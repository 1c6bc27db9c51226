#include "core/Dimmer.h"

TDimmer::TDimmer(TFTCATInterface& engine) : FFTCATInterface(engine) {}
