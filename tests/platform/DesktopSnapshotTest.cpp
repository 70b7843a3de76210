/*
 * Checks the desktop grab: with DISPLAY unset it must fail and leave the pixel buffer empty, and
 * on a live X display it must fill exactly width times height pixels.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/DesktopSnapshot.h"

namespace {

TEST(DesktopSnapshot, WithoutADisplayTheGrabSaysSo)
{
    // The value is copied before unsetenv, because the pointer from getenv may not stay valid
    // afterwards; it is restored only if it was set.
    const char* saved = std::getenv("DISPLAY");
    std::string previous = saved ? saved : "";
    unsetenv("DISPLAY");
    int width = -1, height = -1;
    std::vector<uint32_t> pixels;
    EXPECT_FALSE(platform::GrabDesktop(width, height, pixels));
    EXPECT_TRUE(pixels.empty());
    if (saved) {
        setenv("DISPLAY", previous.c_str(), 1);
    }
}

TEST(DesktopSnapshot, GrabsTheRootWindowOfAnXDisplay)
{
    if (!std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no X display (run under xvfb-run to check the grab)";
    }
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(platform::GrabDesktop(width, height, pixels));
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    EXPECT_EQ(pixels.size(), size_t(width) * size_t(height));
}

}  // namespace
