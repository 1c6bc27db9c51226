// The logbook's data module, in the station program only: it owns the
// logbook engine, the callsign lookup service and the Log menu's actions,
// and reads and writes their settings ([Log], [QRZ], [LoTW], [Cabrillo],
// [CabrilloAddress]) in the settings
// module's file. Open hands the cluster's own call to the logbook and,
// with a call, readies its file: the log folder is made when missing and a
// logbook without a file gets a new one there. The file itself is opened
// by whoever shows the QSOs.
//
// The actions are checkable where they switch something. Each handler
// toggles its own action first and then acts, so running a handler from
// code is the same as the operator choosing the item. Main thread only.
#pragma once

#include "core/DataModuleNeighbours.h"
#include "logbook/LogInterface.h"
#include "logbook/QRZInterface.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QObject;
class QWidget;

class TDMLog : public IDMLog {
public:
    // Tags that tell the panel's shared handler what an action asks for.
    static constexpr int kTagExportADIF = 101;
    static constexpr int kTagExportLoTW = 102;
    static constexpr int kTagImportADIF = 201;
    static inline const QString kDefaultLoTWReportHost = QStringLiteral("https://lotw.arrl.org");
    // The logbook file a first start makes in the log folder.
    static inline const QString kDefaultLogFileName = QStringLiteral("logbook.log");

    // Makes the log folder when missing; false, with the reason, when it
    // cannot be made.
    static bool MakeLogFolder(const TLogInterface& Log, QString* Why = nullptr);
    // Where a file dialog of the logbook opens: Last when it is a folder,
    // else the log folder (made when missing).
    static QString DialogFolder(const TLogInterface& Log, const QString& Last);
    // kDefaultLogFileName, else the first "logbook_N.log" not in Folder yet.
    static QString FreeLogFileName(const QString& Folder);

    TDMLog();
    ~TDMLog() override;
    TDMLog(const TDMLog&) = delete;
    TDMLog& operator=(const TDMLog&) = delete;

    // --- IDMLog
    void IniRead() override;
    void IniWrite() override;
    void Open() override;
    void Close() override {}
    TLogInterface* LogInterface() override { return &FLogInterface; }
    TQRZInterface& QRZInterface() { return FQRZInterface; }

    // The cluster module whose own call Open hands to the logbook.
    void SetDX(IDMDX* Value) { FDX = Value; }
    // Parent of the dialogs the actions open.
    QWidget* DialogParent = nullptr;
    // [LoTW] TQSLPath: the TQSL program; empty looks for "tqsl" on the PATH.
    QString TQSLPath;

    // Both halves of the LoTW login are set.
    bool LoTWLoginSet();

    // At exit: an upload TQSL still works on is stopped, its QSOs unsent,
    // and the next start tells so once (TellUploadStoppedAtExit, after the
    // logbook is shown).
    void StopUploadAtExit();
    void TellUploadStoppedAtExit();

    QAction* NewLogAction = nullptr;
    QAction* OpenLogAction = nullptr;
    QAction* RegularLoggingAction = nullptr;
    QAction* ContestLoggingAction = nullptr;
    QAction* IncrementSerialNumbersTXAction = nullptr;
    QAction* NumbersOnlySerialTXAction = nullptr;
    QAction* NumbersOnlySerialRXAction = nullptr;
    QAction* ContestSetCQZoneAction = nullptr;
    QAction* ContestSetUSStateAction = nullptr;
    QAction* ShowGridLocatorAction = nullptr;
    QAction* ShowUSStateAction = nullptr;
    QAction* LogQSOAction = nullptr;
    QAction* ClearLogFilterAction = nullptr;
    QAction* ImportADIFAction = nullptr;
    QAction* ExportADIFAction = nullptr;
    QAction* ExportLoTWAction = nullptr;
    QAction* ExportCabrilloAction = nullptr;
    // In the order the Log menu shows them.
    QList<QAction*> Actions() const;

    // Handlers; the toggling ones invert their action first.
    void RegularLoggingActionExecute();
    void ContestLoggingActionExecute();
    void IncrementSerialNumbersTXActionExecute();
    void NumbersOnlySerialTXActionExecute();
    void NumbersOnlySerialRXActionExecute();
    void ContestSetCQZoneActionExecute();
    void ContestSetUSStateActionExecute();
    void ShowGridLocatorActionExecute();
    void ShowUSStateActionExecute();
    void ClearLogFilterActionExecute();
    void ExportCabrilloActionExecute();

private:
    void CreateActions();
    bool Contest() const;
    // Steps 3 and 4 of a change of logging mode.
    void UpdateContestActions();

    TLogInterface FLogInterface;
    TQRZInterface FQRZInterface;
    IDMDX* FDX = nullptr;
    std::unique_ptr<QObject> FActionOwner;
    // [LoTW] UploadStoppedAtExit: what the last exit stopped, until told.
    QString FUploadStoppedAtExit;
};
