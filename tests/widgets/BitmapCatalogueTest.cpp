/*
 * Checks a catalogue that maps names to drawn pictures: a painter registered with a size runs
 * once, its pixmap is handed out again on later requests, and an unknown name gives null or
 * invalid results.
 */
#include "widgets/BitmapCatalogue.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using widgets::TBitmapCatalogue;

TEST(BitmapCatalogue, PaintsAtTheRegisteredSizeAndCaches)
{
    int painted = 0;
    TBitmapCatalogue::Register("TEST_RED", QSize(14, 9), [&](QPainter& p, QSize s) {
        ++painted;
        p.fillRect(QRect(QPoint(0, 0), s), Qt::red);
    });
    const QPixmap a = TBitmapCatalogue::Get("TEST_RED");
    const QPixmap b = TBitmapCatalogue::Get("TEST_RED");
    EXPECT_EQ(a.size(), QSize(14, 9));
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(a.toImage().pixelColor(7, 4), QColor(Qt::red));
    // Equal cache keys mean both pixmaps share the same contents, not just the same look.
    EXPECT_EQ(b.cacheKey(), a.cacheKey());
    EXPECT_TRUE(TBitmapCatalogue::Names().contains("TEST_RED"));
}

TEST(BitmapCatalogue, UnknownNameGivesNullPixmap)
{
    EXPECT_TRUE(TBitmapCatalogue::Get("NO_SUCH_BITMAP").isNull());
    EXPECT_FALSE(TBitmapCatalogue::Contains("NO_SUCH_BITMAP"));
    EXPECT_EQ(TBitmapCatalogue::SizeOf("NO_SUCH_BITMAP"), QSize());
}
