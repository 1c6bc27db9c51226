// Every value the LCD replica shows apart from the frequencies. The front
// panel writes these as the radio reports changes; a setter that changes a
// value redraws only that value's indicator group on its LCD at once (a few
// repaint the whole LCD). Owned by its TFTxDisplay; main thread only. Not
// the engine's display-page enumeration of the same name, hence the namespace.
#pragma once

#include "core/FTCATTypes.h"

#include <QString>
#include <cstdint>

namespace widgets {
// Declared ahead only: the state holds a reference, so this header does not need the display's
// definition. Code that calls into the parent has to include it.
class TFTxDisplay;
}

namespace lcd {

// Reads are inline; writes go through setters defined outside this header, which need the
// display's full type. Start values come from the member initialisers below.
class TDisplay {
public:
    // Binds the reference and does nothing else with it, so the display may build this object
    // while it is itself still under construction. The parent has to outlive this object.
    explicit TDisplay(widgets::TFTxDisplay& parent) : FParent(parent) {}
    // A copy would be a second state tied to the same display. Deleting the copy operations also
    // suppresses the implicit moves, so the object stays where it was built.
    TDisplay(const TDisplay&) = delete;
    TDisplay& operator=(const TDisplay&) = delete;

    // Setters do nothing for the stored value; values outside an
    // enumeration are stored and light nothing.
    TAGC AGCA() const { return FAGCA; }
    void SetAGCA(TAGC value);
    TAGC AGCB() const { return FAGCB; }
    void SetAGCB(TAGC value);
    TAntenna AntennaA() const { return FAntennaA; }
    void SetAntennaA(TAntenna value);
    TAntenna AntennaB() const { return FAntennaB; }
    void SetAntennaB(TAntenna value);
    bool AntennaRX() const { return FAntennaRX; }
    void SetAntennaRX(bool value);
    TAntennaTuner AntennaTuner() const { return FAntennaTuner; }
    void SetAntennaTuner(TAntennaTuner value);
    TAttenuator AttenuatorA() const { return FAttenuatorA; }
    void SetAttenuatorA(TAttenuator value);
    TAttenuator AttenuatorB() const { return FAttenuatorB; }
    void SetAttenuatorB(TAttenuator value);
    // The "BG" answer's parameter text: kind digit, two position digits.
    const QString& Bargraph() const { return FBargraph; }
    // Bargraph() hands out a reference to the stored text, so a caller who keeps that reference
    // across this call sees the new text. Take a copy to compare old with new.
    void SetBargraph(const QString& value);
    bool BreakIn() const { return FBreakIn; }
    void SetBreakIn(bool value);
    bool BusyA() const { return FBusyA; }
    void SetBusyA(bool value);
    bool BusyB() const { return FBusyB; }
    void SetBusyB(bool value);
    bool Clarifier() const { return FClarifier; }
    void SetClarifier(bool value);
    TContour Contour() const { return FContour; }
    void SetContour(TContour value);
    int32_t ContourGain() const { return FContourGain; }
    void SetContourGain(int32_t value);
    uint8_t ContourLevel() const { return FContourLevel; }
    // The parameter is eight bits wide: a larger number is cut before the setter sees it, so 256
    // arrives as 0. Check the range in the caller.
    void SetContourLevel(uint8_t value);
    bool DNF() const { return FDNF; }
    void SetDNF(bool value);
    bool DNR() const { return FDNR; }
    void SetDNR(bool value);
    bool FastStepA() const { return FFastStepA; }
    void SetFastStepA(bool value);
    bool FastStepB() const { return FFastStepB; }
    void SetFastStepB(bool value);
    // The bar count the engine derives for the filter width.
    uint8_t FilterWidthBars() const { return FFilterWidthBars; }
    // Also eight bits wide, so a count above 255 wraps before the comparison with the stored
    // value.
    void SetFilterWidthBars(uint8_t value);
    // Hz.
    int32_t IFShift() const { return FIFShift; }
    void SetIFShift(int32_t value);
    TIPO IPOA() const { return FIPOA; }
    void SetIPOA(TIPO value);
    TIPO IPOB() const { return FIPOB; }
    void SetIPOB(TIPO value);
    // The engine's keyer pitch index (places the APF sign).
    uint8_t KeyPitch() const { return FKeyPitch; }
    void SetKeyPitch(uint8_t value);
    bool Keyer() const { return FKeyer; }
    void SetKeyer(bool value);
    bool LockA() const { return FLockA; }
    void SetLockA(bool value);
    bool LockB() const { return FLockB; }
    void SetLockB(bool value);
    // There is one notch value, not one per receiver: the accessors carry the suffix A, the fields
    // FNotch and FNotchLevel do not.
    bool NotchA() const { return FNotch; }
    void SetNotchA(bool value);
    // Steps of 10 Hz.
    int32_t NotchLevelA() const { return FNotchLevel; }
    // Pass steps, not Hz: the start value 150 stands for 1500 Hz, and passing 1500 would mean
    // 15000 Hz.
    void SetNotchLevelA(int32_t value);
    TMode ModeA() const { return FModeA; }
    void SetModeA(TMode value);
    TMode ModeB() const { return FModeB; }
    void SetModeB(TMode value);
    bool Monitor() const { return FMonitor; }
    void SetMonitor(bool value);
    bool NarrowA() const { return FNarrowA; }
    void SetNarrowA(bool value);
    bool NarrowB() const { return FNarrowB; }
    void SetNarrowB(bool value);
    TNoiseBlanker NoiseBlankerA() const { return FNoiseBlankerA; }
    void SetNoiseBlankerA(TNoiseBlanker value);
    TNoiseBlanker NoiseBlankerB() const { return FNoiseBlankerB; }
    void SetNoiseBlankerB(TNoiseBlanker value);
    bool Processor() const { return FProcessor; }
    void SetProcessor(bool value);
    bool RIClassA() const { return FRIClassA; }
    void SetRIClassA(bool value);
    bool RIHiSWR() const { return FRIHiSWR; }
    void SetRIHiSWR(bool value);
    bool RIMicEq() const { return FRIMicEq; }
    void SetRIMicEq(bool value);
    bool RIPlay() const { return FRIPlay; }
    void SetRIPlay(bool value);
    bool RIRec() const { return FRIRec; }
    void SetRIRec(bool value);
    TRoofingFilter RoofingFilterA() const { return FRoofingFilterA; }
    void SetRoofingFilterA(TRoofingFilter value);
    TRoofingFilter RoofingFilterB() const { return FRoofingFilterB; }
    void SetRoofingFilterB(TRoofingFilter value);
    // Shown on the sub S-meter bar (low eight bits) except on the FT-950.
    int32_t SMeterValueB() const { return FSMeterValueB; }
    // The full 32-bit value is kept and compared, although the bar shows its low eight bits: 300
    // would show as 44. This class has no counterpart for A.
    void SetSMeterValueB(int32_t value);
    bool TXSetA() const { return FTXSetA; }
    void SetTXSetA(bool value);
    bool TXSetB() const { return FTXSetB; }
    void SetTXSetB(bool value);
    TVFOMemoryMode VFOMemoryMode() const { return FVFOMemoryMode; }
    void SetVFOMemoryMode(TVFOMemoryMode value);
    TVRFState VRFStateA() const { return FVRFStateA; }
    void SetVRFStateA(TVRFState value);
    TVRFState VRFStateB() const { return FVRFStateB; }
    void SetVRFStateB(TVRFState value);
    TVRFType VRFTypeA() const { return FVRFTypeA; }
    void SetVRFTypeA(TVRFType value);
    TVRFType VRFTypeB() const { return FVRFTypeB; }
    void SetVRFTypeB(TVRFType value);

private:
    // Takes no value, so it can work only from what the object already holds: a setter has to
    // store its new value before calling it.
    void ApplyContour();

