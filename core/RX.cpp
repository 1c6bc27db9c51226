/*
 * Keeps the settings of the main receiver (0) and the sub receiver (1) and builds the CAT commands
 * that change them. A setter hands the engine's helper functions the stored field, a step that
 * sends the command and the event to raise. Operator steps call PrepareTX, pick a receiver, look
 * up the next value in a cycle table and go through the same setter. Width index and narrow flag
 * both lead to UpdateFilterWidth, which combines them with the mode, the model's rules and the
 * defaults from SetNarrowWidthDefault into a width in Hz for OnFilterChange.
 */
#include "core/RX.h"

#include "core/FTCATInterface.h"
#include "core/ModelProfile.h"
#include "core/RCUtils.h"
#include "core/TwoModeSetter.h"

#include <optional>
#include <span>

namespace {

// ---- Filter widths ------------------------------------------------------

TModeGroup ModeGroupOf(TMode mode)
{
    switch (mode) {
    case TMode::mdLSB:
    case TMode::mdUSB: return TModeGroup::SSB;
    case TMode::mdFSK:
    case TMode::mdFSK_R: return TModeGroup::RTTY;
    case TMode::mdPKT_L:
    case TMode::mdPKT_U: return TModeGroup::Packet;
    case TMode::mdFM:
    case TMode::mdPKT_FM:
    case TMode::mdFM_N: return TModeGroup::FM;
    case TMode::mdAM: return TModeGroup::AM;
    // A value outside the enumeration also counts as CW, so the result can still serve as a table
    // index in UpdateFilterWidth.
    case TMode::mdCW:
    case TMode::mdCW_R:
    default: return TModeGroup::CW;
    }
}

// Finds the width of the first step whose last index is not below the given one, which is why the
// steps must ascend. In the first row of kFT2000CWNarrow, index 18 passes {17, 25} and stops at
// {19, 50}, so 50 Hz. An index before First or beyond the last step has no width.
std::optional<int32_t> WidthAt(const TWidthTable& table, int index)
{
    if (index < table.First)
        return std::nullopt;
    for (const TWidthStep& step : table.Steps)
        if (index <= step.Last)
            return step.Hz;
    return std::nullopt;
}

// FT-2000 / FT-2000D CW narrow widths: row = the radio's CW narrow menu value,
// every row covers the indexes 0..31.
constexpr int kCWNarrowRows = 12;
// Each pair is the last index of a step and its width in Hz. In the fourth row, index 13 falls in
// {14, 100} and means 100 Hz.
constexpr TWidthStep kFT2000CWNarrow[kCWNarrowRows][12] = {
    {{17, 25}, {19, 50}, {21, 100}, {22, 200}, {23, 300}, {24, 400}, {25, 500}, {26, 800}, {27, 1200}, {28, 1400}, {29, 1700}, {31, 2000}},
    {{14, 25}, {17, 50}, {19, 100}, {21, 200}, {23, 300}, {24, 400}, {25, 500}, {26, 800}, {27, 1200}, {28, 1400}, {29, 1700}, {31, 2000}},
    {{12, 25}, {14, 50}, {17, 100}, {19, 200}, {21, 300}, {23, 400}, {25, 500}, {26, 800}, {27, 1200}, {28, 1400}, {29, 1700}, {31, 2000}},
    {{10, 25}, {12, 50}, {14, 100}, {17, 200}, {19, 300}, {21, 400}, {23, 500}, {25, 800}, {27, 1200}, {28, 1400}, {29, 1700}, {31, 2000}},
    {{8, 25}, {10, 50}, {12, 100}, {14, 200}, {17, 300}, {19, 400}, {21, 500}, {23, 800}, {25, 1200}, {27, 1400}, {29, 1700}, {31, 2000}},
    {{6, 25}, {8, 50}, {10, 100}, {12, 200}, {14, 300}, {17, 400}, {19, 500}, {21, 800}, {23, 1200}, {25, 1400}, {27, 1700}, {31, 2000}},
    {{4, 25}, {6, 50}, {8, 100}, {10, 200}, {12, 300}, {14, 400}, {17, 500}, {19, 800}, {21, 1200}, {23, 1400}, {25, 1700}, {31, 2000}},
    {{2, 25}, {4, 50}, {6, 100}, {8, 200}, {10, 300}, {12, 400}, {14, 500}, {17, 800}, {19, 1200}, {21, 1400}, {23, 1700}, {31, 2000}},
    {{1, 25}, {2, 50}, {4, 100}, {6, 200}, {8, 300}, {10, 400}, {12, 500}, {14, 800}, {17, 1200}, {19, 1400}, {21, 1700}, {31, 2000}},
    {{1, 25}, {2, 50}, {3, 100}, {4, 200}, {6, 300}, {8, 400}, {10, 500}, {12, 800}, {14, 1200}, {17, 1400}, {19, 1700}, {31, 2000}},
    {{1, 25}, {2, 50}, {3, 100}, {4, 200}, {5, 300}, {6, 400}, {8, 500}, {10, 800}, {12, 1200}, {14, 1400}, {17, 1700}, {31, 2000}},
    {{1, 25}, {2, 50}, {3, 100}, {4, 200}, {5, 300}, {6, 400}, {7, 500}, {8, 800}, {10, 1200}, {12, 1400}, {14, 1700}, {31, 2000}},
};

// Evaluated at compile time by the static_assert below, so a row that is out of order or does not
// end at index 31 stops the build. The 11 is the last of the twelve steps and has to follow any
// change in the row length.
constexpr bool CWNarrowRowsCoverAllIndexes()
{
    for (const auto& row : kFT2000CWNarrow)
        if (!StepsAscend(row) || row[11].Last != 31)
            return false;
    return true;
}
static_assert(CWNarrowRowsCoverAllIndexes());

// Narrow lists of the FT-2000 / FT-2000D menu.
constexpr int32_t kSSBNarrowList[] = {200, 400, 600, 850, 1100, 1350, 1500, 1650, 1800, 1950, 2100, 2250};
// Serves both RTTY and packet; the position is the menu value, so 3 means 200 Hz.
constexpr int32_t kDataNarrowList[] = {25, 50, 100, 200, 300, 400};

// Bars of the main receiver's width indicator.
uint8_t WidthBars(TModeGroup group, bool narrow, int32_t hz)
{
    switch (group) {
    case TModeGroup::SSB:
        if (hz >= 200 && hz <= 600) return 1;
        if (hz >= 850 && hz <= 1350) return 3;
        if (hz >= 1500 && hz <= 1800) return 5;
        if (hz >= 1950 && hz <= 2600) return 7;
        if (hz >= 2700 && hz <= 2900) return 9;
        // Takes each SSB width outside the ranges above, for example 3000 Hz. A width newly added
        // to a table needs a range here, or it shows 11 bars too.
        return 11;
    // The width in Hz plays no part for these two groups, only the narrow flag does.
    case TModeGroup::FM:
    case TModeGroup::AM:
        return narrow ? 5 : 7;
    // CW, RTTY and packet leave the switch here and share the list below.
    default:
        break;
    }
    // By exact width; the FT DX 5000's half steps rise with their neighbours.
    static constexpr struct { int32_t Hz; uint8_t Bars; } kExact[] = {
        {25, 1}, {50, 1}, {100, 3}, {150, 3}, {200, 3}, {250, 5}, {300, 5}, {350, 5},
        {400, 5}, {450, 7}, {500, 7}, {800, 9}, {1200, 9}};
    // Only an exact match counts, with no rounding to a neighbour: 500 Hz gives 7 bars, while 1400
    // Hz is not listed and gives 11.
    for (const auto& e : kExact)
        if (e.Hz == hz)
            return e.Bars;
    return 11;
}

// ---- Step cycles --------------------------------------------------------

template <typename E>
struct TStep {
    E From;
    E To;
};

// Looks up the successor of the current value. A value without an entry gives nullopt, and the
// operator steps then call no setter: a receiver at ipo2 stays there when the short IPO cycle is
// in use.
template <typename E, size_t N>
std::optional<E> NextInCycle(const TStep<E> (&cycle)[N], E current)
{
    for (const TStep<E>& s : cycle)
        if (s.From == current)
            return s.To;
    return std::nullopt;
}

using AG = TAGC;
// Runs auto, fast, mid, slow and back to auto. The reported automatic variants step on as plain
// auto does, and agcOff is only a way in: no entry leads back to it.
constexpr TStep<TAGC> kAGCDown[] = {
    {AG::agcOff, AG::agcAuto},     {AG::agcAuto, AG::agcFast},    {AG::agcAutoFast, AG::agcFast},
    {AG::agcAutoMid, AG::agcFast}, {AG::agcAutoSlow, AG::agcFast}, {AG::agcFast, AG::agcMid},
    {AG::agcMid, AG::agcSlow},     {AG::agcSlow, AG::agcAuto}};
// The reverse order: auto, slow, mid, fast, auto. From agcOff this direction also enters at auto.
constexpr TStep<TAGC> kAGCUp[] = {
    {AG::agcOff, AG::agcAuto},    {AG::agcFast, AG::agcAuto},   {AG::agcMid, AG::agcFast},
    {AG::agcSlow, AG::agcMid},    {AG::agcAuto, AG::agcSlow},   {AG::agcAutoFast, AG::agcSlow},
    {AG::agcAutoMid, AG::agcSlow}, {AG::agcAutoSlow, AG::agcSlow}};

using AT = TAttenuator;
// Unlike the AGC cycles, this one passes through off: 18 dB is followed by attOff.
constexpr TStep<TAttenuator> kAttenuatorDown[] = {
    {AT::attOff, AT::att6dB}, {AT::att6dB, AT::att12dB}, {AT::att12dB, AT::att18dB}, {AT::att18dB, AT::attOff}};
constexpr TStep<TAttenuator> kAttenuatorUp[] = {
    {AT::attOff, AT::att18dB}, {AT::att18dB, AT::att12dB}, {AT::att12dB, AT::att6dB}, {AT::att6dB, AT::attOff}};

using IP = TIPO;
// The short cycles leave out ipo2; the long ones below place it between ipo1 and ipoAmp1.
// LongFrontEndCycles decides which pair applies.
constexpr TStep<TIPO> kIPODown[] = {{IP::ipo1, IP::ipoAmp1}, {IP::ipoAmp1, IP::ipoAmp2}, {IP::ipoAmp2, IP::ipo1}};
constexpr TStep<TIPO> kIPOUp[] = {{IP::ipo1, IP::ipoAmp2}, {IP::ipoAmp2, IP::ipoAmp1}, {IP::ipoAmp1, IP::ipo1}};
constexpr TStep<TIPO> kIPODownLong[] = {
    {IP::ipo1, IP::ipo2}, {IP::ipo2, IP::ipoAmp1}, {IP::ipoAmp1, IP::ipoAmp2}, {IP::ipoAmp2, IP::ipo1}};
constexpr TStep<TIPO> kIPOUpLong[] = {
    {IP::ipo1, IP::ipoAmp2}, {IP::ipoAmp2, IP::ipoAmp1}, {IP::ipoAmp1, IP::ipo2}, {IP::ipo2, IP::ipo1}};

using RF = TRoofingFilter;
// Runs 3, 6, 15 kHz, auto and round again. The three reported automatic variants need entries of
// their own, or a step would do nothing while the radio reports one of them.
constexpr TStep<TRoofingFilter> kRoofingDown[] = {
    {RF::rflt3kHz, RF::rflt6kHz},      {RF::rflt6kHz, RF::rflt15kHz},    {RF::rflt15kHz, RF::rfltAuto},
    {RF::rfltAuto, RF::rflt3kHz},      {RF::rfltAuto15kHz, RF::rflt3kHz}, {RF::rfltAuto6kHz, RF::rflt3kHz},
    {RF::rfltAuto3kHz, RF::rflt3kHz}};
constexpr TStep<TRoofingFilter> kRoofingUp[] = {
    {RF::rfltAuto, RF::rflt15kHz},      {RF::rflt15kHz, RF::rflt6kHz},      {RF::rflt6kHz, RF::rflt3kHz},
    {RF::rflt3kHz, RF::rfltAuto},       {RF::rfltAuto15kHz, RF::rflt15kHz}, {RF::rfltAuto6kHz, RF::rflt15kHz},
    {RF::rfltAuto3kHz, RF::rflt15kHz}};
// Adds 600 Hz and 300 Hz between 15 kHz and auto; the rest matches the short cycle.
constexpr TStep<TRoofingFilter> kRoofingDownLong[] = {
    {RF::rflt3kHz, RF::rflt6kHz},      {RF::rflt6kHz, RF::rflt15kHz},    {RF::rflt15kHz, RF::rflt600Hz},
    {RF::rflt600Hz, RF::rflt300Hz},    {RF::rflt300Hz, RF::rfltAuto},    {RF::rfltAuto, RF::rflt3kHz},
    {RF::rfltAuto15kHz, RF::rflt3kHz}, {RF::rfltAuto6kHz, RF::rflt3kHz}, {RF::rfltAuto3kHz, RF::rflt3kHz}};
// The automatic variants go to 300 Hz here, the same as plain auto, where the short cycle goes to
// 15 kHz.
constexpr TStep<TRoofingFilter> kRoofingUpLong[] = {
    {RF::rfltAuto, RF::rflt300Hz},      {RF::rflt300Hz, RF::rflt600Hz},    {RF::rflt600Hz, RF::rflt15kHz},
    {RF::rflt15kHz, RF::rflt6kHz},      {RF::rflt6kHz, RF::rflt3kHz},      {RF::rflt3kHz, RF::rfltAuto},
    {RF::rfltAuto15kHz, RF::rflt300Hz}, {RF::rfltAuto6kHz, RF::rflt300Hz}, {RF::rfltAuto3kHz, RF::rflt300Hz}};

// ---- Command fields -----------------------------------------------------

// Two letters, the receiver digit, then the parameter.
QString ReceiverCommand(const char* code, uint8_t AVFO, const QString& parameter)
{
    // The sum yields a single digit only for small numbers, which the callers ensure by refusing a
    // receiver above 1. "AG", receiver 1 and "045" give "AG1045".
    return QLatin1String(code) + QChar(u'0' + AVFO) + parameter;
}


// Position of an enumeration value in a list of codes; nothing when absent.
template <typename E, size_t N>
std::optional<int> CodeOf(const E (&codes)[N], E value)
{
    // The position found is the digit sent to the radio, so the order of the code lists below is
    // part of the command format: agcMid stands at position 2 and gives "GT02" for the main
    // receiver.
    for (size_t i = 0; i < N; ++i)
        if (codes[i] == value)
            return int(i);
    return std::nullopt;
}

// agcAuto has to stay at position 4, the digit that AGCCommandDigit relies on for saved presets as
// well.
constexpr TAGC kAGCCodes[] = {AG::agcOff, AG::agcFast, AG::agcMid, AG::agcSlow, AG::agcAuto};
constexpr TAttenuator kAttenuatorCodes[] = {AT::attOff, AT::att6dB, AT::att12dB, AT::att18dB};
constexpr TContour kContourCodes[] = {TContour::conOff, TContour::conOn, TContour::conAPF};
// This is command order, not stepping order: ipo2 comes last with digit 3, although the long
// cycles place it next to ipo1.
constexpr TIPO kIPOCodes[] = {IP::ipo1, IP::ipoAmp1, IP::ipoAmp2, IP::ipo2};
constexpr TNoiseBlanker kNoiseBlankerCodes[] = {TNoiseBlanker::nbOff, TNoiseBlanker::nbOn, TNoiseBlanker::nbWide};
// Auto is digit 0, and the digits then rise as the filters get narrower, up to 5 for 300 Hz.
constexpr TRoofingFilter kRoofingCodes[] = {
    RF::rfltAuto, RF::rflt15kHz, RF::rflt6kHz, RF::rflt3kHz, RF::rflt600Hz, RF::rflt300Hz};

} // namespace

