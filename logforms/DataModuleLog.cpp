/*
 * Holds the menu actions of the logbook together with the settings behind them. CreateActions
 * builds the items, IniRead and IniWrite carry the settings between the ini file and
 * FLogInterface, and the Execute handlers change an item and its setting together. The toggle
 * handlers flip their item themselves, so calling one from code has the effect of a click. Open
 * runs once the settings are read and gives a first start its logbook file. An upload stopped at
 * exit leaves a text that IniWrite stores and a later start shows once.
 */
#include "logforms/DataModuleLog.h"

#include "core/modules/DataModuleIni.h"
#include "logforms/CabrilloExportForm.h"
#include "platform/core/IniFile.h"
#include "platform/core/SpecialFolders.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QObject>

#include <utility>

namespace {

const QString kLog = QStringLiteral("Log");
const QString kLoTW = QStringLiteral("LoTW");
const QString kCabrillo = QStringLiteral("Cabrillo");
const QString kCabrilloAddress = QStringLiteral("CabrilloAddress");
// Address0 to Address3 are the keys IniRead looks for.
constexpr int kAddressLinesRead = 4;

QString DocumentsFolder() { return platform::SpecialFolderPath(platform::SpecialFolder::Documents); }

// Used for the log folder, which therefore has a value after IniRead even when the ini file names
// none, as long as the system gives a Documents folder.
QString OrDocuments(const QString& Folder) { return Folder.isEmpty() ? DocumentsFolder() : Folder; }

// setChecked does not send "triggered", so flipping an item from code does not run its handler
// again.
void Invert(QAction* a) { a->setChecked(!a->isChecked()); }

} // namespace

// FActionOwner is the parent of the actions and the context of their connections, so deleting it
// deletes the actions and ends the connections. It must exist before CreateActions runs.
TDMLog::TDMLog() : FActionOwner(std::make_unique<QObject>())
{
    CreateActions();
    // Matches the Regular item, which CreateActions has just checked.
    FLogInterface.SetLoggingMode(TLoggingMode::lmRegular);
}

TDMLog::~TDMLog() = default;

