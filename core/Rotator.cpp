#include "core/Rotator.h"

TRotator::TRotator(TFTCATInterface& engine) : FFTCATInterface(engine) {}
