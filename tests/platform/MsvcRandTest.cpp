#include <gtest/gtest.h>

#include "platform/MsvcRand.h"

namespace {

TEST(MsvcRand, ReproducesTheRuntimeSequence)
{
    // The sequence the Windows C run time gives after srand(1), and after srand(12345).
    const int afterOne[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    platform::MsvcRand generator(1);
    for (int expected : afterOne) {
        EXPECT_EQ(generator.Next(), expected);
    }
    platform::SRand(12345);
    platform::MsvcRand same(12345);
    for (int i = 0; i < 1000; ++i) {
        int value = platform::Rand();
        ASSERT_EQ(value, same.Next());
        ASSERT_GE(value, 0);
        ASSERT_LE(value, platform::kRandMax);
    }
}

}  // namespace
