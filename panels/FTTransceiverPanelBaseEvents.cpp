// Radio events of the front panel base: each turns an engine report into
// widget states, and feeds the band map and logging panel where they follow
// the radio. Nothing here asks anything of the radio: every bar write is
// marked, or its change handler held back, so a report never comes back as
// a command. Called by the bound engine on the main thread.
#include "panels/FTTransceiverPanelBase.h"

#include "core/RCUtils.h"

#include <optional>

namespace panels {

namespace {

// pct(m, v) of the hints and labels; a bar without a range reads 0.
QString Percent(int32_t maximum, int32_t value)
{
    return maximum == 0 ? QStringLiteral("0") : PercentText(maximum, value);
}

QString Number(int32_t value) { return QString::number(value); }

// Pads with a zero to at least two places: 5 becomes 05, 12 stays 12, and longer numbers are not
// cut.
QString TwoDigits(int32_t value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// Both CW modes count. The width bar in FTCATInterfaceNarrow and the choice of delay in
// FTCATInterfaceModeA depend on this test.
bool IsCW(TMode mode) { return mode == TMode::mdCW || mode == TMode::mdCW_R; }

} // namespace

// --- Entry points besides the engine's events ---------------------------------------

void TFTTransceiverPanelBase::UpdateTransceiverPanel()
{
    if (!FFTCATInterface)
        return;
    // The current values are passed through the same handlers that serve live reports, so a
    // freshly bound panel ends up as if the radio had just reported them.
    FTCATInterfaceClarifierRange(FFTCATInterface->ClarifierRange());
    FTCATInterfaceShowMeterMeter(FFTCATInterface->ShowMeter());
    // A panel made for a model found in the middle of the link (the radio
    // named another model in the settings) would otherwise show the link
    // down until it next changes.
    FTCATInterfaceCAT(FFTCATInterface->CAT());
}

// Redraws everything that shows the clarifier from the engine's present state. The offset, RX and
// TX events all end here, so it does not matter in which order they arrive.
void TFTTransceiverPanelBase::UpdateClarifier()
{
    if (!FFTCATInterface)
        return;
    const TFTCATInterface& e = *FFTCATInterface;
    PanelClarifier->SetClarifierTX(e.ClarifierTX());
    PanelClarifier->SetClarifierRX(e.ClarifierRX());
    PanelClarifier->SetClarifierOffset(e.ClarifierOffset());
    // The display has a single mark for the clarifier, lit when either receive or transmit uses
    // the offset.
    FTxDisplay->Display().SetClarifier(e.ClarifierTX() || e.ClarifierRX());
    TuningPanelB->SetClarifierOffset(e.ClarifierOffset());
    // The bar is a relative control: only a cleared offset re-centres it.
    if (e.ClarifierOffset() == 0)
        SetBarPosition(ClarifierBar, 0);
    // The label gives the real offset. The bar cannot be read for it, since it only counts the
    // moves made since it was last centred.
    ClarifierLabel->setText(QStringLiteral("%1 Hz").arg(e.ClarifierOffset()));
}

void TFTTransceiverPanelBase::TuningPanelBFrequencyRequest()
{
    if (!FFTCATInterface)
        return;
    // Answers the tuning panel's request with both frequencies as the engine holds them now. Later
    // changes reach it through FTCATInterfaceFrequency.
    TuningPanelB->SetFrequencyA(FFTCATInterface->FrequencyA());
    TuningPanelB->SetFrequencyB(FFTCATInterface->FrequencyB());
}

void TFTTransceiverPanelBase::BandmapFrequencyRequest()
{
    // The band map is optional and may be null, so it is tested along with the engine.
    if (!FFTCATInterface || !FBandmap)
        return;
    FBandmap->SetFrequencyA(FFTCATInterface->FrequencyA());
    FBandmap->SetFrequencyB(FFTCATInterface->FrequencyB());
}

// --- Frequency, VFO and memory ---------------------------------------------------------

void TFTTransceiverPanelBase::FTCATInterfaceFrequency(uint8_t AVFO, int32_t Value)
{
    // The readouts belong to the models' overrides.
    if (AVFO == 0) {
        // The tuning panel is part of this panel and is used without a test, while the band map
        // and the logging panel may be absent and are tested at each use. An index other than 0 or
        // 1 changes nothing.
        TuningPanelB->SetFrequencyA(Value);
        if (FBandmap)
            FBandmap->SetFrequencyA(Value);
        if (FLogPanel)
            FLogPanel->SetFrequencyA(Value);
    } else if (AVFO == 1) {
        TuningPanelB->SetFrequencyB(Value);
        if (FBandmap)
            FBandmap->SetFrequencyB(Value);
        if (FLogPanel)
            FLogPanel->SetFrequencyB(Value);
    }
}

void TFTTransceiverPanelBase::FTCATInterfaceIsTuning(uint8_t AVFO, bool Value)
{
    // Only A's flag is shown here; a report for B is dropped.
    if (AVFO == 0)
        PanelFrequencyA->SetIsTuning(Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceResolution(uint8_t AVFO, int32_t Value)
{
    if (AVFO == 0)
        PanelFrequencyA->SetResolution(Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceLockA(bool Value)
{
    // The lock is shown on the key, the display, the readout and the dial together, and on the
    // band map if there is one. The refusal itself does not depend on these widgets:
    // TuneFrequencyA asks the engine.
    LockButton->SetDown(Value);
    FTxDisplay->Display().SetLockA(Value);
    PanelFrequencyA->SetLock(Value);
    VFOMain->SetLock(Value);
    if (FBandmap)
        FBandmap->SetLock(Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceLockB(bool Value)
{
    // B has no lock key here, so the display and its readout are all that follow. The band map
    // takes A's lock only.
    FTxDisplay->Display().SetLockB(Value);
    PanelFrequencyB->SetLock(Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceFastStepA(bool Value)
{
    // The key tells the state by its hint alone; the display and the main dial show it as well.
    FastStepButton->SetHint(QStringLiteral("Fast Step ") + BoolToOnOff(Value));
    FTxDisplay->Display().SetFastStepA(Value);
    VFOMain->SetFastStep(Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceFastStepB(bool Value)
{
    FTxDisplay->Display().SetFastStepB(Value);
    // B's fast step belongs to the sub dial, as A's does to the main dial.
    VFOSub->SetFastStep(Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceBand(uint8_t AVFO, TBand Value)
{
    // Follows the same split as FTCATInterfaceFrequency: each report goes to one side of the
    // tuning panel and, where present, of the band map and the logging panel.
    if (AVFO == 0) {
        if (FBandmap)
            FBandmap->SetBandA(Value);
        TuningPanelB->SetBandA(Value);
        if (FLogPanel)
            FLogPanel->SetBandA(Value);
    } else if (AVFO == 1) {
        if (FBandmap)
            FBandmap->SetBandB(Value);
        TuningPanelB->SetBandB(Value);
        if (FLogPanel)
            FLogPanel->SetBandB(Value);
    }
}

void TFTTransceiverPanelBase::FTCATInterfaceBandSelect()
{
    // The event carries no band, so the map is only told that something has changed. The bands
    // themselves come through FTCATInterfaceBand.
    if (FBandmap)
        FBandmap->Changed();
}

void TFTTransceiverPanelBase::FTCATInterfaceVFOSelect(TVFO VFO)
{
    // The event names just the VFO. The mode and the narrow states that follow from it have to be
    // read from the engine.
    if (!FFTCATInterface)
        return;
    const TRX& rx = FFTCATInterface->RX();
    if (VFO == TVFO::vfoB) {
        VFOSelectBButton->SetDown(true);
    } else {
        VFOSelectAButton->SetDown(true);
        // Replays A's mode, which brings the AM/FM hint, the delay bar and the logging panel back
        // in line with A. Selecting B has no such step.
        FTCATInterfaceModeA(FFTCATInterface->ModeA());
    }
    // The narrow key serves the selected receiver.
    const bool narrow = VFO == TVFO::vfoB ? rx.NarrowB() : rx.NarrowA();
    NarrowButton->SetDown(narrow);
    NarrowButton->SetHint(QStringLiteral("Narrow ") + BoolToOnOff(narrow));
}

void TFTTransceiverPanelBase::FTCATInterfaceFunctionRX(TFunctionRX Value)
{
    if (!FFTCATInterface)
        return;
    using widgets::TVFOState;
    TVFOState a = TVFOState::vfoOn;
    TVFOState b = TVFOState::vfoOff;
    // One engine value describes both receivers and is split here into a state for each key:
    // frxAMute_BRX gives A muted and B on.
    switch (Value) {
    case TFunctionRX::frxARX_BOFF: a = TVFOState::vfoOn; b = TVFOState::vfoOff; break;
    case TFunctionRX::frxAMute_BOFF: a = TVFOState::vfoMute; b = TVFOState::vfoOff; break;
    case TFunctionRX::frxARX_BRX: a = TVFOState::vfoOn; b = TVFOState::vfoOn; break;
    case TFunctionRX::frxAMute_BRX: a = TVFOState::vfoMute; b = TVFOState::vfoOn; break;
    case TFunctionRX::frxAOff_BRX: a = TVFOState::vfoOff; b = TVFOState::vfoOn; break;
    case TFunctionRX::frxAOff_BMute: a = TVFOState::vfoOff; b = TVFOState::vfoMute; break;
    // A value without a case leaves both keys as they were. The starting values above are then not
    // shown.
    default: return;
    }
    FunctionRXAButton->SetVFOState(a);
    FunctionRXBButton->SetVFOState(b);
}

void TFTTransceiverPanelBase::FTCATInterfaceFunctionTX(TVFO VFO)
{
    using widgets::TVFOState;
    // Transmitting on B is what this panel shows as split. Both transmit keys, the split key, the
    // tuning panel and the band map take their state from this one flag, so they cannot contradict
    // each other.
    const bool split = VFO == TVFO::vfoB;
    FunctionTXAButton->SetVFOState(split ? TVFOState::vfoOff : TVFOState::vfoOn);
    FunctionTXBButton->SetVFOState(split ? TVFOState::vfoOn : TVFOState::vfoOff);
    SplitButton->SetDown(split);
    TuningPanelB->SetSplit(split);
    if (FBandmap)
        FBandmap->SetSplit(split);
}

void TFTTransceiverPanelBase::FTCATInterfaceVFOMemoryMode(TVFOMemoryMode Value)
{
    FTxDisplay->Display().SetVFOMemoryMode(Value);
    // FTCATInterfaceSubDialFunction sets the same property and puts the clarifier panel into
    // memory mode while the sub dial selects channels.
    PanelClarifier->SetVFOMemoryMode(Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceMemoryChannel(TMemoryChannel& MemoryChannel)
{
    MemoryChannelPanel->SetMemoryChannel(&MemoryChannel);
    const int32_t channel = MemoryChannel.ChannelNo();
    // The clarifier panel takes a byte. Clamping shows channel 300 as 255, where a bare cast would
    // give 44, and a negative number as 0.
    PanelClarifier->SetMemoryChannel(uint8_t(ClampValue(channel, 0, 255)));
    // Without an engine plain VFO mode is assumed, which sends the hints below to the ordinary
    // memory keys.
    const TVFOMemoryMode mode = FFTCATInterface ? FFTCATInterface->VFOMemoryMode() : TVFOMemoryMode::vmVFOMode;
    // In the two QMB modes the number is a QMB channel, so only the QMB keys get new hints.
    // Otherwise only the memory keys do. The pair that is not addressed keeps its last text.
    if (mode == TVFOMemoryMode::vmQMB || mode == TVFOMemoryMode::vmQMBMT) {
        QMBRecallButton->SetHint(QStringLiteral("QMB Recall Channel %1").arg(channel));
        QMBStoreButton->SetHint(QStringLiteral("QMB Store Channel %1").arg(channel));
    } else {
        MemoryChannelToVFOAButton->SetHint(QStringLiteral("Memory Channel %1 to VFO A").arg(channel));
        VFOAToMemoryButton->SetHint(QStringLiteral("VFO A to Memory Channel %1").arg(channel));
    }
}

void TFTTransceiverPanelBase::FTCATInterfaceTXWatch(bool Value)
{
    TXWatchButton->SetDown(Value);
    TXWatchButton->SetHint(QStringLiteral("TX Watch ") + BoolToOnOff(Value));
}

void TFTTransceiverPanelBase::FTCATInterfaceSubDialFunction(TSubDialFunction Value)
{
    if (!FFTCATInterface)
        return;
    // All eight keys are released first and the right ones pressed again below, so the key of the
    // previous function cannot stay down.
    widgets::TRCSpeedButton* const keys[] = {SDF1Button, SDF2Button, SDF3Button, SDF4Button,
                                             SDF5Button, SDF6Button, SDF7Button, SDF8Button};
    for (widgets::TRCSpeedButton* key : keys)
        key->SetDown(false);

    // Which side's keys work, the key that shows the function, and SDF8
    // (the A/B key) down whenever the sub dial serves VFO B.
    struct TSDFState {
        // Three cases are needed: true enables A's keys and disables B's, false does the reverse,
        // and empty leaves the enabled states as they are.
        std::optional<bool> AKeysEnabled;
        widgets::TRCSpeedButton* Down;
        bool SDF8Down;
    };
    // A lambda called on the spot, so that each function is one row of the table and the result
    // can be used as a whole. For sdfMHzVFOB the row disables SDF1 to SDF4, enables SDF5 to SDF7
    // and puts SDF6 and SDF8 down.
    auto state = [&]() -> TSDFState {
        switch (Value) {
        case TSubDialFunction::sdfBandVFOA: return {true, SDF1Button, false};
        case TSubDialFunction::sdfMHzVFOA: return {true, SDF2Button, false};
        case TSubDialFunction::sdfGRP: return {true, SDF3Button, false};
        case TSubDialFunction::sdfMCH: return {true, SDF4Button, false};
        case TSubDialFunction::sdfBandVFOB: return {false, SDF5Button, true};
        case TSubDialFunction::sdfMHzVFOB: return {false, SDF6Button, true};
        case TSubDialFunction::sdfFastVFOB: return {false, SDF7Button, true};
        // The sub dial is on B's side but no function is chosen yet, so only the A/B key is down.
        case TSubDialFunction::sdfAB: return {false, nullptr, true};
        case TSubDialFunction::sdfOff: return {true, nullptr, false};
        case TSubDialFunction::sdfBand:
        case TSubDialFunction::sdfDIAL:
        // These functions have no key in the row: all keys stay up, and whichever side was enabled
        // remains so.
        case TSubDialFunction::sdfCLAR: return {std::nullopt, nullptr, false};
        }
        // A value outside the list is treated like the functions without a key.
        return {std::nullopt, nullptr, false};
    }();
    // The two groups are set opposite to each other, so the keys of only one side can be pressed
    // at a time.
    if (state.AKeysEnabled) {
        for (widgets::TRCSpeedButton* key : {SDF1Button, SDF2Button, SDF3Button, SDF4Button})
            key->setEnabled(*state.AKeysEnabled);
        // SDF8's own enabled state is the models' business.
        for (widgets::TRCSpeedButton* key : {SDF5Button, SDF6Button, SDF7Button})
            key->setEnabled(!*state.AKeysEnabled);
    }
    if (state.Down)
        state.Down->SetDown(true);
    if (state.SDF8Down)
        SDF8Button->SetDown(true);

    // The memory channel panel and the tuning panel take turns: one is visible exactly when the
    // other is not.
    const bool memoryChannel = Value == TSubDialFunction::sdfMCH;
    TuningPanelB->setVisible(!memoryChannel);
    MemoryChannelPanel->setVisible(memoryChannel);
    // While channels are being selected the clarifier panel shows memory mode whatever the
    // engine's mode is. With any other function the engine's real mode is put back, so leaving
    // sdfMCH needs no extra step.
    PanelClarifier->SetVFOMemoryMode(memoryChannel ? TVFOMemoryMode::vmMemoryMode
                                                   : FFTCATInterface->VFOMemoryMode());
}

// --- Clarifier -----------------------------------------------------------------------------

void TFTTransceiverPanelBase::FTCATInterfaceClarifierOffset(int32_t Value) { UpdateClarifier(); }

void TFTTransceiverPanelBase::FTCATInterfaceClarifierRX(bool Value)
{
    // The hint uses the value of the event. The rest is redrawn by UpdateClarifier, which reads
    // the engine, so the engine must already hold the new state when it reports it.
    ClarifierRXButton->SetHint(QStringLiteral("RX Clarifier ") + BoolToOnOff(Value));
    UpdateClarifier();
}

void TFTTransceiverPanelBase::FTCATInterfaceClarifierTX(bool Value)
{
    ClarifierTXButton->SetHint(QStringLiteral("TX Clarifier ") + BoolToOnOff(Value));
    UpdateClarifier();
}

void TFTTransceiverPanelBase::FTCATInterfaceClarifierRange(int32_t Value)
{
    // A narrower range may clamp the bar; that is no operator's step.
    SetBarRange(ClarifierBar, -Value, Value);
    // A page step moves the bar by 10, whatever the range is.
    ClarifierBar->SetPageSize(10);
    // The bar runs from -Value to Value, so its span is twice the value, and a tenth of that is
    // the distance between marked ticks: a range of 1000 gives 200.
    ClarifierBar->TickMark().SetShowImageAtSteps(Value * 2 / 10);
}

// --- Receiver A ------------------------------------------------------------------------------

void TFTTransceiverPanelBase::FTCATInterfaceAFGain(uint8_t AVFO, uint8_t Value)
{
    // Only receiver A has widgets for this here. Reports for any other index are dropped, as in
    // most handlers of this section.
    if (AVFO != 0)
        return;
    SetBarPosition(AFGainABar, Value);
    AFGainABar->setToolTip(QStringLiteral("AF Gain Main %1").arg(Percent(255, Value)));
    // One double knob shows two settings: AF gain on the inner ring, RF gain on the outer one,
    // which FTCATInterfaceRFGain writes.
    KnobAFGainRFGainA->SetValueInner(Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceRFGain(uint8_t AVFO, uint8_t Value)
{
    if (AVFO != 0)
        return;
    // Written on the scale that RFGainABarChange reads with PositionExp. The hint uses the raw
    // value out of 255, not the position on the bar.
    SetBarPositionExp(RFGainABar, Value);
    RFGainABar->setToolTip(QStringLiteral("RF Gain Main Receiver ") + Percent(255, Value));
    KnobAFGainRFGainA->SetValueOuter(Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceSquelch(uint8_t AVFO, uint8_t Value)
{
    if (AVFO != 0)
        return;
    SetBarPosition(SquelchABar, Value);
    SquelchABar->setToolTip(QStringLiteral("Main Squelch Level ") + Percent(255, Value));
    // The outer ring shows the squelch. The inner ring of the same knob belongs to the noise
    // blanker level.
    KnobNBSQLA->SetValueOuter(Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceNoiseBlankerLevel(uint8_t AVFO, uint8_t Value)
{
    if (AVFO != 0 || !FFTCATInterface)
        return;
    SetBarPosition(NoiseBlankerABar, Value);
    NoiseBlankerABar->setToolTip(QStringLiteral("Noise Blanker Level ") + Percent(255, Value));
    NoiseBlankerALabel->setText(Percent(255, Value));
    KnobNBSQLA->SetValueInner(Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceNoiseBlanker(uint8_t AVFO, TNoiseBlanker Value)
{
    // B's blanker appears on the display only. The key's hint and the level bar describe receiver
    // A.
    if (AVFO == 1) {
        FTxDisplay->Display().SetNoiseBlankerB(Value);
        return;
    }
    if (AVFO != 0)
        return;
    FTxDisplay->Display().SetNoiseBlankerA(Value);
    switch (Value) {
    case TNoiseBlanker::nbOff: NoiseBlankerButton->SetHint(QStringLiteral("Noise Blanker off")); break;
    case TNoiseBlanker::nbOn: NoiseBlankerButton->SetHint(QStringLiteral("Noise Blanker on")); break;
    case TNoiseBlanker::nbWide: NoiseBlankerButton->SetHint(QStringLiteral("Noise Blanker wide")); break;
    }
    // The level matters for both On and Wide, so the bar is disabled only when the blanker is off.
    NoiseBlankerABar->setEnabled(Value != TNoiseBlanker::nbOff);
}

void TFTTransceiverPanelBase::FTCATInterfaceNoiseReduction(uint8_t AVFO, bool Value)
{
    if (AVFO != 0)
        return;
    FTxDisplay->Display().SetDNR(Value);
    DNRAButton->SetHint(QStringLiteral("Digital Noise Reduction ") + BoolToOnOff(Value));
    // The level can be moved only while the reduction is on. Its value comes separately, through
    // FTCATInterfaceNoiseReductionLevel.
    DNRABar->setEnabled(Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceNoiseReductionLevel(uint8_t AVFO, uint8_t Value)
{
    // One bar for both receivers: it shows A's level only while A is selected.
    if (AVFO != 0 || !FFTCATInterface || FFTCATInterface->VFOSelect() != TVFO::vfoA)
        return;
    SetBarPosition(DNRABar, Value);
    DNRABar->setToolTip(QStringLiteral("Noise Reduction Level ") + TwoDigits(Value));
    DNRALabel->setText(TwoDigits(Value));
}

void TFTTransceiverPanelBase::FTCATInterfaceNotch(uint8_t AVFO, bool Value)
{
    if (AVFO != 0)
        return;
    // The bar that sets the notch frequency is usable only while the notch is on.
    NotchABar->setEnabled(Value);
    FTxDisplay->Display().SetNotchA(Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceNotchLevel(uint8_t AVFO, int32_t Value)
{
    if (AVFO != 0)
        return;
    SetBarPosition(NotchABar, Value);
    // The level counts steps of 10 Hz, so 150 reads 1500 Hz in the hint and the label. The bar and
    // the display are given the unscaled level.
    NotchABar->setToolTip(QStringLiteral("%1 Hz").arg(Value * 10));
    NotchALabel->setText(Number(Value * 10));
    FTxDisplay->Display().SetNotchLevelA(Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceAutoNotch(uint8_t AVFO, bool Value)
{
    if (AVFO != 0)
        return;
    FTxDisplay->Display().SetDNF(Value);
    AutoNotchAButton->SetHint(QStringLiteral("Digital Notch Filter (Auto Notch) ") + BoolToOnOff(Value));
}

void TFTTransceiverPanelBase::FTCATInterfaceIFShift(uint8_t AVFO, int32_t Value)
{
    if (AVFO != 0)
        return;
    // The shift is already in hertz, so the bar, the texts and the display all take the same
    // number, without the scaling that the notch level needs.
    SetBarPosition(IFShiftABar, Value);
    IFShiftABar->setToolTip(QStringLiteral("%1 Hz").arg(Value));
    IFShiftALabel->setText(Number(Value));
    FTxDisplay->Display().SetIFShift(Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceFilterWidth(uint8_t AVFO, uint8_t Value)
{
    // Moves the bar to the reported index. The width in hertz is not known from the index alone;
    // it arrives with FTCATInterfaceFilterChange, which also writes the texts.
    if (AVFO == 0)
        SetBarPosition(FilterWidthABar, Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceFilterChange(uint8_t AVFO, int32_t AFilterWidth, uint8_t AMin,
                                                          uint8_t AMax, uint8_t APosition, uint8_t ABars)
{
    if (AVFO != 0)
        return;
    // The new range may clamp the old index; the radio's index follows.
    SetBarRange(FilterWidthABar, AMin, AMax);
    // The position is written after the range because an index that is valid only in the new range
    // would be cut off by the old one.
    SetBarPosition(FilterWidthABar, APosition);
    FilterWidthABar->setToolTip(QStringLiteral("%1 Hz").arg(AFilterWidth));
    FilterWidthALabel->setText(Number(AFilterWidth));
    FTxDisplay->Display().SetFilterWidthBars(ABars);
}

void TFTTransceiverPanelBase::FTCATInterfaceNarrow(uint8_t AVFO, bool Value)
{
    // The engine is needed for A's mode in the last step: narrow in USB disables the width bar,
    // while narrow in CW, or a filter that is not narrow in any mode, leaves it enabled.
    if (!FFTCATInterface)
        return;
    if (AVFO == 1) {
        FTxDisplay->Display().SetNarrowB(Value);
        return;
    }
    if (AVFO != 0)
        return;
    FTxDisplay->Display().SetNarrowA(Value);
    NarrowButton->SetDown(Value);
    NarrowButton->SetHint(QStringLiteral("Narrow ") + BoolToOnOff(Value));
    // Outside CW a narrow filter has one width: nothing to choose.
    FilterWidthABar->setEnabled(!(Value && !IsCW(FFTCATInterface->ModeA())));
}

void TFTTransceiverPanelBase::FTCATInterfaceAttenuator(uint8_t AVFO, TAttenuator Value)
{
    if (AVFO != 0)
        return;
    FTxDisplay->Display().SetAttenuatorA(Value);
    // A value without a case would still reach the display, and the key would keep its previous
    // hint.
    switch (Value) {
    case TAttenuator::attOff: AttenuatorButton->SetHint(QStringLiteral("Attenuator off")); break;
    case TAttenuator::att6dB: AttenuatorButton->SetHint(QStringLiteral("Attenuator 6dB")); break;
    case TAttenuator::att12dB: AttenuatorButton->SetHint(QStringLiteral("Attenuator 12dB")); break;
    case TAttenuator::att18dB: AttenuatorButton->SetHint(QStringLiteral("Attenuator 18dB")); break;
    }
}

void TFTTransceiverPanelBase::FTCATInterfaceIPO(uint8_t AVFO, TIPO Value)
{
    if (AVFO != 0)
        return;
    // The display is set before the hint is chosen, so it follows the report even when no text
    // matches.
    FTxDisplay->Display().SetIPOA(Value);
    switch (Value) {
    case TIPO::ipo1: IPOButton->SetHint(QStringLiteral("IPO on")); break;
    case TIPO::ipoAmp1: IPOButton->SetHint(QStringLiteral("IPO Amp 1")); break;
    case TIPO::ipoAmp2: IPOButton->SetHint(QStringLiteral("IPO Amp 2")); break;
    case TIPO::ipo2: IPOButton->SetHint(QStringLiteral("IPO 2")); break;
    }
}

void TFTTransceiverPanelBase::FTCATInterfaceAGC(uint8_t AVFO, TAGC Value)
{
    // B's AGC goes to the display alone, since the key and its hint stand for receiver A.
    if (AVFO == 1) {
        FTxDisplay->Display().SetAGCB(Value);
        return;
    }
    if (AVFO != 0)
        return;
    FTxDisplay->Display().SetAGCA(Value);
    switch (Value) {
    case TAGC::agcOff: AGCButton->SetHint(QStringLiteral("AGC off")); break;
    case TAGC::agcFast: AGCButton->SetHint(QStringLiteral("AGC fast")); break;
    case TAGC::agcMid: AGCButton->SetHint(QStringLiteral("AGC mid")); break;
    case TAGC::agcSlow: AGCButton->SetHint(QStringLiteral("AGC slow")); break;
    case TAGC::agcAutoFast: AGCButton->SetHint(QStringLiteral("AGC auto fast")); break;
    case TAGC::agcAutoMid: AGCButton->SetHint(QStringLiteral("AGC auto mid")); break;
    case TAGC::agcAutoSlow: AGCButton->SetHint(QStringLiteral("AGC auto slow")); break;
    case TAGC::agcAuto: break; // no text of its own: the hint stays
    }
}

void TFTTransceiverPanelBase::FTCATInterfaceRoofingFilter(uint8_t AVFO, TRoofingFilter Value)
{
    if (AVFO != 0)
        return;
    FTxDisplay->Display().SetRoofingFilterA(Value);
    // Stays empty unless a case fills it, which lets the test at the end keep the old hint for a
    // value that is not listed.
    QString hint;
    switch (Value) {
    // Plain Auto shares its text with Auto 3 kHz, so the hint does not tell the two apart.
    case TRoofingFilter::rfltAuto:
    case TRoofingFilter::rfltAuto3kHz: hint = QStringLiteral("Roofing Filter Auto 3 kHz"); break;
    case TRoofingFilter::rflt15kHz: hint = QStringLiteral("Roofing Filter 15 kHz"); break;
    case TRoofingFilter::rflt6kHz: hint = QStringLiteral("Roofing Filter 6 kHz"); break;
    case TRoofingFilter::rflt3kHz: hint = QStringLiteral("Roofing Filter 3 kHz"); break;
    case TRoofingFilter::rfltAuto15kHz: hint = QStringLiteral("Roofing Filter Auto 15 kHz"); break;
    case TRoofingFilter::rfltAuto6kHz: hint = QStringLiteral("Roofing Filter Auto 6 kHz"); break;
    case TRoofingFilter::rflt600Hz: hint = QStringLiteral("Roofing Filter 600 Hz"); break;
    case TRoofingFilter::rflt300Hz: hint = QStringLiteral("Roofing Filter 300 Hz"); break;
    case TRoofingFilter::rfltAuto600Hz:
    // Returning here skips only the hint. The display was already given the new filter above.
    case TRoofingFilter::rfltAuto300Hz: return; // no text of their own: the hint stays
    }
    if (!hint.isEmpty())
        RoofingFilterButton->SetHint(hint);
}

void TFTTransceiverPanelBase::FTCATInterfaceContour(uint8_t AVFO, TContour Value)
{
    if (AVFO != 0 || !FFTCATInterface)
        return;
    // The event carries the state but not the level or the gain, so both are read from the
    // receiver.
    const TRX& rx = FFTCATInterface->RX();
    // Only the contour itself has a level to set; the APF is tuned elsewhere.
    const bool on = Value == TContour::conOn;
    ContourLevelABar->setEnabled(on);
    // The level counts steps of 100 Hz: 12 reads 1200. With the contour off or the APF on the
    // label is emptied, so that no stale frequency stands beside a disabled bar.
    ContourLevelALabel->setText(on ? Number(rx.ContourLevelA() * 100) : QString());
    FTxDisplay->Display().SetContour(Value);
    FTxDisplay->Display().SetContourGain(rx.ContourGain());
}

void TFTTransceiverPanelBase::FTCATInterfaceContourLevel(uint8_t AVFO, uint8_t Value)
{
    if (AVFO != 0 || !FFTCATInterface)
        return;
    const TFTCATInterface& e = *FFTCATInterface;
    lcd::TDisplay& lcd = FTxDisplay->Display();
    // The bar follows the level in every state, even while FTCATInterfaceContour has it disabled,
    // so it is in the right place when the contour is switched on.
    SetBarPosition(ContourLevelABar, Value);
    // The meaning of the level depends on the state: with the contour on it is a frequency in
    // steps of 100 Hz and is written out, with the APF it only places the mark on the display, and
    // when off it has no text.
    switch (e.RX().ContourA()) {
    case TContour::conOn:
        ContourLevelABar->setToolTip(QStringLiteral("Contour Level %1 Hz").arg(Value * 100));
        ContourLevelALabel->setText(Number(Value * 100));
        break;
    case TContour::conAPF:
        // The APF mark sits relative to the key pitch.
        lcd.SetContourLevel(Value);
        // The cast fits because the key pitch is held as a small bar position. The frequency
        // belonging to it is a separate value of the keyer.
        lcd.SetKeyPitch(uint8_t(e.Keyer().KeyPitch()));
        break;
    case TContour::conOff: break;
    }
    // Runs for all three states, so the display knows the level even while the contour is off and
    // has it ready when it comes on.
    lcd.SetContourLevel(Value);
    lcd.SetContourGain(e.RX().ContourGain());
}

void TFTTransceiverPanelBase::FTCATInterfaceContourGain(int32_t Value) { FTxDisplay->Display().SetContourGain(Value); }

void TFTTransceiverPanelBase::FTCATInterfaceVRF(TVFO VFO, TVRFType VRFType, TVRFState VRFState, int32_t VRFPosition)
{
    // Reports for B are dropped; the base shows the VRF of A only.
    if (VFO != TVFO::vfoA)
        return;
    FTxDisplay->Display().SetVRFTypeA(VRFType);
    FTxDisplay->Display().SetVRFStateA(VRFState);
    // Only the On state allows moving the bar. Every other state disables it.
    VRFABar->setEnabled(VRFState == TVRFState::vrfStateOn);
    // The report gives an absolute position, while VRFABarChange sends single steps. The bar
    // therefore settles where the radio really is, even after a long move that sent just one step.
    SetBarPosition(VRFABar, VRFPosition);
    VRFALabel->setText(Number(VRFPosition));
}

void TFTTransceiverPanelBase::FTCATInterfaceAntenna(uint8_t AVFO, TAntenna Value)
{
    if (AVFO == 0)
        FTxDisplay->Display().SetAntennaA(Value);
    else if (AVFO == 1)
        FTxDisplay->Display().SetAntennaB(Value);
    // The display has been served for both VFOs by now. The key shows A's antenna only, and it may
    // be missing on a panel, unlike the other keys used here, so the pointer is tested.
    if (AVFO != 0 || !AntennaButton)
        return;
    // Only the first two antennas have a hint. For any other the text stays as it was, while the
    // display shows the change.
    if (Value == TAntenna::ant1)
        AntennaButton->SetHint(QStringLiteral("Antenna 1"));
    else if (Value == TAntenna::ant2)
        AntennaButton->SetHint(QStringLiteral("Antenna 2"));
}

void TFTTransceiverPanelBase::FTCATInterfaceAntennaRX(bool Value) { FTxDisplay->Display().SetAntennaRX(Value); }

void TFTTransceiverPanelBase::FTCATInterfaceAntennaTuner(TAntennaTuner Value)
{
    FTxDisplay->Display().SetAntennaTuner(Value);
    switch (Value) {
    case TAntennaTuner::atOff: AntennaTunerButton->SetHint(QStringLiteral("Antenna Tuner off")); break;
    case TAntennaTuner::atOn: AntennaTunerButton->SetHint(QStringLiteral("Antenna Tuner on")); break;
    case TAntennaTuner::atStart: AntennaTunerButton->SetHint(QStringLiteral("Antenna Tuner started")); break;
    }
}

void TFTTransceiverPanelBase::FTCATInterfaceBusy(bool ABusyA, bool ABusyB)
{
    FTxDisplay->Display().SetBusyA(ABusyA);
    FTxDisplay->Display().SetBusyB(ABusyB);
}

// The base has no widget for these; the models show them.
void TFTTransceiverPanelBase::FTCATInterfaceAPFOffset(uint8_t AVFO, uint8_t Value) {}
// Empty here, but UpdateTransceiverPanel calls it so that a model's override learns the state of
// the link as soon as the panel is filled.
void TFTTransceiverPanelBase::FTCATInterfaceCAT(bool Value) {}
void TFTTransceiverPanelBase::FTCATInterfaceDSPButton(uint8_t AVFO, TDSPButton Value, bool OnOff, TDSPButton Display)
{
}

// --- Transmitter and keyer ---------------------------------------------------------------------

void TFTTransceiverPanelBase::FTCATInterfacePowerControl(uint8_t Value) { SetBarPosition(PowerControlBar, Value); }

void TFTTransceiverPanelBase::FTCATInterfacePowerControlWatt(uint8_t Value)
{
    // The watts come as an event of their own. FTCATInterfacePowerControl moves the bar, and this
    // one writes the texts, so neither has to convert between position and power.
    PowerControlBar->setToolTip(QStringLiteral("RF Output Power %1 W").arg(Value));
    PowerControlLabel->setText(QStringLiteral("%1W").arg(Value));
}

void TFTTransceiverPanelBase::FTCATInterfaceMicGain(uint8_t Value)
{
    SetBarPosition(MicGainBar, Value);
    MicGainBar->setToolTip(QStringLiteral("Mic Gain ") + Percent(255, Value));
    MicGainLabel->setText(Percent(255, Value));
}

void TFTTransceiverPanelBase::FTCATInterfaceProcessor(TProcessor Value)
{
    // The display's processor mark is lit for the microphone equalizer too, while the level bar
    // below is enabled for the processor alone.
    FTxDisplay->Display().SetProcessor(Value == TProcessor::pOn || Value == TProcessor::pMicEq);
    switch (Value) {
    case TProcessor::pOff: ProcessorButton->SetHint(QStringLiteral("Speech Processor off")); break;
    case TProcessor::pOn: ProcessorButton->SetHint(QStringLiteral("Speech Processor on")); break;
    case TProcessor::pMicEq: ProcessorButton->SetHint(QStringLiteral("Microphone Equalizer on")); break;
    }
    ProcessorLevelBar->setEnabled(Value == TProcessor::pOn);
}

void TFTTransceiverPanelBase::FTCATInterfaceProcessorLevel(uint8_t Value)
{
    SetBarPosition(ProcessorLevelBar, Value);
    // The outer ring of the shared knob shows the processor level.
    KnobMonitorProcessor->SetValueOuter(Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceMonitor(bool Value)
{
    FTxDisplay->Display().SetMonitor(Value);
    MonitorButton->SetHint(QStringLiteral("Monitor ") + BoolToOnOff(Value));
    // The level can be set only while the monitor is on.
    MonitorBar->setEnabled(Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceMonitorLevel(uint8_t Value)
{
    if (!FFTCATInterface)
        return;
    SetBarPosition(MonitorBar, Value);
    MonitorBar->setToolTip(QStringLiteral("Monitor Level ") + Percent(255, Value));
    MonitorLabel->setText(Percent(255, Value));
}

void TFTTransceiverPanelBase::FTCATInterfaceVox(bool Value)
{
    VOXButton->SetDown(Value);
    VOXButton->SetHint(QStringLiteral("VOX ") + BoolToOnOff(Value));
}

void TFTTransceiverPanelBase::FTCATInterfaceVoxGain(int32_t Value)
{
    SetBarPosition(VoxGainBar, Value);
    // The percentage is taken from the bar's own maximum and not from 255, because the range of
    // this gain can differ. A maximum of 0 gives the text 0 instead of a division by zero. The
    // bar's range has to be set before this runs.
    const QString percent = Percent(VoxGainBar->Max(), Value);
    VoxGainBar->setToolTip(QStringLiteral("Vox Gain %1").arg(percent));
    VoxGainLabel->setText(percent);
}

// One bar serves both delays: it shows the one the mode uses.
void TFTTransceiverPanelBase::FTCATInterfaceVoxDelay(int32_t Value)
{
    // In CW the bar belongs to the break-in delay, so a VOX report is dropped.
    // FTCATInterfaceCWBreakInDelay makes the opposite test, and so exactly one of the two writes
    // the bar in any mode.
    if (!FFTCATInterface || FFTCATInterface->ModeType() == TModeType::mtCW)
        return;
    // The bar and the knob show a position and the texts show milliseconds. The two are different
    // numbers, so the position is read from the engine and not taken from Value.
    const int32_t position = FFTCATInterface->TX().VoxDelayPosition();
    SetBarPosition(VoxDelayBar, position);
    VoxDelayBar->setToolTip(QStringLiteral("Vox Delay %1 ms").arg(Value));
    VoxDelayLabel->setText(Number(Value));
    KnobVOXDelay->SetValueOuter(position);
}

void TFTTransceiverPanelBase::FTCATInterfaceCWBreakInDelay(int32_t Value)
{
    // The counterpart of the test in FTCATInterfaceVoxDelay: outside CW the report is dropped, and
    // the bar keeps showing the VOX delay.
    if (!FFTCATInterface || FFTCATInterface->ModeType() != TModeType::mtCW)
        return;
    const int32_t position = FFTCATInterface->TX().VoxDelayPosition();
    SetBarPosition(VoxDelayBar, position);
    VoxDelayBar->setToolTip(QStringLiteral("CW Break-In Delay Time %1 ms").arg(Value));
    VoxDelayLabel->setText(Number(Value));
    KnobVOXDelay->SetValueOuter(position);
}

void TFTTransceiverPanelBase::FTCATInterfaceBreakIn(bool Value)
{
    // Break-in shows as a hint on the key and as a mark on the display; the length of its delay
    // comes with FTCATInterfaceCWBreakInDelay.
    BreakInButton->SetHint(QStringLiteral("Break-In ") + BoolToOnOff(Value));
    FTxDisplay->Display().SetBreakIn(Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceKeyer(bool Value) { FTxDisplay->Display().SetKeyer(Value); }

void TFTTransceiverPanelBase::FTCATInterfaceKeyPitch(int32_t Value)
{
    if (!FFTCATInterface)
        return;
    // Value is the position of the bar. The pitch in hertz, which the hint and label show, is read
    // from the keyer.
    const TKeyer& keyer = FFTCATInterface->Keyer();
    SetBarPosition(KeyPitchBar, Value);
    const QString pitch = QStringLiteral("%1 Hz").arg(keyer.KeyPitchFrequency());
    KeyPitchBar->setToolTip(pitch);
    KeyPitchLabel->setText(pitch);
    KnobSpeedPitch->SetValueOuter(Value);
    KnobSpeedPitch->SetValueInner(keyer.KeySpeed());
}

void TFTTransceiverPanelBase::FTCATInterfaceKeySpeed(int32_t Value)
{
    SetBarPosition(KeySpeedBar, Value);
    // Characters per minute are counted with five characters to a word: 20 WPM reads as 100 CPM.
    KeySpeedBar->setToolTip(QStringLiteral("%1 WPM / %2 CPM").arg(Value).arg(5 * Value));
    KeySpeedLabel->setText(Number(Value));
}

void TFTTransceiverPanelBase::FTCATInterfaceCWSpot(bool Value)
{
    CWSpotButton->SetHint(QStringLiteral("CW Spot ") + BoolToOnOff(Value));
}

void TFTTransceiverPanelBase::FTCATInterfaceDimmerSwitch(bool Value)
{
    DimmerSwitchButton->SetDown(Value);
    DimmerSwitchButton->SetHint(QStringLiteral("Dimmer ") + BoolToOnOff(Value));
}

// Sets the same mark as FTCATInterfaceRadioInformationClassA, so the report that comes last
// decides what the display shows.
void TFTTransceiverPanelBase::FTCATInterfaceClassA(bool Value) { FTxDisplay->Display().SetRIClassA(Value); }

void TFTTransceiverPanelBase::FTCATInterfaceRadioInformationClassA(bool Value)
{
    FTxDisplay->Display().SetRIClassA(Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceRadioInformationHiSWR(bool Value)
{
    FTxDisplay->Display().SetRIHiSWR(Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceRadioInformationMicEq(bool Value)
{
    FTxDisplay->Display().SetRIMicEq(Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceRadioInformationPlay(bool Value)
{
    FTxDisplay->Display().SetRIPlay(Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceRadioInformationRec(bool Value) { FTxDisplay->Display().SetRIRec(Value); }

// --- Modes ---------------------------------------------------------------------------------------

void TFTTransceiverPanelBase::FTCATInterfaceModeA(TMode Mode)
{
    if (!FFTCATInterface)
        return;
    // The mode for the display and the texts comes from the event, the choice of delay from the
    // engine. Each delay handler tests the engine's mode type once more and ignores a call that
    // does not fit, so the engine should already be in the new mode when it reports.
    const TFTCATInterface& e = *FFTCATInterface;
    FTxDisplay->Display().SetModeA(Mode);
    // FM and narrow FM both read FM. Every other mode gives AM, also when the mode is neither,
    // since the shared key asks for AM next in that case.
    const bool fm = Mode == TMode::mdFM || Mode == TMode::mdFM_N;
    ModeAMFMButton->SetHint(fm ? QStringLiteral("FM") : QStringLiteral("AM"));
    // The delay bar changes meaning with the mode.
    if (IsCW(e.ModeA()))
        FTCATInterfaceCWBreakInDelay(e.TX().CWBreakInDelay());
    else
        FTCATInterfaceVoxDelay(e.TX().VoxDelay());
    // The logging panel follows A's mode. A change of B's mode reaches only the display.
    if (FLogPanel)
        FLogPanel->SetMode(Mode);
}

void TFTTransceiverPanelBase::FTCATInterfaceModeB(TMode Mode) { FTxDisplay->Display().SetModeB(Mode); }

// --- Meters and power ----------------------------------------------------------------------------

namespace {

// The S meter of A sits on the meter panel and that of B on the display. They are cleared together
// because a reading left on either would look like a live signal.
void ClearSMeters(widgets::TFTxMeter2& meter, lcd::TDisplay& lcd)
{
    meter.SetSMeterValue(0);
    lcd.SetSMeterValueB(0);
}

} // namespace

void TFTTransceiverPanelBase::FTCATInterfaceSMeter(uint8_t AVFO, uint8_t Value)
{
    // Index 0 goes to the meter panel and 1 to the display, the same two places that ClearSMeters
    // empties.
    if (AVFO == 0)
        PanelMeter->SetSMeterValue(Value);
    else if (AVFO == 1)
        FTxDisplay->Display().SetSMeterValueB(Value);
}

// Any meter value clears both S meters first, so the two kinds of reading never stand side by
// side. Called with 0 it blanks all the meters, which is how the power switch, the meter knob and
// the end of transmitting use it.
void TFTTransceiverPanelBase::FTCATInterfaceMeter(uint8_t Value)
{
    ClearSMeters(*PanelMeter, FTxDisplay->Display());
    PanelMeter->SetMeterValue(Value);
}

void TFTTransceiverPanelBase::FTCATInterfaceMeterSwitch(TMeterSwitch Value) { PanelMeter->SetMeterSwitch(Value); }

void TFTTransceiverPanelBase::FTCATInterfaceShowMeterMeter(bool Value) { PanelMeter->SetShowMeter(Value); }

void TFTTransceiverPanelBase::FTCATInterfaceDigitalMeter(bool Value) { PanelMeter->SetDigitalMeter(Value); }

void TFTTransceiverPanelBase::FTCATInterfaceBargraph(const QString& Value) { FTxDisplay->Display().SetBargraph(Value); }

void TFTTransceiverPanelBase::FTCATInterfaceMOX(bool Value)
{
    MOXButton->SetDown(Value);
    MOXButton->SetHint(QStringLiteral("MOX ") + BoolToOnOff(Value));
    // Going to transmit clears only the S meters and leaves the meter to the values about to
    // arrive. Going back to receive zeroes the meter as well, so the last transmit reading does
    // not remain.
    if (Value)
        ClearSMeters(*PanelMeter, FTxDisplay->Display());
    else
        FTCATInterfaceMeter(0);
}

void TFTTransceiverPanelBase::FTCATInterfaceTXSet(uint8_t Value)
{
    if (!FFTCATInterface)
        return;
    lcd::TDisplay& lcd = FTxDisplay->Display();
    // Both marks are put out before one is lit. If the transmitter has moved from one VFO to the
    // other, the old mark would otherwise stay on.
    lcd.SetTXSetA(false);
    lcd.SetTXSetB(false);
    // Any value above 0 means transmitting. Which VFO gets the mark is not in the event but
    // follows from the engine's transmit VFO.
    if (Value > 0) {
        if (FFTCATInterface->FunctionTX() == TVFO::vfoB)
            lcd.SetTXSetB(true);
        else
            lcd.SetTXSetA(true);
        ClearSMeters(*PanelMeter, lcd);
    } else {
        FTCATInterfaceMeter(0);
    }
    // The meter takes its transmitting state from the engine and not from Value, which covers only
    // this one report.
    PanelMeter->SetTransmitting(FFTCATInterface->Transmitting());
}

void TFTTransceiverPanelBase::FTCATInterfacePowerSwitch(bool Value)
{
    if (!FFTCATInterface)
        return;
    // Shows the radio's real state on the key. PowerSwitchButtonClick had released it, so the key
    // goes down only when the radio reports that it is on.
    PowerSwitchButton->SetDown(Value);
    PowerSwitchButton->SetHint(QStringLiteral("Power Switch ") + BoolToOnOff(Value));
    if (Value)
        return; // the engine goes on line by itself
    // A radio that is off cannot answer. Off line, requests such as SendModeKey no longer take the
    // connected path, and the panel stays usable.
    FFTCATInterface->SetComState(TComState::csOffline);
    // No further readings will replace the last ones, so all the meters are brought to zero here.
    ClearSMeters(*PanelMeter, FTxDisplay->Display());
    FTCATInterfaceMeter(0);
}

} // namespace panels
