/*
 * Keeps the audio link to the station and joins it to the sound devices. TRAClientThread owns the
 * socket on a thread of its own, hands audio straight to the playback and posts everything else to
 * TRAClientNetwork on the main thread, which keeps the connection state. Each link has a number
 * that travels with every post in both directions, so work for an earlier link is recognised and
 * ignored. TRAClient sits on top: it opens the devices, keys the transmitter and builds the status
 * texts. Microphone blocks take the way back through SendStream, on the capture's thread.
 */
#include "remote/RAClient.h"

#include "platform/audio/ThreadPriority.h"
#include "platform/core/Timer.h"
#include "remote/RAAudio.h"
#include "remote/RAServer.h"
#include "remote/RAStreamHold.h"

#include <QTcpSocket>
#include <QThread>
#include <vector>

// --- the link's thread ------------------------------------------------------------------

// Lives on the link's thread with the socket it reads: audio goes to the
// network's OnAudioStream at once; everything else is reported to the main
// thread, and after a control block the audio waits until the main thread
// has handled it (a codec message reopens the playback first).
class TRAClientThread : public QObject {
public:
    // The callbacks are set before the thread starts, so nothing on it can meet a half-built
    // object.
    explicit TRAClientThread(TRAClientNetwork& Network) : FNetwork(Network)
    {
        FHold.OnPass = [this](const QByteArray& m) { return Pass(m); };
        // Reached through the hold and not straight from the socket, so the close is reported
        // behind the messages that came before it.
        FHold.OnEnded = [this] {
            const int link = FLink;
            Report([link](TRAClientNetwork& n) { n.SocketDisconnected(link); });
        };
        moveToThread(&FThread);
        FThread.start();
    }
    ~TRAClientThread() override
    {
        // The socket must be let go on its own thread. The call waits for that and for work posted
        // earlier, so the destructor must not run on the link's thread.
        QMetaObject::invokeMethod(this, [this] { Drop(FLink); }, Qt::BlockingQueuedConnection);
        FThread.quit();
        FThread.wait();
    }

    // Each on the link's thread, asked for from the main thread.
    template <class F> void Post(F&& Work) { QMetaObject::invokeMethod(this, std::forward<F>(Work), Qt::QueuedConnection); }

    void Open(int Link, const QString& Host, uint16_t Port,
              const std::function<std::unique_ptr<QTcpSocket>()>& Factory)
    {
        // Before FLink changes, since Drop accepts only the current number.
        Drop(FLink);
        FLink = Link;
        // The factory is called on this thread, so the socket it makes belongs here.
        FSocket = Factory ? Factory() : std::make_unique<QTcpSocket>();
        FReader = std::make_unique<ra::TFrameReader>();
        FReader->OnMessage = [this](const QByteArray& m) { FHold.Deliver(m); };
        QTcpSocket* s = FSocket.get();
        // The socket is also the context of each connection, so the handlers run on this thread
        // and Drop can cut them all at once. Link is captured by value: a report names the link it
        // came from even if another has begun.
        QObject::connect(s, &QTcpSocket::connected, s, [this, Link] { Report([Link](TRAClientNetwork& n) { n.SocketConnected(Link); }); });
        QObject::connect(s, &QTcpSocket::errorOccurred, s, [this, Link](QAbstractSocket::SocketError e) {
            Report([Link, e](TRAClientNetwork& n) { n.SocketError(Link, e); });
        });
        QObject::connect(s, &QTcpSocket::disconnected, s, [this, Link] { Ended(Link); });
        QObject::connect(s, &QTcpSocket::readyRead, s, [this] { Read(); });
        s->connectToHost(Host, Port);
    }

    // A failure is reported when SayFailure.
    void Write(int Link, const QByteArray& Data, bool SayFailure)
    {
        // A write posted for an earlier link, or after the socket was dropped, is discarded
        // without a report.
        if (Link != FLink || !FSocket)
            return;
        if (FSocket->write(Data) < 0 && SayFailure) {
            const QString error = FSocket->errorString();
            Report([Link, error](TRAClientNetwork& n) { n.WriteFailed(Link, error); });
        }
    }

