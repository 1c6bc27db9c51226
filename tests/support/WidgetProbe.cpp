/*
 * Builds each input event on the stack and hands it to the widget with sendEvent, so the widget's
 * handlers have run by the time a probe returns.
 */
#include "tests/support/WidgetProbe.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace probe {

void SendMouse(QWidget& w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(p), QPointF(w.mapToGlobal(p)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &event);
}

void SendWheel(QWidget& w, QPoint p, int delta)
{
    // The pixel delta stays null and the turn goes into the angle delta, where 120 is one notch of
    // a common wheel.
    QWheelEvent event(QPointF(p), QPointF(w.mapToGlobal(p)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&w, &event);
}

void SendEnter(QWidget& w, QPoint p)
{
    const QPointF local(p);
    QEnterEvent event(local, local, QPointF(w.mapToGlobal(p)));
    QCoreApplication::sendEvent(&w, &event);
}

void SendLeave(QWidget& w)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&w, &event);
}

} // namespace probe
