/*
 * Checks how the transmitter state object reacts when the same setter is called in different
 * situations. A test builds a Rig, optionally picks a model and connects, binds the event log,
 * then calls a setter through Request or Report. That choice sets the engine flag telling the
 * setter whether a value comes from the operator or the radio. Results are read back from three
 * places: command text in Sent, raised events in Events, and the object's getters. Tables of rows
 * drive the broad checks, with a new Rig for each row so that no stored value or flag leaks into
 * the next.
 */
#include "tests/core/StateTestSupport.h"

#include <vector>

namespace {

using statetest::Ev;
using statetest::Rig;
// One suite per state object, on the shared fixture.
using TransmitterState = statetest::StateTest;

// Binding assigns the handler, so calling this again on the same rig replaces the log entries'
// source and does not log an event twice. The handlers hold a pointer to the rig, which must
// therefore stay alive and in place while its engine can raise events.
void RecordTransmitterEvents(Rig& rig)
{
    TFTCATInterface& e = rig.Engine;
    rig.Record(e.OnClassA, "OnClassA");
    rig.Record(e.OnCWBreakInDelay, "OnCWBreakInDelay");
    rig.Record(e.OnIPCInformation, "OnIPCInformation");
    rig.Record(e.OnMicGain, "OnMicGain");
    rig.Record(e.OnMonitor, "OnMonitor");
    rig.Record(e.OnMonitorLevel, "OnMonitorLevel");
    rig.Record(e.OnPowerControl, "OnPowerControl");
    rig.Record(e.OnPowerControlWatt, "OnPowerControlWatt");
    rig.Record(e.OnProcessor, "OnProcessor");
    rig.Record(e.OnProcessorLevel, "OnProcessorLevel");
    rig.Record(e.OnVox, "OnVox");
    rig.Record(e.OnVoxChange, "OnVoxChange");
    rig.Record(e.OnVoxDelay, "OnVoxDelay");
    rig.Record(e.OnVoxGain, "OnVoxGain");
}

// Gives getter results the same text form as logged event arguments, so a uint8_t reads as a
// number and a bool as true or false, and one QString field can hold the expectation for any
// setter.
template <typename T>
QString V(T value) { return statetest::Arg(value); }

// The enum argument is logged as its integer value, because Arg casts enums before formatting
// them.
const QString kPowerLevel = Ev("OnIPCInformation", TIPCInformation::ipcPowerLevel);

// One row serves the connected, offline and repeated-report tests. The value that set writes must
// differ from what a new engine holds, since a request for the held value sends nothing and raises
// nothing.
struct SetterCase {
    const char* name;
    std::function<void(TTX&)> set;
    QString wire;
    QStringList connectedEvents; // raised although only a command goes out
    // Compared as a whole list, so the order of the events counts as well as their content. An
    // offline request and a first report must both produce exactly this list.
    QStringList storedEvents;
    // Returns text so that a row can join several getters; PowerControl reads as setting/watts,
    // for example 50/8.
    std::function<QString(const TTX&)> read;
    // What a new engine holds, and still holds after a connected request, because sending does not
    // store.
    QString before;
    QString after;
};

const std::vector<SetterCase>& SetterCases()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // In the PowerControl row, 50 is stored as the setting and also yields 8 watts, hence its
    // three stored events; Vox likewise raises two events for one change.
    static const std::vector<SetterCase> cases = {
        {"ClassA", [](TTX& t) { t.SetClassA(true); }, "CA0001;", {}, {Ev("OnClassA", true)},
         [](const TTX& t) { return V(t.ClassA()); }, "false", "true"},
        {"CWBreakInDelay", [](TTX& t) { t.SetCWBreakInDelay(300); }, "SD0300;", {}, {Ev("OnCWBreakInDelay", 300)},
         [](const TTX& t) { return V(t.CWBreakInDelay()); }, "200", "300"},
        {"MicGain", [](TTX& t) { t.SetMicGain(50); }, "MG050;", {}, {Ev("OnMicGain", 50)},
         [](const TTX& t) { return V(t.MicGain()); }, "0", "50"},
        {"Monitor", [](TTX& t) { t.SetMonitor(true); }, "ML0001;", {}, {Ev("OnMonitor", true)},
         [](const TTX& t) { return V(t.Monitor()); }, "false", "true"},
        {"MonitorLevel", [](TTX& t) { t.SetMonitorLevel(100); }, "ML1100;", {}, {Ev("OnMonitorLevel", 100)},
         [](const TTX& t) { return V(t.MonitorLevel()); }, "1", "100"},
        {"PowerControl", [](TTX& t) { t.SetPowerControl(50); }, "PC050;", {kPowerLevel},
         {Ev("OnPowerControl", 50), Ev("OnPowerControlWatt", 8), kPowerLevel},
         [](const TTX& t) { return V(t.PowerControl()) + "/" + V(t.PowerControlWatt()); }, "5/5", "50/8"},
        {"ProcessorLevel", [](TTX& t) { t.SetProcessorLevel(40); }, "PL040;", {}, {Ev("OnProcessorLevel", 40)},
         [](const TTX& t) { return V(t.ProcessorLevel()); }, "0", "40"},
        {"Vox", [](TTX& t) { t.SetVox(true); }, "VX1;", {}, {Ev("OnVox", true), Ev("OnVoxChange", true)},
         [](const TTX& t) { return V(t.Vox()); }, "false", "true"},
        {"VoxDelay", [](TTX& t) { t.SetVoxDelay(400); }, "VD0400;", {}, {Ev("OnVoxDelay", 400)},
         [](const TTX& t) { return V(t.VoxDelay()); }, "200", "400"},
        {"VoxGain", [](TTX& t) { t.SetVoxGain(60); }, "VG060;", {}, {Ev("OnVoxGain", 60)},
         [](const TTX& t) { return V(t.VoxGain()); }, "0", "60"},
    };
    return cases;
}

