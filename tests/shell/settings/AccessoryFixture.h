// The station modules plus the cluster, keyer, RTTY, logbook and voice
// keyer modules, on a settings file of their own.
#pragma once

#include "accessories/DataModuleCW.h"
#include "accessories/DataModuleDVK.h"
#include "accessories/DataModuleFlexControl.h"
#include "accessories/DataModuleMessages.h"
#include "accessories/DataModulePlayback.h"
#include "accessories/DataModuleRTTY.h"
#include "logforms/DataModuleLog.h"
#include "logbook/LogInterface.h"
#include "tests/shell/settings/SettingsFixture.h"

#include <QDir>
#include <QFileInfo>

namespace settingstest {

// Puts the accessory modules on one settings file, so a test can stand in for a program restart by
// building a second set on the same path. The constructor gives fake serial ports to the keyer,
// voice keyer and knob modules, reads their settings, then fills M with the pointers the settings
// pages take in Fill and Apply. Those pointers lead into this object, so M must not be used after
// the set is gone. Values set on a module reach the file through WriteAll.
class AccessorySet : public ModuleSet {
public:
    explicit AccessorySet(const QString& IniPath)
        : ModuleSet(IniPath), CW(std::make_unique<testsupport::FakeComPort>()),
          DVK(std::make_unique<testsupport::FakeComPort>()), Messages(FT2K.FTCATInterface()),
          FlexControl(FT2K.FTCATInterface(), std::make_unique<testsupport::FakeComPort>()),
          Playback(FT2K.FTCATInterface())
    {
        // Kept beside the test's own settings file, so the list stays in the same temporary
        // folder.
        DX.WantedListFile = QFileInfo(IniPath).absoluteDir().filePath(QStringLiteral("wanted.dat"));
        CW.IniRead();
        RTTY.IniRead();
        Log.IniRead();
        DVK.IniRead();
        Messages.IniRead();
        FlexControl.IniRead();
        Playback.IniRead();
        M.DX = &DX;
        M.Log = Log.LogInterface();
        M.CW = &CW;
        M.RTTY = &RTTY;
        M.LoTW = &Log.LogInterface()->LoTWInterface();
        M.QRZ = &Log.QRZInterface();
        M.DVK = &DVK;
        M.Messages = &Messages;
        M.FlexControl = &FlexControl;
        M.Playback = &Playback;
    }

    void WriteAll()
    {
        CW.IniWrite();
        RTTY.IniWrite();
        Log.IniWrite();
        DVK.IniWrite();
        Messages.IniWrite();
        FlexControl.IniWrite();
        Playback.IniWrite();
        ModuleSet::WriteAll();
    }

    TDMCW CW;
    TDMRTTY RTTY;
    TDMLog Log;
    TDMDVK DVK;
    TDMMessages Messages;
    TDMFlexControl FlexControl;
    TDMPlayback Playback;
};

} // namespace settingstest
