/*
 * Runs one Cabrillo export from the choice of file name to the written log. CabrilloExport asks
 * for the file, then opens the form on it, and Initialize must fill the controls before the form
 * is shown. Preview and Save both go through PrepareCabrillo, which reads the controls through
 * Values and leaves the lines in FQSOList and the troubles in FProblems and FProblemCounts. Save
 * then writes those lines and puts the control values back into the shared CabrilloHeader, so a
 * cancelled form leaves the header as it was when the form opened.
 */
#include "logforms/CabrilloExportForm.h"

#include "logbook/LogInterface.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/TextCodec.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Everything typed becomes capitals.
void Capitals(QLineEdit* edit)
{
    // textEdited comes from typing and not from setText, so the setText below does not call this
    // again, and values set by Initialize keep their case.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        if (text != text.toUpper()) {
            // setText moves the cursor to the end; without putting it back, a letter typed in the
            // middle of a word would throw the operator to the end of the field.
            const int pos = edit->cursorPosition();
            edit->setText(text.toUpper());
            edit->setCursorPosition(pos);
        }
    });
}

// An editable list that suggests the usual values but accepts other text, so callers read
// currentText and not the index.
QComboBox* Choices(const QStringList& items, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    // Must come before lineEdit() is used below, because a combo box that is not editable has no
    // line edit and returns null.
    box->setEditable(true);
    box->addItems(items);
    // Adding items to an empty box selects the first one; -1 leaves the field blank until a header
    // value or the operator fills it.
    box->setCurrentIndex(-1);
    // Enter in the field would otherwise add the typed text to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    Capitals(box->lineEdit());
    return box;
}

} // namespace

