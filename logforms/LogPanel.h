// TLogPanel: the QSO entry panel. The operator types a call and the QSO
// details; the panel follows the radio (band, mode, frequencies from the front
// panel), fills date and time from the UTC clock, fills what the spot engine,
// the logbook and the lookup service know of the call, and logs the QSO into
// the logbook. One class in three files: LogPanel.cpp (fields, options, radio
// following, clearing and loading), LogPanelLogging.cpp (logging, reports,
// file actions) and LogPanelLookup.cpp (call analysis, lookups, spots).
// Main thread only.
#pragma once

#include <QHash>

#include "core/RCTypes.h"
#include "logbook/LogInterface.h"
#include "logforms/QRZInfoDlg.h"
#include "panels/FrontPanelNeighbours.h"
#include "widgets/RCPanel.h"

#include <QPointer>
#include <array>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimeEdit;
class QToolButton;
class TDXSpot;
class TDXSpots;
class TLogPanel;
class TQRZInfoForm;
class TQRZInterface;
class TSpot;

namespace platform {
class TTimer;
}
namespace widgets {
class TRCLabel;
}

class TLogOptions {
public:
    explicit TLogOptions(TLogPanel& ALogPanel) : FLogPanel(ALogPanel) {}

    bool IncrementSerialNumbersTX() const { return FIncrementSerialNumbersTX; }
    void SetIncrementSerialNumbersTX(bool Value);
    TLoggingMode LoggingMode() const { return FLoggingMode; }
    void SetLoggingMode(TLoggingMode Value);
    uint32_t NextSerialNumber() const { return FNextSerialNumber; }
    void SetNextSerialNumber(uint32_t Value);
    bool NumbersOnlySerialRX() const { return FNumbersOnlySerialRX; }
    void SetNumbersOnlySerialRX(bool Value);
    bool NumbersOnlySerialTX() const { return FNumbersOnlySerialTX; }
    void SetNumbersOnlySerialTX(bool Value);
    bool ShowGridLocator() const { return FShowGridLocator; }
    void SetShowGridLocator(bool Value);
    bool ShowUSState() const { return FShowUSState; }
    void SetShowUSState(bool Value);

private:
    TLogPanel& FLogPanel;
    bool FIncrementSerialNumbersTX = false;
    TLoggingMode FLoggingMode = TLoggingMode::lmRegular;
    uint32_t FNextSerialNumber = 1;
    bool FNumbersOnlySerialRX = false;
    bool FNumbersOnlySerialTX = false;
    bool FShowGridLocator = true;
    bool FShowUSState = false;
};

class TLogPanel : public widgets::TRCPanel, public panels::ILogPanel {
    Q_OBJECT
public:
    // The design's size; the panel is wider where its font needs it (see
    // TColumns), and keeps the width it has whatever it is given.
    static constexpr int kWidth = 352;
    static constexpr int kHeight = 251;
    static constexpr int kCallTag = 101;

    explicit TLogPanel(QWidget* parent = nullptr);
    ~TLogPanel() override;

