// The TX audio window against the CAT engine and a simulated radio in
// memory: what it reads on its first show, what it takes over from the
// answers, what bandwidth clicks and "Restore" write, and how it leaves
// the engine's event when it goes.
#include "panels/TXAudioSettingsForm.h"

#include "core/FTCATInterface.h"
#include "panels/EqualizerPanel.h"
#include "panels/PlotPanel.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SimulatedRadio.h"
#include "widgets/Colors.h"
#include "widgets/RCSpeedButton.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace panels;

namespace {

// The engine's commands go to the radio; the radio's answers come back to
// the engine once the command that caused them has left.
struct Station {
    explicit Station(TTransceiver model) : radio(model)
    {
        engine.SetTransceiver(model);
        engine.OnCATCommandTX = [this](const QString& text) {
            sent << text;
            radio.Feed(text.toLatin1());
            Deliver();
        };
        radio.OnOutput = [this](const QByteArray& chunk) { pending += chunk; };
    }
    void Deliver()
    {
        if (delivering)
            return;
        delivering = true;
        while (!pending.isEmpty()) {
            const QByteArray text = pending;
            pending.clear();
            engine.HandleCATCommand(QString::fromLatin1(text));
        }
        delivering = false;
    }
    // The menu commands among everything sent (the engine adds queries of
    // its own once the radio answers).
    QStringList Menu() const { return sent.filter(QRegularExpression(QStringLiteral("^EX"))); }
    // Radio values of the eighteen equaliser items from the first one.
    QStringList EqualiserValues(int first) const
    {
        QStringList values;
        for (int i = 0; i < 18; ++i)
            values << QString::fromLatin1(radio.Value("EX" + QByteArray::number(first + i).rightJustified(3, '0')));
        return values;
    }

    testsupport::ManualTimers timers;
    testsupport::SimulatedRadio radio;
    TFTCATInterface engine;
    QStringList sent;
    QByteArray pending;
    bool delivering = false;
};

void Click(QWidget& w)
{
    const QPointF pos(3, 3);
    QMouseEvent press(QEvent::MouseButtonPress, pos, w.mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, w.mapToGlobal(pos), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &release);
}

widgets::TRCSpeedButton* DownButton(TTXAudioSettingsForm& form)
{
    for (int i = 1; i <= 6; ++i)
        if (form.BWButton(i)->Down())
            return form.BWButton(i);
    return nullptr;
}

} // namespace

TEST(TXAudio, FirstShowReadsTheModelsItemsAndTakesThemOver)
{
    Station s(TTransceiver::FT950);
    ASSERT_TRUE(s.radio.SetValue("EX095", "+03"));
    ASSERT_TRUE(s.radio.SetValue("EX100", "07")); // processor low frequency
    TTXAudioSettingsForm form(&s.engine);
    EXPECT_TRUE(s.sent.isEmpty());
    EXPECT_EQ(form.BWButton(4)->Down(), true); // "300 - 2700" before any answer
    form.show();

    EXPECT_EQ(s.Menu(), (QStringList{"EX064;", "EX091;EX092;EX093;EX094;EX095;EX096;EX097;EX098;EX099;",
                                   "EX100;EX101;EX102;EX103;EX104;EX105;EX106;EX107;EX108;"}));
    EXPECT_TRUE(form.Initalized());
    TEqualizer& eq = form.EqualizerPanel()->Equalizer();
    EXPECT_EQ(eq.MicMidGain(), 3);
    EXPECT_EQ(form.RestoreValue(int(TMicEQ::meqMicMidG)), 3);
    EXPECT_EQ(eq.ProcLowFrequency(), 7);
    EXPECT_EQ(form.RestoreValue(int(TMicEQ::meqProcLowF)), 7);
    EXPECT_EQ(eq.MicLowQ(), 2);

    // The microphone set is on screen: the controls show the radio's values,
    // a gain of 0 included.
    EXPECT_EQ(form.EqualizerPanel()->FrequencyBox(0)->currentIndex(), 5);
    EXPECT_EQ(form.EqualizerPanel()->GainBar(0)->Position(), 0);
    EXPECT_EQ(form.EqualizerPanel()->GainBar(1)->Position(), 3);
    EXPECT_EQ(form.EqualizerPanel()->QBar(2)->Position(), 2);

    // The radio's TX bandwidth (1) presses its button, and the plot shows
    // that band, not the one it opened with.
    EXPECT_EQ(form.TXBW(), 1);
    EXPECT_EQ(DownButton(form), form.BWButton(2));
    EXPECT_EQ(form.PlotPanel()->BandwidthLow(), 100);
    EXPECT_EQ(form.PlotPanel()->BandwidthHigh(), 2900);

    // A second show reads nothing again.
    s.sent.clear();
    form.hide();
    form.show();
    EXPECT_TRUE(s.Menu().isEmpty());
}

