/*
 * Tests CLog writing into a temporary working directory, with a headless UI capturing any warning
 * box. Open writes a "Log started" header followed by a blank line. Each printf-style Write adds
 * one line, and Close adds "Log finished" once. Writes when the log is disabled, closed or could
 * not be created go nowhere.
 */
#include <gtest/gtest.h>

#include <string>

#include "TempWorkingDirectory.h"
#include "app/CLog.h"
#include "platform/UiServices.h"

namespace {

class CLogTest : public testing::Test {
protected:
    // Installed so a failed Open's warning box is recorded instead of shown.
    void SetUp() override { platform::SetUiServices(&ui); }
    void TearDown() override { platform::SetUiServices(nullptr); }

    // Relative paths such as "Log.txt" end up inside this folder, where Read and Exists look them
    // up.
    TempWorkingDirectory folder;
    platform::HeadlessUiServices ui;
};

TEST_F(CLogTest, WritesHeaderLinesAndClosingLineOnce)
{
    CLog log;
    log.Open("Log.txt");
    log.Write("");
    log.Write("value %d of %s", 7, "ten");
    log.Write("\xD1reate D3D complete");
    log.Close();
    log.Close();
    log.Write("after close");
    // The empty Write adds its own empty line after the header's blank line; the second Close and
    // the Write after closing add nothing.
    EXPECT_EQ(folder.Read("Log.txt"), "Log started\n\n\nvalue 7 of ten\n\xD1reate D3D complete\nLog finished\n");
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(CLogTest, DisabledLogCreatesNoFileAndShowsNoBox)
{
    CLog log;
    log.SetEnabled(false);
    log.Open("Log.txt");
    log.Write("ignored");
    log.Close();
    EXPECT_FALSE(folder.Exists("Log.txt"));
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(CLogTest, CloseWithoutOpenWritesNothing)
{
    CLog log;
    log.Close();
    log.Write("dropped");
    EXPECT_FALSE(log.IsOpen());
    EXPECT_FALSE(folder.Exists("Log.txt"));
}

TEST_F(CLogTest, UncreatableFileShowsWarningAndDropsLines)
{
    CLog log;
    log.Open("no-such-folder/Log.txt");
    log.Write("dropped");
    log.Close();
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, "Warning");
    EXPECT_EQ(ui.Messages()[0].title, "Cant create log  file");
    EXPECT_FALSE(log.IsOpen());
}

TEST_F(CLogTest, LongMessagesAreCutAt16380Characters)
{
    CLog log;
    log.Open("Log.txt");
    log.Write("%s", std::string(20000, 'x').c_str());
    log.Close();
    // The 20000-character message is cut to kMaxMessage characters, then ended with its newline.
    std::string expected = "Log started\n\n" + std::string(CLog::kMaxMessage, 'x') + "\nLog finished\n";
    EXPECT_EQ(folder.Read("Log.txt"), expected);
}

TEST_F(CLogTest, ReopeningTruncates)
{
    CLog log;
    log.Open("Log.txt");
    log.Write("first run");
    log.Close();
    log.Open("Log.txt");
    log.Close();
    EXPECT_EQ(folder.Read("Log.txt"), "Log started\n\nLog finished\n");
}

}  // namespace
