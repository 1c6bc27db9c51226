// The serial ports the system lists, for the port choosers of the settings
// pages: device paths ("/dev/ttyUSB0") and the stable /dev/serial/by-id
// links. Pseudo-terminals and hand-made links are nobody's to list; the
// user names those, and IsCharacterDevice tells whether such a name is one.
#pragma once

#include <QStringList>
#include <functional>

namespace platform {

// Sorted, without repeats.
QStringList SystemSerialPorts();

using TPortEnumerator = std::function<QStringList()>;
// The ports through the installed enumerator (SystemSerialPorts unless
// replaced).
QStringList EnumerateSerialPorts();
// Replaces the enumerator (tests); an empty one restores the system's.
void SetPortEnumerator(TPortEnumerator enumerator);

// True when the path (after links) is a character device.
bool IsCharacterDevice(const QString& path);

} // namespace platform
