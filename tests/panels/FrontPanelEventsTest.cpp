// Radio events of the front panel base: what each kind of report shows on
// the panel, that no report ever goes back to the radio as a command (also
// when it clamps a bar, or arrives while the operator drags one), and what
// the band map and the logging panel are fed.
#include "tests/panels/FrontPanelTestSupport.h"

#include "widgets/Colors.h"
#include "widgets/LCDElements.h"

#include <QApplication>
#include <QMouseEvent>

#include <functional>

using fptest::FrontPanelTest;
using fptest::Reported;
using fptest::TestPanel;

namespace {

// Flattens a command list so that a failed check prints the commands on one line. Used mainly in
// the text streamed after an expectation, which gtest evaluates only when that expectation fails.
QString Joined(const QStringList& list) { return list.join(QLatin1Char(' ')); }

// What the base panel's own controls show: every bar, key and label with
// its value, hint and enabled state, one line each.
QStringList Snapshot(const TestPanel& panel)
{
    // Tests compare two of these lists for equality, so the order of the lines counts as well as
    // their content. findChildren searches nested children too, and the order stays the same as
    // long as no widget is created, deleted or restacked between the two calls. The LCD's state is
    // not part of the list, which lets the sub receiver test change lamps and still expect equal
    // snapshots.
    QStringList lines;
    for (auto* bar : panel.findChildren<widgets::TRCTrackBar*>())
        lines << QStringLiteral("%1 %2..%3 @%4 %5 '%6'")
                     .arg(bar->objectName())
                     .arg(bar->Min())
                     .arg(bar->Max())
                     .arg(bar->Position())
                     .arg(bar->isEnabled())
                     .arg(bar->toolTip());
    for (auto* key : panel.findChildren<widgets::TRCSpeedButton*>())
        lines << QStringLiteral("%1 %2 %3 '%4'").arg(key->objectName()).arg(key->Down()).arg(key->isEnabled()).arg(key->Hint());
    // The two-string form of arg fills both places in one pass, so a label text that happens to
    // contain a place marker is not expanded. In the loops above, the hint goes in last for the
    // same effect.
    for (auto* label : panel.findChildren<widgets::TRCLabel*>())
        lines << QStringLiteral("%1 '%2'").arg(label->objectName(), label->text());
    for (auto* knob : panel.findChildren<widgets::TFTPanelKnob*>())
        lines << QStringLiteral("%1 %2 %3").arg(knob->objectName()).arg(knob->ValueInner()).arg(knob->ValueOuter());
    return lines;
}

// Paints the whole display into an image and reads the top left pixel of the element's rectangle,
// so it tests what is really drawn and not just the state that TDisplay holds. The layout
// coordinates are used as image coordinates without scaling, so one layout unit has to be one
// image pixel.
QRgb LCDPixel(TestPanel& panel, int element)
{
    const widgets::TElementRect r = widgets::ElementRect(panel.FTxDisplay->Layout(), element);
    return panel.FTxDisplay->grab().toImage().pixel(r.Left, r.Top);
}

// Turns a colour constant in BGR order into the QRgb form that QImage::pixel returns. Without it
// red and blue would be swapped on one side of the comparison.
QRgb Rgb(uint32_t bgr) { return widgets::FromBGR(bgr).rgb(); }

// A connected engine with no panel, fed the same answers: what the engine
// sends of its own accord (a mode change asks for the new width, say), so
// a test can tell that apart from anything the panel would add.
class BareEngine {
public:
    BareEngine()
    {
        // The callback is in place before the engine is connected, so anything sent while
        // connecting lands in FSent too; Answer clears the list before it counts. The lambda holds
        // this, so an object of this class must stay where it was built and not be copied or
        // moved.
        FEngine.OnCATCommandTX = [this](const QString& command) { FSent << command; };
        FEngine.SetComState(TComState::csConnected);
        FEngine.PrepareTX();
    }
    // Has to name the same model as the fixture's engine, because the commands an engine sends for
    // an answer can depend on the model. UseModel in the fixture sets both together.
    void SetTransceiver(TTransceiver model) { FEngine.SetTransceiver(model); }
    // The commands the engine alone sends for these answers.
    QStringList Answer(const QString& text)
    {
        // Clears the list first, so the result holds what this one text caused. The engine's state
        // is not reset: modes, levels and the like add up over the calls, just as they do in the
        // engine under test.
        FSent.clear();
        FEngine.HandleCATCommand(text);
        return FSent;
    }

private:
    TFTCATInterface FEngine;
    QStringList FSent;
};

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at)
{
    // Qt tells apart the button that caused an event and the buttons held after it. A press has
    // left for both, a move has no cause but left still held, and a release has left as its cause
    // with nothing held. A move sent without the held button would not look like a drag.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so a test can check the widget on the next
    // line without running an event loop. That is also why the event may live on the stack.
    QApplication::sendEvent(widget, &e);
}

} // namespace

// The shared fixture, plus radio answers checked for echoes.
class FrontPanelEventsTest : public FrontPanelTest {
protected:
    // Connected from its construction, before a test calls Attach or Connect. It hears just what
    // passes through Report and UseModel; a test that calls a setter or an event on Engine
    // directly leaves this one behind.
    BareEngine Bare;

    void UseModel(TTransceiver model)
    {
        // Both engines must change together, or Report would compare the traffic of two different
        // models. Tests call this before Attach and Connect, so the panel starts out with the
        // ranges of the chosen model.
        Engine.SetTransceiver(model);
        Bare.SetTransceiver(model);
    }
    // The radio answers; the panel may show it but must send nothing beyond
    // what the engine itself sends for it.
    void Report(const QString& text)
    {
        // The engine without a panel goes first and gives the expected traffic; the same text then
        // goes to the engine with the panel. The lists are compared including their order, so an
        // extra, missing or moved command fails. Because Sent is cleared here, a later check of
        // Sent in a test covers what was sent since the last Report and nothing earlier.
        const QStringList own = Bare.Answer(text);
        Sent.clear();
        Answer(text);
        EXPECT_EQ(Sent, own) << "after " << text.toStdString() << ": sent " << Joined(Sent).toStdString()
                             << ", the engine alone " << Joined(own).toStdString();
    }
};

// --- One report of each kind, as the radio sends it -------------------------------------

