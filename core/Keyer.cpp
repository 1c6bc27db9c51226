#include "core/Keyer.h"

TKeyer::TKeyer(TFTCATInterface& engine) : FFTCATInterface(engine) {}
