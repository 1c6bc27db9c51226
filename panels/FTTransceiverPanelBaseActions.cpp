// Operator actions of the front panel base: each asks one thing of the engine.
// The panel never changes its own widgets here; the engine's event does that,
// from the radio's answer or at once while the radio is offline.
#include "panels/FTTransceiverPanelBase.h"

#include "panels/KeyerMemoryDialog.h"
#include "platform/core/Timer.h"

#include <QAction>
#include <QPointer>
#include <optional>

namespace panels {

namespace {

// Index form of a VFO for the engine calls that take a number, such as Narrow and NoiseBlanker: A
// gives 0 and anything else gives 1.
uint8_t Index(TVFO vfo) { return vfo == TVFO::vfoA ? 0 : 1; }

// Keeps the direction and drops the size: -7 gives -1, 0 stays 0 and 12 gives 1. VRFABarChange
// needs this because it sends one step for each change.
int32_t StepSign(int32_t delta) { return delta < 0 ? -1 : (delta > 0 ? 1 : 0); }

// The split key moves the transmitter with this: A gives B and B gives A, so two presses end where
// they began.
TVFO OtherVFO(TVFO vfo) { return vfo == TVFO::vfoA ? TVFO::vfoB : TVFO::vfoA; }

// Band buttons carry their band in the tag, and 999 stands for bdAll. A tag outside the list gives
// an empty result instead of a default band, and BandButtonClick then selects nothing.
std::optional<TBand> BandOfTag(int tag)
{
    switch (tag) {
    case 160: return TBand::bd160;
    case 80: return TBand::bd80;
    case 40: return TBand::bd40;
    case 30: return TBand::bd30;
    case 20: return TBand::bd20;
    case 17: return TBand::bd17;
    case 15: return TBand::bd15;
    case 12: return TBand::bd12;
    case 10: return TBand::bd10;
    case 6: return TBand::bd6;
    case 999: return TBand::bdAll;
    default: return std::nullopt;
    }
}

// Used by SendModeKey when the engine is not connected: the key is then turned into a mode here
// and written to the selected VFO. RTTY becomes mdFSK and PKT becomes mdPKT_L. A key added to
// TModeKey needs its own case, or it ends in the CW fallback.
TMode ModeOfKey(TModeKey key)
{
    switch (key) {
    case TModeKey::mkLSB: return TMode::mdLSB;
    case TModeKey::mkUSB: return TMode::mdUSB;
    case TModeKey::mkCW: return TMode::mdCW;
    case TModeKey::mkAM: return TMode::mdAM;
    case TModeKey::mkFM: return TMode::mdFM;
    case TModeKey::mkRTTY: return TMode::mdFSK;
    case TModeKey::mkPKT: return TMode::mdPKT_L;
    }
    // Reached when no case above matches. CW is also the fallback for an unknown tag in
    // ModeButtonClick.
    return TMode::mdCW;
}

// In CW the cycle is Off, On, APF, Off; in other modes it is Off, On, Off. If the mode leaves CW
// while the APF is on, the next press still gives Off, so the key cannot get stuck on a state that
// the shorter cycle does not contain.
TContour NextContour(TContour value, bool cw)
{
    switch (value) {
    case TContour::conOff: return TContour::conOn;
    case TContour::conOn: return cw ? TContour::conAPF : TContour::conOff;
    case TContour::conAPF: return TContour::conOff;
    }
    return TContour::conOff;
}

// A ring of three: Off, On, Wide and back to Off. The third press restores the state before the
// first.
TNoiseBlanker NextNoiseBlanker(TNoiseBlanker value)
{
    switch (value) {
    case TNoiseBlanker::nbOff: return TNoiseBlanker::nbOn;
    case TNoiseBlanker::nbOn: return TNoiseBlanker::nbWide;
    case TNoiseBlanker::nbWide: return TNoiseBlanker::nbOff;
    }
    return TNoiseBlanker::nbOff;
}

// The count is taken from mtVDD, so the wrap in StepMeterSwitch ends at that position. If a
// position is declared after it, the new last one has to be named here.
constexpr int kMeterSwitches = EnumCount(TMeterSwitch::mtVDD);

// The meter knob turns through the switch positions in their declared order.
TMeterSwitch StepMeterSwitch(TMeterSwitch value, int direction)
{
    // The count is added before the remainder because % keeps the sign of a negative left operand
    // in C++. From position 0 with direction -1 the sum is count - 1, the last position; from the
    // last with +1 it is 2 * count, which gives 0. The direction must not be below -count; the
    // callers pass +1 and -1.
    const int next = (static_cast<int>(value) + direction + kMeterSwitches) % kMeterSwitches;
    return static_cast<TMeterSwitch>(next);
}

// Receiver A muted or not, B's state kept; the states with A off have no
// such partner.
std::optional<TFunctionRX> ToggledRXA(TFunctionRX value)
{
    switch (value) {
    case TFunctionRX::frxARX_BOFF: return TFunctionRX::frxAMute_BOFF;
    case TFunctionRX::frxAMute_BOFF: return TFunctionRX::frxARX_BOFF;
    case TFunctionRX::frxARX_BRX: return TFunctionRX::frxAMute_BRX;
    case TFunctionRX::frxAMute_BRX: return TFunctionRX::frxARX_BRX;
    // The empty result makes FunctionRXAButtonClick send nothing.
    default: return std::nullopt;
    }
}

// Receiver B on or off, with A's state kept: A muted and B on becomes A muted and B off. Unlike
// A's key, this one switches B off and does not mute it. The states with A off give an empty
// result, so B cannot be switched off from there.
std::optional<TFunctionRX> ToggledRXB(TFunctionRX value)
{
    switch (value) {
    case TFunctionRX::frxARX_BOFF: return TFunctionRX::frxARX_BRX;
    case TFunctionRX::frxARX_BRX: return TFunctionRX::frxARX_BOFF;
    case TFunctionRX::frxAMute_BOFF: return TFunctionRX::frxAMute_BRX;
    case TFunctionRX::frxAMute_BRX: return TFunctionRX::frxAMute_BOFF;
    default: return std::nullopt;
    }
}

// Turns the VRF of one receiver on when it is off, and off from any other state. rx is 0 for A;
// other values read B's state and are sent on as they are. The last argument of the command is the
// position step, as VRFABarChange uses it, so 0 switches without moving the position.
void ToggleVRF(TFTCATInterface& engine, uint8_t rx)
{
    engine.PrepareTX();
    TVRF& vrf = engine.RX().VRF();
    const TVRFState state = rx == 0 ? vrf.StateA() : vrf.StateB();
    vrf.SendVRFCommand(rx, state == TVRFState::vrfStateOff ? TVRFState::vrfStateOn : TVRFState::vrfStateOff, 0);
}

// The handlers of receiver B's gain and squelch bars read the bar that raised the event, not a
// member of the panel. A null sender or one of another type gives null, and the handler then
// returns without sending.
widgets::TRCTrackBar* AsTrackBar(QObject* sender) { return qobject_cast<widgets::TRCTrackBar*>(sender); }

} // namespace

// --- Tuning -------------------------------------------------------------------------

void TFTTransceiverPanelBase::TuneFrequencyA(int32_t Frequency)
{
    // The lock is tested here, at the one point that the main dial, the frequency readout, the
    // tuning panel and the band map all pass through to tune A. The pointer test has to come first
    // because LockA() is read through it.
    if (!FFTCATInterface || FFTCATInterface->LockA())
        return;
    FFTCATInterface->PrepareTX();
    // The tuning flag is raised before the frequency is handed over, so the engine already counts
    // as tuning when the new value arrives.
    FFTCATInterface->Tuning().SetIsTuningA(true);
    FFTCATInterface->Tuning().SetFrequencyA(Frequency);
}

void TFTTransceiverPanelBase::TuneFrequencyB(int32_t Frequency)
{
    // B's own lock decides here, whatever A's lock says. TuningPanelBSplitClick depends on this
    // early return: with B locked it leaves the frequency alone and can still move the transmitter
    // to B.
    if (!FFTCATInterface || FFTCATInterface->LockB())
        return;
    FFTCATInterface->PrepareTX();
    FFTCATInterface->Tuning().SetIsTuningB(true);
    FFTCATInterface->Tuning().SetFrequencyB(Frequency);
}

void TFTTransceiverPanelBase::VFOMainTuningStep(widgets::TFTPanelDial* Sender, int32_t Step)
{
    if (!FFTCATInterface)
        return;
    // Step is signed and is added to the frequency held by Tuning(), the object that
    // TuneFrequencyA writes to, and not to the engine's own FrequencyA(). From 14025000 a step of
    // -10 asks for 14024990. The engine is tested above because it is read here before
    // TuneFrequencyA makes its own test.
    TuneFrequencyA(FFTCATInterface->Tuning().FrequencyA() + Step);
}

void TFTTransceiverPanelBase::PanelFrequencyATuning(int32_t Frequency) { TuneFrequencyA(Frequency); }

void TFTTransceiverPanelBase::PanelFrequencyBTuning(int32_t Frequency) { TuneFrequencyB(Frequency); }

// Sorts a request by VFO and hands it to the tuning function of that side, so the right lock is
// tested. The band map's requests come through here as well.
void TFTTransceiverPanelBase::TuningPanelBFrequencyChange(TVFO AVFO, int32_t Frequency)
{
    switch (AVFO) {
    case TVFO::vfoA: TuneFrequencyA(Frequency); break;
    case TVFO::vfoB: TuneFrequencyB(Frequency); break;
    }
}

// Takes the tuning panel's route on purpose: a click in the band map obeys the same locks and
// raises the same tuning flag.
void TFTTransceiverPanelBase::BandmapFrequencyChange(TVFO AVFO, int32_t Frequency)
{
    TuningPanelBFrequencyChange(AVFO, Frequency);
}

// The tags -1000 and 1000 move B by 1000 from where it stands. Every other tag is an offset from A
// in thousands: with A at 14025000, tag 5 puts B at 14030000 and tag 0 puts it on A's frequency.
// The two special tags can therefore not be used as offsets from A.
void TFTTransceiverPanelBase::TuningPanelBSplitClick(int32_t Tag)
{
    if (!FFTCATInterface)
        return;
    TFTCATInterface& e = *FFTCATInterface;
    // Both frequencies are read before B is tuned, so the target is worked out from the state at
    // the time of the click.
    const int32_t a = e.FrequencyA();
    const int32_t b = e.FrequencyB();
    int32_t target;
    if (Tag == -1000)
        target = b - 1000;
    else if (Tag == 1000)
        target = b + 1000;
    else
        target = a + Tag * 1000;
    TuneFrequencyB(target);
    // The transmitter is moved only while it is still on A. Once split is on, further clicks just
    // move B, and a repeated click cannot toggle split off as the split key would.
    if (e.FunctionTX() == TVFO::vfoA) {
        // With VFO B locked nothing above prepared the engine, and whatever
        // mode the last answer left would decide whether split is sent.
        e.PrepareTX();
        e.SetFunctionTX(TVFO::vfoB);
    }
}

// Same as pressing the split key, so it toggles: a second request brings the transmitter back to
// A.
void TFTTransceiverPanelBase::TuningPanelBSplit() { SplitButtonClick(SplitButton); }

void TFTTransceiverPanelBase::PanelClarifierClarifierChange(int32_t Value)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    // The value goes on as it is, zero included. TuningPanelBClarifierChange differs: there a zero
    // means clear.
    FFTCATInterface->SetClarifier(Value);
}

