// The one way the program asks for a file name. Tests install an answerer,
// so no test waits for a window.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {

struct TSaveFileRequest {
    QString Title;
    QString Folder;        // where the dialog opens
    QString ProposedName;  // may be empty
    QString Filter;        // e.g. "Cabrillo Log Files (*.LOG)"
    QString DefaultSuffix; // without the dot
};

// The chosen path, or empty when cancelled. The dialog asks before
// overwriting and accepts only existing folders.
QString GetSaveFileName(const TSaveFileRequest& Request, QWidget* Parent = nullptr);

using TSaveFileAnswerer = std::function<QString(const TSaveFileRequest&)>;
// Replaces the dialog (tests); an empty one restores it.
void SetSaveFileAnswerer(TSaveFileAnswerer Answerer);

// The chosen existing file, or empty when cancelled (ProposedName unused).
QString GetOpenFileName(const TSaveFileRequest& Request, QWidget* Parent = nullptr);
// Replaces the open dialog (tests); an empty one restores it.
void SetOpenFileAnswerer(TSaveFileAnswerer Answerer);

} // namespace platform