void TDMLog::CreateActions()
{
    QObject* owner = FActionOwner.get();
    // The object name is the same text as the member name, so an action can be looked up by it.
    auto make = [owner](const char* name, const QString& caption) {
        auto* a = new QAction(caption, owner);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    // Qt inverts a checkable action before "triggered"; the handlers invert
    // it themselves, so the operator's click is undone first.
    auto toggle = [&](const char* name, const QString& caption, void (TDMLog::*handler)()) {
        QAction* a = make(name, caption);
        a->setCheckable(true);
        // The action and the handler are captured by value, because the lambda runs long after
        // CreateActions has returned. Example for an unchecked item: Qt checks it, Invert unchecks
        // it, and the handler checks it again and stores that state.
        QObject::connect(a, &QAction::triggered, owner, [this, a, handler] {
            Invert(a);
            (this->*handler)();
        });
        return a;
    };
    // The logging panel gives these their handlers; the tag tells its two
    // exports apart.
    auto panel = [&](const char* name, const QString& caption, int tag = 0) {
        QAction* a = make(name, caption);
        // An action without a tag keeps an invalid data() value, which reads as 0 when taken as a
        // number.
        if (tag)
            a->setData(tag);
        return a;
    };

    NewLogAction = panel("NewLogAction", QStringLiteral("&New Log..."));
    OpenLogAction = panel("OpenLogAction", QStringLiteral("&Open Log..."));
    RegularLoggingAction =
        toggle("RegularLoggingAction", QStringLiteral("&Regular Logging Mode"), &TDMLog::RegularLoggingActionExecute);
    RegularLoggingAction->setChecked(true);
    ContestLoggingAction =
        toggle("ContestLoggingAction", QStringLiteral("&Contest Logging Mode"), &TDMLog::ContestLoggingActionExecute);
    IncrementSerialNumbersTXAction = toggle("IncrementSerialNumbersTXAction", QStringLiteral("Consecutive Serial Numbers &TX"),
                                            &TDMLog::IncrementSerialNumbersTXActionExecute);
    NumbersOnlySerialTXAction = toggle("NumbersOnlySerialTXAction", QStringLiteral("Numbers only in Ser &TX field"),
                                       &TDMLog::NumbersOnlySerialTXActionExecute);
    NumbersOnlySerialRXAction = toggle("NumbersOnlySerialRXAction", QStringLiteral("Numbers only in Ser &RX field"),
                                       &TDMLog::NumbersOnlySerialRXActionExecute);
    ContestSetCQZoneAction =
        toggle("ContestSetCQZoneAction", QStringLiteral("Set CQ Zone"), &TDMLog::ContestSetCQZoneActionExecute);
    ContestSetUSStateAction =
        toggle("ContestSetUSStateAction", QStringLiteral("Set US State"), &TDMLog::ContestSetUSStateActionExecute);
    // These belong to contest logging and the start is in regular mode; IniRead and
    // UpdateContestActions enable them when a contest is on.
    for (QAction* a : {IncrementSerialNumbersTXAction, NumbersOnlySerialTXAction, NumbersOnlySerialRXAction,
                       ContestSetCQZoneAction, ContestSetUSStateAction})
        a->setEnabled(false);
    ContestSetUSStateAction->setVisible(false);
    ShowGridLocatorAction = toggle("ShowGridLocatorAction", QStringLiteral("&Show Grid Locator Field"),
                                   &TDMLog::ShowGridLocatorActionExecute);
    ShowGridLocatorAction->setChecked(true);
    ShowUSStateAction =
        toggle("ShowUSStateAction", QStringLiteral("Show US State Field"), &TDMLog::ShowUSStateActionExecute);
    ShowUSStateAction->setVisible(false);
    LogQSOAction = panel("LogQSOAction", QStringLiteral("Log QSO"));
    ClearLogFilterAction = make("ClearLogFilterAction", QStringLiteral("Clear Log &Filter"));
    ClearLogFilterAction->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F11));
    // Not checkable, so it is connected directly and needs no undoing of the click.
    QObject::connect(ClearLogFilterAction, &QAction::triggered, owner, [this] { ClearLogFilterActionExecute(); });
    ImportADIFAction = panel("ImportADIFAction", QStringLiteral("&Import ADIF Log..."), kTagImportADIF);
    ExportADIFAction = panel("ExportADIFAction", QStringLiteral("&Export Log to ADIF..."), kTagExportADIF);
    ExportLoTWAction = panel("ExportLoTWAction", QStringLiteral("LoTW Export and Upload..."), kTagExportLoTW);
    ExportCabrilloAction = make("ExportCabrilloAction", QStringLiteral("Export &Cabrillo..."));
    QObject::connect(ExportCabrilloAction, &QAction::triggered, owner, [this] { ExportCabrilloActionExecute(); });
}

// A new action has to be added here as well as in CreateActions, or callers that go through this
// list will miss it.
QList<QAction*> TDMLog::Actions() const
{
    return {NewLogAction,          OpenLogAction,           RegularLoggingAction,      ContestLoggingAction,
            IncrementSerialNumbersTXAction, NumbersOnlySerialTXAction, NumbersOnlySerialRXAction,
            ContestSetCQZoneAction, ContestSetUSStateAction, ShowGridLocatorAction,     ShowUSStateAction,
            LogQSOAction,          ClearLogFilterAction,    ImportADIFAction,          ExportADIFAction,
            ExportLoTWAction,      ExportCabrilloAction};
}

// Both the name and the password are needed; one without the other counts as not set.
bool TDMLog::LoTWLoginSet()
{
    const TLoTWInterface& lotw = FLogInterface.LoTWInterface();
    return !lotw.LoTWUsername.isEmpty() && !lotw.LoTWPassword.isEmpty();
}

