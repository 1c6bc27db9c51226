/*
 * Connects the WinKey page and the sidetone page to the CW module. Fill copies the module's values
 * into the widgets and Apply copies them back. Edits are reported through OnChange, which Fill
 * puts aside while it sets the widgets, so that loading does not look like an edit. The WinKey
 * page checks port and speeds in Validate, which belongs before Apply because Apply checks
 * neither. In both pages FInputs holds the widgets that are greyed together, and the radio button
 * ids are the numbers exchanged with the module.
 */
#include "shell/settings/SettingsKeyer.h"

#include "accessories/DataModuleCW.h"
#include "widgets/COMPortComboBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

TSettingsCWFrame::TSettingsCWFrame(QWidget* parent) : TSettingsPage(QStringLiteral("CW - WinKey Keyer"), parent)
{
    COMPortComboBox = new widgets::TCOMPortComboBox;
    COMPortComboBox->setObjectName(QStringLiteral("COMPortComboBox"));
    COMPortComboBox->SetCOMPortProperty(widgets::TCOMPortProperty::cpPort);
    KeyerModeComboBox = new QComboBox;
    // The position in this list is the number cast to and from TKeyerMode by Apply and Fill, so
    // the entries have to follow the order of that enum.
    KeyerModeComboBox->addItems({"Iambic A", "Iambic B", "Ultimatic", "Bug"});
    SwapPaddlesCheckBox = new QCheckBox(QStringLiteral("&Swap Paddles"));
    AutoSpaceCheckBox = new QCheckBox(QStringLiteral("&Auto Space"));
    ContestSpaceCheckBox = new QCheckBox(QStringLiteral("C&ontest Space"));
    MaxWPMEdit = new QSpinBox;
    // Each speed box keeps to 5..99 by itself. How the two relate is checked only in Validate, so
    // the user can pass through a crossed pair while editing.
    MaxWPMEdit->setRange(5, 99);
    MinWPMEdit = new QSpinBox;
    MinWPMEdit->setRange(5, 99);
    KeyerShape = new QFrame;
    KeyerShape->setFixedSize(14, 14);
    KeyerShape->setFrameShape(QFrame::Box);
    KeyerShape->setToolTip(QStringLiteral("WinKey open"));
    auto* port = new QHBoxLayout;
    port->addWidget(COMPortComboBox, 1);
    port->addWidget(KeyerShape);
    auto* form = new QFormLayout;
    form->addRow(settings::Caption(QStringLiteral("COM &Port"), COMPortComboBox), port);
    form->addRow(settings::Caption(QStringLiteral("&Keyer Mode"), KeyerModeComboBox), KeyerModeComboBox);
    form->addRow(QString(), SwapPaddlesCheckBox);
    form->addRow(QString(), AutoSpaceCheckBox);
    form->addRow(QString(), ContestSpaceCheckBox);
    form->addRow(settings::Caption(QStringLiteral("Ma&x WPM"), MaxWPMEdit), MaxWPMEdit);
    form->addRow(settings::Caption(QStringLiteral("&Min WPM"), MinWPMEdit), MinWPMEdit);
    Body()->addLayout(form);
    auto* sync = new QGroupBox(QStringLiteral(" CW message speed and paddle speed "));
    auto* syncLayout = new QVBoxLayout(sync);
    SynchronizeRadioGroup = new QButtonGroup(this);
    const char* const choices[] = {"Independent", "Synchronized only by Mavrotel ",
                                   "Synchronized only by the WinKey pot\n(not recommended for remote!)"};
    // The id n is the number that SynchronizeSpeed returns and SetSynchronizeSpeed takes;
    // reordering the texts would change what a value means.
    for (int n = 0; n < 3; ++n) {
        auto* b = new QRadioButton(QString::fromLatin1(choices[n]));
        SynchronizeRadioGroup->addButton(b, n);
        syncLayout->addWidget(b);
        FInputs << b;
    }
    Body()->addWidget(sync);
    FInputs << COMPortComboBox << KeyerModeComboBox << SwapPaddlesCheckBox << AutoSpaceCheckBox
            << ContestSpaceCheckBox << MaxWPMEdit << MinWPMEdit;

    // OnChange is looked up when a signal arrives, not when it is connected. The owner can
    // therefore set it after construction, and Fill can silence the page by emptying it.
    auto changed = [this] {
        if (OnChange)
            OnChange();
    };
    connect(COMPortComboBox, &QComboBox::currentTextChanged, this, changed);
    connect(KeyerModeComboBox, &QComboBox::currentIndexChanged, this, changed);
    for (QCheckBox* b : {SwapPaddlesCheckBox, AutoSpaceCheckBox, ContestSpaceCheckBox})
        connect(b, &QCheckBox::toggled, this, changed);
    for (QSpinBox* s : {MaxWPMEdit, MinWPMEdit})
        connect(s, &QSpinBox::valueChanged, this, changed);
    // idToggled comes for the button that goes off as well as for the one that goes on, so one new
    // choice calls OnChange twice. The handler has to put up with that.
    connect(SynchronizeRadioGroup, &QButtonGroup::idToggled, this, changed);
}

