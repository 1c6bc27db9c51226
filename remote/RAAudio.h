// One sound component as the audio server and client hold it: a capture or
// a playback device with the codec that describes its format.
#pragma once

#include "remote/RACodec.h"
#include "remote/RAWave.h"
#include "platform/core/StoredDevice.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class TCallbackForm;
namespace platform {
class TMemIniFile;
}

class TRAAudio {
public:
    TRAAudio();
    ~TRAAudio();
    TRAAudio(const TRAAudio&) = delete;
    TRAAudio& operator=(const TRAAudio&) = delete;

    TAudioComponentType AudioComponent = TAudioComponentType::actNone;
    // Makes the device component AudioComponent names; once, after setting it.
    void Prepare();
    // A capture made ready on a thread of its own (raised priority): its
    // device, its blocks and its reopening run there, and OnAudioData is
    // called there, so a busy main thread does not hold the audio up. The
    // calls below still come from the main thread and wait for it;
    // OnActive, OnException and OnDeviceLost still reach the main thread,
    // in order. Instead of Prepare, before the first Open.
    void PrepareOnOwnThread();
    bool OnOwnThread() const { return bool(FThread); }

    TRACodec& Codec() { return FCodec; }
    const TRACodec& Codec() const { return FCodec; }

    bool Active() const { return FActive; }
    // Its device stopped while running and is being opened again.
    bool Lost() const;
    // Opens or closes, then reports the resulting state through OnActive.
    void SetActive(bool Value);
    bool Enabled = true;
    // A device that does not open is tried again every ReopenMilliseconds,
    // as one lost while running (Lost, OnDeviceLost), until it opens or is
    // closed.
    bool RetryFailedOpen = false;
    uint16_t LimitOverrun() const { return FLimitOverrun; }
    void SetLimitOverrun(uint16_t Value);
    TCallbackForm* WindowHandle = nullptr;
    // The codec's device, by its sound server's name. A running capture or
    // playback moves to it at once; one that is closed opens there next time.
    void SetDevice(const QString& Value);
    // A device number of a settings file of an older version: the device's
    // place in the sound server's list of that time (past it, the default).
    // Mapped once to the name at that place, now or, without a sound
    // server now, at the next Open; until then it is what is stored.
    void SetStoredNumber(uint32_t Number);
    std::optional<uint32_t> StoredNumber() const { return FStored.Number(); }
    // The device of a settings section (see ReadStoredDevice).
    void ReadDevice(const platform::TMemIniFile& Ini, const QString& Section);
    void WriteDevice(platform::TMemIniFile& Ini, const QString& Section) const;
    // A stored number was taken as a device: as the file held it, and the
    // name now in effect (empty: the default).
    std::function<void(const QString& Stored, const QString& Name)> OnNumberMapped;
    // Why the last Open of the capture or playback failed, a device result
    // code; WaveResult::Ok after one that worked.
    int OpenResult() const;

    void Open();
    void Close();
    // Copies one channel of a PCM stereo block over the other when exactly
    // one is chosen (Left, or else Right); never reads past Size.
    void ChannelMixer(uint8_t* Data, uint32_t Size, bool LeftChannel, bool RightChannel) const;
    // The same for a block of Channels and Bits (GSM: 1 channel), for a
    // caller that took the codec's values beforehand.
    static void ChannelMixer(uint8_t* Data, uint32_t Size, int Channels, int Bits, bool LeftChannel,
                             bool RightChannel);
    void Play(const uint8_t* Buffer, uint32_t Size);
    // Queued playback blocks; 0 for capture.
    int BufferCount() const;

    TRAWaveIn* WaveIn() const { return FWaveIn.get(); }
    TRAWaveOut* WaveOut() const { return FWaveOut.get(); }

    // Notification entry points, forwarded to the device component.
    void DoWaveInOpen() {}
    void DoWaveInBufferFull(const QByteArray& Block);
    void DoWaveInClose() {}
    void DoWaveOutOpen();
    void DoWaveOutDone();
    void DoWaveOutClose();

    TActiveEvent OnActive;
    TAudioDataEvent OnAudioData;
    TExceptionEvent OnException;
    TDeviceLostEvent OnDeviceLost;

private:
    // Runs Work where the capture lives and waits for it.
    void OnCaptureThread(const std::function<void()>& Work);
    // A report of the capture for the main thread.
    void ToMain(std::function<void()> Report);
    void WireWaveIn();

    TRACodec FCodec;
    std::unique_ptr<QThread> FThread;
    std::unique_ptr<QObject> FHome; // on FThread
    QObject FMain;
    // Reports made while the main thread waits in OnCaptureThread, handed
    // over when it returns (it cannot take queued ones then).
    std::mutex FDeferredLock;
    bool FMainWaits = false;
    std::vector<std::function<void()>> FDeferred;
    bool FInLost = false; // the main thread's view of a threaded capture
    std::unique_ptr<TRAWaveIn> FWaveIn;
    std::unique_ptr<TRAWaveOut> FWaveOut;
    bool FActive = false;
    uint16_t FLimitOverrun = 0;
    platform::TStoredDeviceNumber FStored;
    void MapStoredNumber();
};

// The device a settings section stores for Audio: "Device", the sound
// server's name. A file of an older version holds "DeviceId", a number;
// it is mapped once (OnNumberMapped), and the name is written in its place.
void ReadStoredDevice(const platform::TMemIniFile& Ini, const QString& Section, TRAAudio& Audio);
void WriteStoredDevice(platform::TMemIniFile& Ini, const QString& Section, const TRAAudio& Audio);
