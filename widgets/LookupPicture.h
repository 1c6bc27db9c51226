// The placeholder the lookup info panel shows while it has no picture of
// the station: the bitmap "QRZ" in the catalogue, 258 x 169.
#pragma once

#include <QSize>

namespace widgets {

inline constexpr QSize kLookupPictureSize{258, 169};

// Registers "QRZ" (again harmless).
void RegisterLookupBitmaps();

} // namespace widgets
