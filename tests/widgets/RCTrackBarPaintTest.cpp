// The track bar's look, probed at pixels its geometry defines: track
// colours at both ends and in both styles, the disabled look, thumb
// placement, tick spacing and the per-tick hook, and the settings objects.
#include "widgets/BitmapCatalogue.h"
#include "widgets/RCTrackBar.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

// Colours in these tests are $BBGGRR with red in the low byte, so 0x0000FF is pure red. This one
// reads the same in either byte order.
constexpr uint32_t HostColour = 0x208020;
constexpr QPoint BarAt(10, 10);

// A bar on a plain parent, so the probes see what shows through too.
struct Host {
    QWidget host;
    TRCTrackBar* bar;
    Host()
    {
        // The bar builds itself 21 by 89, so with its corner at (10, 10) this leaves a margin of
        // 10 pixels on every side.
        host.resize(41, 109);
        // Without the fill, pixels that the bar leaves unpainted could not be counted on to hold
        // HostColour.
        host.setAutoFillBackground(true);
        QPalette p = host.palette();
        p.setColor(QPalette::Window, FromBGR(HostColour));
        host.setPalette(p);
        // The host is the Qt parent and deletes the bar, so nothing here frees it.
        bar = new TRCTrackBar(&host);
        bar->move(BarAt);
    }
    // The mark covers a single SetPosition, so it is set again before each one.
    void Report(int32_t value)
    {
        bar->SetUpdatingPosition(true);
        bar->SetPosition(value);
    }
    // Grabbing the host renders the bar as its child on top of the fill. The probes use widget
    // coordinates as image pixels, which holds at a device pixel ratio of 1.
    QImage Grab() { return host.grab().toImage(); }
};

// Colour at a point in the bar's own coordinates.
uint32_t At(const QImage& img, int x, int y) { return ToBGR(img.pixelColor(BarAt + QPoint(x, y))); }

uint32_t PictureAt(const QPixmap& pm, int x, int y) { return ToBGR(pm.toImage().pixelColor(x, y)); }

} // namespace

TEST(RCTrackBarPaint, TrackIsUpperColourAtMinAndCompletedAtMax)
{
    Host h;
    // Middle of the track, row 44: band 10 of 20 of each gradient.
    QImage img = h.Grab();
    // Each channel is start + Round(band * difference / 20), with halves going to the even number:
    // blue 255 - 128 = 127, green 153 - 76 = 77, red 102 - 51 = 51.
    EXPECT_EQ(At(img, 11, 44), 0x7F4D33u) << "half way from $FF9966 to black";
    EXPECT_EQ(At(img, 8, 44), 0u) << "black border";
    EXPECT_EQ(At(img, 13, 44), 0u);
    EXPECT_EQ(At(img, 11, 3), 0u);
    EXPECT_EQ(At(img, 11, 4), 0xFF9966u) << "first band";

    h.Report(255);
    img = h.Grab();
    EXPECT_EQ(At(img, 11, 44), 0x0000C9u) << "half way from $0000FF to $000092";
    EXPECT_EQ(At(img, 11, 80), 0x00009Du) << "band 18: 255 + Round(18 * -109 / 20)";

    // Between the ends the completed part starts at the thumb's middle.
    h.Report(100); // thumb rows 48..56, middle 52
    img = h.Grab();
    // Comparing channels instead of exact colours keeps this check independent of the band each
    // row falls in.
    const QColor below = img.pixelColor(BarAt + QPoint(11, 60));
    const QColor above = img.pixelColor(BarAt + QPoint(11, 30));
    EXPECT_GT(below.red(), below.blue());
    EXPECT_GT(above.blue(), above.red());
}