void TDMLog::StopUploadAtExit()
{
    TLoTWInterface& lotw = FLogInterface.LoTWInterface();
    // With no upload running, a text still waiting from an earlier exit is left untouched.
    if (!lotw.Running())
        return;
    // File and count are read while the upload still runs, before Stop ends it. The text has to be
    // in FUploadStoppedAtExit before IniWrite is called, or the next start has nothing to tell.
    const QString file = lotw.UploadingFile();
    const int qsos = lotw.UploadingQSOs();
    lotw.Stop();
    FUploadStoppedAtExit = QStringLiteral("LoTW: the last exit stopped TQSL while it uploaded %1; %2 %3 marked as "
                                          "not sent")
                               .arg(file, QSOCount(qsos), qsos == 1 ? QStringLiteral("stays") : QStringLiteral("stay"));
}

void TDMLog::TellUploadStoppedAtExit()
{
    if (FUploadStoppedAtExit.isEmpty())
        return;
    // exchange hands over the text and empties the member in one step, so the message appears once
    // and the next IniWrite deletes its key. The two shorter texts go along as alternatives.
    FLogInterface.ShowStatus(std::exchange(FUploadStoppedAtExit, {}),
                             {QStringLiteral("LoTW: upload stopped at last exit, see hint"),
                              QStringLiteral("LoTW: upload stopped at last exit")});
}

bool TDMLog::Contest() const { return FLogInterface.LoggingMode() == TLoggingMode::lmContest; }

// --------------------------------------------------------------------------
// Settings

