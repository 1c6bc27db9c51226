// The engine's copy of the radio's numbered menu ("EX" command): reads one
// entry or the whole menu, writes entries, and applies the few menu values
// the engine itself depends on. Owned by the CAT engine; answers arrive from
// the decoder through SetMenuEntry and are announced by OnMenuSettings.
// Main thread only.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

class TFTCATInterface;

class TMenuSettings {
public:
    static constexpr int32_t MenuCount = 177;
    static constexpr int MaxEntryLength = 13;
    // Read requests per command of GetAllMenuEntries.
    static constexpr int32_t ReadsPerCommand = 5;

    // "EX" and the menu number as three digits: a read request, or with a
    // value after it a write.
    static QString MenuCommand(int32_t menuNo);

    explicit TMenuSettings(TFTCATInterface& engine);
    TMenuSettings(const TMenuSettings&) = delete;
    TMenuSettings& operator=(const TMenuSettings&) = delete;

    // Empty for an index outside 1..177.
    QString GetMenuEntry(int32_t Index) const;
    // Radio report (or offline user change): stores, announces and applies;
    // user change while connected: sends the write, unless the value holds a
    // ";". Index outside 1..177 or an empty value is ignored.
    void SetMenuEntry(int32_t Index, const QString& Value);
    void GetMenu(int32_t MenuNo);
    void GetAllMenuEntries();

private:
    void ApplyMenuEntry(int32_t Index, const QString& Value);

    TFTCATInterface& FFTCATInterface;
    std::array<QString, MenuCount> FMenuEntries;
};
