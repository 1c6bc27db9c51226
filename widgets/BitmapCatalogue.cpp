/*
 * Keeps a process-wide table of named pictures and paints them on demand. Register stores a
 * painter with an empty cache; the first Get fills that cache from an override file or the
 * painter, and later calls return the cached pixmap.
 */
#include "widgets/BitmapCatalogue.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QPainter>

namespace widgets {
namespace {

struct Entry {
    QSize size;
    BitmapPainter painter;
    QPixmap cache;
};

QHash<QString, Entry>& Entries()
{
    // Created at the first call, so it is ready however early a module registers.
    static QHash<QString, Entry> entries;
    return entries;
}

QPixmap Override(const QString& name, QSize size)
{
    const QString dir = qEnvironmentVariable("MAVROTEL_BITMAPS");
    if (dir.isEmpty())
        return {};
    QImage image(QDir(dir).filePath(name + ".png"));
    // An override of another size is ignored, because callers rely on the registered size.
    if (image.isNull() || image.size() != size)
        return {};
    return QPixmap::fromImage(image);
}

} // namespace

void TBitmapCatalogue::Register(const QString& name, QSize size, BitmapPainter painter)
{
    Entries().insert(name, Entry{size, std::move(painter), {}});
}

bool TBitmapCatalogue::Contains(const QString& name) { return Entries().contains(name); }

QSize TBitmapCatalogue::SizeOf(const QString& name)
{
    auto it = Entries().constFind(name);
    return it == Entries().constEnd() ? QSize() : it->size;
}

QPixmap TBitmapCatalogue::Get(const QString& name)
{
    auto it = Entries().find(name);
    if (it == Entries().end())
        return {};
    // A null cache means not painted yet. A painter must not register pictures itself: an
    // insertion can invalidate the iterator in use here.
    if (it->cache.isNull()) {
        QPixmap pixmap = Override(name, it->size);
        if (pixmap.isNull()) {
            QImage image(it->size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            if (it->painter)
                it->painter(painter, it->size);
            // Painting must be finished before the image is converted.
            painter.end();
            pixmap = QPixmap::fromImage(image);
        }
        it->cache = pixmap;
    }
    return it->cache;
}

QStringList TBitmapCatalogue::Names()
{
    QStringList names = Entries().keys();
    names.sort();
    return names;
}

} // namespace widgets
