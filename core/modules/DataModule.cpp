/*
 * Picks and creates the settings folder, loads the settings, and brings the data modules up and
 * down in a fixed order. The constructor prepares paths and defaults, and SetModules must supply
 * the neighbouring modules before Start, which skips those that are null. Start reads all settings
 * before it links modules or opens devices, and gives up at the first exception. Stop instead
 * guards each call separately and carries on, keeping the first error for its caller. Restart runs
 * one after the other over the same set of modules.
 */
#include "core/modules/DataModule.h"

#include "core/AppFolders.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <exception>

Q_LOGGING_CATEGORY(lcApplication, "mavrotel.application", QtInfoMsg)

namespace {

// Set at the end of TDM's constructor and cleared by its destructor; DM() hands it out.
TDM* g_instance = nullptr;

// Lets queued events (a port's deferred close, socket notices) run between
// the groups of modules that are shut down.
void ProcessPendingMessages()
{
    // Without an application object there is no event loop to serve. Handlers that run here during
    // Stop find the earlier groups closed and the later ones still open.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool UsableFolder(const QString& path)
{
    // An empty path would put the product folder directly under the root, and a relative one would
    // depend on the working directory.
    return !path.isEmpty() && QDir::isAbsolutePath(path) && !QDir(path).isRoot();
}

// Runs one step; an exception becomes a logged failure with its step's name.
template <typename F>
bool Guarded(const char* step, F&& f, QString& why)
{
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        // Both texts go in with one arg call, so a "%1" or "%2" inside the exception's message is
        // not taken for a placeholder. The result reads like "closing the radio: timeout". When
        // the step succeeds, why is left untouched.
        why = QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        why = QStringLiteral("%1: unknown error").arg(QLatin1String(step));
    }
    qCWarning(lcApplication).noquote() << why;
    return false;
}

} // namespace

TDM::TDM()
{
    FUserDataFolder.clear();
    FIniFilename.clear();
    // The paths come first: the folder is created from FUserDataFolder, and Open below needs
    // FIniFilename.
    InitPaths();
    CreateUserDataFolder();
    // Defaults go in before the file is read, so that stored keys can replace them. Set after
    // IniRead, they would wipe out the saved role and dialog memories.
    SetApplicationType(TApplicationType::isLocal);
    SetLastSetting(QString());
    SetLastMenuNo(0);
    QString why;
    // An unreadable file is only logged. IniRead still runs and construction goes on.
    if (!DMIni().Open(FIniFilename, &why))
        qCWarning(lcApplication).noquote() << "Settings file not read:" << why;
    DMIni().IniRead();
    // Published last, so a call to DM() from anything the constructor runs ends in qFatal instead
    // of reaching a half-built module.
    g_instance = this;
}

TDM::~TDM()
{
    // If a newer TDM has taken the pointer over, destroying the older one must not clear it.
    if (g_instance == this)
        g_instance = nullptr;
}

TDM& DM()
{
    if (!g_instance)
        qFatal("The application module is used before it was created or after it was destroyed");
    return *g_instance;
}

// Takes the three folders as arguments and touches no disk, so the choice depends on its input
// alone. An AppData of "/" with a Home of "/home/op" gives "/home/op/.config/Mavrotel". Temp is
// used as it comes, without the check the other two get.
QString TDM::ChooseUserDataFolder(const QString& AppData, const QString& Home, const QString& Temp)
{
    const QString product = QLatin1String(kProductFolder);
    if (UsableFolder(AppData))
        return QDir::cleanPath(AppData + u'/' + product);
    if (UsableFolder(Home))
        return QDir::cleanPath(Home + QStringLiteral("/.config/") + product);
    return QDir::cleanPath(Temp + u'/' + product);
}

void TDM::InitPaths()
{
    const QString appData = GetSpecialFolder(CSIDL_APPDATA);
    FUserDataFolder = ChooseUserDataFolder(appData, QDir::homePath(), QDir::tempPath());
    // Repeats the check made in ChooseUserDataFolder, only to log that a fallback was taken.
    if (!UsableFolder(appData))
        qCWarning(lcApplication).noquote() << "No application data folder; keeping the settings in"
                                           << QDir::toNativeSeparators(FUserDataFolder);
    FIniFilename = FUserDataFolder + u'/' + QLatin1String(kSettingsFile);
}

