/*
 * Couples one capture or playback device with the codec that gives its format, and moves work and
 * reports between the main thread and a capture that may run on a thread of its own. Open copies
 * the settings and the codec's values into the device and wires its callbacks, so a setting
 * changed later mostly counts from the next Open. Calls to a threaded capture go through
 * OnCaptureThread, which waits for them, and its error and loss reports come back through ToMain.
 * Audio blocks skip that way and reach OnAudioData on the capture's thread.
 */
#include "remote/RAAudio.h"

#include "platform/audio/WaveDeviceFactory.h"
#include "platform/core/IniFile.h"
#include "platform/audio/ThreadPriority.h"

#include <QThread>
#include <algorithm>
#include <cstring>

namespace {
const QString kNumberKey = QStringLiteral("DeviceId");
}

TRAAudio::TRAAudio()
{
    // OnNumberMapped is looked up when a number is mapped, so an owner may set it after
    // construction. The captured pointer stays good because the class cannot be copied.
    FStored.OnMapped = [this](const QString& Stored, const QString& Name) {
        qCInfo(lcAudio, "stored device number %s is \"%s\"", qPrintable(Stored),
               Name.isEmpty() ? "the default" : qPrintable(Name));
        if (OnNumberMapped)
            OnNumberMapped(Stored, Name);
    };
}

TRAAudio::~TRAAudio()
{
    OnActive = nullptr;
    if (FThread) {
        // The capture is destroyed on the thread that made it, so this must come before quit: a
        // blocking call to a thread without an event loop would never return. FHome goes last,
        // once its thread has finished.
        OnCaptureThread([this] { FWaveIn.reset(); });
        FThread->quit();
        FThread->wait();
        FHome.reset();
    }
    FWaveIn.reset();
    FWaveOut.reset();
}

void TRAAudio::PrepareOnOwnThread()
{
    // Does nothing for playback or when a capture exists already, so a second call cannot replace
    // a running thread.
    if (AudioComponent != TAudioComponentType::actWaveIn || FWaveIn)
        return;
    FThread = std::make_unique<platform::TRaisedPriorityThread>();
    FHome = std::make_unique<QObject>();
    FHome->moveToThread(FThread.get());
    FThread->start();
    // Made there, its device delivers there.
    OnCaptureThread([this] { FWaveIn = std::make_unique<TRAWaveIn>(); });
}

// Must not be called from the capture's own thread: a blocking queued call to the same thread
// deadlocks. Without a thread the work simply runs in place, so callers need not tell the two
// cases apart.
void TRAAudio::OnCaptureThread(const std::function<void()>& Work)
{
    if (!FThread) {
        Work();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(FDeferredLock);
        FMainWaits = true;
    }
    QMetaObject::invokeMethod(FHome.get(), Work, Qt::BlockingQueuedConnection);
    // Swapped out under the lock but run after it is released, since a report may close or open
    // this device and so come back into OnCaptureThread, which takes the same lock.
    std::vector<std::function<void()>> reports;
    {
        std::lock_guard<std::mutex> lock(FDeferredLock);
        FMainWaits = false;
        reports.swap(FDeferred);
    }
    for (auto& r : reports)
        r();
}

void TRAAudio::ToMain(std::function<void()> Report)
{
    // Already on the main thread, or no second thread at all: the report runs before ToMain
    // returns.
    if (!FThread || QThread::currentThread() == FMain.thread()) {
        Report();
        return;
    }
    std::lock_guard<std::mutex> lock(FDeferredLock);
    if (FMainWaits)
        FDeferred.push_back(std::move(Report));
    else
        QMetaObject::invokeMethod(&FMain, std::move(Report), Qt::QueuedConnection);
}

void TRAAudio::Prepare()
{
    if (AudioComponent == TAudioComponentType::actWaveIn && !FWaveIn)
        FWaveIn = std::make_unique<TRAWaveIn>();
    else if (AudioComponent == TAudioComponentType::actWaveOut && !FWaveOut)
        FWaveOut = std::make_unique<TRAWaveOut>();
}

void TRAAudio::SetActive(bool Value)
{
    if (Value)
        Open();
    else
        Close();
    if (OnActive)
        OnActive(FActive);
}