// While connected, a request leaves the stored value alone until the radio reports it.
// PowerControl is the one row that raises an event here: the power level notice goes out even
// though nothing was stored.
TEST_F(TransmitterState, TransmitterRequestWhileConnectedOnlySends)
{
    for (const SetterCase& c : SetterCases()) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.Connect();
        RecordTransmitterEvents(rig);
        rig.Request([&] { c.set(rig.Engine.TX()); });
        EXPECT_EQ(rig.Sent, QStringList{c.wire});
        EXPECT_EQ(c.read(rig.Engine.TX()), c.before);
        EXPECT_EQ(rig.Events, c.connectedEvents);
    }
}

// Without Connect there is no radio to confirm a value, so the request must store it and raise the
// events itself, with no command text left in Sent.
TEST_F(TransmitterState, TransmitterRequestWhileOfflineStoresAndRaises)
{
    for (const SetterCase& c : SetterCases()) {
        SCOPED_TRACE(c.name);
        Rig rig;
        RecordTransmitterEvents(rig);
        rig.Request([&] { c.set(rig.Engine.TX()); });
        EXPECT_TRUE(rig.Sent.isEmpty()) << rig.Sent.join(' ').toStdString();
        EXPECT_EQ(c.read(rig.Engine.TX()), c.after);
        EXPECT_EQ(rig.Events, c.storedEvents);
    }
}

// The first report stores the value and raises its events; the second finds it unchanged and adds
// none.
TEST_F(TransmitterState, TransmitterRepeatedReportRaisesOnce)
{
    for (const SetterCase& c : SetterCases()) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.Connect();
        RecordTransmitterEvents(rig);
        rig.Report([&] { c.set(rig.Engine.TX()); });
        rig.Report([&] { c.set(rig.Engine.TX()); });
        // Even a connected request is dropped when it asks for the value already held, so Sent
        // stays empty.
        rig.Request([&] { c.set(rig.Engine.TX()); });
        EXPECT_TRUE(rig.Sent.isEmpty()) << rig.Sent.join(' ').toStdString();
        EXPECT_EQ(c.read(rig.Engine.TX()), c.after);
        EXPECT_EQ(rig.Events, c.storedEvents);
    }
}

// Setters differ in whether they reset the flag that PrepareRX raised. A caller making several
// calls after one PrepareRX would see later ones treated as requests once a clearing setter has
// run, which is why Report raises the flag anew each time.
TEST_F(TransmitterState, SomeTransmitterReportsClearTheReportFlag)
{
    const struct {
        const char* name;
        std::function<void(TTX&)> set;
        bool clears;
    } rows[] = {
        {"MicGain", [](TTX& t) { t.SetMicGain(9); }, true},
        {"VoxDelay", [](TTX& t) { t.SetVoxDelay(900); }, true},
        {"VoxGain", [](TTX& t) { t.SetVoxGain(9); }, true},
        {"ClassA", [](TTX& t) { t.SetClassA(true); }, false},
        {"Monitor", [](TTX& t) { t.SetMonitor(true); }, false},
        {"PowerControl", [](TTX& t) { t.SetPowerControl(9); }, false},
    };
    for (const auto& row : rows) {
        Rig rig;
        rig.Report([&] { row.set(rig.Engine.TX()); });
        // CmdRcvd still being true means the setter left the report flag standing.
        EXPECT_EQ(rig.Engine.CmdRcvd(), !row.clears) << row.name;
    }
}

