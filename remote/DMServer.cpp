/*
 * Accepts clients on a TCP port, logs them in by name and password, and passes their lines to the
 * radio, keyer, voice keyer and RTTY module. A connection starts in RemoteServerConnect and waits
 * in TWaitingConnections until HandleLogin accepts it; ReadClient cuts its input into lines for
 * RemoteServerExecute. Ending one takes two steps: CloseConnection marks the client and winds up
 * its socket, then RemoteServerDisconnect removes the record from FClients. Loops over FClients
 * therefore collect the clients to close and remove them afterwards. Radio commands do not go out
 * directly but through FRadioQueue.
 */
#include "remote/DMServer.h"

#include "core/modules/DataModuleCommandSink.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "core/FTCATInterface.h"
#include "platform/core/Clock.h"
#include "platform/core/Timer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

Q_LOGGING_CATEGORY(lcRemoteServer, "mavrotel.remote.server", QtInfoMsg)

namespace {

const QString RemAudServerSection = QStringLiteral("RemAudServer");
const QString ServerSection = QStringLiteral("Server");
const QString ServerUsersSection = QStringLiteral("ServerUsers");

// Takes as long for a wrong password of any length as for the right one.
bool SamePassword(const QString& given, const QString& expected)
{
    const QByteArray a = given.toUtf8();
    const QByteArray b = expected.toUtf8();
    // The loop runs over the longer of the two, with 0 standing in for missing bytes. The lengths
    // go into diff at the start because of that padding: "ab" and "ab" plus a zero byte agree in
    // every step, but 2 ^ 3 = 1 keeps diff from being 0.
    const qsizetype n = std::max(a.size(), b.size());
    unsigned diff = unsigned(a.size() ^ b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned x = i < a.size() ? uchar(a[i]) : 0u;
        const unsigned y = i < b.size() ? uchar(b[i]) : 0u;
        diff |= x ^ y;
    }
    return diff == 0;
}

// An Exec value of a desktop entry: the path in double quotes, with the
// characters that are special inside them escaped.
QString QuotedExec(const QString& path)
{
    QString out;
    for (const QChar c : path) {
        // The value is unescaped twice by its reader, once as a string of the desktop entry and
        // once as a quoted argument. So "$" is written with two backslashes in front, and one is
        // left for the second pass.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += QStringLiteral("\\\\");
        // In an Exec line "%" starts a field code, so a literal one is doubled: "100%" becomes
        // "100%%".
        if (c == u'%')
            out += u'%';
        out += c;
    }
    return u'"' + out + u'"';
}

} // namespace

// The login timer ticks once a second and runs only from Open to Close. The tally reports through
// OnRemoteConnect, like Report does for clients that are logged in, and the queue gets the line
// speed as a function, so it is not fixed here.
TDMServer::TDMServer() : FLoginTimer(platform::CreateTimer(1000, false))
{
    FLoginTimer->OnTimer = [this] { LoginTimerTimer(); };
    FTally = std::make_unique<TEventTally>(
        [this](const QString& Event, const QString& Call, const QString& Msg) { Raise(OnRemoteConnect, Event, Call, Msg); });
    FRadioQueue = std::make_unique<TRadioQueue>([this](const QString& Text) { WriteToRadio(Text); },
                                                [this] { return RadioBytesPerSecond(); });
}

TDMServer::~TDMServer()
{
    // The waiting list is shared and outlives this server, and its entries hold callbacks into the
    // records, so they must be taken out before the records go.
    for (const auto& c : FClients)
        TWaitingConnections::Instance().Remove(c->WaitingId);
    // The sockets are children of the QTcpServer and die with it. Cut off here, they cannot call
    // back into a half-destroyed object when they close.
    if (FRemoteServer) {
        for (const auto& c : FClients)
            if (c->Thread)
                QObject::disconnect(c->Thread, nullptr, nullptr, nullptr);
    }
    FClients.clear();
}

bool TDMServer::Active() const
{
    return FRemoteServer && FRemoteServer->isListening();
}

// The port really in use, which differs from FPort when ListenOnFreePort let the system choose; 0
// while not listening.
quint16 TDMServer::ListeningPort() const
{
    return Active() ? FRemoteServer->serverPort() : 0;
}

