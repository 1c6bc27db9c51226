/*
 * Stores tone state and frequency per VFO and sends encoder steps as CAT commands through the
 * engine, held by reference, so it must outlive this object.
 */
#include "core/CTCSS.h"

#include "core/FTCATInterface.h"
#include "core/RCUtils.h"

TCTCSS::TCTCSS(TFTCATInterface& engine) : FFTCATInterface(engine) {}

void TCTCSS::SetState(uint8_t AVFO, TCTCSSState Value)
{
    if (AVFO <= 1)
        FState[AVFO] = Value;
}

void TCTCSS::SetToneFrequency(uint8_t AVFO, int32_t Value)
{
    if (AVFO <= 1)
        FToneFrequency[AVFO] = Value;
}

void TCTCSS::EncoderADown(int32_t Value) { SendEncoder("ED0", Value); }
void TCTCSS::EncoderBDown(int32_t Value) { SendEncoder("ED1", Value); }
void TCTCSS::EncoderAUp(int32_t Value) { SendEncoder("EU0", Value); }
void TCTCSS::EncoderBUp(int32_t Value) { SendEncoder("EU1", Value); }

void TCTCSS::SendEncoder(const char* command, int32_t Value)
{
    // Clamping comes before padding so the number fits two digits: 250 goes out as 99, 0 as 1.
    FFTCATInterface.SendCATCommand(QString::fromLatin1(command) + ZeroPad(2, ClampValue(Value, 1, 99)));
}
