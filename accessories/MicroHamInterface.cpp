/*
 * Turns the router's CR-ended replies and the semicolon-separated items of the network link into
 * keyer state and events, and sends commands the other way. Port bytes enter at DoRxChar and
 * network items at HandleCommandRcvdFromClient; both cut out one item at a time for
 * ParseReceivedCommand, which picks DoClientCommand or DoStateItem by origin and role. The state
 * setters then raise the events. Open must succeed before commands reach the port, and after a
 * loss the retry timer calls Open again through COMPortTimerTimer.
 */
#include "accessories/MicroHamInterface.h"

#include <utility>

namespace {

bool StartsWith(const QString& text, const char* prefix) { return text.startsWith(QLatin1String(prefix)); }

// The digit 1..9 at a position, else 0.
int32_t DigitAt(const QString& text, int pos)
{
    // Short replies such as "C1" end before position 2, and at() must not be asked beyond the end.
    if (pos >= text.size())
        return 0;
    const QChar c = text.at(pos);
    // "MP3" read at position 2 gives 3; "MPS" and "MP0" give 0, which callers take as no message
    // number.
    return c >= QLatin1Char('1') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
}

} // namespace

TMicroHamInterface::TMicroHamInterface()
{
    // Message numbers are 1-based and the array is 0-based: slot 0 holds "Message 1". These names
    // stand until SetMessageName replaces them.
    for (int i = 0; i < 9; ++i)
        FMessageNames[size_t(i)] = QStringLiteral("Message %1").arg(i + 1);
    FLoss.OnRetry = [this] { COMPortTimerTimer(); };
}

TMicroHamInterface::~TMicroHamInterface()
{
    // Both callbacks capture this, and the port is not owned and may outlive the link, so they are
    // taken back before the members go.
    FLoss.OnRetry = nullptr;
    SetCOMPort(nullptr);
}

void TMicroHamInterface::SetCOMPort(platform::TComPort* Value)
{
    // The old port must let go of its handler, or its input would still call DoRxChar, which reads
    // from the new port.
    if (FCOMPort)
        FCOMPort->OnRxChar = nullptr;
    FCOMPort = Value;
    if (FCOMPort)
        FCOMPort->OnRxChar = [this](int Count) { DoRxChar(Count); };
}

bool TMicroHamInterface::IsServer() const
{
    return FApplicationType == TApplicationType::isLocalAndRemoteServer
        || FApplicationType == TApplicationType::isRemoteServer;
}

QString TMicroHamInterface::SafeName(const QString& Name)
{
    // Bad characters are replaced one for one, so the length stays: "CQ;DX" becomes "CQ,DX".
    QString out = Name;
    for (QChar& c : out) {
        if (c == QLatin1Char(';'))
            c = QLatin1Char(',');
        else if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return out;
}

// --- state

void TMicroHamInterface::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    FActive = Value;
    Raise(OnActive, Value);
}

void TMicroHamInterface::SetConnectionStatus(bool Value)
{
    // No comparison here, unlike SetActive: a repeated value raises the event again.
    FConnectionStatus = Value;
    Raise(OnConnectionStatus, Value);
}

QString TMicroHamInterface::MessageName(int32_t Index) const
{
    return Index >= 1 && Index <= 9 ? FMessageNames[size_t(Index - 1)] : QString();
}

void TMicroHamInterface::SetMessageName(int32_t Index, const QString& Value)
{
    if (Index < 1 || Index > 9)
        return;
    FMessageNames[size_t(Index - 1)] = Value;
    Raise(OnMessageName, Index, Value);
}

void TMicroHamInterface::SetMessageBankName(const QString& Name)
{
    if (Name == FMessageBank)
        return;
    FMessageBank = Name;
    Raise(OnActiveMessageBankName, Name);
}

void TMicroHamInterface::SetMessagePlaying(bool Value)
{
    if (FMessagePlaying == Value)
        return;
    FMessagePlaying = Value;
    Raise(OnMessagePlaying, Value);
}

// --- port

