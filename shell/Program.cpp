/*
 * Builds the station program's objects, wires them together and takes them down in a fixed order.
 * The constructor first makes the basic modules and an unconnected main window, then creates the
 * later modules one by one while collecting raw pointers to them in one table, hands that table to
 * the application, client and server modules, and binds the window. TProgram owns the objects
 * through unique_ptr; the pointers and callbacks passed between them own nothing. The destructor
 * therefore cuts links into the window, drops the window and only then releases the modules.
 */
#include "shell/Program.h"

#include "accessories/DataModuleCW.h"
#include "accessories/DataModuleFlexControl.h"
#include "accessories/DataModuleMessages.h"
#include "accessories/MessagePanel.h"
#include "accessories/DataModulePlayback.h"
#include "accessories/DataModuleDVK.h"
#include "accessories/DataModuleRTTY.h"
#include "accessories/RTTYPanel.h"
#include "core/modules/DataModule.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "remote/CallbackForm.h"
#include "remote/DMAudioClient.h"
#include "remote/DMAudioServer.h"
#include "remote/DMClient.h"
#include "remote/DMServer.h"
#include "remote/IPC.h"
#include "dxcluster/DataModuleDXCluster.h"
#include "logforms/DataModuleLog.h"
#include "remote/RemoteClientRCM.h"
#include "shell/MainForm.h"
#include "shell/MainStatusBar.h"
#include "shell/settings/SettingsClient.h"
#include "platform/GuiBusyCursor.h"

#include <QDir>
#include <QMenuBar>

