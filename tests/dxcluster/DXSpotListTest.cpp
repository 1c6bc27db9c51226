/*
 * Tests how a spot list accepts, orders, expires and removes records under a manual clock. The
 * same class serves as a plain list that keeps duplicates and as a bandmap that holds one record
 * per call and band. Insertion takes over the caller's pointer on success and leaves it alone on
 * refusal. Its second argument separates live spots, which are appended, from replies, which are
 * placed by time.
 */
#include "dxcluster/DXSpotList.h"

#include "tests/support/ManualClock.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2026, 12, 12), QTime(12, 0), Qt::UTC);

// A negative age gives a time in the future. The frequency is left unset, so tests that sort by it
// must fill it in themselves.
std::unique_ptr<TSpot> Spot(const char* call, TBand band, int minutesAgo, const char* spotter = "QX1AA",
                            uint16_t id = 0)
{
    auto s = std::make_unique<TSpot>();
    s->SetCall(call);
    s->Band = band;
    s->SetSpotter(spotter);
    s->TimeStamp = EncodeDateTime(kNow.addSecs(-60 * minutesAgo));
    s->ID = id;
    return s;
}

QStringList Calls(const TSpotList& list)
{
    QStringList out;
    for (const auto& s : list)
        out << s->Call();
    return out;
}

} // namespace

TEST(SpotList, LiveSpotsAreAppendedWithDuplicates)
{
    testsupport::ManualClock clock(kNow);
    TSpotList dx;
    dx.SetSpotLifetime(120);
    for (int i = 0; i < 2; ++i) {
        auto s = Spot("QY2BB", TBand::bd20, 5);
        EXPECT_TRUE(dx.InsertNewSpot(s, true));
        EXPECT_EQ(s, nullptr) << "the list owns it";
    }
    EXPECT_EQ(dx.Count(), 2);
}

TEST(SpotList, BandmapKeepsTheNewestPerCallAndBand)
{
    testsupport::ManualClock clock(kNow);
    TSpotList map(true, TSortOrder::soFrequency);
    map.SetSpotLifetime(60);
    auto first = Spot("QY2BB", TBand::bd20, 10);
    ASSERT_TRUE(map.InsertNewSpot(first, true));
    auto same = Spot("QY2BB", TBand::bd20, 10);
    EXPECT_FALSE(map.InsertNewSpot(same, true)) << "not newer: refused";
    ASSERT_NE(same, nullptr) << "a refused record stays with the caller";
    auto older = Spot("QY2BB", TBand::bd20, 20);
    EXPECT_FALSE(map.InsertNewSpot(older, true));
    auto other = Spot("QY2BB", TBand::bd40, 10);
    EXPECT_TRUE(map.InsertNewSpot(other, true));
    auto newer = Spot("QY2BB", TBand::bd20, 1, "QX9ZZ");
    EXPECT_TRUE(map.InsertNewSpot(newer, true));
    ASSERT_EQ(map.Count(), 2);
    // The replaced 20 m record stood first. Its successor is not put in its place but comes after
    // the 40 m one.
    EXPECT_EQ(map.Item(0).Band, TBand::bd40);
    EXPECT_EQ(map.Item(1).Spotter(), "QX9ZZ");
    map.RemoveSpot(0);
    // Delete() takes a position, unlike RemoveSpot(), which takes a record number. Position 1 was
    // the 20 m record, so a spot 30 minutes old is accepted for it again.
    map.Delete(1);
    auto again = Spot("QY2BB", TBand::bd20, 30);
    EXPECT_TRUE(map.InsertNewSpot(again, true)) << "the deleted record no longer blocks";
}

TEST(SpotList, ReplySpotsByTimeWithTheDuplicateTest)
{
    testsupport::ManualClock clock(kNow);
    TSpotList dx;
    dx.SetSpotLifetime(120);
    auto a = Spot("QA1A", TBand::bd20, 30);
    auto b = Spot("QB1B", TBand::bd20, 20);
    ASSERT_TRUE(dx.InsertNewSpot(a, true));
    ASSERT_TRUE(dx.InsertNewSpot(b, true));
    // Replies come newest first; each older one goes in front.
    auto r1 = Spot("QR1R", TBand::bd20, 40);
    // 40 minutes old, thus older than both records, so it goes to the front.
    EXPECT_TRUE(dx.InsertNewSpot(r1, false));
    EXPECT_EQ(Calls(dx), (QStringList{"QR1R", "QA1A", "QB1B"}));
    // Same call, time and spotter make a duplicate; changing only the spotter, as below, makes it
    // a different record.
    auto dup = Spot("QB1B", TBand::bd20, 20);
    EXPECT_FALSE(dx.InsertNewSpot(dup, false));
    auto otherSpotter = Spot("QB1B", TBand::bd20, 20, "QX2XX");
    EXPECT_TRUE(dx.InsertNewSpot(otherSpotter, false));
    EXPECT_EQ(Calls(dx).last(), "QB1B");
    EXPECT_EQ(dx.Count(), 4);
    auto newest = Spot("QN1N", TBand::bd20, 1);
    EXPECT_TRUE(dx.InsertNewSpot(newest, false));
    EXPECT_EQ(Calls(dx).last(), "QN1N") << "nothing newer: appended";
}

