/*
 * Shows a radio's three-band microphone equaliser, keeps its eighteen menu values and plots the
 * response. TEqualizer holds two values for each band and item, one for each speech processor
 * state, and passes the panel the one in use. A value set from outside goes through SetValue to
 * ShowValue and then UpdatePlot; an operator's pick goes from the control through SetValue and
 * then on to the radio's menu. The plot is computed from the controls, not from TEqualizer, so the
 * controls must be up to date before UpdatePlot runs.
 */
#include "panels/EqualizerPanel.h"

#include "core/FTCATInterface.h"
#include "widgets/Colors.h"
#include "widgets/RCLabel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <numbers>

namespace panels {

using widgets::FromBGR;

// --- Filter arithmetic ------------------------------------------------------------

TBiquad PeakingCoefficients(double f0, double q, double gainDb)
{
    // The centre frequency as an angle per sample. A band that is off passes f0 as 0: alpha is
    // then 0, numerator and denominator are equal, and the filter is flat at 0 dB.
    const double w0 = 2 * std::numbers::pi * f0 / EqualizerSampleRate;
    // Divided by 40, not 20, because A enters twice: the numerator has alpha * A and the
    // denominator alpha / A, so the gain at the centre is A squared. For 10 dB, A is about 1.778
    // and its square 3.162, which is 10 dB.
    const double A = std::pow(10.0, gainDb / 40);
    const double alpha = q > 0 ? std::sin(w0) / (2 * q) : 0.001;
    TBiquad f;
    f.b0 = 1 + alpha * A;
    f.b1 = -2 * std::cos(w0);
    f.b2 = 1 - alpha * A;
    f.a0 = 1 + alpha / A;
    f.a1 = -2 * std::cos(w0);
    f.a2 = 1 - alpha / A;
    return f;
}

double BiquadResponse(const TBiquad& filter, double f)
{
    // Dividing by an a0 of 0 is impossible, so such a filter counts as flat.
    if (filter.a0 == 0)
        return 0;
    const double B0 = filter.b0 / filter.a0, B1 = filter.b1 / filter.a0, B2 = filter.b2 / filter.a0;
    const double A1 = filter.a1 / filter.a0, A2 = filter.a2 / filter.a0;
    const double w = 2 * std::numbers::pi * f / EqualizerSampleRate;
    // s equals 2 - 2 * cos(w), and N and D are the squared magnitudes of the two polynomials
    // written in s. The half-angle sine keeps digits at low frequencies that subtracting a cosine
    // near 1 would lose. At 0 Hz s is 0 and just the squared coefficient sums remain.
    const double sw = std::sin(w / 2);
    const double s = 4 * sw * sw;
    const double N = (B0 + B1 + B2) * (B0 + B1 + B2) + s * (s * B0 * B2 - (B1 * (B0 + B2) + 4 * B0 * B2));
    const double D = (1 + A1 + A2) * (1 + A1 + A2) + s * (s * A2 - (A1 * (1 + A2) + 4 * A2));
    // Written as "not greater than" so that NaN is caught as well as zero and negative values,
    // before the logarithms.
    if (!(N > 0) || !(D > 0))
        return 0;
    // The factor is 10, not 20, because N and D are already squared.
    return 10 * std::log10(N) - 10 * std::log10(D);
}

// --- TUpDown -------------------------------------------------------------------------

TUpDown::TUpDown(QWidget* parent) : QWidget(parent)
{
    resize(15, 21);
}

void TUpDown::SetAssociate(QLineEdit* edit)
{
    FAssociate = edit;
    if (edit)
        // Typed text is no value: it gives way to the position again.
        connect(edit, &QLineEdit::editingFinished, this, [this] { ShowPosition(); });
    // Fills the edit at once; without an edit this does nothing.
    ShowPosition();
}

void TUpDown::SetMin(int32_t value)
{
    // A minimum above the maximum pulls the maximum up with it, as SetMax does the other way
    // round. This keeps FMin <= FMax, which std::clamp in SetPosition requires. The position is
    // then clamped again: raising the minimum to 8 moves a position of 5 to 8.
    FMin = value;
    if (FMax < FMin)
        FMax = FMin;
    SetPosition(FPosition);
}

void TUpDown::SetMax(int32_t value)
{
    FMax = value;
    if (FMin > FMax)
        FMin = FMax;
    SetPosition(FPosition);
}

// Does not call OnClick, so code can set a position without it being taken for an operator's click
// and written to the radio.
void TUpDown::SetPosition(int32_t value)
{
    FPosition = std::clamp(value, FMin, FMax);
    ShowPosition();
}

void TUpDown::ShowPosition()
{
    if (FAssociate)
        FAssociate->setText(QString::number(FPosition));
}

// OnClick follows the move, so the handler reads the new position. At a limit the position stays,
// yet OnClick still runs: a click up at 10 with a maximum of 10 reports 10 again.
void TUpDown::Click(TUDBtnType button)
{
    SetPosition(FPosition + (button == TUDBtnType::btNext ? 1 : -1));
    if (OnClick)
        OnClick(this, button);
}

void TUpDown::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    // The upper half steps up and the lower half down; at a height of 21 they meet at 10.5.
    Click(event->position().y() < height() / 2.0 ? TUDBtnType::btNext : TUDBtnType::btPrev);
}

