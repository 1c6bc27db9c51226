/*
 * Keeps two sets of files in one temporary folder tree: the site folder that the file service
 * serves, and the common data folder that stands for the installed files. Publish and Install
 * write to one or the other through the same helper, each with a chosen modification time.
 * Installed and InstalledTime read the second set back, so a test can see what a download left
 * there.
 */
#include "tests/support/DataSite.h"

#include "tests/support/CountryDataFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes, const QDateTime& time)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(bytes);
        // The bytes must reach the file before its time is set, since a later write would move the
        // time to now.
        f.flush();
        f.setFileTime(time, QFileDevice::FileModificationTime);
    }
}

// The common data folder as the program computes it under TempFolders.
QString Common(const TempFolders& folders, const QString& name) { return folders.DataHome() + "/Mavrotel/" + name; }

} // namespace

DataSite::DataSite(FakeWebServer::Scheme scheme) : Server(scheme), Files(Server)
{
    SiteFolder = Folders.Root() + "/site";
    QDir().mkpath(SiteFolder);
    // Set before the server starts, so that no request is looked up under an empty folder name.
    Files.Folder = SiteFolder;
    Server.Start();
}

DataSite::~DataSite() = default;

QByteArray DataSite::OldCountryList() { return ReadAll(FixtureFile("cty.dat")); }
QByteArray DataSite::OldEntityLines() { return ReadAll(FixtureFile("dxccentity.dat")); }

// Padding only adds bytes: a Size below that of the list with its new entry gives that list
// unpadded.
QByteArray DataSite::NewCountryList(qint64 Size)
{
    QByteArray bytes = OldCountryList();
    bytes += "Newland:                  14:  27:  EU:   50.00:   -10.00:    -1.0:  QZ9:\n    QZ9;\n";
    // Blank lines fill up to the size asked for.
    while (bytes.size() < Size)
        bytes += '\n';
    return bytes;
}

QByteArray DataSite::NewEntityLines() { return OldEntityLines() + "QZ9=Newland;990\n"; }

void DataSite::Publish(const QString& Name, const QByteArray& Bytes, const QDateTime& Time)
{
    Write(SiteFolder + '/' + Name, Bytes, Time);
}

void DataSite::Install(const QString& Name, const QByteArray& Bytes, const QDateTime& Time)
{
    Write(Common(Folders, Name), Bytes, Time);
}

QByteArray DataSite::Installed(const QString& Name) const { return ReadAll(Common(Folders, Name)); }

QDateTime DataSite::InstalledTime(const QString& Name) const
{
    const QFileInfo info(Common(Folders, Name));
    // In UTC, to compare with times from HTTP headers; a missing file gives a null time.
    return info.exists() ? info.lastModified().toUTC() : QDateTime();
}

} // namespace testsupport
