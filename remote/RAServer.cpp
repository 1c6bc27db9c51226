#include "remote/RAServer.h"

#include "platform/core/Timer.h"
#include "remote/RAAudio.h"

#include <QLocale>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

Q_LOGGING_CATEGORY(lcAudioServer, "mavrotel.audioserver", QtInfoMsg)

namespace {

// Equal texts take as long to compare as unequal ones.
bool SameSecret(const QString& a, const QString& b)
{
    const qsizetype n = std::max(a.size(), b.size());
    unsigned diff = unsigned(a.size() ^ b.size());
    for (qsizetype i = 0; i < n; ++i) {
        unsigned x = i < a.size() ? a.at(i).unicode() : 0;
        unsigned y = i < b.size() ? b.at(i).unicode() : 0;
        diff |= x ^ y;
    }
    return diff == 0;
}

// The value after the first "K:" up to the next "||", when that "||" comes
// after at least one character; else empty.
QString LoginField(const QString& Command, const char* Key)
{
    qsizetype at = Command.indexOf(QLatin1String(Key));
    if (at < 0)
        return QString();
    QString rest = Command.mid(at + 2);
    qsizetype end = rest.indexOf(QLatin1String("||"), 1);
    return end >= 1 ? rest.left(end) : QString();
}

// The level of a standard error line, as its tally's event.
const QString kInfo = QStringLiteral("info");
const QString kWarning = QStringLiteral("warning");

} // namespace

bool TRAAuthentication::CheckLogin(const QString& Command, QString& User) const
{
    User.clear();
    // Without a server password nobody is let in, whatever was sent.
    if (Password.isEmpty())
        return false;
    if (!Command.contains(QLatin1String("U:")) && !Command.contains(QLatin1String("P:")))
        return false;
    const QString name = LoginField(Command, "U:");
    const QString password = LoginField(Command, "P:");
    if (name.isEmpty())
        return false;
    for (const QString& user : Users) {
        if (user == name) {
            if (!SameSecret(password, Password))
                return false;
            User = name;
            return true;
        }
    }
    return false;
}

QString TClientInfo::Peer() const
{
    if (!PeerThread)
        return QString();
    return QStringLiteral("%1:%2").arg(PeerThread->peerAddress().toString()).arg(PeerThread->peerPort());
}

// ---- network ----

TRAServerNetwork::TRAServerNetwork()
    : FGuard(std::make_unique<QObject>()),
      FTally(std::make_unique<TEventTally>([this](const QString& Event, const QString& User, const QString& Message) {
          if (OnLog)
              OnLog(Event, User, Message);
      })),
      FConsole(std::make_unique<TEventTally>([](const QString& Level, const QString&, const QString& Line) {
          if (Level == kWarning)
              qCWarning(lcAudioServer, "%s", qUtf8Printable(Line));
          else
              qCInfo(lcAudioServer, "%s", qUtf8Printable(Line));
      }))
{
}

void TRAServerNetwork::Log(const QString& Event, const QString& Message) { FTally->Count(Event, Message); }

void TRAServerNetwork::StopWaiting(TClientInfo& Client)
{
    TWaitingConnections::Instance().Remove(Client.WaitingId);
    Client.WaitingId = 0;
}

void TRAServerNetwork::DropWaiting(TClientInfo& Client)
{
    StopWaiting(Client);
    if (Client.Closing)
        return;
    Client.Closing = true;
    QTcpSocket* socket = Client.PeerThread;
    socket->abort();
    Disconnected(socket);
}

void TRAServerNetwork::AcceptError()
{
    if (!FServer)
        return;
    Log(QStringLiteral("Error"), QStringLiteral("audio port: cannot accept a connection: %1").arg(FServer->errorString()));
    RecoverFromAcceptError(*FServer, this);
}

TRAServerNetwork::~TRAServerNetwork()
{
    FShutdown = true;
    OnActive = nullptr;
    OnPTT = nullptr;
    OnConnectedUsers = nullptr;
    for (auto& c : FClientInfos) {
        StopWaiting(*c);
        if (c->PeerThread) {
            QObject::disconnect(c->PeerThread, nullptr, nullptr, nullptr);
            c->PeerThread->abort();
            c->PeerThread->deleteLater();
        }
    }
    FClientInfos.clear();
    FGone.clear();
}

void TRAServerNetwork::SetPort(int Value)
{
    if (FServer && FServer->isListening())
        return;
    FPort = uint16_t(std::clamp(Value, 0, 49151));
}

