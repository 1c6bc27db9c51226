// The WinKeyer and the CW sidetone.
#pragma once

#include "shell/settings/SettingsPage.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QPushButton;
class QSlider;
class QSpinBox;
namespace widgets {
class TCOMPortComboBox;
}

class TSettingsCWFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsCWFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    std::optional<TPageError> Validate() const override;
    void Apply(const TSettingsModules& M) override;
    // The dialog's choice: only the local roles edit the keyer.
    void SetInputsEnabled(bool Enabled);

    widgets::TCOMPortComboBox* COMPortComboBox = nullptr;
    QComboBox* KeyerModeComboBox = nullptr;
    QCheckBox* SwapPaddlesCheckBox = nullptr;
    QCheckBox* AutoSpaceCheckBox = nullptr;
    QCheckBox* ContestSpaceCheckBox = nullptr;
    QSpinBox* MaxWPMEdit = nullptr;
    QSpinBox* MinWPMEdit = nullptr;
    QButtonGroup* SynchronizeRadioGroup = nullptr;
    QFrame* KeyerShape = nullptr; // lime while the keyer is open

    // Any input changed; the dialog raises its keyer flag.
    std::function<void()> OnChange;

private:
    QString FFilledPort;
    QList<QWidget*> FInputs;
};

class TSettingsSidetoneFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsSidetoneFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    void Apply(const TSettingsModules& M) override;
    // The inputs follow the use box; the dialog calls it after Fill.
    void UseSidetoneCheckBoxClick();

    QCheckBox* UseSidetoneCheckBox = nullptr;
    QButtonGroup* EchoRadioGroup = nullptr;
    QComboBox* OutputDevicesComboBox = nullptr;
    QLabel* SoundServerNote = nullptr;
    QSpinBox* PitchEdit = nullptr;
    QSlider* VolumeBar = nullptr;
    QPushButton* TestButton = nullptr;

    std::function<void()> OnChange; // the dialog's ChangedSidetone
    std::function<void()> OnTest;   // the dialog's sidetone test

private:
    QList<QWidget*> FInputs;
};
