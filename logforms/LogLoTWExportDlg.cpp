/*
 * Exports QSOs to an ADIF file for LoTW and shows the progress texts of the signing and upload.
 * SetLogInterface must come first: it hooks the text callback and fills in the call, station
 * locations and proposed date. ExportButtonClick passes the choices to the LoTW interface and
 * starts the export; DoLoTWExport then adds each text to the memo and watches for the final one.
 * FBusy marks the wait, which ends in EndWait or, on closing, in Unbind.
 */
#include "logforms/LogLoTWExportDlg.h"

#include "logforms/ExportDateField.h"
#include "logbook/LogInterface.h"
#include "platform/core/BusyCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {
// The marker that DoLoTWExport looks for to recognise the final text. The match is case-sensitive,
// so a change in the wording of that text would leave the dialog waiting.
const QString kProcessing = QStringLiteral("TQSL processing");
}

TLogLoTWExportDlg::TLogLoTWExportDlg(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("LogLoTWExportDlg"));
    setWindowTitle(QStringLiteral("LoTW ADIF Export and Upload"));
    setFixedSize(kWidth, kHeight);
    auto* grid = new QGridLayout(this);

    TQSLGroupBox = new QGroupBox(QStringLiteral(" TQSL File Signing and LoTW Logbook Upload "), this);
    auto* group = new QGridLayout(TQSLGroupBox);
    CallsignEdit = new QLineEdit(TQSLGroupBox);
    CallsignEdit->setObjectName(QStringLiteral("CallsignEdit"));
    CallsignEdit->setEnabled(false);
    MyStationLocationsCB = new QComboBox(TQSLGroupBox);
    MyStationLocationsCB->setObjectName(QStringLiteral("MyStationLocationsCB"));
    ADIFDeleteCheckBox = new QCheckBox(QStringLiteral("Delete ADIF File after successful Web Upload"), TQSLGroupBox);
    group->addWidget(CallsignEdit, 0, 0);
    group->addWidget(new QLabel(QStringLiteral("Select your Station Location"), TQSLGroupBox), 0, 1);
    group->addWidget(MyStationLocationsCB, 1, 0, 1, 2);
    group->addWidget(ADIFDeleteCheckBox, 2, 0, 1, 2);

    const logdialogs::TExportSince since = logdialogs::MakeExportSince(this);
    ExportAllRB = since.AllRB;
    ExportSinceRB = since.SinceRB;
    DateEdit = since.DateEdit;
    ExportButton = new QPushButton(QStringLiteral("&Export"), this);
    OKButton = new QPushButton(QStringLiteral("&Close"), this);
    OKButton->setDefault(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    grid->addWidget(TQSLGroupBox, 0, 0, 1, 3);
    grid->addWidget(ExportAllRB, 1, 0);
    grid->addWidget(ExportSinceRB, 2, 0);
    grid->addWidget(DateEdit, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("yyyy-mm-dd"), this), 2, 2);
    grid->addWidget(Memo1, 3, 0, 1, 3);
    grid->addWidget(ExportButton, 4, 1);
    grid->addWidget(OKButton, 4, 2);
    connect(ExportAllRB, &QRadioButton::toggled, this, [this] { ExportAllRBClick(); });
    connect(ExportSinceRB, &QRadioButton::toggled, this, [this] { ExportAllRBClick(); });
    connect(ExportButton, &QPushButton::clicked, this, [this] { ExportButtonClick(); });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TLogLoTWExportDlg::~TLogLoTWExportDlg() { Unbind(); }

void TLogLoTWExportDlg::SetLogInterface(TLogInterface* Value)
{
    Unbind();
    FLogInterface = Value;
    if (!Value)
        return;
    Value->OnLoTWExport = [guard = QPointer(this)](const QString& Text) {
        if (guard)
            guard->DoLoTWExport(Text);
    };
    logdialogs::ProposeDate(DateEdit, Value->LastLoTWExportDate());
    TLoTWInterface& lotw = Value->LoTWInterface();
    // Disabling the group box disables everything inside it, so without TQSL the location and
    // delete choices are locked whatever their own state.
    TQSLGroupBox->setEnabled(lotw.TQSLInterface().TQSLInstalled());
    CallsignEdit->setText(lotw.MyCall().toUpper());
    MyStationLocationsCB->clear();
    MyStationLocationsCB->addItems(lotw.MyStationLocations());
    // The first location is preselected; with an empty list the index is -1, which
    // ExportButtonClick turns into an empty station location.
    MyStationLocationsCB->setCurrentIndex(MyStationLocationsCB->count() > 0 ? 0 : -1);
    // A single location leaves nothing to choose, so the box is locked on it.
    MyStationLocationsCB->setEnabled(MyStationLocationsCB->count() != 1);
}

void TLogLoTWExportDlg::ExportAllRBClick() { DateEdit->setEnabled(ExportSinceRB->isChecked()); }

void TLogLoTWExportDlg::ExportButtonClick()
{
    // A running wait blocks a second export, also when this is called from code rather than by the
    // button.
    if (!FLogInterface || FBusy)
        return;
    const QString from = logdialogs::ExportFrom(ExportSinceRB, DateEdit);
    if (from.isEmpty()) {
        Memo1->appendPlainText(QStringLiteral("Invalid date"));
        DateEdit->setFocus();
        return;
    }
    // The wait must begin before the export: the final text can arrive inside the call, and a wait
    // begun afterwards would have nothing to end it.
    FBusy = std::make_unique<platform::TBusyCursor>();
    ExportButton->setEnabled(false);
    TLoTWInterface& lotw = FLogInterface->LoTWInterface();
    // The file, location and delete choice are stored on the LoTW interface, not passed as
    // arguments, so they must be set before ADIFExport runs.
    lotw.ADIFFile = FFileName;
    lotw.StationLocation = MyStationLocationsCB->currentIndex() >= 0 ? MyStationLocationsCB->currentText() : QString();
    lotw.ADIFDelete = ADIFDeleteCheckBox->isChecked();
    // A missing TQSL answers at once, inside the export.
    if (!FLogInterface->ADIFExport(FFileName, true, from))
        EndWait();
}

void TLogLoTWExportDlg::DoLoTWExport(const QString& Text)
{
    Memo1->appendPlainText(Text);
    if (Text.contains(kProcessing))
        EndWait();
}

// Can run twice for one export, from the final text and from a refused call; repeating it changes
// nothing. Export is hidden rather than enabled again, which keeps the dialog to one export.
void TLogLoTWExportDlg::EndWait()
{
    OKButton->setFocus();
    ExportButton->hide();
    FBusy.reset();
}

void TLogLoTWExportDlg::done(int Result)
{
    Unbind();
    QDialog::done(Result);
}

// Also drops the wait, so closing during an upload gives the normal cursor back at once.
void TLogLoTWExportDlg::Unbind()
{
    if (FLogInterface)
        FLogInterface->OnLoTWExport = nullptr;
    FLogInterface = nullptr;
    FBusy.reset();
}
