/*
 * Edits the names that may use the remote server and the one password they share. The memo is free
 * text; Users turns it into the clean list, and both Validate and Apply go through Users, so what
 * is checked is what gets stored. The change handlers keep the memo in upper case and the password
 * note in step while the user types or Fill runs.
 */
#include "shell/settings/SettingsUsers.h"

#include "remote/DMServer.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

TSettingsUsersFrame::TSettingsUsersFrame(QWidget* parent) : TSettingsPage(QStringLiteral("Remote Users"), parent)
{
    auto* form = new QFormLayout;
    UsersMemo = new QPlainTextEdit;
    UsersMemo->setObjectName(QStringLiteral("UsersMemo"));
    // Tab moves on to the password instead of putting a tab character into the list.
    UsersMemo->setTabChangesFocus(true);
    // Typed and pasted names become upper case as they arrive.
    connect(UsersMemo, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = UsersMemo->toPlainText();
        // setPlainText below emits textChanged again; the nested call finds upper case text and
        // returns here, which ends the recursion.
        if (t == t.toUpper())
            return;
        // Replacing the text sends the cursor back to the start, so its position is saved first.
        // Without this, typing a lower case letter would make the next one land in front.
        const int pos = UsersMemo->textCursor().position();
        UsersMemo->setPlainText(t.toUpper());
        QTextCursor c = UsersMemo->textCursor();
        c.setPosition(pos);
        UsersMemo->setTextCursor(c);
    });
    PasswordEdit = new QLineEdit;
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    PasswordEdit->setEchoMode(QLineEdit::Password);
    PasswordEdit->setMaxLength(16);
    form->addRow(settings::Caption(QStringLiteral("&User names"), UsersMemo), UsersMemo);
    form->addRow(QString(), new QLabel(QStringLiteral("one user name (call sign) per line")));
    form->addRow(settings::Caption(QStringLiteral("&Password"), PasswordEdit), PasswordEdit);
    Body()->addLayout(form);
    NoPasswordNote = settings::Note(QStringLiteral("No server password is set: every login is refused, "
                                                   "on the control port and on the audio port."));
    NoPasswordNote->setObjectName(QStringLiteral("NoPasswordNote"));
    Body()->addWidget(NoPasswordNote);
    // textChanged comes only on a real change, but the edit starts empty with the note not hidden,
    // so the two agree from the beginning.
    connect(PasswordEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { NoPasswordNote->setVisible(text.isEmpty()); });
}

void TSettingsUsersFrame::Fill(const TSettingsModules& M)
{
    UsersMemo->setPlainText(M.Server->Users().join(u'\n'));
    PasswordEdit->setText(M.Server->Password());
}

QStringList TSettingsUsersFrame::Users() const
{
    QStringList users;
    for (const QString& line : UsersMemo->toPlainText().split(u'\n')) {
        // The lines " xx1aa", "" and "XX1AA" give the single name "XX1AA": trimming and upper case
        // come before the test for empty and before duplicates are dropped.
        const QString name = line.trimmed().toUpper();
        if (!name.isEmpty())
            users << name;
    }
    users.sort();
    users.removeDuplicates();
    return users;
}

std::optional<TPageError> TSettingsUsersFrame::Validate() const
{
    const QStringList users = Users();
    for (const QString& u : users) {
        const QString why = settings::UserNameProblem(u);
        if (!why.isEmpty())
            return Error(UsersMemo, why);
    }
    const QString password = PasswordEdit->text();
    // An empty password is refused here only when there are names; with no names it goes on to the
    // general password check.
    if (!users.isEmpty() && password.isEmpty())
        return Error(PasswordEdit, QStringLiteral("Without a password nobody can log in."));
    const QString why = settings::PasswordProblem(password);
    if (!why.isEmpty())
        return Error(PasswordEdit, why);
    return std::nullopt;
}

void TSettingsUsersFrame::Apply(const TSettingsModules& M)
{
    // Users() of the server gives access to its own list, so this replaces the whole list and
    // names missing from the memo are gone.
    M.Server->Users() = Users();
    // The password is stored exactly as typed, untrimmed.
    M.Server->SetPassword(PasswordEdit->text());
}
