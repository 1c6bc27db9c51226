#include "widgets/TuningPanelClarifier.h"

#include "widgets/TuningPanelRuler.h"

#include <algorithm>
#include <limits>

namespace widgets {

using namespace ruler;

namespace {

int32_t ToOffset(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

constexpr int kFirstPositionX = 178;

} // namespace

// Offset 0 stands under the marker's first pixel, so the first step starts
// from where the marker is.
TTuningPanelClarifier::TTuningPanelClarifier(QWidget* parent)
    : TTuningPanelRulerControl(-int64_t(kFirstPositionX - kMargin), 1, kFirstPositionX, parent)
{
    Redraw();
}

TTuningPanelClarifier::~TTuningPanelClarifier() = default;

int64_t TTuningPanelClarifier::OffsetAt(int x) const { return ValueAt(x, FFrequencyLo, FResolution); }

void TTuningPanelClarifier::ScrollWindow(int64_t delta)
{
    SetWindowLo(std::clamp<int64_t>(FFrequencyLo + delta, -kWindowLimit, kWindowLimit));
}

// --- properties ---

void TTuningPanelClarifier::SetClarifierOffset(int32_t value)
{
    if (value == FClarifierOffset)
        return;
    FClarifierOffset = value;
    // Between the operator's steps the radio's offset is where the next step
    // starts; during them a report may lag behind, so the operator's own
    // last value stays the base.
    if (!FUserIsTuning)
        FClarifierOffsetOld = value;
    Place(value);
    DrawScale();
    DrawMarkers();
    update();
}

void TTuningPanelClarifier::Place(int64_t offset)
{
    const int64_t x = XOf(offset);
    const int w = width();
    if (x > w - kMargin)
        ScrollWindow(offset - FFrequencyHi);
    else if (x < kMargin)
        ScrollWindow(offset - FFrequencyLo);
    // The window may have met its limit; the marker goes where the value is.
    FPositionX = ClipX(XOf(offset));
}

// --- tuning ---

void TTuningPanelClarifier::Step(int64_t offset)
{
    FClarifierOffset = ToOffset(offset);
    const int32_t change = FClarifierOffset - FClarifierOffsetOld;
    FClarifierOffsetOld = FClarifierOffset;
    // Held at a window limit the offset stays put; a change of 0 would tell
    // the owner to clear the clarifier.
    if (change != 0)
        Raise(OnClarifierChange, change);
}

// "0" clears the clarifier.
void TTuningPanelClarifier::ZeroKey()
{
    EndUserTuning();
    SetClarifierOffset(0);
    FClarifierOffsetOld = 0;
    Raise(OnClarifierChange, 0);
}

// --- painting ---

void TTuningPanelClarifier::FitAfterResize()
{
    const int64_t x = XOf(FClarifierOffset);
    if (x < kMargin || x > width() - kMargin)
        Place(FClarifierOffset);
}

QString TTuningPanelClarifier::LabelText(int64_t offset) const { return ClarifierLabelText(offset); }

void TTuningPanelClarifier::DrawMarkers()
{
    const int w = width();
    FillBlack(FBitmap, 0, 22, w, 36);
    DrawLines(FBitmap);
    const int x = ClipX(XOf(FClarifierOffset));
    ruler::DrawMarker(FBitmap, x, kGreenMarker);
    FillBlack(FBitmap, 0, kCaptionTop, w, kCaptionTop + TextHeight());
    const QString clar = QStringLiteral("CLAR");
    DrawCaption(FBitmap, x - TextWidth(clar) / 2, kCaptionTop, clar, kGreenCaption);
}

} // namespace widgets
