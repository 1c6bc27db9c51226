// The CW, phone and digital edges of the eleven bands of the spot engine's
// band plan.
#pragma once

#include "core/RCTypes.h"
#include "shell/settings/SettingsPage.h"

#include <array>

class QLineEdit;

class TSettingsBandplanFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsBandplanFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    // An edge the plan would not take, or a low edge above its high edge.
    std::optional<TPageError> Validate() const override;
    void Apply(const TSettingsModules& M) override;

    // BP<row><k>: row 1 = 160 m .. 11 = 6 m; k 1..6 = CW low, CW high,
    // phone low, phone high, digital low, digital high.
    QLineEdit* Edit(int Row, int K) const { return FEdits[Row - 1][K - 1]; }
    // The edit's digits, without the mask's dots.
    QString EditText(int Row, int K) const;

private:
    std::array<std::array<QLineEdit*, 6>, 11> FEdits{};
    // What Fill showed: the plan holds it already, whatever it is.
    std::array<std::array<QString, 6>, 11> FFilled{};
};
