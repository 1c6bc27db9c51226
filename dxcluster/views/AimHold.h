// Rows that hold still while the operator aims at them. A view whose rows
// move as data arrives asks Held() before moving them and Defer()s the move
// while held. The hold lasts while the pointer is on the rows and has moved,
// pressed or released there within an aim's time; it ends when the pointer
// leaves or rests longer, and OnRelease then makes the deferred move. A
// pointer that goes on moving keeps the hold: once a deferred move has
// waited an aim's time, OnWaiting tells the view, so it can say so. An open
// context menu holds the rows too, until its chosen item has run.
// Main thread only.
#pragma once

#include "platform/core/Timer.h"

#include <QObject>
#include <functional>
#include <memory>

class QAbstractItemView;
class QMenu;

class TAimHold : public QObject {
public:
    TAimHold(QAbstractItemView* View, std::function<void()> OnRelease);
    ~TAimHold() override;

    // From the pointer coming to rest on a row to the second press of a
    // double click: a rest before the press of up to 1.5 s, then the
    // system's double-click interval (400 ms by default).
    static int AimTime();

    bool Held() const;
    // A move of the rows waits for the hold's end.
    void Defer();
    bool Deferred() const { return FDeferred; }
    // A deferred move has waited an aim's time.
    bool Waiting() const { return FWaiting; }
    // The deferred move was made another way.
    void Forget();
    // The rows hold while Menu is open; what it was opened on stays put
    // under it.
    void HoldWhileOpen(QMenu* Menu);

    std::function<void()> OnWaiting;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Aim();
    void Release();

    QAbstractItemView* FView;
    std::function<void()> FOnRelease;
    std::unique_ptr<platform::TTimer> FRest;
    std::unique_ptr<platform::TTimer> FWait;
    bool FPointerOnRows = false;
    bool FMenuOpen = false;
    bool FDeferred = false;
    bool FWaiting = false;
};
