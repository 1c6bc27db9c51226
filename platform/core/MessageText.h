// Texts quoted in a sentence for the operator (a value from the settings
// file, a device's or a port's name): whole up to kMaxQuoted characters, cut
// with an ellipsis beyond, so a runaway value in a hand-edited file gives
// one readable line of a log or a status bar, not a page.
#pragma once

#include <QString>

namespace platform {

inline constexpr int kMaxQuoted = 80;

// Text itself when it has at most Max characters, else its first Max - 1
// and "…" (a character made of two UTF-16 units is never split).
QString Shortened(const QString& Text, int Max = kMaxQuoted);

} // namespace platform
