/*
 * Turns button presses into rotator states sent through the engine, and engine reports into
 * readouts, a poll rate and the progress of a preset approach. Commands leave through
 * SendRotatorState; reports arrive in FTCATInterfaceRotator, which SetFTCATInterface installs as
 * the engine's callback. Both directions share the preset fields: GoButtonClick sets them, the
 * report handler compares them with each new reading, and StopButtonClick clears the target.
 * FHolding marks a press in push-and-hold mode, so that the several ways of losing the mouse end
 * in one stop.
 */
#include "panels/YaesuRotatorPanel.h"

#include "core/FTCATInterface.h"
#include "platform/core/Timer.h"
#include "widgets/Colors.h"
#include "widgets/RCLabel.h"
#include "widgets/RCSpeedButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHideEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>

namespace panels {

using widgets::FromBGR;

namespace {

constexpr uint32_t PanelColor = 0x414141;
constexpr uint32_t ReadoutColor = 0xFCDB83;
// The lower edge that resizes the panel, in pixels.
constexpr int32_t SizingEdge = 4;

// PushAndHoldCheckBoxClick swaps between the two pairs, so the hint says whether a click or a hold
// turns the antenna.
const QString LeftHint = QStringLiteral("Push to turn antenna counterclockwise");
const QString RightHint = QStringLiteral("Push to turn antenna clockwise");
const QString LeftHoldHint = QStringLiteral("Push and hold to turn antenna counterclockwise");
const QString RightHoldHint = QStringLiteral("Push and hold to turn antenna clockwise");

QLabel* TextLabel(const QString& text, int x, int y, int w, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, w, 13);
    // The font must be set before sizeHint is asked below, because the hint is measured with the
    // label's current font.
    label->setFont(widgets::MapFontPixels(QStringLiteral("MS Sans Serif"), 11));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, FromBGR(widgets::clSilver));
    label->setPalette(pal);
    // The mapped font runs wider than the one the layout was made for.
    label->resize(std::max(w, label->sizeHint().width()), 13);
    return label;
}

widgets::TRCPanel* ReadoutPanel(int x, int y, QWidget* parent)
{
    auto* panel = new widgets::TRCPanel(parent);
    panel->setGeometry(x, y, 104, 23);
    panel->SetBevelOuter(widgets::TBevelCut::bvNone);
    panel->SetShowCaption(false);
    panel->SetColor(FromBGR(widgets::clBlack));
    panel->SetParentBackground(false);
    return panel;
}

widgets::TRCLabel* ReadoutLabel(const QString& text, widgets::TRCPanel* parent)
{
    auto* label = new widgets::TRCLabel(text, parent);
    // Fills the readout panel from x 8 to its right edge (8 + 96 = 104) over its full height of
    // 23.
    label->setGeometry(8, 0, 96, 23);
    // The mapped face is taller than the one the panel was drawn for: at 21
    // pixels its digits would be cut at the panel's edge.
    QFont font = widgets::MapFontPixels(QStringLiteral("Courier New"), 19);
    font.setBold(true);
    label->setFont(font);
    label->SetFontColor(FromBGR(ReadoutColor));
    return label;
}

widgets::TRCSpeedButton* Button(const QString& caption, const QString& hint, QRect geometry, QWidget* parent)
{
    auto* b = new widgets::TRCSpeedButton(parent);
    b->setGeometry(geometry);
    b->SetCaption(caption);
    b->SetHint(hint);
    return b;
}

} // namespace

// Goes through all matches and lets a later one overwrite an earlier one, so "A (10°) B (20°)"
// gives 20. Parentheses without a degree sign are passed over, as is a signed number such as
// "(-5°)".
std::optional<int32_t> PresetHeading(const QString& line)
{
    static const QRegularExpression heading(QStringLiteral("\\(\\s*(\\d+)\\s*") + QChar(0x00B0)
                                            + QStringLiteral("\\s*\\)"));
    std::optional<int32_t> result;
    for (auto it = heading.globalMatch(line); it.hasNext();) {
        bool ok = false;
        const int32_t value = it.next().captured(1).toInt(&ok);
        // Digits too large for an int32_t also clear what an earlier match gave, so the last match
        // decides alone.
        result = ok ? std::optional<int32_t>(value) : std::nullopt;
    }
    return result;
}

