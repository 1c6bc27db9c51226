#include "core/RadioInformation.h"

#include "core/FTCATInterface.h"

TRadioInformation::TRadioInformation(TFTCATInterface& engine) : FFTCATInterface(engine) {}

bool TRadioInformation::Store(bool& field, bool Value, const std::function<void(bool)>& event)
{
    if (field == Value)
        return false;
    field = Value;
    Raise(event, Value);
    return true;
}

bool TRadioInformation::OnlyFTDX5000() const
{
    return FFTCATInterface.Transceiver() == TTransceiver::FTDX5000;
}

void TRadioInformation::SetClassA(bool Value)
{
    if (Store(FClassA, Value, FFTCATInterface.OnRadioInformationClassA))
        Raise(FFTCATInterface.OnClassA, FClassA);
    FFTCATInterface.SetCmdRcvd(false);
}

void TRadioInformation::SetHiSWR(bool Value)
{
    Store(FHiSWR, Value, FFTCATInterface.OnRadioInformationHiSWR);
    FFTCATInterface.SetCmdRcvd(false);
}

void TRadioInformation::SetMainRX(bool Value)
{
    if (OnlyFTDX5000())
        Store(FMainRX, Value, FFTCATInterface.OnRadioInformationMainRX);
    FFTCATInterface.SetCmdRcvd(false);
}

void TRadioInformation::SetMainTX(bool Value)
{
    if (OnlyFTDX5000())
        Store(FMainTX, Value, FFTCATInterface.OnRadioInformationMainTX);
    FFTCATInterface.SetCmdRcvd(false);
}

void TRadioInformation::SetMicEq(bool Value)
{
    Store(FMicEq, Value, FFTCATInterface.OnRadioInformationMicEq);
    FFTCATInterface.SetCmdRcvd(false);
}

void TRadioInformation::SetPlay(bool Value)
{
    Store(FPlay, Value, FFTCATInterface.OnRadioInformationPlay);
    FFTCATInterface.SetCmdRcvd(false);
}

void TRadioInformation::SetRec(bool Value)
{
    Store(FRec, Value, FFTCATInterface.OnRadioInformationRec);
    FFTCATInterface.SetCmdRcvd(false);
}

void TRadioInformation::SetSubRX(bool Value)
{
    if (OnlyFTDX5000())
        Store(FSubRX, Value, FFTCATInterface.OnRadioInformationSubRX);
    FFTCATInterface.SetCmdRcvd(false);
}

void TRadioInformation::SetSubTX(bool Value)
{
    if (OnlyFTDX5000())
        Store(FSubTX, Value, FFTCATInterface.OnRadioInformationSubTX);
    FFTCATInterface.SetCmdRcvd(false);
}
