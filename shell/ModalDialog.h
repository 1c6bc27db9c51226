// The modal-dialog runner moved to platform/ModalDialog.h; these names
// stay for code written against the old place.
#pragma once

#include "platform/ModalDialog.h"

namespace shell {
using platform::RunModal;
using platform::SetModalRunner;
using platform::TModalRunner;
} // namespace shell
