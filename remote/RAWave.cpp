/*
 * Runs the capture and playback devices of the remote audio, converting between device samples and
 * GSM 6.10 where the format asks for it. Captured bytes gather in FPending, are cut into blocks,
 * encoded if need be and handed on; playback blocks are decoded, queued and written by Pump as far
 * as the device takes them. A device that stops while open stays active but lost, and a timer
 * opens it again with the remembered format. Playback state is shared between threads under FLock,
 * which nested calls take again, so it must be recursive.
 */
#include "remote/RAWave.h"

#include "platform/MessageBox.h"
#include "platform/audio/WaveDeviceFactory.h"
#include "remote/CallbackForm.h"

#include <QHash>
#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcAudio, "mavrotel.audio", QtInfoMsg)

QString WaveErrorText(int Code)
{
    switch (Code) {
    case 2: return QStringLiteral("The specified resource does not exist.");
    case 4: return QStringLiteral("The specified resource is already in use.");
    case 5: return QStringLiteral("The specified handle is invalid.");
    case 6: return QStringLiteral("A suitable driver is not available to provide valid format selections.");
    case 7: return QStringLiteral("The system is unable to allocate resources.");
    case 10: return QStringLiteral("At least one flag is invalid.");
    case 11: return QStringLiteral("At least one parameter is invalid.");
    case 32: return QStringLiteral("Unsupported audio format.");
    case 35: return QStringLiteral("The specified device does not support asynchronous operation.");
    case 512: return QStringLiteral("The requested operation cannot be performed.");
    case 513: return QStringLiteral("The conversion stream is already in use.");
    case 514: return QStringLiteral("Cannot perform this action on a header that has not been prepared.");
    case platform::WaveResult::NoAnswer: return QStringLiteral("The sound server does not answer.");
    default: return QStringLiteral("Unknown error raised (code #%1)").arg(Code);
    }
}

