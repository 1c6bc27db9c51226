// Asks for a folder. Tests install an answerer, so no test waits for a
// window.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {

// The folder picker starting at "/"; the chosen folder, or empty when the
// user cancels.
QString BrowseForFolder(const QString& Title, QWidget* Parent = nullptr);

using TBrowseForFolderAnswerer = std::function<QString(const QString& Title)>;
// Replaces the picker (tests); an empty one restores it.
void SetBrowseForFolderAnswerer(TBrowseForFolderAnswerer Answerer);

} // namespace platform
