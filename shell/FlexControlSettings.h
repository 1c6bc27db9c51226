// Assigns the knob's actions to its fifteen click slots and sets the
// accelerated-tuning factor. OK stores, writes the knob's section and
// restarts the knob; Cancel leaves everything as it was.
#pragma once

#include <QDialog>
#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TDMFlexControl;

class TFlexControlForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSlots = 15;
    static constexpr std::array<int, kSlots> kDefaults{3, 6, 4, 10, 7, 11, 1, 5, 2, 1, 2, 0, 0, 0, 0};

    explicit TFlexControlForm(TDMFlexControl& Module, QWidget* parent = nullptr);

    // The largest dial step accelerated tuning reaches at a factor.
    static int MaxTuningStep(int Factor);

    void DefaultsButtonClick();
    // Stores, writes and restarts; a knob that does not come back is reported.
    void OKButtonClick();
    void SpinEdit1Change();

    // Slot 1..15 in the module's order.
    QComboBox* SlotCombo(int Slot) const { return FCombos.at(Slot - 1); }

    QSpinBox* SpinEdit1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* DefaultsButton = nullptr;

private:
    TDMFlexControl& FModule;
    std::array<QComboBox*, kSlots> FCombos{};
};
