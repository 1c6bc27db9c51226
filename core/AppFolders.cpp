/*
 * Maps three folder numbers to platform folder lookups and builds sub-folder paths from them;
 * nothing is cached, and the joiners add one slash, relying on the folder path having no trailing
 * separator.
 */
#include "core/AppFolders.h"

#include "platform/core/SpecialFolders.h"

QString GetSpecialFolder(int csidl)
{
    using platform::SpecialFolder;
    switch (csidl) {
    case CSIDL_PERSONAL: return platform::SpecialFolderPath(SpecialFolder::Documents);
    case CSIDL_APPDATA: return platform::SpecialFolderPath(SpecialFolder::RoamingAppData);
    case CSIDL_COMMON_APPDATA: return platform::SpecialFolderPath(SpecialFolder::CommonAppData);
    default: return QString();
    }
}

QString UserAppDataPath(const QString& name) { return GetSpecialFolder(CSIDL_APPDATA) + u'/' + name; }

QString CommonAppDataPath(const QString& name) { return GetSpecialFolder(CSIDL_COMMON_APPDATA) + u'/' + name; }
