// The remote-control client module of the station program in the role
// isRemoteClient: owns the link (TRemoteClientInterface), keeps the six
// remote bases the user can connect to with their settings and menu
// actions, and dispatches the server's lines to the CAT engine, the keyer,
// the voice keyer and the RTTY engine. Send is the other modules' one road
// to the server. Main thread only.
#pragma once

#include "core/DataModuleNeighbours.h"
#include "core/RCTypes.h"
#include "remote/MainFormNeighbours.h"
#include "remote/RemoteClientInterface.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QObject;
class TFTCATInterface;

class TDMClient : public IDMClient, public IMainRemoteClient {
public:
    static constexpr int kRemoteBases = 6;

    TDMClient();
    ~TDMClient() override;
    TDMClient(const TDMClient&) = delete;
    TDMClient& operator=(const TDMClient&) = delete;

    // --- IDMClient --------------------------------------------------------------
    void IniRead() override;
    void IniWrite() override;
    void Update() override;
    void Close() override;
    void Send(const QString& Line) override;
    void RemoteClientSend(const QString& Line) override { RemoteClient.Send(Line); }
    void SetClientConnectActionEnabled(bool Enabled) override;
    int32_t ActiveRemoteBase() const override { return FActiveRemoteBase; }
    TRemoteBaseParameter GetRemoteBase(int32_t Index) const override;

    // --- IMainRemoteClient ---------------------------------------------------------
    QAction* ClientConnectButtonAction() override { return FClientConnectButtonAction; }
    TRemoteBaseParameter GetActiveRemoteBase() const override;
    QStringList DropForms(const QString& Text) const override;

    // --- The link --------------------------------------------------------------------
    void Open();
    // Only when no connection is up.
    void Connect();
    void Disconnect();
    void SetRemoteBase(int32_t Index, const TRemoteBaseParameter& Value);
    // Setting it refreshes the actions.
    void SetActiveRemoteBase(int32_t Value);
    int32_t NoRemoteBases() const { return FNoRemoteBases; }
    const QString& Hostname() const { return FHostname; }

    // The dispatcher of the server's lines.
    void RemoteClientHandleInput(const QString& CommandLine);

    // --- Actions -------------------------------------------------------------------------
    QAction* ClientChooseAction() const { return FClientChooseAction; }
    QAction* ClientConnectAction() const { return FClientConnectAction; }
    QAction* RemoteBaseConnectAction(int Number) const { return FRemoteBaseConnectActions.at(Number - 1); }
    void ClientConnectActionExecute();
    void ClientConnectButtonActionExecute();
    void RemoteBaseConnectActionExecute(QAction* Sender);
    // The remote menu, put before the menu bar's last menu (Help).
    QMenu* AddMenuTo(QMenuBar* Bar);

    // The partners of the keyer, voice-keyer and RTTY lines.
    void SetModules(const TNeighbourModules& Modules) { FModules = Modules; }

    TRemoteClientInterface RemoteClient;

    // --- Seams ---------------------------------------------------------------------------
    // The program's role; the settings module's unless a test sets one.
    std::function<TApplicationType()> Role;
    // The CAT engine; the radio module's when null.
    void SetFTCATInterface(TFTCATInterface* Engine) { FEngine = Engine; }

    // --- Link events -------------------------------------------------------------------
    void DoRemoteClientConnection(TConnection State, const QString& Text);
    void DoRemoteClientLogin(bool Value);
    void DoRemoteClientRCMAverage(int32_t Value);

private:
    void RefreshActions();
    bool Complete(const TRemoteBaseParameter& Base) const;
    bool ClientRole() const;
    // The engine as the radio reported it switched off and gone.
    void PutEngineOffline();
    void Dispatch(const QString& CommandLine);
    TFTCATInterface& Engine() const;
    void DoServerNotice(const QString& Text);

    std::unique_ptr<QObject> FActionList;
    QAction* FClientChooseAction = nullptr;
    QAction* FClientConnectAction = nullptr;
    QAction* FClientConnectButtonAction = nullptr;
    std::array<QAction*, kRemoteBases> FRemoteBaseConnectActions{};
    QActionGroup* FRemoteBaseGroup = nullptr;
    QMenu* FMenu = nullptr;

    int32_t FActiveRemoteBase = -1;
    int32_t FNoRemoteBases = 0;
    QString FHostname;
    std::array<TRemoteBaseParameter, kRemoteBases> FRemoteBaseParameter;
    TNeighbourModules FModules;
    TFTCATInterface* FEngine = nullptr;
    QStringList FDropForms;
};
