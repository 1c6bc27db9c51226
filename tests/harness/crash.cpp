// A process that dies in the middle of a suite and writes no results.
#include <gtest/gtest.h>

#include <cstdlib>

TEST(Steady, Passes) { SUCCEED(); }

TEST(Crash, First) { SUCCEED(); }
TEST(Crash, Aborts) { std::abort(); }
TEST(Crash, Third) { SUCCEED(); }

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
