// The small black panel of the front panel that shows the memory channel
// the radio reports: its number, frequency and mode. The front panel
// creates it, shows or hides it and hands it the engine's memory channel
// whenever the radio reports one. Main thread only.
#pragma once

#include "widgets/RCLabel.h"
#include "widgets/RCPanel.h"

#include <cstdint>

class TMemoryChannel;

namespace widgets {

// "14.025.000" for 14025000 Hz: a point before the last three digits and
// another six characters from the end; below 1 MHz the points lead
// (475000 -> ".475.000"). Empty for 0 or less.
QString MemoryFrequencyText(int32_t frequencyHz);

class TMemoryChannelPanel : public TRCPanel {
    Q_OBJECT
public:
    explicit TMemoryChannelPanel(QWidget* parent = nullptr);

    TMemoryChannel* MemoryChannel() const { return FMemoryChannel; }
    // Keeps the reference (not owned) and shows the channel's number,
    // frequency and mode; the same object again refreshes them. A null
    // channel is ignored.
    void SetMemoryChannel(TMemoryChannel* value);

    TRCLabel* ChannelNoLabe1;
    TRCLabel* ChannelNoLabel2;
    TRCLabel* FrequencyLabel1;
    TRCLabel* FrequencyLabel2;
    TRCLabel* ModeLabel1;
    TRCLabel* ModeLabel2;

private:
    TRCLabel* MakeLabel(const QString& text, int x, int y, bool bold);
    void SetValue(TRCLabel* label, const QString& text);

    TMemoryChannel* FMemoryChannel = nullptr;
};

} // namespace widgets