TRX::TRX(TFTCATInterface& engine) : FFTCATInterface(engine), FVRF(std::make_unique<TVRF>(engine)) {}

// Defined here, where TVRF is a complete type, as the unique_ptr needs in order to delete it.
TRX::~TRX() = default;

// The single way out for the commands that this class builds.
void TRX::Send(const QString& command) { FFTCATInterface.SendCATCommand(command); }

void TRX::SetAFGain(uint8_t AVFO, uint8_t Value)
{
    // The receiver number is an array index, so anything above 1 is dropped before the field is
    // touched. The other setters that take a receiver number start with the same test.
    if (AVFO > 1)
        return;
    SetByUserFlag(
        FFTCATInterface, FAFGain[AVFO], Value, [&] { Send(ReceiverCommand("AG", AVFO, ZeroPad(3, Value))); },
        FFTCATInterface.OnAFGain, AVFO);
}

void TRX::SetAGC(uint8_t AVFO, TAGC Value)
{
    if (AVFO > 1)
        return;
    SetByUserFlag(
        FFTCATInterface, FAGC[AVFO], Value,
        [&] {
            // The automatic variants are what the radio reports; they have no command.
            if (const auto code = CodeOf(kAGCCodes, Value))
                Send(ReceiverCommand("GT", AVFO, QString::number(*code)));
        },
        FFTCATInterface.OnAGC, AVFO);
}

