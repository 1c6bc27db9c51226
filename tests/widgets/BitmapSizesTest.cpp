// Every picture the program draws has the size its users lay out around.
#include "widgets/BitmapCatalogue.h"
#include "widgets/LookupPicture.h"
#include "widgets/RCTrackBarAppearance.h"

#include <gtest/gtest.h>

using widgets::TBitmapCatalogue;

namespace {

// Called by each test here, so that none depends on another having filled the shared catalogue
// before it.
void RegisterAll()
{
    widgets::RegisterTrackBarBitmaps();
    widgets::RegisterLookupBitmaps();
}

struct Expected {
    const char* name;
    QSize size;
};

const Expected kBitmaps[] = {
    {"HTHUMB", {14, 9}},
    {"THUMB_RED", {14, 9}},
    {"THUMB_GREEN", {14, 9}},
    {"THUMB_DISABLED", {14, 9}},
    {"QRZ", {258, 169}},
};

} // namespace

TEST(BitmapSizes, EveryNamedBitmapHasItsSize)
{
    RegisterAll();
    for (const Expected& e : kBitmaps) {
        // Stops at a missing name, since the size checks below would then only report the same
        // failure again.
        ASSERT_TRUE(TBitmapCatalogue::Contains(e.name)) << e.name;
        EXPECT_EQ(TBitmapCatalogue::SizeOf(e.name), e.size) << e.name;
        // SizeOf tells the registered size, Get the size of the pixmap really made; both have to
        // agree with the table.
        EXPECT_EQ(TBitmapCatalogue::Get(e.name).size(), e.size) << e.name;
    }
}

TEST(BitmapSizes, EveryRegisteredPicturePaintsAtItsRegisteredSize)
{
    RegisterAll();
    // Walks the whole catalogue, so it also covers names that are not in the table.
    for (const QString& name : TBitmapCatalogue::Names())
        EXPECT_EQ(TBitmapCatalogue::Get(name).size(), TBitmapCatalogue::SizeOf(name)) << name.toStdString();
}

TEST(BitmapSizes, ThumbPicturesDifferByStyle)
{
    RegisterAll();
    // Compared as QImage, whose inequality looks at the pixels rather than at the identity of the
    // pixmap.
    const QImage gray = TBitmapCatalogue::Get("HTHUMB").toImage();
    for (const char* other : {"THUMB_RED", "THUMB_GREEN", "THUMB_DISABLED"})
        EXPECT_NE(TBitmapCatalogue::Get(other).toImage(), gray) << other;
}
