// The message tool window: nine buttons bound to the first nine message
// actions, a title that follows the mode type and, in phone, three small
// indicators of the voice keyer (messages active, router connected, message
// playing). 116 x 251, fixed. Main thread only.
#pragma once

#include "core/RCTypes.h"
#include "widgets/RCPanel.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <array>

class QAction;
class QFrame;
class QLabel;
class QToolButton;
class TMicroHamInterface;

class TMessagePanel final : public widgets::TRCPanel {
    Q_OBJECT
public:
    static constexpr int kWidth = 116;
    static constexpr int kHeight = 251;
    static constexpr int kButtons = 9;
    // 0x00BBGGRR colours of the indicators.
    static constexpr uint32_t kLime = 0x00FF00;
    static constexpr uint32_t kRed = 0x0000FF;
    static constexpr uint32_t kDarkGrey = 0x616161;
    static constexpr uint32_t kGrey = 0x808080;

    explicit TMessagePanel(QWidget* parent = nullptr);
    ~TMessagePanel() override;

    // n is 1..9; null unlinks the button.
    QAction* MessageAction(int n) const;
    void SetMessageAction(int n, QAction* Value);

    TModeType ModeType() const { return FModeType; }
    void SetModeType(TModeType Value);
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    bool Connected() const { return FConnected; }
    void SetConnected(bool Value);
    bool MessagePlaying() const { return FMessagePlaying; }
    void SetMessagePlaying(bool Value);
    // The panel, its title and the connected indicator follow.
    void SetPanelEnabled(bool Value);

    // Takes the router link's active, connection and playing events (and
    // lets them go again with null or when the panel goes).
    TMicroHamInterface* MicroHAMInterface() const { return FMicroHAMInterface; }
    void SetMicroHAMInterface(TMicroHamInterface* Value);
    // The router link's events: they recolour the indicators only.
    void RouterActive(bool Value);
    void RouterConnectionStatus(bool Value);
    void RouterMessagePlaying(bool Value);

    QToolButton* Button(int n) const;
    QLabel* PanelCaptionLabel = nullptr;
    QFrame* ActiveShape = nullptr;
    QFrame* ConnectedShape = nullptr;
    QFrame* MessagePlayingShape = nullptr;
    static QColor ShapeColor(const QFrame* Shape);

protected:
    void changeEvent(QEvent* event) override;

private:
    static void Colour(QFrame* Shape, uint32_t BGR);

    std::array<QToolButton*, kButtons> FButtons{};
    std::array<QPointer<QAction>, kButtons> FActions{};
    TMicroHamInterface* FMicroHAMInterface = nullptr;
    TModeType FModeType = TModeType::mtCW;
    bool FActive = false;
    bool FConnected = false;
    bool FMessagePlaying = false;
    bool FEnabled = true;
};
