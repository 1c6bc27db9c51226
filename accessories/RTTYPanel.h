// The RTTY tool window of the station program: the receive window, the
// transmit edit, the engine's state and switches and the signal meter. It
// raises events only; the RTTY module binds them and sets the window's
// state from the engine or from the server.
#pragma once

#include "accessories/RTTYEdit.h"
#include "accessories/RTTYMeter.h"
#include "widgets/OwnKeyPress.h"
#include "widgets/RCPanel.h"

#include <QString>
#include <functional>

class QCheckBox;
class QFrame;
class QSplitter;
class QTextEdit;
class QToolButton;

class TRTTYPanel : public widgets::TRCPanel {
    Q_OBJECT
public:
    explicit TRTTYPanel(QWidget* Parent = nullptr);

    widgets::TRCPanel* TopPanel = nullptr;
    QToolButton* OpenButton = nullptr;
    QFrame* StatusShape = nullptr;
    QToolButton* ClearRXButton = nullptr;
    QToolButton* SquelchButton = nullptr;
    TRTTYMeter* RTTYMeter = nullptr;
    QToolButton* BPFButton = nullptr;
    widgets::TRCPanel* BottomPanel = nullptr;
    QToolButton* TXButton = nullptr;
    QFrame* PTTShape = nullptr;
    QToolButton* ClearTXButton = nullptr;
    QCheckBox* DeleteCheckBox = nullptr;
    widgets::TRCPanel* CenterPanel = nullptr;
    QTextEdit* TXEdit = nullptr;
    QSplitter* Splitter1 = nullptr;
    TRTTYEdit* RXEdit = nullptr;

    bool Connected() const { return FConnected; }
    void SetConnected(bool Value);
    bool PTT() const { return FPTT; }
    void SetPTT(bool Value);
    bool BandPassFilter() const;
    void SetBandPassFilter(bool Value);
    bool Squelch() const;
    void SetSquelch(bool Value);
    uint16_t SquelchLevel() const { return RTTYMeter->SquelchLevel(); }
    void SetSquelchLevel(uint16_t Value) { RTTYMeter->SetSquelchLevel(Value); }
    uint16_t SignalLevel() const { return RTTYMeter->SignalLevel(); }
    void SetSignalLevel(uint16_t Value) { RTTYMeter->SetSignalLevel(Value); }
    QString RXText() const { return FRXText; }
    void SetRXText(const QString& Value);
    uint32_t MaxLines() const { return RXEdit->MaxLines(); }
    void SetMaxLines(uint32_t Value) { RXEdit->SetMaxLines(Value); }
    QColor ColorRX() const { return RXEdit->ColorRX(); }
    void SetColorRX(const QColor& Value) { RXEdit->SetColorRX(Value); }
    QColor ColorTX() const { return RXEdit->ColorTX(); }
    void SetColorTX(const QColor& Value) { RXEdit->SetColorTX(Value); }
    QString MyCall() const { return RXEdit->MyCall(); }
    void SetMyCall(const QString& Value) { RXEdit->SetMyCall(Value); }
    // The hint of the engine's state lamp (why a start did nothing).
    void SetStatusHint(const QString& Value);

    // Empties the transmit edit.
    void Clear();
    // The main window's RTTY transmit key.
    void TX();

    // The transmit edit's key filter: the character a key gives, or none.
    static QChar Accepted(QChar Key);
    // What Enter sends for the transmit edit's text.
    static QString EnterText(const QString& Text);

    std::function<void(const QString& Value)> OnLogCall;
    std::function<void(const QString& Value)> OnLogName;
    std::function<void(bool Value)> OnMMTTYBandPassFilter;
    std::function<void(bool Value)> OnMMTTYSquelch;
    std::function<void()> OnMMTTYClear;
    std::function<void()> OnMMTTYClose;
    std::function<void()> OnMMTTYOpen;
    std::function<void()> OnMMTTYTX;
    std::function<void(const QString& Value)> OnMMTTYSend;
    std::function<void(const QString& Value)> OnMMTTYSendMessage;
    std::function<void(uint16_t Value)> OnMMTTYSquelchLevel;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    static void Paint(QFrame* Shape, const QColor& Color, const QString& Hint);
    bool FConnected = false;
    bool FPTT = false;
    QString FRXText;
    // Sizing by dragging the right or bottom edge.
    int FDragEdges = 0;
    QPoint FDragStart;
    QSize FDragSize;
    // Enter sends when it comes up, and only when it went down here.
    widgets::TOwnKeyPress FTXKeys;
};
