/*
 * Edits the serial port, the use of its RTS and DTR lines and the time limit with which the audio
 * server keys a transmitter. Fill loads them from M.AudioServer and remembers the port it showed,
 * which Validate later accepts without asking whether it exists. Apply sets the timeout each time,
 * but touches the port only when its name or a pin setting differs, closing and reopening it if it
 * was in use.
 */
#include "shell/settings/SettingsPTT.h"

#include "remote/DMAudioServer.h"
#include "widgets/COMPortComboBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSpinBox>

TSettingsPTTFrame::TSettingsPTTFrame(QWidget* parent)
    : TSettingsPage(QStringLiteral("Audio Server Push-to-talk (PTT)"), parent)
{
    ComPortComboBox = new widgets::TCOMPortComboBox;
    ComPortComboBox->setObjectName(QStringLiteral("ComPortComboBox"));
    ComPortComboBox->SetCOMPortProperty(widgets::TCOMPortProperty::cpPort);
    // The order must match the values of TPinType, because Fill and Apply cast between list index
    // and enum.
    const QStringList pins{QStringLiteral("Always OFF"), QStringLiteral("Always ON"), QStringLiteral("PTT")};
    RTSComboBox = new QComboBox;
    RTSComboBox->addItems(pins);
    DTRComboBox = new QComboBox;
    DTRComboBox->addItems(pins);
    TimeoutEdit = new QSpinBox;
    // The spin box clamps what Fill sets: a stored timeout of 4000 would show as 3000, and Apply
    // would then write 3000.
    TimeoutEdit->setRange(0, 3000);
    TimeoutEdit->setSingleStep(10);
    TimeoutEdit->setValue(300);
    auto* form = new QFormLayout;
    form->addRow(settings::Caption(QStringLiteral("COM &Port"), ComPortComboBox), ComPortComboBox);
    // Puts a field and its note side by side; the stretch at the end keeps both to the left.
    auto withNote = [](QWidget* w, const QString& note) {
        auto* row = new QHBoxLayout;
        row->addWidget(w);
        row->addWidget(new QLabel(note));
        row->addStretch(1);
        return row;
    };
    form->addRow(settings::Caption(QStringLiteral("&RTS"), RTSComboBox), withNote(RTSComboBox, QStringLiteral("(pin 7)")));
    form->addRow(settings::Caption(QStringLiteral("&DTR"), DTRComboBox), withNote(DTRComboBox, QStringLiteral("(pin 4)")));
    form->addRow(settings::Caption(QStringLiteral("PTT &Timeout"), TimeoutEdit),
                 withNote(TimeoutEdit, QStringLiteral("(in seconds)")));
    Body()->addLayout(form);
    // A port may be picked from the list or typed. Both signals lead to the same handler, which
    // does no harm when it runs twice.
    connect(ComPortComboBox, &QComboBox::currentTextChanged, this, [this] { ComPortComboBoxChange(); });
    connect(ComPortComboBox, &QComboBox::editTextChanged, this, [this] { ComPortComboBoxChange(); });
    ComPortComboBoxChange();
}

// An empty port name means that no port is chosen. Disabled fields keep their values, and Apply
// still writes them.
void TSettingsPTTFrame::ComPortComboBoxChange()
{
    const bool withPort = !ComPortComboBox->COMPort().isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*>{RTSComboBox, DTRComboBox, TimeoutEdit})
        w->setEnabled(withPort);
}

void TSettingsPTTFrame::Fill(const TSettingsModules& M)
{
    ComPortComboBox->SetCOMPortProperty(widgets::TCOMPortProperty::cpPort);
    ComPortComboBox->SetCOMPort(M.AudioServer->PTTComPort().Port);
    // Read back from the box rather than taken from the server, so Validate compares two names
    // that the box has given in the same form.
    FFilledPort = ComPortComboBox->COMPort();
    RTSComboBox->setCurrentIndex(int(M.AudioServer->PinTypeRTS));
    DTRComboBox->setCurrentIndex(int(M.AudioServer->PinTypeDTR));
    TimeoutEdit->setValue(M.AudioServer->PTTTimeout());
    ComPortComboBoxChange();
}

std::optional<TPageError> TSettingsPTTFrame::Validate() const
{
    const QString name = ComPortComboBox->COMPort();
    // No port is a valid choice. The port that Fill showed passes even if its device is unplugged
    // now, as otherwise an untouched field would block OK; a newly chosen one must exist.
    if (!name.isEmpty() && name != FFilledPort && !ComPortComboBox->PortExists())
        return Error(ComPortComboBox, QStringLiteral("There is no serial port %1.").arg(name));
    return std::nullopt;
}

void TSettingsPTTFrame::Apply(const TSettingsModules& M)
{
    TDMAudioServer& server = *M.AudioServer;
    // Comes before the early return below, so a new timeout is set even when port and pins stay
    // the same.
    server.SetPTTTimeout(TimeoutEdit->value());
    const QString port = ComPortComboBox->COMPort();
    const auto rts = TPinType(RTSComboBox->currentIndex());
    const auto dtr = TPinType(DTRComboBox->currentIndex());
    // Reopening sets the lines afresh and so unkeys whoever transmits: only
    // for a new port or new pins.
    if (port == server.PTTComPort().Port && rts == server.PinTypeRTS && dtr == server.PinTypeDTR)
        return;
    // A running PTT port comes back with the new settings, so PTT keeps working.
    const bool wasOpen = server.PTTComPort().Connected() || server.PTTStatus() == TPTTStatus::pttWaiting;
    // Closes the port while the server still holds the old name and pins. It is opened again only
    // after all three new values are in place.
    if (wasOpen)
        server.ClosePTTPort();
    server.PTTComPort().Port = port;
    server.PinTypeRTS = rts;
    server.PinTypeDTR = dtr;
    // A port that was not in use stays closed, and the new settings are merely stored.
    if (wasOpen)
        server.OpenPTTPort();
}
