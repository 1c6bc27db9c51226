/*
 * Saves a picture of the station and the server settings dialog at each node of their trees, as
 * numbered PNG files. DialogShots reads the settings from an ini file into a set of data modules,
 * collects pointers to them in one TSettingsModules and hands that to the two dialogs in turn.
 * SaveEveryNode then selects node after node and grabs the window. The modules are locals of
 * DialogShots and have to outlive the dialogs that point to them.
 */
#include "tests/tools/SettingsDialogShots.h"

#include "accessories/DataModuleCW.h"
#include "accessories/DataModuleRTTY.h"
#include "accessories/DataModuleDVK.h"
#include "accessories/DataModuleFlexControl.h"
#include "accessories/DataModuleMessages.h"
#include "accessories/DataModulePlayback.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "dxcluster/DataModuleDXCluster.h"
#include "logforms/DataModuleLog.h"
#include "logbook/LogInterface.h"
#include "platform/audio/WaveDeviceFactory.h"
#include "remote/DMAudioClient.h"
#include "remote/DMAudioServer.h"
#include "remote/DMClient.h"
#include "remote/DMServer.h"
#include "remote/IPC.h"
#include "server/ServerSettings.h"
#include "shell/Settings.h"
#include "shell/settings/SettingsClient.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTreeWidget>
#include <cstdio>

namespace {

// Records nothing, opens nothing: the dialogs are only looked at.
class NoDevices : public ISettingsDevices {
public:
    QString ReopenRadio() override { return {}; }
    QString ReopenControlServer() override { return {}; }
    void ClosePTT() override {}
    QString OpenPTT() override { return {}; }
    QString ReopenAudioServer() override { return {}; }
    QString WriteAll() override { return {}; }
};

// Returns how many pictures could not be saved; a failure does not stop the walk.
int SaveEveryNode(TSettingsDialogBase& Dialog, const QString& Dir, const QString& Prefix)
{
    Dialog.show();
    int failed = 0, n = 0;
    // Visits parents before their children. n goes up for failed nodes too, so a node's number
    // depends only on its place in the tree.
    QTreeWidgetItemIterator it(Dialog.TreeView1);
    for (; *it; ++it, ++n) {
        Dialog.TreeView1->setCurrentItem(*it);
        // Lets pending layout and paint events run, so that the grab shows the page just selected.
        QApplication::processEvents();
        QString name = (*it)->text(0);
        // A run of other characters becomes one underscore: "CW / RTTY" gives CW_RTTY. The number
        // in the file name keeps nodes with equal text apart.
        name.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
        const QString file = QStringLiteral("%1/%2_%3_%4.png").arg(Dir, Prefix).arg(n, 2, 10, QChar('0')).arg(name);
        if (!Dialog.grab().save(file)) {
            std::fprintf(stderr, "not saved: %s\n", qPrintable(file));
            ++failed;
        } else {
            std::printf("%s\n", qPrintable(file));
        }
    }
    Dialog.hide();
    return failed;
}

} // namespace

int DialogShots(const QString& Dir, const QString& IniPath)
{
    QDir().mkpath(Dir);
    TDMIni ini;
    // The ini file is opened and read before any module's IniRead below.
    ini.Open(IniPath);
    ini.IniRead();
    TDMFT2K ft2k;
    TDMDX dx;
    TDMServer server;
    TDMClient client;
    TDMAudioServer audioServer;
    TDMAudioClient audioClient;
    TDMCW cw;
    TDMRTTY rtty;
    TDMLog log;
    TDMDVK dvk;
    // These three take the interface of ft2k when they are built, so ft2k must be declared before
    // them; it is then also destroyed after them.
    TDMFlexControl knob(ft2k.FTCATInterface());
    TDMMessages messages(ft2k.FTCATInterface());
    TDMPlayback playback(ft2k.FTCATInterface());
    ft2k.SetIPCServer(std::make_unique<TIPCServer>());
    ft2k.IniRead();
    dx.IniRead();
    server.IniRead();
    client.IniRead();
    audioServer.IniRead();
    audioClient.IniRead();
    cw.IniRead();
    rtty.IniRead();
    log.IniRead();
    dvk.IniRead();
    knob.IniRead();
    messages.IniRead();
    playback.IniRead();
    TDMClientRemoteBases bases(client);
    TSettingsModules m;
    m.Ini = &ini;
    m.FT2K = &ft2k;
    m.Spots = &dx.DXSpots;
    m.Server = &server;
    m.RemoteBases = &bases;
    m.AudioServer = &audioServer;
    m.AudioClient = &audioClient;
    // The device lists come from the machine itself, so these pages can differ from one computer
    // to another.
    m.InputDevices = platform::WaveInDevices();
    m.OutputDevices = platform::WaveOutDevices();
    m.DX = &dx;
    m.Log = log.LogInterface();
    m.CW = &cw;
    m.RTTY = &rtty;
    m.LoTW = &log.LogInterface()->LoTWInterface();
    m.QRZ = &log.QRZInterface();
    m.DVK = &dvk;
    m.FlexControl = &knob;
    m.Messages = &messages;
    m.Playback = &playback;
    NoDevices devices;
    int failed = 0;
    {
        // The block ends this dialog before the server one is built on the same modules.
        TSettingsDlg station(m, devices);
        failed += SaveEveryNode(station, Dir, QStringLiteral("station"));
    }
    {
        TServerSettingsDlg serverDialog(m, devices);
        failed += SaveEveryNode(serverDialog, Dir, QStringLiteral("server"));
    }
    // The count is reduced to 1, since as a Unix exit status 256 failures would read as 0.
    return failed ? 1 : 0;
}
