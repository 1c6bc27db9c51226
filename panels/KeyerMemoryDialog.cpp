/*
 * Builds the fixed-size box for one keyer text and decides how it is run. The validator turns
 * input into capitals while the line edit limits its length; OK and Cancel end the dialog through
 * accept and reject. RunKeyerMemoryDialog hands the dialog to the installed runner or, when there
 * is none, to exec().
 */
#include "panels/KeyerMemoryDialog.h"

#include "widgets/Colors.h"

#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QValidator>

namespace panels {

namespace {

// Typed or pasted text turns upper case, as the radio's keyer sends it.
class TUpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // Changes the text in place and accepts it whatever it holds; the length limit comes from
        // setMaxLength.
        input = input.toUpper();
        return Acceptable;
    }
};

TKeyerMemoryDialogRunner& Runner()
{
    // Built on first use, so a runner can be installed at any time.
    static TKeyerMemoryDialogRunner runner;
    return runner;
}

constexpr uint32_t kSilver = 0xC0C0C0;
constexpr uint32_t kBlack = 0x000000;

} // namespace

TFTxSetCWMemoryDlg::TFTxSetCWMemoryDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FTxSetCWMemoryDlg"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Set CW Keyer Memory Channel"));
    setFont(widgets::MapFontPixels(QStringLiteral("MS Sans Serif"), 11));
    resize(458, 36);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(6, 8, 323, 21);
    Edit1->setMaxLength(kMaxLength);
    // Edit1 is the validator's parent and deletes it.
    Edit1->setValidator(new TUpperCaseValidator(Edit1));
    QPalette p = Edit1->palette();
    p.setColor(QPalette::Base, widgets::FromBGR(kBlack));
    p.setColor(QPalette::Text, widgets::FromBGR(kSilver));
    Edit1->setPalette(p);

    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(335, 8, 57, 21);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(397, 8, 57, 21);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(Edit1, OKButton);
    setTabOrder(OKButton, CancelButton);
    // Esc rejects through QDialog's own key handling.
}

// The cut comes after toUpper because capitals can be longer: "ß" becomes "SS".
void TFTxSetCWMemoryDlg::SetText(const QString& text) { Edit1->setText(text.toUpper().left(kMaxLength)); }

QString TFTxSetCWMemoryDlg::Text() const { return Edit1->text(); }

void SetKeyerMemoryDialogRunner(TKeyerMemoryDialogRunner runner) { Runner() = std::move(runner); }

int RunKeyerMemoryDialog(TFTxSetCWMemoryDlg& dialog)
{
    // An empty std::function tests false, which selects the real modal loop.
    if (Runner())
        return Runner()(dialog);
    return dialog.exec();
}

} // namespace panels
