/*
 * Turns the text of a radio answer into calls on the engine and its parts. FindAnswer bisects
 * kCatalogue for the two-letter code, and the decoder in that row reads its fields through the
 * checked readers of TAnswer. Once the fields pass, values go out through Report, one call per
 * setter; only the "KC" decoder raises an event directly instead. Some decoders also depend on the
 * model carried in the answer, because the same code has different layouts or meanings on
 * different radios. The table order is checked at compile time, since the bisection would miss
 * rows in an unsorted table.
 */
#include "core/FTCATCommands.h"

#include "core/FTCATInterface.h"
#include "core/RCUtils.h"

#include <algorithm>

namespace cat {

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The decoders below follow one pattern: read and check every field first,
// then PrepareRX and call the setter(s), so a malformed answer changes nothing.

template <typename F>
void Report(TFTCATInterface& e, F&& setter)
{
    // PrepareRX has to come right before the setter it belongs to. A decoder with two values
    // therefore calls Report twice instead of putting both setters into one lambda.
    e.PrepareRX();
    setter();
}

// Answers whose only parameter is an on/off flag at P[1].
template <void (TFTCATInterface::*Setter)(bool)>
bool EngineFlag(TFTCATInterface& e, const TAnswer& a)
{
    const auto on = a.Flag(1);
    // This tests for a missing or invalid flag, not for "off": a valid "0" gives an optional that
    // holds false and still reaches the setter.
    if (!on)
        return false;
    Report(e, [&] { (e.*Setter)(*on); });
    return true;
}

// Per-receiver answers: v at P[1], a field of the receiver state after it.
template <void (TRX::*Setter)(uint8_t, uint8_t), int First, int Last>
bool RXByte(TFTCATInterface& e, const TAnswer& a)
{
    // Last is the position of the field's final digit. With First 2 and Last 4, "0128" gives
    // receiver 0 and value 128, while "012" is too short and is dropped.
    if (a.Length() < Last)
        return false;
    const auto value = a.Byte(First, Last);
    if (!value)
        return false;
    Report(e, [&] { (e.RX().*Setter)(a.v, *value); });
    return true;
}

// The on/off counterpart of RXByte: P[1] picks the receiver and P[2] is the flag, so "11" switches
// the function on for receiver 1.
template <void (TRX::*Setter)(uint8_t, bool)>
bool RXFlag(TFTCATInterface& e, const TAnswer& a)
{
    const auto on = a.Flag(2);
    if (!on)
        return false;
    Report(e, [&] { (e.RX().*Setter)(a.v, *on); });
    return true;
}

// Per-receiver enumerations: the digit at P[2] is the ordinal.
template <typename E, E Last, void (TRX::*Setter)(uint8_t, E)>
bool RXDigit(TFTCATInterface& e, const TAnswer& a)
{
    // Last serves twice: its ordinal limits the digit, and OrdinalToEnum checks against it again
    // while filling value. A new enumerator at the end of E is accepted only after the catalogue
    // row names it as Last.
    const auto d = a.Digit(2, static_cast<int>(Last));
    E value{};
    if (!d || !OrdinalToEnum(*d, Last, value))
        return false;
    Report(e, [&] { (e.RX().*Setter)(a.v, value); });
    return true;
}

bool DecodeAC(TFTCATInterface& e, const TAnswer& a)
{
    // Only P[3] is read; "002" gives ordinal 2, atStart. The first two positions are not checked
    // beyond having to exist.
    const auto d = a.Digit(3, 2);
    TAntennaTuner value{};
    if (!d || !OrdinalToEnum(*d, TAntennaTuner::atStart, value))
        return false;
    Report(e, [&] { e.SetAntennaTuner(value); });
    return true;
}

bool DecodeAN(TFTCATInterface& e, const TAnswer& a)
{
    // The radio counts antennas from 1 and the enumeration from 0, so "3" becomes ordinal 2. A "0"
    // is refused here because it would give -1 below.
    const auto d = a.Digit(2, 4);
    if (!d || *d < 1)
        return false;
    std::optional<bool> rx;
    // The receive antenna flag is optional: a two-character answer leaves that setting alone, but
    // a third character that is neither "0" nor "1" rejects the whole answer, antenna included.
    if (a.Length() >= 3) {
        rx = a.Flag(3);
        if (!rx)
            return false;
    }
    TAntenna antenna{};
    OrdinalToEnum(*d - 1, TAntenna::ant4, antenna);
    Report(e, [&] { e.SetAntenna(a.v, antenna); });
    if (rx)
        Report(e, [&] { e.SetAntennaRX(*rx); });
    return true;
}

bool DecodeBG(TFTCATInterface& e, const TAnswer& a)
{
    // The text is passed on as it came, so this decoder has no malformed case.
    Report(e, [&] { e.SetBargraph(a.P.toString()); });
    return true;
}

bool DecodeBP(TFTCATInterface& e, const TAnswer& a)
{
    if (a.Length() < 5)
        return false;
    // P[2] tells which of two layouts follows. "00001" switches the notch on for receiver 0 and
    // uses only the last digit; "01128" sets its level to 128 from P[3..5].
    if (a.At(2) == u'0') {
        const auto on = a.Flag(5);
        if (!on)
            return false;
        Report(e, [&] { e.RX().SetNotch(a.v, *on); });
        return true;
    }
    const auto level = a.Int(3, 5);
    if (!level)
        return false;
    Report(e, [&] { e.RX().SetNotchLevel(a.v, *level); });
    return true;
}

bool DecodeBY(TFTCATInterface& e, const TAnswer& a)
{
    // Both flags go into one setter call, so both must be valid before either takes effect.
    const auto busyA = a.Flag(1), busyB = a.Flag(2);
    if (!busyA || !busyB)
        return false;
    Report(e, [&] { e.SetBusy(*busyA, *busyB); });
    return true;
}

bool DecodeCA(TFTCATInterface& e, const TAnswer& a)
{
    if (a.At(1) != u'0')
        return true; // only the class-A field is read
    const auto on = a.Flag(4);
    if (!on)
        return false;
    Report(e, [&] { e.TX().SetClassA(*on); });
    return true;
}

bool DecodeCN(TFTCATInterface& e, const TAnswer& a)
{
    if (a.Length() < 3)
        return false;
    const auto tone = a.Int(2, 3);
    if (!tone)
        return false;
    // Only "1" selects VFO B; any other character at P[1] counts as VFO A. The tone is a two-digit
    // number that is passed on without a range check here.
    if (a.At(1) == u'1')
        Report(e, [&] { e.CTCSS().SetToneFrequencyB(*tone); });
    else
        Report(e, [&] { e.CTCSS().SetToneFrequencyA(*tone); });
    return true;
}

bool DecodeCO(TFTCATInterface& e, const TAnswer& a)
{
    if (a.Length() < 4)
        return false;
    // P[2] "0" means the contour state, with its digit at P[4]. Other values mean a level in
    // P[3..4]: "0115" sets level 15 for receiver 0.
    if (a.At(2) == u'0') {
        const auto d = a.Digit(4, 2);
        TContour value{};
        if (!d || !OrdinalToEnum(*d, TContour::conAPF, value))
            return false;
        Report(e, [&] { e.RX().SetContour(a.v, value); });
        return true;
    }
    const auto value = a.Byte(3, 4);
    if (!value)
        return false;
    // P[2] "2" is the APF offset only on models whose profile says so. On the others it falls
    // through to the contour level.
    if (ModelProfile(a.Model).APFOffsetInContour && a.At(2) == u'2')
        Report(e, [&] { e.RX().SetAPFOffset(a.v, *value); });
    else
        Report(e, [&] { e.RX().SetContourLevel(a.v, *value); });
    return true;
}

bool DecodeCT(TFTCATInterface& e, const TAnswer& a)
{
    const auto d = a.Digit(2, 2);
    TCTCSSState value{};
    if (!d || !OrdinalToEnum(*d, TCTCSSState::ctcssEnc, value))
        return false;
    if (a.At(1) == u'1')
        Report(e, [&] { e.CTCSS().SetStateB(value); });
    else
        Report(e, [&] { e.CTCSS().SetStateA(value); });
    return true;
}

bool DecodeDA(TFTCATInterface& e, const TAnswer& a)
{
    if (a.Length() < 4)
        return false;
    // Both levels are read before either is stored: "0715" gives display 7 and meter 15, while
    // "07x5" changes neither.
    const auto display = a.Int(1, 2), meter = a.Int(3, 4);
    if (!display || !meter)
        return false;
    Report(e, [&] { e.Dimmer().SetDimmerDisplay(*display); });
    Report(e, [&] { e.Dimmer().SetDimmerMeter(*meter); });
    return true;
}

bool DecodeDP(TFTCATInterface& e, const TAnswer& a)
{
    const auto d = a.Digit(1, 6);
    TDisplay value{};
    if (!d || !OrdinalToEnum(*d, TDisplay::dpMemoryChannel, value))
        return false;
    Report(e, [&] { e.SetDisplay(value); });
    return true;
}

bool DecodeDS(TFTCATInterface& e, const TAnswer& a)
{
    // EngineFlag cannot serve here because the setter belongs to the dimmer, not to the engine
    // itself.
    const auto on = a.Flag(1);
    if (!on)
        return false;
    Report(e, [&] { e.Dimmer().SetDimmerSwitch(*on); });
    return true;
}

bool DecodeEX(TFTCATInterface& e, const TAnswer& a)
{
    if (a.Length() < 3)
        return false;
    // Menu numbers run from 1 to 177 in P[1..3], and the rest is the setting as text: "0305" is
    // menu 30 with value "5". With no text after the number the value is an empty string, which is
    // accepted.
    const auto menu = a.Int(1, 3);
    if (!menu || *menu < 1 || *menu > 177)
        return false;
    const QString value = a.Text(4);
    Report(e, [&] { e.MenuSettings().SetMenuEntry(*menu, value); });
    return true;
}

template <uint8_t VFO>
bool DecodeFrequency(TFTCATInterface& e, const TAnswer& a)
{
    // The whole text is one number, "14074000" for example. The VFO comes from the template
    // argument, as "FA" and "FB" have no VFO digit.
    const auto hz = a.Int(1);
    if (!hz)
        return false;
    Report(e, [&] { e.SetFrequency(VFO, *hz); });
    return true;
}

bool DecodeFR(TFTCATInterface& e, const TAnswer& a)
{
    const auto d = a.Digit(1, 5);
    TFunctionRX value{};
    if (!d || !OrdinalToEnum(*d, TFunctionRX::frxAOff_BMute, value))
        return false;
    Report(e, [&] { e.SetFunctionRX(value); });
    return true;
}

// "FS" and "LK" carry one raw code 0..7 for both VFOs.
template <void (TFTCATInterface::*Setter)(uint8_t)>
bool DecodeCode(TFTCATInterface& e, const TAnswer& a)
{
    // Any digit from 0 to 7 goes to the setter undivided; splitting it per VFO is not done here.
    const auto d = a.Digit(1, 7);
    if (!d)
        return false;
    Report(e, [&] { (e.*Setter)(uint8_t(*d)); });
    return true;
}

bool DecodeFT(TFTCATInterface& e, const TAnswer& a)
{
    const auto d = a.Digit(1, 1);
    if (!d)
        return false;
    Report(e, [&] { e.SetFunctionTX(*d == 0 ? TVFO::vfoA : TVFO::vfoB); });
    return true;
}

bool DecodeGT(TFTCATInterface& e, const TAnswer& a)
{
    // The radio reports its automatic AGC as 4..6, which skips agcAuto.
    const auto d = a.Digit(2, 6);
    if (!d)
        return false;
    // Codes 0..3 equal the ordinals and 4..6 move up by one, so "5" becomes ordinal 6. The cast is
    // unchecked and relies on Digit having capped the code at 6.
    const TAGC value = static_cast<TAGC>(*d <= 3 ? *d : *d + 1);
    Report(e, [&] { e.RX().SetAGC(a.v, value); });
    return true;
}

bool DecodeID(TFTCATInterface& e, const TAnswer& a)
{
    Report(e, [&] { e.SetIdentification(a.P.toString()); });
    return true;
}

bool DecodeIF(TFTCATInterface& e, const TAnswer& a)
{
    // The parsed record serves only as a check and is thrown away; the setter receives the raw
    // text. "OI" below works the same way for the opposite VFO.
    if (!ParseInformation(a.P))
        return false;
    Report(e, [&] { e.SetInformation(a.P.toString()); });
    return true;
}

bool DecodeOI(TFTCATInterface& e, const TAnswer& a)
{
    if (!ParseInformation(a.P))
        return false;
    Report(e, [&] { e.SetInformationOpposite(a.P.toString()); });
    return true;
}

bool DecodeIS(TFTCATInterface& e, const TAnswer& a)
{
    if (a.Length() < 6)
        return false;
    // P[2..6] is a sign and four digits: "0-0400" shifts receiver 0 by -400.
    const auto shift = a.SignedInt(2, 6);
    if (!shift)
        return false;
    Report(e, [&] { e.RX().SetIFShift(a.v, *shift); });
    return true;
}

bool DecodeKC(TFTCATInterface& e, const TAnswer& a)
{
    // These answers report key presses, so the event is raised directly, without PrepareRX or a
    // setter. Models with neither report layout accept the answer and ignore it.
    switch (ModelProfile(a.Model).DSPKeyReport) {
    case TDSPKeyReport::dkrFT950: {
        const auto d = a.Digit(2, 5);
        if (!d)
            return false;
        // Code 0 is valid but names no button, so it raises nothing. Codes 1..5 match the
        // enumerators btnSHIFT to btnVRF_UTUNE; receiver 0, "on" and no display button are fixed
        // values for this layout.
        if (*d >= 1)
            Raise(e.OnDSPButton, uint8_t(0), static_cast<TDSPButton>(*d), true, TDSPButton::btnNone);
        return true;
    }
    case TDSPKeyReport::dkrFTDX5000: {
        if (a.Length() < 5)
            return false;
        // P[3] is the button, P[4] its on/off state and P[5] the button shown. Digit lets 8 and 9
        // through, but OrdinalToEnum then refuses them because btnDNF is 7.
        const auto value = a.Digit(3, 9), display = a.Digit(5, 9);
        const auto onOff = a.Flag(4);
        TDSPButton button{}, shown{};
        if (!value || !onOff || !display || !OrdinalToEnum(*value, TDSPButton::btnDNF, button) ||
            !OrdinalToEnum(*display, TDSPButton::btnDNF, shown))
            return false;
        Raise(e.OnDSPButton, uint8_t(a.At(2) == u'1' ? 1 : 0), button, *onOff, shown);
        return true;
    }
    default:
        return true;
    }
}

bool DecodeKM(TFTCATInterface& e, const TAnswer& a)
{
    const auto memory = a.Digit(1, 9);
    // There are five keyer memories, numbered from 1. Everything after the number is the message,
    // and a lone number gives an empty one.
    if (!memory || *memory < 1 || *memory > 5)
        return false;
    const QString text = a.Text(2);
    Report(e, [&] { e.Keyer().SetKeyerMemory(*memory, text); });
    return true;
}

bool DecodeKP(TFTCATInterface& e, const TAnswer& a)
{
    const auto pitch = a.Int(1);
    if (!pitch)
        return false;
    Report(e, [&] { e.Keyer().SetKeyPitch(*pitch); });
    return true;
}

bool DecodeKR(TFTCATInterface& e, const TAnswer& a)
{
    const auto on = a.Flag(1);
    if (!on)
        return false;
    Report(e, [&] { e.Keyer().SetKeyer(*on); });
    return true;
}

bool DecodeKS(TFTCATInterface& e, const TAnswer& a)
{
    const auto speed = a.Int(1);
    if (!speed)
        return false;
    Report(e, [&] { e.Keyer().SetKeySpeed(*speed); });
    return true;
}

bool DecodeMC(TFTCATInterface& e, const TAnswer& a)
{
    const auto channel = a.Int(1);
    if (!channel)
        return false;
    Report(e, [&] { e.MemoryChannel().SetChannelNo(*channel); });
    return true;
}

bool DecodeMD(TFTCATInterface& e, const TAnswer& a)
{
    // P[1] picks the VFO and P[2] is a mode character, not always a digit, so it goes through
    // ModeFromCATChar instead of Digit.
    const auto mode = ModeFromCATChar(a.At(2));
    if (!mode)
        return false;
    if (a.At(1) == u'1')
        Report(e, [&] { e.SetModeB(*mode); });
    else
        Report(e, [&] { e.SetModeA(*mode); });
    return true;
}

template <void (TTX::*Setter)(uint8_t)>
bool TXByte(TFTCATInterface& e, const TAnswer& a)
{
    // Byte turns a number outside 1..255 into 0, which still reaches the setter. Only a missing or
    // non-numeric text is rejected.
    const auto value = a.Byte(1);
    if (!value)
        return false;
    Report(e, [&] { (e.TX().*Setter)(*value); });
    return true;
}

template <void (TTX::*Setter)(int32_t)>
bool TXInt(TFTCATInterface& e, const TAnswer& a)
{
    // Int keeps values above 255: "0300" arrives as 300, where TXByte would pass 0. No range is
    // checked here.
    const auto value = a.Int(1);
    if (!value)
        return false;
    Report(e, [&] { (e.TX().*Setter)(*value); });
    return true;
}

template <void (TTX::*Setter)(bool)>
bool TXFlag(TFTCATInterface& e, const TAnswer& a)
{
    const auto on = a.Flag(1);
    if (!on)
        return false;
    Report(e, [&] { (e.TX().*Setter)(*on); });
    return true;
}

bool DecodeML(TFTCATInterface& e, const TAnswer& a)
{
    if (a.Length() < 4)
        return false;
    // The selector is at P[1] here, so v is not a VFO in this answer. "0001" switches the monitor
    // on, "1050" sets its level to 50.
    if (a.At(1) == u'0') {
        const auto on = a.Flag(4);
        if (!on)
            return false;
        Report(e, [&] { e.TX().SetMonitor(*on); });
        return true;
    }
    const auto level = a.Byte(2, 4);
    if (!level)
        return false;
    Report(e, [&] { e.TX().SetMonitorLevel(*level); });
    return true;
}

bool DecodeMR(TFTCATInterface& e, const TAnswer& a)
{
    // The channel record goes to Read unparsed, and the decoder reports success whatever the text
    // holds.
    Report(e, [&] { e.MemoryChannel().Read(a.P.toString()); });
    return true;
}

bool DecodeMS(TFTCATInterface& e, const TAnswer& a)
{
    // Int reads the whole text, so a zero-padded "03" works as well as "3"; OrdinalToEnum then
    // sets the upper limit.
    const auto n = a.Int(1);
    TMeterSwitch value{};
    if (!n || !OrdinalToEnum(*n, TMeterSwitch::mtVDD, value))
        return false;
    Report(e, [&] { e.SetMeterSwitch(value); });
    return true;
}

bool DecodeOS(TFTCATInterface& e, const TAnswer& a)
{
    const auto d = a.Digit(2, 2);
    TRepeaterShift value{};
    if (!d || !OrdinalToEnum(*d, TRepeaterShift::rsMinusShift, value))
        return false;
    Report(e, [&] { e.SetRepeaterShift(a.At(1) == u'1' ? 1 : 0, value); });
    return true;
}

bool DecodePR(TFTCATInterface& e, const TAnswer& a)
{
    const auto d = a.Digit(1, 2);
    TProcessor value{};
    if (!d || !OrdinalToEnum(*d, TProcessor::pMicEq, value))
        return false;
    Report(e, [&] { e.TX().SetProcessor(value); });
    return true;
}

bool DecodeRF(TFTCATInterface& e, const TAnswer& a)
{
    const QChar c = a.At(2);
    int ordinal = 0;
    // Digits 1..9 are the filter's ordinal as they stand: "05" is ordinal 5 on receiver 0. "A"
    // continues past nine and needs its own branch, and any other character except "0" is
    // malformed.
    if (c >= u'1' && c <= u'9')
        ordinal = c.unicode() - u'0';
    else if (c == u'A')
        ordinal = static_cast<int>(TRoofingFilter::rfltAuto300Hz);
    else
        return c == u'0'; // "0" is a known report that changes nothing
    Report(e, [&] { e.RX().SetRoofingFilter(a.v, static_cast<TRoofingFilter>(ordinal)); });
    return true;
}

bool DecodeRI(TFTCATInterface& e, const TAnswer& a)
{
    // P[1] selects an entry of kSetters, so "31" calls SetRec(true). The limit of 8 keeps the
    // index inside the nine entries; the two must change together, and the order of the entries
    // follows the radio's numbering.
    const auto flag = a.Digit(1, 8);
    const auto on = a.Flag(2);
    if (!flag || !on)
        return false;
    TRadioInformation& info = e.RadioInformation();
    using Setter = void (TRadioInformation::*)(bool);
    static constexpr std::array<Setter, 9> kSetters{
        &TRadioInformation::SetHiSWR, &TRadioInformation::SetMicEq,  &TRadioInformation::SetClassA,
        &TRadioInformation::SetRec,   &TRadioInformation::SetPlay,   &TRadioInformation::SetMainTX,
        &TRadioInformation::SetSubTX, &TRadioInformation::SetMainRX, &TRadioInformation::SetSubRX,
    };
    Report(e, [&] { (info.*kSetters[size_t(*flag)])(*on); });
    return true;
}

bool DecodeRM(TFTCATInterface& e, const TAnswer& a)
{
    if (a.Length() < 4)
        return false;
    const auto value = a.Byte(2, 4);
    if (!value)
        return false;
    const QChar which = a.At(1);
    int sMeter = -1; // -1: the transmit meter
    // One receiver: both meter codes of the receiver are its S-meter.
    if (!ModelProfile(a.Model).SubReceiver) {
        // Without a sub receiver, codes "0" and "1" both mean receiver 0, and any other code goes
        // to SetMeter.
        if (which == u'0' || which == u'1')
            sMeter = 0;
    } else if ((which == u'0' && e.TXSet() == 0) || which == u'1') {
        sMeter = 0;
    } else if (which == u'2') {
        sMeter = 1;
    }
    if (sMeter >= 0)
        Report(e, [&] { e.RX().SetSMeter(uint8_t(sMeter), *value); });
    else
        Report(e, [&] { e.SetMeter(*value); });
    return true;
}

bool DecodeRO(TFTCATInterface& e, const TAnswer& a)
{
    if (a.Length() < 7)
        return false;
    // P[1] is the state, P[2..4] the direction and P[5..7] the speed: "2090050" is clockwise, 90
    // and 50.
    const auto state = a.Digit(1, 4);
    const auto direction = a.Int(2, 4), speed = a.Int(5, 7);
    if (!state || !direction || !speed)
        return false;
    // The radio's codes 3 and 4 are speed down and speed up.
    static constexpr std::array<TRotatorState, 5> kStates{
        TRotatorState::rcOff, TRotatorState::rcCounterClockwise, TRotatorState::rcClockwise,
        TRotatorState::rcSpeedDown, TRotatorState::rcSpeedUp};
    // The state goes last, after the new direction and speed have been handed to the rotator.
    Report(e, [&] { e.Rotator().SetDirection(*direction); });
    Report(e, [&] { e.Rotator().SetSpeed(*speed); });
    Report(e, [&] { e.Rotator().SetRotatorState(kStates[size_t(*state)]); });
    return true;
}

bool DecodeRS(TFTCATInterface& e, const TAnswer& a)
{
    const auto d = a.Digit(1, 1);
    if (!d)
        return false;
    Report(e, [&] { e.SetRadioStatus(*d == 0 ? TRadioStatus::rsNormalMode : TRadioStatus::rsMenuMode); });
    return true;
}

bool DecodeSC(TFTCATInterface& e, const TAnswer& a)
{
    const auto d = a.Digit(1, 2);
    TScan value{};
    if (!d || !OrdinalToEnum(*d, TScan::scDownward, value))
        return false;
    Report(e, [&] { e.SetScan(value); });
    return true;
}

bool DecodeSF(TFTCATInterface& e, const TAnswer& a)
{
    using S = TSubDialFunction;
    std::optional<S> value;
    switch (ModelProfile(a.Model).SubDialCodes) {
    case TSubDialCodes::sdcFT950:
        // Only 0..3 and 8 are accepted for this model, and each equals its ordinal, so "8" is
        // sdfOff. Codes 4..7 leave value empty and the answer is rejected.
        if (const auto d = a.Digit(1, 8); d && (*d <= 3 || *d == 8))
            value = static_cast<S>(*d);
        break;
    case TSubDialCodes::sdcFTDX5000:
        // This model puts its code at P[2] and needs a table, because the codes do not follow the
        // enumeration: "0" is sdfBand, whose ordinal is 9.
        switch (a.At(2).unicode()) {
        case u'0': value = S::sdfBand; break;
        case u'2': value = S::sdfGRP; break;
        case u'3': value = S::sdfMCH; break;
        case u'7': value = S::sdfDIAL; break;
        case u'8': value = S::sdfCLAR; break;
        default: break;
        }
        break;
    default:
        if (const auto d = a.Digit(1, 8))
            value = static_cast<S>(*d);
        break;
    }
    if (!value)
        return false;
    Report(e, [&] { e.SetSubDialFunction(*value); });
    return true;
}

bool DecodeVF(TFTCATInterface& e, const TAnswer& a)
{
    // The length must match exactly; a longer text is refused too, unlike in the decoders that
    // test only a minimum.
    if (a.Length() != 6)
        return false;
    const auto state = a.Digit(2, 2);
    const auto position = a.Int(3, 5);
    const auto type = a.Digit(6, 1);
    if (!state || !position || !type)
        return false;
    // Here "0" selects the first VFO and every other character the second, the reverse of the
    // default in TAnswer::v.
    const uint8_t vfo = a.At(1) == u'0' ? 0 : 1;
    TVRF& vrf = e.RX().VRF();
    Report(e, [&] { vrf.SetState(vfo, static_cast<TVRFState>(*state)); });
    Report(e, [&] { vrf.SetPosition(vfo, *position); });
    Report(e, [&] { vrf.SetVRFType(vfo, static_cast<TVRFType>(*type)); });
    return true;
}

bool DecodeVS(TFTCATInterface& e, const TAnswer& a)
{
    const auto b = a.Flag(1);
    if (!b)
        return false;
    Report(e, [&] { e.SetVFOSelect(*b ? TVFO::vfoB : TVFO::vfoA); });
    return true;
}

bool DecodeTX(TFTCATInterface& e, const TAnswer& a)
{
    // DecodeRM reads TXSet() to decide where meter code "0" goes, so this value also affects later
    // meter answers.
    const auto value = a.Byte(1);
    if (!value)
        return false;
    Report(e, [&] { e.SetTXSet(*value); });
    return true;
}

bool DecodeMG(TFTCATInterface& e, const TAnswer& a) { return TXByte<&TTX::SetMicGain>(e, a); }

// Ordered by code; FindAnswer bisects.
constexpr TCatalogueRow kCatalogue[] = {
    {"AC", DecodeAC},
    {"AG", RXByte<&TRX::SetAFGain, 2, 4>},
    {"AI", EngineFlag<&TFTCATInterface::SetAutoInformation>},
    {"AN", DecodeAN},
    {"BC", RXFlag<&TRX::SetAutoNotch>},
    {"BG", DecodeBG},
    {"BI", EngineFlag<&TFTCATInterface::SetBreakIn>},
    {"BP", DecodeBP},
    {"BY", DecodeBY},
    {"CA", DecodeCA},
    {"CN", DecodeCN},
    {"CO", DecodeCO},
    {"CS", EngineFlag<&TFTCATInterface::SetCWSpot>},
    {"CT", DecodeCT},
    {"DA", DecodeDA},
    {"DP", DecodeDP},
    {"DS", DecodeDS},
    {"EX", DecodeEX},
    {"FA", DecodeFrequency<0>},
    {"FB", DecodeFrequency<1>},
    {"FR", DecodeFR},
    {"FS", DecodeCode<&TFTCATInterface::SetFastStep>},
    {"FT", DecodeFT},
    {"GT", DecodeGT},
    {"ID", DecodeID},
    {"IF", DecodeIF},
    {"IS", DecodeIS},
    {"KC", DecodeKC},
    {"KM", DecodeKM},
    {"KP", DecodeKP},
    {"KR", DecodeKR},
    {"KS", DecodeKS},
    {"LK", DecodeCode<&TFTCATInterface::SetLock>},
    {"MC", DecodeMC},
    {"MD", DecodeMD},
    {"MG", DecodeMG},
    {"ML", DecodeML},
    {"MR", DecodeMR},
    {"MS", DecodeMS},
    {"MX", EngineFlag<&TFTCATInterface::SetMOX>},
    {"NA", RXFlag<&TRX::SetNarrow>},
    {"NB", RXDigit<TNoiseBlanker, TNoiseBlanker::nbWide, &TRX::SetNoiseBlanker>},
    {"NL", RXByte<&TRX::SetNoiseBlankerLevel, 2, 4>},
    {"NR", RXFlag<&TRX::SetNoiseReduction>},
    {"OI", DecodeOI},
    {"OS", DecodeOS},
    {"PA", RXDigit<TIPO, TIPO::ipo2, &TRX::SetIPO>},
    {"PC", TXByte<&TTX::SetPowerControl>},
    {"PL", TXByte<&TTX::SetProcessorLevel>},
    {"PR", DecodePR},
    {"PS", EngineFlag<&TFTCATInterface::SetPowerSwitch>},
    {"RA", RXDigit<TAttenuator, TAttenuator::att18dB, &TRX::SetAttenuator>},
    {"RF", DecodeRF},
    {"RG", RXByte<&TRX::SetRFGain, 2, 4>},
    {"RI", DecodeRI},
    {"RL", RXByte<&TRX::SetNoiseReductionLevel, 2, 3>},
    {"RM", DecodeRM},
    {"RO", DecodeRO},
    {"RS", DecodeRS},
    {"RT", EngineFlag<&TFTCATInterface::SetClarifierRX>},
    {"SC", DecodeSC},
    {"SD", TXInt<&TTX::SetCWBreakInDelay>},
    {"SF", DecodeSF},
    {"SH", RXByte<&TRX::SetFilterWidth, 2, 3>},
    {"SM", RXByte<&TRX::SetSMeter, 2, 4>},
    {"SQ", RXByte<&TRX::SetSquelch, 2, 4>},
    {"TS", EngineFlag<&TFTCATInterface::SetTXWatch>},
    {"TX", DecodeTX},
    {"UL", EngineFlag<&TFTCATInterface::SetPLLUnlockStatus>},
    {"VD", TXInt<&TTX::SetVoxDelay>},
    {"VF", DecodeVF},
    {"VG", TXInt<&TTX::SetVoxGain>},
    {"VS", DecodeVS},
    {"VX", TXFlag<&TTX::SetVox>},
    {"XT", EngineFlag<&TFTCATInterface::SetClarifierTX>},
};

// Compares exactly two characters and needs no terminator. The compile-time check and FindAnswer
// share it, so the order that is checked is the order that is searched.
constexpr bool CodeLess(const char* a, const char* b) { return a[0] < b[0] || (a[0] == b[0] && a[1] < b[1]); }

constexpr bool CatalogueOrdered()
{
    // Each row must be strictly greater than the one before it, which rules out duplicates as well
    // as wrong order.
    for (size_t i = 1; i < std::size(kCatalogue); ++i)
        if (!CodeLess(kCatalogue[i - 1].Code, kCatalogue[i].Code))
            return false;
    for (const auto& row : kCatalogue)
        if (row.Code[0] < 'A' || row.Code[0] > 'X' || row.Code[1] < 'A' || row.Code[1] > 'Z' || row.Code[2] != 0)
            return false;
    return true;
}
static_assert(CatalogueOrdered(), "answer catalogue: two upper-case letters, strictly ascending, no duplicates");

} // namespace

