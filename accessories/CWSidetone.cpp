/*
 * Plays Morse characters as sound through one output stream. Text waits in TCWSidetone's FCodeStr;
 * the player's Feed takes one character at a time, renders it into FBlock and writes as much as
 * the output has room for. Feed is driven by Wake, by the output's report of free room and by a
 * poll timer. The player reports key state and output failure to its owner, which refills the text
 * while paddles are held and tries a failed output again by timer.
 */
#include "accessories/CWSidetone.h"

#include "platform/audio/WaveDeviceFactory.h"

#include <algorithm>

namespace {

// The output's own buffer: small, so Stop is heard soon.
constexpr int kDeviceBufferBytes = 3200; // 200 ms
constexpr int kBytesPerSample = 2;
// Each block starts playing as it arrives: it is whole already.
constexpr int kStartBytes = kBytesPerSample;
constexpr int kDitDahCopies = 150;

} // namespace

// --- TSidetoneThread

TSidetoneThread::TSidetoneThread(TCWSidetone& Owner) : FOwner(Owner), FPollTimer(platform::CreateTimer(kIdleWaitMs))
{
    // Works as a one-shot: the timer goes off before Feed, because Feed may start it again through
    // Poll and the reverse order would cancel that.
    FPollTimer->OnTimer = [this] {
        FPollTimer->SetEnabled(false);
        Feed();
    };
    // The owner's values may have been set before this player existed; later changes come in
    // through the same setters.
    SetDotLengths(Owner.Speed());
    SetPitch(Owner.Pitch());
    SetVolume(Owner.Volume());
}

TSidetoneThread::~TSidetoneThread() { Stop(); }

int TSidetoneThread::Start(const QString& Device)
{
    FKeyDown = false;
    FOwner.SetKeyDown(false);
    FWaveOut = platform::CreateStreamOut();
    if (!FWaveOut)
        return platform::WaveResult::NoDevice;
    // Set before Open, so that a report made during opening already finds its handler.
    FWaveOut->OnBytesFree = [this] { Feed(); };
    // The output went away: silent until it is opened again.
    FWaveOut->OnError = [this](int Code) {
        FPollTimer->SetEnabled(false);
        FKeyDown = false;
        FOwner.DeviceFailed(Code);
    };
    const platform::TWaveFormat format{sidetone::kSampleRate, 1, platform::TSampleType::Int16};
    const int result = FWaveOut->Open(Device, format, kDeviceBufferBytes, kStartBytes);
    if (result != platform::WaveResult::Ok)
        FWaveOut.reset();
    return result;
}

