// Where each model keeps the microphone and processor equaliser items and
// the TX bandwidth in its menu, and the reads and writes of those items for
// the TX audio window. Owned by the CAT engine; the radio's answers come
// back through TMenuSettings and OnMenuSettings. Main thread only.
#pragma once

#include "core/FTCATTypes.h"

#include <QString>
#include <cstdint>

class TFTCATInterface;

class TMicrophoneEqualizer {
public:
    // The eighteen equaliser items, meqMicLowF..meqProcHighQ.
    static constexpr int32_t EqualizerItems = 18;

    explicit TMicrophoneEqualizer(TFTCATInterface& engine);
    TMicrophoneEqualizer(const TMicrophoneEqualizer&) = delete;
    TMicrophoneEqualizer& operator=(const TMicrophoneEqualizer&) = delete;

    // meqNone for a menu number that holds no equaliser item on this model.
    TMicEQ GetMicEQType(int32_t MenuNo) const;
    // -1 when the item has no menu on this model.
    int32_t GetMenuNo(TMicEQ MicEqType) const;

    void RequestMenuSettings();
    void SaveBandwidthToMenu(int32_t Value);
    void SaveToMenu(TMicEQ MicEqType, int32_t Value);

    // "-" for a negative value, "+" otherwise, then at least two digits.
    static QString SignedTwoDigits(int32_t Value);

private:
    TFTCATInterface& FFTCATInterface;
};