// Members are initialised in declaration order, so the window is constructed while FDMCW, FDMRTTY,
// FDMLog and the others declared between FDMDX and FMainForm are still null. It gets them later
// through its setters and must not expect them in its own constructor.
TProgram::TProgram()
    : FDMIni(std::make_unique<TDMIni>()),
      FDMFT2K(std::make_unique<TDMFT2K>()),
      FDMAudioServer(std::make_unique<TDMAudioServer>()),
      FDMAudioClient(std::make_unique<TDMAudioClient>()),
      FDMClient(std::make_unique<TDMClient>()),
      FDMServer(std::make_unique<TDMServer>()),
      FDM(std::make_unique<TDM>()),
      FDMDX(std::make_unique<TDMDX>()),
      FMainForm(std::make_unique<TMainForm>())
{
    platform::InstallGuiBusyCursor();
    // The radio module owns the IPC server from here on; the settings dialog asks for it with
    // IPCServer() to decide whether to make its IPC page.
    FDMFT2K->SetIPCServer(std::make_unique<TIPCServer>());
    // The CW module: keyer and sidetone, and the keyer's side of the
    // remote-control lines.
    FDMCW = std::make_unique<TDMCW>();
    // Asked at each call, so the keyer sees the connection state of that moment and not the one at
    // start-up.
    FDMCW->CATConnected = [] { return DMFT2K().FTCATInterface().ComState() == TComState::csConnected; };
    // Collects the modules as they are created. It is handed out only when complete, so a new
    // module must be entered before the SetModules calls below.
    TNeighbourModules modules;
    modules.Client = FDMClient.get();
    modules.Server = FDMServer.get();
    modules.CW = FDMCW.get();
    modules.Keyer = FDMCW.get();
    modules.CWBuffer = FDMCW.get();
    modules.AudioServer = FDMAudioServer.get();
    modules.AudioClient = FDMAudioClient.get();
    FDMDX->UserDataFolder = FDM->UserDataFolder();
    modules.DX = FDMDX.get();
    // The logbook: the spot engine asks it about every spot.
    FDMLog = std::make_unique<TDMLog>();
    FDMLog->SetDX(FDMDX.get());
    // The link runs both ways, so FDMLog must already exist here, and FDMDX must be gone before it
    // at the end.
    FDMDX->DXSpots.SetLogInterface(FDMLog->LogInterface());
    modules.Log = FDMLog.get();
    // The RTTY module with its engine link (fldigi).
    FDMRTTY = std::make_unique<TDMRTTY>();
    FDMRTTY->ApplicationType = [] { return DM().ApplicationType(); };
    FDMRTTY->SetRemote(FDMServer.get(), FDMClient.get());
    modules.RTTY = FDMRTTY.get();
    modules.RemoteRTTY = FDMRTTY.get();
    // The tuning knob.
    FDMFlexControl = std::make_unique<TDMFlexControl>(FDMFT2K->FTCATInterface());
    modules.FlexControl = FDMFlexControl.get();
    // The message keys, which also clear the keyer for a client's line,
    // and the playback of the radio's memories.
    FRTTYMessageTarget = std::make_unique<TRTTYMessageTarget>(*FDMRTTY);
    FDMMessages = std::make_unique<TDMMessages>(FDMFT2K->FTCATInterface());
    FDMMessages->SetCW(FDMCW.get());
    FDMMessages->SetRTTY(FRTTYMessageTarget.get());
    modules.Messages = FDMMessages.get();
    // Replaces the entry set from FDMCW further up, so CWBuffer ends up at the message module.
    // This line has to stay after the earlier one.
    modules.CWBuffer = FDMMessages.get();
    // Refers to the CW module and is itself held by the playback module, hence the teardown order:
    // playback, this adapter, CW module.
    FPlaybackSidetone = std::make_unique<TCWModuleSidetone>(*FDMCW);
    FDMPlayback = std::make_unique<TDMPlayback>(FDMFT2K->FTCATInterface());
    FDMPlayback->SetSidetone(FPlaybackSidetone.get());
    modules.Playback = FDMPlayback.get();
    // The voice keyer with the router link.
    FDMDVK = std::make_unique<TDMDVK>(nullptr, std::make_unique<TIniBankStore>(
        QDir(FDM->UserDataFolder()).filePath(TIniBankStore::kFileName)));
    FDMDVK->SetRemote(FDMServer.get(), FDMClient.get());
    modules.DVK = FDMDVK.get();
    modules.VoiceKeyer = FDMDVK.get();
    // Phone message keys play the router's messages, whose names become
    // their captions.
    FDVKMessageTarget = std::make_unique<TDVKMessageTarget>(*FDMDVK);
    FDMMessages->SetVoiceKeyer(FDVKMessageTarget.get());
    FDMDVK->OnPhoneCaption = [messages = FDMMessages.get()](int32_t n, const QString& name) {
        messages->SetMessageCaption(TModeType::mtPhone, n, name);
        messages->Update();
    };
    FDM->SetModules(modules);
    FDMClient->SetModules(modules);
    FDMServer->SetModules(modules);
    FDMCW->SetRemote(modules.Server, modules.Client);
    // The audio server checks logins against the control server's users.
    FDMAudioServer->SetControlServer(FDMServer.get());
    FCallbackForm = std::make_unique<TCallbackForm>();
    FCallbackForm->SetServerAudio(&FDMAudioServer->RAAudioIn(), &FDMAudioServer->RAAudioOut());
    FCallbackForm->SetClientAudio(&FDMAudioClient->RAAudioIn(), &FDMAudioClient->RAAudioOut());
    FCallbackForm->SetApplicationType(DM().ApplicationType());
    TMainFormNeighbours neighbours;
    neighbours.Client = FDMClient.get();
    neighbours.Server = FDMServer.get();
    neighbours.AudioClient = FDMAudioClient.get();
    // Built on the client's own RemoteClient object, so it must be destroyed before FDMClient, but
    // after the window, which gets a pointer to it.
    FRCMClient = std::make_unique<TRemoteClientRCM>(FDMClient->RemoteClient);
    neighbours.RCMClient = FRCMClient.get();
    FMainForm->SetNeighbours(neighbours);
    FDMClient->AddMenuTo(FMainForm->menuBar());
    FMainForm->SetDXCluster(FDMDX.get());
    FMainForm->SetLog(FDMLog.get());
    FMainForm->SetRTTY(FDMRTTY.get());
    FMainForm->SetFlexControl(FDMFlexControl.get());
    FMainForm->SetMessages(FDMMessages.get());
    FMainForm->SetPlayback(FDMPlayback.get());
    FMainForm->MessagePanel->SetMicroHAMInterface(&FDMDVK->MicroHamInterface);
    FMainForm->SetDVK(FDMDVK.get());
    FMainForm->SetCW(FDMCW.get());
    FRemoteBases = std::make_unique<TDMClientRemoteBases>(*FDMClient);
    FSettingsDevices = std::make_unique<TModuleSettingsDevices>(*FDMFT2K, FDMServer.get(), FDMAudioServer.get());
    FSettingsDevices->ServerRole = [] {
        const TApplicationType role = DM().ApplicationType();
        return role == TApplicationType::isLocalAndRemoteServer || role == TApplicationType::isRemoteServer;
    };
    // Every module's section, then one write of the file.
    FSettingsDevices->OnWriteAll = [this] {
        // The radio module is written directly because the program always owns one; the neighbours
        // come from DM()'s table and are tested for null one by one.
        FDMFT2K->IniWrite();
        const TNeighbourModules& n = DM().Modules();
        if (n.AudioClient)
            n.AudioClient->IniWrite();
        if (n.AudioServer)
            n.AudioServer->IniWrite();
        if (n.Client)
            n.Client->IniWrite();
        if (n.Server)
            n.Server->IniWrite();
        if (n.CW)
            n.CW->IniWrite();
        if (n.DVK)
            n.DVK->IniWrite();
        if (n.DX)
            n.DX->IniWrite();
        if (n.FlexControl)
            n.FlexControl->IniWrite();
        if (n.Log)
            n.Log->IniWrite();
        if (n.Messages)
            n.Messages->IniWrite();
        if (n.Playback)
            n.Playback->IniWrite();
        if (n.RTTY)
            n.RTTY->IniWrite();
        // Only the file write reports a reason; its text goes back to the caller and stays empty
        // when nothing was put in it.
        QString why;
        FDMIni->IniWrite(&why);
        return why;
    };
    FSettingsDevices->CW = FDMCW.get();
    FSettingsDevices->Role = [] { return DM().ApplicationType(); };
    TSettingsModules settings;
    settings.Ini = FDMIni.get();
    settings.FT2K = FDMFT2K.get();
    settings.Spots = &FDMDX->DXSpots;
    settings.Server = FDMServer.get();
    settings.RemoteBases = FRemoteBases.get();
    settings.AudioServer = FDMAudioServer.get();
    settings.AudioClient = FDMAudioClient.get();
    settings.DX = FDMDX.get();
    settings.Log = FDMLog->LogInterface();
    settings.CW = FDMCW.get();
    settings.RTTY = FDMRTTY.get();
    settings.LoTW = &FDMLog->LogInterface()->LoTWInterface();
    settings.QRZ = &FDMLog->QRZInterface();
    settings.DVK = FDMDVK.get();
    settings.Messages = FDMMessages.get();
    settings.FlexControl = FDMFlexControl.get();
    settings.Playback = FDMPlayback.get();
    FSettingsDevices->DVK = FDMDVK.get();
    FSettingsDevices->FlexControl = FDMFlexControl.get();
    FMainForm->SetSettings(settings, FSettingsDevices.get(), [this] {
                               // Without a connection there is no server to ask, so the request is
                               // left out.
                               if (FDMAudioClient->RAClient().RAClientNetwork().Connected())
                                   FDMAudioClient->RAClient().CodecRequest();
                           });
    FDMRTTY->SetRTTYPanel(FMainForm->RTTYPanel);
    // In the server roles a PTT line that will not switch and a lost sound
    // device show in the status bar, as the server program's window shows them.
    FDMAudioServer->OnPTTError = [form = FMainForm.get()](const QString& Text) { form->DoPTTError(Text); };
    FDMAudioServer->OnServerActive = [form = FMainForm.get()](bool Active) { form->DoAudioServerActive(Active); };
    FDMAudioServer->RAServer().OnSoundDeviceTrouble = [form = FMainForm.get()](const QString& Text) {
        form->DoSoundDeviceTrouble(Text);
    };
    FDMCW->CWSidetone.OnDeviceTrouble = [form = FMainForm.get()](const QString& Text) {
        form->ShowNotice(TNoticeSource::Sidetone, Text);
    };
    // A client's own copy of a voice message that does not play says why.
    FDMDVK->OnPlayerTrouble = [form = FMainForm.get()](const QString& Text) {
        form->ShowNotice(TNoticeSource::MessageFile, Text);
    };
    // An old device number becomes its name in the file at once.
    const auto mapped = [this](const QString& Sentence) {
        // One notice either way: a saved change shows the sentence alone, a failed save adds the
        // reason. "Device renamed." with the reason "disk full" reads "Device renamed. Not saved:
        // disk full".
        QString why;
        if (FDMIni->Update(&why))
            FMainForm->DoSettingsNotice(Sentence);
        else
            FMainForm->DoSettingsNotice(QStringLiteral("%1 Not saved: %2").arg(Sentence, why));
    };
    FDMAudioServer->OnDeviceMapped = mapped;
    FDMAudioClient->OnDeviceMapped = mapped;
    FDMCW->OnDeviceMapped = mapped;
    if (const QString note = FDMIni->EncodingNote(); !note.isEmpty())
        FMainForm->DoSettingsNotice(note);
    // Modules started here can report trouble straight away, so the notice callbacks have to be
    // set before this call.
    FMainForm->FormCreate();
    // Clients' "A0:" lines queue behind the station's own power-on pause.
    FDMServer->SetCommandSink(&FMainForm->CommandSink());
}

