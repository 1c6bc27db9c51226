/*
 * Raises the calling thread's priority for sound work, trying the strongest means first: round
 * robin directly, round robin at the process's own limit, RealtimeKit over the system bus, then a
 * nice value. If all are refused the thread simply goes on at normal priority. The system calls
 * sit behind TPriorityCalls, so the order of attempts in TAudioPriorityRaiser does not depend on
 * them. RaiseThreadPriority shares one raiser across the process, which remembers whether
 * RealtimeKit is gone and what was last reported. A mutex with priority inheritance and a thread
 * that raises itself before its event loop complete the set.
 */
#include "platform/audio/ThreadPriority.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef SCHED_RESET_ON_FORK
#define SCHED_RESET_ON_FORK 0x40000000
#endif

Q_LOGGING_CATEGORY(lcAudioPriority, "mavrotel.audio", QtInfoMsg)

namespace platform {

namespace {

// The kernel's id for this thread, which the scheduler, setpriority and RealtimeKit all take; a
// pthread_t would not do.
pid_t ThreadId() { return pid_t(syscall(SYS_gettid)); }

QString Errno(int Code) { return QString::fromLocal8Bit(std::strerror(Code)); }

// Each call waits this long at most: a stuck bus must not keep a sound
// thread from starting.
constexpr int kBusMilliseconds = 500;

const QString kKit = QStringLiteral("org.freedesktop.RealtimeKit1");
const QString kKitPath = QStringLiteral("/org/freedesktop/RealtimeKit1");

// No RealtimeKit to ask: none on the bus, or one that does not answer.
bool KitGone(const QDBusMessage& Reply)
{
    const QString name = Reply.errorName();
    return name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
           || name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
           || name == QLatin1String("org.freedesktop.DBus.Error.NoReply")
           || name == QLatin1String("org.freedesktop.DBus.Error.Disconnected");
}

// Gives nothing both for a failed call and for a value that is not a number. Reply is handed back
// so that the caller can tell why.
std::optional<qlonglong> KitProperty(QDBusConnection& Bus, const QString& Name, QDBusMessage& Reply)
{
    QDBusMessage get =
        QDBusMessage::createMethodCall(kKit, kKitPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kKit << Name;
    Reply = Bus.call(get, QDBus::Block, kBusMilliseconds);
    if (Reply.type() != QDBusMessage::ReplyMessage || Reply.arguments().isEmpty())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = qvariant_cast<QDBusVariant>(Reply.arguments().first()).variant().toLongLong(&ok);
    return ok ? std::optional<qlonglong>(value) : std::nullopt;
}

// As the sound server's own clients ask it: RealtimeKit grants only a
// process whose real-time threads are bound in CPU time (RLIMIT_RTTIME),
// so that a runaway one is stopped rather than the machine.
QString AskRealtimeKit(int Priority, bool& Gone)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        Gone = true;
        return QStringLiteral("no system bus");
    }
    QDBusMessage reply;
    const std::optional<qlonglong> most = KitProperty(bus, QStringLiteral("MaxRealtimePriority"), reply);
    if (!most) {
        Gone = KitGone(reply);
        return reply.errorMessage().isEmpty() ? QStringLiteral("no answer") : reply.errorMessage();
    }
    const std::optional<qlonglong> rtTime = KitProperty(bus, QStringLiteral("RTTimeUSecMax"), reply);
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) == 0) {
        const rlim_t wanted = rlim_t(rtTime.value_or(200000));
        // The limit is only ever lowered: an unlimited process gets 200000 microseconds if
        // RealtimeKit names no value, while a hard limit of 100000 stays. It covers the whole
        // process, and without privileges a lowered hard limit cannot be raised again. This has to
        // precede the request below, which depends on it.
        if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > wanted) {
            limit.rlim_cur = limit.rlim_max = wanted;
            setrlimit(RLIMIT_RTTIME, &limit);
        }
    }
    QDBusMessage make = QDBusMessage::createMethodCall(kKit, kKitPath, kKit, QStringLiteral("MakeThreadRealtime"));
    // The explicit types give the unsigned 64-bit and 32-bit arguments the method's signature
    // needs. The priority is held to RealtimeKit's maximum: 30 asked with 20 allowed sends 20.
    make << qulonglong(ThreadId()) << uint(std::min<qlonglong>(Priority, std::max<qlonglong>(*most, 1)));
    reply = bus.call(make, QDBus::Block, kBusMilliseconds);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return {};
    Gone = KitGone(reply);
    return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
}

} // namespace

