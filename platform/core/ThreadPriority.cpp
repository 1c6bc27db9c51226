#include "platform/core/ThreadPriority.h"

#include <algorithm>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

bool RaiseThreadPriority()
{
    sched_param param{};
    param.sched_priority = std::max(1, sched_get_priority_min(SCHED_RR));
    if (pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0)
        return true;
    // Linux takes a thread id for one thread's nice value.
    return setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), -10) == 0;
}

} // namespace platform
