/*
 * Registers a handler that sets or restores the wait cursor, and does nothing without a GUI
 * application.
 */
#include "platform/GuiBusyCursor.h"

#include "platform/core/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

void InstallGuiBusyCursor()
{
    SetBusyCursorHandler([](bool busy) {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return;
        // Qt stacks override cursors, so each busy call needs its own restore.
        if (busy)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QGuiApplication::restoreOverrideCursor();
    });
}

} // namespace platform
