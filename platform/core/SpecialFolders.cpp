/*
 * Maps the program's folder kinds to Qt's standard locations and finds the folder of the
 * executable.
 */
#include "platform/core/SpecialFolders.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace platform {

QString SpecialFolderPath(SpecialFolder folder)
{
    QStandardPaths::StandardLocation location = QStandardPaths::GenericConfigLocation;
    switch (folder) {
    case SpecialFolder::RoamingAppData: location = QStandardPaths::GenericConfigLocation; break;
    case SpecialFolder::CommonAppData: location = QStandardPaths::GenericDataLocation; break;
    case SpecialFolder::Documents: location = QStandardPaths::DocumentsLocation; break;
    }
    QString path = QStandardPaths::writableLocation(location);
    // The size test keeps the root "/" whole; an empty path passes through.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString ProgramFolder()
{
    // Qt can tell the path only once the application object exists; before that the result is
    // empty.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

} // namespace platform
