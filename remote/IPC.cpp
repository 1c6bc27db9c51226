/*
 * Serves the radio state over a local socket and keeps one of the connections as the current
 * client. Setters store a value in FData and, when it changed, send the whole record to that
 * client. Incoming bytes pass from NewConnection or a socket signal through ReadFrom, which cuts
 * them into frames, to HandleFrame. Connections are looked up by number instead of being held by
 * pointer, because a callback may drop one or close the server at nearly any step.
 */
#include "remote/IPC.h"

#include "remote/IPCFrame.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcIPC, "mavrotel.ipc", QtInfoMsg)

namespace {

const QByteArray ConnectRequest = QByteArrayLiteral("IPCConnectRequest");
const QByteArray ConnectResponse = QByteArrayLiteral("IPCConnectResponse");
const QByteArray CopyData = QByteArrayLiteral("WM_COPYDATA");
const QByteArray ServerDisconnecting = QByteArrayLiteral("IPCServerDisconnecting");

// The record carries the engine's mode ordinals unchanged.
static_assert(static_cast<int>(TYaesuMode::ymPKT_U) == static_cast<int>(TMode::mdPKT_U));
// Checking one middle and the last ordinal catches most shifts between the two enums; SetModeA and
// SetModeB cast from one to the other without a table.
static_assert(static_cast<int>(TYaesuMode::ymFM) == static_cast<int>(TMode::mdFM));

// A closing connection gets this long to take its notice; a hung peer
// must not keep the socket object alive for ever.
constexpr int ClosingGraceMs = 3000;

} // namespace

// Writes each field at a fixed offset, so the result does not depend on struct padding or host
// byte order. The default frequency 7000000 (0x006ACFC0) goes out as C0 CF 6A 00.
QByteArray TIPCData::Encode() const
{
    QByteArray bytes(Size, '\0');
    char* p = bytes.data();
    qToLittleEndian(FrequencyA, p);
    qToLittleEndian(FrequencyB, p + 4);
    p[8] = static_cast<char>(ModeA);
    p[9] = static_cast<char>(ModeB);
    p[10] = static_cast<char>(PowerLevel);
    p[11] = PowerSwitch ? 1 : 0;
    p[12] = Split ? 1 : 0;
    p[13] = TX ? 1 : 0;
    return bytes;
}

// The socket pointer does not own: Drop and ShutDown must arrange the deletion themselves.
struct TIPCServer::TConnectionState {
    QLocalSocket* Socket = nullptr;
    // Context of the socket's connections: deleting it unbinds them all.
    std::unique_ptr<QObject> Guard = std::make_unique<QObject>();
    ipc::TFrameReader Reader;
};

TIPCServer::TIPCServer() = default;

TIPCServer::~TIPCServer()
{
    // Destroyed while serving: the clients still hear of it, with no session.
    if (FActive)
        ShutDown({});
}

// The fallback folder carries the user's number, so that users sharing the temp folder get
// different paths.
QString TIPCServer::SocketPath() const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/Mavrotel-%1").arg(::getuid());
    return folder + QLatin1Char('/') + FSessionName;
}

// Disabling closes an open server; enabling only permits a later Open and does not open anything.
void TIPCServer::SetEnabled(bool Value)
{
    if (!Value && FEnabled)
        Close();
    FEnabled = Value;
}

