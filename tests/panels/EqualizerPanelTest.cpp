// The equaliser panel: the peaking filter's response, the two sets and
// their controls, what operator changes write to the radio, and the curves
// drawn into the plot.
#include "panels/EqualizerPanel.h"

#include "core/FTCATInterface.h"
#include "tests/support/ManualTimers.h"
#include "widgets/Colors.h"

#include <QStringList>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <numbers>

using namespace panels;

namespace {

// The cookbook's peaking filter evaluated on the unit circle as the complex
// ratio of its two polynomials in z^-1, written out here on its own.
double ComplexResponseDb(double f0, double q, double gainDb, double f)
{
    const double pi = std::numbers::pi;
    const double w0 = 2 * pi * f0 / 44100.0;
    const double A = std::pow(10.0, gainDb / 40.0);
    const double alpha = q > 0 ? std::sin(w0) / (2 * q) : 0.001;
    const std::complex<double> z1 = std::polar(1.0, -2 * pi * f / 44100.0); // z^-1
    const std::complex<double> num = (1 + alpha * A) - 2 * std::cos(w0) * z1 + (1 - alpha * A) * z1 * z1;
    const std::complex<double> den = (1 + alpha / A) - 2 * std::cos(w0) * z1 + (1 - alpha / A) * z1 * z1;
    return 20 * std::log10(std::abs(num / den));
}

struct Engine {
    explicit Engine(TTransceiver model)
    {
        engine.SetTransceiver(model);
        engine.OnCATCommandTX = [this](const QString& text) { sent << text; };
    }
    testsupport::ManualTimers timers;
    TFTCATInterface engine;
    QStringList sent;
};

struct Fixture {
    explicit Fixture(TTransceiver model = TTransceiver::FT950) : radio(model)
    {
        plot.resize(764, 377);
        plot.SetMargin(18);
        plot.SetXScaleLog(true);
        plot.SetXMin(40);
        plot.SetXMax(5000);
        plot.SetYMin(-23);
        plot.SetYMax(23);
        panel.SetFTCATInterface(&radio.engine);
        panel.SetPlotPanel(&plot);
    }
    Engine radio;
    TPlotPanel plot;
    TEqualizerPanel panel;
};

// Picks a frequency as the operator does: a choice from the list.
void Pick(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

} // namespace

TEST(EqualizerFilter, PeakingResponseMatchesTheComplexTransferFunction)
{
    struct Case {
        double f0, q, gain;
    };
    const Case cases[] = {{100, 10, 10}, {1000, 3, -10}, {2500, 1, 6}, {700, 0, 8}, {3200, 5, -20}};
    for (const auto& c : cases) {
        const TBiquad filter = PeakingCoefficients(c.f0, c.q, c.gain);
        for (double f : {40.0, 50.0, 100.0, 333.0, 1000.0, 2500.0, 4999.0}) {
            EXPECT_NEAR(BiquadResponse(filter, f), ComplexResponseDb(c.f0, c.q, c.gain, f), 1e-6)
                << c.f0 << " Hz, Q " << c.q << ", " << c.gain << " dB at " << f;
        }
        // The peak gain sits at the centre frequency whatever the Q.
        EXPECT_NEAR(BiquadResponse(filter, c.f0), c.gain, 1e-6);
    }
    // The low band at 100 Hz, +10 dB, Q 10.
    const TBiquad low = PeakingCoefficients(100, 10, 10);
    EXPECT_NEAR(BiquadResponse(low, 50), 0.05, 0.02);
    EXPECT_NEAR(BiquadResponse(low, 1000), 0, 0.01);
    // No gain, no response.
    for (double f : {40.0, 700.0, 4000.0})
        EXPECT_DOUBLE_EQ(BiquadResponse(PeakingCoefficients(700, 4, 0), f), 0);
}

TEST(EqualizerPanel, ReportsOfTheShownSetAlwaysReachTheControls)
{
    Fixture t;
    // The controls start at gain 5 while the sets hold 0: a report of 0
    // must still show 0.
    EXPECT_EQ(t.panel.GainBar(1)->Position(), 5);
    EXPECT_EQ(t.panel.GainEdit(1)->text(), QStringLiteral("5"));
    t.panel.Equalizer().SetMidGain(0, 0);
    EXPECT_EQ(t.panel.GainBar(1)->Position(), 0);
    EXPECT_EQ(t.panel.GainEdit(1)->text(), QStringLiteral("0"));

    t.panel.Equalizer().SetMidFrequency(0, 4); // 1000 Hz
    EXPECT_EQ(t.panel.FrequencyBox(1)->currentIndex(), 4);
    EXPECT_EQ(TEqualizerPanel::BoxFrequency(t.panel.FrequencyBox(1)), 1000);
    t.panel.Equalizer().SetHighQ(0, 3);
    EXPECT_EQ(t.panel.QEdit(2)->text(), QStringLiteral("3"));

    // A frequency outside the list leaves the band unselected and off.
    t.panel.Equalizer().SetLowFrequency(0, 12);
    EXPECT_EQ(t.panel.FrequencyBox(0)->currentIndex(), -1);
    EXPECT_EQ(TEqualizerPanel::BoxFrequency(t.panel.FrequencyBox(0)), 0);

    // Reports write nothing.
    EXPECT_TRUE(t.radio.sent.isEmpty());
}

TEST(EqualizerPanel, HiddenSetIsOnlyStoredAndSwitchingLoadsIt)
{
    Fixture t;
    t.panel.Equalizer().SetMidFrequency(0, 2);
    const int before = t.plot.DataLength(1);
    t.panel.Equalizer().SetMidGain(1, 7);
    t.panel.Equalizer().SetMidFrequency(1, 9);
    EXPECT_EQ(t.panel.Equalizer().ProcMidGain(), 7);
    EXPECT_EQ(t.panel.GainBar(1)->Position(), 5);
    EXPECT_EQ(t.panel.FrequencyBox(1)->currentIndex(), 2);
    EXPECT_EQ(t.plot.DataLength(1), before);

    // The processor set of a panel that heard nothing from the radio.
    t.panel.Equalizer().SetSpeechProcessor(1);
    EXPECT_EQ(t.panel.QBar(0)->Position(), 2);
    EXPECT_EQ(t.panel.QBar(1)->Position(), 1);
    EXPECT_EQ(t.panel.QBar(2)->Position(), 1);
    EXPECT_EQ(t.panel.GainBar(1)->Position(), 7);
    EXPECT_EQ(t.panel.FrequencyBox(1)->currentIndex(), 9);
    EXPECT_EQ(t.panel.GainBar(0)->Position(), 0);

    // Back to the microphone set; a set number beyond the two is ignored.
    t.panel.Equalizer().SetSpeechProcessor(0);
    EXPECT_EQ(t.panel.QBar(0)->Position(), 10);
    t.panel.Equalizer().SetSpeechProcessor(2);
    EXPECT_EQ(t.panel.Equalizer().SpeechProcessor(), 0);
}

TEST(EqualizerPanel, OperatorChangesAreWrittenAtOnce)
{
    Fixture t; // FT-950: microphone items 091..099, processor items 100..108
    QList<QWidget*> changed;
    t.panel.OnChanged = [&](QWidget* sender) { changed << sender; };

    t.panel.GainBar(1)->Click(TUDBtnType::btNext);
    t.panel.QBar(0)->Click(TUDBtnType::btPrev);
    Pick(t.panel.FrequencyBox(0), 3);
    EXPECT_EQ(t.radio.sent, (QStringList{"EX095+06;", "EX09309;", "EX09103;"}));
    EXPECT_EQ(t.panel.Equalizer().MicMidGain(), 6);
    EXPECT_EQ(t.panel.Equalizer().MicLowQ(), 9);
    EXPECT_EQ(t.panel.Equalizer().MicLowFrequency(), 3);
    EXPECT_EQ(changed, (QList<QWidget*>{t.panel.GainBar(1), t.panel.QBar(0), t.panel.FrequencyBox(0)}));

    // The processor set is written to its own items.
    t.radio.sent.clear();
    t.panel.Equalizer().SetSpeechProcessor(1);
    t.panel.QBar(0)->Click(TUDBtnType::btPrev); // 2 -> 1
    t.panel.GainBar(2)->Click(TUDBtnType::btPrev); // 0 -> -1
    EXPECT_EQ(t.radio.sent, (QStringList{"EX10201;", "EX107-01;"}));
    EXPECT_EQ(t.panel.Equalizer().ProcHighGain(), -1);
    EXPECT_EQ(t.panel.Equalizer().MicHighGain(), 0);

    // Typing writes nothing; the edit shows the value again afterwards.
    t.radio.sent.clear();
    changed.clear();
    t.panel.GainEdit(0)->setText(QStringLiteral("9"));
    emit t.panel.GainEdit(0)->editingFinished();
    EXPECT_TRUE(t.radio.sent.isEmpty());
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(t.panel.GainEdit(0)->text(), QStringLiteral("0"));
}

TEST(EqualizerPanel, GainLimitsFollowTheModel)
{
    for (auto [model, min] : {std::pair{TTransceiver::FT950, -10}, std::pair{TTransceiver::FTDX5000, -10},
                              std::pair{TTransceiver::FT2000, -20}, std::pair{TTransceiver::FT2000D, -20}}) {
        Fixture t(model);
        t.panel.Equalizer().SetLowGain(0, min + 1);
        t.panel.GainBar(0)->Click(TUDBtnType::btPrev);
        t.panel.GainBar(0)->Click(TUDBtnType::btPrev);
        EXPECT_EQ(t.panel.GainBar(0)->Position(), min) << int(model);
        EXPECT_EQ(t.panel.GainBar(0)->Max(), 10);
    }
}

TEST(EqualizerPanel, SaveAllWritesBothSetsInMenuOrder)
{
    Fixture t(TTransceiver::FT2000); // items 125..142
    t.panel.Equalizer().SetLowFrequency(0, 2);
    t.panel.Equalizer().SetHighGain(1, -12);
    t.panel.SaveAll();
    ASSERT_EQ(t.radio.sent.size(), 18);
    EXPECT_EQ(t.radio.sent[0], QStringLiteral("EX12502;"));
    EXPECT_EQ(t.radio.sent[1], QStringLiteral("EX126+00;"));
    EXPECT_EQ(t.radio.sent[2], QStringLiteral("EX12710;"));
    EXPECT_EQ(t.radio.sent[11], QStringLiteral("EX13602;")); // processor low Q
    EXPECT_EQ(t.radio.sent[16], QStringLiteral("EX141-12;"));
    EXPECT_EQ(t.radio.sent[17], QStringLiteral("EX14201;"));
}

TEST(EqualizerPanel, CurvesPerBandAndTheirSum)
{
    Fixture t;
    // Nothing active: only the flat 0 dB line, one point per sample.
    t.panel.UpdatePlot();
    for (int layer : {0, 1, 2})
        EXPECT_EQ(t.plot.DataLength(layer), 1);
    ASSERT_EQ(t.plot.LayerPoints(3).size(), size_t(TEqualizerPanel::Samples));
    EXPECT_DOUBLE_EQ(t.plot.LayerPoints(3)[500].y, 0);
    EXPECT_EQ(t.plot.LayerPoints(3)[500].c, TEqualizerPanel::SumColor);

    // One band: its own curve, no sum.
    t.panel.Equalizer().SetLowFrequency(0, 1); // 100 Hz
    t.panel.Equalizer().SetLowGain(0, 10);
    EXPECT_GT(t.plot.DataLength(0), 1);
    EXPECT_EQ(t.plot.DataLength(3), 1);
    EXPECT_NEAR(t.panel.BandResponse(0, 100), 10, 1e-6);

    // Two bands in line mode: both in their colours and the sum 0.3 dB up.
    t.panel.Equalizer().SetHighFrequency(0, 11); // 2500 Hz
    const auto low = t.plot.LayerPoints(0), high = t.plot.LayerPoints(2), sum = t.plot.LayerPoints(3);
    ASSERT_FALSE(low.empty());
    EXPECT_EQ(low[0].c, TEqualizerPanel::LowColor);
    EXPECT_EQ(high[0].c, TEqualizerPanel::HighColor);
    EXPECT_EQ(t.plot.DataLength(1), 1);
    ASSERT_EQ(sum.size(), size_t(TEqualizerPanel::Samples));
    const double f = std::pow(10.0, low[300].x); // points are stored as log10(f)
    EXPECT_NEAR(sum[300].y, t.panel.BandResponse(0, f) + t.panel.BandResponse(2, f) + 0.3, 1e-9);
    EXPECT_NEAR(low[300].y, ComplexResponseDb(100, 10, 10, f), 1e-6);
    // Bands are sampled within the plot's range only; the sum everywhere.
    EXPECT_LT(low.size(), sum.size());
    EXPECT_GE(std::pow(10.0, low.front().x), 40 - 1e-9);
    EXPECT_LE(std::pow(10.0, low.back().x), 5000 + 1e-9);

    // Bars: the bands only, both in the sum colour.
    t.plot.SetPlotMode(TPlotMode::pmBar);
    t.panel.UpdatePlot();
    EXPECT_EQ(t.plot.LayerPoints(0)[0].c, TEqualizerPanel::SumColor);
    EXPECT_EQ(t.plot.LayerPoints(2)[0].c, TEqualizerPanel::SumColor);
    EXPECT_EQ(t.plot.DataLength(3), 1);

    // A report of gain 0 flattens the curve that the controls drew at +10.
    t.plot.SetPlotMode(TPlotMode::pmLine);
    t.panel.Equalizer().SetLowGain(0, 0);
    for (const TXYC& p : t.plot.LayerPoints(0))
        ASSERT_NEAR(p.y, 0, 1e-9);
}

TEST(EqualizerPanel, NoPlotOrBatchMeansNoDrawing)
{
    Fixture t;
    t.panel.SetPlotUpdate(false);
    t.panel.Equalizer().SetLowFrequency(0, 1);
    EXPECT_EQ(t.plot.DataLength(0), 1);
    t.panel.SetPlotUpdate(true);
    t.panel.UpdatePlot();
    EXPECT_GT(t.plot.DataLength(0), 1);

    // The plot goes first: the panel notices and draws nothing.
    auto* plot = new TPlotPanel;
    TEqualizerPanel panel;
    panel.SetPlotPanel(plot);
    delete plot;
    EXPECT_EQ(panel.PlotPanel(), nullptr);
    panel.Equalizer().SetLowFrequency(0, 1);
    // Without an engine operator changes are kept but go nowhere.
    panel.GainBar(0)->Click(TUDBtnType::btNext);
    EXPECT_EQ(panel.Equalizer().MicLowGain(), 6);
}

TEST(EqualizerPanel, CurveShowsOnScreen)
{
    Fixture t;
    t.plot.SetBackColor(widgets::clBlack);
    t.plot.SetGridColor(widgets::clBlack);
    t.panel.Equalizer().SetMidFrequency(0, 4); // 1000 Hz
    t.panel.Equalizer().SetMidGain(0, 10);
    // The curve's peak at 1000 Hz, +10 dB, in the mid band's colour.
    const TRect r = t.plot.PlotRect();
    const int x = int(std::lrint((3 - std::log10(40.0)) * t.plot.Xqnt())) + t.plot.MarginLeft();
    const int y = r.Bottom - int(std::lrint((10 + 23) * t.plot.Yqnt()));
    const QImage img = t.plot.grab().toImage();
    bool found = false;
    for (int dy = -2; dy <= 2 && !found; ++dy)
        for (int dx = -2; dx <= 2 && !found; ++dx)
            found = widgets::ToBGR(img.pixelColor(x + dx, y + dy)) == TEqualizerPanel::MidColor;
    EXPECT_TRUE(found);
    EXPECT_EQ(widgets::ToBGR(img.pixelColor(x, r.Top + 5)), widgets::clBlack);
}
