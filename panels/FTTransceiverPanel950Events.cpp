// Radio events of the FT-950 front panel: the one readout, the RX keys that
// choose between A and B, the DSP select keys and the single-ring knobs.
#include "panels/FTTransceiverPanel950.h"

#include "core/RCUtils.h"

namespace panels {

namespace {

// Turns engine reports into the state of the FT-950 widgets. Where the base already handles a
// report, its handler is called as well and the code here adds what this model shows differently,
// such as the select keys, their hints, the outer knob rings and the processor level in percent.
// The readout is drawn from the engine's stored frequencies, not from the number a report carries,
// and ShowReadout is the step shared by frequency and receive reports. A transmit report picks the
// readout's frequency itself, by whether its value is zero.
QString OnOff(bool value) { return value ? QStringLiteral("on") : QStringLiteral("off"); }

} // namespace

// Uses the engine without testing it, so callers check FTCATInterface() first. With RXBOn() false
// and split on, the readout shows A while receiving; once Transmitting() is true the second half
// of onB holds and the frequency of B appears.
void TFTTransceiverPanel950::ShowReadout()
{
    const TFTCATInterface* e = FTCATInterface();
    const bool onB = e->RXBOn() || (e->Split() && e->Transmitting());
    PanelFrequencyA->SetFrequency(onB ? e->FrequencyB() : e->FrequencyA());
}

void TFTTransceiverPanel950::FTCATInterfaceBusy(bool ABusyA, bool ABusyB)
{
    FTxDisplay->Display().SetBusyA(ABusyA);
}

void TFTTransceiverPanel950::FTCATInterfaceContour(uint8_t AVFO, TContour Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceContour(AVFO, Value);
    if (!FTCATInterface() || AVFO != 0)
        return;
    // The key is down for the contour and for the APF alike; the hint below tells the two apart.
    FT950ContourButton->SetDown(Value != TContour::conOff);
    switch (Value) {
    case TContour::conOff: FT950ContourButton->SetHint(QStringLiteral("Contour off")); break;
    case TContour::conOn: FT950ContourButton->SetHint(QStringLiteral("Contour on")); break;
    case TContour::conAPF: FT950ContourButton->SetHint(QStringLiteral("APF on")); break;
    }
}

void TFTTransceiverPanel950::FTCATInterfaceDSPButton(uint8_t AVFO, TDSPButton Value, bool OnOff, TDSPButton Display)
{
    widgets::TRCSpeedButton* select = nullptr;
    switch (Value) {
    case TDSPButton::btnSHIFT: select = FT950ShiftButton; break;
    case TDSPButton::btnWIDTH: select = FT950WidthButton; break;
    case TDSPButton::btnCONTOUR_APF: select = FT950ContourButton; break;
    case TDSPButton::btnNOTCH: select = FT950NotchButton; break;
    case TDSPButton::btnVRF_UTUNE: select = FT950UTuneButton; break;
    default: break;
    }
    // Value alone picks the key, whatever OnOff and Display say. A button outside the five leaves
    // select null, and the keys stay as they are.
    if (select)
        select->SetDown(true);
}

void TFTTransceiverPanel950::FTCATInterfaceFrequency(uint8_t AVFO, int32_t Value)
{
    // Drawn from the engine, so a report about the VFO not on show cannot put its number on the
    // readout.
    if (FTCATInterface())
        ShowReadout();
    TFTTransceiverPanelBase::FTCATInterfaceFrequency(AVFO, Value);
}

void TFTTransceiverPanel950::FTCATInterfaceFunctionRX(TFunctionRX Value)
{
    if (!FTCATInterface())
        return;
    using F = TFunctionRX;
    using S = widgets::TVFOState;
    switch (Value) {
    case F::frxARX_BOFF:
        FunctionRXAButton->SetVFOState(S::vfoOn);
        FunctionRXBButton->SetVFOState(S::vfoOff);
        break;
    case F::frxAMute_BOFF:
        FunctionRXAButton->SetVFOState(S::vfoMute);
        FunctionRXBButton->SetVFOState(S::vfoOff);
        break;
    case F::frxAOff_BRX:
        FunctionRXAButton->SetVFOState(S::vfoOff);
        FunctionRXBButton->SetVFOState(S::vfoOn);
        break;
    case F::frxAOff_BMute:
        FunctionRXAButton->SetVFOState(S::vfoOff);
        FunctionRXBButton->SetVFOState(S::vfoMute);
        break;
    case F::frxARX_BRX:
    case F::frxAMute_BRX:
        // Dual receive: not a state of this radio, the keys stay.
        break;
    }
    // A change of receiver moves the readout to the other VFO at once, without waiting for a
    // frequency report.
    ShowReadout();
}

void TFTTransceiverPanel950::FTCATInterfaceMicGain(uint8_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceMicGain(Value);
    KnobMicPwr->SetValueOuter(Value);
}

void TFTTransceiverPanel950::FTCATInterfaceMonitorLevel(uint8_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceMonitorLevel(Value);
    KnobMonitorProcessor->SetValueOuter(Value);
}

void TFTTransceiverPanel950::FTCATInterfaceNotch(uint8_t AVFO, bool Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceNotch(AVFO, Value);
    if (AVFO != 0)
        return;
    FT950NotchButton->SetDown(Value);
    FT950NotchButton->SetHint(QStringLiteral("Manual Notch ") + OnOff(Value));
}

void TFTTransceiverPanel950::FTCATInterfaceProcessorLevel(uint8_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceProcessorLevel(Value);
    // The FT-950 counts its processor level in percent.
    ProcessorLevelBar->setToolTip(QStringLiteral("Processor Level %1").arg(Value));
    ProcessorLevelLabel->setText(PercentText(100, Value));
}

void TFTTransceiverPanel950::FTCATInterfaceSubDialFunction(TSubDialFunction Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceSubDialFunction(Value);
    // UpdateSubDial reads the keys rather than Value, so it comes after the base has dealt with
    // the report.
    UpdateSubDial();
}

void TFTTransceiverPanel950::FTCATInterfaceTXSet(uint8_t Value)
{
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    // One readout: it shows the frequency that goes out while transmitting.
    if (Value != 0) {
        // In split the transmit frequency is that of B, so keying the transmitter while listening
        // on A swaps the readout to B, and the zero report brings A back.
        PanelFrequencyA->SetFrequency(e->Split() ? e->FrequencyB() : e->FrequencyA());
        FTxDisplay->Display().SetTXSetA(true);
    } else {
        PanelFrequencyA->SetFrequency(e->RXBOn() ? e->FrequencyB() : e->FrequencyA());
        FTxDisplay->Display().SetTXSetA(false);
    }
    FTCATInterfaceMeter(0);
    PanelMeter->SetTransmitting(e->Transmitting());
}

void TFTTransceiverPanel950::FTCATInterfaceVRF(TVFO VFO, TVRFType VRFType, TVRFState VRFState, int32_t VRFPosition)
{
    TFTTransceiverPanelBase::FTCATInterfaceVRF(VFO, VRFType, VRFState, VRFPosition);
    if (VFO != TVFO::vfoA)
        return;
    if (VRFState == TVRFState::vrfStateOn) {
        if (VRFType == TVRFType::vrfTypeVRF)
            return;
        FT950UTuneButton->SetHint(QStringLiteral("\u00B5Tuning on"));
    } else {
        FT950UTuneButton->SetHint(QStringLiteral("VRF off"));
    }
    FT950UTuneButton->SetDown(false);
}

} // namespace panels
