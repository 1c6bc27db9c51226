// The program's visual style: a Qt style sheet named after the program,
// beside the program file ("Mavrotel.qss", "MavrotelServer.qss"). When it exists it becomes the
// application's style sheet, and the owner-drawn labels and panels take
// their text and edge colours from it. Without it the default look stays.
#pragma once

#include <QString>

namespace widgets {

// "<folder>/<program>.qss".
QString StyleFileName(const QString& ProgramFolder, const QString& ProgramName);

// Applies the style file. False, and nothing changed, when the file does
// not exist or cannot be read (an unreadable one is logged).
bool LoadStyleFile(const QString& FileName);

} // namespace widgets
