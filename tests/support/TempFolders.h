// Points the user, common and documents folders at a fresh temporary folder
// for one test and restores them afterwards, so tests run side by side.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class TempFolders {
public:
    TempFolders();
    ~TempFolders();
    TempFolders(const TempFolders&) = delete;
    TempFolders& operator=(const TempFolders&) = delete;

    QString Root() const { return dir_.path(); }
    QString ConfigHome() const { return dir_.path() + "/config"; }
    QString DataHome() const { return dir_.path() + "/data"; }
    QString Documents() const { return dir_.path() + "/home/Documents"; }

private:
    QTemporaryDir dir_;
    QByteArray oldConfig_, oldData_, oldHome_;
    bool hadConfig_, hadData_, hadHome_;
};

} // namespace testsupport
