/*
 * Sends any button's release to one of two events by its row: at height 25, row 11 raises
 * OnClickUp and row 12 OnClickDown.
 */
#include "widgets/RCButton.h"

namespace widgets {

TRCButton::TRCButton(QWidget* parent) : TRCSpeedButton(parent)
{
    OnMouseUp = [this](TMouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y) {
        RockerMouseUp(button, shift, x, y);
    };
}

void TRCButton::RockerMouseUp(TMouseButton, Qt::KeyboardModifiers, int32_t, int32_t Y)
{
    if (RockerIsUp(Y, height()))
        Raise(OnClickUp);
    else
        Raise(OnClickDown);
}

} // namespace widgets
