/*
 * Edits whether the remote-audio server is activated and on which port. Fill shows the module's
 * values, Validate judges the port text, and Apply stores both values in the module, so Validate
 * has to pass before Apply runs.
 */
#include "shell/settings/SettingsAudioServerPort.h"

#include "remote/DMAudioServer.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

TSettingsAudioServerPortFrame::TSettingsAudioServerPortFrame(QWidget* parent)
    : TSettingsPage(QStringLiteral("Audio Server Port"), parent)
{
    ActivateServerCheckBox =
        new QCheckBox(QStringLiteral("&Activate Remote Audio Server when running as server"));
    AudioPortEdit = new QLineEdit(QStringLiteral("4000"));
    AudioPortEdit->setObjectName(QStringLiteral("AudioPortEdit"));
    AudioPortEdit->setValidator(settings::PortValidator(AudioPortEdit));
    Body()->addWidget(ActivateServerCheckBox);
    auto* form = new QFormLayout;
    form->addRow(settings::Caption(QStringLiteral("Audio &Port"), AudioPortEdit), AudioPortEdit);
    form->addRow(QString(), new QLabel(QStringLiteral("(max. 49151)")));
    Body()->addLayout(form);
}

void TSettingsAudioServerPortFrame::Fill(const TSettingsModules& M)
{
    ActivateServerCheckBox->setChecked(M.AudioServer->ActivateServer);
    AudioPortEdit->setText(QString::number(M.AudioServer->RAServer().AudioPort));
}

std::optional<TPageError> TSettingsAudioServerPortFrame::Validate() const
{
    // The edit's validator alone is not enough: QLineEdit lets unfinished text such as an empty
    // field stand, so the text is judged again here.
    const QString why = settings::PortProblem(AudioPortEdit->text(), true);
    if (!why.isEmpty())
        return Error(AudioPortEdit, why);
    return std::nullopt;
}

void TSettingsAudioServerPortFrame::Apply(const TSettingsModules& M)
{
    M.AudioServer->ActivateServer = ActivateServerCheckBox->isChecked();
    // toUInt gives 0 for text that is no number, which would be stored without a word if Validate
    // had not refused it first.
    M.AudioServer->RAServer().AudioPort = AudioPortEdit->text().toUInt();
}
