// The scrolling plot of the remote connection monitor: a latency line and
// an average line over a grid, moving 2 pixels per draw step. One grid
// square (GridSize pixels) stands for 100 ms. The whole plot lives in a
// 3000 x 1000 image; the control shows its newest, bottom part.
//
// The image is kept as a ring of columns: a step writes its two new columns
// and moves the ring's origin, so the picture never moves in memory.
// Colours are given as BGR values and converted with FromBGR. Main thread.
#pragma once

#include "platform/core/Timer.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class TScope : public QWidget {
    Q_OBJECT
public:
    static constexpr int BufferWidth = 3000;
    static constexpr int BufferHeight = 1000;
    static constexpr int StepPixels = 2;

    explicit TScope(QWidget* parent = nullptr);
    ~TScope() override;

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    int32_t Average() const { return FAverage; }
    void SetAverage(int32_t Value) { FAverage = Value; }
    int32_t Position() const { return FPosition; }
    void SetPosition(int32_t Value) { FPosition = Value; }
    uint32_t BaseColor() const { return FBaseColor; }
    void SetBaseColor(uint32_t Value) { FBaseColor = Value; }
    uint32_t Color() const { return FColor; }
    void SetColor(uint32_t Value) { FColor = Value; }
    uint32_t GridColor() const { return FGridColor; }
    void SetGridColor(uint32_t Value) { FGridColor = Value; }
    uint32_t LineColor() const { return FLineColor; }
    void SetLineColor(uint32_t Value) { FLineColor = Value; }
    int32_t GridSize() const { return FGridSize; }
    void SetGridSize(int32_t Value);
    // Draw step in units of 10 ms.
    int32_t Interval() const { return FInterval; }
    void SetInterval(int32_t Value);

    // Fills the plot with the background and the grid, unless nothing was
    // drawn on it since the last clear.
    void Clear();
    // One draw step, as the timer makes it.
    void DrawStep();

    // The image row a value in ms is drawn on: the image's height less the
    // value's pixels, kept within the image (0 ms on its last row).
    int ValueToY(int32_t Value) const;
    // The read-out for a mouse at control row y: "<ms> ms".
    QString PositionText(int y) const;
    // The pixel the plot shows at control point (x, y), for checks.
    QColor PixelAt(int x, int y) const;
    bool Initialized() const { return FInitialized; }
    int32_t Counter() const { return FCounter; }
    platform::TTimer& DrawTimer() { return *FDrawTimer; }

    std::function<void(QObject* Sender, const QString& Value)> OnPosition;
    std::function<void()> OnUpdate;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The image column of plot column x (0 .. BufferWidth - 1, newest last).
    int Column(int x) const;
    // Paints with `draw` in plot coordinates, twice when the ring wraps.
    template <typename Draw> void DrawAtEnd(Draw draw);

    std::unique_ptr<platform::TTimer> FDrawTimer;
    QImage FDrawBuffer;
    int FOrigin = 0;
    QSize FShownSize;
    bool FActive = false;
    bool FInitialized = false;
    bool FIsCleared = false;
    int32_t FAverage = 0;
    uint32_t FBaseColor = 191;
    uint32_t FColor = 0;
    uint32_t FGridColor = 0x4000;
    int32_t FGridSize = 12;
    int32_t FInterval = 10;
    uint32_t FLineColor = 65280;
    int32_t FPosition = 0;
    int FOldPos = BufferHeight;
    int FPrevPos = BufferHeight;
    int FOldAvgPos = BufferHeight;
    int FPrevAvgPos = BufferHeight;
    int32_t FCounter = 1;
};