// --- Settings -------------------------------------------------------------------

void TDMServer::IniRead()
{
    platform::TMemIniFile& ini = DMIni().Ini();
    FSystemTray = ini.ReadBool(RemAudServerSection, "SystemTray", FSystemTray);
    FStartMinimized = ini.ReadBool(RemAudServerSection, "StartMinimized", FStartMinimized);
    FAutoRunRegistry = ini.ReadBool(RemAudServerSection, "AutoRunRegistry", FAutoRunRegistry);
    FHostname = ini.ReadString(ServerSection, "Hostname", FHostname);
    FPort = ini.ReadInteger(ServerSection, "Port", FPort);
    FShutdownRadio = ini.ReadBool(ServerSection, "ShutdownRadio", FShutdownRadio);

    // A User0 entry marks the present form with its own section; without it the older Username1 to
    // Username8 keys are looked at. Users found there get into the new section with the next
    // IniWrite.
    FUsers.clear();
    if (!ini.ReadString(ServerUsersSection, "User0", QString()).isEmpty()) {
        // Up to the first gap, however many there are.
        for (int i = 0;; ++i) {
            const QString name = ini.ReadString(ServerUsersSection, QStringLiteral("User%1").arg(i), QString());
            if (name.isEmpty())
                break;
            FUsers << name;
        }
    } else {
        // The older form: read once, then gone from the file.
        for (int i = 1; i <= 8; ++i) {
            const QString user = QStringLiteral("Username%1").arg(i);
            const QString password = QStringLiteral("Password%1").arg(i);
            const QString name = ini.ReadString(ServerSection, user, QString());
            if (!name.isEmpty()) {
                FUsers << name;
                ini.DeleteKey(ServerSection, user);
            }
            // The older form had a password for each user and only one is kept: the first that is
            // not empty, and only if none is set yet. The keys are deleted in either case.
            if (FPassword.isEmpty())
                FPassword = ini.ReadString(ServerSection, password, QString());
            ini.DeleteKey(ServerSection, password);
            ini.DeleteKey(ServerSection, QStringLiteral("Admin%1").arg(i));
        }
    }
    // Pwd wins over a password taken from the older keys; if it is absent, FPassword is its own
    // default and stays.
    FPassword = ini.ReadString(ServerSection, "Pwd", FPassword);
}

void TDMServer::IniWrite()
{
    platform::TMemIniFile& ini = DMIni().Ini();
    ini.WriteBool(RemAudServerSection, "SystemTray", FSystemTray);
    ini.WriteBool(RemAudServerSection, "StartMinimized", FStartMinimized);
    ini.WriteBool(RemAudServerSection, "AutoRunRegistry", FAutoRunRegistry);
    ini.WriteString(ServerSection, "Hostname", FHostname);
    ini.WriteInteger(ServerSection, "Port", FPort);
    ini.WriteBool(ServerSection, "ShutdownRadio", FShutdownRadio);
    // Erased first, so removed users do not stay behind with high numbers. The new numbers run
    // from User0 without a gap, since IniRead stops at the first one missing.
    ini.EraseSection(ServerUsersSection);
    for (int i = 0; i < FUsers.size(); ++i)
        ini.WriteString(ServerUsersSection, QStringLiteral("User%1").arg(i), FUsers[i]);
    ini.WriteString(ServerSection, "Pwd", FPassword);

    // The file now holds the password: owner only, also when it existed
    // with wider rights.
    const QString file = ini.FileName();
    if (!FPassword.isEmpty() && !file.isEmpty() && QFileInfo::exists(file))
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);

    WriteAutostart();
}

QString TDMServer::AutostartFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/MavrotelServer.desktop");
}

