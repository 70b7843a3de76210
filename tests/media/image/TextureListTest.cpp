// Animated texture lists as the data set writes them: a frame a line, with or without its time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/image/TextureList.h"

namespace {

// Tests the texture-list reader, which turns text into frames of a file name and a time, with the
// time 0 when it is missing or not a number; lines naming .ifl lists in any letter case go to
// nestedLists instead of frames. Parse wraps the text as bytes first.
TTextureList Parse(const std::string& text) { return ReadTextureList(BytesOf(text)); }

TEST(TextureList, ReadsFramesAndTheirTimes)
{
    struct Case {
        const char* text;
        std::vector<TTextureListFrame> frames;
    };
    // Covers CRLF endings, leading tabs and blank lines, a missing time, words in place of a time,
    // and a last line without a newline.
    const Case cases[] = {
        {"f0.tga 0.1\r\nf1.tga 0.25\r\n", {{"f0.tga", 0.1f}, {"f1.tga", 0.25f}}},
        {"  \tindented.dds\t2\n\n   \n", {{"indented.dds", 2.0f}}},
        {"no_time.bmp", {{"no_time.bmp", 0.0f}}},
        {"words.tga not a number\n", {{"words.tga", 0.0f}}},
        {"last.tga 1.5", {{"last.tga", 1.5f}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c.text).frames, c.frames) << c.text;
    }
}

TEST(TextureList, LeavesOutListsAndMayEndWithoutFrames)
{
    TTextureList list = Parse("shared.tga 0.5\nself.IFL 1\nother.ifl\n");
    EXPECT_EQ(list.frames, (std::vector<TTextureListFrame>{{"shared.tga", 0.5f}}));
    EXPECT_EQ(list.nestedLists, (std::vector<std::string>{"self.IFL", "other.ifl"}));

    // Empty text, blank lines only, or a file that names nothing but another list all give no
    // frames.
    for (const char* text : {"", "\r\n\n  \t\n", "only.ifl 1\n"}) {
        EXPECT_TRUE(Parse(text).frames.empty()) << text;
    }
    EXPECT_TRUE(ReadTextureList({}).frames.empty());
}

}  // namespace
