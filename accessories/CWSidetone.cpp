#include "accessories/CWSidetone.h"

#include "platform/audio/WaveDeviceFactory.h"

#include <algorithm>

namespace {

// The output's own buffer: small, so Stop is heard soon.
constexpr int kDeviceBufferBytes = 3200; // 200 ms
constexpr int kBytesPerSample = 2;
constexpr int kDitDahCopies = 150;

} // namespace

// --- TSidetoneThread

TSidetoneThread::TSidetoneThread(TCWSidetone& Owner) : FOwner(Owner), FPollTimer(platform::CreateTimer(kIdleWaitMs))
{
    FPollTimer->OnTimer = [this] {
        FPollTimer->SetEnabled(false);
        Feed();
    };
    SetDotLengths(Owner.Speed());
    SetPitch(Owner.Pitch());
    SetVolume(Owner.Volume());
}

TSidetoneThread::~TSidetoneThread() { Stop(); }

bool TSidetoneThread::Start(uint32_t DeviceID)
{
    FKeyDown = false;
    FOwner.SetKeyDown(false);
    FWaveOut = platform::CreateWaveOut();
    if (!FWaveOut)
        return false;
    FWaveOut->OnBytesFree = [this] { Feed(); };
    // The output went away: silent from now on; the device is let go at Close.
    FWaveOut->OnError = [this](int) {
        FPollTimer->SetEnabled(false);
        FKeyDown = false;
        FOwner.DeviceFailed();
    };
    const platform::TWaveFormat format{sidetone::kSampleRate, 1, platform::TSampleType::Int16};
    // The number is the sink's place in the sound server's list now.
    const QString device = platform::WaveOutDevices().value(qsizetype(DeviceID)).Name;
    if (FWaveOut->Open(device, format, kDeviceBufferBytes) != platform::WaveResult::Ok) {
        FWaveOut.reset();
        return false;
    }
    return true;
}

void TSidetoneThread::Stop()
{
    FPollTimer->SetEnabled(false);
    if (FWaveOut) {
        FWaveOut->OnBytesFree = nullptr;
        FWaveOut->OnError = nullptr;
        FWaveOut->Close();
        FWaveOut.reset();
    }
    FBlock.clear();
    FWritten = 0;
    FKeyDown = false;
}

void TSidetoneThread::SetDotLengths(int Speed)
{
    FParams.DotLength = FParams.DitLength = sidetone::DotLength(Speed);
}

void TSidetoneThread::SetPitch(int Pitch) { FParams.Increment = sidetone::PhaseIncrement(Pitch); }

void TSidetoneThread::SetVolume(int Volume)
{
    FSineTable = sidetone::MakeSineTable(Volume);
    FParams.Table = &FSineTable;
}

void TSidetoneThread::Wake() { Feed(); }

bool TSidetoneThread::TakeNextCharacter()
{
    QChar ch;
    if (!FOwner.TakeCharacter(ch))
        return false;
    FBlock.clear();
    if (!FKeyDown) // the output starts from idle: its first milliseconds are lost
        FBlock.assign(kLeadInSamples, 0);
    FBlock.reserve(FBlock.size() + size_t(sidetone::CharacterLength(ch, FParams)));
    sidetone::AppendCharacter(FBlock, ch, FParams);
    FWritten = 0;
    FKeyDown = true;
    FOwner.SetKeyDown(true);
    return true;
}

void TSidetoneThread::Feed()
{
    for (;;) {
        if (!FWaveOut || !FWaveOut->Active())
            return;
        const int total = int(FBlock.size()) * kBytesPerSample;
        const char* data = reinterpret_cast<const char*>(FBlock.data());
        while (FWritten < total) {
            const int room = FWaveOut->BytesFree();
            if (room <= 0)
                break;
            const int n = FWaveOut->Write(data + FWritten, std::min(room, total - FWritten));
            if (n <= 0)
                break;
            FWritten += n;
        }
        if (FWritten < total)
            return Poll(0); // more when room comes free
        const int queued = FWaveOut->BytesQueued();
        if (!FBlock.empty() && queued > kLeadBytes)
            return Poll(kLeadBytes); // the block is still playing
        if (TakeNextCharacter())
            continue;
        if (queued > 0)
            return Poll(0); // the key goes up when the last block has played
        FBlock.clear();
        FWritten = 0;
        if (FKeyDown) {
            FKeyDown = false;
            FOwner.SetKeyDown(false); // may refill the paddle text
            if (TakeNextCharacter())
                continue;
        }
        return;
    }
}

