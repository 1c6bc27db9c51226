// The look of the framework the controls were designed against, in one
// place: colours written as 0x00BBGGRR values, the framework's named and
// system colours, the font families mapped to fonts Debian ships, the text
// alignments, and the active visual style that labels and panels consult.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>
#include <optional>

namespace widgets {

// Named colours, blue in the high byte.
constexpr uint32_t clBlack = 0x000000;
constexpr uint32_t clMaroon = 0x000080;
constexpr uint32_t clGreen = 0x008000;
constexpr uint32_t clOlive = 0x008080;
constexpr uint32_t clNavy = 0x800000;
constexpr uint32_t clPurple = 0x800080;
constexpr uint32_t clTeal = 0x808000;
constexpr uint32_t clGray = 0x808080;
constexpr uint32_t clSilver = 0xC0C0C0;
constexpr uint32_t clRed = 0x0000FF;
constexpr uint32_t clLime = 0x00FF00;
constexpr uint32_t clYellow = 0x00FFFF;
constexpr uint32_t clBlue = 0xFF0000;
constexpr uint32_t clFuchsia = 0xFF00FF;
constexpr uint32_t clAqua = 0xFFFF00;
constexpr uint32_t clWhite = 0xFFFFFF;
// "No colour": FromBGROrNone gives no value for it.
constexpr uint32_t clNone = 0x1FFFFFFF;

// System colours at the values of the classic desktop scheme, fixed so
// that drawings do not depend on the desktop the program runs on.
constexpr uint32_t clBtnFace = 0xF0F0F0;
constexpr uint32_t clBtnHighlight = 0xFFFFFF;
constexpr uint32_t clBtnShadow = 0xA0A0A0;
constexpr uint32_t clBtnText = 0x000000;
constexpr uint32_t cl3DLight = 0xE3E3E3;
constexpr uint32_t cl3DDkShadow = 0x696969;
constexpr uint32_t clInfoBk = 0xE1FFFF;
constexpr uint32_t clInfoText = 0x000000;
constexpr uint32_t clWindow = 0xFFFFFF;
constexpr uint32_t clWindowText = 0x000000;
constexpr uint32_t clGrayText = 0x6D6D6D;
constexpr uint32_t clHighlight = 0xD77800;
constexpr uint32_t clHighlightText = 0xFFFFFF;

// 0x00BBGGRR -> opaque QColor. The high byte is ignored.
inline QColor FromBGR(uint32_t bgr)
{
    return QColor::fromRgb(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                           static_cast<int>((bgr >> 16) & 0xFF));
}
// As FromBGR, but clNone gives no colour.
std::optional<QColor> FromBGROrNone(uint32_t bgr);
// QColor -> 0x00BBGGRR.
uint32_t ToBGR(const QColor& color);

// A font of one of the Windows families at a size in points (96 dpi),
// mapped to DejaVu Sans, or DejaVu Sans Mono for the fixed-pitch ones,
// with the size in pixels so text metrics do not follow the screen.
QFont MapFont(const QString& family, int pointSize);
// As MapFont, but the size given as a height in pixels.
QFont MapFontPixels(const QString& family, int pixelHeight);
// Points at 96 dpi -> pixels, rounded: 8 -> 11, 9 -> 12, 10 -> 13.
int PointsToPixels(int pointSize);

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };
Qt::Alignment ToQtAlignment(TAlignment horizontal, TVerticalAlignment vertical);

// The visual style in force. Disabled by default; the window code loads one
// (the style file beside the program) and controls read it at every repaint.
// A colour the style does not give is left empty.
struct TVisualStyle {
    bool Enabled = false;
    std::optional<QColor> PanelEdgeHighlight; // panel bevel, upper and left edges
    std::optional<QColor> PanelEdgeShadow;    // panel bevel, lower and right edges
    std::optional<QColor> PanelText;          // caption on a panel background
    std::optional<QColor> LabelText;          // label text, enabled
    std::optional<QColor> LabelTextDisabled;  // label text, disabled
};

const TVisualStyle& ActiveStyle();
void SetActiveStyle(const TVisualStyle& style);

} // namespace widgets