void TFTTransceiverPanelBase::TuningPanelBClarifierChange(int32_t Value)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    // Zero is the request to clear the offset, any other value is a step. With the bar at 30, a
    // step of -10 is sent and the bar is then set to 20. A zero leaves the bar where it is;
    // UpdateClarifier centres it when the engine reports an offset of 0.
    if (Value == 0)
        FFTCATInterface->ClarifierClear();
    else
        FFTCATInterface->SetClarifier(Value);
    // The step has gone out: the bar only follows, its own handler must not
    // send it a second time.
    SetBarPosition(ClarifierBar, ClarifierBar->Position() + Value);
}

void TFTTransceiverPanelBase::VFOSubTuningStep(widgets::TFTPanelDial* Sender, int32_t Step) {} // the models' sub dial

// --- Toggles ------------------------------------------------------------------------

void TFTTransceiverPanelBase::BreakInButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    // The toggles in this section share one pattern: prepare the engine, then ask for the opposite
    // of the state the engine holds, not of what the key shows. PrepareTX comes first because the
    // engine's mode decides whether a change is sent to the radio.
    FFTCATInterface->PrepareTX();
    FFTCATInterface->SetBreakIn(!FFTCATInterface->BreakIn());
}

void TFTTransceiverPanelBase::CWSpotButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    FFTCATInterface->SetCWSpot(!FFTCATInterface->CWSpot());
}