void TRX::SetAPFOffset(uint8_t AVFO, uint8_t Value)
{
    if (AVFO > 1)
        return;
    // Both steps get the limited offset: a request for 60 becomes 50 and is sent as "CO0250" for
    // the main receiver.
    ClampSendOrStore(
        FFTCATInterface, FAPFOffset[AVFO], Value, [](uint8_t v) { return uint8_t(ClampValue(v, 0, 50)); },
        [&](uint8_t offset) { Send(ReceiverCommand("CO", AVFO, QStringLiteral("2") + ZeroPad(2, offset))); },
        [&](uint8_t offset) {
            // The offset and its frequency must change together: 0 means -250, 25 means 0 and 50
            // means 250. Both are stored before the event, so a listener that reads them back
            // finds a matching pair.
            FAPFOffset[AVFO] = offset;
            FAPFOffsetFrequency[AVFO] = offset * 10 - 250;
            Raise(FFTCATInterface.OnAPFOffset, AVFO, offset);
        });
}

void TRX::SetAttenuator(uint8_t AVFO, TAttenuator Value)
{
    if (AVFO > 1)
        return;
    SetByUserFlag(
        FFTCATInterface, FAttenuator[AVFO], Value,
        [&] {
            // The position in the list is the digit: att12dB on the main receiver gives "RA02".
            if (const auto code = CodeOf(kAttenuatorCodes, Value))
                Send(ReceiverCommand("RA", AVFO, QString::number(*code)));
        },
        FFTCATInterface.OnAttenuator, AVFO);
}