    // The main thread has handled the control block.
    void Resume(int Link)
    {
        if (Link == FLink)
            FHold.Resume();
    }

    void Drop(int Link)
    {
        if (Link != FLink || !FSocket)
            return;
        QTcpSocket* s = FSocket.release();
        // Before abort, which would otherwise signal the disconnection and report an end the main
        // thread asked for itself.
        QObject::disconnect(s, nullptr, nullptr, nullptr);
        s->abort();
        // It may be the sender of the signal being handled.
        s->deleteLater();
        // Messages still in a chunk are not ours any more.
        if (FReader) {
            FReader->OnMessage = nullptr;
            FRetired.push_back(std::move(FReader));
        }
        FHold.Reset();
    }

private:
    // The station closed the link: what it said before (a PTT released and
    // its shutdown notice, sent together) is handled before the close.
    void Ended(int Link)
    {
        if (Link != FLink)
            return;
        // Bytes may still lie in the socket's buffer when it reports the close; they are read
        // first.
        Read();
        if (Link != FLink)
            return;
        FHold.End();
    }

    template <class F> void Report(F&& Work)
    {
        TRAClientNetwork* network = &FNetwork;
        // Qt discards a queued call whose receiver has been destroyed, so reports still waiting
        // when FReceiver goes are not run.
        QMetaObject::invokeMethod(
            FNetwork.FReceiver.get(), [network, work = std::forward<F>(Work)] { work(*network); }, Qt::QueuedConnection);
    }

    void Read()
    {
        QTcpSocket* s = FSocket.get();
        // Handling a chunk can take the socket or the reader away, so both are looked at again
        // before each read.
        while (s && FSocket.get() == s && FReader && s->bytesAvailable() > 0) {
            // A backlog is taken in pieces: 150000 bytes come as 65536, 65536 and 18928.
            const QByteArray chunk = s->read(64 * 1024);
            ra::TFrameReader* reader = FReader.get();
            if (!reader->Feed(chunk)) {
                const int link = FLink;
                // The socket is dropped here before the report goes out, so StreamBroken has only
                // its own state to bring up to date.
                Drop(link);
                Report([link](TRAClientNetwork& n) { n.StreamBroken(link); });
                break;
            }
        }
        FRetired.clear();
    }

    // False: a control block, for the main thread.
    bool Pass(const QByteArray& MS)
    {
        // The size alone tells the two kinds apart: a message of exactly ControlBlockBytes is a
        // control block, one of any other size is audio.
        if (MS.size() != ra::ControlBlockBytes) {
            if (FNetwork.OnAudioStream)
                FNetwork.OnAudioStream(reinterpret_cast<const uint8_t*>(MS.constData()), uint32_t(MS.size()));
            return true;
        }
        const int link = FLink;
        Report([link, MS](TRAClientNetwork& n) { n.ControlBlockArrived(link, MS); });
        // From here the hold keeps what follows until Resume is called for this link.
        return false;
    }

    TRAClientNetwork& FNetwork;
    // Woken 100 times a second to feed the speaker.
    platform::TRaisedPriorityThread FThread;
    // The link this thread works for. It can lag behind the network's number while an Open is
    // still queued, which is why posts carry their own.
    int FLink = 0;
    std::unique_ptr<QTcpSocket> FSocket;
    std::unique_ptr<ra::TFrameReader> FReader;
    // Readers let go of while one of them fed; they go once none does.
    std::vector<std::unique_ptr<ra::TFrameReader>> FRetired;
    ra::TStreamHold FHold;
};

// --- TRAClientNetwork -----------------------------------------------------------------

TRAClientNetwork::TRAClientNetwork()
    : FReceiver(std::make_unique<QObject>()), FConnectTimer(platform::CreateTimer(kConnectTimeoutMs))
{
    FConnectTimer->OnTimer = [this] { ConnectTimedOut(); };
}