void TFTTransceiverPanelBase::DimmerSwitchButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    TDimmer& dimmer = FFTCATInterface->Dimmer();
    dimmer.SetDimmerSwitch(!dimmer.DimmerSwitch());
}

void TFTTransceiverPanelBase::FastStepButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    // Works on VFO A whichever VFO is selected, unlike NarrowButtonClick, which follows the
    // selection.
    FFTCATInterface->SetFastStepA(!FFTCATInterface->FastStepA());
}

void TFTTransceiverPanelBase::KeyerButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    TKeyer& keyer = FFTCATInterface->Keyer();
    keyer.SetKeyer(!keyer.Keyer());
}

void TFTTransceiverPanelBase::LockButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    // This is the lock that TuneFrequencyA tests. While the engine holds it true, the main dial
    // and the panels that tune A through that function have no effect.
    FFTCATInterface->SetLockA(!FFTCATInterface->LockA());
}

void TFTTransceiverPanelBase::MonitorButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    TTX& tx = FFTCATInterface->TX();
    tx.SetMonitor(!tx.Monitor());
}

void TFTTransceiverPanelBase::TXWatchButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    FFTCATInterface->SetTXWatch(!FFTCATInterface->TXWatch());
}

void TFTTransceiverPanelBase::VOXButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    TTX& tx = FFTCATInterface->TX();
    tx.SetVox(!tx.Vox());
}

void TFTTransceiverPanelBase::AntennaRXButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    // The receive antenna is a plain on and off state of the engine, separate from the antenna
    // number that AntennaButtonClick changes.
    FFTCATInterface->SetAntennaRX(!FFTCATInterface->AntennaRX());
}

void TFTTransceiverPanelBase::AutoNotchAButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    TRX& rx = FFTCATInterface->RX();
    // Auto notch and the notch of NotchAButtonClick are two states in the engine. Toggling one
    // here does not touch the other.
    rx.SetAutoNotchA(!rx.AutoNotchA());
}

void TFTTransceiverPanelBase::DNRAButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    TRX& rx = FFTCATInterface->RX();
    rx.SetNoiseReductionA(!rx.NoiseReductionA());
}

void TFTTransceiverPanelBase::NotchAButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    TRX& rx = FFTCATInterface->RX();
    rx.SetNotchA(!rx.NotchA());
}

void TFTTransceiverPanelBase::NotchBButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    TRX& rx = FFTCATInterface->RX();
    rx.SetNotchB(!rx.NotchB());
}

// The sub dial's mode follows even without an engine: a model's keys may
// have changed while none was attached.
void TFTTransceiverPanelBase::ClarifierRXButtonClick(QObject* Sender)
{
    if (FFTCATInterface) {
        FFTCATInterface->PrepareTX();
        FFTCATInterface->SetClarifierRX(!FFTCATInterface->ClarifierRX());
    }
    UpdateSubDial();
}

void TFTTransceiverPanelBase::ClarifierTXButtonClick(QObject* Sender)
{
    if (FFTCATInterface) {
        FFTCATInterface->PrepareTX();
        FFTCATInterface->SetClarifierTX(!FFTCATInterface->ClarifierTX());
    }
    UpdateSubDial();
}

