#include "core/MicrophoneEqualizer.h"

TMicrophoneEqualizer::TMicrophoneEqualizer(TFTCATInterface& engine) : FFTCATInterface(engine) {}