    // --- properties
    QAction* AddSpotToBandmapAction() const { return FAddSpotToBandmapAction; }
    void SetAddSpotToBandmapAction(QAction* Value);
    TBand BandA() const { return FBandA; }
    void SetBandA(TBand Value) override;
    TBand BandB() const { return FBandB; }
    void SetBandB(TBand Value) override { FBandB = Value; }
    QString Callsign() const;
    void SetCallsign(const QString& Value);
    TDXSpots* DXSpots() const { return FDXSpots; }
    void SetDXSpots(TDXSpots* Value);
    int32_t FrequencyA() const { return FFrequencyA; }
    void SetFrequencyA(int32_t Value) override
    {
        FFrequencyA = Value;
        FFrequencyReported = true;
    }
    // False while the radio is lost or has not answered: FrequencyA is then
    // the last one it reported, or none, and a QSO logged with it says so.
    bool RadioAnswering() const { return FRadioAnswering; }
    void SetRadioAnswering(bool Value) { FRadioAnswering = Value; }
    int32_t FrequencyB() const { return FFrequencyB; }
    void SetFrequencyB(int32_t Value) override { FFrequencyB = Value; }
    QString HisName() const;
    void SetHisName(const QString& Value);
    QAction* LogExportAction() const { return FLogExportAction; }
    void SetLogExportAction(QAction* Value);
    QAction* LogImportAction() const { return FLogImportAction; }
    void SetLogImportAction(QAction* Value);
    TLogInterface* LogInterface() const { return FLogInterface; }
    void SetLogInterface(TLogInterface* Value);
    QMenu* LogMenuItem = nullptr;
    TLogOptions& LogOptions() { return FLogOptions; }
    QAction* LogQSOAction() const { return FLogQSOAction; }
    void SetLogQSOAction(QAction* Value);
    QAction* LoTWExportAction() const { return FLoTWExportAction; }
    void SetLoTWExportAction(QAction* Value);
    QAction* NewLogAction() const { return FNewLogAction; }
    void SetNewLogAction(QAction* Value);
    QAction* OpenLogAction() const { return FOpenLogAction; }
    void SetOpenLogAction(QAction* Value);
    TMode Mode() const { return FMode; }
    void SetMode(TMode Value) override;
    TQRZInterface* QRZInterface() const { return FQRZInterface; }
    void SetQRZInterface(TQRZInterface* Value);
    QAction* QRZLookupAction() const { return FQRZLookupAction; }
    void SetQRZLookupAction(QAction* Value);
    bool RealTimeLogging() const { return FRealTimeLogging; }
    void SetRealTimeLogging(bool Value);
    bool Split = false;
    TFrequencyEvent OnFrequencyA;
    // Shows the ADIF (kTagADIFExport) or LoTW (kTagLoTWExport) export dialog
    // modally for the chosen file; the logbook module provides it.
    std::function<void(int Tag, const QString& FileName)> RunExportDialog;
    TStringEvent OnSendToTelnet;

    // --- operations
    void Open();
    void ClearControls(bool FocusToCallEdit, bool ClearLogMessage);
    virtual void UTCTimerTimer();
    bool IsTextCommand(bool ExecuteCommand);
    void LogQSOActionExecute();
    void UpdateActions();
    // Why Log QSO cannot be used now; empty when it can.
    QString LogQSOBlocker();
    // Shows LogQSOBlocker in the panel's event line (Return with Log QSO
    // disabled).
    void SayWhyNotLogged();
    bool IsValidCallsign() const;
    QString GetLookupCallsign() const;
    QString ParseCallField();
    void SetDefaultRST();
    QString FormatDigitalReport(const QString& Text) const;
    void UpdateLogSearch();
    void IncrementSerialNumber();
    int32_t FrequencyFromDigits(const QString& Text) const;
    // The proposed export file name in Folder for the logbook's own call and
    // the local date Day.
    QString ProposedExportName(const QString& Folder, const QDate& Day) const;
    void DoQRZButtonClick();
    void DoQRZInfoButtonClick();
    void DoSendSpot();
    // The spot command DoSendSpot proposes.
    QString SpotProposal() const;
    void AddSpotToBandmapExecute();
    void SelectDXCCEntity(int n);
    void SelectStateZone();
    void ShowRangeAndPath();
    void SendLocatorToSpots();
    // The next TX serial text shared by all log panels.
    static QString& NextSerialNumberTX();

    // Handlers (public so the logbook module and tests can drive them).
    void CallsignLookupArrived(const TDXSpot& ADXSpot);
    void SpotDblClick(const TSpot& ASpot);
    void LogInfoArrived(const TLogInfo& ALogInfo);
    void QRZRequest(bool Success, const QString& AMessage);
    void QRZSession(bool Success, const QString& AMessage);
    void QRZUseQRZ(bool Value);
    void LogFileActionExecute(QAction* Action);
    void NewLogActionExecute();
    void OpenLogActionExecute();
    void LogExportActionExecute(int Tag);
    void LogImportActionExecute();
    void ModeEditChange();
    void BandEditChange();
    void DXCCEditChange();
    void RealTimeCheckBoxClick();
    // Runs the key filter of a field on one character as if typed; false
    // when swallowed. Ch may be changed (upper-cased).
    bool FilterKey(QLineEdit* Edit, QChar& Ch, bool Typed);

