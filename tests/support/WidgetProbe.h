// Input and paint probes for widget tests: events are sent straight to the
// widget, so no window needs to be shown or focused.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPoint>

class QWidget;

namespace probe {

// A mouse event at p (widget coordinates), button being the one that
// changed and buttons those held after it.
void SendMouse(QWidget& w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons);
// A vertical wheel turn of delta eighths of a degree at p.
void SendWheel(QWidget& w, QPoint p, int delta);
void SendEnter(QWidget& w, QPoint p);
void SendLeave(QWidget& w);

// Counts the paint events of the widget it is installed on.
struct TPaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace probe
