/*
 * Settings page for the microHAM Router voice keyer, moving values between the widgets and the
 * TDMDVK module. Fill loads the module's state and remembers the port it showed, Validate compares
 * the chosen port with that remembered one, and Apply writes everything back. The two check box
 * handlers decide which edits are usable. The test button plays one message file through a player
 * that is made on first need and then kept.
 */
#include "shell/settings/SettingsDVK.h"

#include "accessories/DataModuleDVK.h"
#include "platform/BrowseForFolder.h"
#include "platform/MessageBox.h"
#include "platform/audio/SoundPlayer.h"
#include "widgets/COMPortComboBox.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

// CreatePlayer is only stored here, so opening the page makes no player; TestButtonClick calls it
// on the first test.
TSettingsDVKFrame::TSettingsDVKFrame(QWidget* parent)
    : TSettingsPage(QStringLiteral("microHAM Router - Digital Voice Keyer"), parent),
      CreatePlayer(platform::CreateSoundPlayer)
{
    UseDVKCheckBox = new QCheckBox(QStringLiteral("&Use microHAM Router DVK"));
    ComPortComboBox = new widgets::TCOMPortComboBox;
    ComPortComboBox->setObjectName(QStringLiteral("ComPortComboBox"));
    ComPortComboBox->SetCOMPortProperty(widgets::TCOMPortProperty::cpPort);
    PlayMessagesCheckBox = new QCheckBox(QStringLiteral("Play message WAV files locally"));
    PlayMessagesFolderEdit = new QLineEdit;
    PlayMessagesFolderEdit->setObjectName(QStringLiteral("PlayMessagesFolderEdit"));
    SelectPathButton = new QToolButton;
    SelectPathButton->setText(QStringLiteral("..."));
    TestButton = new QPushButton(QStringLiteral("Test"));

    Body()->addWidget(UseDVKCheckBox);
    auto* local = new QGroupBox(QStringLiteral("Local/Server"));
    auto* localForm = new QFormLayout(local);
    localForm->addRow(settings::Caption(QStringLiteral("COM &Port"), ComPortComboBox), ComPortComboBox);
    localForm->addRow(settings::Note(
        QStringLiteral("This is the Control Port in the Ports Tab of your microHAM Router software.")));
    Body()->addWidget(local);
    auto* client = new QGroupBox(QStringLiteral("Client"));
    auto* clientForm = new QFormLayout(client);
    clientForm->addRow(PlayMessagesCheckBox);
    auto* folder = new QHBoxLayout;
    folder->addWidget(PlayMessagesFolderEdit, 1);
    folder->addWidget(SelectPathButton);
    folder->addWidget(TestButton);
    clientForm->addRow(settings::Caption(QStringLiteral("Message WAV file folder"), PlayMessagesFolderEdit), folder);
    Body()->addWidget(client);

    // The clicked signal comes from the user, not from setChecked, so Fill has to bring the
    // enabled states in line itself.
    connect(UseDVKCheckBox, &QCheckBox::clicked, this, &TSettingsDVKFrame::UseDVKCheckBoxClick);
    connect(PlayMessagesCheckBox, &QCheckBox::clicked, this, &TSettingsDVKFrame::PlayMessagesCheckBoxClick);
    connect(SelectPathButton, &QToolButton::clicked, this, &TSettingsDVKFrame::SelectPathClick);
    connect(TestButton, &QPushButton::clicked, this, &TSettingsDVKFrame::TestButtonClick);
}

// Defined here rather than in the header because unique_ptr needs the full TSoundPlayer type to
// delete it, and the header only declares that class.
TSettingsDVKFrame::~TSettingsDVKFrame() = default;

// Unticking drops the shown port at once, and ticking again does not bring it back: the user has
// to choose it anew.
void TSettingsDVKFrame::UseDVKCheckBoxClick()
{
    const bool on = UseDVKCheckBox->isChecked();
    ComPortComboBox->setEnabled(on);
    if (!on)
        ComPortComboBox->SetCOMPort(QString()); // a cleared box stores no port
}