void TSettingsCWFrame::SetInputsEnabled(bool Enabled)
{
    for (QWidget* w : FInputs)
        w->setEnabled(Enabled);
}

void TSettingsCWFrame::Fill(const TSettingsModules& M)
{
    // Filling is no change of the user's.
    auto keep = std::exchange(OnChange, nullptr);
    TDMCW& cw = *M.CW;
    COMPortComboBox->SetCOMPort(cw.WinKeyComPort().Port);
    // Read back from the combo box, so that Validate later compares two results of the same
    // COMPort call.
    FFilledPort = COMPortComboBox->COMPort();
    KeyerModeComboBox->setCurrentIndex(int(cw.WinKey.KeyerMode()));
    SwapPaddlesCheckBox->setChecked(cw.WinKey.SwapPaddles());
    AutoSpaceCheckBox->setChecked(cw.WinKey.AutoSpace());
    ContestSpaceCheckBox->setChecked(cw.WinKey.ContestSpacing());
    MaxWPMEdit->setValue(cw.WinKey.MaxWPM());
    MinWPMEdit->setValue(cw.WinKey.MinWPM());
    // A number without a button leaves the present choice standing.
    if (auto* b = SynchronizeRadioGroup->button(cw.WinKey.SynchronizeSpeed()))
        b->setChecked(true);
    // Taken from the status at this moment; nothing in this class follows it afterwards.
    KeyerShape->setStyleSheet(cw.WinKey.Status() == TWKStatus::wksOpen ? QStringLiteral("background: lime")
                                                                        : QString());
    // The values above are filled in either case, so a keyer that may not be edited can still be
    // read.
    SetInputsEnabled(M.KeyerEditable);
    // The handler returns only after the last widget is set. A return added above this line would
    // leave the page without its handler.
    OnChange = std::move(keep);
}

std::optional<TPageError> TSettingsCWFrame::Validate() const
{
    const QString name = COMPortComboBox->COMPort();
    // A port that was already shown by Fill passes even if it is absent now, so an unplugged keyer
    // does not block saving the other settings. With COM5 filled in, COM5 passes unplugged, while
    // a newly entered COM7 has to exist. An empty name passes too.
    if (!name.isEmpty() && name != FFilledPort && !COMPortComboBox->PortExists())
        return Error(COMPortComboBox, QStringLiteral("There is no serial port %1.").arg(name));
    // Equal speeds are fine: 20 and 20 pass, Min 21 with Max 20 is refused.
    if (MinWPMEdit->value() > MaxWPMEdit->value())
        return Error(MinWPMEdit, QStringLiteral("Min WPM must not be above Max WPM."));
    return std::nullopt;
}

void TSettingsCWFrame::Apply(const TSettingsModules& M)
{
    TDMCW& cw = *M.CW;
    cw.WinKeyComPort().Port = COMPortComboBox->COMPort();
    // currentIndex is -1 when nothing is selected; max makes that 0, the first entry.
    cw.WinKey.SetKeyerMode(TKeyerMode(std::max(0, KeyerModeComboBox->currentIndex())));
    cw.WinKey.SetSwapPaddles(SwapPaddlesCheckBox->isChecked());
    cw.WinKey.SetAutoSpace(AutoSpaceCheckBox->isChecked());
    cw.WinKey.SetContestSpacing(ContestSpaceCheckBox->isChecked());
    cw.WinKey.SetMaxWPM(MaxWPMEdit->value());
    cw.WinKey.SetMinWPM(MinWPMEdit->value());
    // With no button checked the id is -1, and the module keeps the setting it has.
    if (SynchronizeRadioGroup->checkedId() >= 0)
        cw.WinKey.SetSynchronizeSpeed(SynchronizeRadioGroup->checkedId());
}