void TRX::SetAutoNotch(uint8_t AVFO, bool Value)
{
    if (AVFO > 1)
        return;
    SetByUserFlag(
        FFTCATInterface, FAutoNotch[AVFO], Value, [&] { Send(ReceiverCommand("BC", AVFO, QString(BoolToCATChar(Value)))); },
        FFTCATInterface.OnAutoNotch, AVFO);
}

void TRX::SetContour(uint8_t AVFO, TContour Value)
{
    if (AVFO > 1)
        return;
    // Three setters share the CO command, told apart by what follows the receiver digit: "00"
    // here, "1" for the contour level and "2" for the APF offset. conAPF on the main receiver
    // gives "CO0002".
    SetByUserFlag(FFTCATInterface, FContour[AVFO], Value, [&] { if (const auto code = CodeOf(kContourCodes, Value))
                Send(ReceiverCommand("CO", AVFO, QStringLiteral("00") + QString::number(*code)));
        },
        FFTCATInterface.OnContour, AVFO);
}

void TRX::SetContourLevel(uint8_t AVFO, uint8_t Value)
{
    if (AVFO > 1)
        return;
    // The upper limit depends on the connected model, so the profile is looked up on each call.
    // The lowest level is 1, and a 0 is raised to it.
    const TModelProfile& traits = ModelProfile(FFTCATInterface.Transceiver());
    SetClampedByUserFlag(
        FFTCATInterface, FContourLevel[AVFO], Value,
        [&](uint8_t v) { return uint8_t(ClampValue(v, 1, traits.ContourLevelMax)); },
        [&](uint8_t level) { Send(ReceiverCommand("CO", AVFO, QStringLiteral("1") + ZeroPad(2, level))); },
        FFTCATInterface.OnContourLevel, AVFO);
}

