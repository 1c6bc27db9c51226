#include "tests/support/FakeWaveOut.h"

#include <algorithm>

namespace testsupport {

FakeWaveOut::~FakeWaveOut()
{
    if (Destroyed)
        *Destroyed = true;
}

int FakeWaveOut::Open(uint32_t Id, const platform::TWaveFormat& F, int BufferBytes)
{
    if (active_)
        return platform::WaveResult::Ok;
    DeviceId = Id;
    Format = F;
    if (OpenResult != platform::WaveResult::Ok) {
        ++FailedOpens;
        return OpenResult;
    }
    if (BufferBytes > 0)
        Capacity = BufferBytes;
    active_ = true;
    buffer_.clear();
    ++Opens;
    return platform::WaveResult::Ok;
}

void FakeWaveOut::Close()
{
    if (!active_)
        return;
    active_ = false;
    buffer_.clear();
    ++Closes;
}

int FakeWaveOut::BytesFree() const
{
    if (!active_)
        return 0;
    int free = std::max(0, Capacity - int(buffer_.size()));
    return free - free % Format.BytesPerFrame();
}

int FakeWaveOut::Write(const char* Data, int Size)
{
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
    if (!active_)
        return;
    int n = Bytes < 0 ? int(buffer_.size()) : std::min(Bytes, int(buffer_.size()));
    Played.append(buffer_.left(n));
    buffer_.remove(0, n);
    if (BytesFree() > 0 && OnBytesFree)
        OnBytesFree();
}

void FakeWaveOut::Fail(int Code)
{
    if (!active_)
        return;
    active_ = false;
    buffer_.clear();
    if (OnError)
        OnError(Code);
}

} // namespace testsupport