TEST_F(FrontPanelEventsTest, EachKindOfReportShowsOnItsWidgetsAndSendsNothing)
{
    Attach();
    Connect();
    TestPanel& p = *Panel;
    // The rows read through this reference, so they see the display state as it is after their own
    // report. The variable hides the namespace of the same name for plain use, but names written
    // with lcd:: still find the namespace.
    lcd::TDisplay& lcd = p.FTxDisplay->Display();
    // The RF gain bar does not run in step with the reported value, so the expected position is
    // computed with the same mapping that the bar's scale uses. The result is optional and is
    // dereferenced in a row below, so it has to be checked before the table runs.
    const std::optional<int32_t> rfPosition = widgets::PositionFromPositionExp(0, 255, 200);
    ASSERT_TRUE(rfPosition);
    ASSERT_NE(*rfPosition, 200); // so a plain position write would show

    // A row pairs a radio answer with the checks to run right after it. The rows share one panel
    // and run from top to bottom, so state adds up: the KP12 row, for example, expects a key speed
    // of 30 that the KS030 row has set.
    struct Row {
        const char* Answer;
        std::function<void()> Check;
    };
    const Row rows[] = {
        // Bars with their hints, labels and knobs.
        {"AG0128;",
         [&] {
             EXPECT_EQ(p.AFGainABar->Position(), 128);
             EXPECT_EQ(p.AFGainABar->toolTip(), "AF Gain Main 50");
             EXPECT_EQ(p.KnobAFGainRFGainA->ValueInner(), 128);
         }},
        {"RG0200;",
         [&] {
             // The bar takes the mapped position while the hint and the knob take the plain value:
             // 200 of 255 is 78.4 percent and reads 78. Writing 200 straight to the bar would fail
             // here.
             EXPECT_EQ(p.RFGainABar->Position(), *rfPosition);
             EXPECT_EQ(p.RFGainABar->toolTip(), "RF Gain Main Receiver 78");
             EXPECT_EQ(p.KnobAFGainRFGainA->ValueOuter(), 200);
         }},
        {"SQ0010;",
         [&] {
             // The percentages in the hints fit a full scale of 255 with the fraction cut off and
             // not rounded: 10 * 100 / 255 is 3.9 and reads 3. In the same way 128 reads 50, and a
             // VOX gain of 50 reads 19.
             EXPECT_EQ(p.SquelchABar->Position(), 10);
             EXPECT_EQ(p.SquelchABar->toolTip(), "Main Squelch Level 3");
             EXPECT_EQ(p.KnobNBSQLA->ValueOuter(), 10);
         }},
        {"NL0128;",
         [&] {
             EXPECT_EQ(p.NoiseBlankerABar->Position(), 128);
             EXPECT_EQ(p.NoiseBlankerABar->toolTip(), "Noise Blanker Level 50");
             EXPECT_EQ(p.NoiseBlankerALabel->text(), "50");
             EXPECT_EQ(p.KnobNBSQLA->ValueInner(), 128);
         }},
        {"RL007;",
         [&] {
             EXPECT_EQ(p.DNRABar->Position(), 7);
             // The level is padded to two digits in the hint and on the label, so 7 reads 07.
             EXPECT_EQ(p.DNRABar->toolTip(), "Noise Reduction Level 07");
             EXPECT_EQ(p.DNRALabel->text(), "07");
         }},
        {"BP01100;BP01150;",
         [&] {
             // Two answers arrive in one text and the checks see the state after the second. The
             // bar and the LCD keep the raw level, while hint and label show it times ten: 150
             // becomes 1500 Hz.
             EXPECT_EQ(p.NotchABar->Position(), 150);
             EXPECT_EQ(p.NotchABar->toolTip(), "1500 Hz");
             EXPECT_EQ(p.NotchALabel->text(), "1500");
             EXPECT_EQ(lcd.NotchLevelA(), 150);
         }},
        {"IS0+0100;",
         [&] {
             EXPECT_EQ(p.IFShiftABar->Position(), 100);
             EXPECT_EQ(p.IFShiftABar->toolTip(), "100 Hz");
             EXPECT_EQ(p.IFShiftALabel->text(), "100");
             EXPECT_EQ(lcd.IFShift(), 100);
         }},
        {"PC050;", [&] { EXPECT_EQ(p.PowerControlBar->Position(), 50); }},
        {"MG128;",
         [&] {
             EXPECT_EQ(p.MicGainBar->Position(), 128);
             EXPECT_EQ(p.MicGainBar->toolTip(), "Mic Gain 50");
             EXPECT_EQ(p.MicGainLabel->text(), "50");
         }},
        {"PL100;",
         [&] {
             EXPECT_EQ(p.ProcessorLevelBar->Position(), 100);
             EXPECT_EQ(p.KnobMonitorProcessor->ValueOuter(), 100);
         }},
        {"ML1128;",
         [&] {
             EXPECT_EQ(p.MonitorBar->Position(), 128);
             EXPECT_EQ(p.MonitorBar->toolTip(), "Monitor Level 50");
             EXPECT_EQ(p.MonitorLabel->text(), "50");
         }},
        {"VG050;",
         [&] {
             EXPECT_EQ(p.VoxGainBar->Position(), 50);
             EXPECT_EQ(p.VoxGainBar->toolTip(), "Vox Gain 19");
             EXPECT_EQ(p.VoxGainLabel->text(), "19");
         }},
        {"KS030;",
         [&] {
             EXPECT_EQ(p.KeySpeedBar->Position(), 30);
             // Characters per minute are five times the words per minute: 30 * 5 = 150. The
             // offline test sees 12 as 60.
             EXPECT_EQ(p.KeySpeedBar->toolTip(), "30 WPM / 150 CPM");
             EXPECT_EQ(p.KeySpeedLabel->text(), "30");
         }},
        {"KP12;",
         [&] {
             // The expected text is taken from the engine's keyer after the report, so the test
             // does not repeat the conversion from step 12 to hertz. The next check rules out 800
             // Hz, so a text left standing at that value cannot pass.
             const QString pitch = QStringLiteral("%1 Hz").arg(Engine.Keyer().KeyPitchFrequency());
             EXPECT_NE(pitch, "800 Hz");
             EXPECT_EQ(p.KeyPitchBar->Position(), 12);
             EXPECT_EQ(p.KeyPitchBar->toolTip(), pitch);
             EXPECT_EQ(p.KeyPitchLabel->text(), pitch);
             EXPECT_EQ(p.KnobSpeedPitch->ValueOuter(), 12);
             // Speed and pitch share one knob. The inner value still holds the 30 from the KS030
             // row, which shows that a pitch report leaves the speed part alone.
             EXPECT_EQ(p.KnobSpeedPitch->ValueInner(), 30);
         }},
        // Switches: key hints, LCD indicators and the bars they enable.
        {"NB01;",
         [&] {
             EXPECT_EQ(lcd.NoiseBlankerA(), TNoiseBlanker::nbOn);
             EXPECT_EQ(p.NoiseBlankerButton->Hint(), "Noise Blanker on");
             EXPECT_TRUE(p.NoiseBlankerABar->isEnabled());
         }},
        {"NR01;",
         [&] {
             EXPECT_TRUE(lcd.DNR());
             EXPECT_EQ(p.DNRAButton->Hint(), "Digital Noise Reduction on");
             EXPECT_TRUE(p.DNRABar->isEnabled());
         }},
        {"BP00001;",
         [&] {
             EXPECT_TRUE(lcd.NotchA());
             EXPECT_TRUE(p.NotchABar->isEnabled());
         }},
        {"BC01;",
         [&] {
             EXPECT_TRUE(lcd.DNF());
             EXPECT_EQ(p.AutoNotchAButton->Hint(), "Digital Notch Filter (Auto Notch) on");
         }},
        {"PR1;",
         [&] {
             EXPECT_TRUE(lcd.Processor());
             EXPECT_EQ(p.ProcessorButton->Hint(), "Speech Processor on");
             EXPECT_TRUE(p.ProcessorLevelBar->isEnabled());
         }},
        {"ML0001;",
         [&] {
             EXPECT_TRUE(lcd.Monitor());
             EXPECT_EQ(p.MonitorButton->Hint(), "Monitor on");
             EXPECT_TRUE(p.MonitorBar->isEnabled());
         }},
        {"BI1;",
         [&] {
             EXPECT_TRUE(lcd.BreakIn());
             EXPECT_EQ(p.BreakInButton->Hint(), "Break-In on");
         }},
        {"CS1;", [&] { EXPECT_EQ(p.CWSpotButton->Hint(), "CW Spot on"); }},
        {"RA02;",
         [&] {
             EXPECT_EQ(lcd.AttenuatorA(), TAttenuator::att12dB);
             EXPECT_EQ(p.AttenuatorButton->Hint(), "Attenuator 12dB");
         }},
        {"PA03;",
         [&] {
             EXPECT_EQ(lcd.IPOA(), TIPO::ipo2);
             EXPECT_EQ(p.IPOButton->Hint(), "IPO 2");
         }},
        {"GT03;",
         [&] {
             EXPECT_EQ(lcd.AGCA(), TAGC::agcSlow);
             EXPECT_EQ(p.AGCButton->Hint(), "AGC slow");
         }},
        {"RF07;",
         [&] {
             EXPECT_EQ(lcd.RoofingFilterA(), TRoofingFilter::rflt600Hz);
             EXPECT_EQ(p.RoofingFilterButton->Hint(), "Roofing Filter 600 Hz");
         }},
        {"AC001;",
         [&] {
             EXPECT_EQ(lcd.AntennaTuner(), TAntennaTuner::atOn);
             EXPECT_EQ(p.AntennaTunerButton->Hint(), "Antenna Tuner on");
         }},
        {"AN02;", [&] { EXPECT_EQ(lcd.AntennaA(), TAntenna::ant2); }},
        {"BY11;",
         [&] {
             EXPECT_TRUE(lcd.BusyA());
             EXPECT_TRUE(lcd.BusyB());
         }},
        {"RI01;", [&] { EXPECT_TRUE(lcd.RIHiSWR()); }},
        {"FS1;",
         [&] {
             EXPECT_TRUE(lcd.FastStepA());
             EXPECT_TRUE(p.VFOMain->FastStep());
             EXPECT_EQ(p.FastStepButton->Hint(), "Fast Step on");
         }},
        // Keys that follow the radio's state.
        {"VX1;",
         [&] {
             EXPECT_TRUE(p.VOXButton->Down());
             EXPECT_EQ(p.VOXButton->Hint(), "VOX on");
         }},
        {"MX1;",
         [&] {
             EXPECT_TRUE(p.MOXButton->Down());
             EXPECT_EQ(p.MOXButton->Hint(), "MOX on");
         }},
        {"MX0;", [&] { EXPECT_EQ(p.MOXButton->Hint(), "MOX off"); }},
        {"TS1;",
         [&] {
             EXPECT_TRUE(p.TXWatchButton->Down());
             EXPECT_EQ(p.TXWatchButton->Hint(), "TX Watch on");
         }},
        {"LK1;",
         [&] {
             EXPECT_TRUE(p.LockButton->Down());
             EXPECT_TRUE(lcd.LockA());
             EXPECT_TRUE(p.PanelFrequencyA->Lock());
             EXPECT_TRUE(p.VFOMain->Lock());
         }},
        {"VS1;",
         [&] {
             EXPECT_TRUE(p.VFOSelectBButton->Down());
             EXPECT_FALSE(p.VFOSelectAButton->Down());
         }},
        {"FR4;",
         [&] {
             EXPECT_EQ(p.FunctionRXAButton->VFOState(), widgets::TVFOState::vfoOff);
             EXPECT_EQ(p.FunctionRXBButton->VFOState(), widgets::TVFOState::vfoOn);
         }},
        {"FT1;",
         [&] {
             // Choosing the transmitting VFO also decides split: with reception on A by default
             // and FT1 putting transmission on B, the two transmit keys, the split key and the
             // tuning panel all have to change from the one answer.
             EXPECT_EQ(p.FunctionTXAButton->VFOState(), widgets::TVFOState::vfoOff);
             EXPECT_EQ(p.FunctionTXBButton->VFOState(), widgets::TVFOState::vfoOn);
             EXPECT_TRUE(p.SplitButton->Down());
             EXPECT_TRUE(p.TuningPanelB->Split());
         }},
        {"RT1;",
         [&] {
             EXPECT_EQ(p.ClarifierRXButton->Hint(), "RX Clarifier on");
             EXPECT_TRUE(p.PanelClarifier->ClarifierRX());
             EXPECT_TRUE(lcd.Clarifier());
         }},
        // Modes and meters.
        {"MD04;",
         [&] {
             EXPECT_EQ(lcd.ModeA(), TMode::mdFM);
             EXPECT_EQ(p.ModeAMFMButton->Hint(), "FM");
         }},
        {"MD15;", [&] { EXPECT_EQ(lcd.ModeB(), TMode::mdAM); }},
        {"SM0120;", [&] { EXPECT_EQ(p.PanelMeter->SMeterValue(), 120); }},
        {"SM1090;", [&] { EXPECT_EQ(lcd.SMeterValueB(), 90); }},
    };
    // Report already checks that nothing is echoed, then the row checks what is shown. The trace
    // adds the answer to failures from both. The checks are non-fatal, so one bad row does not
    // keep the rest from running, but later rows may fail with it where they build on its state.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Answer);
        Report(QString::fromLatin1(row.Answer));
        row.Check();
    }
    EXPECT_EQ(Panel->ContourLevelAChanges, 0);
}

