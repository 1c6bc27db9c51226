/*
 * Moves the tuning knob's use flag and port, and the captions of five playback channels for CW and
 * voice, between widgets and modules. Fill reads the modules and Apply writes them. Only the knob
 * page has a Validate, which compares the chosen port with the one Fill showed and so depends on
 * Fill having run. The playback page refreshes the module's actions last, after all setters, so
 * that they pick up the new captions.
 */
#include "shell/settings/SettingsKnobAndPlayback.h"

#include "accessories/DataModuleFlexControl.h"
#include "accessories/DataModulePlayback.h"
#include "widgets/COMPortComboBox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>

TSettingsFlexControlFrame::TSettingsFlexControlFrame(QWidget* parent)
    : TSettingsPage(QStringLiteral("FlexControl Tuning Knob"), parent)
{
    FlexControlCheckBox = new QCheckBox(QStringLiteral("Use FlexControl Tuning Knob"));
    FlexControlCombo = new widgets::TCOMPortComboBox;
    FlexControlCombo->setObjectName(QStringLiteral("FlexControlCombo"));
    FlexControlCombo->SetCOMPortProperty(widgets::TCOMPortProperty::cpPort);
    Body()->addWidget(FlexControlCheckBox);
    auto* form = new QFormLayout;
    form->addRow(settings::Caption(QStringLiteral("COM &Port"), FlexControlCombo), FlexControlCombo);
    Body()->addLayout(form);
    // clicked does not fire on setChecked, so Fill calls the handler itself to grey or free the
    // port.
    connect(FlexControlCheckBox, &QCheckBox::clicked, this, &TSettingsFlexControlFrame::FlexControlCheckBoxClick);
}

void TSettingsFlexControlFrame::FlexControlCheckBoxClick()
{
    // Unticked, the port stays shown (greyed) and stored.
    FlexControlCombo->setEnabled(FlexControlCheckBox->isChecked());
}

void TSettingsFlexControlFrame::Fill(const TSettingsModules& M)
{
    FlexControlCheckBox->setChecked(M.FlexControl->UseFlexControl());
    FlexControlCombo->SetCOMPort(M.FlexControl->Port());
    // Kept as the combo box returns it, the same form that Validate compares.
    FFilledPort = FlexControlCombo->COMPort();
    FlexControlCheckBoxClick();
}

// Unticked, any port passes. Ticked, an empty name is refused, the name shown by Fill passes even
// if the knob is unplugged, and another name must belong to an existing port.
std::optional<TPageError> TSettingsFlexControlFrame::Validate() const
{
    const QString name = FlexControlCombo->COMPort();
    if (FlexControlCheckBox->isChecked() && name.isEmpty())
        return Error(FlexControlCombo, QStringLiteral("Choose the serial port of the tuning knob."));
    if (FlexControlCheckBox->isChecked() && !name.isEmpty() && name != FFilledPort && !FlexControlCombo->PortExists())
        return Error(FlexControlCombo, QStringLiteral("There is no serial port %1.").arg(name));
    return std::nullopt;
}

void TSettingsFlexControlFrame::Apply(const TSettingsModules& M)
{
    M.FlexControl->SetUseFlexControl(FlexControlCheckBox->isChecked());
    // An unticked box keeps the stored port: ticking it again finds it.
    if (FlexControlCheckBox->isChecked())
        M.FlexControl->SetPort(FlexControlCombo->COMPort());
}

TSettingsPlaybackFrame::TSettingsPlaybackFrame(QWidget* parent)
    : TSettingsPage(QStringLiteral("FT-2000 Playback Channel Captions"), parent)
{
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("CW")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Voice")), 0, 2);
    // n is the channel number and also the grid row, as row 0 holds the headings. The arrays count
    // from 0, so channel 5 sits at index 4.
    for (int n = 1; n <= 5; ++n) {
        FCW[n - 1] = new QLineEdit;
        FCW[n - 1]->setObjectName(QStringLiteral("CWEdit%1").arg(n));
        FPhone[n - 1] = new QLineEdit;
        FPhone[n - 1]->setObjectName(QStringLiteral("PhoneEdit%1").arg(n));
        // The limit holds for setText too: a stored caption longer than 18 characters is shown,
        // and later saved, with its first 18.
        for (QLineEdit* e : {FCW[n - 1], FPhone[n - 1]})
            e->setMaxLength(18);
        grid->addWidget(new QLabel(QStringLiteral("#%1").arg(n)), n, 0);
        grid->addWidget(FCW[n - 1], n, 1);
        grid->addWidget(FPhone[n - 1], n, 2);
    }
    Body()->addLayout(grid);
    UseSidetoneCheckBox = new QCheckBox(QStringLiteral("&Play CW sidetone on your local soundcard"));
    Body()->addWidget(UseSidetoneCheckBox);
}

void TSettingsPlaybackFrame::Fill(const TSettingsModules& M)
{
    for (int n = 1; n <= 5; ++n) {
        CWEdit(n)->setText(M.Playback->GetPlaybackCaptionCW(n));
        PhoneEdit(n)->setText(M.Playback->GetPlaybackCaptionPhone(n));
    }
    UseSidetoneCheckBox->setChecked(M.Playback->UseSidetone());
}

void TSettingsPlaybackFrame::Apply(const TSettingsModules& M)
{
    for (int n = 1; n <= 5; ++n) {
        M.Playback->SetPlaybackCaptionCW(n, CWEdit(n)->text());
        M.Playback->SetPlaybackCaptionPhone(n, PhoneEdit(n)->text());
    }
    // This flag belongs to the playback module and is separate from the one on the CW sidetone
    // page.
    M.Playback->SetUseSidetone(UseSidetoneCheckBox->isChecked());
    // The keys show the new captions now, not when the section is next written.
    M.Playback->UpdatePlaybackActions();
}
