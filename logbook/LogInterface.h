// TLogInterface: the logbook. It owns the open logbook file and all its QSO
// lines in memory (sorted, ignoring case, ties kept in case-sensitive order;
// a line in the file twice is there twice, each a QSO),
// appends new QSOs, rewrites the file after edits, converts the earlier
// layout, keeps the worked-before index, reads the DXCC entity list and
// expands the message macros of the CW and RTTY modules. Results go out
// through single-listener events. Main thread only; the call index of the
// typed-call search is built on a worker thread from a copy of the lines.
//
// The file: one header line, then one 36-field line per QSO, CR LF. It is
// read as UTF-8 when valid, else Windows-1252, and keeps its encoding; new
// files are UTF-8. Rewrites are atomic (see platform/core/AtomicFile.h).
// A line the reader cannot take (too few fields, a bad date or time) is
// reported at Open and kept byte for byte.
#pragma once

#include "core/DataModuleNeighbours.h"
#include "core/RCTypes.h"
#include "logbook/Cabrillo.h"
#include "logbook/LogADIFUtils.h"
#include "logbook/LogRecord.h"
#include "logbook/LoTWInterface.h"
#include "platform/core/TextCodec.h"

#include <QDate>
#include <QFuture>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TDXSpot;
class TLogInterface;

enum class TLoggingMode { lmRegular, lmContest };
enum class TDBType { dbtList };

using TLogInfoEvent = std::function<void(const TLogInfo& ALogInfo)>;
using TLoggingModeEvent = std::function<void(TLoggingMode Value)>;
// Index: the QSO's line in LogBook; ARow: its row, counted from 0.
using TLogbookAddEvent = std::function<void(int Index, int ARow)>;

// Serial-number options of contest logging.
class TContest {
public:
    explicit TContest(TLogInterface& ALog) : FLog(ALog) {}

    bool IncrementSerialNumbersTX() const { return FIncrementSerialNumbersTX; }
    void SetIncrementSerialNumbersTX(bool Value);
    bool NumbersOnlySerialTX() const { return FNumbersOnlySerialTX; }
    void SetNumbersOnlySerialTX(bool Value);
    bool NumbersOnlySerialRX() const { return FNumbersOnlySerialRX; }
    void SetNumbersOnlySerialRX(bool Value);
    QString LastSerialNumber() const { return FLastSerialNumber; }
    void SetLastSerialNumber(const QString& Value);
    uint32_t NextSerialNumber = 1;
    QString NextSerialNumberAsString() const;
    bool SetCQZone = false;
    bool SetUSState = false;

private:
    TLogInterface& FLog;
    bool FIncrementSerialNumbersTX = false;
    bool FNumbersOnlySerialTX = false;
    bool FNumbersOnlySerialRX = false;
    QString FLastSerialNumber;
};

class TLogInterface : public ILogInterface {
public:
    TLogInterface();
    ~TLogInterface() override;

    // Loads the logbook file; false only when no own call is set.
    bool Open();
    bool NewLogFile();
    // Appends LogRecord; false (reported) when it could not be written.
    bool AddQSO();
    void EditQSO(int Index);
    // Stores the edited LogRecord back, or deletes the QSO when its comment
    // is "delete", and leaves edit mode. Only the fields the operator changed
    // are rendered anew (a field differs from the line as opened, or its
    // changed flag is set); every other field keeps its text as the line
    // holds it now. The edit keeps to the line it opened, also among alike
    // lines and through the logbook's own rewrites (a LoTW mark); a line an
    // import rewrote is found by its date, time, call, band and mode. When
    // the QSO cannot be found in the log it was opened from, or the file
    // cannot be saved, the logbook stays as it was, in memory and on disk,
    // edit mode stays on and the result is false (reported).
    bool SaveQSO();
    // Leaves edit mode without an event; the edited QSO stays as it was.
    void CancelEdit()
    {
        FEditMode = false;
        FLogBookIndex = -1;
        FEditBase.clear();
        FEditLine = {};
        FEditFile.clear();
    }
    // The edited QSO's line as it was opened; empty outside edit mode.
    const QString& EditedLine() const { return FEditBase; }
    // Rewrites the whole file from LogBook; false (reported) on failure,
    // the old file then stays as it was.
    bool SaveLog();
    QString MessageParser(const QString& TextToSend) const override;
    static QStringList GetSubModes(const QString& AMode);

