// The station program's objects in their creation order: the settings
// module, the radio module, the application module (which loads the
// settings file), and last the main window, whose FormCreate starts the
// modules. They go in the reverse order, the window first, so nothing of
// the window outlives the modules it is bound to. The modules of later
// parts of the program join the order with their own code.
#pragma once

#include <memory>

class TCallbackForm;
class TDM;
class TDMAudioClient;
class TDMAudioServer;
class TDMClient;
class TDMCW;
class TDMRTTY;
class TDMFlexControl;
class TDMMessages;
class TDMPlayback;
class TCWModuleSidetone;
class TRTTYMessageTarget;
class TDVKMessageTarget;
class TDMDVK;
class TDMFT2K;
class TDMIni;
class TDMServer;
class TDMDX;
class TDMLog;
class TMainForm;
class TRemoteClientRCM;
class TModuleSettingsDevices;
class TDMClientRemoteBases;

class TProgram {
public:
    TProgram();
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    TMainForm& MainForm() { return *FMainForm; }

private:
    std::unique_ptr<TDMIni> FDMIni;
    std::unique_ptr<TDMFT2K> FDMFT2K;
    std::unique_ptr<TDMAudioServer> FDMAudioServer;
    std::unique_ptr<TDMAudioClient> FDMAudioClient;
    std::unique_ptr<TDMClient> FDMClient;
    std::unique_ptr<TDMServer> FDMServer;
    std::unique_ptr<TDM> FDM;
    std::unique_ptr<TDMDX> FDMDX;
    std::unique_ptr<TDMLog> FDMLog;
    std::unique_ptr<TDMCW> FDMCW;
    std::unique_ptr<TDMRTTY> FDMRTTY;
    std::unique_ptr<TDMFlexControl> FDMFlexControl;
    std::unique_ptr<TRTTYMessageTarget> FRTTYMessageTarget;
    std::unique_ptr<TDVKMessageTarget> FDVKMessageTarget;
    std::unique_ptr<TDMMessages> FDMMessages;
    std::unique_ptr<TCWModuleSidetone> FPlaybackSidetone;
    std::unique_ptr<TDMPlayback> FDMPlayback;
    std::unique_ptr<TDMDVK> FDMDVK;
    // The monitor's view of the client's meter; goes after the window.
    std::unique_ptr<TRemoteClientRCM> FRCMClient;
    std::unique_ptr<TMainForm> FMainForm;
    // Routes the sound devices' notifications for the program's role.
    std::unique_ptr<TCallbackForm> FCallbackForm;
    std::unique_ptr<TModuleSettingsDevices> FSettingsDevices;
    std::unique_ptr<TDMClientRemoteBases> FRemoteBases;
};
