// The audio server's PTT port: which lines key the transmitter, and for how long at most.
#pragma once

#include "shell/settings/SettingsPage.h"

class QComboBox;
class QSpinBox;
namespace widgets {
class TCOMPortComboBox;
}

class TSettingsPTTFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsPTTFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    std::optional<TPageError> Validate() const override;
    void Apply(const TSettingsModules& M) override;

    // The pins and the timeout only matter with a port.
    void ComPortComboBoxChange();

    widgets::TCOMPortComboBox* ComPortComboBox = nullptr;
    QComboBox* RTSComboBox = nullptr;
    QComboBox* DTRComboBox = nullptr;
    QSpinBox* TimeoutEdit = nullptr;

private:
    QString FFilledPort;
};
