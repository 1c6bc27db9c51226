// The engine's own setters on both roads (connected: the command goes out
// and the state waits for the radio; offline: stored and announced at once)
// and the exact wire text of its commands.
#include "tests/core/FTCATInterfaceTestFixture.h"

#include <functional>
#include <string>

using namespace cattest;

namespace {

using M = TTransceiver;
using E = TFTCATInterface;

QString N(int v) { return QString::number(v); }
// Enums and flags are compared as their numbers, so a row can join several properties into one
// text: "301" is FunctionRX 3, RXAOn 0 and RXBOn 1.
template <typename T>
QString O(T v)
{
    return QString::number(static_cast<int>(v));
}

// One row feeds all three SetterRoadsTest tests: the same call is made by the operator while
// connected, by the operator while offline, and as a report from the radio.
struct SetterCase {
    const char* Name;
    M Model;
    std::function<void(E&)> Call;
    // Compared as a whole, so an empty list demands silence: the FT-950 sends nothing for
    // sdfBandVFOB, although the value is still stored offline.
    QStringList SentWhenConnected;
    std::function<QString(E&)> Property;
    const char* StoredWhenOffline;
    // These must come in this order, but other events may stand between them.
    QStringList EventsWhenOffline;
    // Follow-up requests that go out even offline, such as SH0; and NA0; after a new mode on VFO
    // A. Rows that leave this out expect nothing to be sent.
    QStringList SentWhenOffline = {};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SetterCase. Failures then show the row's name in place of raw bytes.
void PrintTo(const SetterCase& c, std::ostream* os) { *os << c.Name; }

// As a static inside the function the list is built on the first call, so it is ready whenever the
// suite below asks for it, and the returned reference stays valid for the whole run.
const std::vector<SetterCase>& SetterCases()
{
    // Some rows traced: ant3 is stored as 2 but sent as 3. SetFrequencyA(70000000) is cut to
    // 60000000, which belongs to no band, so OnBand reports bdAll. SetTXSet(9) becomes 3, which
    // does not count as transmitting, unlike 2. The "1136" of ModeA is mode 11, mode type 3 and
    // mode key 6; the wire carries the mode one higher and as a hexadecimal digit, C. The "51" of
    // ModeB_FT2000 is mode 5 with the mode type still 1, since VFO B's mode leaves it alone here.
    static const std::vector<SetterCase> cases{
        {"AntennaA", M::FT2000, [](E& e) { e.SetAntennaA(TAntenna::ant3); }, {"AN03;"},
         [](E& e) { return O(e.AntennaA()); }, "2", {Ev("OnAntenna", 0, TAntenna::ant3)}},
        {"AntennaB", M::FT2000, [](E& e) { e.SetAntennaB(TAntenna::ant2); }, {"AN12;"},
         [](E& e) { return O(e.AntennaB()); }, "1", {Ev("OnAntenna", 1, TAntenna::ant2)}},
        {"AntennaRX", M::FT2000, [](E& e) { e.SetAntennaRX(true); }, {"AN05;"}, [](E& e) { return O(e.AntennaRX()); },
         "1", {Ev("OnAntennaRX", true)}},
        {"AntennaTuner", M::FT2000, [](E& e) { e.SetAntennaTuner(TAntennaTuner::atOn); }, {"AC001;"},
         [](E& e) { return O(e.AntennaTuner()); }, "1", {Ev("OnAntennaTuner", TAntennaTuner::atOn)}},
        {"BreakIn", M::FT2000, [](E& e) { e.SetBreakIn(true); }, {"BI1;"}, [](E& e) { return O(e.BreakIn()); }, "1",
         {Ev("OnBreakIn", true)}},
        {"ClarifierRX", M::FT2000, [](E& e) { e.SetClarifierRX(true); }, {"RT1;"},
         [](E& e) { return O(e.ClarifierRX()); }, "1", {Ev("OnClarifierRX", true)}},
        {"ClarifierTX", M::FT2000, [](E& e) { e.SetClarifierTX(true); }, {"XT1;"},
         [](E& e) { return O(e.ClarifierTX()); }, "1", {Ev("OnClarifierTX", true)}},
        {"CWSpot", M::FT2000, [](E& e) { e.SetCWSpot(true); }, {"CS1;"}, [](E& e) { return O(e.CWSpot()); }, "1",
         {Ev("OnCWSpot", true)}},
        {"Display", M::FT2000, [](E& e) { e.SetDisplay(TDisplay::dpRotator); }, {"DP5;"},
         [](E& e) { return O(e.Display()); }, "5", {Ev("OnDisplay", TDisplay::dpRotator)}},
        {"FastStepA", M::FT2000, [](E& e) { e.SetFastStepA(true); }, {"FS1;"}, [](E& e) { return O(e.FastStepA()); },
         "1", {Ev("OnFastStepA", true)}},
        {"FastStepB_FT2000", M::FT2000, [](E& e) { e.SetFastStepB(true); }, {"FS2;"},
         [](E& e) { return O(e.FastStepB()); }, "1", {Ev("OnFastStepB", true)}},
        {"FastStepB_FT950", M::FT950, [](E& e) { e.SetFastStepB(true); }, {"FS2;"},
         [](E& e) { return O(e.FastStepB()); }, "1", {Ev("OnFastStepB", true)}},
        {"FastStepB_FTDX5000", M::FTDX5000, [](E& e) { e.SetFastStepB(true); }, {"FS6;"},
         [](E& e) { return O(e.FastStepB()); }, "1", {Ev("OnFastStepB", true)}},
        {"LockA", M::FT2000, [](E& e) { e.SetLockA(true); }, {"LK1;"}, [](E& e) { return O(e.LockA()); }, "1",
         {Ev("OnLockA", true)}},
        {"LockB_FT2000D", M::FT2000D, [](E& e) { e.SetLockB(true); }, {"LK2;"}, [](E& e) { return O(e.LockB()); },
         "1", {Ev("OnLockB", true)}},
        {"LockB_FTDX5000", M::FTDX5000, [](E& e) { e.SetLockB(true); }, {"LK6;"}, [](E& e) { return O(e.LockB()); },
         "1", {Ev("OnLockB", true)}},
        {"MOX", M::FT2000, [](E& e) { e.SetMOX(true); }, {"MX1;"}, [](E& e) { return O(e.MOX()); }, "1",
         {Ev("OnMOX", true), Ev("OnMOXChange", true)}},
        {"PLLUnlockStatus", M::FT2000, [](E& e) { e.SetPLLUnlockStatus(true); }, {"UL1;"},
         [](E& e) { return O(e.PLLUnlockStatus()); }, "1", {Ev("OnPLLUnlockStatus", true)}},
        {"TXWatch", M::FT2000, [](E& e) { e.SetTXWatch(true); }, {"TS1;"}, [](E& e) { return O(e.TXWatch()); }, "1",
         {Ev("OnTXWatch", true)}},
        {"FrequencyClamped", M::FT2000, [](E& e) { e.SetFrequencyA(70000000); }, {"FA60000000;"},
         [](E& e) { return N(e.FrequencyA()); }, "60000000",
         {Ev("OnFrequency", 0, 60000000), Ev("OnTuningFrequency", 0, 60000000), Ev("OnBand", 0, TBand::bdAll),
          Ev("OnIPCInformation", TIPCInformation::ipcFrequencyA)}},
        {"FrequencyLowClamp", M::FT2000, [](E& e) { e.SetFrequencyB(100); }, {"FB00030000;"},
         [](E& e) { return N(e.FrequencyB()); }, "30000", {Ev("OnFrequency", 1, 30000), Ev("OnBand", 1, TBand::bdAll)}},
        {"TXSet", M::FT2000, [](E& e) { e.SetTXSet(2); }, {"TX2;"}, [](E& e) { return N(e.TXSet()) + O(e.Transmitting()); },
         "21",
         {Ev("OnTransmitting", true), Ev("OnTXSet", 2), Ev("OnIPCInformation", TIPCInformation::ipcTX)}},
        {"TXSetClamped", M::FT2000, [](E& e) { e.SetTXSet(9); }, {"TX3;"}, [](E& e) { return N(e.TXSet()); }, "3",
         {Ev("OnTransmitting", false), Ev("OnTXSet", 3)}},
        {"FunctionRX", M::FT2000, [](E& e) { e.SetFunctionRX(TFunctionRX::frxAMute_BRX); }, {"FR3;"},
         [](E& e) { return O(e.FunctionRX()) + O(e.RXAOn()) + O(e.RXBOn()); }, "301",
         {Ev("OnSubReceiver", true), Ev("OnFunctionRX", TFunctionRX::frxAMute_BRX)}},
        {"FunctionTX", M::FT2000, [](E& e) { e.SetFunctionTX(TVFO::vfoB); }, {"FT3;"},
         [](E& e) { return O(e.FunctionTX()) + O(e.Split()); }, "11",
         {Ev("OnFunctionTX", TVFO::vfoB), Ev("OnIPCInformation", TIPCInformation::ipcSplit)}},
        {"Identification", M::FT2000, [](E& e) { e.SetIdentification("0310"); }, {"ID;"},
         [](E& e) { return e.Identification() + "/" + O(e.Transceiver()); }, "0310/2",
         {Ev("OnIdentification", "0310"), Ev("OnTransceiver", TTransceiver::FT950)}},
        {"MeterSwitch", M::FT2000, [](E& e) { e.SetMeterSwitch(TMeterSwitch::mtVDD); }, {"MS5;"},
         [](E& e) { return O(e.MeterSwitch()); }, "5", {Ev("OnMeterSwitch", TMeterSwitch::mtVDD)}},
        {"ModeA", M::FT2000, [](E& e) { e.SetModeA(TMode::mdPKT_U); }, {"MD0C;"},
         [](E& e) { return O(e.ModeA()) + O(e.ModeType()) + O(e.ModeKey()); }, "1136",
         {Ev("OnModeChange", TModeType::mtDigital), Ev("OnModeA", TMode::mdPKT_U), "OnFilterChange(0,*",
          Ev("OnIPCInformation", TIPCInformation::ipcModeA)},
         {"SH0;", "NA0;"}},
        {"ModeB_FT2000", M::FT2000, [](E& e) { e.SetModeB(TMode::mdFSK); }, {"MD16;"},
         [](E& e) { return O(e.ModeB()) + O(e.ModeType()); }, "51",
         {Ev("OnModeB", TMode::mdFSK), "OnFilterChange(1,*", Ev("OnIPCInformation", TIPCInformation::ipcModeB)}},
        {"ModeB_FTDX5000", M::FTDX5000, [](E& e) { e.SetModeB(TMode::mdAM); }, {"MD15;"},
         [](E& e) { return O(e.ModeB()); }, "4", {Ev("OnModeB", TMode::mdAM)}, {"SH1;", "NA1;"}},
        {"RadioStatus", M::FT2000, [](E& e) { e.SetRadioStatus(TRadioStatus::rsMenuMode); }, {"RS;"},
         [](E& e) { return O(e.RadioStatus()); }, "1", {Ev("OnRadioStatus", TRadioStatus::rsMenuMode)}},
        {"RepeaterShiftA", M::FT2000, [](E& e) { e.SetRepeaterShiftA(TRepeaterShift::rsPlusShift); }, {"OS01;"},
         [](E& e) { return O(e.RepeaterShiftA()); }, "1", {Ev("OnRepeaterShiftA", TRepeaterShift::rsPlusShift)}},
        {"RepeaterShiftB", M::FT2000, [](E& e) { e.SetRepeaterShiftB(TRepeaterShift::rsMinusShift); }, {"OS12;"},
         [](E& e) { return O(e.RepeaterShiftB()); }, "2", {Ev("OnRepeaterShiftB", TRepeaterShift::rsMinusShift)}},
        {"SubDial_FT2000", M::FT2000, [](E& e) { e.SetSubDialFunction(TSubDialFunction::sdfMHzVFOB); }, {"SF5;"},
         [](E& e) { return O(e.SubDialFunction()); }, "5",
         {Ev("OnSubDialFunction", TSubDialFunction::sdfMHzVFOB)}},
        {"SubDial_FT950", M::FT950, [](E& e) { e.SetSubDialFunction(TSubDialFunction::sdfGRP); }, {"SF2;"},
         [](E& e) { return O(e.SubDialFunction()); }, "2", {Ev("OnSubDialFunction", TSubDialFunction::sdfGRP)}},
        {"SubDial_FT950NoVFOB", M::FT950, [](E& e) { e.SetSubDialFunction(TSubDialFunction::sdfBandVFOB); }, {},
         [](E& e) { return O(e.SubDialFunction()); }, "4",
         {Ev("OnSubDialFunction", TSubDialFunction::sdfBandVFOB)}},
        {"SubDial_FTDX5000", M::FTDX5000, [](E& e) { e.SetSubDialFunction(TSubDialFunction::sdfDIAL); }, {"SF07;"},
         [](E& e) { return O(e.SubDialFunction()); }, "10", {Ev("OnSubDialFunction", TSubDialFunction::sdfDIAL)}},
        {"SubDial_FTDX5000Band", M::FTDX5000, [](E& e) { e.SetSubDialFunction(TSubDialFunction::sdfBand); }, {"SF00;"},
         [](E& e) { return O(e.SubDialFunction()); }, "9", {Ev("OnSubDialFunction", TSubDialFunction::sdfBand)}},
        {"SubDial_FTDX5000NoVFOA", M::FTDX5000, [](E& e) { e.SetSubDialFunction(TSubDialFunction::sdfMHzVFOA); }, {},
         [](E& e) { return O(e.SubDialFunction()); }, "1",
         {Ev("OnSubDialFunction", TSubDialFunction::sdfMHzVFOA)}},
        {"VFOSelect", M::FT2000, [](E& e) { e.SetVFOSelect(TVFO::vfoB); }, {"VS1;"},
         [](E& e) { return O(e.VFOSelect()); }, "1", {Ev("OnVFOSelect", TVFO::vfoB)}},
    };
    return cases;
}

class SetterRoadsTest : public EngineTest, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(SetterRoadsTest, ConnectedSendsAndLeavesTheState)
{
    const SetterCase& c = GetParam();
    SetModel(c.Model);
    // Read after SetModel, because the text of the Identification row contains the model.
    const QString before = c.Property(Engine);
    Connect();
    User([&] { c.Call(Engine); });
    EXPECT_EQ(Rec.Sent, c.SentWhenConnected);
    // The command is only a request. The property changes when the radio's report comes back
    // through the decoder; until then neither the value nor the listeners are touched.
    EXPECT_EQ(c.Property(Engine), before);
    EXPECT_TRUE(Rec.Events.isEmpty()) << Rec.Events.join(' ').toStdString();
}

TEST_P(SetterRoadsTest, OfflineStoresAndAnnounces)
{
    const SetterCase& c = GetParam();
    SetModel(c.Model);
    // Offline no report will follow, so the setter has to store and announce by itself.
    GoOffline();
    User([&] { c.Call(Engine); });
    EXPECT_EQ(c.Property(Engine), QString::fromLatin1(c.StoredWhenOffline));
    EXPECT_TRUE(Rec.HasInOrder(c.EventsWhenOffline)) << "got " << Rec.Events.join(' ').toStdString();
    EXPECT_EQ(Rec.Sent, c.SentWhenOffline);
}

TEST_P(SetterRoadsTest, ARadioReportStoresLikeOffline)
{
    const SetterCase& c = GetParam();
    SetModel(c.Model);
    Connect();
    // Marks the next call as coming from the radio. Although the engine is connected, the setter
    // now stores and announces the value; sending it would ask the radio for what it has just
    // reported. The commands sent are not compared on this road.
    Engine.PrepareRX();
    c.Call(Engine);
    EXPECT_EQ(c.Property(Engine), QString::fromLatin1(c.StoredWhenOffline));
    EXPECT_TRUE(Rec.HasInOrder(c.EventsWhenOffline)) << "got " << Rec.Events.join(' ').toStdString();
}

// The row's name becomes part of the test name, so each must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(EngineSetters, SetterRoadsTest, ::testing::ValuesIn(SetterCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

class FTCATInterfaceSettersTest : public EngineTest {};

TEST_F(FTCATInterfaceSettersTest, PowerSwitchIsSentWhileTheRadioIsNotConnected)
{
    GoOffline();
    // The setters in the table store their value when offline. This one sends, since a radio that
    // is switched off cannot be connected yet, and the property stays false.
    User([&] { Engine.SetPowerSwitch(true); });
    EXPECT_EQ(Rec.Sent, QStringList{"PS1;"});
    EXPECT_FALSE(Engine.PowerSwitch());

    // Even a report is not taken while nothing answers.
    Rec.Clear();
    Engine.PrepareRX();
    Engine.SetPowerSwitch(true);
    EXPECT_EQ(Rec.Sent, QStringList{"PS1;"});
}

TEST_F(FTCATInterfaceSettersTest, SwitchingTheRadioOffTakesItOffline)
{
    Connect();
    // The radio first reports itself on; clearing the recorder then leaves only what switching off
    // causes.
    Answer("PS1;");
    Rec.Clear();
    User([&] { Engine.SetPowerSwitch(false); });
    EXPECT_EQ(Rec.Sent, QStringList{"PS0;"});
    // The engine does not wait for an answer to PS0;. It goes offline and drops CAT within the
    // same call.
    EXPECT_EQ(Engine.ComState(), TComState::csOffline);
    EXPECT_FALSE(Engine.CAT());
    EXPECT_TRUE(Rec.HasInOrder({Ev("OnComState", TComState::csOffline), Ev("OnCAT", false)}));
}

TEST_F(FTCATInterfaceSettersTest, StartingTheTunerShowsItOnAtOnce)
{
    Connect();
    User([&] { Engine.SetAntennaTuner(TAntennaTuner::atStart); });
    EXPECT_EQ(Rec.Sent, QStringList{"AC002;"});
    // Unlike the values in the table, this one changes before the radio answers. atStart is an
    // order and not a lasting state: AC002; goes out, while the property and its single event say
    // atOn.
    EXPECT_EQ(Engine.AntennaTuner(), TAntennaTuner::atOn);
    EXPECT_EQ(Rec.Events, QStringList{Ev("OnAntennaTuner", TAntennaTuner::atOn)});
}

TEST_F(FTCATInterfaceSettersTest, SubReceiverIsAnnouncedOnEveryReportExceptOnTheFT950)
{
    Connect();
    Answer("FR2;");
    Answer("FR2;");
    // OnSubReceiver is raised for both equal reports, OnFunctionRX only for the first, which
    // changes the value.
    EXPECT_EQ(Rec.Count(Ev("OnSubReceiver", true)), 2);
    EXPECT_EQ(Rec.Count(Ev("OnFunctionRX", TFunctionRX::frxARX_BRX)), 1);
    Answer("FR4;");
    EXPECT_EQ(Rec.Count(Ev("OnSubReceiver", false)), 1);
    // SetModel also empties the recorder; otherwise the three earlier OnSubReceiver events would
    // still match the filter below.
    SetModel(TTransceiver::FT950);
    Answer("FR0;");
    EXPECT_TRUE(Rec.Events.filter("OnSubReceiver").isEmpty());
}

TEST_F(FTCATInterfaceSettersTest, RadioLeavingItsMenuStartsAFullPoll)
{
    Connect();
    // While the radio is in its menu the request timer stays off. The return with RS0; is what
    // starts it.
    Answer("RS1;");
    EXPECT_FALSE(Engine.RequestTimer().Enabled());
    Answer("RS0;");
    EXPECT_TRUE(Engine.RequestTimer().Enabled());
}

TEST_F(FTCATInterfaceSettersTest, RadioOnlyValuesIgnoreUserRequests)
{
    Connect();
    // These setters take their values from reports only. An operator's call is neither sent nor
    // stored nor announced, even while connected.
    User([&] { Engine.SetClarifierOffset(100); });
    User([&] { Engine.SetMeter(50); });
    User([&] { Engine.SetVFOMemoryMode(TVFOMemoryMode::vmMemoryMode); });
    EXPECT_EQ(Engine.ClarifierOffset(), 0);
    EXPECT_EQ(Engine.Meter(), 0);
    EXPECT_EQ(Engine.VFOMemoryMode(), TVFOMemoryMode::vmVFOMode);
    EXPECT_TRUE(Rec.Sent.isEmpty());
    EXPECT_TRUE(Rec.Events.isEmpty());

    // A repeated meter reading is announced again.
    Answer("RM3050;");
    Answer("RM3050;");
    EXPECT_EQ(Rec.Count(Ev("OnMeter", 50)), 2);
}

TEST_F(FTCATInterfaceSettersTest, DerivedSettersAnnounceOnlyChanges)
{
    // Each call is made twice with the same arguments, and three events for six calls show that
    // the repeat is dropped. The whole list is compared, so an extra event fails too.
    Engine.SetBusy(true, false);
    Engine.SetBusy(true, false);
    Engine.SetBargraph("123");
    Engine.SetBargraph("123");
    Engine.SetBand(1, TBand::bd20);
    Engine.SetBand(1, TBand::bd20);
    EXPECT_EQ(Rec.Events, (QStringList{Ev("OnBusy", true, false), Ev("OnBargraph", "123"), Ev("OnBand", 1, TBand::bd20)}));
}

TEST_F(FTCATInterfaceSettersTest, DigitalMeter)
{
    Engine.SetDigitalMeter(false);
    EXPECT_FALSE(Engine.DigitalMeter());
    Engine.SetDigitalMeter(true);
    SetModel(TTransceiver::FT950);
    // The FT-950 does not let the digital meter be turned off: a request for false leaves it true.
    Engine.SetDigitalMeter(false);
    EXPECT_TRUE(Engine.DigitalMeter());
    // SetModel has emptied the recorder, so both events come from the refused request. They
    // announce the value that holds, true, and not the one asked for.
    EXPECT_EQ(Rec.Events, (QStringList{Ev("OnDigitalMeter", true), Ev("OnDigitalMeterChange", true)}));
}

TEST_F(FTCATInterfaceSettersTest, ClarifierRangeIsClampedAndClearsTheClarifier)
{
    // 9999 is the range the engine already has, so there is neither an event nor a command.
    Engine.SetClarifierRange(9999);
    EXPECT_TRUE(Rec.Sent.isEmpty());
    // 20 is raised to the lower limit of 50. The changed range also clears the clarifier, hence
    // the RC; below.
    Engine.SetClarifierRange(20);
    EXPECT_EQ(Engine.ClarifierRange(), 50);
    EXPECT_EQ(Rec.Events, QStringList{Ev("OnClarifierRange", 50)});
    EXPECT_EQ(Rec.Sent, QStringList{"RC;"});
}

TEST_F(FTCATInterfaceSettersTest, ModelFromTheSettingsText)
{
    struct Case {
        const char* Text;
        TTransceiver Model;
        int Watts;
        const char* Caption;
    };
    // The text must match a settings name exactly. "FT-950" is written like the caption and not
    // like the name FT950, so it is unknown and falls back to the FT-2000. The maximum power
    // follows the model: 200 W for the FTDX5000 and FT-2000D, 100 W for the other two.
    for (const Case& c : {Case{"FTDX5000", M::FTDX5000, 200, "FT DX 5000"}, Case{"FT950", M::FT950, 100, "FT-950"},
                          Case{"FT2000D", M::FT2000D, 200, "FT-2000D"}, Case{"FT-950", M::FT2000, 100, "FT-2000"},
                          Case{"", M::FT2000, 100, "FT-2000"}}) {
        Engine.SetTransceiverAsString(c.Text);
        EXPECT_EQ(Engine.Transceiver(), c.Model) << c.Text;
        EXPECT_EQ(Engine.TX().MaximumPowerWatt(), c.Watts) << c.Text;
        EXPECT_EQ(Engine.GetTransceiverCaption(), c.Caption) << c.Text;
    }
    EXPECT_EQ(Rec.Events.size(), 5); // OnTransceiver every time, changed or not
}

TEST_F(FTCATInterfaceSettersTest, BandsTextTellsWhetherATransverterIsFitted)
{
    // Thirteen ones reach as far as the transverter, three do not and turn it off again. The
    // setter raises no event, so a caller has to read the property.
    Engine.SetMyBands("1111111111111");
    EXPECT_TRUE(Engine.TransverterEnabled());
    Engine.SetMyBands("111");
    EXPECT_FALSE(Engine.TransverterEnabled());
    EXPECT_TRUE(Rec.Events.isEmpty());
}

TEST_F(FTCATInterfaceSettersTest, TransverterSettings)
{
    Engine.SetTransverterIsOn(true);
    Engine.SetTransverterIsOn(true);
    Engine.SetTransverterOffset(116);
    Engine.SetTransverterOffset(116);
    EXPECT_EQ(Rec.Events, (QStringList{Ev("OnTransverterIsOn", true), Ev("OnTransverterOffset", 116)}));
}

TEST_F(FTCATInterfaceSettersTest, AutoInformationRequestsAlwaysAskForItOn)
{
    Connect();
    // Even a request for false sends AI1;. Neither call touches the property, which changes only
    // with the radio's own report.
    User([&] { Engine.SetAutoInformation(false); });
    User([&] { Engine.SetAutoInformation(true); });
    EXPECT_EQ(Rec.Sent, (QStringList{"AI1;", "AI1;"}));
    EXPECT_FALSE(Engine.AutoInformation());
}

TEST_F(FTCATInterfaceSettersTest, ClarifierSteps)
{
    Connect();
    // The sign picks the command and the amount follows in four digits: -10 becomes RD0010;. 25000
    // is cut to 9999 and sent as RU9999;, and 0 has a command of its own.
    User([&] { Engine.SetClarifier(-10); });
    User([&] { Engine.SetClarifier(25000); });
    User([&] { Engine.SetClarifier(0); });
    EXPECT_EQ(Rec.Sent, (QStringList{"RD0010;", "RU9999;", "RC;"}));
    GoOffline();
    // Offline the same limit applies to the stored value.
    User([&] { Engine.SetClarifier(-20000); });
    EXPECT_EQ(Engine.ClarifierOffset(), -9999);
    EXPECT_TRUE(Rec.Sent.isEmpty());
}

TEST_F(FTCATInterfaceSettersTest, AntennaStepsOnTheSelectedVFO)
{
    Connect();
    // This selects VFO B, so both steps go out with the prefix AN1 and not AN0.
    Answer("VS1;");
    Rec.Clear();
    Engine.AntennaUp();
    Engine.AntennaDown();
    EXPECT_EQ(Rec.Sent, (QStringList{"AN14;", "AN12;"}));
    GoOffline();
    // Offline each step is stored at once, so the second one starts from the result of the first.
    Engine.AntennaUp();
    Engine.AntennaUp();
    EXPECT_EQ(Engine.AntennaB(), TAntenna::ant3);
}

// A row for commands that are checked by their wire text alone, on a connected engine. Unlike
// SetterCase it has no property or events to compare.
struct CommandCase {
    const char* Name;
    M Model;
    std::function<void(E&)> Call;
    // One entry is one text handed to the radio. "CH0;IF;OI;" goes out in one piece, while copying
    // VFO B to A on the FT-950 takes two entries.
    QStringList Sent;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.Name; }

class CommandTextTest : public EngineTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTextTest, SendsItsWireText)
{
    const CommandCase& c = GetParam();
    SetModel(c.Model);
    Connect();
    User([&] { c.Call(Engine); });
    EXPECT_EQ(Rec.Sent, c.Sent);
}

// BS numbers the bands from 00 for bd160 to 10 for bd6, with 11 for bdAll; bd2 sends nothing.
// Function keys are limited to 1 to 7, so 9 becomes FK7; and 0 becomes FK1;. The memory channel
// and QMB commands carry IF; or OI; or both, which asks the radio for the changed records. The
// FT-950 copies B to A in two steps: from A=1 and B=2, SV; gives A=2 and B=1, then AB; gives A=2
// and B=2, the result of BA; on the FTDX5000.
INSTANTIATE_TEST_SUITE_P(
    EngineCommands, CommandTextTest,
    ::testing::Values(
        CommandCase{"BandDown", M::FT2000, [](E& e) { e.BandDown(0); }, {"BD0;"}},
        CommandCase{"BandUpSub", M::FT2000, [](E& e) { e.BandUp(1); }, {"BU1;"}},
        CommandCase{"BandSelect160", M::FT2000, [](E& e) { e.BandSelect(TBand::bd160); }, {"BS00;"}},
        CommandCase{"BandSelect6", M::FT2000, [](E& e) { e.BandSelect(TBand::bd6); }, {"BS10;"}},
        CommandCase{"BandSelectAll", M::FT2000, [](E& e) { e.BandSelect(TBand::bdAll); }, {"BS11;"}},
        CommandCase{"BandSelect2m", M::FT2000, [](E& e) { e.BandSelect(TBand::bd2); }, {}},
        CommandCase{"ClarifierClear", M::FT2000, [](E& e) { e.ClarifierClear(); }, {"RC;"}},
        CommandCase{"Down", M::FT2000, [](E& e) { e.Down(); }, {"DN;"}},
        CommandCase{"Up", M::FT2000, [](E& e) { e.Up(); }, {"UP;"}},
        CommandCase{"FrequencyAToB", M::FT2000,
                    [](E& e) {
                        // VFO A gets its frequency as a report, so this part sends nothing.
                        // PrepareTX then returns to operator mode; without it the copy to VFO B
                        // would be stored like another report and FB14250000; would not go out.
                        e.PrepareRX();
                        e.SetFrequencyA(14250000);
                        e.PrepareTX();
                        e.FrequencyAToB();
                    },
                    {"FB14250000;"}},
        CommandCase{"KeyerMemory", M::FT2000, [](E& e) { e.KeyerMemory("1"); }, {"KY1;"}},
        CommandCase{"PlaybackMemory", M::FT2000, [](E& e) { e.PlaybackMemory("3"); }, {"PB03;"}},
        CommandCase{"MemoryChannelUp", M::FT2000, [](E& e) { e.MemoryChannelUp(); }, {"CH0;IF;OI;"}},
        CommandCase{"MemoryChannelDown", M::FT2000, [](E& e) { e.MemoryChannelDown(); }, {"CH1;IF;OI;"}},
        CommandCase{"MemoryChannelToVFOA", M::FT2000, [](E& e) { e.MemoryChannelToVFOA(); }, {"MA;OI;"}},
        CommandCase{"VFOAToMemoryChannel", M::FT2000, [](E& e) { e.VFOAToMemoryChannel(); }, {"AM;IF;OI;"}},
        CommandCase{"VMKeyFunction", M::FT2000, [](E& e) { e.VMKeyFunction(); }, {"VM;IF;OI;"}},
        CommandCase{"QMBStore", M::FT2000, [](E& e) { e.QMBStore(); }, {"QI;IF;OI;"}},
        CommandCase{"QMBRecall", M::FT2000, [](E& e) { e.QMBRecall(); }, {"QR;IF;OI;"}},
        CommandCase{"QuickSplit", M::FT2000, [](E& e) { e.QuickSplit(); }, {"QS;"}},
        CommandCase{"SwapVFOs", M::FT2000, [](E& e) { e.SwapVFOs(); }, {"SV;"}},
        CommandCase{"VFOAToB", M::FT2000, [](E& e) { e.VFOAToB(); }, {"AB;"}},
        CommandCase{"VFOBToA_FT950", M::FT950, [](E& e) { e.VFOBToA(); }, {"SV;", "AB;"}},
        CommandCase{"VFOBToA_FTDX5000", M::FTDX5000, [](E& e) { e.VFOBToA(); }, {"BA;"}},
        CommandCase{"EnterKey", M::FT950, [](E& e) { e.SetEnterKey(); }, {"EK;"}},
        CommandCase{"EnterKeyFTDX5000", M::FTDX5000, [](E& e) { e.SetEnterKey(); }, {}},
        CommandCase{"FunctionKeyClamped", M::FT2000, [](E& e) { e.SetFunctionKey(9); }, {"FK7;"}},
        CommandCase{"FunctionKeyLow", M::FT2000, [](E& e) { e.SetFunctionKey(0); }, {"FK1;"}},
        CommandCase{"FunctionKeyFTDX5000", M::FTDX5000, [](E& e) { e.SetFunctionKey(3); }, {}},
        CommandCase{"ModeKey", M::FT2000, [](E& e) { e.SetModeKey(TModeKey::mkPKT); }, {"MK6;"}},
        CommandCase{"PowerSwitchRequest", M::FT2000, [](E& e) { e.PowerSwitchRequest(); }, {"PS;"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FTCATInterfaceSettersTest, BandSelectIsAnnouncedEvenWhenNothingIsSent)
{
    // bd2 sends no BS command, yet the event is raised. A listener cannot take OnBandSelect as
    // proof that something went to the radio.
    Engine.BandSelect(TBand::bd2);
    EXPECT_EQ(Rec.Events, QStringList{Ev("OnBandSelect")});
}

} // namespace
