/*
 * Keeps a server running when connections that have not logged in use up the process's file
 * descriptors, and keeps its log short while they do. Waiting connections from every server go
 * into one process-wide list, each with a closer that CloseOldest calls to free a descriptor.
 * KeepSpareDescriptors does this ahead of the limit, RecoverFromAcceptError once accepting has
 * failed. TEventTally separately reports the first event of a kind at once and sums up repeats on
 * a one-second timer.
 */
#include "remote/DMServerGuard.h"

#include "platform/core/Timer.h"

#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <algorithm>
#include <dirent.h>
#include <poll.h>
#include <sys/resource.h>

TWaitingConnections& TWaitingConnections::Instance()
{
    static TWaitingConnections waiting;
    return waiting;
}

uint64_t TWaitingConnections::Add(const void* Server, TCloser Close)
{
    const uint64_t id = FNext++;
    FWaiting.emplace(id, TEntry{Server, std::move(Close)});
    return id;
}

void TWaitingConnections::Remove(uint64_t Id) { FWaiting.erase(Id); }

int TWaitingConnections::Count(const void* Server) const
{
    return int(std::count_if(FWaiting.begin(), FWaiting.end(), [&](const auto& e) { return e.second.Server == Server; }));
}

// Prefers a connection of the given server, then falls back to another server's, since descriptors
// are shared by the whole process. Except shields one entry, and false means nothing else was left
// to close.
bool TWaitingConnections::CloseOldest(const void* Server, uint64_t Except)
{
    auto it = std::find_if(FWaiting.begin(), FWaiting.end(),
                           [&](const auto& e) { return e.second.Server == Server && e.first != Except; });
    if (it == FWaiting.end())
        it = std::find_if(FWaiting.begin(), FWaiting.end(), [&](const auto& e) { return e.first != Except; });
    if (it == FWaiting.end())
        return false;
    // Unlisted first: the closer may end up in Remove.
    TCloser close = std::move(it->second.Close);
    FWaiting.erase(it);
    close();
    return true;
}

namespace {

// Descriptors the process has open; the limit when they cannot be counted
// (which happens when none is left).
long long OpenDescriptors(long long Limit)
{
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return Limit;
    long long count = 0;
    while (const dirent* e = ::readdir(dir))
        if (e->d_name[0] != '.')
            ++count;
    ::closedir(dir);
    return count - 1; // the listing's own
}

} // namespace

// Descriptors are counted once, then each closed connection is taken as one fewer. If counting
// fails, the count equals the limit, so up to kSpareDescriptors connections are closed.
bool TWaitingConnections::KeepSpareDescriptors(const void* Server, uint64_t Id)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    const long long room = static_cast<long long>(limit.rlim_cur) - kSpareDescriptors;
    bool closed = false;
    for (long long open = OpenDescriptors(limit.rlim_cur); open > room && CloseOldest(Server, Id); --open)
        closed = true;
    return closed;
}

bool ConnectionWaiting(const QTcpServer& Server)
{
    pollfd listening{int(Server.socketDescriptor()), POLLIN, 0};
    // The zero timeout makes this a plain query that never blocks the event loop.
    return ::poll(&listening, 1, 0) == 1 && (listening.revents & POLLIN);
}

void RecoverFromAcceptError(QTcpServer& Server, const void* Owner)
{
    const bool waiting = ConnectionWaiting(Server);
    const bool room = waiting && TWaitingConnections::Instance().CloseOldest(Owner);
    QPointer<QTcpServer> server = &Server;
    // With a connection pending and nothing to close, an immediate retry would fail again and
    // spin, so it waits kAcceptRetryMs. Otherwise accepting resumes on the next turn of the event
    // loop.
    QTimer::singleShot(waiting && !room ? kAcceptRetryMs : 0, &Server, [server] {
        if (server && server->isListening())
            server->resumeAccepting();
    });
}

TEventTally::TEventTally(TServerLogEvent Report)
    : FReport(std::move(Report)), FTimer(platform::CreateTimer(1000, false))
{
    FTimer->OnTimer = [this] { Tick(); };
}

TEventTally::~TEventTally() = default;

// Event and Message together identify a kind; AtOnce only replaces the text of the first report.
void TEventTally::Count(const QString& Event, const QString& Message, const QString& AtOnce)
{
    auto it = std::find_if(FKinds.begin(), FKinds.end(),
                           [&](const TKind& k) { return k.Event == Event && k.Message == Message; });
    if (it != FKinds.end()) {
        ++it->Pending;
        return;
    }
    FKinds.push_back({Event, Message, 0, true});
    if (FReport)
        FReport(Event, QString(), AtOnce.isEmpty() ? Message : AtOnce);
    FTimer->SetEnabled(true);
}

void TEventTally::Flush()
{
    for (TKind& k : FKinds) {
        if (k.Pending > 0 && FReport)
            FReport(k.Event, QString(),
                    (k.Message.isEmpty() ? QString() : k.Message + u' ') + QStringLiteral("(%1 more)").arg(k.Pending));
        k.Pending = 0;
    }
}

void TEventTally::Tick()
{
    // A kind that stayed quiet for a second is reported at once again; one
    // that went on is summed up once a second for as long as it goes on.
    const auto quiet = std::remove_if(FKinds.begin(), FKinds.end(), [](TKind& k) {
        // Four equal events within a second give one immediate report, then "(3 more)" at the
        // tick. If the next second is quiet, the following tick drops the kind. New spares a kind
        // its first tick, which may come right after it was added.
        const bool gone = k.Pending == 0 && !k.New;
        k.New = false;
        return gone;
    });
    FKinds.erase(quiet, FKinds.end());
    Flush();
    if (FKinds.empty())
        FTimer->SetEnabled(false);
}