    // Search, filter and worked-before index.
    void FilterQSOs(bool AEditMode);
    void FindQSOs();
    // The report of the last FindQSOs that gave one, then shorter forms of
    // it that keep the count, band and mode, for a narrow status line.
    const QStringList& SearchReportForms() const { return FSearchReportForms; }
    bool SearchLog(const TDXSpot& ADXSpot) const;
    bool SearchLog(const QString& ACall, TBand ABand, TModeType AModeType) const;
    void LogShowMostRecent();
    void LogGridHeaderClear();
    void BuildCallBook();
    // True when the call index answers the call searches; takes a build
    // that has finished, never waits for one, and starts one when none is
    // under way. Until then a search reads the lines themselves.
    bool CallIndexReady();

    // Entity list from the country data's entity lines ("PREFIX=Name;number");
    // both lists stay as they were when there are none.
    void LoadDXCCEntities();
    void LoadDXCCEntityLines(const QStringList& Lines);

    // ADIF and LoTW. ADIFImport merges into the open logbook; ADIFImportLoTW
    // merges the downloaded report into each of Logs in turn (the open one
    // in memory, the others as files). Each merge ends in OnLogImport.
    void ADIFImport(const QString& ADIFFilename);
    // What the last merge into the open logbook did (ADIFImport, or a LoTW
    // report); empty when ADIFImport read nothing.
    const TMergeResult& LastImport() const { return FLastImport; }
    void ADIFImportLoTW(const QString& ADIFFilename, const QStringList& Logs);
    void WriteLoTWLog(const QString& AADIFFilename);
    void LoTWDownloadADIFReport(const QString& DownloadSince);
    // Writes the QSOs of the own call dated DateFrom ("yyyymmdd") or later;
    // with LoTW only those not uploaded yet, then hands the file to TQSL and
    // marks them "Y" once TQSL reports success; TQSL's outcome also goes out
    // as a status. While TQSL still works on an earlier file, a LoTW export
    // is refused (false) with a status that says so, and nothing is written.
    bool ADIFExport(const QString& ADIFFilename, bool LoTW, const QString& DateFrom);
    TLoTWInterface& LoTWInterface() { return FLoTWInterface; }
    TLogADIFUtils& LogADIFUtils() { return FLogADIFUtils; }

    // ILogInterface
    QString MyCall() const override { return FMyCall; }
    void SetMyCall(const QString& Value) override;
    QString MyLocator() const override { return FMyLocator; }
    void SetMyLocator(const QString& Value) override { FMyLocator = Value; }

    TLoggingMode LoggingMode() const { return FLoggingMode; }
    void SetLoggingMode(TLoggingMode Value);
    bool ShowGridLocator() const { return FShowGridLocator; }
    void SetShowGridLocator(bool Value);
    bool ShowUSState() const { return FShowUSState; }
    void SetShowUSState(bool Value);

    // Empty text: today (local); text that is no date: an invalid date.
    QDate LastADIFExportDate() const { return TextToExportDate(LastADIFExport); }
    void SetLastADIFExportDate(const QDate& Value) { LastADIFExport = TLogRecord::DateToText(Value); }
    QDate LastLoTWExportDate() const { return TextToExportDate(LastLoTWExport); }
    void SetLastLoTWExportDate(const QDate& Value) { LastLoTWExport = TLogRecord::DateToText(Value); }

    QString FullLogFileName();
    const std::vector<QString>& LogBook() const { return FLogBook; }
    const QSet<QString>& CallBook2() const { return FCallBook2; }
    bool EditMode() const { return FEditMode; }
    int LogBookIndex() const { return FLogBookIndex; }
    QString Status() const { return FStatus; }
    // Shorter forms of Status, longest first, for a narrow status line;
    // empty when it has none.
    const QStringList& StatusShortForms() const { return FStatusShortForms; }
    platform::TTextEncoding Encoding() const { return FEncoding; }
    // What the last Open found wrong, one text per line ("<file> line <n>: <why>").
    const QStringList& LoadProblems() const { return FLoadProblems; }
    // Lines of LogBook an export could not read (line, why), named like the
    // load problems, n counted in the file as it is on disk now.
    QStringList NameUnreadLines(const std::vector<std::pair<QString, QString>>& Unread);