// v is worked out for every answer, even where P[1] is no VFO digit; those decoders just don't use
// it. Empty text gives 0.
TAnswer::TAnswer(QStringView p, TTransceiver model)
    : P(p), v(!p.isEmpty() && p[0] == u'1' ? 1 : 0), Model(model)
{
}

std::optional<bool> TAnswer::Flag(int n) const
{
    // Past the end At returns a null character, which matches neither "0" nor "1", so a missing
    // position gives nullopt without a length check.
    const QChar c = At(n);
    if (c == u'0')
        return false;
    if (c == u'1')
        return true;
    return std::nullopt;
}

std::optional<int> TAnswer::Digit(int n, int maximum) const
{
    const QChar c = At(n);
    if (!IsDigit(c) || c.unicode() - u'0' > maximum)
        return std::nullopt;
    return c.unicode() - u'0';
}

std::optional<int32_t> TAnswer::Int(int a, int b) const
{
    return Number(a, b, false);
}

std::optional<int32_t> TAnswer::SignedInt(int a, int b) const
{
    return Number(a, b, true);
}

std::optional<int32_t> TAnswer::Number(int a, int b, bool sign) const
{
    // A negative b stands for the end of the text. For an empty text b becomes 0, and the test a >
    // b below then gives nullopt.
    if (b < 0)
        b = Length();
    if (a < 1 || b > Length() || a > b)
        return std::nullopt;
    // Converts counted-from-1, inclusive positions to a start and a length: 3..5 becomes mid(2,
    // 3).
    const QStringView field = P.mid(a - 1, b - a + 1);
    int i = 0;
    if (sign && (field[0] == u'+' || field[0] == u'-'))
        i = 1;
    // A sign with no digits after it is not a number.
    if (i >= field.size())
        return std::nullopt;
    int64_t value = 0;
    for (; i < field.size(); ++i) {
        if (!IsDigit(field[i]))
            return std::nullopt;
        value = value * 10 + (field[i].unicode() - u'0');
        // Checked after each digit, so the 64-bit sum cannot overflow however long the field is.
        if (value > INT32_MAX)
            return std::nullopt;
    }
    // A "-" can only be left here when sign is true; otherwise the digit test has already rejected
    // it.
    return int32_t(field[0] == u'-' ? -value : value);
}

