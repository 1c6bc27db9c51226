/*
 * Serves a station's audio to remote operators: it accepts their links, checks logins, sends
 * captured sound out and plays what they transmit. TRAServerThread owns the sockets on a thread of
 * its own and refers to connections by id; TRAServerNetwork keeps the matching client records, the
 * PTT owner and the user count on the main thread; TRAServer joins both to the sound devices.
 * Incoming audio is played straight from the link's thread when the playback already fits it, and
 * otherwise goes through the main thread, as control blocks do. Such a message holds back what
 * follows on its connection until Resume brings the client's new state. Captured blocks take the
 * opposite way, from AudioData through Broadcast to the logged-in links.
 */
#include "remote/RAServer.h"

#include "platform/audio/ThreadPriority.h"
#include "platform/core/Timer.h"
#include "remote/RAAudio.h"
#include "remote/RAStreamHold.h"

#include <QDir>
#include <QLocale>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <map>
#include <sys/resource.h>

Q_LOGGING_CATEGORY(lcAudioServer, "mavrotel.audioserver", QtInfoMsg)

namespace {

// Equal texts take as long to compare as unequal ones.
bool SameSecret(const QString& a, const QString& b)
{
    // Runs to the end of the longer text, taking 0 for missing characters, and collects
    // differences instead of leaving at the first. The lengths are part of diff, so a text that
    // merely has zero characters appended still counts as different.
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

// Fewer than the spare descriptors are free.
bool FewDescriptorsLeft()
{
    // An unknown or unlimited descriptor limit counts as enough room, so no waiting link is closed
    // on account of it.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    // The directory has one entry per open descriptor of this process, including the one the
    // listing itself uses.
    const auto open = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
    // None listed: the listing itself found no descriptor left.
    return open == 0 || open > static_cast<long long>(limit.rlim_cur) - TWaitingConnections::kSpareDescriptors;
}

// The level of a standard error line, as its tally's event.
const QString kInfo = QStringLiteral("info");
// The console tally's handler compares the level with this text to choose a warning; other levels
// are written as info.
const QString kWarning = QStringLiteral("warning");

} // namespace

bool TRAAuthentication::CheckLogin(const QString& Command, QString& User) const
{
    // Cleared first and filled on success alone, so a refused login leaves no name with the
    // caller.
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
    // Names must match exactly, upper and lower case included, and all users share the one
    // password. The first match decides, so a duplicate entry in the list makes no difference.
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
    if (PeerAddress.isEmpty())
        return QString();
    return QStringLiteral("%1:%2").arg(PeerAddress).arg(PeerPort);
}

// ---- the link's thread ----

// Lives on the link's thread with the listening socket and the connections'
// sockets. A message that needs the main thread is reported there and holds
// its connection's stream until the main thread has handled it.
class TRAServerThread : public QObject {
public:
    explicit TRAServerThread(TRAServerNetwork& Network) : FNetwork(Network)
    {
        // Moved before the thread starts, so that the work handed over by Post and Call, and the
        // timers with this object as context, run on the link's thread.
        moveToThread(&FThread);
        FThread.start();
    }
    ~TRAServerThread() override
    {
        // The sockets have to go on the thread they live on, and while its event loop still runs;
        // quitting first would leave this blocking call waiting for good.
        QMetaObject::invokeMethod(this, [this] { CloseAll(); }, Qt::BlockingQueuedConnection);
        FThread.quit();
        FThread.wait();
    }

    // Returns at once. Work posted from one thread runs in the order it was posted, which is what
    // lets a caller post a last block and then the close.
    template <class F> void Post(F&& Work) { QMetaObject::invokeMethod(this, std::forward<F>(Work), Qt::QueuedConnection); }
    // Waits until the work is done, so the work may refer to the caller's locals. Called on the
    // link's thread itself it would deadlock.
    template <class F> void Call(F&& Work) { QMetaObject::invokeMethod(this, std::forward<F>(Work), Qt::BlockingQueuedConnection); }

    // Each on the link's thread.
    bool Listen(const QHostAddress& Address, quint16 Port, quint16& Actual, QString& Error)
    {
        FServer = std::make_unique<QTcpServer>();
        // The server is the context object of both connections, so they end with it when listening
        // stops.
        QObject::connect(FServer.get(), &QTcpServer::newConnection, FServer.get(), [this] { Accept(); });
        QObject::connect(FServer.get(), &QTcpServer::acceptError, FServer.get(), [this](QAbstractSocket::SocketError) {
            if (!FServer)
                return;
            // Accepting stops until the main thread made room.
            FServer->pauseAccepting();
            const QString error = FServer->errorString();
            // Looked at here and now: by the time the main thread hears of
            // it, the queue may have changed.
            const bool waiting = ConnectionWaiting(*FServer);
            // The main thread answers with ResumeAccepting; until then the server stays paused.
            Report([error, waiting](TRAServerNetwork& n) { n.AcceptFailed(error, waiting); });
        });
        if (!FServer->listen(Address, Port)) {
            // The text is taken before the server object, which holds it, is destroyed.
            Error = FServer->errorString();
            FServer.reset();
            return false;
        }
        Actual = FServer->serverPort();
        return true;
    }
    // Connections already accepted stay up: Accept has taken their sockets away from the server
    // object.
    void StopListening() { FServer.reset(); }
    void ResumeAccepting(int DelayMs)
    {
        // Checked when the delay is over, since listening may have stopped in the meantime.
        QTimer::singleShot(DelayMs, this, [this] {
            if (FServer && FServer->isListening())
                FServer->resumeAccepting();
        });
    }