// Events the engine raises from state it derives or from several answers.
TEST_F(FrontPanelEventsTest, EngineDerivedEventsShowOnTheirWidgets)
{
    Attach();
    Connect();
    TestPanel& p = *Panel;
    lcd::TDisplay& lcd = p.FTxDisplay->Display();
    // Here a row calls the engine's event callback itself instead of sending an answer. The
    // panel's handlers run as usual, but no text is parsed and the engine stores nothing, so the
    // checks must not rely on the engine's getters. The panel has to be attached first, since that
    // is what connects the handlers.
    struct Row {
        const char* Name;
        std::function<void()> Raise;
        std::function<void()> Check;
    };
    const Row rows[] = {
        {"VRF on",
         [&] { Engine.OnVRF(TVFO::vfoA, TVRFType::vrfuTuneTypeOn, TVRFState::vrfStateOn, 40); },
         [&] {
             EXPECT_EQ(lcd.VRFTypeA(), TVRFType::vrfuTuneTypeOn);
             EXPECT_EQ(lcd.VRFStateA(), TVRFState::vrfStateOn);
             EXPECT_TRUE(p.VRFABar->isEnabled());
             EXPECT_EQ(p.VRFABar->Position(), 40);
             EXPECT_EQ(p.VRFALabel->text(), "40");
         }},
        {"VRF of B", [&] { Engine.OnVRF(TVFO::vfoB, TVRFType::vrfTypeVRF, TVRFState::vrfStateOff, 90); },
         [&] { EXPECT_EQ(p.VRFABar->Position(), 40); }},
        {"VRF default",
         [&] { Engine.OnVRF(TVFO::vfoA, TVRFType::vrfTypeVRF, TVRFState::vrfStateDefault, 128); },
         [&] {
             // The default state disables the bar but still moves it, here from 40 to 128. The row
             // before raised 90 for VFO B and had to leave the bar at 40, because the bar belongs
             // to A.
             EXPECT_FALSE(p.VRFABar->isEnabled());
             EXPECT_EQ(p.VRFABar->Position(), 128);
         }},
        {"dimmer",
         [&] {
             // The base's dimmer key has no group, so it cannot stay down; a model's latching one does.
             p.DimmerSwitchButton->SetGroupIndex(900);
             p.DimmerSwitchButton->SetAllowAllUp(true);
             Engine.OnDimmerSwitch(true);
         },
         [&] {
             EXPECT_TRUE(p.DimmerSwitchButton->Down());
             EXPECT_EQ(p.DimmerSwitchButton->Hint(), "Dimmer on");
         }},
        {"meter switch", [&] { Engine.OnMeterSwitch(TMeterSwitch::mtSWR); },
         [&] { EXPECT_EQ(p.PanelMeter->MeterSwitch(), TMeterSwitch::mtSWR); }},
        {"digital meter", [&] { Engine.OnDigitalMeter(false); },
         [&] { EXPECT_FALSE(p.PanelMeter->DigitalMeter()); }},
        {"meter shown", [&] { Engine.OnShowMeterMeter(false); }, [&] { EXPECT_FALSE(p.PanelMeter->ShowMeter()); }},
        {"tuning", [&] { Engine.OnIsTuning(0, true); }, [&] { EXPECT_TRUE(p.PanelFrequencyA->IsTuning()); }},
        {"resolution", [&] { Engine.OnResolution(0, 100); }, [&] { EXPECT_EQ(p.PanelFrequencyA->Resolution(), 100); }},
        {"resolution of B", [&] { Engine.OnResolution(1, 10); },
         [&] { EXPECT_EQ(p.PanelFrequencyA->Resolution(), 100); }},
        {"lock B", [&] { Engine.OnLockB(true); },
         [&] {
             // The lock of B shows on the LCD and on B's frequency panel. The lock key stands for
             // A and stays up; the fast step row below makes the same split between the two dials.
             EXPECT_TRUE(lcd.LockB());
             EXPECT_TRUE(p.PanelFrequencyB->Lock());
             EXPECT_FALSE(p.LockButton->Down());
         }},
        {"fast step B", [&] { Engine.OnFastStepB(true); },
         [&] {
             EXPECT_TRUE(lcd.FastStepB());
             EXPECT_TRUE(p.VFOSub->FastStep());
             EXPECT_FALSE(p.VFOMain->FastStep());
         }},
        {"bar graph", [&] { Engine.OnBargraph(QStringLiteral("112")); }, [&] { EXPECT_EQ(lcd.Bargraph(), "112"); }},
        {"keyer", [&] { Engine.OnKeyer(true); }, [&] { EXPECT_TRUE(lcd.Keyer()); }},
        {"RX antenna", [&] { Engine.OnAntennaRX(true); }, [&] { EXPECT_TRUE(lcd.AntennaRX()); }},
        {"class A", [&] { Engine.OnClassA(true); }, [&] { EXPECT_TRUE(lcd.RIClassA()); }},
        {"contour gain", [&] { Engine.OnContourGain(-7); }, [&] { EXPECT_EQ(lcd.ContourGain(), -7); }},
        {"filter width index", [&] { Engine.OnFilterWidth(0, 9); }, [&] { EXPECT_EQ(p.FilterWidthABar->Position(), 9); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        row.Raise();
        row.Check();
    }
    // No Report has cleared the list in this test, so this one check covers the whole table.
    EXPECT_TRUE(Sent.isEmpty()) << Joined(Sent).toStdString();
}

TEST_F(FrontPanelEventsTest, OfflineReportsAreStoredAndShownWithoutAWordToTheRadio)
{
    Attach();
    GoOffline();
    // The values go through the engine's setters and not through Report, so the engine without a
    // panel knows nothing of them. The proof that nothing was sent is the empty list at the end.
    Reported(Engine, [&] { Engine.RX().SetAFGain(0, 77); });
    Reported(Engine, [&] { Engine.RX().SetIFShift(0, -250); });
    Reported(Engine, [&] { Engine.Keyer().SetKeySpeed(12); });
    Reported(Engine, [&] { Engine.TX().SetPowerControl(30); });
    Reported(Engine, [&] { Engine.SetLockA(true); });

    EXPECT_EQ(Panel->AFGainABar->Position(), 77);
    EXPECT_EQ(Panel->IFShiftABar->Position(), -250);
    EXPECT_EQ(Panel->IFShiftALabel->text(), "-250");
    EXPECT_EQ(Panel->KeySpeedBar->Position(), 12);
    EXPECT_EQ(Panel->KeySpeedBar->toolTip(), "12 WPM / 60 CPM");
    EXPECT_EQ(Panel->PowerControlBar->Position(), 30);
    EXPECT_TRUE(Panel->LockButton->Down());
    // The LCD's LOCK lamp is lit in the legend colour.
    EXPECT_EQ(LCDPixel(*Panel, widgets::elLockA), Rgb(widgets::lcdcolor::Legend));
    // Showing a value must not bring the engine out of its offline state either.
    EXPECT_EQ(Engine.ComState(), TComState::csOffline);
    EXPECT_TRUE(Sent.isEmpty()) << Joined(Sent).toStdString();
}

TEST_F(FrontPanelEventsTest, ReportsForTheSubReceiverLeaveTheBasePanelsControlsAlone)
{
    Attach();
    Connect();
    // Taken after connecting, so whatever the connection itself changes on the controls is already
    // part of the starting point.
    const QStringList before = Snapshot(*Panel);
    // The first digit after the two letters picks the receiver in these answers: AG1128 is the AF
    // gain of B where AG0128 is that of A. The equal snapshots then cover positions, ranges, hints
    // and enabled states at once.
    Report(QStringLiteral("AG1128;RG1100;SQ1050;NL1050;NR11;RL105;BP10001;BP11090;BC11;IS1+0200;"
                          "RA11;PA12;RF17;CO1001;CO1120;SH110;NA11;SM1050;AN12;"));
    EXPECT_EQ(Snapshot(*Panel), before);
    // Only the LCD carries receiver B's lamps in the base.
    Report(QStringLiteral("NB12;GT13;"));
    // The checks draw on both texts: noise blanker and AGC come from the second, while narrow
    // (NA11) and antenna 2 (AN12) were set by the first. The lamp of A is checked as well, so a
    // report for B that lands on both receivers would fail.
    EXPECT_EQ(Panel->FTxDisplay->Display().NoiseBlankerB(), TNoiseBlanker::nbWide);
    EXPECT_EQ(Panel->FTxDisplay->Display().AGCB(), TAGC::agcSlow);
    EXPECT_EQ(Panel->FTxDisplay->Display().NarrowB(), true);
    EXPECT_EQ(Panel->FTxDisplay->Display().AntennaB(), TAntenna::ant2);
    EXPECT_EQ(Panel->FTxDisplay->Display().NoiseBlankerA(), TNoiseBlanker::nbOff);
    EXPECT_EQ(Snapshot(*Panel), before);
    EXPECT_TRUE(Sent.isEmpty()) << Joined(Sent).toStdString();
}

TEST_F(FrontPanelEventsTest, NoiseReductionLevelOfAIsShownOnlyWhileAIsSelected)
{
    Attach();
    Connect();
    // With B selected, the 9 reported for A must not appear: bar and label stay at 1. After VS0
    // the same kind of report gets through and shows 11.
    Report(QStringLiteral("VS1;RL009;"));
    EXPECT_EQ(Panel->DNRABar->Position(), 1);
    EXPECT_EQ(Panel->DNRALabel->text(), "01");
    Report(QStringLiteral("VS0;RL011;"));
    EXPECT_EQ(Panel->DNRABar->Position(), 11);
    EXPECT_EQ(Panel->DNRALabel->text(), "11");
}

TEST_F(FrontPanelEventsTest, HintsWithoutATextOfTheirOwnStayWhileTheLCDTakesTheValue)
{
    Attach();
    Connect();
    // Puts a known text on both keys first. The checks that follow expect these texts to stay,
    // which would prove nothing if the hints had not been set; hence the asserts.
    Report(QStringLiteral("GT02;RF02;"));
    ASSERT_EQ(Panel->AGCButton->Hint(), "AGC mid");
    ASSERT_EQ(Panel->RoofingFilterButton->Hint(), "Roofing Filter 6 kHz");

    Engine.OnAGC(0, TAGC::agcAuto); // no answer carries it; the engine may still raise it
    Report(QStringLiteral("RF09;"));  // auto 600 Hz
    // For a value without a text, the hint keeps the previous one while the LCD already shows the
    // new value, so the two differ on purpose. Do not read the current AGC or filter state back
    // from a hint.
    EXPECT_EQ(Panel->AGCButton->Hint(), "AGC mid");
    EXPECT_EQ(Panel->FTxDisplay->Display().AGCA(), TAGC::agcAuto);
    EXPECT_EQ(Panel->RoofingFilterButton->Hint(), "Roofing Filter 6 kHz");
    EXPECT_EQ(Panel->FTxDisplay->Display().RoofingFilterA(), TRoofingFilter::rfltAuto600Hz);

    // Auto reports that have a text: the plain auto reads as auto 3 kHz.
    Report(QStringLiteral("GT05;RF00;RF04;"));
    EXPECT_EQ(Panel->AGCButton->Hint(), "AGC auto mid");
    EXPECT_EQ(Panel->RoofingFilterButton->Hint(), "Roofing Filter Auto 15 kHz");
    // RF00 and RF04 arrived in one text, so the check above could see only the hint of the second.
    // The plain auto is therefore raised by itself here.
    Engine.OnRoofingFilter(0, TRoofingFilter::rfltAuto);
    EXPECT_EQ(Panel->RoofingFilterButton->Hint(), "Roofing Filter Auto 3 kHz");
}

// --- No echo ---------------------------------------------------------------------------

TEST_F(FrontPanelEventsTest, ReportWhileTheOperatorDragsKeepsHisThumbAndSendsNothing)
{
    Attach();
    Connect();
    // The drag is played with real mouse events, since the bar keeps its thumb only while it is
    // sliding and a position set from code would not put it in that state.
    widgets::TRCTrackBar* bar = Panel->AFGainABar;
    const widgets::TBarRect thumb = bar->ThumbRect();
    ASSERT_FALSE(thumb.Absent());
    // The press has to land on the thumb itself, so its centre is used. The rectangle must not be
    // absent, or the grip would be a point without meaning and the test would stop at the wrong
    // place.
    const QPoint grip((thumb.Left + thumb.Right) / 2, (thumb.Top + thumb.Bottom) / 2);
    SendMouse(bar, QEvent::MouseButtonPress, grip);
    ASSERT_TRUE(bar->Sliding());
    // Twenty pixels upwards raises the value. The asserts below make sure that the thumb really
    // moved and that the move went out as a command; otherwise the report could not be shown to
    // leave a held position alone.
    SendMouse(bar, QEvent::MouseMove, grip - QPoint(0, 20));
    const int32_t held = bar->Position();
    ASSERT_GT(held, 0);
    ASSERT_FALSE(Sent.isEmpty()) << "the operator's own move goes out";
    Sent.clear();

    Report(QStringLiteral("AG0010;"));
    // No release was sent, so the bar is still sliding. Taking over the 10 would pull the thumb
    // away from under the mouse, and the next move would start from the wrong value. The hint and
    // the knob follow the report all the same: 10 of 255 reads 3 percent.
    EXPECT_EQ(bar->Position(), held);
    // The rest of the report still shows.
    EXPECT_EQ(bar->toolTip(), "AF Gain Main 3");
    EXPECT_EQ(Panel->KnobAFGainRFGainA->ValueInner(), 10);
}

TEST_F(FrontPanelEventsTest, NarrowerFilterRangeClampsTheBarWithoutAWidthCommand)
{
    UseModel(TTransceiver::FTDX5000);
    Attach();
    Connect();
    Report(QStringLiteral("MD02;SH022;")); // USB offers indexes 7..25
    ASSERT_EQ(Panel->FilterWidthABar->Min(), 7);
    ASSERT_EQ(Panel->FilterWidthABar->Max(), 25);
    ASSERT_EQ(Panel->FilterWidthABar->Position(), 22);

    // The position 22 lies above the new maximum, so the bar clamps itself to 16. That is a change
    // of position like any other, and if it were passed on, SH016 would go out and alter the
    // radio's width. Report would catch it, because the engine without a panel sends no such
    // command.
    Report(QStringLiteral("MD03;")); // CW offers 10..16; the radio keeps its index 22 for now
    EXPECT_EQ(Panel->FilterWidthABar->Min(), 10);
    EXPECT_EQ(Panel->FilterWidthABar->Max(), 16);
    EXPECT_EQ(Panel->FilterWidthABar->Position(), 16);
    // The engine keeps the index it was told, so for a while bar and engine disagree: 16 against
    // 22. Hint and label take their width from the engine and not from the clamped bar.
    EXPECT_EQ(Engine.RX().FilterWidthA(), 22);
    const int32_t width = Engine.RX().FilterWidthFrequencyA();
    EXPECT_EQ(Panel->FilterWidthABar->toolTip(), QStringLiteral("%1 Hz").arg(width));
    EXPECT_EQ(Panel->FilterWidthALabel->text(), QString::number(width));

    // The operator's next move is heard again.
    Sent.clear();
    // A move within the new range must send its command. This fails if whatever keeps the bar
    // quiet during the clamp is not lifted afterwards.
    Panel->FilterWidthABar->SetPosition(12);
    EXPECT_EQ(Sent, QStringList{"SH012;"});
}

TEST_F(FrontPanelEventsTest, NarrowerClarifierRangeClampsTheBarWithoutAClarifierStep)
{
    Attach();
    Connect();
    // Nothing clears Sent between here and the end, so the final check also requires that placing
    // the bar this way sends nothing.
    TestPanel::SetBarPosition(Panel->ClarifierBar, 500);

    // Changes the range on the one engine through its setter, so the traffic is checked by hand at
    // the end and not by Report. The bar stands at 500 and has to come down to 100.
    Reported(Engine, [&] { Engine.SetClarifierRange(100); });
    EXPECT_EQ(Panel->ClarifierBar->Min(), -100);
    EXPECT_EQ(Panel->ClarifierBar->Max(), 100);
    EXPECT_EQ(Panel->ClarifierBar->Position(), 100);
    // The page size is a tenth of the range and the tick images stand a fifth apart: 100 gives 10
    // and 20. A range of 2500 gives ticks at 500, as a later test checks.
    EXPECT_EQ(Panel->ClarifierBar->PageSize(), 10);
    EXPECT_EQ(Panel->ClarifierBar->TickMark().ShowImageAtSteps(), 20);
    // Only the engine's own clear on a new range: no step from the clamp.
    EXPECT_EQ(Sent, QStringList{"RC;"});
}

TEST_F(FrontPanelEventsTest, ContourReportsSetTheLevelBarWithoutAnEcho)
{
    Attach();
    Connect();
    lcd::TDisplay& lcd = Panel->FTxDisplay->Display();

    // The digit after the receiver tells what follows in this answer: 0 brings the kind (CO0002 is
    // APF, CO0001 contour on, CO0000 off) and 1 brings the level, so CO0120 sets level 20.
    Report(QStringLiteral("CO0002;")); // APF
    EXPECT_FALSE(Panel->ContourLevelABar->isEnabled());
    EXPECT_EQ(Panel->ContourLevelALabel->text(), "");
    EXPECT_EQ(lcd.Contour(), TContour::conAPF);

    Report(QStringLiteral("KP12;CO0120;")); // level under the APF: the LCD places it by the key pitch
    // The bar takes the level although it is disabled, and the label stays empty as long as the
    // contour itself is not on.
    EXPECT_EQ(Panel->ContourLevelABar->Position(), 20);
    EXPECT_EQ(lcd.ContourLevel(), 20);
    EXPECT_EQ(lcd.KeyPitch(), 12);
    EXPECT_EQ(Panel->ContourLevelALabel->text(), "");

    Report(QStringLiteral("CO0001;")); // contour on
    EXPECT_TRUE(Panel->ContourLevelABar->isEnabled());
    // No new level was sent: the 20 stored during APF now shows, at 100 Hz a step, as 2000. The 5
    // that follows reads 500 in the same way.
    EXPECT_EQ(Panel->ContourLevelALabel->text(), "2000");
    EXPECT_EQ(lcd.Contour(), TContour::conOn);
    EXPECT_EQ(lcd.ContourGain(), Engine.RX().ContourGain());

    Report(QStringLiteral("CO0105;"));
    EXPECT_EQ(Panel->ContourLevelABar->Position(), 5);
    EXPECT_EQ(Panel->ContourLevelABar->toolTip(), "Contour Level 500 Hz");
    EXPECT_EQ(Panel->ContourLevelALabel->text(), "500");

    Report(QStringLiteral("CO0000;"));
    EXPECT_FALSE(Panel->ContourLevelABar->isEnabled());
    EXPECT_EQ(Panel->ContourLevelALabel->text(), "");

    // The level bar was moved by several reports, and none of them may count as a change made by
    // the operator; the counter in the test panel would show it.
    EXPECT_EQ(Panel->ContourLevelAChanges, 0);
    EXPECT_TRUE(Sent.isEmpty()) << Joined(Sent).toStdString();
}

TEST_F(FrontPanelEventsTest, ClarifierOffsetMovesTheBarOnlyWhenCleared)
{
    Attach();
    Connect();
    // Stands the bar away from the offsets used below, so that a move to 120 and a jump to 0 can
    // both be told from staying put.
    TestPanel::SetBarPosition(Panel->ClarifierBar, 300);

    Reported(Engine, [&] { Engine.SetClarifierOffset(120); });
    // The bar does not mirror the offset: 120 reaches the label and the two panels, but the bar
    // stays at 300. Just an offset of 0 brings it back to the middle.
    EXPECT_EQ(Panel->ClarifierBar->Position(), 300);
    EXPECT_EQ(Panel->ClarifierLabel->text(), "120 Hz");
    EXPECT_EQ(Panel->PanelClarifier->ClarifierOffset(), 120);
    EXPECT_EQ(Panel->TuningPanelB->ClarifierOffset(), 120);

    Reported(Engine, [&] { Engine.SetClarifierOffset(0); });
    EXPECT_EQ(Panel->ClarifierBar->Position(), 0);
    EXPECT_EQ(Panel->ClarifierLabel->text(), "0 Hz");
    // Has to stand before the next Report, which clears the list and would hide an echo from the
    // steps above.
    EXPECT_TRUE(Sent.isEmpty()) << Joined(Sent).toStdString();

    Report(QStringLiteral("XT1;"));
    EXPECT_EQ(Panel->ClarifierTXButton->Hint(), "TX Clarifier on");
    EXPECT_TRUE(Panel->PanelClarifier->ClarifierTX());
    // The LCD has one clarifier lamp for both directions. It lights for transmit alone here, as it
    // did for RT1 in the first test, and goes out on XT0 because the receive clarifier is not on
    // either.
    EXPECT_TRUE(Panel->FTxDisplay->Display().Clarifier());
    Report(QStringLiteral("XT0;"));
    EXPECT_FALSE(Panel->FTxDisplay->Display().Clarifier());
}

// --- Band map and logging panel -------------------------------------------------------------

TEST_F(FrontPanelEventsTest, BandMapAndLoggingPanelFollowTheRadio)
{
    Attach();
    Connect();
    Report(QStringLiteral("FA014025000;"));
    // The answer carries a frequency and no band; the band is worked out from it, so 14.025 MHz
    // has to bring bd20 as well. These checks use contains, so further calls caused by the same
    // report are allowed.
    EXPECT_TRUE(Bandmap.Calls.contains("FrequencyA 14025000")) << Joined(Bandmap.Calls).toStdString();
    EXPECT_TRUE(Bandmap.Calls.contains(QStringLiteral("BandA %1").arg(int(TBand::bd20))));
    EXPECT_TRUE(LogPanel.Calls.contains("FrequencyA 14025000")) << Joined(LogPanel.Calls).toStdString();
    EXPECT_TRUE(LogPanel.Calls.contains(QStringLiteral("BandA %1").arg(int(TBand::bd20))));
    EXPECT_EQ(Panel->TuningPanelB->FrequencyA(), 14025000);
    EXPECT_EQ(Panel->TuningPanelB->BandA(), TBand::bd20);

    Bandmap.Calls.clear();
    LogPanel.Calls.clear();
    Report(QStringLiteral("FB021074000;"));
    EXPECT_TRUE(Bandmap.Calls.contains("FrequencyB 21074000")) << Joined(Bandmap.Calls).toStdString();
    EXPECT_TRUE(Bandmap.Calls.contains(QStringLiteral("BandB %1").arg(int(TBand::bd15))));
    EXPECT_TRUE(LogPanel.Calls.contains("FrequencyB 21074000"));
    EXPECT_TRUE(LogPanel.Calls.contains(QStringLiteral("BandB %1").arg(int(TBand::bd15))));
    // Means something only because the lists were cleared above: a report for B must not feed A's
    // frequency to the map again.
    EXPECT_FALSE(Bandmap.Calls.contains("FrequencyA 14025000"));
    EXPECT_EQ(Panel->TuningPanelB->FrequencyB(), 21074000);

    Bandmap.Calls.clear();
    LogPanel.Calls.clear();
    Report(QStringLiteral("MD02;FT1;LK1;"));
    // Here the lists are compared in full. The mode goes to the logging panel alone, split and
    // lock go to the band map alone, and a call too many on either side fails.
    EXPECT_EQ(LogPanel.Calls, QStringList{QStringLiteral("Mode %1").arg(int(TMode::mdUSB))});
    // The extra parentheses keep the comma inside the braces from being taken as a separator of
    // macro arguments.
    EXPECT_EQ(Bandmap.Calls, (QStringList{"Split 1", "Lock 1"}));

    Bandmap.Calls.clear();
    Report(QStringLiteral("FT0;LK0;"));
    EXPECT_EQ(Bandmap.Calls, (QStringList{"Split 0", "Lock 0"}));

    // A band key's change redraws the map.
    Bandmap.Calls.clear();
    Engine.BandSelect(TBand::bd40);
    EXPECT_TRUE(Bandmap.Calls.contains("Changed"));
}

TEST_F(FrontPanelEventsTest, BandMapAndTuningPanelAskForBothFrequencies)
{
    Attach();
    Reported(Engine, [&] { Engine.SetFrequencyA(3573000); });
    Reported(Engine, [&] { Engine.SetFrequencyB(3580000); });
    Bandmap.Calls.clear();
    // Puts values into the panel that the engine does not hold, so the request below has to
    // overwrite both. For the band map, clearing its call list does the same job.
    Panel->TuningPanelB->SetFrequencyA(1);
    Panel->TuningPanelB->SetFrequencyB(2);

    // Calls the callback that attaching has installed, as the band map would. The full comparison
    // also fixes the order, A before B.
    Bandmap.OnFrequencyRequest();
    EXPECT_EQ(Bandmap.Calls, (QStringList{"FrequencyA 3573000", "FrequencyB 3580000"}));
    Panel->TuningPanelB->OnFrequencyRequest();
    EXPECT_EQ(Panel->TuningPanelB->FrequencyA(), 3573000);
    EXPECT_EQ(Panel->TuningPanelB->FrequencyB(), 3580000);
    EXPECT_TRUE(Sent.isEmpty()) << Joined(Sent).toStdString();
}

TEST_F(FrontPanelEventsTest, WithoutBandMapOrLoggingPanelTheReportsStillReachThePanel)
{
    // Builds the panel by hand instead of using Attach, so it gets the engine but neither a band
    // map nor a logging panel. The reports chosen are those that feed the two when they are there,
    // so a handler that used them without asking would fail here.
    Panel = CreatePanel();
    Panel->SetFTCATInterface(&Engine);
    Connect();
    Report(QStringLiteral("FA007074000;FB010136000;MD02;FT1;LK1;"));
    Engine.BandSelect(TBand::bd30);
    EXPECT_EQ(Panel->TuningPanelB->FrequencyA(), 7074000);
    EXPECT_EQ(Panel->TuningPanelB->FrequencyB(), 10136000);
    EXPECT_TRUE(Panel->TuningPanelB->Split());
    EXPECT_TRUE(Panel->LockButton->Down());
    EXPECT_TRUE(Bandmap.Calls.isEmpty());
    EXPECT_TRUE(LogPanel.Calls.isEmpty());
}

// --- VFOs, memories and the sub dial -----------------------------------------------------------

TEST_F(FrontPanelEventsTest, SelectingAVFOShowsThatReceiversNarrowFilter)
{
    Attach();
    Connect();
    // The narrow key shows the selected receiver. A has been set narrow, but once B is selected
    // the key must be up, since B is not.
    Report(QStringLiteral("NA01;VS1;"));
    EXPECT_TRUE(Panel->VFOSelectBButton->Down());
    EXPECT_FALSE(Panel->NarrowButton->Down());
    EXPECT_EQ(Panel->NarrowButton->Hint(), "Narrow off");

    // No new narrow report comes with the change back, so the state of A has to be fetched from
    // the engine when the VFO is selected.
    Report(QStringLiteral("VS0;"));
    EXPECT_TRUE(Panel->VFOSelectAButton->Down());
    EXPECT_FALSE(Panel->VFOSelectBButton->Down());
    EXPECT_TRUE(Panel->NarrowButton->Down());
    EXPECT_EQ(Panel->NarrowButton->Hint(), "Narrow on");
    // Selecting A also refreshes A's mode, through the model's hook.
    EXPECT_FALSE(Panel->ModeAReports.empty());
    EXPECT_EQ(Panel->ModeAReports.back(), Engine.ModeA());
    EXPECT_TRUE(Sent.isEmpty()) << Joined(Sent).toStdString();
}

TEST_F(FrontPanelEventsTest, NarrowOutsideCWLeavesNoWidthToChoose)
{
    Attach();
    Connect();
    struct Case {
        const char* Answers;
        bool WidthEnabled;
    };
    // The cases build on each other: MD07 alone still runs with the narrow filter set by the case
    // before, and NA00 takes it back while the mode is USB. Changing their order changes what they
    // test.
    const Case cases[] = {
        {"MD03;NA01;", true},  // CW narrow still has widths
        {"MD07;", true},       // CW reverse too
        {"MD02;NA01;", false}, // USB narrow: one width
        {"NA00;", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Answers);
        Report(QString::fromLatin1(c.Answers));
        EXPECT_EQ(Panel->FilterWidthABar->isEnabled(), c.WidthEnabled);
    }
    EXPECT_FALSE(Panel->FTxDisplay->Display().NarrowA());
}

TEST_F(FrontPanelEventsTest, MemoryChannelReportNamesTheChannelOnTheKeysOfItsMode)
{
    Attach();
    Reported(Engine, [&] { Engine.MemoryChannel().SetChannelNo(5); });
    // Compares addresses: the memory panel works on the engine's own channel object, not on a copy
    // that could fall behind.
    EXPECT_EQ(Panel->MemoryChannelPanel->MemoryChannel(), &Engine.MemoryChannel());
    EXPECT_EQ(Panel->PanelClarifier->MemoryChannel(), 5);
    EXPECT_EQ(Panel->MemoryChannelToVFOAButton->Hint(), "Memory Channel 5 to VFO A");
    EXPECT_EQ(Panel->VFOAToMemoryButton->Hint(), "VFO A to Memory Channel 5");
    EXPECT_EQ(Panel->QMBRecallButton->Hint(), "QMB Recall");

    Reported(Engine, [&] { Engine.SetVFOMemoryMode(TVFOMemoryMode::vmQMB); });
    EXPECT_EQ(Panel->FTxDisplay->Display().VFOMemoryMode(), TVFOMemoryMode::vmQMB);
    EXPECT_EQ(Panel->PanelClarifier->VFOMemoryMode(), TVFOMemoryMode::vmQMB);
    // The number arrives while the mode is QMB, so the QMB keys take the 7 and the memory key
    // below keeps the 5 it was given before. The mode at the time of the report decides which keys
    // are renamed.
    Reported(Engine, [&] { Engine.MemoryChannel().SetChannelNo(7); });
    EXPECT_EQ(Panel->QMBRecallButton->Hint(), "QMB Recall Channel 7");
    EXPECT_EQ(Panel->QMBStoreButton->Hint(), "QMB Store Channel 7");
    EXPECT_EQ(Panel->MemoryChannelToVFOAButton->Hint(), "Memory Channel 5 to VFO A");
    EXPECT_TRUE(Sent.isEmpty()) << Joined(Sent).toStdString();
}

TEST_F(FrontPanelEventsTest, SubDialFunctionSetsItsKeysAndSwapsTuningAndMemoryPanels)
{
    Attach();
    TestPanel& p = *Panel;
    p.SDF8Button->setEnabled(false); // the models decide on SDF8; the report never does

    // The place in this array is the place in the strings of the table, so a row such as 00001001
    // means SDF5 and SDF8 down.
    widgets::TRCSpeedButton* const keys[] = {p.SDF1Button, p.SDF2Button, p.SDF3Button, p.SDF4Button,
                                             p.SDF5Button, p.SDF6Button, p.SDF7Button, p.SDF8Button};
    // Which keys are down ('1') and enabled ('1'), SDF1 first.
    auto downs = [&] {
        QString s;
        for (auto* key : keys)
            s += key->Down() ? u'1' : u'0';
        return s;
    };
    auto enabled = [&] {
        QString s;
        for (auto* key : keys)
            s += key->isEnabled() ? u'1' : u'0';
        return s;
    };
    using S = TSubDialFunction;
    // Memory tells which of the two panels is expected to show; the checks treat them as
    // opposites, so exactly one of them is hidden after a report.
    struct Case {
        S Value;
        const char* Down;
        const char* Enabled;
        bool Memory;
    };
    // In this order: the last three leave the enabled keys as the one before left them.
    const Case cases[] = {
        {S::sdfBandVFOA, "10000000", "11110000", false}, {S::sdfMHzVFOA, "01000000", "11110000", false},
        {S::sdfGRP, "00100000", "11110000", false},      {S::sdfMCH, "00010000", "11110000", true},
        {S::sdfBandVFOB, "00001001", "00001110", false}, {S::sdfMHzVFOB, "00000101", "00001110", false},
        {S::sdfFastVFOB, "00000011", "00001110", false}, {S::sdfAB, "00000001", "00001110", false},
        {S::sdfOff, "00000000", "11110000", false},      {S::sdfAB, "00000001", "00001110", false},
        {S::sdfBand, "00000000", "00001110", false},     {S::sdfDIAL, "00000000", "00001110", false},
        {S::sdfCLAR, "00000000", "00001110", false},
    };
    // Gives the engine a mode of its own that differs from the one shown for the memory channel
    // function. The clarifier panel has to switch to vmMemoryMode for sdfMCH and return to
    // vmMemoryTune with the next function, which it can take from the engine.
    Reported(Engine, [&] { Engine.SetVFOMemoryMode(TVFOMemoryMode::vmMemoryTune); });
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Value));
        Reported(Engine, [&] { Engine.SetSubDialFunction(c.Value); });
        EXPECT_EQ(downs(), QString::fromLatin1(c.Down));
        EXPECT_EQ(enabled(), QString::fromLatin1(c.Enabled));
        // isHidden reports whether the widget itself was hidden. isVisible would also be false as
        // long as the parent window is not on screen, and could not tell the two panels apart.
        EXPECT_EQ(p.MemoryChannelPanel->isHidden(), !c.Memory);
        EXPECT_EQ(p.TuningPanelB->isHidden(), c.Memory);
        EXPECT_EQ(p.PanelClarifier->VFOMemoryMode(),
                  c.Memory ? TVFOMemoryMode::vmMemoryMode : TVFOMemoryMode::vmMemoryTune);
    }
    EXPECT_TRUE(Sent.isEmpty()) << Joined(Sent).toStdString();
}

