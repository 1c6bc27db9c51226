// What a sound thread asks of the system, in which order, and the line that
// says what it got.
#include "platform/audio/ThreadPriority.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

using platform::TAudioPriority;
using platform::TAudioPriorityRaiser;
using platform::TPriorityCalls;

// A system that grants what it is told to and notes what was asked.
struct FakeSystem {
    QString roundRobin;      // the answer at priority 4
    int limit = 0;           // RLIMIT_RTPRIO
    QString roundRobinLimit; // the answer at the limit
    QString kit;             // RealtimeKit's answer
    bool kitGone = false;
    QString nice;
    QStringList asked;

    TPriorityCalls Calls()
    {
        TPriorityCalls c;
        c.RoundRobin = [this](int p) {
            asked << QStringLiteral("rr %1").arg(p);
            return p == 4 ? roundRobin : roundRobinLimit;
        };
        c.RealTimeLimit = [this] { return limit; };
        c.RealtimeKit = [this](int p, bool& gone) {
            asked << QStringLiteral("kit %1").arg(p);
            gone = kitGone;
            return kit;
        };
        c.Nice = [this](int n) {
            asked << QStringLiteral("nice %1").arg(n);
            return nice;
        };
        return c;
    }
};

const QString denied = QStringLiteral("Operation not permitted");

// Round robin at 4, the limit, RealtimeKit's answer and whether it is
// there at all, the nice value's answer; round robin at the limit is
// granted.
FakeSystem System(const QString& RoundRobin, int Limit, const QString& Kit, bool KitGone, const QString& Nice)
{
    FakeSystem s;
    s.roundRobin = RoundRobin;
    s.limit = Limit;
    s.kit = Kit;
    s.kitGone = KitGone;
    s.nice = Nice;
    return s;
}

struct Case {
    const char* what;
    FakeSystem system;
    TAudioPriority granted;
    QStringList asked;
    QString line;
};

TEST(AudioPriority, AsksForRealTimeFirstAndSaysWhatItGot)
{
    const QList<Case> cases = {
        {"root or a real-time limit of 4 and more", System({}, 0, {}, false, {}), TAudioPriority::RealTime, {"rr 4"},
         "Sound threads run in real time (round robin, priority 4)."},
        {"a real-time limit of 2", System(denied, 2, {}, false, {}), TAudioPriority::RealTime, {"rr 4", "rr 2"},
         "Sound threads run in real time (round robin, priority 2)."},
        {"a limit of 0, RealtimeKit grants it", System(denied, 0, {}, false, {}), TAudioPriority::RealTime, {"rr 4", "kit 4"},
         "Sound threads run in real time (round robin, priority 4, granted by RealtimeKit)."},
        {"a limit of 0, no RealtimeKit, nice allowed", System(denied, 0, "no system bus", true, {}),
         TAudioPriority::Nice, {"rr 4", "kit 4", "nice -10"},
         "Real-time priority refused (Operation not permitted; RealtimeKit: no system bus): "
         "sound threads run at nice -10."},
        {"RealtimeKit refuses, nice refused",
         System(denied, 0, "Operation not permitted", false, "Permission denied"),
         TAudioPriority::Normal, {"rr 4", "kit 4", "nice -10"},
         "Real-time priority refused (Operation not permitted; RealtimeKit: Operation not permitted): "
         "sound threads run at normal priority (nice -10: Permission denied)."},
    };
    for (Case c : cases) {
        QStringList said;
        TAudioPriorityRaiser raiser(c.system.Calls(), [&](const QString& l) { said << l; });
        EXPECT_EQ(raiser.Raise(), c.granted) << c.what;
        EXPECT_EQ(c.system.asked, c.asked) << c.what;
        EXPECT_EQ(said, QStringList{c.line}) << c.what;
    }
}

// Every sound thread asks as it starts; the log says it once, and again
// only when a thread got something else.
TEST(AudioPriority, SaysItOnceAndAsksAMissingRealtimeKitOnce)
{
    FakeSystem system = System(denied, 0, "no system bus", true, {});
    QStringList said;
    TAudioPriorityRaiser raiser(system.Calls(), [&](const QString& l) { said << l; });
    EXPECT_EQ(raiser.Raise(), TAudioPriority::Nice);
    EXPECT_EQ(raiser.Raise(), TAudioPriority::Nice);
    EXPECT_EQ(said.size(), 1) << said.join('\n').toStdString();
    EXPECT_EQ(system.asked.count("kit 4"), 1) << system.asked.join(", ").toStdString();

    system.nice = "Permission denied";
    EXPECT_EQ(raiser.Raise(), TAudioPriority::Normal);
    ASSERT_EQ(said.size(), 2);
    EXPECT_EQ(said[1], "Real-time priority refused (Operation not permitted; RealtimeKit: not asked again): "
                       "sound threads run at normal priority (nice -10: Permission denied).");
}

// The system's own calls: a thread runs as the raise says it does.
TEST(AudioPriority, AThreadRunsAsTheSystemGrantedIt)
{
    TAudioPriority granted = TAudioPriority::Normal;
    int policy = -1, nice = 0;
    sched_param param{};
    std::thread([&] {
        QStringList said;
        TAudioPriorityRaiser raiser(TPriorityCalls::System(), [&](const QString& l) { said << l; });
        granted = raiser.Raise();
        policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
        sched_getparam(0, &param);
        errno = 0;
        nice = getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
    }).join();
    switch (granted) {
    case TAudioPriority::RealTime:
        EXPECT_EQ(policy, SCHED_RR);
        EXPECT_GE(param.sched_priority, 1);
        EXPECT_LE(param.sched_priority, 4);
        break;
    case TAudioPriority::Nice:
        EXPECT_EQ(policy, SCHED_OTHER);
        EXPECT_EQ(nice, -10);
        break;
    case TAudioPriority::Normal: EXPECT_EQ(policy, SCHED_OTHER); break;
    }
    // This process's other threads are left as they were.
    EXPECT_EQ(sched_getscheduler(0) & ~SCHED_RESET_ON_FORK, SCHED_OTHER);
}

} // namespace