void TDMLog::IniRead()
{
    // The order of the steps matters: the log folder comes first because later paths fall back to
    // it, and the logging mode comes before the items that depend on it.
    const platform::TMemIniFile& ini = DMIni().Ini();
    TLogInterface& log = FLogInterface;
    TContest& contest = log.Contest;

    // 1.
    log.LogFolder = OrDocuments(ini.ReadString(kLog, QStringLiteral("LogFolder"), QString()));
    log.LogFileName = ini.ReadString(kLog, QStringLiteral("LogFileName"), QString());

    // 2.
    const bool contestMode = ini.ReadInteger(kLog, QStringLiteral("LoggingMode"), 0) == 1;
    // The mode is set in the log and on both items directly. Running the handlers here would flip
    // the items instead of setting them.
    log.SetLoggingMode(contestMode ? TLoggingMode::lmContest : TLoggingMode::lmRegular);
    RegularLoggingAction->setChecked(!contestMode);
    ContestLoggingAction->setChecked(contestMode);

    // 3.
    contest.SetNumbersOnlySerialRX(ini.ReadBool(kLog, QStringLiteral("NumbersOnlySerialRX"), false));
    contest.SetNumbersOnlySerialTX(ini.ReadBool(kLog, QStringLiteral("NumbersOnlySerialTX"), false));
    // Set after NumbersOnlySerialTX, because consecutive numbers switch numbers-only on. With
    // "false" stored for numbers-only and "true" for consecutive numbers, numbers-only ends up on;
    // the other order would switch it off again.
    contest.SetIncrementSerialNumbersTX(ini.ReadBool(kLog, QStringLiteral("IncrementSerialNumbers"), false));

    // 4.
    IncrementSerialNumbersTXAction->setChecked(contest.IncrementSerialNumbersTX());
    IncrementSerialNumbersTXAction->setEnabled(contestMode);
    NumbersOnlySerialRXAction->setChecked(contest.NumbersOnlySerialRX());
    NumbersOnlySerialRXAction->setEnabled(contestMode);
    // Read back from the contest and not from the ini file, so the item shows numbers-only as on
    // when consecutive numbers forced it.
    NumbersOnlySerialTXAction->setChecked(contest.NumbersOnlySerialTX());
    // Consecutive numbers need numbers-only, so the operator cannot change it while they are on:
    // contest mode with consecutive numbers gives a checked but grey item.
    NumbersOnlySerialTXAction->setEnabled(contestMode && !IncrementSerialNumbersTXAction->isChecked());

    // 5.
    contest.SetCQZone = ini.ReadBool(kLog, QStringLiteral("ContestCQZone"), false);
    ContestSetCQZoneAction->setChecked(contest.SetCQZone);
    ContestSetCQZoneAction->setEnabled(contestMode);
    contest.SetUSState = ini.ReadBool(kLog, QStringLiteral("ContestUSState"), false);
    ContestSetUSStateAction->setChecked(contest.SetUSState);
    ContestSetUSStateAction->setEnabled(contestMode);
    // Outside a contest this item is hidden as well as disabled, while the CQ zone item stays
    // visible and grey.
    ContestSetUSStateAction->setVisible(contestMode);

    // 6.
    contest.NextSerialNumber = uint32_t(std::max(0, ini.ReadInteger(kLog, QStringLiteral("NextSerialNumber"), 1)));
    contest.SetLastSerialNumber(ini.ReadString(kLog, QStringLiteral("LastSerialNumber"), QString()));

    // 7.
    log.SetShowGridLocator(ini.ReadBool(kLog, QStringLiteral("ShowGridLocator"), true));
    // The item takes its state from the log after the setter has run, so the two agree.
    ShowGridLocatorAction->setChecked(log.ShowGridLocator());
    log.SetShowUSState(ini.ReadBool(kLog, QStringLiteral("ShowUSState"), false));
    ShowUSStateAction->setChecked(log.ShowUSState());
    ShowUSStateAction->setEnabled(contestMode);
    ShowUSStateAction->setVisible(contestMode);

    // 8.
    log.LastADIFExport = ini.ReadString(kLog, QStringLiteral("LastADIFExport"), QString());
    log.LastLoTWExport = ini.ReadString(kLog, QStringLiteral("LastLoTWExport"), QString());
    log.LastImportFolder = ini.ReadString(kLog, QStringLiteral("LastImportFolder"), QString());
    log.LastExportFolder = ini.ReadString(kLog, QStringLiteral("LastExportFolder"), QString());
    log.LastLoTWExportFolder = ini.ReadString(kLog, QStringLiteral("LastLoTWExportFolder"), QString());
    // Without a folder of its own, the LoTW export starts from the general export folder. This has
    // to come before the report path below, which falls back to the result.
    if (log.LastLoTWExportFolder.isEmpty())
        log.LastLoTWExportFolder = log.LastExportFolder;
    log.SearchLogBandAndMode = ini.ReadBool(kLog, QStringLiteral("SearchBandAndMode"), true);

    // 9.
    ReadQRZSettings(FQRZInterface, ini);
    TLoTWInterface& lotw = log.LoTWInterface();
    // The path is kept in this member as well as handed to the LoTW part; IniWrite stores the
    // member.
    TQSLPath = ini.ReadString(kLoTW, QStringLiteral("TQSLPath"), QString());
    lotw.SetTQSLPath(TQSLPath);
    lotw.LoTWUsername = ini.ReadString(kLoTW, QStringLiteral("LoTWUsername"), QString());
    lotw.LoTWPassword = ini.ReadString(kLoTW, QStringLiteral("LoTWPassword"), QString());
    lotw.LoTWReportPath = ini.ReadString(kLoTW, QStringLiteral("LoTWReportPath"), QString());
    // The report path tries three places in turn: its own setting, the last LoTW export folder,
    // then the log folder. If the first two are empty but LastExportFolder is set, the step above
    // has already filled the second, so that folder is used.
    if (lotw.LoTWReportPath.isEmpty())
        lotw.LoTWReportPath = log.LastLoTWExportFolder;
    if (lotw.LoTWReportPath.isEmpty())
        lotw.LoTWReportPath = log.LogFolder;
    // A date that does not read leaves no start date (the whole report).
    if (!lotw.SetLoTWLastQSLAsString(ini.ReadString(kLoTW, QStringLiteral("LoTWLastQSL"), QString())))
        lotw.SetLoTWLastQSLAsString(QString());
    lotw.LoTWReportHost = ini.ReadString(kLoTW, QStringLiteral("LoTWReportHost"), kDefaultLoTWReportHost);
    // Just loaded here; TellUploadStoppedAtExit shows it later.
    FUploadStoppedAtExit = ini.ReadString(kLoTW, QStringLiteral("UploadStoppedAtExit"), QString());

    // 10.
    TCabrilloHeader& h = log.CabrilloHeader;
    auto cab = [&ini](const char* key) { return ini.ReadString(kCabrillo, QLatin1String(key), QString()); };
    h.Contest = cab("Contest");
    h.Callsign = cab("Callsign");
    h.CategoryOperator = cab("CategoryOperator");
    h.CategoryTransmitter = cab("CategoryTransmitter");
    h.CategoryAssisted = cab("CategoryAssisted");
    h.CategoryBand = cab("CategoryBand");
    h.CategoryPower = cab("CategoryPower");
    h.CategoryMode = cab("CategoryMode");
    h.CategoryStation = cab("CategoryStation");
    h.Club = cab("Club");
    h.Filepath = cab("Filepath");
    // An export that has not yet been given a folder starts in the log folder.
    if (h.Filepath.isEmpty())
        h.Filepath = log.LogFolder;
    h.Name = cab("Name");
    QStringList address;
    // Empty or absent lines are skipped, so gaps close: Address0 and Address2 alone give two
    // lines, and the next IniWrite stores them as Address0 and Address1.
    for (int i = 0; i < kAddressLinesRead; ++i) {
        const QString line = ini.ReadString(kCabrilloAddress, QStringLiteral("Address%1").arg(i), QString());
        if (!line.isEmpty())
            address << line;
    }
    h.Address = address;
}