void TDMServer::WriteAutostart() const
{
    const QString path = AutostartFile();
    // Switched off means the entry must be gone; one that never existed is no error.
    if (!FAutoRunRegistry) {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            qCWarning(lcRemoteServer).noquote() << "Cannot remove" << QDir::toNativeSeparators(path);
        return;
    }
    const QString program = ProgramPath.isEmpty() ? QCoreApplication::applicationFilePath() : ProgramPath;
    // The autostart folder may not exist yet for this user, and QSaveFile does not create it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the entry only at commit, so a failed
    // write leaves the old entry as it was.
    QSaveFile file(path);
    // Name and path are put in by one arg call with two arguments. Its replacement is a single
    // pass, so a "%" sequence inside the path is not taken for a place marker.
    const QByteArray text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                                           "X-GNOME-Autostart-enabled=true\n")
                                .arg(kAutostartName, QuotedExec(program))
                                .toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        qCWarning(lcRemoteServer).noquote() << "Cannot write" << QDir::toNativeSeparators(path) << file.errorString();
}

// --- Listening ------------------------------------------------------------------

void TDMServer::Open()
{
    // In the other roles Open does nothing, so callers need not check the role.
    const TApplicationType role = Role ? Role() : DMIni().Application.ApplicationType;
    if (role != TApplicationType::isLocalAndRemoteServer && role != TApplicationType::isRemoteServer)
        return;
    // Without a password the server still listens, but HandleLogin matches nothing against an
    // empty one, so no client gets past the login.
    if (FPassword.isEmpty())
        qCWarning(lcRemoteServer).noquote() << kNoPasswordNote;
    if (FHostname.isEmpty() || FPort <= 0 || Active())
        return;
    // Created once and reused when the server is opened again after a Close, so the handlers are
    // connected only once.
    if (!FRemoteServer) {
        FRemoteServer = std::make_unique<QTcpServer>();
        QObject::connect(FRemoteServer.get(), &QTcpServer::newConnection, FRemoteServer.get(), [this] {
            // One signal can stand for several pending connections, so all of them are fetched.
            while (QTcpSocket* s = FRemoteServer->nextPendingConnection())
                RemoteServerConnect(s);
        });
        QObject::connect(FRemoteServer.get(), &QTcpServer::acceptError, FRemoteServer.get(),
                         [this](QAbstractSocket::SocketError) { AcceptError(); });
    }
    // A setting above the range is cut to the highest port, 70000 to 65535; without that the cast
    // to 16 bits would wrap it to 4464. Port 0 lets the system choose a free one.
    const quint16 port = ListenOnFreePort ? 0 : quint16(std::min(FPort, 65535));
    if (!FRemoteServer->listen(ListenAddress, port)) {
        qCWarning(lcRemoteServer).noquote()
            << QStringLiteral("Cannot listen on port %1: %2").arg(port).arg(FRemoteServer->errorString());
        return;
    }
    FLoginTimer->SetEnabled(true);
    qCInfo(lcRemoteServer).noquote() << "Listening on port" << FRemoteServer->serverPort();
}

void TDMServer::Close() { CloseWith(remote::ShutdownLine(FHostname)); }

void TDMServer::CloseForRestart() { CloseWith(remote::RestartLine(FHostname)); }

void TDMServer::CloseWith(const QString& notice)
{
    // Every connection hears it, logged in or not.
    for (const auto& c : FClients)
        if (!c->Closing)
            WriteLine(*c, notice);
    // The front record is looked up anew in each pass, because RemoteServerDisconnect erases from
    // FClients. The notice was written before, since WriteLine refuses a client once it is
    // closing.
    while (!FClients.empty()) {
        TSimpleClient* c = FClients.front().get();
        if (!c->Closing)
            CloseConnection(*c);
        RemoteServerDisconnect(c);
    }
    RefreshClientList();
    FLoginTimer->SetEnabled(false);
    // Hands out what the tally has counted so far, so the last events before the close are
    // reported too.
    FTally->Flush();
    if (Active())
        FRemoteServer->close();
}

void TDMServer::ServerBroadcastMessage(const QString& Msg)
{
    if (!Active())
        return;
    // Clients whose output failed or piled up are only noted here: removing one inside the loop
    // would erase from the list being walked.
    std::vector<TSimpleClient*> overflowing;
    for (const auto& c : FClients) {
        if (!c->LoginOK || c->Closing)
            continue;
        if (!WriteLine(*c, Msg))
            overflowing.push_back(c.get());
    }
    for (TSimpleClient* c : overflowing) {
        CloseConnection(*c);
        RemoteServerDisconnect(c);
    }
}

