/*
 * Shows four yes/no options of the audio client as check boxes. Fill copies them from the client
 * and Apply writes all four back, changed or not, so Fill has to come first: boxes never filled
 * are unchecked and would switch every option off. Nothing reaches the client between the two
 * calls.
 */
#include "shell/settings/SettingsAudioClientGeneral.h"

#include "remote/DMAudioClient.h"

#include <QCheckBox>
#include <QVBoxLayout>

TSettingsAudioClientGeneralFrame::TSettingsAudioClientGeneralFrame(QWidget* parent)
    : TSettingsPage(QStringLiteral("Audio Client General"), parent)
{
    AutoConnectCheckBox =
        new QCheckBox(QStringLiteral("&Auto-connect the audio when connecting to a Mavrotel Server"));
    UsePTTCheckBox = new QCheckBox(QStringLiteral("Use &PTT on transmit (the Audio Server must allow it)"));
    TransmitOnMOXCheckBox = new QCheckBox(QStringLiteral("Send audio on MOX"));
    TransmitOnVOXCheckBox = new QCheckBox(QStringLiteral("Send audio on VOX"));
    // Adding to the body's layout also gives the boxes their parent, which then owns them; the
    // list order is the order on the page.
    for (QCheckBox* b : {AutoConnectCheckBox, UsePTTCheckBox, TransmitOnMOXCheckBox, TransmitOnVOXCheckBox})
        Body()->addWidget(b);
}

void TSettingsAudioClientGeneralFrame::Fill(const TSettingsModules& M)
{
    AutoConnectCheckBox->setChecked(M.AudioClient->AutoConnect());
    UsePTTCheckBox->setChecked(M.AudioClient->UsePTT());
    TransmitOnMOXCheckBox->setChecked(M.AudioClient->TransmitOnMOX());
    TransmitOnVOXCheckBox->setChecked(M.AudioClient->TransmitOnVOX());
}

void TSettingsAudioClientGeneralFrame::Apply(const TSettingsModules& M)
{
    M.AudioClient->SetAutoConnect(AutoConnectCheckBox->isChecked());
    M.AudioClient->SetUsePTT(UsePTTCheckBox->isChecked());
    M.AudioClient->SetTransmitOnMOX(TransmitOnMOXCheckBox->isChecked());
    M.AudioClient->SetTransmitOnVOX(TransmitOnVOXCheckBox->isChecked());
}
