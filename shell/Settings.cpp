#include "shell/Settings.h"

#include "core/DataModuleIni.h"
#include "shell/settings/SettingsAudioBuffers.h"
#include "shell/settings/SettingsAudioClientGeneral.h"
#include "shell/settings/SettingsAudioCodecs.h"
#include "shell/settings/SettingsAudioDevices.h"
#include "shell/settings/SettingsAudioServerPort.h"
#include "shell/settings/SettingsCOMPort.h"
#include "shell/settings/SettingsClient.h"
#include "shell/settings/SettingsGeneral.h"
#include "shell/settings/SettingsPTT.h"
#include "shell/settings/SettingsServer.h"
#include "shell/settings/SettingsUserInterface.h"
#include "shell/settings/SettingsUsers.h"

TSettingsDlg::TSettingsDlg(const TSettingsModules& Modules, ISettingsDevices& Devices, QWidget* parent)
    : TSettingsDialogBase(Modules, Devices, parent)
{
    FrameGeneral = new TSettingsGeneralFrame(this);
    FrameUserInterface = new TSettingsUserInterfaceFrame(this);
    ServerSide.Create(this);
    FrameClient = new TSettingsClientFrame(this);
    FrameAudioClientGeneral = new TSettingsAudioClientGeneralFrame(this);
    FrameAudioClientDevices = new TSettingsAudioClientDevicesFrame(this);
    FrameAudioClientCodecs = new TSettingsAudioClientCodecsFrame(this);
    FrameAudioClientBuffers = new TSettingsAudioBuffersFrame(TSettingsAudioBuffersFrame::TSide::Client, this);
    FrameAudioClientBuffers->setObjectName(QStringLiteral("FrameAudioClientBuffers"));
    const TServerSidePages& s = ServerSide;

    // Pages still to come show a plain page under their node.
    const std::vector<TSettingsNode> tree{
        {"General", 1, FrameGeneral},
        {"User Interface", 1, FrameUserInterface},
        {"Radio COM Port", 1, s.COMPort},
        {"DX Cluster", 1, nullptr, "FrameDXCluster"},
        {"DX Cluster", 2, nullptr, "FrameDXCluster"},
        {"DX Cluster Options", 2, nullptr, "FrameFilter"},
        {"DX Spots Options", 2, nullptr, "FrameDXSpots"},
        {"Wanted DX Spots", 2, nullptr, "FrameWantedSpots"},
        {"Band Map", 2, nullptr, "FrameBandmap"},
        {"Band Plan", 2, nullptr, "FrameBandplan"},
        {"CW", 1, nullptr, "FrameCW"},
        {"WinKeyer", 2, nullptr, "FrameCW"},
        {"CW Sidetone", 2, nullptr, "FrameSidetone"},
        {"CW Messages I", 2, nullptr, "FrameCWMessages1"},
        {"CW Messages II", 2, nullptr, "FrameCWMessages2"},
        {"RTTY", 1, nullptr, "FrameMMTTY"},
        {"MMTTY Engine", 2, nullptr, "FrameMMTTY"},
        {"RTTY Messages", 2, nullptr, "FrameFSKMessages"},
        {"Log Book", 1, nullptr, "FrameLogLoTW"},
        {"LoTW", 2, nullptr, "FrameLogLoTW"},
        {"QRZ.com", 2, nullptr, "FrameLogQRZ"},
        {"Devices", 1, nullptr, "FrameDVK"},
        {"microHAM DVK", 2, nullptr, "FrameDVK"},
        {"FlexControl", 2, nullptr, "FrameFlexControl"},
        {"IPC", 2, nullptr, "FrameIPC"},
        {"Rotator Presets", 2, nullptr, "FrameRotator"},
        {"Playback Channels", 1, nullptr, "FramePlayback"},
        {"Client", 1, FrameClient},
        {"Remote Connections", 2, FrameClient},
        {"Remote Audio Client", 2, FrameAudioClientGeneral},
        {"Client General", 3, FrameAudioClientGeneral},
        {"Client Devices", 3, FrameAudioClientDevices},
        {"Client Codecs", 3, FrameAudioClientCodecs},
        {"Client Audio Buffers", 3, FrameAudioClientBuffers},
        {"Server", 1, s.Server},
        {"Port", 2, s.Server},
        {"Users", 2, s.Users},
        {"Remote Audio Server", 2, s.AudioServerPort},
        {"Server Port", 3, s.AudioServerPort},
        {"Server PTT", 3, s.PTT},
        {"Server Devices", 3, s.AudioServerDevices},
        {"Server Codecs", 3, s.AudioServerCodecs},
        {"Server Audio Buffers", 3, s.AudioServerBuffers},
    };
    // Fill and apply order.
    BuildTree(tree, {FrameGeneral, FrameUserInterface, s.COMPort, s.Server, s.Users, FrameClient, s.AudioServerPort,
                     s.PTT, s.AudioServerDevices, s.AudioServerCodecs, s.AudioServerBuffers, FrameAudioClientGeneral,
                     FrameAudioClientDevices, FrameAudioClientCodecs, FrameAudioClientBuffers});
    FormCreate();
}

void TSettingsDlg::FormCreate()
{
    BeginLoading();
    FillInputDevices();
    FillOutputDevices();
    FrameAudioClientCodecs->OnCodecChange = [this] {
        if (!SettingsLoading())
            ChangedCodec = true;
    };
    for (TSettingsPage* p : Pages())
        p->Fill(M);
    ChangedApplicationType = ChangedSidetone = ChangedDXCluster = ChangedWinKey = ChangedCodec = false;
    FrameGeneralAppTypeRadioGroupClick();
    EndLoading();
}

void TSettingsDlg::FrameGeneralAppTypeRadioGroupClick()
{
    FrameGeneral->AppTypeRadioGroupClick();
    // The keyer page keeps the enabling of the role the dialog opened with;
    // it is not here yet.
}

std::optional<TPageError> TSettingsDlg::CrossCheck() const
{
    // The role chosen on the general page: 1 is "Local and as Remote Server";
    // a program in the server role shows 0 and stays there.
    const int role = FrameGeneral->RoleIndex();
    const bool server = role == 1 || (role == 0 && M.Ini->Application.ApplicationType == TApplicationType::isRemoteServer);
    return ServerSide.Clash(server);
}

void TSettingsDlg::ApplyButtonClick(QStringList& Failures)
{
    FrameGeneral->Apply(M);
    ChangedApplicationType = FrameGeneral->RoleChanged();
    // After a role change the restart opens what the new role uses.
    const bool reopen = !ChangedApplicationType;
    FrameUserInterface->Apply(M);
    ServerSide.ApplyRadio(M, Devices, reopen, Failures);
    ServerSide.ApplyControlServer(M, Devices, reopen, Failures);
    FrameClient->Apply(M);
    ServerSide.ApplyAudioServer(M, Devices, reopen, Failures);
    FrameAudioClientGeneral->Apply(M);
    FrameAudioClientDevices->Apply(M);
    FrameAudioClientCodecs->Apply(M);
    FrameAudioClientBuffers->Apply(M);
}
