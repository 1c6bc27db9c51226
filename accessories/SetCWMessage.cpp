/*
 * Builds the message dialog shared by the CW and RTTY kinds: two edits, a help panel filled from
 * the macro list it is given, and OK and Cancel. The handler on the message edit rewrites the text
 * in capitals as it changes. Nothing is stored here; the buttons only accept or reject, and the
 * caller finds the result in the edits.
 */
#include "accessories/SetCWMessage.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSetMessageDlg::TSetMessageDlg(const TMacroList& Macros, QWidget* parent) : QDialog(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(360);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    form->addRow(QStringLiteral("Message:"), Edit1);
    form->addRow(QStringLiteral("Caption:"), Edit2);
    layout->addLayout(form);
    // Typed or pasted, the message is kept in capitals where the cursor was.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // setText moves the cursor to the end, so its position is taken first and put back. It
        // also raises textChanged again; that nested call finds the text already in capitals and
        // returns, which ends the recursion.
        const int cursor = Edit1->cursorPosition();
        Edit1->setText(upper);
        Edit1->setCursorPosition(cursor);
    });

    auto* help = new QGroupBox(QStringLiteral("Message variables:"), this);
    auto* helpLayout = new QFormLayout(help);
    // A QLabel detects rich text by itself, so an unescaped "<CALL>" could be taken for a tag and
    // vanish from the help.
    for (const auto& [macro, meaning] : Macros)
        helpLayout->addRow(new QLabel(macro.toHtmlEscaped(), help), new QLabel(meaning, help));
    layout->addWidget(help);

    auto* buttons = new QDialogButtonBox(this);
    OKButton = buttons->addButton(QDialogButtonBox::Ok);
    CancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    OKButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// The list only feeds the help panel; adding an entry here explains a macro but does not make it
// expand.
TSetCWMessageDlg::TSetCWMessageDlg(QWidget* parent)
    : TSetMessageDlg({{QStringLiteral("<MYCALL>"), QStringLiteral("my callsign")},
                      {QStringLiteral("<MYGRID>"), QStringLiteral("my grid locator")},
                      {QStringLiteral("<MYGRID4>"), QStringLiteral("my 4 digit grid locator")},
                      {QStringLiteral("<CALL>"), QStringLiteral("the callsign of the current QSO")},
                      {QStringLiteral("<NAME>"), QStringLiteral("the name of the QSO partner")},
                      {QStringLiteral("<RST>"), QStringLiteral("current QSO RST")},
                      {QStringLiteral("<RSTN>"), QStringLiteral("the RST with 9 replaced by N (599 > 5NN)")},
                      {QStringLiteral("<STX>"), QStringLiteral("current QSO serial number")},
                      {QStringLiteral("<STXN>"), QStringLiteral("the serial number with 9 cut to N and 0 to T")}},
                     parent)
{
    setObjectName(QStringLiteral("SetCWMessageDlg"));
}
