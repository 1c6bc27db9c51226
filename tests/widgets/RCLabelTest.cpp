// Colours, fonts, and the label and panel bases under a visual style.
#include "widgets/Colors.h"
#include "widgets/RCLabel.h"
#include "widgets/RCPanel.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

// Restores "no style" whatever a test leaves behind.
struct StyleGuard {
    // The active style is shared by the whole program, so one left on would change the colours in
    // later tests. The destructor also runs when an ASSERT leaves a test early. Declared first in
    // a test, the guard goes last, after the widgets.
    ~StyleGuard() { SetActiveStyle(TVisualStyle{}); }
};

// Each field gets its own strong colour, so a pixel tells which one was used. In BGR order these
// are green and blue for the edges, yellow for panel text and magenta for label text.
TVisualStyle GreenBlueStyle()
{
    TVisualStyle s;
    s.Enabled = true;
    s.PanelEdgeHighlight = FromBGR(0x00FF00);
    s.PanelEdgeShadow = FromBGR(0xFF0000);
    s.PanelText = FromBGR(0x00FFFF);
    s.LabelText = FromBGR(0xFF00FF);
    return s;
}

// grab paints the widget and its children into a picture even though the tests never show a
// window.
QImage Render(QWidget& w) { return w.grab().toImage(); }

uint32_t BGRAt(const QImage& img, int x, int y) { return ToBGR(img.pixelColor(x, y)); }

// Smoothed text has few pixels of the exact font colour, so each channel may differ by up to the
// tolerance. One match anywhere is enough.
bool HasPixelNear(const QImage& img, const QColor& c, int tolerance = 24)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) <= tolerance && std::abs(p.green() - c.green()) <= tolerance
                && std::abs(p.blue() - c.blue()) <= tolerance)
                return true;
        }
    return false;
}

} // namespace

TEST(Colors, BlueIsInTheHighByte)
{
    // 0x33CC99 reads as blue 0x33, green 0xCC and red 0x99, the reverse of the order QColor takes.
    EXPECT_EQ(FromBGR(0x33CC99), QColor(0x99, 0xCC, 0x33));
    EXPECT_EQ(FromBGR(clRed), QColor(255, 0, 0));
    // 4276545 is 0x414141 written in decimal, a grey whose three channels are equal.
    EXPECT_EQ(FromBGR(4276545), QColor(0x41, 0x41, 0x41));
    EXPECT_EQ(ToBGR(FromBGR(0x00FCDB83)), 0x00FCDB83u);
    // "No colour" comes back as an empty optional, which keeps it apart from black.
    EXPECT_FALSE(FromBGROrNone(clNone).has_value());
    EXPECT_EQ(FromBGROrNone(clBlack), QColor(0, 0, 0));
}

TEST(Colors, FontsMapToShippedFamiliesAtPixelSizes)
{
    // Points become pixels at 96 dots per inch, which is points x 96 / 72 rounded: 8 gives 10.67
    // and so 11, 9 gives exactly 12, and 10 gives 13.33 and so 13.
    EXPECT_EQ(PointsToPixels(8), 11);
    EXPECT_EQ(PointsToPixels(9), 12);
    EXPECT_EQ(PointsToPixels(10), 13);
    const QFont tahoma = MapFont("Tahoma", 9);
    EXPECT_EQ(tahoma.family(), "DejaVu Sans");
    EXPECT_EQ(tahoma.pixelSize(), 12);
    EXPECT_EQ(MapFont("Courier New", 10).family(), "DejaVu Sans Mono");
    // MapFontPixels takes the size in pixels already, so 7 stays 7 with no conversion.
    EXPECT_EQ(MapFontPixels("Small Fonts", 7).pixelSize(), 7);
}

TEST(RCLabel, ChoosesThemedTextOnlyWithThemeAllowedAndStyleActive)
{
    StyleGuard guard;
    TRCLabel label;
    EXPECT_TRUE(label.DisableTheme());

    SetActiveStyle(GreenBlueStyle());
    // ThemedText is a stored choice, worked out when the label is invalidated, when the theme
    // setter is called or when it is painted. Changing the global style needs one of these before
    // the stored value can be trusted.
    label.Invalidate();
    EXPECT_FALSE(label.ThemedText()) << "a new label draws plain text under a style";

    label.SetDisableTheme(false);
    EXPECT_TRUE(label.ThemedText()) << "the setter chooses at once";

    SetActiveStyle(TVisualStyle{});
    label.Invalidate();
    EXPECT_FALSE(label.ThemedText()) << "switching the style off is seen at the next invalidation";
}