    // Raises OnLogEvent with a status text (also for the export dialogs).
    void ShowStatus(const QString& Text, const QStringList& ShortForms = {}) { Report(Text, ShortForms); }

    QStringList Bands, Modes;
    TCabrilloHeader CabrilloHeader;
    // The Cabrillo file chosen in this run; empty until one is chosen.
    QString CabrilloFile;
    TContest Contest;
    TDBType DBType = TDBType::dbtList;
    QStringList DXCCList, DXCCADIFList;
    int MaxQSOs = 1000;
    QString LogFolder, LogFileName;
    TLogFilter LogFilter;
    // The operator's record: the logging panel fills it for AddQSO and
    // SaveQSO, EditQSO reads the edited QSO into it. Nothing else writes
    // it; the logbook reads lines into records of its own.
    TLogRecord LogRecord;
    QString LogPanelCallsign;
    bool SearchLogBandAndMode = true;
    QString LastADIFExport, LastLoTWExport;
    QString LastImportFolder, LastExportFolder, LastLoTWExportFolder;

    TStringEvent OnLogEvent;
    TLogQSOEvent OnLogQSO;
    TLogInfoEvent OnLogInfo;
    TSwitchEvent OnEditMode;
    TLoggingModeEvent OnLoggingMode;
    TSwitchEvent OnIncrementSerialNumbersTX, OnNumbersOnlySerialRX, OnNumbersOnlySerialTX;
    TSwitchEvent OnShowGridLocator, OnShowUSState;
    TNotifyEvent OnLogbookInit, OnLogbookClear, OnLogbookHeaderClear, OnLogbookAutoSize;
    TLogbookAddEvent OnLogbookAdd;
    TImportEvent OnLogImport;
    TDownloadEvent OnLoTWDownload, OnLoTWLog;
    TStringEvent OnLoTWExport;

private:
    void Report(const QString& Text, const QStringList& ShortForms = {});
    void ADIFImportDone(const QString& LogFilename, bool Success, int QSOs, int Inserted, int Updated, qint64 Elapsed);
    void MergeNextLoTWReport();
    void MergeIntoOpenLog(const QString& ADIFFilename);
    void LoTWUploadDone(const TUploadOutcome& Outcome);
    // Inserts at the sorted place, after the lines alike to it.
    void InsertLine(const QString& Line);
    // Every change to LogBook other than InsertLine, and of the own call,
    // calls this: the call index is then built again, in the background.
    void LogBookChanged()
    {
        FCallIndexValid = false;
        ++FLogBookGeneration;
    }
    // LogBook positions of the own call's lines whose call field starts
    // with Text, newest (highest) first.
    std::vector<int> LinesWithCallPrefix(const QString& Text);
    // Builds the call index of LogBook as it is now on another thread,
    // unless a build of it runs already. Open starts one; a search that
    // finds the index out of date starts one.
    void StartCallIndexBuild();
    // Keeps a built call index after LogBook got a line at Index.
    void CallIndexInserted(int Index);
    // A line of LogBook told apart from the lines alike to it: its text and
    // which of them it is, counted in LogBook's order (alike lines sit
    // together, in the order they came).
    struct TLineRef {
        QString Text;
        int Occurrence = 0;
    };
    TLineRef RefAt(int Index) const;
    // Position of the line; -1 when LogBook no longer holds it.
    int Locate(const TLineRef& Ref) const;
    // Position of the edited QSO: its line, else (an import rewrote it) the
    // one line with its date, time, call, band and mode; -1 when there is
    // none or more than one.
    int LocateEdit() const;
    // Marks the QSOs of Lines as sent to LoTW in the log file Log, open or
    // not; those it no longer holds are named in NotFound. Alike lines are
    // marked one each, as often as Lines holds them; only LOTW_QSL_SENT of
    // a line changes. False with the reason when the file cannot be read or
    // written; nothing is marked then.
    bool MarkLoTWSent(const QString& Log, const QStringList& Lines, int& Marked, QStringList& NotFound, QString* Reason);
    bool BeginsWithMyCall(const QString& Line) const;
    bool AppendLine(const QString& Path, const QString& Line, QString* Reason);
    QByteArray RenderFile() const;
    // Writes LogBook to the file; false with the reason, nothing reported.
    bool WriteLog(QString* Reason);
    // Saves what changed in LogBook since Before, after a "<file>.bak" copy
    // when Backup. When a step fails LogBook goes back to Before, so memory
    // keeps matching the file; Reason says why.
    bool CommitLog(std::vector<QString>& Before, bool Backup, QString* Reason);
    QDate TextToExportDate(const QString& Text) const;

