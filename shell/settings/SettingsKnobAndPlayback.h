// The tuning knob's port and the radio's playback channel captions.
#pragma once

#include "shell/settings/SettingsPage.h"

#include <array>

class QCheckBox;
class QLineEdit;
namespace widgets {
class TCOMPortComboBox;
}

class TSettingsFlexControlFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsFlexControlFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    std::optional<TPageError> Validate() const override;
    void Apply(const TSettingsModules& M) override;
    // The dialog calls it once after Fill.
    void FlexControlCheckBoxClick();

    QCheckBox* FlexControlCheckBox = nullptr;
    widgets::TCOMPortComboBox* FlexControlCombo = nullptr;

private:
    // The port as the combo box gave it at the last Fill. Validate accepts this name without a
    // port being present.
    QString FFilledPort;
};

class TSettingsPlaybackFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsPlaybackFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    void Apply(const TSettingsModules& M) override;

    // n is the channel number, not an index: CWEdit(1) is FCW[0] and CWEdit(5) is FCW[4]. Nothing
    // checks it, so callers must stay within 1..5; the same goes for PhoneEdit.
    QLineEdit* CWEdit(int n) const { return FCW[n - 1]; }
    QLineEdit* PhoneEdit(int n) const { return FPhone[n - 1]; }
    QCheckBox* UseSidetoneCheckBox = nullptr;

private:
    std::array<QLineEdit*, 5> FCW{};
    std::array<QLineEdit*, 5> FPhone{};
};