std::optional<uint8_t> TAnswer::Byte(int a, int b) const
{
    const auto value = Int(a, b);
    if (!value)
        return std::nullopt;
    // "000" and "256" both give 0, not nullopt, so callers cannot tell an out-of-range number from
    // a real zero.
    return uint8_t(*value >= 1 && *value <= 255 ? *value : 0);
}

const TModelTraits& Traits(TTransceiver model) { return ModelProfile(model); }

std::optional<TTransceiver> ModelFromIdentification(QStringView identification)
{
    for (const auto& t : ModelProfiles())
        if (identification == QLatin1String(t.Identification))
            return t.Model;
    return std::nullopt;
}

std::optional<TTransceiver> ModelFromName(QStringView name)
{
    for (const auto& t : ModelProfiles())
        if (name == QLatin1String(t.Name))
            return t.Model;
    return std::nullopt;
}

std::span<const TCatalogueRow> Catalogue() { return kCatalogue; }

const TCatalogueRow* FindAnswer(QChar C1, QChar C2)
{
    // Narrowing to char would drop the high bits: U+0141 could turn into "A" and match a row it
    // does not name.
    if (C1.unicode() > 127 || C2.unicode() > 127)
        return nullptr;
    const char code[3] = {char(C1.unicode()), char(C2.unicode()), 0};
    const auto* end = std::end(kCatalogue);
    const auto* row = std::lower_bound(std::begin(kCatalogue), end, code,
                                       [](const TCatalogueRow& r, const char* c) { return CodeLess(r.Code, c); });
    // lower_bound gives the first row not less than the code, which may be the end or a different
    // code, so equality is tested here.
    return row != end && row->Code[0] == code[0] && row->Code[1] == code[1] ? row : nullptr;
}