TYaesuRotatorPanel::TYaesuRotatorPanel(QWidget* parent) : widgets::TRCPanel(parent)
{
    SetColor(FromBGR(PanelColor));
    SetShowCaption(false);
    SetParentBackground(false);
    setMinimumSize(PanelWidth, MinHeight);
    setMaximumSize(PanelWidth, MaxHeight);
    resize(PanelWidth, MaxHeight);
    // Without tracking, move events come only while a button is down, and the cursor could not
    // change when it merely passes over the lower edge.
    setMouseTracking(true);

    FDegreesPanel = ReadoutPanel(63, 26, this);
    FDegreesLabel = ReadoutLabel(QStringLiteral(" 0") + QChar(0x00B0) + u' ', FDegreesPanel);
    FDirectionLabel = TextLabel(QStringLiteral("Direction"), 8, 30, 42, this);
    FLeftButton = Button(QStringLiteral("Left"), LeftHint, QRect(8, 78, 49, 25), this);

    // Created stopped; polling begins when SetTimer(true) is called.
    FPollTimer = platform::CreateTimer(PollInterval, false);
    FPollTimer->OnTimer = [this] { PollTimerTimer(); };

    FPushAndHoldCheckBox = new QCheckBox(QStringLiteral("Push and Hold Buttons"), this);
    FPushAndHoldCheckBox->setGeometry(8, 139, 160, 17);
    FPushAndHoldCheckBox->setToolTip(QStringLiteral("Check to change Push Buttons to Push and Hold Buttons"));
    QPalette checkPalette = FPushAndHoldCheckBox->palette();
    checkPalette.setColor(QPalette::WindowText, FromBGR(widgets::clSilver));
    FPushAndHoldCheckBox->setPalette(checkPalette);
    // The clicked signal is not emitted by setChecked, so code that changes the mode has to go
    // through click(), as SetPushAndHold does.
    connect(FPushAndHoldCheckBox, &QCheckBox::clicked, this, [this] { PushAndHoldCheckBoxClick(); });

    FRightButton = Button(QStringLiteral("Right"), RightHint, QRect(118, 78, 49, 25), this);
    FRotatorLabel = TextLabel(QStringLiteral("YAESU Rotator Control"), 8, 5, 160, this);
    FSpeedDownButton = Button(QStringLiteral("Speed Down"), QStringLiteral("Speed down by 1%"), QRect(8, 109, 78, 25), this);
    FSpeedUpButton = Button(QStringLiteral("Speed Up"), QStringLiteral("Speed up by 1%"), QRect(89, 109, 78, 25), this);
    FSpeedLabel1 = TextLabel(QStringLiteral("Speed"), 8, 56, 42, this);
    FSpeedPanel = ReadoutPanel(63, 51, this);
    FSpeedLabel2 = ReadoutLabel(QStringLiteral(" 100 "), FSpeedPanel);
    FStopButton = Button(QStringLiteral("Stop"), QStringLiteral("Push to stop rotation"), QRect(63, 78, 49, 25), this);

    FPresetComboBox = new QComboBox(this);
    FPresetComboBox->setGeometry(8, 163, 122, 21);
    FPresetComboBox->setEditable(false);
    FPresetComboBox->setToolTip(QStringLiteral("Rotator Presets"));
    // The combo box and Go stay disabled until SetRotatorPresets brings at least one line.
    FPresetComboBox->setEnabled(false);
    FGoButton = Button(QStringLiteral("Go"), QStringLiteral("Turn to preset"), QRect(136, 163, 31, 21), this);
    FGoButton->setEnabled(false);

    for (auto* b : {FLeftButton, FStopButton, FRightButton}) {
        b->SetGroupIndex(0);
        b->SetAllowAllUp(true);
    }
    // Left and Right get no handler here, since theirs depend on the mode and are set by the call
    // at the end.
    FStopButton->OnClick = [this] { StopButtonClick(); };
    FSpeedUpButton->OnClick = [this] { SpeedUpButtonClick(); };
    FSpeedDownButton->OnClick = [this] { SpeedDownButtonClick(); };
    FGoButton->OnClick = [this] { GoButtonClick(); };
    FLeftButton->installEventFilter(this);
    FRightButton->installEventFilter(this);
    // Wires Left and Right for the unchecked box. It has to run last: it also uses the Stop
    // button, which must exist by then.
    PushAndHoldCheckBoxClick();
}

// The engine's callback captures this panel, so it must be removed before the panel is gone.
TYaesuRotatorPanel::~TYaesuRotatorPanel()
{
    if (FFTCATInterface)
        FFTCATInterface->OnRotator = nullptr;
}

