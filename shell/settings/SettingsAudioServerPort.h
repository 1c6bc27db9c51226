// The remote-audio server's switch and port.
#pragma once

#include "shell/settings/SettingsPage.h"

class QCheckBox;
class QLineEdit;

// The port is typed text and can be wrong, hence the Validate override and the error it may
// return; the switch needs no check.
class TSettingsAudioServerPortFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsAudioServerPortFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    std::optional<TPageError> Validate() const override;
    void Apply(const TSettingsModules& M) override;

    QCheckBox* ActivateServerCheckBox = nullptr;
    QLineEdit* AudioPortEdit = nullptr;
};