TEST(RCTrackBarPaint, ColourStylesSetTheCompletedColours)
{
    struct Case {
        TColorStyle style;
        uint32_t band2;
        const char* thumb;
    };
    // Row 13 lies in band 2 of the completed gradient, just below the thumb.
    for (const Case& c : {Case{TColorStyle::scsRed, 0x0000F4, "THUMB_RED"},
                          Case{TColorStyle::scsGreen, 0x008D00, "THUMB_GREEN"}}) {
        Host h;
        h.bar->SetColorStyle(c.style);
        h.Report(255);
        const QImage img = h.Grab();
        // Band 2 is 255 + Round(2 * -109 / 20) = 244 for red and 128 + Round(2 * 127 / 20) = 141
        // for green: red darkens downwards while green brightens.
        EXPECT_EQ(At(img, 11, 13), c.band2) << c.thumb;
        const QPixmap thumb = TBitmapCatalogue::Get(c.thumb);
        // Equal cache keys show that the thumb shares the catalogue's pixmap, which equal pixels
        // alone would not prove.
        EXPECT_EQ(h.bar->Thumb().Picture().cacheKey(), thumb.cacheKey());
        EXPECT_EQ(At(img, 4 + 7, 3 + 4), PictureAt(thumb, 7, 4));
    }
}

TEST(RCTrackBarPaint, DisabledBarIsGreyWithBlackTicksAndTheDisabledThumb)
{
    Host h;
    // At Max an enabled bar shows the completed colours at rows 44 and 80, so finding one grey at
    // both rules out the completed part and a gradient alike.
    h.Report(255);
    h.bar->setEnabled(false);
    const QImage img = h.Grab();
    EXPECT_EQ(At(img, 11, 44), 0x484848u);
    EXPECT_EQ(At(img, 11, 80), 0x484848u) << "no completed part";
    EXPECT_EQ(At(img, 3, 82), 0u) << "tick at 0";
    EXPECT_EQ(At(img, 18, 82), 0u);
    const QPixmap disabled = TBitmapCatalogue::Get("THUMB_DISABLED");
    for (QPoint p : {QPoint(0, 0), QPoint(7, 4), QPoint(13, 8)})
        EXPECT_EQ(At(img, 4 + p.x(), 3 + p.y()), PictureAt(disabled, p.x(), p.y()));
}

TEST(RCTrackBarPaint, ThumbSitsAtItsRectangle)
{
    Host h;
    const QPixmap pic = h.bar->Thumb().Picture();
    for (int32_t position : {0, 100, 255}) {
        h.Report(position);
        const TBarRect t = h.bar->ThumbRect();
        const QImage img = h.Grab();
        for (QPoint p : {QPoint(0, 0), QPoint(7, 4), QPoint(13, 8), QPoint(1, 7)})
            EXPECT_EQ(At(img, t.Left + p.x(), t.Top + p.y()), PictureAt(pic, p.x(), p.y())) << position;
        // Column 3 belongs to the left ticks, but rows 79, 50 and 5 fall between them, so the host
        // shows through.
        EXPECT_EQ(At(img, t.Left - 1, t.Top + 2), HostColour) << position;
    }
    h.Report(100);
    // Column 16 lies within the thumb's columns 4..17 but right of the track's 8..13, and row 47
    // is one above the thumb's top at 48.
    EXPECT_EQ(At(h.Grab(), 16, 47), HostColour) << "just above the thumb";
}

TEST(RCTrackBarPaint, TickSpacing)
{
    const uint32_t tick = 0xFF9966;
    {
        Host h;
        h.Report(255); // thumb at the top, clear of the lower ticks
        h.bar->TickMark().SetShowImageAtSteps(48);
        const QImage img = h.Grab();
        for (int i = 0; i <= 240; i += 48) {
            // The division truncates before the subtraction: 48 * 74 / 255 is 13, which gives row
            // 69. Value 240 gives row 13, still clear of the thumb, whose last row is 11.
            const int y = 82 - i * 74 / 255;
            EXPECT_EQ(At(img, 3, y), tick) << "left tick at " << i;
            EXPECT_EQ(At(img, 6, y), tick) << "left tick at " << i;
            EXPECT_EQ(At(img, 7, y), HostColour) << "four pixels long";
            EXPECT_EQ(At(img, 18, y), tick) << "right tick at " << i;
        }
        EXPECT_EQ(At(img, 3, 82 - 24 * 74 / 255), HostColour);
        EXPECT_EQ(At(img, 3, 82 - 255 * 74 / 255), HostColour) << "255 is not a multiple of 48";
    }
    {
        Host h;
        // The 256 values share the 75 rows from 82 up to 8, so the ticks merge into an unbroken
        // column. The thumb covers columns 4..17 and leaves column 3 free.
        h.bar->TickMark().SetShowImageAtSteps(1);
        const QImage img = h.Grab();
        for (int y = 8; y <= 82; ++y)
            EXPECT_EQ(At(img, 3, y), tick) << "row " << y;
        EXPECT_EQ(At(img, 3, 7), HostColour);
    }
    {
        Host h;
        h.bar->TickMark().SetStyle(TTickStyle::tsNone);
        // Row 68 is where the tick for 50 would be: 82 - 50 * 74 / 255 = 82 - 14.
        EXPECT_EQ(At(h.Grab(), 18, 68), HostColour);
    }
}

