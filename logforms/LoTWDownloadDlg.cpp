/*
 * Fetches the LoTW report through the bound logbook, shows the QSOs it holds and has them merged
 * into the log files. SetLogInterface comes first: it hooks the callbacks and collects the log
 * files, and without it both buttons do nothing. A download answers in DoLoTWDownload, which has
 * the report converted; DoLoTWLog reads the converted file into the right-hand grid. Update Logs
 * then hands the report and the collected files to the logbook, whose answers land in DoLogImport.
 * FBusy is the wait that download and update share, and Unbind ends it together with the
 * callbacks.
 */
#include "logforms/LoTWDownloadDlg.h"

#include "logforms/ExportDateField.h"
#include "logbook/LogInterface.h"
#include "platform/core/BusyCursor.h"
#include "platform/core/TextCodec.h"
#include "widgets/RCLabel.h"
#include "widgets/RCPanel.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

namespace {

QTableWidget* MakeGrid(QWidget* parent, const char* name, const QStringList& headings, const QList<int>& widths)
{
    auto* grid = new QTableWidget(1, int(headings.size()), parent);
    grid->setObjectName(QLatin1String(name));
    grid->setHorizontalHeaderLabels(headings);
    grid->verticalHeader()->hide();
    // The style's own minimum section size could keep rows taller than kRowHeight, so it is
    // lowered before the default size is set.
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setDefaultSectionSize(TLoTWDownloadDlg::kRowHeight);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    for (int c = 0; c < widths.size(); ++c)
        grid->setColumnWidth(c, widths.at(c));
    return grid;
}

// The grid owns its items and deletes the one it replaces, so a cell can be written again without
// cleaning up first.
void SetCell(QTableWidget* grid, int row, int column, const QString& text)
{
    grid->setItem(row, column, new QTableWidgetItem(text));
}

} // namespace

// Only builds and wires the widgets, which the dialog owns as their parent. Until SetLogInterface
// binds a logbook there is nothing to download or update.
TLoTWDownloadDlg::TLoTWDownloadDlg(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("LoTWDownloadDlg"));
    setWindowTitle(QStringLiteral("LoTW ADIF/QSL Download"));
    resize(kClientWidth, kClientHeight);
    // The 335 of the design is the frame's height; the client area may not shrink.
    setMinimumSize(kClientWidth, kClientHeight);

    StringGrid1 = MakeGrid(this, "StringGrid1", {QStringLiteral("Log"), QStringLiteral("QSOs"), QStringLiteral("QSLs")},
                           {160, 60, 60});
    StringGrid2 = MakeGrid(this, "StringGrid2",
                           {QStringLiteral("My Call"), QStringLiteral("Call"), QStringLiteral("Date"),
                            QStringLiteral("Band"), QStringLiteral("Mode")},
                           {68, 69, 72, 38, 40});
    DateEdit = logdialogs::MakeDateEdit(this);
    auto* dateLabel = new QLabel(QStringLiteral("D&ate:"), this);
    dateLabel->setBuddy(DateEdit);
    DownloadButton = new QPushButton(QStringLiteral("&Download LoTW Report"), this);
    UpdateButton = new QPushButton(QStringLiteral("Update Logs"), this);
    UpdateButton->setToolTip(QStringLiteral("updates all logs found in your log folder with the LoTW report"));
    UpdateButton->setEnabled(false);
    OKButton = new QPushButton(QStringLiteral("&Close"), this);
    OKButton->setDefault(true);
    RCPanel1 = new widgets::TRCPanel(this);
    RCPanel1->SetBevelOuter(widgets::TBevelCut::bvLowered);
    RCLabel1 = new widgets::TRCLabel(RCPanel1);
    RCLabel1->setObjectName(QStringLiteral("RCLabel1"));
    // A failure's reason may be longer than the dialog is wide.
    RCLabel1->setWordWrap(true);
    auto* status = new QHBoxLayout(RCPanel1);
    status->setContentsMargins(4, 1, 4, 1);
    status->addWidget(RCLabel1);

    // Six columns: the log list spans the first three and the QSL list the last three, of which
    // column 3 takes the extra width.
    auto* grid = new QGridLayout(this);
    grid->addWidget(StringGrid1, 0, 0, 1, 3);
    grid->addWidget(StringGrid2, 0, 3, 1, 3);
    grid->addWidget(dateLabel, 1, 0);
    grid->addWidget(DateEdit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("yyyy-mm-dd"), this), 1, 2);
    auto* explanation = new QLabel(QStringLiteral("Returns QSL records received on or after the specified date"), this);
    explanation->setWordWrap(true);
    grid->addWidget(explanation, 1, 3, 1, 3);
    grid->addWidget(DownloadButton, 2, 0, 1, 2);
    grid->addWidget(UpdateButton, 2, 2);
    grid->addWidget(OKButton, 2, 5);
    grid->addWidget(RCPanel1, 3, 0, 1, 6);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(3, 1);
    // The log list keeps its designed columns; the QSL list takes the rest.
    StringGrid1->setFixedWidth(160 + 60 + 60 + 2 * StringGrid1->frameWidth() + 4);

    connect(DownloadButton, &QPushButton::clicked, this, [this] { DownloadButtonClick(); });
    connect(UpdateButton, &QPushButton::clicked, this, [this] { UpdateButtonClick(); });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TLoTWDownloadDlg::~TLoTWDownloadDlg() { Unbind(); }

