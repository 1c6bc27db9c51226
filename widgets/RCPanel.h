// The panel the tool windows and the memory channel panel derive from, also
// used as a plain sub-panel. Under a visual style its bevel edges and caption
// take the style's colours while its background stays its own Color.
#pragma once

#include "widgets/Colors.h"

#include <QWidget>

namespace widgets {

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TRCPanel : public QWidget {
    Q_OBJECT
public:
    explicit TRCPanel(QWidget* parent = nullptr);

    QColor Color() const { return FColor; }
    void SetColor(const QColor& value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut value);
    int32_t BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int32_t value);
    int32_t BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int32_t value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
    void SetVerticalAlignment(TVerticalAlignment value);
    // While a style is active, a panel with ParentBackground lets its
    // parent show through: no background and no border are painted.
    bool ParentBackground() const { return FParentBackground; }
    void SetParentBackground(bool value);
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& value);

    // The rectangle left for children and the caption once the bevels and
    // the border are taken off.
    QRect InnerRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor FColor = FromBGR(clBtnFace);
    QColor FFontColor = FromBGR(clWindowText);
    TBevelCut FBevelOuter = TBevelCut::bvRaised;
    TBevelCut FBevelInner = TBevelCut::bvNone;
    int32_t FBevelWidth = 1;
    int32_t FBorderWidth = 0;
    bool FShowCaption = true;
    QString FCaption;
    TAlignment FAlignment = TAlignment::taCenter;
    TVerticalAlignment FVerticalAlignment = TVerticalAlignment::taVerticalCenter;
    bool FParentBackground = true;
};

// A 3-D frame of `width` pixels inside `rect`, which shrinks by it: the upper
// and left edges in `top`, the lower and right edges (and the two corners
// they share with the others) in `bottom`.
void Frame3D(QPainter& painter, QRect& rect, const QColor& top, const QColor& bottom, int width);

} // namespace widgets