    void Write(int Id, const QByteArray& Data)
    {
        // A write posted for a connection that has since gone finds nothing: ids count upward and
        // are not given to a later connection.
        if (TConn* c = Find(Id); c && !c->closing)
            c->socket->write(Data);
    }
    // What was written goes first.
    void Close(int Id)
    {
        TConn* c = Find(Id);
        if (!c || c->closing)
            return;
        c->closing = true;
        // A socket that is already down sends no further disconnected signal, so the end is
        // handled here. Otherwise disconnectFromHost writes out what is pending and the signal
        // leads to Ended.
        if (c->socket->state() == QAbstractSocket::UnconnectedState)
            Ended(*c);
        else
            c->socket->disconnectFromHost();
    }
    // Gone without a report: the main thread has let go of it.
    void Abort(int Id)
    {
        if (TConn* c = Find(Id))
            Remove(*c);
    }
    // The main thread has handled the connection's message.
    void Resume(int Id, bool LoggedIn, TCodec Codec, uint8_t Bits)
    {
        TConn* c = Find(Id);
        if (!c || !c->hold.Held())
            return;
        // The client's state has to be in place before the hold is released, because messages
        // waiting behind this one may go through Pass at once. Audio sent right after a login
        // block would otherwise be dropped as coming from a link not logged in.
        c->loggedIn = LoggedIn;
        c->codec = Codec;
        c->bits = Bits;
        *c->handled += c->heldBytes;
        // Cleared before the release, since the next waiting message may be held in turn and set
        // it again.
        c->heldBytes = 0;
        c->hold.Resume();
    }
    void Broadcast(const QByteArray& Frame)
    {
        for (auto& [id, c] : FConns) {
            // A link whose login is still open gets no audio, nor does one that is closing.
            if (!c->loggedIn || c->closing || c->ended)
                continue;
            // A connection this far behind misses audio instead of growing memory.
            if (c->socket->bytesToWrite() > TRAServerNetwork::kMaxPendingOutput)
                continue;
            // A frame is written whole or skipped whole, so the receiver's framing stays intact.
            // The sent counter leaves out the 4-byte count: a frame of 404 bytes adds 400.
            c->socket->write(Frame);
            *c->sent += Frame.size() - 4;
        }
    }

private:
    // One connection as the link's thread sees it. Its loggedIn, codec and bits are copies of the
    // client record's values, brought over by Resume, so that Pass can decide without asking the
    // main thread.
    struct TConn {
        int id = 0;
        QTcpSocket* socket = nullptr;
        ra::TFrameReader reader;
        bool loggedIn = false, closing = false, ended = false, broken = false;
        TCodec codec = TCodec::PCM8;
        uint8_t bits = 8;
        ra::TStreamHold hold;
        qint64 heldBytes = 0;
        // Both counters are shared with the client record on the main thread, so either side can
        // go first without leaving the other a dangling counter.
        std::shared_ptr<std::atomic<qint64>> handled = std::make_shared<std::atomic<qint64>>(0);
        std::shared_ptr<std::atomic<qint64>> sent = std::make_shared<std::atomic<qint64>>(0);
    };

    template <class F> void Report(F&& Work)
    {
        // The work runs on the receiver's thread, in the order reported. Calls still queued when
        // the receiver is destroyed are dropped with it.
        TRAServerNetwork* network = &FNetwork;
        QMetaObject::invokeMethod(
            FNetwork.FReceiver.get(), [network, work = std::forward<F>(Work)] { work(*network); }, Qt::QueuedConnection);
    }

    TConn* Find(int Id) const
    {
        auto it = FConns.find(Id);
        return it == FConns.end() ? nullptr : it->second.get();
    }

