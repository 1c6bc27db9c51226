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
    if (Value == FDimmerDisplay)
        return;
    const int32_t display = ClampValue(Value, 0, MaxDimmerDisplay);
    if (FFTCATInterface.CmdRcvd()) {
        FDimmerDisplay = display;
        Raise(FFTCATInterface.OnDimmerDisplay, display);
        FFTCATInterface.SetCmdRcvd(false);
    } else {
        SendLevels(display, FDimmerMeter);
    }
}

void TDimmer::SetDimmerMeter(int32_t Value)
{
    if (Value == FDimmerMeter)
        return;
    const int32_t meter = ClampValue(Value, 0, MaxDimmerMeter);
    if (FFTCATInterface.CmdRcvd()) {
        FDimmerMeter = meter;
        Raise(FFTCATInterface.OnDimmerMeter, meter);
        FFTCATInterface.SetCmdRcvd(false);
    } else {
        SendLevels(FDimmerDisplay, meter);
    }
}

void TDimmer::SendLevels(int32_t display, int32_t meter)
{
    FFTCATInterface.SendCATCommand(QStringLiteral("DA") + ZeroPad(2, display) + ZeroPad(2, meter));
}
