// What both servers of a remote base share against a hostile or unlucky
// network: the connections not logged in yet, oldest first, across both
// ports, and a tally that keeps repeated events to one log line a second.
// Main thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QTcpServer;

namespace platform {
class TTimer;
}

// One line of a server's event log: event, user, message.
using TServerLogEvent = std::function<void(const QString& Event, const QString& User, const QString& Message)>;

// Connections of either server that have not logged in, in the order they
// came. Descriptors belong to the process, not to a port: when one server
// cannot accept, its own oldest waiting connection makes room, or the other
// server's when it has none (a flood on one port never pushes out a user
// logging in on the other while the flooded one has its own to close).
class TWaitingConnections {
public:
    static TWaitingConnections& Instance();

    // Closes the connection; called at most once, and only while listed.
    using TCloser = std::function<void()>;
    // A connection of Server starts waiting; the number names it for Remove.
    uint64_t Add(const void* Server, TCloser Close);
    // Logged in or gone; an unknown number does nothing.
    void Remove(uint64_t Id);
    // Closes the oldest waiting connection of Server, else of any server,
    // never the one named Except; false when there is none.
    bool CloseOldest(const void* Server, uint64_t Except = 0);
    // A connection (Id) was just accepted: while fewer than
    // kSpareDescriptors are left free, the oldest other waiting connections
    // make room. True when one did. Without the room nothing more can be
    // accepted, and the program's own needs (files, pipes, the sound server)
    // start to fail.
    bool KeepSpareDescriptors(const void* Server, uint64_t Id);
    static constexpr int kSpareDescriptors = 32;
    // Each server keeps at most this many waiting (expected: 50 clients
    // logging in at the same instant). One more closes its oldest, so idle
    // connections cannot lock users out.
    static constexpr int kMaxPerServer = 128;
    size_t Count() const { return FWaiting.size(); }
    int Count(const void* Server) const;

private:
    struct TEntry {
        const void* Server;
        TCloser Close;
    };
    std::map<uint64_t, TEntry> FWaiting;
    uint64_t FNext = 1;
};

// After a failed accept (Qt has stopped accepting): when a connection really
// waits in the system's queue, the oldest waiting connection (Owner's first)
// makes room; accepting resumes either way, after kAcceptRetryMs when a
// connection waits and nothing could be closed. Linux also fails an accept
// on an empty queue once no descriptor is left, which must not cost anybody
// a place.
inline constexpr int kAcceptRetryMs = 250;
void RecoverFromAcceptError(QTcpServer& Server, const void* Owner);
// A connection waits in the system's queue of the listening Server.
bool ConnectionWaiting(const QTcpServer& Server);

// The first event of a kind goes to the log at once; more of the same kind
// are counted and go as one line with their count at the end of each
// second they keep coming.
class TEventTally {
public:
    explicit TEventTally(TServerLogEvent Report);
    ~TEventTally();
    TEventTally(const TEventTally&) = delete;
    TEventTally& operator=(const TEventTally&) = delete;

    // AtOnce, when given, is what a report made at once says instead of
    // Message: the same with who or where, which a sum cannot name.
    void Count(const QString& Event, const QString& Message, const QString& AtOnce = QString());
    // Counted events not yet reported go now (at a stop).
    void Flush();

private:
    void Tick();

    struct TKind {
        QString Event;
        QString Message;
        int Pending = 0;
        // Reported at once within the current second.
        bool New = true;
    };
    TServerLogEvent FReport;
    std::vector<TKind> FKinds;
    std::unique_ptr<platform::TTimer> FTimer;
};
