// The three folders the program keeps its files in, on XDG locations:
// roaming application data -> config, common application data -> data,
// documents -> documents. Paths use "/" and carry no trailing slash.
#pragma once

#include <QString>

namespace platform {

enum class SpecialFolder { RoamingAppData, CommonAppData, Documents };

// Empty when the system knows no such folder.
QString SpecialFolderPath(SpecialFolder folder);

// The folder of the running program, where shipped data files also lie.
QString ProgramFolder();

} // namespace platform