std::optional<TMode> ModeFromCATChar(QChar c)
{
    const TMode mode = CATCharToMode(c);
    // The character counts only if the mode it maps to maps back to it. This catches characters
    // for which CATCharToMode returns a mode that is not theirs.
    if (ModeToCATChar(mode) != c)
        return std::nullopt;
    return mode;
}

std::optional<TInformationRecord> ParseInformation(QStringView p)
{
    // TAnswer needs a model, but none of the readers used here looks at it, so the choice has no
    // effect on the result.
    const TAnswer a(p, TTransceiver::FT2000);
    if (a.Length() < 19)
        return std::nullopt;
    // For "00114074000+010010" plus a mode character this gives channel 1, frequency 14074000 and
    // offset 100, then receive clarifier on and transmit clarifier off.
    const auto channel = a.Int(1, 3), frequency = a.Int(4, 11), offset = a.SignedInt(12, 16);
    const auto rx = a.Flag(17), tx = a.Flag(18);
    const auto mode = ModeFromCATChar(a.At(19));
    if (!channel || !frequency || !offset || !rx || !tx || !mode)
        return std::nullopt;
    TInformationRecord record;
    record.MemoryChannel = *channel;
    record.Frequency = *frequency;
    record.ClarifierOffset = *offset;
    record.ClarifierRX = *rx;
    record.ClarifierTX = *tx;
    record.Mode = *mode;
    TVFOMemoryMode memoryMode{};
    // P[20] is optional: if it is missing or not 0..4, the record stays valid and VFOMemoryMode
    // stays empty.
    if (const auto d = a.Digit(20, 4); d && OrdinalToEnum(*d, TVFOMemoryMode::vmQMBMT, memoryMode))
        record.VFOMemoryMode = memoryMode;
    return record;
}

} // namespace cat
