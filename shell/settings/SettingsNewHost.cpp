/*
 * Asks for one remote base's name, address, ports, user and password, and enables OK only while
 * the entry is complete and free of problems. A text change leads to CheckEdits, which sets the
 * message and the button; a change in either port goes through AudioPortEditChange first, which
 * refreshes FPortsValid and then calls CheckEdits itself. The dialog stores nothing: the caller
 * may preset it with SetBase and reads the result with Base.
 */
#include "shell/settings/SettingsNewHost.h"

#include "shell/settings/SettingsPage.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSettingsNewHostForm::TSettingsNewHostForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Add new Remote Base Server"));
    auto* form = new QFormLayout;
    // Builds one labelled row and returns its edit. A note gets a row of its own below the field,
    // with an empty label.
    auto edit = [&](const QString& name, const QString& caption, const QString& note = {}) {
        auto* e = new QLineEdit;
        e->setObjectName(name);
        form->addRow(settings::Caption(caption, e), e);
        if (!note.isEmpty())
            form->addRow(QString(), new QLabel(note));
        return e;
    };
    HostNameEdit = edit(QStringLiteral("HostNameEdit"), QStringLiteral("Host Nam&e"));
    HostNameEdit->setMaxLength(20);
    IPEdit = edit(QStringLiteral("IPEdit"), QStringLiteral("URL or &IP Address"));
    PortEdit = edit(QStringLiteral("PortEdit"), QStringLiteral("&Port"), QStringLiteral("(max. 49151)"));
    // The validator limits the text to five digits, not to a value: 60000 can be typed, and
    // CheckEdits then reports it.
    PortEdit->setValidator(settings::PortValidator(PortEdit));
    UserNameEdit = edit(QStringLiteral("UserNameEdit"), QStringLiteral("&User Name (call sign)"));
    // Allows 16 characters here in place of the validator's default of 12.
    UserNameEdit->setValidator(settings::CallValidator(UserNameEdit, 16));
    PasswordEdit = edit(QStringLiteral("PasswordEdit"), QStringLiteral("Pass&word"));
    PasswordEdit->setMaxLength(16);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    AudioPortEdit = edit(QStringLiteral("AudioPortEdit"), QStringLiteral("&Audio Port"), QStringLiteral("(max. 49151)"));
    AudioPortEdit->setValidator(settings::PortValidator(AudioPortEdit));

    ProblemLabel = new QLabel;
    ProblemLabel->setObjectName(QStringLiteral("ProblemLabel"));
    ProblemLabel->setWordWrap(true);
    ProblemLabel->setStyleSheet(QStringLiteral("color: #b00000"));

    auto* buttons = new QDialogButtonBox;
    OKButton = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    CancelBtn = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // The fields start empty, so OK starts disabled. The handlers connected below enable it once
    // an entry is complete.
    OKButton->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ProblemLabel);
    layout->addWidget(buttons);
    // Only a button inside its dialog becomes the one Enter presses.
    OKButton->setDefault(true);

    // Connected only after every widget exists, because CheckEdits reads all the edits and sets
    // both ProblemLabel and OKButton.
    for (QLineEdit* e : {HostNameEdit, IPEdit, UserNameEdit, PasswordEdit})
        connect(e, &QLineEdit::textChanged, this, [this] { CheckEdits(); });
    // Either port may be typed second; both compare.
    for (QLineEdit* e : {PortEdit, AudioPortEdit})
        connect(e, &QLineEdit::textChanged, this, [this] { AudioPortEditChange(); });
    HostNameEdit->setFocus();
}

// Each text that changes here already fires the handlers, so the checks also run on half-filled
// states. The call at the end settles the result once all the values are in.
void TSettingsNewHostForm::SetBase(const TRemoteBaseParameter& Base)
{
    setWindowTitle(QStringLiteral("Edit Remote Base Settings"));
    HostNameEdit->setText(Base.Hostname);
    IPEdit->setText(Base.Host);
    PortEdit->setText(QString::number(Base.Port));
    UserNameEdit->setText(Base.Username);
    PasswordEdit->setText(Base.Password);
    AudioPortEdit->setText(QString::number(Base.AudioPort));
    AudioPortEditChange();
}

// toUInt gives 0 for empty text, which is how an empty audio port becomes 0. The address loses its
// outer blanks; name, user and password are returned as typed.
TRemoteBaseParameter TSettingsNewHostForm::Base() const
{
    TRemoteBaseParameter b;
    b.Hostname = HostNameEdit->text();
    b.Host = IPEdit->text().trimmed();
    b.Port = PortEdit->text().toUInt();
    b.Username = UserNameEdit->text();
    b.Password = PasswordEdit->text();
    b.AudioPort = AudioPortEdit->text().toUInt();
    return b;
}

void TSettingsNewHostForm::AudioPortEditChange()
{
    const QString audio = AudioPortEdit->text();
    // Compares numbers, not texts: 5000 and 05000 clash. An audio port of 0 or left empty means no
    // audio link and clashes with nothing, and an empty server port leaves nothing to compare
    // with.
    FPortsValid = audio.toUInt() == 0 || audio.toUInt() != PortEdit->text().toUInt() || PortEdit->text().isEmpty();
    CheckEdits();
}

// Shows one problem at a time: first equal ports, then the server port, the audio port and the
// password. Empty fields give no message, so a fresh dialog shows no complaint; an empty required
// field just keeps OK disabled.
void TSettingsNewHostForm::CheckEdits()
{
    QString problem;
    if (!FPortsValid)
        problem = QStringLiteral("The audio port must be another than the server port!");
    else if (!PortEdit->text().isEmpty() && !settings::PortProblem(PortEdit->text(), false).isEmpty())
        problem = settings::PortProblem(PortEdit->text(), false);
    else if (!AudioPortEdit->text().isEmpty() && !settings::PortProblem(AudioPortEdit->text(), true).isEmpty())
        problem = settings::PortProblem(AudioPortEdit->text(), true);
    else if (!PasswordEdit->text().isEmpty())
        problem = settings::PasswordProblem(PasswordEdit->text());
    // Set even when empty, which clears the message of a problem solved since.
    ProblemLabel->setText(problem);
    // The address is tested trimmed, as Base returns it, so blanks alone do not count as an
    // address.
    const bool filled = !HostNameEdit->text().isEmpty() && !IPEdit->text().trimmed().isEmpty() &&
                        !PortEdit->text().isEmpty() && !UserNameEdit->text().isEmpty() &&
                        !PasswordEdit->text().isEmpty();
    OKButton->setEnabled(filled && problem.isEmpty());
}
