/*
 * Loads and stores the logins for LoTW and QRZ.com and supplies the input filter and password
 * masking that both pages share. Fill copies from the interface objects in the modules and Apply
 * copies back; neither page refuses input at saving, the filters work on the edits instead. The
 * QRZ page's Apply also decides whether a new session is needed, and for that it must look at the
 * old login before overwriting it.
 */
#include "shell/settings/SettingsLogServices.h"

#include "logbook/LoTWInterface.h"
#include "logbook/LogInterface.h"
#include "platform/BrowseForFolder.h"
#include "logbook/QRZInterface.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace settings {
// The function given to the validator returns the cleaned text: capitals if asked, spaces removed,
// then cut to MaxLength, where 0 means no limit. Spaces go before the cut, so with a limit of 4
// "ab cde" gives "abcd" and not "abc". Both settings are captured by value because the function is
// used after this call has returned.
QValidator* NoSpaceValidator(QObject* parent, int MaxLength, bool UpperCase)
{
    return new TFilterValidator(
        [MaxLength, UpperCase](const QString& t) {
            QString out = UpperCase ? t.toUpper() : t;
            out.remove(u' ');
            return MaxLength > 0 ? out.left(MaxLength) : out;
        },
        parent);
}

void StarPassword(QLineEdit* Edit)
{
    Edit->setEchoMode(QLineEdit::Password);
    // Only the display changes: text() still returns the real password, which Fill and Apply rely
    // on. The call replaces any style sheet the edit had before.
    Edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}
} // namespace settings

TSettingsLogLoTWFrame::TSettingsLogLoTWFrame(QWidget* parent)
    : TSettingsPage(QStringLiteral("LoTW - Logbook of the World"), parent)
{
    UsernameEdit = new QLineEdit;
    UsernameEdit->setValidator(settings::NoSpaceValidator(UsernameEdit, 16));
    PasswordEdit = new QLineEdit;
    settings::StarPassword(PasswordEdit);
    PasswordEdit->setValidator(settings::NoSpaceValidator(PasswordEdit));
    ReportFolderEdit = new QLineEdit;
    ReportFolderEdit->setObjectName(QStringLiteral("ReportFolderEdit"));
    ReportFolderButton = new QPushButton(QStringLiteral("..."));
    ReportFolderButton->setObjectName(QStringLiteral("ReportFolderButton"));
    ReportFolderButton->setMaximumWidth(32);
    auto* folder = new QHBoxLayout;
    folder->addWidget(ReportFolderEdit, 1);
    folder->addWidget(ReportFolderButton);
    auto* form = new QFormLayout;
    form->addRow(settings::Caption(QStringLiteral("Your LoTW &Username"), UsernameEdit), UsernameEdit);
    form->addRow(settings::Caption(QStringLiteral("Your LoTW &Password"), PasswordEdit), PasswordEdit);
    form->addRow(settings::Caption(QStringLiteral("&Report folder"), ReportFolderEdit), folder);
    Body()->addLayout(form);
    Body()->addWidget(settings::Note(
        QStringLiteral("You must have a valid LoTW login to be able to download LoTW ADIF/QSL reports. "
                       "The downloaded report is kept in the report folder.")));
    connect(ReportFolderButton, &QPushButton::clicked, this, [this] {
        // An empty answer leaves the field as it is. A chosen folder only goes into the edit and
        // reaches the module with Apply.
        const QString chosen = platform::BrowseForFolder(QStringLiteral("LoTW report folder"), this);
        if (!chosen.isEmpty())
            ReportFolderEdit->setText(chosen);
    });
}

void TSettingsLogLoTWFrame::Fill(const TSettingsModules& M)
{
    UsernameEdit->setText(M.LoTW->LoTWUsername);
    PasswordEdit->setText(M.LoTW->LoTWPassword);
    ReportFolderEdit->setText(M.LoTW->LoTWReportPath);
}

void TSettingsLogLoTWFrame::Apply(const TSettingsModules& M)
{
    M.LoTW->LoTWUsername = UsernameEdit->text();
    M.LoTW->LoTWPassword = PasswordEdit->text();
    // Emptied, the report goes where the logbook keeps its files.
    const QString folder = ReportFolderEdit->text().trimmed();
    // A folder of blanks counts as empty after trimming. The fallback needs the logbook module;
    // without one the empty path is stored.
    M.LoTW->LoTWReportPath = folder.isEmpty() && M.Log ? M.Log->LogFolder : folder;
}