// --- Transmitting, meters and power -----------------------------------------------------------

TEST_F(FrontPanelEventsTest, TransmitLampFollowsTheTransmittingVFOAndReceiveClearsTheMeters)
{
    Attach();
    Connect();
    lcd::TDisplay& lcd = Panel->FTxDisplay->Display();
    // Puts readings on both S-meters before transmitting, so that their return to 0 can be seen.
    // FT1 makes B the transmitting VFO, which is why the lamp of B has to light.
    Report(QStringLiteral("FT1;SM0120;SM1090;"));
    ASSERT_EQ(Panel->PanelMeter->SMeterValue(), 120);

    Report(QStringLiteral("TX1;"));
    EXPECT_TRUE(lcd.TXSetB());
    EXPECT_FALSE(lcd.TXSetA());
    EXPECT_EQ(LCDPixel(*Panel, widgets::elTXB), Rgb(widgets::lcdcolor::Red));
    EXPECT_EQ(LCDPixel(*Panel, widgets::elTXA), Rgb(widgets::lcdcolor::Dim));
    EXPECT_EQ(Panel->PanelMeter->SMeterValue(), 0);
    EXPECT_EQ(lcd.SMeterValueB(), 0);
    EXPECT_EQ(Panel->PanelMeter->Transmitting(), Engine.Transmitting());

    Report(QStringLiteral("RM6100;")); // a transmit reading
    // The reading has to be there before TX0; otherwise the later check for 0 would pass without
    // anything being cleared.
    ASSERT_EQ(Panel->PanelMeter->MeterValue(), 100);
    Report(QStringLiteral("TX0;"));
    EXPECT_FALSE(lcd.TXSetA());
    EXPECT_FALSE(lcd.TXSetB());
    EXPECT_EQ(LCDPixel(*Panel, widgets::elTXB), Rgb(widgets::lcdcolor::Dim));
    EXPECT_EQ(Panel->PanelMeter->MeterValue(), 0);
    EXPECT_FALSE(Panel->PanelMeter->Transmitting());

    // TX2 counts as transmitting just as TX1 does, and with FT0 the lamp moves to A.
    Report(QStringLiteral("FT0;TX2;"));
    EXPECT_TRUE(lcd.TXSetA());
    EXPECT_FALSE(lcd.TXSetB());
    EXPECT_TRUE(Panel->PanelMeter->Transmitting());
    EXPECT_TRUE(Sent.isEmpty()) << Joined(Sent).toStdString();
}