quint16 TRAServerNetwork::ListeningPort() const { return FServer && FServer->isListening() ? FServer->serverPort() : 0; }

void TRAServerNetwork::SetActive(bool Value)
{
    if (Value)
        StartServer();
    else
        StopServer();
    if (!FShutdown && OnActive)
        OnActive(FActive);
}

void TRAServerNetwork::StartServer()
{
    if (FServer && FServer->isListening())
        return;
    FShutdown = false;
    FServer = std::make_unique<QTcpServer>();
    QObject::connect(FServer.get(), &QTcpServer::newConnection, FServer.get(), [this] { Connected(); });
    QObject::connect(FServer.get(), &QTcpServer::acceptError, FServer.get(),
                     [this](QAbstractSocket::SocketError) { AcceptError(); });
    FActive = FServer->listen(ListenAddress, ListenOnFreePort ? 0 : FPort);
    if (!FActive) {
        QString error = FServer->errorString();
        qCWarning(lcAudioServer, "cannot listen on port %u: %s", FPort, qPrintable(error));
        if (OnLog)
            OnLog(QStringLiteral("Error"), QString(), QStringLiteral("audio port %1: %2").arg(FPort).arg(error));
        FServer.reset();
        if (OnException)
            OnException(error);
    } else {
        qCInfo(lcAudioServer, "listening on port %u", FServer->serverPort());
    }
    if (OnActive)
        OnActive(FActive);
}

void TRAServerNetwork::SendShutdownNotice()
{
    SetPTT(nullptr, false);
    const QByteArray notice = ra::FrameControlBlock(ra::Prefix + QStringLiteral("D:Server Shutdown||"));
    // Copies: closing may change the list.
    std::vector<TClientInfo*> clients;
    for (auto& c : FClientInfos)
        clients.push_back(c.get());
    for (TClientInfo* c : clients) {
        if (c->Closing || !c->PeerThread)
            continue;
        c->PeerThread->write(notice);
        c->PeerThread->flush();
        CloseConnection(*c);
    }
}

void TRAServerNetwork::StopServer()
{
    FShutdown = true;
    SendShutdownNotice();
    FTally->Flush();
    FConsole->Flush();
    if (FServer)
        FServer->close();
    FServer.reset();
    FActive = false;
    FShutdown = false;
    if (OnActive)
        OnActive(false);
    SetConnectedUsersCount(0);
}

void TRAServerNetwork::Shutdown()
{
    FShutdown = true;
    SendShutdownNotice();
    if (FServer)
        FServer->close();
    FServer.reset();
    FActive = false;
}

QString TRAServerNetwork::ConnectedUsers() const
{
    if (FClientInfos.empty())
        return QStringLiteral("no users connected");
    QString text = QStringLiteral("Users: ");
    for (const auto& c : FClientInfos)
        text += c->User + QLatin1Char(' ');
    return text.trimmed();
}

void TRAServerNetwork::SetConnectedUsersCount(int Value)
{
    FConnectedUsersCount = std::max(0, Value);
    if (FShutdown)
        return;
    if (OnConnectedUsers)
        OnConnectedUsers(FConnectedUsersCount, ConnectedUsers());
    if (FConnectedUsersCount == 0)
        SetPTT(nullptr, false);
}

void TRAServerNetwork::SetPTT(TClientInfo* Owner, bool Value)
{
    if (Value) {
        FPTTOwner = Owner;
        qCInfo(lcAudioServer, "PTT on by %s (%s)", qPrintable(Owner ? Owner->User : QString()),
               qPrintable(Owner ? Owner->Peer() : QString()));
    } else {
        if (FPTTOwner)
            qCInfo(lcAudioServer, "PTT off, was held by %s (%s)", qPrintable(FPTTOwner->User),
                   qPrintable(FPTTOwner->Peer()));
        FPTTOwner = nullptr;
    }
    if (OnPTT)
        OnPTT(Value);
}

void TRAServerNetwork::ReleasePTT(const QString& Reason)
{
    if (!FPTTOwner)
        return;
    Send(*FPTTOwner, ra::PTTReleasedBlock(Reason));
    SetPTT(nullptr, false);
}

void TRAServerNetwork::TellKeyer(const QString& Reason)
{
    if (FPTTOwner)
        Send(*FPTTOwner, ra::PTTReleasedBlock(Reason));
}

TClientInfo* TRAServerNetwork::Find(QTcpSocket* Socket) const
{
    for (const auto& c : FClientInfos)
        if (c->PeerThread == Socket)
            return c.get();
    return nullptr;
}

