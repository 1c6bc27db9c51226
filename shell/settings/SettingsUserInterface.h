// The user-interface page: which radio to expect and the clarifier bar range.
#pragma once

#include "shell/settings/SettingsPage.h"

class QButtonGroup;
class QSpinBox;

class TSettingsUserInterfaceFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsUserInterfaceFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    void Apply(const TSettingsModules& M) override;

    QButtonGroup* TransceiverRadioGroup = nullptr;
    QSpinBox* ClarifierRangeSpinEdit = nullptr;
};
