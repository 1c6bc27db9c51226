/*
 * Draws a tunable band map into a pixmap and keeps it in step with the radio. Reports and input
 * change the frequencies, FPositionY (the row of the followed VFO) and FGeometry.BaseFrequency,
 * then raise FFrequencyChanged, which tells Redraw whether to paint the indicator column or
 * everything. MoveToRow turns row movement into a frequency and raises OnFrequencyChange. While
 * FUserIsTuning is set, reports for the followed VFO are ignored; a countdown after the last
 * release, or losing focus, ends that and asks for the frequency again. Spot labels are rebuilt
 * from the spot engine's list with each full redraw, and SpotAt looks up those same labels.
 */
#include "dxcluster/views/Bandmap.h"

#include "core/FTCATInterface.h"
#include "dxcluster/DXSpots.h"
#include "platform/core/Timer.h"
#include "widgets/BandmapButtons.h"

#include <QFocusEvent>
#include <QResizeEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

const QColor kLightBlue(131, 219, 252);
const QColor kDarkTeal(3, 91, 124);
const QColor kLightGreen(96, 255, 96);
// Index 0 colours the indicator's outermost lines and index 2 those next to its centre; kRXGreens
// runs the same way.
const QColor kTXReds[3] = {QColor(68, 17, 0), QColor(136, 34, 0), QColor(204, 51, 0)};
const QColor kRXGreens[3] = {QColor(0, 64, 0), QColor(0, 128, 0), QColor(0, 191, 0)};
const QColor kEdgeLine(0, 22, 55);
// Indexed like FBandSegment.Mode: fill i belongs to mode i, so the two orders must stay the same.
const QColor kSegmentFill[3] = {QColor(0, 193, 49), QColor(255, 128, 128), QColor(255, 255, 128)};

constexpr int kTextColumnRight = 79; // "TX", "RX", "B" end here
constexpr int kBracketX = 60;
constexpr int kSegmentLeft = 96;
constexpr int kSegmentRight = 98;

using G = TBandmapGeometry;

} // namespace

// The order matters: the font is set before the labels measure their captions with it, and the
// resolution and size are in FGeometry before the scale is placed and painted.
TBandmap::TBandmap(QWidget* parent)
    : QWidget(parent),
      FMouseDownTimer(platform::CreateTimer(kMouseDownInterval, false)),
      FUserIsTuningTimer(platform::CreateTimer(kUserIsTuningInterval, false)),
      FRefreshTimer(platform::CreateTimer(kRefreshInterval, false))
{
    setObjectName(QStringLiteral("Bandmap"));
    // Qt then leaves the background alone, so paintEvent has to cover the exposed area itself; it
    // does so by copying from FBitmap.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends moves only while a button is down, and the readout, hint and
    // cursor shape could not follow a hovering pointer.
    setMouseTracking(true);
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    FGeometry.Resolution = G::ResolutionOf(FResolutionIndex);

    auto label = [this](const char* name, const QString& caption, int w, widgets::TAlignment align = widgets::TAlignment::taLeftJustify) {
        auto* l = new widgets::TBandmapLabel(this);
        l->setObjectName(QLatin1String(name));
        l->SetCaption(caption);
        l->SetAlignment(align);
        l->SetFont(font());
        // System fonts stand in for the design's; a wider one must not clip.
        l->resize(std::max(w, QFontMetrics(font()).horizontalAdvance(caption) + 2), 15);
        return l;
    };
    FrequencyLabel = label("FrequencyLabel", QString(), 60, widgets::TAlignment::taRightJustify);
    VFOLabel = label("VFOLabel", QStringLiteral("[ VFO A ]"), 49);
    VFOLabel->setToolTip(QStringLiteral("Tune VFO A or B"));
    SplitLabel = label("SplitLabel", QStringLiteral("[ SPLIT ]"), 46);
    LockLabel = label("LockLabel", QStringLiteral("[ LOCK ]"), 45);
    AToBLabel = label("AToBLabel", QStringLiteral("[ A > B ]"), 45);
    AToBLabel->setToolTip(QStringLiteral("VFO A to B"));
    BToALabel = label("BToALabel", QStringLiteral("[ A < B ]"), 45);
    BToALabel->setToolTip(QStringLiteral("VFO B to A"));
    BandwidthLabel = label("BandwidthLabel", QString(), 72, widgets::TAlignment::taRightJustify);
    BandwidthDownButton = new widgets::TArrowButton(this);
    BandwidthDownButton->setObjectName(QStringLiteral("BandwidthDownButton"));
    BandwidthDownButton->SetArrowType(widgets::TArrowType::atDown);
    BandwidthDownButton->setToolTip(QStringLiteral("Decrease display bandwidth"));
    BandwidthUpButton = new widgets::TArrowButton(this);
    BandwidthUpButton->setObjectName(QStringLiteral("BandwidthUpButton"));
    BandwidthUpButton->SetArrowType(widgets::TArrowType::atUp);
    BandwidthUpButton->setToolTip(QStringLiteral("Increase display bandwidth"));

    // Taking the focus after the click lets the arrow and page keys tune the newly chosen VFO
    // straight away.
    VFOLabel->OnClick = [this] {
        SelectVFO(FVFO == TVFO::vfoA ? TVFO::vfoB : TVFO::vfoA);
        setFocus();
    };
    // This only asks the engine to transmit on the other VFO. FSplit, and with it the label's
    // colour and the indicators, changes when SetSplit is called.
    SplitLabel->OnClick = [this] {
        if (!FFTCATInterface)
            return;
        FFTCATInterface->PrepareTX();
        FFTCATInterface->SetFunctionTX(FFTCATInterface->FunctionTX() == TVFO::vfoA ? TVFO::vfoB : TVFO::vfoA);
    };
    // The lock concerns VFO A, so the click does nothing while B is followed. As with split, FLock
    // itself waits for SetLock.
    LockLabel->OnClick = [this] {
        if (!FFTCATInterface || FVFO != TVFO::vfoA)
            return;
        FFTCATInterface->PrepareTX();
        FFTCATInterface->SetLockA(!FFTCATInterface->LockA());
    };
    AToBLabel->OnClick = [this] {
        if (!FFTCATInterface)
            return;
        FFTCATInterface->PrepareTX();
        FFTCATInterface->FrequencyAToB();
    };
    BToALabel->OnClick = [this] {
        if (!FFTCATInterface)
            return;
        FFTCATInterface->PrepareTX();
        FFTCATInterface->FrequencyBToA();
    };
    // At the first or last index the step has no effect, since SetResolution clamps: 1 - 1 = 0
    // becomes 1 again.
    BandwidthDownButton->OnClick = [this] {
        SetResolution(FResolutionIndex - 1);
        setFocus();
    };
    BandwidthUpButton->OnClick = [this] {
        SetResolution(FResolutionIndex + 1);
        setFocus();
    };

    FMouseDownTimer->OnTimer = [this] { MouseDownTimerTimer(); };
    FUserIsTuningTimer->OnTimer = [this] { UserIsTuningTimerTimer(); };
    // With nothing asked for since the last tick, Redraw returns at once, so an idle map costs
    // next to nothing.
    FRefreshTimer->OnTimer = [this] { Redraw(); };

    // Qt holds back the resize event of a hidden widget until it is shown, so the geometry, pixmap
    // and child positions are set by hand here to make the map usable before that.
    resize(400, 800);
    FGeometry.Width = width();
    FGeometry.Height = height();
    // The scale starts at VFO A's frequency, its indicator on the bottom row.
    FPositionY = FGeometry.BottomRow();
    FGeometry.KeepOnRow(FFrequencyA, FPositionY);
    FBitmap = QPixmap(size());
    LayoutChildren();
    UpdateLabelColors();
    UpdateReadout(-1);
    PaintAll();
}