    // Tags the export actions carry.
    static constexpr int kTagADIFExport = 101;
    static constexpr int kTagLoTWExport = 102;

    // --- controls
    QLineEdit* CallEdit = nullptr;
    widgets::TRCLabel* LabelPathInfo = nullptr;
    widgets::TRCLabel* LabelDateTime = nullptr;
    QDateEdit* DateEdit = nullptr;
    QTimeEdit* UTCEdit = nullptr;
    QPushButton* LogQSOButton = nullptr;
    QLineEdit* RSTsEdit = nullptr;
    QLineEdit* STXEdit = nullptr;
    QLineEdit* RSTrEdit = nullptr;
    QLineEdit* SRXEdit = nullptr;
    QToolButton* QRZButton = nullptr;
    QToolButton* QRZInfoButton = nullptr;
    QFrame* QRZInfoShape = nullptr;
    QLineEdit* LocatorEdit = nullptr;
    QComboBox* BandEdit = nullptr;
    QLineEdit* CommentEdit = nullptr;
    QComboBox* ModeEdit = nullptr;
    QComboBox* SubModeEdit = nullptr;
    QLineEdit* NameEdit = nullptr;
    QLineEdit* QTHEdit = nullptr;
    QLineEdit* IOTAEdit = nullptr;
    QComboBox* StateEdit = nullptr;
    QLineEdit* QSLInfoEdit = nullptr;
    QFrame* QRZLoTWShape = nullptr;
    QComboBox* DXCCEdit = nullptr;
    QComboBox* CQZEdit = nullptr;
    QComboBox* PropModeEdit = nullptr;
    widgets::TRCLabel* LabelRegionInfo = nullptr;
    QComboBox* QSLsEdit = nullptr;
    QComboBox* QSLrEdit = nullptr;
    QComboBox* LoTWQSLsEdit = nullptr;
    QComboBox* LoTWQSLrEdit = nullptr;
    QComboBox* ContEdit = nullptr;
    widgets::TRCPanel* LogEventPanel = nullptr;
    widgets::TRCLabel* LogEventLabel = nullptr;
    QCheckBox* RealTimeCheckBox = nullptr;
    platform::TTimer& UTCTimer() { return *FUTCTimer; }
    TQRZInfoForm* QRZInfoForm() const { return FQRZInfoForm; }
    // The label of an entry control (null for none).
    widgets::TRCLabel* LabelOf(QWidget* Control) const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    bool ChooseLogFile(const QString& Title, const QString& ProposedName, bool Existing);
    friend class TLogOptions;

    // Where the design's pixels give a text too little room in the panel's
    // font, the field grows into room its neighbour does not need (the CQ
    // zone's box holds two digits, the comment scrolls), and the panel
    // grows to the right only when that is not enough.
    struct TColumns {
        int DXCCWidth = 193;                       // the entity box, regular logging
        int CQZLeft = 282;                         // the CQ zone box after it
        int ModeLeft = 227;                        // Mode and Submode, after the comment
        int ModeWidth = 50;
        int SubModeLeft = 282;
        int SubModeWidth = 61;
        std::array<int, 4> QSLLeft{104, 147, 196, 239}; // Q sent, Q rcvd, LoTW s, LoTW r
        int RightLeft = 282;                       // the right-hand column: Band, US State ...
        int ButtonWidth = 64;                      // Log QSO / Save QSO
        int DateHeight = 21;                       // the date and time boxes
        int EventHeight = 14;                      // the status line
        int Width = kWidth;
    };
    void MeasureColumns();

