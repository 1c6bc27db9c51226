// A process that leaves with status 0 in the middle of a suite, and a suite
// whose cases differ between listing and running.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

TEST(Steady, Passes) { SUCCEED(); }

TEST(Exit, First) { SUCCEED(); }
TEST(Exit, LeavesWithZero) { std::exit(0); }
TEST(Exit, Third) { SUCCEED(); }

namespace {
class Plain : public ::testing::Test {
    void TestBody() override { SUCCEED(); }
};

void add(const char* name)
{
    ::testing::RegisterTest("Shifting", name, nullptr, nullptr, __FILE__, __LINE__,
                            []() -> Plain* { return new Plain; });
}
}

int main(int argc, char** argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    ::testing::InitGoogleTest(&argc, argv);
    add("Runs");
    add(listing ? "OnlyListed" : "OnlyRun");
    return RUN_ALL_TESTS();
}