TEST_F(FrontPanelEventsTest, MOXClearsTheSMetersOnAndTheTransmitMeterOff)
{
    Attach();
    Connect();
    Report(QStringLiteral("SM0120;SM1090;RM6100;"));
    ASSERT_EQ(Panel->PanelMeter->MeterValue(), 100);
    Report(QStringLiteral("SM0121;SM1091;")); // the transmit reading cleared the S-meters

    // Switching MOX on clears both S-meters and leaves the transmit reading at 100; switching it
    // off then clears that one. The two directions must not clear the same meter.
    Report(QStringLiteral("MX1;"));
    EXPECT_EQ(Panel->PanelMeter->SMeterValue(), 0);
    EXPECT_EQ(Panel->FTxDisplay->Display().SMeterValueB(), 0);
    EXPECT_EQ(Panel->PanelMeter->MeterValue(), 100);

    Report(QStringLiteral("MX0;"));
    EXPECT_EQ(Panel->PanelMeter->MeterValue(), 0);
    EXPECT_FALSE(Panel->MOXButton->Down());
}

TEST_F(FrontPanelEventsTest, PowerSwitchOffTakesTheEngineOfflineAndClearsEveryMeter)
{
    Attach();
    Connect();
    Report(QStringLiteral("PS1;SM0120;SM1090;"));
    EXPECT_TRUE(Panel->PowerSwitchButton->Down());
    EXPECT_EQ(Panel->PowerSwitchButton->Hint(), "Power Switch on");
    EXPECT_EQ(Panel->PanelMeter->SMeterValue(), 120); // switching on touches nothing else
    EXPECT_EQ(Engine.ComState(), TComState::csConnected);
    // The order matters: a transmit reading clears the S-meters, so they are filled after it. All
    // three readings then stand above 0 when the power goes off.
    Report(QStringLiteral("RM6100;SM0130;SM1095;"));

    Report(QStringLiteral("PS0;"));
    EXPECT_FALSE(Panel->PowerSwitchButton->Down());
    EXPECT_EQ(Panel->PowerSwitchButton->Hint(), "Power Switch off");
    EXPECT_EQ(Engine.ComState(), TComState::csOffline);
    EXPECT_EQ(Panel->PanelMeter->SMeterValue(), 0);
    EXPECT_EQ(Panel->FTxDisplay->Display().SMeterValueB(), 0);
    EXPECT_EQ(Panel->PanelMeter->MeterValue(), 0);
    EXPECT_TRUE(Sent.isEmpty()) << Joined(Sent).toStdString();
}