// Does nothing when disabled or already open. FServer and FActive are set only after listening
// succeeded, so a throw leaves the server closed.
void TIPCServer::Open()
{
    if (!FEnabled || FActive)
        return;
    const QString path = SocketPath();
    const auto fail = [&path](const QString& reason) {
        throw std::runtime_error(
            QStringLiteral("Cannot open the IPC socket %1: %2").arg(path, reason).toLocal8Bit().toStdString());
    };
    QDir().mkpath(QFileInfo(path).absolutePath());

    // Binding replaces whatever is at the path, so look first: a socket
    // someone still answers on belongs to the other program.
    const QByteArray nativePath = QFile::encodeName(path);
    // lstat does not follow links, so a symbolic link at the path counts as something else and is
    // not removed.
    struct stat st {};
    if (::lstat(nativePath.constData(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode))
            fail(QStringLiteral("something else is at that path"));
        QLocalSocket probe;
        probe.connectToServer(path);
        // This blocks the calling thread for up to a second. Only a socket nobody answers on is
        // treated as stale and removed.
        if (probe.waitForConnected(1000)) {
            probe.abort();
            fail(QStringLiteral("another program serves it"));
        }
        qCInfo(lcIPC).noquote() << "Replacing the stale IPC socket" << path;
        QLocalServer::removeServer(path);
    }

    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path))
        fail(server->errorString());
    QObject::connect(server.get(), &QLocalServer::newConnection, server.get(), [this] { NewConnection(); });
    FServer = std::move(server);
    FActive = true;
    qCInfo(lcIPC).noquote() << "IPC server listening on" << path;
    if (OnAfterOpen)
        OnAfterOpen();
}

// OnAfterClose runs here and not in ShutDown, so destroying an open server does not call it.
void TIPCServer::Close()
{
    if (!FActive)
        return;
    ShutDown(FSessionName.toUtf8());
    if (OnAfterClose)
        OnAfterClose();
}