// A former engine loses its callback first, or it would go on reporting to this panel. Passing the
// same engine again just installs the callback anew.
void TYaesuRotatorPanel::SetFTCATInterface(TFTCATInterface* Value)
{
    if (FFTCATInterface && FFTCATInterface != Value)
        FFTCATInterface->OnRotator = nullptr;
    FFTCATInterface = Value;
    if (Value)
        Value->OnRotator = [this](TRotatorState state, int32_t direction, int32_t speed) {
            FTCATInterfaceRotator(state, direction, speed);
        };
}

bool TYaesuRotatorPanel::Timer() const { return FPollTimer->Enabled(); }

void TYaesuRotatorPanel::SetTimer(bool Value) { FPollTimer->SetEnabled(Value); }

bool TYaesuRotatorPanel::PushAndHold() const { return FPushAndHoldCheckBox->isChecked(); }

// Uses click() so that the clicked signal runs the mode change. As click() toggles the box, the
// comparison is needed: a call with the present value would otherwise reverse the mode.
void TYaesuRotatorPanel::SetPushAndHold(bool Value)
{
    if (Value != PushAndHold())
        FPushAndHoldCheckBox->click();
}

QStringList TYaesuRotatorPanel::RotatorPresets() const
{
    QStringList items;
    for (int i = 0; i < FPresetComboBox->count(); ++i)
        items << FPresetComboBox->itemText(i);
    return items;
}

void TYaesuRotatorPanel::SetRotatorPresets(const QStringList& Value)
{
    // Clearing drops the old selection; Qt then makes the first line added to the empty box the
    // current one, so Go has a target without a choice by the user.
    FPresetComboBox->clear();
    FPresetComboBox->addItems(Value);
    const bool any = !Value.isEmpty();
    FPresetComboBox->setEnabled(any);
    FGoButton->setEnabled(any);
}

void TYaesuRotatorPanel::SendRotatorState(TRotatorState state)
{
    if (!FFTCATInterface)
        return;
    // Each command calls PrepareTX before it sets the state; the periodic poll does not go through
    // here. With no engine bound a command is dropped silently.
    FFTCATInterface->PrepareTX();
    FFTCATInterface->Rotator().SetRotatorState(state);
}

void TYaesuRotatorPanel::LeftButtonClick() { SendRotatorState(TRotatorState::rcCounterClockwise); }
void TYaesuRotatorPanel::RightButtonClick() { SendRotatorState(TRotatorState::rcClockwise); }
void TYaesuRotatorPanel::SpeedUpButtonClick() { SendRotatorState(TRotatorState::rcSpeedUp); }
void TYaesuRotatorPanel::SpeedDownButtonClick() { SendRotatorState(TRotatorState::rcSpeedDown); }

// The common end of every turn this panel stops: the Stop button, a released or lost hold, hiding
// in push-and-hold mode, and a reached preset.
void TYaesuRotatorPanel::StopButtonClick()
{
    // Cleared before the command goes out, so a loss event that follows the release finds no hold
    // and sends no second stop.
    FHolding = false;
    SendRotatorState(TRotatorState::rcOff);
    // A target of -1 makes later reports skip the approach check. FPresetTurning may stay set, as
    // GoButtonClick resets it.
    FPresetDirection = -1;
    FPresetRaw = -1;
}

// Only asks; the readouts change when a report reaches FTCATInterfaceRotator.
void TYaesuRotatorPanel::PollTimerTimer()
{
    if (FFTCATInterface)
        FFTCATInterface->Rotator().PollRotator();
}

// Subtracts the offset and wraps into 0 to 359. With offset 90, heading 120 becomes 30, and
// heading 30 becomes -60 and then 300. With offset 0 the heading is returned unwrapped, so 360
// stays 360.
int32_t TYaesuRotatorPanel::RawHeading(int32_t heading) const
{
    const int32_t offset = FFTCATInterface ? FFTCATInterface->Rotator().Offset() : 0;
    if (offset == 0)
        return heading;
    const int32_t raw = (heading - offset) % 360;
    // In C++ the remainder keeps the sign of the dividend, hence the correction for negative
    // values.
    return raw < 0 ? raw + 360 : raw;
}