    void Accept()
    {
        // Takes all connections that are pending, not just one per signal.
        while (FServer && FServer->hasPendingConnections()) {
            QTcpSocket* socket = FServer->nextPendingConnection();
            // The server owns its sockets as children and would delete them when listening stops,
            // so the socket is detached; Remove or CloseAll disposes of it.
            socket->setParent(nullptr);
            auto conn = std::make_unique<TConn>();
            TConn* c = conn.get();
            c->id = ++FNextId;
            c->socket = socket;
            const int id = c->id;
            // Looks the connection up by id, so a message that comes once it was removed goes
            // nowhere.
            c->reader.OnMessage = [this, id](const QByteArray& m) {
                if (TConn* c = Find(id))
                    c->hold.Deliver(m);
            };
            // The hold is part of the record, so the plain pointer stays valid for as long as the
            // hold can call it.
            c->hold.OnPass = [this, c](const QByteArray& m) { return Pass(*c, m); };
            c->hold.OnEnded = [this, c] {
                const int id = c->id;
                Remove(*c);
                Report([id](TRAServerNetwork& n) { n.Disconnected(id); });
            };
            FConns.emplace(id, std::move(conn));
            // Reported before the read signal is connected, so the main thread has the client
            // record before any message of this connection arrives there.
            Report([id, address = socket->peerAddress().toString(), port = socket->peerPort(), handled = c->handled,
                    sent = c->sent](TRAServerNetwork& n) { n.Accepted(id, address, port, handled, sent); });
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, id] {
                if (TConn* c = Find(id))
                    Read(*c);
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, id] {
                if (TConn* c = Find(id))
                    Ended(*c);
            });
        }
    }

    void Read(TConn& c)
    {
        const int id = c.id;
        // After a bad message count there is no telling where the next message starts, so reading
        // stops for good. The flag also keeps the breakage from being reported twice.
        while (!c.broken && c.socket->bytesAvailable() > 0) {
            const QByteArray chunk = c.socket->read(64 * 1024);
            if (!c.reader.Feed(chunk)) {
                c.broken = true;
                Report([id](TRAServerNetwork& n) { n.StreamBroken(id); });
            }
        }
    }

    // False: the main thread handles it.
    bool Pass(TConn& c, const QByteArray& MS)
    {
        const qint64 bytes = 4 + MS.size();
        // The size alone tells a control block from audio: whatever is not exactly
        // ControlBlockBytes long is audio.
        if (MS.size() != ra::ControlBlockBytes) {
            const auto* data = reinterpret_cast<const uint8_t*>(MS.constData());
            // Audio from a link not logged in is dropped here, yet counted as handled. From a
            // logged-in one it is offered to the direct playback first, and a refusal there sends
            // it to the main thread below.
            if (!c.loggedIn ||
                (FNetwork.OnAudioDirect && FNetwork.OnAudioDirect(c.id, c.codec, c.bits, data, uint32_t(MS.size())))) {
                *c.handled += bytes;
                return true;
            }
        }
        // Kept aside so that Resume adds it to the handled count once the main thread is through
        // with the message.
        c.heldBytes = bytes;
        const int id = c.id;
        Report([id, MS](TRAServerNetwork& n) { n.MessageArrived(id, MS); });
        return false;
    }

    // The peer closed or the main thread did: what it sent before is
    // handled before the main thread hears of the end.
    void Ended(TConn& c)
    {
        if (c.ended)
            return;
        // Takes in what the socket still has buffered before the end is passed to the hold, so a
        // last block such as a PTT release is not lost. The hold then reports the end after the
        // messages waiting in it.
        Read(c);
        c.ended = true;
        c.hold.End();
    }

    void Remove(TConn& c)
    {
        QTcpSocket* s = c.socket;
        // Cut off before the abort, whose disconnected signal would otherwise lead back into Ended
        // for a connection being removed.
        QObject::disconnect(s, nullptr, nullptr, nullptr);
        s->abort();
        // It may be the sender of the signal being handled.
        s->deleteLater();
        c.reader.OnMessage = nullptr;
        c.hold.Reset();
        // The reader may be feeding further up the stack.
        auto it = FConns.find(c.id);
        // The record is moved out of the map but lives on until the event loop's next turn,
        // because callers up the stack may still use it. The first one retired starts the timer,
        // which clears those added until then as well.
        FRetired.push_back(std::move(it->second));
        FConns.erase(it);
        if (FRetired.size() == 1)
            QTimer::singleShot(0, this, [this] { FRetired.clear(); });
    }

    // At the end: what was written still goes, as far as it can at once.
    void CloseAll()
    {
        // The listener goes first, so no connection is added while the others are closed. With
        // their signals cut off, the sockets cause no reports to a network that is being
        // destroyed.
        FServer.reset();
        for (auto& [id, c] : FConns) {
            QObject::disconnect(c->socket, nullptr, nullptr, nullptr);
            c->socket->flush();
            c->socket->disconnectFromHost();
            delete c->socket;
        }
        FConns.clear();
        FRetired.clear();
    }

    TRAServerNetwork& FNetwork;
    platform::TRaisedPriorityThread FThread;
    std::unique_ptr<QTcpServer> FServer;
    std::map<int, std::unique_ptr<TConn>> FConns;
    std::vector<std::unique_ptr<TConn>> FRetired;
    // Raised before use, so the first connection gets 1 and 0 stays free to mean that nobody holds
    // the PTT.
    int FNextId = 0;
};

// ---- network ----

