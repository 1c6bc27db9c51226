// The receiver, transmitter and memory-channel state of each model against
// the simulated radio: one representative setter of each kind (levels,
// enumerations, signed and clamped values, widths that depend on model and
// mode, step commands, report-only state, the memory record) sent as an
// operator would, and what the radio's answer makes of the state.
#include "core/RCUtils.h"
#include "tests/core/modules/EngineEndToEndFixture.h"

using namespace e2e;

namespace {

using E = TFTCATInterface;
using M = TTransceiver;

template <typename T>
QString O(T v)
{
    return QString::number(static_cast<int>(v));
}

// The last width announcement of a receiver: "Hz,min,max,index,bars".
std::function<void(Bench&)> WidthIs(uint8_t vfo, const char* expected)
{
    return [vfo, expected](Bench& b) {
        const QStringList changes = b.Announced().filter(QStringLiteral("OnFilterChange(%1,").arg(vfo));
        ASSERT_FALSE(changes.isEmpty());
        EXPECT_EQ(changes.last(), QStringLiteral("OnFilterChange(%1,%2)").arg(vfo).arg(QLatin1String(expected)));
    };
}

// The radio starts with: AF gains 128, RF gains 255, AGC auto (reported as
// auto-fast), attenuator and IPO off, IF shift 0, width index 10, narrow
// off, notch 10, contour off, VRF off at 100, roofing 15 kHz, CW on A;
// power 100, mic gain 50, processor off, VOX off with 500 ms and gain 50,
// monitor off, break-in 250 ms; memory channel 1.
std::vector<Operation> Receiver(M model)
{
    const bool ft950 = model == M::FT950, dx5000 = model == M::FTDX5000;
    const bool ft2000 = !ft950 && !dx5000;
    // The FT-950 has no sub receiver: its commands are refused.
    const auto sub = [ft950](Changes c) { return ft950 ? Changes{} : c; };
    std::vector<Operation> ops{
        {"AFGainMain", nullptr, [](E& e) { e.RX().SetAFGainA(200); }, "AG0200;", {{"AFGainA", "200"}}},
        {"AFGainSub", nullptr, [](E& e) { e.RX().SetAFGainB(30); }, "AG1030;", sub({{"AFGainB", "30"}})},
        {"RFGainMain", nullptr, [](E& e) { e.RX().SetRFGainA(100); }, "RG0100;", {{"RFGainA", "100"}}},
        {"AGCFast", nullptr, [](E& e) { e.RX().SetAGCA(TAGC::agcFast); }, "GT01;", {{"AGCA", O(TAGC::agcFast)}}},
        // Asked for auto, the radio reports which automatic speed it chose.
        {"AGCAuto", [](E& e) { e.RX().SetAGCA(TAGC::agcSlow); }, [](E& e) { e.RX().SetAGCA(TAGC::agcAuto); },
         "GT04;", {{"AGCA", O(TAGC::agcAutoFast)}}},
        // The AGC step acts on the selected VFO; the FT-950's one receiver
        // is stepped whichever VFO is selected.
        {"AGCStepOnVFOB", [](E& e) { e.SetVFOSelect(TVFO::vfoB); }, [](E& e) { e.RX().AGCDown(); },
         ft950 ? "GT01;" : "GT11;", {{ft950 ? "AGCA" : "AGCB", O(TAGC::agcFast)}}},
        {"AttenuatorStep", nullptr, [](E& e) { e.RX().AttenuatorDown(); }, "RA01;",
         {{"AttenuatorA", O(TAttenuator::att6dB)}}},
        // Only the FT DX 5000 has a second front end for the step keys.
        {"AttenuatorStepWithVFOB", [](E& e) { e.SetVFOSelect(TVFO::vfoB); }, [](E& e) { e.RX().AttenuatorUp(); },
         dx5000 ? "RA13;" : "RA03;", {{dx5000 ? "AttenuatorB" : "AttenuatorA", O(TAttenuator::att18dB)}}},
        {"IFShiftDown", nullptr, [](E& e) { e.RX().SetIFShiftA(-150); }, "IS0-0150;", {{"IFShiftA", "-150"}}},
        {"IFShiftBeyondItsRange", nullptr, [](E& e) { e.RX().SetIFShiftA(2000); }, "IS0+1000;",
         {{"IFShiftA", "1000"}}},
        {"IFShiftBackToCentre", [](E& e) { e.RX().SetIFShiftA(300); }, [](E& e) { e.RX().SetIFShiftA(0); },
         "IS0-0000;", {{"IFShiftA", "0"}}},
        {"RoofingFilter", nullptr, [](E& e) { e.RX().SetRoofingFilterA(TRoofingFilter::rflt6kHz); }, "RF02;",
         {{"RoofingFilterA", O(TRoofingFilter::rflt6kHz)}}},
        {"RoofingFilterAuto", nullptr, [](E& e) { e.RX().SetRoofingFilterA(TRoofingFilter::rfltAuto); }, "RF00;",
         {{"RoofingFilterA", O(TRoofingFilter::rfltAuto3kHz)}}},
        {"ContourOn", nullptr, [](E& e) { e.RX().SetContourA(TContour::conOn); }, "CO0001;",
         {{"ContourA", O(TContour::conOn)}}},
        {"NotchOn", nullptr, [](E& e) { e.RX().SetNotchA(true); }, "BP00001;", {{"NotchA", "1"}}},
        {"NotchLevelAtItsLimit", nullptr, [](E& e) { e.RX().SetNotchLevelA(500); },
         ft950 ? "BP01300;" : "BP01400;", {{"NotchLevelA", ft950 ? "300" : "400"}}},
        {"VRFStepUp", nullptr, [](E& e) { e.RX().VRF().SendVRFCommand(0, TVRFState::vrfStateOn, 1); }, "VF01+1;",
         {{"VRFA", QStringLiteral("%1,%2,101").arg(O(TVRFType::vrfTypeVRF), O(TVRFState::vrfStateOn))}}},
    };
    // Widths in CW at the radio's index 10 and after a change, per model.
    ops.push_back({"FilterWidth", nullptr, [](E& e) { e.RX().SetFilterWidthA(14); }, "SH014;", {},
                   WidthIs(0, ft2000 ? "2000,1,31,14,11" : ft950 ? "2400,1,31,14,11" : "1700,10,16,14,11")});
    ops.push_back({"FilterWidthBeyondTheModelsRange", nullptr, [](E& e) { e.RX().SetFilterWidthA(40); },
                   ft2000 ? "SH031;" : ft950 ? "SH020;" : "SH025;", {},
                   // Index 25 has no CW width on the FT DX 5000: the width stays.
                   WidthIs(0, ft2000 ? "2400,1,31,31,11" : ft950 ? "2400,1,31,20,11" : "500,10,16,25,7")});
    ops.push_back({"NarrowOn", nullptr, [](E& e) { e.RX().SetNarrowA(true); }, "NA01;", {{"NarrowA", "1"}},
                   // The FT-2000 narrows CW by its menu's row (6 here).
                   WidthIs(0, ft2000 ? "200,1,31,10,3" : ft950 ? "500,1,31,10,7" : "500,1,10,10,7")});
    ops.push_back({"NarrowSub", nullptr, [](E& e) { e.RX().SetNarrowB(true); }, "NA11;", sub({{"NarrowB", "1"}})});
    return ops;
}

std::vector<Operation> Transmitter(M model)
{
    const bool ft950 = model == M::FT950, dx5000 = model == M::FTDX5000;
    const bool twoHundredWatts = model == M::FT2000D || dx5000;
    // The delays' lower limit per model.
    const QByteArray delay = ft950 ? "0030" : dx5000 ? "0020" : "0000";
    const QString delayMs = QString::number(delay.toInt());
    std::vector<Operation> ops{
        {"PowerControl", nullptr, [](E& e) { e.TX().SetPowerControl(60); }, "PC060;",
         {{"PowerControl", "60"}, {"PowerControlWatt", ft950 ? "60" : twoHundredWatts ? "25" : "10"}}},
        {"MicGain", nullptr, [](E& e) { e.TX().SetMicGain(80); }, "MG080;", {{"MicGain", "80"}}},
        {"ProcessorOn", nullptr, [](E& e) { e.TX().SetProcessor(TProcessor::pOn); }, "PR1;",
         {{"Processor", O(TProcessor::pOn)}}},
        // The radio's microphone-equaliser state shows as processor off.
        {"ProcessorMicEq", nullptr, [](E& e) { e.TX().SetProcessor(TProcessor::pMicEq); }, "PR2;", {}},
        {"VoxOn", nullptr, [](E& e) { e.TX().SetVox(true); }, "VX1;", {{"Vox", "1"}},
         [](Bench& b) { EXPECT_TRUE(b.Announced().contains(Ev("OnVoxChange", true))); }},
        {"VoxGain", nullptr, [](E& e) { e.TX().SetVoxGain(70); }, "VG070;", {{"VoxGain", "70"}}},
        {"VoxDelayBelowTheModelsRange", nullptr, [](E& e) { e.TX().SetVoxDelay(0); }, "VD" + delay + ";",
         {{"VoxDelay", delayMs}}},
        {"BreakInDelayBelowTheModelsRange", nullptr, [](E& e) { e.TX().SetCWBreakInDelay(0); },
         "SD" + delay + ";", {{"CWBreakInDelay", delayMs}}},
        // In CW the front panel's delay knob sets the break-in delay, in
        // steps of 10 ms on the FT-950 and 20 ms elsewhere.
        {"DelayKnobInCW", nullptr, [](E& e) { e.TX().SetVoxDelayPosition(15); }, ft950 ? "SD0150;" : "SD0300;",
         {{"CWBreakInDelay", ft950 ? "150" : "300"}}},
        {"MonitorOn", nullptr, [](E& e) { e.TX().SetMonitor(true); }, "ML0001;", {{"Monitor", "1"}}},
        {"ClassA", nullptr, [](E& e) { e.TX().SetClassA(true); }, "CA0001;",
         dx5000 ? Changes{{"ClassA", "1"}} : Changes{}},
    };
    if (ft950)
        ops.push_back({"PowerBelowTheFT950sRange", nullptr, [](E& e) { e.TX().SetPowerControl(3); }, "PC005;",
                       {{"PowerControl", "5"}, {"PowerControlWatt", "5"}}});
    return ops;
}

std::vector<Operation> Memory(M)
{
    return {
        {"ChannelSelect", nullptr, [](E& e) { e.MemoryChannel().SetChannelNo(12); }, "MC012;", {},
         [](Bench& b) {
             EXPECT_EQ(b.Engine.MemoryChannel().ChannelNo(), 12);
             EXPECT_EQ(b.Announced().count(Ev("OnMemoryChannel", "MemoryChannel")), 1);
         }},
        // A channel step asks for the information records; the new one asks for its memory.
        {"ChannelUp", nullptr, [](E& e) { e.MemoryChannelUp(); }, "CH0;IF;OI;MR002;", {},
         [](Bench& b) {
             const TMemoryChannel& m = b.Engine.MemoryChannel();
             EXPECT_EQ(m.ChannelNo(), 2);
             EXPECT_EQ(m.CurrentMemoryChannel(), 2);
             EXPECT_EQ(m.Frequency(), b.Radio.MemoryRecord(2).left(8).toInt());
             EXPECT_EQ(ModeToCATChar(m.Mode()), QChar::fromLatin1(b.Radio.MemoryRecord(2)[15]));
         }},
        {"MemoryToVFOA", [](E& e) { e.MemoryChannel().SetChannelNo(3); }, [](E& e) { e.MemoryChannelToVFOA(); },
         "MA;OI;",
         {{"FrequencyA", "7010000"}, {"TuningFrequencyA", "7010000"}, {"BandA", O(TBand::bd40)}}},
    };
}

class EngineEndToEndState : public ::testing::TestWithParam<M> {};

TEST_P(EngineEndToEndState, ReceiverSettersOfEachKind)
{
    for (const Operation& op : Receiver(GetParam()))
        RunOperation(GetParam(), op);
}

TEST_P(EngineEndToEndState, TransmitterSettersOfEachKind)
{
    for (const Operation& op : Transmitter(GetParam()))
        RunOperation(GetParam(), op);
}

TEST_P(EngineEndToEndState, MemoryChannelSelection)
{
    for (const Operation& op : Memory(GetParam()))
        RunOperation(GetParam(), op);
}

// A record read from the radio, changed and written back, reads back the
// same from the radio; the engine never stores what it wrote until then.
TEST_P(EngineEndToEndState, AMemoryRecordWrittenReadsBackFromTheRadio)
{
    Bench b(GetParam());
    ASSERT_TRUE(b.Connect());
    TMemoryChannel& memory = b.Engine.MemoryChannel();
    b.User([&](E&) { memory.ReadChannelNo(5); });
    ASSERT_EQ(memory.ChannelNo(), 5);
    ASSERT_EQ(memory.Frequency(), b.Radio.MemoryRecord(5).left(8).toInt());

    memory.SetFrequency(14074000);
    memory.SetClarifierOffset(-20);
    memory.SetClarifierRX(true);
    memory.SetMode(TMode::mdPKT_U);
    memory.SetVFOMemoryMode(TVFOMemoryMode::vmMemoryMode);
    memory.SetToneNumber(8);
    b.ClearLogs();
    b.User([&](E&) { memory.Write(); });
    EXPECT_EQ(b.Wire(), "MW005" "14074000" "-0020" "1" "0" "C" "1" "0" "08" "0;");
    EXPECT_EQ(b.Radio.MemoryRecord(5), "14074000" "-0020" "1" "0" "C" "1" "0" "08" "0");

    // Another channel in between, so the read-back is no leftover.
    b.User([&](E&) { memory.ReadChannelNo(6); });
    ASSERT_EQ(memory.ChannelNo(), 6);
    b.ClearLogs();
    b.User([&](E&) { memory.ReadChannelNo(5); });
    EXPECT_EQ(b.Wire(), "MR005;");
    EXPECT_EQ(memory.ChannelNo(), 5);
    EXPECT_EQ(memory.Frequency(), 14074000);
    EXPECT_EQ(memory.ClarifierOffset(), -20);
    EXPECT_TRUE(memory.ClarifierRX());
    EXPECT_FALSE(memory.ClarifierTX());
    EXPECT_EQ(memory.Mode(), TMode::mdPKT_U);
    EXPECT_EQ(memory.VFOMemoryMode(), TVFOMemoryMode::vmMemoryMode);
    EXPECT_EQ(memory.ToneNumber(), 8);
    // The channel changed, so the record is announced twice (channel, then record), the second listener once.
    EXPECT_EQ(b.Announced().count(Ev("OnMemoryChannel", "MemoryChannel")), 2);
    EXPECT_EQ(b.Announced().count(Ev("OnMemoryChannel2", "MemoryChannel")), 1);
}

INSTANTIATE_TEST_SUITE_P(AllModels, EngineEndToEndState, ::testing::ValuesIn(kAllModels), ModelName);

} // namespace
