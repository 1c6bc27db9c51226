/*
 * Takes bytes from Write into buffer_ and moves them on to Played, either at once through Drain or
 * at the pace of a device through Run. Fields shared with a writing thread are guarded by lock_,
 * which is released before OnBytesFree and OnError are called. Open resets the buffer and the
 * dry-run counts, while Written and Played keep growing across opens.
 */
#include "tests/support/FakeWaveOut.h"

#include <algorithm>

namespace testsupport {

FakeWaveOut::~FakeWaveOut()
{
    if (Destroyed)
        *Destroyed = true;
}

bool FakeWaveOut::Active() const
{
    std::lock_guard lock(lock_);
    return active_;
}

int FakeWaveOut::BytesQueued() const
{
    std::lock_guard lock(lock_);
    return int(buffer_.size());
}

QByteArray FakeWaveOut::WrittenSoFar() const
{
    std::lock_guard lock(lock_);
    return Written;
}

int FakeWaveOut::Open(const QString& Name, const platform::TWaveFormat& F, int BufferBytes, int StartBytes)
{
    std::lock_guard lock(lock_);
    if (active_)
        return platform::WaveResult::Ok;
    Device = Name;
    Format = F;
    if (OpenResult != platform::WaveResult::Ok) {
        ++FailedOpens;
        return OpenResult;
    }
    if (BufferBytes > 0)
        Capacity = BufferBytes;
    start_ = StartBytes;
    active_ = true;
    buffer_.clear();
    playing_ = started_ = false;
    dryCount_ = dryBytes_ = 0;
    ++Opens;
    return platform::WaveResult::Ok;
}

void FakeWaveOut::Close()
{
    std::lock_guard lock(lock_);
    if (!active_)
        return;
    active_ = false;
    buffer_.clear();
    ++Closes;
}

int FakeWaveOut::BytesFree() const
{
    std::lock_guard lock(lock_);
    if (!active_)
        return 0;
    int free = std::max(0, Capacity - int(buffer_.size()));
    return free - free % Format.BytesPerFrame();
}

int FakeWaveOut::Write(const char* Data, int Size)
{
    std::lock_guard lock(lock_);
    // BytesFree locks again on the same thread, which is why lock_ is recursive. It gives 0 while
    // closed, so Write then takes nothing.
    int n = std::min(Size, BytesFree());
    n -= n % Format.BytesPerFrame();
    if (n <= 0)
        return 0;
    buffer_.append(Data, n);
    Written.append(Data, n);
    return n;
}

void FakeWaveOut::Drain(int Bytes)
{
    {
        std::lock_guard lock(lock_);
        if (!active_)
            return;
        int n = Bytes < 0 ? int(buffer_.size()) : std::min(Bytes, int(buffer_.size()));
        Played.append(buffer_.left(n));
        buffer_.remove(0, n);
    }
    if (BytesFree() > 0 && OnBytesFree)
        OnBytesFree();
}

int FakeWaveOut::StartLevel() const
{
    const int frame = Format.BytesPerFrame();
    if (start_ > 0)
        return std::min(start_, Capacity);
    // At 16000 bytes per second, 2-byte frames and a Capacity of 4096, the request is 320 bytes
    // and the level 4096 - 320 + 2 = 3778, the first fill that leaves less than one request free.
    int request = std::min(Format.BytesPerSecond() / 50, Capacity / 4);
    request -= request % frame;
    return Capacity - request + frame;
}

bool FakeWaveOut::Run(int Bytes)
{
    std::unique_lock lock(lock_);
    if (!active_)
        return false;
    if (!playing_ && int(buffer_.size()) >= StartLevel())
        playing_ = started_ = true;
    if (playing_) {
        const int n = std::min(Bytes, int(buffer_.size()));
        Played.append(buffer_.left(n));
        buffer_.remove(0, n);
        // Asked for 100 bytes with 60 queued, it plays 60, counts one dry run and adds 40 dry
        // bytes.
        if (n < Bytes) {
            playing_ = false;
            ++dryCount_;
            dryBytes_ += Bytes - n;
        }
    } else if (started_) {
        // Silence after a dry run adds to its length but not to the count; before the first start
        // nothing is counted.
        dryBytes_ += Bytes;
    }
    const bool played = playing_;
    lock.unlock();
    if (BytesFree() > 0 && OnBytesFree)
        OnBytesFree();
    return played;
}

platform::TDryRuns FakeWaveOut::DryRuns() const
{
    std::lock_guard lock(lock_);
    // Keeps the division valid when the byte rate is 0. At 16000 bytes per second, 800 dry bytes
    // make 50 ms.
    const int rate = std::max(1, Format.BytesPerSecond());
    return {dryCount_, dryBytes_ * 1000 / rate};
}

void FakeWaveOut::Fail(int Code)
{
    {
        std::lock_guard lock(lock_);
        if (!active_)
            return;
        active_ = false;
        buffer_.clear();
    }
    if (OnError)
        OnError(Code);
}

} // namespace testsupport
