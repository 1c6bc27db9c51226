// The style loader lives with the widgets, which both programs link.
#pragma once

#include "widgets/VisualStyle.h"

namespace shell {
using widgets::LoadStyleFile;
using widgets::StyleFileName;
} // namespace shell