TEST(RCLabel, DrawsInOwnColourOrInTheStyleColour)
{
    StyleGuard guard;
    SetActiveStyle(GreenBlueStyle());
    TRCLabel label("MMMM");
    // Bold 30 pixel letters have strokes thick enough to hold pixels of the full text colour. At a
    // small size smoothing could leave none within the tolerance.
    QFont f = MapFontPixels("Tahoma", 30);
    f.setBold(true);
    label.setFont(f);
    label.resize(160, 40);
    label.SetFontColor(FromBGR(0x0000FF));
    const QColor own = FromBGR(0x0000FF), themed = *GreenBlueStyle().LabelText;

    QImage plain = Render(label);
    EXPECT_TRUE(HasPixelNear(plain, own));
    // Red and magenta differ by 255 in blue, far beyond the tolerance of 24, so one cannot pass
    // for the other.
    EXPECT_FALSE(HasPixelNear(plain, themed));

    label.SetDisableTheme(false);
    QImage styled = Render(label);
    EXPECT_TRUE(HasPixelNear(styled, themed));
    EXPECT_FALSE(HasPixelNear(styled, own));

    // The choice is made again at every repaint: no Invalidate needed.
    SetActiveStyle(TVisualStyle{});
    EXPECT_TRUE(HasPixelNear(Render(label), own));
}

TEST(RCPanel, PlainPanelHasRaisedBevelAndItsOwnBackground)
{
    StyleGuard guard;
    TRCPanel panel;
    panel.resize(40, 30);
    panel.SetColor(FromBGR(0x123456));
    const QImage img = Render(panel);
    EXPECT_EQ(BGRAt(img, 0, 0), clBtnHighlight);
    // The highlight runs down the left side to row 28 and along the top to column 38. The last
    // pixel of each side is a corner drawn in the shadow colour.
    EXPECT_EQ(BGRAt(img, 0, 28), clBtnHighlight);
    EXPECT_EQ(BGRAt(img, 38, 0), clBtnHighlight);
    EXPECT_EQ(BGRAt(img, 39, 0), clBtnShadow) << "upper right corner belongs to the shadow";
    EXPECT_EQ(BGRAt(img, 0, 29), clBtnShadow) << "lower left corner belongs to the shadow";
    EXPECT_EQ(BGRAt(img, 39, 15), clBtnShadow);
    EXPECT_EQ(BGRAt(img, 20, 29), clBtnShadow);
    EXPECT_EQ(BGRAt(img, 1, 1), 0x123456u);
    EXPECT_EQ(BGRAt(img, 20, 15), 0x123456u);
}

TEST(RCPanel, StyleColoursTheEdgesButNeverTheBackground)
{
    StyleGuard guard;
    SetActiveStyle(GreenBlueStyle());
    TRCPanel panel;
    panel.resize(40, 30);
    panel.SetColor(FromBGR(0x123456));
    // Needed for the background check below: under a style, a panel with the parent background on
    // does not fill itself, so its own colour would be missing.
    panel.SetParentBackground(false);

    struct Case {
        TBevelCut cut;
        uint32_t topLeft, bottomRight;
    };
    // A lowered bevel is the raised one with its two edge colours exchanged.
    for (const Case& c : {Case{TBevelCut::bvRaised, 0x00FF00, 0xFF0000}, Case{TBevelCut::bvLowered, 0xFF0000, 0x00FF00}}) {
        panel.SetBevelOuter(c.cut);
        const QImage img = Render(panel);
        EXPECT_EQ(BGRAt(img, 0, 10), c.topLeft);
        EXPECT_EQ(BGRAt(img, 10, 0), c.topLeft);
        EXPECT_EQ(BGRAt(img, 39, 10), c.bottomRight);
        EXPECT_EQ(BGRAt(img, 10, 29), c.bottomRight);
        EXPECT_EQ(BGRAt(img, 20, 15), 0x123456u);
    }
}

