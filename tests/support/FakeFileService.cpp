/*
 * Turns requests for files into HEAD and GET answers, bending them as FileMode says for the file
 * named in ModeFile, or for every file if that is empty. The constructor hooks the service into
 * the server, and Handle reads the file afresh for each request, so a test may change files and
 * modes between requests. Heads, Gets and Ranges record what the client asked of files that were
 * found.
 */
#include "tests/support/FakeFileService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace testsupport {

FakeFileService::FakeFileService(FakeWebServer& server) : server_(server)
{
    // Both hooks capture this object, so it must stay alive and in place while the server takes
    // requests.
    server_.Handler = [this](const FakeWebRequest& r) {
        return Handle(r).value_or(FakeWebResponse{404, "Not Found", {}, "not here\n", -1});
    };
    server_.HoldIf = [this](const FakeWebRequest& r) {
        const QString name = QString::fromLatin1(r.Target.mid(r.Target.lastIndexOf('/') + 1));
        // Only GETs stall; a HEAD is still answered, so the client learns the size and gets as far
        // as the download.
        return FileMode == Mode::Stall && r.Method == "GET" && (ModeFile.isEmpty() || ModeFile == name);
    };
}

QByteArray FakeFileService::HttpDate(const QDateTime& time)
{
    // The C locale keeps day and month names English on any system, as HTTP needs: "Sat, 12 Dec
    // 2026 12:00:00 GMT".
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() + " GMT";
}

std::optional<FakeWebResponse> FakeFileService::Handle(const FakeWebRequest& r)
{
    static const QByteArray prefix = "/mavrotel/files/";
    if (!r.Target.startsWith(prefix))
        return std::nullopt;
    const QString name = QString::fromLatin1(r.Target.mid(prefix.size()));
    const bool odd = ModeFile.isEmpty() || ModeFile == name;
    const Mode mode = odd ? FileMode : Mode::Normal;
    const QString path = QDir(Folder).filePath(name);
    QFile file(path);
    // A name with a slash would lead into another folder, so it counts as not found.
    if (mode == Mode::NotFound || name.contains('/') || !file.open(QIODevice::ReadOnly))
        return FakeWebResponse{404, "Not Found", {}, "<html><body>404 Not Found</body></html>\n", -1};
    QByteArray bytes = file.readAll();
    if (mode == Mode::HtmlPage) {
        const QByteArray page = "<!DOCTYPE html><html><head><title>Error</title></head><body>Sorry</body></html>\n";
        // Padded with spaces, or cut, to the file's own size, so that a check of the length alone
        // cannot tell the page from the file.
        bytes = page.leftJustified(bytes.size(), ' ', true);
    }
    const qint64 length = bytes.size();

    if (r.Method == "HEAD") {
        ++Heads;
        FakeWebResponse head{200, "OK", {}, {}, -1};
        if (mode == Mode::ZeroLength)
            head.Headers.append({QByteArray("Content-Length"), QByteArray("0")});
        else if (mode == Mode::NoContentLength)
            head.OmitLength = true;
        else
            head.Headers.append({"Content-Length", QByteArray::number(odd && AnnouncedLength ? *AnnouncedLength : length)});
        // AnnouncedLength works in Normal mode too, but only for the file that ModeFile selects.
        if (mode != Mode::NoLastModified)
            head.Headers.append({"Last-Modified", HttpDate(QFileInfo(path).lastModified())});
        return head;
    }
    ++Gets;
    const QByteArray range = r.Header("Range");
    // Both ends are inclusive. For a file of 70000 bytes, "bytes=65536-98303" is clamped to
    // 65536-69999 and yields 4464 bytes; an open end, "bytes=65536-", yields the same.
    qint64 from = 0, to = length - 1;
    if (range.startsWith("bytes=")) {
        const QList<QByteArray> ab = range.mid(6).split('-');
        from = ab.value(0).toLongLong();
        if (!ab.value(1).isEmpty())
            to = std::min<qint64>(ab.value(1).toLongLong(), length - 1); // clamped, as servers do
        Ranges << range.mid(6);
    }
    if (mode == Mode::RangeIgnored || range.isEmpty())
        return FakeWebResponse{200, "OK", {}, bytes, -1};
    if (mode == Mode::RangeRepeated)
        return FakeWebResponse{200, "OK", {}, bytes.left(32768), -1};
    // An empty file ends here for any range, since even offset 0 lies past its end.
    if (from >= length || from > to)
        return FakeWebResponse{416, "Range Not Satisfiable", {{"Content-Range", "bytes */" + QByteArray::number(length)}}, {}, -1};
    FakeWebResponse part{206, "Partial Content", {}, bytes.mid(from, to - from + 1), -1};
    part.Headers.append({"Content-Range", "bytes " + QByteArray::number(from) + '-' + QByteArray::number(to) + '/' +
                                              QByteArray::number(length)});
    // The headers still promise the full range; only the body is empty.
    if (mode == Mode::ZeroBytes) {
        part.Body.clear();
    }
    // A range from 0 arrives whole, so the client has good data before the break. A later part of
    // 32768 bytes is cut after 16384.
    if (mode == Mode::DropMidBody && from > 0)
        part.CutAfter = part.Body.size() / 2;
    return part;
}

} // namespace testsupport