void TRX::SetFilterWidth(uint8_t AVFO, uint8_t Value)
{
    if (AVFO > 1)
        return;
    const TModelProfile& traits = ModelProfile(FFTCATInterface.Transceiver());
    // Limited once, ahead of both steps, so that the index sent and the index stored obey the same
    // model limit.
    const uint8_t index = uint8_t(ClampValue(Value, 0, traits.FilterWidthMax));
    // A repeated report still recomputes the filter: no comparison here.
    SendOrStore(
        FFTCATInterface, [&] { Send(ReceiverCommand("SH", AVFO, ZeroPad(2, index))); },
        [&] {
            // UpdateFilterWidth reads the stored index, so the assignment has to come first. No
            // event is raised here because OnFilterChange carries the index along with the width.
            FFilterWidth[AVFO] = index;
            UpdateFilterWidth(AVFO);
        });
}

void TRX::SetIFShift(uint8_t AVFO, int32_t Value)
{
    if (AVFO > 1)
        return;
    SetClampedByUserFlag(
        FFTCATInterface, FIFShift[AVFO], Value, [](int32_t v) { return ClampValue(v, -1000, 1000); },
        [&](int32_t shift) {
            // The radio expects "-" for a shift of 0.
            const QString sign = shift > 0 ? QStringLiteral("+") : QStringLiteral("-");
            // The sign is sent apart from the magnitude, since ZeroPad would put its zeros in
            // front of a minus. A shift of -50 gives "IS0-0050" and 0 gives "IS0-0000".
            Send(ReceiverCommand("IS", AVFO, sign + ZeroPad(4, shift < 0 ? -shift : shift)));
        },
        FFTCATInterface.OnIFShift, AVFO);
}

void TRX::SetIPO(uint8_t AVFO, TIPO Value)
{
    if (AVFO > 1)
        return;
    // ipo2 is sent as digit 3, so "PA03" for the main receiver.
    SetByUserFlag(FFTCATInterface, FIPO[AVFO], Value, [&] { if (const auto code = CodeOf(kIPOCodes, Value))
                Send(ReceiverCommand("PA", AVFO, QString::number(*code)));
        },
        FFTCATInterface.OnIPO, AVFO);
}

void TRX::SetNarrow(uint8_t AVFO, bool Value)
{
    if (AVFO > 1)
        return;
    // A repeated report still recomputes the filter: no comparison here.
    SendOrStore(
        FFTCATInterface, [&] { Send(ReceiverCommand("NA", AVFO, BoolToCATChar(Value))); },
        [&] {
            // The flag is stored before UpdateFilterWidth, which reads it to choose the rule.
            // OnNarrow comes in between, so its listeners still find the previous width.
            FNarrow[AVFO] = Value;
            Raise(FFTCATInterface.OnNarrow, AVFO, Value);
            UpdateFilterWidth(AVFO);
        });
}

void TRX::SetNoiseBlanker(uint8_t AVFO, TNoiseBlanker Value)
{
    if (AVFO > 1)
        return;
    SetByUserFlag(
        FFTCATInterface, FNoiseBlanker[AVFO], Value,
        [&] {
            // nbWide is digit 2 and gives "NB02" on the main receiver.
            if (const auto code = CodeOf(kNoiseBlankerCodes, Value))
                Send(ReceiverCommand("NB", AVFO, QString::number(*code)));
        },
        FFTCATInterface.OnNoiseBlanker, AVFO);
}

