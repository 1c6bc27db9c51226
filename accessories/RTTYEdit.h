// The RTTY window's receive window: received text in the receive colour,
// text sent while transmitting in the transmit colour, the oldest lines
// dropped past MaxLines. Text arriving while the operator drags a selection
// waits until the button is up. A double click picks a callsign or a name
// for the logbook.
#pragma once

#include "platform/core/Timer.h"

#include <QColor>
#include <QStringList>
#include <QTextEdit>
#include <functional>
#include <memory>

class TRTTYEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TRTTYEdit(QWidget* Parent = nullptr);
    ~TRTTYEdit() override;

    QColor ColorRX() const { return FColorRX; }
    void SetColorRX(const QColor& Value) { FColorRX = Value; }
    QColor ColorTX() const { return FColorTX; }
    void SetColorTX(const QColor& Value) { FColorTX = Value; }
    QStringList HighlightList() const { return FHighlightList; }
    uint32_t MaxLines() const { return FMaxLines; }
    void SetMaxLines(uint32_t Value) { FMaxLines = Value; }
    QString MyCall() const { return FMyCall; }
    void SetMyCall(const QString& Value) { FMyCall = Value; }
    bool PTT() const { return FPTT; }
    void SetPTT(bool Value);

    // Adds text at the end, or holds it while a selection is being made.
    void Append(const QString& Text);
    QString Waiting() const { return FWaiting; }

    // The word around the cursor position, and whether it passes as a
    // callsign or as a name.
    QString WordAt(int Position) const;
    static bool IsCall(const QString& Word);
    static bool IsName(const QString& Word);
    // Picks the selected word (or the one at the cursor) as on a double click.
    void PickWord();

    std::function<void(const QString& Value)> OnLogCall;
    std::function<void(const QString& Value)> OnLogName;

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    void Flush();

    std::unique_ptr<platform::TTimer> MouseIsDownTimer;
    QColor FColorRX = Qt::white;
    QColor FColorTX = QColor(96, 255, 96);
    QStringList FHighlightList;
    uint32_t FMaxLines = 0;
    QString FMyCall;
    bool FPTT = false;
    QString FWaiting;
    bool FMouseIsDown = false;
};
