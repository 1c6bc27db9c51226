// A rocker key of the front panels (AGC, attenuator, IPO, roofing filter):
// a release on the upper half steps the setting up, on the lower half down.
// Otherwise it is an ordinary glyph button. Owned by its panel; main thread.
#pragma once

#include "widgets/RCSpeedButton.h"

namespace widgets {

// True when a release at y on a control of that height means "up"; the
// middle row counts as the lower half.
constexpr bool RockerIsUp(int32_t y, int32_t height) { return y < height / 2; }

class TRCButton : public TRCSpeedButton {
    Q_OBJECT
public:
    // Binds OnMouseUp to the rocker; an owner that assigns OnMouseUp
    // replaces it.
    explicit TRCButton(QWidget* parent = nullptr);

    TNotifyEvent OnClickDown;
    TNotifyEvent OnClickUp;

private:
    // Any mouse button's release.
    void RockerMouseUp(TMouseButton Button, Qt::KeyboardModifiers Shift, int32_t X, int32_t Y);
};

} // namespace widgets