// Works in three stages: save if the window was never closed, cut the links that lead into the
// window, then release the objects by hand. The explicit resets set the order, so moving one of
// these members in the header does not change when it goes.
TProgram::~TProgram()
{
    // A window that never closed (the program ended another way) still
    // saves before the modules go.
    if (!FMainForm->Closed()) {
        // The answer is not used: the program is ending, so FormClose follows whatever the query
        // returned.
        FMainForm->FormCloseQuery();
        FMainForm->FormClose();
    }
    // The sink comes from the window, so the server has to let go of it before the window is
    // destroyed.
    FDMServer->SetCommandSink(nullptr);
    FDMAudioServer->OnPTTError = nullptr;
    FDMAudioServer->OnServerActive = nullptr;
    FDMAudioServer->RAServer().OnSoundDeviceTrouble = nullptr;
    FDMCW->CWSidetone.OnDeviceTrouble = nullptr;
    FDMAudioServer->OnDeviceMapped = nullptr;
    FDMAudioClient->OnDeviceMapped = nullptr;
    FDMCW->OnDeviceMapped = nullptr;
    FDMRTTY->SetRTTYPanel(nullptr);
    FMainForm.reset();
    FRCMClient.reset();
    FDMPlayback.reset();
    FPlaybackSidetone.reset();
    // Goes before its targets: it was given plain pointers to the RTTY and DVK adapters, and these
    // in turn refer to modules released further down.
    FDMMessages.reset();
    FDVKMessageTarget.reset();
    FRTTYMessageTarget.reset();
    FDMCW.reset();
    FDM.reset();
    FDMFlexControl.reset();
    // The RTTY and DVK modules were given the server and the client through SetRemote, so both go
    // before those two.
    FDMRTTY.reset();
    FDMDVK.reset();
    FDMServer.reset();
    FDMClient.reset();
    // The devices hold the router until they are gone.
    FDMAudioClient.reset();
    FDMAudioServer.reset();
    FCallbackForm.reset();
    // The spot engine lets go of the logbook as it goes.
    FDMDX.reset();
    FDMLog.reset();
    // Released late, because the knob, message and playback modules were built on its
    // FTCATInterface.
    FDMFT2K.reset();
    FDMIni.reset();
}
