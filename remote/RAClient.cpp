#include "remote/RAClient.h"

#include "platform/core/Timer.h"
#include "remote/RAAudio.h"
#include "remote/RAServer.h"

#include <QTcpSocket>

// --- TRAClientNetwork -----------------------------------------------------------------

TRAClientNetwork::TRAClientNetwork() : FConnectTimer(platform::CreateTimer(kConnectTimeoutMs))
{
    FConnectTimer->OnTimer = [this] { ConnectTimedOut(); };
}

TRAClientNetwork::~TRAClientNetwork()
{
    FConnectTimer->SetEnabled(false);
    OnConnectionStatus = nullptr;
    DropSocket();
}

QString TRAClientNetwork::StatusText(TConnectionStatus Value)
{
    switch (Value) {
    case TConnectionStatus::cConnecting: return QStringLiteral("connecting...");
    case TConnectionStatus::cNoRespone: return QStringLiteral("no response");
    case TConnectionStatus::cRefused: return QStringLiteral("connection refused");
    case TConnectionStatus::cConnected: return QStringLiteral("connected");
    case TConnectionStatus::cDisconnected: return QStringLiteral("disconnected");
    default: return {};
    }
}

void TRAClientNetwork::SetConnectionStatus(TConnectionStatus Value)
{
    FConnectionStatus = Value;
    if (OnConnectionStatus)
        OnConnectionStatus(Value, StatusText(Value));
}

void TRAClientNetwork::Connect()
{
    if (Host.isEmpty() || AudioPort == 0)
        return;
    // A new attempt forgets the old link and whatever it still had to say.
    DropSocket();
    FConnected = false;
    FSocket = SocketFactory ? SocketFactory() : std::make_unique<QTcpSocket>();
    if (FFeeding == 0)
        FRetiredReaders.clear();
    FReader = std::make_unique<ra::TFrameReader>();
    // Messages still in a chunk after the link was dropped are not ours any more.
    FReader->OnMessage = [this, reader = FReader.get()](const QByteArray& m) {
        if (FReader.get() == reader)
            DoReceivedData(m);
    };
    QTcpSocket* s = FSocket.get();
    QObject::connect(s, &QTcpSocket::connected, s, [this] { SocketConnected(); });
    QObject::connect(s, &QTcpSocket::errorOccurred, s, [this](QAbstractSocket::SocketError e) { SocketError(e); });
    QObject::connect(s, &QTcpSocket::disconnected, s, [this] { SocketDisconnected(); });
    QObject::connect(s, &QTcpSocket::readyRead, s, [this] { ReadSocket(); });
    SetConnectionStatus(TConnectionStatus::cConnecting);
    FConnectTimer->SetEnabled(true);
    if (FSocket.get() == s)
        s->connectToHost(Host, AudioPort);
}

void TRAClientNetwork::SocketConnected()
{
    FConnectTimer->SetEnabled(false);
    FConnected = true;
    // The server reads the login before anything else.
    QString command;
    if (OnConnectCommand)
        OnConnectCommand(command);
    if (!command.isEmpty())
        SendCommand(command);
    if (!FConnected)
        return;
    FReady = true;
    SetConnectionStatus(TConnectionStatus::cConnected);
}

void TRAClientNetwork::SocketError(QAbstractSocket::SocketError Error)
{
    if (FConnected)
        return; // the disconnected signal follows
    FConnectTimer->SetEnabled(false);
    DropSocket();
    FReady = false;
    SetConnectionStatus(Error == QAbstractSocket::ConnectionRefusedError ? TConnectionStatus::cRefused
                                                                          : TConnectionStatus::cNoRespone);
}

void TRAClientNetwork::ConnectTimedOut()
{
    FConnectTimer->SetEnabled(false);
    if (FConnected || !FSocket)
        return;
    DropSocket();
    FReady = false;
    SetConnectionStatus(TConnectionStatus::cNoRespone);
}

void TRAClientNetwork::SocketDisconnected()
{
    if (!FConnected)
        return;
    DropSocket();
    LinkDown();
}

void TRAClientNetwork::LinkDown()
{
    FConnected = false;
    FReady = false;
    SetConnectionStatus(TConnectionStatus::cDisconnected);
}

void TRAClientNetwork::DropSocket()
{
    if (!FSocket)
        return;
    QTcpSocket* s = FSocket.release();
    QObject::disconnect(s, nullptr, nullptr, nullptr);
    s->abort();
    // It may be the sender of the signal being handled.
    s->deleteLater();
    // The reader may be the one feeding right now; it goes when nothing is.
    if (FReader)
        FRetiredReaders.push_back(std::move(FReader));
}