TEST(TXAudio, OperatorChangesAndRestoreRoundTripThroughTheRadio)
{
    Station s(TTransceiver::FT950);
    ASSERT_TRUE(s.radio.SetValue("EX095", "+03"));
    const QStringList before = s.EqualiserValues(91);
    TTXAudioSettingsForm form(&s.engine);
    form.show();
    EXPECT_FALSE(form.RestoreButton()->isEnabled());

    // Operator changes reach the radio's menu at once.
    TEqualizerPanel* panel = form.EqualizerPanel();
    panel->GainBar(1)->Click(panels::TUDBtnType::btNext);
    EXPECT_EQ(s.radio.Value("EX095"), QByteArray("+04"));
    form.MicOrProcButton(1)->click();
    EXPECT_EQ(panel->Equalizer().SpeechProcessor(), 1);
    panel->QBar(2)->Click(panels::TUDBtnType::btNext);
    EXPECT_EQ(s.radio.Value("EX108"), QByteArray("03"));
    EXPECT_TRUE(form.RestoreButton()->isEnabled());
    EXPECT_NE(s.EqualiserValues(91), before);

    // Restore writes back every value read, not the bandwidth.
    s.sent.clear();
    form.RestoreButton()->click();
    EXPECT_EQ(s.Menu().size(), 18);
    EXPECT_EQ(s.EqualiserValues(91), before);
    EXPECT_EQ(panel->QBar(2)->Position(), 2); // the processor set is on screen
    EXPECT_TRUE(form.RestoreButton()->isEnabled());
    for (const QString& c : s.Menu())
        EXPECT_FALSE(c.startsWith(QStringLiteral("EX064")));
}

TEST(TXAudio, BandwidthClicksWriteAndMoveThePlotReportsMoveItWithoutAWrite)
{
    Station s(TTransceiver::FT950);
    TTXAudioSettingsForm form(&s.engine);
    form.show();
    s.sent.clear();

    Click(*form.BWButton(1)); // "50 - 3000"
    EXPECT_EQ(s.Menu(), QStringList{"EX0640;"});
    EXPECT_EQ(s.radio.Value("EX064"), QByteArray("0"));
    EXPECT_EQ(form.TXBW(), 0);
    EXPECT_EQ(DownButton(form), form.BWButton(1));
    EXPECT_EQ(form.PlotPanel()->BandwidthLow(), 50);
    EXPECT_EQ(form.PlotPanel()->BandwidthHigh(), 3000);
    EXPECT_EQ(BandwidthText(form.PlotPanel()->BandwidthLow(), form.PlotPanel()->BandwidthHigh()),
              QStringLiteral("  Bandwidth 2950 Hz  "));
    // The band's lines sit at 50 Hz and 3000 Hz of the plot's log scale.
    const TRect r = form.PlotPanel()->PlotRect();
    EXPECT_EQ(form.PlotPanel()->BandwidthX1(),
              int(std::lrint(std::log(50.0 / 40) / std::log(125.0) * r.Width() + r.Left)));
    EXPECT_EQ(form.PlotPanel()->BandwidthX2(),
              int(std::lrint(std::log(3000.0 / 40) / std::log(125.0) * r.Width() + r.Left)));

    // The radio reports "3000 Wide": the button goes down and the band
    // follows, without a write back to the radio.
    s.sent.clear();
    s.engine.HandleCATCommand(QStringLiteral("EX0645;"));
    EXPECT_EQ(DownButton(form), form.BWButton(6));
    EXPECT_EQ(form.PlotPanel()->BandwidthLow(), 40);
    EXPECT_EQ(form.PlotPanel()->BandwidthHigh(), 3040);
    EXPECT_TRUE(s.Menu().isEmpty()) << s.Menu().join(' ').toStdString();
    // A value beyond the six buttons presses none of them and keeps the band.
    s.engine.HandleCATCommand(QStringLiteral("EX0649;"));
    EXPECT_EQ(DownButton(form), form.BWButton(6));
    EXPECT_EQ(form.PlotPanel()->BandwidthLow(), 40);
}

