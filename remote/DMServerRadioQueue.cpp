/*
 * Paces text from several clients onto one line with a byte budget that a timer refills. Add files
 * a line under its client and calls Pump, which writes what the budget allows; Tick tops up the
 * budget and pumps again. The timer runs only while text waits or the budget is below its cap.
 */
#include "remote/DMServerRadioQueue.h"

#include "platform/core/Timer.h"

#include <algorithm>

TRadioQueue::TRadioQueue(std::function<void(const QString& Text)> Write, std::function<int()> BytesPerSecond)
    : FWrite(std::move(Write)), FBytesPerSecond(std::move(BytesPerSecond)),
      FTimer(platform::CreateTimer(kTickMs, false))
{
    FTimer->OnTimer = [this] { Tick(); };
}

TRadioQueue::~TRadioQueue() = default;

double TRadioQueue::Rate() const
{
    const int rate = FBytesPerSecond ? FBytesPerSecond() : 0;
    return double(std::max(rate, kMinBytesPerSecond));
}

int64_t TRadioQueue::Share() const { return int64_t(Rate() * kShareSeconds); }

bool TRadioQueue::Add(const void* Client, const QString& Text)
{
    // Nothing for the radio; queued, it would cost memory and no share.
    if (Text.isEmpty())
        return true;
    // The first budget is set here rather than in the constructor, so building the queue does not
    // ask for the line rate.
    if (!FStarted) {
        FStarted = true;
        FBudget = Rate() * kBurstSeconds;
    }
    auto it = std::find_if(FQueues.begin(), FQueues.end(), [Client](const TQueue& q) { return q.Client == Client; });
    if (it == FQueues.end()) {
        FQueues.push_back({Client, {}, 0});
        it = FQueues.end() - 1;
    }
    if (it->Bytes + Text.size() > Share())
        return false;
    it->Lines.push_back(Text);
    it->Bytes += Text.size();
    Pump();
    return true;
}

void TRadioQueue::Remove(const void* Client)
{
    const auto it = std::find_if(FQueues.begin(), FQueues.end(), [Client](const TQueue& q) { return q.Client == Client; });
    if (it == FQueues.end())
        return;
    // Erasing an earlier queue shifts the later ones down: with FNext at 2, removing queue 0 makes
    // it 1, and the same client stays next.
    const size_t at = size_t(it - FQueues.begin());
    FQueues.erase(it);
    if (FNext > at)
        --FNext;
}

int64_t TRadioQueue::Waiting(const void* Client) const
{
    const auto it = std::find_if(FQueues.begin(), FQueues.end(), [Client](const TQueue& q) { return q.Client == Client; });
    return it == FQueues.end() ? 0 : it->Bytes;
}

void TRadioQueue::Pump()
{
    // One line per client in turn while the line has room; a long line may
    // overdraw, the next ones wait until the line has caught up.
    size_t idle = 0;
    // At 480 bytes a second, a budget of 1 still lets a 38-byte line go and drops to -37; two
    // ticks of 24 bytes bring it to 11. A full round of empty queues also ends the loop.
    while (FBudget > 0 && !FQueues.empty() && idle < FQueues.size()) {
        if (FNext >= FQueues.size())
            FNext = 0;
        TQueue& q = FQueues[FNext++];
        if (q.Lines.empty()) {
            ++idle;
            continue;
        }
        idle = 0;
        // The line is taken off and paid for before FWrite runs, and q is not used after it.
        const QString line = std::move(q.Lines.front());
        q.Lines.pop_front();
        q.Bytes -= line.size();
        FBudget -= double(line.size());
        if (FWrite)
            FWrite(line);
    }
    const bool waiting = std::any_of(FQueues.begin(), FQueues.end(), [](const TQueue& q) { return q.Bytes > 0; });
    FTimer->SetEnabled(waiting || FBudget < Rate() * kBurstSeconds);
}

void TRadioQueue::Tick()
{
    FBudget = std::min(FBudget + Rate() * kTickMs / 1000.0, Rate() * kBurstSeconds);
    Pump();
}
