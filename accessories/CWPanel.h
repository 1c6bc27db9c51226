// The CW tool window of the station program: live keying from an edit, two
// send buffers that go out with Enter, the keyer speed on a track bar, the
// keyer's state lamps and the echo line. It raises OnSendChar and
// OnSendText, which the main window hands to the CW module; it follows the
// keyer through the keyer's events and sets the keyer's speed itself.
#pragma once

#include "accessories/CWPanelTicker.h"
#include "accessories/WinKeyer.h"
#include "widgets/RCPanel.h"

#include <QPointer>
#include <functional>

class QAction;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace widgets {
class TRCLabel;
class TRCTrackBar;
class TShape;
} // namespace widgets

using TSendCharEvent = std::function<void(QObject* Sender, QChar TXChar)>;
using TSendTextEvent = std::function<void(QObject* Sender, const QString& TXText)>;

class TCWPanel : public widgets::TRCPanel {
    Q_OBJECT
public:
    static constexpr int kWidth = 262;
    static constexpr int kHeight = 251;

    explicit TCWPanel(QWidget* Parent = nullptr);
    ~TCWPanel() override;

    QPlainTextEdit* CWMemo1 = nullptr;
    QPlainTextEdit* CWMemo2 = nullptr;
    QLineEdit* CWSendEdit = nullptr;
    widgets::TRCTrackBar* CWSpeedBar = nullptr;
    widgets::TRCLabel* CWSpeedLabel = nullptr;
    QCheckBox* CWDeleteCheckBox = nullptr;
    TCWPanelTicker* CWEchoTicker = nullptr;
    QWidget* CWPanelImage = nullptr;
    widgets::TRCLabel* KeyboardModeLabel = nullptr;
    widgets::TShape* WKStatusShape = nullptr;
    widgets::TShape* WKBusyShape = nullptr;
    widgets::TShape* WKBreakInShape = nullptr;
    widgets::TShape* WKRemoteStatusShape = nullptr;
    // Over the echo line while keys are typed with no keyer open.
    widgets::TRCLabel* NoKeyerNote = nullptr;

    TApplicationType ApplicationType() const { return FApplicationType; }
    void SetApplicationType(TApplicationType Value);
    TWinKeyer* WinKeyer() const { return FWinKeyer; }
    // Binds the keyer's events to the window; null unbinds.
    void SetWinKeyer(TWinKeyer* Value);
    // The six actions of the CW menu; the window gives them their meaning.
    void SetActions(QAction* Buffer1, QAction* Buffer2, QAction* Keyboard, QAction* Speed, QAction* SpeedDown,
                    QAction* SpeedUp);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Speed changes reach the keyer only once the window is shown and its
    // actions are bound.
    bool Ready() const { return FReady; }
    uint8_t SpeedPot() const { return FSpeedPot; }
    TWKStatus WKStatus() const { return FWKStatus; }
    TWKStatus WKRemoteStatus() const { return FWKRemoteStatus; }

    void Clear();
    // The keyer that sends what is typed is open: the local one, or on a
    // client the server's.
    bool KeyerOpen() const;
    // That keyer was open and went away; it is waited for. The speed keys
    // leave the speed alone meanwhile.
    bool KeyerLost() const;
    // What NoKeyerNote says now.
    QString NoKeyerText() const;

    TSendCharEvent OnSendChar;
    TSendTextEvent OnSendText;

    // Keyboard mode's character for a typed one: capitals, umlauts as
    // capitals; none for CR and LF.
    static QChar KeyboardChar(QChar Typed);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    bool MemoKey(QPlainTextEdit* Memo, QKeyEvent* Key);
    bool SendEditKey(QKeyEvent* Key);
    // Escape in the edits: clears the window and stops the keyer.
    void EscapeKey();
    // Shows NoKeyerNote while no keyer is open, in words for why.
    void NoteIfNoKeyer();
    void SpeedBarChange();
    void DoWKSpeed(uint8_t MinWPM, uint8_t Speed, uint8_t MaxWPM, uint8_t SpeedPot);
    void DoWKMinWPM();
    void DoWKMaxWPM();
    void DoWKSpeedPot();
    void DoWKStatus(TWKStatus Value);
    void DoRemoteStatus(TWKStatus Value);
    void DoWKBusy(bool Value);
    void DoWKBreakIn(bool Value);
    void UpdateHint();
    void UpdateReady();
    void Unbind();
    // Range changes of the keyer's doing: a clamp must not go back to it.
    void FollowRange(uint8_t MinWPM, uint8_t MaxWPM);

    TApplicationType FApplicationType = TApplicationType::isLocal;
    TWinKeyer* FWinKeyer = nullptr;
    QPointer<QAction> FCWBuffer1Action, FCWBuffer2Action, FCWKeyboardAction, FCWSpeedAction, FCWSpeedDownAction,
        FCWSpeedUpAction;
    bool FEnabled = true;
    uint8_t FSpeedPot = 25;
    bool FWKBreakIn = false;
    bool FWKBusy = false;
    TWKStatus FWKRemoteStatus = TWKStatus::wksClosed;
    TWKStatus FWKStatus = TWKStatus::wksClosed;
    bool FServerKeyerLost = false;
    bool FShown = false;
    bool FReady = false;
    bool FFollowingKeyer = false;
    // The CW module listens to the keyer's status too.
    TWKStatusEvent FPreviousWKStatus;
    int FDragX = -1;
    int FDragWidth = 0;
};
