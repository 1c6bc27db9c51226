/*
 * Runs one login session over a TCP socket and times its heartbeats. Connect opens the socket; its
 * signals lead to SocketConnected, SocketFailed, SocketDisconnected or ReadSocket, which passes
 * framed lines on to HandleLine. The login prompts are answered from there, and "Login OK" starts
 * the heartbeat timer, whose stamps come back to HandleEcho and go into TRCM as milliseconds. The
 * ring of round trips belongs to the process, the current value, average and texts to the meter.
 * When a link ends, state is settled before the events are raised, because a handler may call
 * straight back in.
 */
#include "remote/RemoteClientInterface.h"

#include "platform/MessageBox.h"
#include "platform/core/Clock.h"
#include "platform/core/Timer.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

Q_LOGGING_CATEGORY(lcRemoteClient, "mavrotel.remote.client", QtInfoMsg)

namespace {

// The one ring of the process.
struct TRing {
    std::array<int32_t, TRCM::kRingSize> Values{};
    // Slots filled so far. The ring fills from slot 0, so slots 0 to Count - 1 are the valid ones
    // before and after it wraps.
    int Count = 0;
    int Next = 0; // where the next value goes
};
TRing g_ring;

QString Blanked(QString text)
{
    text = text.trimmed();
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

} // namespace

// --- TRCM ------------------------------------------------------------------------

void TRCM::Init()
{
    // Raises no event; a caller that must show the cleared values does so itself, as Disconnect
    // does. FLoginTime is kept until SetLoginTime replaces it.
    FAvg = 0;
    FValue = 0;
    FLoginString.clear();
    FRuntimeString.clear();
    g_ring = TRing{};
}

void TRCM::SetValue(int32_t v)
{
    // The value is stored before Add, which may raise OnRCMAverage. OnRCM comes last, when value,
    // average and runtime text are all current.
    FValue = v;
    Add(v);
    if (FOwner.Connected()) {
        // A clock set back since the login would give a negative span, which counts as 0. Example:
        // 90061 s is 25 h 1 min 1 s, so hours are 25 % 24 = 1, minutes 1501 % 60 = 1, and the text
        // is "1:01".
        const qint64 seconds = std::max<qint64>(0, FLoginTime.secsTo(platform::CurrentLocal()));
        const qint64 hours = (seconds / 3600) % 24;
        const qint64 minutes = (seconds / 60) % 60;
        FRuntimeString = QStringLiteral("%1:%2").arg(hours).arg(minutes, 2, 10, QChar(u'0'));
    } else {
        FLoginString.clear();
        FRuntimeString.clear();
    }
    Raise(FOwner.OnRCM);
}

void TRCM::Add(int32_t v)
{
    // Once the ring is full, Next is also the slot of the oldest value, so the new one replaces
    // it. After slot 59 it returns to 0.
    g_ring.Values[g_ring.Next] = v;
    g_ring.Next = (g_ring.Next + 1) % kRingSize;
    if (g_ring.Count < kRingSize)
        ++g_ring.Count;
    // A 0 is the reset at connecting, no round trip: like the minimum, the
    // average leaves it out, or it would show below the minimum.
    int64_t sum = 0;
    int trips = 0;
    for (int i = 0; i < g_ring.Count; ++i)
        if (g_ring.Values[i] > 0) {
            sum += g_ring.Values[i];
            ++trips;
        }
    // The division cuts the fraction: 0, 40 and 61 give 101 / 2 = 50. A kNoAnswer entry counts as
    // a trip, so 50 and 99999 average 50024. The event is raised only when the result differs from
    // the last one.
    const auto avg = trips > 0 ? int32_t(sum / trips) : 0;
    if (avg != FAvg) {
        FAvg = avg;
        Raise(FOwner.OnRCMAverage, avg);
    }
}

void TRCM::SetLoginTime(const QDateTime& Value)
{
    FLoginTime = Value;
    // With the link down the time is still stored, but the text stays empty.
    FLoginString = FOwner.Connected() ? Value.toString(QStringLiteral("hh:mm")) : QString();
}

int32_t TRCM::MaxValue() const
{
    int32_t max = 0;
    for (int i = 0; i < g_ring.Count; ++i)
        max = std::max(max, g_ring.Values[i]);
    return max;
}

int32_t TRCM::MinValue() const
{
    if (!FOwner.Connected())
        return 0;
    // HandleEcho clamps trips to kNoAnswer, so no recorded trip lies above this starting value.
    int32_t min = kNoAnswer;
    for (int i = 0; i < g_ring.Count; ++i)
        if (g_ring.Values[i] > 0)
            min = std::min(min, g_ring.Values[i]);
    return min;
}

int TRCM::Count() const
{
    return g_ring.Count;
}

// --- TRemoteClientInterface --------------------------------------------------------

TRemoteClientInterface::TRemoteClientInterface()
    : FHeartBeatTimer(platform::CreateTimer(1000, false)),
      FConnectTimer(platform::CreateTimer(kConnectTimeout, false)),
      FContext(std::make_unique<QObject>()),
      FRCM(*this)
{
    FHeartBeatTimer->OnTimer = [this] { HeartBeatTimerTimer(); };
    FConnectTimer->OnTimer = [this] { SocketFailed(QStringLiteral("Connection timed out")); };
}

TRemoteClientInterface::~TRemoteClientInterface()
{
    // The handlers go first, so DropSocket runs with these events already silent. Emptying OnRCM
    // and OnRCMConnected also frees the binding TRemoteClientRCM keeps in them, which makes that
    // adapter forget this client.
    OnConnection = nullptr;
    OnLogin = nullptr;
    OnRXCommand = nullptr;
    OnRCM = nullptr;
    OnRCMAverage = nullptr;
    OnRCMConnected = nullptr;
    DropSocket();
}

void TRemoteClientInterface::SetHost(const QString& Value)
{
    FHost = Value.isEmpty() ? QStringLiteral("localhost") : Value;
}

void TRemoteClientInterface::SetHeartBeatInterval(int32_t Seconds)
{
    FHeartBeatInterval = Seconds;
    FHeartBeatTimer->SetInterval(Seconds * 1000);
}

qint64 TRemoteClientInterface::Monotonic() const
{
    if (MonotonicClock)
        return MonotonicClock();
    // One clock for the process, started by the first call. Its zero point means nothing, so only
    // the difference of two readings is of use.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

// Forgets the socket: nothing it still holds or reports reaches us.
void TRemoteClientInterface::DropSocket()
{
    FConnectTimer->SetEnabled(false);
    // Half a line or an unanswered stamp of the old connection must not be matched with data of
    // the next one.
    FFramer.Clear();
    FSentStamps.clear();
    if (!FSocket)
        return;
    // FSocket is emptied and the signals are cut before abort, which can emit disconnected at once
    // and would lead back into SocketDisconnected. The delete is deferred because this may run
    // inside one of the socket's own signals.
    QTcpSocket* s = std::exchange(FSocket, nullptr);
    QObject::disconnect(s, nullptr, FContext.get(), nullptr);
    s->abort();
    s->deleteLater();
}

void TRemoteClientInterface::Connect()
{
    DropSocket();
    FConnected = false;
    FLoggedIn = false;
    FCloseReason.clear();
    StopHeartBeat();
    if (FHost.isEmpty() || FPort == 0 || FUsername.isEmpty() || FPassword.isEmpty())
        return;
    FRCM.Init();
    Raise(OnConnection, TConnection::conConnecting, QStringLiteral("connecting..."));
    // The 0 marks the start of a connection and shows the cleared meter through OnRCM. FConnected
    // is still false here, so the login and runtime texts stay empty.
    FRCM.SetValue(0);

    QTcpSocket* s = SocketFactory ? SocketFactory() : new QTcpSocket;
    FSocket = s;
    QObject* ctx = FContext.get();
    QObject::connect(s, &QTcpSocket::connected, ctx, [this] { SocketConnected(); });
    QObject::connect(s, &QTcpSocket::readyRead, ctx, [this] { ReadSocket(); });
    QObject::connect(s, &QTcpSocket::disconnected, ctx, [this] { SocketDisconnected(); });
    QObject::connect(s, &QAbstractSocket::errorOccurred, ctx, [this, s](QAbstractSocket::SocketError) {
        // Errors after the link is up are left to the disconnected signal, whose handler asks the
        // socket for the reason.
        if (s == FSocket && !FConnected)
            SocketFailed(s->errorString());
    });
    FConnectTimer->SetEnabled(true);
    s->connectToHost(FHost, quint16(FPort));
}

void TRemoteClientInterface::SocketConnected()
{
    FConnectTimer->SetEnabled(false);
    FConnected = true;
    Raise(OnConnection, TConnection::conConnected, QStringLiteral("connected"));
    Raise(OnRCMConnected, true);
}

void TRemoteClientInterface::SocketFailed(const QString& Text)
{
    // This also stops the connect timer, so a timeout and a socket error can't both report one
    // attempt. OnRCMConnected isn't raised, as this attempt never reported the link up.
    DropSocket();
    FConnected = false;
    qCInfo(lcRemoteClient).noquote() << "Connecting to" << FHost << "failed:" << Blanked(Text);
    Raise(OnConnection, TConnection::conNoRespone, Blanked(Text));
}

// The server closed the link or it dropped.
void TRemoteClientInterface::SocketDisconnected()
{
    if (!FConnected)
        return;
    // A notice that came with the close is read before the link goes.
    if (FSocket && FSocket->bytesAvailable() > 0)
        ReadSocket();
    // A line just read may have led to Disconnect, which has already raised the events.
    if (!FConnected)
        return;
    // The server's own notice ranks above the socket's text. UnknownSocketError is also what a
    // socket holds when no error occurred, so it gives no reason.
    if (FCloseReason.isEmpty() && FSocket && FSocket->error() != QAbstractSocket::UnknownSocketError)
        FCloseReason = Blanked(FSocket->errorString());
    if (FCloseReason.isEmpty())
        FCloseReason = QStringLiteral("the link closed");
    qCInfo(lcRemoteClient).noquote() << "The server ended the link:" << FCloseReason;
    DropSocket();
    FConnected = false;
    FLoggedIn = false;
    StopHeartBeat();
    FRCM.Init();
    Raise(OnConnection, TConnection::conDisconnected, QStringLiteral("disconnected"));
    Raise(OnRCMConnected, false);
}

void TRemoteClientInterface::Disconnect()
{
    // Everything is reset first, so the handlers called below find the link down and the meter
    // empty. With no link up the same events are raised.
    FLoggedIn = false;
    FCloseReason.clear();
    StopHeartBeat();
    FRCM.Init();
    DropSocket();
    FConnected = false;
    Raise(OnRCM);
    Raise(OnRCMAverage, FRCM.Avg());
    Raise(OnConnection, TConnection::conDisconnected, QStringLiteral("disconnected"));
    Raise(OnRCMConnected, false);
}

void TRemoteClientInterface::StopHeartBeat()
{
    FHeartBeatTimer->SetEnabled(false);
    FHeartBeatsSent = 0;
}

void TRemoteClientInterface::Send(const QString& Command)
{
    if (!FConnected || !FSocket)
        return;
    // Before the login only the dialogue itself may go out; commands and heartbeats are dropped
    // silently.
    if (!FLoggedIn && !Command.startsWith(QLatin1String("MG:")))
        return;
    const QByteArray bytes = remote::EncodeLine(Command);
    // The events of Disconnect run inside this call, so a caller must expect the link to be gone
    // on return.
    if (FSocket->write(bytes) != bytes.size())
        Disconnect();
}

void TRemoteClientInterface::ReadSocket()
{
    QTcpSocket* s = FSocket;
    if (!s)
        return;
    QString line;
    // A line may end the link (a refusal) or replace it: read on only while
    // this socket is still the one. What came in while a line's handler ran
    // an event loop raised no signal of its own, so it is read here too.
    while (FSocket == s && s->bytesAvailable() > 0) {
        FFramer.Append(s->readAll());
        // TooLong simply takes another turn: the oversized line is skipped and those after it are
        // still read.
        while (FSocket == s) {
            const remote::TLineFramer::TResult r = FFramer.Next(line);
            if (r == remote::TLineFramer::TResult::None)
                break;
            if (r == remote::TLineFramer::TResult::Line)
                HandleLine(line);
        }
    }
}

void TRemoteClientInterface::HandleLine(const QString& Line)
{
    if (Line.trimmed().isEmpty())
        return;
    // "MG:" is tested first, so a notice that happens to contain "PI:" isn't taken for an echo.
    if (Line.contains(QLatin1String("MG:")))
        HandleLoginLine(Line);
    else if (Line.contains(QLatin1String("PI:")))
        HandleEcho(Line);
    else
        Raise(OnRXCommand, Line);
}

void TRemoteClientInterface::HandleLoginLine(const QString& Line)
{
    // "MG:Login OK;" becomes "Login OK"; the final semicolon is optional.
    QString text = Line.mid(3);
    if (text.endsWith(u';'))
        text.chop(1);
    if (text == QLatin1String("Your Callsign:")) {
        Send(remote::CallsignLine(FUsername));
        // A prompt takes back an earlier login: until the next "Login OK", Send passes "MG:" lines
        // only.
        FLoggedIn = false;
    } else if (text == QLatin1String("Your Password:")) {
        Send(remote::PasswordLine(FPassword));
        FLoggedIn = false;
    } else if (text == QLatin1String("Login OK")) {
        FLoggedIn = true;
        FHeartBeatsSent = 0;
        if (FHeartBeats) {
            FHeartBeatTimer->SetInterval(FHeartBeatInterval * 1000);
            FHeartBeatTimer->SetEnabled(true);
        }
        FRCM.SetLoginTime(platform::CurrentLocal());
        Raise(OnLogin, true);
    } else if (remote::IsClosingWord(text)) {
        // The server closes the link next: this is why.
        FCloseReason = text;
    } else if (text == QLatin1String("Wrong Login. Disconnect.")) {
        // The text is copied into the deferred call, and FContext as its receiver cancels the call
        // if this object is destroyed first.
        Disconnect();
        // Not from inside the socket's handler: the box runs a loop of its own.
        QTimer::singleShot(0, FContext.get(),
                           [text] { platform::ShowMessage(platform::MsgType::Error, text, platform::mbOK); });
    } else if (FLoggedIn && !text.isEmpty()) {
        Raise(OnServerNotice, text);
    }
}

void TRemoteClientInterface::HandleEcho(const QString& Line)
{
    // The stamp is 18 characters, so a final semicolon is left out.
    const QString stamp = Line.mid(3, 18);
    int64_t roundTrip = 0;
    const auto sent = FSentStamps.find(stamp);
    if (sent != FSentStamps.end()) {
        roundTrip = Monotonic() - sent->second;
        FSentStamps.erase(sent);
    } else {
        // The stamp isn't among those remembered, so its own time is compared with the wall clock,
        // which a change of the clock can distort.
        const std::optional<QDateTime> when = remote::ParseStamp(stamp);
        if (!when)
            return;
        roundTrip = when->msecsTo(platform::CurrentLocal());
    }
    roundTrip = std::clamp<int64_t>(roundTrip, 0, TRCM::kNoAnswer);
    FRCM.SetValue(int32_t(roundTrip));
    // The count stops at 1, not 0: while each beat is answered it moves between 1 and 2.
    if (FHeartBeatsSent > 1)
        --FHeartBeatsSent;
}

void TRemoteClientInterface::HeartBeatTimerTimer()
{
    if (!FLoggedIn)
        return;
    const QString stamp = remote::FormatStamp(platform::CurrentLocal());
    // The map sorts by key and stamps are fixed-width digits, so begin() is the earliest stamp.
    // Dropping it keeps the map within kStampsKept when echoes fail to come.
    if (FSentStamps.size() >= size_t(kStampsKept))
        FSentStamps.erase(FSentStamps.begin());
    // Noted before sending, so that the time spent in Send is part of the round trip.
    FSentStamps[stamp] = Monotonic();
    Send(remote::HeartbeatLine(stamp));
    // Counting from 0, the eleventh beat without an echo makes 11 and records kNoAnswer. The count
    // then starts over, so a lasting silence records it again eleven beats later.
    if (++FHeartBeatsSent > 10) {
        FRCM.SetValue(TRCM::kNoAnswer);
        FHeartBeatsSent = 0;
    }
}
