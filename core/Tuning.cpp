#include "core/Tuning.h"

TTuning::TTuning(TFTCATInterface& engine) : FFTCATInterface(engine) {}