TSettingsSidetoneFrame::TSettingsSidetoneFrame(QWidget* parent) : TSettingsPage(QStringLiteral("CW Sidetone"), parent)
{
    UseSidetoneCheckBox = new QCheckBox(QStringLiteral("&Generate CW sidetone on your local soundcard"));
    auto* echo = new QGroupBox;
    auto* echoLayout = new QVBoxLayout(echo);
    EchoRadioGroup = new QButtonGroup(this);
    const char* const choices[] = {"&when sending characters (recommended)",
                                   "when an &echo is received from WinKey or Remote Base"};
    // Ids 0 and 1 are the module's echo numbers. Its third value, -1, has no button and stands for
    // no sidetone.
    for (int n = 0; n < 2; ++n) {
        auto* b = new QRadioButton(QString::fromLatin1(choices[n]));
        EchoRadioGroup->addButton(b, n);
        echoLayout->addWidget(b);
    }
    OutputDevicesComboBox = new QComboBox;
    PitchEdit = new QSpinBox;
    PitchEdit->setRange(600, 1000);
    PitchEdit->setSingleStep(10);
    PitchEdit->setSuffix(QStringLiteral(" Hz"));
    VolumeBar = new QSlider(Qt::Horizontal);
    VolumeBar->setRange(0, 8);
    VolumeBar->setTickPosition(QSlider::TicksBelow);
    TestButton = new QPushButton(QStringLiteral("Test"));
    Body()->addWidget(UseSidetoneCheckBox);
    Body()->addWidget(echo);
    auto* form = new QFormLayout;
    form->addRow(settings::Caption(QStringLiteral("Choose &Soundcard (Headset, Loudspeakers)"), OutputDevicesComboBox),
                 OutputDevicesComboBox);
    SoundServerNote = settings::SoundServerNote();
    form->addRow(QString(), SoundServerNote);
    form->addRow(settings::Caption(QStringLiteral("&Pitch"), PitchEdit), PitchEdit);
    form->addRow(settings::Caption(QStringLiteral("&Volume"), VolumeBar), VolumeBar);
    form->addRow(QString(), TestButton);
    Body()->addLayout(form);
    // UseSidetoneCheckBox is left out, since greying it would leave no way to tick it again. The
    // group box stands for its radio buttons, because disabling a parent widget disables its
    // children.
    FInputs << echo << OutputDevicesComboBox << PitchEdit << VolumeBar << TestButton;

    auto changed = [this] {
        if (OnChange)
            OnChange();
    };
    // The inputs are brought into line first, so OnChange finds the group matching the tick.
    // setChecked does not emit clicked, which is why Fill calls UseSidetoneCheckBoxClick itself.
    connect(UseSidetoneCheckBox, &QCheckBox::clicked, this, [this, changed] {
        UseSidetoneCheckBoxClick();
        changed();
    });
    connect(EchoRadioGroup, &QButtonGroup::idToggled, this, changed);
    connect(OutputDevicesComboBox, &QComboBox::currentIndexChanged, this, changed);
    connect(PitchEdit, &QSpinBox::valueChanged, this, changed);
    connect(VolumeBar, &QSlider::valueChanged, this, changed);
    connect(TestButton, &QPushButton::clicked, this, [this] {
        if (OnTest)
            OnTest();
    });
}

// Keeps tick and echo choice in step: ticked without a choice selects button 0, unticked clears
// the choice. A choice that already fits is left alone, so repeated calls do no harm.
void TSettingsSidetoneFrame::UseSidetoneCheckBoxClick()
{
    const bool on = UseSidetoneCheckBox->isChecked();
    for (QWidget* w : FInputs)
        w->setEnabled(on);
    if (on && EchoRadioGroup->checkedId() < 0) {
        EchoRadioGroup->button(0)->setChecked(true);
    } else if (!on && EchoRadioGroup->checkedButton()) {
        // No choice is what switches the sidetone off.
        EchoRadioGroup->setExclusive(false);
        // An exclusive group does not let its checked button be unchecked, so exclusiveness is
        // lifted for this one call and restored after it.
        EchoRadioGroup->checkedButton()->setChecked(false);
        EchoRadioGroup->setExclusive(true);
    }
}

void TSettingsSidetoneFrame::Fill(const TSettingsModules& M)
{
    // Put aside until the end, because the setters and UseSidetoneCheckBoxClick below can toggle
    // buttons and would report an edit.
    auto keep = std::exchange(OnChange, nullptr);
    const TDMCW& cw = *M.CW;
    UseSidetoneCheckBox->setChecked(cw.UseSidetone());
    // For -1 there is no button, and a choice from an earlier Fill may still stand;
    // UseSidetoneCheckBoxClick below clears it when the box is unticked.
    if (auto* b = EchoRadioGroup->button(cw.SidetoneEcho()))
        b->setChecked(true);
    settings::FillDevices(OutputDevicesComboBox, M.OutputDevices, cw.CWSidetone.Device());
    settings::ShowSoundServerNote(SoundServerNote, M);
    PitchEdit->setValue(cw.CWSidetone.Pitch());
    VolumeBar->setValue(cw.CWSidetone.Volume());
    UseSidetoneCheckBoxClick();
    OnChange = std::move(keep);
}

void TSettingsSidetoneFrame::Apply(const TSettingsModules& M)
{
    TDMCW& cw = *M.CW;
    // The tick is not stored by itself, the echo number carries both: ticked with the second
    // button gives 1, unticked gives -1.
    cw.SetSidetoneEcho(UseSidetoneCheckBox->isChecked() ? EchoRadioGroup->checkedId() : -1);
    // Device, pitch and volume are written with the sidetone off as well, so greying them does not
    // lose them.
    cw.CWSidetone.SetDevice(settings::ChosenDeviceName(OutputDevicesComboBox));
    cw.CWSidetone.SetPitch(PitchEdit->value());
    cw.CWSidetone.SetVolume(VolumeBar->value());
}
