/*
 * Keeps the radio's status flags and announces them through the engine's events. Each setter
 * passes its flag, the new value and an event to StoreAndRaise, then clears the engine's CmdRcvd
 * flag. The receiver and transmitter flags first pass a model test in OnlyFTDX5000.
 */
#include "core/RadioInformation.h"

#include "core/FTCATInterface.h"
#include "core/ModelProfile.h"
#include "core/TwoModeSetter.h"

TRadioInformation::TRadioInformation(TFTCATInterface& engine) : FFTCATInterface(engine) {}

bool TRadioInformation::OnlyFTDX5000() const
{
    // The answer comes from the profile's ReceiverInformation trait, looked up at each call, so it
    // follows the engine's current transceiver.
    return ModelProfile(FFTCATInterface.Transceiver()).ReceiverInformation;
}

void TRadioInformation::SetClassA(bool Value)
{
    // Class A has two events: OnClassA follows the status event, and only when StoreAndRaise
    // returns true.
    if (StoreAndRaise(FClassA, Value, FFTCATInterface.OnRadioInformationClassA))
        Raise(FFTCATInterface.OnClassA, FClassA);
    FFTCATInterface.SetCmdRcvd(false);
}

void TRadioInformation::SetHiSWR(bool Value)
{
    StoreAndRaise(FHiSWR, Value, FFTCATInterface.OnRadioInformationHiSWR);
    FFTCATInterface.SetCmdRcvd(false);
}

void TRadioInformation::SetMainRX(bool Value)
{
    if (OnlyFTDX5000())
        StoreAndRaise(FMainRX, Value, FFTCATInterface.OnRadioInformationMainRX);
    // Cleared outside the model test, so a report that another model's profile rejects still ends
    // the report state.
    FFTCATInterface.SetCmdRcvd(false);
}

void TRadioInformation::SetMainTX(bool Value)
{
    if (OnlyFTDX5000())
        StoreAndRaise(FMainTX, Value, FFTCATInterface.OnRadioInformationMainTX);
    FFTCATInterface.SetCmdRcvd(false);
}

void TRadioInformation::SetMicEq(bool Value)
{
    StoreAndRaise(FMicEq, Value, FFTCATInterface.OnRadioInformationMicEq);
    FFTCATInterface.SetCmdRcvd(false);
}

void TRadioInformation::SetPlay(bool Value)
{
    StoreAndRaise(FPlay, Value, FFTCATInterface.OnRadioInformationPlay);
    FFTCATInterface.SetCmdRcvd(false);
}

void TRadioInformation::SetRec(bool Value)
{
    StoreAndRaise(FRec, Value, FFTCATInterface.OnRadioInformationRec);
    FFTCATInterface.SetCmdRcvd(false);
}

void TRadioInformation::SetSubRX(bool Value)
{
    if (OnlyFTDX5000())
        StoreAndRaise(FSubRX, Value, FFTCATInterface.OnRadioInformationSubRX);
    FFTCATInterface.SetCmdRcvd(false);
}

void TRadioInformation::SetSubTX(bool Value)
{
    if (OnlyFTDX5000())
        StoreAndRaise(FSubTX, Value, FFTCATInterface.OnRadioInformationSubTX);
    FFTCATInterface.SetCmdRcvd(false);
}
