// The CW window's echo line: the characters the keyer reports as keyed,
// scrolling off to the left, with a blank where the keying paused.
#pragma once

#include <QDateTime>
#include <QRect>
#include <QString>
#include <QWidget>

class TCWPanelTicker : public QWidget {
    Q_OBJECT
    // For the check that every text of a window can be read whole.
    Q_PROPERTY(QString Caption READ Caption)
    Q_PROPERTY(QRect CaptionRoom READ TextRoom)
public:
    // A pause this long or longer shows as a blank.
    static constexpr int kGapMs = 2000;

    explicit TCWPanelTicker(QWidget* Parent = nullptr);

    QString Caption() const { return FCaption; }
    // Where the text is drawn: 2 px in from each edge. The line is never
    // lower than its font needs there, whatever height it is given.
    QRect TextRoom() const { return rect().adjusted(2, 2, -2, -2); }
    void AddCharacter(QChar CharRX);
    void Clear();

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QString FCaption;
    QDateTime FLastUpdate;
};
