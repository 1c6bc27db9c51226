// The small window that shows a track bar's value next to the mouse while
// the thumb is dragged. Owned by its bar; never takes the focus.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

namespace widgets {

class TRCTrackHintWindow : public QWidget {
    Q_OBJECT
public:
    explicit TRCTrackHintWindow(QWidget* owner);

    // Shows `text` with the window's top-left at `rect`'s top-left, pulled
    // back inside the primary screen.
    void ActivateHint(const QRect& rect, const QString& text);
    // (0, 0, width, height) for the window's current text.
    QRect CalcHintRect(int32_t maxWidth, const QString& text) const;
    void ReleaseHandle();

    QString Text() const { return FText; }
    QColor Color() const { return FColor; }
    void SetColor(const QColor& value);

    // Where a hint of the given text size goes when asked to start at
    // `topLeft`: width text + 16, height text + 4; an edge past the screen
    // is moved to lie 2 pixels inside it.
    static QRect Placement(QPoint topLeft, QSize textSize, QSize screen);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize TextSize(const QString& text) const;

    QString FText;
    QColor FColor;
    int32_t FTextHeight = 0;
    int32_t FTextWidth = 0;
};

} // namespace widgets