TEST_F(TransmitterState, TransmitterRequestsAreClampedPerModel)
{
    using M = TTransceiver;
    // The rows probe just outside the limits. For the break-in delay, FT2000 accepts 0 to 5000,
    // FT950 30 to 3000 and FTDX5000 20 to 5000, so 29 on an FT950 goes out as SD0030. VoxGain -3
    // clamps to 0, the value a new engine holds, and is still sent, so clamping to a held value
    // does not silence a request.
    const struct {
        TTransceiver model;
        std::function<void(TTX&)> set;
        const char* wire;
    } rows[] = {
        {M::FT2000, [](TTX& t) { t.SetCWBreakInDelay(5001); }, "SD5000;"},
        {M::FT2000, [](TTX& t) { t.SetCWBreakInDelay(-1); }, "SD0000;"},
        {M::FT2000D, [](TTX& t) { t.SetCWBreakInDelay(0); }, "SD0000;"},
        {M::FT950, [](TTX& t) { t.SetCWBreakInDelay(29); }, "SD0030;"},
        {M::FT950, [](TTX& t) { t.SetCWBreakInDelay(3001); }, "SD3000;"},
        {M::FTDX5000, [](TTX& t) { t.SetCWBreakInDelay(19); }, "SD0020;"},
        {M::FTDX5000, [](TTX& t) { t.SetCWBreakInDelay(5001); }, "SD5000;"},
        {M::FT950, [](TTX& t) { t.SetVoxDelay(29); }, "VD0030;"},
        {M::FTDX5000, [](TTX& t) { t.SetVoxDelay(6000); }, "VD5000;"},
        {M::FT2000, [](TTX& t) { t.SetVoxDelay(0); }, "VD0000;"},
        {M::FT950, [](TTX& t) { t.SetPowerControl(3); }, "PC005;"},
        {M::FT950, [](TTX& t) { t.SetPowerControl(101); }, "PC100;"},
        {M::FT2000, [](TTX& t) { t.SetPowerControl(0); }, "PC000;"},
        {M::FTDX5000, [](TTX& t) { t.SetPowerControl(255); }, "PC255;"},
        {M::FT950, [](TTX& t) { t.SetProcessorLevel(101); }, "PL100;"},
        {M::FT2000, [](TTX& t) { t.SetProcessorLevel(101); }, "PL101;"},
        {M::FT950, [](TTX& t) { t.SetVoxGain(101); }, "VG100;"},
        {M::FT2000, [](TTX& t) { t.SetVoxGain(256); }, "VG255;"},
        {M::FT2000, [](TTX& t) { t.SetVoxGain(-3); }, "VG000;"},
        {M::FT2000, [](TTX& t) { t.SetMonitorLevel(0); }, "ML1001;"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.wire);
        Rig rig;
        // The model must be chosen before the request, since it selects the limits. UseModel also
        // clears the log, so anything the switch sends is not counted.
        rig.UseModel(row.model);
        rig.Connect();
        rig.Request([&] { row.set(rig.Engine.TX()); });
        EXPECT_EQ(rig.Sent, QStringList{row.wire});
    }
}

// Reports pass through the same limits as requests: on an FT950 a reported delay of 10 is stored
// as 30. The events must carry the clamped number, not the reported one.
TEST_F(TransmitterState, ReportedValuesAreStoredClamped)
{
    Rig rig;
    rig.UseModel(TTransceiver::FT950);
    TTX& tx = rig.Engine.TX();
    RecordTransmitterEvents(rig);
    rig.Report([&] { tx.SetCWBreakInDelay(10); });
    rig.Report([&] { tx.SetVoxGain(200); });
    rig.Report([&] { tx.SetPowerControl(150); });
    EXPECT_EQ(tx.CWBreakInDelay(), 30);
    EXPECT_EQ(tx.VoxGain(), 100);
    EXPECT_EQ(tx.PowerControl(), 100);
    EXPECT_EQ(tx.PowerControlWatt(), 100);
    EXPECT_EQ(rig.Events, (QStringList{Ev("OnCWBreakInDelay", 30), Ev("OnVoxGain", 100), Ev("OnPowerControl", 100),
                                       Ev("OnPowerControlWatt", 100), kPowerLevel}));
}

