#include "server/ServerSettings.h"

#include "server/SettingsServerApplication.h"
#include "shell/settings/SettingsAudioBuffers.h"
#include "shell/settings/SettingsAudioCodecs.h"
#include "shell/settings/SettingsAudioDevices.h"
#include "shell/settings/SettingsAudioServerPort.h"
#include "shell/settings/SettingsCOMPort.h"
#include "shell/settings/SettingsPTT.h"
#include "shell/settings/SettingsServer.h"
#include "shell/settings/SettingsUsers.h"

#include <QGroupBox>

TServerSettingsDlg::TServerSettingsDlg(const TSettingsModules& Modules, ISettingsDevices& Devices, QWidget* parent)
    : TSettingsDialogBase(Modules, Devices, parent)
{
    FrameServerApplication = new TSettingsServerApplicationFrame(this);
    ServerSide.Create(this);
    const TServerSidePages& s = ServerSide;
    const std::vector<TSettingsNode> tree{
        {"Application", 1, FrameServerApplication},
        {"Radio COM Port", 1, s.COMPort},
        {"Remote Server", 1, s.Server},
        {"Port", 2, s.Server},
        {"Users", 2, s.Users},
        {"Remote Audio Server", 1, s.AudioServerPort},
        {"Server Port", 2, s.AudioServerPort},
        {"Server PTT", 2, s.PTT},
        {"Server Devices", 2, s.AudioServerDevices},
        {"Server Codecs", 2, s.AudioServerCodecs},
        {"Server Audio Buffers", 2, s.AudioServerBuffers},
        {"WinKeyer", 1, nullptr, "FrameCW"},
        {"Devices", 1, nullptr, "FrameDVK"},
        {"DVK", 2, nullptr, "FrameDVK"},
        {"MMTTY", 2, nullptr, "FrameMMTTY"},
        {"IPC", 2, nullptr, "FrameIPC"},
    };
    BuildTree(tree, {FrameServerApplication, s.COMPort, s.Server, s.Users, s.AudioServerPort, s.PTT,
                     s.AudioServerDevices, s.AudioServerCodecs, s.AudioServerBuffers});
    FormCreate();
}

void TServerSettingsDlg::FormCreate()
{
    BeginLoading();
    FillInputDevices();
    FillOutputDevices();
    for (TSettingsPage* p : Pages())
        p->Fill(M);
    ChangedWinKey = ChangedCodec = false;
    EndLoading();
}

void TServerSettingsDlg::ApplyButtonClick(QStringList& Failures)
{
    FrameServerApplication->Apply(M);
    // The owner's cycle closes and reopens every device after OK.
    ServerSide.ApplyRadio(M, Devices, false, Failures);
    ServerSide.ApplyControlServer(M, Devices, false, Failures);
    ServerSide.ApplyAudioServer(M, Devices, false, Failures);
}