TEST_F(FrontPanelEventsTest, PowerOutputInWattsShowsOnHintAndLabel)
{
    Attach();
    // The watts arrive through an event of their own, apart from the bar position that PC reports
    // set. Hint and label write them differently, with and without a space before the unit.
    Engine.OnPowerControlWatt(100);
    EXPECT_EQ(Panel->PowerControlBar->toolTip(), "RF Output Power 100 W");
    EXPECT_EQ(Panel->PowerControlLabel->text(), "100W");
}

TEST_F(FrontPanelEventsTest, VoxGainPercentIsTakenAgainstTheBarsOwnRange)
{
    Attach();
    // With this range 40 is 40 percent; taken against a fixed 255 it would read 15. The percentage
    // must therefore come from the bar's current maximum.
    TestPanel::SetBarRange(Panel->VoxGainBar, 0, 100); // a model whose radio counts to 100
    Engine.OnVoxGain(40);
    EXPECT_EQ(Panel->VoxGainBar->toolTip(), "Vox Gain 40");
    EXPECT_EQ(Panel->VoxGainLabel->text(), "40");

    // A bar without a range reads 0 instead of dividing by it.
    TestPanel::SetBarRange(Panel->VoxGainBar, 0, 0);
    Engine.OnVoxGain(0);
    EXPECT_EQ(Panel->VoxGainBar->toolTip(), "Vox Gain 0");
    EXPECT_EQ(Panel->VoxGainLabel->text(), "0");
}

