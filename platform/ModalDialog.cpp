/*
 * Runs modal dialogs through one replaceable process-wide function, and through the dialog's own
 * exec() while none is set.
 */
#include "platform/ModalDialog.h"

#include <QDialog>

namespace platform {

namespace {

TModalRunner& Runner()
{
    static TModalRunner runner;
    return runner;
}

} // namespace

int RunModal(QDialog& dialog) { return Runner() ? Runner()(dialog) : dialog.exec(); }

void SetModalRunner(TModalRunner runner) { Runner() = std::move(runner); }

} // namespace platform
