// Priority for a thread that moves audio and so must not wait for the CPU
// behind whatever else the machine runs.
#pragma once

#include <QString>
#include <QThread>
#include <functional>
#include <mutex>
#include <optional>
#include <pthread.h>

namespace platform {

// What a sound thread was granted.
enum class TAudioPriority { RealTime, Nice, Normal };

// Real-time priority of our sound threads: below the sound server's own
// (PulseAudio takes 5 for its device threads), so we never hold it up.
constexpr int kAudioRealTimePriority = 4;
// The nice value where real time is refused.
constexpr int kAudioNice = -10;

// The system calls a raise goes through, each for the calling thread; a
// test puts in its own.
struct TPriorityCalls {
    // Round robin at Priority: empty when granted, else why not.
    std::function<QString(int Priority)> RoundRobin;
    // The highest real-time priority the limits allow without privilege
    // (RLIMIT_RTPRIO).
    std::function<int()> RealTimeLimit;
    // Asks RealtimeKit over the system bus for round robin at Priority:
    // empty when granted, else why not; Gone when there is no RealtimeKit
    // to ask (not asked again then).
    std::function<QString(int Priority, bool& Gone)> RealtimeKit;
    // The nice value: empty when granted, else why not.
    std::function<QString(int Nice)> Nice;

    // The system's own.
    static TPriorityCalls System();
};

// Raises sound threads, each as it starts, and says what they got: a line
// when it first differs from what was said before (so once per program
// when every thread is granted the same).
class TAudioPriorityRaiser {
public:
    TAudioPriorityRaiser(TPriorityCalls Calls, std::function<void(const QString& Line)> Say);

    // For the calling thread: real time where the system grants it
    // (directly, else through RealtimeKit), else the better nice value,
    // else as it is.
    TAudioPriority Raise();

private:
    TPriorityCalls FCalls;
    std::function<void(const QString&)> FSay;
    std::mutex FLock;
    std::optional<TAudioPriority> FSaid;
    bool FRealtimeKitGone = false;
};

// The program's raiser, saying its line to the audio log.
TAudioPriority RaiseThreadPriority();

// A recursive lock for what a real-time sound thread shares with ordinary
// ones (the window's): an ordinary holder runs at the waiter's priority
// until it lets go, so the sound thread does not wait behind the rest of
// the machine for it. Meets std::lock_guard and std::unique_lock.
class TPriorityInheritingMutex {
public:
    TPriorityInheritingMutex();
    ~TPriorityInheritingMutex();
    TPriorityInheritingMutex(const TPriorityInheritingMutex&) = delete;
    TPriorityInheritingMutex& operator=(const TPriorityInheritingMutex&) = delete;

    void lock();
    bool try_lock();
    void unlock();

private:
    pthread_mutex_t FMutex;
};

// An event loop on a thread of its own with that priority.
class TRaisedPriorityThread : public QThread {
protected:
    void run() override;
};

} // namespace platform
