#include "core/RX.h"

TRX::TRX(TFTCATInterface& engine) : FFTCATInterface(engine) {}
