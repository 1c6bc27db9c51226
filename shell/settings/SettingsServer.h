// The remote-control server page.
#pragma once

#include "shell/settings/SettingsPage.h"

class QCheckBox;
class QLineEdit;

class TSettingsServerFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsServerFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    // Checks the port only, and ties the error to its edit.
    std::optional<TPageError> Validate() const override;
    void Apply(const TSettingsModules& M) override;

    QLineEdit* HostNameEdit = nullptr;
    QLineEdit* PortEdit = nullptr;
    // Never shown; it carries the stored flag from Fill to Apply.
    QCheckBox* ShutdownRadioCheckBox = nullptr;
};
