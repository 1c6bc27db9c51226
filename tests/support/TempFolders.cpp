/*
 * Swaps three process-wide environment variables for the object's lifetime, so overlapping objects
 * must end in reverse order of creation.
 */
#include "tests/support/TempFolders.h"

#include <QDir>

namespace testsupport {

namespace {
void Restore(const char* name, bool had, const QByteArray& value)
{
    // qgetenv gives an empty array for both an unset and an empty variable; only the flag tells
    // them apart.
    if (had)
        qputenv(name, value);
    else
        qunsetenv(name);
}
} // namespace

TempFolders::TempFolders()
    : oldConfig_(qgetenv("XDG_CONFIG_HOME")), oldData_(qgetenv("XDG_DATA_HOME")), oldHome_(qgetenv("HOME")),
      hadConfig_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")), hadData_(qEnvironmentVariableIsSet("XDG_DATA_HOME")),
      hadHome_(qEnvironmentVariableIsSet("HOME"))
{
    QDir().mkpath(ConfigHome());
    QDir().mkpath(DataHome());
    // Also creates the parent "home", which HOME points to below.
    QDir().mkpath(Documents());
    qputenv("XDG_CONFIG_HOME", ConfigHome().toLocal8Bit());
    qputenv("XDG_DATA_HOME", DataHome().toLocal8Bit());
    // Documents follow HOME unless the user-dirs file says otherwise.
    qputenv("HOME", (dir_.path() + "/home").toLocal8Bit());
}

TempFolders::~TempFolders()
{
    // Runs before dir_ is destroyed, so the variables stop naming the folder before it is removed.
    Restore("XDG_CONFIG_HOME", hadConfig_, oldConfig_);
    Restore("XDG_DATA_HOME", hadData_, oldData_);
    Restore("HOME", hadHome_, oldHome_);
}

} // namespace testsupport