// Starts an approach and returns; the stop comes later from FTCATInterfaceRotator. A missing
// engine, an empty selection, or a line with no heading or one above MaxDirection leaves
// everything as it was, including an approach already running.
void TYaesuRotatorPanel::GoButtonClick()
{
    if (!FFTCATInterface)
        return;
    const int index = FPresetComboBox->currentIndex();
    if (index < 0)
        return;
    const auto heading = PresetHeading(FPresetComboBox->itemText(index));
    if (!heading || *heading > TRotator::MaxDirection)
        return;
    // FPresetDirection is the heading as displayed and marks the approach as active; FPresetRaw is
    // the value compared with the rotator's readings.
    FPresetDirection = *heading;
    FPresetRaw = RawHeading(*heading);
    FPresetTurning = false;
    const int32_t raw = FFTCATInterface->Rotator().Direction();
    // Already there: no command is sent, and the target is dropped so that no report acts on it.
    if (raw == FPresetRaw) {
        FPresetDirection = -1;
        FPresetRaw = -1;
        return;
    }
    // Stop is hidden in push-and-hold mode, so the approach switches to push buttons to keep it
    // within reach. The switch leaves the target set above untouched.
    SetPushAndHold(false);
    // Compares raw readings without looking for the shorter way round: from raw 300 to raw 30 the
    // antenna turns counterclockwise through 270 degrees instead of 90 across zero.
    SendRotatorState(raw < FPresetRaw ? TRotatorState::rcClockwise : TRotatorState::rcCounterClockwise);
}

// Runs on each engine report: refreshes the readouts, adapts the poll rate, then checks a running
// approach.
void TYaesuRotatorPanel::FTCATInterfaceRotator(TRotatorState RotatorState, int32_t Direction, int32_t Speed)
{
    // Not every report carries the corrected heading; the rotator object
    // always knows both readings.
    const int32_t shown = FFTCATInterface ? FFTCATInterface->Rotator().ShownDirection() : Direction;
    const int32_t raw = FFTCATInterface ? FFTCATInterface->Rotator().Direction() : Direction;
    FDegreesLabel->setText(QStringLiteral(" %1").arg(shown) + QChar(0x00B0) + u' ');
    FSpeedLabel2->setText(QStringLiteral(" %1 ").arg(Speed));

    const bool turning =
        RotatorState == TRotatorState::rcCounterClockwise || RotatorState == TRotatorState::rcClockwise;
    // The target is checked only when a report comes in, so the shorter interval while turning
    // reduces how far the antenna can run past it.
    const int32_t interval = turning ? TurningPollInterval : PollInterval;
    if (FPollTimer->Interval() != interval)
        FPollTimer->SetInterval(interval);

    if (FPresetDirection < 0)
        return;
    // An answer announces its heading before its state, so the first one
    // after Go still carries the old "off" while the antenna already moves:
    // only a stop after the turning began ends the approach.
    if (turning)
        FPresetTurning = true;
    // An approach that was stopped by something else is just forgotten; no further stop is sent.
    if (RotatorState == TRotatorState::rcOff) {
        if (FPresetTurning) {
            FPresetDirection = -1;
            FPresetRaw = -1;
        }
    } else if ((RotatorState == TRotatorState::rcCounterClockwise && FPresetRaw >= raw)
               || (RotatorState == TRotatorState::rcClockwise && FPresetRaw <= raw)) {
        // The test is "reached or passed", since readings can skip the exact value: clockwise to
        // 120, reports of 115 and then 123 stop at 123. The stop also clears the target, so the
        // next report does not send it again.
        StopButtonClick();
    }
}