void TRX::SetNoiseBlankerLevel(uint8_t AVFO, uint8_t Value)
{
    if (AVFO > 1)
        return;
    // No limit is applied to this level, unlike the noise reduction level: 5 goes out as "NL0005"
    // on the main receiver.
    SetByUserFlag(
        FFTCATInterface, FNoiseBlankerLevel[AVFO], Value, [&] { Send(ReceiverCommand("NL", AVFO, ZeroPad(3, Value))); },
        FFTCATInterface.OnNoiseBlankerLevel, AVFO);
}

void TRX::SetNoiseReduction(uint8_t AVFO, bool Value)
{
    if (AVFO > 1)
        return;
    SetByUserFlag(
        FFTCATInterface, FNoiseReduction[AVFO], Value, [&] { Send(ReceiverCommand("NR", AVFO, QString(BoolToCATChar(Value)))); },
        FFTCATInterface.OnNoiseReduction, AVFO);
}

void TRX::SetNoiseReductionLevel(uint8_t AVFO, uint8_t Value)
{
    if (AVFO > 1)
        return;
    // Levels run from 1 to 15, so 0 becomes 1 and is sent as "RL001" on the main receiver.
    SetClampedByUserFlag(
        FFTCATInterface, FNoiseReductionLevel[AVFO], Value, [](uint8_t v) { return uint8_t(ClampValue(v, 1, 15)); },
        [&](uint8_t level) { Send(ReceiverCommand("RL", AVFO, ZeroPad(2, level))); },
        FFTCATInterface.OnNoiseReductionLevel, AVFO);
}

void TRX::SetNotch(uint8_t AVFO, bool Value)
{
    if (AVFO > 1)
        return;
    // BP carries two settings. "000" before the last digit switches the notch, so on gives
    // "BP00001"; SetNotchLevel puts a "1" there and three digits of level after it.
    SetByUserFlag(
        FFTCATInterface, FNotch[AVFO], Value,
        [&] { Send(ReceiverCommand("BP", AVFO, QStringLiteral("000") + QString(BoolToCATChar(Value)))); }, FFTCATInterface.OnNotch, AVFO);
}

void TRX::SetNotchLevel(uint8_t AVFO, int32_t Value)
{
    if (AVFO > 1)
        return;
    const TModelProfile& traits = ModelProfile(FFTCATInterface.Transceiver());
    // Limited from 1 to the model's maximum. Level 12 on the main receiver gives "BP01012".
    SetClampedByUserFlag(
        FFTCATInterface, FNotchLevel[AVFO], Value, [&](int32_t v) { return ClampValue(v, 1, traits.NotchLevelMax); },
        [&](int32_t level) { Send(ReceiverCommand("BP", AVFO, QStringLiteral("1") + ZeroPad(3, level))); },
        FFTCATInterface.OnNotchLevel, AVFO);
}

void TRX::SetRFGain(uint8_t AVFO, uint8_t Value)
{
    if (AVFO > 1)
        return;
    SetByUserFlag(
        FFTCATInterface, FRFGain[AVFO], Value, [&] { Send(ReceiverCommand("RG", AVFO, ZeroPad(3, Value))); },
        FFTCATInterface.OnRFGain, AVFO);
}

void TRX::SetRoofingFilter(uint8_t AVFO, TRoofingFilter Value)
{
    if (AVFO > 1)
        return;
    SetByUserFlag(
        FFTCATInterface, FRoofingFilter[AVFO], Value,
        [&] {
            // The automatic variants are reports of the radio's own choice.
            if (const auto code = CodeOf(kRoofingCodes, Value))
                Send(ReceiverCommand("RF", AVFO, QString::number(*code)));
        },
        FFTCATInterface.OnRoofingFilter, AVFO);
}

void TRX::SetSquelch(uint8_t AVFO, uint8_t Value)
{
    if (AVFO > 1)
        return;
    SetByUserFlag(
        FFTCATInterface, FSquelch[AVFO], Value, [&] { Send(ReceiverCommand("SQ", AVFO, ZeroPad(3, Value))); },
        FFTCATInterface.OnSquelch, AVFO);
}

// Only stores and reports: no command is built for this value, and there is one for both receivers
// together.
void TRX::SetContourGain(int32_t Value)
{
    if (Value == FContourGain)
        return;
    // Stored before the event, so a listener that sets the same value again is stopped by the
    // comparison above.
    FContourGain = Value;
    Raise(FFTCATInterface.OnContourGain, Value);
}

void TRX::SetSMeter(uint8_t AVFO, uint8_t Value)
{
    if (AVFO > 1 || Value == FSMeter[AVFO])
        return;
    // The reading is stored even while the meter is hidden. Once it is shown again, the event
    // waits for a reading that differs from the stored one.
    FSMeter[AVFO] = Value;
    if (FFTCATInterface.ShowMeter())
        Raise(FFTCATInterface.OnSMeter, AVFO, Value);
}

