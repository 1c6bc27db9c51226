// The server program's own page: tray icon and start after logon.
#pragma once

#include "shell/settings/SettingsPage.h"

class QCheckBox;

class TSettingsServerApplicationFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsServerApplicationFrame(QWidget* parent = nullptr);

    void Fill(const TSettingsModules& M) override;
    // The auto-start entry itself is written by the server module's IniWrite.
    void Apply(const TSettingsModules& M) override;

    QCheckBox* SystemTrayCheckBox = nullptr;
    QCheckBox* AutoRunRegistryCheckBox = nullptr;
    QCheckBox* StartMinimizedCheckBox = nullptr;
};
