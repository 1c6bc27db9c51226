// The pictures of the FT-2000 front panel, drawn by code and registered in
// the bitmap catalogue under the names the panel loads: the panel
// background "FT2KIMAGEV2" with the printed legends of its controls, the two
// pieces of the ring round the sub dial (lit and unlit), and the glyph strip
// of every key (up, disabled, pressed, down side by side).
//
// The legends are printed at the places the FT-2000 panel puts its
// controls, so the two must move together.
#pragma once

#include <QString>
#include <QStringList>

namespace panels {

// Registers every picture once; later calls do nothing.
void RegisterFT2000Bitmaps();

// The names registered, for checks over the whole set.
QStringList FT2000BitmapNames();

} // namespace panels
