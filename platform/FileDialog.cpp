/*
 * Asks for a path to save to or to open, through an answerer if one is installed and otherwise
 * through a QFileDialog built from the request. Saving and opening have separate answerers, so
 * replacing one leaves the other dialog in place.
 */
#include "platform/FileDialog.h"

#include <QDir>
#include <QFileDialog>

namespace platform {

namespace {

TSaveFileAnswerer& Answerer()
{
    static TSaveFileAnswerer answerer;
    return answerer;
}

TSaveFileAnswerer& OpenAnswerer()
{
    static TSaveFileAnswerer answerer;
    return answerer;
}

} // namespace

QString GetSaveFileName(const TSaveFileRequest& Request, QWidget* Parent)
{
    if (Answerer())
        return Answerer()(Request);
    QFileDialog dialog(Parent, Request.Title, Request.Folder, Request.Filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(Request.DefaultSuffix);
    // Joined with the folder, so "a.log" in "/logs" preselects "/logs/a.log"; an absolute name is
    // used as it stands.
    if (!Request.ProposedName.isEmpty())
        dialog.selectFile(QDir(Request.Folder).filePath(Request.ProposedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void SetSaveFileAnswerer(TSaveFileAnswerer Answerer_) { Answerer() = std::move(Answerer_); }

QString GetOpenFileName(const TSaveFileRequest& Request, QWidget* Parent)
{
    if (OpenAnswerer())
        return OpenAnswerer()(Request);
    QFileDialog dialog(Parent, Request.Title, Request.Folder, Request.Filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // This mode selects a single file, so the first entry below is the whole answer.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(Request.DefaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void SetOpenFileAnswerer(TSaveFileAnswerer Answerer_) { OpenAnswerer() = std::move(Answerer_); }

} // namespace platform