void TRAClientNetwork::ReadSocket()
{
    if (!FSocket || !FReader)
        return;
    QTcpSocket* s = FSocket.get();
    // A handler may end the link (a notice); stop reading then.
    while (FSocket.get() == s && FReader && s->bytesAvailable() > 0) {
        QByteArray chunk = s->read(64 * 1024);
        ++FFeeding;
        const bool whole = FReader->Feed(chunk);
        --FFeeding;
        if (!whole) {
            if (FSocket.get() == s) {
                DropSocket();
                LinkDown();
            }
            break;
        }
    }
    if (FFeeding == 0)
        FRetiredReaders.clear();
}

void TRAClientNetwork::Disconnect()
{
    FReady = false;
    FConnectTimer->SetEnabled(false);
    DropSocket();
    FConnected = false;
    SetConnectionStatus(TConnectionStatus::cDisconnected);
}

void TRAClientNetwork::SendCommand(const QString& Command)
{
    if (!FConnected || !FSocket)
        return;
    // A failing control block shows itself as the link going down.
    FSocket->write(ra::FrameControlBlock(Command));
}

void TRAClientNetwork::SendStream(const QByteArray& MS)
{
    if (!FConnected || !FSocket)
        return;
    if (FSocket->write(ra::Frame(MS)) < 0 && OnNetworkException)
        OnNetworkException(FSocket->errorString().replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

void TRAClientNetwork::DoReceivedData(const QByteArray& MS)
{
    FReady = false;
    if (MS.size() != ra::ControlBlockBytes) {
        if (OnAudioStream)
            OnAudioStream(reinterpret_cast<const uint8_t*>(MS.constData()), uint32_t(MS.size()));
        FReady = FConnected;
        return;
    }
    std::optional<QString> block = ra::DecodeControlBlock(MS);
    if (block) {
        const ra::TClientBlock kind = ra::ClassifyClientBlock(*block);
        if (kind == ra::TClientBlock::PTTReleased) {
            if (OnPTTReleased)
                OnPTTReleased(ra::FieldValue(*block, u'D').value_or(QString()));
            FReady = FConnected;
            return;
        }
        if (kind == ra::TClientBlock::Notice) {
            QString text = block->mid(2);
            text.remove(QStringLiteral("||"));
            // The server closes the link after its notice; nothing after it counts.
            DropSocket();
            LinkDown();
            if (!text.isEmpty() && OnMessage)
                OnMessage(text);
            return;
        }
        bool valid = true;
        QString user, codecMessage;
        if (OnLoginRequest)
            OnLoginRequest(*block, valid, user, codecMessage);
    }
    FReady = FConnected;
}

// --- TRAClient ---------------------------------------------------------------------------

TRAClient::TRAClient() : FTrafficTimer(platform::CreateTimer(1000))
{
    FNetwork.OnAudioStream = [this](const uint8_t* d, uint32_t s) { AudioStream(d, s); };
    FNetwork.OnConnectCommand = [this](QString& c) { ConnectCommand(c); };
    FNetwork.OnConnectionStatus = [this](TConnectionStatus v, const QString& t) { ConnectionStatusChanged(v, t); };
    FNetwork.OnLoginRequest = [this](const QString& c, bool&, QString&, QString&) { LoginRequest(c); };
    FNetwork.OnPTTReleased = [this](const QString& Reason) { PTTReleased(Reason); };
    FTrafficTimer->OnTimer = [this] { TrafficTimerTimer(); };
}

TRAClient::~TRAClient()
{
    FTrafficTimer->SetEnabled(false);
    FNetwork.OnConnectionStatus = nullptr;
    FNetwork.OnAudioStream = nullptr;
    FNetwork.OnLoginRequest = nullptr;
    SetAudioInput(nullptr);
    SetAudioOutput(nullptr);
}

TAudioVolume& TRAClient::AudioVolume()
{
    if (!FAudioVolume)
        FAudioVolume = std::make_unique<TAudioVolume>();
    return *FAudioVolume;
}

void TRAClient::SetAudioVolume(std::unique_ptr<TAudioVolume> Value) { FAudioVolume = std::move(Value); }

void TRAClient::SetAudioInput(TRAAudio* Value)
{
    if (FAudioInput) {
        FAudioInput->OnAudioData = nullptr;
        FAudioInput->OnDeviceLost = nullptr;
    }
    FAudioInput = Value;
    if (FAudioInput) {
        FAudioInput->OnAudioData = [this](const uint8_t* d, uint32_t s) { AudioData(d, s); };
        FAudioInput->OnDeviceLost = [this](bool Lost, const QString& Reason) { InputLost(Lost, Reason); };
    }
}

void TRAClient::SetAudioOutput(TRAAudio* Value)
{
    if (FAudioOutput)
        FAudioOutput->OnDeviceLost = nullptr;
    FAudioOutput = Value;
    if (FAudioOutput)
        FAudioOutput->OnDeviceLost = [this](bool Lost, const QString& Reason) { OutputLost(Lost, Reason); };
}

// A line per device, so either can be shown whole.
QString TRAClient::SoundNotice() const
{
    if (FOutputTrouble.isEmpty() || FInputTrouble.isEmpty())
        return FOutputTrouble + FInputTrouble;
    return FOutputTrouble + QLatin1Char('\n') + FInputTrouble;
}

void TRAClient::SetTrouble(QString& Part, const QString& Text)
{
    if (Part == Text)
        return;
    Part = Text;
    if (OnSoundNotice)
        OnSoundNotice(SoundNotice());
}

void TRAClient::OutputLost(bool Lost, const QString& Reason)
{
    SetTrouble(FOutputTrouble, Lost ? QStringLiteral("Sound output lost: %1. Trying again every %2 s.")
                                          .arg(Reason)
                                          .arg(ReopenMilliseconds / 1000)
                                    : QString());
}

// A transmitter keyed without a microphone would send a dead carrier:
// the transmission ends, and the operator starts it again.
void TRAClient::InputLost(bool Lost, const QString& Reason)
{
    if (!Lost)
        return;
    SetTransmit(false);
    SetTrouble(FInputTrouble, QStringLiteral("Sound input lost: %1. Transmitting stopped.").arg(Reason));
}

void TRAClient::PTTReleased(const QString& Reason)
{
    SetTransmit(false);
    SetTrouble(FInputTrouble, Reason.isEmpty() ? QStringLiteral("The station released the PTT. Transmitting stopped.")
                                               : QStringLiteral("PTT released: %1. Transmitting stopped.").arg(Reason));
}

void TRAClient::CloseOutput()
{
    if (!FAudioOutput)
        return;
    FAudioOutput->Close();
    SetTrouble(FOutputTrouble, QString());
}

void TRAClient::SetAudioPort(uint32_t Value)
{
    FAudioPort = uint16_t(std::min<uint32_t>(Value, 49151));
}

void TRAClient::SetHost(const QString& Value)
{
    FHost = Value.isEmpty() ? QStringLiteral("localhost") : Value;
}

void TRAClient::SetChannelLeft(bool Value)
{
    if (!FAudioOutput)
        return;
    if (FAudioOutput->Codec().Channels() == 1)
        FChannelLeft = true;
    else if (Value || FChannelRight)
        FChannelLeft = Value;
    if (OnChannelChange)
        OnChannelChange();
}

void TRAClient::SetChannelRight(bool Value)
{
    if (!FAudioOutput)
        return;
    if (FAudioOutput->Codec().Channels() == 1)
        FChannelRight = true;
    else if (Value || FChannelLeft)
        FChannelRight = Value;
    if (OnChannelChange)
        OnChannelChange();
}

void TRAClient::SetTransmit(bool Value)
{
    if (Value == FTransmit)
        return;
    if (!FNetwork.Connected())
        Value = false;
    if (FAudioInput && FAudioInput->Enabled) {
        FAudioInput->SetActive(Value);
        // A capture that would not open leaves us receiving.
        FTransmit = Value && FAudioInput->Active();
        if (FTransmit)
            SetTrouble(FInputTrouble, QString());
    } else {
        FTransmit = false;
    }
    // The transmitter is keyed only when there is audio to send.
    if (UsePTT) {
        if (FTransmit)
            FNetwork.SendCommand(ra::Prefix + QStringLiteral("P:1||"));
        else if (!Value)
            FNetwork.SendCommand(ra::Prefix + QStringLiteral("P:0||"));
    }
    if (OnTransmitting)
        OnTransmitting(FTransmit);
}

void TRAClient::SetTransmitEnabled(bool Value)
{
    if (Value == FTransmitEnabled)
        return;
    FTransmitEnabled = Value;
    if (!Value)
        SetTransmit(false);
    if (OnTransmitting)
        OnTransmitting(FTransmit);
}

float TRAClient::AudioOutVolume()
{
    return AudioVolume().GetVolume();
}

void TRAClient::SetAudioOutVolume(float Value) { AudioVolume().SetVolume(Value); }

void TRAClient::Connect()
{
    if (FNetwork.ConnectionStatus() == TConnectionStatus::cConnected)
        return;
    FNetwork.Host = FHost;
    FNetwork.AudioPort = FAudioPort;
    FBytesReceived = FBytesTransmitted = 0;
    FNetwork.Connect();
    FTrafficTimer->SetEnabled(true);
}

void TRAClient::Disconnect()
{
    SetTransmit(false);
    // Its status report ends the rest (LinkEnded).
    FNetwork.Disconnect();
}

void TRAClient::LinkEnded()
{
    if (FTransmit) {
        FTransmit = false;
        if (OnTransmitting)
            OnTransmitting(false);
    }
    if (FAudioInput)
        FAudioInput->Close();
    CloseOutput();
    FBytesReceived = FBytesTransmitted = 0;
    FTrafficTimer->SetEnabled(false);
    TrafficTimerTimer();
}

void TRAClient::CodecRequest()
{
    if (FAudioOutput)
        FNetwork.SendCommand(FAudioOutput->Codec().GetNewCodecMessage());
}

void TRAClient::InitializeAudioVolume()
{
    TAudioVolume& volume = AudioVolume();
    if (!volume.Ready()) {
        // The sound server may still be on its way.
        volume.OnReady = [this] { InitializeAudioVolume(); };
        return;
    }
    volume.OnReady = nullptr;
    const uint32_t count = volume.AudioDeviceCount();
    if (count == 0)
        return;
    volume.SelectAudioDevice(volume.WindowXPMode() ? 0 : count - 1);
}

QString TRAClient::LoginBlock() const
{
    if (!FAudioOutput)
        return {};
    const TRACodec& out = FAudioOutput->Codec();
    // What this end sends is what the server must decode: the capture codec.
    const TRACodec& in = FAudioInput ? FAudioInput->Codec() : out;
    return QStringLiteral("%1U:%2||P:%3||C:%4||M:%5||B:%6||")
        .arg(ra::Prefix, User, Password, CodecToString(in.Codec()), QString::number(out.Channels()),
             QString::number(in.BitsPerSample()));
}

void TRAClient::ConnectCommand(QString& Command) { Command = LoginBlock(); }

void TRAClient::ConnectionStatusChanged(TConnectionStatus Value, const QString& Text)
{
    // Whatever ends the link stops transmitting; the server releases the PTT itself.
    if (Value == TConnectionStatus::cDisconnected || Value == TConnectionStatus::cRefused ||
        Value == TConnectionStatus::cNoRespone)
        LinkEnded();
    if (OnConnectionStatus)
        OnConnectionStatus(Value, Text);
}

void TRAClient::LoginRequest(const QString& Command)
{
    if (!FAudioOutput)
        return;
    FAudioOutput->Codec().CodecRequest(Command);
    CloseOutput();
    FAudioOutput->Open();
    if (OnCodecChange)
        OnCodecChange();
}

void TRAClient::AudioStream(const uint8_t* Data, uint32_t Size)
{
    if (!FAudioOutput)
        return;
    if (Mute || (UsePTT && !PlaybackOnTX && FTransmit))
        return;
    QByteArray block(reinterpret_cast<const char*>(Data), qsizetype(Size));
    uint8_t* d = reinterpret_cast<uint8_t*>(block.data());
    FAudioOutput->ChannelMixer(d, Size, FChannelLeft, FChannelRight);
    if (OnDSPAudioData)
        OnDSPAudioData(d, Size);
    FAudioOutput->Play(d, Size);
    FBytesReceived += Size;
    if (OnFFTAudioData)
        OnFFTAudioData(d, Size);
}

void TRAClient::AudioData(const uint8_t* Data, uint32_t Size)
{
    if (!FTransmit)
        return;
    FSendBuffer = QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size));
    FNetwork.SendStream(FSendBuffer);
    FBytesTransmitted += Size;
}

void TRAClient::TrafficTimerTimer()
{
    if (OnNetworkTraffic)
        OnNetworkTraffic(TRAServer::TrafficText(double(FBytesReceived) / 1024),
                         TRAServer::TrafficText(double(FBytesTransmitted) / 1024));
    FBytesReceived = FBytesTransmitted = 0;
    if (OnBufferCount)
        OnBufferCount(FAudioOutput && FAudioOutput->WaveOut() ? QString::number(FAudioOutput->BufferCount()) : QString());
}