TEST(SpotList, LifetimeInWholeMinutesEitherWay)
{
    testsupport::ManualClock clock(kNow);
    TSpotList dx;
    dx.SetSpotLifetime(60);
    // The limit is inclusive and works in both directions: with a lifetime of 60, a spot dated 60
    // minutes ahead is accepted and one 61 minutes ahead refused.
    for (int minutes : {60, -60, 0})
    {
        auto s = Spot("QY2BB", TBand::bd20, minutes);
        EXPECT_TRUE(dx.InsertNewSpot(s, true)) << minutes;
    }
    for (int minutes : {61, -61, 60 * 24})
    {
        auto s = Spot("QY2BB", TBand::bd20, minutes);
        EXPECT_FALSE(dx.InsertNewSpot(s, true)) << minutes;
    }
    clock.Advance(30 * 1000); // 60.5 minutes: still 60 whole ones
    dx.CleanExpiredSpots();
    EXPECT_EQ(dx.Count(), 3);
    // 61 seconds in total now. The record that began at 60 minutes is past 61 and goes; the one
    // dated ahead is still within 59 minutes, the third about one minute old.
    clock.Advance(31 * 1000);
    dx.CleanExpiredSpots();
    EXPECT_EQ(dx.Count(), 2);
    dx.SetSpotLifetime(0);
    // The LL suffix is needed: 30 days are 2592000000 ms, more than a 32-bit int can hold.
    clock.Advance(1000LL * 3600 * 24 * 30);
    dx.CleanExpiredSpots();
    EXPECT_EQ(dx.Count(), 2) << "lifetime 0 keeps records";
}

TEST(SpotList, CapDropsTheOldestThatIsNotOwn)
{
    testsupport::ManualClock clock(kNow);
    for (bool bandmap : {false, true}) {
        TSpotList list(bandmap);
        list.SetSpotLifetime(0);
        auto own = Spot("QM0WN", TBand::bd20, 0);
        own->IsMySpot = true;
        ASSERT_TRUE(list.InsertNewSpot(own, true));
        // Together with the own spot this makes kMaxSpots + 11 insertions, so eleven must go. The
        // own spot is the oldest but is spared; IDs 1 to 11 are dropped and 12 follows it.
        for (int i = 0; i < TSpotList::kMaxSpots + 10; ++i) {
            auto s = Spot("QY2BB", TBand::bd20, 0);
            // Distinct calls keep the bandmap pass from merging the records, which would never
            // reach the cap.
            s->SetCall(QStringLiteral("QY%1").arg(i));
            s->ID = uint16_t(i + 1);
            ASSERT_TRUE(list.InsertNewSpot(s, true));
        }
        EXPECT_EQ(list.Count(), TSpotList::kMaxSpots);
        EXPECT_EQ(list.Item(0).Call(), "QM0WN");
        EXPECT_EQ(list.Item(1).ID, 12) << "the eleven oldest others went";
        EXPECT_EQ(list.Last().ID, TSpotList::kMaxSpots + 10);
    }
}

TEST(SpotList, RemoveAndSort)
{
    testsupport::ManualClock clock(kNow);
    TSpotList dx;
    // The third value is both record number and age in minutes, so QA1A at 2 minutes is the oldest
    // when sorted by time.
    for (auto [call, khz, id] : {std::tuple{"qc1c", 7000, 1}, {"QA1A", 14000, 2}, {"QB1B", 3500, 1}}) {
        auto s = Spot(call, TBand::bd20, id);
        s->FrequencyA = khz * 1000;
        s->ID = uint16_t(id);
        ASSERT_TRUE(dx.InsertNewSpot(s, true));
    }
    // No record has the number 0, so nothing is removed.
    dx.RemoveSpot(0);
    EXPECT_EQ(dx.Count(), 3);
    dx.RemoveSpot(1);
    EXPECT_EQ(Calls(dx), (QStringList{"qc1c", "QA1A"})) << "the last record with the number goes";
    auto b = Spot("QB1B", TBand::bd20, 0);
    // 3500 kHz in Hz, the same unit as the records made in the loop.
    b->FrequencyA = 3500000;
    dx.InsertNewSpot(b, true);
    dx.SetSortOrder(TSortOrder::soCallsign);
    EXPECT_EQ(Calls(dx), (QStringList{"QA1A", "QB1B", "qc1c"}));
    dx.SetSortOrder(TSortOrder::soFrequency);
    EXPECT_EQ(Calls(dx), (QStringList{"QB1B", "qc1c", "QA1A"}));
    dx.SetSortOrder(TSortOrder::soTimestamp);
    EXPECT_EQ(Calls(dx), (QStringList{"QA1A", "qc1c", "QB1B"}));
}
