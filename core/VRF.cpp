/*
 * Keeps the last reported VRF values per receiver and builds the VF command. The setters store a
 * changed value only while the engine's report flag is set, then clear it, so the flag must be set
 * again before each one. SetVRFType comes last for an answer, because its event carries the state
 * and position stored before it.
 */
#include "core/VRF.h"

#include "core/FTCATInterface.h"
#include "core/RCUtils.h"

TVRF::TVRF(TFTCATInterface& engine) : FFTCATInterface(engine) {}

void TVRF::SetPosition(uint8_t AVFO, int32_t Value)
{
    if (AVFO > 1)
        return;
    int32_t& position = AVFO == 0 ? FPositionA : FPositionB;
    if (!FFTCATInterface.CmdRcvd() || Value == position)
        return;
    // The test above sees the raw value: a report of 300 is stored as 255.
    position = ClampValue(Value, 0, 255);
    FFTCATInterface.SetCmdRcvd(false);
}

void TVRF::SetState(uint8_t AVFO, TVRFState Value)
{
    if (AVFO > 1)
        return;
    TVRFState& state = AVFO == 0 ? FStateA : FStateB;
    if (!FFTCATInterface.CmdRcvd() || Value == state)
        return;
    state = Value;
    FFTCATInterface.SetCmdRcvd(false);
}

void TVRF::SetStep(int32_t Value)
{
    if (!FFTCATInterface.CmdRcvd() || Value == FStep)
        return;
    FStep = Value;
    FFTCATInterface.SetCmdRcvd(false);
}

void TVRF::SetVRFType(uint8_t AVFO, TVRFType Value)
{
    if (AVFO > 1)
        return;
    TVRFType& type = AVFO == 0 ? FVRFTypeA : FVRFTypeB;
    // An unchanged type leaves the report flag set, yet the event below still goes out.
    if (FFTCATInterface.CmdRcvd() && Value != type) {
        type = Value;
        FFTCATInterface.SetCmdRcvd(false);
    }
    if (AVFO == 0)
        Raise(FFTCATInterface.OnVRF, TVFO::vfoA, FVRFTypeA, FStateA, FPositionA);
    else
        Raise(FFTCATInterface.OnVRF, TVFO::vfoB, FVRFTypeB, FStateB, FPositionB);
}

void TVRF::SendVRFCommand(uint8_t VFO, TVRFState State, int32_t Step)
{
    if (VFO > 1)
        return;
    QChar stateDigit;
    switch (State) {
    case TVRFState::vrfStateOff: stateDigit = u'0'; break;
    case TVRFState::vrfStateOn: stateDigit = u'1'; break;
    case TVRFState::vrfStateDefault: stateDigit = u'2'; break;
    default: return;
    }
    // QString::number writes only a minus sign, so the plus is added here: VFO 0, on, step 5 gives
    // "VF01+5".
    const QString step = Step >= 0 ? QStringLiteral("+%1").arg(Step) : QString::number(Step);
    FFTCATInterface.SendCATCommand(QStringLiteral("VF%1%2").arg(VFO).arg(stateDigit) + step);
}