void TUpDown::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int half = height() / 2;
    const QColor face = FromBGR(widgets::clBtnFace), dark = FromBGR(widgets::clBtnShadow);
    const QColor arrow = isEnabled() ? FromBGR(widgets::clBtnText) : dark;
    // With an odd height the lower button takes the spare pixel: 21 splits into 10 and 11.
    for (const QRect r : {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)}) {
        p.fillRect(r, face);
        p.setPen(dark);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(arrow);
    const int cx = width() / 2;
    p.drawPolygon(QPolygon({QPoint(cx - 3, half - 3), QPoint(cx + 3, half - 3), QPoint(cx, half - 6)}));
    p.drawPolygon(QPolygon({QPoint(cx - 3, half + 3), QPoint(cx + 3, half + 3), QPoint(cx, half + 6)}));
}

// --- TEqualizer -------------------------------------------------------------------------

namespace {

constexpr int32_t Bands = 3;
constexpr int32_t ItemsPerBand = 3; // frequency, gain, Q
constexpr int32_t ItemsPerSet = Bands * ItemsPerBand;

// The menu item of a set, band and item, in TMicEQ order.
TMicEQ MicEQOf(int32_t set, int32_t band, int32_t item)
{
    return static_cast<TMicEQ>(set * ItemsPerSet + band * ItemsPerBand + item);
}

} // namespace

TEqualizer::TEqualizer(TEqualizerPanel* aEqualizerPanel) : FEqualizerPanel(aEqualizerPanel) {}

// Reuses the table of the const overload. Casting const away is sound because this overload runs
// on a non-const object.
std::array<int32_t, 2>& TEqualizer::Field(int32_t band, int32_t item)
{
    return const_cast<std::array<int32_t, 2>&>(std::as_const(*this).Field(band, item));
}

const std::array<int32_t, 2>& TEqualizer::Field(int32_t band, int32_t item) const
{
    // Row and column follow band and item: band 1, item 2 gives index 5, FMidQ. The order must
    // match TMicEQ. There is no range check here, so callers must pass valid numbers.
    static constexpr std::array<std::array<int32_t, 2> TEqualizer::*, ItemsPerSet> fields{
        &TEqualizer::FLowFrequency,  &TEqualizer::FLowGain,  &TEqualizer::FLowQ,
        &TEqualizer::FMidFrequency,  &TEqualizer::FMidGain,  &TEqualizer::FMidQ,
        &TEqualizer::FHighFrequency, &TEqualizer::FHighGain, &TEqualizer::FHighQ,
    };
    return this->*fields[size_t(band * ItemsPerBand + item)];
}

