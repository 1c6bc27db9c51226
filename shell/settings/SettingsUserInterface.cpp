/*
 * Lets the user choose between detecting the radio and naming its model, and sets the range of the
 * clarifier bar. The button ids link the page to the CAT interface: 0 stands for detection, and
 * any higher id is the TTransceiver value plus one. Fill turns the interface's state into an id
 * and Apply turns the id back, so both must keep to the same offset. The widgets themselves limit
 * what can be entered, so the class overrides no Validate.
 */
#include "shell/settings/SettingsUserInterface.h"

#include "core/modules/DataModuleFT2K.h"
#include "core/FTCATInterface.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpinBox>

TSettingsUserInterfaceFrame::TSettingsUserInterfaceFrame(QWidget* parent)
    : TSettingsPage(QStringLiteral("User Interface"), parent)
{
    auto* box = new QGroupBox(QStringLiteral(" Transceiver "));
    auto* boxLayout = new QVBoxLayout(box);
    TransceiverRadioGroup = new QButtonGroup(this);
    const QStringList names{QStringLiteral("automatic detect"), QStringLiteral("FT-2000"), QStringLiteral("FT-2000D"),
                            QStringLiteral("FT-950"), QStringLiteral("FT DX 5000")};
    // The position in the list becomes the button id, so the models must stay in the order of the
    // TTransceiver values. A new model needs its name at the matching place.
    for (int i = 0; i < names.size(); ++i) {
        auto* b = new QRadioButton(names[i]);
        TransceiverRadioGroup->addButton(b, i);
        boxLayout->addWidget(b);
    }
    Body()->addWidget(box);

    auto* row = new QHBoxLayout;
    ClarifierRangeSpinEdit = new QSpinBox;
    ClarifierRangeSpinEdit->setRange(100, 9999);
    ClarifierRangeSpinEdit->setSingleStep(100);
    row->addWidget(settings::Caption(QStringLiteral("Clarifier Bar Range +/-"), ClarifierRangeSpinEdit));
    row->addWidget(ClarifierRangeSpinEdit);
    row->addWidget(new QLabel(QStringLiteral("Hz")));
    row->addStretch(1);
    Body()->addLayout(row);
}

void TSettingsUserInterfaceFrame::Fill(const TSettingsModules& M)
{
    const TFTCATInterface& cat = M.FT2K->FTCATInterface();
    // A model with the value 2 selects button 3, "FT-950". While detection is on, the model is
    // ignored and button 0 is chosen.
    const int index = cat.TransceiverAutoDetect() ? 0 : int(cat.Transceiver()) + 1;
    TransceiverRadioGroup->button(index)->setChecked(true);
    ClarifierRangeSpinEdit->setValue(cat.ClarifierRange());
}

void TSettingsUserInterfaceFrame::Apply(const TSettingsModules& M)
{
    TFTCATInterface& cat = M.FT2K->FTCATInterface();
    // checkedId is -1 when no button is checked; that counts as automatic detection.
    const int index = std::max(0, TransceiverRadioGroup->checkedId());
    // Read before the setter below overwrites it: the radio is asked only on the change from a
    // fixed model to detection, not each time the page is applied.
    const bool detecting = cat.TransceiverAutoDetect();
    cat.SetTransceiverAutoDetect(index == 0);
    // The radio names itself only when asked, and is asked at opening: ask
    // now, or the model chosen by hand would stay until the next start.
    if (index == 0 && !detecting && cat.ComState() == TComState::csConnected) {
        cat.PrepareTX();
        cat.SendCATCommand(QStringLiteral("ID"));
    }
    // The model set again lays the window out anew, back on its radio tab.
    if (index > 0 && TTransceiver(index - 1) != cat.Transceiver())
        cat.SetTransceiver(TTransceiver(index - 1));
    cat.SetClarifierRange(ClarifierRangeSpinEdit->value());
}