// The folder holds the settings file with its passwords: owner only.
void TDM::CreateUserDataFolder()
{
    // A folder that already exists is left alone, its permissions included.
    QDir folder(FUserDataFolder);
    if (folder.exists())
        return;
    // The parents are made by mkpath with default permissions; only the last folder gets the
    // owner-only ones, which is why it has its own mkdir call.
    const QString parent = QFileInfo(FUserDataFolder).absolutePath();
    const bool ok = QDir().mkpath(parent)
        && QDir().mkdir(FUserDataFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The second exists test keeps quiet when the folder appeared in the meantime, for example
    // made by another process.
    if (!ok && !folder.exists())
        qCWarning(lcApplication).noquote() << "Cannot create the folder" << QDir::toNativeSeparators(FUserDataFolder);
}

// No copy is kept in TDM, so these properties show at once whatever IniRead has put into the
// settings module.
TApplicationType TDM::ApplicationType() const { return DMIni().Application.ApplicationType; }
void TDM::SetApplicationType(TApplicationType Value) { DMIni().Application.ApplicationType = Value; }
QString TDM::LastSetting() const { return DMIni().Application.LastSetting; }
void TDM::SetLastSetting(const QString& Value) { DMIni().Application.LastSetting = Value; }
int32_t TDM::LastMenuNo() const { return DMIni().Application.LastMenuNo; }
void TDM::SetLastMenuNo(int32_t Value) { DMIni().Application.LastMenuNo = Value; }

void TDM::SetModules(const TNeighbourModules& Modules)
{
    // The struct is copied but the modules are not owned here: they must outlive every later Start
    // and Stop.
    FModules = Modules;
    DMFT2K().SetRemoteModules(FModules.Server, FModules.Client);
}

bool TDM::Start()
{
    const TNeighbourModules& m = FModules;
    TDMFT2K& ft2k = DMFT2K();
    // Names the step in progress for the catch blocks below. Set it before each new step, or a
    // failure is logged under the previous one's name.
    const char* at = "reading the settings";
    try {
        // 1. Every module's settings.
        DMIni().IniRead();
        if (m.AudioClient) m.AudioClient->IniRead();
        if (m.AudioServer) m.AudioServer->IniRead();
        if (m.Client) m.Client->IniRead();
        if (m.CW) m.CW->IniRead();
        if (m.DVK) m.DVK->IniRead();
        if (m.DX) m.DX->IniRead();
        if (m.FlexControl) m.FlexControl->IniRead();
        ft2k.IniRead();
        if (m.Messages) m.Messages->IniRead();
        if (m.Log) m.Log->IniRead();
        if (m.Playback) m.Playback->IniRead();
        if (m.RTTY) m.RTTY->IniRead();
        if (m.Server) m.Server->IniRead();

        // 2.
        at = "updating the remote-control client";
        if (m.Client) m.Client->Update();

        // 3. Message macros read the logbook; the logbook takes the
        // station's call and locator from the cluster settings.
        at = "linking the logbook";
        ILogInterface* log = m.Log ? m.Log->LogInterface() : nullptr;
        // Passed on even when null, so without a logbook the CW and RTTY modules are told that
        // there is none.
        if (m.CW) m.CW->SetLogInterface(log);
        if (log && m.DX) {
            log->SetMyCall(m.DX->MyCall());
            log->SetMyLocator(m.DX->MyLocator());
        }
        if (m.RTTY) m.RTTY->SetLogInterface(log);

        // 4. Devices, by role.
        const TApplicationType role = ApplicationType();
        const bool client = role == TApplicationType::isRemoteClient;
        const bool remoteServer = role == TApplicationType::isRemoteServer;
        const bool server = remoteServer || role == TApplicationType::isLocalAndRemoteServer;

        at = "opening the radio";
        TFTCATInterface& engine = ft2k.FTCATInterface();
        // Must precede Open. A remote client also opens the engine, but without the COM port.
        engine.SetUsingCOMPort(!client);
        // A port that does not open stays closed until the next start;
        // the engine has logged why.
        engine.Open();

        at = "opening the keyer";
        if (m.CW) m.CW->Open(role);
        at = "opening the sidetone";
        if (!remoteServer && m.CW && m.CW->UseSidetone()) m.CW->CWSidetoneOpen();
        at = "opening the remote-control server";
        if (server && m.Server) m.Server->Open();
        if (!client && m.Client) m.Client->SetClientConnectActionEnabled(false);
        at = "opening the DX cluster module";
        if (!remoteServer && m.DX) m.DX->Open();
        at = "opening the knob";
        if (!remoteServer && m.FlexControl) m.FlexControl->Open();
        at = "opening the remote-audio server";
        if (server && m.AudioServer) m.AudioServer->Open();
        at = "preparing the remote-audio client";
        if (client && m.Client && m.AudioClient) {
            const int32_t index = m.Client->ActiveRemoteBase();
            // A negative index means there is no active remote base, and the audio client then
            // stays closed. Otherwise host, port and login are set before Open.
            if (index >= 0) {
                const TRemoteBaseParameter base = m.Client->GetRemoteBase(index);
                m.AudioClient->SetHost(base.Host);
                m.AudioClient->SetAudioPort(base.AudioPort);
                m.AudioClient->SetUsername(base.Username);
                m.AudioClient->SetPassword(base.Password);
                m.AudioClient->Open();
            }
        }
        at = "opening the voice keyer";
        if (m.DVK) m.DVK->Open(role);
        at = "opening the logbook";
        if (!remoteServer && m.Log) m.Log->Open();
        at = "opening the IPC server";
        if (IIPCServer* ipc = ft2k.IPCServer()) ipc->Open();
    } catch (const std::exception& e) {
        qCWarning(lcApplication).noquote() << "Start-up stopped at" << at << "-" << QString::fromLocal8Bit(e.what());
        // Modules opened before the failing step are not closed here; that is left to Stop.
        return false;
    } catch (...) {
        qCWarning(lcApplication).noquote() << "Start-up stopped at" << at;
        return false;
    }
    return true;
}

// Each call is guarded on its own: a module that fails to close must not
// keep the others open, nor its failure cost any module its settings.
bool TDM::Stop(QString* error)
{
    const TNeighbourModules& m = FModules;
    TDMFT2K& ft2k = DMFT2K();
    QString firstError;
    // Runs one step under Guarded. Each failure is logged there, but only the first is kept for
    // the caller.
    const auto call = [&firstError](const char* name, auto&& f) {
        QString why;
        if (!Guarded(name, f, why) && firstError.isEmpty())
            firstError = why;
    };

    // The calls below don't ask for the role, which may have changed since Start: every module
    // present gets its close call, whether or not Start opened it.
    call("closing the radio", [&] { ft2k.FTCATInterface().Close(); });
    call("writing the radio's settings", [&] { ft2k.IniWrite(); });
    if (m.DX) {
        call("closing the DX cluster module", [&] { m.DX->Close(); });
        call("writing the DX cluster settings", [&] { m.DX->IniWrite(); });
    }
    if (m.Log) {
        call("closing the logbook", [&] { m.Log->Close(); });
        call("writing the logbook settings", [&] { m.Log->IniWrite(); });
    }
    if (m.Playback)
        call("writing the playback settings", [&] { m.Playback->IniWrite(); });
    if (m.Server) {
        call("closing the remote-control server", [&] { m.Server->Close(); });
        call("writing the remote-control server settings", [&] { m.Server->IniWrite(); });
    }
    ProcessPendingMessages();
    if (m.Client) {
        call("closing the remote-control client", [&] { m.Client->Close(); });
        call("writing the remote-control client settings", [&] { m.Client->IniWrite(); });
    }
    if (m.CW) {
        call("closing the keyer", [&] { m.CW->WinKeyClose(); });
        call("closing the sidetone", [&] { m.CW->CWSidetoneClose(); });
        call("writing the CW settings", [&] { m.CW->IniWrite(); });
    }
    ProcessPendingMessages();
    if (m.FlexControl) {
        call("closing the knob", [&] { m.FlexControl->Close(); });
        call("writing the knob settings", [&] { m.FlexControl->IniWrite(); });
    }
    if (m.AudioClient) {
        call("closing the remote-audio client", [&] { m.AudioClient->Close(); });
        call("writing the remote-audio client settings", [&] { m.AudioClient->IniWrite(); });
    }
    if (m.AudioServer) {
        call("closing the remote-audio server", [&] { m.AudioServer->Close(); });
        call("writing the remote-audio server settings", [&] { m.AudioServer->IniWrite(); });
    }
    if (m.DVK) {
        call("closing the voice keyer", [&] { m.DVK->MicroHamInterfaceClose(); });
        call("writing the voice keyer settings", [&] { m.DVK->IniWrite(); });
    }
    if (m.Messages)
        call("writing the message settings", [&] { m.Messages->IniWrite(); });
    if (m.RTTY) {
        call("closing the RTTY engine link", [&] { m.RTTY->Close(); });
        call("writing the RTTY settings", [&] { m.RTTY->IniWrite(); });
    }
    if (IIPCServer* ipc = ft2k.IPCServer())
        call("closing the IPC server", [&] { ipc->Close(); });
    // The settings module's keys, then the whole file.
    call("saving the settings", [&] {
        QString why;
        // IniWrite reports failure by returning false, which Guarded would count as success, so
        // the reason is recorded here. This step stays after the modules' own IniWrite calls, so
        // that the file is saved with what they wrote.
        if (!DMIni().IniWrite(&why) && firstError.isEmpty())
            firstError = QStringLiteral("Settings not saved: %1").arg(why);
    });
    ProcessPendingMessages();

    if (error)
        *error = firstError;
    return firstError.isEmpty();
}

bool TDM::Restart(QString* error)
{
    QString why;
    const bool stopped = Stop(&why);
    // Start runs even after a failed Stop, so the result can be false while the modules are up
    // again.
    const bool started = Start();
    if (error) {
        *error = why;
        // Start gives no reason of its own, so this text stands in for it, but only if Stop left
        // none: when both fail, the caller gets Stop's reason.
        if (!started && why.isEmpty())
            *error = QStringLiteral("Start-up stopped early; see the log");
    }
    return stopped && started;
}
