// The one way the program runs its modal dialogs. Tests install a
// runner that answers the dialog instead of waiting for a user.
#pragma once

#include <functional>

class QDialog;

namespace platform {

// Returns QDialog::Accepted or QDialog::Rejected.
using TModalRunner = std::function<int(QDialog& dialog)>;

int RunModal(QDialog& dialog);

// Replaces exec() (tests); an empty runner restores it.
void SetModalRunner(TModalRunner runner);

} // namespace platform