void TIPCServer::ShutDown(const QByteArray& notice)
{
    // The map is emptied and FActive cleared first, so nothing below can reach these connections
    // through the server. OnDisconnect is not called for a shutdown.
    auto connections = std::move(FConnections);
    FConnections.clear();
    FClient = 0;
    FActive = false;
    const QByteArray frame = ipc::EncodeFrame(ServerDisconnecting, notice);
    for (auto& [id, state] : connections) {
        QLocalSocket* socket = state->Socket;
        // Must come before the disconnect below, whose signal would otherwise call back into this
        // server, which may be in its destructor.
        state->Guard.reset();
        // The socket outlives this server until its notice is written.
        socket->setParent(QCoreApplication::instance());
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(ClosingGraceMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        socket->write(frame);
        socket->flush();
        socket->disconnectFromServer();
        // With nothing left to write, the socket may already be disconnected at this point;
        // deleteLater may be asked for more than once without harm.
        if (socket->state() == QLocalSocket::UnconnectedState)
            socket->deleteLater();
    }
    // Closing the server removes its socket file.
    FServer.reset();
    qCInfo(lcIPC) << "IPC server closed";
}

void TIPCServer::NewConnection()
{
    // FServer is tested each round because a handler run from ReadFrom may have closed the server.
    while (QLocalSocket* socket = FServer ? FServer->nextPendingConnection() : nullptr) {
        const TIPCConnection id = FNextConnection++;
        auto state = std::make_unique<TConnectionState>();
        state->Socket = socket;
        // A pending socket is a child of the QLocalServer and would be deleted with it; from here
        // its life is managed by Drop and ShutDown.
        socket->setParent(nullptr);
        QObject* guard = state->Guard.get();
        QObject::connect(socket, &QLocalSocket::readyRead, guard, [this, id] { ReadFrom(id); });
        QObject::connect(socket, &QLocalSocket::disconnected, guard, [this, id] { Drop(id); });
        FConnections.emplace(id, std::move(state));
        // Bytes that came before readyRead was connected raise no new signal, so they are read
        // now. The socket must not be used afterwards, as ReadFrom may drop it.
        if (socket->bytesAvailable() > 0)
            ReadFrom(id);
    }
}

// One read may hold several frames or part of one, so it loops until the reader needs more bytes;
// the remainder stays in the reader for the next call.
void TIPCServer::ReadFrom(TIPCConnection id)
{
    auto it = FConnections.find(id);
    if (it == FConnections.end())
        return;
    it->second->Reader.Append(it->second->Socket->readAll());
    for (;;) {
        // A handler may have dropped this connection or closed the server.
        it = FConnections.find(id);
        if (it == FConnections.end())
            return;
        ipc::TFrame frame;
        switch (it->second->Reader.Next(frame)) {
        case ipc::TFrameReader::TResult::NeedMore:
            return;
        case ipc::TFrameReader::TResult::Malformed:
            qCWarning(lcIPC) << "Dropping an IPC connection that sent a malformed frame";
            Drop(id);
            return;
        case ipc::TFrameReader::TResult::Frame:
            HandleFrame(id, frame.Name, frame.Payload);
            break;
        }
    }
}

void TIPCServer::HandleFrame(TIPCConnection id, const QByteArray& name, const QByteArray& payload)
{
    if (name == ConnectRequest) {
        // The session name stands for the session number of the request.
        if (!FActive || payload != FSessionName.toUtf8())
            return;
        // Set before sending, so that a Drop inside Send clears it again. The previous client
        // stays connected but gets no more published records, and its later loss raises no
        // OnDisconnect.
        FClient = id;
        if (!Send(id, ConnectResponse, {}))
            return;
        // The new client gets the full current state at once, since Publish sends only on a
        // change. OnConnect runs only if both frames were queued.
        if (!Send(id, CopyData, FData.Encode()))
            return;
        if (OnConnect)
            OnConnect(id);
    } else if (name == CopyData) {
        // The connection is the client; nothing in the payload names one.
        FClient = id;
        if (OnClientData)
            OnClientData(payload, id);
    }
}

bool TIPCServer::Send(TIPCConnection id, const QByteArray& name, const QByteArray& payload)
{
    const auto it = FConnections.find(id);
    if (it == FConnections.end())
        return false;
    QLocalSocket* socket = it->second->Socket;
    socket->write(ipc::EncodeFrame(name, payload));
    // The limit is on bytes still in the socket's write buffer. A record frame takes 30 bytes, so
    // about 2,184 unsent ones fit before the client is dropped.
    if (socket->bytesToWrite() > ipc::MaxUnsent) {
        qCWarning(lcIPC) << "Dropping an IPC client that stopped reading";
        Drop(id);
        return false;
    }
    return true;
}

bool TIPCServer::SendMsg(const QByteArray& Msg, TIPCConnection Connection)
{
    return Send(Connection, CopyData, Msg);
}

void TIPCServer::Drop(TIPCConnection id)
{
    const auto it = FConnections.find(id);
    if (it == FConnections.end())
        return;
    // Taken out of the map first, so a repeated Drop of the same number finds nothing and the
    // event below already sees it gone.
    std::unique_ptr<TConnectionState> state = std::move(it->second);
    FConnections.erase(it);
    state->Guard.reset();
    state->Socket->abort();
    // Deletion is deferred because this may run inside one of the socket's own signals.
    state->Socket->deleteLater();
    if (id == FClient) {
        FClient = 0;
        if (OnDisconnect)
            OnDisconnect(id);
    }
}

void TIPCServer::Publish()
{
    if (FActive && FClient != 0)
        Send(FClient, CopyData, FData.Encode());
}

// Both arguments must have the same type, hence the casts in the mode setters. The value is kept
// even with no client, ready for the next one to connect.
template <typename T> void TIPCServer::Change(T& field, T value)
{
    if (field == value)
        return;
    field = value;
    Publish();
}

void TIPCServer::SetFrequencyA(int32_t Value) { Change(FData.FrequencyA, Value); }
void TIPCServer::SetFrequencyB(int32_t Value) { Change(FData.FrequencyB, Value); }
void TIPCServer::SetModeA(TMode Value) { Change(FData.ModeA, static_cast<TYaesuMode>(Value)); }
void TIPCServer::SetModeB(TMode Value) { Change(FData.ModeB, static_cast<TYaesuMode>(Value)); }
void TIPCServer::SetPowerLevel(uint8_t Value) { Change(FData.PowerLevel, Value); }
void TIPCServer::SetPowerSwitch(bool Value) { Change(FData.PowerSwitch, Value); }
void TIPCServer::SetSplit(bool Value) { Change(FData.Split, Value); }
void TIPCServer::SetTX(bool Value) { Change(FData.TX, Value); }
