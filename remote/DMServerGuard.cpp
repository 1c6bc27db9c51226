#include "remote/DMServerGuard.h"

#include "platform/core/Timer.h"

#include <algorithm>

TWaitingConnections& TWaitingConnections::Instance()
{
    static TWaitingConnections waiting;
    return waiting;
}

uint64_t TWaitingConnections::Add(TCloser Close)
{
    const uint64_t id = FNext++;
    FWaiting.emplace(id, std::move(Close));
    return id;
}

void TWaitingConnections::Remove(uint64_t Id) { FWaiting.erase(Id); }

bool TWaitingConnections::CloseOldest()
{
    if (FWaiting.empty())
        return false;
    // Unlisted first: the closer may end up in Remove.
    TCloser close = std::move(FWaiting.begin()->second);
    FWaiting.erase(FWaiting.begin());
    close();
    return true;
}

TEventTally::TEventTally(TServerLogEvent Report)
    : FReport(std::move(Report)), FTimer(platform::CreateTimer(1000, false))
{
    FTimer->OnTimer = [this] { Tick(); };
}

TEventTally::~TEventTally() = default;

void TEventTally::Count(const QString& Event, const QString& Message)
{
    auto it = std::find_if(FKinds.begin(), FKinds.end(),
                           [&](const TKind& k) { return k.Event == Event && k.Message == Message; });
    if (it != FKinds.end()) {
        ++it->Pending;
        return;
    }
    FKinds.push_back({Event, Message, 0, true});
    if (FReport)
        FReport(Event, QString(), Message);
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
        const bool gone = k.Pending == 0 && !k.New;
        k.New = false;
        return gone;
    });
    FKinds.erase(quiet, FKinds.end());
    Flush();
    if (FKinds.empty())
        FTimer->SetEnabled(false);
}
