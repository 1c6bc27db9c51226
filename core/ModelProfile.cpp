/*
 * Constant tables of poll texts, power steps, applied menus and filter widths, tied together by
 * one profile per model. The profiles hold pointers and spans into these tables, so the tables
 * need static storage and must stand before kProfiles. ModelProfile uses the model's ordinal as
 * the array index, which makes the order of the records part of the contract. The static_asserts
 * check that order and the shape of the step tables at compile time.
 */
#include "core/ModelProfile.h"

namespace {

// The last text must name the same menus as the model's applied-menu table: a menu missing here is
// not polled, so its value would reach the engine only when something else reads it.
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

// Leaves out second-receiver requests such as AG1, MD1 and RG1, in line with SubReceiver being
// false for this model.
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

// Asks for more second-receiver values than the FT-2000 list does, among them IS1 and SH1.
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

// A setting takes the first step whose Last is not below it: 0..29 give 5 W, and 100 lies above 98
// and within 106, so it gives 25 W.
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

// True when each uint8_t setting falls into exactly one step and no wattage occurs twice.
constexpr bool CoversAllSettings(std::span<const TWattStep> steps)
{
    for (size_t i = 1; i < steps.size(); ++i)
        if (steps[i].Last <= steps[i - 1].Last || steps[i].Watts <= steps[i - 1].Watts)
            return false;
    // The empty test comes first because back() on an empty span is undefined.
    return !steps.empty() && steps.back().Last == 255;
}
static_assert(CoversAllSettings(k100WattSteps) && CoversAllSettings(k200WattSteps));

// The FT-2000D shares the FT-2000's menu.
constexpr TAppliedMenu kAppliedMenusFT2000[] = {
    {12, TMenuAction::RotatorOffset}, {36, TMenuAction::TransverterOffset}, {92, TMenuAction::ContourGain},
    {97, TMenuAction::NarrowCW},      {100, TMenuAction::NarrowPacket},     {103, TMenuAction::NarrowRTTY},
    {106, TMenuAction::NarrowSSB},    {124, TMenuAction::Bands},            {144, TMenuAction::MaximumPower},
};
// No MaximumPower row, matching the all-zero ReducedPowerWatts in the FT-950 record, and no
// narrow-width rows, since its narrow widths come from fixed tables.
constexpr TAppliedMenu kAppliedMenusFT950[] = {
    {11, TMenuAction::RotatorOffset}, {44, TMenuAction::CWBreakInDelay}, {69, TMenuAction::ContourGain},
    {90, TMenuAction::Bands},
};
// The narrow widths of this model are fixed as well, so no menu sets them.
constexpr TAppliedMenu kAppliedMenusFTDX5000[] = {
    {14, TMenuAction::RotatorOffset}, {151, TMenuAction::Bands}, {171, TMenuAction::MaximumPower},
};

// FT-2000 / FT-2000D wide tables (index 0 has no width).
constexpr TWidthStep kFT2000SSBWide[] = {
    {1, 200},   {2, 400},   {3, 600},   {4, 850},   {5, 1100},  {6, 1350},  {7, 1500},
    {8, 1650},  {9, 1800},  {10, 1950}, {12, 2100}, {14, 2250}, {17, 2400}, {19, 2450},
    {20, 2500}, {21, 2600}, {22, 2700}, {23, 2800}, {24, 2900}, {25, 3000}, {26, 3200},
    {27, 3400}, {28, 3600}, {29, 3800}, {31, 4000}};
// A jump in Last makes several indexes share a width: 11 and 12 both give 1700 Hz, and 15..31 all
// give 2400 Hz.
constexpr TWidthStep kFT2000CWWide[] = {
    {1, 25},   {2, 50},    {3, 100},   {4, 200},   {5, 300},   {6, 400},  {7, 500},
    {8, 800},  {9, 1200},  {10, 1400}, {12, 1700}, {14, 2000}, {31, 2400}};
// The same widths as for CW, spread over other indexes: 500 Hz is index 7 there but 15..17 here.
constexpr TWidthStep kFT2000DataWide[] = {
    {1, 25},    {3, 50},    {5, 100},   {8, 200},   {11, 300},  {14, 400}, {17, 500},
    {20, 800},  {23, 1200}, {25, 1400}, {27, 1700}, {29, 2000}, {31, 2400}};
// A single step up to 31 gives one width for the whole index range.
constexpr TWidthStep kFMAll[] = {{31, 16000}};
constexpr TWidthStep kAMAll[] = {{31, 9000}};

// FT-950 (its setter clamps the index to 0..20).
constexpr TWidthStep kFT950SSBWide[] = {
    {9, 1800},  {10, 1950}, {11, 2100}, {12, 2250}, {13, 2400}, {14, 2450},
    {15, 2500}, {16, 2600}, {17, 2700}, {18, 2800}, {19, 2900}, {31, 3000}};
// Index 0 is the width default ("SH000") and needs a step of its own; it gives 1800 Hz, as do
// 9..31, while index 1 gives 200 Hz.
constexpr TWidthStep kFT950SSBNarrow[] = {
    {0, 1800}, {1, 200}, {2, 400}, {3, 600}, {4, 850}, {5, 1100}, {6, 1350}, {7, 1500}, {8, 1650}, {31, 1800}};
constexpr TWidthStep kFT950DataWide[] = {
    {0, 2400}, {7, 500}, {8, 800}, {9, 1200}, {10, 1400}, {11, 1700}, {12, 2000}, {31, 2400}};
constexpr TWidthStep kFT950CWNarrow[] = {{0, 500}, {3, 100}, {4, 200}, {5, 300}, {6, 400}, {31, 500}};
// Differs from the CW table at index 0 alone: the default is 300 Hz instead of 500 Hz.
constexpr TWidthStep kFT950DataNarrow[] = {{0, 300}, {3, 100}, {4, 200}, {5, 300}, {6, 400}, {31, 500}};

// FT DX 5000 (its setter clamps the index to 0..25).
constexpr TWidthStep kFTDX5000SSBWide[] = {
    {7, 1500},  {8, 1650},  {9, 1800},  {10, 1950}, {11, 2100}, {12, 2250},
    {14, 2400}, {15, 2500}, {16, 2600}, {17, 2700}, {18, 2800}, {19, 2900},
    {20, 3000}, {21, 3200}, {22, 3400}, {23, 3600}, {24, 3800}, {25, 4000}};
constexpr TWidthStep kFTDX5000SSBNarrow[] = {
    {1, 200}, {2, 400}, {3, 600}, {4, 850}, {5, 1100}, {6, 1350}, {7, 1500}};
constexpr TWidthStep kFTDX5000OtherWide[] = {
    {10, 500}, {11, 800}, {12, 1200}, {13, 1400}, {14, 1700}, {15, 2000}, {16, 2400}};
// Each index adds 50 Hz, so index 4 gives 200 Hz.
constexpr TWidthStep kFTDX5000OtherNarrow[] = {
    {1, 50}, {2, 100}, {3, 150}, {4, 200}, {5, 250}, {6, 300}, {7, 350}, {8, 400}, {9, 450}, {10, 500}};

// Only Last has to ascend. The widths may fall, as in the FT-950 tables, where index 0 holds a
// wide default ahead of the narrow steps.
static_assert(StepsAscend(kFT2000SSBWide) && StepsAscend(kFT2000CWWide) && StepsAscend(kFT2000DataWide));
static_assert(StepsAscend(kFT950SSBWide) && StepsAscend(kFT950SSBNarrow) && StepsAscend(kFT950DataWide));
static_assert(StepsAscend(kFT950CWNarrow) && StepsAscend(kFT950DataNarrow));
static_assert(StepsAscend(kFTDX5000SSBWide) && StepsAscend(kFTDX5000SSBNarrow));
static_assert(StepsAscend(kFTDX5000OtherWide) && StepsAscend(kFTDX5000OtherNarrow));

// The first argument is where the table starts to have widths, while min and max bound what a
// control offers. They can differ: the FT-950 tables start at 0, yet the control range starts at
// 1.
constexpr TWidthRule Fixed(uint8_t first, std::span<const TWidthStep> steps, uint8_t min = 1, uint8_t max = 31)
{
    return {TWidthSource::Table, {first, steps}, min, max};
}
// The table stays empty because the width is taken from a narrow default, not from an index.
constexpr TWidthRule FromMenu(TWidthSource source) { return {source, {}, 1, 31}; }
// A Table source without steps, which means no width at any index.
constexpr TWidthRule kNoWidth{};

// Rows follow TModeGroup (SSB, CW, RTTY, Packet, FM, AM) and columns are wide, then narrow, so
// [2][1] is narrow RTTY. Swapped rows would still compile.
constexpr TFilterRules kFT2000Filters{{
    {Fixed(1, kFT2000SSBWide), FromMenu(TWidthSource::SSBNarrowDefault)},
    {Fixed(1, kFT2000CWWide), FromMenu(TWidthSource::CWNarrowRow)},
    {Fixed(1, kFT2000DataWide), FromMenu(TWidthSource::RTTYNarrowDefault)},
    {Fixed(1, kFT2000DataWide), FromMenu(TWidthSource::PacketNarrowDefault)},
    {Fixed(0, kFMAll), Fixed(0, kFMAll)},
    {Fixed(0, kAMAll), Fixed(0, kAMAll)},
}};

// CW shares the wide table of the data modes but has its own narrow one; FM and AM have no width
// on this model.
constexpr TFilterRules kFT950Filters{{
    {Fixed(0, kFT950SSBWide), Fixed(0, kFT950SSBNarrow)},
    {Fixed(0, kFT950DataWide), Fixed(0, kFT950CWNarrow)},
    {Fixed(0, kFT950DataWide), Fixed(0, kFT950DataNarrow)},
    {Fixed(0, kFT950DataWide), Fixed(0, kFT950DataNarrow)},
    {kNoWidth, kNoWidth},
    {kNoWidth, kNoWidth},
}};

constexpr TWidthRule kFTDX5000OtherWideRule = Fixed(10, kFTDX5000OtherWide, 10, 16);
constexpr TWidthRule kFTDX5000OtherNarrowRule = Fixed(1, kFTDX5000OtherNarrow, 1, 10);
// Wide and narrow ranges meet at one index with the same width: 7 gives 1500 Hz for SSB, and 10
// gives 500 Hz for the other groups.
constexpr TFilterRules kFTDX5000Filters{{
    {Fixed(7, kFTDX5000SSBWide, 7, 25), Fixed(1, kFTDX5000SSBNarrow, 1, 7)},
    {kFTDX5000OtherWideRule, kFTDX5000OtherNarrowRule},
    {kFTDX5000OtherWideRule, kFTDX5000OtherNarrowRule},
    {kFTDX5000OtherWideRule, kFTDX5000OtherNarrowRule},
    {kFTDX5000OtherWideRule, kFTDX5000OtherNarrowRule},
    {kFTDX5000OtherWideRule, kFTDX5000OtherNarrowRule},
}};

using M = TTransceiver;

// clang-format off
constexpr std::array<TModelProfile, 4> kProfiles{{
    {M::FT2000, "0251", "FT2000", "FT-2000", &kParameterRequestsFT2000,
     100, {10, 20, 50}, k100WattSteps, 0, 255, 255, 0, 5000, 20,
     /*FilterWidthMax*/ 31, &kFT2000Filters, /*ContourLevelMax*/ 40, /*NotchLevelMax*/ 400,
     /*DualFrontEnd*/ false, /*WidthDefaultCommand*/ false, /*PerReceiverWidthReset*/ false,
     /*SubReceiver*/ true, /*AnalogMeter*/ true, /*DigitalMeterByDefault*/ true, /*ReceiverInformation*/ false,
     /*WidthAfterModeB*/ false,
     '3', '2', /*VFOBToACommand*/ false, /*EnterAndFunctionKeys*/ true, /*APFOffsetInContour*/ false,
     {15, 50, 300}, TSubDialCodes::sdcFT2000, TDSPKeyReport::dkrNone,
     /*MenuEditing*/ true, {125, 85}, kAppliedMenusFT2000},
    {M::FT2000D, "0252", "FT2000D", "FT-2000D", &kParameterRequestsFT2000,
     200, {20, 50, 100}, k200WattSteps, 0, 255, 255, 0, 5000, 20,
     31, &kFT2000Filters, 40, 400, false, false, false,
     true, true, true, false,
     false,
     '3', '2', false, true, false,
     {15, 50, 300}, TSubDialCodes::sdcFT2000, TDSPKeyReport::dkrNone,
     /*MenuEditing*/ true, {125, 85}, kAppliedMenusFT2000},
    {M::FT950, "0310", "FT950", "FT-950", &kParameterRequestsFT950,
     100, {0, 0, 0}, {}, 5, 100, 100, 30, 3000, 10,
     20, &kFT950Filters, 30, 300, false, /*WidthDefaultCommand*/ true, false,
     /*SubReceiver*/ false, /*AnalogMeter*/ false, true, false,
     false,
     '3', '2', false, true, false,
     {15, 50, 300}, TSubDialCodes::sdcFT950, TDSPKeyReport::dkrFT950,
     /*MenuEditing*/ false, {91, 64}, kAppliedMenusFT950},
    {M::FTDX5000, "0362", "FTDX5000", "FT DX 5000", &kParameterRequestsFTDX5000,
     200, {20, 50, 100}, k200WattSteps, 0, 255, 255, 20, 5000, 20,
     25, &kFTDX5000Filters, 40, 400, /*DualFrontEnd*/ true, false, /*PerReceiverWidthReset*/ true,
     true, true, /*DigitalMeterByDefault*/ false, /*ReceiverInformation*/ true,
     /*WidthAfterModeB*/ true,
     '4', '6', /*VFOBToACommand*/ true, /*EnterAndFunctionKeys*/ false, /*APFOffsetInContour*/ true,
     {75, 10, 300}, TSubDialCodes::sdcFTDX5000, TDSPKeyReport::dkrFTDX5000,
     /*MenuEditing*/ true, {152, 104}, kAppliedMenusFTDX5000},
}};
// clang-format on

constexpr bool ProfilesInModelOrder()
{
    // Also catches a forgotten record: the array would be filled up with a zeroed one, whose Model
    // ordinal 0 does not match its place.
    for (size_t i = 0; i < kProfiles.size(); ++i)
        if (static_cast<size_t>(kProfiles[i].Model) != i || !kProfiles[i].FilterRules)
            return false;
    return true;
}
static_assert(ProfilesInModelOrder(), "one whole record per model, in TTransceiver order");

} // namespace

const TModelProfile& ModelProfile(TTransceiver model)
{
    // A negative value turns into a huge size_t, so the single upper-bound test below covers both
    // ends of the range.
    const auto i = static_cast<size_t>(model);
    return kProfiles[i < kProfiles.size() ? i : 0];
}

// The span refers to static data and stays valid for the whole run.
std::span<const TModelProfile> ModelProfiles() { return kProfiles; }
