/*
 * Keeps spot records in a queue that owns them, in one of two ways chosen at construction. A band
 * map holds one record for a call and band, found through a hash index of plain pointers; the
 * other kind may hold several. Records enter through InsertNewSpot, which ends in EnforceCap when
 * it takes one, and whichever way a record leaves, the index is corrected with it. The record
 * pushed out last waits in FSpare for NewRecord to hand it out again.
 */
#include "dxcluster/DXSpotList.h"

#include <algorithm>
#include <cmath>

TSpotList::TSpotList(bool AIsBandmap, TSortOrder ASortOrder) : FIsBandmap(AIsBandmap), FSortOrder(ASortOrder)
{
}

void TSpotList::SetSortOrder(TSortOrder Value)
{
    FSortOrder = Value;
    SortSpots();
}

qsizetype TSpotList::IndexOf(const TSpot* ASpot) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == ASpot)
            return qsizetype(i);
    return -1;
}

void TSpotList::Forget(const TSpot& ASpot)
{
    if (!FIsBandmap)
        return;
    // The entry may already name another record of the same call and band, and then it must stay.
    const auto it = FByCallAndBand.find(BandKey(ASpot));
    if (it != FByCallAndBand.end() && it->second == &ASpot)
        FByCallAndBand.erase(it);
}

void TSpotList::Adopt(qsizetype Index, std::unique_ptr<TSpot> ASpot)
{
    if (FIsBandmap)
        FByCallAndBand[BandKey(*ASpot)] = ASpot.get();
    FItems.insert(FItems.begin() + Index, std::move(ASpot));
}

std::unique_ptr<TSpot> TSpotList::Take(qsizetype Index)
{
    // The index entry goes first, while the record can still supply its key.
    Forget(*FItems[size_t(Index)]);
    std::unique_ptr<TSpot> taken = std::move(FItems[size_t(Index)]);
    FItems.erase(FItems.begin() + Index);
    return taken;
}

void TSpotList::Delete(qsizetype Index) { Take(Index); }

std::unique_ptr<TSpot> TSpotList::NewRecord()
{
    // The move leaves FSpare null, so the record is handed out once and the next call allocates.
    if (FSpare)
        return std::move(FSpare);
    return std::make_unique<TSpot>();
}

void TSpotList::Clear()
{
    FItems.clear();
    FSpare.reset();
    FByCallAndBand.clear();
}

int64_t TSpotList::MinutesFromNow(TDateTime ATimeStamp)
{
    // Through whole milliseconds: the day fractions of two stamps differ by
    // a little less than the minutes they stand for.
    return std::llround(std::fabs(UTCNow() - ATimeStamp) * 86400000.0) / 60000;
}

bool TSpotList::Expired(const TSpot& ASpot) const
{
    // Whole minutes: with a lifetime of 15 a record of 15 min 59 s stays and one of 16 min goes. A
    // stamp as far ahead of now counts as expired too.
    return FSpotLifetime > 0 && MinutesFromNow(ASpot.TimeStamp) > FSpotLifetime;
}

void TSpotList::EnforceCap()
{
    while (FItems.size() > size_t(kMaxSpots)) {
        size_t victim = 0;
        // The search goes by list order from the front, passing over the station's own spots.
        while (victim < FItems.size() && FItems[victim]->IsMySpot)
            ++victim;
        if (victim == FItems.size())
            victim = 0; // only own spots left: the oldest of them
        FSpare = Take(qsizetype(victim));
    }
}

bool TSpotList::InsertNewSpot(std::unique_ptr<TSpot>& NewSpot, bool AddOnTop)
{
    // A refused record stays in NewSpot; one taken leaves it null.
    if (!NewSpot || Expired(*NewSpot))
        return false;
    if (!FIsBandmap && AddOnTop) {
        Adopt(Count(), std::move(NewSpot));
        EnforceCap();
        return true;
    }
    if (FIsBandmap) {
        // One probe finds the call's record on the band or makes its entry.
        const auto [it, fresh] = FByCallAndBand.try_emplace(BandKey(*NewSpot), NewSpot.get());
        if (!fresh) {
            TSpot* old = it->second;
            // An equal time refuses as well, so a repeated line changes nothing.
            if (old->TimeStamp >= NewSpot->TimeStamp)
                return false;
            const qsizetype at = IndexOf(old);
            // The old record becomes the spare, and its index entry is redirected below instead of
            // erased and made again.
            FSpare = std::move(FItems[size_t(at)]);
            FItems.erase(FItems.begin() + at);
            it->second = NewSpot.get();
        }
        FItems.push_back(std::move(NewSpot));
        EnforceCap();
        return true;
    }
    // A reply spot: a duplicate anywhere refuses it (the list may have
    // newer live spots at its end); otherwise the first newer record from
    // the end mirrors its index into the place taken (the front when the
    // last record is newer).
    for (qsizetype i = Count() - 1; i >= 0; --i) {
        const TSpot& s = Item(i);
        if (s.Call() == NewSpot->Call() && s.Band == NewSpot->Band && s.TimeStamp == NewSpot->TimeStamp
            && s.Spotter() == NewSpot->Spotter())
            return false;
    }
    qsizetype at = Count();
    for (qsizetype i = Count() - 1; i >= 0; --i)
        if (Item(i).TimeStamp > NewSpot->TimeStamp) {
            at = Count() - 1 - i;
            break;
        }
    Adopt(at, std::move(NewSpot));
    EnforceCap();
    return true;
}

void TSpotList::CleanExpiredSpots()
{
    if (FSpotLifetime == 0)
        return;
    // Backwards, so a deletion does not shift the records still to be looked at.
    for (qsizetype i = Count() - 1; i >= 0; --i)
        if (Expired(Item(i)))
            Delete(i);
}

void TSpotList::RemoveSpot(uint16_t AID)
{
    if (AID == 0)
        return;
    for (qsizetype i = Count() - 1; i >= 0; --i)
        if (Item(i).ID == AID) {
            Delete(i);
            return;
        }
}

void TSpotList::SortSpots()
{
    auto byCall = [](const std::unique_ptr<TSpot>& a, const std::unique_ptr<TSpot>& b) {
        return a->Call().compare(b->Call(), Qt::CaseInsensitive) < 0;
    };
    auto byFrequency = [](const std::unique_ptr<TSpot>& a, const std::unique_ptr<TSpot>& b) {
        return a->FrequencyA < b->FrequencyA;
    };
    auto byTime = [](const std::unique_ptr<TSpot>& a, const std::unique_ptr<TSpot>& b) {
        return a->TimeStamp < b->TimeStamp;
    };
    // Stable sorts keep records with equal keys in the order they had.
    switch (FSortOrder) {
    case TSortOrder::soCallsign: std::stable_sort(FItems.begin(), FItems.end(), byCall); break;
    case TSortOrder::soFrequency: std::stable_sort(FItems.begin(), FItems.end(), byFrequency); break;
    case TSortOrder::soTimestamp: std::stable_sort(FItems.begin(), FItems.end(), byTime); break;
    }
}