void TDMServer::SendNotice(const QString& Text) { ServerBroadcastMessage(remote::NoticeLine(Text)); }

// The text is also kept, and SendLoginLines gives it to each client that logs in before
// SetRadioBack clears it.
void TDMServer::SetRadioLost(const QString& Port, const QString& Reason, int RetrySeconds)
{
    FRadioLost = remote::RadioLostText(Port, Reason, RetrySeconds);
    SendNotice(FRadioLost);
}

void TDMServer::SetRadioBack(const QString& Port)
{
    FRadioLost.clear();
    SendNotice(remote::RadioBackText(Port));
}

// --- Connections ------------------------------------------------------------------

TFTCATInterface& TDMServer::Engine() const
{
    return FEngine ? *FEngine : DMFT2K().FTCATInterface();
}

// The signal handlers hold the socket and not the record, and look it up here; null means that the
// client was already removed.
TSimpleClient* TDMServer::Find(QTcpSocket* Socket) const
{
    for (const auto& c : FClients)
        if (c->Thread == Socket)
            return c.get();
    return nullptr;
}

void TDMServer::RemoteServerConnect(QTcpSocket* Socket)
{
    TWaitingConnections& waiting = TWaitingConnections::Instance();
    // Tested before the newcomer is added, so at the limit the oldest waiting connection gives way
    // to the new one.
    if (waiting.Count(this) >= TWaitingConnections::kMaxPerServer) {
        FTally->Count(QStringLiteral("Dropped"), QStringLiteral("too many connections waiting for login: the oldest closed"));
        waiting.CloseOldest(this);
    }
    auto client = std::make_unique<TSimpleClient>();
    client->Connected = platform::CurrentLocal();
    client->LastAction = client->Connected;
    client->ListLink = int32_t(FClients.size());
    client->Thread = Socket;
    // Taken before the move, after which client is empty. The record itself stays where it is on
    // the heap, so the reference remains valid when FClients grows.
    TSimpleClient& c = *client;
    FClients.push_back(std::move(client));
    // The callback holds a reference to the record. StopWaiting must therefore run before a record
    // is freed, as RemoteServerDisconnect does.
    c.WaitingId = waiting.Add(this, [this, &c] { DropWaiting(&c); });
    if (waiting.KeepSpareDescriptors(this, c.WaitingId))
        Report(c, QStringLiteral("Dropped"),
               QStringLiteral("few descriptors left: the oldest connection waiting for login closed"));
    // A client sending faster than its lines are handled is slowed by TCP
    // itself, and each turn of the loop takes a bounded bite of its lines,
    // so the other clients' lines are not stuck behind its flood.
    Socket->setReadBufferSize(kReadBufferBytes);

    // The socket is sender and context of both handlers, so disconnect(s, nullptr, s, nullptr)
    // elsewhere removes exactly these, and they cannot outlive it.
    QObject::connect(Socket, &QTcpSocket::readyRead, Socket, [this, Socket] { ReadClient(Socket); });
    QObject::connect(Socket, &QTcpSocket::disconnected, Socket, [this, Socket] {
        // Reached when the peer ends the connection. Closing is set first so that nothing more is
        // written, and the socket is deleted later because this runs inside its own signal.
        if (TSimpleClient* gone = Find(Socket)) {
            gone->Closing = true;
            Socket->deleteLater();
            RemoteServerDisconnect(gone);
        }
    });

    WriteLine(c, remote::WelcomeLine(FHostname));
    WriteLine(c, remote::kYourCallsign);
    Report(c, QStringLiteral("Connect Request"), QString());
}

void TDMServer::AcceptError()
{
    if (!FRemoteServer)
        return;
    // An empty client is not logged in, so Report only counts the error; a long run of failures
    // does not raise an event for each one.
    Report(TSimpleClient(), QStringLiteral("Error"),
           QStringLiteral("cannot accept a connection: %1").arg(FRemoteServer->errorString()));
    RecoverFromAcceptError(*FRemoteServer, this);
}

// Events of logged-in clients go out at once with the callsign. Before login they are only counted
// by FTally, so a burst of connections does not flood the listeners, and the name given so far is
// left out.
void TDMServer::Report(const TSimpleClient& Client, const QString& Event, const QString& Msg)
{
    if (Client.LoginOK)
        Raise(OnRemoteConnect, Event, Client.Callsign, Msg);
    else
        FTally->Count(Event, Msg);
}

