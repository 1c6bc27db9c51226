#include "core/TX.h"

TTX::TTX(TFTCATInterface& engine) : FFTCATInterface(engine) {}