TRAClientNetwork::~TRAClientNetwork()
{
    FConnectTimer->SetEnabled(false);
    OnConnectionStatus = nullptr;
    StopThread();
}

// Ends the link without a status report and returns only when the thread has finished. The
// microphone must be closed before this, because SendStream reads FThread from the capture's
// thread.
void TRAClientNetwork::StopThread()
{
    FOpen = false;
    FAudioLink = 0;
    FThread.reset();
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
    // Stored before the event, so a handler that asks for the status finds the new one.
    FConnectionStatus = Value;
    if (OnConnectionStatus)
        OnConnectionStatus(Value, StatusText(Value));
}

void TRAClientNetwork::Connect()
{
    // Without a host or a port nothing happens, and no status is reported either.
    if (Host.isEmpty() || AudioPort == 0)
        return;
    // A new attempt forgets the old link and whatever it still had to say.
    DropSocket();
    FConnected = false;
    // One thread serves all links; a later Connect reuses it.
    if (!FThread)
        FThread = std::make_unique<TRAClientThread>(*this);
    // From here reports of the former link no longer match and are ignored.
    const int link = ++FLink;
    FOpen = true;
    SetConnectionStatus(TConnectionStatus::cConnecting);
    FConnectTimer->SetEnabled(true);
    // The handler of the status event may have ended this attempt or begun another; then no socket
    // is opened for it.
    if (!Current(link))
        return;
    TRAClientThread* t = FThread.get();
    // Host, port and factory are copied into the post, so the thread never reads members the main
    // thread may change.
    t->Post([t, link, host = Host, port = AudioPort, factory = SocketFactory] { t->Open(link, host, port, factory); });
}

void TRAClientNetwork::SocketConnected(int Link)
{
    if (!Current(Link))
        return;
    FConnectTimer->SetEnabled(false);
    // Set before the login is asked for, since Send drops every command while FConnected is false.
    FConnected = true;
    // The server reads the login before anything else.
    QString command;
    if (OnConnectCommand)
        OnConnectCommand(command);
    if (!command.isEmpty())
        SendCommand(command);
    // OnConnectCommand may have ended the link.
    if (!FConnected)
        return;
    FReady = true;
    // Only after the login has been posted. The microphone's frames use the same queue, so none
    // can get ahead of it.
    FAudioLink = Link;
    SetConnectionStatus(TConnectionStatus::cConnected);
}

void TRAClientNetwork::SocketError(int Link, QAbstractSocket::SocketError Error)
{
    // Once connected, an error alone changes nothing. Before that no disconnected report counts,
    // so the failure is told here.
    if (!Current(Link) || FConnected)
        return; // the disconnected report follows
    FConnectTimer->SetEnabled(false);
    DropSocket();
    FReady = false;
    // Anything but an active refusal, an unknown host for instance, is shown as no response.
    SetConnectionStatus(Error == QAbstractSocket::ConnectionRefusedError ? TConnectionStatus::cRefused
                                                                          : TConnectionStatus::cNoRespone);
}

void TRAClientNetwork::ConnectTimedOut()
{
    FConnectTimer->SetEnabled(false);
    // The timer can fire just as the link comes up or after the attempt was given up; neither may
    // turn into "no response".
    if (FConnected || !FOpen)
        return;
    DropSocket();
    FReady = false;
    SetConnectionStatus(TConnectionStatus::cNoRespone);
}

void TRAClientNetwork::SocketDisconnected(int Link)
{
    if (!Current(Link) || !FConnected)
        return;
    // Asks the thread to release the socket object too, as the station's close leaves it in place.
    DropSocket();
    LinkDown();
}

void TRAClientNetwork::StreamBroken(int Link)
{
    if (!Current(Link))
        return;
    FOpen = false; // the thread has let go of it
    LinkDown();
}