// May run more than once for a client: CloseConnection and RemoteServerDisconnect both call it,
// and the id is 0 from the first time on.
void TDMServer::StopWaiting(TSimpleClient& Client)
{
    TWaitingConnections::Instance().Remove(Client.WaitingId);
    Client.WaitingId = 0;
}

// Called by the waiting list when this connection has to make room. It aborts at once, without the
// grace period of CloseConnection, so that the descriptor is released now.
void TDMServer::DropWaiting(TSimpleClient* Client)
{
    StopWaiting(*Client);
    if (Client->Closing)
        return;
    Client->Closing = true;
    if (QTcpSocket* s = Client->Thread) {
        // abort() emits disconnected. With the handler still connected, that would remove the
        // record here, and Client would dangle in the lines below.
        QObject::disconnect(s, nullptr, s, nullptr);
        s->abort();
        s->deleteLater();
    }
    RemoteServerDisconnect(Client);
}

void TDMServer::ReadClient(QTcpSocket* Socket)
{
    TSimpleClient* c = Find(Socket);
    if (!c || c->Closing)
        return;
    // A read may end in the middle of a line; the framer belongs to the client and keeps the rest
    // for the next read.
    c->Framer.Append(Socket->readAll());
    // A broadcast caused by this client's own line may close it; its record
    // stays until the loop below is done with it.
    FReading = c;
    QString line;
    while (!c->Closing) {
        const remote::TLineFramer::TResult r = c->Framer.Next(line);
        if (r == remote::TLineFramer::TResult::None)
            break;
        // Once logged in, a client only loses the line that was too long and goes on with the
        // next.
        if (r == remote::TLineFramer::TResult::TooLong) {
            // Before login a client has no business sending such a line.
            if (!c->LoginOK)
                CloseConnection(*c);
            continue;
        }
        c->LastAction = platform::CurrentLocal();
        RemoteServerExecute(*c, line);
    }
    // Must be cleared before the call below: while FReading names this client,
    // RemoteServerDisconnect returns without removing it.
    FReading = nullptr;
    if (c->Closing)
        RemoteServerDisconnect(c);
}

void TDMServer::RemoteServerExecute(TSimpleClient& Client, const QString& Line)
{
    // Every line sent before login counts, whatever its kind: a count of 10 still passes, 11
    // closes. The refusal is written before CloseConnection, because WriteLine sends nothing to a
    // closing client.
    if (!Client.LoginOK && ++Client.LoginSequence > 10) {
        WriteLine(Client, remote::kWrongLogin);
        CloseConnection(Client);
        Report(Client, QStringLiteral("Disconnect"), QStringLiteral("Wrong Login"));
        return;
    }
    const remote::TServerLine l = remote::ParseServerLine(Line);
    if (l.Kind == remote::TServerLineKind::MG) {
        HandleLogin(Client, l.Payload);
        return;
    }
    // Apart from login lines nothing is carried out before login; such lines are dropped without
    // an answer but have been counted above.
    if (!Client.LoginOK)
        return;

    TFTCATInterface& engine = Engine();
    IRemoteKeyer* keyer = FModules.Keyer;
    switch (l.Kind) {
    case remote::TServerLineKind::A0:
        // The client's address is the key in the queue, so each has its own share. A refused
        // command is dropped and counted in the tally and not raised one by one, and the client
        // stays connected.
        if (!FRadioQueue->Add(&Client, l.Payload)) {
            FTally->Count(QStringLiteral("Dropped"),
                          QStringLiteral("radio commands from %1: more than %2 s of line time waiting")
                              .arg(Client.Callsign)
                              .arg(TRadioQueue::kShareSeconds));
            break;
        }
        // A radio switched off falls silent: the station's engine takes a
        // client's power-off as it takes its own, or its panel stays lit.
        if (l.Payload == QLatin1String("PS0;") && engine.ComState() == TComState::csConnected) {
            engine.PrepareRX();
            engine.SetPowerSwitch(false);
            engine.SetComState(TComState::csOffline);
        }
        break;
    case remote::TServerLineKind::SM:
        if (const auto on = remote::ParseMeterSwitch(l.Payload))
            engine.SetShowMeter(*on);
        break;
    case remote::TServerLineKind::WC:
        if (FModules.CWBuffer)
            FModules.CWBuffer->Clear();
        break;
    case remote::TServerLineKind::WK:
        if (keyer)
            keyer->CWSendText(l.Payload);
        break;
    case remote::TServerLineKind::WS:
    case remote::TServerLineKind::WT: {
        // WS and WT differ only in how the speed is read from the payload; one that cannot be read
        // changes nothing.
        const auto speed = l.Kind == remote::TServerLineKind::WS ? remote::ServerSpeedOfWS(l.Payload)
                                                                : remote::ServerSpeedOfWT(l.Payload);
        if (speed && keyer) {
            keyer->PrepareTX();
            keyer->SetSpeed(*speed);
            keyer->SetSidetoneSpeed(*speed);
        }
        break;
    }
    case remote::TServerLineKind::DV:
        if (FModules.VoiceKeyer)
            FModules.VoiceKeyer->HandleCommandRcvdFromClient(l.Payload);
        break;
    case remote::TServerLineKind::PI:
        // Sends the line back as it came, not just its payload. On failure the client is only
        // marked as closing; ReadClient removes the record once its loop ends.
        if (!WriteLine(Client, Line))
            CloseConnection(Client);
        break;
    case remote::TServerLineKind::RTTY:
        HandleRTTY(l.Letter, l.Payload);
        break;
    case remote::TServerLineKind::MG:
    case remote::TServerLineKind::Unknown:
        break;
    }
}

