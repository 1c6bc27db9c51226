// The settings module: holds the program's one settings file in memory for
// every data module (through Ini()), and owns the main window's layout keys:
// view mode, width, the docked tool windows, the rotator presets, the
// application module's role and dialog memories, and the address the
// country files are downloaded from. Created first in both
// programs, used on the main thread only.
#pragma once

#include "core/RCTypes.h"
#include "platform/core/IniFile.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

// The application module's values that live in this module's keys. They
// are kept here so the file can be read before the application module
// exists; the application module reads and sets them through DMIni().
struct TApplicationSettings {
    TApplicationType ApplicationType = TApplicationType::isLocal;
    QString LastSetting;  // last page of the settings dialog
    int32_t LastMenuNo = 0; // last radio menu shown by the menu editor
};

class TDMIni {
public:
    TDMIni();
    ~TDMIni();
    TDMIni(const TDMIni&) = delete;
    TDMIni& operator=(const TDMIni&) = delete;

    // Loads the whole file; a missing file gives an empty one. False when
    // the file exists but cannot be read: Ini() is then empty and refuses to
    // overwrite the file, so the user's settings are not replaced by
    // defaults.
    bool Open(const QString& Filename, QString* error = nullptr);
    // Drops the in-memory file; nothing is written.
    void Close();
    bool IsOpen() const { return FOpen; }
    // The one sentence for the operator when lines of the file were read as
    // Windows-1252 (the Windows version's encoding): which lines, never
    // their text. Empty when the file was all UTF-8.
    QString EncodingNote() const;

    // The in-memory settings file. Between Close and the next Open it is an
    // empty file without a name: reads give defaults and saving it fails.
    platform::TMemIniFile& Ini() { return *FIni; }
    const platform::TMemIniFile& Ini() const { return *FIni; }

    // Reads this module's keys; a missing or malformed value keeps the
    // default the key has (see the .cpp).
    void IniRead();
    // Writes this module's keys and then the whole file. False, with the
    // reason, when the file could not be written; the old file is then whole.
    bool IniWrite(QString* error = nullptr);
    // Writes the whole in-memory file to disk, as IniWrite.
    bool Update(QString* error = nullptr);
    // A program that runs beside another one on the same file (the server
    // program) saves only the keys it changed, over the file as it is on
    // disk then, so the other program's changes meanwhile stay; it never
    // writes the stored role, which is the other program's.
    bool MergeOnSave = false;

    TApplicationSettings Application;

    uint8_t CompactView = 1; // main window's view mode 0..2
    int32_t NormalWidth = 1440;

    TPanelPosition PositionMessages{0, true, true, 251, 122};
    TPanelPosition PositionCW{1, true, true, 251, 286};
    TPanelPosition PositionLog{2, true, true, 251, 352};
    TPanelPosition PositionRTTY{3, false, false, 251, 286};
    TPanelPosition PositionRCM{4, false, false, 251, 150};
    TPanelPosition PositionRotator{5, false, false, 251, 177};
    // Floating window: Height holds its top, Width its left edge.
    TPanelPosition PositionPlayBack{0, false, false, 0, 0};

    bool RotorPushAndHold = false;
    // Where Download Data Files fetches newer country files.
    QString DataFilesURL;
    // "name=direction", one per preset, as edited in the settings dialog.
    QStringList RotatorPresets;
    // "name (direction°)" per complete preset, for the rotator panel.
    QStringList RotatorPresetItems;
    // RotatorPresetItems from RotatorPresets (after the settings dialog).
    void BuildPresetItems();

private:

    std::unique_ptr<platform::TMemIniFile> FIni;
    bool FOpen = false;
};

// The program's settings module; only valid while one exists.
TDMIni& DMIni();
