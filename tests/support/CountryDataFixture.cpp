/*
 * Builds the fixture paths and fills a test's folder with fresh, writable copies of the country
 * files.
 */
#include "tests/support/CountryDataFixture.h"

#include "tests/support/BuildPaths.h"

#include <QDir>
#include <QFile>

namespace testsupport {

QString FixtureFile(const QString& name) { return QDir(FixtureDir()).filePath(name); }

bool CopyCountryFixture(const QString& folder, bool withCallAreas)
{
    if (!QDir().mkpath(folder))
        return false;
    QStringList names{QStringLiteral("cty.dat"), QStringLiteral("dxccentity.dat")};
    if (withCallAreas)
        names << QStringLiteral("cty_wt_mod.dat");
    for (const QString& name : names) {
        const QString target = QDir(folder).filePath(name);
        // QFile::copy refuses to overwrite, so a copy left from an earlier call has to go first.
        QFile::remove(target);
        if (!QFile::copy(FixtureFile(name), target))
            return false;
        // A copy takes over its source's permissions, so a read-only fixture would otherwise give
        // a file the test cannot rewrite.
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

} // namespace testsupport
