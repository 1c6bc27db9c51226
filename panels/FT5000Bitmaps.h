// The FT DX 5000 panel's pictures, drawn by our own code into the bitmap
// catalogue: the panel background with its printed legends, recesses and
// section plates, the key strips (four states side by side: up, disabled,
// pressed, latched) and the label strips over the shared receiver bars.
#pragma once

#include <QSize>
#include <QString>
#include <vector>

namespace panels {

// Safe to call more than once.
void RegisterFT5000Bitmaps();

struct TFT5000Picture {
    QString Name;
    QSize Size;
};
// Every picture this module registers, with its size.
const std::vector<TFT5000Picture>& FT5000Pictures();

} // namespace panels