// The callbacks capture this, so they must be gone before the map is. Both engines are held by
// plain pointers and are written to here: they have to outlive the map or be unbound first by
// passing null to the setters.
TBandmap::~TBandmap()
{
    if (FDXSpots) {
        FDXSpots->OnBandmapChange = nullptr;
        FDXSpots->OnBandmapRefreshTime = nullptr;
    }
    if (FFTCATInterface)
        FFTCATInterface->OnBandmapVFO = nullptr;
}

// --- Links ---------------------------------------------------------------------

void TBandmap::SetDXSpots(TDXSpots* Value)
{
    // The previous engine must not keep calling this map once it is bound to another one or to
    // none.
    if (FDXSpots && FDXSpots != Value) {
        FDXSpots->OnBandmapChange = nullptr;
        FDXSpots->OnBandmapRefreshTime = nullptr;
    }
    FDXSpots = Value;
    if (!FDXSpots)
        return;
    // SetBandA may have run before there was an engine to ask, so the segment of the current band
    // is fetched on binding too.
    FDXSpots->DXBandplan.GetBandSegment(FBandA, FBandSegment);
    FDXSpots->OnBandmapChange = [this] { ScheduleChanged(); };
    FDXSpots->OnBandmapRefreshTime = [this](uint16_t ms) { SetRefreshTime(ms); };
    SetRefreshTime(FDXSpots->BandmapRefreshTime());
    RequestRedraw(rdAll);
}

void TBandmap::SetFTCATInterface(TFTCATInterface* Value)
{
    if (FFTCATInterface && FFTCATInterface != Value)
        FFTCATInterface->OnBandmapVFO = nullptr;
    FFTCATInterface = Value;
    if (FFTCATInterface)
        FFTCATInterface->OnBandmapVFO = [this](TVFO vfo) { BandmapVFO(vfo); };
}

// A burst of spots asks for many redraws; one per event-loop turn shows them all.
void TBandmap::ScheduleChanged() { FChange.Request(); }

// Zero switches pacing off, and RequestRedraw then paints at once. With a value of 100, requests
// pile up in FFrequencyChanged and are painted about ten times a second. The timer's own state is
// compared as well as the value, so a timer that disagrees with FRefreshTime is put right.
void TBandmap::SetRefreshTime(uint16_t Value)
{
    if (Value == FRefreshTime && FRefreshTimer->Enabled() == (Value != 0))
        return;
    FRefreshTime = Value;
    if (Value != 0)
        FRefreshTimer->SetInterval(Value);
    FRefreshTimer->SetEnabled(Value != 0);
}

// --- Reports from the radio --------------------------------------------------------

