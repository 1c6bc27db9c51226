#include "core/ModelProfile.h"

namespace {

constexpr TParameterRequests kParameterRequestsFT2000{
    "PS;AI;ID;FA;FB;AG0;AG1",
    "FR;FT;IF;MD0;MD1;PC;RG0;RG1;IS0;SH0",
    "AC;AN0;BC0;BI;BP01;BP00;BY",
    "CO01;CO00;CS;DA;DS;FS",
    "GT0;GT1;KM1;KM2;KM3;KM4;KM5",
    "KP;KR;KS;LK;MC;MG;ML1;ML0;MS;MX;NA0;NA1;NB0;NB1",
    "NL0;NL1;NR0;OI;OS0;OS1;PA0;PC;PL;PR;RA0;RF0",
    "RI0;RI1;RI2;RI3;RI4;RA0;RL0;RO;RT;SC;SD;SF",
    "SQ0;SQ1;TS;TX;VD;VF0;VG;VS;VX;XT",
    "EX012;EX036;EX092;EX097;EX100;EX103;EX106;EX124;EX144",
};

constexpr TParameterRequests kParameterRequestsFT950{
    "PS;AI;ID;FA;FB;AG0",
    "FR;FT;IF;MD0;PC;RG0;IS0;SH0",
    "AC;AN0;BC0;BI;BP01;BP00;BY",
    "CO01;CO00;CS;DA;FS",
    "GT0;KM1;KM2;KM3;KM4;KM5",
    "KP;KR;KS;LK;MC;MG;ML1;ML0;MS;MX;NA0;NB0",
    "NL0;NR0;OI;OS0;PA0;PC;PL;PR;RA0;RF0",
    "RI0;RI1;RI3;RI4;RA0;RL0;RO;RT;SC;SD;SF",
    "SQ0;TS;TX;VD;VF0;VG;VS;VX;XT",
    "EX011;EX044;EX069;EX090",
};

constexpr TParameterRequests kParameterRequestsFTDX5000{
    "PS;AI;ID;FA;FB;AG0;AG1",
    "FR;FT;IF;MD0;MD1;PC;RG0;RG1;IS0;IS1;SH0;SH1",
    "AC;AN0;AN1;BC0;BC1;BI;BP01;BP00;BP11;BP10;BY",
    "CA;CO01;CO00;CO11;CO10;CO02;CO12;CS;DA;DS;FS",
    "GT0;GT1;KM1;KM2;KM3;KM4;KM5",
    "KP;KR;KS;LK;MC;MG;ML1;ML0;MS;MX;NA0;NA1;NB0;NB1",
    "NL0;NL1;NR0;NR1;OI;OS0;OS1;PA0;PA1;PC;PL;PR;RA0;RA1;RF0;RF1",
    "RI0;RI1;RI2;RI3;RI4;RA0;RA1;RL0;RL1;RO;RT;SC;SD;SF",
    "SQ0;SQ1;TS;TX;VD;VF0;VF1;VG;VS;VX;XT",
    "EX014;EX151;EX171",
};

constexpr TWattStep k100WattSteps[] = {
    {29, 5},   {32, 6},   {42, 7},   {54, 8},   {58, 9},   {66, 10},  {70, 12},  {74, 14},  {82, 16},
    {94, 18},  {98, 20},  {106, 25}, {114, 30}, {118, 35}, {130, 40}, {141, 45}, {148, 50}, {153, 55},
    {161, 60}, {169, 65}, {173, 70}, {177, 75}, {193, 80}, {201, 85}, {217, 90}, {229, 95}, {255, 100}};
// There is no 16 W step on the 200 W radios.
constexpr TWattStep k200WattSteps[] = {
    {30, 10},   {41, 12},   {44, 14},   {49, 18},   {54, 20},   {62, 25},   {70, 30},   {78, 35},
    {82, 40},   {86, 45},   {94, 50},   {98, 55},   {102, 60},  {106, 65},  {110, 70},  {116, 75},
    {119, 80},  {123, 85},  {127, 90},  {139, 95},  {143, 100}, {147, 110}, {151, 120}, {159, 130},
    {167, 140}, {171, 150}, {179, 160}, {191, 170}, {203, 180}, {215, 190}, {255, 200}};

constexpr bool CoversAllSettings(std::span<const TWattStep> steps)
{
    for (size_t i = 1; i < steps.size(); ++i)
        if (steps[i].Last <= steps[i - 1].Last || steps[i].Watts <= steps[i - 1].Watts)
            return false;
    return !steps.empty() && steps.back().Last == 255;
}
static_assert(CoversAllSettings(k100WattSteps) && CoversAllSettings(k200WattSteps));

// The FT-2000D shares the FT-2000's menu.
constexpr TAppliedMenu kAppliedMenusFT2000[] = {
    {12, TMenuAction::RotatorOffset}, {36, TMenuAction::TransverterOffset}, {92, TMenuAction::ContourGain},
    {97, TMenuAction::NarrowCW},      {100, TMenuAction::NarrowPacket},     {103, TMenuAction::NarrowRTTY},
    {106, TMenuAction::NarrowSSB},    {124, TMenuAction::Bands},            {144, TMenuAction::MaximumPower},
};
constexpr TAppliedMenu kAppliedMenusFT950[] = {
    {11, TMenuAction::RotatorOffset}, {44, TMenuAction::CWBreakInDelay}, {69, TMenuAction::ContourGain},
    {90, TMenuAction::Bands},
};
constexpr TAppliedMenu kAppliedMenusFTDX5000[] = {
    {14, TMenuAction::RotatorOffset}, {151, TMenuAction::Bands}, {171, TMenuAction::MaximumPower},
};

using M = TTransceiver;

// clang-format off
constexpr std::array<TModelProfile, 4> kProfiles{{
    {M::FT2000, "0251", "FT2000", "FT-2000", &kParameterRequestsFT2000,
     100, {10, 20, 50}, k100WattSteps, 0, 255, 255, 0, 5000, 20,
     /*FilterWidthMax*/ 31, /*ContourLevelMax*/ 40, /*NotchLevelMax*/ 400,
     /*DualFrontEnd*/ false, /*WidthDefaultCommand*/ false, /*PerReceiverWidthReset*/ false,
     /*SubReceiver*/ true, /*AnalogMeter*/ true, /*DigitalMeterByDefault*/ true, /*ReceiverInformation*/ false,
     /*WidthAfterModeB*/ false,
     '3', '2', /*VFOBToACommand*/ false, /*EnterAndFunctionKeys*/ true, /*APFOffsetInContour*/ false,
     {15, 50, 300}, TSubDialCodes::sdcFT2000, TDSPKeyReport::dkrNone,
     /*MenuEditing*/ true, {125, 85}, kAppliedMenusFT2000},
    {M::FT2000D, "0252", "FT2000D", "FT-2000D", &kParameterRequestsFT2000,
     200, {20, 50, 100}, k200WattSteps, 0, 255, 255, 0, 5000, 20,
     31, 40, 400, false, false, false,
     true, true, true, false,
     false,
     '3', '2', false, true, false,
     {15, 50, 300}, TSubDialCodes::sdcFT2000, TDSPKeyReport::dkrNone,
     /*MenuEditing*/ true, {125, 85}, kAppliedMenusFT2000},
    {M::FT950, "0310", "FT950", "FT-950", &kParameterRequestsFT950,
     100, {0, 0, 0}, {}, 5, 100, 100, 30, 3000, 10,
     20, 30, 300, false, /*WidthDefaultCommand*/ true, false,
     /*SubReceiver*/ false, /*AnalogMeter*/ false, true, false,
     false,
     '3', '2', false, true, false,
     {15, 50, 300}, TSubDialCodes::sdcFT950, TDSPKeyReport::dkrFT950,
     /*MenuEditing*/ false, {91, 64}, kAppliedMenusFT950},
    {M::FTDX5000, "0362", "FTDX5000", "FT DX 5000", &kParameterRequestsFTDX5000,
     200, {20, 50, 100}, k200WattSteps, 0, 255, 255, 20, 5000, 20,
     25, 40, 400, /*DualFrontEnd*/ true, false, /*PerReceiverWidthReset*/ true,
     true, true, /*DigitalMeterByDefault*/ false, /*ReceiverInformation*/ true,
     /*WidthAfterModeB*/ true,
     '4', '6', /*VFOBToACommand*/ true, /*EnterAndFunctionKeys*/ false, /*APFOffsetInContour*/ true,
     {75, 10, 300}, TSubDialCodes::sdcFTDX5000, TDSPKeyReport::dkrFTDX5000,
     /*MenuEditing*/ true, {152, 104}, kAppliedMenusFTDX5000},
}};
// clang-format on

constexpr bool ProfilesInModelOrder()
{
    for (size_t i = 0; i < kProfiles.size(); ++i)
        if (static_cast<size_t>(kProfiles[i].Model) != i)
            return false;
    return true;
}
static_assert(ProfilesInModelOrder(), "one record per model, in TTransceiver order");

} // namespace

const TModelProfile& ModelProfile(TTransceiver model)
{
    const auto i = static_cast<size_t>(model);
    return kProfiles[i < kProfiles.size() ? i : 0];
}

std::span<const TModelProfile> ModelProfiles() { return kProfiles; }
