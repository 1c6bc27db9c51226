#include "platform/core/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

bool RaiseThreadPriority()
{
    // Linux takes a thread id for one thread's nice value.
    return setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), -10) == 0;
}

void TRaisedPriorityThread::run()
{
    RaiseThreadPriority();
    exec();
}

} // namespace platform