    // A reference, so it cannot be null or moved to another display later.
    widgets::TFTxDisplay& FParent;
    // Because a setter ignores the value already stored, a first report equal to one of these
    // defaults redraws nothing. What the LCD shows at the start therefore has to agree with them;
    // change a default and that first picture together.
    TAGC FAGCA = TAGC::agcOff;
    TAGC FAGCB = TAGC::agcOff;
    TAntenna FAntennaA = TAntenna::ant1;
    TAntenna FAntennaB = TAntenna::ant1;
    bool FAntennaRX = false;
    TAntennaTuner FAntennaTuner = TAntennaTuner::atOff;
    TAttenuator FAttenuatorA = TAttenuator::attOff;
    TAttenuator FAttenuatorB = TAttenuator::attOff;
    // Empty until the first set, so code that takes digits by position has to check the length
    // first: the kind is at index 0, the position at 1 and 2.
    QString FBargraph; // the "BG" answer's parameter text
    bool FBreakIn = false;
    bool FBusyA = false;
    bool FBusyB = false;
    bool FClarifier = false;
    TContour FContour = TContour::conOff;
    // Signed, as the start value lies below zero; held in a uint8_t, -15 would become 241.
    int32_t FContourGain = -15;
    uint8_t FContourLevel = 15;
    bool FDNF = false;
    bool FDNR = false;
    bool FFastStepA = false;
    bool FFastStepB = false;
    uint8_t FFilterWidthBars = 16;
    int32_t FIFShift = 0;
    TIPO FIPOA = TIPO::ipoAmp1;
    TIPO FIPOB = TIPO::ipoAmp1;
    uint8_t FKeyPitch = 0;
    bool FKeyer = false;
    bool FLockA = false;
    bool FLockB = false;
    TMode FModeA = TMode::mdCW;
    TMode FModeB = TMode::mdCW;
    bool FMonitor = false;
    bool FNarrowA = false;
    bool FNarrowB = false;
    TNoiseBlanker FNoiseBlankerA = TNoiseBlanker::nbOff;
    TNoiseBlanker FNoiseBlankerB = TNoiseBlanker::nbOff;
    bool FNotch = false;
    int32_t FNotchLevel = 150;
    bool FProcessor = false;
    bool FRIClassA = false;
    bool FRIHiSWR = false;
    bool FRIMicEq = false;
    bool FRIPlay = false;
    bool FRIRec = false;
    TRoofingFilter FRoofingFilterA = TRoofingFilter::rfltAuto3kHz;
    TRoofingFilter FRoofingFilterB = TRoofingFilter::rfltAuto3kHz;
    int32_t FSMeterValueB = 0;
    bool FTXSetA = false;
    bool FTXSetB = false;
    TVFOMemoryMode FVFOMemoryMode = TVFOMemoryMode::vmVFOMode;
    // State and type are separate fields, so a type is stored even while the state is off.
    TVRFState FVRFStateA = TVRFState::vrfStateOff;
    TVRFState FVRFStateB = TVRFState::vrfStateOff;
    TVRFType FVRFTypeA = TVRFType::vrfTypeVRF;
    TVRFType FVRFTypeB = TVRFType::vrfTypeVRF;
};

} // namespace lcd
