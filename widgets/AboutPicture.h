// The program's picture in the about box: a transceiver under its antenna,
// drawn on a transparent ground, 364 x 230.
#pragma once

#include <QPixmap>

namespace widgets {

constexpr int kAboutPictureWidth = 364;
constexpr int kAboutPictureHeight = 230;

QPixmap AboutPicture();

} // namespace widgets
