// The pictures of the FT-950 front panel, drawn by code and registered in
// the bitmap catalogue under the names the panel loads: the background
// "FT950IMAGE" with the printed legends of the controls, and the glyph strip
// of every key (up, disabled, pressed, down side by side).
//
// Most strips are a little larger than the keys that show them, and the
// keys centre them, so each key face is drawn at the size of its key in
// the middle of its cell. Legends are printed at the places the FT-950
// panel puts its controls: the two must move together.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace panels {

// Registers every picture once; later calls do nothing.
void RegisterFT950Bitmaps();

// The names registered, for checks over the whole set.
QStringList FT950BitmapNames();

// The size of the key that shows a glyph strip's pictures; empty for the
// background and for names that are not the FT-950's.
QSize FT950KeySize(const QString& name);

} // namespace panels
