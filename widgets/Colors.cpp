/*
 * Converts colours, fonts and alignments to their Qt forms and holds the one active visual style.
 * The conversions keep no state; the style is a single shared object that SetActiveStyle
 * overwrites in place.
 */
#include "widgets/Colors.h"

#include <cmath>

namespace widgets {

std::optional<QColor> FromBGROrNone(uint32_t bgr)
{
    // Tested first, because FromBGR ignores the high byte and would turn clNone into white.
    if (bgr == clNone)
        return std::nullopt;
    return FromBGR(bgr);
}

uint32_t ToBGR(const QColor& color)
{
    // Red goes in the low byte and alpha is dropped: red 255, green 128, blue 0 gives 0x0080FF.
    return static_cast<uint32_t>(color.red()) | (static_cast<uint32_t>(color.green()) << 8)
           | (static_cast<uint32_t>(color.blue()) << 16);
}

int PointsToPixels(int pointSize)
{
    return static_cast<int>(std::lrint(pointSize * 96.0 / 72.0));
}

namespace {

QString MappedFamily(const QString& family)
{
    // Case and outer spaces do not matter; an unknown family gets the proportional font.
    const QString f = family.trimmed().toLower();
    if (f == "courier new" || f == "courier" || f == "consolas" || f == "lucida console"
        || f == "fixedsys" || f.contains("mono"))
        return QStringLiteral("DejaVu Sans Mono");
    return QStringLiteral("DejaVu Sans");
}

} // namespace

QFont MapFontPixels(const QString& family, int pixelHeight)
{
    QFont font(MappedFamily(family));
    // Qt refuses a pixel size of zero or less, so 1 is the floor.
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : 1);
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

QFont MapFont(const QString& family, int pointSize)
{
    return MapFontPixels(family, PointsToPixels(pointSize));
}

Qt::Alignment ToQtAlignment(TAlignment horizontal, TVerticalAlignment vertical)
{
    Qt::Alignment a;
    switch (horizontal) {
    case TAlignment::taLeftJustify: a = Qt::AlignLeft; break;
    case TAlignment::taRightJustify: a = Qt::AlignRight; break;
    case TAlignment::taCenter: a = Qt::AlignHCenter; break;
    }
    switch (vertical) {
    case TVerticalAlignment::taAlignTop: a |= Qt::AlignTop; break;
    case TVerticalAlignment::taAlignBottom: a |= Qt::AlignBottom; break;
    case TVerticalAlignment::taVerticalCenter: a |= Qt::AlignVCenter; break;
    }
    return a;
}

namespace {
TVisualStyle& Style()
{
    // References handed out by ActiveStyle stay valid and show a later style; replacing it
    // repaints nothing by itself.
    static TVisualStyle style;
    return style;
}
} // namespace

const TVisualStyle& ActiveStyle() { return Style(); }
void SetActiveStyle(const TVisualStyle& style) { Style() = style; }

} // namespace widgets
