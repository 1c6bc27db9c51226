// The radio's serial port page.
#pragma once

#include "shell/settings/SettingsPage.h"

class QCheckBox;
namespace widgets {
class TCOMPortComboBox;
}

class TSettingsCOMPortFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsCOMPortFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    std::optional<TPageError> Validate() const override;
    // Touches the port only when its name or rate changed (RTS then too).
    void Apply(const TSettingsModules& M) override;

    widgets::TCOMPortComboBox* ComPortComboBox = nullptr;
    widgets::TCOMPortComboBox* BaudrateComboBox = nullptr;
    QCheckBox* RTSCheckBox = nullptr;

private:
    QString FFilledPort; // an absent stored port is kept, not refused
};
