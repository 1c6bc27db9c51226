// The RTTY window's signal meter: the engine's signal level as a bar, the
// squelch level as a mark; a click sets the squelch level.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

class TRTTYMeter : public QWidget {
    Q_OBJECT
public:
    static constexpr int32_t kFullScale = 1024;
    explicit TRTTYMeter(QWidget* Parent = nullptr);

    uint16_t SignalLevel() const { return FSignalLevel; }
    void SetSignalLevel(uint16_t Value);
    uint16_t SquelchLevel() const { return FSquelchLevel; }
    void SetSquelchLevel(uint16_t Value);
    bool Squelch() const { return FSquelch; }
    void SetSquelch(bool Value);

    // Pixel of a level and level of a pixel for the current width.
    int32_t XOf(int32_t Level) const;
    int32_t LevelOf(int32_t X) const;

    std::function<void(uint16_t Value)> OnSquelchLevel;

    QSize sizeHint() const override { return {54, 14}; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    uint16_t FSignalLevel = 0;
    uint16_t FSquelchLevel = 0;
    bool FSquelch = false;
};