// --- Delay bar: one bar, the delay of the mode ----------------------------------------------

TEST_F(FrontPanelEventsTest, DelayBarShowsTheDelayThatTheModeUses)
{
    Attach();
    Connect();
    // The break-in delay of 300 is stored by the engine, but in USB the bar goes on showing the
    // VOX delay.
    Report(QStringLiteral("MD02;SD0300;")); // a break-in delay while in USB is not shown
    EXPECT_EQ(Panel->VoxDelayBar->toolTip(), "Vox Delay 200 ms");

    // Only the mode changes here, so the 300 ms must be read from the engine at that moment. At 20
    // ms a step the bar stands at 300 / 20 = 15, and the knob with it.
    Report(QStringLiteral("MD07;"));
    EXPECT_EQ(Panel->VoxDelayBar->toolTip(), "CW Break-In Delay Time 300 ms");
    EXPECT_EQ(Panel->VoxDelayLabel->text(), "300");
    const int32_t position = Engine.TX().VoxDelayPosition();
    EXPECT_EQ(position, 300 / 20);
    EXPECT_EQ(Panel->VoxDelayBar->Position(), position);
    EXPECT_EQ(Panel->KnobVOXDelay->ValueOuter(), position);

    Report(QStringLiteral("VD0500;")); // the VOX delay waits while in CW
    EXPECT_EQ(Panel->VoxDelayBar->toolTip(), "CW Break-In Delay Time 300 ms");
    EXPECT_EQ(Panel->VoxDelayBar->Position(), position);

    // Leaving CW brings out the VOX delay of 500 that was held back, at position 500 / 20 = 25.
    Report(QStringLiteral("MD01;"));
    EXPECT_EQ(Panel->VoxDelayBar->toolTip(), "Vox Delay 500 ms");
    EXPECT_EQ(Panel->VoxDelayLabel->text(), "500");
    EXPECT_EQ(Panel->VoxDelayBar->Position(), 500 / 20);
    EXPECT_EQ(Panel->ModeAMFMButton->Hint(), "AM");
}