// One key serves both receivers, and the selected VFO decides which. The index is taken once and
// used for the read and the write, so the state that is inverted belongs to the receiver that is
// changed.
void TFTTransceiverPanelBase::NarrowButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    TRX& rx = FFTCATInterface->RX();
    const uint8_t i = Index(FFTCATInterface->VFOSelect());
    rx.SetNarrow(i, !rx.Narrow(i));
}

// Split here means that the other VFO transmits, so the toggle is a swap of the transmit VFO: A
// gives B and B gives A. The tuning panel's split request and the transmit function keys end here
// too.
void TFTTransceiverPanelBase::SplitButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    FFTCATInterface->SetFunctionTX(OtherVFO(FFTCATInterface->FunctionTX()));
}

void TFTTransceiverPanelBase::FunctionTXButtonClick(QObject* Sender) { SplitButtonClick(Sender); }

// Toggles between receive and transmit. The key is first put back to the engine's state, then the
// opposite state is asked for; FTCATInterfaceMOX moves the key when the change is reported. If the
// request has no effect, the key still shows the truth.
void TFTTransceiverPanelBase::MOXButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    // The key shows the radio's transmit state, never the click's.
    MOXButton->SetDown(FFTCATInterface->MOX());
    FFTCATInterface->PrepareTX();
    FFTCATInterface->SetMOX(!FFTCATInterface->MOX());
}

void TFTTransceiverPanelBase::UpdateSubDial() {} // the models set their sub dial's mode

// --- Selections and cycles ------------------------------------------------------------

void TFTTransceiverPanelBase::VFOSelectAButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    // A selection and not a toggle: a second press asks for A again. The selected VFO decides
    // which receiver NarrowButtonClick and NoiseBlankerButtonClick address, and which VFO
    // SendModeKey writes to when not connected.
    FFTCATInterface->SetVFOSelect(TVFO::vfoA);
}

void TFTTransceiverPanelBase::VFOSelectBButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    FFTCATInterface->SetVFOSelect(TVFO::vfoB);
}

void TFTTransceiverPanelBase::AntennaTunerButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    // Only On leads to Off. A press while the tuner stands at atStart therefore asks for On and
    // does not switch it off.
    FFTCATInterface->SetAntennaTuner(FFTCATInterface->AntennaTuner() == TAntennaTuner::atOn ? TAntennaTuner::atOff
                                                                                            : TAntennaTuner::atOn);
}

void TFTTransceiverPanelBase::MIStartTunerClick(QObject* Sender)
{
    // A tuning run can be started only from On. With the tuner off, or with a run already started,
    // the menu item does nothing.
    if (!FFTCATInterface || FFTCATInterface->AntennaTuner() != TAntennaTuner::atOn)
        return;
    FFTCATInterface->PrepareTX();
    FFTCATInterface->SetAntennaTuner(TAntennaTuner::atStart);
}

void TFTTransceiverPanelBase::ContourAButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    TRX& rx = FFTCATInterface->RX();
    // The mode type at the moment of the click decides whether the APF is part of the cycle.
    rx.SetContourA(NextContour(rx.ContourA(), FFTCATInterface->ModeType() == TModeType::mtCW));
}

void TFTTransceiverPanelBase::ContourBButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    TRX& rx = FFTCATInterface->RX();
    rx.SetContourB(NextContour(rx.ContourB(), FFTCATInterface->ModeType() == TModeType::mtCW));
}

void TFTTransceiverPanelBase::NoiseBlankerButtonClick(QObject* Sender)
{
    // StepNoiseBlanker tests the engine again, but VFOSelect() is already read here to form its
    // argument, so this test cannot be dropped.
    if (FFTCATInterface)
        StepNoiseBlanker(Index(FFTCATInterface->VFOSelect()));
}

// Steps the blanker of one receiver, 0 for A and 1 for B, without regard to the selected VFO. The
// same index is used to read and to write.
void TFTTransceiverPanelBase::StepNoiseBlanker(uint8_t AVFO)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    TRX& rx = FFTCATInterface->RX();
    rx.SetNoiseBlanker(AVFO, NextNoiseBlanker(rx.NoiseBlanker(AVFO)));
}

void TFTTransceiverPanelBase::ProcessorButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    TTX& tx = FFTCATInterface->TX();
    // Any state other than Off leads to Off, so a press while the microphone equalizer is on
    // switches it off and does not go to the processor.
    tx.SetProcessor(tx.Processor() == TProcessor::pOff ? TProcessor::pOn : TProcessor::pOff);
}

void TFTTransceiverPanelBase::KnobMeterSwitchClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    FFTCATInterface->SetMeterSwitch(StepMeterSwitch(FFTCATInterface->MeterSwitch(), +1));
    // Zeroes the meter at once. Otherwise the last reading of the old quantity would stand on the
    // new scale until the next value arrives. The same call also clears both S meters.
    FTCATInterfaceMeter(0);
}

void TFTTransceiverPanelBase::KnobMeterSwitchClickBack(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    // One step back from the first position wraps round to the last, see StepMeterSwitch.
    FFTCATInterface->SetMeterSwitch(StepMeterSwitch(FFTCATInterface->MeterSwitch(), -1));
    FTCATInterfaceMeter(0);
}