void TDMLog::IniWrite()
{
    // Mirrors IniRead key by key. A setting added to one has to be added to the other with the
    // same section and key, or it is lost between runs.
    platform::TMemIniFile& ini = DMIni().Ini();
    TLogInterface& log = FLogInterface;
    const TContest& contest = log.Contest;

    ini.WriteString(kLog, QStringLiteral("LogFolder"), log.LogFolder);
    ini.WriteString(kLog, QStringLiteral("LogFileName"), log.LogFileName);
    // IniRead takes exactly 1 as contest mode; another number means regular.
    ini.WriteInteger(kLog, QStringLiteral("LoggingMode"), Contest() ? 1 : 0);
    ini.WriteBool(kLog, QStringLiteral("NumbersOnlySerialRX"), contest.NumbersOnlySerialRX());
    ini.WriteBool(kLog, QStringLiteral("NumbersOnlySerialTX"), contest.NumbersOnlySerialTX());
    ini.WriteBool(kLog, QStringLiteral("IncrementSerialNumbers"), contest.IncrementSerialNumbersTX());
    ini.WriteBool(kLog, QStringLiteral("ContestCQZone"), contest.SetCQZone);
    ini.WriteBool(kLog, QStringLiteral("ContestUSState"), contest.SetUSState);
    // Stored as a signed number. On reading, IniRead raises a negative value to 0 before the cast,
    // so -1 in the file gives 0 and not 4294967295.
    ini.WriteInteger(kLog, QStringLiteral("NextSerialNumber"), int32_t(contest.NextSerialNumber));
    ini.WriteString(kLog, QStringLiteral("LastSerialNumber"), contest.LastSerialNumber());
    ini.WriteBool(kLog, QStringLiteral("ShowGridLocator"), log.ShowGridLocator());
    ini.WriteBool(kLog, QStringLiteral("ShowUSState"), log.ShowUSState());
    ini.WriteString(kLog, QStringLiteral("LastADIFExport"), log.LastADIFExport);
    ini.WriteString(kLog, QStringLiteral("LastLoTWExport"), log.LastLoTWExport);
    ini.WriteString(kLog, QStringLiteral("LastImportFolder"), log.LastImportFolder);
    ini.WriteString(kLog, QStringLiteral("LastExportFolder"), log.LastExportFolder);
    ini.WriteString(kLog, QStringLiteral("LastLoTWExportFolder"), log.LastLoTWExportFolder);
    ini.WriteBool(kLog, QStringLiteral("SearchBandAndMode"), log.SearchLogBandAndMode);

    WriteQRZSettings(FQRZInterface, ini);
    TLoTWInterface& lotw = log.LoTWInterface();
    ini.WriteString(kLoTW, QStringLiteral("LoTWUsername"), lotw.LoTWUsername);
    ini.WriteString(kLoTW, QStringLiteral("LoTWPassword"), lotw.LoTWPassword);
    ini.WriteString(kLoTW, QStringLiteral("LoTWReportPath"), lotw.LoTWReportPath);
    ini.WriteString(kLoTW, QStringLiteral("LoTWLastQSL"), lotw.LoTWLastQSLAsString());
    // Taken from the member and not from the LoTW part, so a change of the path has to reach both
    // places.
    ini.WriteString(kLoTW, QStringLiteral("TQSLPath"), TQSLPath);
    ini.WriteString(kLoTW, QStringLiteral("LoTWReportHost"), lotw.LoTWReportHost);
    // An empty text removes the key, so a message already shown does not come back at the next
    // start.
    if (FUploadStoppedAtExit.isEmpty())
        ini.DeleteKey(kLoTW, QStringLiteral("UploadStoppedAtExit"));
    else
        ini.WriteString(kLoTW, QStringLiteral("UploadStoppedAtExit"), FUploadStoppedAtExit);

    const TCabrilloHeader& h = log.CabrilloHeader;
    auto cab = [&ini](const char* key, const QString& value) { ini.WriteString(kCabrillo, QLatin1String(key), value); };
    cab("Contest", h.Contest);
    cab("Callsign", h.Callsign);
    cab("CategoryOperator", h.CategoryOperator);
    cab("CategoryTransmitter", h.CategoryTransmitter);
    cab("CategoryAssisted", h.CategoryAssisted);
    cab("CategoryBand", h.CategoryBand);
    cab("CategoryPower", h.CategoryPower);
    cab("CategoryMode", h.CategoryMode);
    cab("CategoryStation", h.CategoryStation);
    cab("Club", h.Club);
    cab("Filepath", h.Filepath);
    cab("Name", h.Name);
    // The old section goes first. If three lines were stored and the address now has one, Address1
    // and Address2 would otherwise survive and be read back as part of it.
    ini.EraseSection(kCabrilloAddress);
    for (int i = 0; i < h.Address.size(); ++i)
        ini.WriteString(kCabrilloAddress, QStringLiteral("Address%1").arg(i), h.Address.at(i));
}

