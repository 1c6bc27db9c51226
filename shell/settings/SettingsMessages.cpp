/*
 * Moves message texts between the message module and line edits: nine captioned function-key
 * memories for one mode type, and CW messages 10 and 11 on a page of their own. The shared
 * nine-row base builds the grid and does both transfers, while the CW and RTTY pages hand it just
 * a title, a mode type and a name prefix. Fill reads from M.Messages, which must be set, and Apply
 * writes the texts back, changed or not. No page here overrides Validate, so limits are kept while
 * typing, by validators and a maximum length.
 */
#include "shell/settings/SettingsMessages.h"

#include "accessories/DataModuleMessages.h"

#include <QGridLayout>
#include <QLineEdit>

TSettingsNineMessagesFrame::TSettingsNineMessagesFrame(const QString& Title, TModeType Type, const QString& Prefix,
                                                       QWidget* parent)
    : TSettingsPage(Title, parent), FType(Type)
{
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Caption")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Message")), 0, 2);
    for (int n = 1; n <= 9; ++n) {
        // The text given here is provisional; Fill replaces it with the caption from the message
        // module.
        auto* cap = new QLineEdit(QStringLiteral("Msg %1").arg(n));
        cap->setObjectName(QStringLiteral("%1CapEdit%2").arg(Prefix).arg(n));
        cap->setMaxLength(14);
        cap->setMaximumWidth(120);
        // As on the button: a hint, not a text to delete first.
        cap->setPlaceholderText(TDMMessages::kEmptyCaption);
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("%1Edit%2").arg(Prefix).arg(n));
        // The edit owns its validator. Text is turned to upper case and cut at the limit rather
        // than refused.
        edit->setValidator(settings::MaxLengthValidator(edit, 32767, true));
        // Keys count from 1 and the arrays from 0: F1 sits at index 0, but in grid row 1, because
        // row 0 holds the headings.
        FCaps[n - 1] = cap;
        FEdits[n - 1] = edit;
        // The edit is the label's buddy, so Alt with the digit moves the focus to that message.
        grid->addWidget(settings::Caption(QStringLiteral("F&%1").arg(n), edit), n, 0);
        grid->addWidget(cap, n, 1);
        grid->addWidget(edit, n, 2);
    }
    grid->setColumnStretch(2, 1);
    Body()->addLayout(grid);
    Body()->addWidget(settings::Note(
        QStringLiteral("Hint: you can change the messages any time by using the shortcuts Shift+F1 to Shift+F9")));
}

void TSettingsNineMessagesFrame::Fill(const TSettingsModules& M)
{
    for (int n = 1; n <= 9; ++n) {
        CapEdit(n)->setText(M.Messages->GetTypedCaption(FType, n));
        Edit(n)->setText(M.Messages->GetMessage(FType, n));
    }
}

// An emptied caption or message is passed on as an empty string; there is no fallback to the
// former text.
void TSettingsNineMessagesFrame::Apply(const TSettingsModules& M)
{
    for (int n = 1; n <= 9; ++n) {
        M.Messages->SetMessageCaption(FType, n, CapEdit(n)->text());
        M.Messages->SetMessage(FType, n, Edit(n)->text());
    }
}

TSettingsCWMessagesFrame::TSettingsCWMessagesFrame(QWidget* parent)
    : TSettingsNineMessagesFrame(QStringLiteral("CW Messages I"), TModeType::mtCW, QStringLiteral("CW"), parent)
{
}

TSettingsFSKMessagesFrame::TSettingsFSKMessagesFrame(QWidget* parent)
    : TSettingsNineMessagesFrame(QStringLiteral("RTTY Messages"), TModeType::mtDigital, QStringLiteral("FSK"), parent)
{
}

TSettingsCWMessages2Frame::TSettingsCWMessages2Frame(QWidget* parent)
    : TSettingsPage(QStringLiteral("CW Messages II"), parent)
{
    CWEdit10 = new QLineEdit;
    CWEdit11 = new QLineEdit;
    // Each edit needs a validator of its own, as it becomes that validator's parent.
    for (QLineEdit* e : {CWEdit10, CWEdit11})
        e->setValidator(settings::MaxLengthValidator(e, 80, true));
    Body()->addWidget(settings::Caption(QStringLiteral("Exchange after hitting INSERT key"), CWEdit10));
    Body()->addWidget(CWEdit10);
    Body()->addWidget(settings::Caption(QStringLiteral("Exchange after logging a QSO using the ADD (+) key"), CWEdit11));
    Body()->addWidget(CWEdit11);
    Body()->addWidget(settings::Note(QStringLiteral(
        "<MYCALL> your call, <MYGRID> your locator, <MYGRID4> its first four characters, <CALL> the call in the "
        "log entry, <NAME> the name, <RST> the report sent, <RSTN> the report with N for 9, <STX> the serial "
        "number sent, <STXN> the serial number with N for 9 and T for 0.")));
}

// Numbers 10 and 11 continue the CW numbers 1 to 9 of the nine-row page, so the two pages share
// one mode type without editing the same entry.
void TSettingsCWMessages2Frame::Fill(const TSettingsModules& M)
{
    CWEdit10->setText(M.Messages->GetMessage(TModeType::mtCW, 10));
    CWEdit11->setText(M.Messages->GetMessage(TModeType::mtCW, 11));
}

void TSettingsCWMessages2Frame::Apply(const TSettingsModules& M)
{
    M.Messages->SetMessage(TModeType::mtCW, 10, CWEdit10->text());
    M.Messages->SetMessage(TModeType::mtCW, 11, CWEdit11->text());
}