void TRAClientNetwork::WriteFailed(int Link, const QString& Error)
{
    if (!Current(Link) || !OnNetworkException)
        return;
    QString text = Error;
    // Keeps the text on one line. Each character is replaced by itself, so a CR LF pair becomes
    // two blanks.
    OnNetworkException(text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

void TRAClientNetwork::ControlBlockArrived(int Link, const QByteArray& MS)
{
    if (!Current(Link))
        return;
    // The link's thread holds the audio back meanwhile, so a slow handler delays the sound. Every
    // outcome that keeps the link must get to Resume below, or the playback stays silent.
    DoReceivedData(MS);
    // Unless the block ended the link, the audio behind it goes on.
    if (Current(Link)) {
        TRAClientThread* t = FThread.get();
        t->Post([t, Link] { t->Resume(Link); });
    }
}

// Changes only the state. The callers have already let go of the socket or know that the thread
// did.
void TRAClientNetwork::LinkDown()
{
    FAudioLink = 0;
    FConnected = false;
    FReady = false;
    SetConnectionStatus(TConnectionStatus::cDisconnected);
}

// Does not wait for the thread. A second call only clears FAudioLink, so callers need not know
// whether the socket is still open.
void TRAClientNetwork::DropSocket()
{
    FAudioLink = 0;
    if (!FOpen)
        return;
    FOpen = false;
    if (TRAClientThread* t = FThread.get()) {
        const int link = FLink;
        t->Post([t, link] { t->Drop(link); });
    }
}

void TRAClientNetwork::Disconnect()
{
    FReady = false;
    FConnectTimer->SetEnabled(false);
    DropSocket();
    FConnected = false;
    // Reported even when there was no link; TRAClient depends on this report to close its devices.
    SetConnectionStatus(TConnectionStatus::cDisconnected);
}

void TRAClientNetwork::SendCommand(const QString& Command)
{
    // A failing control block shows itself as the link going down.
    Send(ra::FrameControlBlock(Command), false);
}

// Called on the capture's thread, so it looks at FAudioLink and not at the main thread's
// FConnected and FOpen. Zero means no link is ready for audio, and the block is dropped.
void TRAClientNetwork::SendStream(const QByteArray& MS)
{
    // The thread lives until StopThread, which comes after the microphone closed.
    const int link = FAudioLink.load();
    TRAClientThread* t = link ? FThread.get() : nullptr;
    if (!t)
        return;
    // The frame is built here, and Write discards it if the link has changed by the time it is its
    // turn.
    t->Post([t, link, frame = ra::Frame(MS)] { t->Write(link, frame, true); });
}

void TRAClientNetwork::Send(const QByteArray& Frame, bool SayFailure)
{
    // Commands given without a link are lost, not kept for the next one.
    if (!FConnected || !FOpen)
        return;
    TRAClientThread* t = FThread.get();
    const int link = FLink;
    t->Post([t, link, Frame, SayFailure] { t->Write(link, Frame, SayFailure); });
}

void TRAClientNetwork::DoReceivedData(const QByteArray& MS)
{
    // Not ready while a message is handled. Each path that keeps the link sets it back to
    // FConnected, which the handler may have cleared.
    FReady = false;
    // Audio comes here only when a caller hands it in; the link's thread
    // plays its own.
    if (MS.size() != ra::ControlBlockBytes) {
        if (OnAudioStream)
            OnAudioStream(reinterpret_cast<const uint8_t*>(MS.constData()), uint32_t(MS.size()));
        FReady = FConnected;
        return;
    }
    // A block that cannot be decoded is passed over and the link goes on.
    std::optional<QString> block = ra::DecodeControlBlock(MS);
    if (block) {
        const ra::TClientBlock kind = ra::ClassifyClientBlock(*block);
        if (kind == ra::TClientBlock::PTTReleased) {
            if (OnPTTReleased)
                OnPTTReleased(ra::FieldValue(*block, u'D').value_or(QString()));
            FReady = FConnected;
            return;
        }
        if (kind == ra::TClientBlock::ReceiverState) {
            // The event wants to know whether the audio is lost, so the test is negated: a block
            // beginning "R:1" gives false, any other gives true.
            if (OnReceiverState)
                OnReceiverState(!block->startsWith(QLatin1String("R:1")),
                                ra::FieldValue(*block, u'D').value_or(QString()));
            FReady = FConnected;
            return;
        }
        if (kind == ra::TClientBlock::Notice) {
            // Skips the two characters that mark the block's kind, then takes out the field
            // separators, leaving the plain text.
            QString text = block->mid(2);
            text.remove(QStringLiteral("||"));
            // The server closes the link after its notice; nothing after it counts.
            DropSocket();
            LinkDown();
            // After LinkDown, so the handler finds the link already ended and the disconnected
            // status comes before the notice.
            if (!text.isEmpty() && OnMessage)
                OnMessage(text);
            return;
        }
        // The event's signature needs these three. The remaining kinds of block end up here, and
        // TRAClient takes them as codec messages.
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
    // This one is called on the link's thread, the others below on the main thread.
    FNetwork.OnAudioStream = [this](const uint8_t* d, uint32_t s) { AudioStream(d, s); };
    FNetwork.OnConnectCommand = [this](QString& c) { ConnectCommand(c); };
    FNetwork.OnConnectionStatus = [this](TConnectionStatus v, const QString& t) { ConnectionStatusChanged(v, t); };
    FNetwork.OnLoginRequest = [this](const QString& c, bool&, QString&, QString&) { LoginRequest(c); };
    FNetwork.OnPTTReleased = [this](const QString& Reason) { PTTReleased(Reason); };
    FNetwork.OnReceiverState = [this](bool Lost, const QString& Reason) { ReceiverState(Lost, Reason); };
    FTrafficTimer->OnTimer = [this] { TrafficTimerTimer(); };
}

TRAClient::~TRAClient()
{
    // The microphone's thread sends no more once it is closed.
    FSending = false;
    if (FAudioInput)
        FAudioInput->Close();
    // Waits for the link's thread, so AudioStream is no longer running when its callback is
    // cleared below and the playback is let go.
    FNetwork.StopThread();
    FTrafficTimer->SetEnabled(false);
    FNetwork.OnConnectionStatus = nullptr;
    FNetwork.OnAudioStream = nullptr;
    FNetwork.OnLoginRequest = nullptr;
    // The devices are not owned and may outlive the client, so the callbacks that point to it are
    // taken out of them.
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

// The old device loses its callbacks first, or it would go on calling into this client. A capture
// with its own thread reads OnAudioData there, so change the input only while it is closed.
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
    if (!FAudioOutput)
        return;
    // Heard as soon as it is back, not at the station's next codec message.
    FAudioOutput->RetryFailedOpen = true;
    FAudioOutput->OnDeviceLost = [this](bool Lost, const QString& Reason) { OutputLost(Lost, Reason); };
}

// A line per device, so each can be shown whole.
QString TRAClient::SoundNotice() const
{
    // The order is fixed: output, input, receiver, stream. With no trouble the result is empty,
    // which clears the status bar.
    QStringList lines;
    for (const QString* part : {&FOutputTrouble, &FInputTrouble, &FReceiverTrouble, &FStreamTrouble})
        if (!part->isEmpty())
            lines << *part;
    return lines.join(QLatin1Char('\n'));
}

// The forms are found by the line's whole text; a line without any yields just itself.
QStringList TRAClient::NoticeForms(const QString& Line) const { return QStringList{Line} + FShorter.value(Line); }

void TRAClient::SetTrouble(QString& Part, const QString& Text, const QStringList& Shorter)
{
    // The same trouble reported again does not raise the event again.
    if (Part == Text)
        return;
    // While Part still holds the old text, which is the key of its forms.
    FShorter.remove(Part);
    Part = Text;
    if (!Text.isEmpty() && !Shorter.isEmpty())
        FShorter.insert(Text, Shorter);
    if (OnSoundNotice)
        OnSoundNotice(SoundNotice());
}

void TRAClient::OutputLost(bool Lost, const QString& Reason)
{
    // Whole seconds: 2500 ms would be shown as 2.
    const int seconds = ReopenMilliseconds / 1000;
    SetTrouble(FOutputTrouble,
               Lost ? QStringLiteral("Sound output lost: %1. Trying again every %2 s.").arg(Reason).arg(seconds) : QString(),
               {QStringLiteral("Sound output lost: trying again every %1 s").arg(seconds)});
}

// A transmitter keyed without a microphone would send a dead carrier:
// the transmission ends, and the operator starts it again.
void TRAClient::InputLost(bool Lost, const QString& Reason)
{
    // A device that is back does not resume the transmission. The notice stays until the next one
    // starts or another text takes its place.
    if (!Lost)
        return;
    // Also closes the capture, so it is not opened again behind the operator's back.
    SetTransmit(false);
    SetTrouble(FInputTrouble, QStringLiteral("Sound input lost: %1. Transmitting stopped.").arg(Reason),
               {QStringLiteral("Sound input lost: transmitting stopped")});
}

// Only the chosen microphone is used: one that is away is said, never
// replaced by another.
QString TRAClient::TransmitRefusal() const
{
    // Needs an input and comes right after its failed opening, whose result code it words.
    const QString device = FAudioInput->Codec().Device();
    const QString input =
        device.isEmpty() ? QStringLiteral("the default sound input") : QStringLiteral("the sound input \"%1\"").arg(device);
    const int code = FAudioInput->OpenResult();
    if (code == platform::WaveResult::NoDevice)
        return QStringLiteral("Cannot transmit: %1 is not there.").arg(input);
    return QStringLiteral("Cannot transmit: %1 cannot be opened: %2.").arg(input, DeviceLostText(code));
}

void TRAClient::PTTReleased(const QString& Reason)
{
    SetTransmit(false);
    if (Reason.isEmpty()) {
        SetTrouble(FInputTrouble, QStringLiteral("The station released the PTT. Transmitting stopped."));
        return;
    }
    // The station says why in its own words ("the station's PTT time-out
    // (300 s) ran out"); narrower, they lose the article, then the owner.
    QStringList shorter;
    static const QString station = QStringLiteral("the station's ");
    QString what = Reason;
    // For the reason quoted above the forms are "Station's PTT time-out (300 s) ran out: ...",
    // then "PTT time-out (300 s) ran out: ...", then "PTT released: ...". A reason that begins
    // otherwise gives only the last two.
    if (what.startsWith(station)) {
        what = what.mid(station.size());
        shorter << QStringLiteral("Station's %1: transmitting stopped").arg(what);
    }
    // A reason that was nothing but the opening words leaves no first letter to raise.
    if (!what.isEmpty())
        what[0] = what[0].toUpper();
    shorter << QStringLiteral("%1: transmitting stopped").arg(what) << QStringLiteral("PTT released: transmitting stopped");
    SetTrouble(FInputTrouble, QStringLiteral("PTT released: %1. Transmitting stopped.").arg(Reason), shorter);
}

void TRAClient::ReceiverState(bool Lost, const QString& Reason)
{
    // Stays empty when the audio is back, and that removes the notice.
    QString text;
    if (Lost)
        text = Reason.isEmpty() ? QStringLiteral("Station's receiver audio lost")
                                : QStringLiteral("Station's receiver audio lost: %1").arg(Reason);
    SetTrouble(FReceiverTrouble, text, {QStringLiteral("Station's receiver audio lost")});
}

void TRAClient::CloseOutput()
{
    if (!FAudioOutput)
        return;
    FAudioOutput->Close();
    // A closed output is not tried again, so the notice that says so must go too.
    SetTrouble(FOutputTrouble, QString());
}

void TRAClient::SetAudioPort(uint32_t Value)
{
    // Limited before it is narrowed: 70000 becomes 49151, where the cast alone would make it 4464.
    // Zero passes, and the network's Connect then does nothing.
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
    TakeMixFormat();
    // With one channel there is nothing to choose, so it stays on.
    if (FAudioOutput->Codec().Channels() == 1)
        FChannelLeft = true;
    else if (Value || FChannelRight)
        FChannelLeft = Value;
    // Told even when the choice was refused, so that a button can return to the real state. With
    // only the left channel on, switching it off changes nothing, because one must remain.
    if (OnChannelChange)
        OnChannelChange();
}

// The mirror of SetChannelLeft: the right channel can be switched off only while the left one is
// on.
void TRAClient::SetChannelRight(bool Value)
{
    if (!FAudioOutput)
        return;
    TakeMixFormat();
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
    // Without a link a request to transmit turns into one to stop and still runs to the end, so
    // OnTransmitting corrects the button that asked.
    if (!FNetwork.Connected())
        Value = false;
    // Closes the gate first: blocks captured while the device opens must not leave before the
    // station has been told to transmit.
    FSending = false;
    if (FAudioInput && FAudioInput->Enabled) {
        FAudioInput->SetActive(Value);
        // A capture that would not open leaves us receiving.
        FTransmit = Value && FAudioInput->Active();
        if (FTransmit)
            SetTrouble(FInputTrouble, QString());
        else if (Value)
            SetTrouble(FInputTrouble, TransmitRefusal());
    } else {
        FTransmit = false;
    }
    // The transmitter is keyed only when there is audio to send.
    if (UsePTT) {
        // When the capture failed to open neither command is sent, as this request never keyed the
        // station.
        if (FTransmit)
            FNetwork.SendCommand(ra::Prefix + QStringLiteral("P:1||"));
        else if (!Value)
            FNetwork.SendCommand(ra::Prefix + QStringLiteral("P:0||"));
    }
    // After the PTT command was posted. Frames follow it in the same queue, so the station gets
    // the command before the audio.
    FSending = FTransmit.load();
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
    // Reported in any case, since what a button shows may depend on the switch as well as on the
    // transmission.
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
    FBytesReceived = 0;
    FBytesTransmitted = 0;
    // A new link starts with no silence counted, and none is counted until its first audio has
    // come.
    FStreamQuiet = 0;
    FStreamStarted = false;
    // Before the link exists, so its thread finds the right format with the first block.
    TakeMixFormat();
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
    FSending = false;
    if (FTransmit) {
        // Cleared directly and not by SetTransmit, which would try to send a PTT command over a
        // link that is gone. FInputTrouble stays, so the operator can still read why a
        // transmission stopped.
        FTransmit = false;
        if (OnTransmitting)
            OnTransmitting(false);
    }
    if (FAudioInput)
        FAudioInput->Close();
    CloseOutput();
    SetTrouble(FReceiverTrouble, QString());
    FBytesReceived = 0;
    FBytesTransmitted = 0;
    FTrafficTimer->SetEnabled(false);
    // With the timer already off this call takes away the silence notice and shows zero traffic;
    // in the other order the notice could stay.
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
    // Takes the last device, index 2 of 3 for example, or the first one in WindowXPMode.
    volume.SelectAudioDevice(volume.WindowXPMode() ? 0 : count - 1);
}

QString TRAClient::LoginBlock() const
{
    // An empty block means no login is sent, though the link still counts as connected.
    if (!FAudioOutput)
        return {};
    const TRACodec& out = FAudioOutput->Codec();
    // What this end sends is what the server must decode: the capture codec.
    const TRACodec& in = FAudioInput ? FAudioInput->Codec() : out;
    // All values go into one arg call, which fills the places in a single pass: a "%3" inside a
    // user name is left as typed. The channels are those of the playback, codec and bits those of
    // the capture.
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
    // The codec takes the new format while the audio is held back; the playback is then opened
    // again with it. TakeMixFormat must follow before the handler returns, as the next block is
    // mixed by its values.
    FAudioOutput->Codec().CodecRequest(Command);
    CloseOutput();
    FAudioOutput->Open();
    TakeMixFormat();
    if (OnCodecChange)
        OnCodecChange();
}

// Copies what the mixer needs, so the link's thread does not read the codec while the main thread
// changes it. GSM counts as one channel and is therefore never mixed.
void TRAClient::TakeMixFormat()
{
    if (!FAudioOutput)
        return;
    const TRACodec& codec = FAudioOutput->Codec();
    FMixChannels = codec.IsGSM() ? 1 : codec.Channels();
    FMixBits = codec.BitsPerSample();
}

void TRAClient::AudioStream(const uint8_t* Data, uint32_t Size)
{
    if (!FAudioOutput)
        return;
    // Such a block goes neither to the speaker nor to the window's callbacks.
    if (Mute || (UsePTT && !PlaybackOnTX && FTransmit))
        return;
    // The mixer writes into the block and the window gets it later, so both work on a copy and not
    // on the caller's data.
    QByteArray block(reinterpret_cast<const char*>(Data), qsizetype(Size));
    uint8_t* d = reinterpret_cast<uint8_t*>(block.data());
    TRAAudio::ChannelMixer(d, Size, FMixChannels, FMixBits, FChannelLeft, FChannelRight);
    FAudioOutput->Play(d, Size);
    FBytesReceived += Size;
    // The window's share waits for the main thread; the speaker did not.
    QMetaObject::invokeMethod(
        &FReceiver,
        [this, block] {
            const auto* b = reinterpret_cast<const uint8_t*>(block.constData());
            const auto n = uint32_t(block.size());
            if (OnDSPAudioData)
                OnDSPAudioData(b, n);
            if (OnFFTAudioData)
                OnFFTAudioData(b, n);
        },
        Qt::QueuedConnection);
}

void TRAClient::AudioData(const uint8_t* Data, uint32_t Size)
{
    // Runs on the capture's thread. The device may deliver before the PTT command is out or after
    // the stop, and those blocks are dropped here.
    if (!FSending)
        return;
    FNetwork.SendStream(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    FBytesTransmitted += Size;
}

void TRAClient::TrafficTimerTimer()
{
    // Read and cleared in one step, so bytes added by the other threads at the same moment count
    // for the next second instead of being lost.
    const uint64_t received = FBytesReceived.exchange(0), transmitted = FBytesTransmitted.exchange(0);
    // The station sends its receiver's audio all the time, unless it said
    // why not or holds it back while we transmit.
    if (received > 0)
        FStreamStarted = true;
    // Silence counts only while audio is expected: link timer on, stream heard once, not
    // transmitting and no receiver trouble reported by the station.
    const bool due = FTrafficTimer->Enabled() && FStreamStarted && !FTransmit && FReceiverTrouble.isEmpty();
    if (received > 0 || !due) {
        FStreamQuiet = 0;
        SetTrouble(FStreamTrouble, QString());
    } else if (++FStreamQuiet == kStreamSilentSeconds) {
        // Reached once, on the tick where the count gets to the limit; later ticks pass it, and
        // only audio or a pause in what is expected starts the count anew.
        SetTrouble(FStreamTrouble, QStringLiteral("No audio from the station for %1 s.").arg(kStreamSilentSeconds),
                   {QStringLiteral("No audio from the station")});
    }
    // The timer runs once a second, so the bytes divided by 1024 are KiB per second: 2048 bytes
    // count as 2.
    if (OnNetworkTraffic)
        OnNetworkTraffic(TRAServer::TrafficText(double(received) / 1024),
                         TRAServer::TrafficText(double(transmitted) / 1024));
    // An empty text says there is no playback device, unlike "0", which says its queue is empty.
    if (OnBufferCount)
        OnBufferCount(FAudioOutput && FAudioOutput->WaveOut() ? QString::number(FAudioOutput->BufferCount()) : QString());
}
