// Both settings dialogs, every tree node shown once and saved as a PNG.
#pragma once

#include <QString>

// DIR/station_NN_text.png and DIR/server_NN_text.png; nonzero when one was
// not saved. Nothing is applied or written.
int DialogShots(const QString& Dir, const QString& IniPath);
