// Repeated server events reach the log at most once a second per kind,
// with a count; a kind that went quiet is reported at once again.
#include "remote/DMServerGuard.h"
#include "tests/support/ManualTimers.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

TEST(EventTally, AFloodBecomesOneLineASecondWithItsCount)
{
    testsupport::ManualTimers timers;
    QStringList lines;
    TEventTally tally([&](const QString& e, const QString& u, const QString& m) { lines << e + u'/' + u + u'/' + m; });
    struct Step {
        int advanceMs;
        int connects;
        int refusals;
        QStringList expected; // lines added by this step
    };
    const Step steps[] = {
        {0, 3, 0, {"Connect Request//"}},
        {400, 2, 1, {"Refused//bad login"}},
        {600, 0, 0, {"Connect Request//(4 more)"}},
        {200, 1, 0, {}},
        {800, 0, 0, {"Connect Request//(1 more)"}},
        {1000, 0, 0, {}}, // both kinds quiet for a second
        {0, 1, 1, {"Connect Request//", "Refused//bad login"}},
    };
    for (const Step& s : steps) {
        const qsizetype before = lines.size();
        timers.Advance(s.advanceMs);
        for (int i = 0; i < s.connects; ++i)
            tally.Count(QStringLiteral("Connect Request"), QString());
        for (int i = 0; i < s.refusals; ++i)
            tally.Count(QStringLiteral("Refused"), QStringLiteral("bad login"));
        EXPECT_EQ(lines.mid(before), s.expected) << "at " << timers.Now() << " ms";
    }
    tally.Count(QStringLiteral("Refused"), QStringLiteral("bad login"));
    tally.Flush();
    EXPECT_EQ(lines.last(), "Refused//bad login (1 more)");
}

} // namespace
