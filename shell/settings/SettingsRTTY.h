// The RTTY engine program and how it is started.
#pragma once

#include "shell/settings/SettingsPage.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QToolButton;

class TSettingsMMTTYFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsMMTTYFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    // Reports one error at a time, the path before the port.
    std::optional<TPageError> Validate() const override;
    void Apply(const TSettingsModules& M) override;

    QLineEdit* MMTTYFolderEdit = nullptr; // the engine program's path
    QToolButton* BrowseButton = nullptr;
    QCheckBox* UseMMTTYEngineCheckBox = nullptr;
    QCheckBox* RunMMTTYLocalCheckBox = nullptr;
    // Clicking this on clears the menu and button boxes, and clicking either of those on clears
    // this one.
    QCheckBox* MMTTYHiddenCheckBox = nullptr;
    QCheckBox* MMTTYMenuCheckBox = nullptr;
    QCheckBox* MMTTYButtonsCheckBox = nullptr;
    // Always disabled; neither filled nor applied.
    QCheckBox* MMTTYStayOnTopCheckBox = nullptr;
    // Milliseconds, 0 to 2000.
    QSpinBox* IntervalEdit = nullptr;
    // Held as text; Validate demands 1 to 65535.
    QLineEdit* XmlRpcPortEdit = nullptr;
};
