/*
 * Holds the frequencies of two VFOs and draws them as markers on a scale whose window moves when
 * the tuned one leaves it. Radio reports enter through SetFrequency and tuning through Step. Both
 * write the same two fields, but SetFrequency raises no event, so a report is not echoed back.
 * Place settles the window start and FPositionX, and has to run before the scale and markers are
 * drawn.
 */
#include "widgets/TuningPanelSlider.h"

#include "widgets/TuningPanelRuler.h"

#include <QKeyEvent>
#include <algorithm>
#include <limits>

namespace widgets {

using namespace ruler;

namespace {

// Saturates instead of wrapping: 3,000,000,000 becomes 2,147,483,647, the largest int32_t.
int32_t ToFrequency(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// DrawMarkers uses one index for this table and FBandSegment.Mode, so their order must agree.
constexpr std::array<uint32_t, 3> kSegmentColors{0x31C100, 0x8080FF, 0x80FFFF}; // CW, phone, digital

} // namespace

TTuningPanelSlider::TTuningPanelSlider(QWidget* parent) : TTuningPanelRulerControl(7000000, 10, kMargin, parent)
{
    Redraw();
}

TTuningPanelSlider::~TTuningPanelSlider() = default;

int64_t TTuningPanelSlider::FrequencyAt(int x) const { return ValueAt(x, FFrequencyLo, FResolution); }

// --- properties ---

void TTuningPanelSlider::SetBandA(TBand value)
{
    FBandA = value;
    DrawMarkers();
    update();
}

void TTuningPanelSlider::SetBandB(TBand value)
{
    FBandB = value;
    DrawMarkers();
    update();
}

void TTuningPanelSlider::SetBandSegment(const TBandSegment& value)
{
    FBandSegment = value;
    // Shown at once rather than at the next frequency report.
    DrawMarkers();
    update();
}

void TTuningPanelSlider::SetFrequencyA(int32_t value) { SetFrequency(TVFO::vfoA, value); }

void TTuningPanelSlider::SetFrequencyB(int32_t value) { SetFrequency(TVFO::vfoB, value); }

// A report for the tuned VFO can move the window, so it needs Place and a new scale. One for the
// other VFO leaves the window alone, and redrawing the markers is enough.
void TTuningPanelSlider::SetFrequency(TVFO vfo, int32_t value)
{
    int32_t& stored = vfo == TVFO::vfoA ? FFrequencyA : FFrequencyB;
    if (value == stored)
        return;
    if (vfo != FVFO) {
        stored = value;
        // The other VFO's marker and caption move with it.
        DrawMarkers();
        update();
        return;
    }
    if (FUserIsTuning)
        return; // the operator's own value stands until the radio is asked again
    stored = value;
    Place(value);
    DrawScale();
    DrawMarkers();
    update();
}

// Between the margins only FPositionX changes. Past the right margin the window start is chosen so
// that the frequency lands on that margin: with 500 pixels between the margins and 10 Hz per pixel
// it is frequency - 5000. Left of the left margin the frequency itself becomes the start.
void TTuningPanelSlider::Place(int64_t frequency)
{
    const int64_t x = XOf(frequency);
    const int w = width();
    if (x > w - kMargin) {
        SetWindowLo(frequency - int64_t(w - 2 * kMargin) * FResolution);
        FPositionX = w - kMargin;
    } else if (x < kMargin) {
        SetWindowLo(frequency);
        FPositionX = kMargin;
    } else {
        FPositionX = static_cast<int>(x);
    }
}

void TTuningPanelSlider::SetSplit(bool value)
{
    FSplit = value;
    Redraw();
}

void TTuningPanelSlider::SetVFO(TVFO value)
{
    // Set first, because TunedFrequency selects its field by FVFO.
    FVFO = value;
    SetWindowLo(TunedFrequency());
    FPositionX = kMargin;
    Redraw();
}

// --- tuning ---

void TTuningPanelSlider::Step(int64_t frequency)
{
    // Writes the field directly: SetFrequency would drop the value while FUserIsTuning is set.
    int32_t& tuned = TunedFrequency();
    tuned = ToFrequency(frequency);
    Raise(OnFrequencyChange, FVFO, tuned);
}

// "0" copies the other VFO into the tuned one.
void TTuningPanelSlider::ZeroKey()
{
    // Has to precede the copy, since SetFrequency ignores values for the tuned VFO during user
    // tuning. The event below is raised even when both frequencies were already equal.
    EndUserTuning();
    if (FVFO == TVFO::vfoA) {
        SetFrequencyA(FFrequencyB);
        Raise(OnFrequencyChange, TVFO::vfoA, FFrequencyA);
    } else {
        SetFrequencyB(FFrequencyA);
        Raise(OnFrequencyChange, TVFO::vfoB, FFrequencyB);
    }
}

// --- input ---

bool TTuningPanelSlider::KeyTaken(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space)
        return false;
    Raise(OnScanContinue);
    return true;
}

// --- painting ---

QString TTuningPanelSlider::LabelText(int64_t frequency) const { return SliderLabelText(frequency, FResolution); }

void TTuningPanelSlider::ScaleDrawn(const TScale& scale)
{
    if (scale.FirstLabelUp)
        Raise(OnRuler, *scale.FirstLabelUp);
}

void TTuningPanelSlider::DrawMarkers()
{
    const int w = width();
    FillBlack(FBitmap, 0, 22, w, 36);
    for (size_t i = 0; i < kSegmentColors.size(); ++i) {
        const TBandEdges& e = FBandSegment.Mode[i];
        FillBar(FBitmap, ClipX(XOf(e.Low)), 25, ClipX(XOf(e.High)), 28, kSegmentColors[i]);
    }
    DrawLines(FBitmap);

    const int64_t xA = XOf(FFrequencyA);
    const int64_t xB = XOf(FFrequencyB);
    // A's marker is left out when the bands differ, when it falls outside the widget, or when it
    // coincides with FPositionX. B is drawn afterwards and so covers A where they overlap.
    if (FBandA == FBandB && xA >= 0 && xA < w && xA != FPositionX)
        DrawMarker(FBitmap, static_cast<int>(xA), FSplit ? kGreenMarker : kRedMarker);
    DrawMarker(FBitmap, ClipX(xB), FSplit ? kRedMarker : kGreenMarker);

    FillBlack(FBitmap, 0, kCaptionTop, w, kCaptionTop + TextHeight());
    const int halfTX = TextWidth(QStringLiteral("TX")) / 2;
    if (FSplit) {
        DrawCaption(FBitmap, ClipX(xA) - halfTX, kCaptionTop, QStringLiteral("RX"), kGreenCaption);
        DrawCaption(FBitmap, ClipX(xB) - halfTX, kCaptionTop, QStringLiteral("TX"), kRedCaption);
    } else {
        const QString b = QStringLiteral(" B ");
        DrawCaption(FBitmap, ClipX(xA) - halfTX, kCaptionTop, QStringLiteral("TX"), kRedCaption);
        DrawCaption(FBitmap, ClipX(xB) - TextWidth(b) / 2, kCaptionTop, b, kGreenCaption);
    }
}

} // namespace widgets