bool TRAAudio::Lost() const
{
    // With a thread, the device's own flag belongs to the capture's side, so the copy kept by the
    // reports is read instead.
    if (FThread)
        return FInLost;
    return (FWaveIn && FWaveIn->Lost()) || (FWaveOut && FWaveOut->Lost());
}

void TRAAudio::SetLimitOverrun(uint16_t Value)
{
    FLimitOverrun = Value;
    if (FWaveOut)
        FWaveOut->LimitOverrun = Value;
}

void TRAAudio::SetStoredNumber(uint32_t Number)
{
    FStored.Set(Number);
    MapStoredNumber();
}

void TRAAudio::MapStoredNumber()
{
    if (!FStored.Number())
        return;
    // No list at all (no sound server) differs from an empty list: the first leaves names unset,
    // and the number then waits for a later try.
    const std::optional<QList<platform::TSoundDevice>> listed =
        platform::ListSoundDevices(AudioComponent == TAudioComponentType::actWaveIn);
    std::optional<QStringList> names;
    if (listed) {
        names.emplace();
        for (const platform::TSoundDevice& d : *listed)
            names->append(d.Name);
    }
    // Goes to the codec directly. This object's SetDevice would forget the stored number and
    // restart a running device.
    FStored.Map(names, [this](const QString& Name) { FCodec.SetDevice(Name); });
}

void TRAAudio::ReadDevice(const platform::TMemIniFile& Ini, const QString& Section)
{
    FStored.Read(Ini, Section, kNumberKey, [this](const QString& Name) { SetDevice(Name); });
    MapStoredNumber();
}

void TRAAudio::WriteDevice(platform::TMemIniFile& Ini, const QString& Section) const
{
    FStored.Write(Ini, Section, kNumberKey, FCodec.Device());
}

int TRAAudio::OpenResult() const
{
    // A component has at most one of the two devices; with neither there was nothing to fail.
    if (FWaveIn)
        return FWaveIn->OpenResult();
    if (FWaveOut)
        return FWaveOut->OpenResult();
    return platform::WaveResult::Ok;
}

void TRAAudio::SetDevice(const QString& Value)
{
    if (Value == FCodec.Device())
        return;
    // A choice made now outweighs a number not mapped yet.
    FStored.Forget();
    FCodec.SetDevice(Value);
    // A closed device needs no more than the codec's new name, because Open copies it to the
    // device each time.
    const bool running = (FWaveIn && FWaveIn->Active()) || (FWaveOut && FWaveOut->Active());
    if (!running)
        return;
    // Closing applies the new device; the stream goes on there.
    Close();
    Open();
}

void TRAAudio::Open()
{
    if (!Enabled)
        return;
    // Before the device name is copied below, so a number that can be mapped by now already
    // decides which device opens.
    MapStoredNumber();
    const TDeviceLostEvent lost = [this](bool Lost, const QString& Reason) {
        ToMain([this, Lost, Reason] {
            FInLost = Lost;
            if (OnDeviceLost)
                OnDeviceLost(Lost, Reason);
        });
    };
    TACMWaveFormat format = FCodec.ACMWaveFormat();
    FActive = false;
    if (AudioComponent == TAudioComponentType::actWaveIn && FWaveIn) {
        FInLost = false;
        // Set where the capture runs: a running one reads them meanwhile.
        OnCaptureThread([this, format, lost] {
            FWaveIn->WindowHandle = WindowHandle;
            FWaveIn->RetryFailedOpen = RetryFailedOpen;
            FWaveIn->Device = FCodec.Device();
            FWaveIn->SetBufferSize(FCodec.BufferSize());
            // Three blocks whatever the codec's buffer count says.
            FWaveIn->SetNumBuffers(3);
            // Set directly and not through ToMain: FCodec.SetActive below reads FActive as soon as
            // OnCaptureThread returns, and a queued report would come too late.
            FWaveIn->OnActive = [this](bool active) { FActive = active; };
            // Runs where the capture runs. With a thread of its own, the OnAudioData handler must
            // not touch what belongs to the main thread.
            FWaveIn->OnBufferFull = [this](const uint8_t* data, int size) {
                if (OnAudioData)
                    OnAudioData(data, uint32_t(size));
            };
            FWaveIn->OnException = [this](const QString& text) {
                ToMain([this, text] {
                    if (OnException)
                        OnException(text);
                });
            };
            FWaveIn->OnDeviceLost = lost;
            FWaveIn->Open(format);
        });
    } else if (AudioComponent == TAudioComponentType::actWaveOut && FWaveOut) {
        FWaveOut->WindowHandle = WindowHandle;
        FWaveOut->RetryFailedOpen = RetryFailedOpen;
        FWaveOut->Device = FCodec.Device();
        FWaveOut->LimitOverrun = FLimitOverrun;
        FWaveOut->OnActive = [this](bool active) { FActive = active; };
        FWaveOut->OnDeviceLost = lost;
        FWaveOut->Open(format);
        // Playback reports running with its open notification.
        FActive = false;
    }
    // Capture and playback are asked differently: FActive was just cleared for playback, so its
    // device is asked itself.
    FCodec.SetActive(AudioComponent == TAudioComponentType::actWaveIn ? FActive
                                                                      : (FWaveOut && FWaveOut->Active()));
}

