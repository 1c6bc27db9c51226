#include "widgets/TuningPanelSlider.h"

#include "widgets/TuningPanelRuler.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <limits>

namespace widgets {

using namespace ruler;

namespace {

int32_t ToFrequency(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// A stopped and started timer counts from now, unlike a plain enable.
void Restart(platform::TTimer& timer)
{
    timer.SetEnabled(false);
    timer.SetEnabled(true);
}

constexpr std::array<uint32_t, 3> kSegmentColors{0x31C100, 0x8080FF, 0x80FFFF}; // CW, phone, digital

} // namespace

TTuningPanelSlider::TTuningPanelSlider(QWidget* parent)
    : QWidget(parent),
      FMouseDownTimer(platform::CreateTimer(kScrollInterval, false)),
      FUserIsTuningTimer(platform::CreateTimer(kUserIsTuningInterval, false))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    setMinimumWidth(kMinWidth);
    setFixedHeight(kHeight);
    resize(kMinWidth, kHeight);
    FMouseDownTimer->OnTimer = [this] { MouseDownTimerTick(); };
    FUserIsTuningTimer->OnTimer = [this] { UserIsTuningTimerTick(); };
    FBitmap = QImage(size(), QImage::Format_RGB32);
    SetWindowLo(FFrequencyLo);
    Redraw();
}

TTuningPanelSlider::~TTuningPanelSlider() = default;

int64_t TTuningPanelSlider::XOf(int64_t frequency) const { return ruler::XOf(frequency, FFrequencyLo, FResolution); }

int64_t TTuningPanelSlider::FrequencyAt(int x) const { return ValueAt(x, FFrequencyLo, FResolution); }

void TTuningPanelSlider::SetWindowLo(int64_t lo)
{
    FFrequencyLo = lo;
    FFrequencyHi = HighOf(lo, FResolution, width());
}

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

void TTuningPanelSlider::SetResolution(int32_t value)
{
    if (value < 1)
        return;
    FResolution = value;
    SetWindowLo(FFrequencyLo);
    // Keep the tuned VFO under FPositionX, or the next key step would jump
    // to whatever the old pixel means at the new scale.
    Place(TunedFrequency());
    Redraw();
}

void TTuningPanelSlider::SetSelected(bool value)
{
    FSelected = value;
    if (value)
        setFocus(Qt::OtherFocusReason);
    else if (FUserIsTuningTimer->Enabled())
        UserIsTuningTimerTick();
}

void TTuningPanelSlider::SetSplit(bool value)
{
    FSplit = value;
    Redraw();
}

void TTuningPanelSlider::SetVFO(TVFO value)
{
    FVFO = value;
    SetWindowLo(TunedFrequency());
    FPositionX = kMargin;
    Redraw();
}

// --- tuning ---

void TTuningPanelSlider::TuneTo(int x)
{
    if (x == FPositionX)
        return;
    const int w = width();
    if (x < kEdge) {
        SetWindowLo(FFrequencyLo - int64_t(kScrollPixels) * FResolution);
        x = kEdge;
    } else if (x > w - kEdge) {
        SetWindowLo(FFrequencyLo + int64_t(kScrollPixels) * FResolution);
        x = w - kEdge;
    }
    FPositionX = x;
    int32_t& tuned = TunedFrequency();
    tuned = ToFrequency(FrequencyAt(x));
    Raise(OnFrequencyChange, FVFO, tuned);
    Raise(OnSliderClick);
    Redraw();
}

void TTuningPanelSlider::MouseDownTimerTick()
{
    if (FLock)
        return;
    if (FPositionX >= width() - kEdge)
        TuneTo(FPositionX + 1);
    else if (FPositionX <= kEdge)
        TuneTo(FPositionX - 1);
}

void TTuningPanelSlider::UserIsTuningTimerTick()
{
    FUserIsTuningTimer->SetEnabled(false);
    FUserIsTuning = false;
    Raise(OnFrequencyRequest);
    update();
}

void TTuningPanelSlider::EndUserTuning()
{
    FMouseDownTimer->SetEnabled(false);
    FUserIsTuningTimer->SetEnabled(false);
    FUserIsTuning = false;
}

void TTuningPanelSlider::CopyOfOtherVFO()
{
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

void TTuningPanelSlider::mousePressEvent(QMouseEvent* event)
{
    SetSelected(true);
    if (!FLock && event->button() == Qt::LeftButton) {
        // A new grip continues the operator's tuning; the request waits for
        // the next release.
        FUserIsTuningTimer->SetEnabled(false);
        TuneTo(event->position().toPoint().x());
        FUserIsTuning = true;
        FMouseDownTimer->SetEnabled(true);
    }
    update();
}

void TTuningPanelSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (FLock || !(event->buttons() & Qt::LeftButton))
        return;
    TuneTo(event->position().toPoint().x());
    FUserIsTuning = true;
    update();
}

void TTuningPanelSlider::mouseReleaseEvent(QMouseEvent*)
{
    FMouseDownTimer->SetEnabled(false);
    if (!FLock)
        Restart(*FUserIsTuningTimer);
}

void TTuningPanelSlider::leaveEvent(QEvent*) { update(); }

void TTuningPanelSlider::keyPressEvent(QKeyEvent* event)
{
    if (!FLock) {
        if (event->key() == Qt::Key_Space) {
            Raise(OnScanContinue);
        } else {
            int target = FPositionX;
            switch (event->key()) {
            case Qt::Key_PageUp: target += 10; break;
            case Qt::Key_PageDown: target -= 10; break;
            case Qt::Key_Right:
            case Qt::Key_Up: target += 1; break;
            case Qt::Key_Left:
            case Qt::Key_Down: target -= 1; break;
            case Qt::Key_Home:
                EndUserTuning();
                target = kMargin;
                break;
            case Qt::Key_End:
                EndUserTuning();
                target = width() - kMargin;
                break;
            default: break;
            }
            Raise(OnSliderClick);
            if (target != FPositionX)
                TuneTo(target);
        }
    }
    FUserIsTuningTimer->SetEnabled(false);
    FUserIsTuning = true;
    update();
    if (event->text() == QLatin1String("0"))
        CopyOfOtherVFO();
    event->accept();
}

void TTuningPanelSlider::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    Restart(*FUserIsTuningTimer);
    event->accept();
}

void TTuningPanelSlider::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    SetSelected(true);
}

void TTuningPanelSlider::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Switching to another window or a popup is no leaving of the control.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        SetSelected(false);
}

// --- painting ---

void TTuningPanelSlider::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (FBitmap.size() != size())
        FBitmap = QImage(size(), QImage::Format_RGB32);
    SetWindowLo(FFrequencyLo);
    Place(TunedFrequency());
    Redraw();
}

void TTuningPanelSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, FBitmap);
}

void TTuningPanelSlider::Redraw()
{
    FBitmap.fill(Qt::black);
    DrawLines(FBitmap);
    DrawScale();
    DrawMarkers();
    update();
}

void TTuningPanelSlider::DrawScale()
{
    SetWindowLo(FFrequencyLo);
    const int w = width();
    FillBlack(FBitmap, 0, 0, w, height() - 4);
    const TScale scale = ScaleTicks(FFrequencyLo, FResolution, w);
    DrawTicks(FBitmap, scale);
    DrawLabels(FBitmap, scale, [this](int64_t f) { return SliderLabelText(f, FResolution); });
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
