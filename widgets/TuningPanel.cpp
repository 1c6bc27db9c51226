/*
 * Builds the tuning panel: header keys and labels, two rulers sharing one place, and a bottom row
 * of split offset keys. Operator actions come in through the children's callbacks and go out
 * through the panel's On... handlers, while reported values come in through the setters and are
 * passed down to the rulers. FTuningControl decides which ruler is visible, and FIsFocused whether
 * that ruler is activated when the panel or the tuning control changes.
 */
#include "widgets/TuningPanel.h"

#include "widgets/BandmapButtons.h"
#include "widgets/Colors.h"
#include "widgets/TuningPanelClarifier.h"
#include "widgets/TuningPanelSlider.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace widgets {

namespace {

constexpr int kPanelWidth = 400;
constexpr int kPanelHeight = 98;
constexpr int kMinWidth = 356;
constexpr int kRulerTop = 26;

struct TSplitOffsetKey {
    int Left;
    int Width;
    const char* Caption;
    const char* Hint;
};

constexpr std::array<TSplitOffsetKey, 13> kSplitOffsetKeys{{
    {4, 37, "down", "down 1kHz"}, {43, 23, "10", "down 10"}, {68, 23, "5", "down 5"},
    {93, 23, "3", "down 3"},      {118, 23, "2", "down 2"},  {143, 23, "1", "down 1"},
    {168, 23, "0", "transceive"}, {193, 23, "1", "up 1"},    {218, 23, "2", "up 2"},
    {243, 23, "3", "up 3"},       {268, 23, "5", "up 5"},    {293, 23, "10", "up 10"},
    {318, 37, "up", "up 1kHz"},
}};

// Matched to kSplitOffsetKeys by index, so the two lists must keep the same order: entry 3 is the
// key hinted "down 3" and carries -3.
const std::array<int32_t, 13> kSplitOffsetTags{-1000, -10, -5, -3, -2, -1, 0, 1, 2, 3, 5, 10, 1000};

TSplitButton* HeaderKey(QWidget* parent, int left, int width, const QString& caption, const QString& hint)
{
    auto* key = new TSplitButton(parent);
    key->setGeometry(left, 0, width, 19);
    key->SetCaption(caption);
    key->setToolTip(hint);
    key->SetBlur(false);
    return key;
}

TBandmapLabel* HeaderLabel(QWidget* parent, int left, int top, int width, const QString& caption, TAlignment alignment)
{
    auto* label = new TBandmapLabel(parent);
    label->move(left, top);
    label->resize(width, label->height());
    label->SetCaption(caption);
    label->SetAlignment(alignment);
    return label;
}

} // namespace

// Frequencies 14025000 and 14027345 differ by 2345, which gives (2345 + 5) / 10 = 235 and the text
// "+2.35", padded on the left to seven characters. The sign comes from the unrounded difference,
// so a difference of 4 reads "+0.00" while equal frequencies have no sign.
QString QSXText(int32_t frequencyA, int32_t frequencyB)
{
    // Widened before subtracting, so two distant 32-bit values cannot overflow.
    const int64_t d = int64_t(frequencyB) - frequencyA;
    const QChar sign = d == 0 ? QLatin1Char(' ') : d < 0 ? QLatin1Char('-') : QLatin1Char('+');
    // Hundredths of a kHz, halves up; anything that would read above 999.99
    // reads 999.99, so the text never outgrows its seven places.
    const int64_t centi = std::min<int64_t>((std::llabs(d) + 5) / 10, 99999);
    const QString magnitude =
        QStringLiteral("%1.%2").arg(centi / 100).arg(centi % 100, 2, 10, QLatin1Char('0'));
    return (sign + magnitude).rightJustified(7, QLatin1Char(' '));
}

