// One memory channel of the radio: the selected channel and the last record
// the radio sent ("MR" answer), which can be written back ("MW"). Owned by
// the CAT engine; sends through its SendCATCommand and announces the whole
// object through OnMemoryChannel and OnMemoryChannel2. Main thread only.
#pragma once

#include "core/FTCATTypes.h"

#include <QString>
#include <cstdint>

class TFTCATInterface;

class TMemoryChannel {
public:
    static constexpr int32_t FirstChannel = 1;
    static constexpr int32_t LastChannel = 117;
    // Length of the record after the two command letters.
    static constexpr int RecordLength = 24;

    explicit TMemoryChannel(TFTCATInterface& engine);
    TMemoryChannel(const TMemoryChannel&) = delete;
    TMemoryChannel& operator=(const TMemoryChannel&) = delete;

    int32_t ChannelNo() const { return FChannelNo; }
    // Radio report: stores 1..117 and announces; user request: sends "MC".
    void SetChannelNo(int32_t Value);

    int32_t CurrentMemoryChannel() const { return FCurrentMemoryChannel; }
    void SetCurrentMemoryChannel(int32_t Value) { FCurrentMemoryChannel = Value; }

    // Plain stores: no command, no event.
    int32_t Frequency() const { return FFrequency; }
    void SetFrequency(int32_t Value) { FFrequency = Value; }
    int32_t ClarifierOffset() const { return FClarifierOffset; }
    void SetClarifierOffset(int32_t Value) { FClarifierOffset = Value; }
    bool ClarifierRX() const { return FClarifierRX; }
    void SetClarifierRX(bool Value) { FClarifierRX = Value; }
    bool ClarifierTX() const { return FClarifierTX; }
    void SetClarifierTX(bool Value) { FClarifierTX = Value; }
    TMode Mode() const { return FMode; }
    void SetMode(TMode Value) { FMode = Value; }
    int32_t CTCSS() const { return FCTCSS; }
    void SetCTCSS(int32_t Value) { FCTCSS = Value; }
    int32_t ToneNumber() const { return FToneNumber; }
    void SetToneNumber(int32_t Value) { FToneNumber = Value; }
    int32_t Shift() const { return FShift; }
    void SetShift(int32_t Value) { FShift = Value; }
    TVFOMemoryMode VFOMemoryMode() const { return FVFOMemoryMode; }
    void SetVFOMemoryMode(TVFOMemoryMode Value) { FVFOMemoryMode = Value; }

    // Decodes the parameter of an "MR" answer; called after PrepareRX.
    void Read(const QString& Value);
    // Remembers the channel the information answer named and asks for it.
    void RequestMemoryChannel(int32_t ChannelNo);
    void ReadChannelNo(int32_t ChannelNo);
    // Sends "MW" with the stored record.
    void Write();

private:
    TFTCATInterface& FFTCATInterface;
    int32_t FChannelNo = 1;
    int32_t FCurrentMemoryChannel = 1;
    int32_t FFrequency = 0;
    int32_t FClarifierOffset = 0;
    bool FClarifierRX = false;
    bool FClarifierTX = false;
    TMode FMode = TMode::mdCW;
    int32_t FCTCSS = 0;
    int32_t FToneNumber = 0;
    int32_t FShift = 0;
    TVFOMemoryMode FVFOMemoryMode = TVFOMemoryMode::vmVFOMode;
};