void TSidetoneThread::Poll(int DownToBytes)
{
    // The output announces free room; this covers an output that says
    // nothing as its queue empties.
    const int bytes = std::max(0, FWaveOut->BytesQueued() - DownToBytes);
    const int ms = bytes * 1000 / (sidetone::kSampleRate * kBytesPerSample);
    FPollTimer->SetEnabled(false);
    FPollTimer->SetInterval(std::clamp(ms + 1, 1, kIdleWaitMs));
    FPollTimer->SetEnabled(true);
}

// --- TCWSidetone

TCWSidetone::TCWSidetone() = default;

TCWSidetone::~TCWSidetone()
{
    ClosingDown = true;
    SidetoneThread.reset();
}

QStringList TCWSidetone::GetDevices() { return platform::WaveOutDeviceNames(); }

void TCWSidetone::Open()
{
    if (SidetoneThread)
        return;
    ClosingDown = false;
    auto thread = std::make_unique<TSidetoneThread>(*this);
    if (!thread->Start(FDeviceID))
        return; // no sound output: stay inactive, silently
    SidetoneThread = std::move(thread);
    SetActive(true);
}

void TCWSidetone::Close()
{
    if (!SidetoneThread)
        return;
    ClosingDown = true;
    SidetoneThread.reset();
    FActive = false;
    FKeyDown = false;
    FCodeStr.clear();
    FSendingPaddleDitDahs = false;
}

void TCWSidetone::DeviceFailed()
{
    FCodeStr.clear();
    FSendingPaddleDitDahs = false;
    SetKeyDown(false);
    SetActive(false);
}

void TCWSidetone::Send(const QString& Value)
{
    if (!SidetoneThread || !FActive)
        return;
    FCodeStr += Value;
    SidetoneThread->Wake();
}

void TCWSidetone::Stop()
{
    FCodeStr.clear();
    FSendingPaddleDitDahs = false;
}

void TCWSidetone::Backspace()
{
    if (SidetoneThread && !FCodeStr.isEmpty())
        FCodeStr.chop(1);
}

bool TCWSidetone::TakeCharacter(QChar& Ch)
{
    if (FCodeStr.isEmpty())
        return false;
    Ch = FCodeStr.front();
    FCodeStr.remove(0, 1);
    return true;
}

void TCWSidetone::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    FActive = Value;
    if (!ClosingDown && OnActive)
        OnActive(Value);
}

void TCWSidetone::SetKeyDown(bool Value)
{
    if (Value == FKeyDown)
        return;
    FKeyDown = Value;
    if (!ClosingDown && OnKeyDown)
        OnKeyDown(Value);
    if (!Value && FSendingPaddleDitDahs)
        FillPaddleText();
}

void TCWSidetone::FillPaddleText()
{
    const bool dits = FSwapPaddles ? FPaddleRight : FPaddleLeft;
    const bool dahs = FSwapPaddles ? FPaddleLeft : FPaddleRight;
    if (dits && dahs)
        FCodeStr = QString(QStringLiteral("{}")).repeated(kDitDahCopies / 2);
    else if (dits)
        FCodeStr = QString(kDitDahCopies, QChar(sidetone::kPaddleDit));
    else if (dahs)
        FCodeStr = QString(kDitDahCopies, QChar(sidetone::kPaddleDah));
    else
        return;
    FSendingPaddleDitDahs = true;
}

void TCWSidetone::SetPaddleLeft(bool Value)
{
    FPaddleLeft = Value;
    if (!SidetoneThread)
        return;
    if (Value)
        FillPaddleText();
    else
        FCodeStr.clear();
    SidetoneThread->Wake();
}

void TCWSidetone::SetPaddleRight(bool Value)
{
    FPaddleRight = Value;
    if (!SidetoneThread)
        return;
    if (Value)
        FillPaddleText();
    else
        FCodeStr.clear();
    SidetoneThread->Wake();
}

void TCWSidetone::SetPitch(int Value)
{
    FPitch = std::clamp(Value, sidetone::kMinPitch, sidetone::kMaxPitch);
    if (SidetoneThread)
        SidetoneThread->SetPitch(FPitch);
}

void TCWSidetone::SetSpeed(int Value)
{
    // The radio's key speed is 0 until reported.
    FSpeed = std::clamp(Value, sidetone::kMinSpeed, sidetone::kMaxSpeed);
    if (SidetoneThread)
        SidetoneThread->SetDotLengths(FSpeed);
}

void TCWSidetone::SetVolume(int Value)
{
    FVolume = std::clamp(Value, 0, 5000);
    if (SidetoneThread)
        SidetoneThread->SetVolume(FVolume);
}
