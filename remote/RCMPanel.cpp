/*
 * Shows a remote client's latency as a plot on a scope and its readings as text beside a legend.
 * SetRemoteClient hooks the panel into the client's callbacks: DoRCM copies the current readings
 * on each report, and DoRCMConnected starts or clears the display when the connection changes. The
 * panel does not own the client, so Unbind takes the callbacks out before another client is bound
 * or the panel goes. The constructor creates the children before ApplyDesign styles them, and
 * Relayout places those that follow the width, which the user changes by dragging the right edge.
 */
#include "remote/RCMPanel.h"

#include "remote/Scope.h"
#include "widgets/Colors.h"
#include "widgets/RCLabel.h"
#include "widgets/Shape.h"

#include <QFontMetrics>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

using widgets::FromBGR;
using widgets::TRCLabel;

namespace {

constexpr uint32_t PanelColor = 4276545;   // RGB 65, 65, 65
constexpr uint32_t LabelColor = 12632256;  // silver
// The numbers are BGR with red in the lowest byte: 26163 is 0x6633, so red is 0x33 (51), green
// 0x66 (102) and blue 0.
constexpr uint32_t LegendColor = 26163;    // RGB 51, 102, 0
constexpr uint32_t ShapeBorder = 6710886;  // RGB 102, 102, 102
constexpr uint32_t AverageColor = 191;
constexpr uint32_t LatencyColor = 65280;
constexpr int LabelHeight = 14;

QString Ms(int32_t value) { return QString::number(value) + QStringLiteral(" ms"); }

// A lowered bevel in the panel's greys.
void Bevel(QPainter& p, QRect r)
{
    p.setPen(QColor(40, 40, 40));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(110, 110, 110));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

void TRCMPanelOptions::SetActive(bool Value)
{
    // Compared with the value last set through these options, not with the scope's own state,
    // which the panel also changes directly. The other two setters work the same way.
    if (Value == FActive)
        return;
    FActive = Value;
    FRCMPanel.Scope().SetActive(Value);
}

void TRCMPanelOptions::SetAverage(int32_t Value)
{
    if (Value == FAverage)
        return;
    FAverage = Value;
    FRCMPanel.Scope().SetAverage(Value);
}

void TRCMPanelOptions::SetPosition(int32_t Value)
{
    if (Value == FPosition)
        return;
    FPosition = Value;
    FRCMPanel.Scope().SetPosition(Value);
}

TRCMPanel::TRCMPanel(QWidget* parent) : widgets::TRCPanel(parent)
{
    SetShowCaption(false);
    SetBevelOuter(widgets::TBevelCut::bvNone);
    SetColor(FromBGR(PanelColor));
    SetParentBackground(false);
    // Moves must arrive with no button down too, or the cursor could not change over the sizing
    // edge.
    setMouseTracking(true);
    setMinimumWidth(DesignWidth);
    // The scope does not exist yet, and resizeEvent uses it. That holds because a widget not yet
    // shown gets its resize event only when shown, by which time the children are there.
    resize(DesignWidth, PanelHeight);

    // The legend's box and bars first, so its labels lie on top.
    const auto shape = [this](QRect r, uint32_t brush, uint32_t pen) {
        auto* s = new widgets::TShape(this);
        s->setGeometry(r);
        s->SetBrushColor(FromBGR(brush));
        s->SetPenColor(FromBGR(pen));
        return s;
    };
    shape({124, 204, 99, 36}, 0, ShapeBorder)->setObjectName(QStringLiteral("ShapeScope"));
    shape({188, 212, 32, 3}, AverageColor, AverageColor)->setObjectName(QStringLiteral("ShapeAverage"));
    shape({188, 230, 32, 3}, LatencyColor, LatencyColor)->setObjectName(QStringLiteral("ShapeLatency"));

    FScope = new TScope(this);
    // LabelPosition is read when the scope reports, not here, so it may be created a few lines
    // further on.
    FScope->OnPosition = [this](QObject*, const QString& Value) { LabelPosition->setText(Value); };

    AddLabel(QStringLiteral("Remote Connection Monitor"), 12, 5, 160, Qt::AlignLeft);
    LabelPosition = new TRCLabel(this);
    LabelPosition->setObjectName(QStringLiteral("LabelPosition"));
    // The values reach left to the captions' ends: "99999 ms" (no answer) fits.
    AddLabel(QStringLiteral("Latency"), 12, 170, 70, Qt::AlignLeft);
    LabelLatencyValue = AddLabel(Ms(0), 62, 170, 58, Qt::AlignRight);
    AddLabel(QStringLiteral("Min"), 12, 188, 70, Qt::AlignLeft);
    LabelMinValue = AddLabel(Ms(0), 62, 188, 58, Qt::AlignRight);
    AddLabel(QStringLiteral("Average"), 12, 206, 70, Qt::AlignLeft);
    LabelAverageValue = AddLabel(Ms(0), 62, 206, 58, Qt::AlignRight);
    AddLabel(QStringLiteral("Max"), 12, 224, 70, Qt::AlignLeft);
    LabelMaxValue = AddLabel(Ms(0), 62, 224, 58, Qt::AlignRight);
    AddLabel(QStringLiteral("Logon"), 128, 170, 60, Qt::AlignLeft);
    LabelLogonValue = AddLabel(QStringLiteral("00:00"), 192, 170, 32, Qt::AlignRight);
    AddLabel(QStringLiteral("Runtime"), 128, 188, 60, Qt::AlignLeft);
    LabelRuntimeValue = AddLabel(QStringLiteral("00:00"), 192, 188, 32, Qt::AlignRight);
    // AddLabel returns the base type but always creates a TRCLabel, so the cast down is valid;
    // SetFontColor needs the derived type.
    LabelAverage2 = static_cast<TRCLabel*>(AddLabel(QStringLiteral("Average"), 128, 206, 56, Qt::AlignLeft));
    LabelLatency2 = static_cast<TRCLabel*>(AddLabel(QStringLiteral("Latency"), 128, 224, 56, Qt::AlignLeft));
    LabelLatencyValue->setObjectName(QStringLiteral("LabelLatencyValue"));
    LabelMinValue->setObjectName(QStringLiteral("LabelMinValue"));
    LabelAverageValue->setObjectName(QStringLiteral("LabelAverageValue"));
    LabelMaxValue->setObjectName(QStringLiteral("LabelMaxValue"));
    LabelLogonValue->setObjectName(QStringLiteral("LabelLogonValue"));
    LabelRuntimeValue->setObjectName(QStringLiteral("LabelRuntimeValue"));

    // What the window's creation would set again, applied once here.
    ApplyDesign();
}

TRCMPanel::~TRCMPanel()
{
    // The callbacks capture this panel, so a client that outlives it must not keep them.
    Unbind();
}

QLabel* TRCMPanel::AddLabel(const QString& text, int x, int y, int width, Qt::Alignment align)
{
    auto* label = new TRCLabel(text, this);
    label->setGeometry(x, y, width, LabelHeight);
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

void TRCMPanel::ApplyDesign()
{
    // From here on the scope, the position label and both legend labels are used without a null
    // test, so this may run only after the constructor has created them all.
    FScope->SetActive(false);
    FScope->SetBaseColor(AverageColor);
    FScope->SetColor(0);
    FScope->SetGridColor(0x4000);
    FScope->SetGridSize(12);
    FScope->SetLineColor(LatencyColor);
    FScope->SetPosition(0);

    QFont small = font();
    small.setPointSize(8);
    // As high as the small print's line (the rows are 18 px apart), and
    // centred on the design's row.
    const int high = std::max(LabelHeight, QFontMetrics(small).height());
    // Direct children only: labels nested deeper keep their own font and place.
    for (TRCLabel* label : findChildren<TRCLabel*>(Qt::FindDirectChildrenOnly)) {
        label->setFont(small);
        label->SetFontColor(FromBGR(LabelColor));
        if (label != LabelPosition)
            label->setGeometry(label->x(), label->y() - (high - label->height()) / 2, label->width(), high);
    }
    for (TRCLabel* legend : {LabelAverage2, LabelLatency2})
        legend->SetFontColor(FromBGR(LegendColor));
    LabelPosition->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Relayout();
}

void TRCMPanel::resizeEvent(QResizeEvent* event)
{
    widgets::TRCPanel::resizeEvent(event);
    Relayout();
}

void TRCMPanel::Relayout()
{
    // The scope and its frame follow the width; the read-out keeps to the right.
    const int grow = width() - DesignWidth;
    // Leaves 4 px on each side inside the upper bevel of paintEvent, which grows by the same
    // amount; change the two together.
    FScope->setGeometry(10, 32, 214 + grow, 121);
    // Its right end, 164 + 60, meets the scope's, 10 + 214, at any width.
    LabelPosition->setGeometry(164 + grow, 5, 60, std::max(LabelHeight, LabelPosition->fontMetrics().height()));
}

void TRCMPanel::paintEvent(QPaintEvent* event)
{
    widgets::TRCPanel::paintEvent(event);
    QPainter p(this);
    const int grow = width() - DesignWidth;
    Bevel(p, QRect(6, 28, 222 + grow, 129).adjusted(0, 0, -1, -1));
    // No growth here: the readings and the legend keep their design width however wide the panel
    // gets.
    Bevel(p, QRect(6, 166, 222, 79).adjusted(0, 0, -1, -1));
}

void TRCMPanel::SetRemoteClient(IRCMClient* Value)
{
    if (Value == FRemoteClient)
        return;
    // The old client lets go of this panel before the pointer to it is replaced; passing null
    // therefore just unbinds.
    Unbind();
    FRemoteClient = Value;
    if (!FRemoteClient)
        return;
    FRemoteClient->OnRCM = [this] { DoRCM(); };
    FRemoteClient->OnRCMConnected = [this](bool Connected) { DoRCMConnected(Connected); };
    // A client that goes first is forgotten, so nothing calls into it later.
    FRemoteClient->OnClientDestroying = [this] {
        FRemoteClient->OnRCM = nullptr;
        FRemoteClient->OnRCMConnected = nullptr;
        FRemoteClient->OnClientDestroying = nullptr;
        FRemoteClient = nullptr;
    };
}

void TRCMPanel::Unbind()
{
    if (!FRemoteClient)
        return;
    FRemoteClient->OnRCM = nullptr;
    FRemoteClient->OnRCMConnected = nullptr;
    FRemoteClient->OnClientDestroying = nullptr;
    FRemoteClient = nullptr;
}

void TRCMPanel::DoRCM()
{
    // Reports to a hidden panel are dropped, not kept. Nothing needs replaying, since the next
    // report seen reads the client's current values.
    if (isHidden() || !FRemoteClient)
        return;
    const IRCMClient& c = *FRemoteClient;
    // The connection state is checked on every report as well, because DoRCMConnected does nothing
    // while the panel is hidden and the scope may have missed a change.
    if (c.Connected() && !FScope->Active()) {
        FScope->Clear();
        FScope->SetActive(true);
    } else if (!c.Connected() && FScope->Active()) {
        FScope->SetActive(false);
    }
    FScope->SetPosition(c.RCMValue());
    LabelMinValue->setText(Ms(c.RCMMinValue()));
    LabelLatencyValue->setText(Ms(c.RCMValue()));
    LabelMaxValue->setText(Ms(c.RCMMaxValue()));
    LabelAverageValue->setText(Ms(c.RCMAvg()));
    LabelLogonValue->setText(c.RCMLoginString());
    LabelRuntimeValue->setText(c.RCMRuntimeString());
    FScope->SetAverage(c.RCMAvg());
}

void TRCMPanel::DoRCMConnected(bool Connected)
{
    if (isHidden())
        return;
    if (Connected) {
        // If a report has already started the scope, its plot is left alone instead of being
        // wiped.
        if (!FScope->Active()) {
            // A new connection starts on a clean plot, also when its first
            // heartbeat answer has not come yet.
            FScope->Clear();
            FScope->SetActive(true);
            FScope->SetAverage(0);
        }
        return;
    }
    if (FScope->Active())
        FScope->SetActive(false);
    // The plot stays as it was, stopped, and the logon and run time keep their last text; only the
    // average line and the four latency readings go back to zero.
    FScope->SetAverage(0);
    for (QLabel* label : {LabelLatencyValue, LabelMinValue, LabelAverageValue, LabelMaxValue})
        label->setText(Ms(0));
}

void TRCMPanel::mouseMoveEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    if (FSizing) {
        // The offset taken at the press keeps the edge at the same distance from the pointer.
        // Pressed at 297 on a panel 300 wide, it is 3, so dragging to 350 gives 353. The width
        // never falls below the design's, and the height is fixed.
        resize(std::max(DesignWidth, x + FSizingOffset), PanelHeight);
        Relayout(); // a hidden panel gets its resize event only when shown
        // Makes the parent's layout drop the sizes it has cached, so that it takes the new width
        // into account.
        if (parentWidget() && parentWidget()->layout())
            parentWidget()->layout()->invalidate();
        return;
    }
    if (x >= width() - SizingEdge)
        setCursor(Qt::SplitHCursor);
    else
        unsetCursor();
    widgets::TRCPanel::mouseMoveEvent(event);
}

void TRCMPanel::mousePressEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    // A press on the edge starts sizing and is kept from the base class, as are the moves and the
    // left release that belong to it.
    if (event->button() == Qt::LeftButton && x >= width() - SizingEdge) {
        FSizing = true;
        FSizingOffset = width() - x;
        return;
    }
    widgets::TRCPanel::mousePressEvent(event);
}

void TRCMPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (FSizing && event->button() == Qt::LeftButton) {
        FSizing = false;
        // The pointer may still be over the edge; the next move sets the sizing cursor again if
        // so.
        unsetCursor();
        return;
    }
    widgets::TRCPanel::mouseReleaseEvent(event);
}