void TDMServer::HandleLogin(TSimpleClient& Client, const QString& Payload)
{
    // Once logged in, a client stays who it logged in as.
    if (Client.LoginOK)
        return;
    QString text;
    switch (remote::ParseLoginAnswer(Payload, text)) {
    case remote::TLoginAnswer::Callsign:
        if (text.isEmpty())
            return;
        // The name must match a registered user exactly, in upper and lower case too. The password
        // is copied at this moment, so one changed later counts only when the name is sent again.
        if (FUsers.contains(text, Qt::CaseSensitive)) {
            Client.Callsign = text;
            Client.Password = FPassword;
            WriteLine(Client, remote::kYourPassword);
        } else {
            WriteLine(Client, remote::kUserNotRegistered);
            CloseConnection(Client);
            Report(Client, QStringLiteral("Disconnect"), QStringLiteral("User not registered"));
        }
        return;
    case remote::TLoginAnswer::Password:
        if (text.isEmpty())
            return;
        // Before a registered name the expected password is empty and
        // nothing matches it.
        // As read (Latin-1), or as typed on a peer sending UTF-8 or
        // Windows-1252, so "€" in the stored password can be given.
        if (!Client.Password.isEmpty()
            && (SamePassword(text, Client.Password) | SamePassword(remote::DecodeLineText(text), Client.Password))) {
            // Set before the login lines go out, so a client closed while they are sent is
            // reported as a logged-in one, with its callsign.
            Client.LoginOK = true;
            StopWaiting(Client);
            SendLoginLines(Client);
            // SendLoginLines closes the client when its output is not taken; then no "Connected"
            // is reported.
            if (!Client.Closing)
                Raise(OnRemoteConnect, QStringLiteral("Connected"), Client.Callsign, QStringLiteral("Login OK"));
        } else {
            // A wrong password is asked for again. The limit is the line count in
            // RemoteServerExecute: with one line for the name, nine passwords fit before the
            // eleventh line closes the connection.
            WriteLine(Client, remote::kYourPassword);
        }
        return;
    case remote::TLoginAnswer::None:
        return;
    }
}

