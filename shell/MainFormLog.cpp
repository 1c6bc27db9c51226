// The main window's part of the logging panel: its start with the logbook
// and the keys the window takes for it (Return logs, keypad "+" logs after
// the message key).
#include "shell/MainForm.h"

#include "accessories/DataModuleMessages.h"

#include "core/FTCATInterface.h"
#include "dxcluster/DataModuleDXCluster.h"
#include "logforms/DataModuleLog.h"
#include "logforms/LogADIFExportDlg.h"
#include "logforms/LogLoTWExportDlg.h"
#include "logforms/LogPanel.h"
#include "platform/ModalDialog.h"
#include "logbook/QRZInterface.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

// Wires the panel in two stages: the lookup, spot and frequency hooks need no logbook, while
// everything after the FLog check does. Without a logbook the panel keeps the first stage and
// Open() is not called.
void TMainForm::SetupLogPanel()
{
    LogPanel->SetQRZLookupAction(QRZLookupAction);
    LogPanel->SetAddSpotToBandmapAction(AddSpotToBandmapAction);
    // The test for FFT2K sits inside the callback, so a frequency that arrives while there is no
    // radio engine is dropped.
    LogPanel->OnFrequencyA = [this](int32_t hz) {
        if (!FFT2K)
            return;
        Engine().PrepareTX();
        Engine().SetFrequencyA(hz);
    };
    LogPanel->SetRadioAnswering(FFT2K && Engine().ComState() == TComState::csConnected);
    if (!FLog)
        return;
    LogPanel->LogMenuItem = LogMenu;
    LogPanel->SetNewLogAction(FLog->NewLogAction);
    LogPanel->SetOpenLogAction(FLog->OpenLogAction);
    LogPanel->SetLogImportAction(FLog->ImportADIFAction);
    LogPanel->SetLogExportAction(FLog->ExportADIFAction);
    LogPanel->SetLoTWExportAction(FLog->ExportLoTWAction);
    // Each call asks for the log interface anew instead of keeping the one fetched at setup. A tag
    // other than kTagLoTWExport opens the ADIF dialog.
    LogPanel->RunExportDialog = [this](int Tag, const QString& FileName) {
        TLogInterface* log = FLog->LogInterface();
        if (Tag == TLogPanel::kTagLoTWExport) {
            TLogLoTWExportDlg dialog(this);
            dialog.FFileName = FileName;
            dialog.SetLogInterface(log);
            platform::RunModal(dialog);
        } else {
            TLogADIFExportDlg dialog(this);
            dialog.FFileName = FileName;
            dialog.SetLogInterface(log);
            platform::RunModal(dialog);
        }
    };

    TLogInterface* log = FLog->LogInterface();
    LogPanel->SetLogInterface(log);
    LogPanel->SetLogQSOAction(FLog->LogQSOAction);
    // Held by reference, so the setters below change the panel's own options, and they do so
    // before Open() runs.
    TLogOptions& options = LogPanel->LogOptions();
    options.SetLoggingMode(log->LoggingMode());
    options.SetNumbersOnlySerialRX(log->Contest.NumbersOnlySerialRX());
    options.SetNumbersOnlySerialTX(log->Contest.NumbersOnlySerialTX());
    options.SetIncrementSerialNumbersTX(log->Contest.IncrementSerialNumbersTX());
    options.SetNextSerialNumber(log->Contest.NextSerialNumber);
    options.SetShowGridLocator(log->ShowGridLocator());
    options.SetShowUSState(log->ShowUSState());
    if (FDXCluster)
        log->SetMyCall(FDXCluster->DXSpots.MyCall());
    LogPanel->SetQRZInterface(&FLog->QRZInterface());
    LogPanel->Open();
    if (FDXCluster)
        FLog->QRZInterface().DXSpots = &FDXCluster->DXSpots;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !FMainFormReady || FShutdown || !LogPanel)
        return QMainWindow::eventFilter(watched, event);
    // Only the focused control's own delivery, and only while this window
    // (no dialog) is active.
    QWidget* focus = QApplication::focusWidget();
    // Qt passes a key press that the focused control ignores on to its parents. Those repeats
    // arrive with another watched object and stop here, so one press is not handled twice.
    if (watched != focus || !focus || focus->parentWidget() != LogPanel || QApplication::activeWindow() != this)
        return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Keypad Enter carries KeypadModifier; masking it makes both Enter keys equal, while Shift,
    // Ctrl or Alt with Return still falls through.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    QAction* logQSO = LogPanel->LogQSOAction();
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        if (LogPanel->IsTextCommand(false) || (logQSO && logQSO->isEnabled()))
            LogPanel->LogQSOActionExecute();
        else
            LogPanel->SayWhyNotLogged();
        // False lets the control have the key as well.
        return false;
    }
    // Both plus keys report Key_Plus and only the modifier tells them apart; the main one stays
    // ordinary input.
    if (key->key() == Qt::Key_Plus && (key->modifiers() & Qt::KeypadModifier)) {
        // The message after "+" goes out first, then the QSO is logged.
        if (FMessages) {
            QAction* plusMessage = FMessages->MessageAction(11);
            if (plusMessage && plusMessage->isEnabled())
                plusMessage->trigger();
        }
        if (logQSO && logQSO->isEnabled())
            LogPanel->LogQSOActionExecute();
        // Taken even when nothing was sent or logged, so that the plus does not end up as text in
        // the field.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
