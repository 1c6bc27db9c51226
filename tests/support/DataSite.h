// A download site for the country data files on 127.0.0.1 (http or https;
// clients must trust FakeWebServer::TestAuthority()), with the site's and the installed files in a
// temporary folder of the test's own.
#pragma once

#include "tests/support/FakeFileService.h"
#include "tests/support/FakeWebServer.h"
#include "tests/support/TempFolders.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace testsupport {

class DataSite {
public:
    explicit DataSite(FakeWebServer::Scheme scheme = FakeWebServer::Scheme::Https);
    ~DataSite();

    // A country list of exactly Size bytes: the fixture's list plus one
    // more entity "Newland" with the prefix QZ9.
    static QByteArray NewCountryList(qint64 Size = 70000);
    static QByteArray NewEntityLines();
    static QByteArray OldCountryList();
    static QByteArray OldEntityLines();

    // Puts a file on the site / into the common data folder with that time.
    void Publish(const QString& Name, const QByteArray& Bytes, const QDateTime& Time);
    void Install(const QString& Name, const QByteArray& Bytes, const QDateTime& Time);
    // The installed file's bytes (empty when missing).
    QByteArray Installed(const QString& Name) const;
    QDateTime InstalledTime(const QString& Name) const;

    TempFolders Folders;
    FakeWebServer Server;
    FakeFileService Files;
    QString SiteFolder;
};

} // namespace testsupport
