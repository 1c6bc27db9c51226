// The remote-audio client's switches.
#pragma once

#include "shell/settings/SettingsPage.h"

class QCheckBox;

// Overrides Fill and Apply but not Validate: its inputs are all check boxes, so no typed text can
// turn out wrong between the two.
class TSettingsAudioClientGeneralFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsAudioClientGeneralFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    void Apply(const TSettingsModules& M) override;

    QCheckBox* AutoConnectCheckBox = nullptr;
    QCheckBox* UsePTTCheckBox = nullptr;
    QCheckBox* TransmitOnMOXCheckBox = nullptr;
    QCheckBox* TransmitOnVOXCheckBox = nullptr;
};
