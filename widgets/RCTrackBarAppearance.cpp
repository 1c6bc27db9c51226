/*
 * Paints the built-in thumb pictures and banded gradients, and keeps the settings of thumb,
 * slider, ticks and label. Building a thumb registers the pictures with the bitmap catalogue and
 * then fetches two of them by name, so registration has to come first. The Assign methods copy
 * settings between parts but leave the target's own OnChange handler in place. Some go through the
 * setters and may raise several events, while the slider writes its fields directly and raises
 * one.
 */
#include "widgets/RCTrackBarAppearance.h"

#include "widgets/BitmapCatalogue.h"

#include <QPainter>
#include <cmath>

namespace widgets {

namespace {

// A flat key across the track: light upper edge, dark lower edge and a
// marker line through the middle in the style's colour.
void PaintThumb(QPainter& p, QSize s, QColor body, QColor light, QColor dark, QColor marker)
{
    // Antialiasing is off so that the one-pixel edges stay sharp. The dark edges are filled last
    // and therefore own the top right and bottom left corners. At 14 x 9 the marker lies on row 9
    // / 2 = 4, the middle of rows 0 to 8, and spans 12 pixels between the side edges.
    const int w = s.width(), h = s.height();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(0, 0, w, h, body);
    p.fillRect(0, 0, w, 1, light);
    p.fillRect(0, 0, 1, h, light);
    p.fillRect(0, h - 1, w, 1, dark);
    p.fillRect(w - 1, 0, 1, h, dark);
    p.fillRect(1, h / 2, w - 2, 1, marker);
}

} // namespace

void RegisterTrackBarBitmaps()
{
    static bool registered = false;
    if (registered)
        return;
    // Every thumb constructor calls this function; the flag makes later calls return before
    // registering the names again.
    registered = true;
    const QSize size(14, 9);
    const QColor body = FromBGR(0xB4B4B4), light = FromBGR(0xF0F0F0), dark = FromBGR(0x505050);
    // The colours are captured by value, so the painter does not depend on this function's locals
    // still existing when it runs.
    TBitmapCatalogue::Register("HTHUMB", size, [=](QPainter& p, QSize s) {
        PaintThumb(p, s, body, light, dark, FromBGR(0x202020));
    });
    TBitmapCatalogue::Register("THUMB_RED", size, [=](QPainter& p, QSize s) {
        PaintThumb(p, s, body, light, dark, FromBGR(0x0000FF));
    });
    TBitmapCatalogue::Register("THUMB_GREEN", size, [=](QPainter& p, QSize s) {
        PaintThumb(p, s, body, light, dark, FromBGR(0x00C000));
    });
    TBitmapCatalogue::Register("THUMB_DISABLED", size, [](QPainter& p, QSize s) {
        const QColor flat = FromBGR(0x808080);
        PaintThumb(p, s, flat, flat, FromBGR(0x606060), FromBGR(0x606060));
    });
}

QString ThumbPictureName(TColorStyle style)
{
    switch (style) {
    case TColorStyle::scsRed: return QStringLiteral("THUMB_RED");
    case TColorStyle::scsGreen: return QStringLiteral("THUMB_GREEN");
    case TColorStyle::scsGray: break;
    }
    // Gray, and any value outside the enumeration, ends up here.
    return QStringLiteral("HTHUMB");
}

// Relies on the default floating-point rounding mode: 2.5 gives 2 and 3.5 gives 4. The result must
// fit in 32 bits.
int32_t RoundHalfEven(double value)
{
    return static_cast<int32_t>(std::nearbyint(value));
}

void DrawGradient(QPainter& painter, const QRect& rect, const QColor& from, const QColor& to, int32_t bands,
                  TGradientDirection direction)
{
    if (rect.isEmpty())
        return;
    if (bands <= 0)
        bands = 1;
    const bool alongX = direction == TGradientDirection::gddHorizontal;
    const int extent = (alongX ? rect.width() : rect.height()) - 1;
    // The extra pixel makes neighbouring bands touch or overlap despite rounding. For a width of 4
    // and 2 bands, extent is 3, length is 2 + 1 = 3 and the second band starts at 2. It would end
    // at pixel 4, one past the rectangle, which is why the clip is set.
    const int length = RoundHalfEven(double(extent) / bands) + 1;
    painter.save();
    painter.setClipRect(rect);
    for (int i = 0; i < bands; ++i) {
        // The last band stops short of the end colour: red from 255 to 146 in 20 bands ends at 255
        // - 104 = 151.
        const auto channel = [&](int a, int b) { return a + RoundHalfEven(double(i) * (b - a) / bands); };
        const QColor c(channel(from.red(), to.red()), channel(from.green(), to.green()),
                       channel(from.blue(), to.blue()));
        const int start = RoundHalfEven(double(i) * extent / bands);
        const QRect band = alongX ? QRect(rect.left() + start, rect.top(), length, rect.height())
                                  : QRect(rect.left(), rect.top() + start, rect.width(), length);
        painter.fillRect(band, c);
    }
    painter.restore();
}

// --- thumb ---

TRCTrackBarThumb::TRCTrackBarThumb()
{
    RegisterTrackBarBitmaps();
    FPicture = TBitmapCatalogue::Get("HTHUMB");
    FPictureDisabled = TBitmapCatalogue::Get("THUMB_DISABLED");
}

void TRCTrackBarThumb::SetWidth(int32_t value)
{
    if (!FPicture.isNull() || value == FWidth)
        return;
    FWidth = value;
    Raise(OnChange);
}

void TRCTrackBarThumb::SetSize(int32_t value)
{
    if (!FPicture.isNull() || value == FSize)
        return;
    FSize = value;
    Raise(OnChange);
}

void TRCTrackBarThumb::SetPicture(const QPixmap& value)
{
    // QPixmap has no equality test, so OnChange is raised on every call, even for the same
    // picture.
    FPicture = value;
    Raise(OnChange);
}

void TRCTrackBarThumb::SetPictureDisabled(const QPixmap& value)
{
    FPictureDisabled = value;
    Raise(OnChange);
}

void TRCTrackBarThumb::Assign(const TRCTrackBarThumb& source)
{
    if (&source == this)
        return;
    // The picture goes first because SetWidth and SetSize check it: they take the source's values
    // only if the picture just copied is null.
    SetPicture(source.FPicture);
    SetWidth(source.FWidth);
    SetSize(source.FSize);
}

// --- slider ---

void TRCTrackBarSlider::SetColorStyle(TColorStyle value)
{
    // Choosing the current style again does nothing, even if single colours were changed since.
    // Otherwise the fields are written directly, so listeners get one event, after the whole set
    // is in place.
    if (value == FColorStyle)
        return;
    FColorStyle = value;
    switch (value) {
    case TColorStyle::scsGray: break;
    case TColorStyle::scsRed:
        FBorderColor = FBorderColorDisabled = 0x00000000;
        FColor = 0x00FF9966;
        FColorCompleted = 0x000000FF;
        FColorCompletedTo = 0x00000092;
        break;
    case TColorStyle::scsGreen:
        FBorderColor = FBorderColorDisabled = 0x00000000;
        FColor = 0x00FF9966;
        FColorCompleted = 0x00008000;
        FColorCompletedTo = 0x0000FF00;
        break;
    }
    Raise(OnChange);
}

void TRCTrackBarSlider::Assign(const TRCTrackBarSlider& source)
{
    if (&source == this)
        return;
    FColor = source.FColor;
    FColorTo = source.FColorTo;
    FColorCompleted = source.FColorCompleted;
    FColorCompletedTo = source.FColorCompletedTo;
    FBorderColor = source.FBorderColor;
    FColorDisabled = source.FColorDisabled;
    FColorDisabledTo = source.FColorDisabledTo;
    FColorCompletedDisabled = source.FColorCompletedDisabled;
    FColorCompletedDisabledTo = source.FColorCompletedDisabledTo;
    FBorderColorDisabled = source.FBorderColorDisabled;
    FSize = source.FSize;
    FVisible = source.FVisible;
    FOffset = source.FOffset;
    Raise(OnChange);
}

// --- ticks ---

TRCTrackBarTick::TRCTrackBarTick() : FFont(MapFont("Tahoma", 8)) {}

void TRCTrackBarTick::Assign(const TRCTrackBarTick& source)
{
    if (&source == this)
        return;
    // Each setter raises OnChange at once, so a handler may run while earlier settings are already
    // new and later ones still old.
    SetColor(source.FColor);
    SetColorDisabled(source.FColorDisabled);
    SetFont(source.FFont);
    SetFontColor(source.FFontColor);
    SetSize(source.FSize);
    SetPosition(source.FPosition);
    SetStyle(source.FStyle);
    SetSpacing(source.FSpacing);
    FShowImageAtSteps = source.FShowImageAtSteps;
}

// --- label ---

TRCTrackBarLabel::TRCTrackBarLabel() : FFont(MapFont("Tahoma", 8)) {}

void TRCTrackBarLabel::Assign(const TRCTrackBarLabel& source)
{
    if (&source == this)
        return;
    SetVisible(source.FVisible);
    SetFormat(source.FFormat);
    SetFont(source.FFont);
    SetFontColor(source.FFontColor);
    SetPosition(source.FPosition);
}

// Scans left to right and consumes a recognised pair whole, so "Pos: %d" with 42 gives "Pos: 42",
// while "%%d" gives the literal "%d". A percent sign at the end or before any other character is
// copied unchanged.
QString TRCTrackBarLabel::Text(int32_t position) const
{
    // Only "%d" and "%%" are understood, so no format text can read
    // arguments that are not there.
    QString out;
    out.reserve(FFormat.size() + 8);
    for (qsizetype i = 0; i < FFormat.size(); ++i) {
        const QChar c = FFormat.at(i);
        if (c == '%' && i + 1 < FFormat.size()) {
            const QChar n = FFormat.at(i + 1);
            if (n == 'd') {
                out += QString::number(position);
                ++i;
                continue;
            }
            if (n == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace widgets