    void CreateControls();
    void ApplyLoggingMode();
    void ApplyRealTimeLayout();
    void PlacePathInfo();
    void UpdateQSLVisibility();
    // Band and mode from the radio, as real-time logging has them.
    void FollowRadio();
    void LoadLogRecord();
    // Selects Text in Combo; a text the list lacks is added for the edited
    // QSO and dropped again by RestoreLists. Empty text selects the empty
    // item when the list has one and leaves the selection otherwise.
    void ShowInList(QComboBox* Combo, const QString& Text);
    // Shows Text whole, beyond the field's usual limit when it is longer.
    void ShowInEdit(QLineEdit* Edit, const QString& Text);
    // Drops what ShowInList and ShowInEdit gave the fields for an edit.
    void RestoreLists();
    // What the field shows, as compared with what LoadLogRecord showed.
    static QString ShownValue(QWidget* Control);
    // True when the operator changed Control since the edited QSO was
    // loaded; always outside edit mode.
    bool ChangedByOperator(QWidget* Control) const;
    void EditEnter(QWidget* Control);
    void EditExit(QWidget* Control);
    void FieldChange(QLineEdit* Edit);
    void IOTAComplete();
    void PasteInto(QLineEdit* Edit, const QString& Text);
    void ShowLogEvent(const QString& Text);
    // The first of Forms (longest first) that the status line shows whole,
    // else the last; its hint keeps what ShowLogEvent gave it.
    void ShowLongestFitting(const QStringList& Forms);
    // After an import that skipped records: the status line in words that
    // fit it, and a box naming the records.
    void ShowImportReport();
    void SetShapeColor(QFrame* Shape, const QColor& Color);
    bool InEditMode() const;
    bool Contest() const { return FLogOptions.LoggingMode() == TLoggingMode::lmContest; }
    void SetDigitsOnly(QLineEdit* Edit, bool Value);
    void BindAction(QAction*& Field, QAction* Value, std::function<void()> Handler);

    TLogOptions FLogOptions{*this};
    QAction* FAddSpotToBandmapAction = nullptr;
    QAction* FLogExportAction = nullptr;
    QAction* FLogImportAction = nullptr;
    QAction* FLogQSOAction = nullptr;
    QAction* FLoTWExportAction = nullptr;
    QAction* FNewLogAction = nullptr;
    QAction* FOpenLogAction = nullptr;
    QAction* FQRZLookupAction = nullptr;
    TBand FBandA = TBand::bd40;
    TBand FBandB = TBand::bd40;
    TDXSpots* FDXSpots = nullptr;
    int32_t FFrequencyA = 7000000;
    TColumns FColumns;
    bool FFrequencyReported = false;
    bool FRadioAnswering = true;
    int32_t FFrequencyB = 7000000;
    TLogInterface* FLogInterface = nullptr;
    TMode FMode = TMode::mdCW;
    TQRZInterface* FQRZInterface = nullptr;
    bool FRealTimeLogging = true;
    std::unique_ptr<TSpot> FSpot;
    QPointer<TQRZInfoForm> FQRZInfoForm;
    std::unique_ptr<platform::TTimer> FUTCTimer;
    bool FInModeChange = false;
    // What the call analysis put into a field, so that another call takes
    // back what a field still holds of the one before; the operator's own
    // typing differs from it and stays.
    struct TAnalysed {
        QWidget* Field;
        QString Text;
        int Index;
    };
    void Analysed(QLineEdit* Edit, const QString& Text);
    void Analysed(QComboBox* Box, int Index);
    void Remember(QWidget* Field, const QString& Text, int Index);
    void DXCCEditChangeAnalysed();
    // The call field's change runs it before the new call is read.
    void ForgetCallAnalysis();
    std::vector<TAnalysed> FAnalysed;
    bool FPathFromAnalysis = false;
    QString FLookupEvent;
    QString FAnalysedCall;
    // The reason a refused Return showed, and the status line it covered:
    // given back once the reason no longer holds.
    QString FShownBlocker, FCoveredText, FCoveredHint;
    // Selects all of an RST field on entering it (the digital reports).
    bool FRSTSelectAll = false;
    // What each field showed once the edited QSO was loaded: Save QSO
    // writes back only the fields that differ, so a value is stored as the
    // line holds it unless the operator changed it.
    QHash<QWidget*, QString> FLoaded;
    // An edited QSO is in the fields (edit mode ends before a save clears).
    bool FEditShown = false;
};