TRAServerNetwork::TRAServerNetwork()
    : FReceiver(std::make_unique<QObject>()), FThread(std::make_unique<TRAServerThread>(*this)),
      FGuard(std::make_unique<QObject>()),
      FTally(std::make_unique<TEventTally>([this](const QString& Event, const QString& User, const QString& Message) {
          // OnLog is looked at when an event comes out, so it may be set after construction.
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
    // Can run more than once for a record, as in CloseConnection and later Disconnected; the id is
    // zeroed so that the old one is not used again.
    TWaitingConnections::Instance().Remove(Client.WaitingId);
    Client.WaitingId = 0;
}

void TRAServerNetwork::DropWaiting(TClientInfo& Client)
{
    StopWaiting(Client);
    if (Client.Closing)
        return;
    // Set before the abort, so nothing more is sent to the client. Abort makes no report, which is
    // why Disconnected is called directly below.
    Client.Closing = true;
    const int id = Client.Id;
    // Waits for it: the caller counts on the descriptor being free. The
    // link's thread never waits for this one.
    TRAServerThread* t = FThread.get();
    t->Call([t, id] { t->Abort(id); });
    Disconnected(id);
}

void TRAServerNetwork::AcceptFailed(const QString& Error, bool ConnectionWaits)
{
    if (!FActive)
        return;
    Log(QStringLiteral("Error"), QStringLiteral("audio port: cannot accept a connection: %1").arg(Error));
    // The system fails an accept on an empty queue too once no descriptor
    // is left: right after the link that took the last one, which may be
    // a real user's. Only a link really waiting is worth a place. And only
    // a link of ours: one of another server's may be the real user its own
    // accept just made room for.
    TWaitingConnections& waiting = TWaitingConnections::Instance();
    // The count is checked first, so nothing is closed when none of this server's links is
    // waiting.
    const bool room = ConnectionWaits && waiting.Count(this) > 0 && waiting.CloseOldest(this);
    TRAServerThread* t = FThread.get();
    // The retry is delayed when a connection waits and no place could be made, as accepting at
    // once would fail again in a tight loop. When room was made, or the queue was empty, accepting
    // goes on immediately.
    t->Post([t, delay = ConnectionWaits && !room ? kAcceptRetryMs : 0] { t->ResumeAccepting(delay); });
}

TRAServerNetwork::~TRAServerNetwork()
{
    // Silences the user count, and with the handlers cleared below nothing reaches an owner that
    // may be half destroyed.
    FShutdown = true;
    OnActive = nullptr;
    OnPTT = nullptr;
    OnConnectedUsers = nullptr;
    // The waiting list holds callbacks that point to this object and its records, so they are
    // taken out before either goes.
    for (auto& c : FClientInfos)
        StopWaiting(*c);
    // No report comes after this.
    FThread.reset();
    FClientInfos.clear();
    FGone.clear();
}

void TRAServerNetwork::SetPort(int Value)
{
    if (FActive)
        return;
    // A larger port is cut, not refused: 60000 becomes 49151. While the server runs the port
    // cannot change.
    FPort = uint16_t(std::clamp(Value, 0, 49151));
}

quint16 TRAServerNetwork::ListeningPort() const { return FActive ? FListeningPort : 0; }

void TRAServerNetwork::SetActive(bool Value)
{
    if (Value)
        StartServer();
    else
        StopServer();
    // Said even when StartServer found the server running already, and in addition to its own
    // report, so a handler can get the same value twice.
    if (!FShutdown && OnActive)
        OnActive(FActive);
}

void TRAServerNetwork::StartServer()
{
    if (FActive)
        return;
    FShutdown = false;
    bool listening = false;
    QString error;
    quint16 port = 0;
    TRAServerThread* t = FThread.get();
    const QHostAddress address = ListenAddress;
    // Port 0 lets the system pick a free one; Listen returns the port it actually got.
    const quint16 wanted = ListenOnFreePort ? 0 : FPort;
    // Waits for the result, which is why the locals can be captured by reference.
    t->Call([&] { listening = t->Listen(address, wanted, port, error); });
    FActive = listening;
    FListeningPort = port;
    if (!FActive) {
        qCWarning(lcAudioServer, "cannot listen on port %u: %s", FPort, qPrintable(error));
        if (OnLog)
            OnLog(QStringLiteral("Error"), QString(), QStringLiteral("audio port %1: %2").arg(FPort).arg(error));
        if (OnException)
            OnException(error);
    } else {
        qCInfo(lcAudioServer, "listening on port %u", port);
    }
    if (OnActive)
        OnActive(FActive);
}

void TRAServerNetwork::SendShutdownNotice()
{
    // Released while the clients are still linked, so the transmitter does not stay keyed until
    // the last link has closed.
    SetPTT(nullptr, false);
    const QString notice = ra::Prefix + QStringLiteral("D:Server Shutdown||");
    // Copies: closing may change the list.
    std::vector<TClientInfo*> clients;
    for (auto& c : FClientInfos)
        clients.push_back(c.get());
    for (TClientInfo* c : clients) {
        if (c->Closing)
            continue;
        // The notice has to go before the close, since Send ignores a client marked as closing.
        Send(*c, notice);
        CloseConnection(*c);
    }
}

void TRAServerNetwork::StopServer()
{
    FShutdown = true;
    SendShutdownNotice();
    FTally->Flush();
    FConsole->Flush();
    TRAServerThread* t = FThread.get();
    t->Call([t] { t->StopListening(); });
    // With this false, the reports of links that end later no longer lower the user count, which
    // is set to 0 below.
    FActive = false;
    // Cleared before the count is set: SetConnectedUsersCount returns early during a shutdown, and
    // the owner would not hear that all users are gone and would leave the capture open.
    FShutdown = false;
    if (OnActive)
        OnActive(false);
    SetConnectedUsersCount(0);
}

void TRAServerNetwork::Shutdown()
{
    // Unlike in StopServer the flag stays set and neither the active state nor the user count is
    // reported. The next StartServer clears it.
    FShutdown = true;
    SendShutdownNotice();
    TRAServerThread* t = FThread.get();
    t->Call([t] { t->StopListening(); });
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
    // The new count is stored even during a shutdown, when its handlers are skipped. Reaching 0
    // also releases the PTT, so nobody can leave the transmitter keyed behind.
    FConnectedUsersCount = std::max(0, Value);
    if (FShutdown)
        return;
    if (OnConnectedUsers)
        OnConnectedUsers(FConnectedUsersCount, ConnectedUsers());
    if (FConnectedUsersCount == 0)
        SetPTT(nullptr, false);
}

void TRAServerNetwork::SetOwner(TClientInfo* Owner)
{
    FPTTOwner = Owner;
    // The id is kept in step with the pointer because the link's thread compares ids and must not
    // touch a client record.
    FPTTOwnerId = Owner ? Owner->Id : 0;
}

void TRAServerNetwork::SetPTT(TClientInfo* Owner, bool Value)
{
    if (Value) {
        SetOwner(Owner);
        qCInfo(lcAudioServer, "PTT on by %s (%s)", qPrintable(Owner ? Owner->User : QString()),
               qPrintable(Owner ? Owner->Peer() : QString()));
    } else {
        if (FPTTOwner)
            qCInfo(lcAudioServer, "PTT off, was held by %s (%s)", qPrintable(FPTTOwner->User),
                   qPrintable(FPTTOwner->Peer()));
        SetOwner(nullptr);
    }
    // Called even when nothing was keyed, so handlers must accept a repeated off. The owner is
    // already updated at this point.
    if (OnPTT)
        OnPTT(Value);
}

void TRAServerNetwork::ReleasePTT(const QString& Reason)
{
    if (!FPTTOwner)
        return;
    // The keyer is told first, as SetPTT forgets who it was.
    TellKeyer(Reason);
    SetPTT(nullptr, false);
}

void TRAServerNetwork::TellKeyer(const QString& Reason)
{
    if (FPTTOwner)
        Send(*FPTTOwner, ra::PTTReleasedBlock(Reason));
}

void TRAServerNetwork::SetReceiverLost(bool Lost, const QString& Reason)
{
    // The same state again is not sent, except for a loss with a new reason. Whoever logs in
    // during a loss is told by the login handling instead.
    if (Lost == FReceiverLost && (!Lost || Reason == FReceiverLostReason))
        return;
    FReceiverLost = Lost;
    FReceiverLostReason = Lost ? Reason : QString();
    const QString block = Lost ? ra::ReceiverLostBlock(Reason) : ra::ReceiverRunningBlock();
    for (const auto& c : FClientInfos)
        if (c->IsAuthenticated)
            Send(*c, block);
}

TClientInfo* TRAServerNetwork::Find(int Id) const
{
    for (const auto& c : FClientInfos)
        if (c->Id == Id)
            return c.get();
    return nullptr;
}

void TRAServerNetwork::Accepted(int Id, const QString& Address, quint16 Port,
                                std::shared_ptr<std::atomic<qint64>> Handled, std::shared_ptr<std::atomic<qint64>> Sent)
{
    TRAServerThread* t = FThread.get();
    // The report may have been on its way while the server stopped; such a link is dropped without
    // a record.
    if (!FActive) {
        t->Post([t, Id] { t->Abort(Id); });
        return;
    }
    TWaitingConnections& waiting = TWaitingConnections::Instance();
    // Checked before the new link joins the list, so the oldest one gives way and the newcomer
    // gets its chance to log in.
    if (waiting.Count(this) >= TWaitingConnections::kMaxPerServer) {
        Log(QStringLiteral("Dropped"), QStringLiteral("too many audio links waiting for login: the oldest closed"));
        waiting.CloseOldest(this);
    }
    auto info = std::make_unique<TClientInfo>();
    info->Id = Id;
    info->PeerAddress = Address;
    info->PeerPort = Port;
    info->Handled = std::move(Handled);
    info->Sent = std::move(Sent);
    TClientInfo* client = info.get();
    client->LoginTimer = platform::CreateTimer(kLoginTimeoutMs, true);
    // The timer belongs to the record it points to, so the pointer cannot outlive its target. It
    // is switched off at once, which makes it fire a single time.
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
    // The vector holds pointers, so the record keeps its address when the vector grows; the timer
    // and the waiting list rely on that.
    FClientInfos.push_back(std::move(info));
    client->WaitingId = waiting.Add(this, [this, client] { DropWaiting(*client); });
    // Accepted apart from the other server, a link of ours may come in
    // after that server's real user: it makes room among ours only.
    bool dropped = false;
    // Stops when enough descriptors are free, when just the new link is left waiting or when none
    // could be closed. DropWaiting waits for the abort, so the next check already sees the freed
    // descriptor.
    while (FewDescriptorsLeft() && waiting.Count(this) > 1 && waiting.CloseOldest(this, client->WaitingId))
        dropped = true;
    if (dropped)
        Log(QStringLiteral("Dropped"), QStringLiteral("few descriptors left: the oldest link waiting for login closed"));
}

void TRAServerNetwork::MessageArrived(int Id, const QByteArray& Payload)
{
    if (TClientInfo* c = Find(Id))
        HandleMessage(*c, Payload);
    // Whatever happened, the connection's stream goes on: its end, too,
    // waits behind this message.
    TClientInfo* c = Find(Id);
    // Looked up again because handling the message may have removed the client. A closing one is
    // passed on as not logged in, so audio behind a refused login or a close is dropped on the
    // link's thread.
    const bool loggedIn = c && c->IsAuthenticated && !c->Closing;
    const TCodec codec = c ? c->TxCodec : TCodec::PCM8;
    const uint8_t bits = c ? c->TxBits : 8;
    TRAServerThread* t = FThread.get();
    t->Post([t, Id, loggedIn, codec, bits] { t->Resume(Id, loggedIn, codec, bits); });
}

void TRAServerNetwork::StreamBroken(int Id)
{
    TClientInfo* c = Find(Id);
    if (!c || c->Closing)
        return;
    FConsole->Count(kWarning, QStringLiteral("closing links: a message count out of range"),
                    QStringLiteral("closing %1: a message count out of range").arg(c->Peer()));
    CloseConnection(*c);
}

void TRAServerNetwork::HandleMessage(TClientInfo& Client, const QByteArray& Payload)
{
    if (Client.Closing)
        return;
    // Audio that comes this way is what the direct playback did not take, for instance the first
    // block in a new format.
    if (Payload.size() != ra::ControlBlockBytes) {
        if (Client.IsAuthenticated && OnAudioStream)
            OnAudioStream(Client, reinterpret_cast<const uint8_t*>(Payload.constData()), uint32_t(Payload.size()));
        return;
    }
    // A block that cannot be decoded is ignored, and the link stays up.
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
        // "P:1" keys; any other third character, or none, releases.
        bool on = Block.size() > 2 && Block.at(2) == QLatin1Char('1');
        // A release with nobody keyed changes nothing, so it does not reach the PTT handlers.
        if (!on && !FPTTOwner)
            return;
        // A refusal answers the client that asked. If it was already the keyer and repeats "P:1",
        // its transmission ends as well; another keyer cannot be affected, since the check above
        // has returned by then.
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
        // A temporary codec parses the block. It is not active, so its setters take effect at
        // once, and loading the client's present values first keeps those that the block leaves
        // out.
        TRACodec tx;
        tx.SetCodec(Client.TxCodec);
        tx.SetBitsPerSample(Client.TxBits);
        tx.CodecRequest(Block);
        Client.TxCodec = tx.Codec();
        Client.TxBits = tx.BitsPerSample();
        bool valid = true;
        QString user = Client.User, message;
        // The lines above settled how the client's own audio is read; this handler decides about
        // the capture that goes out to it. An empty message means no answer is sent.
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
        // The handler may have led to this client being closed, and a closing one must not be
        // counted as a user.
        if (Client.Closing)
            return;
        if (!valid) {
            FConsole->Count(kInfo, QStringLiteral("login refused"), QStringLiteral("login refused from %1").arg(Client.Peer()));
            Log(QStringLiteral("Refused"), QStringLiteral("audio login refused"));
            // Sent before the close, which lets written data go out first, so the client learns
            // why it was cut off.
            Send(Client, ra::Prefix + QStringLiteral("D:Invalid user or password||"));
            CloseConnection(Client);
            return;
        }
        Client.IsAuthenticated = true;
        StopWaiting(Client);
        Client.User = user;
        Client.LoginTimer->SetEnabled(false);
        // A login block can carry codec fields too. Fields it lacks leave the defaults that
        // OnConnect gave the client.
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
        if (FReceiverLost)
            Send(Client, ra::ReceiverLostBlock(FReceiverLostReason));
        // Raised last: the login handler takes a count of 0 as the sign of a first user, for whom
        // it sets the codec and opens the capture.
        SetConnectedUsersCount(FConnectedUsersCount + 1);
        return;
    }
    }
}

