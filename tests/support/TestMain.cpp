#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Dialogs must never block a test run.
    setenv("CI", "true", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
