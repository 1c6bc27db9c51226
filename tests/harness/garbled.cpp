// A program that writes to standard output before GoogleTest does: its
// listing holds a line that is neither a suite nor a case, and the lister
// must say so rather than guess.
#include <gtest/gtest.h>

#include <cstdio>

TEST(Before, Runs) { SUCCEED(); }

int main(int argc, char** argv)
{
    std::printf("Loading the test data...\n");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