void TEqualizer::Set(int32_t band, int32_t item, int32_t Index, int32_t Value)
{
    if (Index != 0 && Index != 1)
        return;
    auto& field = Field(band, item);
    // A value for the set that is not on show is just stored; SetSpeechProcessor displays it when
    // that set comes into use.
    const bool shown = Index == FSpeechProcessor && FEqualizerPanel;
    // An unchanged value still reaches a control that shows something else.
    if (field[size_t(Index)] == Value && !(shown && FEqualizerPanel->ShownValue(band, item) != Value))
        return;
    // Stored as given, even if the control cannot show it: a gain of 15 is kept as 15 while a bar
    // with a maximum of 10 stops at 10.
    field[size_t(Index)] = Value;
    if (shown) {
        // The control comes first, because UpdatePlot reads its numbers from the controls.
        FEqualizerPanel->ShowValue(band, item, Value);
        FEqualizerPanel->UpdatePlot();
    }
}

// These setters fix the band (0 low, 1 middle, 2 high) and the item (0 frequency, 1 gain, 2 Q);
// Index chooses the speech processor state.
void TEqualizer::SetLowFrequency(int32_t Index, int32_t Value) { Set(0, 0, Index, Value); }
void TEqualizer::SetLowGain(int32_t Index, int32_t Value) { Set(0, 1, Index, Value); }
void TEqualizer::SetLowQ(int32_t Index, int32_t Value) { Set(0, 2, Index, Value); }
void TEqualizer::SetMidFrequency(int32_t Index, int32_t Value) { Set(1, 0, Index, Value); }
void TEqualizer::SetMidGain(int32_t Index, int32_t Value) { Set(1, 1, Index, Value); }
void TEqualizer::SetMidQ(int32_t Index, int32_t Value) { Set(1, 2, Index, Value); }
void TEqualizer::SetHighFrequency(int32_t Index, int32_t Value) { Set(2, 0, Index, Value); }
void TEqualizer::SetHighGain(int32_t Index, int32_t Value) { Set(2, 1, Index, Value); }
void TEqualizer::SetHighQ(int32_t Index, int32_t Value) { Set(2, 2, Index, Value); }

int32_t TEqualizer::Value(TMicEQ item) const
{
    const int32_t i = static_cast<int32_t>(item);
    if (i < 0 || i >= 2 * ItemsPerSet)
        return 0;
    // Undoes MicEQOf. Item 16 gives 16 % 9 = 7, so band 7 / 3 = 2, item 16 % 3 = 1 and set 16 / 9
    // = 1: the high band's gain in the second set.
    return Field((i % ItemsPerSet) / ItemsPerBand, i % ItemsPerBand)[size_t(i / ItemsPerSet)];
}

void TEqualizer::SetValue(TMicEQ item, int32_t Value)
{
    const int32_t i = static_cast<int32_t>(item);
    if (i < 0 || i >= 2 * ItemsPerSet)
        return;
    Set((i % ItemsPerSet) / ItemsPerBand, i % ItemsPerBand, i / ItemsPerSet, Value);
}

void TEqualizer::SetSpeechProcessor(uint8_t Value)
{
    // Value is used below as an index into pairs, so anything above 1 is ignored.
    if (Value == FSpeechProcessor || Value > 1)
        return;
    FSpeechProcessor = Value;
    if (!FEqualizerPanel)
        return;
    for (int32_t band = 0; band < Bands; ++band)
        for (int32_t item = 0; item < ItemsPerBand; ++item)
            FEqualizerPanel->ShowValue(band, item, Field(band, item)[Value]);
    // One redraw after the nine controls are set, so no curve mixes values of both sets.
    FEqualizerPanel->UpdatePlot();
}

// --- TEqualizerPanel ------------------------------------------------------------------

namespace {

// The position in a list is the menu value, and the text is the frequency in hertz that
// BoxFrequency reads: in the low band, value 3 means 300. Reordering or inserting entries would
// change what is sent to the radio.
const std::array<QStringList, Bands> FrequencyItems{
    QStringList{"- off -", "100", "200", "300", "400", "500", "600", "700"},
    QStringList{"- off -", "700", "800", "900", "1000", "1100", "1200", "1300", "1400", "1500"},
    QStringList{"- off -", "1500", "1600", "1700", "1800", "1900", "2000", "2100", "2200", "2300", "2400",
                "2500", "2600", "2700", "2800", "2900", "3000", "3100", "3200"},
};
constexpr std::array<int32_t, Bands> BandOffset{0, 218, 432};
constexpr std::array<uint32_t, Bands> BandColors{TEqualizerPanel::LowColor, TEqualizerPanel::MidColor,
                                                 TEqualizerPanel::HighColor};
const std::array<QString, Bands> BandCaptions{"Low Range", "Mid Range", "High Range"};

void StyleValueControl(QWidget* w)
{
    w->setFont(widgets::MapFontPixels(QStringLiteral("Tahoma"), 11));
    QPalette pal = w->palette();
    for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button})
        pal.setColor(role, Qt::black);
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        pal.setColor(role, FromBGR(widgets::clSilver));
    w->setPalette(pal);
}

