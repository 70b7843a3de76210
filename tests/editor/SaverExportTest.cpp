/*
 * Drives CSaverExport against a throwaway directory tree. Each test builds a working directory
 * with a scene, two media files and a program to copy, plus a settings folder. It then calls
 * ExportSaver or ExportData and inspects the output folder and the archive embedded in the
 * exported program. The tests check what is packed and what is reported as missing or skipped, and
 * that repeated exports give identical bytes and replace earlier output. They also check that bad
 * settings or a missing program leave existing files alone, and how DataTreePath and
 * IsEditorTexture sort folder names.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/CSaverExport.h"
#include "media/archive/EmbeddedArchive.h"
#include "media/archive/RarArchive.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace {

void Put(const fs::path& path, const std::string& bytes)
{
    // Parent folders are made first so a test can write a deep path in one call; binary mode keeps
    // the bytes unchanged.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Get(const fs::path& path)
{
    std::string bytes;
    platform::ReadWholeFile(path.string(), bytes);
    return bytes;
}

// A working directory with a small data tree, a scene, a saver program to copy and a settings
// folder with every file the default settings name but one digit.
class SaverExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder name carries the process id and the test name, so different tests or
        // processes never share a tree; remove_all clears whatever an earlier run left.
        root_ = fs::temp_directory_path() / ("saver-export-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        work_ = root_ / "work";
        Put(work_ / "Data/Scenes/garden.xml", "<Scene/>");
        Put(work_ / "Data/Meshes/tree.emd", "mesh bytes");
        Put(work_ / "Data/Textures/bark.jpg", "texture bytes");
        Put(work_ / "saver-program", std::string(3000, 'P'));
        // secret.txt sits in root_, above work_, so later tests can check that nothing outside the
        // working directory reaches the archive.
        Put(root_ / "secret.txt", "not for export");
        settings_ = work_ / "SaverData";
        Put(settings_ / "Defaults.ini", "; defaults\n");
        Put(settings_ / "cfg/settings.txt", "settings");
        Put(settings_ / "cfg/Text.txt", "texts");
        for (const char* bitmap : {"screen_settings", "Logo", "Preview"}) {
            Put(settings_ / "Data/Bitmap" / (std::string(bitmap) + ".bmp"), bitmap);
        }
        // The list has no 9, so Digits/digit_9.jpg is the one missing digit the default export
        // reports.
        for (const char* digit : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "A", "M", "P", "dot", "ddot"}) {
            Put(settings_ / "Digits" / ("digit_" + std::string(digit) + ".jpg"), digit);
        }
        Put(settings_ / "Notification/Loader.jpg", "loader");
        for (const char* corner : {"ld", "lu", "rd", "ru"}) {
            // Corner files are written under the 4loader_ names that the default settings read.
            Put(settings_ / "Notification" / ("4loader_" + std::string(corner) + ".tga"), corner);
        }
        // The exporter works from work_ and copies the saver-program file written above; a test
        // may swap the template afterwards.
        exporter_ = CSaverExport(work_.string());
        exporter_.SetSaverTemplate((work_ / "saver-program").string());
    }
    void TearDown() override { fs::remove_all(root_); }

    // Every export uses the same scene and, unless a test passes its own list, kMedia.
    TExportReport Export(const fs::path& settings, const std::vector<TMediaFileName>& media = kMedia)
    {
        return exporter_.ExportSaver(settings.string(), (work_ / "Data/Scenes/garden.xml").string(), media);
    }

    // The entry names of the archive the exported program carries.
    static std::vector<std::string> Entries(const fs::path& program, std::string& archiveBytes)
    {
        const std::string bytes = Get(program);
        // FindEmbeddedArchive locates the archive inside the program's bytes. Its offset and size
        // cut the archive out, which is then opened as RAR to list the entry names.
        const Parsed<TEmbeddedArchive> found = FindEmbeddedArchive(BytesOf(bytes));
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value; on failure the list comes back empty and the callers' lookups fail instead.
        EXPECT_TRUE(found) << found.Reason();
        if (!found) {
            return {};
        }
        archiveBytes = bytes.substr(size_t(found->offset), size_t(found->size));
        CRarArchive archive(BytesOf(archiveBytes));
        EXPECT_TRUE(archive.Open());
        std::vector<std::string> names;
        for (const TRarEntry& entry : archive.Entries()) {
            names.push_back(entry.name);
        }
        return names;
    }

    // One folder uses slashes, the other backslashes with a leading separator; both must map into
    // the Data tree.
    static inline const std::vector<TMediaFileName> kMedia = {{"Data/Meshes/", "tree.emd"},
                                                              {"\\Data\\Textures\\", "bark.jpg"}};
    fs::path root_;
    fs::path work_;
    fs::path settings_;
    // SetUp assigns the exporter rooted at work_; this only gives the member a value before that.
    CSaverExport exporter_{""};
};

TEST_F(SaverExportTest, DefaultsPackTheSceneMediaAndSettingsFilesIntoTheProgram)
{
    // Defaults.ini holds only a comment, so every setting takes its default and the output lands
    // in OUT under the settings folder.
    const TExportReport report = Export(settings_ / "Defaults.ini");
    ASSERT_TRUE(report.ok) << report.error;
    const fs::path out = settings_ / "OUT";
    EXPECT_EQ(report.program, (out / "Saver.scr").string());
    // digit_9 was never written, and no Bitmap/icon.ico exists beside the settings because the
    // bitmaps are under Data/Bitmap. These two are reported in this order, and the export still
    // succeeds.
    EXPECT_EQ(report.missing, (std::vector<std::string>{"Digits/digit_9.jpg", "Bitmap/icon.ico"}));
    EXPECT_TRUE(report.skipped.empty());
    EXPECT_EQ(Get(out / "settings.txt"), "settings");
    EXPECT_TRUE(fs::exists(out / "Saver.scr.xml"));
    EXPECT_FALSE(fs::exists(out / "Data")) << "the loose copies are gone once packed";
    EXPECT_TRUE(fs::perms::owner_exec == (fs::status(out / "Saver.scr").permissions() & fs::perms::owner_exec));

    std::string archive;
    const std::vector<std::string> names = Entries(out / "Saver.scr", archive);
    for (const char* expected :
         {"Data\\scene.xml", "Data\\Meshes\\tree.emd", "Data\\Textures\\bark.jpg", "Data\\Digits\\digit_0.jpg",
          "Data\\Digits\\digit_ddot.jpg", "Data\\Notification\\Loader.jpg", "Data\\Notification\\loader_ld.tga",
          "Data\\Bitmap\\Logo.bmp", "Data\\cfg\\settings.txt", "Data\\cfg\\Text.txt"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    }
    // The Data.rar written beside the program must match the embedded archive byte for byte.
    EXPECT_EQ(Get(out / "Data.rar"), archive) << "the archive the program carries stays beside it";
}

TEST_F(SaverExportTest, TwoExportsGiveTheSameBytesAndTheSecondReplacesTheFirst)
{
    ASSERT_TRUE(Export(settings_ / "Defaults.ini").ok);
    const std::string first = Get(settings_ / "OUT/Saver.scr");
    // A stray file in OUT shows whether the second export replaces the folder as a whole rather
    // than writing over it.
    Put(settings_ / "OUT/left-over.txt", "from before");
    ASSERT_TRUE(Export(settings_ / "Defaults.ini").ok);
    EXPECT_EQ(Get(settings_ / "OUT/Saver.scr"), first);
    EXPECT_FALSE(fs::exists(settings_ / "OUT/left-over.txt"));
}

TEST_F(SaverExportTest, BadSettingsAreRefusedAndNothingIsTouched)
{
    // The sentinels inside OUT and in the working directory would change if a refused setting
    // still reached the file system.
    Put(settings_ / "OUT/sentinel", "kept");
    Put(work_ / "sentinel", "kept");
    struct Case {
        const char* settings;
        const char* reason;
    };
    const Case cases[] = {
        {"[EXPORT]\nOutDirectory=..", "EXPORT OutDirectory \"..\" is not a plain folder name"},
        {"[EXPORT]\nOutDirectory=../../work", "EXPORT OutDirectory \"../../work\" is not a plain folder name"},
        {"[EXPORT]\nOutDirectory=/tmp", "EXPORT OutDirectory \"/tmp\" is not a plain folder name"},
        {"[EXPORT]\nOutDirectory=.", "EXPORT OutDirectory \".\" is not a plain folder name"},
        {"[EXPORT]\nSaverFileName=../sentinel", "EXPORT SaverFileName \"../sentinel\" is not a plain file name"},
        {"[EXPORT]\nSettings=../../secret.txt",
         "EXPORT Settings \"../../secret.txt\" is not a relative path inside the settings folder"},
    };
    for (const Case& c : cases) {
        Put(settings_ / "bad.ini", c.settings);
        const TExportReport report = Export(settings_ / "bad.ini");
        EXPECT_FALSE(report.ok) << c.settings;
        // The error is the settings file's path, a colon and a space, then the reason
        // ReadExportSettings gives.
        EXPECT_EQ(report.error, (settings_ / "bad.ini").string() + ": " + c.reason);
    }
    EXPECT_EQ(Get(settings_ / "OUT/sentinel"), "kept");
    EXPECT_EQ(Get(work_ / "sentinel"), "kept");
    // A settings file that does not exist is refused as well.
    EXPECT_FALSE(Export(settings_ / "missing.ini").ok);
}

TEST_F(SaverExportTest, MediaOutsideTheDataTreeAreSkippedAndReported)
{
    // The cases are a valid mesh, a path that climbs out through .., an absolute path into root_,
    // a folder outside Data, and a name inside Data that does not exist.
    const std::vector<TMediaFileName> media = {
        {"Data/Meshes/", "tree.emd"}, {"Data/../../", "secret.txt"}, {(root_ / "").string(), "secret.txt"},
        {"Textures/", "bark.jpg"},    {"Data/Meshes/", "gone.emd"},
    };
    const TExportReport report = Export(settings_ / "Defaults.ini", media);
    ASSERT_TRUE(report.ok) << report.error;
    // Skipped entries are reported as folder and name joined as given, in input order. gone.emd
    // lies inside Data, so it is reported as missing rather than skipped.
    EXPECT_EQ(report.skipped, (std::vector<std::string>{"Data/../../secret.txt", (root_ / "secret.txt").string(),
                                                        "Textures/bark.jpg"}));
    EXPECT_NE(std::find(report.missing.begin(), report.missing.end(), "Data/Meshes/gone.emd"), report.missing.end());
    std::string archive;
    Entries(settings_ / "OUT/Saver.scr", archive);
    // The archive is searched for the secret file's contents, not merely its name.
    EXPECT_EQ(archive.find("not for export"), std::string::npos);
}

TEST_F(SaverExportTest, AFailedExportLeavesThePreviousOutputWhole)
{
    ASSERT_TRUE(Export(settings_ / "Defaults.ini").ok);
    const std::string before = Get(settings_ / "OUT/Saver.scr");
    // Pointing the template at a file that does not exist makes the second export fail partway.
    exporter_.SetSaverTemplate((work_ / "no-such-program").string());
    const TExportReport report = Export(settings_ / "Defaults.ini");
    EXPECT_FALSE(report.ok);
    EXPECT_NE(report.error.find("no-such-program"), std::string::npos) << report.error;
    EXPECT_EQ(Get(settings_ / "OUT/Saver.scr"), before);
    // No staging entry whose name contains .export- may remain in the settings folder after the
    // failure.
    for (const fs::directory_entry& entry : fs::directory_iterator(settings_)) {
        EXPECT_EQ(entry.path().filename().string().find(".export-"), std::string::npos) << "staging left behind";
    }
}

TEST_F(SaverExportTest, ASettingsFileOutsideTheWorkingDirectoryExportsBesideItself)
{
    // The copied settings folder under root_ lies outside work_.
    fs::copy(settings_, root_ / "elsewhere", fs::copy_options::recursive);
    const TExportReport report = Export(root_ / "elsewhere" / "Defaults.ini");
    ASSERT_TRUE(report.ok) << report.error;
    // The output goes to OUT beside that settings file, not under the working directory.
    EXPECT_EQ(report.output, (root_ / "elsewhere" / "OUT").string());
}

TEST_F(SaverExportTest, ExportDataCopiesTheSceneAndMediaAndReplacesOnlyThose)
{
    // An older copy inside Out must be overwritten, while a file the export does not produce must
    // stay as it is.
    Put(work_ / "Out/Data/Meshes/tree.emd", "old copy");
    Put(work_ / "Out/notes.txt", "the user's own");
    const TExportReport report = exporter_.ExportData((work_ / "Data/Scenes/garden.xml").string(), kMedia);
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(Get(work_ / "Out/Data/Scenes/garden.xml"), "<Scene/>");
    EXPECT_EQ(Get(work_ / "Out/Data/Meshes/tree.emd"), "mesh bytes");
    EXPECT_EQ(Get(work_ / "Out/Data/Textures/bark.jpg"), "texture bytes");
    EXPECT_EQ(Get(work_ / "Out/notes.txt"), "the user's own");
}

TEST(SaverExportPaths, DataTreePathsAndEditorTextures)
{
    struct Case {
        const char* folder;
        const char* name;
        const char* path;
    };
    // Accepted paths start with Data in any letter case, with separators turned into slashes and
    // doubled separators collapsed. Any . or .. part, an absolute folder, a folder outside Data or
    // an empty name gives an empty string.
    const Case cases[] = {
        {"Data/Meshes/", "a.emd", "Data/Meshes/a.emd"},
        {"\\Data\\Meshes\\", "a.emd", "Data/Meshes/a.emd"},
        {"data/x/", "b.png", "data/x/b.png"},
        {"Data/../Data/", "a", ""},
        {"/etc/", "passwd", ""},
        {"Meshes/", "a.emd", ""},
        {"Data/", "", ""},
        {"Data/./", "a", ""},
        {"Data//Shaders//EMD//", "Phong.fx", "Data/Shaders/EMD/Phong.fx"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DataTreePath(c.folder, c.name), c.path) << c.folder << c.name;
    }
    // Textures under Data/GUI or Data/Editor, in any letter case, count as the editor's own, and
    // the whole path may be carried by the name; a file that is merely named GUI under
    // Data/Textures does not count.
    EXPECT_TRUE(IsEditorTexture("Data/GUI/", "gui_skin.tga"));
    EXPECT_TRUE(IsEditorTexture("Data\\Editor\\Meshes\\", "x.tga"));
    EXPECT_TRUE(IsEditorTexture("", "Data/editor/x.tga"));
    EXPECT_FALSE(IsEditorTexture("Data/Textures/", "GUI.tga"));
}

}  // namespace
