// Clients' CAT text on its way to the radio. A radio reads 480 to 3,840
// bytes a second; what clients send faster waits here rather than in the
// port's write buffer. Each client has its own queue, capped at a few
// seconds of line time (more is dropped), and the queues take turns line by
// line at the line's pace, so one client's backlog never holds up another
// client's command. Main thread only.
//
// Who bounds what on the way to the radio: each client's share is bounded
// here, so clients are treated fairly; the serial port's own cap
// (TSerialComPort::kMaxWriteBacklog) refuses any writer alike, the station
// included, and only bounds memory; text paced here stays far below it.
#pragma once

#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class TTimer;
}

class TRadioQueue {
public:
    static constexpr int kTickMs = 50;
    // What one client may have waiting, in seconds of line time.
    static constexpr int kShareSeconds = 3;
    // What goes at once without waiting, in seconds of line time.
    static constexpr double kBurstSeconds = 0.5;
    // The slowest rate a radio is set to (4,800 baud).
    static constexpr int kMinBytesPerSecond = 480;

    // Write hands one command to the radio's port; BytesPerSecond is the
    // port's line rate, asked as text arrives.
    TRadioQueue(std::function<void(const QString& Text)> Write, std::function<int()> BytesPerSecond);
    ~TRadioQueue();
    TRadioQueue(const TRadioQueue&) = delete;
    TRadioQueue& operator=(const TRadioQueue&) = delete;

    // False (and the text dropped) when the client's share is full. An
    // empty text is taken and dropped: it has nothing for the radio.
    bool Add(const void* Client, const QString& Text);
    // The client is gone: what it left waiting goes too.
    void Remove(const void* Client);
    // Bytes waiting from one client.
    int64_t Waiting(const void* Client) const;
    // The most one client may have waiting at the current line rate.
    int64_t Share() const;

private:
    struct TQueue {
        const void* Client = nullptr;
        std::deque<QString> Lines;
        int64_t Bytes = 0;
    };
    void Pump();
    void Tick();
    double Rate() const;

    std::function<void(const QString&)> FWrite;
    std::function<int()> FBytesPerSecond;
    std::vector<TQueue> FQueues;
    size_t FNext = 0;
    // Bytes that may go now.
    double FBudget = 0;
    bool FStarted = false;
    std::unique_ptr<platform::TTimer> FTimer;
};