QLabel* CaptionLabel(const QString& text, int x, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->move(x, 35);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, FromBGR(widgets::clSilver));
    label->setPalette(pal);
    label->setFont(widgets::MapFontPixels(QStringLiteral("MS Sans Serif"), 11));
    label->adjustSize();
    return label;
}

} // namespace

// TEqualizer gets the panel before its controls exist. That works because its constructor just
// stores the pointer; no value may be set until the loop below has made the controls.
TEqualizerPanel::TEqualizerPanel(QWidget* parent)
    : QWidget(parent), FEqualizer(std::make_unique<TEqualizer>(this))
{
    setFixedSize(670, 89);
    QWidget* previous = nullptr;
    // Tab walks each band from frequency through gain to Q, then goes on to the next band.
    auto chain = [&](QWidget* w) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    };
    for (int32_t band = 0; band < Bands; ++band) {
        const int32_t dx = BandOffset[size_t(band)];
        const QColor colour = FromBGR(BandColors[size_t(band)]);

        auto* shape = new QWidget(this);
        shape->setGeometry(22 + dx, 27, 192, 3);
        shape->setAutoFillBackground(true);
        QPalette sp = shape->palette();
        sp.setColor(QPalette::Window, colour);
        shape->setPalette(sp);
        FShapes[size_t(band)] = shape;

        auto* label = new widgets::TRCLabel(BandCaptions[size_t(band)], this);
        label->setGeometry(73 + dx, 8, 92, 13);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QFont bandFont = widgets::MapFontPixels(QStringLiteral("MS Sans Serif"), 11);
        bandFont.setBold(true);
        label->setFont(bandFont);
        // A quarter towards white: the low band's blue reads too dark on the
        // grey ground, and the captions stay matched to their curves.
        label->SetFontColor(QColor(colour.red() + (255 - colour.red()) / 4, colour.green() + (255 - colour.green()) / 4,
                                   colour.blue() + (255 - colour.blue()) / 4));
        FBandLabels[size_t(band)] = label;

        auto* box = new QComboBox(this);
        box->setGeometry(22 + dx, 52, 68, 21);
        box->setEditable(false);
        StyleValueControl(box);
        box->addItems(FrequencyItems[size_t(band)]);
        box->setCurrentIndex(0);
        // Tags count from 1: frequency, gain and Q of the low band are 1 to 3, those of the high
        // band 7 to 9. The click handlers subtract 1 and divide to get the band back.
        box->setProperty("Tag", band * ItemsPerBand + 1);
        // activated: operator picks only; reports set the index silently.
        connect(box, &QComboBox::activated, this, [this, box](int) { FrequencyBoxClick(box); });
        FBoxes[size_t(band)] = box;
        CaptionLabel(QStringLiteral("Frequency"), 22 + dx + 2, this);

        auto makeValue = [&](int32_t editX, int32_t tag, int32_t min, int32_t max, int32_t position,
                             QLineEdit*& edit, TUpDown*& bar) {
            edit = new QLineEdit(this);
            edit->setGeometry(editX, 52, 41, 21);
            edit->setAlignment(Qt::AlignCenter);
            StyleValueControl(edit);
            bar = new TUpDown(this);
            bar->setGeometry(editX + 41, 52, 15, 21);
            // The limits come before the position, which would otherwise be clamped to the old
            // ones. The edit is attached last and so shows just the final number.
            bar->SetMin(min);
            bar->SetMax(max);
            bar->SetPosition(position);
            bar->SetTag(tag);
            bar->SetAssociate(edit);
            bar->OnClick = [this](TUpDown* sender, TUDBtnType button) { UpDownClick(sender, button); };
        };
        makeValue(94 + dx, band * ItemsPerBand + 2, -20, 10, 5, FGEdits[size_t(band)], FGBars[size_t(band)]);
        CaptionLabel(QStringLiteral("Gain"), 94 + dx + 2, this);
        // The number is used as q in PeakingCoefficients, so 10 gives the narrowest curve and 1
        // the widest.
        makeValue(156 + dx, band * ItemsPerBand + 3, 1, 10, 10, FQEdits[size_t(band)], FQBars[size_t(band)]);
        CaptionLabel(QStringLiteral("Bandwidth"), 156 + dx + 2, this);

        chain(box);
        chain(FGEdits[size_t(band)]);
        chain(FGBars[size_t(band)]);
        chain(FQEdits[size_t(band)]);
        chain(FQBars[size_t(band)]);
    }
    FCoordMapping.XScalingType = TScalingType::stLogarithmic;
}