void TBandmap::ApplyFrequency(int32_t& Field, int32_t Value, bool Selected)
{
    if (Value == Field)
        return;
    // Taking the maximum keeps a pending rdAll (2) from being lowered to rdIndicators (1) by a
    // mere frequency report.
    FFrequencyChanged = std::max<uint8_t>(FFrequencyChanged, rdIndicators);
    // The VFO that is not followed has no influence on the scale or on FPositionY; its row is
    // worked out when the indicators are drawn.
    if (!Selected) {
        Field = Value;
    } else if (!FUserIsTuning) {
        // Reached only when the operator is not tuning. During tuning the report is dropped, as a
        // late one would pull the indicator back from where the operator has just put it;
        // EndTuningNow asks for a fresh value afterwards.
        Field = Value;
        const int row = FGeometry.RowOf(Value);
        if (!FGeometry.OnScale(row)) {
            // Off the scale, the indicator keeps its row and the scale slides under it, which
            // moves every tick and label and so needs a full redraw.
            FGeometry.KeepOnRow(Value, FPositionY);
            FFrequencyChanged = rdAll;
        } else {
            FPositionY = row;
        }
        // Tuned from elsewhere; under the mouse the readout is the mouse's.
        if (!underMouse())
            UpdateReadout(-1);
    }
    // A running refresh timer paints this on its next tick.
    if (!FRefreshTimer->Enabled())
        Redraw();
}

void TBandmap::SetFrequencyA(int32_t Value) { ApplyFrequency(FFrequencyA, Value, FVFO == TVFO::vfoA); }

void TBandmap::SetFrequencyB(int32_t Value) { ApplyFrequency(FFrequencyB, Value, FVFO == TVFO::vfoB); }

// bdAll names no single band, so the last real band stays in force. The edges and segments drawn
// come from band A, and the map is painted at once, without waiting for the refresh timer.
void TBandmap::SetBandA(TBand Value)
{
    if (Value == TBand::bdAll)
        return;
    FBandA = Value;
    if (FDXSpots)
        FDXSpots->DXBandplan.GetBandSegment(FBandA, FBandSegment);
    PaintAll();
}

void TBandmap::SetBandB(TBand Value)
{
    if (Value == TBand::bdAll)
        return;
    // Picks which spots BuildSpotLabels takes while VFO B is followed.
    FBandB = Value;
    PaintAll();
}

void TBandmap::SetSplit(bool Value)
{
    if (Value == FSplit)
        return;
    FSplit = Value;
    UpdateLabelColors();
    RequestRedraw(rdIndicators);
}

void TBandmap::SetLock(bool Value)
{
    if (Value == FLock)
        return;
    FLock = Value;
    UpdateLabelColors();
}

// Paints at once even when the refresh timer runs. Bursts from the spot engine come through
// FChange, which merges them before they get here.
void TBandmap::Changed()
{
    FFrequencyChanged = rdAll;
    Redraw();
}

// The engine's notice of a new VFO. Unlike SelectVFO it does not store the choice in the engine's
// settings, so a notice is not sent back to where it came from.
void TBandmap::BandmapVFO(TVFO Value)
{
    FVFO = Value;
    VFOLabel->SetCaption(Value == TVFO::vfoA ? QStringLiteral("[ VFO A ]") : QStringLiteral("[ VFO B ]"));
    // The scale stays; the indicator row follows the VFO when it is on it.
    const int row = FGeometry.RowOf(SelectedFrequency());
    if (FGeometry.OnScale(row))
        FPositionY = row;
    UpdateLabelColors();
    RequestRedraw(rdIndicators);
}

void TBandmap::SelectVFO(TVFO Value)
{
    if (Value == FVFO)
        return;
    // FVFO has to change before PlaceSelected runs, because SelectedFrequency reads it to decide
    // which VFO is put on a row.
    FVFO = Value;
    VFOLabel->SetCaption(Value == TVFO::vfoA ? QStringLiteral("[ VFO A ]") : QStringLiteral("[ VFO B ]"));
    PlaceSelected();
    RequestRedraw(rdAll);
    if (FFTCATInterface)
        FFTCATInterface->GUISettings().SetBandmapVFO(Value);
    UpdateLabelColors();
}

// The followed VFO's frequency on its row; the scale moves when it is off.
void TBandmap::PlaceSelected()
{
    const int32_t f = SelectedFrequency();
    const int row = FGeometry.RowOf(f);
    if (FGeometry.OnScale(row)) {
        FPositionY = row;
    } else {
        // After a resize the old row may lie outside the new scale, so it is brought inside before
        // the scale is shifted to fit it. If the bottom row went from 760 to 400, an indicator at
        // 700 goes to 400.
        FPositionY = std::clamp(FPositionY, FGeometry.TopRow(), FGeometry.BottomRow());
        FGeometry.KeepOnRow(f, FPositionY);
    }
}

// --- Tuning ------------------------------------------------------------------------------

void TBandmap::SetSelectedFrequency(int32_t Value)
{
    (FVFO == TVFO::vfoA ? FFrequencyA : FFrequencyB) = Value;
}

