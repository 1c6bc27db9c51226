#include "core/MemoryChannel.h"

TMemoryChannel::TMemoryChannel(TFTCATInterface& engine) : FFTCATInterface(engine) {}