void TSettingsDVKFrame::PlayMessagesCheckBoxClick()
{
    const bool on = PlayMessagesCheckBox->isChecked();
    PlayMessagesFolderEdit->setEnabled(on);
    SelectPathButton->setEnabled(on);
    TestButton->setEnabled(on);
}

void TSettingsDVKFrame::SelectPathClick()
{
    // An empty result means no folder was chosen, and the text already in the edit stays.
    const QString folder = platform::BrowseForFolder(QStringLiteral("Select Message WAV file folder"), this);
    if (!folder.isEmpty())
        PlayMessagesFolderEdit->setText(QDir::toNativeSeparators(folder));
}

void TSettingsDVKFrame::TestButtonClick()
{
    const QString file = QDir(PlayMessagesFolderEdit->text()).filePath(QStringLiteral("msg1.wav"));
    if (!QFileInfo(file).isFile()) {
        platform::ShowMessage(platform::MsgType::Warning, QStringLiteral("There is no %1.").arg(file), platform::mbOK,
                              this);
        return;
    }
    // Play does not wait for the end of the sound, so the player lives in a member and not in a
    // local that would end with this call. Later tests use the same one. If no player can be made,
    // FPlayer stays null and the message below is shown.
    if (!FPlayer && CreatePlayer)
        FPlayer = CreatePlayer();
    if (!FPlayer || !FPlayer->Play(file))
        platform::ShowMessage(platform::MsgType::Warning, QStringLiteral("%1 could not be played.").arg(file),
                              platform::mbOK, this);
}

void TSettingsDVKFrame::Fill(const TSettingsModules& M)
{
    TDMDVK& dvk = *M.DVK;
    // A router at work, or waited for, is in use whatever the stored switch
    // says: shown unticked, OK would close it.
    const bool inUse = !dvk.ComPort().Port.isEmpty()
        && (dvk.MicroHamInterface.Active() || dvk.RouterLost() || dvk.MicroHamInterface.COMPortTimer().Enabled());
    // For example, with the stored switch off, port "COM5" and the interface active, inUse is true
    // and the box is ticked, so Apply keeps "COM5". With an empty port inUse is false and the
    // stored switch alone decides.
    UseDVKCheckBox->setChecked(dvk.UseDVK() || inUse);
    ComPortComboBox->SetCOMPort(dvk.ComPort().Port);
    // Read back from the box rather than taken from the module, so Validate compares two values
    // that came from the same source.
    FFilledPort = ComPortComboBox->COMPort();
    PlayMessagesCheckBox->setChecked(dvk.PlayMessages());
    PlayMessagesFolderEdit->setText(dvk.PlayMessagesFolder());
    // Sets just the enabled state; UseDVKCheckBoxClick would also empty the port of an unticked
    // page.
    ComPortComboBox->setEnabled(UseDVKCheckBox->isChecked());
    PlayMessagesCheckBoxClick();
}

std::optional<TPageError> TSettingsDVKFrame::Validate() const
{
    const QString name = ComPortComboBox->COMPort();
    // A stored port whose adapter is unplugged must not block OK, so a name unchanged since Fill
    // passes even if the port is absent. Only a newly chosen name has to exist, and an empty one
    // is accepted.
    if (!name.isEmpty() && name != FFilledPort && !ComPortComboBox->PortExists())
        return Error(ComPortComboBox, QStringLiteral("There is no serial port %1.").arg(name));
    return std::nullopt;
}

void TSettingsDVKFrame::Apply(const TSettingsModules& M)
{
    TDMDVK& dvk = *M.DVK;
    dvk.SetUseDVK(UseDVKCheckBox->isChecked());
    // The switch and the port are stored together: an unticked page leaves an empty port, which
    // also keeps inUse false at the next Fill.
    dvk.ComPort().Port = UseDVKCheckBox->isChecked() ? ComPortComboBox->COMPort() : QString();
    dvk.SetPlayMessages(PlayMessagesCheckBox->isChecked());
    dvk.SetPlayMessagesFolder(PlayMessagesFolderEdit->text());
}