// ---- Watts ------------------------------------------------------------------------

TEST_F(TransmitterState, PowerSettingToWattsAtEveryModelsBoundaries)
{
    using M = TTransceiver;
    const int full = 3; // maximum-power menu: full power, no clamp
    // Rows sit on both sides of a step in the conversion, so a shifted threshold shows up: on an
    // FT2000, 74 gives 14 watts and 75 gives 16. On an FT950 the watts equal the setting after it
    // is clamped to 5 to 100.
    const struct {
        TTransceiver model;
        int menu;
        uint8_t power;
        uint8_t watts;
    } rows[] = {
        {M::FT2000, full, 0, 5},       {M::FT2000, full, 29, 5},     {M::FT2000, full, 30, 6},
        {M::FT2000, full, 32, 6},      {M::FT2000, full, 33, 7},     {M::FT2000, full, 74, 14},
        {M::FT2000, full, 75, 16},     {M::FT2000, full, 82, 16},    {M::FT2000, full, 83, 18},
        {M::FT2000, full, 141, 45},    {M::FT2000, full, 142, 50},   {M::FT2000, full, 229, 95},
        {M::FT2000, full, 230, 100},   {M::FT2000, full, 255, 100},
        {M::FT2000D, full, 0, 10},     {M::FT2000D, full, 30, 10},   {M::FT2000D, full, 31, 12},
        {M::FT2000D, full, 44, 14},    {M::FT2000D, full, 45, 18},   {M::FT2000D, full, 49, 18},
        {M::FT2000D, full, 50, 20},    {M::FT2000D, full, 143, 100}, {M::FT2000D, full, 144, 110},
        {M::FT2000D, full, 215, 190},  {M::FT2000D, full, 216, 200}, {M::FT2000D, full, 255, 200},
        {M::FTDX5000, full, 44, 14},   {M::FTDX5000, full, 45, 18},  {M::FTDX5000, full, 128, 95},
        {M::FTDX5000, full, 216, 200},
        {M::FT950, full, 6, 6},        {M::FT950, full, 100, 100},   {M::FT950, full, 3, 5},
        {M::FT950, full, 200, 100},
        // A lower maximum-power menu caps the watts.
        {M::FT2000, 1, 200, 20},       {M::FT2000, 1, 30, 6},        {M::FT2000, 0, 0, 5},
        {M::FT2000, 0, 255, 10},       {M::FT2000, 2, 255, 50},      {M::FT2000D, 0, 100, 20},
        {M::FT2000D, 2, 255, 100},     {M::FTDX5000, 1, 160, 50},    {M::FTDX5000, 0, 0, 10},
        // The FT-950's menu value does not touch the watts.
        {M::FT950, 0, 50, 50},
    };
    for (const auto& row : rows) {
        // The casts to int make the message print numbers; a uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(testing::Message() << "model " << int(row.model) << " menu " << row.menu << " power "
                                        << int(row.power));
        Rig rig;
        TTX& tx = rig.Engine.TX();
        rig.UseModel(row.model);
        // The menu has to be set before the power, because the watts are worked out when the power
        // is stored. With menu 1 on an FT2000 the cap is 20 watts, so power 200 gives 20 while
        // power 30 stays at 6.
        tx.SetMaximumPowerMenu(uint8_t(row.menu));
        rig.Report([&] { tx.SetPowerControl(row.power); });
        EXPECT_EQ(int(tx.PowerControlWatt()), int(row.watts));
    }
}

