/*
 * Passes a connection's messages to OnPass one at a time and queues them from the first one
 * refused until Resume.
 */
#include "remote/RAStreamHold.h"

namespace ra {

void TStreamHold::Deliver(const QByteArray& MS)
{
    if (FHeld) {
        FWaiting.push_back(MS);
        return;
    }
    if (OnPass && !OnPass(MS))
        FHeld = true;
}

void TStreamHold::Resume()
{
    if (!FHeld)
        return;
    FHeld = false;
    while (!FHeld && !FWaiting.empty()) {
        const QByteArray m = std::move(FWaiting.front());
        FWaiting.pop_front();
        // A message refused again sets FHeld, which stops the loop and leaves the rest queued in
        // order.
        Deliver(m);
    }
    SayEnd();
}

void TStreamHold::End()
{
    FEnded = true;
    SayEnd();
}

void TStreamHold::Reset()
{
    FWaiting.clear();
    FHeld = false;
    FEnded = false;
}

void TStreamHold::SayEnd()
{
    if (!FEnded || FHeld || !FWaiting.empty())
        return;
    FEnded = false;
    if (OnEnded)
        OnEnded();
}

} // namespace ra
