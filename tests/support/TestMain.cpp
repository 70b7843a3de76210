#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// NAME=VALUE entries ending in a null, one list per test program (made by the build).
extern const char* const kTestEnvironment[];

int main(int argc, char** argv)
{
    // The suite's own environment wins over the caller's, as a test property would.
    for (const char* const* entry = kTestEnvironment; *entry; ++entry) {
        const std::string text = *entry;
        const size_t equals = text.find('=');
        if (equals != std::string::npos) {
            setenv(text.substr(0, equals).c_str(), text.substr(equals + 1).c_str(), 1);
        }
    }
    // Dialogs must never block a test run.
    setenv("CI", "true", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
