// Every answer of the catalogue, decoded on a connected engine: the
// property it sets and the events it raises, per model where they differ.
#include "tests/core/FTCATInterfaceTestFixture.h"

#include "core/FTCATCommands.h"

#include <functional>
#include <set>
#include <string>

using namespace cattest;

namespace {

using M = TTransceiver;

// One answer and what the engine must show after it. The answer text alone doesn't fix the result,
// so each row names its model: CO0230; is an APF offset of 30 on the FTDX5000 but a contour level
// of 30 on the FT2000, and RM2050; sets the sub S-meter on the FTDX5000 but the common meter on
// the FT950.
struct DecodeCase {
    // Becomes the last part of the GoogleTest name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* Name;
    M Model;
    // The full text including the closing semicolon. The first two characters are the code that
    // the coverage test reads, so a row needs at least those two.
    const char* Answer;
    // Reads the property the answer sets, as text.
    std::function<QString(TFTCATInterface&)> Property;
    // Compared as text with what Property returns, so enums and flags appear as their numbers.
    // Values joined without a separator need care when reading: in IF_Record, "14250000/101" is
    // the frequency, then an offset of 10 directly followed by the flag 1. The two KC rows return
    // an empty string, which leaves their events as the real check.
    const char* Expected;
    // An empty list is the stricter case: then nothing may be raised except the report of the raw
    // answer. It doesn't by itself mean the answer is ignored, since CN_ToneB and CT_StateB list
    // no events and still expect 12 and 2.
    QStringList Events; // in this order, others may lie between
};

// Keeps the sign and drops leading zeros, so an IF shift answered as -0150 is expected as "-150".
QString N(int v) { return QString::number(v); }
// Takes enums and bools alike, so true reads as "1" and TBand::bd20 as "6". Renumbering an enum
// therefore changes the expected texts in the table.
template <typename E>
QString O(E v)
{
    // The explicit cast lets scoped enums through as well, which don't convert to int by
    // themselves.
    return QString::number(static_cast<int>(v));
}

// Shared by the parameterized decode test and the coverage test, so a row added here counts for
// both. Being a function with a local static, the table is built on the first call, whichever
// static initializer or test makes it, and doesn't depend on the order in which globals are set
// up.
const std::vector<DecodeCase>& Cases()
{
    using E = TFTCATInterface;
    // The readers capture nothing and get the engine as an argument, so the table can outlive the
    // engine of any one test. Rows for out-of-range input expect the clamped value: 99999999 gives
    // a frequency of 60000000 and channel 150 gives 117. Rows for input that must change nothing
    // expect what the engine already holds, such as 6 for the roofing filter after RF00; or 8 for
    // the sub dial function after SF5; on the FT950. A change to those starting values has to be
    // followed here.
    static const std::vector<DecodeCase> cases{
        {"AC_TunerOn", M::FT2000, "AC001;", [](E& e) { return O(e.AntennaTuner()); }, "1",
         {Ev("OnAntennaTuner", TAntennaTuner::atOn)}},
        {"AG_SubGain", M::FT2000, "AG1120;", [](E& e) { return N(e.RX().AFGainB()); }, "120",
         {Ev("OnAFGain", 1, 120)}},
        {"AI_On", M::FT2000, "AI1;", [](E& e) { return O(e.AutoInformation()); }, "1",
         {Ev("OnAutoInformation", true)}},
        {"AN_AntennaAndRX", M::FT2000, "AN021;",
         [](E& e) { return O(e.AntennaA()) + O(e.AntennaRX()); }, "11",
         {Ev("OnAntenna", 0, TAntenna::ant2), Ev("OnAntennaRX", true)}},
        {"AN_SubWithoutRXFlag", M::FTDX5000, "AN14;", [](E& e) { return O(e.AntennaB()) + O(e.AntennaRX()); }, "30",
         {Ev("OnAntenna", 1, TAntenna::ant4)}},
        {"BC_SubAutoNotch", M::FT2000, "BC11;", [](E& e) { return O(e.RX().AutoNotchB()); }, "1",
         {Ev("OnAutoNotch", 1, true)}},
        {"BG_Bargraph", M::FT2000, "BG123;", [](E& e) { return e.Bargraph(); }, "123", {Ev("OnBargraph", "123")}},
        {"BI_BreakIn", M::FT2000, "BI1;", [](E& e) { return O(e.BreakIn()); }, "1", {Ev("OnBreakIn", true)}},
        {"BP_NotchOn", M::FT2000, "BP00001;", [](E& e) { return O(e.RX().NotchA()); }, "1", {Ev("OnNotch", 0, true)}},
        {"BP_NotchLevel", M::FT2000, "BP11200;", [](E& e) { return N(e.RX().NotchLevelB()); }, "200",
         {Ev("OnNotchLevel", 1, 200)}},
        {"BY_Busy", M::FT2000, "BY10;", [](E& e) { return O(e.BusyA()) + O(e.BusyB()); }, "10",
         {Ev("OnBusy", true, false)}},
        {"CA_ClassA", M::FTDX5000, "CA0001;", [](E& e) { return O(e.TX().ClassA()); }, "1", {Ev("OnClassA", true)}},
        {"CA_OtherSelectorIgnored", M::FTDX5000, "CA1001;", [](E& e) { return O(e.TX().ClassA()); }, "0", {}},
        {"CN_ToneB", M::FT2000, "CN112;", [](E& e) { return N(e.CTCSS().ToneFrequencyB()); }, "12", {}},
        {"CO_ContourAPF", M::FT2000, "CO0002;", [](E& e) { return O(e.RX().ContourA()); }, "2",
         {Ev("OnContour", 0, TContour::conAPF)}},
        {"CO_ContourLevel", M::FT2000, "CO1120;", [](E& e) { return N(e.RX().ContourLevelB()); }, "20",
         {Ev("OnContourLevel", 1, 20)}},
        {"CO_APFOffsetFTDX5000", M::FTDX5000, "CO0230;", [](E& e) { return N(e.RX().APFOffsetA()); }, "30",
         {Ev("OnAPFOffset", 0, 30)}},
        {"CO_Selector2IsALevelOnFT2000", M::FT2000, "CO0230;", [](E& e) { return N(e.RX().ContourLevelA()); }, "30",
         {Ev("OnContourLevel", 0, 30)}},
        {"CS_Spot", M::FT2000, "CS1;", [](E& e) { return O(e.CWSpot()); }, "1", {Ev("OnCWSpot", true)}},
        {"CT_StateB", M::FT2000, "CT12;", [](E& e) { return O(e.CTCSS().StateB()); }, "2", {}},
        {"DA_Dimmer", M::FT2000, "DA0512;",
         [](E& e) { return N(e.Dimmer().DimmerDisplay()) + "/" + N(e.Dimmer().DimmerMeter()); }, "5/12",
         {Ev("OnDimmerDisplay", 5), Ev("OnDimmerMeter", 12)}},
        {"DP_Display", M::FT2000, "DP3;", [](E& e) { return O(e.Display()); }, "3",
         {Ev("OnDisplay", TDisplay::dpLogBook)}},
        {"DS_DimmerSwitch", M::FT2000, "DS1;", [](E& e) { return O(e.Dimmer().DimmerSwitch()); }, "1",
         {Ev("OnDimmerSwitch", true)}},
        {"EX_BandsFT2000", M::FT2000, "EX1241111111111111;",
         [](E& e) { return e.MenuSettings().GetMenuEntry(124) + "/" + O(e.TransverterEnabled()); },
         "1111111111111/1", {Ev("OnMenuSettings", 124, "1111111111111")}},
        {"EX_BreakInFT950", M::FT950, "EX0440250;", [](E& e) { return N(e.TX().CWBreakInDelay()); }, "250",
         {Ev("OnMenuSettings", 44, "0250"), Ev("OnCWBreakInDelay", 250)}},
        {"FA_Frequency", M::FT2000, "FA14250000;", [](E& e) { return N(e.FrequencyA()) + "/" + O(e.BandA()); },
         "14250000/6", {Ev("OnFrequency", 0, 14250000), Ev("OnBand", 0, TBand::bd20)}},
        {"FA_Clamped", M::FT2000, "FA99999999;", [](E& e) { return N(e.FrequencyA()); }, "60000000",
         {Ev("OnFrequency", 0, 60000000)}},
        {"FB_Frequency", M::FT2000, "FB07050000;", [](E& e) { return N(e.FrequencyB()); }, "7050000",
         {Ev("OnFrequency", 1, 7050000)}},
        {"FR_SubOn", M::FT2000, "FR2;", [](E& e) { return O(e.FunctionRX()) + O(e.RXAOn()) + O(e.RXBOn()); }, "211",
         {Ev("OnSubReceiver", true), Ev("OnFunctionRX", TFunctionRX::frxARX_BRX)}},
        {"FS_CodeBOn", M::FT2000, "FS2;", [](E& e) { return O(e.FastStepA()) + O(e.FastStepB()); }, "01",
         {Ev("OnFastStepA", false), Ev("OnFastStepB", true)}},
        {"FS_CodeAOnBOff", M::FTDX5000, "FS5;", [](E& e) { return O(e.FastStepA()) + O(e.FastStepB()); }, "10",
         {Ev("OnFastStepA", true), Ev("OnFastStepB", false)}},
        {"FT_Split", M::FT2000, "FT1;", [](E& e) { return O(e.FunctionTX()) + O(e.Split()); }, "11",
         {Ev("OnFunctionTX", TVFO::vfoB), Ev("OnIPCInformation", TIPCInformation::ipcSplit)}},
        {"GT_AutoReportedAsMid", M::FT2000, "GT05;", [](E& e) { return O(e.RX().AGCA()); }, "6",
         {Ev("OnAGC", 0, TAGC::agcAutoMid)}},
        {"GT_SubMid", M::FT2000, "GT12;", [](E& e) { return O(e.RX().AGCB()); }, "2", {Ev("OnAGC", 1, TAGC::agcMid)}},
        {"ID_Detects", M::FT2000, "ID0362;", [](E& e) { return e.Identification() + "/" + O(e.Transceiver()); },
         "0362/3", {Ev("OnIdentification", "0362"), Ev("OnTransceiver", TTransceiver::FTDX5000)}},
        {"IF_Record", M::FT2000, "IF00114250000+001010300000;",
         [](E& e) { return N(e.FrequencyA()) + "/" + N(e.ClarifierOffset()) + O(e.ClarifierRX()); },
         "14250000/101", {Ev("OnFrequency", 0, 14250000), Ev("OnClarifierOffset", 10), Ev("OnClarifierRX", true)}},
        {"IS_SubNegative", M::FT2000, "IS1-0150;", [](E& e) { return N(e.RX().IFShiftB()); }, "-150",
         {Ev("OnIFShift", 1, -150)}},
        {"KC_FT950", M::FT950, "KC0311;", [](E& e) { return QString(); }, "",
         {Ev("OnDSPButton", 0, TDSPButton::btnCONTOUR_APF, true, TDSPButton::btnNone)}},
        {"KC_FTDX5000", M::FTDX5000, "KC01312;", [](E& e) { return QString(); }, "",
         {Ev("OnDSPButton", 1, TDSPButton::btnCONTOUR_APF, true, TDSPButton::btnWIDTH)}},
        {"KM_Memory2", M::FT2000, "KM2CQ TEST};", [](E& e) { return e.Keyer().KeyerMemory(2); }, "CQ TEST}",
         {Ev("OnKeyerMemory", 2, "CQ TEST}")}},
        {"KP_Pitch", M::FT2000, "KP12;", [](E& e) { return N(e.Keyer().KeyPitch()); }, "12", {Ev("OnKeyPitch", 12)}},
        {"KR_Keyer", M::FT2000, "KR1;", [](E& e) { return O(e.Keyer().Keyer()); }, "1", {Ev("OnKeyer", true)}},
        {"KS_Speed", M::FT2000, "KS025;", [](E& e) { return N(e.Keyer().KeySpeed()); }, "25", {Ev("OnKeySpeed", 25)}},
        {"LK_CodeAOnBOff", M::FT2000, "LK5;", [](E& e) { return O(e.LockA()) + O(e.LockB()); }, "10",
         {Ev("OnLockA", true), Ev("OnLockB", false)}},
        {"LK_CodeBOff", M::FT950, "LK3;", [](E& e) { return O(e.LockA()) + O(e.LockB()); }, "00",
         {Ev("OnLockA", false), Ev("OnLockB", false)}},
        {"LK_CodeBothOn", M::FTDX5000, "LK7;", [](E& e) { return O(e.LockA()) + O(e.LockB()); }, "11",
         {Ev("OnLockA", true), Ev("OnLockB", true)}},
        {"MC_Channel", M::FT2000, "MC005;", [](E& e) { return N(e.MemoryChannel().ChannelNo()); }, "5",
         {Ev("OnMemoryChannel", "MemoryChannel")}},
        {"MC_ClampedChannel", M::FT2000, "MC150;", [](E& e) { return N(e.MemoryChannel().ChannelNo()); }, "117",
         {Ev("OnMemoryChannel", "MemoryChannel")}},
        {"MD_ModeB", M::FT2000, "MD12;", [](E& e) { return O(e.ModeB()); }, "1", {Ev("OnModeB", TMode::mdUSB)}},
        {"MD_ModeA", M::FT2000, "MD01;", [](E& e) { return O(e.ModeA()) + O(e.ModeType()) + O(e.ModeKey()); }, "020",
         {Ev("OnModeChange", TModeType::mtPhone), Ev("OnModeA", TMode::mdLSB),
          Ev("OnIPCInformation", TIPCInformation::ipcModeA)}},
        {"MG_MicGain", M::FT2000, "MG050;", [](E& e) { return N(e.TX().MicGain()); }, "50", {Ev("OnMicGain", 50)}},
        {"ML_Monitor", M::FT2000, "ML0001;", [](E& e) { return O(e.TX().Monitor()); }, "1", {Ev("OnMonitor", true)}},
        {"ML_MonitorLevel", M::FT2000, "ML1080;", [](E& e) { return N(e.TX().MonitorLevel()); }, "80",
         {Ev("OnMonitorLevel", 80)}},
        {"MR_Record", M::FT2000, "MR00107025000+010010311080;",
         [](E& e) { return N(e.MemoryChannel().Frequency()) + "/" + N(e.MemoryChannel().ClarifierOffset()); },
         "7025000/100", {Ev("OnMemoryChannel", "MemoryChannel"), Ev("OnMemoryChannel2", "MemoryChannel")}},
        {"MS_MeterSwitch", M::FT2000, "MS1;", [](E& e) { return O(e.MeterSwitch()); }, "1",
         {Ev("OnMeterSwitch", TMeterSwitch::mtALC)}},
        {"MX_MOX", M::FT2000, "MX1;", [](E& e) { return O(e.MOX()); }, "1",
         {Ev("OnMOX", true), Ev("OnMOXChange", true)}},
        {"NA_Narrow", M::FT2000, "NA01;", [](E& e) { return O(e.RX().NarrowA()); }, "1", {Ev("OnNarrow", 0, true)}},
        {"NB_Wide", M::FT2000, "NB12;", [](E& e) { return O(e.RX().NoiseBlankerB()); }, "2",
         {Ev("OnNoiseBlanker", 1, TNoiseBlanker::nbWide)}},
        {"NL_Level", M::FT2000, "NL0010;", [](E& e) { return N(e.RX().NoiseBlankerLevelA()); }, "10",
         {Ev("OnNoiseBlankerLevel", 0, 10)}},
        {"NR_SubOn", M::FT2000, "NR11;", [](E& e) { return O(e.RX().NoiseReductionB()); }, "1",
         {Ev("OnNoiseReduction", 1, true)}},
        {"OI_Record", M::FT2000, "OI00107050000+000000200000;",
         [](E& e) { return N(e.FrequencyB()) + "/" + O(e.ModeB()); }, "7050000/1",
         {Ev("OnFrequency", 1, 7050000), Ev("OnModeB", TMode::mdUSB)}},
        {"OS_SubMinus", M::FT2000, "OS12;", [](E& e) { return O(e.RepeaterShiftB()); }, "2",
         {Ev("OnRepeaterShiftB", TRepeaterShift::rsMinusShift)}},
        {"PA_Amp2", M::FT2000, "PA02;", [](E& e) { return O(e.RX().IPOA()); }, "2", {Ev("OnIPO", 0, TIPO::ipoAmp2)}},
        {"PC_Power", M::FT2000, "PC100;", [](E& e) { return N(e.TX().PowerControl()); }, "100",
         {Ev("OnPowerControl", 100)}},
        {"PL_ProcessorLevel", M::FT2000, "PL050;", [](E& e) { return N(e.TX().ProcessorLevel()); }, "50",
         {Ev("OnProcessorLevel", 50)}},
        {"PR_ProcessorOn", M::FT2000, "PR1;", [](E& e) { return O(e.TX().Processor()); }, "1",
         {Ev("OnProcessor", TProcessor::pOn)}},
        {"PS_On", M::FT2000, "PS1;", [](E& e) { return O(e.PowerSwitch()); }, "1",
         {Ev("OnPowerSwitch", true), Ev("OnIPCInformation", TIPCInformation::ipcPowerSwitch)}},
        {"RA_Sub18dB", M::FT2000, "RA13;", [](E& e) { return O(e.RX().AttenuatorB()); }, "3",
         {Ev("OnAttenuator", 1, TAttenuator::att18dB)}},
        {"RF_Auto300", M::FTDX5000, "RF0A;", [](E& e) { return O(e.RX().RoofingFilterA()); }, "10",
         {Ev("OnRoofingFilter", 0, TRoofingFilter::rfltAuto300Hz)}},
        {"RF_Sub3kHz", M::FT2000, "RF13;", [](E& e) { return O(e.RX().RoofingFilterB()); }, "3",
         {Ev("OnRoofingFilter", 1, TRoofingFilter::rflt3kHz)}},
        {"RF_ZeroChangesNothing", M::FT2000, "RF00;", [](E& e) { return O(e.RX().RoofingFilterA()); }, "6", {}},
        {"RG_RFGain", M::FT2000, "RG0200;", [](E& e) { return N(e.RX().RFGainA()); }, "200", {Ev("OnRFGain", 0, 200)}},
        {"RI_HiSWR", M::FT2000, "RI01;", [](E& e) { return O(e.RadioInformation().HiSWR()); }, "1",
         {Ev("OnRadioInformationHiSWR", true)}},
        {"RI_ClassA", M::FT2000, "RI21;", [](E& e) { return O(e.RadioInformation().ClassA()); }, "1",
         {Ev("OnRadioInformationClassA", true), Ev("OnClassA", true)}},
        {"RI_MainRXFTDX5000", M::FTDX5000, "RI71;", [](E& e) { return O(e.RadioInformation().MainRX()); }, "1",
         {Ev("OnRadioInformationMainRX", true)}},
        {"RI_MainRXIgnoredOnFT2000", M::FT2000, "RI71;", [](E& e) { return O(e.RadioInformation().MainRX()); }, "0",
         {}},
        {"RL_Level", M::FT2000, "RL010;", [](E& e) { return N(e.RX().NoiseReductionLevelA()); }, "10",
         {Ev("OnNoiseReductionLevel", 0, 10)}},
        {"RM_MainSMeter", M::FT2000, "RM1120;", [](E& e) { return N(e.RX().SMeterA()); }, "120",
         {Ev("OnSMeter", 0, 120)}},
        {"RM_MainSMeterFT950", M::FT950, "RM1120;", [](E& e) { return N(e.RX().SMeterA()); }, "120",
         {Ev("OnSMeter", 0, 120)}},
        {"RM_SubSMeter", M::FTDX5000, "RM2050;", [](E& e) { return N(e.RX().SMeterB()); }, "50",
         {Ev("OnSMeter", 1, 50)}},
        {"RM_FT950SubIsTheMeter", M::FT950, "RM2050;", [](E& e) { return N(e.Meter()); }, "50", {Ev("OnMeter", 50)}},
        {"RM_TransmitMeter", M::FT2000, "RM3080;", [](E& e) { return N(e.Meter()); }, "80", {Ev("OnMeter", 80)}},
        {"RM_Zero_WhileReceiving", M::FT2000D, "RM0050;", [](E& e) { return N(e.RX().SMeterA()); }, "50",
         {Ev("OnSMeter", 0, 50)}},
        {"RO_Rotator", M::FT2000, "RO1180050;",
         [](E& e) {
             // RO1180050; splits into state 1, direction 180 and speed 050. The slashes keep the
             // numbers apart in "180/50/1", and the order differs from the event, which carries
             // the state first.
             return N(e.Rotator().Direction()) + "/" + N(e.Rotator().Speed()) + "/" + O(e.Rotator().RotatorState());
         },
         "180/50/1", {Ev("OnRotator", TRotatorState::rcCounterClockwise, 180, 50)}},
        {"RO_SpeedDownCode", M::FT2000, "RO3000100;", [](E& e) { return O(e.Rotator().RotatorState()); }, "4",
         {Ev("OnRotator", TRotatorState::rcSpeedDown, 0, 100)}},
        {"RS_Menu", M::FT2000, "RS1;", [](E& e) { return O(e.RadioStatus()); }, "1",
         {Ev("OnRadioStatus", TRadioStatus::rsMenuMode)}},
        {"RT_ClarifierRX", M::FT2000, "RT1;", [](E& e) { return O(e.ClarifierRX()); }, "1", {Ev("OnClarifierRX", true)}},
        {"SC_Upward", M::FT2000, "SC1;", [](E& e) { return O(e.Scan()); }, "1", {Ev("OnScan", TScan::scUpward)}},
        {"SD_BreakInDelay", M::FT2000, "SD0300;", [](E& e) { return N(e.TX().CWBreakInDelay()); }, "300",
         {Ev("OnCWBreakInDelay", 300)}},
        {"SF_FT2000AB", M::FT2000, "SF7;", [](E& e) { return O(e.SubDialFunction()); }, "7",
         {Ev("OnSubDialFunction", TSubDialFunction::sdfAB)}},
        {"SF_FT950MCH", M::FT950, "SF3;", [](E& e) { return O(e.SubDialFunction()); }, "3",
         {Ev("OnSubDialFunction", TSubDialFunction::sdfMCH)}},
        {"SF_FT950NoVFOBFunctions", M::FT950, "SF5;", [](E& e) { return O(e.SubDialFunction()); }, "8", {}},
        {"SF_FTDX5000Dial", M::FTDX5000, "SF07;", [](E& e) { return O(e.SubDialFunction()); }, "10",
         {Ev("OnSubDialFunction", TSubDialFunction::sdfDIAL)}},
        {"SF_FTDX5000OneDigitIgnored", M::FTDX5000, "SF7;", [](E& e) { return O(e.SubDialFunction()); }, "8", {}},
        {"SH_Width", M::FT2000, "SH005;", [](E& e) { return N(e.RX().FilterWidthA()); }, "5",
         {"OnFilterChange(0,*"}},
        {"SM_SubSMeter", M::FT2000, "SM1100;", [](E& e) { return N(e.RX().SMeterB()); }, "100",
         {Ev("OnSMeter", 1, 100)}},
        {"SQ_Squelch", M::FT2000, "SQ0050;", [](E& e) { return N(e.RX().SquelchA()); }, "50",
         {Ev("OnSquelch", 0, 50)}},
        {"TS_TXWatch", M::FT2000, "TS1;", [](E& e) { return O(e.TXWatch()); }, "1", {Ev("OnTXWatch", true)}},
        {"TX_Transmitting", M::FT2000, "TX2;", [](E& e) { return N(e.TXSet()) + O(e.Transmitting()); }, "21",
         {Ev("OnTransmitting", true), Ev("OnTXSet", 2), Ev("OnIPCInformation", TIPCInformation::ipcTX)}},
        {"UL_PLLUnlock", M::FT2000, "UL1;", [](E& e) { return O(e.PLLUnlockStatus()); }, "1",
         {Ev("OnPLLUnlockStatus", true)}},
        {"VD_VoxDelay", M::FT2000, "VD0500;", [](E& e) { return N(e.TX().VoxDelay()); }, "500",
         {Ev("OnVoxDelay", 500)}},
        {"VF_VRF", M::FT2000, "VF011001;",
         [](E& e) {
             // In VF011001; the leading 0 picks VFO A and the 100 inside the digits is the
             // position. The row after this one is a character shorter and must leave the position
             // at 0, so the decoder can't accept a truncated answer.
             const TVRF& v = e.RX().VRF();
             return O(v.StateA()) + "/" + N(v.PositionA()) + "/" + O(v.VRFTypeA());
         },
         "1/100/1", {Ev("OnVRF", TVFO::vfoA, TVRFType::vrfuTuneTypeOn, TVRFState::vrfStateOn, 100)}},
        {"VF_FiveCharactersChangeNothing", M::FT2000, "VF01001;", [](E& e) { return N(e.RX().VRF().PositionA()); }, "0",
         {}},
        {"VG_VoxGain", M::FT2000, "VG050;", [](E& e) { return N(e.TX().VoxGain()); }, "50", {Ev("OnVoxGain", 50)}},
        {"VS_SelectB", M::FT2000, "VS1;", [](E& e) { return O(e.VFOSelect()); }, "1", {Ev("OnVFOSelect", TVFO::vfoB)}},
        {"VX_Vox", M::FT2000, "VX1;", [](E& e) { return O(e.TX().Vox()); }, "1",
         {Ev("OnVox", true), Ev("OnVoxChange", true)}},
        {"XT_ClarifierTX", M::FT2000, "XT1;", [](E& e) { return O(e.ClarifierTX()); }, "1",
         {Ev("OnClarifierTX", true)}},
    };
    // Handing out a reference is fine because the static lives until the program ends.
    return cases;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// DecodeCase. Without it a failing row would be printed as a dump of the struct's bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.Name; }

// WithParamInterface is mixed in, rather than deriving from TestWithParam, because EngineTest
// already brings the GoogleTest base class and a second one would make it ambiguous. GoogleTest
// constructs a new fixture object for each row, so no member carries over from the row before.
class CatalogueDecodeTest : public EngineTest, public ::testing::WithParamInterface<DecodeCase> {};

// Runs once per row. The checks are EXPECTs, so a wrong property doesn't hide what happened to the
// events.
TEST_P(CatalogueDecodeTest, AnswerSetsItsPropertyAndRaisesItsEvents)
{
    const DecodeCase& c = GetParam();
    // Comes before the answer because the model decides how the text is decoded. The ID_Detects
    // row shows that an answer can also change it: it starts as FT2000 and ends as FTDX5000.
    SetModel(c.Model);
    Connect();
    Answer(QString::fromLatin1(c.Answer));
    // Read as soon as Answer returns, so decoding has to be finished by then.
    EXPECT_EQ(c.Property(Engine), QString::fromLatin1(c.Expected));
    // Finds the expected events as a subsequence. For MD01; that means OnModeChange, OnModeA and
    // OnIPCInformation in that order, with other events allowed in between. On failure both lists
    // are printed in full.
    EXPECT_TRUE(Rec.HasInOrder(c.Events)) << "expected " << c.Events.join(' ').toStdString() << "\n     got "
                                          << Rec.Events.join(' ').toStdString();
    // A search for an empty list has nothing to miss, so these rows need a check of their own that
    // nothing else was raised.
    if (c.Events.isEmpty()) {
        // The report of the received text carries the whole answer with its semicolon and is
        // expected even when decoding changes nothing. Whatever remains fails the test, including
        // anything recorded before the answer. This edits the recorded list, so it must come after
        // the ordered search above.
        Rec.Events.removeAll(Ev("OnCATCommandRX", c.Answer));
        EXPECT_TRUE(Rec.Events.isEmpty()) << Rec.Events.join(' ').toStdString();
    }
    // Holds for every row, so an answer that is ignored must leave the engine in this mode just
    // like one that is decoded.
    EXPECT_TRUE(InOperatorMode());
}

// The generator names tests after the row instead of its index, so a single row can be picked with
// a filter and inserting a row doesn't rename the ones behind it. GoogleTest rejects duplicate or
// malformed names when it registers the tests.
INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueDecodeTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// Guards against a catalogue row being added without a decode case. It works by code only: one
// case on any model satisfies it, so differences between models need their own rows in the table.
TEST(CatalogueTable, EveryRowIsCoveredByADecodeCase)
{
    // A set, because several cases may share a code: the six RM rows leave one entry.
    std::set<std::string> covered;
    // The code is cut from the front of the answer, so "FA14250000;" contributes "FA".
    for (const DecodeCase& c : Cases())
        covered.insert(std::string(c.Answer, 2));
    for (const cat::TCatalogueRow& row : cat::Catalogue())
        EXPECT_TRUE(covered.count(row.Code)) << row.Code << " has no decode case";
}

// Compares addresses, not contents, so the lookup has to return the very row it was asked for. If
// a code stood in the catalogue twice, one of the two rows would fail here.
TEST(CatalogueTable, EveryCodeIsFoundByLookup)
{
    // The address check relies on Catalogue() returning a view of the stored rows. If it returned
    // a container, this copy would hold its rows at other addresses and the comparisons would
    // fail.
    const auto rows = cat::Catalogue();
    for (const cat::TCatalogueRow& row : rows)
        EXPECT_EQ(cat::FindAnswer(QChar(row.Code[0]), QChar(row.Code[1])), &row) << row.Code;
    // SV and AB start with letters that real codes use and differ in the second, so a lookup by
    // first letter alone would be caught. QS, HX and ZZ start with letters that no decode case
    // uses, and Aa has a lower-case second letter.
    for (const char* unknown : {"SV", "AB", "QS", "HX", "ZZ", "Aa"})
        EXPECT_EQ(cat::FindAnswer(QChar(unknown[0]), QChar(unknown[1])), nullptr) << unknown;
}

// The same reading of a receiver's first parameter for the VFO everywhere.
TEST(CatalogueTable, AnswerFieldReaders)
{
    // Positions count from 1 and ranges include both ends: 1 is the digit 1, 2 the minus sign, 3
    // to 6 the digits 0150, and 7 the x.
    const cat::TAnswer a(u"1-0150x", TTransceiver::FT2000);
    EXPECT_EQ(a.v, 1);
    // Takes positions 2 to 6, "-0150", as one signed number.
    EXPECT_EQ(a.SignedInt(2, 6), -150);
    // The unsigned reader refuses the sign that SignedInt accepts, and returns no value instead of
    // skipping it.
    EXPECT_EQ(a.Int(2, 6), std::nullopt);
    EXPECT_EQ(a.Int(3, 6), 150);
    // One stray character spoils the whole range: the x at 7 means no value, not the 150 read
    // before it.
    EXPECT_EQ(a.Int(3, 7), std::nullopt);
    // Ends two places past the last character, and also yields no value.
    EXPECT_EQ(a.Int(3, 9), std::nullopt);
    EXPECT_EQ(a.Flag(1), true);
    // A character that is no flag gives no value, which callers can tell apart from false.
    EXPECT_EQ(a.Flag(2), std::nullopt);
    // The second argument is the highest digit allowed, itself included. Position 4 holds 1, so a
    // limit of 0 refuses it and a limit of 1 lets it through.
    EXPECT_EQ(a.Digit(4, 0), std::nullopt);
    EXPECT_EQ(a.Digit(4, 1), 1);
    EXPECT_EQ(a.Digit(2, 9), std::nullopt);
    // One past the end gives a null character, so callers may probe a short answer.
    EXPECT_EQ(a.At(8), QChar());
    // Three numbers of three digits, around the upper limit of a byte. 255 is kept, while 256
    // comes back as 0 and isn't clamped to 255.
    const cat::TAnswer bytes(u"000256255", TTransceiver::FT2000);
    EXPECT_EQ(bytes.Byte(1, 3), 0);
    EXPECT_EQ(bytes.Byte(4, 6), 0);
    EXPECT_EQ(bytes.Byte(7, 9), 255);
    // A single character is enough for the first parameter to be read.
    EXPECT_EQ(cat::TAnswer(u"0", TTransceiver::FT2000).v, 0);
    // Without an end position Int reads on past the first character, as a lone 9 would have given
    // 9. Eleven nines exceed a 32-bit int, and the overflow gives no value instead of a wrapped
    // number.
    EXPECT_EQ(cat::TAnswer(u"99999999999", TTransceiver::FT2000).Int(1), std::nullopt);
}

} // namespace
