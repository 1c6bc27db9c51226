/*
 * Passes fed data and failures to the owner's callbacks while active_ is set, which Open does on
 * success and Close and Fail undo.
 */
#include "tests/support/FakeWaveIn.h"

namespace testsupport {

FakeWaveIn::~FakeWaveIn()
{
    if (Destroyed)
        *Destroyed = true;
}

int FakeWaveIn::Open(const QString& Name, const platform::TWaveFormat& F)
{
    if (active_)
        return platform::WaveResult::Ok;
    Device = Name;
    Format = F;
    if (OpenResult != platform::WaveResult::Ok)
        return OpenResult;
    active_ = true;
    ++Opens;
    return platform::WaveResult::Ok;
}

void FakeWaveIn::Close()
{
    if (!active_)
        return;
    active_ = false;
    ++Closes;
}

void FakeWaveIn::Feed(const QByteArray& Data)
{
    if (active_ && OnData)
        OnData(Data);
}

void FakeWaveIn::Fail(int Code)
{
    if (!active_)
        return;
    // Cleared before OnError runs, so a handler can call Open again at once.
    active_ = false;
    if (OnError)
        OnError(Code);
}

} // namespace testsupport