void TDMLog::Open()
{
    // FDX may be unset; the call then stays what the log already has.
    if (FDX)
        FLogInterface.SetMyCall(FDX->MyCall());
    // With the own call known the logbook can be written: a first start
    // gets its file, new, in the log folder.
    TLogInterface& log = FLogInterface;
    // No file is made without an own call. The caller can run Open again once the call is known.
    if (log.MyCall().isEmpty())
        return;
    QString why;
    // The folder is made even when a logbook name is already set, so that a missing folder is
    // reported here.
    if (!MakeLogFolder(log, &why)) {
        log.ShowStatus(why);
        return;
    }
    // A name from the settings is kept as it is; this method makes no file for it.
    if (!log.LogFileName.isEmpty())
        return;
    log.LogFileName = kDefaultLogFileName;
    // A file with the default name that already exists is taken over and not made anew; NewLogFile
    // is reached when there is none.
    if (!QFileInfo::exists(log.FullLogFileName()) && !log.NewLogFile())
        log.ShowStatus(QStringLiteral("Logbook %1 cannot be made in %2").arg(log.LogFileName, log.LogFolder));
}

bool TDMLog::MakeLogFolder(const TLogInterface& Log, QString* Why)
{
    // mkpath makes missing parent folders too and also succeeds when the folder is already there,
    // so repeated calls do no harm. An empty folder name fails before that.
    if (!Log.LogFolder.isEmpty() && QDir().mkpath(Log.LogFolder))
        return true;
    // Callers that do not need the reason pass no pointer.
    if (Why)
        *Why = QStringLiteral("Log folder %1 cannot be made").arg(Log.LogFolder);
    return false;
}