void TSidetoneThread::Stop()
{
    FPollTimer->SetEnabled(false);
    if (FWaveOut) {
        // The handlers come off before Close, so closing cannot call back into Feed or the owner.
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
    // A block already rendered keeps its length; the new speed is heard from the next character
    // taken.
    FParams.DotLength = FParams.DitLength = sidetone::DotLength(Speed);
}

void TSidetoneThread::SetPitch(int Pitch) { FParams.Increment = sidetone::PhaseIncrement(Pitch); }

void TSidetoneThread::SetVolume(int Volume)
{
    // FParams points at this member table, so the player must stay at one address; the owner holds
    // it by unique_ptr.
    FSineTable = sidetone::MakeSineTable(Volume);
    FParams.Table = &FSineTable;
}

void TSidetoneThread::Wake() { Feed(); }

bool TSidetoneThread::TakeNextCharacter()
{
    QChar ch;
    if (!FOwner.TakeCharacter(ch))
        return false;
    // Replaces the block, so this may be called only when the former one has been written
    // completely, as Feed makes sure.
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
        // Worked out again in each pass, since TakeNextCharacter changes the size of FBlock and
        // may move its data.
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
        // The next character is taken only when no more than kLeadBytes are queued. Until then it
        // stays in the owner's text, where Stop and Backspace can still remove it.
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
            // A held paddle has its text filled again by the call above, so the sending goes on
            // when the 150 characters are used up.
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
    // The buffer constant above puts 3200 bytes at 200 ms, so 1600 bytes come to 100 ms and ask
    // for 101. The extra millisecond makes up for the rounding down and keeps the interval above
    // 0.
    const int ms = bytes * 1000 / (sidetone::kSampleRate * kBytesPerSample);
    FPollTimer->SetEnabled(false);
    FPollTimer->SetInterval(std::clamp(ms + 1, 1, kIdleWaitMs));
    FPollTimer->SetEnabled(true);
}

// --- TCWSidetone

TCWSidetone::TCWSidetone() : FRetryTimer(platform::CreateTimer(kReopenMs))
{
    FRetryTimer->OnTimer = [this] { RetryTimerTimer(); };
    FStored.OnMapped = [this](const QString& Stored, const QString& Name) {
        if (OnNumberMapped)
            OnNumberMapped(Stored, Name);
    };
}

TCWSidetone::~TCWSidetone()
{
    // Set first, so that listeners get no events while the player is taken down.
    ClosingDown = true;
    SidetoneThread.reset();
}

void TCWSidetone::SetDevice(const QString& Value)
{
    if (Value == FDevice)
        return;
    // A choice made now outweighs a number not mapped yet.
    FStored.Forget();
    FDevice = Value;
}

void TCWSidetone::SetStoredNumber(uint32_t Number)
{
    FStored.Set(Number);
    MapStoredNumber();
}

void TCWSidetone::MapStoredNumber()
{
    if (!FStored.Number())
        return;
    const std::optional<QList<platform::TSoundDevice>> listed = platform::ListSoundDevices(false);
    // Stays without a value when the devices could not be listed, which differs from a list with
    // no devices in it.
    std::optional<QStringList> names;
    if (listed) {
        names.emplace();
        for (const platform::TSoundDevice& d : *listed)
            names->append(d.Name);
    }
    // Assigns FDevice directly, because SetDevice would forget the stored number while it is being
    // mapped.
    FStored.Map(names, [this](const QString& Name) { FDevice = Name; });
}

void TCWSidetone::ReadDevice(const platform::TMemIniFile& Ini, const QString& Section, const QString& NumberKey)
{
    FStored.Read(Ini, Section, NumberKey, [this](const QString& Name) { SetDevice(Name); });
    MapStoredNumber();
}

void TCWSidetone::WriteDevice(platform::TMemIniFile& Ini, const QString& Section, const QString& NumberKey) const
{
    FStored.Write(Ini, Section, NumberKey, FDevice);
}

void TCWSidetone::Open()
{
    // A player whose output failed still exists but has FActive false, so it is replaced here.
    if (SidetoneThread && FActive)
        return;
    SidetoneThread.reset(); // one whose output went away
    // Close leaves this set, and while it is set events and new tries are held back.
    ClosingDown = false;
    FWanted = true;
    StartPlayer();
}

bool TCWSidetone::StartPlayer(bool SayFailure)
{
    MapStoredNumber();
    FLastTry = std::chrono::steady_clock::now();
    auto thread = std::make_unique<TSidetoneThread>(*this);
    const int result = thread->Start(FDevice);
    if (result != platform::WaveResult::Ok) {
        // The default output without a sound server stays silent, as it
        // always has; a chosen one is never replaced by another in silence.
        if (SayFailure && !FDevice.isEmpty())
            SetTrouble(result == platform::WaveResult::NoDevice
                           ? QStringLiteral("CW sidetone: %1 is not there.").arg(FDevice)
                           : QStringLiteral("CW sidetone: %1 does not open (error %2).").arg(FDevice).arg(result));
        KeepTrying();
        return false;
    }
    // The player is handed over only after its output opened; a failed one is destroyed on return.
    SidetoneThread = std::move(thread);
    FRetryTimer->SetEnabled(false);
    SetTrouble(QString());
    SetActive(true);
    return true;
}

bool TCWSidetone::Reopen()
{
    if (!FWanted || ClosingDown)
        return false;
    // Keying can ask for the output in quick succession; a request too soon after the last try is
    // refused without touching the device.
    if (FLastTry && std::chrono::steady_clock::now() - *FLastTry < std::chrono::milliseconds(RetryMilliseconds))
        return false;
    SidetoneThread.reset();
    return StartPlayer();
}

void TCWSidetone::KeepTrying()
{
    // A timer already running is left alone, so repeated failures do not push the next try further
    // away.
    if (!FWanted || ClosingDown || FRetryTimer->Enabled())
        return;
    FRetryTimer->SetEnabled(true);
}

void TCWSidetone::RetryTimerTimer()
{
    // Must be off before StartPlayer, because KeepTrying does nothing while it is enabled; a
    // failed try then starts it again.
    FRetryTimer->SetEnabled(false);
    if (!FWanted || ClosingDown || (SidetoneThread && FActive))
        return;
    SidetoneThread.reset();
    if (!StartPlayer(false))
        return;
    // Paddles held while it was away are heard now.
    if (FPaddleLeft || FPaddleRight) {
        FillPaddleText();
        SidetoneThread->Wake();
    }
}

void TCWSidetone::SetTrouble(const QString& Text)
{
    // Each text is told once. An empty one means the trouble is over and is told as well.
    if (Text == FTrouble)
        return;
    FTrouble = Text;
    if (!ClosingDown && OnDeviceTrouble)
        OnDeviceTrouble(Text);
}

void TCWSidetone::Close()
{
    FWanted = false;
    FRetryTimer->SetEnabled(false);
    FLastTry.reset();
    // Comes before ClosingDown is set, so the listener still hears that the trouble is over.
    SetTrouble(QString());
    if (!SidetoneThread)
        return;
    ClosingDown = true;
    SidetoneThread.reset();
    // The fields are set directly because SetKeyDown(false) could fill the paddle text again.
    FActive = false;
    FKeyDown = false;
    FCodeStr.clear();
    FSendingPaddleDitDahs = false;
}

void TCWSidetone::DeviceFailed(int Code)
{
    // This runs inside the output's own error callback, so the player is only marked as inactive
    // and is destroyed later. The paddle flag is cleared before SetKeyDown(false), which would
    // otherwise refill the text.
    FCodeStr.clear();
    FSendingPaddleDitDahs = false;
    SetKeyDown(false);
    SetActive(false);
    const QString device = FDevice.isEmpty() ? QStringLiteral("the default output") : FDevice;
    SetTrouble(Code == platform::WaveResult::ServerGone
                   ? QStringLiteral("CW sidetone: the sound server ended.")
                   : QStringLiteral("CW sidetone: %1 went away.").arg(device));
    KeepTrying();
}

void TCWSidetone::Send(const QString& Value)
{
    // Text that comes while there is no output is dropped, unless Reopen gets one now.
    if ((!SidetoneThread || !FActive) && !Reopen())
        return;
    FCodeStr += Value;
    SidetoneThread->Wake();
}

void TCWSidetone::Stop()
{
    // Only characters not yet rendered are dropped; the one being played runs to its end.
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
    // Both paddles alternate: 75 pairs make the same 150 characters as one paddle alone.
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
    // Remembered even without an output, so that RetryTimerTimer can take up a paddle still held.
    // Only a press tries to reopen; a release has nothing to play.
    FPaddleLeft = Value;
    if ((!SidetoneThread || !FActive) && !(Value && Reopen()))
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
    if ((!SidetoneThread || !FActive) && !(Value && Reopen()))
        return;
    if (Value)
        FillPaddleText();
    else
        FCodeStr.clear();
    SidetoneThread->Wake();
}

void TCWSidetone::SetPitch(int Value)
{
    // The limited value is stored, so a player created later starts with it too.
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
    // For example 6000 is stored as 5000 and a negative value as 0.
    FVolume = std::clamp(Value, 0, 5000);
    if (SidetoneThread)
        SidetoneThread->SetVolume(FVolume);
}
