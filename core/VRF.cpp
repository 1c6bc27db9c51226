#include "core/VRF.h"

TVRF::TVRF(TFTCATInterface& engine) : FFTCATInterface(engine) {}
