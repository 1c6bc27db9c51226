/*
 * Takes the folder from the installed answerer if there is one, otherwise from Qt's directory
 * dialog.
 */
#include "platform/BrowseForFolder.h"

#include <QApplication>
#include <QFileDialog>

namespace platform {

namespace {
TBrowseForFolderAnswerer& Answerer()
{
    static TBrowseForFolderAnswerer answerer;
    return answerer;
}
} // namespace

QString BrowseForFolder(const QString& Title, QWidget* Parent)
{
    if (Answerer())
        return Answerer()(Title);
    // Without a parent the dialog attaches to the active window, which may itself be null.
    if (!Parent)
        Parent = QApplication::activeWindow();
    return QFileDialog::getExistingDirectory(Parent, Title, QStringLiteral("/"), QFileDialog::ShowDirsOnly);
}

void SetBrowseForFolderAnswerer(TBrowseForFolderAnswerer Answerer_) { Answerer() = std::move(Answerer_); }

} // namespace platform
