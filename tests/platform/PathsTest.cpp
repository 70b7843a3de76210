/*
 * Checks the platform path helpers that let Windows-style names work on a case-sensitive file
 * system: backslashes become separators, and each name is matched against what is on disk ignoring
 * case. Opening and reading files, listing files by wildcard, and temporary files are checked the
 * same way. The PathsOnDisk fixture builds a small Data/Shaders tree under TempWorkingDirectory
 * before each test, and the tests reach it through relative paths. Its files differ from the names
 * the tests use only in letter case, so a lookup or sort that honoured case would fail visibly.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "TempWorkingDirectory.h"
#include "platform/Paths.h"

namespace {

TEST(NativePath, TurnsBackslashesIntoSeparatorsAndCollapsesRuns)
{
    // Runs of either separator collapse to one slash, a leading slash and spaces inside names are
    // kept, and an empty path stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"Data\\Shaders\\Ocean.fx", "Data/Shaders/Ocean.fx"},
        {"Data\\\\Editor\\Node GUI\\\\x.txt", "Data/Editor/Node GUI/x.txt"},
        {"Data//Scene.xml", "Data/Scene.xml"},
        {"/abs\\path", "/abs/path"},
        {"", ""},
    };
    for (auto [in, out] : cases) {
        EXPECT_EQ(platform::NativePath(in), out) << in;
    }
}

class PathsOnDisk : public testing::Test {
protected:
    // The directories are made before folder.Write so the files have somewhere to go. A.fx, b.fx
    // and c.FX differ in case for the sorting check, and dir.fx is a folder whose name matches
    // "*.fx" but is not a file.
    void SetUp() override
    {
        ::mkdir("Data", 0755);
        ::mkdir("Data/Shaders", 0755);
        folder.Write("Data/Shaders/Water.ifl", "w");
        folder.Write("Data/Shaders/b.fx", "b");
        folder.Write("Data/Shaders/A.fx", "a");
        folder.Write("Data/Shaders/c.FX", "c");
        ::mkdir("Data/Shaders/dir.fx", 0755);
    }
    TempWorkingDirectory folder;
};

TEST_F(PathsOnDisk, ResolvesNamesIgnoringCase)
{
    // Each component is matched against the directory ignoring case, so the result carries the
    // on-disk spelling "Data/Shaders/Water.ifl".
    EXPECT_EQ(platform::ResolvePath("data\\SHADERS\\water.IFL"), "Data/Shaders/Water.ifl");
    EXPECT_EQ(platform::ResolvePath("Data/Shaders/Water.ifl"), "Data/Shaders/Water.ifl");
    // Once a component is not found, the rest of the path is kept as written with only the
    // separators converted.
    EXPECT_EQ(platform::ResolvePath("Data\\Missing\\water.ifl"), "Data/Missing/water.ifl");
    EXPECT_TRUE(platform::FileExists("DATA\\shaders\\WATER.ifl"));
    // Both names resolve, but FileExists is false for a directory while DirectoryExists is true
    // for one.
    EXPECT_FALSE(platform::FileExists("Data\\Shaders"));
    EXPECT_TRUE(platform::DirectoryExists("data\\shaders"));
}

TEST_F(PathsOnDisk, OpenFileWritesTheExistingFileWhateverTheCase)
{
    // Opening for writing through the resolved name truncates Water.ifl rather than creating a
    // second file in the given spelling, which the read-back of "new" proves.
    FILE* f = platform::OpenFile("DATA\\Shaders\\water.ifl", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    EXPECT_EQ(folder.Read("Data/Shaders/Water.ifl"), "new");

    // A file that does not exist takes the resolved folder "Data/Shaders" and keeps its own name
    // as written.
    FILE* created = platform::OpenFile("data\\shaders\\New.txt", "w");
    ASSERT_NE(created, nullptr);
    std::fclose(created);
    EXPECT_TRUE(folder.Exists("Data/Shaders/New.txt"));
    // Opening a missing file for reading gives null instead of creating it.
    EXPECT_EQ(platform::OpenFile("Data\\Shaders\\none.txt", "r"), nullptr);
}

TEST_F(PathsOnDisk, ReadsWholeFilesOrSaysWhyNot)
{
    struct Case {
        const char* path;
        platform::ReadResult result;
        const char* bytes;
    };
    const Case cases[] = {
        {"data\\SHADERS\\water.IFL", platform::ReadResult::Ok, "w"},
        {"Data/Shaders/none.fx", platform::ReadResult::CannotOpen, ""},
        {"Data/Shaders/dir.fx", platform::ReadResult::CannotRead, ""},  // a folder opens but does not read
    };
    for (const Case& c : cases) {
        // The string is filled beforehand so the checks show that a failed read empties it rather
        // than leaving it as it was.
        std::string bytes = "left over";
        EXPECT_EQ(platform::ReadWholeFile(c.path, bytes), c.result) << c.path;
        EXPECT_EQ(bytes, c.bytes) << c.path;
    }
}

TEST_F(PathsOnDisk, ListsMatchingFilesSortedIgnoringCase)
{
    // Sorting ignores case, so A, b, c. The pattern takes c.FX too, while Water.ifl and the folder
    // dir.fx are left out.
    std::vector<std::string> expected = {"A.fx", "b.fx", "c.FX"};
    EXPECT_EQ(platform::ListFiles("data\\shaders", "*.fx"), expected);
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(platform::ListFiles("Data\\None", "*").empty());
}

TEST(WildcardMatch, MatchesStarsAndQuestionMarksIgnoringCase)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // A star may match nothing, a question mark needs exactly one character, and "*.*" needs a dot
    // in the name.
    const Case cases[] = {
        {"*.fx", "Ocean.FX", true},
        {"*.fx", "Ocean.fxo", false},
        {"*", "", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"*a*b*", "xxaYYbzz", true},
        {"*.*", "noext", false},
        {"loader_*", "Loader_1.jpg", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
    }
}

TEST(TempFiles, AreCreatedWithThePrefix)
{
    std::string path = platform::MakeTempFile("mvl");
    ASSERT_FALSE(path.empty());
    // The prefix comes straight after a path separator.
    EXPECT_NE(path.find("/mvl"), std::string::npos);
    EXPECT_TRUE(platform::FileExists(path));
    // The file exists after the call, so it is removed here.
    std::remove(path.c_str());
}

}  // namespace
