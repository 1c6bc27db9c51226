// Where the program's files live: the user data folder, the common data
// folder and the documents folder, by their shell folder numbers.
#pragma once

#include <QString>

constexpr int CSIDL_PERSONAL = 5;       // documents
constexpr int CSIDL_APPDATA = 26;       // roaming application data
constexpr int CSIDL_COMMON_APPDATA = 35; // common application data

// The folder's current path without a trailing separator; empty when the
// folder number is unknown or the system has no such folder.
QString GetSpecialFolder(int csidl);

// The roaming application data folder joined with a sub-folder name.
QString UserAppDataPath(const QString& name);
// The common application data folder joined with a sub-folder name.
QString CommonAppDataPath(const QString& name);