// Whatever the radio reports, the pressed button and the band on the plot
// name the same bandwidth, on every model's own menu item.
TEST(TXAudio, TheRadiosBandwidthIsTheOneButtonAndPlotShow)
{
    struct Row {
        TTransceiver model;
        const char* item;
        const char* value;
        int button;
        int low;
        int high;
        const char* label;
    };
    const Row rows[] = {
        {TTransceiver::FT950, "EX064", "0", 1, 50, 3000, "  Bandwidth 2950 Hz  "},
        {TTransceiver::FT950, "EX064", "1", 2, 100, 2900, "  Bandwidth 2800 Hz  "},
        {TTransceiver::FT2000, "EX085", "2", 3, 200, 2800, "  Bandwidth 2600 Hz  "},
        {TTransceiver::FT2000D, "EX085", "4", 5, 400, 2600, "  Bandwidth 2200 Hz  "},
        {TTransceiver::FTDX5000, "EX104", "5", 6, 40, 3040, "  Bandwidth 3000 Hz  "},
        {TTransceiver::FTDX5000, "EX104", "3", 4, 300, 2700, "  Bandwidth 2400 Hz  "},
    };
    for (const Row& r : rows) {
        Station s(r.model);
        ASSERT_TRUE(s.radio.SetValue(r.item, r.value)) << r.item;
        TTXAudioSettingsForm form(&s.engine);
        form.show();
        const std::string at = std::string(r.item) + " " + r.value;
        EXPECT_EQ(DownButton(form), form.BWButton(r.button)) << at;
        EXPECT_EQ(form.PlotPanel()->BandwidthLow(), r.low) << at;
        EXPECT_EQ(form.PlotPanel()->BandwidthHigh(), r.high) << at;
        EXPECT_EQ(BandwidthText(form.PlotPanel()->BandwidthLow(), form.PlotPanel()->BandwidthHigh()),
                  QString::fromLatin1(r.label))
            << at;
        // The caption of the pressed button names the band the plot shows.
        const QString caption = DownButton(form)->Caption();
        if (r.button != 6)
            EXPECT_EQ(caption, QStringLiteral("%1 - %2").arg(r.low).arg(r.high)) << at;
        else
            EXPECT_EQ(caption, QStringLiteral("3000 Wide")) << at;
    }
}

TEST(TXAudio, OnlyTheModelsEqualiserItemsAreTakenOver)
{
    {
        Station s(TTransceiver::FT2000);
        TTXAudioSettingsForm form(&s.engine);
        form.show();
        EXPECT_EQ(s.Menu().first(), QStringLiteral("EX085;"));
        const int before = form.EqualizerPanel()->Equalizer().ProcLowFrequency();
        // On an FT-2000 item 100 is no equaliser item.
        s.engine.HandleCATCommand(QStringLiteral("EX10003;"));
        EXPECT_EQ(form.EqualizerPanel()->Equalizer().ProcLowFrequency(), before);
        EXPECT_EQ(form.EqualizerPanel()->Equalizer().MicLowFrequency(), 5);
    }
    {
        Station s(TTransceiver::FT950);
        TTXAudioSettingsForm form(&s.engine);
        form.show();
        s.engine.HandleCATCommand(QStringLiteral("EX10003;"));
        EXPECT_EQ(form.EqualizerPanel()->Equalizer().ProcLowFrequency(), 3);
        EXPECT_EQ(form.RestoreValue(int(TMicEQ::meqProcLowF)), 3);
        // A parameter that is no number is not taken over.
        form.FTCATInterfaceMenuSettings(95, QStringLiteral("x1"));
        form.FTCATInterfaceMenuSettings(95, QString());
        EXPECT_EQ(form.EqualizerPanel()->Equalizer().MicMidGain(), 0);
        form.FTCATInterfaceMenuSettings(95, QStringLiteral("-07"));
        EXPECT_EQ(form.EqualizerPanel()->Equalizer().MicMidGain(), -7);
    }
    {
        Station s(TTransceiver::FTDX5000);
        TTXAudioSettingsForm form(&s.engine);
        form.show();
        EXPECT_EQ(s.Menu().first(), QStringLiteral("EX104;"));
        EXPECT_TRUE(s.Menu()[1].startsWith(QStringLiteral("EX152;")));
        EXPECT_TRUE(s.Menu()[2].endsWith(QStringLiteral("EX169;")));
        EXPECT_EQ(form.EqualizerPanel()->GainBar(0)->Min(), -10);
    }
}