bool TMicroHamInterface::Open()
{
    if (IsClient() || !HasPort())
        return false;
    // An open port is not set up again; false therefore also means that nothing had to be opened.
    if (FCOMPort->Connected()) {
        FLoss.StopRetry();
        return false;
    }
    FCOMPort->BaudRate = platform::TBaudRate::br19200;
    FCOMPort->DataBits = platform::TDataBits::dbEight;
    FCOMPort->StopBits = platform::TStopBits::sbOneStopBit;
    FCOMPort->Parity = platform::TParityBits::prNone;
    FCOMPort->OnRxChar = [this](int Count) { DoRxChar(Count); };
    QString why;
    if (!FCOMPort->Open(&why)) {
        FLoss.OpenFailed(why, true);
        return false;
    }
    const bool wasLost = FLoss.Opened();
    SetActive(true);
    // The answers come later through DoRxChar and update the state in DoStateItem; a reply with a
    // bank name also loads that bank's message names.
    for (const char* command : {"V", "C", "I1", "MB"})
        WriteToPort(QLatin1String(command));
    ReadMessageBanks();
    // Clients learn the voice keyer's state at their login: those logged in
    // heard it go, and hear it back.
    if (wasLost && IsServer())
        Raise(OnSendCommandToClients, QStringLiteral("DV:") + GetMessageBankInfosForClient());
    return true;
}

void TMicroHamInterface::PortLost(const QString& Reason)
{
    // FActive also makes a second report of the same loss do nothing, since SetActive(false) below
    // clears it.
    if (IsClient() || !HasPort() || FCOMPort->Connected() || !FActive)
        return;
    FLoss.Lose(Reason);
    // Half a reply from before the loss would otherwise be glued to the first one after the port
    // reopens.
    FRouterRxBuffer.clear();
    SetMessagePlaying(false);
    SetActive(false);
    if (IsServer())
        Raise(OnSendCommandToClients, QStringLiteral("DV:ZA0;"));
}

void TMicroHamInterface::Close()
{
    FLoss.Closed();
    if (IsClient() || !HasPort())
        return;
    FCOMPort->Close();
    SetActive(false);
}

void TMicroHamInterface::COMPortTimerTimer()
{
    if (HasPort() && FCOMPort->Connected()) {
        FLoss.StopRetry();
        return;
    }
    Open();
}

void TMicroHamInterface::ForgetStation()
{
    if (!IsClient())
        return;
    // With the station unknown again StationWithoutRouter is false, so PlayMessage sends its
    // request instead of dropping it.
    FStationKnown = false;
    SetMessagePlaying(false);
    SetActive(false);
}

bool TMicroHamInterface::IsConnected() const { return !IsClient() && HasPort() && FCOMPort->Connected(); }

void TMicroHamInterface::WriteToPort(const QString& Command)
{
    // With the port closed the command is dropped, not queued.
    if (FCOMPort && FCOMPort->Connected())
        FCOMPort->Write(Command.toLatin1() + '\r');
}

// --- commands

void TMicroHamInterface::SendCommand(const QString& Command)
{
    if (Command.isEmpty())
        return;
    // Message 3 leaves a client as "DV:MP3;" for the server, but goes to the router as "MP3" and a
    // CR.
    if (IsClient())
        Raise(OnSendCommandToServer, QStringLiteral("DV:") + Command + QLatin1Char(';'));
    else if (IsConnected())
        WriteToPort(Command);
}

void TMicroHamInterface::PlayMessage(int32_t Number)
{
    // A client whose station has no router would ask in vain.
    if (StationWithoutRouter())
        return;
    if (Number >= 1 && Number <= 9)
        SendCommand(QStringLiteral("MP%1").arg(Number));
}

void TMicroHamInterface::AbortMessage() { SendCommand(QStringLiteral("MA")); }

void TMicroHamInterface::SetMessageBank(int32_t Index)
{
    // Index is 0-based into FMessageBanks, unlike the 1-based message numbers. FMessageBank stays
    // as it is until the router's MB reply names the bank.
    if (IsClient() || Index < 0 || Index >= FMessageBanks.size())
        return;
    WriteToPort(QStringLiteral("MB") + FMessageBanks.at(Index));
}

