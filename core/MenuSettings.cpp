#include "core/MenuSettings.h"

TMenuSettings::TMenuSettings(TFTCATInterface& engine) : FFTCATInterface(engine) {}