// Gives a phrase without its closing full stop, so that callers can set it inside a sentence.
// Opening only changes the wording for a missing device.
QString DeviceLostText(int Code, const QString& Device, bool Opening)
{
    if (Code == platform::WaveResult::ServerGone)
        return QStringLiteral("the sound server went away");
    if (Code == platform::WaveResult::NoDevice) {
        const QString which = Device.isEmpty() ? QStringLiteral("the default device") : u'"' + Device + u'"';
        return which + (Opening ? QStringLiteral(" is not there") : QStringLiteral(" went away"));
    }
    QString text = WaveErrorText(Code);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// Gives the format the device itself runs in, or nothing when there is none. GSM is opened as
// 16-bit mono because encoding and decoding happen here, so the record's own channel and bit
// counts are ignored for it.
std::optional<platform::TWaveFormat> DeviceFormatOf(const TACMWaveFormat& Format)
{
    platform::TWaveFormat f;
    f.SampleRate = int(Format.nSamplesPerSec);
    if (f.SampleRate <= 0)
        return std::nullopt;
    if (Format.wFormatTag == WAVE_FORMAT_GSM610) {
        f.Channels = 1;
        f.SampleType = platform::TSampleType::Int16;
        return f;
    }
    if (Format.wFormatTag != WAVE_FORMAT_PCM || Format.nChannels < 1 || Format.nChannels > 2)
        return std::nullopt;
    f.Channels = Format.nChannels;
    if (Format.wBitsPerSample == 8)
        f.SampleType = platform::TSampleType::UInt8;
    else if (Format.wBitsPerSample == 16)
        f.SampleType = platform::TSampleType::Int16;
    else
        return std::nullopt;
    return f;
}

// ---- capture ----

TRAWaveIn::TRAWaveIn() : FHandle(platform::CreateWaveIn()), FReopenTimer(platform::CreateTimer(ReopenMilliseconds))
{
    FHandle->OnData = [this](const QByteArray& d) { DeviceData(d); };
    FHandle->OnError = [this](int code) { DeviceError(code); };
    FReopenTimer->OnTimer = [this] { Reopen(); };
}

TRAWaveIn::~TRAWaveIn()
{
    OnActive = nullptr;
    Close();
}

// Ignored while open: FDeviceBlockBytes was worked out from the size in Open and would no longer
// match it.
void TRAWaveIn::SetBufferSize(uint32_t Value)
{
    if (!FActive)
        FBufferSize = Value;
}

void TRAWaveIn::SetNumBuffers(uint32_t Value)
{
    if (!FActive)
        FNumBuffers = Value;
}

void TRAWaveIn::Open(const TACMWaveFormat& Format)
{
    if (FActive)
        return;
    // A size of 0 would give PCM blocks of 0 bytes, and the loop in DeviceData would never end.
    if (FBufferSize == 0)
        return;
    std::optional<platform::TWaveFormat> device = DeviceFormatOf(Format);
    int code = device ? FHandle->Open(Device, *device) : platform::WaveResult::BadFormat;
    FOpenResult = code;
    const bool retry = RetryFailedOpen && device;
    if (code != platform::WaveResult::Ok) {
        qCWarning(lcAudio, "capture device \"%s\" refused: %s", qPrintable(Device), qPrintable(WaveErrorText(code)));
        if (OnException)
            OnException(QStringLiteral("Cannot open Audio Input Device!\n\r") + WaveErrorText(code));
        // Past this point device holds a value: either the open went well or retry required one.
        if (!retry)
            return;
    }
    FGSM = Format.wFormatTag == WAVE_FORMAT_GSM610;
    if (FGSM) {
        // Rounds down to whole GSM blocks, at least one: room for 3.5 blocks becomes 3, half a
        // block becomes 1. FBufferSize keeps the rounded value after Close. The device side counts
        // 2 bytes for each 16-bit sample.
        FBufferSize = std::max<uint32_t>(1, FBufferSize / ra::GSMBlockBytes) * ra::GSMBlockBytes;
        FDeviceBlockBytes = int(FBufferSize / ra::GSMBlockBytes) * ra::GSMBlockSamples * 2;
        FEncoder = std::make_unique<ra::TGSMEncoder>();
    } else {
        int frame = device->BytesPerFrame();
        // For 16-bit stereo a frame is 4 bytes, so a size of 1001 leaves 1 over and grows by 3 to
        // 1004.
        FDeviceBlockBytes = int(FBufferSize);
        // A block is whole frames, or the channels would swap from block to block.
        if (FDeviceBlockBytes % frame != 0)
            FDeviceBlockBytes += frame - FDeviceBlockBytes % frame;
        FEncoder.reset();
    }
    FPending.clear();
    FDeviceFormat = *device;
    FActive = true;
    if (code != platform::WaveResult::Ok) {
        FLost = true;
        FReopenTimer->SetEnabled(true);
        if (OnActive)
            OnActive(true);
        if (OnDeviceLost)
            OnDeviceLost(true, DeviceLostText(code, Device, true));
        return;
    }
    qCInfo(lcAudio, "capture open: device \"%s\", %d Hz, %d channel(s), %s, blocks of %u bytes", qPrintable(Device),
           device->SampleRate, device->Channels, FGSM ? "GSM 6.10" : (device->SampleType == platform::TSampleType::Int16 ? "16 bit" : "8 bit"),
           FBufferSize);
    if (OnActive)
        OnActive(true);
}

void TRAWaveIn::Close()
{
    if (!FActive || FClosing)
        return;
    FReopenTimer->SetEnabled(false);
    FLost = false;
    FClosing = true;
    FHandle->Close();
    FPending.clear();
    FActive = false;
    if (OnActive)
        OnActive(false);
    FClosing = false;
}

// Cuts the device's stream into blocks of FDeviceBlockBytes, whatever the size of its pieces: with
// blocks of 320 bytes, 100 waiting and 600 new give two blocks and leave 60 for the next call.
void TRAWaveIn::DeviceData(const QByteArray& Data)
{
    if (!FActive || FClosing)
        return;
    FPending.append(Data);
    // FActive is asked each time round because the receiver of a block may close the capture,
    // which empties FPending.
    while (FActive && FPending.size() >= FDeviceBlockBytes) {
        QByteArray block;
        if (FGSM) {
            FEncoder->Encode(reinterpret_cast<const int16_t*>(FPending.constData()), FDeviceBlockBytes / 2, block);
        } else {
            block = FPending.left(FDeviceBlockBytes);
        }
        FPending.remove(0, FDeviceBlockBytes);
        if (WindowHandle)
            WindowHandle->WimData(block);
        else
            DoWaveInBufferFull(block);
    }
}

void TRAWaveIn::DoWaveInBufferFull(const QByteArray& Block)
{
    if (!FActive || FClosing || Block.isEmpty() || !OnBufferFull)
        return;
    OnBufferFull(reinterpret_cast<const uint8_t*>(Block.constData()), int(Block.size()));
}

// The capture stays active, so the owner sees a loss instead of a close; FLost makes later errors
// return until Reopen succeeds.
void TRAWaveIn::DeviceError(int Code)
{
    if (!FActive || FClosing || FLost)
        return;
    qCWarning(lcAudio, "capture device \"%s\" stopped: %s; opening it again every %d s", qPrintable(Device),
              qPrintable(DeviceLostText(Code, Device)), ReopenMilliseconds / 1000);
    FHandle->Close();
    // Part of a block from before the break must not be joined to audio from after it.
    FPending.clear();
    FLost = true;
    FReopenTimer->SetEnabled(true);
    if (OnDeviceLost)
        OnDeviceLost(true, DeviceLostText(Code, Device));
}

// Runs on each tick of the timer; a failed try changes nothing and waits for the next one.
void TRAWaveIn::Reopen()
{
    if (!FActive || !FLost) {
        FReopenTimer->SetEnabled(false);
        return;
    }
    // By its name: a device back from away may stand elsewhere in the list.
    if (FHandle->Open(Device, FDeviceFormat) != platform::WaveResult::Ok)
        return;
    FReopenTimer->SetEnabled(false);
    FLost = false;
    FPending.clear();
    // GSM 6.10 predicts from earlier frames, so a stream that starts over needs an encoder without
    // the old state.
    if (FGSM)
        FEncoder = std::make_unique<ra::TGSMEncoder>();
    qCInfo(lcAudio, "capture device \"%s\" runs again", qPrintable(Device));
    if (OnDeviceLost)
        OnDeviceLost(false, QString());
}

// ---- playback ----

namespace {

// A sender's block is at least this long (the shortest buffer length).
constexpr int ShortestBlockMilliseconds = 10;

// The device buffer to ask for: what LimitOverrun lets wait, in the
// shortest blocks (the sender's may be longer), at most 2 s; with 0 the
// delay bound less a block.
int DeviceMilliseconds(uint16_t LimitOverrun, int MaxDelay)
{
    if (LimitOverrun == 0)
        return MaxDelay - ShortestBlockMilliseconds;
    // With a limit of 5 the device is asked for (5 + 1) × 10 = 60 ms, as Play lets six blocks
    // wait; from 199 on the result is 2000 ms.
    return std::min((int(LimitOverrun) + 1) * ShortestBlockMilliseconds, 2000);
}

} // namespace

TRAWaveOut::TRAWaveOut()
    : FHandle(platform::CreateStreamOut()), FRetryGate(platform::CreateTimer(RetryMilliseconds)),
      FReopenTimer(platform::CreateTimer(ReopenMilliseconds))
{
    FHandle->OnBytesFree = [this] { RoomCameFree(); };
    FHandle->OnError = [this](int code) { DeviceError(code); };
    FRetryGate->OnTimer = [this] { FRetryGate->SetEnabled(false); };
    FReopenTimer->OnTimer = [this] { Reopen(); };
}

TRAWaveOut::~TRAWaveOut()
{
    OnActive = nullptr;
    // Without WindowHandle, Notify calls DoWaveOutClose directly, so the close is finished before
    // the object goes away.
    WindowHandle = nullptr;
    Close();
}

void TRAWaveOut::Notify(void (TCallbackForm::*Entry)(), void (TRAWaveOut::*Direct)())
{
    if (WindowHandle)
        (WindowHandle->*Entry)();
    else
        (this->*Direct)();
}

bool TRAWaveOut::Active() const
{
    TLock lock(FLock);
    return FActive;
}

bool TRAWaveOut::Lost() const
{
    TLock lock(FLock);
    return FLost;
}

int TRAWaveOut::BufferCount() const
{
    TLock lock(FLock);
    return int(FQueue.size());
}

int TRAWaveOut::OpenResult() const
{
    TLock lock(FLock);
    return FOpenResult;
}

TRAWaveOut::TTally TRAWaveOut::Tally() const
{
    TLock lock(FLock);
    return FTally;
}

// With RetryFailedOpen a failed open still goes active, but lost, and Reopen goes on trying.
// Without it playback stays inactive, and further calls return early until FRetryGate has ticked.
// Notices are queued on FGuard, and Qt drops those still waiting when it is destroyed.
void TRAWaveOut::Open(const TACMWaveFormat& Format)
{
    TLock lock(FLock);
    // FActive is also true between Close and DoWaveOutClose, so a new open is ignored until the
    // close is done.
    if (FActive)
        return;
    FQueue.clear();
    FQueued = FWritten = 0;
    FClosing = false;
    FTally = {};
    // Too soon after a failure: a block per try would hammer the server.
    if (FRetryGate->Enabled())
        return;
    std::optional<platform::TWaveFormat> device = DeviceFormatOf(Format);
    const int code = device ? OpenDevice(*device) : platform::WaveResult::BadFormat;
    FOpenResult = code;
    if (code != platform::WaveResult::Ok) {
        const bool retry = RetryFailedOpen && device;
        if (!retry)
            FRetryGate->SetEnabled(true);
        qCWarning(lcAudio, "playback device \"%s\" refused: %s", qPrintable(Device), qPrintable(WaveErrorText(code)));
        // A device tried again is said by the notice of its loss, which
        // ends by itself; a box would stay after it is back.
        if (!FFailing && !retry) {
            // One box for a run of failures; the next successful open clears the flag.
            FFailing = true;
            QString text = QStringLiteral("Cannot open Audio Output Device!\n\r") + WaveErrorText(code);
            // Shown from the event loop, never inside the caller (often a socket handler).
            QMetaObject::invokeMethod(
                &FGuard, [text] { platform::ShowMessage(platform::MsgType::Error, text); }, Qt::QueuedConnection);
        }
        if (!retry)
            return;
        FDeviceFormat = *device;
        FGSM = Format.wFormatTag == WAVE_FORMAT_GSM610;
        FDecoder = FGSM ? std::make_unique<ra::TGSMDecoder>() : nullptr;
        FActive = true;
        FLost = true;
        FOpenUnsaid = true;
        FReopenTimer->SetEnabled(true);
        // Said from the event loop too: the caller may hold locks of its own.
        QMetaObject::invokeMethod(
            &FGuard,
            [this, reason = DeviceLostText(code, Device, true)] {
                {
                    // The playback may have been closed or come back before the event loop got
                    // here. The inner block lets go of the lock before OnDeviceLost is called.
                    TLock lock(FLock);
                    if (!FActive || FClosing || !FLost)
                        return;
                }
                if (OnDeviceLost)
                    OnDeviceLost(true, reason);
            },
            Qt::QueuedConnection);
        return;
    }
    FFailing = false;
    FOpenUnsaid = false;
    FGSM = Format.wFormatTag == WAVE_FORMAT_GSM610;
    FDecoder = FGSM ? std::make_unique<ra::TGSMDecoder>() : nullptr;
    FActive = true;
    qCInfo(lcAudio, "playback open: device \"%s\", %d Hz, %d channel(s), %s", qPrintable(Device), device->SampleRate,
           device->Channels, FGSM ? "GSM 6.10" : (device->SampleType == platform::TSampleType::Int16 ? "16 bit" : "8 bit"));
    QMetaObject::invokeMethod(
        &FGuard,
        [this] {
            TLock lock(FLock);
            if (FActive && !FClosing)
                Notify(&TCallbackForm::WomOpen, &TRAWaveOut::DoWaveOutOpen);
        },
        Qt::QueuedConnection);
}

int TRAWaveOut::OpenDevice(const platform::TWaveFormat& Format)
{
    // The device holds all the audio the settings let wait, so it plays
    // on through a stall of this program (a busy machine) instead of
    // running dry while blocks wait here. It starts, and starts again
    // after it ran dry, a block short of full: the sound server takes
    // its sink's share out at once and the next block comes a block's
    // time later, so from then on about two blocks less than that wait,
    // room for blocks that come together or early.
    const int ms = DeviceMilliseconds(LimitOverrun, MaxDelayMilliseconds);
    // For 16-bit mono at 8000 Hz, 16000 bytes a second, 60 ms give 960 bytes and the start mark at
    // 50 ms 800. The product is 64 bits wide so that it does not overflow int, and one frame is
    // the least.
    const auto bytes = [&](int milliseconds) {
        return std::max(int(int64_t(Format.BytesPerSecond()) * milliseconds / 1000), Format.BytesPerFrame());
    };
    const int bufferBytes = bytes(ms);
    const int code = FHandle->Open(Device, Format, bufferBytes, bytes(ms - ShortestBlockMilliseconds));
    if (code == platform::WaveResult::Ok) {
        FDeviceFormat = Format;
        // The sound server may have given more than asked for.
        FDeviceBytes = std::max(bufferBytes, FHandle->BytesFree());
    }
    return code;
}

void TRAWaveOut::DeviceError(int Code)
{
    {
        TLock lock(FLock);
        if (!FActive || FClosing || FLost)
            return;
        qCWarning(lcAudio, "playback device \"%s\" stopped: %s; opening it again every %d s", qPrintable(Device),
                  qPrintable(DeviceLostText(Code, Device)), ReopenMilliseconds / 1000);
        FHandle->Close();
        FQueue.clear();
        // Both counts go back to 0 together, as WaitingBytes and Pump work on the difference
        // between them and what the device holds.
        FQueued = FWritten = 0;
        FLost = true;
        FReopenTimer->SetEnabled(true);
    }
    if (OnDeviceLost)
        OnDeviceLost(true, DeviceLostText(Code, Device));
}

void TRAWaveOut::Reopen()
{
    {
        TLock lock(FLock);
        if (!FActive || FClosing || !FLost) {
            FReopenTimer->SetEnabled(false);
            return;
        }
        // By its name: a device back from away may stand elsewhere in the list.
        if (OpenDevice(FDeviceFormat) != platform::WaveResult::Ok)
            return;
        FReopenTimer->SetEnabled(false);
        FLost = false;
        FFailing = false;
        if (FGSM)
            FDecoder = std::make_unique<ra::TGSMDecoder>();
        qCInfo(lcAudio, "playback device \"%s\" runs again", qPrintable(Device));
        // Only the first success after a failed Open owes the open notice; for a device lost while
        // running, Open has queued it already.
        if (std::exchange(FOpenUnsaid, false))
            QMetaObject::invokeMethod(
                &FGuard,
                [this] {
                    TLock lock(FLock);
                    if (FActive && !FClosing && !FLost)
                        Notify(&TCallbackForm::WomOpen, &TRAWaveOut::DoWaveOutOpen);
                },
                Qt::QueuedConnection);
    }
    if (OnDeviceLost)
        OnDeviceLost(false, QString());
}

// Starts the close; DoWaveOutClose ends it, at once when there is no WindowHandle. Until then
// FClosing makes Play, Pump and DeviceError return, while FActive stays true.
void TRAWaveOut::Close()
{
    TLock lock(FLock);
    if (!FActive || FClosing)
        return;
    FReopenTimer->SetEnabled(false);
    FLost = false;
    FOpenUnsaid = false;
    FClosing = true;
    FQueue.clear();
    FHandle->Close();
    Notify(&TCallbackForm::WomClose, &TRAWaveOut::DoWaveOutClose);
}

void TRAWaveOut::Play(const uint8_t* Buffer, int Size)
{
    TLock lock(FLock);
    if (Size <= 0 || !FActive || FClosing || FLost)
        return;
    // Blocks the device played while this program was held up count as
    // played before this one is counted in.
    Pump();
    // With a limit of 5 a block is still taken while five wait and refused while six do.
    if (LimitOverrun != 0 && BufferCount() > LimitOverrun) {
        ++FTally.Dropped;
        return;
    }
    QByteArray data;
    if (FGSM) {
        if (!FDecoder->Decode(Buffer, Size, data))
            return;
    } else {
        // A partial frame would shift every sample behind it in the device's stream.
        if (Size % FDeviceFormat.BytesPerFrame() != 0)
            return;
        data = QByteArray(reinterpret_cast<const char*>(Buffer), Size);
    }
    // Without a limit of the user's, audio that arrives faster than it
    // plays (a sender whose clock runs fast, a device that paused) would
    // otherwise add its delay for good.
    if (LimitOverrun == 0) {
        // The larger bound wins, so that a device buffer bigger than the delay bound can still be
        // filled: if the delay bound came to 8000 bytes, a device of 12000 and a block of 320
        // would allow 12320.
        const int64_t most = std::max(int64_t(FDeviceFormat.BytesPerSecond()) * MaxDelayMilliseconds / 1000,
                                      int64_t(FDeviceBytes) + int64_t(data.size()));
        if (WaitingBytes() + data.size() > most) {
            ++FTally.Dropped;
            return;
        }
    }
    ++FTally.Taken;
    // The new total is also the block's end mark, its place in bytes since the open or the last
    // loss, which Pump compares with the bytes played.
    FQueued += data.size();
    FQueue.push_back(Block{std::move(data), 0, FQueued});
    Pump();
}

// Bytes taken in less bytes played. With 960 queued, 640 written and 200 still in the device, 440
// were played and 520 wait, here and in the device together. Callers hold FLock.
int64_t TRAWaveOut::WaitingBytes() const { return FQueued - (FWritten - FHandle->BytesQueued()); }

int TRAWaveOut::QueuedMilliseconds() const
{
    TLock lock(FLock);
    if (!FActive || FDeviceFormat.BytesPerSecond() <= 0)
        return 0;
    // 520 bytes at 16000 a second give 32 ms, rounded down.
    return int(WaitingBytes() * 1000 / FDeviceFormat.BytesPerSecond());
}

// First reports what the device has played, then writes on as far as it has room.
void TRAWaveOut::Pump()
{
    TLock lock(FLock);
    if (!FActive || FClosing || FLost)
        return;
    int64_t played = FWritten - FHandle->BytesQueued();
    int done = 0;
    for (const Block& b : FQueue) {
        // Blocks end in order, so the first unfinished one stops the count. With blocks ending at
        // 320 and 640 and 440 bytes played, one is done.
        if (b.written < b.data.size() || b.end > played)
            break;
        ++done;
    }
    // Counted first and told afterwards, because DoWaveOutDone pops FQueue, which the loop above
    // walks through. A notice may also lead to a close, hence the check each time.
    for (int i = 0; i < done && FActive && !FClosing; ++i)
        Notify(&TCallbackForm::WomDone, &TRAWaveOut::DoWaveOutDone);
    for (Block& b : FQueue) {
        if (b.written == b.data.size())
            continue;
        int n = FHandle->Write(b.data.constData() + b.written, int(b.data.size() - b.written));
        b.written += n;
        FWritten += n;
        // The device is full; the rest of this block must go out before the ones behind it.
        if (b.written < b.data.size())
            break;
    }
}

void TRAWaveOut::RoomCameFree()
{
    // On the device's thread: a writer holding the queue pumps on its own,
    // and one that holds it while it closes the device waits for this
    // thread. Otherwise the main thread takes it, later.
    std::unique_lock<platform::TPriorityInheritingMutex> lock(FLock, std::try_to_lock);
    if (lock.owns_lock()) {
        Pump();
        return;
    }
    QMetaObject::invokeMethod(&FGuard, [this] { Pump(); }, Qt::QueuedConnection);
}

void TRAWaveOut::DoWaveOutOpen()
{
    TLock lock(FLock);
    if (FClosing || !FHandle->Active())
        return;
    FActive = true;
    if (OnActive)
        OnActive(true);
}

// Takes off one block per notice. The front must be fully written, as a late notice may find a
// queue that was emptied and filled again.
void TRAWaveOut::DoWaveOutDone()
{
    TLock lock(FLock);
    if (!FActive || FQueue.empty() || FQueue.front().written < FQueue.front().data.size())
        return;
    FQueue.pop_front();
    ++FTally.Played;
}

// Only here does FActive turn false, so Open works again from this point. The flags change before
// OnActive, whose handler may open the playback anew.
void TRAWaveOut::DoWaveOutClose()
{
    TLock lock(FLock);
    if (!FClosing)
        return;
    FClosing = false;
    FActive = false;
    if (OnActive)
        OnActive(false);
}