// Brings a fresh client to the station's present state. Missing modules are replaced by default
// values, so the same lines are sent with or without them. After the first failed write ok stays
// false, the remaining lines are skipped and the client is closed at the end.
void TDMServer::SendLoginLines(TSimpleClient& Client)
{
    const TFTCATInterface& engine = Engine();
    const IRemoteKeyer* k = FModules.Keyer;
    const int min = k ? k->MinWPM() : IRemoteKeyer::kDefaultMinWPM;
    const int max = k ? k->MaxWPM() : IRemoteKeyer::kDefaultMaxWPM;
    const int speed = k ? k->Speed() : IRemoteKeyer::kDefaultSpeed;
    const int pot = k ? k->SpeedPot() : IRemoteKeyer::kDefaultSpeedPot;
    const int status = k ? k->Status() : 0; // closed
    const int source = k ? k->SynchronizeSpeed() : IRemoteKeyer::kDefaultSynchronizeSpeed;
    const IRemoteVoiceKeyer* dvk = FModules.VoiceKeyer;
    const IRemoteRTTY* rtty = FModules.RemoteRTTY;

    bool ok = WriteLine(Client, remote::kLoginOK);
    ok = ok && WriteLine(Client, remote::IdentificationLine(engine.Identification()));
    // The two lines take their values in different orders: here the speed stands between the
    // limits, in KeyerStateLine it follows both.
    ok = ok && WriteLine(Client, remote::SpeedLine(min, speed, max, pot, k && k->Active()));
    ok = ok && WriteLine(Client, remote::KeyerStateLine(status, source, min, max, speed, pot));
    ok = ok
        && WriteLine(Client, remote::VoiceKeyerLine(dvk ? dvk->GetMessageBankInfosForClient()
                                                        : IRemoteVoiceKeyer::kNotAvailable));
    RefreshClientList();
    ok = ok
        && WriteLine(Client, rtty ? remote::RTTYStateLine(rtty->IsConnected(), rtty->BandPassFilter(),
                                                          rtty->Squelch(), rtty->SquelchLevel())
                                  : remote::RTTYStateLine(false, false, false, 0));
    ok = ok && WriteLine(Client, remote::MeterSwitchLoginLine(engine.ShowMeter()));
    // Without it a client's panel would look alive with no radio behind it.
    if (!FRadioLost.isEmpty())
        ok = ok && WriteLine(Client, remote::NoticeLine(FRadioLost));
    if (!ok)
        CloseConnection(Client);
}

// The letters have their own meaning in this direction: here M and S send text, while in lines
// from the server M brings a received character and S the connection state. Switches are on only
// for exactly "1".
void TDMServer::HandleRTTY(QChar Letter, const QString& Argument)
{
    IRemoteRTTY* rtty = FModules.RemoteRTTY;
    if (!rtty)
        return;
    const bool on = Argument == QStringLiteral("1");
    switch (Letter.unicode()) {
    case 'A': rtty->PrepareTX(); rtty->Open(); break;
    case 'B': rtty->PrepareTX(); rtty->SetBandPassFilter(on); break;
    case 'C': rtty->PrepareTX(); rtty->Clear(); break;
    case 'M': rtty->PrepareTX(); rtty->SendMessage(Argument); break;
    case 'Q': rtty->PrepareTX(); rtty->SetSquelch(on); break;
    case 'R':
        // An unreadable number leaves the module untouched, even without the PrepareTX call.
        if (const auto level = remote::ParseNumber(Argument)) {
            rtty->PrepareTX();
            rtty->SetSquelchLevel(*level);
        }
        break;
    case 'S': rtty->PrepareTX(); rtty->Send(Argument); break;
    case 'X': rtty->PrepareTX(); rtty->TX(); break;
    case 'Z': rtty->PrepareTX(); rtty->Close(); break;
    default: break;
    }
}

// With ten bits on the line for each byte, 38400 baud give 3840 bytes a second. The rate is read
// from the port at each call, so a changed setting is followed.
int TDMServer::RadioBytesPerSecond() const
{
    const platform::TComPort& port = DMFT2K().RadioComPort();
    const int baud = port.BaudRate == platform::TBaudRate::brCustom ? port.CustomBaudRate
                                                                     : platform::BaudRateValue(port.BaudRate);
    // Eight data bits framed by a start and a stop bit.
    return baud / 10;
}

// A command sink, when set, takes the text in place of the port. With the port closed the text is
// dropped and not kept for later.
void TDMServer::WriteToRadio(const QString& Text)
{
    if (FCommandSink) {
        FCommandSink->Write(Text);
        return;
    }
    platform::TComPort& port = DMFT2K().RadioComPort();
    if (port.Connected())
        port.Write(Text.toLatin1());
}

