/*
 * Checks Crc32 against fixed values for four strings, both in one call and split at every
 * position, with the second call seeded by the first piece's result. The empty string gives 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "media/archive/Crc32.h"

namespace {

TEST(Crc32, KnownValuesWholeAndInPieces)
{
    const std::pair<std::string, uint32_t> cases[] = {
        {"", 0x00000000},
        {"a", 0xE8B7BE43},
        {"123456789", 0xCBF43926},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339},
    };
    for (const auto& [text, crc] : cases) {
        EXPECT_EQ(Crc32(text.data(), text.size()), crc) << text;
        // Cuts run from 0 through the full length, so an empty first piece and an empty second
        // piece are both tried; either way the seeded result must equal the one-call value.
        for (size_t cut = 0; cut <= text.size(); ++cut) {
            uint32_t first = Crc32(text.data(), cut);
            EXPECT_EQ(Crc32(text.data() + cut, text.size() - cut, first), crc) << text << " cut at " << cut;
        }
    }
}

}  // namespace