void TMicroHamInterface::StartMessageRecording(int32_t Index)
{
    if (IsClient() || Index < 1 || Index > 9)
        return;
    WriteToPort(QStringLiteral("MR%1").arg(Index));
}

void TMicroHamInterface::StopMessageRecording()
{
    if (!IsClient())
        WriteToPort(QStringLiteral("MRS"));
}

// --- input

void TMicroHamInterface::DoRxChar(int Count)
{
    if (!FCOMPort)
        return;
    // More bytes may have arrived than Count says, so the larger of the two is read.
    FRouterRxBuffer += FCOMPort->Read(qMax(Count, FCOMPort->InputCount()));
    for (qsizetype cr = FRouterRxBuffer.indexOf('\r'); cr >= 0; cr = FRouterRxBuffer.indexOf('\r')) {
        const QString reply = QString::fromLatin1(FRouterRxBuffer.left(cr));
        // Cut out before parsing, so that handlers raised by the reply find a buffer without it.
        // Text after the last CR stays and waits for its end.
        FRouterRxBuffer.remove(0, cr + 1);
        FCommandFromClient = false;
        ParseReceivedCommand(reply);
    }
    // Input without a CR would let the buffer grow without end; the oldest bytes are kept and the
    // newest dropped.
    if (FRouterRxBuffer.size() > kPendingLimit)
        FRouterRxBuffer.truncate(kPendingLimit);
}

void TMicroHamInterface::HandleCommandRcvdFromClient(const QString& Command)
{
    FClientRxBuffer += Command.trimmed();
    if (FClientRxBuffer.size() > kPendingLimit)
        FClientRxBuffer.truncate(kPendingLimit);
    while (!FClientRxBuffer.isEmpty()) {
        // Set again for each item, since DoRxChar clears the flag when it parses a reply.
        FCommandFromClient = true;
        const qsizetype semi = FClientRxBuffer.indexOf(QLatin1Char(';'));
        // Text without a semicolon counts as a whole item, unlike on the port: "MP3;MA" gives
        // "MP3" and then "MA", with nothing left waiting.
        if (semi < 0) {
            const QString item = FClientRxBuffer;
            FClientRxBuffer.clear();
            ParseReceivedCommand(item);
        } else {
            const QString item = FClientRxBuffer.left(semi);
            FClientRxBuffer = FClientRxBuffer.mid(semi + 1).trimmed();
            ParseReceivedCommand(item);
        }
    }
    FCommandFromClient = false;
}

void TMicroHamInterface::ParseReceivedCommand(const QString& Command)
{
    if (!FCommandFromClient && IsServer()) {
        // Replies that start a message are not passed on; the clients still
        // get the (empty) broadcast.
        const bool relay = !StartsWith(Command, "MP") && DigitAt(Command, 2) == 0;
        Raise(OnSendCommandToClients,
              relay ? QStringLiteral("DV:") + SafeName(Command) + QLatin1Char(';') : QString());
    }
    // In the client role network items go to DoStateItem too, so they change state and send
    // nothing to a port.
    if (FCommandFromClient && !IsClient())
        DoClientCommand(Command);
    else
        DoStateItem(Command);
}

void TMicroHamInterface::DoClientCommand(const QString& Command)
{
    // Everything else a client says is state only the router may report:
    // one client must not mark the keyer unavailable for all.
    if (StartsWith(Command, "MA")) {
        AbortMessage();
    } else if (StartsWith(Command, "MP") && !StartsWith(Command, "MPS")) {
        // "MP3" plays message 3; "MP" or "MP0" gives 0 and is dropped before the playing state is
        // touched.
        const int32_t n = DigitAt(Command, 2);
        if (n == 0)
            return;
        PlayMessage(n);
        SetMessagePlaying(true);
    }
}

