/*
 * Lets the user pick the input and output device of the remote-audio client or server. Each
 * constructor calls Build once to create the two lists and the note; Fill then loads them from the
 * device names in the modules and selects the stored device, and Apply hands the chosen names back
 * to the two streams. Both pages share the widgets and differ in captions, order and module.
 */
#include "shell/settings/SettingsAudioDevices.h"

#include "remote/DMAudioClient.h"
#include "remote/DMAudioServer.h"

#include <QComboBox>
#include <QVBoxLayout>

// Has to run before Fill, since the list and note pointers are null until then. OutputFirst only
// changes the order on the page: the client shows its output first, the server its input, and each
// member keeps its meaning either way.
void TSettingsAudioDevicesPage::Build(const QString& InputCaption, const QString& OutputCaption, bool OutputFirst)
{
    InputDevicesComboBox = new QComboBox;
    InputDevicesComboBox->setObjectName(QStringLiteral("InputDevicesComboBox"));
    OutputDevicesComboBox = new QComboBox;
    OutputDevicesComboBox->setObjectName(QStringLiteral("OutputDevicesComboBox"));
    auto add = [this](QComboBox* box, const QString& caption) {
        Body()->addWidget(settings::Caption(caption, box));
        Body()->addWidget(box);
    };
    SoundServerNote = settings::SoundServerNote();
    Body()->addWidget(SoundServerNote);
    if (OutputFirst) {
        add(OutputDevicesComboBox, OutputCaption);
        add(InputDevicesComboBox, InputCaption);
    } else {
        add(InputDevicesComboBox, InputCaption);
        add(OutputDevicesComboBox, OutputCaption);
    }
}

TSettingsAudioClientDevicesFrame::TSettingsAudioClientDevicesFrame(QWidget* parent)
    : TSettingsAudioDevicesPage(QStringLiteral("Audio Client Devices"), parent)
{
    Build(QStringLiteral("Choose Wave &In Device (Microphone, Headset)"),
          QStringLiteral("Choose &Wave Out Device (Loudspeakers, Headset)"), true);
}

void TSettingsAudioClientDevicesFrame::Fill(const TSettingsModules& M)
{
    // The note is created once but brought up to date from M on each Fill, as are both lists.
    settings::ShowSoundServerNote(SoundServerNote, M);
    settings::FillDevices(OutputDevicesComboBox, M.OutputDevices, M.AudioClient->RAAudioOut().Codec().Device());
    settings::FillDevices(InputDevicesComboBox, M.InputDevices, M.AudioClient->RAAudioIn().Codec().Device());
}

void TSettingsAudioClientDevicesFrame::Apply(const TSettingsModules& M)
{
    // A stream that runs moves to the new device now.
    M.AudioClient->RAAudioOut().SetDevice(settings::ChosenDeviceName(OutputDevicesComboBox));
    // Devices are handed over by name, not by list index, for the output and the input alike.
    M.AudioClient->RAAudioIn().SetDevice(settings::ChosenDeviceName(InputDevicesComboBox));
}

TSettingsAudioServerDevicesFrame::TSettingsAudioServerDevicesFrame(QWidget* parent)
    : TSettingsAudioDevicesPage(QStringLiteral("Audio Server Devices"), parent)
{
    Build(QStringLiteral("Choose &Wave In Device (connected to your radio audio output)"),
          QStringLiteral("Choose W&ave Out Device (connected to your radio audio input)"), false);
}

void TSettingsAudioServerDevicesFrame::Fill(const TSettingsModules& M)
{
    settings::ShowSoundServerNote(SoundServerNote, M);
    settings::FillDevices(InputDevicesComboBox, M.InputDevices, M.AudioServer->RAAudioIn().Codec().Device());
    settings::FillDevices(OutputDevicesComboBox, M.OutputDevices, M.AudioServer->RAAudioOut().Codec().Device());
}

void TSettingsAudioServerDevicesFrame::Apply(const TSettingsModules& M)
{
    M.AudioServer->RAAudioIn().SetDevice(settings::ChosenDeviceName(InputDevicesComboBox));
    M.AudioServer->RAAudioOut().SetDevice(settings::ChosenDeviceName(OutputDevicesComboBox));
}