TPriorityCalls TPriorityCalls::System()
{
    TPriorityCalls calls;
    calls.RoundRobin = [](int Priority) {
        sched_param param{};
        param.sched_priority = Priority;
        // Threads this one starts run as ordinary ones.
        if (sched_setscheduler(ThreadId(), SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0)
            return QString();
        return Errno(errno);
    };
    // Zero means no real time at all, also when the limit cannot be read; an unlimited one counts
    // as 99, the highest real-time priority on Linux.
    calls.RealTimeLimit = [] {
        rlimit limit{};
        if (getrlimit(RLIMIT_RTPRIO, &limit) != 0)
            return 0;
        return limit.rlim_cur == RLIM_INFINITY ? 99 : int(std::min<rlim_t>(limit.rlim_cur, 99));
    };
    calls.RealtimeKit = AskRealtimeKit;
    calls.Nice = [](int Nice) {
        // Linux takes a thread id for one thread's nice value.
        if (setpriority(PRIO_PROCESS, id_t(ThreadId()), Nice) == 0)
            return QString();
        return Errno(errno);
    };
    return calls;
}

TAudioPriorityRaiser::TAudioPriorityRaiser(TPriorityCalls Calls, std::function<void(const QString&)> Say)
    : FCalls(std::move(Calls)), FSay(std::move(Say))
{
}

// Acts on the thread that calls it. An empty string from one of the calls means success, any other
// text is the reason for the refusal and ends up in the log line.
TAudioPriority TAudioPriorityRaiser::Raise()
{
    // Held through the bus calls too, so threads starting together take turns, and those behind
    // the first already know if RealtimeKit is gone.
    const std::lock_guard<std::mutex> held(FLock);
    TAudioPriority granted = TAudioPriority::Normal;
    QString line;
    int priority = kAudioRealTimePriority;
    QString refused = FCalls.RoundRobin(priority);
    if (!refused.isEmpty()) {
        // A limit below ours still gives real time, just lower.
        const int limit = FCalls.RealTimeLimit();
        // With a limit of 5 below the wanted priority, a second try asks for 5. If that fails as
        // well, refused keeps the first reason.
        if (limit >= 1 && limit < priority && FCalls.RoundRobin(limit).isEmpty()) {
            priority = limit;
            refused.clear();
        }
    }
    if (refused.isEmpty()) {
        granted = TAudioPriority::RealTime;
        line = QStringLiteral("Sound threads run in real time (round robin, priority %1).").arg(priority);
    } else {
        QString kit = QStringLiteral("not asked again");
        if (!FRealtimeKitGone) {
            bool gone = false;
            kit = FCalls.RealtimeKit(priority, gone);
            // Remembered for the life of the raiser, so later threads do not wait on a bus service
            // that is missing or silent.
            FRealtimeKitGone = gone;
        }
        if (kit.isEmpty()) {
            granted = TAudioPriority::RealTime;
            line = QStringLiteral("Sound threads run in real time (round robin, priority %1, granted by RealtimeKit).")
                       .arg(priority);
        } else {
            const QString why = QStringLiteral("Real-time priority refused (%1; RealtimeKit: %2)").arg(refused, kit);
            const QString nice = FCalls.Nice(kAudioNice);
            if (nice.isEmpty()) {
                granted = TAudioPriority::Nice;
                line = QStringLiteral("%1: sound threads run at nice %2.").arg(why).arg(kAudioNice);
            } else {
                line = QStringLiteral("%1: sound threads run at normal priority (nice %2: %3).")
                           .arg(why)
                           .arg(kAudioNice)
                           .arg(nice);
            }
        }
    }
    // Reports only a change of outcome: ten threads that all get real time give one line, even if
    // their priorities differ.
    if (FSaid != granted) {
        FSaid = granted;
        if (FSay)
            FSay(line);
    }
    return granted;
}

TAudioPriority RaiseThreadPriority()
{
    // Built by the first thread to get here; the language makes others wait until it is ready.
    static TAudioPriorityRaiser raiser(TPriorityCalls::System(),
                                       [](const QString& Line) { qCInfo(lcAudioPriority, "%s", qUtf8Printable(Line)); });
    return raiser.Raise();
}

TPriorityInheritingMutex::TPriorityInheritingMutex()
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    // Recursive, so the owning thread may lock again, with one unlock for each lock. Priority
    // inheritance lifts a low-priority owner while a real-time thread waits for it; otherwise
    // threads of middling priority could keep the owner from running and the sound thread waiting.
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutexattr_setprotocol(&attr, PTHREAD_PRIO_INHERIT);
    pthread_mutex_init(&FMutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

TPriorityInheritingMutex::~TPriorityInheritingMutex() { pthread_mutex_destroy(&FMutex); }

void TPriorityInheritingMutex::lock() { pthread_mutex_lock(&FMutex); }

bool TPriorityInheritingMutex::try_lock() { return pthread_mutex_trylock(&FMutex) == 0; }

void TPriorityInheritingMutex::unlock() { pthread_mutex_unlock(&FMutex); }

void TRaisedPriorityThread::run()
{
    // Has to be called here, in the new thread, since it raises its caller. The result is not
    // needed: the event loop runs at whatever priority was granted.
    RaiseThreadPriority();
    exec();
}

} // namespace platform
