// The clients' CAT text on its way to the radio, with the line's pace driven
// by hand: 480 bytes a second (4,800 baud), so a share is 1,440 bytes and
// the burst that goes at once 240.
#include "remote/DMServerRadioQueue.h"
#include "tests/support/ManualTimers.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// "A0:" with nothing after it has nothing for the radio. Were it free, a
// client could pile up any number of them behind a busy line (each costs
// memory, none costs share) and have each one handed to the radio's writer.
TEST(RadioQueue, EmptyCommandsNeitherPileUpNorReachTheRadio)
{
    testsupport::ManualTimers timers;
    QStringList written;
    TRadioQueue queue([&](const QString& text) { written << text; }, [] { return 480; });
    const int client = 0;
    const QString burst(240, u'X');
    ASSERT_TRUE(queue.Add(&client, burst)); // spends the burst: the line is busy now

    for (int i = 0; i < 100000; ++i)
        queue.Add(&client, QString());
    EXPECT_EQ(queue.Waiting(&client), 0);
    // Its share is untouched: a real command still fits whole.
    EXPECT_TRUE(queue.Add(&client, QString(1440, u'Y')));

    timers.Advance(4000);
    EXPECT_EQ(written, (QStringList{burst, QString(1440, u'Y')}));
}

} // namespace