// Values are cut down, not rounded: 925 reads "920 Hz", 3700 reads "3 kHz" and 18500 reads "10
// kHz". Exactly 1000 still reads "1000 Hz".
QString BandwidthText(int32_t bandwidth)
{
    if (bandwidth <= 1000)
        return QStringLiteral("%1 Hz").arg(bandwidth / 10 * 10);
    if (bandwidth <= 9999)
        return QStringLiteral("%1 kHz").arg(bandwidth / 1000);
    return QStringLiteral("%1 kHz").arg(bandwidth / 10000 * 10);
}

const std::array<int32_t, 13>& TTuningPanel3::SplitOffsetTags() { return kSplitOffsetTags; }

TTuningPanel3::TTuningPanel3(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setMinimumWidth(kMinWidth);
    setFixedHeight(kPanelHeight);
    // The rulers do not exist yet, although resizeEvent uses them. Qt holds back the resize event
    // of a hidden widget until it is about to be shown, so the constructor has finished by then.
    resize(kPanelWidth, kPanelHeight);

    FVFOButton = HeaderKey(this, 4, 43, QStringLiteral("VFO B"), QStringLiteral("Tune VFO B"));
    FVFOButton->OnClick = [this] { VFOButtonClick(); };
    FSplitButton = HeaderKey(this, 100, 43, QStringLiteral("SPLIT"), QStringLiteral("Toggle Split"));
    // The click itself leaves FSplit alone; the flag and the slider's split state change in
    // SetSplit.
    FSplitButton->OnClick = [this] {
        Raise(OnSplit);
        SetIsFocused(true);
    };
    FQSXButton = HeaderKey(this, 147, 82, QString(), QString());
    FQSXButton->SetDown(true);
    FQSXButton->SetTransparent(true);

    // The two QSX labels lie within the area of FQSXButton. Being created after it, they stack
    // above it.
    FQSXLabel1 = HeaderLabel(this, 151, 2, 26, QStringLiteral("QSX"), TAlignment::taLeftJustify);
    FQSXLabel2 = HeaderLabel(this, 179, 2, 46, QStringLiteral("0.00"), TAlignment::taRightJustify);
    FBandWidthLabel = HeaderLabel(this, 278, 3, 46, QStringLiteral("3 kHz"), TAlignment::taRightJustify);
    FBandWidthLabel->SetFont(MapFont(QStringLiteral("Tahoma"), 8));
    FBandWidthLabel->SetFontColor(FromBGR(BandmapDim));

    FBandwidthDownButton = new TArrowButton(this);
    FBandwidthDownButton->move(329, 3);
    FBandwidthDownButton->setToolTip(QStringLiteral("Decrease display bandwidth"));
    FBandwidthDownButton->SetArrowType(TArrowType::atDown);
    FBandwidthDownButton->OnClick = [this] { BandwidthClick(-1); };
    FBandwidthUpButton = new TArrowButton(this);
    FBandwidthUpButton->move(344, 3);
    FBandwidthUpButton->setToolTip(QStringLiteral("Increase display bandwidth"));
    FBandwidthUpButton->OnClick = [this] { BandwidthClick(1); };

    FSlider = new TTuningPanelSlider(this);
    FSlider->setGeometry(0, kRulerTop, width(), FSlider->height());
    // Both frequencies are copied before the event is raised, so a later report of the same values
    // finds the QSX text already up to date.
    FSlider->OnFrequencyChange = [this](TVFO vfo, int32_t frequency) {
        // The ruler already moved; the readout follows before the radio does.
        FFrequencyA = FSlider->FrequencyA();
        FFrequencyB = FSlider->FrequencyB();
        UpdateQSX();
        Raise(OnFrequencyChange, vfo, frequency);
    };
    FSlider->OnFrequencyRequest = [this] { Raise(OnFrequencyRequest); };
    FSlider->OnSliderClick = [this] { Raise(OnSliderClick); };

    // Takes the same place as the slider and starts hidden; SetTuningControl swaps the two.
    FClarifier = new TTuningPanelClarifier(this);
    FClarifier->setGeometry(0, kRulerTop, width(), FClarifier->height());
    FClarifier->hide();
    FClarifier->OnClarifierChange = [this](int32_t value) { Raise(OnClarifierChange, value); };
    FClarifier->OnSliderClick = [this] { Raise(OnSliderClick); };

    for (size_t i = 0; i < kSplitOffsetKeys.size(); ++i) {
        const TSplitOffsetKey& k = kSplitOffsetKeys[i];
        auto* key = new TSplitButton(this);
        key->setGeometry(k.Left, 77, k.Width, 18);
        key->SetCaption(QString::fromLatin1(k.Caption));
        key->setToolTip(QString::fromLatin1(k.Hint));
        const int32_t tag = kSplitOffsetTags[i];
        key->OnClick = [this, tag] {
            Raise(OnSplitClick, tag);
            SetIsFocused(true);
        };
        FSplitOffsetButtons[i] = key;
    }

    // The signal is application-wide, which lets the panel notice focus moving into and out of its
    // children as well as itself.
    connect(qApp, &QApplication::focusChanged, this, &TTuningPanel3::FocusChanged);
}

