// Names and parameter texts holding what a CMake list treats as its own:
// every case here must be registered and must run.
#include <gtest/gtest.h>

#include <string>

TEST(Before, Runs) { SUCCEED(); }

class Text : public ::testing::TestWithParam<std::string> {};
TEST_P(Text, IsNotEmpty) { EXPECT_FALSE(GetParam().empty()); }
// An unbalanced "[" last: nothing after it closes it.
INSTANTIATE_TEST_SUITE_P(Brackets, Text, ::testing::Values("a;b", "x\\", "["));

namespace {
class Plain : public ::testing::Test {
    void TestBody() override { SUCCEED(); }
};

void add(const char* suite, const char* name)
{
    ::testing::RegisterTest(suite, name, nullptr, nullptr, __FILE__, __LINE__,
                            []() -> Plain* { return new Plain; });
}
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The macros take identifiers only; a program may register any name.
    // These come after the parameterised suite in the listing.
    add("After", "Runs");
    add("Odd[Suite;", "Back\\");
    add("Odd[Suite;", "Semi;colon");
    add("Own", "Open[");
    add("Own", "Semi;colon");
    add("Own", "Back\\");
    add("Last", "Runs");
    return RUN_ALL_TESTS();
}