// ---- Operator steps ---------------------------------------------------------

// A single-receiver radio rejects the sub receiver's commands, so VFO B
// selected there still means the one receiver.
uint8_t TRX::SelectedReceiver() const
{
    if (!ModelProfile(FFTCATInterface.Transceiver()).SubReceiver)
        return 0;
    return FFTCATInterface.VFOSelect() == TVFO::vfoB ? 1 : 0;
}

// Chooses the receiver for attenuator, IPO and roofing filter steps. Without a dual front end
// these act on receiver 0 even when VFO B is selected, whereas the AGC steps follow
// SelectedReceiver.
uint8_t TRX::FrontEndReceiver() const
{
    return ModelProfile(FFTCATInterface.Transceiver()).DualFrontEnd ? SelectedReceiver() : 0;
}

// Holds only for the main receiver of a dual front end model; the sub receiver of that model uses
// the short cycles.
bool TRX::LongFrontEndCycles(uint8_t AVFO) const
{
    return AVFO == 0 && ModelProfile(FFTCATInterface.Transceiver()).DualFrontEnd;
}

// Steps from the stored AGC value of the selected receiver: from agcFast the next value is agcMid,
// which then goes through SetAGC like any other request.
void TRX::AGCDown()
{
    FFTCATInterface.PrepareTX();
    const uint8_t rx = SelectedReceiver();
    if (const auto next = NextInCycle(kAGCDown, FAGC[rx]))
        SetAGC(rx, *next);
}

void TRX::AGCUp()
{
    FFTCATInterface.PrepareTX();
    const uint8_t rx = SelectedReceiver();
    if (const auto next = NextInCycle(kAGCUp, FAGC[rx]))
        SetAGC(rx, *next);
}

// The operator's only step to agcOff, since neither AGC cycle leads there.
void TRX::AGCSetOff()
{
    FFTCATInterface.PrepareTX();
    SetAGC(SelectedReceiver(), TAGC::agcOff);
}

// One cycle fits both receivers here, so LongFrontEndCycles is not asked.
void TRX::AttenuatorDown()
{
    FFTCATInterface.PrepareTX();
    const uint8_t rx = FrontEndReceiver();
    if (const auto next = NextInCycle(kAttenuatorDown, FAttenuator[rx]))
        SetAttenuator(rx, *next);
}

void TRX::AttenuatorUp()
{
    FFTCATInterface.PrepareTX();
    const uint8_t rx = FrontEndReceiver();
    if (const auto next = NextInCycle(kAttenuatorUp, FAttenuator[rx]))
        SetAttenuator(rx, *next);
}

void TRX::IPODown()
{
    FFTCATInterface.PrepareTX();
    const uint8_t rx = FrontEndReceiver();
    // From ipo1 the long cycle goes to ipo2 and the short one to ipoAmp1. The receiver is settled
    // first because the choice of cycle depends on it.
    const auto next = LongFrontEndCycles(rx) ? NextInCycle(kIPODownLong, FIPO[rx]) : NextInCycle(kIPODown, FIPO[rx]);
    if (next)
        SetIPO(rx, *next);
}

void TRX::IPOUp()
{
    FFTCATInterface.PrepareTX();
    const uint8_t rx = FrontEndReceiver();
    // The two cycles part at ipoAmp1: the long one goes on to ipo2, the short one straight to
    // ipo1.
    const auto next = LongFrontEndCycles(rx) ? NextInCycle(kIPOUpLong, FIPO[rx]) : NextInCycle(kIPOUp, FIPO[rx]);
    if (next)
        SetIPO(rx, *next);
}

void TRX::RoofingFilterDown()
{
    FFTCATInterface.PrepareTX();
    const uint8_t rx = FrontEndReceiver();
    // From 15 kHz the long cycle continues to 600 Hz, while the short one returns to auto.
    const auto next = LongFrontEndCycles(rx) ? NextInCycle(kRoofingDownLong, FRoofingFilter[rx])
                                             : NextInCycle(kRoofingDown, FRoofingFilter[rx]);
    if (next)
        SetRoofingFilter(rx, *next);
}

void TRX::RoofingFilterUp()
{
    FFTCATInterface.PrepareTX();
    const uint8_t rx = FrontEndReceiver();
    // From auto the long cycle starts at 300 Hz and the short one at 15 kHz.
    const auto next = LongFrontEndCycles(rx) ? NextInCycle(kRoofingUpLong, FRoofingFilter[rx])
                                             : NextInCycle(kRoofingUp, FRoofingFilter[rx]);
    if (next)
        SetRoofingFilter(rx, *next);
}