// Gives Left and Right one of two sets of handlers and the matching layout. Each branch sets every
// handler of both buttons, so nothing of the other mode stays behind.
void TYaesuRotatorPanel::PushAndHoldCheckBoxClick()
{
    const bool hold = FPushAndHoldCheckBox->isChecked();
    if (hold) {
        FLeftButton->setGeometry(FLeftButton->x(), FLeftButton->y(), FSpeedDownButton->width(), FLeftButton->height());
        FLeftButton->SetHint(LeftHoldHint);
        // With a click handler still in place, releasing the button could start the turn again
        // right after the stop.
        FLeftButton->OnClick = nullptr;
        FLeftButton->OnMouseDown = [this](widgets::TMouseButton, Qt::KeyboardModifiers, int32_t, int32_t) {
            HoldStart(TRotatorState::rcCounterClockwise);
        };
        FLeftButton->OnMouseUp = [this](widgets::TMouseButton, Qt::KeyboardModifiers, int32_t, int32_t) {
            StopButtonClick();
        };
        // Both buttons take the width of the speed buttons below. Left then spans x 8 to 86 and
        // Right 89 to 167, which covers the place of Stop, so Stop is hidden.
        FRightButton->setGeometry(FSpeedUpButton->x(), FRightButton->y(), FSpeedUpButton->width(),
                                  FRightButton->height());
        FRightButton->SetHint(RightHoldHint);
        FRightButton->OnClick = nullptr;
        FRightButton->OnMouseDown = [this](widgets::TMouseButton, Qt::KeyboardModifiers, int32_t, int32_t) {
            HoldStart(TRotatorState::rcClockwise);
        };
        FRightButton->OnMouseUp = [this](widgets::TMouseButton, Qt::KeyboardModifiers, int32_t, int32_t) {
            StopButtonClick();
        };
        FStopButton->hide();
    } else {
        // The numbers 49 and 118 here and below restore the geometry given in the constructor.
        FLeftButton->setGeometry(FLeftButton->x(), FLeftButton->y(), 49, FLeftButton->height());
        FLeftButton->SetHint(LeftHint);
        FLeftButton->OnClick = [this] { LeftButtonClick(); };
        FLeftButton->OnMouseDown = nullptr;
        FLeftButton->OnMouseUp = nullptr;
        FRightButton->setGeometry(118, FRightButton->y(), 49, FRightButton->height());
        FRightButton->SetHint(RightHint);
        FRightButton->OnClick = [this] { RightButtonClick(); };
        FRightButton->OnMouseDown = nullptr;
        FRightButton->OnMouseUp = nullptr;
        FStopButton->show();
        FHolding = false;
    }
}

void TYaesuRotatorPanel::HoldStart(TRotatorState state)
{
    FHolding = true;
    SendRotatorState(state);
}

// One loss can raise several events, such as a deactivated window and an ungrabbed mouse. The
// first clears FHolding through StopButtonClick, and the rest do nothing.
void TYaesuRotatorPanel::HoldLost()
{
    if (FHolding)
        StopButtonClick();
}

// Goes by the mode and not by FHolding, so in push-and-hold mode a stop goes out even when no
// button is down.
void TYaesuRotatorPanel::hideEvent(QHideEvent* event)
{
    // A hidden panel cannot see its buttons' releases any more.
    if (PushAndHold())
        StopButtonClick();
    widgets::TRCPanel::hideEvent(event);
}

void TYaesuRotatorPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        HoldLost();
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        HoldLost();
    widgets::TRCPanel::changeEvent(event);
}

// Watches Left and Right for events that end a hold without a release. The events are passed on,
// so the buttons still handle them.
bool TYaesuRotatorPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FLeftButton || watched == FRightButton) {
        switch (event->type()) {
        case QEvent::Hide:
        case QEvent::UngrabMouse:
            HoldLost();
            break;
        case QEvent::EnabledChange:
            // The event also comes when a button is enabled, which must not count as a loss.
            if (!static_cast<QWidget*>(watched)->isEnabled())
                HoldLost();
            break;
        default: break;
        }
    }
    return widgets::TRCPanel::eventFilter(watched, event);
}

bool TYaesuRotatorPanel::InSizingZone(int32_t y) const { return y >= height() - SizingEdge && y <= height(); }

void TYaesuRotatorPanel::mousePressEvent(QMouseEvent* event)
{
    const int32_t y = static_cast<int32_t>(event->position().y());
    if (event->button() == Qt::LeftButton && InSizingZone(y)) {
        FSizing = true;
        // Global coordinates keep the drag distance right even if the panel itself moves while it
        // is resized.
        FSizingStartY = static_cast<int32_t>(event->globalPosition().y());
        FSizingStartHeight = height();
        return;
    }
    widgets::TRCPanel::mousePressEvent(event);
}

void TYaesuRotatorPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (FSizing) {
        const int32_t dy = static_cast<int32_t>(event->globalPosition().y()) - FSizingStartY;
        // Computed from the height at the press, so clamping loses nothing: from 251, dragging up
        // 100 gives 168 instead of 151, and coming back to 80 gives 171.
        resize(width(), std::clamp(FSizingStartHeight + dy, MinHeight, MaxHeight));
        return;
    }
    setCursor(InSizingZone(static_cast<int32_t>(event->position().y())) ? Qt::SplitVCursor : Qt::ArrowCursor);
    widgets::TRCPanel::mouseMoveEvent(event);
}

void TYaesuRotatorPanel::mouseReleaseEvent(QMouseEvent* event)
{
    FSizing = false;
    setCursor(Qt::ArrowCursor);
    widgets::TRCPanel::mouseReleaseEvent(event);
}

} // namespace panels
