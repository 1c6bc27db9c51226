// The router's voice keyer, and where a client finds the messages it plays
// itself.
#pragma once

#include "shell/settings/SettingsPage.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace widgets {
class TCOMPortComboBox;
}
namespace platform {
class TSoundPlayer;
}

class TSettingsDVKFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsDVKFrame(QWidget* parent = nullptr);
    ~TSettingsDVKFrame() override;
    void Fill(const TSettingsModules& M) override;
    std::optional<TPageError> Validate() const override;
    void Apply(const TSettingsModules& M) override;

    // The dialog calls both once after Fill.
    void UseDVKCheckBoxClick();
    void PlayMessagesCheckBoxClick();
    void SelectPathClick();
    // Plays msg1.wav of the folder without waiting; a missing file is said.
    void TestButtonClick();

    QCheckBox* UseDVKCheckBox = nullptr;
    widgets::TCOMPortComboBox* ComPortComboBox = nullptr;
    QCheckBox* PlayMessagesCheckBox = nullptr;
    QLineEdit* PlayMessagesFolderEdit = nullptr;
    QToolButton* SelectPathButton = nullptr;
    QPushButton* TestButton = nullptr;

    // Makes the player on the first test; tests give their own.
    std::function<std::unique_ptr<platform::TSoundPlayer>()> CreatePlayer;

private:
    QString FFilledPort;
    std::unique_ptr<platform::TSoundPlayer> FPlayer;
};
