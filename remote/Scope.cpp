#include "remote/Scope.h"

#include "widgets/Colors.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

using widgets::FromBGR;

TScope::TScope(QWidget* parent)
    : QWidget(parent),
      FDrawTimer(platform::CreateTimer(500, false)),
      FDrawBuffer(BufferWidth, BufferHeight, QImage::Format_RGB32)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    resize(245, 120);
    FDrawTimer->OnTimer = [this] { DrawStep(); };
    FIsCleared = false;
    Clear();
}

TScope::~TScope()
{
    FDrawTimer->OnTimer = nullptr;
}

void TScope::SetActive(bool Value)
{
    FDrawTimer->SetInterval(FInterval * 10);
    FDrawTimer->SetEnabled(Value);
    if (Value) {
        FOldPos = FPrevPos = FOldAvgPos = FPrevAvgPos = BufferHeight;
    }
    FActive = Value;
}

void TScope::SetInterval(int32_t Value)
{
    FDrawTimer->SetEnabled(false);
    FDrawTimer->SetInterval(Value * 10);
    FInterval = Value;
    FDrawTimer->SetEnabled(FActive);
}

void TScope::SetGridSize(int32_t Value)
{
    if (Value == FGridSize)
        return;
    FGridSize = std::max(6, Value) / 2 * 2;
    if (FInitialized) {
        // A fresh plot has nothing drawn since its clear, yet its grid is
        // the old size: redraw it all the same.
        FIsCleared = false;
        Clear();
        update();
    }
}

int TScope::ValueToY(int32_t Value) const
{
    const double pixels = std::round(static_cast<double>(Value) * FGridSize / 100.0);
    // The bottom line is the plot's last row, so the short round trips of a
    // near server stay in sight; values off the top stay on the first row.
    return std::clamp(BufferHeight - static_cast<int>(std::clamp(pixels, -1.0, BufferHeight + 1.0)), 0,
                      BufferHeight - 1);
}

QString TScope::PositionText(int y) const
{
    return QString::number((height() - y) * 100 / FGridSize) + QStringLiteral(" ms");
}

int TScope::Column(int x) const
{
    return (x + FOrigin) % BufferWidth;
}

QColor TScope::PixelAt(int x, int y) const
{
    const int px = BufferWidth - width() + x;
    const int py = BufferHeight - height() + y;
    if (px < 0 || px >= BufferWidth || py < 0 || py >= BufferHeight)
        return {};
    return FDrawBuffer.pixelColor(Column(px), py);
}

template <typename Draw> void TScope::DrawAtEnd(Draw draw)
{
    QPainter p(&FDrawBuffer);
    // Plot column x sits at image column x + origin, less a width once past the end.
    p.translate(FOrigin, 0);
    draw(p);
    if (FOrigin > 0) {
        p.translate(-BufferWidth, 0);
        draw(p);
    }
}

void TScope::Clear()
{
    if (FIsCleared)
        return;
    FOrigin = 0;
    QPainter p(&FDrawBuffer);
    p.fillRect(FDrawBuffer.rect(), FromBGR(FColor));
    p.setPen(QPen(FromBGR(FGridColor), 1));
    for (int x = BufferWidth - 1; x >= 0; x -= FGridSize)
        p.drawLine(x, 0, x, BufferHeight);
    for (int y = BufferHeight - FGridSize; y > 0; y -= FGridSize)
        p.drawLine(0, y, BufferWidth, y);
    FCounter = 1;
    FIsCleared = true;
}

void TScope::DrawStep()
{
    constexpr int W = BufferWidth;
    constexpr int H = BufferHeight;
    FIsCleared = false;
    // The old plot moves left by two columns: the ring's start moves right.
    FOrigin = (FOrigin + StepPixels) % W;
    const bool gridColumn = FCounter == FGridSize / 2;
    if (gridColumn)
        FCounter = 0;
    ++FCounter;
    const int avgY = ValueToY(FAverage);
    const int posY = ValueToY(FPosition);
    const QColor background = FromBGR(FColor);
    const QPen gridPen(FromBGR(FGridColor), 1);
    const QPen averagePen(FromBGR(FBaseColor), 1);
    const QPen linePen(FromBGR(FLineColor), 1);
    DrawAtEnd([&](QPainter& p) {
        p.fillRect(W - StepPixels, 0, StepPixels, H, background);
        p.setPen(gridPen);
        if (gridColumn)
            p.drawLine(W - 1, 0, W - 1, H);
        for (int y = H - FGridSize; y > 0; y -= FGridSize)
            p.drawLine(W - 2, y, W, y);
        p.setPen(averagePen);
        const QPoint avg[] = {{W - 4, FOldAvgPos}, {W - 2, FPrevAvgPos}, {W, avgY}};
        p.drawPolyline(avg, 3);
        p.setPen(linePen);
        const QPoint pos[] = {{W - 4, FOldPos}, {W - 2, FPrevPos}, {W, posY}};
        p.drawPolyline(pos, 3);
    });
    FOldAvgPos = FPrevAvgPos;
    FPrevAvgPos = avgY;
    FOldPos = FPrevPos;
    FPrevPos = posY;
    update();
    if (OnUpdate)
        OnUpdate();
}

void TScope::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = std::min(width(), BufferWidth);
    const int h = std::min(height(), BufferHeight);
    const int top = BufferHeight - h;
    const int start = Column(BufferWidth - w);
    // The newest w columns, in two pieces when they wrap round the ring.
    const int first = std::min(w, BufferWidth - start);
    p.drawImage(QPoint(0, 0), FDrawBuffer, QRect(start, top, first, h));
    if (first < w)
        p.drawImage(QPoint(first, 0), FDrawBuffer, QRect(0, top, w - first, h));
    if (width() > w)
        p.fillRect(QRect(w, 0, width() - w, height()), FromBGR(FColor));
    if (height() > h)
        p.fillRect(QRect(0, h, w, height() - h), FromBGR(FColor));
    FInitialized = true;
}

void TScope::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Qt repeats the pending resize of a hidden control on every grab; only
    // a real change of size starts the plot afresh.
    if (FInitialized && event->size() != FShownSize)
        Clear();
    FShownSize = event->size();
}

void TScope::mouseMoveEvent(QMouseEvent* event)
{
    if (OnPosition)
        OnPosition(this, PositionText(event->position().toPoint().y()));
    QWidget::mouseMoveEvent(event);
}

void TScope::leaveEvent(QEvent* event)
{
    if (OnPosition)
        OnPosition(this, QString());
    QWidget::leaveEvent(event);
}