TTuningPanel3::~TTuningPanel3() = default;

// --- properties ---

void TTuningPanel3::SetBandB(TBand value)
{
    if (value == FBandB)
        return;
    FBandB = value;
    UpdateBandSegment();
}

// Only the pointer is kept, and it is read again when the band changes, so the plan must outlive
// its use here. There is no test for an equal pointer: setting the same plan again refreshes the
// segment.
void TTuningPanel3::SetDXBandplan(const TDXBandplan* value)
{
    FDXBandplan = value;
    UpdateBandSegment();
}

void TTuningPanel3::UpdateBandSegment()
{
    // Without a plan, or for bdAll, the slider keeps the segment it had.
    if (!FDXBandplan || FBandB == TBand::bdAll)
        return;
    TBandSegment segment = FSlider->BandSegment();
    FDXBandplan->GetBandSegment(FBandB, segment);
    FSlider->SetBandSegment(segment);
}

// The rulers get every report, not only changed ones: a ruler that dropped
// a report while the operator tuned must get the same value again when the
// front panel answers its frequency request. The rulers skip equal values.
void TTuningPanel3::SetClarifierOffset(int32_t value)
{
    FClarifierOffset = value;
    FClarifier->SetClarifierOffset(value);
}

void TTuningPanel3::SetFrequencyA(int32_t value)
{
    // The comparison guards only the readout; the ruler gets the value either way.
    if (value != FFrequencyA) {
        FFrequencyA = value;
        UpdateQSX();
    }
    FSlider->SetFrequencyA(value);
}

void TTuningPanel3::SetFrequencyB(int32_t value)
{
    if (value != FFrequencyB) {
        FFrequencyB = value;
        UpdateQSX();
    }
    FSlider->SetFrequencyB(value);
}

void TTuningPanel3::SetSplit(bool value)
{
    if (value == FSplit)
        return;
    FSplit = value;
    FSplitButton->SetDown(value);
    FSlider->SetSplit(value);
}

void TTuningPanel3::SetTuningControl(TTuningControlType value)
{
    if (value == FTuningControl)
        return;
    FTuningControl = value;
    switch (value) {
    case TTuningControlType::tcVFOA:
    case TTuningControlType::tcVFOB: {
        const bool a = value == TTuningControlType::tcVFOA;
        FVFOButton->SetCaption(a ? QStringLiteral("VFO A") : QStringLiteral("VFO B"));
        FVFOButton->setToolTip(a ? QStringLiteral("Tune VFO A") : QStringLiteral("Tune VFO B"));
        FClarifier->hide();
        FSlider->show();
        FSlider->SetVFO(a ? TVFO::vfoA : TVFO::vfoB);
        break;
    }
    case TTuningControlType::tcClarifier:
        FVFOButton->SetCaption(QStringLiteral("CLAR"));
        FVFOButton->setToolTip(QStringLiteral("Tune Clarifier"));
        FClarifier->show();
        FSlider->hide();
        break;
    }
    // Keys go on to the ruler now shown, not to the one just hidden.
    if (FIsFocused) {
        if (value == TTuningControlType::tcClarifier)
            FClarifier->SetIsFocused(true);
        else
            FSlider->SetSelected(true);
    }
}

