// Priority for a thread that feeds a sound device and so must not wait for
// the CPU behind whatever else the machine runs.
#pragma once

#include <QThread>

namespace platform {

// Gives the calling thread a better nice value (-10) where the system
// allows it; when refused it stays as it is. True when granted. Not
// real-time: round robin here lost more audio on a loaded machine than the
// nice value did, the sound server's own threads competing with ours.
bool RaiseThreadPriority();

// An event loop on a thread of its own with that priority.
class TRaisedPriorityThread : public QThread {
protected:
    void run() override;
};

} // namespace platform
