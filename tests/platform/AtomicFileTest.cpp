/*
 * Checks atomic file replacement inside a scratch working directory: a write either replaces the
 * whole target or leaves the old file untouched, and a writer that is never committed leaves
 * neither changes nor a temporary file behind. It also checks how an exact-case lookup differs
 * from the default one, and that permission bits are either carried over from the replaced file or
 * set explicitly on commit. Each test writes and reads its files through TempWorkingDirectory, so
 * every path is relative to that folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TempWorkingDirectory.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace {

// Masks st_mode to the permission and special bits (07777) and gives 0 when stat fails, so a
// missing file never equals an expected mode.
unsigned Permissions(const char* path)
{
    struct stat st {};
    return ::stat(path, &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

TEST(AtomicFile, ReplacesWholeOrLeavesTheOldFile)
{
    TempWorkingDirectory folder;
    folder.Write("settings.ini", "old");
    EXPECT_TRUE(platform::WriteFileAtomically("settings.ini", "new contents"));
    EXPECT_EQ(folder.Read("settings.ini"), "new contents");
    // The parent folder does not exist, so the write must fail and the contents written just
    // before must survive.
    EXPECT_FALSE(platform::WriteFileAtomically("missing-folder/settings.ini", "x"));
    EXPECT_EQ(folder.Read("settings.ini"), "new contents");

    {
        // Goes out of scope at the closing brace without Commit, so the checks below show that
        // destruction throws the partial data away.
        platform::AtomicFileWriter unfinished("settings.ini");
        ASSERT_TRUE(unfinished.Write("half", 4));
    }
    EXPECT_EQ(folder.Read("settings.ini"), "new contents") << "a writer that was not committed changes nothing";
    EXPECT_EQ(platform::ListFiles(".", "*"), std::vector<std::string>{"settings.ini"})
        << "and leaves no temporary file";

    platform::AtomicFileWriter nowhere("missing-folder/x.bin");
    EXPECT_FALSE(nowhere.Ok());
    // The error quotes the temporary name it tried to create: the target name followed by a .tmp-
    // suffix and a six-character template.
    EXPECT_NE(nowhere.Error().find("cannot create \"missing-folder/x.bin.tmp-XXXXXX\""), std::string::npos)
        << nowhere.Error();
}

TEST(AtomicFile, AnExactTargetIsNeverAnotherFileDifferingInCase)
{
    TempWorkingDirectory folder;
    folder.Write("Scene.xml", "kept");
    // With TargetLookup::Exact, a file that differs only in case is not reused, so a second file
    // appears beside Scene.xml.
    EXPECT_TRUE(platform::WriteFileAtomically("scene.xml", "new", platform::TargetLookup::Exact));
    EXPECT_EQ(folder.Read("Scene.xml"), "kept");
    EXPECT_EQ(folder.Read("scene.xml"), "new");
    // The default lookup matches names in any case, so this replaces one of the two existing files
    // instead of creating SCENE.XML.
    EXPECT_TRUE(platform::WriteFileAtomically("SCENE.XML", "found"));
    EXPECT_FALSE(folder.Exists("SCENE.XML")) << "any case: one of the existing files is written";
}

TEST(AtomicFile, PermissionsAreKeptOrGiven)
{
    TempWorkingDirectory folder;
    // Fixes the umask so the mode of a new file is predictable (0666 & ~022 = 0644); the old mask
    // is put back at the end.
    const mode_t mask = ::umask(022);
    folder.Write("tool", "#!/bin/sh\n");
    ::chmod("tool", 0750);
    EXPECT_TRUE(platform::WriteFileAtomically("tool", "#!/bin/sh\necho\n"));
    EXPECT_EQ(Permissions("tool"), 0750u) << "those of the file it replaces";
    EXPECT_TRUE(platform::WriteFileAtomically("new.txt", "x"));
    EXPECT_EQ(Permissions("new.txt"), 0644u) << "0666 less the umask for a new file";
    platform::AtomicFileWriter program("program");
    ASSERT_TRUE(program.Write("x", 1));
    // An explicit mode given to Commit applies to a file that did not exist before.
    EXPECT_TRUE(program.Commit(0755));
    EXPECT_EQ(Permissions("program"), 0755u);
    ::umask(mask);
}

}  // namespace
