// The small dialog in which the operator types a frequency for VFO A or
// VFO B, and the text it shows and takes: MHz with six decimals ("14.025000",
// " 7.025000"). The main window fills it, runs it modally and reads it.
#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>

class QLineEdit;
class QPushButton;
class QRadioButton;

// The edit's text for a frequency in Hz; below 10 MHz a blank comes first
// so the text fills the edit's two MHz places.
QString FrequencyEntryText(int32_t Hz);

// The frequency in Hz a typed text names: blanks are dropped, the digits
// before the first "." are MHz and up to six digits after it the fraction
// ("7.1" is 7100000). Nothing, with the reason in error, for a text that is
// not such a number or lies outside the radios' 30 kHz to 60 MHz.
std::optional<int32_t> ParseFrequencyEntry(const QString& Text, QString* error = nullptr);

class TEnterFrequencyForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int32_t kMinimumFrequency = 30000;
    static constexpr int32_t kMaximumFrequency = 60000000;

    explicit TEnterFrequencyForm(QWidget* parent = nullptr);

    QRadioButton* VFOAButton = nullptr;
    QRadioButton* VFOBButton = nullptr;
    QLineEdit* MaskEdit = nullptr;
    QPushButton* OKButton = nullptr;

    // 0 VFO A, 1 VFO B.
    uint8_t VFO() const;
    void SetVFO(uint8_t Value);
};