void TFTTransceiverPanelBase::FunctionRXAButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    // With receiver A off there is no state to toggle to. The engine has been prepared by then,
    // but no new function is sent.
    if (const auto next = ToggledRXA(FFTCATInterface->FunctionRX()))
        FFTCATInterface->SetFunctionRX(*next);
}

void TFTTransceiverPanelBase::FunctionRXBButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    // Same rule as for A's key: an empty result means that nothing is sent.
    if (const auto next = ToggledRXB(FFTCATInterface->FunctionRX()))
        FFTCATInterface->SetFunctionRX(*next);
}

void TFTTransceiverPanelBase::VRFAButtonClick(QObject* Sender)
{
    // The helper takes the engine by reference, so the pointer is tested before it is
    // dereferenced. It prepares the engine itself.
    if (FFTCATInterface)
        ToggleVRF(*FFTCATInterface, 0);
}

void TFTTransceiverPanelBase::VRFBButtonClick(QObject* Sender)
{
    if (FFTCATInterface)
        ToggleVRF(*FFTCATInterface, 1);
}

void TFTTransceiverPanelBase::ModeButtonClick(QObject* Sender)
{
    auto* button = qobject_cast<widgets::TRCSpeedButton*>(Sender);
    // A sender that is not a speed button has no tag to read and is ignored.
    if (!FFTCATInterface || !button)
        return;
    TFTCATInterface& e = *FFTCATInterface;
    TModeKey key;
    // The tag names the key. Tags without a case, 3 among them, give CW, so a mode button with a
    // mistyped tag acts as a CW key and raises no error.
    switch (button->Tag()) {
    case 1: key = TModeKey::mkLSB; break;
    case 2: key = TModeKey::mkUSB; break;
    // One button serves AM and FM. With AM active it asks for FM; from every other mode, FM
    // included, it asks for AM, so repeated presses alternate between the two.
    case 4: key = e.ModeKey() == TModeKey::mkAM ? TModeKey::mkFM : TModeKey::mkAM; break;
    case 5: key = TModeKey::mkRTTY; break;
    case 6: key = TModeKey::mkPKT; break;
    default: key = TModeKey::mkCW; break;
    }
    SendModeKey(key);
}

void TFTTransceiverPanelBase::SendModeKey(TModeKey Key)
{
    if (!FFTCATInterface)
        return;
    TFTCATInterface& e = *FFTCATInterface;
    e.PrepareTX();
    // While connected, the key itself is passed on. In any other state the key is translated by
    // ModeOfKey and the mode is written straight to the selected VFO, so that the panel can still
    // be used without a radio.
    if (e.ComState() == TComState::csConnected) {
        e.SetModeKey(Key);
        return;
    }
    if (e.VFOSelect() == TVFO::vfoB)
        e.SetModeB(ModeOfKey(Key));
    else
        e.SetModeA(ModeOfKey(Key));
}

// --- Rocker steps: the engine prepares these itself -----------------------------------

void TFTTransceiverPanelBase::AGCButtonClickDown(QObject* Sender)
{
    // In this section the engine is asked for a step and not for a value, so the panel needs to
    // know neither the current setting nor its limits.
    if (FFTCATInterface)
        FFTCATInterface->RX().AGCDown();
}

void TFTTransceiverPanelBase::AGCButtonClickUp(QObject* Sender)
{
    if (FFTCATInterface)
        FFTCATInterface->RX().AGCUp();
}

void TFTTransceiverPanelBase::MIAGCOffClick(QObject* Sender)
{
    if (FFTCATInterface)
        FFTCATInterface->RX().AGCSetOff();
}

void TFTTransceiverPanelBase::AttenuatorButtonClickDown(QObject* Sender)
{
    if (FFTCATInterface)
        FFTCATInterface->RX().AttenuatorDown();
}

void TFTTransceiverPanelBase::AttenuatorButtonClickUp(QObject* Sender)
{
    if (FFTCATInterface)
        FFTCATInterface->RX().AttenuatorUp();
}

void TFTTransceiverPanelBase::IPOButtonClickDown(QObject* Sender)
{
    if (FFTCATInterface)
        FFTCATInterface->RX().IPODown();
}

void TFTTransceiverPanelBase::IPOButtonClickUp(QObject* Sender)
{
    if (FFTCATInterface)
        FFTCATInterface->RX().IPOUp();
}

void TFTTransceiverPanelBase::RoofingFilterButtonClickDown(QObject* Sender)
{
    if (FFTCATInterface)
        FFTCATInterface->RX().RoofingFilterDown();
}

void TFTTransceiverPanelBase::RoofingFilterButtonClickUp(QObject* Sender)
{
    if (FFTCATInterface)
        FFTCATInterface->RX().RoofingFilterUp();
}

void TFTTransceiverPanelBase::AntennaButtonClickDown(QObject* Sender)
{
    if (FFTCATInterface)
        FFTCATInterface->AntennaDown();
}

void TFTTransceiverPanelBase::AntennaButtonClickUp(QObject* Sender)
{
    if (FFTCATInterface)
        FFTCATInterface->AntennaUp();
}

void TFTTransceiverPanelBase::AntennaButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    // Unlike the rocker steps above, this sets a value, so it prepares the engine itself. Antenna
    // 1 leads to 2, and any other antenna leads to 1.
    FFTCATInterface->SetAntennaA(FFTCATInterface->AntennaA() == TAntenna::ant1 ? TAntenna::ant2 : TAntenna::ant1);
}

