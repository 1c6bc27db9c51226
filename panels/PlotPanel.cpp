/*
 * Draws a two-axis plot with grid, labels, bandwidth marking and layers of points, and converts
 * between screen positions and values. Redraw is the full path: it derives margins and scale,
 * paints frame, grid and labels into FBorder, copies the plot area to FPlot, replays the stored
 * points there and copies the result back. AddXY is the short path: it stores one point and paints
 * it into FPlot with the scale of the last Redraw. ShowPicture hands FBorder to FScreen, the image
 * paintEvent draws. On a logarithmic axis points are stored as log10, while the limits stay in
 * plain units.
 */
#include "panels/PlotPanel.h"

#include "widgets/Colors.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <climits>
#include <cmath>

namespace panels {

using widgets::FromBGR;

namespace {

// Round half to even, clamped into int so a point far off the plot cannot
// overflow the conversion.
int32_t RoundToInt(double v)
{
    // NaN compares false with both limits below, so it must be caught before the cast, whose
    // result would be undefined.
    if (std::isnan(v))
        return 0;
    v = std::nearbyint(v);
    if (v > 1e6)
        return 1000000;
    if (v < -1e6)
        return -1000000;
    return static_cast<int32_t>(v);
}

bool Finite(double v) { return std::isfinite(v); }

// The decade base at or below min: 10^d, d searched from 19 down to -21.
double DecadeBase(double min)
{
    // A minimum of 50 gives 10, since 100 is still above it. Below 1e-21 the search stops at
    // 1e-21, which then lies above min.
    int d = 19;
    while (d > -21 && std::pow(10.0, d) > min)
        --d;
    return std::pow(10.0, d);
}

// The candidate after step n of a decade; finer steps on a shorter axis.
double NextCandidate(int32_t n, double m, double span)
{
    // The span is in decades. At 0.1 decade the steps are 1.05m, 1.10m and so on; from 0.64 up
    // they are whole multiples of m, where step 1 repeats the decade base.
    if (span < 0.15)
        return (n / 20.0 + 1) * m;
    if (span < 0.302)
        return (n / 10.0 + 1) * m;
    if (span < 0.45)
        return (n / 5.0 + 1) * m;
    if (span < 0.64)
        return (n / 2.0 + 1) * m;
    return n * m;
}

// Log axes take limits not above 0 as 1.0 (maximum) and 0.1 (minimum).
void CorrectLogLimits(double& min, double& max)
{
    // Written as a negated comparison so that NaN is replaced too.
    if (!(max > 0))
        max = 1.0;
    if (!(min > 0))
        min = 0.1;
}

// Walks the steps of a logarithmic axis: for each decade, visit(m, isBase,
// n, h) is called with the decade base first (n 0), then with each
// candidate as the grid computes it. The walk is bounded whatever the
// limits are.
template <typename Visit>
void WalkLogAxis(double min, double max, Visit visit)
{
    if (!Finite(min) || !Finite(max))
        return;
    double m = DecadeBase(min);
    const double span = std::log10(max) - std::log10(min);
    // Beyond four decades only the multiples 2, 4, 6, 8 and 10 are visited, which thins the grid.
    const int32_t step = span > 4 ? 2 : 1;
    for (int decades = 0; m <= max && decades < 400; ++decades, m *= 10) {
        double h = m;
        int32_t n = 0;
        // The visitor receives the decade base, the candidate and the step number in this order;
        // step 0 marks the base itself.
        visit(m, h, 0);
        do {
            n += step;
            h = NextCandidate(n, m, span);
            // The candidate that ends a decade is still visited, so visitors must drop it
            // themselves. For 100 to 3000 the second decade visits 1000 as base, then 1000, 2000,
            // 3000 and 4000, the last already past max.
            visit(m, h, n);
        } while (!(h >= 10 * m || h > max) && n < 1000);
    }
}

int32_t FontPixelHeight(const QFont& font)
{
    // pixelSize() is -1 for a font set in points; the measured line height then stands in.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return QFontMetrics(font).height();
}

void DrawTextAt(QPainter& p, int32_t x, int32_t y, const QString& text, const QFont& font, uint32_t colour)
{
    p.setFont(font);
    p.setPen(FromBGR(colour));
    const QFontMetrics fm(font);
    // The rectangle makes x and y the top left corner of the text instead of its baseline.
    p.drawText(QRect(x, y, fm.horizontalAdvance(text) + 1, fm.height()), Qt::AlignLeft | Qt::AlignTop, text);
}

} // namespace

// --- TCoordMapping -------------------------------------------------------------

double TCoordMapping::ScreenXToValueX(int32_t X) const
{
    // Held as double so that the division below keeps its fraction. An empty rectangle gives t = 0
    // and so XValueMin; X outside the rectangle is extrapolated, not clamped.
    const double w = ScreenRect.Right - ScreenRect.Left;
    const double t = w != 0 ? (X - ScreenRect.Left) / w : 0.0;
    if (XScalingType == TScalingType::stLogarithmic) {
        if (!(XValueMin > 0) || !(XValueMax > 0))
            return XValueMin;
        // Equal distances on screen are equal ratios: for 100 to 10000 the middle, t = 0.5, gives
        // 1000.
        return XValueMin * std::pow(XValueMax / XValueMin, t);
    }
    return XValueMin + (XValueMax - XValueMin) * t;
}

double TCoordMapping::ScreenYToValueY(int32_t Y) const
{
    const double h = ScreenRect.Bottom - ScreenRect.Top;
    // Screen y grows downwards, so t runs from the maximum at the top to the minimum at the
    // bottom.
    const double t = h != 0 ? (Y - ScreenRect.Top) / h : 0.0;
    if (YScalingType == TScalingType::stLogarithmic) {
        if (!(YValueMin > 0) || !(YValueMax > 0))
            return YValueMax;
        return YValueMax * std::pow(YValueMin / YValueMax, t);
    }
    return YValueMax - (YValueMax - YValueMin) * t;
}

int32_t TCoordMapping::ValueXToScreenX(double X) const
{
    const double w = ScreenRect.Right - ScreenRect.Left;
    double t;
    if (XScalingType == TScalingType::stLogarithmic) {
        // Limits without a usable logarithm leave the range at 0, which sends the point to the
        // left edge below instead of dividing by zero.
        const double range = (XValueMin > 0 && XValueMax > 0) ? std::log(XValueMax / XValueMin) : 0.0;
        if (range == 0 || !Finite(range) || !(X > 0))
            return ScreenRect.Left;
        t = std::log(X / XValueMin) / range;
    } else {
        const double range = XValueMax - XValueMin;
        if (range == 0 || !Finite(range))
            return ScreenRect.Left;
        t = (X - XValueMin) / range;
    }
    // The inverse of ScreenXToValueX up to rounding. Values outside the limits land outside the
    // rectangle; only RoundToInt's bounds hold them.
    return RoundToInt(t * w + ScreenRect.Left);
}

int32_t TCoordMapping::ValueYToScreenY(double Y) const
{
    const double h = ScreenRect.Bottom - ScreenRect.Top;
    double t;
    if (YScalingType == TScalingType::stLogarithmic) {
        const double range = (YValueMin > 0 && YValueMax > 0) ? std::log(YValueMax / YValueMin) : 0.0;
        // A value without a logarithm, or an axis without a span, lands on the bottom edge, where
        // the minimum lies.
        if (range == 0 || !Finite(range) || !(Y > 0))
            return ScreenRect.Bottom;
        t = std::log(Y / YValueMin) / range;
    } else {
        const double range = YValueMax - YValueMin;
        if (range == 0 || !Finite(range))
            return ScreenRect.Bottom;
        t = (Y - YValueMin) / range;
    }
    return RoundToInt(ScreenRect.Bottom - t * h);
}

// --- Axis arithmetic -------------------------------------------------------------

QString FormatPlain(double value)
{
    QString s = QString::number(value, 'f', 2);
    // Zeros are stripped only behind a decimal point, so 2.50 becomes "2.5" and 100.00 becomes
    // "100" without losing its own zeros. Texts for infinity and NaN have no point and stay as
    // they are.
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    // A small negative value such as -0.001 rounds to "-0.00" and arrives here as "-0".
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString FormatScientific(double value, int exponentDigits)
{
    if (!Finite(value))
        return FormatPlain(value);
    const QString s = QString::number(value, 'e', 2); // "2.50e+03"
    const qsizetype e = s.indexOf(u'e');
    QString mantissa = s.left(e);
    while (mantissa.contains(u'.') && mantissa.endsWith(u'0'))
        mantissa.chop(1);
    if (mantissa.endsWith(u'.'))
        mantissa.chop(1);
    // toInt accepts the plus sign and leading zeros, so the exponent can be rebuilt at the wanted
    // length: 2500 gives "2.5e3" with one digit and "2.5e03" with two.
    const int exponent = s.mid(e + 1).toInt();
    QString digits = QString::number(std::abs(exponent));
    while (digits.size() < exponentDigits)
        digits.prepend(u'0');
    return mantissa + u'e' + (exponent < 0 ? QStringLiteral("-") : QString()) + digits;
}

QString BandwidthText(double low, double high)
{
    // Integer division cuts to whole tens: 300 to 2999 is 2699 wide and reads 2690.
    const int32_t width = (RoundToInt(high - low) / 10) * 10;
    return QStringLiteral("  Bandwidth %1 Hz  ").arg(width);
}

std::vector<double> LinearGridValues(double min, double max, int32_t pixels, double& interval, double& start)
{
    std::vector<double> values;
    // Also catches negative and NaN intervals, which the interval setters let through. The
    // caller's variable is corrected with it.
    if (!(interval > 0) || !Finite(interval))
        interval = 1.0;
    start = min;
    if (!Finite(min) || !Finite(max) || !(max > min))
        return values;
    // Keeps lines at least 8 pixels apart. For 0 to 3000 on 200 pixels, interval 1 would need 3000
    // steps where 25 fit, so it becomes 120.
    if (pixels > 0 && pixels / 8.0 < (max - min) / interval)
        interval = (max - min) * 8 / pixels;
    // Adding 0.4999 before rounding moves up to the next multiple but leaves an exact one alone.
    // With interval 120, a minimum of 300 gives 2.9999 and starts at 360, while 240 gives 2.4999
    // and stays at 240.
    start = interval * std::nearbyint(min / interval + 0.4999);
    if (pixels <= 0)
        return values;
    // A tolerance on the magnitude keeps a line that sits on a negative maximum.
    const double limit = max + std::fabs(max) * 1e-6;
    for (int32_t k = 0; k <= pixels + 2; ++k) {
        // Multiplying from the start avoids the rounding error that repeated adding would pile up.
        const double v = start + k * interval;
        if (v > limit)
            break;
        values.push_back(v);
    }
    return values;
}

std::vector<double> LogGridValues(double min, double max)
{
    CorrectLogLimits(min, max);
    std::vector<double> values;
    // A line is drawn at each candidate before the next one is chosen.
    double pending = 0;
    // Tells whether the pending candidate lies within its decade and within max. The candidate
    // that ended a decade is thereby dropped, and the next decade's base takes its place.
    bool havePending = false;
    WalkLogAxis(min, max, [&](double m, double h, int32_t n) {
        if (n == 0) {
            pending = m;
            havePending = true;
            return;
        }
        // A decade base below min is passed over here. For 100 to 3000 the values run 100, 100,
        // 200 up to 900, then 1000, 1000, 2000, 3000; the bases appear twice because step 1
        // repeats them.
        if (havePending && pending >= min)
            values.push_back(pending);
        pending = h;
        havePending = !(h >= 10 * m || h > max);
    });
    return values;
}

std::vector<TAxisLabel> LogAxisLabels(double min, double max, double qnt, bool xAxis, const QString& title,
                                      const std::function<int32_t(const QString&)>& extent)
{
    // Works on local copies, so the caller's limits stay as they are.
    CorrectLogLimits(min, max);
    std::vector<TAxisLabel> labels;
    const double logMin = std::log10(min);
    auto textOf = [&](double v) {
        if (xAxis)
            return v == 4000 ? QStringLiteral("4000 Hz") : FormatPlain(v) + title;
        return (v >= 1000 ? FormatScientific(v, 1) : FormatPlain(v)) + title;
    };
    // The free distance wanted between step labels, as a multiple of what extent returns: text
    // width on the x axis, line height on the y axis.
    const double spacing = xAxis ? 2.6 : 1.0;
    double last = 0;
    WalkLogAxis(min, max, [&](double, double h, int32_t n) {
        const QString text = (n == 0 && xAxis) ? FormatPlain(h) + title : textOf(h);
        // Pixels from the axis minimum; qnt is pixels per decade.
        const int32_t p = RoundToInt((std::log10(h) - logMin) * qnt);
        // The maximum itself gets no label, as h must stay below it.
        if (!(min <= h && h < max))
            return;
        if (n == 0) {
            labels.push_back({h, text, p}); // decade bases are always labelled
            return;
        }
        // Only even steps qualify, and last follows step labels, not decade bases. For 100 to 3000
        // on 300 pixels with texts 20 wide the gap must exceed 52: 200 at 61 and 400 at 122 are
        // labelled, 600 at 158 is not, 800 at 183 is again.
        if (n % 2 == 0 && p - last > spacing * extent(text)) {
            labels.push_back({h, text, p});
            last = p;
        }
    });
    return labels;
}

std::optional<double> AutoScaleInterval(double span)
{
    if (!(span > 0) || !Finite(span))
        return std::nullopt;
    double s = span, k = 1;
    // Brings the span between 10 and 100 and keeps the factor in k. A span of 2700 becomes 27 with
    // k = 0.01; 2.7 is then rounded up to 3 and gives an interval of 300. The span thus holds
    // about five to ten intervals.
    while (s > 100) {
        s /= 10;
        k /= 10;
    }
    while (s < 10) {
        s *= 10;
        k *= 10;
    }
    const double interval = std::nearbyint(s / 10 + 0.4999) / k;
    // For extreme spans k can overflow or vanish, which would make the interval zero or infinite.
    if (!(interval > 0) || !Finite(interval))
        return std::nullopt;
    return interval;
}

// --- TPlotPanel ---------------------------------------------------------------------

TPlotPanel::TPlotPanel(QWidget* parent) : QWidget(parent)
{
    // paintEvent covers the widget with a finished image, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FFont = widgets::MapFontPixels(QStringLiteral("MS Sans Serif"), 11);
    FXMarksFont.Font = FFont;
    FYMarksFont.Font = FFont;
    for (int32_t i = 0; i < Layers; ++i) {
        FLayerOption[i] = {FPlotMode, 1};
        // Slot 0 of a layer is a placeholder and real points start at index 1. FDataLength counts
        // the placeholder, so 1 means empty.
        FDataLength[i] = 1;
        DataArray[i].assign(1, TXYC{});
    }
    resize(300, 200);
    // Qt holds back the resize event until the widget is shown, so the images are built here to be
    // ready for AddXY.
    Redraw();
}

TPlotPanel::~TPlotPanel() = default;

void TPlotPanel::SetBackColor(uint32_t value)
{
    FBackColor = value;
    Redraw();
}

void TPlotPanel::SetGridColor(uint32_t value)
{
    FGridColor = value;
    Redraw();
}

void TPlotPanel::SetMargin(int32_t value)
{
    FMargin = value;
    Redraw();
}

void TPlotPanel::SetPlotMode(TPlotMode value)
{
    // Rules only while layer options are off; otherwise PlotPoint overwrites FPlotMode with the
    // mode of the layer it draws.
    FPlotMode = value;
    Redraw();
}

void TPlotPanel::SetPlotPen(const TPen& value)
{
    FPlotPen = value;
    Redraw();
}

void TPlotPanel::SetTitle(const QString& value)
{
    FTitle = value;
    Redraw();
}

void TPlotPanel::SetXInterval(double value)
{
    // Other unusable intervals, such as negative ones, are replaced by LinearGridValues when a
    // linear grid is drawn.
    FXInterval = value == 0 ? 1.0 : value;
    Redraw();
}

void TPlotPanel::SetYInterval(double value)
{
    FYInterval = value == 0 ? 1.0 : value;
    Redraw();
}

void TPlotPanel::SetXMarks(bool value)
{
    FXMarks = value;
    Redraw();
}

void TPlotPanel::SetYMarks(bool value)
{
    FYMarks = value;
    Redraw();
}

void TPlotPanel::SetXScaleLog(bool value)
{
    // Stored points are not converted. AddXY took or skipped the logarithm when they came in, so
    // after a change of scale the data must be cleared and added again.
    FXLog = value;
    Redraw();
}

void TPlotPanel::SetYScaleLog(bool value)
{
    FYLog = value;
    Redraw();
}

void TPlotPanel::SetXMarksFont(const TPlotFont& value)
{
    FXMarksFont = value;
    Redraw();
}

void TPlotPanel::SetYMarksFont(const TPlotFont& value)
{
    FYMarksFont = value;
    Redraw();
}

// The limit setters keep min below max by moving the other limit. A value
// that is no number would poison every later computation and is ignored.
void TPlotPanel::SetXMin(double value)
{
    if (!Finite(value))
        return;
    FXMin = value;
    // A minimum of 5 with a maximum of 3 moves the maximum to 6. Setting both limits of a valid
    // range therefore ends right in either order.
    if (FXMin >= FXMax)
        FXMax = FXMin + 1;
    Redraw();
}

void TPlotPanel::SetXMax(double value)
{
    if (!Finite(value))
        return;
    FXMax = value;
    if (FXMin >= FXMax)
        FXMin = FXMax - 1;
    Redraw();
}

void TPlotPanel::SetYMin(double value)
{
    if (!Finite(value))
        return;
    FYMin = value;
    if (FYMin >= FYMax)
        FYMax = FYMin + 1;
    Redraw();
}

void TPlotPanel::SetYMax(double value)
{
    if (!Finite(value))
        return;
    FYMax = value;
    if (FYMin >= FYMax)
        FYMin = FYMax - 1;
    Redraw();
}

void TPlotPanel::SetColor(uint32_t value)
{
    FColor = value;
    Redraw();
}

void TPlotPanel::SetFont(const QFont& value)
{
    FFont = value;
    Redraw();
}

void TPlotPanel::SetBevelOuter(widgets::TBevelCut value)
{
    FBevelOuter = value;
    Redraw();
}

void TPlotPanel::SetBevelInner(widgets::TBevelCut value)
{
    FBevelInner = value;
    Redraw();
}

void TPlotPanel::SetBevelWidth(int32_t value)
{
    FBevelWidth = std::max<int32_t>(1, value);
    Redraw();
}

int32_t TPlotPanel::BevelTotal() const
{
    int32_t total = 0;
    if (FBevelOuter != widgets::TBevelCut::bvNone)
        total += FBevelWidth;
    if (FBevelInner != widgets::TBevelCut::bvNone)
        total += FBevelWidth;
    return total;
}

// Log axes need min above 0 here, which UpdateScale ensures before points are drawn.
double TPlotPanel::AxisStart(bool log, double min) const { return log ? std::log10(min) : min; }

std::vector<TXYC> TPlotPanel::LayerPoints(int32_t Layer) const
{
    // The mask keeps the index within 0 to 7, so 8 means layer 0. Points hidden by HideLayer are
    // included, and log axes give log10 values.
    const auto& data = DataArray[Layer & 7];
    return std::vector<TXYC>(data.begin() + 1, data.end());
}

void TPlotPanel::AddXY(double X, double Y, uint32_t AColour, int32_t Layer)
{
    Layer &= 7;
    if (FXLog) {
        // A value without a logarithm is stored as -50, usually far off the plot, instead of as
        // NaN or infinity.
        if (!(X > 0))
            X = 1e-50;
        X = std::log10(X);
    }
    if (FYLog) {
        if (!(Y > 0))
            Y = 1e-50;
        Y = std::log10(Y);
    }
    // The first point of an empty layer lifts the pen, so no line is drawn to it from an earlier
    // position.
    if (FDataLength[Layer] == 1)
        FClr = true;
    // Points hidden beyond the used length give way to the new one.
    DataArray[Layer].resize(size_t(FDataLength[Layer]));
    DataArray[Layer].push_back({X, Y, AColour});
    ++FDataLength[Layer];
    PlotPoint(AColour, Layer, X, Y);
    if (!FFreeze)
        ShowPicture();
}

void TPlotPanel::AddXY(double X, double Y)
{
    // Switches the layer options off for the whole panel: later redraws draw the other layers with
    // the panel's pen and mode too, until LayerOptions is called again.
    FLayerOptions = false;
    AddXY(X, Y, FPlotPen.Color, 0);
}

void TPlotPanel::ClearData()
{
    for (int32_t i = 0; i < Layers; ++i) {
        DataArray[i].assign(1, TXYC{});
        FDataLength[i] = 1;
    }
    FClr = true;
    Redraw();
}

void TPlotPanel::Freeze(bool Value)
{
    // While frozen, AddXY still paints into FPlot but neither copies nor shows it. Releasing does
    // both once, which saves a copy of the picture for each point of a batch.
    FFreeze = Value;
    if (!Value) {
        CopyPlotAreaToPicture();
        ShowPicture();
    }
}

void TPlotPanel::HideLayer(int32_t Layer)
{
    // Only the used length shrinks; the points stay in the vector for UnHideLayer until AddXY on
    // this layer discards them.
    FDataLength[Layer & 7] = 1;
    Redraw();
}

void TPlotPanel::UnHideLayer(int32_t Layer)
{
    FDataLength[Layer & 7] = static_cast<int32_t>(DataArray[Layer & 7].size());
    Redraw();
}

void TPlotPanel::LayerOptions(int32_t Layer, TPlotMode PlotMode, int32_t PenWidth)
{
    // Does not redraw: the options count from the next point or redraw on. Layers never set keep
    // the mode and pen width 1 given by the constructor.
    FLayerOptions = true;
    FLayerOption[Layer & 7] = {PlotMode, PenWidth};
}

void TPlotPanel::AutoScale(int32_t Layer)
{
    // A length below 3 means fewer than two points. Here the layer number is checked, not masked,
    // so a wrong one changes nothing.
    if (Layer < 0 || Layer >= Layers || FDataLength[Layer] < 3)
        return;
    const auto& data = DataArray[Layer];
    const int32_t used = FDataLength[Layer];

    // Extremes of one axis in the order the points came; values that are no
    // number are passed over. False when fewer than two remain.
    auto extremes = [&](auto value, double& min, double& max) {
        int32_t seen = 0;
        for (int32_t i = 1; i < used; ++i) {
            const double v = value(data[size_t(i)]);
            if (!Finite(v))
                continue;
            if (seen == 0) {
                min = v;
                // A provisional maximum that the second point replaces if it differs. Two points
                // at 5 leave the range 5 to 5.005.
                max = v * 1.001;
            } else if (seen == 1) {
                if (v > min)
                    max = v;
                else if (v < min) {
                    max = min;
                    min = v;
                }
            } else {
                if (v > max)
                    max = v;
                if (v < min)
                    min = v;
            }
            ++seen;
        }
        return seen >= 2;
    };

    // Points that all share one value at or below zero leave no span: the
    // axis then covers that value to one above it, as the limit setters do,
    // and keeps its grid interval.
    auto fit = [&](auto value, bool log, double& axisMin, double& axisMax, double& interval) {
        double min = 0, max = 0;
        if (!extremes(value, min, max))
            return;
        // Stored points are log10 values, but the axis limits are kept in plain units.
        if (log) {
            min = std::pow(10.0, min);
            max = std::pow(10.0, max);
        }
        if (!Finite(min) || !Finite(max))
            return;
        // The members are written directly, not through the limit setters, so both axes change
        // with a single redraw at the end.
        axisMin = min;
        if (!(max > min)) {
            axisMax = min + 1;
            return;
        }
        axisMax = max;
        if (const auto i = AutoScaleInterval(max - min))
            interval = *i;
    };
    fit([](const TXYC& p) { return p.x; }, FXLog, FXMin, FXMax, FXInterval);
    fit([](const TXYC& p) { return p.y; }, FYLog, FYMin, FYMax, FYInterval);
    Redraw();
}

bool TPlotPanel::ConvertS2W(int32_t X, int32_t Y, double& WX, double& WY) const
{
    if (FXqnt == 0 || FYqnt == 0 || !Finite(FXqnt) || !Finite(FYqnt))
        return false;
    // The reverse of PlotPoint's mapping. On a log axis dx counts decades: 100 pixels at 200 per
    // decade from a minimum of 100 give about 316.
    const double dx = (X - FMarginLeft) / FXqnt;
    const double dy = (height() - FMarginBottom - Y) / FYqnt;
    WX = FXLog ? FXMin * std::pow(10.0, dx) : dx + FXMin;
    WY = FYLog ? FYMin * std::pow(10.0, dy) : dy + FYMin;
    // WX and WY are set even when the position lies outside the axes; they stay untouched only
    // when the scale is unusable.
    return WX >= FXMin && WX <= FXMax && WY >= FYMin && WY <= FYMax;
}

void TPlotPanel::UpdateScale()
{
    // Uses the margins, so Redraw must set them first.
    R2Width = width() - FMarginLeft - FMarginRight;
    R2Height = height() - FMarginTop - FMarginBottom;
    // Parts equal limits near zero. At larger values, such as 100, the addition is lost in
    // rounding and the fallback in span takes over.
    if (FXMax - FXMin == 0)
        FXMax += 2e-16;
    if (FYMax - FYMin == 0)
        FYMax += 3e-16;
    auto span = [](bool log, double& min, double& max) {
        double s;
        if (log) {
            // Works through references, so a log axis with a limit not above 0 has its member
            // corrected for good. The drawing code relies on this when it takes log10 of the
            // minimum.
            CorrectLogLimits(min, max);
            s = std::log10(max) - std::log10(min);
        } else {
            s = max - min;
        }
        // Limits too close to part (beyond double precision) would divide
        // by zero: such an axis is scaled as one unit wide.
        return (s > 0 && Finite(s)) ? s : 1.0;
    };
    // Pixels per unit on a linear axis, pixels per decade on a logarithmic one.
    FXqnt = R2Width / span(FXLog, FXMin, FXMax);
    FYqnt = R2Height / span(FYLog, FYMin, FYMax);
}

void TPlotPanel::Redraw()
{
    // Stops a nested call from painting into images that are already being painted.
    if (FRedrawing)
        return;
    FRedrawing = true;
    // At least one pixel, because a QImage without an area is null and cannot be painted on.
    const int32_t w = std::max(1, width());
    const int32_t h = std::max(1, height());

    FMarginTop = FMargin;
    if (!FTitle.isEmpty())
        FMarginTop += QFontMetrics(FFont).height() + 2;
    FMarginBottom = FMargin;
    if (FXMarks)
        FMarginBottom += FontPixelHeight(FXMarksFont.Font) + 4;
    FMarginLeft = FMargin;
    if (FYMarks)
        FMarginLeft += 22;

    UpdateScale();

    // New images are made only when the size changes. Their contents start undefined, but FBorder
    // is filled completely below and the plot area of FPlot is copied from it.
    if (FBorder.size() != QSize(w, h))
        FBorder = QImage(w, h, QImage::Format_RGB32);
    if (FPlot.size() != QSize(w, h))
        FPlot = QImage(w, h, QImage::Format_RGB32);

    {
        // This painter must end with the block, since CopyPlotAreaToPicture opens another on
        // FBorder and a paint device takes one at a time.
        QPainter p(&FBorder);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(FBorder.rect(), FromBGR(FColor));
        QRect edge(0, 0, w, h);
        const QColor light = FromBGR(widgets::clBtnHighlight), dark = FromBGR(widgets::clBtnShadow);
        for (auto cut : {FBevelOuter, FBevelInner}) {
            if (cut == widgets::TBevelCut::bvNone)
                continue;
            const bool lowered = cut == widgets::TBevelCut::bvLowered;
            widgets::Frame3D(p, edge, lowered ? dark : light, lowered ? light : dark, FBevelWidth);
        }
        const int32_t b = BevelTotal();
        FRBorder = {2 * b, 2 * b, w - 2 * b, h - 2 * b};
        p.fillRect(QRect(FRBorder.Left, FRBorder.Top, FRBorder.Width(), FRBorder.Height()), FromBGR(FColor));

        FRPlot = {FMarginLeft, FMarginTop, w - FMarginRight, h - FMarginBottom};
        if (FRPlot.Width() > 0 && FRPlot.Height() > 0) {
            p.fillRect(QRect(FRPlot.Left, FRPlot.Top, FRPlot.Width(), FRPlot.Height()), FromBGR(FBackColor));
            p.setPen(QPen(FromBGR(FGridColor), 0));
            p.setBrush(Qt::NoBrush);
            // One less in each direction, as drawRect with a thin pen covers one pixel more than
            // the given size.
            p.drawRect(FRPlot.Left, FRPlot.Top, FRPlot.Width() - 1, FRPlot.Height() - 1);
        }

        // The band is always placed on a logarithmic scale of the x range.
        FBandwidthX1 = FBandwidthX2 = 0;
        bool band = false;
        if (FBandwidthLow > 0 && FBandwidthHigh > 0 && FXMin > 0) {
            const double range = std::log(FXMax / FXMin);
            if (range > 0 && Finite(range)) {
                // With x from 100 to 10000, a plot 200 wide starting at 30 and a band from 300 to
                // 3000, the edges fall at 78 and 178.
                FBandwidthX1 = RoundToInt(std::log(FBandwidthLow / FXMin) / range * FRPlot.Width() + FRPlot.Left);
                FBandwidthX2 = RoundToInt(std::log(FBandwidthHigh / FXMin) / range * FRPlot.Width() + FRPlot.Left);
                band = true;
                // Limits the fill to the inside of the plot outline and accepts edges in either
                // order.
                const int32_t l = std::max(std::min(FBandwidthX1, FBandwidthX2), FRPlot.Left + 1);
                const int32_t r = std::min(std::max(FBandwidthX1, FBandwidthX2), FRPlot.Right - 1);
                if (r > l)
                    p.fillRect(QRect(l, FRPlot.Top + 1, r - l, FRPlot.Height() - 2), FromBGR(FBandwidthBackColor));
            }
        }

        p.setPen(QPen(FromBGR(FGridColor), 0));
        // Drawn after the band's fill, so the grid stays visible across it; the edges and text of
        // the band come on top.
        DrawYGrid(p);
        DrawXGrid(p);

        if (band)
            DrawBandwidth(p);

        if (!FTitle.isEmpty()) {
            const QFontMetrics fm(FFont);
            DrawTextAt(p, (w - fm.horizontalAdvance(FTitle)) / 2, 2 * b + FMargin / 2, FTitle, FFont,
                       widgets::ToBGR(palette().color(QPalette::WindowText)));
        }

        FXLabels.clear();
        FYLabels.clear();
        if (FXMarks)
            DrawXLabels(p);
        if (FYMarks)
            DrawYLabels(p);
    }

    if (FRPlot.Width() > 0 && FRPlot.Height() > 0) {
        const QRect area(FRPlot.Left, FRPlot.Top, FRPlot.Width(), FRPlot.Height());
        {
            QPainter pp(&FPlot);
            // The finished background goes under the points, so old points vanish without drawing
            // the grid a second time.
            pp.drawImage(area.topLeft(), FBorder, area);
            pp.setRenderHint(QPainter::Antialiasing, false);
            const bool frozen = FFreeze;
            FFreeze = true;
            for (int32_t layer = 0; layer < Layers; ++layer) {
                if (FDataLength[layer] <= 1)
                    continue;
                // Each layer starts a new line instead of one from where its last point was drawn
                // before.
                FClr = true;
                for (int32_t i = 1; i < FDataLength[layer]; ++i) {
                    const TXYC& pt = DataArray[layer][size_t(i)];
                    // Uses the painter already open on FPlot; the other overload would open a
                    // second one on the same image.
                    PlotPoint(pp, pt.c, layer, pt.x, pt.y);
                }
            }
            FFreeze = frozen;
        }
        CopyPlotAreaToPicture();
    }
    // A frozen panel is rebuilt but keeps showing its former picture until Freeze(false).
    if (!FFreeze)
        ShowPicture();
    FRedrawing = false;
}

void TPlotPanel::DrawXGrid(QPainter& p)
{
    const int32_t top = FMarginTop, bottom = height() - FMarginBottom - 1;
    if (FXLog) {
        const double logMin = std::log10(FXMin);
        for (double v : LogGridValues(FXMin, FXMax)) {
            const int32_t x = RoundToInt((std::log10(v) - logMin) * FXqnt) + FMarginLeft;
            p.drawLine(x, top, x, bottom);
        }
        return;
    }
    // FXInterval is passed by reference, so an interval widened to keep the lines apart stays in
    // the member for later redraws as well.
    for (double v : LinearGridValues(FXMin, FXMax, R2Width, FXInterval, FXStart)) {
        const int32_t x = RoundToInt((v - FXMin) * FXqnt) + FMarginLeft;
        p.drawLine(x, top, x, bottom);
    }
}

void TPlotPanel::DrawYGrid(QPainter& p)
{
    const int32_t left = FMarginLeft, right = width() - FMarginRight - 1;
    const int32_t base = height() - FMarginBottom;
    if (FYLog) {
        const double logMin = std::log10(FYMin);
        for (double v : LogGridValues(FYMin, FYMax)) {
            // Values are measured upwards from the bottom of the plot, hence the subtraction.
            const int32_t y = base - RoundToInt((std::log10(v) - logMin) * FYqnt);
            p.drawLine(left, y, right, y);
        }
        return;
    }
    for (double v : LinearGridValues(FYMin, FYMax, R2Height, FYInterval, FYStart)) {
        const int32_t y = base - RoundToInt((v - FYMin) * FYqnt);
        p.drawLine(left, y, right, y);
    }
}

void TPlotPanel::DrawBandwidth(QPainter& p)
{
    const int32_t top = FRPlot.Top, bottom = FRPlot.Bottom - 1;
    const QColor colour = FromBGR(FBandwidthColor);
    // An edge outside the plot is left out, not moved to the border.
    for (int32_t x : {FBandwidthX1, FBandwidthX2})
        if (x >= FRPlot.Left && x < FRPlot.Right)
            p.fillRect(QRect(x - 1, top, 2, bottom - top), colour);
    QFont bold = FFont;
    bold.setBold(true);
    const QString text = BandwidthText(FBandwidthLow, FBandwidthHigh);
    const QFontMetrics fm(bold);
    const int32_t x = (FBandwidthX1 + FBandwidthX2) / 2 - fm.horizontalAdvance(text) / 2;
    const int32_t y = FRPlot.Bottom - 4 - fm.height();
    p.save();
    // A narrow or partly visible band can have a text wider than the room it has; the clip keeps
    // it off margins and labels. restore() lifts the clip again.
    p.setClipRect(QRect(FRPlot.Left, FRPlot.Top, FRPlot.Width(), FRPlot.Height()));
    DrawTextAt(p, x, y, text, bold, FBandwidthColor);
    p.restore();
}

void TPlotPanel::DrawXLabels(QPainter& p)
{
    const QFontMetrics fm(FXMarksFont.Font);
    const int32_t top = height() - FMarginBottom + 3;
    auto draw = [&](const TAxisLabel& label) {
        // A decade base that is also a step label is drawn once.
        if (!FXLabels.empty() && FXLabels.back().Position == label.Position && FXLabels.back().Text == label.Text)
            return;
        const int32_t x = label.Position + FMarginLeft - fm.horizontalAdvance(label.Text) / 2;
        DrawTextAt(p, x, top, label.Text, FXMarksFont.Font, FXMarksFont.Color);
        FXLabels.push_back(label);
    };
    if (FXLog) {
        const auto extent = [&](const QString& t) { return int32_t(fm.horizontalAdvance(t)); };
        // FXqnt turns decades into pixels, and the measured text width lets LogAxisLabels thin out
        // the step labels.
        for (const auto& label : LogAxisLabels(FXMin, FXMax, FXqnt, true, FXTitle, extent))
            draw(label);
        return;
    }
    // A local start leaves FXStart as the grid set it.
    double start = 0;
    for (double v : LinearGridValues(FXMin, FXMax, R2Width, FXInterval, start))
        draw({v, FormatPlain(v) + FXTitle, RoundToInt((v - FXMin) * FXqnt)});
}

void TPlotPanel::DrawYLabels(QPainter& p)
{
    const QFontMetrics fm(FYMarksFont.Font);
    const int32_t base = height() - FMarginBottom;
    auto draw = [&](const TAxisLabel& label) {
        // Right-aligned, so that texts of different widths all end 4 pixels left of the plot.
        const int32_t x = FMarginLeft - 4 - fm.horizontalAdvance(label.Text);
        const int32_t y = base - label.Position - fm.height() / 2 - 3;
        DrawTextAt(p, x, y, label.Text, FYMarksFont.Font, FYMarksFont.Color);
        FYLabels.push_back(label);
    };
    if (FYLog) {
        const auto extent = [&](const QString&) { return int32_t(fm.height()); };
        for (const auto& label : LogAxisLabels(FYMin, FYMax, FYqnt, false, FYTitle, extent))
            draw(label);
        return;
    }
    double start = 0;
    for (double v : LinearGridValues(FYMin, FYMax, R2Height, FYInterval, start)) {
        // Two exponent digits here, one on the log axis: 2500 reads "2.5e03" here and "2.5e3"
        // there.
        const QString text = (v >= 1000 ? FormatScientific(v, 2) : FormatPlain(v)) + FYTitle;
        draw({v, text, RoundToInt((v - FYMin) * FYqnt)});
    }
}

void TPlotPanel::PlotPoint(uint32_t colour, int32_t layer, double x, double y)
{
    {
        // The inner block closes this painter before the copy below reads FPlot.
        QPainter p(&FPlot);
        p.setRenderHint(QPainter::Antialiasing, false);
        PlotPoint(p, colour, layer, x, y);
    }
    if (!FFreeze)
        CopyPlotAreaToPicture();
}

void TPlotPanel::PlotPoint(QPainter& p, uint32_t colour, int32_t layer, double x, double y)
{
    // x and y arrive as stored, already log10 on a log axis, so the axis start must be in the same
    // unit.
    const double x0 = AxisStart(FXLog, FXMin), y0 = AxisStart(FYLog, FYMin);
    const double bottom = height() - FMarginBottom;
    const double px = (x - x0) * FXqnt + FMarginLeft;
    const double py = bottom - (y - y0) * FYqnt;

    int32_t penWidth = FPlotPen.Width;
    int32_t dotSize = FPlotPen.Width;
    if (FLayerOptions) {
        // The pen width of a layer counts as dot size in dot mode and as line width otherwise; the
        // other of the two keeps the panel's pen width.
        FPlotMode = FLayerOption[layer].Mode;
        if (FPlotMode == TPlotMode::pmDot)
            dotSize = FLayerOption[layer].PenWidth;
        else
            penWidth = FLayerOption[layer].PenWidth;
    }
    QPen pen(FromBGR(colour));
    // Width 0 is Qt's cosmetic pen, one pixel wide whatever the scaling.
    pen.setWidth(std::max(0, penWidth <= 1 ? 0 : penWidth));
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);

    switch (FPlotMode) {
    case TPlotMode::pmDot: {
        const int32_t size = std::max(1, dotSize);
        // Centres the square on the point: size 3 starts one pixel to the left and above.
        p.fillRect(QRect(RoundToInt(px) - size / 2, RoundToInt(py) - size / 2, size, size), FromBGR(colour));
        break;
    }
    case TPlotMode::pmLine:
        // With the pen lifted, the point only becomes the start of the next segment.
        if (FClr)
            FClr = false;
        else
            p.drawLine(RoundToInt(LastXpixDrawn[layer]), RoundToInt(LastYpixDrawn[layer]), RoundToInt(px),
                       RoundToInt(py));
        // Kept for each layer, so points may be added to several layers in turn without joining
        // their lines.
        LastXpixDrawn[layer] = px;
        LastYpixDrawn[layer] = py;
        break;
    case TPlotMode::pmBar: {
        // Bars start at stored value 0. On a log axis that is the value 1, so a bar for 0.1 hangs
        // down from there.
        const double zero = bottom - (0 - y0) * FYqnt;
        p.drawLine(RoundToInt(px), RoundToInt(zero), RoundToInt(px), RoundToInt(py));
        break;
    }
    }
}

void TPlotPanel::CopyPlotAreaToPicture()
{
    if (FRPlot.Width() <= 0 || FRPlot.Height() <= 0 || FPlot.isNull())
        return;
    // Copying just the plot area cuts off what points and lines painted outside it, which keeps
    // margins and labels intact.
    const QRect area(FRPlot.Left, FRPlot.Top, FRPlot.Width(), FRPlot.Height());
    QPainter p(&FBorder);
    p.drawImage(area.topLeft(), FPlot, area);
}

void TPlotPanel::ShowPicture()
{
    // QImage shares its data until one side is written. The next painting into FBorder therefore
    // works on a copy and leaves the shown picture alone.
    FScreen = FBorder;
    update();
}

void TPlotPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Draws nothing anew, so repaints are cheap and show the last released picture even while the
    // panel is frozen.
    p.drawImage(0, 0, FScreen);
}

void TPlotPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The images, margins and scale all depend on the widget's size.
    Redraw();
}

} // namespace panels
