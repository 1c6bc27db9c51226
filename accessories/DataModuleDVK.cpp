/*
 * Ties the router link to its serial port, bank store and sound player, and passes its events on.
 * Port openings, closings and losses all meet in DoPortState, which raises two events with the
 * same value. Text from the link goes to the server or client given through SetRemote, and is
 * dropped while that pointer is null. Opening sets the role before the port is opened, and that
 * role later decides whether a local message file may play.
 */
#include "accessories/DataModuleDVK.h"

#include "core/modules/DataModuleIni.h"
#include "platform/serial/SerialComPort.h"

#include <QDir>

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kDVK = QStringLiteral("DVK");

} // namespace

TDMDVK::TDMDVK(std::unique_ptr<platform::TComPort> Port, std::unique_ptr<IBankStore> Banks,
               std::unique_ptr<platform::TSoundPlayer> Player)
    : FComPort(Port ? std::move(Port) : std::make_unique<platform::TSerialComPort>()),
      FBanks(std::move(Banks)),
      FPlayer(std::move(Player))
{
    FComPort->BaudRate = platform::TBaudRate::br19200;
    FComPort->DataBits = platform::TDataBits::dbEight;
    FComPort->StopBits = platform::TStopBits::sbOneStopBit;
    FComPort->Parity = platform::TParityBits::prNone;
    FComPort->FlowControl = platform::TFlowControl{};
    FComPort->OnAfterOpen = [this] { DoPortState(TCOMPortState::comOpen); };
    FComPort->OnAfterClose = [this] { DoPortState(TCOMPortState::comClosed); };
    // PortLost runs before the event goes out, so a handler that asks RouterLost or
    // RouterPortError reaches a link that has already been told of the loss.
    platform::TPortLoss::Watch(*FComPort, [this](const QString& Reason) {
        MicroHamInterface.PortLost(Reason);
        DoPortState(TCOMPortState::ComError);
    });
    WirePlayer();
    MicroHamInterface.SetCOMPort(FComPort.get());
    MicroHamInterface.SetBankStore(FBanks.get());
    MicroHamInterface.SetMessageBankName(QStringLiteral("Default"));
    MicroHamInterface.OnMessageName = [this](int32_t n, const QString& name) { Raise(OnPhoneCaption, n, name); };
    MicroHamInterface.OnSendCommandToClients = [this](const QString& text) {
        if (FServer)
            FServer->ServerBroadcastMessage(text);
    };
    MicroHamInterface.OnStationRouter = [this](bool Present) { Raise(OnServerRouter, Present); };
    MicroHamInterface.OnSendCommandToServer = [this](const QString& text) {
        if (FClient)
            FClient->Send(text);
    };
}

TDMDVK::~TDMDVK()
{
    // These callbacks capture this. The port is destroyed only after the destructor body, so a
    // close during its destruction must find no handler.
    FComPort->OnAfterOpen = nullptr;
    FComPort->OnAfterClose = nullptr;
    FComPort->OnError = nullptr;
    // MicroHamInterface is declared before the port and the bank store and is therefore destroyed
    // after them. Its raw pointers are cleared while both still exist.
    MicroHamInterface.SetCOMPort(nullptr);
    MicroHamInterface.SetBankStore(nullptr);
}

void TDMDVK::Close()
{
    // Taken before Close, so the decision rests on the state the link had on entry.
    const bool lost = MicroHamInterface.Lost();
    MicroHamInterface.Close();
    if (lost)
        DoPortState(TCOMPortState::comClosed);
}

void TDMDVK::ForgetServerRouter()
{
    if (MicroHamInterface.ApplicationType() != TApplicationType::isRemoteClient)
        return;
    MicroHamInterface.ForgetStation();
}

void TDMDVK::DoPortState(TCOMPortState Value)
{
    Raise(DVKComPortEvent, Value);
    Raise(OnRouterPortState, Value);
}

void TDMDVK::SetRemote(IDMServer* Server, IDMClient* Client)
{
    FServer = Server;
    FClient = Client;
}

void TDMDVK::SetPlayMessagesFolder(const QString& Value)
{
    if (Value != FPlayMessagesFolder)
        FPlayMessagesFolder = Value;
}

// --- settings

void TDMDVK::IniRead() { IniRead(DMIni().Ini()); }
void TDMDVK::IniWrite() { IniWrite(DMIni().Ini()); }

void TDMDVK::IniRead(const platform::TMemIniFile& Ini)
{
    // A missing DVKWindow key keeps the current value, while the DVK keys below fall back to empty
    // or false.
    FUseDVK = Ini.ReadBool(kGeneral, QStringLiteral("DVKWindow"), FUseDVK);
    FComPort->Port = Ini.ReadString(kDVK, QStringLiteral("Port"), QString());
    FPlayMessages = Ini.ReadBool(kDVK, QStringLiteral("PlayMessages"), false);
    SetPlayMessagesFolder(Ini.ReadString(kDVK, QStringLiteral("PlayMessagesFolder"), QString()));
}

void TDMDVK::IniWrite(platform::TMemIniFile& Ini) const
{
    Ini.WriteBool(kGeneral, QStringLiteral("DVKWindow"), FUseDVK);
    Ini.WriteString(kDVK, QStringLiteral("Port"), FComPort->Port);
    Ini.WriteBool(kDVK, QStringLiteral("PlayMessages"), FPlayMessages);
    Ini.WriteString(kDVK, QStringLiteral("PlayMessagesFolder"), FPlayMessagesFolder);
}

// --- life cycle

void TDMDVK::Open(TApplicationType Role) { Open(Role, DMIni().PositionMessages.Use); }

void TDMDVK::Open(TApplicationType Role, bool MessagesInUse)
{
    // When messages are not in use, the role is not set either, so ApplicationType keeps its
    // earlier value.
    if (MessagesInUse)
        MicroHamInterfaceOpen(Role);
}

bool TDMDVK::MicroHamInterfaceOpen(TApplicationType Role)
{
    MicroHamInterface.SetApplicationType(Role);
    MicroHamInterface.Open();
    // Open answers false for a port already open; the caller asks whether
    // the router is there.
    return MicroHamInterface.IsConnected();
}

void TDMDVK::WirePlayer()
{
    if (FPlayer)
        FPlayer->OnTrouble = [this](const QString& Trouble) { Raise(OnPlayerTrouble, Trouble); };
}

bool TDMDVK::PlayLocalMessage(int32_t Number)
{
    // Numbers 1 to 9 are accepted; for number 3 the file is msg3.wav in the chosen folder.
    if (!FPlayMessages || MicroHamInterface.ApplicationType() != TApplicationType::isRemoteClient || Number < 1
        || Number > 9)
        return false;
    // Made on first use: most stations never play a file.
    if (!FPlayer) {
        FPlayer = platform::CreateSoundPlayer();
        // The constructor had no player to wire in this case, so trouble would go unreported
        // without this call.
        WirePlayer();
    }
    return FPlayer->Play(QDir(FPlayMessagesFolder).filePath(QStringLiteral("msg%1.wav").arg(Number)));
}