    std::vector<QString> FLogBook;
    QSet<QString> FCallBook2;
    // The own call's lines ordered by the text from their call field on,
    // so a typed call finds its QSOs without reading the whole log.
    std::vector<int> FCallIndex;
    bool FCallIndexValid = false;
    // Counts the changes of LogBook and the own call: a background build
    // of an older count is thrown away when it ends.
    quint64 FLogBookGeneration = 0;
    QFuture<std::vector<int>> FCallIndexBuild;
    bool FCallIndexBuilding = false;
    quint64 FCallIndexBuildGeneration = 0;
    QString FMyCall, FMyLocator;
    TLoggingMode FLoggingMode = TLoggingMode::lmRegular;
    bool FShowGridLocator = true;
    bool FShowUSState = false;
    bool FEditMode = false;
    int FLogBookIndex = -1;
    // The edited QSO's line when the edit began, the line as LogBook holds
    // it now, and the log file it is in.
    QString FEditBase;
    TLineRef FEditLine;
    QString FEditFile;
    QString FFullLogFileName;
    QString FStatus;
    QStringList FStatusShortForms;
    QStringList FSearchReportForms;
    QStringList FLoadProblems;
    platform::TTextEncoding FEncoding = platform::TTextEncoding::Utf8;
    // The file FEncoding was read from; another file is sniffed before an append.
    QString FEncodingOf;
    TLoTWInterface FLoTWInterface;
    TLogADIFUtils FLogADIFUtils;
    QStringList FImportLogs;
    // Lines handed to TQSL in FLoTWPendingFile, marked "Y" only after it
    // reports success for that file. A save of one of them while TQSL runs
    // puts the saved line in its place, unless the save changed what LoTW
    // knows the QSO by. Alike lines stand for the first of theirs in LogBook.
    QStringList FLoTWPending;
    // The log file the pending lines are in, whatever log is open when TQSL ends.
    QString FLoTWPendingLog;
    QString FLoTWPendingFile, FLoTWPendingDate, FLoTWPendingFolder;
    // Why the last merge into the open logbook was not saved; empty when it was.
    QString FImportSaveError;
    // The last merge's skipped records, for its status text.
    QString FImportSkipped;
    TMergeResult FLastImport;
    // A file Open found no QSO in: never written to.
    QString FRefusedFile;
};

// Both name the same file (also through another path to it).
bool SameLogFile(const QString& A, const QString& B);

// A logbook line with the fields the operator changed from Base to Mine
// (those in Changed, and those Mine renders otherwise than Base) and the
// rest as Theirs, the QSO as the logbook holds it now, writes them.
QString MergeEditedLine(const QString& Base, const QString& Mine, const QString& Theirs,
                        const TLogRecord::TFieldSet& Changed = {});

// Line with field Index replaced by Text, every other field as written;
// Line itself when it has too few fields.
QString WithFieldText(const QString& Line, int Index, QStringView Text);

// Case-insensitive by code point, ties broken case-sensitively; no locale.
bool LogLineLess(const QString& a, const QString& b);
bool LogLineLessView(QStringView a, QStringView b);

// An export's result text for what it left out or cut: a count, then at
// most the first twenty items, one a line.
QString ExportProblemText(const QString& What, const QStringList& Items);

// Checks that a line has 36 fields and dates and times the reader takes;
// false with the reason otherwise.
bool CheckQSOLine(QStringView Line, QString* Why);