void TRAServerNetwork::Send(TClientInfo& Client, const QString& Text)
{
    if (Client.Closing)
        return;
    TRAServerThread* t = FThread.get();
    // The frame is built here and the client is passed by id, so the link's thread does not touch
    // the record.
    t->Post([t, id = Client.Id, frame = ra::FrameControlBlock(Text)] { t->Write(id, frame); });
}

void TRAServerNetwork::Broadcast(const QByteArray& Payload)
{
    if (!FActive)
        return;
    TRAServerThread* t = FThread.get();
    // Framed once; the links share that one buffer instead of each getting a copy of its own.
    t->Post([t, frame = ra::Frame(Payload)] { t->Broadcast(frame); });
}

void TRAServerNetwork::CloseConnection(TClientInfo& Client)
{
    if (Client.Closing)
        return;
    Client.Closing = true;
    StopWaiting(Client);
    // Lets what was written go first; the end's report ends the record.
    TRAServerThread* t = FThread.get();
    t->Post([t, id = Client.Id] { t->Close(id); });
}

void TRAServerNetwork::Disconnected(int Id)
{
    // Not found is normal: DropWaiting may have ended the record before a report from the link's
    // thread arrives.
    auto it = std::find_if(FClientInfos.begin(), FClientInfos.end(), [Id](const auto& c) { return c->Id == Id; });
    if (it == FClientInfos.end())
        return;
    // The record may be in use further up the stack: it goes on the next turn.
    TClientInfo* gone = it->get();
    if (FGone.empty())
        QTimer::singleShot(0, FGuard.get(), [this] { FGone.clear(); });
    FGone.push_back(std::move(*it));
    FClientInfos.erase(it);
    // Code that still holds the record then sees it as closing, and Send and HandleMessage leave
    // it alone.
    gone->Closing = true;
    StopWaiting(*gone);
    gone->LoginTimer->SetEnabled(false);
    // A keyer whose link breaks cannot send "P:0" any more, so the transmitter is released here.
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

TRAServer::TRAServer() : FTrafficTimer(platform::CreateTimer(1000)), FCaptureWatch(platform::CreateTimer(1000))
{
    FTrafficTimer->OnTimer = [this] { TrafficTimerTimer(); };
    FCaptureWatch->OnTimer = [this] { CaptureWatchTimer(); };
    FServerSocket.OnLoginRequest = [this](const QString& c, bool& v, QString& u, QString& m) { LoginRequest(c, v, u, m); };
    FServerSocket.OnCodecRequest = [this](const QString& c, bool& v, QString& u, QString& m) { CodecRequest(c, v, u, m); };
    FServerSocket.OnConnectedUsers = [this](int count, const QString& users) {
        // With the last user gone the capture is closed, and the watch forgets it so that the
        // quiet that follows is not taken for a fault.
        if (count == 0 && FAudioInput) {
            FAudioInput->Close();
            ForgetCaptureSilence();
            SetAudioActive(false);
            UpdateSoundDeviceTrouble();
        }
        if (OnConnectedUsers)
            OnConnectedUsers(count, users);
    };
    FServerSocket.OnPTT = [this](bool value) {
        if (OnPTT)
            OnPTT(value);
        // Set after the handler has returned; until then AudioData still sees the old state, so on
        // keying the capture keeps going out during the call.
        FTransmitting = value;
    };
    FServerSocket.OnConnect = [this](TClientInfo& c) {
        c.TxCodec = DefaultTxCodec;
        c.TxBits = DefaultTxBits;
    };
    FServerSocket.OnAudioStream = [this](TClientInfo& c, const uint8_t* d, uint32_t n) { AudioStream(c, d, n); };
    // Called on the link's thread, so PlayDirect keeps to atomics and the playback and leaves the
    // client records alone.
    FServerSocket.OnAudioDirect = [this](int Id, TCodec Codec, uint8_t Bits, const uint8_t* d, uint32_t n) {
        return PlayDirect(Id, Codec, Bits, d, n);
    };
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
    // Its thread must not call in here any more.
    if (FAudioInput) {
        FAudioInput->Close();
        FAudioInput->OnAudioData = nullptr;
    }
    FServerSocket.Shutdown();
}

void TRAServer::SetAudioInput(TRAAudio* Value)
{
    FAudioInput = Value;
    if (!Value)
        return;
    // Clients logged in hear it as soon as it is back, without logging in again.
    Value->RetryFailedOpen = true;
    Value->OnAudioData = [this](const uint8_t* d, uint32_t n) { AudioData(d, n); };
    Value->OnException = [this](const QString& text) {
        // The device's text may hold line breaks, which would split one log entry in two.
        const QString line = QString(text).replace(QLatin1String("\n\r"), QLatin1String(" "));
        qCWarning(lcAudioServer, "capture: %s", qPrintable(line));
        // A chosen device that is not there is never replaced: the log says it.
        if (OnLog) {
            const QString device = FAudioInput->Codec().Device();
            OnLog(QStringLiteral("Error"), QString(),
                  QStringLiteral("%1 (%2)").arg(line, device.isEmpty() ? QStringLiteral("default input") : device));
        }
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
    // The capture's thread may tell of its return after the last user
    // left and it was closed: nothing runs again, nothing is active.
    if (!Lost && What == QLatin1String("capture") && FServerSocket.ConnectedUsersCount() == 0)
        return;
    // Capture and playback keep a sentence each, so a loss of one does not overwrite what is said
    // of the other.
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
    if (What == QLatin1String("capture"))
        ForgetCaptureSilence();
    // The plain reason goes to the remote clients, while the full sentence with the retry interval
    // is for the station's own log and window.
    if (Lost && What == QLatin1String("capture"))
        FCaptureLostReason = Reason;
    // OpenCapture leaves the audio inactive when the device did not open; this makes up for it
    // once the device is there.
    if (!Lost && What == QLatin1String("capture") && !FAudioActive)
        SetAudioActive(true);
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
    // An empty text allows keying. A missing playback does not refuse it; a lost one does.
    if (FAudioOutput && FAudioOutput->Lost())
        return QStringLiteral("the station's sound output was lost");
    return QString();
}

void TRAServer::CaptureWatchTimer()
{
    const uint64_t captured = FCaptured.load();
    // Compares totals rather than looking at single blocks, so one atomic counter is all that the
    // capture's thread has to touch.
    const bool grew = captured != FCapturedSeen;
    FCapturedSeen = captured;
    // Only a capture that should deliver is watched; a lost one is said
    // as lost already.
    // (It runs while users are logged in.) Before its first block it has
    // not streamed yet, and keyed its audio goes nowhere.
    if (grew)
        FCaptureStreamed = true;
    const bool watched = FAudioInput && !FAudioInput->Lost() && FServerSocket.ConnectedUsersCount() > 0
        && FCaptureStreamed && (BroadcastAudioOnTX || !FTransmitting);
    if (grew || !watched) {
        FCaptureQuiet = 0;
        // The silence ends here whether sound came back or the capture is no longer watched; the
        // log says "delivers again" in the first case alone, and nothing is done when no silence
        // had been reported.
        if (!std::exchange(FCaptureSilent, false))
            return;
        if (watched && OnLog)
            OnLog(QStringLiteral("Audio"), QString(), QStringLiteral("Audio capture delivers again."));
        UpdateSoundDeviceTrouble();
        return;
    }
    // Unequal instead of less, so the report comes on exactly one tick. The count goes on rising
    // afterwards and stays quiet until it is set back to 0.
    if (++FCaptureQuiet != kSilentSeconds)
        return;
    FCaptureSilent = true;
    if (OnLog)
        OnLog(QStringLiteral("Error"), QString(), CaptureSilentText());
    UpdateSoundDeviceTrouble();
}

void TRAServer::ForgetCaptureSilence()
{
    FCaptureQuiet = 0;
    FCaptureSilent = false;
    FCaptureStreamed = false;
    // Takes over the present total. Otherwise bytes of the previous capture would look like growth
    // at the next tick and mark the new one as streaming before its first block.
    FCapturedSeen = FCaptured.load();
}

QString TRAServer::CaptureSilentText()
{
    return QStringLiteral("Audio capture has delivered nothing for %1 s: the sound server does not answer.")
        .arg(kSilentSeconds);
}

void TRAServer::UpdateSoundDeviceTrouble()
{
    QStringList trouble;
    // A lost capture hides its silence, so one fault is not told twice.
    if (FAudioInput && FAudioInput->Lost())
        trouble << FCaptureLost;
    else if (FCaptureSilent)
        trouble << CaptureSilentText();
    if (FAudioOutput && FAudioOutput->Lost())
        trouble << FPlaybackLost;
    // Remote operators would hear only silence; a capture closed is no loss.
    const bool captureLost = FAudioInput && FAudioInput->Lost();
    if (captureLost)
        FServerSocket.SetReceiverLost(true, FCaptureLostReason);
    else
        FServerSocket.SetReceiverLost(FCaptureSilent, QStringLiteral("the station's sound server does not answer"));
    const QString text = trouble.join(QLatin1Char('\n'));
    if (text == FSoundTrouble)
        return;
    // Stored before the handler runs, so a call from inside it compares with the new text and does
    // not report again.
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
    // The silence count starts afresh with each opening, so a slow start of the device is not held
    // against it.
    ForgetCaptureSilence();
    // One that did not open is tried again; it runs once it is back.
    SetAudioActive(FAudioInput->Active() && !FAudioInput->Lost());
}

void TRAServer::LoginRequest(const QString& Command, bool& ValidLogin, QString& User, QString& CodecMessage)
{
    ValidLogin = FAuthentication.CheckLogin(Command, User);
    // Without a capture device the login still succeeds, but there is no codec to tell the client
    // about.
    if (!ValidLogin || !FAudioInput) {
        CodecMessage.clear();
        return;
    }
    // The first user's block chooses the capture format. Later ones cannot change it for those
    // already listening and are told the one in use.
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
    // The capture is shared, so a change is granted to a sole user and otherwise goes unanswered.
    if (FServerSocket.ConnectedUsersCount() != 1 || !FAudioInput)
        return;
    // Closed before the codec is changed, because a codec in use by a running device would keep
    // the new values pending.
    FAudioInput->Close();
    ForgetPlayFormat();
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
    // Counted even when the block is not sent on, so the watch can tell a live capture from a
    // silent one.
    FCaptured += Size;
    if (BroadcastAudioOnTX || !FTransmitting) {
        // Makes a copy, as the frame is written later on the link's thread, when the device may
        // have reused its buffer.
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
    // The playback follows whoever is sending: another codec or width closes it, and it opens
    // again below in the new format. Client audio is taken as mono.
    if (codec.Codec() != Client.TxCodec || codec.BitsPerSample() != Client.TxBits || codec.Channels() != 1) {
        // Cleared before the close, so the link's thread stops handing blocks to the playback
        // while it is being changed.
        ForgetPlayFormat();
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
    // Set once the playback really runs, which lets PlayDirect take the following blocks. Codec
    // and width share one number: a codec value of 2 with 16 bits gives 528, and widths below 256
    // cannot run into the codec's part.
    if (wave->Active())
        FPlayFormat = int(Client.TxCodec) * 256 + Client.TxBits;
}

bool TRAServer::PlayDirect(int Id, TCodec Codec, uint8_t Bits, const uint8_t* Data, uint32_t Size)
{
    // While keyed, only the keyer is on the air; the main thread ignores the rest.
    const int owner = FServerSocket.PTTOwnerId();
    if (owner != 0 && owner != Id)
        return false;
    // A block in another format, or one that comes before any playback was opened, goes to the
    // main thread, which can set up the device.
    if (FPlayFormat.load() != int(Codec) * 256 + Bits)
        return false;
    TRAWaveOut* wave = FAudioOutput ? FAudioOutput->WaveOut() : nullptr;
    // Closed (a PTT line that failed, the server stopping): the main thread
    // knows whether to open it.
    if (!wave || !wave->Active())
        return false;
    wave->Play(Data, int(Size));
    FBytesReceived += Size;
    return true;
}

void TRAServer::SetActive(bool Value)
{
    if (!FServerSocket.Active())
        FServerSocket.SetPort(int(std::min<uint32_t>(AudioPort, 65535)));
    FServerSocket.SetActive(Value);
    if (!Value) {
        if (FAudioInput)
            FAudioInput->Close();
        ForgetPlayFormat();
        if (FAudioOutput)
            FAudioOutput->Close();
        SetAudioActive(false);
        UpdateSoundDeviceTrouble();
        FBytesReceived = 0;
        FBytesTransmitted = 0;
        // Run once by hand after the counters were cleared, so the display falls to zero although
        // the timer is about to stop.
        TrafficTimerTimer();
    }
    // Asking for a start is not enough: when listening failed, the server counts as inactive and
    // the timers stay off.
    FActive = Value && FServerSocket.Active();
    UpdateTrafficTimer();
    FCaptureWatch->SetEnabled(FActive);
    if (!FActive)
        CaptureWatchTimer(); // what was said of the capture ends
}

void TRAServer::SetOnNetworkTraffic(TTrafficEvent Value)
{
    FOnNetworkTraffic = std::move(Value);
    UpdateTrafficTimer();
}

void TRAServer::UpdateTrafficTimer() { FTrafficTimer->SetEnabled(FActive && FOnNetworkTraffic); }

QString TRAServer::TrafficText(double Bytes)
{
    // The value comes in kilobytes: 1536 bytes arrive as 1.5. A locale that writes "1,5" still
    // gives "1.5 kB/s".
    QString number = QLocale().toString(Bytes, 'f', 1).rightJustified(3, QLatin1Char(' '));
    return number.replace(QLatin1Char(','), QLatin1Char('.')) + QStringLiteral(" kB/s");
}

void TRAServer::TrafficTimerTimer()
{
    // Read and cleared in one step, so bytes that another thread adds meanwhile fall into the next
    // second instead of being lost.
    const uint64_t received = FBytesReceived.exchange(0), transmitted = FBytesTransmitted.exchange(0);
    if (FOnNetworkTraffic)
        FOnNetworkTraffic(TrafficText(double(received) / 1024), TrafficText(double(transmitted) / 1024));
}

void TRAServer::ReleasePTT(const QString& Reason)
{
    // The keyer has to be told while the owner is still known. FTransmitting is cleared below so
    // that captured audio goes out again.
    FServerSocket.TellKeyer(Reason);
    FServerSocket.ForgetPTTOwner();
    FTransmitting = false;
}

void TRAServer::Shutdown()
{
    FTrafficTimer->SetEnabled(false);
    FCaptureWatch->SetEnabled(false);
    // The links are told and closed before the devices, so clients get the shutdown notice instead
    // of a stream that just stops.
    FServerSocket.Shutdown();
    if (FAudioInput)
        FAudioInput->Close();
    ForgetPlayFormat();
    if (FAudioOutput)
        FAudioOutput->Close();
    FActive = false;
}