TEST_F(TransmitterState, WattsAreAnnouncedOnChangeAndThePowerLevelAlways)
{
    Rig rig;
    TTX& tx = rig.Engine.TX();
    RecordTransmitterEvents(rig);
    rig.Request([&] { tx.SetPowerControl(30); });
    // 30 and 31 both convert to 6 watts, so the second change raises no watt event but still
    // announces the power level.
    rig.Request([&] { tx.SetPowerControl(31); });
    EXPECT_EQ(rig.Events, (QStringList{Ev("OnPowerControl", 30), Ev("OnPowerControlWatt", 6), kPowerLevel,
                                       Ev("OnPowerControl", 31), kPowerLevel}));

    rig.Connect();
    RecordTransmitterEvents(rig);
    // Connected, so 200 is sent but not stored. The held setting stays 31, which is why the next
    // request for 31 counts as unchanged.
    rig.Request([&] { tx.SetPowerControl(200); });
    rig.Request([&] { tx.SetPowerControl(31); }); // the held value: nothing at all
    EXPECT_EQ(rig.Sent, QStringList{"PC200;"});
    EXPECT_EQ(rig.Events, QStringList{kPowerLevel});
    EXPECT_EQ(tx.PowerControlWatt(), 6);
}

TEST_F(TransmitterState, MaximumPowerMenuSetsTheWattsOfTheModel)
{
    using M = TTransceiver;
    const struct {
        TTransceiver model;
        // Indexed by the menu value, 0 to 3.
        uint8_t watts[4];
    } rows[] = {
        {M::FT2000, {10, 20, 50, 100}},
        {M::FT2000D, {20, 50, 100, 200}},
        {M::FTDX5000, {20, 50, 100, 200}},
    };
    for (const auto& row : rows) {
        Rig rig;
        TTX& tx = rig.Engine.TX();
        rig.UseModel(row.model);
        for (int menu : {0, 1, 2, 3}) {
            tx.SetMaximumPowerMenu(uint8_t(menu));
            EXPECT_EQ(tx.MaximumPowerMenu(), menu);
            EXPECT_EQ(tx.MaximumPowerWatt(), row.watts[menu]) << int(row.model) << " menu " << menu;
        }
    }
}

TEST_F(TransmitterState, MaximumPowerMenuIgnoresValuesAboveThreeAndStaysQuiet)
{
    Rig rig;
    TTX& tx = rig.Engine.TX();
    rig.UseModel(TTransceiver::FT2000);
    rig.Connect();
    RecordTransmitterEvents(rig);
    tx.SetMaximumPowerMenu(1);
    // Values above 3 are ignored rather than clamped: the menu stays at 1 and the maximum at 20
    // watts, instead of moving to 3 and 100.
    tx.SetMaximumPowerMenu(4);
    tx.SetMaximumPowerMenu(255);
    EXPECT_EQ(tx.MaximumPowerMenu(), 1);
    EXPECT_EQ(tx.MaximumPowerWatt(), 20);
    // The current watts wait for the next power setting.
    EXPECT_EQ(tx.PowerControlWatt(), 5);
    EXPECT_TRUE(rig.Sent.isEmpty());
    EXPECT_TRUE(rig.Events.isEmpty()) << rig.Events.join(' ').toStdString();

    Rig ft950;
    ft950.UseModel(TTransceiver::FT950);
    // Read before the menu is written, so the check is that an FT950 keeps whatever maximum it had
    // while the menu value itself is still stored.
    const uint8_t watts = ft950.Engine.TX().MaximumPowerWatt();
    ft950.Engine.TX().SetMaximumPowerMenu(0);
    EXPECT_EQ(ft950.Engine.TX().MaximumPowerMenu(), 0);
    EXPECT_EQ(ft950.Engine.TX().MaximumPowerWatt(), watts);
}

// ---- Processor ------------------------------------------------------------------------

TEST_F(TransmitterState, ProcessorFollowsTheReportFlag)
{
    Rig rig;
    TTX& tx = rig.Engine.TX();
    rig.Connect();
    RecordTransmitterEvents(rig);
    rig.Request([&] { tx.SetProcessor(TProcessor::pOn); });
    rig.Request([&] { tx.SetProcessor(TProcessor::pMicEq); });
    rig.Request([&] { tx.SetProcessor(TProcessor::pOff); }); // held value
    // The cast makes a value beyond the ones used above; the setter must drop it without sending.
    rig.Request([&] { tx.SetProcessor(static_cast<TProcessor>(3)); });
    EXPECT_EQ(rig.Sent, (QStringList{"PR1;", "PR2;"}));
    EXPECT_EQ(tx.Processor(), TProcessor::pOff);
    EXPECT_TRUE(rig.Events.isEmpty());

    rig.Report([&] { tx.SetProcessor(TProcessor::pOn); });
    EXPECT_EQ(tx.Processor(), TProcessor::pOn);
    // Goes through the engine's own command decoder instead of Report. PR2 is what a pMicEq
    // request sends, yet when received it is stored as pOff.
    rig.Engine.HandleCATCommand("PR2;");
    EXPECT_EQ(tx.Processor(), TProcessor::pOff);
    EXPECT_EQ(rig.Events, (QStringList{Ev("OnProcessor", TProcessor::pOn), Ev("OnProcessor", TProcessor::pOff)}));
}

