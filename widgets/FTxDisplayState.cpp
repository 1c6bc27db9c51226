/*
 * Keeps the values the LCD shows and passes each change on to the widget that draws it. A setter
 * returns at once when the value is unchanged; otherwise it stores the value and then calls a
 * painter of FParent, which reads it back through this object. Most painters overwrite their whole
 * group, so that is enough. Key pitch and the notch switch ask for a full redraw instead, since
 * their painters can't erase what was there. The bar graph and the sub S-meter go to child widgets
 * and not to the backing image.
 */
#include "widgets/FTxDisplayState.h"

#include "core/ModelProfile.h"
#include "widgets/FTxBargraph.h"
#include "widgets/FTxDisplay.h"

namespace lcd {

// Off clears the row to dim, on draws it, APF clears it and draws the APF
// sign over it.
void TDisplay::ApplyContour()
{
    // PaintContour() draws nothing for off, so the dimming must be done here. For on it rewrites
    // the whole row and needs no preparation. For APF it draws lit lines only; without the dimming
    // first, the old curve would remain around the sign.
    switch (FContour) {
    case TContour::conOff: FParent.DimContourRow(); break;
    case TContour::conOn: FParent.PaintContour(); break;
    case TContour::conAPF:
        FParent.DimContourRow();
        FParent.PaintContour();
        break;
    }
}

void TDisplay::SetAGCA(TAGC value)
{
    if (value == FAGCA)
        return;
    // The value must be stored before the painter is called, as the painter takes it from AGCA()
    // and would otherwise draw the old one. The same order holds in the other setters.
    FAGCA = value;
    FParent.PaintAGCA();
}

// On a layout without this indicator the painter draws nothing, but the value is kept and appears
// after a switch to a layout that has it.
void TDisplay::SetAGCB(TAGC value)
{
    if (value == FAGCB)
        return;
    FAGCB = value;
    FParent.PaintAGCB();
}

void TDisplay::SetAntennaA(TAntenna value)
{
    if (value == FAntennaA)
        return;
    FAntennaA = value;
    FParent.PaintAntennaA();
}

void TDisplay::SetAntennaB(TAntenna value)
{
    if (value == FAntennaB)
        return;
    FAntennaB = value;
    FParent.PaintAntennaB();
}

void TDisplay::SetAntennaRX(bool value)
{
    if (value == FAntennaRX)
        return;
    FAntennaRX = value;
    FParent.PaintAntennaRX();
}

void TDisplay::SetAntennaTuner(TAntennaTuner value)
{
    if (value == FAntennaTuner)
        return;
    FAntennaTuner = value;
    FParent.PaintAntennaTuner();
}

void TDisplay::SetAttenuatorA(TAttenuator value)
{
    if (value == FAttenuatorA)
        return;
    FAttenuatorA = value;
    FParent.PaintAttenuatorA();
}

void TDisplay::SetAttenuatorB(TAttenuator value)
{
    if (value == FAttenuatorB)
        return;
    FAttenuatorB = value;
    FParent.PaintAttenuatorB();
}

// The text goes straight to the child bar, which paints itself, so the child is updated and the
// backing image is not touched. A full redraw of the display does not send it again.
void TDisplay::SetBargraph(const QString& value)
{
    if (value == FBargraph)
        return;
    FBargraph = value;
    FParent.BargraphMeter->SetBargraph(value);
    FParent.BargraphMeter->update();
}

void TDisplay::SetBreakIn(bool value)
{
    if (value == FBreakIn)
        return;
    FBreakIn = value;
    FParent.PaintBreakIn();
}

void TDisplay::SetBusyA(bool value)
{
    if (value == FBusyA)
        return;
    FBusyA = value;
    FParent.PaintBusyA();
}

void TDisplay::SetBusyB(bool value)
{
    if (value == FBusyB)
        return;
    FBusyB = value;
    FParent.PaintBusyB();
}

void TDisplay::SetClarifier(bool value)
{
    if (value == FClarifier)
        return;
    FClarifier = value;
    FParent.PaintClarifier();
}

void TDisplay::SetContour(TContour value)
{
    if (value == FContour)
        return;
    FContour = value;
    // Goes through ApplyContour() and not straight to the painter, so that switching off dims the
    // row and switching to APF clears the curve.
    ApplyContour();
}

// Also runs ApplyContour() while contour is off. If a full redraw has left the row black, a new
// gain then paints it dim.
void TDisplay::SetContourGain(int32_t value)
{
    if (value == FContourGain)
        return;
    FContourGain = value;
    ApplyContour();
}

// Calls the painter directly, without dimming. In the on state the whole row is rewritten; in the
// off state nothing is drawn; in APF the sign is repainted in the same place, because its position
// depends on the key pitch and not on this level.
void TDisplay::SetContourLevel(uint8_t value)
{
    if (value == FContourLevel)
        return;
    FContourLevel = value;
    FParent.PaintContour();
}

void TDisplay::SetDNF(bool value)
{
    if (value == FDNF)
        return;
    FDNF = value;
    FParent.PaintDNF();
}

void TDisplay::SetDNR(bool value)
{
    if (value == FDNR)
        return;
    FDNR = value;
    FParent.PaintDNR();
}

void TDisplay::SetFastStepA(bool value)
{
    if (value == FFastStepA)
        return;
    FFastStepA = value;
    FParent.PaintFastStepA();
}

void TDisplay::SetFastStepB(bool value)
{
    if (value == FFastStepB)
        return;
    FFastStepB = value;
    FParent.PaintFastStepB();
}

void TDisplay::SetFilterWidthBars(uint8_t value)
{
    if (value == FFilterWidthBars)
        return;
    FFilterWidthBars = value;
    FParent.PaintFilterWidth();
}

void TDisplay::SetIFShift(int32_t value)
{
    if (value == FIFShift)
        return;
    FIFShift = value;
    FParent.PaintIFShift();
}

// Repainting the group lights the new choice and dims the former one, so the old value need not be
// remembered.
void TDisplay::SetIPOA(TIPO value)
{
    if (value == FIPOA)
        return;
    FIPOA = value;
    FParent.PaintIPOA();
}

void TDisplay::SetIPOB(TIPO value)
{
    if (value == FIPOB)
        return;
    FIPOB = value;
    FParent.PaintIPOB();
}

// The pitch sets the place of the APF sign, and its painter adds lit lines without removing any.
// If the sign moved from segment 10 to 12 by painting alone, the lower line would stay lit from 9
// to 13; the full redraw starts from black instead.
void TDisplay::SetKeyPitch(uint8_t value)
{
    if (value == FKeyPitch)
        return;
    FKeyPitch = value;
    FParent.Invalidate();
}

void TDisplay::SetKeyer(bool value)
{
    if (value == FKeyer)
        return;
    FKeyer = value;
    FParent.PaintKeyer();
}

void TDisplay::SetLockA(bool value)
{
    if (value == FLockA)
        return;
    FLockA = value;
    FParent.PaintLockA();
}

void TDisplay::SetLockB(bool value)
{
    if (value == FLockB)
        return;
    FLockB = value;
    FParent.PaintLockB();
}

// A full redraw is needed to switch off, since PaintNotch() returns without drawing when the notch
// is off and would leave the row visible.
void TDisplay::SetNotchA(bool value)
{
    if (value == FNotch)
        return;
    FNotch = value;
    FParent.Invalidate();
}

// While the notch is off the level is stored but not drawn; it shows when the notch is switched
// on.
void TDisplay::SetNotchLevelA(int32_t value)
{
    if (value == FNotchLevel)
        return;
    FNotchLevel = value;
    FParent.PaintNotch();
}

// PaintModeA() draws nothing on FT2000, yet the value is stored, so a later change of model shows
// the current mode.
void TDisplay::SetModeA(TMode value)
{
    if (value == FModeA)
        return;
    FModeA = value;
    FParent.PaintModeA();
}

void TDisplay::SetModeB(TMode value)
{
    if (value == FModeB)
        return;
    FModeB = value;
    FParent.PaintModeB();
}

void TDisplay::SetMonitor(bool value)
{
    if (value == FMonitor)
        return;
    FMonitor = value;
    FParent.PaintMonitor();
}

void TDisplay::SetNarrowA(bool value)
{
    if (value == FNarrowA)
        return;
    FNarrowA = value;
    FParent.PaintNarrowA();
}

void TDisplay::SetNarrowB(bool value)
{
    if (value == FNarrowB)
        return;
    FNarrowB = value;
    FParent.PaintNarrowB();
}

// One painter draws both "NB" and "W", so going from nbWide to nbOn dims "W" and keeps "NB" lit.
void TDisplay::SetNoiseBlankerA(TNoiseBlanker value)
{
    if (value == FNoiseBlankerA)
        return;
    FNoiseBlankerA = value;
    FParent.PaintNoiseBlankerA();
}

void TDisplay::SetNoiseBlankerB(TNoiseBlanker value)
{
    if (value == FNoiseBlankerB)
        return;
    FNoiseBlankerB = value;
    FParent.PaintNoiseBlankerB();
}

void TDisplay::SetProcessor(bool value)
{
    if (value == FProcessor)
        return;
    FProcessor = value;
    FParent.PaintProcessor();
}

void TDisplay::SetRIClassA(bool value)
{
    if (value == FRIClassA)
        return;
    FRIClassA = value;
    FParent.PaintRIClassA();
}

void TDisplay::SetRIHiSWR(bool value)
{
    if (value == FRIHiSWR)
        return;
    FRIHiSWR = value;
    FParent.PaintRIHiSWR();
}

void TDisplay::SetRIMicEq(bool value)
{
    if (value == FRIMicEq)
        return;
    FRIMicEq = value;
    FParent.PaintRIMicEq();
}

void TDisplay::SetRIPlay(bool value)
{
    if (value == FRIPlay)
        return;
    FRIPlay = value;
    FParent.PaintRIPlay();
}

void TDisplay::SetRIRec(bool value)
{
    if (value == FRIRec)
        return;
    FRIRec = value;
    FParent.PaintRIRec();
}

void TDisplay::SetRoofingFilterA(TRoofingFilter value)
{
    if (value == FRoofingFilterA)
        return;
    FRoofingFilterA = value;
    FParent.PaintRoofingFilterA();
}

void TDisplay::SetRoofingFilterB(TRoofingFilter value)
{
    if (value == FRoofingFilterB)
        return;
    FRoofingFilterB = value;
    FParent.PaintRoofingFilterB();
}

// The value is remembered for any model but reaches the bar only if the model has a sub receiver.
// The bar takes eight bits, so the value should lie within 0 to 255: the cast would turn 300 into
// 44.
void TDisplay::SetSMeterValueB(int32_t value)
{
    if (value == FSMeterValueB)
        return;
    FSMeterValueB = value;
    // Without a sub receiver the display has no sub S-meter.
    if (ModelProfile(FParent.Transceiver()).SubReceiver)
        FParent.SMeterB->SetMeterValue(static_cast<uint8_t>(value));
}

void TDisplay::SetTXSetA(bool value)
{
    if (value == FTXSetA)
        return;
    FTXSetA = value;
    FParent.PaintTXSetA();
}

void TDisplay::SetTXSetB(bool value)
{
    if (value == FTXSetB)
        return;
    FTXSetB = value;
    FParent.PaintTXSetB();
}

void TDisplay::SetVFOMemoryMode(TVFOMemoryMode value)
{
    if (value == FVFOMemoryMode)
        return;
    FVFOMemoryMode = value;
    FParent.PaintVFOMemoryMode();
}

// State and type share one painter. When both change, the group is drawn twice, the first time
// with the new state and the old type; the second setter call brings it to its final form.
void TDisplay::SetVRFStateA(TVRFState value)
{
    if (value == FVRFStateA)
        return;
    FVRFStateA = value;
    FParent.PaintVRFA();
}

void TDisplay::SetVRFStateB(TVRFState value)
{
    if (value == FVRFStateB)
        return;
    FVRFStateB = value;
    FParent.PaintVRFB();
}

void TDisplay::SetVRFTypeA(TVRFType value)
{
    if (value == FVRFTypeA)
        return;
    FVRFTypeA = value;
    FParent.PaintVRFA();
}

// Paired with SetVRFStateB() in the same way as the two setters for A.
void TDisplay::SetVRFTypeB(TVRFType value)
{
    if (value == FVRFTypeB)
        return;
    FVRFTypeB = value;
    FParent.PaintVRFB();
}

} // namespace lcd
