/*
 * Edits the remote server's host name, port and radio shutdown flag. Fill reads them from the
 * server module and Apply hands them back through its setters. Validate looks at the port alone,
 * since the host name is limited while it is typed by its validator. Apply converts the port
 * without a check of its own, so Validate has to come first.
 */
#include "shell/settings/SettingsServer.h"

#include "remote/DMServer.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

TSettingsServerFrame::TSettingsServerFrame(QWidget* parent) : TSettingsPage(QStringLiteral("Remote Server"), parent)
{
    auto* form = new QFormLayout;
    HostNameEdit = new QLineEdit;
    HostNameEdit->setObjectName(QStringLiteral("HostNameEdit"));
    HostNameEdit->setValidator(settings::MaxLengthValidator(HostNameEdit, 64, true));
    PortEdit = new QLineEdit(QStringLiteral("0"));
    PortEdit->setObjectName(QStringLiteral("PortEdit"));
    PortEdit->setValidator(settings::PortValidator(PortEdit));
    ShutdownRadioCheckBox = new QCheckBox(QStringLiteral("switch off the radio before shutdown"));
    // Hidden from the user but still filled and applied, so the stored flag passes through the
    // page unchanged.
    ShutdownRadioCheckBox->setVisible(false);
    form->addRow(settings::Caption(QStringLiteral("&Host Name"), HostNameEdit), HostNameEdit);
    form->addRow(settings::Caption(QStringLiteral("&Port"), PortEdit), PortEdit);
    form->addRow(QString(), new QLabel(QStringLiteral("(max. 49151)")));
    Body()->addLayout(form);
    Body()->addWidget(ShutdownRadioCheckBox);
    Body()->addWidget(settings::Note(QStringLiteral("Be sure to open this TCP port in your firewall and DSL router!")));
}

void TSettingsServerFrame::Fill(const TSettingsModules& M)
{
    HostNameEdit->setText(M.Server->Hostname());
    PortEdit->setText(QString::number(M.Server->Port()));
    ShutdownRadioCheckBox->setChecked(M.Server->ShutdownRadio());
}

std::optional<TPageError> TSettingsServerFrame::Validate() const
{
    // An empty answer means the port is acceptable; otherwise the text is shown as the page's
    // error.
    const QString why = settings::PortProblem(PortEdit->text(), true);
    if (!why.isEmpty())
        return Error(PortEdit, why);
    return std::nullopt;
}

void TSettingsServerFrame::Apply(const TSettingsModules& M)
{
    M.Server->SetHostname(HostNameEdit->text());
    // Text that is no number would become port 0 here, which is why Validate must have passed.
    M.Server->SetPort(PortEdit->text().toInt());
    M.Server->SetShutdownRadio(ShutdownRadioCheckBox->isChecked());
}
