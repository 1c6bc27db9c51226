#include "server/ServerProgram.h"

#include "accessories/DataModuleCW.h"
#include "accessories/DataModuleMessages.h"
#include "accessories/DataModuleRTTY.h"
#include "accessories/DataModuleDVK.h"
#include "core/modules/DataModule.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "platform/GuiBusyCursor.h"
#include "remote/CallbackForm.h"
#include "remote/DMAudioServer.h"
#include "remote/DMServer.h"
#include "remote/IPC.h"
#include "server/ServerMain.h"

#include <QCoreApplication>
#include <QDir>
#include <utility>

TServerProgram::TServerProgram()
    : FDMIni(std::make_unique<TDMIni>()),
      FDMFT2K(std::make_unique<TDMFT2K>()),
      FDMCW(std::make_unique<TDMCW>()),
      FDMRTTY(std::make_unique<TDMRTTY>()),
      FDMServer(std::make_unique<TDMServer>()),
      FDMAudioServer(std::make_unique<TDMAudioServer>())
{
    // The station program may run beside this one on the same file.
    FDMIni->MergeOnSave = true;
    FDM = std::make_unique<TDM>();
    platform::InstallGuiBusyCursor();
    FDMFT2K->SetIPCServer(std::make_unique<TIPCServer>());
    FDMCW->CATConnected = [] { return DMFT2K().FTCATInterface().ComState() == TComState::csConnected; };
    TNeighbourModules modules;
    modules.Server = FDMServer.get();
    modules.CW = FDMCW.get();
    modules.Keyer = FDMCW.get();
    FDMMessages = std::make_unique<TDMMessages>(FDMFT2K->FTCATInterface());
    FDMMessages->SetCW(FDMCW.get());
    modules.CWBuffer = FDMMessages.get();
    modules.AudioServer = FDMAudioServer.get();
    // The RTTY module with its engine link (fldigi); no RTTY window here.
    FDMRTTY->ApplicationType = [] { return DM().ApplicationType(); };
    modules.RTTY = FDMRTTY.get();
    modules.RemoteRTTY = FDMRTTY.get();
    // The voice keyer with the router link.
    FDMDVK = std::make_unique<TDMDVK>(nullptr, std::make_unique<TIniBankStore>(
        QDir(FDM->UserDataFolder()).filePath(TIniBankStore::kFileName)));
    FDMDVK->SetRemote(FDMServer.get(), nullptr);
    modules.DVK = FDMDVK.get();
    modules.VoiceKeyer = FDMDVK.get();
    FDM->SetModules(modules);
    FDMServer->SetModules(modules);
    // One address instead of all of them (a closed network, the tests).
    if (const QString address = qEnvironmentVariable("MAVROTEL_LISTEN_ADDRESS"); !address.isEmpty())
        FDMServer->ListenAddress = QHostAddress(address);
    FDMCW->SetRemote(modules.Server, nullptr);
    FDMRTTY->SetRemote(modules.Server, nullptr);
    // The audio server checks logins against the control server's users.
    FDMAudioServer->SetControlServer(FDMServer.get());

    TServerModules window;
    window.FT2K = FDMFT2K.get();
    window.Server = FDMServer.get();
    window.CW = FDMCW.get();
    window.DVK = FDMDVK.get();
    window.AudioServer = FDMAudioServer.get();
    window.RTTY = FDMRTTY.get();
    FMainForm = std::make_unique<TServerMainForm>(window);
    // Why fldigi did not start, or that it came up, goes to the event log.
    FDMRTTY->OnStatus = [form = FMainForm.get()](const QString& Text) { form->Log().Write(QStringLiteral("RTTY"), QString(), Text); };
    TDMAudioServer* audio = FDMAudioServer.get();
    FMainForm->PrepareCallbackForm = [audio](TCallbackForm& router) {
        router.SetServerAudio(&audio->RAAudioIn(), &audio->RAAudioOut());
    };
    FMainForm->ProgramFolder = QCoreApplication::applicationDirPath();
    // The audio server's lines; those of the start come once the log is open.
    FDMAudioServer->RAServer().OnLog = [form = FMainForm.get()](const QString& Event, const QString& User,
                                                                const QString& Message) {
        form->LogEvent(Event, User, Message);
    };
    FMainForm->FormCreate();
    if (FDMServer->Password().isEmpty())
        FMainForm->Log().Write(QStringLiteral("Warning"), QString(), TDMServer::kNoPasswordNote);
}

TServerProgram::~TServerProgram()
{
    // A window that never closed still saves before the modules go.
    FMainForm->close();
    FDMRTTY->OnStatus = nullptr;
    FDMAudioServer->RAServer().OnLog = nullptr;
    FMainForm.reset();
    FDM.reset();
    FDMAudioServer.reset();
    FDMServer.reset();
    FDMMessages.reset();
    FDMRTTY.reset();
    FDMDVK.reset();
    FDMCW.reset();
    FDMFT2K.reset();
    FDMIni.reset();
}
