/*
 * Edits the name, baud rate and RTS setting of the radio's serial port. Fill reads them from the
 * port object of the FT2K module, Validate refuses a newly chosen port that does not exist, and
 * Apply writes to that same object, but only if name or rate differ from what it holds.
 */
#include "shell/settings/SettingsCOMPort.h"

#include "core/modules/DataModuleFT2K.h"
#include "widgets/COMPortComboBox.h"

#include <QCheckBox>
#include <QFormLayout>

TSettingsCOMPortFrame::TSettingsCOMPortFrame(QWidget* parent) : TSettingsPage(QStringLiteral("Radio COM Port"), parent)
{
    auto* form = new QFormLayout;
    ComPortComboBox = new widgets::TCOMPortComboBox;
    ComPortComboBox->setObjectName(QStringLiteral("ComPortComboBox"));
    // Both lists are the same widget class; this property makes one offer ports and the other baud
    // rates.
    ComPortComboBox->SetCOMPortProperty(widgets::TCOMPortProperty::cpPort);
    BaudrateComboBox = new widgets::TCOMPortComboBox;
    BaudrateComboBox->SetCOMPortProperty(widgets::TCOMPortProperty::cpBaudrate);
    RTSCheckBox = new QCheckBox(QStringLiteral("RTS"));
    form->addRow(settings::Caption(QStringLiteral("&Port"), ComPortComboBox), ComPortComboBox);
    form->addRow(settings::Caption(QStringLiteral("&Baud rate"), BaudrateComboBox), BaudrateComboBox);
    form->addRow(settings::Caption(QStringLiteral("Flow control"), RTSCheckBox), RTSCheckBox);
    Body()->addLayout(form);
    Body()->addWidget(settings::Note(QStringLiteral(
        "It is recommended to use the highest baud rate 38400 bps. Be sure to set it right in the Transceiver Menu.")));
    // OK leaves a port whose name and rate stay as they are untouched.
    Body()->addWidget(settings::Note(QStringLiteral("Flow control is set along with a new port or baud rate.")));
}

void TSettingsCOMPortFrame::Fill(const TSettingsModules& M)
{
    const platform::TComPort& port = M.FT2K->RadioComPort();
    ComPortComboBox->SetCOMPortProperty(widgets::TCOMPortProperty::cpPort);
    ComPortComboBox->SetCOMPort(port.Port);
    // Taken from the box and not from the port, so that Validate compares two names in the form
    // the box gives them.
    FFilledPort = ComPortComboBox->COMPort();
    BaudrateComboBox->SetCOMBaudrate(port.BaudRate);
    // Checked stands for rtsEnable alone; whatever else the port holds shows as unchecked.
    RTSCheckBox->setChecked(port.FlowControl.ControlRTS == platform::TRTSFlowControl::rtsEnable);
}

std::optional<TPageError> TSettingsCOMPortFrame::Validate() const
{
    const QString name = ComPortComboBox->COMPort();
    // Two names pass without a look at the system: an empty one, and the one Fill showed, so that
    // a radio unplugged for now does not block the dialog.
    if (!name.isEmpty() && name != FFilledPort && !ComPortComboBox->PortExists())
        return Error(ComPortComboBox, QStringLiteral("There is no serial port %1.").arg(ComPortComboBox->COMPort()));
    return std::nullopt;
}

void TSettingsCOMPortFrame::Apply(const TSettingsModules& M)
{
    platform::TComPort& port = M.FT2K->RadioComPort();
    const QString name = ComPortComboBox->COMPort();
    const platform::TBaudRate rate = BaudrateComboBox->COMBaudrate();
    // Compared with the live port, not with FFilledPort, so a change made since Fill counts as
    // well. A changed RTS box alone ends here too.
    if (name == port.Port && rate == port.BaudRate)
        return;
    port.Port = name;
    port.BaudRate = rate;
    port.FlowControl.ControlRTS =
        RTSCheckBox->isChecked() ? platform::TRTSFlowControl::rtsEnable : platform::TRTSFlowControl::rtsDisable;
}
