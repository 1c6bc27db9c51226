/*
 * Edits the button options and the tuning factor of a TDMFlexControl. The constructor loads the
 * widgets from the module, and edits stay in the widgets until OKButtonClick stores them all, so
 * Cancel has nothing to undo. The module counts slots from 1 and FCombos from 0, hence the i + 1
 * in each exchange. Label1 follows SpinEdit1 through SpinEdit1Change.
 */
#include "shell/FlexControlSettings.h"

#include "accessories/DataModuleFlexControl.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

TFlexControlForm::TFlexControlForm(TDMFlexControl& Module, QWidget* parent) : QDialog(parent), FModule(Module)
{
    setWindowTitle(QStringLiteral("FlexControl USB Tuning Knob Settings"));
    for (int i = 0; i < kSlots; ++i) {
        // Created without a parent; the grids below adopt the boxes once their layouts belong to a
        // group.
        auto* c = new QComboBox;
        c->setObjectName(QStringLiteral("Slot%1").arg(i + 1));
        c->addItems(Module.ButtonOptions());
        c->setCurrentIndex(Module.GetOption(i + 1));
        FCombos[i] = c;
    }

    // Slots 1..9: AUX1..3 single, double, long.
    auto* aux = new QGroupBox(QStringLiteral(" AUX Button Settings "));
    auto* auxGrid = new QGridLayout(aux);
    const QStringList clicks{QStringLiteral("Single Click"), QStringLiteral("Double Click"), QStringLiteral("Long Click")};
    for (int col = 0; col < 3; ++col)
        auxGrid->addWidget(new QLabel(clicks[col]), 0, col + 1, Qt::AlignHCenter);
    // The slots run through the three buttons for one click type before the next type starts, so
    // the column counts in threes. AUX2 with a double click is row 1, column 1: index 4, slot 5.
    for (int row = 0; row < 3; ++row) {
        auxGrid->addWidget(new QLabel(QStringLiteral("AUX%1").arg(row + 1)), row + 1, 0);
        for (int col = 0; col < 3; ++col)
            auxGrid->addWidget(FCombos[col * 3 + row], row + 1, col + 1);
    }

    // Slots 10..15: the two alternating knob assignments per click type.
    auto* knob = new QGroupBox(QStringLiteral(" Knob Settings "));
    auto* knobGrid = new QGridLayout(knob);
    const QStringList knobCaptions{QStringLiteral("<   Single Click   >"), QStringLiteral("<   Double Click   >"),
                                   QStringLiteral("<    Long Click    >")};
    // Each click type owns two neighbouring slots, one on either side of its caption. Row 1, the
    // double click, takes indexes 11 and 12, which are slots 12 and 13.
    for (int row = 0; row < 3; ++row) {
        knobGrid->addWidget(FCombos[9 + row * 2], row, 0);
        knobGrid->addWidget(new QLabel(knobCaptions[row]), row, 1, Qt::AlignHCenter);
        knobGrid->addWidget(FCombos[10 + row * 2], row, 2);
    }

    auto* leds = new QGroupBox(QStringLiteral(" LED Status "));
    auto* ledGrid = new QGridLayout(leds);
    const QStringList ledColumns{QStringLiteral("AUX1"), QStringLiteral("AUX2"), QStringLiteral("AUX3")};
    for (int col = 0; col < 3; ++col)
        ledGrid->addWidget(new QLabel(ledColumns[col]), 0, col + 1, Qt::AlignHCenter);
    struct LedRow {
        QString caption;
        std::array<bool, 3> on;
    };
    // A fixed legend of which lamps are lit in which mode; it does not read the knob's present
    // state.
    const LedRow rows[] = {{QStringLiteral("Tune VFO A"), {true, false, false}},
                           {QStringLiteral("Tune VFO B"), {false, false, true}},
                           {QStringLiteral("Tune Clarifier"), {true, false, true}},
                           {QStringLiteral("Accelerated Tuning"), {false, true, false}}};
    for (int r = 0; r < 4; ++r) {
        ledGrid->addWidget(new QLabel(rows[r].caption), r + 1, 0);
        for (int col = 0; col < 3; ++col)
            ledGrid->addWidget(new QLabel(rows[r].on[col] ? QStringLiteral("\u25CF") : QStringLiteral("\u25CB")), r + 1,
                               col + 1, Qt::AlignHCenter);
    }

    auto* accel = new QGroupBox(QStringLiteral(" Accelerated Tuning "));
    auto* accelLayout = new QGridLayout(accel);
    SpinEdit1 = new QSpinBox;
    // The range is set before the value, so a stored factor outside 23 to 40 is brought to the
    // nearest limit.
    SpinEdit1->setRange(23, 40);
    SpinEdit1->setValue(Module.AcceleratedTuningFactor());
    Label1 = new QLabel;
    Label1->setObjectName(QStringLiteral("Label1"));
    accelLayout->addWidget(new QLabel(QStringLiteral("Factor")), 0, 0);
    accelLayout->addWidget(SpinEdit1, 0, 1);
    accelLayout->addWidget(new QLabel(QStringLiteral("Max. Tuning Speed:")), 1, 0);
    accelLayout->addWidget(Label1, 1, 1);

    auto* lower = new QHBoxLayout;
    lower->addWidget(leds);
    lower->addWidget(accel);

    auto* buttons = new QDialogButtonBox;
    OKButton = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    CancelButton = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    DefaultsButton = buttons->addButton(QStringLiteral("&Defaults"), QDialogButtonBox::ResetRole);
    // The store and restart run before accept(), so a warning about the port appears while the
    // dialog is still open behind it.
    connect(OKButton, &QPushButton::clicked, this, [this] {
        OKButtonClick();
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(DefaultsButton, &QPushButton::clicked, this, [this] { DefaultsButtonClick(); });
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { SpinEdit1Change(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(aux);
    layout->addWidget(knob);
    layout->addLayout(lower);
    layout->addWidget(buttons);
    OKButton->setDefault(true);
    // The signal is connected after the first setValue, so the label needs this call to get its
    // first text.
    SpinEdit1Change();
}

// Factor is in tenths and must not be 0. 31 gives exp(22 / 3.1), about 1208.06, so 1208; 40 gives
// exp(5.5), about 244.69, so 245. A larger factor thus means a smaller top step.
int TFlexControlForm::MaxTuningStep(int Factor)
{
    // Ties go to even, as the default rounding mode does.
    return int(std::nearbyint(std::exp(22.0 / (Factor / 10.0))));
}

void TFlexControlForm::SpinEdit1Change() { Label1->setText(QString::number(MaxTuningStep(SpinEdit1->value()))); }

// Changes the widgets only; the module keeps its values until OK.
void TFlexControlForm::DefaultsButtonClick()
{
    // The defaults, like the stored options, are positions in ButtonOptions(). Reordering that
    // list would change what they select.
    for (int i = 0; i < kSlots; ++i)
        FCombos[i]->setCurrentIndex(kDefaults[i]);
    SpinEdit1->setValue(31);
}

// The order matters: the options and the factor are set first, so that IniWrite saves the new
// values and Restart begins with them.
void TFlexControlForm::OKButtonClick()
{
    for (int i = 0; i < kSlots; ++i)
        FModule.SetOption(i + 1, FCombos[i]->currentIndex());
    FModule.SetAcceleratedTuningFactor(SpinEdit1->value());
    FModule.IniWrite();
    FModule.Restart();
    // No warning is due when the knob is switched off, has no port, or is active after the
    // restart.
    if (!FModule.UseFlexControl() || FModule.Port().isEmpty() || FModule.FlexControl.Active())
        return;
    // The knob keeps no reason; one more try at the port gives it.
    QString why;
    platform::TComPort& port = FModule.ComPort();
    // If the port opens now, the port itself is not the obstacle, so the text names the start
    // commands instead. The port was opened only as a test and is closed again.
    if (port.Open(&why)) {
        port.Close();
        why = QStringLiteral("the knob did not take the start commands");
    }
    platform::ShowMessage(platform::MsgType::Warning,
                          QStringLiteral("The FlexControl on %1 could not be opened: %2").arg(FModule.Port(), why),
                          platform::mbOK, this);
}