void TRAServerNetwork::Connected()
{
    while (FServer && FServer->hasPendingConnections()) {
        QTcpSocket* socket = FServer->nextPendingConnection();
        socket->setParent(nullptr);
        TWaitingConnections& waiting = TWaitingConnections::Instance();
        if (waiting.Count(this) >= TWaitingConnections::kMaxPerServer) {
            Log(QStringLiteral("Dropped"), QStringLiteral("too many audio links waiting for login: the oldest closed"));
            waiting.CloseOldest(this);
        }
        auto info = std::make_unique<TClientInfo>();
        info->PeerThread = socket;
        TClientInfo* client = info.get();
        client->Reader.OnMessage = [this, client](const QByteArray& payload) { HandleMessage(*client, payload); };
        client->LoginTimer = platform::CreateTimer(kLoginTimeoutMs, true);
        client->LoginTimer->OnTimer = [this, client] {
            client->LoginTimer->SetEnabled(false);
            if (!client->IsAuthenticated && !client->Closing) {
                qCInfo(lcAudioServer, "closing %s: no login within %d s", qPrintable(client->Peer()),
                       kLoginTimeoutMs / 1000);
                CloseConnection(*client);
            }
        };
        if (OnConnect)
            OnConnect(*client);
        FClientInfos.push_back(std::move(info));
        client->WaitingId = waiting.Add(this, [this, client] { DropWaiting(*client); });
        if (waiting.KeepSpareDescriptors(this, client->WaitingId))
            Log(QStringLiteral("Dropped"), QStringLiteral("few descriptors left: the oldest link waiting for login closed"));
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            if (TClientInfo* c = Find(socket))
                ReadClient(*c);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] { Disconnected(socket); });
    }
}

void TRAServerNetwork::ReadClient(TClientInfo& Client)
{
    if (Client.Closing)
        return;
    const QByteArray data = Client.PeerThread->readAll();
    Client.BytesRead += data.size();
    if (!Client.Reader.Feed(data) && !Client.Closing) {
        FConsole->Count(kWarning, QStringLiteral("closing links: a message count out of range"),
                        QStringLiteral("closing %1: a message count out of range").arg(Client.Peer()));
        CloseConnection(Client);
    }
}

void TRAServerNetwork::HandleMessage(TClientInfo& Client, const QByteArray& Payload)
{
    if (Client.Closing)
        return;
    if (Payload.size() != ra::ControlBlockBytes) {
        if (Client.IsAuthenticated && OnAudioStream)
            OnAudioStream(Client, reinterpret_cast<const uint8_t*>(Payload.constData()), uint32_t(Payload.size()));
        return;
    }
    if (std::optional<QString> block = ra::DecodeControlBlock(Payload))
        HandleControl(Client, *block);
}

void TRAServerNetwork::HandleControl(TClientInfo& Client, const QString& Block)
{
    switch (ra::ClassifyServerBlock(Block)) {
    case ra::TServerBlock::PTT: {
        if (!Client.IsAuthenticated)
            return;
        // While keyed only the keyer's own blocks count.
        if (FPTTOwner && FPTTOwner != &Client)
            return;
        bool on = Block.size() > 2 && Block.at(2) == QLatin1Char('1');
        if (!on && !FPTTOwner)
            return;
        if (on && KeyRefusal) {
            if (const QString why = KeyRefusal(); !why.isEmpty()) {
                Send(Client, ra::PTTReleasedBlock(why));
                if (FPTTOwner)
                    SetPTT(nullptr, false);
                return;
            }
        }
        SetPTT(on ? &Client : nullptr, on);
        return;
    }
    case ra::TServerBlock::CodecRequest: {
        if (!Client.IsAuthenticated)
            return;
        TRACodec tx;
        tx.SetCodec(Client.TxCodec);
        tx.SetBitsPerSample(Client.TxBits);
        tx.CodecRequest(Block);
        Client.TxCodec = tx.Codec();
        Client.TxBits = tx.BitsPerSample();
        bool valid = true;
        QString user = Client.User, message;
        if (OnCodecRequest)
            OnCodecRequest(Block, valid, user, message);
        if (!message.isEmpty())
            Send(Client, message);
        return;
    }
    case ra::TServerBlock::Login: {
        // A second login on a logged-in connection changes nothing.
        if (Client.IsAuthenticated)
            return;
        bool valid = false;
        QString user, message;
        if (OnLoginRequest)
            OnLoginRequest(Block, valid, user, message);
        if (Client.Closing)
            return;
        if (!valid) {
            FConsole->Count(kInfo, QStringLiteral("login refused"), QStringLiteral("login refused from %1").arg(Client.Peer()));
            Log(QStringLiteral("Refused"), QStringLiteral("audio login refused"));
            Send(Client, ra::Prefix + QStringLiteral("D:Invalid user or password||"));
            CloseConnection(Client);
            return;
        }
        Client.IsAuthenticated = true;
        StopWaiting(Client);
        Client.User = user;
        Client.LoginTimer->SetEnabled(false);
        TRACodec tx;
        tx.SetCodec(Client.TxCodec);
        tx.SetBitsPerSample(Client.TxBits);
        tx.CodecRequest(Block);
        Client.TxCodec = tx.Codec();
        Client.TxBits = tx.BitsPerSample();
        qCInfo(lcAudioServer, "login accepted: %s from %s, sends %s %d bit", qPrintable(user),
               qPrintable(Client.Peer()), qPrintable(CodecToString(Client.TxCodec)), Client.TxBits);
        if (!message.isEmpty())
            Send(Client, message);
        SetConnectedUsersCount(FConnectedUsersCount + 1);
        return;
    }
    }
}