TSettingsLogQRZFrame::TSettingsLogQRZFrame(QWidget* parent)
    : TSettingsPage(QStringLiteral("QRZ.com - Callsign Lookup"), parent)
{
    UseQRZCB = new QCheckBox(QStringLiteral("Use realtime callsign lookups of QRZ.com"));
    QRZUsernameEdit = new QLineEdit;
    // 0 sets no length limit, and true puts the name in capitals.
    QRZUsernameEdit->setValidator(settings::NoSpaceValidator(QRZUsernameEdit, 0, true));
    QRZPasswordEdit = new QLineEdit;
    settings::StarPassword(QRZPasswordEdit);
    QRZPasswordEdit->setValidator(settings::NoSpaceValidator(QRZPasswordEdit));
    ImmediateCheckBox = new QCheckBox(QStringLiteral("&Immediate lookup after Space in the callsign field"));
    TestButton = new QPushButton(QStringLiteral("Test"));
    RCPanel1 = new QFrame;
    RCPanel1->setFrameShape(QFrame::StyledPanel);
    auto* response = new QFormLayout(RCPanel1);
    ResponseLabel1 = new QLabel(QStringLiteral("Response"));
    ResponseLabel2 = new QLabel;
    ResponseLabel2->setWordWrap(true);
    // A label would otherwise guess the format from the text and could render markup in a response
    // instead of showing it.
    ResponseLabel2->setTextFormat(Qt::PlainText);
    response->addRow(ResponseLabel1, ResponseLabel2);
    RCPanel1->hide();
    Body()->addWidget(UseQRZCB);
    auto* form = new QFormLayout;
    form->addRow(settings::Caption(QStringLiteral("User name"), QRZUsernameEdit), QRZUsernameEdit);
    form->addRow(settings::Caption(QStringLiteral("Password"), QRZPasswordEdit), QRZPasswordEdit);
    form->addRow(QString(), ImmediateCheckBox);
    form->addRow(QString(), TestButton);
    Body()->addLayout(form);
    Body()->addWidget(RCPanel1);
    // Only a click gets here, not setChecked, so Fill calls UseQRZCBClick itself.
    connect(UseQRZCB, &QCheckBox::clicked, this, &TSettingsLogQRZFrame::UseQRZCBClick);
    connect(TestButton, &QPushButton::clicked, this, [this] {
        if (OnTest)
            OnTest();
    });
}

void TSettingsLogQRZFrame::UseQRZCBClick()
{
    const bool on = UseQRZCB->isChecked();
    // The casts give the braced list one element type; a range-for cannot deduce it from different
    // pointer types. ImmediateCheckBox is not in the list and stays usable while lookups are off.
    for (QWidget* w : {static_cast<QWidget*>(QRZUsernameEdit), static_cast<QWidget*>(QRZPasswordEdit),
                       static_cast<QWidget*>(TestButton)})
        w->setEnabled(on);
}

// The first call brings up the panel hidden by the constructor. It stays visible afterwards, and
// each later text replaces the one before.
void TSettingsLogQRZFrame::ShowResponse(const QString& Text)
{
    ResponseLabel2->setText(Text);
    RCPanel1->show();
}

void TSettingsLogQRZFrame::Fill(const TSettingsModules& M)
{
    UseQRZCB->setChecked(M.QRZ->UseQRZ());
    QRZUsernameEdit->setText(M.QRZ->MyUsername);
    QRZPasswordEdit->setText(M.QRZ->MyPassword);
    ImmediateCheckBox->setChecked(M.QRZ->ImmediateLookup);
    UseQRZCBClick();
}

void TSettingsLogQRZFrame::Apply(const TSettingsModules& M)
{
    TQRZInterface& qrz = *M.QRZ;
    // Has to be worked out before the assignments below; after them both sides would be equal and
    // the result false. A change of ImmediateCheckBox alone leaves it false, so no new login
    // follows.
    const bool newLogin = QRZUsernameEdit->text() != qrz.MyUsername || QRZPasswordEdit->text() != qrz.MyPassword;
    // Set before the test at the end, which asks the module and not the box whether lookups are
    // on. With lookups off, a new login is stored but not opened here.
    qrz.SetUseQRZ(UseQRZCB->isChecked());
    qrz.MyUsername = QRZUsernameEdit->text();
    qrz.MyPassword = QRZPasswordEdit->text();
    qrz.ImmediateLookup = ImmediateCheckBox->isChecked();
    // A running session belongs to the old login and would be used until it
    // ends: log in with the new one now.
    if (qrz.UseQRZ() && newLogin)
        qrz.Open();
}