// FLogBook is the form's own copy of the log lines, so Preview and Save work on the log as it was
// when the form opened. ALogInterface is held by reference and has to outlive the form.
TCabrilloExportForm::TCabrilloExportForm(TLogInterface& ALogInterface, const QString& AFilename, QWidget* Parent)
    : QDialog(Parent), FLogInterface(ALogInterface), FFilename(AFilename), FLogBook(ALogInterface.LogBook())
{
    setWindowTitle(QStringLiteral("Export Cabrillo"));
    auto* group = new QGroupBox(QStringLiteral(" Cabrillo Header "), this);
    auto* form = new QFormLayout(group);
    ContestComboBox = Choices(cabrillo::kContests, group);
    CallsignEdit = new QLineEdit(group);
    CallsignEdit->setMaxLength(16);
    Capitals(CallsignEdit);
    CategoryOperatorEdit = Choices(cabrillo::kOperators, group);
    CategoryTransmitterComboBox = Choices(cabrillo::kTransmitters, group);
    CategoryAssistedComboBox = Choices(cabrillo::kAssisted, group);
    CategoryBandComboBox = Choices(cabrillo::kBands, group);
    CategoryPowerComboBox = Choices(cabrillo::kPowers, group);
    CategoryModeComboBox = Choices(cabrillo::kModes, group);
    CategoryStationComboBox = Choices(cabrillo::kStations, group);
    ClubEdit = new QLineEdit(group);
    NameEdit = new QLineEdit(group);
    AddressMemo = new QPlainTextEdit(group);
    AddressMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    form->addRow(QStringLiteral("Contest:"), ContestComboBox);
    form->addRow(QStringLiteral("Callsign:"), CallsignEdit);
    form->addRow(QStringLiteral("Operator:"), CategoryOperatorEdit);
    form->addRow(QStringLiteral("Transmitter:"), CategoryTransmitterComboBox);
    form->addRow(QStringLiteral("Assisted:"), CategoryAssistedComboBox);
    form->addRow(QStringLiteral("Band:"), CategoryBandComboBox);
    form->addRow(QStringLiteral("Power:"), CategoryPowerComboBox);
    form->addRow(QStringLiteral("Mode:"), CategoryModeComboBox);
    form->addRow(QStringLiteral("Station:"), CategoryStationComboBox);
    form->addRow(QStringLiteral("Club:"), ClubEdit);
    form->addRow(QStringLiteral("Name:"), NameEdit);
    form->addRow(QStringLiteral("Address:"), AddressMemo);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Wide enough for 84 characters of the fixed-pitch font; the font has to be set first, since
    // the width is measured from it.
    Memo1->setMinimumWidth(QFontMetrics(Memo1->font()).horizontalAdvance(QString(84, u'0')));
    ProblemsMemo = new QPlainTextEdit(this);
    ProblemsMemo->setObjectName(QStringLiteral("ProblemsMemo"));
    ProblemsMemo->setReadOnly(true);
    ProblemsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // At most about six text lines high, so a long list of problems scrolls and does not squeeze
    // the preview.
    ProblemsMemo->setMaximumHeight(QFontMetrics(ProblemsMemo->font()).height() * 6);
    ProblemsMemo->hide();

    CabrilloButton = new QPushButton(QStringLiteral("Preview"), this);
    OKButton = new QPushButton(QStringLiteral("&Save"), this);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    connect(CabrilloButton, &QPushButton::clicked, this, [this] {
        PrepareCabrillo();
        // With the focus on Save, the preview can be confirmed straight from the keyboard.
        OKButton->setFocus();
    });
    // The dialog closes after a successful Save; when the write fails it stays open with the
    // values still in the controls.
    connect(OKButton, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CabrilloButton);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* top = new QHBoxLayout;
    top->addWidget(group);
    auto* preview = new QVBoxLayout;
    preview->addWidget(Memo1, 1);
    preview->addWidget(ProblemsMemo);
    top->addLayout(preview, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

void TCabrilloExportForm::Initialize()
{
    const TCabrilloHeader& h = FLogInterface.CabrilloHeader;
    ContestComboBox->setEditText(h.Contest);
    CallsignEdit->setText(h.Callsign);
    CategoryOperatorEdit->setEditText(h.CategoryOperator);
    CategoryTransmitterComboBox->setEditText(h.CategoryTransmitter);
    CategoryAssistedComboBox->setEditText(h.CategoryAssisted);
    CategoryBandComboBox->setEditText(h.CategoryBand);
    CategoryPowerComboBox->setEditText(h.CategoryPower);
    CategoryModeComboBox->setEditText(h.CategoryMode);
    CategoryStationComboBox->setEditText(h.CategoryStation);
    ClubEdit->setText(h.Club);
    NameEdit->setText(h.Name);
    // Lines are appended to what the memo already holds, so a second call on the same form would
    // show the address twice.
    for (const QString& a : h.Address)
        AddressMemo->appendPlainText(a);
}

TCabrilloHeader TCabrilloExportForm::Values() const
{
    // Starting from the current header keeps the fields that have no control here, such as
    // Filepath.
    TCabrilloHeader h = FLogInterface.CabrilloHeader;
    h.Contest = ContestComboBox->currentText();
    h.Callsign = CallsignEdit->text();
    h.CategoryOperator = CategoryOperatorEdit->currentText();
    h.CategoryTransmitter = CategoryTransmitterComboBox->currentText();
    h.CategoryAssisted = CategoryAssistedComboBox->currentText();
    h.CategoryBand = CategoryBandComboBox->currentText();
    h.CategoryPower = CategoryPowerComboBox->currentText();
    h.CategoryMode = CategoryModeComboBox->currentText();
    h.CategoryStation = CategoryStationComboBox->currentText();
    h.Club = ClubEdit->text();
    h.Name = NameEdit->text();
    // Blank lines are dropped: "Street", an empty line and "Town" give two address lines.
    h.Address = AddressMemo->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    return h;
}

int TCabrilloExportForm::PrepareCabrillo()
{
    int qsos = 0;
    TCabrilloProblems problems;
    TLogRecord record;
    // Rebuilt from the controls on each call, so FQSOList never holds lines from earlier header
    // values once this returns.
    FQSOList = cabrillo::PrepareCabrillo(Values(), FLogBook, record, &qsos, &problems);
    const QString unread = QStringLiteral("logbook line(s) not read and left out");
    const QString cut = QStringLiteral("text(s) too long for their columns");
    QStringList parts, counts;
    if (!problems.Unread.empty()) {
        parts << ExportProblemText(unread, FLogInterface.NameUnreadLines(problems.Unread));
        // Each kind of problem gives a full list in parts and a short count here. With two unread
        // lines and one cut text, FProblemCounts holds both counts in one line, parted by "; ".
        counts << QStringLiteral("%1 %2").arg(problems.Unread.size()).arg(unread);
    }
    if (!problems.Cut.isEmpty()) {
        parts << ExportProblemText(cut, problems.Cut);
        counts << QStringLiteral("%1 %2").arg(problems.Cut.size()).arg(cut);
    }
    FProblems = parts.join(u'\n');
    FProblemCounts = counts.join(QStringLiteral("; "));
    ProblemsMemo->setPlainText(FProblems);
    // Also hides the memo again when a later run finds no problems.
    ProblemsMemo->setVisible(!FProblems.isEmpty());
    Memo1->clear();
    // With no lines there is nothing to preview or save, so both buttons go grey and Cancel is
    // left.
    if (FQSOList.isEmpty()) {
        Memo1->setPlainText(QStringLiteral("No QSOs exported"));
        OKButton->setEnabled(false);
        CabrilloButton->setEnabled(false);
    } else {
        Memo1->setPlainText(FQSOList.join(u'\n'));
    }
    return qsos;
}

bool TCabrilloExportForm::Save()
{
    // Save without a Preview still writes what the controls hold now.
    PrepareCabrillo();
    if (!FQSOList.isEmpty()) {
        // join puts line ends between the lines, so the last line needs its own.
        const QString text = FQSOList.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        QString reason;
        // A failed write returns before the header is touched, so the values stay in the form
        // alone and the operator can try again.
        if (!platform::WriteFileAtomically(FFilename, platform::EncodeWindows1252(text), &reason)) {
            platform::ShowMessage(platform::MsgType::Error,
                                  QStringLiteral("%1 not written: %2").arg(QFileInfo(FFilename).fileName(), reason),
                                  platform::mbOK, this);
            return false;
        }
        // The file is already written at this point; problems are a warning and do not make Save
        // fail. The status gets the counts, the message the full list.
        if (!FProblems.isEmpty()) {
            const QString name = QFileInfo(FFilename).fileName();
            FLogInterface.ShowStatus(QStringLiteral("%1 written: %2").arg(name, FProblemCounts));
            platform::ShowMessage(platform::MsgType::Warning,
                                  QStringLiteral("%1 written, but:\n%2").arg(name, FProblems), platform::mbOK, this);
        }
    }
    const QString folder = FLogInterface.CabrilloHeader.Filepath;
    FLogInterface.CabrilloHeader = Values();
    FLogInterface.CabrilloHeader.Filepath = folder;
    return true;
}

void CabrilloExport(TLogInterface& ALogInterface, QWidget* Parent)
{
    // Checked first, so an empty logbook brings up no file question.
    if (ALogInterface.LogBook().empty()) {
        ALogInterface.ShowStatus(QStringLiteral("No QSOs exported, logbook is empty"));
        return;
    }
    TCabrilloHeader& header = ALogInterface.CabrilloHeader;
    platform::TSaveFileRequest request;
    request.Title = QStringLiteral("Export Cabrillo");
    request.Folder = header.Filepath;
    request.Filter = QStringLiteral("Cabrillo Log Files (*.LOG)");
    request.DefaultSuffix = QStringLiteral("LOG");
    // A name is proposed when no export file is remembered. An empty header call is filled from
    // the own call first, and stays filled even if the operator then cancels.
    if (ALogInterface.CabrilloFile.isEmpty()) {
        if (header.Callsign.isEmpty())
            header.Callsign = ALogInterface.MyCall();
        request.ProposedName = cabrillo::ProposedFileName(header.Callsign);
    }
    const QString chosen = platform::GetSaveFileName(request, Parent);
    if (chosen.isEmpty()) {
        // Forgetting the file makes the next export propose a name again.
        ALogInterface.CabrilloFile.clear();
        return;
    }
    const QFileInfo info(chosen);
    // Whatever suffix was chosen is replaced: "test.v2.txt" has the complete base name "test.v2"
    // and becomes "test.v2.LOG".
    ALogInterface.CabrilloFile = info.dir().filePath(info.completeBaseName() + QStringLiteral(".LOG"));
    TCabrilloExportForm form(ALogInterface, ALogInterface.CabrilloFile, Parent);
    form.Initialize();
    // Set after the form is done, because Save puts the old Filepath back into the header; a
    // cancelled form therefore does not move the folder.
    if (platform::RunModal(form) == QDialog::Accepted)
        header.Filepath = QFileInfo(ALogInterface.CabrilloFile).absolutePath();
}
