// The real modules on a settings file of their own, as the pages see them.
#pragma once

#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "dxcluster/DataModuleDXCluster.h"
#include "remote/DMAudioClient.h"
#include "remote/DMAudioServer.h"
#include "remote/DMClient.h"
#include "remote/DMServer.h"
#include "shell/settings/SettingsClient.h"
#include "shell/settings/SettingsPage.h"
#include "tests/support/FakeComPort.h"

#include <QFile>
#include <memory>

namespace settingstest {

// Builds the real data modules on one settings file, with fake serial ports, and offers them to
// the pages through M. The constructor opens the file and reads every module from it; WriteAll
// writes them back. A second set made on the same path afterwards shows what was really stored,
// and FileLines gives the raw lines for comparison.
class ModuleSet {
public:
    explicit ModuleSet(const QString& IniPath)
        : FT2K(std::make_unique<testsupport::FakeComPort>()),
          AudioServer(std::make_unique<testsupport::FakeComPort>()), Bases(Client)
    {
        // Only Ini is given the path, so it is opened before any module reads.
        Ini.Open(IniPath);
        Ini.IniRead();
        FT2K.IniRead();
        DX.IniRead();
        Server.IniRead();
        Client.IniRead();
        AudioServer.IniRead();
        AudioClient.IniRead();
        // M points into this object and is valid only as long as the set lives.
        M.Ini = &Ini;
        M.FT2K = &FT2K;
        M.Spots = &DX.DXSpots;
        M.Server = &Server;
        M.RemoteBases = &Bases;
        M.AudioServer = &AudioServer;
        M.AudioClient = &AudioClient;
        // Fixed lists, so a combo box index means the same device on every machine: input 1 is
        // usb_headset.
        M.InputDevices = {{"builtin_mic", "Built-in Microphone"}, {"usb_headset", "USB Headset"}};
        M.OutputDevices = {{"builtin_speakers", "Built-in Speakers"}, {"usb_headset_out", "USB Headset"}};
    }

    void WriteAll()
    {
        FT2K.IniWrite();
        DX.IniWrite();
        Server.IniWrite();
        Client.IniWrite();
        AudioServer.IniWrite();
        AudioClient.IniWrite();
        Ini.IniWrite();
    }

    TDMIni Ini;
    TDMFT2K FT2K;
    TDMDX DX;
    TDMServer Server;
    TDMClient Client;
    TDMAudioServer AudioServer;
    TDMAudioClient AudioClient;
    // Made from Client, so it must stay declared after it: members are constructed in declaration
    // order.
    TDMClientRemoteBases Bases;
    TSettingsModules M;
};

inline QStringList FileLines(const QString& Path)
{
    QFile f(Path);
    f.open(QIODevice::ReadOnly);
    // A final newline yields an empty last entry, and a file that can't be opened yields a list of
    // one empty string.
    return QString::fromUtf8(f.readAll()).split(u'\n');
}

} // namespace settingstest
