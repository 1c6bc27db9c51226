// The about box both programs show: its picture, its lines and the web
// address that opens when clicked.
#include "widgets/About.h"

#include "widgets/AboutPicture.h"
#include "widgets/RCLabel.h"
#include "widgets/WebPages.h"

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

TEST(AboutPicture, IsDrawnOnATransparentGround)
{
    // The picture is rendered straight to an image without showing a window, so its alpha channel
    // can be read.
    const QImage image = widgets::AboutPicture().toImage();
    ASSERT_EQ(image.size(), QSize(364, 230));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(363, 0).alpha(), 0);
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += image.pixelColor(x, y).alpha() == 255;
    // Each comparison adds 1 for a fully opaque pixel and 0 otherwise. Of the 364 x 230 = 83720
    // pixels, more than 20930 must be opaque, so a blank or nearly blank picture fails even though
    // its corners are right.
    EXPECT_GT(opaque, image.width() * image.height() / 4);
}

TEST(AboutForm, ShowsThePictureAndOpensTheAddressWhenItIsClicked)
{
    std::vector<QUrl> opened;
    // The opener lies outside the form and is shared by the whole program. This one records the
    // address instead of starting a browser.
    widgets::SetUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    TAboutForm about;
    EXPECT_EQ(about.windowTitle(), "About Mavrotel");
    EXPECT_EQ(about.size(), QSize(396, 398));
    ASSERT_NE(about.Picture, nullptr);
    EXPECT_EQ(about.Picture->pixmap().size(), QSize(364, 230));
    EXPECT_EQ(about.RCLabel1->text(), "Remote and CAT Control for YAESU FT-2000, FT-950 and FT DX 5000");
    EXPECT_TRUE(about.RCLabel2->text().contains(QStringLiteral(MAVROTEL_TEST_VERSION)));
    EXPECT_EQ(about.RCLabel4->text(), widgets::WebsiteUrl().toString());

    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, about.RCLabel4->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // A release lists no held buttons, because the left one is already up by then.
    QMouseEvent release(QEvent::MouseButtonRelease, at, about.RCLabel4->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(about.RCLabel4, &press);
    QCoreApplication::sendEvent(about.RCLabel4, &release);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], widgets::WebsiteUrl());
    // The recorder refers to the local `opened`, so it has to be replaced before that vector is
    // destroyed.
    widgets::SetUrlOpener({});
}

} // namespace
