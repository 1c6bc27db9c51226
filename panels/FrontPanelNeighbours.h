// What the front panel uses of the main window's band map and logging panel.
// Both belong to later parts of the program; the front panel only feeds them
// the radio's band, frequencies, mode, lock and split, and tunes a VFO when
// the operator picks a frequency on the band map. The panel holds them as
// optional references (null: nothing to feed) and never owns them.
#pragma once

#include "core/FTCATTypes.h"
#include "core/RCTypes.h"

#include <cstdint>

namespace panels {

// The band map control.
class IBandmap {
public:
    virtual ~IBandmap() = default;

    // bdAll is ignored; another band becomes the shown segment.
    virtual void SetBandA(TBand value) = 0;
    virtual void SetBandB(TBand value) = 0;
    // Hz; an equal value is ignored.
    virtual void SetFrequencyA(int32_t value) = 0;
    virtual void SetFrequencyB(int32_t value) = 0;
    virtual void SetLock(bool value) = 0;
    virtual void SetSplit(bool value) = 0;
    // Redraws the map; called after a band key changed the radio's band.
    virtual void Changed() = 0;

    // The operator picked a frequency for VFO A or B.
    TFrequencyChangeEvent OnFrequencyChange;
    // The map wants both VFO frequencies again (its user-is-tuning timer ran out).
    TNotifyEvent OnFrequencyRequest;
};

// The QSO entry panel.
class ILogPanel {
public:
    virtual ~ILogPanel() = default;

    // Hz, stored without side effects.
    virtual void SetFrequencyA(int32_t value) = 0;
    virtual void SetFrequencyB(int32_t value) = 0;
    virtual void SetBandA(TBand value) = 0;
    virtual void SetBandB(TBand value) = 0;
    virtual void SetMode(TMode value) = 0;
};

} // namespace panels