TEqualizerPanel::~TEqualizerPanel() = default;

void TEqualizerPanel::SetFTCATInterface(TFTCATInterface* Value)
{
    FFTCATInterface = Value;
    if (!Value)
        return;
    int32_t min = 0;
    switch (Value->Transceiver()) {
    case TTransceiver::FT2000:
    case TTransceiver::FT2000D: min = -20; break;
    case TTransceiver::FT950:
    case TTransceiver::FTDX5000: min = -10; break;
    // For other models the gain bars keep the lower limit they already have.
    default: return;
    }
    // SetMin may move a bar, say from -15 to -10. This changes the display alone: the value in
    // TEqualizer stays and nothing is written to the radio.
    for (TUpDown* bar : FGBars)
        bar->SetMin(min);
}

// Just stores the pointer; the curve appears with the next UpdatePlot.
void TEqualizerPanel::SetPlotPanel(TPlotPanel* Value) { FPlotPanel = Value; }

int32_t TEqualizerPanel::BoxFrequency(const QComboBox* Box)
{
    // Covers both "- off -" at index 0 and a box without a selection at -1. UpdatePlot takes the 0
    // as a sign that the band is inactive.
    if (!Box || Box->currentIndex() < 1)
        return 0;
    return Box->itemText(Box->currentIndex()).toInt();
}

// Neither setCurrentIndex nor SetPosition raises the operator's click events, so showing a value
// does not send it back to the radio.
void TEqualizerPanel::ShowValue(int32_t band, int32_t item, int32_t value)
{
    switch (item) {
    case 0: {
        QComboBox* box = FBoxes[size_t(band)];
        // A frequency outside the list leaves the combo without a selection.
        box->setCurrentIndex(value >= 0 && value < box->count() ? value : -1);
        break;
    }
    case 1: FGBars[size_t(band)]->SetPosition(value); break;
    default: FQBars[size_t(band)]->SetPosition(value); break;
    }
}

int32_t TEqualizerPanel::ShownValue(int32_t band, int32_t item) const
{
    switch (item) {
    case 0: return FBoxes[size_t(band)]->currentIndex();
    case 1: return FGBars[size_t(band)]->Position();
    default: return FQBars[size_t(band)]->Position();
    }
}

void TEqualizerPanel::WriteToRadio(TMicEQ item, int32_t value)
{
    // Without an interface the pick still stands in TEqualizer, from where SaveAll can write it
    // later.
    if (FFTCATInterface)
        FFTCATInterface->MicrophoneEqualizer().SaveToMenu(item, value);
}

void TEqualizerPanel::FrequencyBoxClick(QComboBox* Sender)
{
    const int32_t band = (Sender->property("Tag").toInt() - 1) / ItemsPerBand;
    const int32_t set = FEqualizer->SpeechProcessor();
    const int32_t value = Sender->currentIndex();
    // The box already shows the new value, so this stores it and redraws the plot. Picking the
    // same entry again changes nothing here but is still written to the radio.
    FEqualizer->SetValue(MicEQOf(set, band, 0), value);
    WriteToRadio(MicEQOf(set, band, 0), value);
    if (OnChanged)
        OnChanged(Sender);
}