void TRAServerNetwork::Send(TClientInfo& Client, const QString& Text)
{
    if (!Client.Closing && Client.PeerThread)
        Client.PeerThread->write(ra::FrameControlBlock(Text));
}

void TRAServerNetwork::Broadcast(const QByteArray& Payload)
{
    if (!FActive)
        return;
    const QByteArray message = ra::Frame(Payload);
    for (auto& c : FClientInfos) {
        if (!c->IsAuthenticated || c->Closing || !c->PeerThread)
            continue;
        if (c->PeerThread->bytesToWrite() > kMaxPendingOutput)
            continue;
        c->PeerThread->write(message);
    }
}

void TRAServerNetwork::CloseConnection(TClientInfo& Client)
{
    if (Client.Closing)
        return;
    Client.Closing = true;
    StopWaiting(Client);
    // Lets what was written go first; the disconnect handler ends the record.
    QTcpSocket* socket = Client.PeerThread;
    if (socket->state() == QAbstractSocket::UnconnectedState)
        Disconnected(socket);
    else
        socket->disconnectFromHost();
}

void TRAServerNetwork::Disconnected(QTcpSocket* Socket)
{
    auto it = std::find_if(FClientInfos.begin(), FClientInfos.end(),
                           [Socket](const auto& c) { return c->PeerThread == Socket; });
    if (it == FClientInfos.end())
        return;
    // The record may be in use further up the stack: it goes on the next turn.
    TClientInfo* gone = it->get();
    if (FGone.empty())
        QTimer::singleShot(0, FGuard.get(), [this] { FGone.clear(); });
    FGone.push_back(std::move(*it));
    FClientInfos.erase(it);
    gone->Closing = true;
    StopWaiting(*gone);
    gone->LoginTimer->SetEnabled(false);
    QObject::disconnect(Socket, nullptr, nullptr, nullptr);
    Socket->deleteLater();
    if (FPTTOwner == gone) {
        qCInfo(lcAudioServer, "%s left while keyed: PTT released", qPrintable(gone->User));
        SetPTT(nullptr, false);
    }
    // After a stop the count is already 0.
    if (gone->IsAuthenticated && FActive) {
        qCInfo(lcAudioServer, "%s (%s) left", qPrintable(gone->User), qPrintable(gone->Peer()));
        SetConnectedUsersCount(FConnectedUsersCount - 1);
    }
}

// ---- server ----

TRAServer::TRAServer() : FTrafficTimer(platform::CreateTimer(1000))
{
    FTrafficTimer->OnTimer = [this] { TrafficTimerTimer(); };
    FServerSocket.OnLoginRequest = [this](const QString& c, bool& v, QString& u, QString& m) { LoginRequest(c, v, u, m); };
    FServerSocket.OnCodecRequest = [this](const QString& c, bool& v, QString& u, QString& m) { CodecRequest(c, v, u, m); };
    FServerSocket.OnConnectedUsers = [this](int count, const QString& users) {
        if (count == 0 && FAudioInput) {
            FAudioInput->Close();
            SetAudioActive(false);
            UpdateSoundDeviceTrouble();
        }
        if (OnConnectedUsers)
            OnConnectedUsers(count, users);
    };
    FServerSocket.OnPTT = [this](bool value) {
        if (OnPTT)
            OnPTT(value);
        FTransmitting = value;
    };
    FServerSocket.OnConnect = [this](TClientInfo& c) {
        c.TxCodec = DefaultTxCodec;
        c.TxBits = DefaultTxBits;
    };
    FServerSocket.OnAudioStream = [this](TClientInfo& c, const uint8_t* d, uint32_t n) { AudioStream(c, d, n); };
    FServerSocket.KeyRefusal = [this] { return KeyRefusal(); };
    FServerSocket.OnException = [this](const QString& text) {
        if (OnNetworkException)
            OnNetworkException(text);
    };
    FServerSocket.OnLog = [this](const QString& Event, const QString& User, const QString& Message) {
        if (OnLog)
            OnLog(Event, User, Message);
    };
    FServerSocket.OnActive = [this](bool active) {
        if (OnServerActive)
            OnServerActive(active);
    };
}