// Rows grow downwards while frequency grows upwards, so a smaller Y means a higher frequency. Y
// may lie off the scale: the indicator then stops at the edge and BaseFrequency takes up the rest.
// The state is complete and painted before OnFrequencyChange is raised, so a handler sees the new
// frequency.
void TBandmap::MoveToRow(int Y)
{
    if (Y == FPositionY)
        return;
    const int step = FGeometry.StepHzPerY();
    const int old = FPositionY;
    TRedraw what = rdIndicators;
    if (Y < FGeometry.TopRow()) {
        FGeometry.BaseFrequency += int64_t(FGeometry.TopRow() - Y) * step;
        FPositionY = FGeometry.TopRow();
        what = rdAll;
    } else if (Y > FGeometry.BottomRow()) {
        FGeometry.BaseFrequency -= int64_t(Y - FGeometry.BottomRow()) * step;
        FPositionY = FGeometry.BottomRow();
        what = rdAll;
    } else {
        FPositionY = Y;
    }
    // Uses the Y asked for, not the clamped row, so scrolled rows count too. With 100 Hz per row,
    // top row 10, old row 15 and Y = 5, the base rises 500 Hz, the indicator stops at row 10 and
    // the frequency rises 10 rows, or 1000 Hz: 5 by moving and 5 by scrolling.
    const int64_t f = FGeometry.RoundDownToStep(int64_t(SelectedFrequency()) + int64_t(old - Y) * step);
    // The sum is done in 64 bits and held at 0 or above before it is narrowed, so tuning down past
    // the bottom ends at 0 Hz.
    SetSelectedFrequency(int32_t(std::max<int64_t>(0, f)));
    // Keeps the base on a whole step, the same grid the tuned frequency was just rounded to.
    FGeometry.BaseFrequency = FGeometry.RoundDownToStep(FGeometry.BaseFrequency);
    FFrequencyChanged = std::max<uint8_t>(FFrequencyChanged, what);
    Redraw();
    Raise(OnFrequencyChange, FVFO, SelectedFrequency());
    UpdateReadout(FPositionY);
}

// Zooms around the followed VFO: its row stays and the base frequency moves to suit the new step.
void TBandmap::SetResolution(int Index)
{
    Index = std::clamp(Index, 1, G::kResolutionCount);
    FResolutionIndex = Index;
    FGeometry.Resolution = G::ResolutionOf(Index);
    FGeometry.KeepOnRow(SelectedFrequency(), FPositionY);
    BandwidthLabel->SetCaption(FGeometry.BandwidthText());
    RequestRedraw(rdAll);
}

// Ends tuning without raising OnFrequencyRequest; the next report for the followed VFO is simply
// accepted.
void TBandmap::StopTuning()
{
    FMouseDownTimer->SetEnabled(false);
    FUserIsTuningTimer->SetEnabled(false);
    FUserIsTuning = false;
}

// The flag is cleared before the request is raised, because a handler that answers at once through
// SetFrequencyA or SetFrequencyB would otherwise have its answer ignored by ApplyFrequency.
void TBandmap::EndTuningNow()
{
    FUserIsTuningTimer->SetEnabled(false);
    FUserIsTuning = false;
    Raise(OnFrequencyRequest);
}

// Keeps the scale scrolling while the mouse is held still at an edge, where no move events arrive.
// Each tick asks for a row 10 beyond the edge, so at 250 ms the scale runs about 40 rows a second.
// Between the edges a tick does nothing.
void TBandmap::MouseDownTimerTimer()
{
    if (Locked())
        return;
    if (FPositionY >= FGeometry.BottomRow())
        MoveToRow(FPositionY + 10);
    else if (FPositionY <= FGeometry.TopRow())
        MoveToRow(FPositionY - 10);
}

void TBandmap::UserIsTuningTimerTimer() { EndTuningNow(); }

// --- Input ---------------------------------------------------------------------------------