// Built anew on each call from the current report folder, so UseReportFolder must run before a
// path is needed for a download or update. Empty without a logbook.
QString TLoTWDownloadDlg::ReportFile() const
{
    return FLogInterface
               ? QDir(FLogInterface->LoTWInterface().LoTWReportPath).filePath(QStringLiteral("lotwreport.adi"))
               : QString();
}

QString TLoTWDownloadDlg::Status() const { return RCLabel1->text(); }

// Drops the previous logbook's callbacks before taking the new one; null just leaves the dialog
// unbound. OnLogImport is not hooked here but in UpdateButtonClick.
void TLoTWDownloadDlg::SetLogInterface(TLogInterface* Value)
{
    Unbind();
    FLogInterface = Value;
    if (!Value)
        return;
    // The logbook may outlive the dialog. The guarded pointer turns null when the dialog is
    // destroyed, so a callback still held elsewhere does nothing.
    const QPointer<TLoTWDownloadDlg> guard(this);
    Value->OnLoTWDownload = [guard](bool Success, int QSOs) {
        if (guard)
            guard->DoLoTWDownload(Success, QSOs);
    };
    Value->OnLoTWLog = [guard](bool Success, int QSOs) {
        if (guard)
            guard->DoLoTWLog(Success, QSOs);
    };
    DateEdit->setText(Value->LoTWInterface().LoTWLastQSLAsString());

    // ".log" exactly: Cabrillo files (".LOG") are no logbooks.
    // The report's own converted file is no logbook either, should the
    // report folder be the log folder.
    const QDir folder(Value->LogFolder);
    // ReportFile reads FLogInterface, which is why that is set above. With "lotwreport.adi" the
    // converted file left out of the list is "lotwreport.log" in the same folder.
    const QFileInfo report(ReportFile());
    const QFileInfo converted(report.dir().filePath(report.completeBaseName() + QStringLiteral(".log")));
    FLogs.clear();
    for (const QString& name : folder.entryList({QStringLiteral("*.log")}, QDir::Files | QDir::CaseSensitive, QDir::Name)) {
        const QString path = folder.filePath(name);
        if (QFileInfo(path) != converted)
            FLogs << path;
    }
    FLogs.sort();
    // One row stays even without logs, so the grid is not bare; its cells then have no items,
    // which DoLogImport allows for.
    StringGrid1->setRowCount(std::max<int>(1, int(FLogs.size())));
    for (int i = 0; i < FLogs.size(); ++i)
        SetCell(StringGrid1, i, 0, QFileInfo(FLogs.at(i)).fileName());
}

void TLoTWDownloadDlg::DownloadButtonClick()
{
    if (!FLogInterface)
        return;
    QString since;
    // An empty field is allowed and passes an empty date on to the logbook. The mask's dashes
    // remain in the text, so the test looks for digits rather than for an empty string.
    if (!logdialogs::DateFieldEmpty(DateEdit)) {
        const QDate date = logdialogs::DateOf(DateEdit);
        if (!date.isValid()) {
            RCLabel1->setText(QStringLiteral("Invalid date"));
            DateEdit->setFocus();
            return;
        }
        since = date.toString(QStringLiteral("yyyy-MM-dd"));
    }
    UseReportFolder();
    // The wait starts before the request, so an answer that arrives inside the call still finds it
    // and ends it.
    FBusy = std::make_unique<platform::TBusyCursor>();
    OKButton->setFocus();
    DownloadButton->setEnabled(false);
    RCLabel1->setText(QStringLiteral("...attempting to download lotwreport.adi"));
    FLogInterface->LoTWDownloadADIFReport(since);
}

// Ends the wait in every case. Download stays disabled after a success and is enabled again only
// after a failure, where the callback is kept for the next try.
void TLoTWDownloadDlg::DoLoTWDownload(bool Success, int QSOs)
{
    FBusy.reset();
    DownloadButton->setEnabled(false);
    TLogInterface* log = FLogInterface;
    if (!log)
        return;
    if (Success) {
        RCLabel1->setText(QStringLiteral("%1 QSLs downloaded from LoTW").arg(QSOs));
        // An empty report is not converted, and Update Logs stays disabled because there is
        // nothing to merge.
        if (QSOs > 0) {
            log->WriteLoTWLog(ReportFile());
            UpdateButton->setEnabled(true);
            UpdateButton->setFocus();
        }
    } else {
        const QString why = log->LoTWInterface().LastDownloadError();
        RCLabel1->setText(why.isEmpty() ? QStringLiteral("Download failed!")
                                        : QStringLiteral("Download failed! %1").arg(why));
        // Mended settings or a network back: the operator may try again.
        DownloadButton->setEnabled(true);
        OKButton->setFocus();
        return;
    }
    log->OnLoTWDownload = nullptr;
}

