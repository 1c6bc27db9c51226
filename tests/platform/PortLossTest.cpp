/*
 * Checks how the loss of a serial port is tracked and put into words. The first test takes one
 * tracker through a loss with failed retries, a return, opens that fail from the start, and a
 * close, reading its state after each step. The steps share the tracker and the retry count, so
 * each one expects what the step before left behind. The second test compares the messages for
 * three devices with exact texts, ordered from the fullest form to the shortest.
 */
#include "platform/serial/PortLoss.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

using platform::TPortLoss;
using platform::TPortWords;

// A port lost, tried in vain, and back; then one that never opened and is
// closed: the loss keeps its first words through every failed try, its
// return is told once, and closing ends only what was said.
TEST(PortLossTest, TheFirstReasonHoldsUntilTheLossEnds)
{
    testsupport::ManualTimers timers;
    TPortLoss loss;
    int retries = 0;
    // Stands for a device that is still away: each retry fails again, from inside the callback,
    // and with other words than the loss had.
    loss.OnRetry = [&] {
        ++retries;
        loss.OpenFailed(QStringLiteral("Cannot open /dev/ttyUSB1: No such file or directory"), true);
    };

    loss.Lose(QStringLiteral("the device went away"));
    EXPECT_TRUE(loss.Lost());
    EXPECT_TRUE(loss.Retrying());
    // Three periods must give three retries, so a failed try has to leave the next one due.
    timers.Advance(3 * TPortLoss::kRetryMs);
    EXPECT_EQ(retries, 3);
    EXPECT_EQ(loss.Reason(), "the device went away");
    EXPECT_TRUE(loss.Retrying());

    EXPECT_TRUE(loss.Opened());
    EXPECT_FALSE(loss.Lost());
    EXPECT_EQ(loss.Reason(), "");
    EXPECT_FALSE(loss.Retrying());
    EXPECT_FALSE(loss.Opened()) << "a return is told once";
    // The count stays at 3 because a successful open also ends the retries.
    timers.Advance(3 * TPortLoss::kRetryMs);
    EXPECT_EQ(retries, 3);

    // Never open: each try says what it met.
    loss.OpenFailed(QStringLiteral("Permission denied"), true);
    EXPECT_FALSE(loss.Lost());
    EXPECT_EQ(loss.Reason(), "Permission denied");
    // With no loss before it there is no first reason to keep, so the newer failure replaces the
    // older one.
    loss.OpenFailed(QStringLiteral("Device or resource busy"), true);
    EXPECT_EQ(loss.Reason(), "Device or resource busy");
    EXPECT_TRUE(loss.Closed()) << "a failed open was said";
    EXPECT_FALSE(loss.Retrying());
    EXPECT_FALSE(loss.Closed()) << "nothing said, nothing to end";

    // An empty reason is replaced by a fixed text instead of being passed on.
    loss.Lose(QString());
    EXPECT_EQ(loss.Reason(), "unknown error");
    EXPECT_TRUE(loss.Closed());
    EXPECT_FALSE(loss.Lost());
    timers.Advance(3 * TPortLoss::kRetryMs);
    EXPECT_EQ(retries, 3) << "a closed device is not tried again";
}

TEST(PortLossTest, WordsOfEachDevice)
{
    // The name, the consequence, and a shorter consequence that appears only in the last lost
    // form.
    const TPortWords keyer{"keyer", "CW is not sent", "CW not sent"};
    const TPortWords knob{"FlexControl", {}, {}};
    const TPortWords router{"router", "voice messages are not played", {}};
    struct Case {
        const char* name;
        QStringList got;
        QStringList want;
    };
    // A full error text is cut down to its cause: "Cannot open /dev/ttyUSB1: Permission denied"
    // leaves "Permission denied", as the message names the port itself. Without a consequence the
    // retry part becomes a sentence of its own, with a capital. An interval of 0 drops the retry
    // part, which leaves three forms instead of four.
    const Case cases[] = {
        {"keyer lost",
         keyer.LostForms("/dev/ttyUSB1", "Lost the connection to /dev/ttyUSB1 (the device went away)"),
         {"Lost keyer port /dev/ttyUSB1: the device went away. CW is not sent; trying again every 3 s.",
          "Keyer port /dev/ttyUSB1 lost: CW is not sent, trying again every 3 s",
          "Keyer lost: CW is not sent, trying again every 3 s", "Keyer lost: CW not sent"}},
        {"knob lost",
         knob.LostForms("/dev/ttyACM0", "the device went away"),
         {"Lost FlexControl port /dev/ttyACM0: the device went away. Trying again every 3 s.",
          "FlexControl port /dev/ttyACM0 lost, trying again every 3 s", "FlexControl lost, trying again every 3 s",
          "FlexControl lost"}},
        {"router lost",
         router.LostForms("/dev/ttyUSB2", "the device went away"),
         {"Lost router port /dev/ttyUSB2: the device went away. Voice messages are not played; trying again every 3 s.",
          "Router port /dev/ttyUSB2 lost: voice messages are not played, trying again every 3 s",
          "Router lost: voice messages are not played, trying again every 3 s", "Router lost"}},
        {"keyer not open",
         keyer.NotOpenForms("/dev/ttyUSB1", "Cannot open /dev/ttyUSB1: Permission denied", 3),
         {"Keyer port /dev/ttyUSB1 could not be opened: Permission denied. Trying again every 3 s.",
          "Keyer port /dev/ttyUSB1 not open, trying again every 3 s", "Keyer not open, trying again every 3 s",
          "Keyer not open"}},
        {"knob not open, not tried again",
         knob.NotOpenForms("/dev/ttyACM0", "Cannot open /dev/ttyACM0: Permission denied", 0),
         {"FlexControl port /dev/ttyACM0 could not be opened: Permission denied.",
          "FlexControl port /dev/ttyACM0 not open", "FlexControl not open"}},
        {"router back", router.BackForms("/dev/ttyUSB2"), {"Router port /dev/ttyUSB2 open again.", "Router back"}},
        {"log lines",
         {keyer.LostLine("/dev/ttyUSB1", "the device went away"), keyer.BackLine("/dev/ttyUSB1")},
         {"Keyer port /dev/ttyUSB1 lost: the device went away. Trying again every 3 s.",
          "Keyer port /dev/ttyUSB1 open again."}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
}