void TBandmap::keyPressEvent(QKeyEvent* event)
{
    // A locked VFO A swallows every key, so none goes on to the parent widget. VFO B can still be
    // tuned while the lock is on.
    if (Locked()) {
        event->accept();
        return;
    }
    const int step10 = 10;
    switch (event->key()) {
    // The flag is set before the move so that reports arriving because of it are already ignored.
    // It stays set until the countdown started by keyReleaseEvent runs out.
    case Qt::Key_PageUp: FUserIsTuning = true; MoveToRow(FPositionY - step10); break;
    case Qt::Key_PageDown: FUserIsTuning = true; MoveToRow(FPositionY + step10); break;
    case Qt::Key_Up: FUserIsTuning = true; MoveToRow(FPositionY - 1); break;
    case Qt::Key_Down: FUserIsTuning = true; MoveToRow(FPositionY + 1); break;
    // Home and End are single jumps: tuning ends at once, with no countdown.
    case Qt::Key_Home:
        MoveToRow(FGeometry.TopRow());
        StopTuning();
        break;
    case Qt::Key_End:
        MoveToRow(FGeometry.BottomRow());
        StopTuning();
        break;
    case Qt::Key_Left: FUserIsTuning = true; SetResolution(FResolutionIndex - 1); break;
    case Qt::Key_Right: FUserIsTuning = true; SetResolution(FResolutionIndex + 1); break;
    // Copies the followed VFO's frequency to the other VFO. The event names the VFO that was
    // written, not the one followed.
    case Qt::Key_0:
        StopTuning();
        if (FVFO == TVFO::vfoA) {
            FFrequencyB = FFrequencyA;
            RequestRedraw(rdIndicators);
            Raise(OnFrequencyChange, TVFO::vfoB, FFrequencyB);
        } else {
            FFrequencyA = FFrequencyB;
            RequestRedraw(rdIndicators);
            Raise(OnFrequencyChange, TVFO::vfoA, FFrequencyA);
        }
        break;
    // Accepted but without effect, so a space does not reach the parent widget.
    case Qt::Key_Space: break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

// Qt sends releases for auto-repeat too; skipping them makes the countdown start when the key is
// really let go. Switching the timer off and on gives the full 2 seconds from the last release.
void TBandmap::keyReleaseEvent(QKeyEvent* event)
{
    if (Locked() || event->isAutoRepeat())
        return;
    if (FUserIsTuning) {
        FUserIsTuningTimer->SetEnabled(false);
        FUserIsTuningTimer->SetEnabled(true);
    }
}

void TBandmap::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    FMousePoint = p;
    if (Locked() || event->button() != Qt::LeftButton)
        return;
    // Only the scale side tunes on a press; a press among the spots leaves the frequency alone, so
    // a double click on a label does not first tune to its row.
    if (p.x() < G::kSpotAreaX) {
        FUserIsTuning = true;
        // No countdown may run while the button is down, or tuning would end in the middle of a
        // slow drag. mouseReleaseEvent starts it.
        FUserIsTuningTimer->SetEnabled(false);
        MoveToRow(p.y());
    }
}

void TBandmap::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (Locked())
        return;
    FMousePoint = p;
    // During a drag Qt goes on sending moves from outside the widget; there the readout falls back
    // to the followed VFO's frequency.
    UpdateReadout(rect().contains(p) ? p.y() : -1);
    if (p.x() >= G::kSpotAreaX) {
        UpdateHint(p);
        setCursor(FBandmapList.At(p) ? Qt::PointingHandCursor : Qt::CrossCursor);
    } else {
        setCursor(Qt::CrossCursor);
    }
    // The button alone decides here, not the column: a drag that strays into the spot area goes on
    // tuning, and one beyond the top or bottom scrolls the scale through MoveToRow.
    if (event->buttons() & Qt::LeftButton) {
        FUserIsTuning = true;
        FUserIsTuningTimer->SetEnabled(false);
        MoveToRow(p.y());
        // From here on the timer takes over scrolling if the pointer stops at an edge.
        FMouseDownTimer->SetEnabled(true);
    }
}

void TBandmap::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    FMouseDownTimer->SetEnabled(false);
    if (FUserIsTuning) {
        FUserIsTuningTimer->SetEnabled(false);
        FUserIsTuningTimer->SetEnabled(true);
    }
}

void TBandmap::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    FMousePoint = p;
    if (p.x() < G::kSpotAreaX || !FDXSpots)
        return;
    const uint16_t id = SpotAt(p);
    if (id == 0)
        return;
    FDXSpots->SendSpotToTransceiver(id, true, true);
    // Lets ApplyFrequency accept the radio's report of the spot's frequency, so the map follows
    // the jump without waiting for the countdown.
    FUserIsTuning = false;
}

void TBandmap::leaveEvent(QEvent*)
{
    UpdateReadout(-1);
}

void TBandmap::focusInEvent(QFocusEvent*)
{
    FIsFocused = true;
    UpdateLabelColors();
    RequestRedraw(rdAll);
}

void TBandmap::focusOutEvent(QFocusEvent*)
{
    FIsFocused = false;
    UpdateLabelColors();
    RequestRedraw(rdAll);
    // With the focus gone the countdown has no more to wait for, so the operator's tuning ends now
    // and the frequency is asked for again.
    if (FUserIsTuningTimer->Enabled())
        EndTuningNow();
}

uint16_t TBandmap::SpotAt(const QPoint& P) const
{
    if (P.x() < G::kSpotAreaX)
        return 0;
    if (const TBandmapSpot* s = FBandmapList.At(P))
        return s->ID;
    if (const TBandmapSpot* s = FBandmapList2.At(P))
        return s->ID;
    return 0;
}

// A negative Y stands for no pointer on the map and shows the followed VFO's frequency; any other
// Y shows the frequency of that row.
void TBandmap::UpdateReadout(int Y)
{
    FrequencyLabel->SetCaption(G::Readout(Y < 0 ? SelectedFrequency() : FGeometry.FrequencyOf(Y)));
}

void TBandmap::UpdateHint(const QPoint& P)
{
    QString hint;
    const uint16_t id = SpotAt(P);
    if (id != 0 && FDXSpots)
        FDXSpots->BandmapSpotLookup(id, hint);
    // Moves within the same spot end here without painting. A point with no spot gives an empty
    // hint, which clears the strip once.
    if (hint == FHint)
        return;
    FHint = hint;
    // Paints the strip straight into the pixmap, past FFrequencyChanged and the refresh timer, so
    // hovering does not cost a full redraw.
    QPainter p(&FBitmap);
    p.setFont(font());
    DrawHint(p);
    p.end();
    update();
}

void TBandmap::UpdateLabelColors()
{
    const QColor lit = widgets::FromBGR(widgets::BandmapBright);
    const QColor dim = widgets::FromBGR(widgets::BandmapDim);
    for (widgets::TBandmapLabel* l : {FrequencyLabel, VFOLabel, AToBLabel, BToALabel, BandwidthLabel})
        l->SetFontColor(FIsFocused ? lit : dim);
    SplitLabel->SetFontColor(FIsFocused && FSplit ? lit : dim);
    // Lit only while the lock really holds back tuning, the same condition as Locked(), and the
    // map has the focus.
    LockLabel->SetFontColor(FIsFocused && FVFO == TVFO::vfoA && FLock ? lit : dim);
    BandwidthDownButton->SetIsFocused(FIsFocused);
    BandwidthUpButton->SetIsFocused(FIsFocused);
}