QString TDMLog::DialogFolder(const TLogInterface& Log, const QString& Last)
{
    // The last folder may have been deleted or sit on a drive that is gone, so it is used if it is
    // still a folder.
    if (!Last.isEmpty() && QFileInfo(Last).isDir())
        return Last;
    // The result is not checked: when the log folder cannot be made, its name is returned all the
    // same, and it may be empty or absent.
    MakeLogFolder(Log);
    return Log.LogFolder;
}

// The default name is tried first, then numbers from 2 upwards: with the default name and "_2"
// both taken, the result ends in "_3.log". The name is just looked up, not reserved, so the file
// should be made soon after.
QString TDMLog::FreeLogFileName(const QString& Folder)
{
    const QDir dir(Folder);
    QString name = kDefaultLogFileName;
    const QString stem = QFileInfo(name).completeBaseName();
    for (int n = 2; dir.exists(name); ++n)
        name = QStringLiteral("%1_%2.log").arg(stem).arg(n);
    return name;
}

// --------------------------------------------------------------------------
// Actions

void TDMLog::UpdateContestActions()
{
    // Asks the log and not the menu items, so the mode has to be set in the log before this is
    // called.
    const bool contest = Contest();
    IncrementSerialNumbersTXAction->setEnabled(contest);
    NumbersOnlySerialRXAction->setEnabled(contest);
    ContestSetCQZoneAction->setEnabled(contest);
    // Numbers-only stays grey during consecutive numbers, the same condition as in IniRead and in
    // the handler for consecutive numbers.
    NumbersOnlySerialTXAction->setEnabled(contest && !IncrementSerialNumbersTXAction->isChecked());
    ContestSetUSStateActionExecute();
    ShowUSStateActionExecute();
}

void TDMLog::RegularLoggingActionExecute()
{
    // The two mode items are kept opposite by hand. Choosing the item that is already checked
    // unchecks it and so switches to the other mode.
    Invert(RegularLoggingAction);
    const bool regular = RegularLoggingAction->isChecked();
    ContestLoggingAction->setChecked(!regular);
    if (regular) {
        FLogInterface.SetLoggingMode(TLoggingMode::lmRegular);
        // Each handler flips its item, so it is called just for items that are on; calling it for
        // one that is off would switch it on. Consecutive numbers go first, because that handler
        // refreshes the numbers-only item, and the check for that item further down must see the
        // fresh state.
        if (IncrementSerialNumbersTXAction->isChecked())
            IncrementSerialNumbersTXActionExecute();
        if (NumbersOnlySerialRXAction->isChecked())
            NumbersOnlySerialRXActionExecute();
        if (NumbersOnlySerialTXAction->isChecked())
            NumbersOnlySerialTXActionExecute();
    } else {
        FLogInterface.SetLoggingMode(TLoggingMode::lmContest);
    }
    // Comes last, when the mode and the serial number items have their final state.
    UpdateContestActions();
}

void TDMLog::ContestLoggingActionExecute()
{
    // The mirror of the regular handler: the other item gets the opposite state, and the log
    // follows this one.
    Invert(ContestLoggingAction);
    const bool contest = ContestLoggingAction->isChecked();
    RegularLoggingAction->setChecked(!contest);
    FLogInterface.SetLoggingMode(contest ? TLoggingMode::lmContest : TLoggingMode::lmRegular);
    UpdateContestActions();
}