// Fills the QSL grid from the converted file, not from the count passed in. A failure or an
// unreadable file leaves the grid as it was.
void TLoTWDownloadDlg::DoLoTWLog(bool Success, int)
{
    if (!Success || !FLogInterface)
        return;
    const QFileInfo report(ReportFile());
    QFile file(report.dir().filePath(report.completeBaseName() + QStringLiteral(".log")));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The text ends in a line break, so the split can leave empty entries at the end; they are
    // removed so that they do not become blank rows.
    QStringList lines = platform::DecodeText(file.readAll()).split(QStringLiteral("\r\n"));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() <= 1)
        return;
    StringGrid2->setRowCount(int(lines.size()) - 1);
    TLogRecord record;
    for (int i = 1; i < lines.size(); ++i) {
        // One record serves all lines, so it is cleared first to keep a field of the previous QSO
        // from showing up in the next.
        record.Clear();
        record.ExplodeQSOLine(lines.at(i));
        const int row = i - 1;
        SetCell(StringGrid2, row, 0, record.StationCallsign());
        SetCell(StringGrid2, row, 1, record.Call());
        SetCell(StringGrid2, row, 2, record.QSODate().toString(QStringLiteral("yyyy-MM-dd")));
        SetCell(StringGrid2, row, 3, record.BandAsString());
        SetCell(StringGrid2, row, 4, record.ModeAsString());
    }
    // The designed widths suit a smaller font; no column hides its text.
    for (int c = 0; c < StringGrid2->columnCount(); ++c) {
        // The present width is the lower limit: a column 38 wide whose text needs 50 grows to 50,
        // while one that needs 30 stays at 38.
        const int designed = StringGrid2->columnWidth(c);
        StringGrid2->resizeColumnToContents(c);
        StringGrid2->setColumnWidth(c, std::max(designed, StringGrid2->columnWidth(c)));
    }
}

// A fresh setup has no report folder: the report goes beside the logs.
void TLoTWDownloadDlg::UseReportFolder()
{
    TLoTWInterface& lotw = FLogInterface->LoTWInterface();
    // This changes the logbook's own LoTW setting, so the folder chosen here remains after the
    // dialog closes.
    if (lotw.LoTWReportPath.isEmpty())
        lotw.LoTWReportPath = FLogInterface->LogFolder;
    if (!lotw.LoTWReportPath.isEmpty())
        QDir().mkpath(lotw.LoTWReportPath);
}

// Both buttons are disabled and not enabled again here, so the update runs once. The callback and
// the zeroed counter must be in place before the import starts, as DoLogImport relies on both.
void TLoTWDownloadDlg::UpdateButtonClick()
{
    if (!FLogInterface)
        return;
    UseReportFolder();
    FBusy = std::make_unique<platform::TBusyCursor>();
    OKButton->setFocus();
    DownloadButton->setEnabled(false);
    UpdateButton->setEnabled(false);
    const QPointer<TLoTWDownloadDlg> guard(this);
    FLogInterface->OnLogImport = [guard](const QString& LogFilename, bool Success, int QSOs, int, int Updated, qint64) {
        if (guard)
            guard->DoLogImport(LogFilename, Success, QSOs, Updated);
    };
    FLogsDone = 0;
    RCLabel1->setText(QStringLiteral("...updating logs"));
    // Without log files no answer would come to end the wait, so it is ended here.
    if (FLogs.isEmpty()) {
        RCLabel1->setText(QStringLiteral("Log update finished"));
        FBusy.reset();
        return;
    }
    FLogInterface->ADIFImportLoTW(ReportFile(), FLogs);
}

// Finds the row by file name alone, which is enough because the listed logs come from one folder.
// The success flag is ignored: a failed file counts as done too, or the wait would never end.
void TLoTWDownloadDlg::DoLogImport(const QString& LogFilename, bool, int QSOs, int Updated)
{
    const QString name = QFileInfo(LogFilename).fileName();
    for (int row = 0; row < StringGrid1->rowCount(); ++row) {
        const QTableWidgetItem* item = StringGrid1->item(row, 0);
        if (item && item->text() == name) {
            SetCell(StringGrid1, row, 1, QString::number(QSOs));
            SetCell(StringGrid1, row, 2, QString::number(Updated));
            break;
        }
    }
    // With three logs the third answer ends the wait, whatever order they come in.
    if (++FLogsDone == FLogs.size()) {
        RCLabel1->setText(QStringLiteral("Log update finished"));
        FBusy.reset();
    }
}

// Close, Escape and the window's close button all end here, so the callbacks are gone before the
// dialog hides.
void TLoTWDownloadDlg::done(int Result)
{
    Unbind();
    QDialog::done(Result);
}

// Called on rebinding, closing and destruction. It may run more than once: after the first time
// FLogInterface is null and only the empty wait is reset.
void TLoTWDownloadDlg::Unbind()
{
    if (FLogInterface) {
        FLogInterface->OnLoTWDownload = nullptr;
        FLogInterface->OnLoTWLog = nullptr;
        FLogInterface->OnLogImport = nullptr;
    }
    FLogInterface = nullptr;
    FBusy.reset();
}