// --- Size and drawing -------------------------------------------------------------

void TBandmap::LayoutChildren()
{
    const int row = height() - 16;
    FrequencyLabel->move(9, row);
    VFOLabel->move(92, row);
    // Each label starts where the one before it ends, because the constructor may have made a
    // label wider than its design width to fit its caption.
    SplitLabel->move(VFOLabel->x() + VFOLabel->width(), row);
    LockLabel->move(SplitLabel->x() + SplitLabel->width(), row);
    AToBLabel->move(LockLabel->x() + LockLabel->width(), row);
    BToALabel->move(AToBLabel->x() + AToBLabel->width(), row);
    BandwidthLabel->move(width() - 104, row);
    BandwidthDownButton->move(width() - 30, height() - 15);
    BandwidthUpButton->move(width() - 17, height() - 15);
}

void TBandmap::resizeEvent(QResizeEvent*)
{
    // The scale keeps its bottom frequency; the indicator goes to the row of
    // the VFO's frequency (onto the scale's edge, the scale following, when
    // the map became too small for it).
    FGeometry.Width = width();
    FGeometry.Height = height();
    // A new pixmap has undefined contents, so PaintAll below must fill it. For an empty size the
    // pixmap is null and Redraw leaves the request pending.
    FBitmap = QPixmap(size());
    PlaceSelected();
    LayoutChildren();
    UpdateReadout(-1);
    BandwidthLabel->SetCaption(FGeometry.BandwidthText());
    PaintAll();
}

void TBandmap::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.drawPixmap(event->rect(), FBitmap, event->rect());
}

int TBandmap::TextHeight() const { return QFontMetrics(font()).height(); }

void TBandmap::RequestRedraw(TRedraw What)
{
    FFrequencyChanged = std::max<uint8_t>(FFrequencyChanged, What);
    if (!FRefreshTimer->Enabled())
        Redraw();
}

void TBandmap::PaintAll()
{
    // Redraw leaves out the bottom 16 pixels, where the child labels sit, so this fill is what
    // blackens the ground behind them.
    FBitmap.fill(Qt::black);
    FFrequencyChanged = rdAll;
    Redraw();
}

void TBandmap::Redraw()
{
    if (FFrequencyChanged == rdNothing || FBitmap.isNull())
        return;
    QPainter p(&FBitmap);
    p.setFont(font());
    if (FFrequencyChanged == rdAll) {
        // Everything but the bottom row of children is ours to draw.
        p.fillRect(QRect(0, 0, width(), height() - 16), Qt::black);
        // Later steps paint over earlier ones: spot labels cover the edge lines, the box of latest
        // spots covers labels beneath it, and the hint clears its own strip last.
        DrawScale(p);
        DrawEdgeLines(p);
        DrawIndicators(p);
        DrawSpots(p);
        DrawHint(p);
    } else {
        DrawIndicators(p);
    }
    p.end();
    FFrequencyChanged = rdNothing;
    update();
}

void TBandmap::DrawScale(QPainter& P)
{
    const int top = FGeometry.TopRow();
    const int bottom = FGeometry.BottomRow();
    P.fillRect(QRect(0, 0, G::kScaleLine, height() - 32), Qt::black);
    const QFontMetrics fm(font());
    const int h = fm.height();
    P.setPen(kLightBlue);
    for (const TBandmapTick& t : FGeometry.Ticks()) {
        // Ticks stop at 82 or 88 and labels end before 57, so they stay clear of the columns 57 to
        // 81 that DrawIndicators erases. A redraw of the indicators alone therefore leaves the
        // scale whole.
        P.drawLine(G::kScaleLine, t.Row, t.Long ? 82 : 88, t.Row);
        if (t.Long)
            DrawTextAt(P, QRect(0, t.Row - h / 2, 57, h), Qt::AlignRight, t.Label);
    }
    P.drawLine(G::kScaleLine, top, G::kScaleLine, bottom);
    P.drawLine(G::kIndicatorLine, top, G::kIndicatorLine, bottom);
}

void TBandmap::DrawEdgeLines(QPainter& P)
{
    P.setPen(kEdgeLine);
    for (const TBandEdges& e : FBandSegment.Mode)
        for (int32_t f : {e.Low, e.High}) {
            // An edge of 0 is not set and gets no line.
            if (f <= 0)
                continue;
            const int row = FGeometry.RowOf(FGeometry.RoundToStep(f));
            if (FGeometry.OnScale(row))
                P.drawLine(G::kIndicatorLine + 1, row, width() - 1, row);
        }
}