// --- Plain commands -------------------------------------------------------------------

void TFTTransceiverPanelBase::AToBButtonClick(QObject* Sender)
{
    // The copy is made by the engine in one command. The panel does not read A and write B itself,
    // which would take several settings.
    if (FFTCATInterface)
        FFTCATInterface->VFOAToB();
}

void TFTTransceiverPanelBase::SwapVFOButtonClick(QObject* Sender)
{
    if (FFTCATInterface)
        FFTCATInterface->SwapVFOs();
}

void TFTTransceiverPanelBase::MemoryChannelToVFOAButtonClick(QObject* Sender)
{
    if (FFTCATInterface)
        FFTCATInterface->MemoryChannelToVFOA();
}

void TFTTransceiverPanelBase::VFOAToMemoryButtonClick(QObject* Sender)
{
    if (FFTCATInterface)
        FFTCATInterface->VFOAToMemoryChannel();
}

void TFTTransceiverPanelBase::QMBRecallButtonClick(QObject* Sender)
{
    if (FFTCATInterface)
        FFTCATInterface->QMBRecall();
}

void TFTTransceiverPanelBase::QMBStoreButtonClick(QObject* Sender)
{
    if (FFTCATInterface)
        FFTCATInterface->QMBStore();
}

void TFTTransceiverPanelBase::SplitButtonDblClick(QObject* Sender)
{
    if (FFTCATInterface)
        FFTCATInterface->QuickSplit();
}

void TFTTransceiverPanelBase::VMButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    // This command is preceded by PrepareTX, unlike the copy, swap and QMB commands above it.
    FFTCATInterface->PrepareTX();
    FFTCATInterface->VMKeyFunction();
}

void TFTTransceiverPanelBase::ClarifierClearButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    // Clears the offset itself. The RX and TX clarifier switches are separate states and are not
    // changed here.
    FFTCATInterface->ClarifierClear();
}

void TFTTransceiverPanelBase::BandButtonClick(QObject* Sender)
{
    auto* button = qobject_cast<widgets::TRCSpeedButton*>(Sender);
    if (!FFTCATInterface || !button)
        return;
    FFTCATInterface->PrepareTX();
    // A tag that BandOfTag does not know gives no band, and the press then has no effect.
    if (const auto band = BandOfTag(button->Tag()))
        FFTCATInterface->BandSelect(*band);
}

void TFTTransceiverPanelBase::DownButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    // Steps A by a fixed 100000: 14200000 becomes 14100000. UpButtonClick takes the same step the
    // other way, so one press of each cancels out.
    FFTCATInterface->SetFrequencyA(FFTCATInterface->FrequencyA() - 100000);
}

void TFTTransceiverPanelBase::UpButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    FFTCATInterface->SetFrequencyA(FFTCATInterface->FrequencyA() + 100000);
}

void TFTTransceiverPanelBase::PanelMeterShowMeter(bool Value)
{
    // Carries the meter panel's own choice to the engine. The opposite direction is
    // FTCATInterfaceShowMeterMeter, which sets the meter from the engine's report.
    if (FFTCATInterface)
        FFTCATInterface->SetShowMeter(Value);
}

// The panel has no menu of its own: the click is passed to whoever has set OnMenuButton, with the
// button as sender. No engine is needed for it.
void TFTTransceiverPanelBase::MenuButtonClick(QObject* Sender) { Raise(OnMenuButton, Sender); }

void TFTTransceiverPanelBase::EnterButtonClick(QObject* Sender) {} // the models' frequency entry

void TFTTransceiverPanelBase::SDFButtonClick(QObject* Sender) {} // the models' sub-dial functions

// --- Power switch ---------------------------------------------------------------------

void TFTTransceiverPanelBase::PowerSwitchButtonClick(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    // A second power command within 3 s could catch the radio half way.
    PowerSwitchButton->SetDown(false);
    // The key is disabled and the timer started before the command goes out, so a second click
    // finds the key already dead.
    PowerSwitchButton->setEnabled(false);
    FPowerSwitchTimer->SetEnabled(true);
    FFTCATInterface->PrepareTX();
    // The state read here is the one before the switch, so the meters are cleared when the radio
    // is about to go off. Their last readings would otherwise stay on the panel of a dead radio.
    if (FFTCATInterface->PowerSwitch()) {
        FTCATInterfaceSMeter(0, 0);
        FTCATInterfaceSMeter(1, 0);
        FTCATInterfaceMeter(0);
    }
    FFTCATInterface->SetPowerSwitch(!FFTCATInterface->PowerSwitch());
}

// Ends the pause begun by PowerSwitchButtonClick. The timer is stopped in its own tick, which
// makes it run once per press; left enabled it would go on firing.
void TFTTransceiverPanelBase::PowerSwitchTimerTimer()
{
    PowerSwitchButton->setEnabled(true);
    FPowerSwitchTimer->SetEnabled(false);
}

// --- Keyer memories -------------------------------------------------------------------

