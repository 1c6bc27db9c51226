/*
 * Tracks the antenna rotator and drives it with RO commands. The engine's CmdRcvd flag picks the
 * path: a report is stored and raised through OnRotator, while a state request is only sent,
 * leaving the stored state unchanged until the radio reports it.
 */
#include "core/Rotator.h"

#include "core/FTCATInterface.h"
#include "core/RCUtils.h"

#include <iterator>

namespace {

// Command digit per state, in TRotatorState order. The radio's codes put
// speed down (3) before speed up (4), unlike the enumeration.
constexpr char kStateCodes[] = {'0', '1', '2', '4', '3'};
static_assert(std::size(kStateCodes) == size_t(EnumCount(TRotatorState::rcSpeedDown)));

} // namespace

TRotator::TRotator(TFTCATInterface& engine) : FFTCATInterface(engine) {}

void TRotator::PollRotator()
{
    FFTCATInterface.PrepareTX();
    FFTCATInterface.SendCATCommand(QStringLiteral("RO"));
}

void TRotator::SetRotatorState(TRotatorState Value)
{
    if (FFTCATInterface.CmdRcvd()) {
        FRotatorState = Value;
        Raise(FFTCATInterface.OnRotator, FRotatorState, FDirection, FSpeed);
        FFTCATInterface.SetCmdRcvd(false);
        return;
    }
    // The range check guards the table lookup; a state beyond the table sends nothing. Index 4,
    // speed down, picks '3' and sends RO3.
    const auto i = static_cast<size_t>(Value);
    if (i < std::size(kStateCodes))
        FFTCATInterface.SendCATCommand(QStringLiteral("RO") + QChar::fromLatin1(kStateCodes[i]));
}

void TRotator::SetDirection(int32_t Value)
{
    if (!FFTCATInterface.CmdRcvd() || Value == FDirection)
        return;
    FDirection = ClampValue(Value, 0, MaxDirection);
    Raise(FFTCATInterface.OnRotator, FRotatorState, ShownDirection(), FSpeed);
    FFTCATInterface.SetCmdRcvd(false);
}

void TRotator::SetSpeed(int32_t Value)
{
    if (!FFTCATInterface.CmdRcvd() || Value == FSpeed)
        return;
    FSpeed = ClampValue(Value, 0, MaxSpeed);
    Raise(FFTCATInterface.OnRotator, FRotatorState, FDirection, FSpeed);
    FFTCATInterface.SetCmdRcvd(false);
}

int32_t TRotator::ShownDirection() const
{
    if (FOffset == 0)
        return FDirection;
    // Wraps past 360 degrees: with offset 90, direction 270 gives 360, and 300 gives 300 + 90 -
    // 360 = 30.
    return FDirection <= 360 - FOffset ? FDirection + FOffset : FDirection + FOffset - 360;
}
