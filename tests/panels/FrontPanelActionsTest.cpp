// Operator actions of the front panel base: what reaches the radio's line
// for each kind of widget, what the engine keeps while the radio is offline,
// the power switch's three-second lock, the keyer memory box and the
// clarifier step from the tuning panel.
#include "tests/panels/FrontPanelTestSupport.h"

#include "panels/KeyerMemoryDialog.h"
#include "tests/support/SimulatedRadio.h"

#include <QAction>
#include <QLineEdit>
#include <QRegularExpression>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include <functional>

using fptest::FrontPanelTest;
using fptest::MouseClick;
using fptest::Reported;
using fptest::TestPanel;

namespace {

// Raise gets the handler alone, so no mouse event reaches the button: its latching and its enabled
// state play no part. Tests about a key going down by itself or being locked use MouseClick
// instead.
void Click(widgets::TRCSpeedButton* button) { Raise(button->OnClick); }

// Sends a press and then its release, both handled before the call returns, so a test can check
// the result on its next line. The text matters as much as the key code for widgets that read the
// typed character, which is why the zero-key cases pass both Key_0 and "0".
void KeyClick(QWidget* widget, Qt::Key key, const QString& text = QString())
{
    // sendEvent leaves ownership with the caller, so the events may live on the stack. postEvent
    // would need them on the heap and would deliver them only later.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Types character by character through the widget's own key handling, so limits and case changes
// of the edit apply as they would to an operator. The key code can stay unknown because a line
// edit inserts the event's text.
void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        KeyClick(widget, Qt::Key_unknown, QString(c));
}

// The operator moves a bar: an unmarked write, as a drag or key gives.
void Move(widgets::TRCTrackBar* bar, int32_t position) { bar->SetPosition(position); }

// One row of the wire table: put the engine in a state, do one operator action, compare what was
// sent. Radio picks only the simulated radio that the commands are replayed to; it does not change
// the engine or the panel under test.
struct WireCase {
    const char* Name;
    // Runs after connecting, and what it causes to be sent is thrown away before Act, so Expected
    // holds the action's own commands only.
    std::function<void(TFTCATInterface&)> Before; // radio state, may be empty
    std::function<void(TestPanel&)> Act;
    // One entry stands for one item of Sent, which may hold several commands. "MA;OI;" as one
    // entry is not the same as "MA;" and "OI;", because the comparison puts a space between
    // entries.
    QStringList Expected; // every command sent, in order
    // The radio that must take them: the sub receiver's controls are the FT DX 5000's.
    TTransceiver Radio = TTransceiver::FT2000;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failing row would be shown as raw bytes, so keep it in the namespace of WireCase.
void PrintTo(const WireCase& c, std::ostream* os) { *os << c.Name; }

using P = TestPanel;
using E = TFTCATInterface;

// Rows read Name, Before, Act, Expected and, where needed, Radio. Names become test names, so they
// must be unique and hold only letters and digits. Frequencies count from the engine's starting
// 7000000: a main dial step of 10 gives FA07000010. Handlers called with nullptr must work without
// a sender, while the sub receiver's bar handlers read theirs: SquelchBBarChange given the key
// speed bar sends that bar's 25 as SQ1025.
const WireCase kWireCases[] = {
    // Toggles: the opposite of the engine's value.
    {"BreakIn", {}, [](P& p) { Click(p.BreakInButton); }, {"BI1;"}},
    {"BreakInOff", [](E& e) { Reported(e, [&] { e.SetBreakIn(true); }); }, [](P& p) { Click(p.BreakInButton); },
     {"BI0;"}},
    {"CWSpot", {}, [](P& p) { Click(p.CWSpotButton); }, {"CS1;"}},
    {"Dimmer", {}, [](P& p) { Click(p.DimmerSwitchButton); }, {"DS1;"}},
    {"FastStep", {}, [](P& p) { Click(p.FastStepButton); }, {"FS1;"}},
    {"Keyer", {}, [](P& p) { Click(p.KeyerButton); }, {"KR1;"}},
    {"Lock", {}, [](P& p) { Click(p.LockButton); }, {"LK1;"}},
    {"Monitor", {}, [](P& p) { Click(p.MonitorButton); }, {"ML0001;"}},
    {"TXWatch", {}, [](P& p) { Click(p.TXWatchButton); }, {"TS1;"}},
    {"VOX", {}, [](P& p) { Click(p.VOXButton); }, {"VX1;"}},
    {"AutoNotchA", {}, [](P& p) { Click(p.AutoNotchAButton); }, {"BC01;"}},
    {"DNRA", {}, [](P& p) { Click(p.DNRAButton); }, {"NR01;"}},
    {"NotchA", {}, [](P& p) { p.NotchAButtonClick(nullptr); }, {"BP00001;"}},
    {"NotchB", {}, [](P& p) { p.NotchBButtonClick(nullptr); }, {"BP10001;"}, TTransceiver::FTDX5000},
    {"ClarifierRX", {}, [](P& p) { Click(p.ClarifierRXButton); }, {"RT1;"}},
    {"ClarifierTXOff", [](E& e) { Reported(e, [&] { e.SetClarifierTX(true); }); },
     [](P& p) { Click(p.ClarifierTXButton); }, {"XT0;"}},
    {"NarrowFollowsTheSelectedVFO", [](E& e) { Reported(e, [&] { e.SetVFOSelect(TVFO::vfoB); }); },
     [](P& p) { Click(p.NarrowButton); }, {"NA11;"}},
    {"Split", {}, [](P& p) { Click(p.SplitButton); }, {"FT3;"}},
    {"SplitOff", [](E& e) { Reported(e, [&] { e.SetFunctionTX(TVFO::vfoB); }); },
     [](P& p) { Click(p.SplitButton); }, {"FT2;"}},
    {"TXKeyOfVFOB", {}, [](P& p) { Raise(p.FunctionTXBButton->OnClick); }, {"FT3;"}},
    {"MOX", {}, [](P& p) { Click(p.MOXButton); }, {"MX1;"}},

    // Selections and cycles.
    {"VFOSelectB", {}, [](P& p) { Click(p.VFOSelectBButton); }, {"VS1;"}},
    {"VFOSelectAWhenSelected", {}, [](P& p) { Click(p.VFOSelectAButton); }, {}},
    {"TunerOn", {}, [](P& p) { Click(p.AntennaTunerButton); }, {"AC001;"}},
    {"TunerOff", [](E& e) { Reported(e, [&] { e.SetAntennaTuner(TAntennaTuner::atOn); }); },
     [](P& p) { Click(p.AntennaTunerButton); }, {"AC000;"}},
    {"StartTuner", [](E& e) { Reported(e, [&] { e.SetAntennaTuner(TAntennaTuner::atOn); }); },
     [](P& p) { p.MIStartTuner->trigger(); }, {"AC002;"}},
    {"StartTunerWhileOff", {}, [](P& p) { p.MIStartTuner->trigger(); }, {}},
    {"ContourOnInCWGoesToAPF", [](E& e) { Reported(e, [&] { e.RX().SetContourA(TContour::conOn); }); },
     [](P& p) { p.ContourAButtonClick(nullptr); }, {"CO0002;"}},
    {"ContourOnInSSBGoesOff",
     [](E& e) {
         // The mode is reported before the contour because it decides the next step. With USB a
         // contour that is on goes to 0 (CO1000), while the row above, which reports no mode, goes
         // on to 2 (CO0002).
         Reported(e, [&] { e.SetModeA(TMode::mdUSB); });
         Reported(e, [&] { e.RX().SetContourB(TContour::conOn); });
     },
     [](P& p) { p.ContourBButtonClick(nullptr); }, {"CO1000;"}, TTransceiver::FTDX5000},
    {"NoiseBlankerOnGoesWide", [](E& e) { Reported(e, [&] { e.RX().SetNoiseBlankerA(TNoiseBlanker::nbOn); }); },
     [](P& p) { Click(p.NoiseBlankerButton); }, {"NB02;"}},
    {"NoiseBlankerWideGoesOff", [](E& e) { Reported(e, [&] { e.RX().SetNoiseBlankerA(TNoiseBlanker::nbWide); }); },
     [](P& p) { Click(p.NoiseBlankerButton); }, {"NB00;"}},
    {"Processor", {}, [](P& p) { Click(p.ProcessorButton); }, {"PR1;"}},
    {"MeterKnobForward", {}, [](P& p) { p.KnobMeterSwitchClick(nullptr); }, {"MS4;"}},
    {"MeterKnobBackWraps", [](E& e) { Reported(e, [&] { e.SetMeterSwitch(TMeterSwitch::mtCOMP); }); },
     [](P& p) { p.KnobMeterSwitchClickBack(nullptr); }, {"MS5;"}},
    {"MuteA", {}, [](P& p) { Raise(p.FunctionRXAButton->OnClick); }, {"FR1;"}},
    {"SubReceiverOn", {}, [](P& p) { Raise(p.FunctionRXBButton->OnClick); }, {"FR2;"}},
    {"MuteAWithAOffDoesNothing",
     [](E& e) { Reported(e, [&] { e.SetFunctionRX(TFunctionRX::frxAOff_BRX); }); },
     [](P& p) { Raise(p.FunctionRXAButton->OnClick); }, {}},
    {"VRFAOn",
     [](E& e) { Reported(e, [&] { e.RX().VRF().SetStateA(TVRFState::vrfStateOff); }); },
     [](P& p) { p.VRFAButtonClick(nullptr); }, {"VF01+0;"}},
    {"VRFBDefaultGoesOff", {}, [](P& p) { p.VRFBButtonClick(nullptr); }, {"VF10+0;"}, TTransceiver::FTDX5000},
    {"ModeUSB", {}, [](P& p) { Click(p.ModeUSBButton); }, {"MK1;"}},
    {"ModeAMThenFM", {},
     [](P& p) {
         // The row reports nothing between the two clicks, yet the second must send MK4 and not
         // MK3 again. The alternation therefore may not depend on a report made by the test.
         Click(p.ModeAMFMButton);
         Click(p.ModeAMFMButton);
     },
     {"MK3;", "MK4;"}},
    {"ModeRTTY", {}, [](P& p) { Click(p.ModeRTTYButton); }, {"MK5;"}},

    // Rockers: the engine steps from its own state.
    {"AGCUp", {}, [](P& p) { Raise(p.AGCButton->OnClickUp); }, {"GT03;"}},
    {"AGCDown", {}, [](P& p) { Raise(p.AGCButton->OnClickDown); }, {"GT01;"}},
    {"AGCOff", {}, [](P& p) { p.MIAGCOff->trigger(); }, {"GT00;"}},
    {"AttenuatorUp", {}, [](P& p) { Raise(p.AttenuatorButton->OnClickUp); }, {"RA03;"}},
    {"AttenuatorDown", {}, [](P& p) { Raise(p.AttenuatorButton->OnClickDown); }, {"RA01;"}},
    {"IPOUp", {}, [](P& p) { Raise(p.IPOButton->OnClickUp); }, {"PA00;"}},
    {"AntennaUp", {}, [](P& p) { p.AntennaButtonClickUp(nullptr); }, {"AN04;"}},
    {"AntennaDown", {}, [](P& p) { p.AntennaButtonClickDown(nullptr); }, {"AN02;"}},
    {"RXAntenna", {}, [](P& p) { p.AntennaRXButtonClick(nullptr); }, {"AN05;"}},
    {"RoofingDown", {}, [](P& p) { Raise(p.RoofingFilterButton->OnClickDown); }, {"RF03;"}},

    // Plain commands.
    {"AToB", {}, [](P& p) { Click(p.AToBButton); }, {"AB;"}},
    {"Swap", {}, [](P& p) { Click(p.SwapVFOButton); }, {"SV;"}},
    {"MemoryToVFOA", {}, [](P& p) { Click(p.MemoryChannelToVFOAButton); }, {"MA;OI;"}},
    {"VFOAToMemory", {}, [](P& p) { Click(p.VFOAToMemoryButton); }, {"AM;IF;OI;"}},
    {"QMBRecall", {}, [](P& p) { Click(p.QMBRecallButton); }, {"QR;IF;OI;"}},
    {"QMBStore", {}, [](P& p) { Click(p.QMBStoreButton); }, {"QI;IF;OI;"}},
    {"QuickSplit", {}, [](P& p) { Raise(p.SplitButton->OnDblClick); }, {"QS;"}},
    {"VM", {}, [](P& p) { Click(p.VMButton); }, {"VM;IF;OI;"}},
    {"ClarifierClear", {}, [](P& p) { Click(p.ClarifierClearButton); }, {"RC;"}},
    {"Band20", {}, [](P& p) { Click(p.Band20Button); }, {"BS05;"}},
    {"Band160", {}, [](P& p) { Click(p.Band160Button); }, {"BS00;"}},
    {"BandGEN", {}, [](P& p) { Click(p.BandGenButton); }, {"BS11;"}},
    {"Up100kHz", {}, [](P& p) { p.UpButtonClick(nullptr); }, {"FA07100000;"}},
    {"Down100kHz", {}, [](P& p) { p.DownButtonClick(nullptr); }, {"FA06900000;"}},

    // Bars: the operator's position.
    {"PowerBar", {}, [](P& p) { Move(p.PowerControlBar, 50); }, {"PC050;"}},
    {"MicGainBar", {}, [](P& p) { Move(p.MicGainBar, 80); }, {"MG080;"}},
    {"AFGainBar", {}, [](P& p) { Move(p.AFGainABar, 200); }, {"AG0200;"}},
    {"SquelchBar", {}, [](P& p) { Move(p.SquelchABar, 7); }, {"SQ0007;"}},
    {"KeySpeedBar", {}, [](P& p) { Move(p.KeySpeedBar, 30); }, {"KS030;"}},
    {"FilterWidthBar", {}, [](P& p) { Move(p.FilterWidthABar, 9); }, {"SH009;"}},
    {"IFShiftBarNegative", {}, [](P& p) { Move(p.IFShiftABar, -250); }, {"IS0-0250;"}},
    {"ProcessorLevelBar", {}, [](P& p) { Move(p.ProcessorLevelBar, 40); }, {"PL040;"}},
    {"VoxGainBar", {}, [](P& p) { Move(p.VoxGainBar, 60); }, {"VG060;"}},
    {"MonitorLevelBar", {}, [](P& p) { Move(p.MonitorBar, 70); }, {"ML1070;"}},
    {"KeyPitchBar", {}, [](P& p) { Move(p.KeyPitchBar, 12); }, {"KP12;"}},
    {"NoiseBlankerLevelBar", {}, [](P& p) { Move(p.NoiseBlankerABar, 9); }, {"NL0009;"}},
    {"NotchLevelBar", {}, [](P& p) { Move(p.NotchABar, 100); }, {"BP01100;"}},
    {"ContourLevelBar", {}, [](P& p) { Move(p.ContourLevelABar, 12); }, {"CO0112;"}},
    {"NoiseReductionLevelBar", {}, [](P& p) { Move(p.DNRABar, 8); }, {"RL008;"}},
    {"SquelchOfSubReceiverFromItsSender", {}, [](P& p) { p.SquelchBBarChange(p.KeySpeedBar); }, {"SQ1025;"},
     TTransceiver::FTDX5000},
    {"AFGainOfSubReceiverFromItsSender", {}, [](P& p) { p.AFGainBBarChange(p.RFGainABar); }, {"AG1255;"}},
    {"VRFBarDownIsOneStep", {}, [](P& p) { Move(p.VRFABar, 20); }, {"VF02-1;"}},
    {"VRFBarUpIsOneStep", {}, [](P& p) { Move(p.VRFABar, 129); }, {"VF02+1;"}},
    {"ClarifierBarStepsByItsChange",
     {},
     [](P& p) {
         // The bar sends the difference from its last position, not the position. From 0 to 100 is
         // +100, so RU0100; from 100 to 40 is -60, so RD0060.
         Move(p.ClarifierBar, 100);
         Move(p.ClarifierBar, 40);
     },
     {"RU0100;", "RD0060;"}},
    {"ClarifierBarAtZeroClears", {},
     [](P& p) {
         // Reaching 0 is a case of its own: the change would be -100, but the clear command goes
         // out in place of RD0100.
         Move(p.ClarifierBar, 100);
         Move(p.ClarifierBar, 0);
     },
     {"RU0100;", "RC;"}},

    // Keys on bars.
    {"ZeroKeyOnClarifierBar", {}, [](P& p) { KeyClick(p.ClarifierBar, Qt::Key_0, "0"); }, {"RC;"}},
    {"ZeroKeyOnIFShiftBar", [](E& e) { Reported(e, [&] { e.RX().SetIFShiftA(300); }); },
     [](P& p) { KeyClick(p.IFShiftABar, Qt::Key_0, "0"); }, {"IS0-0000;"}},

    // Tuning.
    {"MainDialStep", {}, [](P& p) { Raise(p.VFOMain->OnTuningStep, p.VFOMain, 10); }, {"FA07000010;"}},
    {"MainDialLocked", [](E& e) { Reported(e, [&] { e.SetLockA(true); }); },
     [](P& p) { Raise(p.VFOMain->OnTuningStep, p.VFOMain, 10); }, {}},
    {"ReadoutA", {}, [](P& p) { Raise(p.PanelFrequencyA->OnTuning, 14025000); }, {"FA14025000;"}},
    {"ReadoutBLocked", [](E& e) { Reported(e, [&] { e.SetLockB(true); }); },
     [](P& p) { Raise(p.PanelFrequencyB->OnTuning, 14025000); }, {}},
    {"TuningPanelTunesB", {}, [](P& p) { Raise(p.TuningPanelB->OnFrequencyChange, TVFO::vfoB, 7012345); },
     {"FB07012345;"}},
    {"BandmapPickTunesA", {}, [](P& p) { p.BandmapFrequencyChange(TVFO::vfoA, 3550000); }, {"FA03550000;"}},
    {"SplitKeyFiveKHzUpFromA", [](E& e) { Reported(e, [&] { e.SetFrequencyB(14200000); }); },
     [](P& p) { Raise(p.TuningPanelB->OnSplitClick, 5); }, {"FB07005000;", "FT3;"}},
    {"SplitKeyOneKHzDownFromB",
     [](E& e) {
         // With B already transmitting, the key's -1000 counts in Hz from B: 14200000 - 1000 =
         // 14199000, and no FT3 follows since split is already on. Compare the row above, where 5
         // counts in kHz from A: 7000000 + 5000 = 7005000, B's old 14200000 is ignored and FT3 is
         // sent after the new frequency.
         Reported(e, [&] { e.SetFrequencyB(14200000); });
         Reported(e, [&] { e.SetFunctionTX(TVFO::vfoB); });
     },
     [](P& p) { Raise(p.TuningPanelB->OnSplitClick, -1000); }, {"FB14199000;"}},
    {"SplitKeyZeroCopiesA", [](E& e) { Reported(e, [&] { e.SetFrequencyB(14200000); }); },
     [](P& p) { Raise(p.TuningPanelB->OnSplitClick, 0); }, {"FB07000000;", "FT3;"}},
    {"SplitKeyWithBLockedStillSplits", [](E& e) { Reported(e, [&] { e.SetLockB(true); }); },
     [](P& p) { Raise(p.TuningPanelB->OnSplitClick, 1000); }, {"FT3;"}},
    {"TuningPanelSplitKey", {}, [](P& p) { Raise(p.TuningPanelB->OnSplit); }, {"FT3;"}},
    {"ReadoutClarifierStep", {}, [](P& p) { Raise(p.PanelClarifier->OnClarifierChange, -20); }, {"RD0020;"}},
    {"TuningPanelClarifierStep", {}, [](P& p) { Raise(p.TuningPanelB->OnClarifierChange, 30); }, {"RU0030;"}},
    {"TuningPanelClarifierClear", {}, [](P& p) { Raise(p.TuningPanelB->OnClarifierChange, 0); }, {"RC;"}},
};

// Joins the panel fixture, which supplies Engine, Panel and Sent, with the parameter access that
// TEST_P needs.
class ActionOnTheWire : public FrontPanelTest, public ::testing::WithParamInterface<WireCase> {};

} // namespace

// A connected radio hears exactly these commands, and each is one the radio
// takes without an error answer.
TEST_P(ActionOnTheWire, SendsExactlyTheseCommands)
{
    // The table lives for the whole run, so a reference to the row is enough.
    const WireCase& c = GetParam();
    Attach();
    Connect();
    // An empty std::function throws when called, so rows that start from the engine's initial
    // state must skip this step.
    if (c.Before)
        c.Before(Engine);
    // Drops whatever attaching, connecting and Before have sent. It has to stay directly before
    // Act, or those commands would count as the operator's.
    Sent.clear();

    c.Act(*Panel);
    // Joining both lists gives one readable line on failure and still checks order, number and
    // grouping of the commands.
    EXPECT_EQ(Sent.join(u' ').toStdString(), c.Expected.join(u' ').toStdString());

    // The second half replays the commands to a fresh simulated radio of the row's model. A
    // command can match the table and still be one this model refuses, and this is where that
    // would show.
    testsupport::SimulatedRadio radio(c.Radio);
    QByteArray answers;
    radio.OnOutput = [&](const QByteArray& chunk) { answers += chunk; };
    // Commands carry their own ";" as terminator, so they are joined with nothing between them.
    // OnOutput must be set before this call, or the answers would be lost.
    radio.Feed(Sent.join(QString()).toLatin1());
    EXPECT_FALSE(answers.contains("?;")) << answers.toStdString();
}

// The lambda names each test after its row, so a single row can be picked with a test filter by
// its Name.
INSTANTIATE_TEST_SUITE_P(FrontPanel, ActionOnTheWire, ::testing::ValuesIn(kWireCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Checks that both RF gain bars send the position after the exponential conversion and not the
// plain one. Bar A is moved; for B the handler is called directly with bar A as its sender, so
// both commands must carry the same number.
TEST_F(FrontPanelTest, RFGainBarsSendTheirExponentialPosition)
{
    Attach();
    Connect();
    const int32_t exp = widgets::PositionExpFromPosition(0, 255, 200);
    ASSERT_NE(exp, 200); // else this proves nothing about which reading is sent
    Move(Panel->RFGainABar, 200);
    Panel->RFGainBBarChange(Panel->RFGainABar);
    // The value is padded to three digits with zeros, in base 10, as the other gain commands in
    // the table are.
    EXPECT_EQ(Sent, QStringList({QStringLiteral("RG0%1;").arg(exp, 3, 10, QChar(u'0')),
                                 QStringLiteral("RG1%1;").arg(exp, 3, 10, QChar(u'0'))}));
}

// These handlers read the position from their sender, so they must check its type first. A button,
// a null pointer and the main dial each have to end in no command rather than in a bad cast.
TEST_F(FrontPanelTest, SubReceiverBarHandlersTakeOnlyATrackBar)
{
    Attach();
    Connect();
    Panel->AFGainBBarChange(Panel->MOXButton);
    Panel->RFGainBBarChange(nullptr);
    Panel->SquelchBBarChange(Panel->VFOMain);
    EXPECT_TRUE(Sent.isEmpty()) << Sent.join(' ').toStdString();
}

// The key is handed over as a variable so that a handler can change it to mark it as taken. It
// must come back as '5', which leaves the key to the bar's normal handling.
TEST_F(FrontPanelTest, OtherKeysOnBarsSendNothingAndAreNotTaken)
{
    Attach();
    Connect();
    QChar key = u'5';
    Panel->ClarifierBarKeyPress(Panel->ClarifierBar, key);
    Panel->IFShiftABarKeyPress(Panel->IFShiftABar, key);
    EXPECT_EQ(key, QChar(u'5'));
    EXPECT_TRUE(Sent.isEmpty()) << Sent.join(' ').toStdString();
}

// The button latches by itself on a mouse click, so the panel has to set it back to what the
// engine knows. The click sends the opposite of the engine's MOX value, and the key moves only
// when that value does. MouseClick is needed here, since Click would never touch the latch.
TEST_F(FrontPanelTest, MOXKeyShowsTheRadiosStateNotTheClick)
{
    Attach();
    Connect();
    Host.show();
    MouseClick(Panel->MOXButton); // the latching key would go down
    EXPECT_FALSE(Panel->MOXButton->Down());
    EXPECT_EQ(Sent, QStringList({"MX1;"}));

    // The same in the other direction: MOX is on and the key is down, so the click would release
    // it. It must stay down while MX0 goes out, until the radio reports the change.
    Reported(Engine, [&] { Engine.SetMOX(true); });
    Panel->MOXButton->SetDown(true);
    Sent.clear();
    MouseClick(Panel->MOXButton); // and here up
    EXPECT_TRUE(Panel->MOXButton->Down());
    EXPECT_EQ(Sent, QStringList({"MX0;"}));
}

// Engine and bar are made to disagree, 300 against 0. Setting the bar to 0 would then be no change
// and would send nothing, so the command has to come from the key handler itself.
TEST_F(FrontPanelTest, ZeroKeyOnIFShiftBarSendsZeroEvenWithTheBarAtZero)
{
    Attach();
    Connect();
    Reported(Engine, [&] { Engine.RX().SetIFShiftA(300); });
    TestPanel::SetBarPosition(Panel->IFShiftABar, 0);
    Sent.clear();
    KeyClick(Panel->IFShiftABar, Qt::Key_0, "0");
    EXPECT_EQ(Sent, QStringList({"IS0-0000;"})); // the radio's sign for no shift
    EXPECT_EQ(Panel->IFShiftABar->Position(), 0);
}

// The band comes from the button's tag, not from which button was clicked. With the tag changed to
// one that has no band, the handler must send nothing instead of falling back to some band.
TEST_F(FrontPanelTest, UnknownBandTagSendsNothing)
{
    Attach();
    Connect();
    Panel->Band20Button->SetTag(60); // no key for 60 m
    Click(Panel->Band20Button);
    EXPECT_TRUE(Sent.isEmpty()) << Sent.join(' ').toStdString();
}

// --- The clarifier step from the tuning panel -------------------------------------------

TEST_F(FrontPanelTest, TuningPanelClarifierStepGoesOutOnceAndTheBarFollows)
{
    Attach();
    Connect();
    // Starts away from zero so that a step can be told from an absolute position in both
    // directions.
    Move(Panel->ClarifierBar, 100);
    Sent.clear();

    // The step goes out as given, then the bar is moved to match: 100 + 30 = 130, then 130 - 50 =
    // 80. The bar's own change handler must stay silent for these moves, or each step would reach
    // the radio twice.
    Raise(Panel->TuningPanelB->OnClarifierChange, 30);
    EXPECT_EQ(Panel->ClarifierBar->Position(), 130);
    Raise(Panel->TuningPanelB->OnClarifierChange, -50);
    EXPECT_EQ(Panel->ClarifierBar->Position(), 80);
    EXPECT_EQ(Sent, QStringList({"RU0030;", "RD0050;"}));
    EXPECT_FALSE(Panel->ClarifierBar->UpdatingPosition()) << "a mark left behind would swallow a drag";

    // The operator's next move of the bar is his own step again.
    Sent.clear();
    // The difference must count from the followed position: 90 - 80 = 10, so RU0010. Had the bar's
    // last position stayed at 100, this would come out as RD0010.
    Move(Panel->ClarifierBar, 90);
    EXPECT_EQ(Sent, QStringList({"RU0010;"}));
}

// A step of 0 means clear, and it is sent each time, even with the bar already at zero. The clear
// must not be left out because nothing on the panel changes.
TEST_F(FrontPanelTest, TuningPanelClarifierClearGoesOutOnce)
{
    Attach();
    Connect();
    Raise(Panel->TuningPanelB->OnClarifierChange, 0);
    Raise(Panel->TuningPanelB->OnClarifierChange, 0);
    EXPECT_EQ(Sent, QStringList({"RC;", "RC;"}));
}

// --- Offline: the engine takes the change at once -----------------------------------------

TEST_F(FrontPanelTest, OfflineActionsShowOnThePanelAtOnce)
{
    using widgets::TVFOState;
    // From here each action is checked twice, in the engine and on the widget that shows the
    // value. That covers the way back from engine to panel as well as the click.
    Attach();
    GoOffline();

    Click(Panel->BreakInButton);
    EXPECT_TRUE(Engine.BreakIn());
    EXPECT_TRUE(Panel->FTxDisplay->Display().BreakIn());

    Move(Panel->AFGainABar, 77);
    EXPECT_EQ(Engine.RX().AFGainA(), 77);
    EXPECT_EQ(Panel->KnobAFGainRFGainA->ValueInner(), 77);

    Click(Panel->NoiseBlankerButton);
    EXPECT_EQ(Engine.RX().NoiseBlankerA(), TNoiseBlanker::nbOn);
    EXPECT_EQ(Panel->FTxDisplay->Display().NoiseBlankerA(), TNoiseBlanker::nbOn);

    Raise(Panel->FunctionRXBButton->OnClick);
    EXPECT_EQ(Engine.FunctionRX(), TFunctionRX::frxARX_BRX);
    EXPECT_EQ(Panel->FunctionRXBButton->VFOState(), TVFOState::vfoOn);

    // Locked and then unlocked again on purpose: a locked dial ignores tuning steps, so leaving
    // the lock on would make the frequency checks below fail.
    Click(Panel->LockButton);
    EXPECT_TRUE(Engine.LockA());
    EXPECT_TRUE(Panel->LockButton->Down());
    Click(Panel->LockButton);
    EXPECT_FALSE(Panel->LockButton->Down());

    // 7000000 + 500 = 7000500. The split step below builds on this value.
    Raise(Panel->VFOMain->OnTuningStep, Panel->VFOMain, 500);
    EXPECT_EQ(Engine.FrequencyA(), 7000500);
    EXPECT_EQ(Panel->TuningPanelB->FrequencyA(), 7000500);

    // B is set from A's present frequency, 7000500 + 5000 = 7005500, and transmit moves to B. The
    // split key, the TX key and the tuning panel must all follow that one change.
    Raise(Panel->TuningPanelB->OnSplitClick, 5);
    EXPECT_EQ(Engine.FrequencyB(), 7005500);
    EXPECT_EQ(Engine.FunctionTX(), TVFO::vfoB);
    EXPECT_EQ(Panel->TuningPanelB->FrequencyB(), 7005500);
    EXPECT_TRUE(Panel->SplitButton->Down());
    EXPECT_EQ(Panel->FunctionTXBButton->VFOState(), TVFOState::vfoOn);

    Click(Panel->SplitButton);
    EXPECT_EQ(Engine.FunctionTX(), TVFO::vfoA);
    EXPECT_FALSE(Panel->SplitButton->Down());
    EXPECT_FALSE(Panel->TuningPanelB->Split());
}

// Mode keys act on the selected VFO. LSB is given to A first, so that after selecting B the checks
// can show that a key pressed for B leaves A's mode alone, in the engine and on the display.
TEST_F(FrontPanelTest, OfflineModeKeysSetTheSelectedVFOsMode)
{
    Attach();
    GoOffline();

    Click(Panel->ModeLSBButton);
    EXPECT_EQ(Engine.ModeA(), TMode::mdLSB);
    EXPECT_EQ(Panel->FTxDisplay->Display().ModeA(), TMode::mdLSB);

    Click(Panel->VFOSelectBButton);
    // The rest of the test speaks of B only, so it stops here if the selection failed.
    ASSERT_EQ(Engine.VFOSelect(), TVFO::vfoB);
    EXPECT_TRUE(Panel->VFOSelectBButton->Down());
    Click(Panel->ModeUSBButton);
    EXPECT_EQ(Engine.ModeB(), TMode::mdUSB);
    EXPECT_EQ(Panel->FTxDisplay->Display().ModeB(), TMode::mdUSB);
    EXPECT_EQ(Engine.ModeA(), TMode::mdLSB);
    EXPECT_EQ(Panel->FTxDisplay->Display().ModeA(), TMode::mdLSB);

    // Runs while B is selected. The shared AM/FM key comes after PKT, so it starts from neither AM
    // nor FM and must give AM.
    const struct {
        widgets::TRCSpeedButton* Button;
        TMode Mode;
    } keys[] = {
        {Panel->ModeCWButton, TMode::mdCW},   {Panel->ModeRTTYButton, TMode::mdFSK},
        {Panel->ModePKTButton, TMode::mdPKT_L}, {Panel->ModeAMFMButton, TMode::mdAM},
    };
    for (const auto& k : keys) {
        Click(k.Button);
        EXPECT_EQ(Engine.ModeB(), k.Mode) << k.Button->objectName().toStdString();
    }
    // No mode key goes to a radio that is not there (the engine may still ask for filter data).
    EXPECT_TRUE(Sent.filter(QRegularExpression(QStringLiteral("^MK"))).isEmpty()) << Sent.join(' ').toStdString();
}

// The key goes to FM only from AM and to AM from the other modes seen here, which gives AM, FM,
// AM.
TEST_F(FrontPanelTest, OfflineAMFMKeyAlternates)
{
    Attach();
    GoOffline();
    Click(Panel->ModeAMFMButton);
    EXPECT_EQ(Engine.ModeA(), TMode::mdAM);
    Click(Panel->ModeAMFMButton);
    EXPECT_EQ(Engine.ModeA(), TMode::mdFM);
    Click(Panel->ModeAMFMButton);
    EXPECT_EQ(Engine.ModeA(), TMode::mdAM);
}

TEST_F(FrontPanelTest, OfflineShowMeterSwitchReachesTheEngine)
{
    Attach();
    GoOffline();
    // The switch must start as on, else finding it off below would prove nothing.
    ASSERT_TRUE(Engine.ShowMeter());
    Raise(Panel->PanelMeter->OnShow, false);
    EXPECT_FALSE(Engine.ShowMeter());
}

// --- No engine, and the Menu key ------------------------------------------------------------

TEST_F(FrontPanelTest, WithoutAnEngineOnlyTheMenuKeyActs)
{
    // The panel is created without Attach, so its handlers find no engine. They must return
    // quietly, and only the Menu key, which needs none, may pass its click on.
    Panel = CreatePanel();
    int dialogs = 0;
    // Stands in for the real box, which would block the test, and counts the calls. It captures a
    // local by reference, so it must be removed before the test ends.
    panels::SetKeyerMemoryDialogRunner([&](panels::TFTxSetCWMemoryDlg&) {
        ++dialogs;
        return int(QDialog::Accepted);
    });
    QObject* menuSender = nullptr;
    Panel->OnMenuButton = [&](QObject* sender) { menuSender = sender; };

    Click(Panel->BreakInButton);
    Click(Panel->PowerSwitchButton);
    Click(Panel->ModeUSBButton);
    Click(Panel->Band20Button);
    Move(Panel->AFGainABar, 50);
    Raise(Panel->AGCButton->OnClickUp);
    Raise(Panel->VFOMain->OnTuningStep, Panel->VFOMain, 10);
    Raise(Panel->TuningPanelB->OnSplitClick, 5);
    Raise(Panel->TuningPanelB->OnClarifierChange, 30);
    Panel->MICWMessage1->trigger();
    Click(Panel->MenuButton);

    EXPECT_EQ(dialogs, 0);
    // Without an engine the click must not start the power switch's lock either.
    EXPECT_TRUE(Panel->PowerSwitchButton->isEnabled());
    EXPECT_EQ(menuSender, Panel->MenuButton);
    // The runner outlives this test. Left in place, it would refer to a dialogs counter that no
    // longer exists.
    panels::SetKeyerMemoryDialogRunner({});
}

// --- Clarifier keys and the models' sub dial -----------------------------------------------

namespace {

// Counts calls of the virtual hook that a radio model overrides for its sub dial. The base version
// still runs first, so the panel behaves as usual.
class SubDialPanel : public TestPanel {
public:
    using TestPanel::TestPanel;
    int SubDialUpdates = 0;
    void UpdateSubDial() override
    {
        TestPanel::UpdateSubDial();
        ++SubDialUpdates;
    }
};

} // namespace

TEST_F(FrontPanelTest, ClarifierKeysLetTheModelUpdateItsSubDial)
{
    // Built by hand because the fixture's own panel is not of this class. The window is created
    // before the engine is set, so that the widgets exist when the engine's values arrive.
    auto* panel = new SubDialPanel(&Host);
    panel->CreateWnd();
    panel->SetFTCATInterface(&Engine);
    Connect();
    Click(panel->ClarifierRXButton);
    Click(panel->ClarifierTXButton);
    // The counter is never reset, so 2 means one update for each key and none from attaching or
    // connecting.
    EXPECT_EQ(panel->SubDialUpdates, 2);
    EXPECT_EQ(Sent, QStringList({"RT1;", "XT1;"}));
}

// --- Power switch ----------------------------------------------------------------------------

TEST_F(FrontPanelTest, PowerSwitchIsLockedForThreeSecondsAfterAClick)
{
    // Follows one lock from click to release on the fixture's timers, with real mouse clicks,
    // because a disabled button stops those but not a raised OnClick.
    Attach();
    Connect();
    Reported(Engine, [&] { Engine.SetPowerSwitch(true); });
    Sent.clear();
    Host.show();

    // The meters get values other than zero first, so that the zeros after the click show a real
    // reset.
    Panel->PanelMeter->SetSMeterValue(120);
    Panel->PanelMeter->SetMeterValue(90);
    Panel->FTxDisplay->Display().SetSMeterValueB(80);

    // The engine's own polling may add queries; only switch commands count.
    auto switchCommands = [&] { return Sent.filter(QRegularExpression(QStringLiteral("^PS[01];$"))); };

    MouseClick(Panel->PowerSwitchButton);
    EXPECT_EQ(switchCommands(), QStringList({"PS0;"}));
    // The power is reported as on, so the click sends PS0. The key goes up and is disabled at
    // once, without waiting for the radio.
    EXPECT_FALSE(Panel->PowerSwitchButton->Down());
    EXPECT_FALSE(Panel->PowerSwitchButton->isEnabled());
    EXPECT_EQ(Panel->PanelMeter->SMeterValue(), 0);
    EXPECT_EQ(Panel->PanelMeter->MeterValue(), 0);
    EXPECT_EQ(Panel->FTxDisplay->Display().SMeterValueB(), 0);

    // One millisecond short of the lock's end. The click must be swallowed, so the list still
    // holds the single PS0; one more millisecond makes 3000 and frees the key.
    Timers.Advance(2999);
    MouseClick(Panel->PowerSwitchButton);
    EXPECT_EQ(switchCommands(), QStringList({"PS0;"})) << "a second click within 3 s";

    Timers.Advance(1);
    EXPECT_TRUE(Panel->PowerSwitchButton->isEnabled());
    // The timer must stop itself after it fires once, or it would keep running every three
    // seconds.
    EXPECT_FALSE(Panel->PowerSwitchTimer().Enabled());
}

// Unlike the other offline actions, this one must reach the line: a radio that is switched off
// does not answer, and PS1 is what turns it on.
TEST_F(FrontPanelTest, PowerSwitchGoesOutEvenWithoutARadio)
{
    Attach();
    GoOffline();
    ASSERT_FALSE(Engine.PowerSwitch());
    Click(Panel->PowerSwitchButton);
    EXPECT_EQ(Sent, QStringList({"PS1;"}));
    EXPECT_FALSE(Panel->PowerSwitchButton->isEnabled());
    EXPECT_TRUE(Panel->PowerSwitchTimer().Enabled());

    // Each click locks anew.
    Timers.Advance(3000);
    // The second lock runs its full length from its own click: still locked after 2000 ms, free
    // after 2000 + 1000 = 3000.
    Click(Panel->PowerSwitchButton);
    EXPECT_FALSE(Panel->PowerSwitchButton->isEnabled());
    Timers.Advance(2000);
    EXPECT_FALSE(Panel->PowerSwitchButton->isEnabled());
    Timers.Advance(1000);
    EXPECT_TRUE(Panel->PowerSwitchButton->isEnabled());
}

// --- Keyer memories --------------------------------------------------------------------------

namespace {

// Answers the keyer memory box: records what it showed, types the reply.
struct DialogAnswer {
    int Shown = 0;
    QString Caption;
    QString Text;
    int MaxLength = 0;
    QString Typed; // null: leave the text as shown
    int Result = QDialog::Accepted;

    DialogAnswer()
    {
        panels::SetKeyerMemoryDialogRunner([this](panels::TFTxSetCWMemoryDlg& dialog) {
            // What the box shows is recorded before anything is typed, so Text is the text it
            // opened with.
            ++Shown;
            Caption = dialog.windowTitle();
            Text = dialog.Text();
            MaxLength = dialog.Edit1->maxLength();
            // Tests for null, not for empty: an empty but non-null Typed clears the text and
            // confirms an empty memory.
            if (!Typed.isNull()) {
                dialog.Edit1->clear();
                TypeText(dialog.Edit1, Typed);
            }
            return Result;
        });
    }
    ~DialogAnswer() { panels::SetKeyerMemoryDialogRunner({}); }
};

} // namespace

TEST_F(FrontPanelTest, KeyerMemoryOpensWithoutItsEndMark)
{
    Attach();
    Connect();
    // Exactly one closing mark is taken off, and only at the end: "CQ}}" keeps one, and text
    // without a mark or with nothing in it is shown as it is.
    const struct {
        const char* Stored;
        const char* Shown;
    } cases[] = {
        {"CQ TEST}", "CQ TEST"},
        {"CQ}}", "CQ}"},
        {"", ""},
        {"DE X", "DE X"},
    };
    for (const auto& c : cases) {
        // The channel number has to match the menu action triggered below, here 3 for both.
        Reported(Engine, [&] { Engine.Keyer().SetKeyerMemory(3, QString::fromLatin1(c.Stored)); });
        // A new answer for each case, so Shown starts at 0 and must reach exactly 1.
        DialogAnswer answer;
        answer.Result = QDialog::Rejected;
        Panel->MICWMessage3->trigger();
        EXPECT_EQ(answer.Shown, 1);
        EXPECT_EQ(answer.Text, QString::fromLatin1(c.Shown)) << c.Stored;
        EXPECT_EQ(answer.Caption, QStringLiteral("Set CW Keyer Memory Channel #3"));
        EXPECT_EQ(answer.MaxLength, 50);
    }
    EXPECT_TRUE(Sent.isEmpty()) << "cancelled boxes send nothing: " << Sent.join(' ').toStdString();
}

// The typed text replaces the old one, is put in upper case and gets the end mark back: "KM", the
// channel 5, the text, "}" and the closing ";".
TEST_F(FrontPanelTest, KeyerMemoryConfirmedIsSentUpperCaseWithItsEndMark)
{
    Attach();
    Connect();
    Reported(Engine, [&] { Engine.Keyer().SetKeyerMemory(5, QStringLiteral("OLD}")); });
    DialogAnswer answer;
    answer.Typed = QStringLiteral("cq de dl1abc");
    Panel->MICWMessage5->trigger();
    EXPECT_EQ(Sent, QStringList({"KM5CQ DE DL1ABC};"}));
}

TEST_F(FrontPanelTest, KeyerMemoryOfflineIsKept)
{
    Attach();
    GoOffline();
    DialogAnswer answer;
    answer.Typed = QStringLiteral("TEST");
    Panel->MICWMessage1->trigger();
    // Offline the engine holds the plain text, without the end mark that goes out on the line. The
    // box accepts both forms when it opens again.
    EXPECT_EQ(Engine.Keyer().KeyerMemory1(), QStringLiteral("TEST"));
    EXPECT_TRUE(Sent.isEmpty()) << Sent.join(' ').toStdString();
}

// Tests the box alone, with no panel or engine. SetText must apply the same limit and case as
// typing does: 60 small letters come back as 50 capitals.
TEST(KeyerMemoryDialog, TakesFiftyUpperCaseCharactersAndCancelsOnEscape)
{
    panels::TFTxSetCWMemoryDlg dialog;
    dialog.SetText(QString(60, u'a'));
    EXPECT_EQ(dialog.Text(), QString(50, u'A'));
    EXPECT_EQ(dialog.size(), QSize(458, 36));
    EXPECT_TRUE(dialog.OKButton->isDefault());

    // The box has to be visible first, so that its closing can show that Escape had an effect; a
    // fresh QDialog already has Rejected as its result.
    dialog.show();
    KeyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}
