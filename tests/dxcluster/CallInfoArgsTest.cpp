// The command line of the call look-up tool.
#include "tests/tools/CallInfoArgs.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

TEST(CallInfoArguments, HelpOptionsAndCalls)
{
    // Options may stand before or after the calls, and "--" ends them, so "-X" counts as a call.
    // "ZZ99" fails because the first two letters of a locator run from A to R.
    const struct {
        QStringList args;
        bool help;
        const char* error; // part of the message; nullptr when none
        QString from;
        QStringList calls;
    } cases[] = {
        {{"--help"}, true, nullptr, {}, {}},
        {{"-h"}, true, nullptr, {}, {}},
        {{"DL1ABC", "--help"}, true, nullptr, {}, {}},
        {{"3B7A"}, false, nullptr, {}, {"3B7A"}},
        {{"--from", "JO62QM", "3B7A", "dl1abc"}, false, nullptr, "JO62QM", {"3B7A", "dl1abc"}},
        {{"3B7A", "--from", "JO62QM"}, false, nullptr, "JO62QM", {"3B7A"}},
        {{"--", "-X"}, false, nullptr, {}, {"-X"}},
        {{"--verbose", "3B7A"}, false, "verbose", {}, {}},
        {{"-x", "3B7A"}, false, "x", {}, {}},
        {{"--from"}, false, "from", {}, {}},
        {{"--from", "ZZ99", "3B7A"}, false, "not a locator: ZZ99", {}, {}},
        {{}, false, "no call", {}, {}},
    };
    for (const auto& c : cases) {
        const callinfo::TArguments a = callinfo::Parse(c.args);
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(a.Help, c.help) << what;
        if (c.error) {
            EXPECT_TRUE(a.Error.contains(QLatin1String(c.error))) << what << ": " << a.Error.toStdString();
            // After an error From and Calls are not looked at, so the empty values in those rows
            // promise nothing.
            continue;
        }
        EXPECT_TRUE(a.Error.isEmpty()) << what << ": " << a.Error.toStdString();
        // Help leaves them open as well, as in "DL1ABC --help".
        if (c.help)
            continue;
        EXPECT_EQ(a.From, c.from) << what;
        // Calls keep their order and case: "dl1abc" stays in small letters.
        EXPECT_EQ(a.Calls, c.calls) << what;
    }
}