void TBandmap::DrawIndicators(QPainter& P)
{
    const int top = FGeometry.TopRow();
    const int bottom = FGeometry.BottomRow();
    // The texts, the bracket and the column between the two lines.
    P.fillRect(QRect(57, 0, 82 - 57, height() - 32), Qt::black);
    // Whatever is erased here must also be drawn again here, since an indicator redraw does not
    // run DrawScale or DrawSpots.
    P.fillRect(QRect(G::kScaleLine + 1, 0, G::kIndicatorLine - G::kScaleLine - 1, height() - 32), Qt::black);

    for (int i = 0; i < 3; ++i) {
        const TBandEdges& e = FBandSegment.Mode[size_t(i)];
        if (e.Low <= 0 && e.High <= 0)
            continue;
        // The high edge gives the upper row. Clipping to the scale puts y1 below y2 for a segment
        // that lies wholly outside it, and such a segment is skipped.
        const int y1 = std::max(top, FGeometry.RowOf(e.High));
        const int y2 = std::min(bottom, FGeometry.RowOf(e.Low));
        if (y1 <= y2)
            P.fillRect(QRect(QPoint(kSegmentLeft, y1), QPoint(kSegmentRight, y2)), kSegmentFill[i]);
    }

    const int rowA = FVFO == TVFO::vfoA ? FPositionY : FGeometry.RowOf(FFrequencyA);
    const int rowB = FVFO == TVFO::vfoB ? FPositionY : FGeometry.RowOf(FFrequencyB);
    auto indicator = [&](int row, bool transmit) {
        const QColor* shades = transmit ? kTXReds : kRXGreens;
        const QColor centre = transmit ? kTXReds[2] : kLightGreen;
        // Shades the lines on both sides of the centre: at distance 3 shade 0, at 2 shade 1, at 1
        // shade 2. With the centre line an indicator is 7 rows high.
        for (int d = 3; d >= 1; --d) {
            P.setPen(shades[3 - d]);
            P.drawLine(G::kScaleLine + 1, row - d, G::kIndicatorLine - 1, row - d);
            P.drawLine(G::kScaleLine + 1, row + d, G::kIndicatorLine - 1, row + d);
        }
        P.setPen(centre);
        P.drawLine(G::kScaleLine + 1, row, G::kIndicatorLine - 1, row);
    };
    // With equal frequencies B would lie exactly under A, so it is left out. A is drawn last and
    // stays on top where the two overlap.
    const bool showB = FFrequencyB != FFrequencyA && FGeometry.OnScale(rowB);
    if (showB)
        indicator(rowB, FSplit);
    indicator(rowA, !FSplit);

    const int h = QFontMetrics(font()).height();
    auto text = [&](int row, const QString& s, const QColor& c) {
        P.setPen(c);
        DrawTextAt(P, QRect(0, row - h / 2, kTextColumnRight, h), Qt::AlignRight, s);
    };
    // The texts may overlap the scale labels' column; only 57..81 was cleared.
    P.save();
    P.setClipRect(QRect(57, 0, 82 - 57, height()));
    if (!FSplit) {
        if (showB)
            text(rowB, QStringLiteral("B"), kLightGreen);
        text(rowA, QStringLiteral("TX"), kTXReds[2]);
    } else {
        text(rowA, QStringLiteral("RX"), kLightGreen);
        if (showB) {
            text(rowB, QStringLiteral(" TX"), kTXReds[2]);
            P.setPen(kDarkTeal);
            // The bracket joining the receive and transmit rows spans columns 60 to 81, inside the
            // strip cleared at the top of this method, so the next redraw removes it.
            P.drawPolyline(QPolygon({QPoint(81, rowB), QPoint(kBracketX, rowB), QPoint(kBracketX, rowA), QPoint(81, rowA)}));
        }
    }
    P.restore();
}

void TBandmap::BuildSpotLabels()
{
    FBandmapList.Clear();
    FBandmapList2.Clear();
    FBandSpots = 0;
    if (!FDXSpots)
        return;
    const TBand band = FVFO == TVFO::vfoA ? FBandA : FBandB;
    const int64_t low = FGeometry.BaseFrequency;
    const int64_t high = FGeometry.TopFrequency();
    const QFontMetrics fm(font());
    const TSpotList& list = FDXSpots->BandmapSpotList;
    // Runs from the end of the list, so once 300 labels or 20 box entries are taken, it is the
    // spots nearer the list's start that are left out.
    for (qsizetype i = list.Count() - 1; i >= 0; --i) {
        const TSpot& s = list.Item(i);
        if (s.Band != band)
            continue;
        // Counts every spot of the band, on the scale or not and beyond both capacities; the box
        // heading shows this number.
        ++FBandSpots;
        const QColor color = QColor(QRgb(s.GetColor()));
        if (s.FrequencyA >= low && s.FrequencyA <= high && FBandmapList.Count() < kLabelCapacity) {
            auto label = std::make_unique<TBandmapSpot>();
            label->ID = s.ID;
            label->Frequency = int32_t(s.FrequencyA);
            label->Color = color;
            const QString minutes = QStringLiteral("%1 min").arg(TSpotList::MinutesFromNow(s.TimeStamp));
            label->SpotInfo = QStringLiteral("%1  (%2)").arg(
                s.Call(), s.HasPath ? minutes + u' ' + s.GetBearing() : minutes);
            FBandmapList.Add(std::move(label));
        }
        // Box entries are not checked against the scale, so the box also lists spots of the band
        // that are scrolled out of view.
        if (FBandmapList2.Count() < kBoxCapacity) {
            auto entry = std::make_unique<TBandmapSpot>();
            entry->ID = s.ID;
            entry->Frequency = int32_t(s.FrequencyA);
            entry->Color = color;
            entry->SpotInfo = s.Call().left(10);
            FBandmapList2.Add(std::move(entry));
        }
    }

    std::vector<TBandmapLabelInput> inputs;
    inputs.reserve(size_t(FBandmapList.Count()));
    // Widths are measured on the same cached texts that DrawSpots draws, rounded up so the
    // rectangle does not cut off a fraction of a pixel. Inputs, places and labels share one index
    // and must keep the same order.
    for (const auto& l : FBandmapList)
        inputs.push_back({l->Frequency, int(std::ceil(Text(l->SpotInfo).size().width()))});
    const int h = fm.height();
    const std::vector<TBandmapLabelPlace> places = FGeometry.Stack(inputs, SelectedFrequency(), h);
    for (int i = 0; i < FBandmapList.Count(); ++i) {
        TBandmapSpot* l = FBandmapList[i];
        const TBandmapLabelPlace& at = places[size_t(i)];
        // Y is the row the connecting line starts from at the scale; ToY is the row the label was
        // stacked to, and its rectangle is centred there.
        l->Y = at.Y;
        l->ToY = at.ToY;
        l->SpotRect = QRect(at.X, at.ToY - h / 2, inputs[size_t(i)].TextWidth, h);
    }
    for (int i = 0; i < FBandmapList2.Count(); ++i)
        FBandmapList2[i]->SpotRect = FGeometry.BoxEntryRect(i, h);
}

