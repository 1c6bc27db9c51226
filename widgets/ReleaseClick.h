// A left click that counts on release: the press must have been on the same
// control and the release still inside it, so sliding off cancels. Shared by
// the keys that act on a click rather than on the press.
#pragma once

#include <QMouseEvent>
#include <QRect>

namespace widgets {

class TReleaseClick {
public:
    void Press(const QMouseEvent& event)
    {
        if (event.button() == Qt::LeftButton)
            FArmed = true;
    }

    // True when this release completes a click inside area.
    bool Release(const QMouseEvent& event, const QRect& area)
    {
        if (event.button() != Qt::LeftButton)
            return false;
        const bool armed = FArmed;
        FArmed = false;
        return armed && area.contains(event.position().toPoint());
    }

    void Disarm() { FArmed = false; }

private:
    bool FArmed = false;
};

} // namespace widgets
