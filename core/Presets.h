// Four presets of the radio's operating setup (CW, SSB, RTTY, digital),
// each one ready-made text of CAT commands captured from the engine's state
// and replayed in one piece. Owned by the CAT engine; the radio data module
// saves and loads them and keeps the texts in the settings file.
// Main thread only.
#pragma once

#include "core/FTCATEngineTypes.h"

#include <QString>
#include <array>

class TFTCATInterface;

class TPresets {
public:
    explicit TPresets(TFTCATInterface& engine);
    TPresets(const TPresets&) = delete;
    TPresets& operator=(const TPresets&) = delete;

    // An empty text means the preset is not set.
    QString GetPreset(TPresetMode Index) const;
    void SetPreset(TPresetMode Index, const QString& Value);

    QString PresetsCW() const { return GetPreset(TPresetMode::pmCW); }
    QString PresetsSSB() const { return GetPreset(TPresetMode::pmSSB); }
    QString PresetsRTTY() const { return GetPreset(TPresetMode::pmRTTY); }
    QString PresetsJT65() const { return GetPreset(TPresetMode::pmJT65); }
    void SetPresetsCW(const QString& Value) { SetPreset(TPresetMode::pmCW, Value); }
    void SetPresetsSSB(const QString& Value) { SetPreset(TPresetMode::pmSSB, Value); }
    void SetPresetsRTTY(const QString& Value) { SetPreset(TPresetMode::pmRTTY, Value); }
    void SetPresetsJT65(const QString& Value) { SetPreset(TPresetMode::pmJT65, Value); }

    // Captures the current state; nothing is sent.
    void SavePresets(TPresetMode APresetMode);
    // Sends a stored preset as one text; an empty one sends nothing.
    void LoadPresets(TPresetMode APresetMode);

private:
    TFTCATInterface& FFTCATInterface;
    std::array<QString, EnumCount(TPresetMode::pmJT65)> FPresets;
};
