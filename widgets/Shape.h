// A filled figure with an outline: rectangle, square, rounded rectangle or
// square, ellipse or circle, drawn with one pen and one brush. Status bars,
// indicators and the colour bars over tool-window controls are built from it.
// The square and circle kinds take the shorter side and sit centred.
#pragma once

#include <QColor>
#include <QWidget>

namespace widgets {

enum class TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
enum class TBrushStyle { bsSolid, bsClear };

class TShape : public QWidget {
    Q_OBJECT
public:
    explicit TShape(QWidget* parent = nullptr);

    TShapeType Shape() const { return FShape; }
    void SetShape(TShapeType Value);

    QColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(const QColor& Value);
    TBrushStyle BrushStyle() const { return FBrushStyle; }
    void SetBrushStyle(TBrushStyle Value);

    QColor PenColor() const { return FPenColor; }
    void SetPenColor(const QColor& Value);
    // 0 draws no outline.
    int PenWidth() const { return FPenWidth; }
    void SetPenWidth(int Value);

    QSize sizeHint() const override { return {65, 65}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TShapeType FShape = TShapeType::stRectangle;
    QColor FBrushColor = Qt::white;
    TBrushStyle FBrushStyle = TBrushStyle::bsSolid;
    QColor FPenColor = Qt::black;
    int FPenWidth = 1;
};

} // namespace widgets
