// The rotator tool window: drives the antenna rotator that the radio
// controls (CAT "RO") through the engine's TRotator. It shows the heading
// and speed the radio reports, turns left or right (push buttons, or
// push-and-hold buttons that turn only while held), stops, steps the speed,
// and turns to a stored preset, stopping there by itself. While shown it
// polls the rotator every 1000 ms, every 250 ms while the antenna turns.
//
// Headings: the radio reports its raw reading, and the rotator object
// corrects it by the menu's offset for display. The panel shows the
// corrected heading, and runs the preset approach in the rotator's own
// frame with the preset converted into it, so the direction it starts in
// and the point it stops at always agree, across north too.
//
// In push-and-hold mode a hold that ends without its mouse release (the
// panel hidden, the window deactivated, the button losing the mouse) stops
// the rotator, so it is never left turning.
//
// The main window creates, docks, shows and frees it; it binds the
// engine's OnRotator while it has an engine and unbinds it when it goes.
// Main thread only.
#pragma once

#include "core/FTCATEngineTypes.h"
#include "widgets/RCPanel.h"

#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class TFTCATInterface;

namespace platform {
class TTimer;
}

namespace widgets {
class TRCLabel;
class TRCSpeedButton;
} // namespace widgets

namespace panels {

// The heading a preset line names: the number inside its last "(…°)";
// nothing when the line has none.
std::optional<int32_t> PresetHeading(const QString& line);

class TYaesuRotatorPanel : public widgets::TRCPanel {
    Q_OBJECT
public:
    static constexpr int32_t PollInterval = 1000;
    static constexpr int32_t TurningPollInterval = 250;
    static constexpr int32_t MinHeight = 168;
    static constexpr int32_t MaxHeight = 251;
    static constexpr int32_t PanelWidth = 173;

    explicit TYaesuRotatorPanel(QWidget* parent = nullptr);
    ~TYaesuRotatorPanel() override;

    TFTCATInterface* FTCATInterface() const { return FFTCATInterface; }
    // Binds the engine's OnRotator; nullptr unbinds. The owner clears it
    // before the engine goes.
    void SetFTCATInterface(TFTCATInterface* Value);

    // Polling on or off; the main window passes the panel's visibility.
    bool Timer() const;
    void SetTimer(bool Value);

    bool PushAndHold() const;
    void SetPushAndHold(bool Value);

    QStringList RotatorPresets() const;
    void SetRotatorPresets(const QStringList& Value);

    // Heading of the preset being approached; -1 when none.
    int32_t PresetDirection() const { return FPresetDirection; }

    // Handlers, reachable for the main window and tests.
    void LeftButtonClick();
    void RightButtonClick();
    void StopButtonClick();
    void SpeedUpButtonClick();
    void SpeedDownButtonClick();
    void GoButtonClick();
    void PollTimerTimer();
    void FTCATInterfaceRotator(TRotatorState RotatorState, int32_t Direction, int32_t Speed);

    // Controls.
    widgets::TRCLabel* DegreesLabel() const { return FDegreesLabel; }
    widgets::TRCLabel* SpeedLabel2() const { return FSpeedLabel2; }
    widgets::TRCSpeedButton* LeftButton() const { return FLeftButton; }
    widgets::TRCSpeedButton* RightButton() const { return FRightButton; }
    widgets::TRCSpeedButton* StopButton() const { return FStopButton; }
    widgets::TRCSpeedButton* SpeedUpButton() const { return FSpeedUpButton; }
    widgets::TRCSpeedButton* SpeedDownButton() const { return FSpeedDownButton; }
    widgets::TRCSpeedButton* GoButton() const { return FGoButton; }
    QCheckBox* PushAndHoldCheckBox() const { return FPushAndHoldCheckBox; }
    QComboBox* PresetComboBox() const { return FPresetComboBox; }
    const platform::TTimer& PollTimer() const { return *FPollTimer; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SendRotatorState(TRotatorState state);
    void PushAndHoldCheckBoxClick();
    void HoldStart(TRotatorState state);
    void HoldLost();
    // The rotator's raw reading of a heading as the reports show it.
    int32_t RawHeading(int32_t heading) const;
    bool InSizingZone(int32_t y) const;

    TFTCATInterface* FFTCATInterface = nullptr;
    int32_t FPresetDirection = -1;
    int32_t FPresetRaw = -1;
    // A report of the approach's turning has come in.
    bool FPresetTurning = false;
    bool FHolding = false;
    bool FSizing = false;
    int32_t FSizingStartY = 0;
    int32_t FSizingStartHeight = 0;

    widgets::TRCPanel* FDegreesPanel = nullptr;
    widgets::TRCLabel* FDegreesLabel = nullptr;
    QLabel* FDirectionLabel = nullptr;
    widgets::TRCSpeedButton* FLeftButton = nullptr;
    std::unique_ptr<platform::TTimer> FPollTimer;
    QCheckBox* FPushAndHoldCheckBox = nullptr;
    widgets::TRCSpeedButton* FRightButton = nullptr;
    QLabel* FRotatorLabel = nullptr;
    widgets::TRCSpeedButton* FSpeedDownButton = nullptr;
    widgets::TRCSpeedButton* FSpeedUpButton = nullptr;
    QLabel* FSpeedLabel1 = nullptr;
    widgets::TRCPanel* FSpeedPanel = nullptr;
    widgets::TRCLabel* FSpeedLabel2 = nullptr;
    widgets::TRCSpeedButton* FStopButton = nullptr;
    QComboBox* FPresetComboBox = nullptr;
    widgets::TRCSpeedButton* FGoButton = nullptr;
};

} // namespace panels
