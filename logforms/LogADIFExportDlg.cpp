/*
 * Exports the logbook to an ADIF file, either whole or from a chosen day. The opener sets
 * FFileName and calls SetLogInterface, which hooks the export callback and proposes a date.
 * ExportButtonClick checks the date, locks the inputs and starts the export, and the logbook's
 * texts come back through DoExportEvent. Unbind cuts that link on closing, rebinding and
 * destruction.
 */
#include "logforms/LogADIFExportDlg.h"

#include "logforms/ExportDateField.h"
#include "logbook/LogInterface.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

TLogADIFExportDlg::TLogADIFExportDlg(QWidget* Parent) : QDialog(Parent, Qt::Tool)
{
    setObjectName(QStringLiteral("LogADIFExportDlg"));
    setWindowTitle(QStringLiteral("ADIF Export"));
    setSizeGripEnabled(true);
    auto* grid = new QGridLayout(this);
    const logdialogs::TExportSince since = logdialogs::MakeExportSince(this);
    ExportAllRB = since.AllRB;
    ExportSinceRB = since.SinceRB;
    DateEdit = since.DateEdit;
    ExportButton = new QPushButton(QStringLiteral("&Export"), this);
    OKButton = new QPushButton(QStringLiteral("&Close"), this);
    OKButton->setDefault(true);
    ExportEventLabel = new QLabel(this);
    ExportEventLabel->setObjectName(QStringLiteral("ExportEventLabel"));
    ExportEventLabel->setWordWrap(true);
    grid->addWidget(ExportAllRB, 0, 0, 1, 2);
    grid->addWidget(ExportSinceRB, 1, 0);
    grid->addWidget(DateEdit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("yyyy-mm-dd"), this), 2, 1);
    grid->addWidget(ExportEventLabel, 3, 0, 1, 2);
    grid->addWidget(ExportButton, 4, 0);
    grid->addWidget(OKButton, 4, 1);
    // Switching the choice toggles both radio buttons, so the handler may run twice; it only reads
    // the state of ExportSinceRB, so the last run leaves the date field right.
    connect(ExportAllRB, &QRadioButton::toggled, this, [this] { ExportAllRBClick(); });
    connect(ExportSinceRB, &QRadioButton::toggled, this, [this] { ExportAllRBClick(); });
    connect(ExportButton, &QPushButton::clicked, this, [this] { ExportButtonClick(); });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TLogADIFExportDlg::~TLogADIFExportDlg() { Unbind(); }

void TLogADIFExportDlg::SetLogInterface(TLogInterface* Value)
{
    Unbind();
    FLogInterface = Value;
    if (!Value)
        return;
    // The logbook has a single OnLoTWExport slot, which the plain ADIF export uses as well, so
    // binding here replaces any earlier receiver.
    Value->OnLoTWExport = [guard = QPointer(this)](const QString& Text) {
        if (guard)
            guard->DoExportEvent(Text);
    };
    logdialogs::ProposeDate(DateEdit, Value->LastADIFExportDate());
}

void TLogADIFExportDlg::ExportAllRBClick() { DateEdit->setEnabled(ExportSinceRB->isChecked()); }

void TLogADIFExportDlg::ExportButtonClick()
{
    if (!FLogInterface)
        return;
    // The typed "2024-03-05" becomes "20240305", and the choice of all QSOs gives "19450101". Only
    // a date that is not valid comes back empty, and the inputs then stay open for correction.
    const QString from = logdialogs::ExportFrom(ExportSinceRB, DateEdit);
    if (from.isEmpty()) {
        ExportEventLabel->setText(QStringLiteral("Invalid date"));
        DateEdit->setFocus();
        return;
    }
    // Shown before the export starts, so a result that arrives inside the call is not overwritten.
    ExportEventLabel->setText(QStringLiteral("exporting..."));
    for (QWidget* w : {static_cast<QWidget*>(DateEdit), static_cast<QWidget*>(ExportAllRB),
                       static_cast<QWidget*>(ExportSinceRB), static_cast<QWidget*>(ExportButton)})
        w->setEnabled(false);
    FLogInterface->ADIFExport(FFileName, false, from);
}

void TLogADIFExportDlg::DoExportEvent(const QString& Text)
{
    ExportEventLabel->setText(Text);
    // A long result (it names the file) wraps: the dialog grows to hold it
    // rather than draw it over the buttons.
    ExportEventLabel->setMinimumHeight(ExportEventLabel->heightForWidth(ExportEventLabel->width()));
    // The larger of the present and the needed height is taken, so a short text never shrinks a
    // dialog the operator has enlarged.
    resize(width(), std::max(height(), sizeHint().height()));
    OKButton->setFocus();
}

void TLogADIFExportDlg::done(int Result)
{
    Unbind();
    QDialog::done(Result);
}

void TLogADIFExportDlg::Unbind()
{
    if (FLogInterface)
        FLogInterface->OnLoTWExport = nullptr;
    FLogInterface = nullptr;
}
