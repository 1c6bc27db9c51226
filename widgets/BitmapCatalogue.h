// Every bitmap the program shows is drawn by our own code and looked up by
// its resource name. A module registers its pictures (name, size, painter)
// the first time one of its controls needs them; Get() then paints and caches
// the picture at its fixed size. A PNG of the same name in the folder named
// by MAVROTEL_BITMAPS overrides the drawn picture.
#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;

namespace widgets {

using BitmapPainter = std::function<void(QPainter& painter, QSize size)>;

class TBitmapCatalogue {
public:
    // Registering a name again replaces its painter (and drops the cache).
    static void Register(const QString& name, QSize size, BitmapPainter painter);
    static bool Contains(const QString& name);
    static QSize SizeOf(const QString& name);
    // The picture of that name; a null pixmap for an unknown name.
    static QPixmap Get(const QString& name);
    static QStringList Names();
};

} // namespace widgets
