/*
 * Hands each dimmer change to a shared setter helper, along with the stored field, the event to
 * raise and a lambda that builds the "DS" or "DA" command.
 */
#include "core/Dimmer.h"

#include "core/FTCATInterface.h"
#include "core/RCUtils.h"
#include "core/TwoModeSetter.h"

TDimmer::TDimmer(TFTCATInterface& engine) : FFTCATInterface(engine) {}

void TDimmer::SetDimmerSwitch(bool Value)
{
    SetByUserFlag(
        FFTCATInterface, FDimmerSwitch, Value,
        [&] { FFTCATInterface.SendCATCommand(QStringLiteral("DS") + BoolToCATChar(Value)); },
        FFTCATInterface.OnDimmerSwitch);
}

void TDimmer::SetDimmerDisplay(int32_t Value)
{
    // The clamp lambda limits the level to 0..7, so 9 becomes 7. The send lambda takes the new
    // display level as its argument, not from FDimmerDisplay.
    SetClampedByReportFlag(
        FFTCATInterface, FDimmerDisplay, Value, [](int32_t v) { return ClampValue(v, 0, MaxDimmerDisplay); },
        [&](int32_t display) { SendLevels(display, FDimmerMeter); }, FFTCATInterface.OnDimmerDisplay);
}

void TDimmer::SetDimmerMeter(int32_t Value)
{
    SetClampedByReportFlag(
        FFTCATInterface, FDimmerMeter, Value, [](int32_t v) { return ClampValue(v, 0, MaxDimmerMeter); },
        [&](int32_t meter) { SendLevels(FDimmerDisplay, meter); }, FFTCATInterface.OnDimmerMeter);
}

void TDimmer::SendLevels(int32_t display, int32_t meter)
{
    // Display comes first, two digits each: 7 and 15 give "DA0715", the layout DecodeDA reads
    // back.
    FFTCATInterface.SendCATCommand(QStringLiteral("DA") + ZeroPad(2, display) + ZeroPad(2, meter));
}
