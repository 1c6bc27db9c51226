// Keeps one server program per user: never two servers on one radio. The
// first start holds a lock file in the runtime folder and listens on a
// local socket beside it (owner only); a later start fails to take the lock,
// tells the first one "show" and ends. A lock whose owner died is taken
// over at once. When no lock can be made at all the program runs anyway.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class TSingleInstance : public QObject {
public:
    static constexpr const char* kLockName = "MavrotelServer.lock";
    static constexpr const char* kSocketName = "MavrotelServer-instance";
    static inline const QByteArray kShow = QByteArrayLiteral("show\n");

    enum class TResult { First, Second, NoLock };

    // Folder: where the lock and the socket go (the runtime folder).
    explicit TSingleInstance(const QString& Folder);
    ~TSingleInstance() override;

    // Needs no application object, so a second start ends before it
    // touches the display.
    TResult Acquire();
    // The first one: answers later starts. Needs the application object.
    void Listen();
    // A later start: asks the running one to show itself. False when it
    // did not answer within the time.
    bool SendShow(int Milliseconds = 1000) const;

    // The running one was asked to show itself.
    std::function<void()> OnShow;

    QString LockFileName() const;
    QString SocketName() const;
    // The runtime folder, or empty when there is none.
    static QString DefaultFolder();

private:
    QString FFolder;
    std::unique_ptr<QLockFile> FLock;
    std::unique_ptr<QLocalServer> FServer;
};
