// What the cluster tab, the spots tab and the band map show.
#pragma once

#include "shell/settings/SettingsPage.h"

#include <array>

class QCheckBox;
class QButtonGroup;
class QSpinBox;

class TSettingsFilterFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsFilterFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    void Apply(const TSettingsModules& M) override;

    // CheckBox1 "All Bands", then CheckBox2..12 for 160 m .. 6 m.
    QCheckBox* BandBox(int N) const { return FBoxes[N - 1]; }
    QButtonGroup* FilterSpotsRadioGroup = nullptr;
    QSpinBox* MaxTelnetSpotsEdit = nullptr;
    QCheckBox* NewestSpotsFirstCB = nullptr;

private:
    std::array<QCheckBox*, 12> FBoxes{};
};

class TSettingsDXSpotsFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsDXSpotsFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    void Apply(const TSettingsModules& M) override;

    QSpinBox* DXSpotsLifetimeEdit = nullptr;
    // Shown once the logbook's search is set; the modules carry it as a flag.
    QCheckBox* CheckBoxLogSearch = nullptr;
};

class TSettingsBandmapFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsBandmapFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    void Apply(const TSettingsModules& M) override;

    QSpinBox* LifetimeEdit = nullptr;
    QSpinBox* RefreshTimeEdit = nullptr;
};
