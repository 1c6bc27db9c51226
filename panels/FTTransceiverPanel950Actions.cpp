// Operator actions of the FT-950 front panel. As in the base, an action asks
// the engine and the widgets change only with the engine's event; the DSP
// select keys and the focus they hand to the sliders are the exception, as
// they are the panel's own state.
#include "panels/FTTransceiverPanel950.h"

#include <optional>

namespace panels {

namespace {

// Receive on A or mute it; from listening on B, back to A. Dual receive is
// not the FT-950's, so it has no step.
std::optional<TFunctionRX> NextRXA(TFunctionRX value)
{
    using F = TFunctionRX;
    switch (value) {
    case F::frxARX_BOFF: return F::frxAMute_BOFF;
    case F::frxAMute_BOFF:
    case F::frxAOff_BRX:
    case F::frxAOff_BMute: return F::frxARX_BOFF;
    case F::frxARX_BRX:
    case F::frxAMute_BRX: break;
    }
    return std::nullopt;
}

std::optional<TFunctionRX> NextRXB(TFunctionRX value)
{
    using F = TFunctionRX;
    switch (value) {
    case F::frxARX_BOFF:
    case F::frxAMute_BOFF:
    case F::frxAOff_BMute: return F::frxAOff_BRX;
    case F::frxAOff_BRX: return F::frxAOff_BMute;
    case F::frxARX_BRX:
    case F::frxAMute_BRX: break;
    }
    return std::nullopt;
}

// The meter key's round; PO (chosen on the radio) is left where it is.
std::optional<TMeterSwitch> NextMeter(TMeterSwitch value)
{
    using M = TMeterSwitch;
    switch (value) {
    case M::mtCOMP: return M::mtALC;
    case M::mtALC: return M::mtSWR;
    case M::mtSWR: return M::mtID;
    case M::mtID: return M::mtVDD;
    case M::mtVDD: return M::mtCOMP;
    case M::mtPO: break;
    }
    return std::nullopt;
}

constexpr int32_t kMHz = 1000000;

// One megahertz up or down; the megahertz digits wrap within 0..59.
int32_t StepMHz(int32_t frequency, int32_t step)
{
    const int32_t mhz = frequency / kMHz;
    if (step > 0)
        return mhz == 59 ? frequency - 59 * kMHz : frequency + kMHz;
    return mhz == 0 ? frequency + 59 * kMHz : frequency - kMHz;
}

} // namespace

// --- Keys of this model ----------------------------------------------------------------

void TFTTransceiverPanel950::FT950ClearButtonClick(QObject* Sender)
{
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    TRX& rx = e->RX();
    if (FT950ShiftButton->Down()) {
        e->PrepareTX();
        rx.SetIFShiftA(0);
    } else if (FT950WidthButton->Down()) {
        e->PrepareTX();
        rx.SetFilterWidthDefault();
    } else if (FT950ContourButton->Down()) {
        // The level belongs to the contour; with the APF on it would move nothing the operator sees.
        if (rx.ContourA() == TContour::conOn) {
            e->PrepareTX();
            rx.SetContourLevelA(15);
        }
    } else if (FT950NotchButton->Down()) {
        e->PrepareTX();
        rx.SetNotchLevelA(150);
    }
}

void TFTTransceiverPanel950::FT950ContourButtonClick(QObject* Sender)
{
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    ContourAButtonClick(Sender);
    // Connected, the stored state is still the one before the click.
    if (e->RX().ContourA() == TContour::conOn && ContourLevelABar->isEnabled())
        ContourLevelABar->setFocus();
}

void TFTTransceiverPanel950::FT950MeterSwitchButtonClick(QObject* Sender)
{
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    e->PrepareTX();
    if (const auto next = NextMeter(e->MeterSwitch()))
        e->SetMeterSwitch(*next);
}

void TFTTransceiverPanel950::FT950NotchButtonClick(QObject* Sender)
{
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    e->PrepareTX();
    TRX& rx = e->RX();
    rx.SetNotchA(!rx.NotchA());
    if (rx.NotchA())
        NotchABar->setFocus();
}

void TFTTransceiverPanel950::FT950ShiftButtonClick(QObject* Sender) { IFShiftABar->setFocus(); }

void TFTTransceiverPanel950::FT950UTuneButtonClick(QObject* Sender) { VRFAButtonClick(Sender); }

void TFTTransceiverPanel950::FT950WidthButtonClick(QObject* Sender) { FilterWidthABar->setFocus(); }

void TFTTransceiverPanel950::BindSingleReceiverKeys()
{
    // The base picks the receiver by the selected VFO; the FT-950 has one
    // receiver, and takes no receiver-B form of these commands even while
    // it works on VFO B.
    NarrowButton->OnClick = [this] {
        if (TFTCATInterface* e = FTCATInterface()) {
            e->PrepareTX();
            e->RX().SetNarrowA(!e->RX().NarrowA());
        }
    };
    NoiseBlankerButton->OnClick = [this] { StepNoiseBlanker(0); };
}

// --- Hooks --------------------------------------------------------------------------------

void TFTTransceiverPanel950::FilterWidthABarEnter(QObject* Sender) { FT950WidthButton->SetDown(true); }

void TFTTransceiverPanel950::FilterWidthABarExit(QObject* Sender) { FT950WidthButton->SetDown(false); }

void TFTTransceiverPanel950::IFShiftABarEnter(QObject* Sender) { FT950ShiftButton->SetDown(true); }

void TFTTransceiverPanel950::IFShiftABarExit(QObject* Sender) { FT950ShiftButton->SetDown(false); }

void TFTTransceiverPanel950::NotchABarEnter(QObject* Sender) { FT950NotchButton->SetDown(true); }

void TFTTransceiverPanel950::VRFBarEnter(QObject* Sender) { FT950UTuneButton->SetDown(true); }

void TFTTransceiverPanel950::TuneFrequencyB(int32_t Frequency) { TFTTransceiverPanelBase::TuneFrequencyB(Frequency); }

void TFTTransceiverPanel950::FunctionRXAButtonClick(QObject* Sender)
{
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    e->PrepareTX();
    if (const auto next = NextRXA(e->FunctionRX()))
        e->SetFunctionRX(*next);
}

void TFTTransceiverPanel950::FunctionRXBButtonClick(QObject* Sender)
{
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    e->PrepareTX();
    if (const auto next = NextRXB(e->FunctionRX()))
        e->SetFunctionRX(*next);
}

void TFTTransceiverPanel950::ModeButtonClick(QObject* Sender)
{
    TFTCATInterface* e = FTCATInterface();
    auto* button = qobject_cast<widgets::TRCSpeedButton*>(Sender);
    if (!e || !button)
        return;
    // Each key alternates between the two modes printed on it.
    const TModeKey current = e->ModeKey();
    TModeKey key;
    switch (button->Tag()) {
    case 1: key = current == TModeKey::mkLSB ? TModeKey::mkUSB : TModeKey::mkLSB; break;
    case 4: key = current == TModeKey::mkAM ? TModeKey::mkFM : TModeKey::mkAM; break;
    case 5: key = current == TModeKey::mkRTTY ? TModeKey::mkPKT : TModeKey::mkRTTY; break;
    default: key = TModeKey::mkCW; break;
    }
    SendModeKey(key);
}

void TFTTransceiverPanel950::SDFButtonClick(QObject* Sender)
{
    TFTTransceiverPanelBase::SDFButtonClick(Sender);
    TFTCATInterface* e = FTCATInterface();
    auto* button = qobject_cast<widgets::TRCSpeedButton*>(Sender);
    if (!e || !button)
        return;
    const int tag = button->Tag();
    e->PrepareTX();
    if (tag >= 0 && tag <= static_cast<int>(TSubDialFunction::sdfFastVFOB))
        e->SetSubDialFunction(static_cast<TSubDialFunction>(tag));
    UpdateSubDial();
}

void TFTTransceiverPanel950::UpdateSubDial()
{
    const bool stepping = SDF1Button->Down() || SDF2Button->Down() || SDF3Button->Down() || SDF4Button->Down();
    VFOSub->SetDialMode(stepping ? widgets::TDialMode::dmUpDown : widgets::TDialMode::dmWheel);
}

void TFTTransceiverPanel950::VFOSubTuningStep(widgets::TFTPanelDial* Sender, int32_t Step)
{
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    e->PrepareTX();
    switch (e->SubDialFunction()) {
    case TSubDialFunction::sdfBandVFOA:
        Step > 0 ? e->BandUp(0) : e->BandDown(0);
        break;
    case TSubDialFunction::sdfMHzVFOA:
        e->SetFrequencyA(StepMHz(e->FrequencyA(), Step));
        break;
    case TSubDialFunction::sdfMCH:
        Step > 0 ? e->MemoryChannelUp() : e->MemoryChannelDown();
        break;
    case TSubDialFunction::sdfOff:
        // With nothing chosen the dial tunes the VFO the radio listens on,
        // or the clarifier while that is VFO A.
        if (e->FunctionRX() == TFunctionRX::frxAOff_BRX || e->FunctionRX() == TFunctionRX::frxAOff_BMute)
            TuneFrequencyB(e->Tuning().FrequencyB() + Step);
        else
            e->SetClarifier(Step);
        break;
    default:
        break;
    }
}

} // namespace panels
