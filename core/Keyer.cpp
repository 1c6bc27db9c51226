/*
 * Routes keyer changes by the engine's mode: an operator's request becomes KR, KM, KP or KS text
 * through SendCATCommand, while a value the radio reported is stored and announced. Call PrepareTX
 * or PrepareRX on the engine first, since that choice holds for the setters that follow. Memories
 * are numbered from 1.
 */
#include "core/Keyer.h"

#include "core/FTCATInterface.h"
#include "core/ModelProfile.h"
#include "core/RCUtils.h"
#include "core/TwoModeSetter.h"

TKeyer::TKeyer(TFTCATInterface& engine) : FFTCATInterface(engine) {}

void TKeyer::SetKeyer(bool Value)
{
    if (SetByUserFlag(
            FFTCATInterface, FKeyer, Value,
            [&] { FFTCATInterface.SendCATCommand(QStringLiteral("KR") + BoolToCATChar(Value)); },
            FFTCATInterface.OnKeyer))
        FFTCATInterface.SetCmdRcvd(false);
}

QString TKeyer::KeyerMemory(int32_t Index) const
{
    // Numbers outside 1..MemoryCount give an empty string, just as a blank memory does.
    if (Index < 1 || Index > MemoryCount)
        return {};
    return FKeyerMemory[size_t(Index - 1)];
}

void TKeyer::SetKeyerMemory(int32_t Index, const QString& Value)
{
    if (Index < 1 || Index > MemoryCount)
        return;
    QString& stored = FKeyerMemory[size_t(Index - 1)];
    // The raw text is compared, so an unchanged one sends nothing and raises no event.
    if (Value == stored)
        return;
    if (FFTCATInterface.UserCommand()) {
        // A ";" would end the command early and send the rest of the text
        // as a command of its own, so it never reaches the wire.
        QString text = Value;
        text.remove(u';');
        // Cutting before the brace is added keeps the terminator: "CQ;TEST" for memory 2 leaves as
        // "KM2CQTEST}".
        text = text.left(MaxMemoryText);
        if (!text.endsWith(u'}'))
            text += u'}';
        FFTCATInterface.SendCATCommand(QStringLiteral("KM") + QString::number(Index) + text);
        // The stored text changes only when the radio reports it back.
        Raise(FFTCATInterface.OnKeyerMemory, uint8_t(Index), stored);
    } else {
        // A reported text is kept as received, neither cut nor given a brace.
        stored = Value;
        Raise(FFTCATInterface.OnKeyerMemory, uint8_t(Index), stored);
        FFTCATInterface.SetCmdRcvd(false);
    }
}

void TKeyer::SetKeyPitch(int32_t Value)
{
    const TPitchScale scale = ModelProfile(FFTCATInterface.Transceiver()).KeyPitch;
    ClampSendOrStore(
        FFTCATInterface, FKeyPitch, Value, [&](int32_t v) { return ClampValue(v, 0, scale.MaxStep); },
        [&](int32_t pitch) { FFTCATInterface.SendCATCommand(QStringLiteral("KP") + ZeroPad(2, pitch)); },
        [&](int32_t pitch) {
            FKeyPitch = pitch;
            // Step 0 gives BaseHz and each further step adds HzPerStep; set before the event so
            // handlers read a matching pair.
            FKeyPitchFrequency = pitch * scale.HzPerStep + scale.BaseHz;
            Raise(FFTCATInterface.OnKeyPitch, FKeyPitch);
            // The APF centre follows the pitch, so the contour display redraws.
            if (FFTCATInterface.RX().ContourA() == TContour::conAPF)
                Raise(FFTCATInterface.OnContour, uint8_t(0), TContour::conAPF);
            FFTCATInterface.SetCmdRcvd(false);
        });
}

void TKeyer::SetKeySpeed(int32_t Value)
{
    // The speed is limited to MinKeySpeed..MaxKeySpeed, then sent as three digits.
    SetClampedByUserFlag(
        FFTCATInterface, FKeySpeed, Value, [](int32_t v) { return ClampValue(v, MinKeySpeed, MaxKeySpeed); },
        [&](int32_t speed) { FFTCATInterface.SendCATCommand(QStringLiteral("KS") + ZeroPad(3, speed)); },
        FFTCATInterface.OnKeySpeed);
}