// Sends the same text that SetFilterWidth builds for receiver 0 and index 0, but leaves the stored
// index and width alone. A model without this command gets nothing.
void TRX::SetFilterWidthDefault()
{
    if (ModelProfile(FFTCATInterface.Transceiver()).WidthDefaultCommand)
        Send(QStringLiteral("SH000"));
}

// The digit after SH is the receiver, so Sub selects "SH100". As in SetFilterWidthDefault, no
// stored value changes here.
void TRX::ResetFilterWidth(bool Sub)
{
    if (ModelProfile(FFTCATInterface.Transceiver()).PerReceiverWidthReset)
        Send(Sub ? QStringLiteral("SH100") : QStringLiteral("SH000"));
}

// ---- Filter width -------------------------------------------------------

void TRX::UpdateFilterWidth(uint8_t AVFO)
{
    if (AVFO > 1)
        return;
    // Each receiver's width follows its own mode, so the rule must be chosen from the mode of the
    // same receiver whose index and narrow flag are used.
    const TMode mode = AVFO == 0 ? FFTCATInterface.ModeA() : FFTCATInterface.ModeB();
    const TModeGroup group = ModeGroupOf(mode);
    const bool narrow = FNarrow[AVFO];
    // The group's ordinal is the first index and the narrow flag the second, so the order of
    // TModeGroup and the layout of the model's rules must change together.
    const TWidthRule& rule = (*ModelProfile(FFTCATInterface.Transceiver()).FilterRules)[int(group)][narrow ? 1 : 0];
    const int index = FFilterWidth[AVFO];

    std::optional<int32_t> width;
    switch (rule.Source) {
    case TWidthSource::Table: width = WidthAt(rule.Table, index); break;
    case TWidthSource::CWNarrowRow: {
        // Slot 0 holds a row number, not a width. Row 2 with index 20 falls in {21, 300} and gives
        // 300 Hz; a number outside the table leaves the width as it was.
        const int row = FFilterWidthFrequencyDefault[0];
        if (row >= 0 && row < kCWNarrowRows)
            width = WidthAt({0, kFT2000CWNarrow[row]}, index);
        break;
    }
    // Slots 1 to 3 already hold Hz, so the width index has no influence in these three cases.
    case TWidthSource::SSBNarrowDefault: width = FFilterWidthFrequencyDefault[1]; break;
    case TWidthSource::RTTYNarrowDefault: width = FFilterWidthFrequencyDefault[2]; break;
    case TWidthSource::PacketNarrowDefault: width = FFilterWidthFrequencyDefault[3]; break;
    }
    // An index the model has no width for keeps the last width shown.
    if (width)
        FFilterWidthFrequency[AVFO] = *width;

    // Must follow the assignment above, because the bars are worked out from the stored width. The
    // indicator belongs to the main receiver; the sub receiver gets a fixed 5.
    const uint8_t bars = AVFO == 1 ? 5 : WidthBars(ModeGroupOf(FFTCATInterface.ModeA()), narrow, FFilterWidthFrequency[AVFO]);
    // Raised on each call, even when no width was found, so listeners still get the current limits
    // and index.
    Raise(FFTCATInterface.OnFilterChange, AVFO, FFilterWidthFrequency[AVFO], rule.Min, rule.Max, FFilterWidth[AVFO], bars);
}

void TRX::SetNarrowWidthDefault(TMode ModeGroup, int32_t MenuValue)
{
    const auto fromList = [MenuValue](std::span<const int32_t> list) -> std::optional<int32_t> {
        // A menu value outside the list gives nothing, and the slot then keeps its earlier
        // default.
        if (MenuValue < 0 || MenuValue >= int32_t(list.size()))
            return std::nullopt;
        return list[size_t(MenuValue)];
    };
    // The -1 never reaches the array: each case that can produce a value also sets the slot.
    int slot = -1;
    std::optional<int32_t> value;
    switch (ModeGroup) {
    case TMode::mdLSB:
    case TMode::mdUSB: slot = 1; value = fromList(kSSBNarrowList); break;
    case TMode::mdCW:
    case TMode::mdCW_R:
        slot = 0;
        // CW keeps the menu value itself as the row of kFT2000CWNarrow, because there the width
        // also depends on the index.
        if (MenuValue >= 0 && MenuValue < kCWNarrowRows)
            value = MenuValue;
        break;
    case TMode::mdFSK:
    case TMode::mdFSK_R: slot = 2; value = fromList(kDataNarrowList); break;
    case TMode::mdPKT_L:
    case TMode::mdPKT_U: slot = 3; value = fromList(kDataNarrowList); break;
    // The remaining modes, such as AM and FM, have no slot for a narrow default.
    default: return;
    }
    // For mdUSB and menu value 3, slot 1 becomes 850 Hz. Nothing is recomputed here: the new
    // default takes effect at the next UpdateFilterWidth.
    if (value)
        FFilterWidthFrequencyDefault[size_t(slot)] = *value;
}
