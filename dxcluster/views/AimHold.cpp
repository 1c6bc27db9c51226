/*
 * Holds back a callback while the operator is aiming at a row of an item view or has a menu open.
 * Pointer and key events restart the FRest countdown; when it runs out, the pointer leaves or the
 * menu closes, Release runs the callback, provided Defer was called before. FWait runs beside it
 * and raises OnWaiting when a deferral has lasted a while.
 */
#include "dxcluster/views/AimHold.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QStyleHints>

// The view becomes the parent and so deletes this object along with itself.
TAimHold::TAimHold(QAbstractItemView* View, std::function<void()> OnRelease)
    : QObject(View), FView(View), FOnRelease(std::move(OnRelease)),
      FRest(platform::CreateTimer(AimTime())), FWait(platform::CreateTimer(AimTime()))
{
    FRest->OnTimer = [this] { Release(); };
    FWait->OnTimer = [this] {
        FWait->SetEnabled(false);
        FWaiting = FDeferred;
        if (FWaiting && OnWaiting)
            OnWaiting();
    };
    // A pointer that moves without a button down is an aim too.
    FView->viewport()->setMouseTracking(true);
    // Mouse events arrive at the viewport but key presses at the view itself, so both are watched.
    FView->viewport()->installEventFilter(this);
    FView->installEventFilter(this);
}

TAimHold::~TAimHold() = default;

// In milliseconds; a double-click interval of 400 gives 1900.
int TAimHold::AimTime() { return 1500 + QGuiApplication::styleHints()->mouseDoubleClickInterval(); }

// A pointer that has rested on the rows for the full time no longer holds; the next movement
// starts a new hold.
bool TAimHold::Held() const { return FMenuOpen || (FPointerOnRows && FRest->Enabled()); }

// Does not check Held: without a hold in force, the callback waits for the next release.
void TAimHold::Defer()
{
    FDeferred = true;
    FWait->SetEnabled(true); // a running wait goes on
}

void TAimHold::Forget()
{
    FDeferred = false;
    FWaiting = false;
    FWait->SetEnabled(false);
}

void TAimHold::HoldWhileOpen(QMenu* Menu)
{
    connect(Menu, &QMenu::aboutToShow, this, [this] { FMenuOpen = true; });
    // A menu hides before its chosen item runs: the hold ends after it.
    connect(Menu, &QMenu::aboutToHide, this, [this, Menu] {
        QMetaObject::invokeMethod(
            this,
            [this, menu = QPointer<QMenu>(Menu)] {
                // The menu may have been deleted or opened again before this queued call runs.
                // After two quick hides, the second call finds FMenuOpen false and does nothing.
                if ((menu && menu->isVisible()) || !FMenuOpen)
                    return;
                FMenuOpen = false;
                // A pointer still on the rows gets a fresh full countdown instead of an immediate
                // release.
                if (FPointerOnRows)
                    Aim();
                else
                    Release();
            },
            Qt::QueuedConnection);
    });
}

void TAimHold::Aim()
{
    FPointerOnRows = true;
    // Switching off and on restarts the countdown, since enabling a running timer would just let
    // it go on.
    FRest->SetEnabled(false);
    FRest->SetEnabled(true);
}

void TAimHold::Release()
{
    FRest->SetEnabled(false);
    // With a menu open the deferral is kept, and the menu's closing takes it up again.
    if (!FDeferred || FMenuOpen)
        return;
    // The flags are cleared first, so a Defer made inside the callback is not lost.
    Forget();
    FOnRelease();
}

bool TAimHold::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FView->viewport()) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel: Aim(); break;
        case QEvent::Leave:
        case QEvent::Hide:
            FPointerOnRows = false;
            Release();
            break;
        default: break;
        }
    } else if (watched == FView && event->type() == QEvent::KeyPress && FPointerOnRows) {
        Aim(); // the operator works in the rows under the pointer
    }
    // The events are only observed; the view still gets them as usual.
    return QObject::eventFilter(watched, event);
}