// --- Entry points and no engine ---------------------------------------------------------------

TEST_F(FrontPanelEventsTest, UpdatingAnAttachedPanelAppliesTheClarifierRange)
{
    // The range is set before the panel is connected, so no event tells the panel about it. The
    // update at the end of Attach has to read it from the engine.
    Reported(Engine, [&] { Engine.SetClarifierRange(2500); });
    Attach(); // the host calls UpdateTransceiverPanel last
    EXPECT_EQ(Panel->ClarifierBar->Min(), -2500);
    EXPECT_EQ(Panel->ClarifierBar->Max(), 2500);
    EXPECT_EQ(Panel->ClarifierBar->TickMark().ShowImageAtSteps(), 500);
}

TEST_F(FrontPanelEventsTest, HandlersThatReadTheEngineDoNothingWithoutOne)
{
    // The panel is created but never given an engine, so the handlers below must notice that
    // before they read from it.
    Panel = CreatePanel();
    const QStringList before = Snapshot(*Panel);
    // Hidden states are not part of the snapshot, so this one is kept by itself; the sdfMCH call
    // below would change it if it were carried out.
    const bool tuningHidden = Panel->TuningPanelB->isHidden();
    Panel->FTCATInterfaceVFOSelect(TVFO::vfoB);
    Panel->FTCATInterfaceModeA(TMode::mdFM);
    Panel->FTCATInterfaceSubDialFunction(TSubDialFunction::sdfMCH);
    Panel->FTCATInterfaceNarrow(0, true);
    Panel->FTCATInterfaceContour(0, TContour::conOn);
    Panel->FTCATInterfaceContourLevel(0, 30);
    Panel->FTCATInterfaceKeyPitch(30);
    Panel->FTCATInterfaceMonitorLevel(100);
    Panel->FTCATInterfaceNoiseBlankerLevel(0, 100);
    Panel->FTCATInterfaceNoiseReductionLevel(0, 9);
    Panel->FTCATInterfaceVoxDelay(700);
    Panel->FTCATInterfaceCWBreakInDelay(700);
    Panel->FTCATInterfacePowerSwitch(true);
    Panel->FTCATInterfaceTXSet(1);
    Panel->UpdateTransceiverPanel();
    Panel->BandmapFrequencyRequest();
    Panel->TuningPanelBFrequencyRequest();
    EXPECT_EQ(Snapshot(*Panel), before);
    EXPECT_EQ(Panel->TuningPanelB->isHidden(), tuningHidden);
    EXPECT_FALSE(Panel->FTxDisplay->Display().TXSetA());

    // Those that only use their arguments still show them.
    Panel->FTCATInterfaceAFGain(0, 51);
    // The AF gain handler needs just the value it is passed, so it has to work in this state too;
    // a general early return for panels without an engine would fail here.
    EXPECT_EQ(Panel->AFGainABar->Position(), 51);
}
