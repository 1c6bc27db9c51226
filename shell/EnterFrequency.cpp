/*
 * Converts frequencies between Hz and the text of the edit, and builds the dialog around that
 * edit. The dialog's OK only accepts; it neither parses nor checks the text, so the caller has to
 * pass it to ParseFrequencyEntry.
 */
#include "shell/EnterFrequency.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// True for an empty string as well. The parser therefore tests the MHz part for emptiness itself,
// while "7." passes with an empty fraction and means 7000000. Only ASCII digits count.
bool AllDigits(const QString& s)
{
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString Reject(const QString& text)
{
    return QStringLiteral("\"%1\" is not a frequency. Enter MHz with up to six decimals, for example 14.025.")
        .arg(text.trimmed());
}

} // namespace

QString FrequencyEntryText(int32_t Hz)
{
    QString text = QString::asprintf("%.6f", Hz / 1000000.0).replace(u',', u'.');
    // 7025000 gives "7.025000", 8 characters, and gets the blank; 14025000 gives 9 characters and
    // does not.
    if (text.size() <= 8)
        text.prepend(u' ');
    return text;
}

std::optional<int32_t> ParseFrequencyEntry(const QString& Text, QString* error)
{
    QString text = Text;
    // Drops blanks inside the text too, since unfilled places of the input mask are blanks.
    text.remove(u' ');
    text = text.trimmed();
    const qsizetype dot = text.indexOf(u'.');
    const QString mhz = dot < 0 ? QString() : text.left(dot);
    QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    // More than six decimals would be read as more than a MHz.
    if (dot < 0 || mhz.isEmpty() || mhz.size() > 2 || !AllDigits(mhz) || fraction.size() > 6 || !AllDigits(fraction)) {
        if (error)
            *error = Reject(Text);
        return std::nullopt;
    }
    // Padding on the right gives each digit its place value: "14.025" has the fraction "025",
    // which becomes "025000", so the result is 14000000 + 25000 = 14025000.
    while (fraction.size() < 6)
        fraction.append(u'0');
    // With at most two MHz digits and six decimals the sum stays below 100000000, well within
    // int32_t.
    const int32_t hz = mhz.toInt() * 1000000 + fraction.toInt();
    // Both limits are themselves allowed.
    if (hz < TEnterFrequencyForm::kMinimumFrequency || hz > TEnterFrequencyForm::kMaximumFrequency) {
        if (error)
            *error = QStringLiteral("%1 MHz is outside the radio's range of 0.030000 to 60.000000 MHz.")
                         .arg(FrequencyEntryText(hz).trimmed());
        return std::nullopt;
    }
    return hz;
}

TEnterFrequencyForm::TEnterFrequencyForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EnterFrequencyForm"));
    setWindowTitle(QStringLiteral("Enter Frequency"));
    setWindowFlag(Qt::Tool);

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("VFORadioGroup"));
    auto* radios = new QHBoxLayout(group);
    VFOAButton = new QRadioButton(QStringLiteral("VFO A"), group);
    VFOBButton = new QRadioButton(QStringLiteral("VFO B"), group);
    radios->addWidget(VFOAButton);
    radios->addWidget(VFOBButton);
    auto* buttons = new QButtonGroup(this);
    // The ids equal the values VFO() returns. The group also makes the two buttons exclusive, so
    // SetVFO need only check one.
    buttons->addButton(VFOAButton, 0);
    buttons->addButton(VFOBButton, 1);
    VFOAButton->setChecked(true);

    MaskEdit = new QLineEdit(this);
    MaskEdit->setObjectName(QStringLiteral("MaskEdit"));
    // "#" takes a digit or a sign and may stay empty, so the mask alone does not ensure a number;
    // the parser rejects signs. The part after ";" makes the blank the filler.
    MaskEdit->setInputMask(QStringLiteral("##.######; "));
    MaskEdit->setMaxLength(9);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(group, 0, 0, 1, 2);
    layout->addWidget(MaskEdit, 1, 0);
    layout->addWidget(OKButton, 1, 1);
    setFixedSize(sizeHint().expandedTo(QSize(173, 69)));
    MaskEdit->setFocus();
}

uint8_t TEnterFrequencyForm::VFO() const { return VFOBButton->isChecked() ? 1 : 0; }

// Any value other than 1 selects VFO A.
void TEnterFrequencyForm::SetVFO(uint8_t Value) { (Value == 1 ? VFOBButton : VFOAButton)->setChecked(true); }
