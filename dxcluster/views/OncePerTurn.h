// An action run at the next turn of the event loop, once however often it
// is asked for before then: a burst of notices costs one refill or redraw.
// Owned by the object it works on, which is also the context of the queued
// call (a call queued for a destroyed owner never runs). Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class TOncePerTurn {
public:
    TOncePerTurn(QObject* Owner, std::function<void()> Action) : FOwner(Owner), FAction(std::move(Action)) {}
    TOncePerTurn(const TOncePerTurn&) = delete;
    TOncePerTurn& operator=(const TOncePerTurn&) = delete;

    void Request()
    {
        if (FPending)
            return;
        FPending = true;
        QPointer<QObject> owner(FOwner);
        QMetaObject::invokeMethod(
            FOwner,
            [this, owner] {
                if (!owner || !FPending)
                    return;
                FPending = false;
                FAction();
            },
            Qt::QueuedConnection);
    }
    // The action ran directly: the queued run is not needed.
    void Cancel() { FPending = false; }
    bool Pending() const { return FPending; }

private:
    QObject* FOwner;
    std::function<void()> FAction;
    bool FPending = false;
};
