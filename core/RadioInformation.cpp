#include "core/RadioInformation.h"

TRadioInformation::TRadioInformation(TFTCATInterface& engine) : FFTCATInterface(engine) {}