void TRAAudio::Close()
{
    if (FWaveIn)
        OnCaptureThread([this] { FWaveIn->Close(); });
    // After the capture has closed, because a loss reported during the closing is handed over
    // before OnCaptureThread returns and would otherwise remain set.
    FInLost = false;
    if (FWaveOut)
        FWaveOut->Close();
    FActive = false;
    FCodec.SetActive(false);
}

void TRAAudio::ChannelMixer(uint8_t* Data, uint32_t Size, bool LeftChannel, bool RightChannel) const
{
    ChannelMixer(Data, Size, FCodec.IsGSM() ? 1 : FCodec.Channels(), FCodec.BitsPerSample(), LeftChannel, RightChannel);
}

void TRAAudio::ChannelMixer(uint8_t* Data, uint32_t Size, int Channels, int bits, bool LeftChannel, bool RightChannel)
{
    // Mono blocks and a choice of both channels pass unchanged. With neither chosen the code below
    // acts as for the right channel.
    if (Channels != 2 || (LeftChannel && RightChannel) || !Data)
        return;
    bool keepLeft = LeftChannel;
    if (bits == 8) {
        // A frame is two bytes, left then right. With Size 5 the pairs at 0 and 2 are mixed and
        // the odd last byte stays as it was.
        for (uint32_t i = 0; i + 1 < Size; i += 2) {
            if (keepLeft)
                Data[i + 1] = Data[i];
            else
                Data[i] = Data[i + 1];
        }
    } else if (bits == 16) {
        // A frame is four bytes. With Size 10 the frames at 0 and 4 are mixed, and at 8 the test
        // 11 < 10 fails, so the last two bytes are left alone.
        for (uint32_t i = 0; i + 3 < Size; i += 4) {
            if (keepLeft)
                std::memcpy(Data + i + 2, Data + i, 2);
            else
                std::memcpy(Data + i, Data + i + 2, 2);
        }
    }
}

void TRAAudio::Play(const uint8_t* Buffer, uint32_t Size)
{
    if (AudioComponent == TAudioComponentType::actWaveOut && FWaveOut)
        FWaveOut->Play(Buffer, int(Size));
}

int TRAAudio::BufferCount() const
{
    return AudioComponent == TAudioComponentType::actWaveOut && FWaveOut ? FWaveOut->BufferCount() : 0;
}

// This and the three calls below do nothing when the component has no such device, so a late
// notification is harmless to the caller.
void TRAAudio::DoWaveInBufferFull(const QByteArray& Block)
{
    if (FWaveIn)
        FWaveIn->DoWaveInBufferFull(Block);
}

void TRAAudio::DoWaveOutOpen()
{
    if (FWaveOut)
        FWaveOut->DoWaveOutOpen();
}

void TRAAudio::DoWaveOutDone()
{
    if (FWaveOut)
        FWaveOut->DoWaveOutDone();
}

void TRAAudio::DoWaveOutClose()
{
    if (FWaveOut)
        FWaveOut->DoWaveOutClose();
}

void ReadStoredDevice(const platform::TMemIniFile& Ini, const QString& Section, TRAAudio& Audio)
{
    Audio.ReadDevice(Ini, Section);
}

void WriteStoredDevice(platform::TMemIniFile& Ini, const QString& Section, const TRAAudio& Audio)
{
    Audio.WriteDevice(Ini, Section);
}
