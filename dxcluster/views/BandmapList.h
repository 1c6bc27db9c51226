// The labels the band map draws beside its scale and in its box of latest
// spots: one record per drawn label, with where it was drawn so a click can
// find it again. Main thread only.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TBandmapSpot {
public:
    uint16_t ID = 0;
    int32_t Frequency = 0; // Hz
    QString SpotInfo;      // the drawn text
    QRect SpotRect;        // the text's rectangle, for hit tests
    int32_t Y = 0;         // the row of the label's 100 Hz bin
    int32_t ToY = 0;       // the text row after stacking
    QColor Color = QColor(131, 219, 252);
};

// An owning list of labels.
class TBandmapList {
public:
    explicit TBandmapList(int Capacity = 0) { FItems.reserve(size_t(Capacity)); }

    int Count() const { return int(FItems.size()); }
    TBandmapSpot* GetItem(int Index) const { return FItems[size_t(Index)].get(); }
    void SetItem(int Index, std::unique_ptr<TBandmapSpot> Value) { FItems[size_t(Index)] = std::move(Value); }
    TBandmapSpot* operator[](int Index) const { return GetItem(Index); }
    // Returns the new index.
    int Add(std::unique_ptr<TBandmapSpot> Value);
    // Frees the item and returns its former index, -1 when absent.
    int Remove(const TBandmapSpot* Value);
    int IndexOf(const TBandmapSpot* Value) const;
    void Insert(int Index, std::unique_ptr<TBandmapSpot> Value);
    TBandmapSpot* First() const { return FItems.empty() ? nullptr : FItems.front().get(); }
    TBandmapSpot* Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }
    void Clear() { FItems.clear(); }

    // The first label whose rectangle holds the point; nullptr when none.
    const TBandmapSpot* At(const QPoint& P) const;

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<std::unique_ptr<TBandmapSpot>> FItems;
};