void TDMLog::IncrementSerialNumbersTXActionExecute()
{
    // The flip comes first because the setting is then taken from the item.
    Invert(IncrementSerialNumbersTXAction);
    FLogInterface.Contest.SetIncrementSerialNumbersTX(IncrementSerialNumbersTXAction->isChecked());
    // Consecutive numbers switch numbers-only on in the logbook; the item shows it.
    NumbersOnlySerialTXAction->setChecked(FLogInterface.Contest.NumbersOnlySerialTX());
    // Uses the contest item and not the log's mode. When regular mode is being chosen, that item
    // is already unchecked by the time this runs, so numbers-only goes grey even though
    // consecutive numbers are now off.
    NumbersOnlySerialTXAction->setEnabled(ContestLoggingAction->isChecked() &&
                                          !IncrementSerialNumbersTXAction->isChecked());
}

void TDMLog::NumbersOnlySerialTXActionExecute()
{
    // Flips and stores without touching the consecutive-numbers item; the menu offers this one
    // while that is off.
    Invert(NumbersOnlySerialTXAction);
    FLogInterface.Contest.SetNumbersOnlySerialTX(NumbersOnlySerialTXAction->isChecked());
}

void TDMLog::NumbersOnlySerialRXActionExecute()
{
    Invert(NumbersOnlySerialRXAction);
    FLogInterface.Contest.SetNumbersOnlySerialRX(NumbersOnlySerialRXAction->isChecked());
}

void TDMLog::ContestSetCQZoneActionExecute()
{
    Invert(ContestSetCQZoneAction);
    FLogInterface.Contest.SetCQZone = ContestSetCQZoneAction->isChecked();
}

// A hidden item cannot be chosen, so it is also disabled outside contests.
void TDMLog::ContestSetUSStateActionExecute()
{
    // Visibility and enabling follow the mode before anything else, so the call outside a contest
    // hides the item and returns with the stored setting unchanged.
    const bool contest = Contest();
    ContestSetUSStateAction->setVisible(contest);
    ContestSetUSStateAction->setEnabled(contest);
    if (!contest)
        return;
    Invert(ContestSetUSStateAction);
    FLogInterface.Contest.SetUSState = ContestSetUSStateAction->isChecked();
}

void TDMLog::ShowGridLocatorActionExecute()
{
    // Unlike the US state field, the grid locator can be switched in both logging modes, so there
    // is no test of the mode.
    Invert(ShowGridLocatorAction);
    FLogInterface.SetShowGridLocator(ShowGridLocatorAction->isChecked());
}

void TDMLog::ShowUSStateActionExecute()
{
    // Works like the handler for setting the US state: outside a contest the item is hidden and
    // the field setting in the log is left alone.
    const bool contest = Contest();
    ShowUSStateAction->setVisible(contest);
    ShowUSStateAction->setEnabled(contest);
    if (!contest)
        return;
    Invert(ShowUSStateAction);
    FLogInterface.SetShowUSState(ShowUSStateAction->isChecked());
}

void TDMLog::ClearLogFilterActionExecute()
{
    // The filter is cleared before the view moves, so the most recent QSOs are picked from the
    // unfiltered log.
    FLogInterface.LogGridHeaderClear();
    FLogInterface.LogShowMostRecent();
}

void TDMLog::ExportCabrilloActionExecute()
{
    TCabrilloHeader& h = FLogInterface.CabrilloHeader;
    // The folder is settled before the file question, which opens in header.Filepath. If the
    // stored folder no longer exists, the log folder replaces it in the header and stays there
    // even when the export is cancelled.
    h.Filepath = DialogFolder(FLogInterface, h.Filepath);
    CabrilloExport(FLogInterface, DialogParent);
}
