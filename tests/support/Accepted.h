#pragma once
// ASSERT_TRUE(Accepted(reader(...))) prints the reason when the reader refuses.

#include <gtest/gtest.h>

#include "platform/Parsed.h"

template <class T>
::testing::AssertionResult Accepted(const Parsed<T>& result)
{
    if (result) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "refused: " << result.Reason();
}