void TEqualizerPanel::UpDownClick(TUpDown* Sender, TUDBtnType)
{
    const int32_t tag = Sender->Tag();
    // Tag 8 gives band 7 / 3 = 2 and item 7 % 3 = 1, the high band's gain; with set 1, MicEQOf
    // makes that item 9 + 6 + 1 = 16.
    const int32_t band = (tag - 1) / ItemsPerBand, item = (tag - 1) % ItemsPerBand;
    const int32_t set = FEqualizer->SpeechProcessor();
    const TMicEQ eq = MicEQOf(set, band, item);
    FEqualizer->SetValue(eq, Sender->Position());
    WriteToRadio(eq, Sender->Position());
    if (OnChanged)
        OnChanged(Sender);
}

void TEqualizerPanel::SaveAll()
{
    // Writes both sets, including the one not on show, and so reads TEqualizer and not the
    // controls.
    for (int32_t i = 0; i < 2 * ItemsPerSet; ++i) {
        const auto item = static_cast<TMicEQ>(i);
        WriteToRadio(item, FEqualizer->Value(item));
    }
}

void TEqualizerPanel::CalculateCoefficients()
{
    for (int32_t band = 0; band < Bands; ++band)
        FCoefficients[size_t(band)] = PeakingCoefficients(BoxFrequency(FBoxes[size_t(band)]),
                                                          FQBars[size_t(band)]->Position(),
                                                          FGBars[size_t(band)]->Position());
}

double TEqualizerPanel::BandResponse(int32_t Band, double Frequency) const
{
    if (Band < 0 || Band >= Bands)
        return 0;
    // Uses the coefficients of the last CalculateCoefficients, so that must run first after a
    // control has changed.
    return BiquadResponse(FCoefficients[size_t(Band)], Frequency);
}

void TEqualizerPanel::UpdatePlot()
{
    TPlotPanel* plot = FPlotPanel;
    if (!plot || !FPlotUpdate)
        return;
    FCoordMapping.XScalingType = TScalingType::stLogarithmic;
    // The mapping is refreshed on each redraw, since the plot's size or range may have changed
    // since the last one and ScreenXToValueX below depends on both.
    FCoordMapping.ScreenRect = {0, 0, plot->width() - plot->Margin(), plot->height() - plot->Margin()};
    FCoordMapping.XValueMin = plot->XMin();
    FCoordMapping.XValueMax = plot->XMax();

    std::array<bool, Bands> active{};
    int32_t activeBands = 0;
    for (int32_t band = 0; band < Bands; ++band) {
        active[size_t(band)] = BoxFrequency(FBoxes[size_t(band)]) > 0;
        activeBands += active[size_t(band)] ? 1 : 0;
    }
    CalculateCoefficients();

    // Nothing between here and Freeze(false) may return early, or the plot would stay frozen.
    plot->Freeze(true);
    plot->ClearData();
    TPlotPanel::TPen pen = plot->PlotPen();
    pen.Color = widgets::clRed;
    plot->SetPlotPen(pen);

    const bool lines = plot->PlotMode() == TPlotMode::pmLine;
    const double xMin = plot->XMin(), xMax = plot->XMax();
    for (int32_t i = 0; i < Samples; ++i) {
        // The samples are even steps across the screen, not in hertz, so on the logarithmic axis
        // low and high frequencies get equally dense points.
        const double f = FCoordMapping.ScreenXToValueX(i);
        double sum = 0;
        for (int32_t band = 0; band < Bands; ++band) {
            if (!active[size_t(band)] || f < xMin || f > xMax)
                continue;
            const double y = BandResponse(band, f);
            // Decibels of filters in series add up, so the sum is the response of the whole
            // equaliser.
            sum += y;
            plot->AddXY(f, y, lines ? BandColors[size_t(band)] : SumColor, band);
        }
        // Series 3 is the total. With no active band it is a flat line at 0; with one, that band's
        // own curve is already the total and none is added; with two or more it is drawn in line
        // mode, 0.3 above the true sum, so 4 and 2 dB give 6.3.
        if (activeBands == 0)
            plot->AddXY(f, 0, SumColor, 3);
        else if (activeBands >= 2 && lines)
            plot->AddXY(f, sum + 0.3, SumColor, 3);
    }
    plot->Freeze(false);
}

} // namespace panels
