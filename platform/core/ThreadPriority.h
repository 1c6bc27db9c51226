// Priority for a thread that feeds a sound device and so must not wait for
// the CPU behind whatever else the machine runs.
#pragma once

namespace platform {

// Raises the calling thread: real-time (round robin, the lowest real-time
// priority, below a sound server's own) where the system allows it, else
// a better nice value; when both are refused it stays as it is. True when
// either was granted.
bool RaiseThreadPriority();

} // namespace platform
