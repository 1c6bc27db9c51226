#include "core/CTCSS.h"

TCTCSS::TCTCSS(TFTCATInterface& engine) : FFTCATInterface(engine) {}
