// The CW window's echo line: the characters the keyer reports as keyed,
// scrolling off to the left, with a blank where the keying paused.
#pragma once

#include <QDateTime>
#include <QString>
#include <QWidget>

class TCWPanelTicker : public QWidget {
    Q_OBJECT
public:
    // A pause this long or longer shows as a blank.
    static constexpr int kGapMs = 2000;

    explicit TCWPanelTicker(QWidget* Parent = nullptr);

    QString Caption() const { return FCaption; }
    void AddCharacter(QChar CharRX);
    void Clear();

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QString FCaption;
    QDateTime FLastUpdate;
};