TEST(RCTrackBarPaint, DrawTickHookChangesLeftTicksOnly)
{
    Host h;
    // At 0 the thumb would cover columns 4 and 5 of row 82, which are probed below.
    h.Report(255);
    std::vector<int32_t> asked;
    // The hook changes length, color and draw through their references, and the paint uses what it
    // leaves there. It runs inside the paint, so the Grab below is what fills asked.
    h.bar->OnDrawTick = [&](QPainter&, QPoint location, int32_t i, TTickMark side, int32_t& length, QColor& color,
                            QColor&, QString&, bool& draw) {
        asked.push_back(i);
        EXPECT_EQ(side, TTickMark::tmTopLeft);
        EXPECT_EQ(location.x(), 3);
        if (i == 0) {
            color = FromBGR(0x0000FF);
            length = 2;
        }
        if (i == 50)
            draw = false;
    };
    const QImage img = h.Grab();
    // This counts the calls of one paint, so another grab before this line would add to it.
    EXPECT_EQ(asked.size(), 256u) << "asked for every value";
    EXPECT_EQ(At(img, 3, 82), 0x0000FFu);
    EXPECT_EQ(At(img, 4, 82), 0x0000FFu);
    EXPECT_EQ(At(img, 5, 82), HostColour);
    EXPECT_EQ(At(img, 18, 82), 0xFF9966u) << "right ticks never ask";
    EXPECT_EQ(At(img, 3, 68), HostColour) << "suppressed at 50";
    EXPECT_EQ(At(img, 18, 68), 0xFF9966u);
}

TEST(RCTrackBarPaint, FocusFrameIsDotted)
{
    Host h;
    // Focus needs a shown and active window, and activation can arrive through the event loop, so
    // the events are processed before the check.
    h.host.show();
    h.host.activateWindow();
    QApplication::setActiveWindow(&h.host);
    h.bar->setFocus();
    QApplication::processEvents();
    if (!h.bar->hasFocus())
        GTEST_SKIP() << "this platform plugin gives no focus";
    QImage img = h.Grab();
    EXPECT_EQ(At(img, 0, 0), 0xB0FFFFu);
    EXPECT_EQ(At(img, 1, 0), HostColour);
    EXPECT_EQ(At(img, 2, 0), 0xB0FFFFu);
    // Dots fall where x + y is even, as in 19 + 1. The frame's right side is column 19 of a bar 21
    // wide, so (20, 2) stays host coloured although its sum is even too.
    EXPECT_EQ(At(img, 19, 1), 0xB0FFFFu) << "right side, one in from the edge";
    EXPECT_EQ(At(img, 20, 2), HostColour);
    h.bar->SetShowFocus(false);
    // The bar has not given up focus here; the setting alone removes the frame.
    EXPECT_EQ(At(h.Grab(), 0, 0), HostColour);
}

TEST(RCTrackBarPaint, VisibleLabelTakesRoomBeforeTheTrack)
{
    TRCTrackBar b;
    b.resize(60, 89);
    b.TrackLabel().SetVisible(true);
    // The width depends on the font, so it is read back instead of being fixed. The slider area
    // then starts after the 3 pixel border, the label and a gap of 1.
    const int labelWidth = b.LabelRect().Width();
    EXPECT_GT(labelWidth, 0);
    EXPECT_EQ(b.SliderArea().Left, 3 + labelWidth + 1);
    b.TrackLabel().SetPosition(TLabelPosition::lpBottomLeft);
    EXPECT_EQ(b.SliderArea().Left, 3);
    EXPECT_EQ(b.LabelRect().Left, b.RightTickRect().Right + 1);
    EXPECT_FALSE(b.grab().isNull());
}