void TBandmap::DrawSpots(QPainter& P)
{
    // The labels are rebuilt before drawing, so what SpotAt finds under the pointer matches what
    // was last painted.
    BuildSpotLabels();
    const int64_t vfoBin = SelectedFrequency() / G::kBinHz;
    for (const auto& l : FBandmapList) {
        // Compares whole bins, not distance: if a bin were 100 Hz, 7012340 and 7012399 would match
        // in bin 70123, while 7012400 would fall in the next one.
        P.setPen(l->Frequency / G::kBinHz == vfoBin ? kLightGreen : kLightBlue);
        // Level beside the label, slanting between x 137 and 107, then level to the scale. A label
        // pushed from row 200 to 215 is joined by a slope from (137, 215) to (107, 200).
        P.drawPolyline(QPolygon({QPoint(G::kSpotAreaX, l->ToY), QPoint(137, l->ToY), QPoint(107, l->Y),
                                 QPoint(G::kIndicatorLine, l->Y)}));
        P.setPen(l->Color);
        DrawTextAt(P, l->SpotRect, Qt::AlignLeft, l->SpotInfo);
    }

    if (FBandSpots == 0)
        return;
    const QRect box = FGeometry.LatestBox();
    const int h = TextHeight();
    P.fillRect(box, Qt::black);
    P.setPen(kDarkTeal);
    P.drawRect(box);
    P.setPen(kLightBlue);
    DrawTextAt(P, QRect(box.left() + 4, FGeometry.BoxLineTop(0, h), box.width() - 8, h), Qt::AlignLeft,
               G::BoxHeading(FBandSpots));
    for (int i = 0; i < FBandmapList2.Count(); ++i) {
        const TBandmapSpot* e = FBandmapList2[i];
        const QRect line(box.left() + 4, FGeometry.BoxLineTop(i + 1, h), box.width() - 8, h);
        P.setPen(e->Color);
        DrawTextAt(P, line, Qt::AlignLeft, e->SpotInfo);
        DrawTextAt(P, line, Qt::AlignRight, G::BoxFrequency(e->Frequency));
    }
}

// The reference is good only until the next call, which may clear the table or rehash it on
// insertion; use it at once, as DrawTextAt does.
const QStaticText& TBandmap::Text(const QString& S)
{
    // Minutes in the labels make new texts; old ones are let go in bulk.
    if (FTexts.size() > 4000)
        FTexts.clear();
    auto it = FTexts.find(S);
    if (it == FTexts.end()) {
        QStaticText t(S);
        // Without this Qt guesses the format, and text that looks like markup could be laid out as
        // rich text.
        t.setTextFormat(Qt::PlainText);
        t.setPerformanceHint(QStaticText::AggressiveCaching);
        // Laid out for the widget's font; the painters in Redraw and UpdateHint set the same one,
        // as Qt would have to lay the text out again for another.
        t.prepare(QTransform(), font());
        it = FTexts.insert(S, t);
    }
    return *it;
}

// One line in a box, vertically centred; the box's width only aligns.
void TBandmap::DrawTextAt(QPainter& P, const QRect& Box, Qt::Alignment Align, const QString& S)
{
    const QStaticText& t = Text(S);
    const QSizeF size = t.size();
    qreal x = Box.left();
    // A text wider than its box sticks out on the left, its right edge still aligned: 40 pixels in
    // a box from 0 to 57 start at 17, 60 pixels start at -3.
    if (Align & Qt::AlignRight)
        x = Box.left() + Box.width() - size.width();
    const qreal y = Box.top() + (Box.height() - size.height()) / 2;
    P.drawStaticText(QPointF(x, y), t);
}

void TBandmap::DrawHint(QPainter& P)
{
    // The 16 pixels between the scale area and the row of child labels. They are cleared even for
    // an empty hint, which is how an old one disappears.
    const QRect line(G::kLabelX, height() - 32, width() - G::kLabelX, 16);
    P.fillRect(line, Qt::black);
    if (FHint.isEmpty())
        return;
    P.setPen(FIsFocused ? kLightBlue : kDarkTeal);
    P.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, FHint);
}
