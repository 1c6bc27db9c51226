/*
 * Lets the user export the log as ADIF, either whole or from a chosen date on. SetLogInterface
 * must come first: it hooks the dialog to the log's OnLoTWExport event and proposes a date. A
 * click on Export then turns the choice into a "yyyyMMdd" start date for ADIFExport, and the
 * outcome comes back as text through the event into the label. Closing or destroying the dialog
 * unhooks it again.
 */
#include "logbook/LogADIFExportDlg.h"

#include "logbook/ExportDateField.h"
#include "logbook/LogInterface.h"
#include "platform/core/Clock.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

TLogADIFExportDlg::TLogADIFExportDlg(QWidget* Parent) : QDialog(Parent, Qt::Tool)
{
    setObjectName(QStringLiteral("LogADIFExportDlg"));
    setWindowTitle(QStringLiteral("ADIF Export"));
    setSizeGripEnabled(true);
    auto* grid = new QGridLayout(this);
    ExportAllRB = new QRadioButton(QStringLiteral("export all QSOs"), this);
    ExportAllRB->setChecked(true);
    ExportSinceRB = new QRadioButton(QStringLiteral("or export QSOs since:"), this);
    DateEdit = logdialogs::MakeDateEdit(this);
    DateEdit->setEnabled(false);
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
    // Switching the choice toggles both buttons, so the slot runs twice; it reads the state
    // instead of flipping it, so this does no harm.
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
    // The guard turns null once the dialog is destroyed, so a copy of the handler that outlives it
    // does nothing.
    Value->OnLoTWExport = [guard = QPointer(this)](const QString& Text) {
        if (guard)
            guard->DoExportEvent(Text);
    };
    const QDate last = Value->LastADIFExportDate();
    // Without an earlier export the proposal is 1 January of the current local year.
    logdialogs::ShowDate(DateEdit, last.isValid() ? last : QDate(platform::CurrentLocal().date().year(), 1, 1));
}

void TLogADIFExportDlg::ExportAllRBClick() { DateEdit->setEnabled(ExportSinceRB->isChecked()); }

void TLogADIFExportDlg::ExportButtonClick()
{
    if (!FLogInterface)
        return;
    // Stands for "all": the export takes a start date in either case.
    QString from = QStringLiteral("19450101");
    if (ExportSinceRB->isChecked()) {
        const QDate date = logdialogs::DateOf(DateEdit);
        if (!date.isValid()) {
            ExportEventLabel->setText(QStringLiteral("Invalid date"));
            DateEdit->setFocus();
            return;
        }
        // 2024-03-05 becomes "20240305".
        from = date.toString(QStringLiteral("yyyyMMdd"));
    }
    ExportEventLabel->setText(QStringLiteral("exporting..."));
    // Locked before the call, so that no second click starts another export. The casts give the
    // list one element type.
    for (QWidget* w : {static_cast<QWidget*>(DateEdit), static_cast<QWidget*>(ExportAllRB),
                       static_cast<QWidget*>(ExportSinceRB), static_cast<QWidget*>(ExportButton)})
        w->setEnabled(false);
    FLogInterface->ADIFExport(FFileName, false, from);
}

void TLogADIFExportDlg::DoExportEvent(const QString& Text)
{
    ExportEventLabel->setText(Text);
    OKButton->setFocus();
}

// Accept and reject both end here, so every such way out unhooks the event before the dialog
// closes.
void TLogADIFExportDlg::done(int Result)
{
    Unbind();
    QDialog::done(Result);
}

// May run twice, from done and again from the destructor; the second time the pointer is null and
// nothing happens.
void TLogADIFExportDlg::Unbind()
{
    if (FLogInterface)
        FLogInterface->OnLoTWExport = nullptr;
    FLogInterface = nullptr;
}