TEST(TXAudio, SilentRadioRestoresTheNeutralValues)
{
    Station s(TTransceiver::FT950);
    s.radio.SetSilent(true);
    TTXAudioSettingsForm form(&s.engine);
    form.show();
    form.EqualizerPanel()->GainBar(0)->Click(panels::TUDBtnType::btPrev);
    s.sent.clear();
    form.RestoreButton()->click();
    ASSERT_EQ(s.Menu().size(), 18);
    const QStringList sent = s.Menu();
    auto item = [](int menu) { return QStringLiteral("EX") + QString::number(menu).rightJustified(3, u'0'); };
    for (int i = 0; i < 18; i += 3) {
        EXPECT_EQ(sent[i], item(91 + i) + QStringLiteral("00;"));
        EXPECT_EQ(sent[i + 1], item(92 + i) + QStringLiteral("+05;"));
        EXPECT_EQ(sent[i + 2], item(93 + i) + QStringLiteral("10;"));
    }
    EXPECT_EQ(form.EqualizerPanel()->GainBar(0)->Position(), 5);
}

TEST(TXAudio, PlotModeAndEventLifetime)
{
    Station s(TTransceiver::FT950);
    {
        auto form = std::make_unique<TTXAudioSettingsForm>(&s.engine);
        form->show();
        form->PlotButton(1)->click();
        EXPECT_EQ(form->PlotPanel()->PlotMode(), TPlotMode::pmBar);
        form->PlotButton(0)->click();
        EXPECT_EQ(form->PlotPanel()->PlotMode(), TPlotMode::pmLine);
        EXPECT_TRUE(bool(s.engine.OnMenuSettings));
    }
    // Gone: the engine no longer calls into it.
    EXPECT_FALSE(bool(s.engine.OnMenuSettings));
    s.engine.HandleCATCommand(QStringLiteral("EX095+02;"));

    // A window that was never shown leaves another listener alone.
    int heard = 0;
    s.engine.OnMenuSettings = [&](int32_t, const QString&) { ++heard; };
    { TTXAudioSettingsForm unseen(&s.engine); }
    s.engine.HandleCATCommand(QStringLiteral("EX095+01;"));
    EXPECT_EQ(heard, 1);
}

TEST(TXAudio, RendersOffscreen)
{
    Station s(TTransceiver::FT950);
    TTXAudioSettingsForm form(&s.engine);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Parametric Microphone Equalizer"));
    EXPECT_EQ(form.size(), QSize(804, 628));
    EXPECT_EQ(form.minimumSize(), QSize(779, 486));
    const QImage img = form.grab().toImage();
    EXPECT_EQ(widgets::ToBGR(img.pixelColor(4, 620)), 0x414141u);
    // Inside the plot area (plot at 16, 19): black background.
    const TRect r = form.PlotPanel()->PlotRect();
    EXPECT_EQ(widgets::ToBGR(img.pixelColor(16 + r.Left + 3, 19 + r.Top + 3)), widgets::clBlack);
    // The simulated radio has every band on (item 5), so each draws a curve.
    EXPECT_GT(form.PlotPanel()->DataLength(0), 1);
}