TRAServer::~TRAServer()
{
    FTrafficTimer->SetEnabled(false);
    FServerSocket.Shutdown();
}

void TRAServer::SetAudioInput(TRAAudio* Value)
{
    FAudioInput = Value;
    if (!Value)
        return;
    Value->OnAudioData = [this](const uint8_t* d, uint32_t n) { AudioData(d, n); };
    Value->OnException = [this](const QString& text) {
        qCWarning(lcAudioServer, "capture: %s", qPrintable(QString(text).replace(QLatin1String("\n\r"), QLatin1String(" "))));
        if (OnException)
            OnException(text);
    };
    Value->OnDeviceLost = [this](bool Lost, const QString& Reason) {
        DeviceLost(QStringLiteral("capture"), Lost, Reason);
    };
}

void TRAServer::SetAudioOutput(TRAAudio* Value)
{
    FAudioOutput = Value;
    if (Value)
        Value->OnDeviceLost = [this](bool Lost, const QString& Reason) {
            DeviceLost(QStringLiteral("playback"), Lost, Reason);
        };
}

void TRAServer::DeviceLost(const QString& What, bool Lost, const QString& Reason)
{
    QString& sentence = What == QLatin1String("capture") ? FCaptureLost : FPlaybackLost;
    if (Lost) {
        sentence = QStringLiteral("Audio %1 lost: %2. Trying again every %3 s.")
                       .arg(What, Reason)
                       .arg(ReopenMilliseconds / 1000);
        if (OnLog)
            OnLog(QStringLiteral("Error"), QString(), sentence);
    } else if (OnLog) {
        OnLog(QStringLiteral("Audio"), QString(), QStringLiteral("Audio %1 running again.").arg(What));
    }
    // Keyed without the radio's audio input the transmitter sends a dead
    // carrier: it goes back to receive, as a client does when its own
    // microphone is lost.
    if (Lost && What == QLatin1String("playback")) {
        if (const TClientInfo* owner = FServerSocket.PTTOwner()) {
            if (OnLog)
                OnLog(QStringLiteral("PTT"), owner->User, QStringLiteral("released: the audio playback was lost"));
            FServerSocket.ReleasePTT(KeyRefusal());
        }
    }
    UpdateSoundDeviceTrouble();
}

QString TRAServer::KeyRefusal() const
{
    if (FAudioOutput && FAudioOutput->Lost())
        return QStringLiteral("the station's sound output was lost");
    return QString();
}

void TRAServer::UpdateSoundDeviceTrouble()
{
    QStringList trouble;
    if (FAudioInput && FAudioInput->Lost())
        trouble << FCaptureLost;
    if (FAudioOutput && FAudioOutput->Lost())
        trouble << FPlaybackLost;
    const QString text = trouble.join(QLatin1Char('\n'));
    if (text == FSoundTrouble)
        return;
    FSoundTrouble = text;
    if (OnSoundDeviceTrouble)
        OnSoundDeviceTrouble(text);
}

void TRAServer::SetAudioActive(bool Value)
{
    FAudioActive = Value;
    if (OnAudioActive)
        OnAudioActive(Value);
}

void TRAServer::OpenCapture()
{
    if (!FAudioInput)
        return;
    FAudioInput->Open();
    SetAudioActive(FAudioInput->Active());
}

void TRAServer::LoginRequest(const QString& Command, bool& ValidLogin, QString& User, QString& CodecMessage)
{
    ValidLogin = FAuthentication.CheckLogin(Command, User);
    if (!ValidLogin || !FAudioInput) {
        CodecMessage.clear();
        return;
    }
    if (FServerSocket.ConnectedUsersCount() == 0) {
        FAudioInput->Codec().CodecRequest(Command, true);
        OpenCapture();
        qCInfo(lcAudioServer, "first user: capture in %s", qPrintable(FAudioInput->Codec().CodecText()));
        if (OnCodecChange)
            OnCodecChange();
    }
    CodecMessage = FAudioInput->Codec().CodecMessage();
}