void TMicroHamInterface::DoStateItem(const QString& Command)
{
    const QString rest = Command.mid(2);
    if (StartsWith(Command, "C0")) {
        SetConnectionStatus(false);
    } else if (StartsWith(Command, "C1")) {
        SetConnectionStatus(true);
    } else if (StartsWith(Command, "MA")) {
        // The router reports an abort; answering it with "MA" would loop.
    } else if (StartsWith(Command, "MB")) {
        // The bank name must be set first, because ReadMessageNames looks the names up by
        // FMessageBank. A bare "MB" changes nothing.
        if (!rest.isEmpty()) {
            SetMessageBankName(rest);
            ReadMessageBanks();
            ReadMessageNames();
        }
    } else if (StartsWith(Command, "MPS")) {
        // Tested ahead of the bare "MP", whose prefix it shares; the other way round a stop would
        // read as a start.
        SetMessagePlaying(false);
    } else if (StartsWith(Command, "MP")) {
        SetMessagePlaying(true);
    } else if (StartsWith(Command, "VF")) {
        FDeviceFirmwareVersion = rest;
    } else if (StartsWith(Command, "VR")) {
        FRouterVersion = rest;
    } else if (StartsWith(Command, "VS")) {
        FDeviceSerialNumber = rest;
    } else if (StartsWith(Command, "ZA")) {
        // Kept so that OnStationRouter follows a change: a first "ZA0" after login makes the
        // station known but raises nothing when FActive was already false.
        const bool was = FActive;
        SetActive(Command.size() > 2 && Command.at(2) == QLatin1Char('1'));
        if (IsClient()) {
            FStationKnown = true;
            if (was != FActive)
                Raise(OnStationRouter, FActive);
        }
    } else if (StartsWith(Command, "ZB")) {
        if (!rest.isEmpty())
            SetMessageBankName(rest);
    } else if (StartsWith(Command, "ZC")) {
        // "ZC3CQ DX" names message 3 "CQ DX"; without a digit from 1 to 9 the item is ignored.
        const int32_t n = DigitAt(Command, 2);
        if (n != 0)
            SetMessageName(n, Command.mid(3));
    } else if (StartsWith(Command, "ZD0")) {
        SetConnectionStatus(false);
    } else if (StartsWith(Command, "ZD1")) {
        SetConnectionStatus(true);
    }
}

// --- banks

void TMicroHamInterface::ReadMessageBanks()
{
    if (IsClient())
        return;
    if (FBankStore) {
        // When the store has no answer the last list is kept; otherwise the new one replaces it
        // whole.
        if (const auto banks = FBankStore->Banks()) {
            FMessageBanks.clear();
            for (const QString& b : *banks)
                FMessageBanks << SafeName(b);
        }
    }
    if (IsServer())
        for (const QString& b : FMessageBanks)
            Raise(OnSendCommandToClients, QStringLiteral("DV:") + b + QLatin1Char(';'));
}

void TMicroHamInterface::ReadMessageNames()
{
    if (IsClient() || !FBankStore)
        return;
    const auto names = FBankStore->MessageNames(FMessageBank);
    if (!names)
        return;
    // The store's keys are shifted by one, so key 0 names message 1; SetMessageName drops what
    // then falls outside 1 to 9.
    for (auto it = names->cbegin(); it != names->cend(); ++it)
        SetMessageName(it.key() + 1, SafeName(it.value()));
}

QString TMicroHamInterface::GetMessageBankInfosForClient() const
{
    // Without an active keyer "ZA0;" is the whole answer. The text carries no "DV:"; Open puts it
    // in front.
    if (!FActive)
        return QStringLiteral("ZA0;");
    QString out = QStringLiteral("ZA1;");
    for (const QString& b : FMessageBanks)
        out += QStringLiteral("ZB") + SafeName(b) + QLatin1Char(';');
    for (int n = 1; n <= 9; ++n)
        out += QStringLiteral("ZC%1").arg(n) + SafeName(FMessageNames[size_t(n - 1)]) + QLatin1Char(';');
    out += FConnectionStatus ? QStringLiteral("ZD1;") : QStringLiteral("ZD0;");
    return out;
}
