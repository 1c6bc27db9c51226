// What the FT DX 5000 panel's handlers do: the operator's actions on
// receiver B and the sub-panel, the two sub dials and their sub-displays,
// the VFO B dial with its function keys, and the radio's reports on the
// widgets only this model has. Like the base it never writes CAT text: an
// action is PrepareTX and one engine call; a report only sets widgets, and
// every value it writes into a bar is marked so it never comes back as a
// command.
#include "panels/FTTransceiverPanel5000.h"

#include "core/RCUtils.h"
#include "widgets/BitmapCatalogue.h"

#include <QLabel>
#include <optional>

namespace panels {

namespace {

using widgets::TDisplayMode;

// Keeps just the direction of a move: a delta of 40 gives 1, -7 gives -1 and 0 stays 0.
int32_t StepSign(int32_t delta) { return delta < 0 ? -1 : (delta > 0 ? 1 : 0); }

QString Pct(uint8_t value) { return PercentText(255, value); }

// Pads on the left with a zero, so 7 becomes "07" and 15 stays "15". Two is a minimum width: a
// longer number is not cut.
QString TwoDigits(int32_t value) { return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0')); }

} // namespace

TFTTransceiverPanel5000::TReceiverWidgets TFTTransceiverPanel5000::Receiver(uint8_t AVFO) const
{
    // Index 0 picks receiver A and any other value falls through to B. Handlers that can be given
    // an index above 1 must reject it before they call this, or the report would land on B's
    // widgets.
    if (AVFO == 0)
        return {ContourLevelABar, ContourLevelALabel, FT5KContourAButton, SubDisplayA};
    return {ContourLevelBBar, ContourLevelBLabel, FT5KContourBButton, SubDisplayB};
}

// --- Sub-panel keys ------------------------------------------------------------------

void TFTTransceiverPanel5000::FT5KShiftAButtonClick(QObject* Sender)
{
    // Sends nothing to the radio. The mode stored in the sub-display is what SubDialTuningStep and
    // ResetFunction switch on, so from now on sub dial A and its reset key act on the IF shift.
    SubDisplayA->SetDisplayMode(TDisplayMode::dpmShift);
}

void TFTTransceiverPanel5000::FT5KShiftBButtonClick(QObject* Sender)
{
    SubDisplayB->SetDisplayMode(TDisplayMode::dpmShift);
}

void TFTTransceiverPanel5000::FT5KWidthAButtonClick(QObject* Sender)
{
    SubDisplayA->SetDisplayMode(TDisplayMode::dpmWidth);
}

void TFTTransceiverPanel5000::FT5KWidthBButtonClick(QObject* Sender)
{
    SubDisplayB->SetDisplayMode(TDisplayMode::dpmWidth);
}

// The inherited contour click runs first and does the switching; the sub-display is then put on
// contour, so the sub dial drives the contour level until another key or report changes the mode.
void TFTTransceiverPanel5000::FT5KContourAButtonClick(QObject* Sender)
{
    ContourAButtonClick(Sender);
    SubDisplayA->SetDisplayMode(TDisplayMode::dpmContour);
}

void TFTTransceiverPanel5000::FT5KContourBButtonClick(QObject* Sender)
{
    ContourBButtonClick(Sender);
    SubDisplayB->SetDisplayMode(TDisplayMode::dpmContour);
}

// Two effects in one press: the inherited click handles the notch itself, then the sub-display
// mode hands the sub dial to the notch level.
void TFTTransceiverPanel5000::FT5KNotchAButtonClick(QObject* Sender)
{
    NotchAButtonClick(Sender);
    SubDisplayA->SetDisplayMode(TDisplayMode::dpmNotch);
}

void TFTTransceiverPanel5000::FT5KNotchBButtonClick(QObject* Sender)
{
    NotchBButtonClick(Sender);
    SubDisplayB->SetDisplayMode(TDisplayMode::dpmNotch);
}

void TFTTransceiverPanel5000::VRFAButtonClick(QObject* Sender)
{
    // The class name in front is needed: this method overrides one of the same name, and an
    // unqualified call would call itself without end.
    TFTTransceiverPanelBase::VRFAButtonClick(Sender);
    SubDisplayA->SetDisplayMode(TDisplayMode::dpmVRF);
}

void TFTTransceiverPanel5000::VRFBButtonClick(QObject* Sender)
{
    TFTTransceiverPanelBase::VRFBButtonClick(Sender);
    SubDisplayB->SetDisplayMode(TDisplayMode::dpmVRF);
}

void TFTTransceiverPanel5000::DNRAButtonClick(QObject* Sender)
{
    TFTTransceiverPanelBase::DNRAButtonClick(Sender);
    SubDisplayA->SetDisplayMode(TDisplayMode::dpmDNR);
}

// Done here in full, without an inherited click as on receiver A. The new state is the opposite of
// what the engine holds, not of how the button looks; the button is redrawn by
// FTCATInterfaceNoiseReduction.
void TFTTransceiverPanel5000::FT5KDNRBButtonClick(QObject* Sender)
{
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    e->PrepareTX();
    TRX& rx = e->RX();
    rx.SetNoiseReductionB(!rx.NoiseReductionB());
    SubDisplayB->SetDisplayMode(TDisplayMode::dpmDNR);
}

// Toggles from the engine's state and leaves the sub-display mode alone, since auto notch is just
// on or off and has no level for the sub dial to turn.
void TFTTransceiverPanel5000::FT5KDNFBButtonClick(QObject* Sender)
{
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    e->PrepareTX();
    TRX& rx = e->RX();
    rx.SetAutoNotchB(!rx.AutoNotchB());
}

void TFTTransceiverPanel5000::FT5KResetAButtonClick(QObject* Sender) { ResetFunction(0); }

void TFTTransceiverPanel5000::FT5KResetBButtonClick(QObject* Sender) { ResetFunction(1); }

// Puts back the one setting that the receiver's sub-display is showing now; the others keep their
// values. With dpmNone nothing is changed. A new display mode needs a case here and one in
// SubDialTuningStep, or its reset key and dial would do nothing.
void TFTTransceiverPanel5000::ResetFunction(uint8_t AVFO)
{
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    e->PrepareTX();
    TRX& rx = e->RX();
    switch (SubDisplay(AVFO)->DisplayMode()) {
    case TDisplayMode::dpmNone: break;
    case TDisplayMode::dpmVRF:
        // The radio has no command for a VRF position; this stores the
        // centre only while offline.
        rx.VRF().SetPosition(AVFO, 128);
        break;
    case TDisplayMode::dpmShift: rx.SetIFShift(AVFO, 0); break;
    // 40 is the top of the 1 to 40 range that FTCATInterfaceContour gives the bar, and reads as
    // 4000 on the label.
    case TDisplayMode::dpmContour: rx.SetContourLevel(AVFO, 40); break;
    // 25 is the middle of the 0 to 50 range the bar has in APF mode.
    case TDisplayMode::dpmAPF: rx.SetAPFOffset(AVFO, 25); break;
    // The notch level counts in tens of hertz, as FTCATInterfaceNotchLevel shows it: 150 reads as
    // 1500 Hz.
    case TDisplayMode::dpmNotch: rx.SetNotchLevel(AVFO, 150); break;
    // This engine call takes a flag instead of an index: true means receiver B.
    case TDisplayMode::dpmWidth: rx.ResetFilterWidth(AVFO == 1); break;
    case TDisplayMode::dpmDNR: rx.SetNoiseReductionLevel(AVFO, 1); break;
    }
}

void TFTTransceiverPanel5000::FT5KClassAButtonClick(QObject* Sender)
{
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    e->PrepareTX();
    // Flips the state the engine holds. The button is not touched here; FTCATInterfaceClassA and
    // FTCATInterfaceRadioInformationClassA set it when the state is reported.
    e->TX().SetClassA(!e->TX().ClassA());
}

// --- Sub dials --------------------------------------------------------------------------

void TFTTransceiverPanel5000::SubDialATuningStep(widgets::TFTPanelDial* Sender, int32_t Step)
{
    // The base class sees the step first, then the shared routine applies it to receiver A's
    // current sub-display mode.
    TFTTransceiverPanelBase::SubDialATuningStep(Sender, Step);
    SubDialTuningStep(0, Step);
}

void TFTTransceiverPanel5000::SubDialBTuningStep(widgets::TFTPanelDial* Sender, int32_t Step)
{
    TFTTransceiverPanelBase::SubDialBTuningStep(Sender, Step);
    SubDialTuningStep(1, Step);
}

// Turns a dial step into a change of whichever setting the receiver's sub-display shows. Apart
// from VRF, the new value is the engine's present value plus Step, so the engine and not a bar on
// the panel is the reference.
void TFTTransceiverPanel5000::SubDialTuningStep(uint8_t AVFO, int32_t Step)
{
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    e->PrepareTX();
    TRX& rx = e->RX();
    // The byte-wide settings wrap in 8 bits before the engine clamps them.
    switch (SubDisplay(AVFO)->DisplayMode()) {
    case TDisplayMode::dpmNone: break;
    case TDisplayMode::dpmVRF: {
        // VRF is moved by a relative command that needs the receiver's present on/off state with
        // it. The whole Step is passed on, while VRFBBarChange passes just a direction.
        TVRF& vrf = rx.VRF();
        vrf.SendVRFCommand(AVFO, AVFO == 0 ? vrf.StateA() : vrf.StateB(), Step);
        break;
    }
    // IF shift can be negative, so the sum is passed as a full signed number; a byte cast like the
    // one used for the contour would turn -20 into 236.
    case TDisplayMode::dpmShift: rx.SetIFShift(AVFO, rx.IFShift(AVFO) + Step); break;
    case TDisplayMode::dpmContour: rx.SetContourLevel(AVFO, uint8_t(rx.ContourLevel(AVFO) + Step)); break;
    case TDisplayMode::dpmAPF: rx.SetAPFOffset(AVFO, uint8_t(rx.APFOffset(AVFO) + Step)); break;
    // Also without a byte cast: notch levels can exceed 255, which 8 bits could not hold.
    case TDisplayMode::dpmNotch: rx.SetNotchLevel(AVFO, rx.NotchLevel(AVFO) + Step); break;
    case TDisplayMode::dpmWidth: rx.SetFilterWidth(AVFO, uint8_t(rx.FilterWidth(AVFO) + Step)); break;
    case TDisplayMode::dpmDNR:
        rx.SetNoiseReductionLevel(AVFO, uint8_t(rx.NoiseReductionLevel(AVFO) + Step));
        break;
    }
}

// --- Receiver bars ------------------------------------------------------------------------

void TFTTransceiverPanel5000::ContourLevelBarChange(uint8_t AVFO, widgets::TRCTrackBar* Bar)
{
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    e->PrepareTX();
    TRX& rx = e->RX();
    // One bar serves two settings, and the engine's contour state says which one a move means.
    // FTCATInterfaceContour keeps the bar's range in step with that state: 0 to 50 for APF, 1 to
    // 40 otherwise, so the byte cast loses nothing.
    if (rx.Contour(AVFO) == TContour::conAPF)
        rx.SetAPFOffset(AVFO, uint8_t(Bar->Position()));
    else
        rx.SetContourLevel(AVFO, uint8_t(Bar->Position()));
}

// The base class knows the bar as a contour level, so just the APF case is taken over here. With
// no engine the condition is false and the base handler runs as well.
void TFTTransceiverPanel5000::ContourLevelABarChange(QObject* Sender)
{
    TFTCATInterface* e = FTCATInterface();
    if (e && e->RX().ContourA() == TContour::conAPF)
        ContourLevelBarChange(0, ContourLevelABar);
    else
        TFTTransceiverPanelBase::ContourLevelABarChange(Sender);
}

// Receiver B's bar goes straight to the shared routine for both meanings, with no base handler
// involved.
void TFTTransceiverPanel5000::ContourLevelBBarChange(QObject* Sender) { ContourLevelBarChange(1, ContourLevelBBar); }

void TFTTransceiverPanel5000::FilterWidthBBarChange(QObject* Sender)
{
    if (TFTCATInterface* e = FTCATInterface()) {
        e->PrepareTX();
        // The bar's limits come from two byte values in FTCATInterfaceFilterChange, so the cast to
        // a byte keeps the position intact.
        e->RX().SetFilterWidthB(uint8_t(FilterWidthBBar->Position()));
    }
}

void TFTTransceiverPanel5000::IFShiftBBarChange(QObject* Sender)
{
    if (TFTCATInterface* e = FTCATInterface()) {
        e->PrepareTX();
        // Passed without a cast because the position may be negative.
        e->RX().SetIFShiftB(IFShiftBBar->Position());
    }
}

void TFTTransceiverPanel5000::IFShiftBBarKeyPress(QObject* Sender, QChar& Key)
{
    TFTCATInterface* e = FTCATInterface();
    // The 0 key alone is handled, as a shortcut to the centre. Other keys leave here unchanged,
    // since Key is a reference and is never written.
    if (!e || Key != u'0')
        return;
    e->PrepareTX();
    // The engine is set, not the bar. The bar, its tip and its label follow in
    // FTCATInterfaceIFShift when the new shift is reported.
    e->RX().SetIFShiftB(0);
}

void TFTTransceiverPanel5000::NoiseBlankerBBarChange(QObject* Sender)
{
    if (TFTCATInterface* e = FTCATInterface()) {
        e->PrepareTX();
        e->RX().SetNoiseBlankerLevelB(uint8_t(NoiseBlankerBBar->Position()));
    }
}

void TFTTransceiverPanel5000::DNRBBarChange(QObject* Sender)
{
    if (TFTCATInterface* e = FTCATInterface()) {
        e->PrepareTX();
        e->RX().SetNoiseReductionLevelB(uint8_t(DNRBBar->Position()));
    }
}

void TFTTransceiverPanel5000::NotchBBarChange(QObject* Sender)
{
    if (TFTCATInterface* e = FTCATInterface()) {
        e->PrepareTX();
        e->RX().SetNotchLevelB(NotchBBar->Position());
    }
}

void TFTTransceiverPanel5000::VRFBBarChange(QObject* Sender)
{
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    // One step per change, whatever the size of the move.
    const int32_t step = StepSign(VRFBBar->PositionDelta());
    e->PrepareTX();
    TVRF& vrf = e->RX().VRF();
    // The command is relative, so the bar's position itself is not sent: dragging from 100 to 140
    // asks for one step up. The position the radio reports is written back by FTCATInterfaceVRF.
    vrf.SendVRFCommand(1, vrf.StateB(), step);
}

// --- VFO B dial and its keys ---------------------------------------------------------------

void TFTTransceiverPanel5000::UpdateSubDial()
{
    TFTTransceiverPanelBase::UpdateSubDial();
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    const TSubDialFunction f = e->SubDialFunction();
    // These two functions use the size of each step in VFOSubTuningStep, so the dial works as a
    // wheel. For bands and memory channels just the direction counts, which suits the up/down
    // mode.
    const bool wheel = f == TSubDialFunction::sdfDIAL || f == TSubDialFunction::sdfCLAR;
    VFOSub->SetDialMode(wheel ? widgets::TDialMode::dmWheel : widgets::TDialMode::dmUpDown);
}

// The base class gets the step first; then the engine's current sub-dial function decides what the
// dial does. Functions without a case below end at the default and add nothing here.
void TFTTransceiverPanel5000::VFOSubTuningStep(widgets::TFTPanelDial* Sender, int32_t Step)
{
    TFTTransceiverPanelBase::VFOSubTuningStep(Sender, Step);
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    e->PrepareTX();
    // Zero counts as down. For channels and bands the size is dropped: a step of 5 and a step of 1
    // both make a single call upwards.
    const bool down = Step <= 0;
    switch (e->SubDialFunction()) {
    case TSubDialFunction::sdfMCH:
        if (down)
            e->MemoryChannelDown();
        else
            e->MemoryChannelUp();
        break;
    case TSubDialFunction::sdfBand:
        if (down)
            e->BandDown(1);
        else
            e->BandUp(1);
        break;
    // Here the size matters: Step is added to the frequency the engine holds for VFO B, and the
    // sum is tuned.
    case TSubDialFunction::sdfDIAL: TuneFrequencyB(e->Tuning().FrequencyB() + Step); break;
    case TSubDialFunction::sdfCLAR: e->SetClarifier(Step); break;
    default: break;
    }
}

void TFTTransceiverPanel5000::SDFButtonClick(QObject* Sender)
{
    TFTTransceiverPanelBase::SDFButtonClick(Sender);
    TFTCATInterface* e = FTCATInterface();
    // The cast gives null for a null sender or one of another type, and the method then stops. The
    // base handler has already run by then, so it must cope with such a sender itself.
    auto* button = qobject_cast<widgets::TRCSpeedButton*>(Sender);
    if (!e || !button)
        return;
    e->PrepareTX();
    const TSubDialFunction f = e->SubDialFunction();
    // The tag says which key was pressed. Each of the two keys switches between a pair of
    // functions: this one goes from band to memory channel, and from anything else to band, so a
    // first press while the dial tunes VFO B selects band.
    if (button->Tag() == 0) // Band/MCH
        e->SetSubDialFunction(f == TSubDialFunction::sdfBand ? TSubDialFunction::sdfMCH : TSubDialFunction::sdfBand);
    else if (button->Tag() == 7) // A/B
        e->SetSubDialFunction(f == TSubDialFunction::sdfDIAL ? TSubDialFunction::sdfCLAR : TSubDialFunction::sdfDIAL);
    // Brings the dial's mode in line with the function at once. It also runs for keys with other
    // tags, whose work is left to the base handler.
    UpdateSubDial();
}

void TFTTransceiverPanel5000::FT5KClarifierGroupButtonClick(QObject* Sender)
{
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    e->PrepareTX();
    // Selects the clarifier and does not toggle: a second press keeps it selected. The dial leaves
    // this function when another one is chosen, for example in SDFButtonClick.
    e->SetSubDialFunction(TSubDialFunction::sdfCLAR);
    // Shown at once, ahead of any report. FTCATInterfaceSubDialFunction sets the same two buttons
    // for sdfCLAR, and releases SDF1Button as well.
    FT5KClarifierGroupButton->SetDown(true);
    SDF8Button->SetDown(false);
}

void TFTTransceiverPanel5000::FT5KClarifierRXButtonClick(QObject* Sender)
{
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    // The key has two meanings and the sub-dial function at the moment of the press picks one.
    // Only sdfDIAL gives the second meaning, so in band or channel mode the key still switches the
    // receive clarifier.
    e->PrepareTX();
    // While the dial tunes VFO B this key is its FAST key.
    if (e->SubDialFunction() == TSubDialFunction::sdfDIAL)
        e->SetFastStepB(!e->FastStepB());
    else
        e->SetClarifierRX(!e->ClarifierRX());
}

void TFTTransceiverPanel5000::FT5KClarifierTXButtonClick(QObject* Sender)
{
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    // Same arrangement as the RX key above, with the engine's function and not the button's look
    // deciding.
    e->PrepareTX();
    // While the dial tunes VFO B this key is its LOCK key.
    if (e->SubDialFunction() == TSubDialFunction::sdfDIAL)
        e->SetLockB(!e->LockB());
    else
        e->SetClarifierTX(!e->ClarifierTX());
}

// --- Radio reports --------------------------------------------------------------------------

void TFTTransceiverPanel5000::FTCATInterfaceAntenna(uint8_t AVFO, TAntenna Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceAntenna(AVFO, Value);
    // Only receiver A's antenna is shown by the widgets set below; the base class has been given
    // the report for either receiver.
    if (AVFO != 0)
        return;
    FTxDisplay->Display().SetAntennaA(Value);
    // The enum counts from 0 and the keys on the radio from 1, so value 0 reads "Antenna 1".
    FT5KAntennaButton->SetHint(QStringLiteral("Antenna %1").arg(static_cast<int>(Value) + 1));
}

void TFTTransceiverPanel5000::FTCATInterfaceAntennaRX(bool Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceAntennaRX(Value);
    FT5KAntennaRXButton->SetHint(QStringLiteral("RX Antenna ") + BoolToOnOff(Value));
}

// Handled without a call to the base class, for both receivers. Index values above 1 are dropped
// because Receiver would take them for B.
void TFTTransceiverPanel5000::FTCATInterfaceAPFOffset(uint8_t AVFO, uint8_t Value)
{
    TFTCATInterface* e = FTCATInterface();
    if (!e || AVFO > 1)
        return;
    const TReceiverWidgets w = Receiver(AVFO);
    // The bar shows the APF offset only in APF mode. In the other states it holds the contour
    // level, and writing an offset there would show a wrong level.
    if (e->RX().Contour(AVFO) == TContour::conAPF) {
        // A report: marked, so it is not sent back as the operator's offset.
        SetBarPosition(w.ContourBar, Value);
        // The label takes the engine's frequency for the offset, not the raw Value, which is a bar
        // position.
        w.ContourLabel->setText(QString::number(e->RX().APFOffsetFrequency(AVFO)));
    }
    w.SubDisplay->Update();
}

void TFTTransceiverPanel5000::FTCATInterfaceAttenuator(uint8_t AVFO, TAttenuator Value)
{
    // The base class is given reports for both receivers; this method adds just receiver B's part
    // of the main display.
    TFTTransceiverPanelBase::FTCATInterfaceAttenuator(AVFO, Value);
    if (AVFO == 1)
        FTxDisplay->Display().SetAttenuatorB(Value);
}

void TFTTransceiverPanel5000::FTCATInterfaceAutoNotch(uint8_t AVFO, bool Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceAutoNotch(AVFO, Value);
    // Needed before the choice below, which would take an index of 2 for receiver B.
    if (AVFO > 1)
        return;
    widgets::TRCSpeedButton* button = AVFO == 0 ? FT5KDNFAButton : FT5KDNFBButton;
    button->SetHint(QStringLiteral("Digital Notch Filter (Auto Notch) ") + BoolToOnOff(Value));
    button->SetDown(Value);
}

void TFTTransceiverPanel5000::FTCATInterfaceCAT(bool Value)
{
    // Remembers the link state for the panel's other code; the button beside it is a plain picture
    // of the same value. The base class is not called.
    FCATLinked = Value;
    CATButton->SetDown(Value);
    CATButton->SetHint(Value ? QStringLiteral("CAT connected") : QStringLiteral("CAT not connected"));
}

void TFTTransceiverPanel5000::FTCATInterfaceClassA(bool Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceClassA(Value);
    // The button is driven from here and from FTCATInterfaceRadioInformationClassA, so both must
    // keep setting it or it could go stale when just one of the reports arrives.
    FT5KClassAButton->SetDown(Value);
}

void TFTTransceiverPanel5000::FTCATInterfaceContour(uint8_t AVFO, TContour Value)
{
    TFTCATInterface* e = FTCATInterface();
    if (!e || AVFO > 1)
        return;
    // The engine is read for the levels because the report carries the state alone; the bar needs
    // the matching value for its new meaning.
    const TRX& rx = e->RX();
    const TReceiverWidgets w = Receiver(AVFO);
    // Range and position are the radio's state, not the operator's: both are
    // written with the change handler held back or the write marked, so a
    // clamp by the new range sends nothing.
    switch (Value) {
    case TContour::conOff:
        // The range goes back to contour limits even when switching off, as APF may have left it
        // at 0 to 50. Range comes before position throughout: an APF offset of 45 written while
        // the limit was still 40 would be held at 40.
        SetBarRange(w.ContourBar, 1, 40);
        SetBarPosition(w.ContourBar, rx.ContourLevel(AVFO));
        w.ContourLabel->clear();
        break;
    case TContour::conOn:
        SetBarRange(w.ContourBar, 1, 40);
        SetBarPosition(w.ContourBar, rx.ContourLevel(AVFO));
        // Contour levels count in hundreds of hertz: level 12 reads "1200".
        w.ContourLabel->setText(QString::number(rx.ContourLevel(AVFO) * 100));
        // Also hands the sub dial to the contour level. The off case leaves the mode alone, so the
        // dial keeps its last function.
        w.SubDisplay->SetDisplayMode(TDisplayMode::dpmContour);
        break;
    case TContour::conAPF:
        // APF needs its own scale, 0 to 50 with 25 in the middle, in place of the contour's 1 to
        // 40.
        SetBarRange(w.ContourBar, 0, 50);
        SetBarPosition(w.ContourBar, rx.APFOffset(AVFO));
        w.ContourLabel->setText(QString::number(rx.APFOffsetFrequency(AVFO)));
        w.SubDisplay->SetDisplayMode(TDisplayMode::dpmAPF);
        break;
    }
    // With neither function on the bar is greyed, though it still holds the stored contour level
    // for the next time.
    w.ContourBar->setEnabled(Value != TContour::conOff);
    w.ContourButton->SetDown(Value != TContour::conOff);
    switch (Value) {
    case TContour::conOff: w.ContourButton->SetHint(QStringLiteral("Contour off")); break;
    case TContour::conOn: w.ContourButton->SetHint(QStringLiteral("Contour on")); break;
    case TContour::conAPF: w.ContourButton->SetHint(QStringLiteral("APF on")); break;
    }
    w.SubDisplay->Update();
    // The picture beside the sliders has a separate version for APF, so a change of contour state
    // may need a new one.
    UpdateRXABLabels();
}

void TFTTransceiverPanel5000::FTCATInterfaceContourLevel(uint8_t AVFO, uint8_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceContourLevel(AVFO, Value);
    TFTCATInterface* e = FTCATInterface();
    if (!e || AVFO > 1)
        return;
    // Receiver A's bar is left to the base call above.
    if (AVFO == 1)
        SetBarPosition(ContourLevelBBar, Value);
    const TReceiverWidgets w = Receiver(AVFO);
    switch (e->RX().Contour(AVFO)) {
    // The texts depend on the contour state, since bar and label are shared with APF. A level of
    // 25 gives "Contour Level 2500 Hz" as the tip and 2500 on the label.
    case TContour::conOn:
        w.ContourBar->setToolTip(QStringLiteral("Contour Level %1 Hz").arg(Value * 100));
        w.ContourLabel->setText(QString::number(Value * 100));
        break;
    case TContour::conAPF: {
        const int32_t hz = e->RX().APFOffsetFrequency(AVFO);
        w.ContourBar->setToolTip(QStringLiteral("APF Offset %1 Hz").arg(hz));
        w.ContourLabel->setText(QString::number(hz));
        break;
    }
    // No text is written while contour is off, so the label stays empty as FTCATInterfaceContour
    // left it.
    case TContour::conOff: break;
    }
    w.SubDisplay->Update();
}

// Translates a key the radio reports into the matching button of that receiver and, for most keys,
// a sub-display mode. Setting the mode also moves the sub dial to that function, so the dial on
// the panel follows the key pressed on the radio.
void TFTTransceiverPanel5000::FTCATInterfaceDSPButton(uint8_t AVFO, TDSPButton Value, bool OnOff,
                                                      TDSPButton Display)
{
    if (AVFO > 1)
        return;
    const bool a = AVFO == 0;
    widgets::TRCSpeedButton* button = nullptr;
    // Left empty by keys that do not change the sub-display, such as btnDNF; the mode is then
    // kept.
    std::optional<TDisplayMode> mode;
    switch (Value) {
    // Returns at once because no button belongs to it; going on would use a null pointer below.
    case TDSPButton::btnNone: return;
    case TDSPButton::btnSHIFT: button = a ? FT5KShiftAButton : FT5KShiftBButton; break;
    case TDSPButton::btnWIDTH:
        button = a ? FT5KWidthAButton : FT5KWidthBButton;
        mode = TDisplayMode::dpmWidth;
        break;
    case TDSPButton::btnCONTOUR_APF:
        button = a ? FT5KContourAButton : FT5KContourBButton;
        mode = TDisplayMode::dpmContour;
        break;
    case TDSPButton::btnNOTCH:
        button = a ? FT5KNotchAButton : FT5KNotchBButton;
        mode = TDisplayMode::dpmNotch;
        break;
    case TDSPButton::btnVRF_UTUNE:
        button = a ? FT5KVRFAButton : FT5KVRFBButton;
        mode = TDisplayMode::dpmVRF;
        break;
    case TDSPButton::btnDNR:
        button = a ? FT5KDNRAButton : FT5KDNRBButton;
        mode = TDisplayMode::dpmDNR;
        break;
    case TDSPButton::btnDNF: button = a ? FT5KDNFAButton : FT5KDNFBButton; break;
    }
    // The other cases each assign a button, so it is not null here. A new case must do so too.
    button->SetDown(OnOff);
    if (mode)
        SubDisplay(AVFO)->SetDisplayMode(*mode);
}

// Reports a new filter scale: the limits, the position on it and the width that position stands
// for. The texts use the width while the bar uses the position, so the two must not be mixed up.
void TFTTransceiverPanel5000::FTCATInterfaceFilterChange(uint8_t AVFO, int32_t AFilterWidth, uint8_t AMin,
                                                         uint8_t AMax, uint8_t APosition, uint8_t ABars)
{
    TFTTransceiverPanelBase::FTCATInterfaceFilterChange(AVFO, AFilterWidth, AMin, AMax, APosition, ABars);
    if (AVFO == 0) {
        FilterWidthABar->TickMark().SetShowImageAtSteps(1);
        SubDisplayA->Update();
    } else if (AVFO == 1) {
        // The new range may clamp the old position: that is no operator's change either.
        SetBarRange(FilterWidthBBar, AMin, AMax);
        // Comes after the range, so the position is measured against the new limits: 15 would not
        // fit while an old maximum of 10 was still in force.
        SetBarPosition(FilterWidthBBar, APosition);
        FilterWidthBBar->setToolTip(QString::number(AFilterWidth));
        FilterWidthBBar->TickMark().SetShowImageAtSteps(1);
        FilterWidthBLabel->setText(QString::number(AFilterWidth));
        SubDisplayB->Update();
    }
}

void TFTTransceiverPanel5000::FTCATInterfaceFilterWidth(uint8_t AVFO, uint8_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceFilterWidth(AVFO, Value);
    // Moves the bar alone. The width as text comes with FTCATInterfaceFilterChange, as Value here
    // is a bar position.
    if (AVFO == 1)
        SetBarPosition(FilterWidthBBar, Value);
}

void TFTTransceiverPanel5000::FTCATInterfaceIFShift(uint8_t AVFO, int32_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceIFShift(AVFO, Value);
    if (AVFO == 0) {
        SubDisplayA->Update();
    } else if (AVFO == 1) {
        // Receiver B's bar, tip and label are this class's own work; for receiver A just the
        // sub-display is added to what the base does.
        SetBarPosition(IFShiftBBar, Value);
        IFShiftBBar->setToolTip(QStringLiteral("%1 Hz").arg(Value));
        IFShiftBLabel->setText(QString::number(Value));
        SubDisplayB->Update();
    }
}

void TFTTransceiverPanel5000::FTCATInterfaceIPO(uint8_t AVFO, TIPO Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceIPO(AVFO, Value);
    if (AVFO == 1)
        FTxDisplay->Display().SetIPOB(Value);
}

void TFTTransceiverPanel5000::FTCATInterfaceNoiseBlanker(uint8_t AVFO, TNoiseBlanker Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceNoiseBlanker(AVFO, Value);
    if (AVFO != 1)
        return;
    FTxDisplay->Display().SetNoiseBlankerB(Value);
    // The level can be moved only while the blanker is on; the bar keeps its position when greyed.
    NoiseBlankerBBar->setEnabled(Value != TNoiseBlanker::nbOff);
}

void TFTTransceiverPanel5000::FTCATInterfaceNoiseBlankerLevel(uint8_t AVFO, uint8_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceNoiseBlankerLevel(AVFO, Value);
    // The base class is called before this check, so it sees the report even without an engine or
    // for receiver A.
    if (!FTCATInterface() || AVFO != 1)
        return;
    SetBarPosition(NoiseBlankerBBar, Value);
    NoiseBlankerBBar->setToolTip(QStringLiteral("Noise Blanker Level ") + Pct(Value));
    // The knob carries two values: the inner ring shows the blanker level, and the outer ring is
    // set to the squelch in FTCATInterfaceSquelch.
    KnobNBSQLB->SetValueInner(Value);
}

void TFTTransceiverPanel5000::FTCATInterfaceNoiseReduction(uint8_t AVFO, bool Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceNoiseReduction(AVFO, Value);
    if (AVFO > 1)
        return;
    if (AVFO == 1)
        DNRBBar->setEnabled(Value);
    // Button, tip and sub-display are updated for both receivers, while enabling a bar is done
    // here for B alone.
    widgets::TRCSpeedButton* button = AVFO == 0 ? FT5KDNRAButton : FT5KDNRBButton;
    button->SetHint(QStringLiteral("Digital Noise Reduction ") + BoolToOnOff(Value));
    button->SetDown(Value);
    SubDisplay(AVFO)->Update();
}

void TFTTransceiverPanel5000::FTCATInterfaceNoiseReductionLevel(uint8_t AVFO, uint8_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceNoiseReductionLevel(AVFO, Value);
    if (AVFO == 1) {
        SetBarPosition(DNRBBar, Value);
        DNRBBar->setToolTip(QStringLiteral("Noise Reduction Level ") + TwoDigits(Value));
        // Two digits, so the label keeps its width between "01" and "15".
        DNRBLabel->setText(TwoDigits(Value));
    }
    if (AVFO <= 1)
        SubDisplay(AVFO)->Update();
}

void TFTTransceiverPanel5000::FTCATInterfaceNotch(uint8_t AVFO, bool Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceNotch(AVFO, Value);
    if (AVFO > 1)
        return;
    if (AVFO == 1)
        NotchBBar->setEnabled(Value);
    widgets::TRCSpeedButton* button = AVFO == 0 ? FT5KNotchAButton : FT5KNotchBButton;
    button->SetDown(Value);
    button->SetHint(QStringLiteral("Manual Notch ") + BoolToOnOff(Value));
    // The sub-display is redrawn but keeps its mode; switching to the notch is left to the notch
    // key and FTCATInterfaceDSPButton.
    SubDisplay(AVFO)->Update();
}

void TFTTransceiverPanel5000::FTCATInterfaceNotchLevel(uint8_t AVFO, int32_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceNotchLevel(AVFO, Value);
    if (AVFO == 1) {
        SetBarPosition(NotchBBar, Value);
        // The level counts in tens of hertz: 150 is shown as 1500 Hz on both tip and label.
        NotchBBar->setToolTip(QStringLiteral("%1 Hz").arg(Value * 10));
        NotchBLabel->setText(QString::number(Value * 10));
    }
    if (AVFO <= 1)
        SubDisplay(AVFO)->Update();
}

void TFTTransceiverPanel5000::FTCATInterfacePowerControlWatt(uint8_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfacePowerControlWatt(Value);
    // The two sub-displays are used together to show one reading: for a Value of 100, A says
    // "POWER" and B says "100W".
    SubDisplayA->SetDisplayText(QStringLiteral("POWER"));
    SubDisplayB->SetDisplayText(QString::number(Value) + QStringLiteral("W"));
}

void TFTTransceiverPanel5000::FTCATInterfaceRadioInformationClassA(bool Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceRadioInformationClassA(Value);
    FT5KClassAButton->SetDown(Value);
}

void TFTTransceiverPanel5000::FTCATInterfaceRoofingFilter(uint8_t AVFO, TRoofingFilter Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceRoofingFilter(AVFO, Value);
    if (AVFO == 1)
        FTxDisplay->Display().SetRoofingFilterB(Value);
}

void TFTTransceiverPanel5000::FTCATInterfaceSquelch(uint8_t AVFO, uint8_t Value)
{
    // This goes to the sub-receiver class, not straight to the base class as in the handlers
    // around it. Naming the base here would skip what that class does with the squelch.
    TFTTransceiverPanelSubRX::FTCATInterfaceSquelch(AVFO, Value);
    if (AVFO == 1)
        KnobNBSQLB->SetValueOuter(Value);
}

void TFTTransceiverPanel5000::FTCATInterfaceSubDialFunction(TSubDialFunction Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceSubDialFunction(Value);
    switch (Value) {
    // Changes the picture alone; which buttons are down stays as it was.
    case TSubDialFunction::sdfBandVFOA: SDF1Button->LoadGlyph(QStringLiteral("FT5K_OVAL_RED")); break;
    // One button stands for two functions and its colour tells them apart: orange for memory
    // channels here, red for bands below.
    case TSubDialFunction::sdfMCH:
        FT5KClarifierGroupButton->SetDown(false);
        SDF1Button->LoadGlyph(QStringLiteral("FT5K_OVAL_ORANGE"));
        SDF1Button->SetDown(true);
        SDF8Button->SetDown(false);
        break;
    case TSubDialFunction::sdfBand:
        FT5KClarifierGroupButton->SetDown(false);
        SDF1Button->LoadGlyph(QStringLiteral("FT5K_OVAL_RED"));
        SDF1Button->SetDown(true);
        SDF8Button->SetDown(false);
        break;
    case TSubDialFunction::sdfDIAL:
        FT5KClarifierGroupButton->SetDown(false);
        SDF1Button->SetDown(false);
        SDF8Button->SetDown(true);
        break;
    case TSubDialFunction::sdfCLAR:
        FT5KClarifierGroupButton->SetDown(true);
        SDF1Button->SetDown(false);
        SDF8Button->SetDown(false);
        break;
    default: break;
    }
    // Runs for each function, also those without a case above, so the dial changes between wheel
    // and up/down mode with the report.
    UpdateSubDial();
}

void TFTTransceiverPanel5000::UpdateRXABLabels()
{
    TFTCATInterface* e = FTCATInterface();
    if (!e)
        return;
    const bool a = e->VFOSelect() == TVFO::vfoA;
    // Looks at the receiver that belongs to the selected VFO, as the panel shows one set of these
    // sliders at a time.
    const bool apf = e->RX().Contour(a ? 0 : 1) == TContour::conAPF;
    QString name = a ? QStringLiteral("FT5K_SLIDERS_A") : QStringLiteral("FT5K_SLIDERS_B");
    if (apf)
        name += QStringLiteral("_APF");
    // The name is put together from two facts: with VFO B selected and its contour on APF it is
    // "FT5K_SLIDERS_B_APF". It is also kept in a member, so the current choice can be read without
    // the picture.
    FRXABLabelsName = name;
    FT5KRXABLabels->setPixmap(widgets::TBitmapCatalogue::Get(name));
}

void TFTTransceiverPanel5000::FTCATInterfaceVFOSelect(TVFO VFO)
{
    TFTTransceiverPanelBase::FTCATInterfaceVFOSelect(VFO);
    // UpdateRXABLabels reads the selected VFO from the engine and not from the parameter. It must
    // be called here because the slider picture differs between A and B.
    UpdateRXABLabels();
    const bool a = VFO == TVFO::vfoA;
    // Shows one receiver's set and hides the other's, so the two lists must stay matched: a bar
    // added to one needs its partner in the other, or it would stay visible for both receivers.
    for (QWidget* w : std::initializer_list<QWidget*>{NotchABar, NotchALabel, ContourLevelABar, ContourLevelALabel,
                                                      DNRABar, DNRALabel, VRFABar, VRFALabel})
        w->setVisible(a);
    // Receiver B's contour label follows the others: its texts are kept up
    // to date like theirs, so it is shown with its bar.
    for (QWidget* w : std::initializer_list<QWidget*>{NotchBBar, NotchBLabel, ContourLevelBBar, ContourLevelBLabel,
                                                      DNRBBar, DNRBLabel, VRFBBar, VRFBLabel})
        w->setVisible(!a);
}

void TFTTransceiverPanel5000::FTCATInterfaceVRF(TVFO VFO, TVRFType VRFType, TVRFState VRFState, int32_t VRFPosition)
{
    TFTTransceiverPanelBase::FTCATInterfaceVRF(VFO, VRFType, VRFState, VRFPosition);
    const bool on = VRFState == TVRFState::vrfStateOn;
    // Only vfoB takes this branch; any other value is handled as receiver A below.
    if (VFO == TVFO::vfoB) {
        FTxDisplay->Display().SetVRFTypeB(VRFType);
        FTxDisplay->Display().SetVRFStateB(VRFState);
        VRFBBar->setEnabled(on);
        if (on)
            FT5KVRFBButton->SetHint(VRFType == TVRFType::vrfuTuneTypeOn ? QString::fromUtf8("\xC2\xB5Tuning on")
                                                                         : QStringLiteral("VRF on"));
        else
            FT5KVRFBButton->SetHint(QStringLiteral("VRF off"));
        FT5KVRFBButton->SetDown(on);
        // Written even while the bar is greyed, so it already stands right when VRF is switched
        // on.
        SetBarPosition(VRFBBar, VRFPosition);
        VRFBLabel->setText(QString::number(VRFPosition));
        SubDisplayB->Update();
    } else {
        // For receiver A the button is pressed for plain VRF only. The tuning unit shares the same
        // on state, so the type must be checked too; it gets its own tip and leaves the button up.
        if (on && VRFType == TVRFType::vrfTypeVRF) {
            FT5KVRFAButton->SetHint(QStringLiteral("VRF on"));
            FT5KVRFAButton->SetDown(true);
        } else if (on) {
            // The two escaped bytes are the micro sign in UTF-8. The hex escape ends before the T
            // because T is no hex digit; a text starting with a letter from A to F would be
            // swallowed by it.
            FT5KVRFAButton->SetHint(QString::fromUtf8("\xC2\xB5Tuning on"));
            FT5KVRFAButton->SetDown(false);
        } else {
            FT5KVRFAButton->SetHint(QStringLiteral("VRF off"));
            FT5KVRFAButton->SetDown(false);
        }
        SubDisplayA->Update();
    }
}

} // namespace panels