// Marks the panel as the one being operated: the VFO key goes down, the bandwidth label brightens
// and the visible ruler is activated. On a change to false the rulers are not called from here.
void TTuningPanel3::SetIsFocused(bool value)
{
    if (value == FIsFocused)
        return;
    // Stored before the children are called, so if one of those calls moves the keyboard focus,
    // the nested call from FocusChanged returns at the test above.
    FIsFocused = value;
    FVFOButton->SetDown(value);
    FBandWidthLabel->SetFontColor(FromBGR(value ? BandmapBright : BandmapDim));
    FBandWidthLabel->update();
    FBandwidthDownButton->SetIsFocused(value);
    FBandwidthUpButton->SetIsFocused(value);
    if (value) {
        if (FTuningControl == TTuningControlType::tcClarifier)
            FClarifier->SetIsFocused(true);
        else
            FSlider->SetSelected(true);
    }
}

// The panel is left only when focus goes from inside it to a widget outside. A move between two
// outside widgets changes nothing, so a panel marked by a key click stays marked.
void TTuningPanel3::FocusChanged(QWidget* old, QWidget* now)
{
    // No widget at all means another window became active: no leaving.
    if (!now)
        return;
    const bool inside = now == this || isAncestorOf(now);
    if (inside)
        SetIsFocused(true);
    else if (old && (old == this || isAncestorOf(old)))
        SetIsFocused(false);
}

// --- keys ---

void TTuningPanel3::VFOButtonClick()
{
    switch (FTuningControl) {
    case TTuningControlType::tcVFOA: SetTuningControl(TTuningControlType::tcVFOB); break;
    case TTuningControlType::tcVFOB:
    case TTuningControlType::tcClarifier: SetTuningControl(TTuningControlType::tcVFOA); break;
    }
    // Comes after the switch of control, so a panel not yet focused activates the new ruler; one
    // already focused had that done in SetTuningControl.
    SetIsFocused(true);
}

void TTuningPanel3::BandwidthClick(int32_t direction)
{
    // FResolutionIndex counts from 1, hence the - 1 at each lookup. At either end of the list a
    // click keeps the index but still focuses the panel.
    FResolutionIndex = std::clamp<int>(FResolutionIndex + direction, 1, static_cast<int>(kResolutions.size()));
    FSlider->SetResolution(kResolutions[static_cast<size_t>(FResolutionIndex - 1)]);
    UpdateBandwidth();
    SetIsFocused(true);
}

void TTuningPanel3::UpdateBandwidth()
{
    // The span is the panel width less 30 pixels, times the resolution: at width 400 and a
    // resolution of 10 it is 3700, labelled "3 kHz".
    FBandwidth = (width() - 30) * kResolutions[static_cast<size_t>(FResolutionIndex - 1)];
    FBandWidthLabel->SetCaption(BandwidthText(FBandwidth));
}

void TTuningPanel3::UpdateQSX() { FQSXLabel2->SetCaption(QSXText(FFrequencyA, FFrequencyB)); }

// --- layout and painting ---

void TTuningPanel3::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FSlider->resize(width(), FSlider->height());
    FClarifier->resize(width(), FClarifier->height());
    // The label names the span shown, which grows with the panel.
    UpdateBandwidth();
}

void TTuningPanel3::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // WA_OpaquePaintEvent tells Qt not to clear the background first, so this fill has to cover
    // the whole widget.
    p.fillRect(rect(), Qt::black);
}

} // namespace widgets
