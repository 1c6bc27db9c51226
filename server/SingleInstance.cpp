/*
 * Uses a lock file to tell a first start from a later one, and a local socket to carry a "show"
 * line from the later process to the first. Acquire comes before the rest: its result decides
 * whether the caller goes on to Listen or to SendShow.
 */
#include "server/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <cstdio>

TSingleInstance::TSingleInstance(const QString& Folder) : FFolder(Folder) {}

TSingleInstance::~TSingleInstance()
{
    // The socket goes before the lock. In the other order a new start could take the lock and
    // listen, and this close could then remove its socket file.
    if (FServer)
        FServer->close();
    if (FLock)
        FLock->unlock();
}

QString TSingleInstance::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString TSingleInstance::LockFileName() const { return QDir(FFolder).filePath(QLatin1String(kLockName)); }
QString TSingleInstance::SocketName() const { return QDir(FFolder).filePath(QLatin1String(kSocketName)); }

TSingleInstance::TResult TSingleInstance::Acquire()
{
    if (FFolder.isEmpty())
        return TResult::NoLock;
    FLock = std::make_unique<QLockFile>(LockFileName());
    // The default hands a running server's lock to a start 30 s later;
    // only a lock whose process is gone counts as stale.
    FLock->setStaleLockTime(0);
    if (FLock->tryLock(0))
        return TResult::First;
    // Only this error means that another process holds the lock. Others, such as a folder without
    // write permission, fall through to NoLock.
    if (FLock->error() == QLockFile::LockFailedError)
        return TResult::Second;
    std::fprintf(stderr, "MavrotelServer: no instance lock in %s; running anyway\n",
                 qUtf8Printable(QDir::toNativeSeparators(FFolder)));
    // A null FLock makes Listen return at once.
    FLock.reset();
    return TResult::NoLock;
}

// Call this only after Acquire returned First. FLock is also set after Second, and removing the
// socket file would then cut off the running program.
void TSingleInstance::Listen()
{
    if (!FLock)
        return;
    // A socket file left by a server that died would refuse the listen.
    QLocalServer::removeServer(SocketName());
    FServer = std::make_unique<QLocalServer>();
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(SocketName())) {
        std::fprintf(stderr, "MavrotelServer: a second start cannot reach this one: %s\n",
                     qUtf8Printable(FServer->errorString()));
        return;
    }
    connect(FServer.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = FServer->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                // Whole lines only: a message that arrives in pieces waits in the buffer for its
                // newline.
                while (s->canReadLine())
                    if (s->readLine() == kShow && OnShow)
                        OnShow();
                // What remains is an unfinished line; kShow has 5 bytes, so a peer that sends more
                // than 64 without a newline is dropped.
                if (s->bytesAvailable() > 64)
                    s->abort();
            });
        }
    });
}

bool TSingleInstance::SendShow(int Milliseconds) const
{
    QLocalSocket socket;
    socket.connectToServer(SocketName());
    if (!socket.waitForConnected(Milliseconds))
        return false;
    socket.write(kShow);
    // The wait also returns false when nothing is left to write, so an empty buffer counts as
    // sent.
    const bool sent = socket.waitForBytesWritten(Milliseconds) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    return sent;
}