TEST_F(TransmitterState, ProcessorRequestWhileOfflineIsStored)
{
    Rig rig;
    TTX& tx = rig.Engine.TX();
    RecordTransmitterEvents(rig);
    rig.Request([&] { tx.SetProcessor(TProcessor::pOn); });
    EXPECT_EQ(tx.Processor(), TProcessor::pOn);
    EXPECT_EQ(rig.Events, QStringList{Ev("OnProcessor", TProcessor::pOn)});
    EXPECT_TRUE(rig.Sent.isEmpty());
}

// ---- Delay position -----------------------------------------------------------------

TEST_F(TransmitterState, DelayPositionUsesBreakInInCWAndVoxOtherwise)
{
    // A position is multiplied by the model's step: 20 ms on FT2000 and FTDX5000, 10 ms on FT950.
    // So 15 becomes 300 or 150. The delay not selected by the mode keeps its initial 200.
    const struct {
        TTransceiver model;
        TModeType modeType;
        int32_t position;
        int32_t breakIn; // after writing the position
        int32_t vox;
    } rows[] = {
        {TTransceiver::FT2000, TModeType::mtCW, 15, 300, 200},
        {TTransceiver::FT2000, TModeType::mtPhone, 15, 200, 300},
        {TTransceiver::FTDX5000, TModeType::mtDigital, 3, 200, 60},
        {TTransceiver::FT950, TModeType::mtCW, 15, 150, 200},
        {TTransceiver::FT950, TModeType::mtPhone, 2, 200, 30}, // clamped to the FT-950's 30 ms
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "model " << int(row.model) << " position " << row.position);
        Rig rig;
        TTX& tx = rig.Engine.TX();
        rig.UseModel(row.model);
        // Must come before the request, because the current mode decides which of the two delays
        // the position is written to.
        rig.Engine.SetModeType(row.modeType);
        rig.Request([&] { tx.SetVoxDelayPosition(row.position); });
        EXPECT_EQ(tx.CWBreakInDelay(), row.breakIn);
        EXPECT_EQ(tx.VoxDelay(), row.vox);
    }
}

TEST_F(TransmitterState, DelayPositionReadsInTheModelsUnit)
{
    Rig rig;
    TTX& tx = rig.Engine.TX();
    // Deliberately not a multiple of the 20 ms step: 310 / 20 is 15.5 and reads as 15, so the
    // fraction is dropped. The VOX delay of 250 reads as 12 in the same way.
    rig.Report([&] { tx.SetCWBreakInDelay(310); });
    rig.Report([&] { tx.SetVoxDelay(250); });
    rig.Engine.SetModeType(TModeType::mtCW);
    EXPECT_EQ(tx.VoxDelayPosition(), 15);
    rig.Engine.SetModeType(TModeType::mtPhone);
    EXPECT_EQ(tx.VoxDelayPosition(), 12);
    // The stored 250 ms survives the model change; only the step differs, so the position now
    // reads 25.
    rig.UseModel(TTransceiver::FT950);
    EXPECT_EQ(tx.VoxDelayPosition(), 25);
}

// Positions are converted before sending, so the radio receives milliseconds: 15 becomes SD0300 in
// CW and 4 becomes VD0080 in phone. As with a direct delay request, the stored break-in delay
// remains 200 until a report arrives.
TEST_F(TransmitterState, DelayPositionWhileConnectedSendsTheDelay)
{
    Rig rig;
    TTX& tx = rig.Engine.TX();
    rig.Connect();
    rig.Engine.SetModeType(TModeType::mtCW);
    rig.Request([&] { tx.SetVoxDelayPosition(15); });
    rig.Engine.SetModeType(TModeType::mtPhone);
    rig.Request([&] { tx.SetVoxDelayPosition(4); });
    EXPECT_EQ(rig.Sent, (QStringList{"SD0300;", "VD0080;"}));
    EXPECT_EQ(tx.CWBreakInDelay(), 200);
}

} // namespace
