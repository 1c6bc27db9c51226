#include "core/MemoryChannel.h"

#include "core/FTCATInterface.h"
#include "core/RCUtils.h"

TMemoryChannel::TMemoryChannel(TFTCATInterface& engine) : FFTCATInterface(engine) {}

void TMemoryChannel::SetChannelNo(int32_t Value)
{
    if (Value == FChannelNo)
        return;
    if (FFTCATInterface.CmdRcvd()) {
        FChannelNo = ClampValue(Value, FirstChannel, LastChannel);
        Raise(FFTCATInterface.OnMemoryChannel, *this);
        FFTCATInterface.SetCmdRcvd(false);
    } else {
        FFTCATInterface.SendCATCommand(QStringLiteral("MC") + QString::asprintf("%.3d", Value));
    }
}

void TMemoryChannel::Read(const QString& Value)
{
    if (Value.size() == 3)
        return;

    // Every numeric field is checked before anything changes, so a garbled
    // record is dropped whole instead of leaving half of it applied.
    int32_t channel = 0, frequency = 0, offset = 0, ctcss = 0, tone = 0, shift = 0;
    if (Value.size() < RecordLength || !ReadSignedDecimal(Value.mid(0, 3), channel)
        || !ReadSignedDecimal(Value.mid(3, 8), frequency) || !ReadSignedDecimal(Value.mid(11, 5), offset)
        || !ReadSignedDecimal(Value.mid(20, 1), ctcss) || !ReadSignedDecimal(Value.mid(21, 2), tone)
        || !ReadSignedDecimal(Value.mid(23, 1), shift)) {
        FFTCATInterface.SetCmdRcvd(false);
        return;
    }

    SetChannelNo(channel);
    FFrequency = frequency;
    FClarifierOffset = offset;
    FClarifierRX = IsOneChar(Value[16]);
    FClarifierTX = IsOneChar(Value[17]);
    // An unknown mode character leaves the mode as it was.
    FMode = CATCharToModeIfAny(Value[18]).value_or(FMode);
    if (Value[19] == u'0')
        FVFOMemoryMode = TVFOMemoryMode::vmVFOMode;
    else if (Value[19] == u'1')
        FVFOMemoryMode = TVFOMemoryMode::vmMemoryMode;
    FCTCSS = ctcss;
    FToneNumber = tone;
    FShift = shift;

    FFTCATInterface.SetCmdRcvd(false);
    Raise(FFTCATInterface.OnMemoryChannel, *this);
    Raise(FFTCATInterface.OnMemoryChannel2, *this);
}

void TMemoryChannel::RequestMemoryChannel(int32_t ChannelNo)
{
    FCurrentMemoryChannel = ChannelNo;
    ReadChannelNo(ChannelNo);
}

void TMemoryChannel::ReadChannelNo(int32_t ChannelNo)
{
    FFTCATInterface.SendCATCommand(QStringLiteral("MR") + QString::asprintf("%.3d", ChannelNo));
}

void TMemoryChannel::Write()
{
    // The record has fixed widths; a stored value too wide for its field
    // would shift every field after it, so each is held to its width.
    const int32_t offset = ClampValue(FClarifierOffset, -9999, 9999);
    QString record = QStringLiteral("MW");
    record += ZeroPad(3, ClampValue(FChannelNo, 0, 999));
    record += ZeroPad(8, ClampValue(FFrequency, 0, 99999999));
    record += offset < 0 ? u'-' : u'+';
    record += ZeroPad(4, offset < 0 ? -offset : offset);
    record += BoolToCATChar(FClarifierRX);
    record += BoolToCATChar(FClarifierTX);
    record += ModeToCATChar(FMode);
    // The field knows only VFO and memory; the memory-tune and quick-memory
    // modes recall a memory, so they are written as memory.
    record += FVFOMemoryMode == TVFOMemoryMode::vmVFOMode ? u'0' : u'1';
    record += QString::number(ClampValue(FCTCSS, 0, 9));
    record += ZeroPad(2, ClampValue(FToneNumber, 0, 99));
    record += QString::number(ClampValue(FShift, 0, 9));
    FFTCATInterface.SendCATCommand(record);
}