// False means either that the line was not taken in full or that it was, but more than
// kMaxPendingOutput bytes now wait because the peer reads too slowly. It never closes the client
// itself, since callers may be walking FClients; they decide what to do.
bool TDMServer::WriteLine(TSimpleClient& Client, const QString& Line)
{
    QTcpSocket* s = Client.Thread;
    if (Client.Closing || !s)
        return false;
    const QByteArray bytes = remote::EncodeLine(Line);
    if (s->write(bytes) != bytes.size())
        return false;
    return s->bytesToWrite() <= kMaxPendingOutput;
}

// Ends the connection but leaves the record in FClients, so the caller may go on using Client.
// RemoteServerDisconnect has to follow.
void TDMServer::CloseConnection(TSimpleClient& Client)
{
    if (Client.Closing)
        return;
    Client.Closing = true;
    StopWaiting(Client);
    QTcpSocket* s = Client.Thread;
    if (!s)
        return;
    // Takes off the read and disconnect handlers, so the end of the socket does not come back
    // here. It must stand before the connect below, which it would otherwise undo.
    QObject::disconnect(s, nullptr, s, nullptr);
    // With no working connection or too much unsent output there is no point in waiting for the
    // last lines.
    if (s->state() != QAbstractSocket::ConnectedState || s->bytesToWrite() > kMaxPendingOutput) {
        s->abort();
        s->deleteLater();
        return;
    }
    // The last lines (a refusal, the shutdown notice) go as far as the
    // system takes them now, without waiting; the rest follow from the
    // event loop, and a peer that reads nothing is cut off.
    s->flush();
    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    // The socket is the timer's context, so nothing fires if it has been deleted before the time
    // is up.
    QTimer::singleShot(kCloseGraceMs, s, [s] { s->abort(); s->deleteLater(); });
    s->disconnectFromHost();
}

void TDMServer::RemoteServerDisconnect(TSimpleClient* Client)
{
    // ReadClient still uses this record and calls again when it has finished.
    if (Client == FReading)
        return;
    // The pointer is only compared until it is found, so a client removed earlier is not touched.
    const auto it = std::find_if(FClients.begin(), FClients.end(), [Client](const auto& c) { return c.get() == Client; });
    if (it == FClients.end())
        return;
    StopWaiting(*Client);
    // The queue knows the client by its address, which a later record could receive again.
    FRadioQueue->Remove(Client);
    if (QTcpSocket* s = Client->Thread)
        QObject::disconnect(s, nullptr, s, nullptr);
    // The record goes before the lists hear of it.
    const std::unique_ptr<TSimpleClient> gone = std::move(*it);
    FClients.erase(it);
    Report(*gone, QStringLiteral("Disconnect"), QStringLiteral("Disconnect"));
    RefreshClientList();
}

// Also raised with no clients left, so the displays are emptied. Connections still before login
// are included, with whatever name they have given: for A and B the status reads " Connected to A
// B".
void TDMServer::RefreshClientList()
{
    QString status;
    QStringList entries;
    if (!FClients.empty()) {
        status = QStringLiteral(" Connected to");
        for (const auto& c : FClients) {
            status += u' ' + c->Callsign;
            entries << c->Connected.toString(QStringLiteral("yyyy-MM-dd hh:mm")) + u' ' + c->Callsign;
        }
    }
    Raise(OnClientList, true, QString(), Active(), entries.join(u'\r'));
    Raise(OnUserList, !FClients.empty(), status);
}

// Each tick adds a second to the clients not yet logged in and closes those that reach
// kLoginTimeoutSeconds. They are collected first because removing one changes FClients.
void TDMServer::LoginTimerTimer()
{
    std::vector<TSimpleClient*> late;
    for (const auto& c : FClients)
        if (!c->LoginOK && !c->Closing && ++c->SecondsWaiting >= kLoginTimeoutSeconds)
            late.push_back(c.get());
    for (TSimpleClient* c : late) {
        CloseConnection(*c);
        RemoteServerDisconnect(c);
    }
}
