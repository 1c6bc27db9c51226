// Serves files of a folder under /mavrotel/files/ on a FakeWebServer, the
// way the data-file download expects a download site to: HEAD with
// Content-Length and Last-Modified (the file's time), GET with a byte range
// answered 206 and Content-Range. Modes make it misbehave in one way each.
#pragma once

#include "tests/support/FakeWebServer.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace testsupport {

class FakeFileService {
public:
    enum class Mode {
        Normal,
        RangeIgnored,    // every GET gets 200 with the whole file
        RangeRepeated,   // every GET gets 200 with the first 32768 bytes again
        ZeroBytes,       // GETs answer 206 with an empty body
        NoContentLength, // HEAD without Content-Length
        ZeroLength,      // HEAD says Content-Length: 0
        NoLastModified,  // HEAD without Last-Modified
        NotFound,        // 404 for everything
        DropMidBody,     // the second range breaks off half-way
        Stall,           // GETs are taken but never answered
        HtmlPage,        // an error page of the announced length instead of the file
    };

    explicit FakeFileService(FakeWebServer& server);

    // Answers requests under /mavrotel/files/; nullopt for other paths.
    std::optional<FakeWebResponse> Handle(const FakeWebRequest& request);

    QString Folder;
    Mode FileMode = Mode::Normal;
    // Only this file misbehaves (empty: every file).
    QString ModeFile;
    // When set, HEAD announces this length instead of the file's.
    std::optional<qint64> AnnouncedLength;
    int Heads = 0, Gets = 0;
    QList<QByteArray> Ranges; // "a-b" of each GET, in order

    static QByteArray HttpDate(const QDateTime& time);

private:
    FakeWebServer& server_;
};

} // namespace testsupport