void TFTTransceiverPanelBase::MICWMessageClick(QObject* Sender)
{
    auto* item = qobject_cast<QAction*>(Sender);
    if (!FFTCATInterface || !item)
        return;
    // The menu action carries the memory number in its data, counted from 1. A missing or
    // non-numeric value becomes 0 in toInt() and is turned away by the range test, together with
    // numbers above MemoryCount.
    const int channel = item->data().toInt();
    if (channel < 1 || channel > TKeyer::MemoryCount)
        return;

    QString text = FFTCATInterface->Keyer().KeyerMemory(channel);
    // The radio keeps its end mark "}" in the memory; the operator edits without it.
    if (text.endsWith(u'}'))
        text.chop(1);

    // The modal loop may free the host and with it this panel or the dialog.
    QPointer<TFTTransceiverPanelBase> self(this);
    // The dialog is a child of the host window. If that window is destroyed during the modal loop
    // it deletes the dialog too, and the guarded pointer then reads null instead of dangling.
    QPointer<TFTxSetCWMemoryDlg> dialog = new TFTxSetCWMemoryDlg(window());
    dialog->SetText(text);
    dialog->setWindowTitle(QStringLiteral("Set CW Keyer Memory Channel #%1").arg(channel));
    // Events run while this call waits, so this panel may be gone when it returns. From here on
    // only locals may be used until self has been tested.
    const int result = RunKeyerMemoryDialog(*dialog);
    // Null means the host took the dialog with it. There is no text left to read and nothing to
    // delete, and as the panel may be gone as well, no member may be touched before returning.
    if (!dialog)
        return;
    // The text is copied out first because the dialog is deleted on the next line, whichever way
    // it was closed.
    const QString edited = dialog->Text();
    delete dialog.data();
    // The order of the tests matters: self must be known to be alive before FFTCATInterface, a
    // member, is read. The engine is tested again because it may have been detached while the
    // dialog was open. A cancelled dialog leaves the memory unchanged.
    if (!self || !FFTCATInterface || result != QDialog::Accepted)
        return;
    FFTCATInterface->PrepareTX();
    FFTCATInterface->Keyer().SetKeyerMemory(channel, edited);
}

// --- Track bars -----------------------------------------------------------------------

void TFTTransceiverPanelBase::PowerControlBarChange(QObject* Sender)
{
    // The handlers of this section are meant for moves by the operator. Reports from the engine
    // set the bars through SetBarPosition, which keeps such writes from being sent back as
    // commands.
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    // The engine takes a byte here, and the cast keeps only the low eight bits: a position of 256
    // would arrive as 0. The bar's range must therefore stay within 0 to 255. The same holds for
    // the other handlers with this cast.
    FFTCATInterface->TX().SetPowerControl(uint8_t(PowerControlBar->Position()));
}

void TFTTransceiverPanelBase::MicGainBarChange(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    FFTCATInterface->TX().SetMicGain(uint8_t(MicGainBar->Position()));
}

void TFTTransceiverPanelBase::ProcessorLevelBarChange(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    FFTCATInterface->TX().SetProcessorLevel(uint8_t(ProcessorLevelBar->Position()));
}

void TFTTransceiverPanelBase::VoxGainBarChange(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    FFTCATInterface->TX().SetVoxGain(VoxGainBar->Position());
}

void TFTTransceiverPanelBase::VoxDelayBarChange(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    // What is sent is the position of the bar, not a time. The milliseconds come back with the
    // delay events, which write them into the hint and the label.
    FFTCATInterface->TX().SetVoxDelayPosition(VoxDelayBar->Position());
}

void TFTTransceiverPanelBase::MonitorBarChange(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    FFTCATInterface->TX().SetMonitorLevel(uint8_t(MonitorBar->Position()));
}

void TFTTransceiverPanelBase::KeySpeedBarChange(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    FFTCATInterface->Keyer().SetKeySpeed(KeySpeedBar->Position());
}

void TFTTransceiverPanelBase::KeyPitchBarChange(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    // The pitch is sent as a bar position as well. FTCATInterfaceKeyPitch reads the matching
    // frequency from the keyer for display.
    FFTCATInterface->Keyer().SetKeyPitch(KeyPitchBar->Position());
}

void TFTTransceiverPanelBase::AFGainABarChange(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    FFTCATInterface->RX().SetAFGainA(uint8_t(AFGainABar->Position()));
}

void TFTTransceiverPanelBase::RFGainABarChange(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    // This bar is read with PositionExp because the report side writes it with SetBarPositionExp.
    // Both directions must use the same scale, or a reported gain would turn into a different one
    // at the next move.
    FFTCATInterface->RX().SetRFGainA(uint8_t(RFGainABar->PositionExp()));
}

void TFTTransceiverPanelBase::SquelchABarChange(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    FFTCATInterface->RX().SetSquelchA(uint8_t(SquelchABar->Position()));
}

void TFTTransceiverPanelBase::NoiseBlankerABarChange(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    FFTCATInterface->RX().SetNoiseBlankerLevelA(uint8_t(NoiseBlankerABar->Position()));
}

void TFTTransceiverPanelBase::FilterWidthABarChange(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    // The position is an index into the widths that the current mode and filter allow, not a width
    // in hertz. FTCATInterfaceFilterChange sets the range of valid indexes.
    FFTCATInterface->RX().SetFilterWidthA(uint8_t(FilterWidthABar->Position()));
}

void TFTTransceiverPanelBase::IFShiftABarChange(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    // Passed without a byte cast: the shift is a signed value around zero, and a cast would turn
    // -100 into 156.
    FFTCATInterface->RX().SetIFShiftA(IFShiftABar->Position());
}

void TFTTransceiverPanelBase::NotchABarChange(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    // The level counts steps of 10 Hz: position 150 is shown as 1500 Hz by
    // FTCATInterfaceNotchLevel.
    FFTCATInterface->RX().SetNotchLevelA(NotchABar->Position());
}

