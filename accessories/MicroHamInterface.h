// The link to the keying router's control port, which drives its voice
// keyer: short ASCII commands ended by CR, replies ended by CR. It plays and
// aborts the nine voice messages, learns bank and message names, and tracks
// whether the keyer is available, connected and playing.
//
// The same link runs in every role. With the router attached it talks to the
// port; a server also relays router replies to its clients as "DV:" lines
// and carries its clients' play and abort items to the router. A remote
// client never touches a port: its commands go to the server, and the
// server's items only update its state. Main thread only.
#pragma once

#include "accessories/BankStore.h"
#include "core/RCTypes.h"
#include "platform/core/ComPort.h"
#include "platform/core/Timer.h"
#include "platform/serial/PortLoss.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

using TMessageNameEvent = std::function<void(int32_t Number, const QString& Name)>;
using TRxTxBufferEvent = std::function<void(const QString& Text)>;

class TMicroHamInterface {
public:
    static constexpr int kRetryInterval = platform::TPortLoss::kRetryMs;
    // Pending text of one input path beyond this is dropped.
    static constexpr int kPendingLimit = 64 * 1024;

    TMicroHamInterface();
    ~TMicroHamInterface();
    TMicroHamInterface(const TMicroHamInterface&) = delete;
    TMicroHamInterface& operator=(const TMicroHamInterface&) = delete;

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    TApplicationType ApplicationType() const { return FApplicationType; }
    void SetApplicationType(TApplicationType Value) { FApplicationType = Value; }
    platform::TComPort* COMPort() const { return FCOMPort; }
    // Not owned; the link takes the port's receive event.
    void SetCOMPort(platform::TComPort* Value);
    // The bank and message names; not owned, null reads nothing.
    void SetBankStore(const IBankStore* Value) { FBankStore = Value; }

    bool ConnectionStatus() const { return FConnectionStatus; }
    void SetConnectionStatus(bool Value);
    QString DeviceFirmwareVersion() const { return FDeviceFirmwareVersion; }
    QString DeviceSerialNumber() const { return FDeviceSerialNumber; }
    QString RouterVersion() const { return FRouterVersion; }
    QString MessageName(int32_t Index) const;
    void SetMessageName(int32_t Index, const QString& Value);
    QString MessageBank() const { return FMessageBank; }
    void SetMessageBankName(const QString& Name);
    const QStringList& MessageBanks() const { return FMessageBanks; }
    bool MessagePlaying() const { return FMessagePlaying; }
    void SetMessagePlaying(bool Value);
    platform::TTimer& COMPortTimer() { return FLoss.RetryTimer(); }

    bool Open();
    void Close();
    bool IsConnected() const;
    // The open router port went away under the link (unplugged, the router
    // software ended): not active, and the port is tried every
    // kRetryInterval until it opens again. Nothing happens while the port
    // is open or when the link was not active.
    void PortLost(const QString& Reason);
    // From a loss until the port opens again, or Close.
    bool Lost() const { return FLoss.Lost(); }
    // Why the port went away (its first words while lost) or last failed
    // to open; empty while open.
    const QString& PortError() const { return FLoss.Reason(); }
    void PlayMessage(int32_t Number);
    void AbortMessage();
    void SetMessageBank(int32_t Index);
    void StartMessageRecording(int32_t Index);
    void StopMessageRecording();
    void HandleCommandRcvdFromClient(const QString& Command);
    void ParseReceivedCommand(const QString& Command);
    QString GetMessageBankInfosForClient() const;
    void SendCommand(const QString& Command);
    void ReadMessageBanks();
    void ReadMessageNames();
    void COMPortTimerTimer();
    void DoRxChar(int Count);

    // ";" and control characters would break or add "DV:" items.
    static QString SafeName(const QString& Name);

    TSwitchEvent OnActive;
    TSwitchEvent OnConnectionStatus;
    TSwitchEvent OnMessagePlaying;
    TStringEvent OnActiveMessageBankName;
    TMessageNameEvent OnMessageName;
    TRxTxBufferEvent OnSendCommandToClients;
    TRxTxBufferEvent OnSendCommandToServer;
    // On a client: the server's items say the station's router went away
    // (false) or is there again (true).
    TSwitchEvent OnStationRouter;
    // On a client: the server said its router is not there; play items
    // are then not sent.
    bool StationWithoutRouter() const { return IsClient() && FStationKnown && !FActive; }
    // On a client whose link dropped: nothing is known of the station's
    // router, as before a login (no OnStationRouter).
    void ForgetStation();

private:
    bool IsClient() const { return FApplicationType == TApplicationType::isRemoteClient; }
    bool IsServer() const;
    bool HasPort() const { return FCOMPort && !FCOMPort->Port.isEmpty(); }
    void WriteToPort(const QString& Command);
    // A client's item on the server: only play and abort reach the router.
    void DoClientCommand(const QString& Command);
    // A router reply, or the server's item on a client: state only.
    void DoStateItem(const QString& Command);

    bool FActive = false;
    // On a client: the server has told its router's state since the login.
    bool FStationKnown = false;
    TApplicationType FApplicationType = TApplicationType::isLocal;
    platform::TComPort* FCOMPort = nullptr;
    const IBankStore* FBankStore = nullptr;
    bool FConnectionStatus = false;
    QString FDeviceFirmwareVersion;
    QString FDeviceSerialNumber;
    QString FRouterVersion;
    std::array<QString, 9> FMessageNames;
    QString FMessageBank = QStringLiteral("QZ7XW");
    QStringList FMessageBanks;
    bool FMessagePlaying = false;
    bool FCommandFromClient = false;
    QByteArray FRouterRxBuffer;
    QString FClientRxBuffer;
    platform::TPortLoss FLoss;
};
