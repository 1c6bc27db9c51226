// An x/y plot of up to eight layers over a frame of grid lines and axis
// labels, on linear or logarithmic axes, with an optional frequency band
// (the "bandwidth") marked on a logarithmic x axis. The TX audio window
// holds one and the equaliser panel fills it with response curves.
//
// Everything is drawn into two images: the picture (the whole control) and
// the plot image (the plot area with the data). What the screen shows is a
// third copy, taken whenever the picture "goes to the screen"; while frozen
// the images change but the screen does not, so a caller can add thousands
// of points and show them once. Points are stored in axis units (log10 of
// the value on a logarithmic axis) and every redraw replays them.
//
// Also here: TCoordMapping, the pixel/value conversion the equaliser uses
// to choose its sample frequencies, and the axis arithmetic as free
// functions. Main thread only.
#pragma once

#include "widgets/RCPanel.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace panels {

enum class TScalingType { stLinear, stLogarithmic };
enum class TPlotMode { pmDot, pmLine, pmBar };

// One stored point with its colour (0x00BBGGRR).
struct TXYC {
    double x = 0;
    double y = 0;
    uint32_t c = 0;
};

// A rectangle by its edges; Right and Bottom lie just outside it.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
};

// Pixel <-> value on linear or logarithmic scales; screen y grows
// downwards. Rounds ties to even. A scale without extent (equal limits, an
// empty rectangle, a logarithmic limit not above 0) maps everything to its
// start instead of dividing by zero.
class TCoordMapping {
public:
    TCoordMapping() = default;

    double ScreenXToValueX(int32_t X) const;
    double ScreenYToValueY(int32_t Y) const;
    int32_t ValueXToScreenX(double X) const;
    int32_t ValueYToScreenY(double Y) const;

    TRect ScreenRect{0, 0, 600, 600};
    TScalingType XScalingType = TScalingType::stLinear;
    TScalingType YScalingType = TScalingType::stLinear;
    double XValueMin = 1.0;
    double XValueMax = 1.0;
    double YValueMin = 1.0;
    double YValueMax = 1.0;
};

// --- Axis arithmetic ----------------------------------------------------------

// "0.##": at most two decimals, no trailing zeros, "." as separator.
QString FormatPlain(double value);
// "0.##e-00" (exponentDigits 2) or "0.##e-0" (1): mantissa as FormatPlain,
// the exponent's sign only when negative.
QString FormatScientific(double value, int exponentDigits);
// "  Bandwidth %d Hz  " with the width rounded down to tens of Hz.
QString BandwidthText(double low, double high);

// Linear grid: lowers the line density to one line per 8 pixels at most
// (interval is changed in place), sets start to the first grid value at or
// above min and returns the grid values up to max. No lines for an
// empty or invalid axis.
std::vector<double> LinearGridValues(double min, double max, int32_t pixels, double& interval, double& start);

// One step of a logarithmic axis: the candidate value and its step count
// within the decade.
struct TLogStep {
    double Value = 0;
    int32_t N = 0;
};
// The grid lines of a logarithmic axis in drawing order (a decade base may
// appear twice); limits not above 0 are corrected as the axis does.
std::vector<double> LogGridValues(double min, double max);

struct TAxisLabel {
    double Value = 0;
    QString Text;
    int32_t Position = 0; // pixels from the axis start
};
// The labels a logarithmic axis shows. qnt: pixels per decade; extent: the
// text width (x axis) or height (y axis) of a label; title: appended unit.
std::vector<TAxisLabel> LogAxisLabels(double min, double max, double qnt, bool xAxis, const QString& title,
                                      const std::function<int32_t(const QString&)>& extent);

// Grid interval that AutoScale gives a span; nothing for a span that is not
// a positive finite number.
std::optional<double> AutoScaleInterval(double span);

// --- The plot component ------------------------------------------------------

class TPlotPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int32_t Layers = 8;

    struct TPen {
        uint32_t Color = 0x000000;
        int32_t Width = 1;
    };
    struct TPlotFont {
        QFont Font;
        uint32_t Color = 0x000000;
    };

    explicit TPlotPanel(QWidget* parent = nullptr);
    ~TPlotPanel() override;

    // Stores and draws one point of a layer (0..7; only the low three bits
    // count). X and Y are values; on a logarithmic axis a value not above 0
    // is stored as log10(1e-50).
    void AddXY(double X, double Y, uint32_t AColour, int32_t Layer);
    // Layer 0 in the plot pen's colour; switches per-layer styles off.
    void AddXY(double X, double Y);
    void ClearData();
    // While frozen drawing goes to the images only; unfreezing shows them.
    void Freeze(bool Value);
    bool Frozen() const { return FFreeze; }
    void HideLayer(int32_t Layer);
    void UnHideLayer(int32_t Layer);
    void LayerOptions(int32_t Layer, TPlotMode PlotMode, int32_t PenWidth);
    // Fits both axes to the points of a layer 0..7 with at least two points.
    void AutoScale(int32_t Layer);
    // Pixel to value; true when both values lie within the axis ranges.
    bool ConvertS2W(int32_t X, int32_t Y, double& WX, double& WY) const;

    // Points of a layer as stored, placeholder excluded; hidden ones too.
    std::vector<TXYC> LayerPoints(int32_t Layer) const;
    // Used elements of a layer, placeholder included (1 = empty or hidden).
    int32_t DataLength(int32_t Layer) const { return FDataLength[Layer & 7]; }

    // --- properties
    uint32_t BackColor() const { return FBackColor; }
    void SetBackColor(uint32_t value);
    uint32_t GridColor() const { return FGridColor; }
    void SetGridColor(uint32_t value);
    uint32_t BandwidthColor() const { return FBandwidthColor; }
    void SetBandwidthColor(uint32_t value) { FBandwidthColor = value; }
    uint32_t BandwidthBackColor() const { return FBandwidthBackColor; }
    void SetBandwidthBackColor(uint32_t value) { FBandwidthBackColor = value; }
    double BandwidthHigh() const { return FBandwidthHigh; }
    void SetBandwidthHigh(double value) { FBandwidthHigh = value; }
    double BandwidthLow() const { return FBandwidthLow; }
    void SetBandwidthLow(double value) { FBandwidthLow = value; }
    bool LayerOption() const { return FLayerOptions; }
    void SetLayerOption(bool value) { FLayerOptions = value; }
    int32_t Margin() const { return FMargin; }
    void SetMargin(int32_t value);
    TPlotMode PlotMode() const { return FPlotMode; }
    void SetPlotMode(TPlotMode value);
    const TPen& PlotPen() const { return FPlotPen; }
    void SetPlotPen(const TPen& value);
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& value);
    double XInterval() const { return FXInterval; }
    void SetXInterval(double value);
    double YInterval() const { return FYInterval; }
    void SetYInterval(double value);
    bool XMarks() const { return FXMarks; }
    void SetXMarks(bool value);
    bool YMarks() const { return FYMarks; }
    void SetYMarks(bool value);
    bool XScaleLog() const { return FXLog; }
    void SetXScaleLog(bool value);
    bool YScaleLog() const { return FYLog; }
    void SetYScaleLog(bool value);
    const TPlotFont& XMarksFont() const { return FXMarksFont; }
    void SetXMarksFont(const TPlotFont& value);
    const TPlotFont& YMarksFont() const { return FYMarksFont; }
    void SetYMarksFont(const TPlotFont& value);
    double XMin() const { return FXMin; }
    void SetXMin(double value);
    double XMax() const { return FXMax; }
    void SetXMax(double value);
    double YMin() const { return FYMin; }
    void SetYMin(double value);
    double YMax() const { return FYMax; }
    void SetYMax(double value);
    const QString& XTitle() const { return FXTitle; }
    void SetXTitle(const QString& value) { FXTitle = value; }
    const QString& YTitle() const { return FYTitle; }
    void SetYTitle(const QString& value) { FYTitle = value; }

    // The control's own colour (around the plot area) and font (title,
    // bandwidth label).
    uint32_t Color() const { return FColor; }
    void SetColor(uint32_t value);
    const QFont& Font() const { return FFont; }
    void SetFont(const QFont& value);
    widgets::TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(widgets::TBevelCut value);
    widgets::TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(widgets::TBevelCut value);
    int32_t BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int32_t value);

    // --- derived state, set by each redraw
    const QImage& PlotBMP() const { return FBorder; }
    // What the screen shows now.
    const QImage& ScreenImage() const { return FScreen; }
    TRect PlotRect() const { return FRPlot; }
    int32_t MarginLeft() const { return FMarginLeft; }
    int32_t MarginRight() const { return FMarginRight; }
    int32_t MarginTop() const { return FMarginTop; }
    int32_t MarginBottom() const { return FMarginBottom; }
    double Xqnt() const { return FXqnt; }
    double Yqnt() const { return FYqnt; }
    double XStart() const { return FXStart; }
    double YStart() const { return FYStart; }
    int32_t BandwidthX1() const { return FBandwidthX1; }
    int32_t BandwidthX2() const { return FBandwidthX2; }
    // The labels the last redraw put on each axis.
    const std::vector<TAxisLabel>& XLabels() const { return FXLabels; }
    const std::vector<TAxisLabel>& YLabels() const { return FYLabels; }

    // Rebuilds the whole picture from the properties and stored points.
    void Redraw();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TLayerStyle {
        TPlotMode Mode = TPlotMode::pmLine;
        int32_t PenWidth = 1;
    };

    void UpdateScale();
    void DrawXGrid(QPainter& p);
    void DrawYGrid(QPainter& p);
    void DrawXLabels(QPainter& p);
    void DrawYLabels(QPainter& p);
    void DrawBandwidth(QPainter& p);
    void PlotPoint(QPainter& p, uint32_t colour, int32_t layer, double x, double y);
    void PlotPoint(uint32_t colour, int32_t layer, double x, double y);
    void CopyPlotAreaToPicture();
    void ShowPicture();
    int32_t BevelTotal() const;
    double AxisStart(bool log, double min) const;

    std::array<double, Layers> LastXpixDrawn{};
    std::array<double, Layers> LastYpixDrawn{};
    double FXqnt = 1;
    double FYqnt = 1;
    int32_t R2Width = 0;
    int32_t R2Height = 0;
    std::array<std::vector<TXYC>, Layers> DataArray;
    uint32_t FBackColor = 0xFFFFFF;
    uint32_t FBandwidthColor = 0x008000;
    uint32_t FBandwidthBackColor = 0x002000;
    double FBandwidthHigh = 0;
    double FBandwidthLow = 0;
    int32_t FBandwidthX1 = 0;
    int32_t FBandwidthX2 = 0;
    QImage FBorder;
    QImage FScreen;
    bool FClr = true;
    std::array<int32_t, Layers> FDataLength{};
    bool FFreeze = false;
    uint32_t FGridColor = 0x000000;
    std::array<TLayerStyle, Layers> FLayerOption{};
    bool FLayerOptions = false;
    int32_t FMargin = 15;
    int32_t FMarginBottom = 15;
    int32_t FMarginLeft = 15;
    int32_t FMarginRight = 15;
    int32_t FMarginTop = 15;
    QImage FPlot;
    TPlotMode FPlotMode = TPlotMode::pmLine;
    TPen FPlotPen;
    TRect FRPlot;
    TRect FRBorder;
    QString FTitle;
    QString FXTitle;
    QString FYTitle;
    double FXInterval = 1.0;
    double FYInterval = 1.0;
    bool FXLog = false;
    bool FYLog = false;
    bool FXMarks = false;
    bool FYMarks = false;
    TPlotFont FXMarksFont;
    TPlotFont FYMarksFont;
    double FXMax = 10;
    double FXMin = 0;
    double FYMax = 1;
    double FYMin = -1;
    double FXStart = 0;
    double FYStart = 0;

    uint32_t FColor = 0xF0F0F0;
    QFont FFont;
    widgets::TBevelCut FBevelOuter = widgets::TBevelCut::bvRaised;
    widgets::TBevelCut FBevelInner = widgets::TBevelCut::bvNone;
    int32_t FBevelWidth = 1;
    std::vector<TAxisLabel> FXLabels;
    std::vector<TAxisLabel> FYLabels;
    bool FRedrawing = false;
};

} // namespace panels