TEST(RCTrackBarAppearance, GradientBands)
{
    QImage img(10, 1, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // Each band adds a fifth of the difference, 40 red and 20 green, so the last one is (160, 80,
    // 0) and the end colour is not reached.
    DrawGradient(p, QRect(0, 0, 10, 1), QColor(0, 0, 0), QColor(200, 100, 0), 5, TGradientDirection::gddHorizontal);
    p.end();
    // Bands start at Round(9i/5) = 0, 2, 4, 5, 7 and are 3 pixels long.
    const int band[10] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 4};
    // Later bands overwrite the tail of earlier ones: band 2 covers 4..6, but band 3 starts at 5,
    // so only pixel 4 keeps band 2's colour.
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(img.pixelColor(x, 0), QColor(40 * band[x], 20 * band[x], 0)) << "x " << x;
}

TEST(RCTrackBarAppearance, ThumbSizeFollowsThePicture)
{
    TRCTrackBarThumb thumb;
    int changes = 0;
    thumb.OnChange = [&] { ++changes; };
    // While a picture is set it dictates both sizes, and these calls are dropped without an event.
    // Width is the picture's height, 9, and Size is its width, 14.
    thumb.SetWidth(20);
    thumb.SetSize(30);
    EXPECT_EQ(thumb.Width(), 9);
    EXPECT_EQ(thumb.Size(), 14);
    EXPECT_EQ(changes, 0);
    // Removing the picture is the first change and frees the sizes, so the SetWidth after it takes
    // effect and is the second.
    thumb.SetPicture(QPixmap());
    thumb.SetWidth(20);
    EXPECT_EQ(thumb.Width(), 20);
    EXPECT_EQ(changes, 2);
}

TEST(RCTrackBarAppearance, SliderStylesAndAssign)
{
    TRCTrackBarSlider slider;
    int changes = 0;
    slider.OnChange = [&] { ++changes; };
    slider.SetColorStyle(TColorStyle::scsRed);
    EXPECT_EQ(changes, 0) << "already red";
    slider.SetColorStyle(TColorStyle::scsGreen);
    // Gray leaves the colours that green has set, yet still counts as a change of style.
    slider.SetColorStyle(TColorStyle::scsGray);
    EXPECT_EQ(slider.ColorCompleted(), 0x008000u) << "gray keeps the green track";
    EXPECT_EQ(slider.ColorCompletedTo(), 0x00FF00u);
    EXPECT_EQ(changes, 2);

    TRCTrackBarSlider other;
    // This differs from slider's own direction, so a copied direction would show up below.
    other.SetDirection(TGradientDirection::gddHorizontal);
    other.SetColor(0x123456);
    other.SetOffset(4);
    slider.Assign(other);
    EXPECT_EQ(slider.Color(), 0x123456u);
    EXPECT_EQ(slider.Offset(), 4);
    EXPECT_EQ(slider.Direction(), TGradientDirection::gddVertical) << "direction is not copied";
    EXPECT_EQ(slider.ColorStyle(), TColorStyle::scsGray) << "style is not copied";
}

TEST(RCTrackBarAppearance, TickAndLabelSettings)
{
    TRCTrackBarTick source;
    source.SetShowText(true);
    source.SetShowImageAtSteps(48);
    source.SetSize(7);
    TRCTrackBarTick tick;
    tick.Assign(source);
    EXPECT_EQ(tick.Size(), 7);
    EXPECT_EQ(tick.ShowImageAtSteps(), 48);
    EXPECT_FALSE(tick.ShowText()) << "ShowText is not copied";

    TRCTrackBarLabel label;
    int changes = 0;
    label.OnChange = [&] { ++changes; };
    EXPECT_EQ(label.Text(42), "Pos: 42");
    // The default format is already this one, so setting it again is no change.
    label.SetFormat("Pos: %d");
    EXPECT_EQ(changes, 0);
    struct Case {
        const char* format;
        const char* text;
    };
    // %d takes the number and %% becomes one sign, while %s, %x and a lone % pass through as plain
    // text. A format without %d simply leaves the number out.
    for (const Case& c : {Case{"%d%%", "-7%"}, Case{"%s %x %d", "%s %x -7"}, Case{"level", "level"}, Case{"%", "%"}}) {
        label.SetFormat(c.format);
        EXPECT_EQ(label.Text(-7), c.text) << c.format;
    }
}