TEST(RCPanel, BordersAndBevelWidths)
{
    StyleGuard guard;
    TRCPanel panel;
    panel.resize(40, 30);
    panel.SetColor(FromBGR(0x123456));
    panel.SetBevelWidth(2);
    panel.SetBorderWidth(3);
    panel.SetBevelInner(TBevelCut::bvLowered);
    // From the left edge, columns 0 and 1 are the outer bevel, 2 to 4 the border, 5 and 6 the
    // inner bevel, and the fill starts at 7.
    const QImage img = Render(panel);
    EXPECT_EQ(BGRAt(img, 1, 10), clBtnHighlight) << "outer bevel, two pixels";
    EXPECT_EQ(BGRAt(img, 2, 10), 0x123456u) << "border in the base colour";
    EXPECT_EQ(BGRAt(img, 4, 10), 0x123456u);
    EXPECT_EQ(BGRAt(img, 5, 10), clBtnShadow) << "inner lowered bevel";
    EXPECT_EQ(BGRAt(img, 6, 10), clBtnShadow);
    EXPECT_EQ(BGRAt(img, 7, 10), 0x123456u);
    // Each side loses 2 + 3 + 2 = 7 pixels, so 40 by 30 leaves 26 by 16.
    EXPECT_EQ(panel.InnerRect(), QRect(7, 7, 26, 16));
}

TEST(RCPanel, ParentBackgroundUnderAStyleShowsTheParent)
{
    StyleGuard guard;
    QWidget parent;
    parent.resize(60, 50);
    // The parent must paint a colour of its own, or a see-through panel could not be told from one
    // that filled itself.
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, FromBGR(0x00FFFF));
    parent.setPalette(pal);
    auto* panel = new TRCPanel(&parent);
    panel->setGeometry(10, 10, 40, 30);
    panel->SetColor(FromBGR(0x123456));
    panel->SetBorderWidth(2);
    ASSERT_TRUE(panel->ParentBackground());

    // Without a style the panel fills itself and its border.
    QImage img = Render(parent);
    // Positions are in the parent, and the panel starts at (10, 10). Column 11 is therefore panel
    // column 1, inside the border and just past the bevel, and (30, 25) is the panel's middle.
    EXPECT_EQ(BGRAt(img, 11, 20), 0x123456u);
    EXPECT_EQ(BGRAt(img, 30, 25), 0x123456u);

    SetActiveStyle(GreenBlueStyle());
    img = Render(parent);
    EXPECT_EQ(BGRAt(img, 10, 20), 0x00FF00u) << "bevels are still drawn";
    // Column 49 is the panel's last one, 10 + 39.
    EXPECT_EQ(BGRAt(img, 49, 20), 0xFF0000u);
    EXPECT_EQ(BGRAt(img, 11, 20), 0x00FFFFu) << "no border";
    EXPECT_EQ(BGRAt(img, 30, 25), 0x00FFFFu) << "no background";
}

TEST(RCPanel, CaptionUsesStyleTextColour)
{
    StyleGuard guard;
    TRCPanel panel;
    panel.resize(160, 40);
    panel.SetColor(FromBGR(0x000000));
    QFont f = MapFontPixels("Tahoma", 30);
    f.setBold(true);
    panel.setFont(f);
    panel.SetFontColor(FromBGR(0x0000FF));
    panel.SetCaption("MMMM");
    EXPECT_TRUE(HasPixelNear(Render(panel), FromBGR(0x0000FF)));

    // Unlike the label, the panel takes the style's text colour without being told to allow it.
    // The style's edges are green and blue, so no bevel pixel can pass for the yellow or red text
    // searched for.
    SetActiveStyle(GreenBlueStyle());
    const QImage img = Render(panel);
    EXPECT_TRUE(HasPixelNear(img, FromBGR(0x00FFFF)));
    EXPECT_FALSE(HasPixelNear(img, FromBGR(0x0000FF)));

    panel.SetShowCaption(false);
    EXPECT_FALSE(HasPixelNear(Render(panel), FromBGR(0x00FFFF)));
}
