// The main window's part of the logging panel: its start with the logbook
// and the keys the window takes for it (Return logs, keypad "+" logs after
// the message key).
#include "shell/MainForm.h"

#include "core/FTCATInterface.h"
#include "dxcluster/DataModuleDXCluster.h"
#include "logbook/LogPanel.h"
#include "logbook/QRZInterface.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

void TMainForm::SetupLogPanel(TLogInterface* Log, TQRZInterface* QRZ)
{
    LogPanel->SetQRZLookupAction(QRZLookupAction);
    LogPanel->SetAddSpotToBandmapAction(AddSpotToBandmapAction);
    LogPanel->OnFrequencyA = [this](int32_t hz) {
        if (!FFT2K)
            return;
        Engine().PrepareTX();
        Engine().SetFrequencyA(hz);
    };
    if (!Log)
        return;
    LogPanel->SetLogInterface(Log);
    TLogOptions& options = LogPanel->LogOptions();
    options.SetLoggingMode(Log->LoggingMode());
    options.SetNumbersOnlySerialRX(Log->Contest.NumbersOnlySerialRX());
    options.SetNumbersOnlySerialTX(Log->Contest.NumbersOnlySerialTX());
    options.SetIncrementSerialNumbersTX(Log->Contest.IncrementSerialNumbersTX());
    options.SetNextSerialNumber(Log->Contest.NextSerialNumber);
    options.SetShowGridLocator(Log->ShowGridLocator());
    options.SetShowUSState(Log->ShowUSState());
    if (FDXCluster) {
        Log->SetMyCall(FDXCluster->DXSpots.MyCall());
        FDXCluster->DXSpots.SetLogInterface(Log);
    }
    if (QRZ) {
        LogPanel->SetQRZInterface(QRZ);
        if (FDXCluster)
            QRZ->DXSpots = &FDXCluster->DXSpots;
    }
    LogPanel->Open();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !FMainFormReady || FShutdown || !LogPanel)
        return QMainWindow::eventFilter(watched, event);
    // Only the focused control's own delivery, and only while this window
    // (no dialog) is active.
    QWidget* focus = QApplication::focusWidget();
    if (watched != focus || !focus || focus->parentWidget() != LogPanel || QApplication::activeWindow() != this)
        return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    QAction* logQSO = LogPanel->LogQSOAction();
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        if (LogPanel->IsTextCommand(false) || (logQSO && logQSO->isEnabled()))
            LogPanel->LogQSOActionExecute();
        return false;
    }
    if (key->key() == Qt::Key_Plus && (key->modifiers() & Qt::KeypadModifier)) {
        // The message after "+" belongs to the messages module, still to come.
        if (logQSO && logQSO->isEnabled())
            LogPanel->LogQSOActionExecute();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