void TRAServer::CodecRequest(const QString& Command, bool&, QString& User, QString& CodecMessage)
{
    CodecMessage.clear();
    if (FServerSocket.ConnectedUsersCount() != 1 || !FAudioInput)
        return;
    FAudioInput->Close();
    if (FAudioOutput)
        FAudioOutput->Close();
    UpdateSoundDeviceTrouble();
    FAudioInput->Codec().CodecRequest(Command, true);
    OpenCapture();
    qCInfo(lcAudioServer, "codec change asked by %s: capture in %s", qPrintable(User),
           qPrintable(FAudioInput->Codec().CodecText()));
    if (OnCodecChange)
        OnCodecChange();
    CodecMessage = FAudioInput->Codec().CodecMessage();
}

void TRAServer::AudioData(const uint8_t* Data, uint32_t Size)
{
    if (!Data || Size == 0)
        return;
    if (BroadcastAudioOnTX || !FTransmitting) {
        FServerSocket.Broadcast(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
        FBytesTransmitted += Size;
    }
}

void TRAServer::AudioStream(TClientInfo& Client, const uint8_t* Data, uint32_t Size)
{
    if (!FAudioOutput)
        return;
    // While keyed, only the keyer is on the air.
    const TClientInfo* owner = FServerSocket.PTTOwner();
    if (owner && owner != &Client)
        return;
    TRACodec& codec = FAudioOutput->Codec();
    if (codec.Codec() != Client.TxCodec || codec.BitsPerSample() != Client.TxBits || codec.Channels() != 1) {
        FAudioOutput->Close();
        UpdateSoundDeviceTrouble();
        codec.SetCodec(Client.TxCodec);
        codec.SetBitsPerSample(Client.TxBits);
        codec.SetChannels(1);
        qCInfo(lcAudioServer, "playback now %s for %s", qPrintable(codec.CodecText()), qPrintable(Client.User));
    }
    TRAWaveOut* wave = FAudioOutput->WaveOut();
    if (!wave)
        return;
    if (!wave->Active())
        FAudioOutput->Open();
    FAudioOutput->Play(Data, Size);
    FBytesReceived += Size;
}

void TRAServer::SetActive(bool Value)
{
    if (!FServerSocket.Active())
        FServerSocket.SetPort(int(std::min<uint32_t>(AudioPort, 65535)));
    FServerSocket.SetActive(Value);
    if (!Value) {
        if (FAudioInput)
            FAudioInput->Close();
        if (FAudioOutput)
            FAudioOutput->Close();
        SetAudioActive(false);
        UpdateSoundDeviceTrouble();
        FBytesReceived = FBytesTransmitted = 0;
        TrafficTimerTimer();
    }
    FActive = Value && FServerSocket.Active();
    UpdateTrafficTimer();
}

void TRAServer::SetOnNetworkTraffic(TTrafficEvent Value)
{
    FOnNetworkTraffic = std::move(Value);
    UpdateTrafficTimer();
}

void TRAServer::UpdateTrafficTimer() { FTrafficTimer->SetEnabled(FActive && FOnNetworkTraffic); }

QString TRAServer::TrafficText(double Bytes)
{
    QString number = QLocale().toString(Bytes, 'f', 1).rightJustified(3, QLatin1Char(' '));
    return number.replace(QLatin1Char(','), QLatin1Char('.')) + QStringLiteral(" kB/s");
}

void TRAServer::TrafficTimerTimer()
{
    if (FOnNetworkTraffic)
        FOnNetworkTraffic(TrafficText(double(FBytesReceived) / 1024), TrafficText(double(FBytesTransmitted) / 1024));
    FBytesReceived = FBytesTransmitted = 0;
}

void TRAServer::ReleasePTT(const QString& Reason)
{
    FServerSocket.TellKeyer(Reason);
    FServerSocket.ForgetPTTOwner();
    FTransmitting = false;
}

void TRAServer::Shutdown()
{
    FTrafficTimer->SetEnabled(false);
    FServerSocket.Shutdown();
    if (FAudioInput)
        FAudioInput->Close();
    if (FAudioOutput)
        FAudioOutput->Close();
    FActive = false;
}