void TFTTransceiverPanelBase::ContourLevelABarChange(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    // The level counts steps of 100 Hz: position 12 is shown as 1200 Hz while the contour is on.
    FFTCATInterface->RX().SetContourLevelA(uint8_t(ContourLevelABar->Position()));
}

void TFTTransceiverPanelBase::DNRABarChange(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    FFTCATInterface->RX().SetNoiseReductionLevelA(uint8_t(DNRABar->Position()));
}

void TFTTransceiverPanelBase::AFGainBBarChange(QObject* Sender)
{
    auto* bar = AsTrackBar(Sender);
    if (!FFTCATInterface || !bar)
        return;
    FFTCATInterface->PrepareTX();
    FFTCATInterface->RX().SetAFGainB(uint8_t(bar->Position()));
}

void TFTTransceiverPanelBase::RFGainBBarChange(QObject* Sender)
{
    auto* bar = AsTrackBar(Sender);
    if (!FFTCATInterface || !bar)
        return;
    FFTCATInterface->PrepareTX();
    // Read on the same scale as receiver A's RF gain bar, through PositionExp.
    FFTCATInterface->RX().SetRFGainB(uint8_t(bar->PositionExp()));
}

void TFTTransceiverPanelBase::SquelchBBarChange(QObject* Sender)
{
    auto* bar = AsTrackBar(Sender);
    if (!FFTCATInterface || !bar)
        return;
    FFTCATInterface->PrepareTX();
    FFTCATInterface->RX().SetSquelchB(uint8_t(bar->Position()));
}

void TFTTransceiverPanelBase::VRFABarChange(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    // One step per change, whatever the size of the move.
    const int32_t step = StepSign(VRFABar->PositionDelta());
    FFTCATInterface->PrepareTX();
    TVRF& vrf = FFTCATInterface->RX().VRF();
    // The command always carries a state next to the step, so the current one is repeated to leave
    // the VRF on or off as it was. A move of the bar by -25 sends a step of -1.
    vrf.SendVRFCommand(0, vrf.StateA(), step);
}

void TFTTransceiverPanelBase::ClarifierBarChange(QObject* Sender)
{
    if (!FFTCATInterface)
        return;
    FFTCATInterface->PrepareTX();
    // The bar works by differences: a move from 20 to 35 sends 15. Arriving at 0 is taken as a
    // wish to clear, so a move from 20 to 0 does not send -20 but clears the offset, whatever it
    // has become by other means.
    if (ClarifierBar->Position() == 0)
        FFTCATInterface->ClarifierClear();
    else
        FFTCATInterface->SetClarifier(ClarifierBar->PositionDelta());
}

void TFTTransceiverPanelBase::ClarifierBarKeyPress(QObject* Sender, QChar& Key)
{
    // Only the character 0 acts. Other keys pass through unchanged, so the bar's own keyboard use
    // is not disturbed.
    if (!FFTCATInterface || Key != u'0')
        return;
    FFTCATInterface->PrepareTX();
    FFTCATInterface->ClarifierClear();
}

void TFTTransceiverPanelBase::IFShiftABarKeyPress(QObject* Sender, QChar& Key)
{
    if (!FFTCATInterface || Key != u'0')
        return;
    FFTCATInterface->PrepareTX();
    // Sends the centre value straight to the engine. The bar moves to 0 when the shift is reported
    // back.
    FFTCATInterface->RX().SetIFShiftA(0);
}

// --- Hooks that only the models fill --------------------------------------------------

void TFTTransceiverPanelBase::ClarifierBarEnter(QObject* Sender) {} // models only
void TFTTransceiverPanelBase::FilterWidthABarEnter(QObject* Sender) {} // models only
void TFTTransceiverPanelBase::FilterWidthABarExit(QObject* Sender) {} // models only
void TFTTransceiverPanelBase::IFShiftABarEnter(QObject* Sender) {} // models only
void TFTTransceiverPanelBase::IFShiftABarExit(QObject* Sender) {} // models only
void TFTTransceiverPanelBase::NotchABarEnter(QObject* Sender) {} // models only
void TFTTransceiverPanelBase::VRFBarEnter(QObject* Sender) {} // models only

// The sub receiver's controls exist only on the FT DX 5000.
void TFTTransceiverPanelBase::ContourLevelBBarChange(QObject* Sender) {}
void TFTTransceiverPanelBase::FilterWidthBBarChange(QObject* Sender) {}
void TFTTransceiverPanelBase::IFShiftBBarChange(QObject* Sender) {}
void TFTTransceiverPanelBase::IFShiftBBarKeyPress(QObject* Sender, QChar& Key) {}
void TFTTransceiverPanelBase::NoiseBlankerBBarChange(QObject* Sender) {}
void TFTTransceiverPanelBase::DNRBBarChange(QObject* Sender) {}
void TFTTransceiverPanelBase::NotchBBarChange(QObject* Sender) {}
void TFTTransceiverPanelBase::SubDialATuningStep(widgets::TFTPanelDial* Sender, int32_t Step) {}
void TFTTransceiverPanelBase::SubDialBTuningStep(widgets::TFTPanelDial* Sender, int32_t Step) {}
void TFTTransceiverPanelBase::VRFBBarChange(QObject* Sender) {}

} // namespace panels
