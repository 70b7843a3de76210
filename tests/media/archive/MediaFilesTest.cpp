// Media file access: names formed from folder and file, the archive or the disk chosen by each
// manager's switch, extraction into memory and into temporary files, and the path helpers.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "MediaTestSupport.h"
#include "TempWorkingDirectory.h"
#include "app/CLog.h"
#include "media/archive/EmbeddedArchive.h"
#include "media/archive/MediaFiles.h"
#include "media/archive/RarWriter.h"

namespace {

namespace fs = std::filesystem;

// Builds eight entries in this order: folder Data, folder Data\Textures, the texture, folder
// Data\Editor\Meshes, the mesh, Scene.xml, Ocean.fx and Phong.fx. Data\Editor and Data\Shaders get
// no folder entries of their own.
std::vector<uint8_t> DataArchive()
{
    std::vector<uint8_t> bytes;
    CRarWriter writer(MemorySink(bytes));
    auto file = [&](const char* name, const std::string& text) {
        writer.AddFile(name, reinterpret_cast<const uint8_t*>(text.data()), text.size(), 0);
    };
    writer.AddFolder("Data", 0);
    writer.AddFolder("Data\\Textures", 0);
    file("Data\\Textures\\Maha1_01.dds", "texture bytes");
    writer.AddFolder("Data\\Editor\\Meshes", 0);
    file("Data\\Editor\\Meshes\\camera.EMD", "camera mesh");
    file("Data\\Scene.xml", "<Scene/>");
    file("Data\\Shaders\\Ocean.fx", "ocean effect");
    file("Data\\Shaders\\EMD\\Phong.fx", "phong effect");
    return bytes;
}

// Every test gets its own folder with the data archive in it, and the resource lookup pointed
// at it; afterwards the lookup goes back to the running program.
class MediaFiles : public testing::Test {
protected:
    void SetUp() override
    {
        archive_ = DataArchive();
        WriteBytes("Data.rar", archive_);
        // The lookup takes an absolute path, so it still points at this test's archive whatever
        // the working folder is.
        SetArchiveResourceFile(folder_.Path() + "/Data.rar");
    }
    void TearDown() override { SetArchiveResourceFile(""); }

    // Loads the archive the lookup currently points at. A failed load is reported but still
    // returns the handle.
    TArchiveHandle Handle()
    {
        TArchiveHandle handle;
        EXPECT_TRUE(LoadArchiveResource(handle));
        return handle;
    }

    TempWorkingDirectory folder_;
    std::vector<uint8_t> archive_;
};

TEST_F(MediaFiles, ArchiveNamesIgnoreCaseSeparatorsAndOneLeadingSeparator)
{
    TArchiveHandle handle = Handle();
    // FullName joins a folder and a file name, and a null expectation means no valid block. The
    // cases show that case and separator kind do not matter, and one leading separator is allowed
    // but two are not. Doubled separators inside a name fail, and an underscore matches a
    // separator as well.
    const std::pair<std::string, const char*> cases[] = {
        {CMediaSource::FullName("Data/Textures/", "Maha1_01.dds"), "texture bytes"},
        {CMediaSource::FullName("Data/Editor/Meshes/", "camera.EMD"), "camera mesh"},
        {CMediaSource::FullName("Data//Shaders//", "Ocean.fx"), nullptr},  // doubled separators do not match
        {"Data\\Shaders\\EMD\\Phong.fx", "phong effect"},
        {"\\Data\\Scene.xml", "<Scene/>"},
        {"/data/scene.XML", "<Scene/>"},
        {"data_scene.xml", "<Scene/>"},
        {"Data\\Textures", ""},  // a folder: an empty block
        {"\\\\Data\\Scene.xml", nullptr},
        {"Data\\Missing.dds", nullptr},
    };
    for (const auto& [name, expected] : cases) {
        TMemoryBlock bytes = ExtractToMemory(name, handle);
        if (expected) {
            ASSERT_TRUE(bytes.Valid()) << name;
            EXPECT_EQ(bytes.View(), expected) << name;
        } else {
            EXPECT_FALSE(bytes.Valid()) << name;
        }
    }
}

TEST_F(MediaFiles, TheListingHasEveryEntryInArchiveOrder)
{
    std::vector<TRarEntry> entries = ListArchive(Handle());
    // The eight entries come back in the order they were added, folders included.
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[0].name, "Data");
    EXPECT_TRUE(entries[0].IsFolder());
    EXPECT_EQ(entries[7].name, "Data\\Shaders\\EMD\\Phong.fx");
    // A default handle, which has no archive, lists nothing.
    EXPECT_TRUE(ListArchive(TArchiveHandle{}).empty());
}

TEST_F(MediaFiles, TheSwitchChoosesBetweenArchiveAndDisk)
{
    fs::create_directories("data/textures");
    // The disk copy uses different case from the name asked for, in both the folders and the file.
    folder_.Write("data/textures/MAHA1_01.dds", "disk texture");
    CMediaSource textures;
    EXPECT_FALSE(textures.UseArchive());
    EXPECT_EQ(textures.Load("Data/Textures/", "Maha1_01.dds").View(), "disk texture");
    // DiskPath gives the path as it exists on disk, found by ignoring case.
    EXPECT_EQ(CMediaSource::DiskPath("Data/Textures/", "Maha1_01.dds"), "data/textures/MAHA1_01.dds");

    textures.SetUseArchive(true);
    EXPECT_EQ(textures.Load("Data/Textures/", "Maha1_01.dds").View(), "texture bytes");

    // Each source reads only its own side.
    fs::remove("data/textures/MAHA1_01.dds");
    // A fresh source reads from disk by default and does not fall back to the archive when the
    // disk file is gone.
    EXPECT_FALSE(CMediaSource().Load("Data/Textures/", "Maha1_01.dds").Valid());
    SetArchiveResourceFile(folder_.Path() + "/no-such-archive.rar");
    EXPECT_FALSE(textures.Load("Data/Textures/", "Maha1_01.dds").Valid());
    folder_.Write("Data/Textures/Maha1_01.dds", "disk texture");
    // A source switched to the archive fails when the archive is missing, even though the file
    // exists on disk again.
    EXPECT_FALSE(textures.Load("Data/Textures/", "Maha1_01.dds").Valid());
}

class TemporaryFolder {
public:
    // Points TMPDIR at ./tmp for the object's lifetime, so temporary files land where the test can
    // count them.
    TemporaryFolder()
    {
        fs::create_directory("tmp");
        const char* old = std::getenv("TMPDIR");
        hadOld_ = old != nullptr;
        old_ = old ? old : "";
        ::setenv("TMPDIR", fs::absolute("tmp").c_str(), 1);
    }
    // Puts back the old TMPDIR, or unsets it if there was none, so later tests see the environment
    // they started with.
    ~TemporaryFolder()
    {
        if (hadOld_) {
            ::setenv("TMPDIR", old_.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    // Counts the entries directly inside tmp.
    size_t Count() const { return size_t(std::distance(fs::directory_iterator("tmp"), fs::directory_iterator())); }

private:
    bool hadOld_ = false;
    std::string old_;
};

TEST_F(MediaFiles, TemporaryFilesCarryTheirPrefixAndTheEntry)
{
    TemporaryFolder tmp;
    // Each run uses a different prefix, and the extracted file must start with it, sit in TMPDIR
    // and hold the entry's bytes.
    for (const char* prefix : {"scene", "saver_cfg"}) {
        std::string path = ExtractToTempFile("Data\\Scene.xml", prefix);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(fs::path(path).parent_path(), fs::absolute("tmp"));
        EXPECT_EQ(fs::path(path).filename().string().rfind(prefix, 0), 0u) << path;
        EXPECT_TRUE(ReadBytes(path) == Bytes("<Scene/>"));
        fs::remove(path);
    }
    // With no prefix given, the name still starts with "scene", taken from the entry's own file
    // name.
    EXPECT_EQ(fs::path(ExtractToTempFile("data/scene.xml")).filename().string().rfind("scene", 0), 0u);
}

TEST_F(MediaFiles, AMissingEntryLeavesNoTemporaryFile)
{
    TemporaryFolder tmp;
    // A missing entry gives an empty path and creates no file, not even an empty one.
    EXPECT_EQ(ExtractToTempFile("Data\\NoScene.xml"), "");
    EXPECT_EQ(tmp.Count(), 0u);
    SetArchiveResourceFile(folder_.Path() + "/no-such-archive.rar");
    // A missing archive also gives an empty path and leaves tmp empty.
    EXPECT_EQ(ExtractToTempFile("Data\\Scene.xml"), "");
    EXPECT_EQ(tmp.Count(), 0u);
}

TEST_F(MediaFiles, DamagedEntriesAreLoggedAndGiveNothing)
{
    std::vector<uint8_t> damaged = archive_;
    CRarArchive probe(damaged);
    ASSERT_TRUE(probe.Open());
    // Find gives the entry's index, and dataOffset gives where its stored bytes begin. Inverting
    // that first byte makes the stored CRC no longer match.
    damaged[size_t(probe.Entries()[size_t(probe.Find("Data\\Scene.xml"))].dataOffset)] ^= 0xFF;
    WriteBytes("Damaged.rar", damaged);
    SetArchiveResourceFile(folder_.Path() + "/Damaged.rar");
    g_Log.Open("Log.txt");
    // Two separate handles are loaded, both from Damaged.rar.
    EXPECT_FALSE(ExtractToMemory("Data\\Scene.xml", Handle()).Valid());
    EXPECT_FALSE(ExtractToMemory("Data\\Missing.xml", Handle()).Valid());
    g_Log.Close();
    std::string log = folder_.Read("Log.txt");
    EXPECT_NE(log.find("Data archive entry not extracted: \"Data\\Scene.xml\": CRC mismatch"), std::string::npos)
        << log;
    // An entry that does not exist is not written to the log; only a damaged one is.
    EXPECT_EQ(log.find("Missing"), std::string::npos) << log;
}

TEST_F(MediaFiles, TheResourceIsFoundInProgramsAndArchiveFilesOnly)
{
    const std::vector<uint8_t> program = Bytes(
        "\x7f"
        "ELF pretend program");
    WriteBytes("program", AppendArchive(program, archive_));
    // The third argument gives the trailer an identifier other than the default one that
    // LoadArchiveResource looks for, so this file is rejected.
    WriteBytes("other-id", AppendArchive(program, archive_, 456));
    WriteBytes("plain", program);

    const std::pair<const char*, bool> cases[] = {
        {"program", true}, {"Data.rar", true}, {"other-id", false}, {"plain", false}, {"missing", false},
    };
    // A found archive gives a non-null handle whose size is the archive's size. A miss gives a
    // null handle with size 0.
    for (auto [file, found] : cases) {
        SetArchiveResourceFile(folder_.Path() + "/" + file);
        TArchiveHandle handle;
        EXPECT_EQ(LoadArchiveResource(handle), found) << file;
        EXPECT_EQ(handle.data != nullptr, found) << file;
        if (found) {
            EXPECT_EQ(handle.size, archive_.size());
            EXPECT_EQ(ExtractToMemory("Data/Editor/Meshes/camera.EMD", handle).View(), "camera mesh");
        } else {
            EXPECT_EQ(handle.size, 0u);
        }
    }
}

TEST_F(MediaFiles, AReplacedArchiveFileIsReadAnewWhileOldHandlesStayValid)
{
    TArchiveHandle before = Handle();
    std::vector<uint8_t> other;
    CRarWriter writer(MemorySink(other));
    writer.AddFile("Data\\Scene.xml", reinterpret_cast<const uint8_t*>("<New/>"), 6, 0);
    WriteBytes("next.rar", other);
    // The rename puts the new archive in place of Data.rar, so the next load reads the new file.
    fs::rename("next.rar", "Data.rar");
    EXPECT_EQ(ExtractToMemory("Data\\Scene.xml", Handle()).View(), "<New/>");
    // The handle taken before the rename still serves the old archive's bytes.
    EXPECT_EQ(ExtractToMemory("Data\\Scene.xml", before).View(), "<Scene/>");
}

TEST(MediaPaths, SplitNamesAtEitherSeparator)
{
    struct Case {
        const char* path;
        const char* file;
        const char* folder;
        const char* extension;
        const char* stripped;
    };
    // Each case gives the file name, the folder with its trailing separator, the extension after
    // the last dot (without the dot), and the path with that dot and extension removed. Both
    // separators count, and a trailing separator gives an empty file name.
    const Case cases[] = {
        {"Data\\Meshes\\box.EMD", "box.EMD", "Data\\Meshes\\", "EMD", "Data\\Meshes\\box"},
        {"Data/Meshes/box.emd", "box.emd", "Data/Meshes/", "emd", "Data/Meshes/box"},
        {"Data\\Meshes/box", "box", "Data\\Meshes/", "", "Data\\Meshes/box"},
        {"box.tar.gz", "box.tar.gz", "", "gz", "box.tar"},
        {"\\box.emd", "box.emd", "", "emd", "\\box"},
        {"Data\\", "", "Data\\", "", "Data\\"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileNameOf(c.path), c.file) << c.path;
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(ExtensionOf(c.path), c.extension) << c.path;
        EXPECT_EQ(StripExtension(c.path), c.stripped) << c.path;
    }
}

TEST(MediaPaths, RelativeToCutsTheBasesLength)
{
    // RelativeTo drops as many leading characters as the base has. For example, the 14 characters
    // of /home/u/scenic leave \SaverData\set.ini. A path no longer than its base gives "", and an
    // empty base leaves the path unchanged.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"/home/u/scenic", "/home/u/scenic\\SaverData\\set.ini", "\\SaverData\\set.ini"},
        {"/home/u/scenic", "/home/u/scenic", ""},
        {"/home/u/scenic", "/home", ""},
        {"", "Data\\x", "Data\\x"},
    };
    for (auto [base, path, relative] : cases) {
        EXPECT_EQ(RelativeTo(base, path), relative) << path;
    }
    EXPECT_EQ(FolderOf(RelativeTo("/w", "/w\\SaverData\\settings.ini")), "\\SaverData\\");
}

TEST(MediaPaths, CopyWithFoldersCreatesTheTargetsFolders)
{
    TempWorkingDirectory folder;
    fs::create_directories("Data/Meshes");
    folder.Write("Data/Meshes/Box.emd", "box");
    folder.Write("Out/Data/Meshes/box.emd", "old");
    // The source name and folder differ in case from Data/Meshes/Box.emd, and a leading backslash
    // is accepted. The existing target is overwritten.
    EXPECT_TRUE(CopyWithFolders("box.EMD", "\\Data\\meshes\\", "box.emd", "\\Out\\Data\\Meshes\\"));
    EXPECT_EQ(folder.Read("Out/Data/Meshes/box.emd"), "box");
    // The missing folders New and Deep under Out are created.
    EXPECT_TRUE(CopyWithFolders("Box.emd", "Data\\Meshes\\", "copy.emd", "Out\\New\\Deep\\"));
    EXPECT_EQ(folder.Read("Out/New/Deep/copy.emd"), "box");
    // A missing source returns false.
    EXPECT_FALSE(CopyWithFolders("none.emd", "Data\\Meshes\\", "none.emd", "Out\\"));
}

TEST(MediaPaths, DeleteTreeRemovesEverythingBelowButNeverFollowsLinks)
{
    TempWorkingDirectory folder;
    fs::create_directories("Out/Data/Meshes");
    fs::create_directory("keep");
    folder.Write("Out/Data/Meshes/a.emd", "a");
    folder.Write("keep/precious.txt", "keep");
    fs::create_directory_symlink(fs::absolute("keep"), "Out/link");
    // Out holds a link to keep. The link itself is removed, but nothing inside keep is touched.
    EXPECT_TRUE(DeleteTree("Out\\"));
    EXPECT_FALSE(fs::exists("Out"));
    EXPECT_EQ(folder.Read("keep/precious.txt"), "keep");
    EXPECT_FALSE(DeleteTree(""));
    // An empty path, the root, and a path of two backslashes are all refused.
    EXPECT_FALSE(DeleteTree("/"));
    EXPECT_FALSE(DeleteTree("\\\\"));
}

TEST(MediaPaths, ReadIniStringGivesTheDefaultForAnythingMissing)
{
    TempWorkingDirectory folder;
    folder.Write("export.ini", "[Export]\r\nSaverFileName = Saver.scr\r\n");
    // The file name, section and key all differ in case from the file, and the spaces around the
    // value are dropped.
    EXPECT_EQ(ReadIniString("EXPORT.INI", "export", "saverfilename", "x"), "Saver.scr");
    EXPECT_EQ(ReadIniString("export.ini", "Export", "OutDirectory", "OUT"), "OUT");
    EXPECT_EQ(ReadIniString("export.ini", "Other", "SaverFileName", ""), "");
    // A missing key, a missing section and a missing file all give the default.
    EXPECT_EQ(ReadIniString("missing.ini", "Export", "SaverFileName", "none"), "none");
}

// A copy of this test program carries the archive and runs the check below in a child process,
// where the lookup goes through /proc/self/exe as the saver's does.
constexpr const char* kChildVariable = "MORVEL_MEDIA_EMBEDDED_CHILD";

TEST(MediaFilesInAProgram, ARunningProgramFindsItsOwnArchive)
{
    // When the variable is set, this process is the child copy and runs only the check below.
    const char* role = std::getenv(kChildVariable);
    if (role != nullptr) {
        TArchiveHandle handle;
        // The lookup here is not pointed at any file, so it has to find the archive through the
        // running program, either inside it or as Data.rar beside it.
        ASSERT_TRUE(LoadArchiveResource(handle, kMediaDataResource));
        CMediaSource meshes;
        meshes.SetUseArchive(true);
        EXPECT_EQ(meshes.Load("Data/Editor/Meshes/", "camera.EMD").View(), "camera mesh");
        EXPECT_EQ(ExtractToMemory("Data/Textures/maha1_01.DDS", handle).View(), "texture bytes");
        std::string scene = ExtractToTempFile("Data\\Scene.xml", "scene");
        ASSERT_FALSE(scene.empty());
        EXPECT_TRUE(ReadBytes(scene) == Bytes("<Scene/>"));
        fs::remove(scene);
        return;
    }
    // The parent copies its own executable, found through /proc/self/exe, to build the child
    // programs.
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<uint8_t> program = ReadBytes(self);
    ASSERT_FALSE(program.empty());
    std::vector<uint8_t> archive = DataArchive();
    TempWorkingDirectory folder;
    const std::string filter = "--gtest_filter=MediaFilesInAProgram.ARunningProgramFindsItsOwnArchive";

    // The archive appended to the program.
    WriteBytes("saver", AppendArchive(program, archive));
    ::chmod("saver", 0755);
    // The filter runs only this test in the child. The variable makes the child take the check
    // branch.
    ProcessResult embedded = RunProgram({folder.Path() + "/saver", filter}, {std::string(kChildVariable) + "=1"});
    EXPECT_EQ(embedded.status, 0) << embedded.output;
    // The summary line proves the child ran exactly one test and passed it; a status of 0 alone
    // would not show that.
    EXPECT_NE(embedded.output.find("[  PASSED  ] 1 test"), std::string::npos) << embedded.output;

    // Data.rar beside a program that carries none.
    fs::create_directory("beside");
    WriteBytes("beside/saver", program);
    ::chmod("beside/saver", 0755);
    WriteBytes("beside/Data.rar", archive);
    ProcessResult beside = RunProgram({folder.Path() + "/beside/saver", filter}, {std::string(kChildVariable) + "=1"});
    EXPECT_EQ(beside.status, 0) << beside.output;
    EXPECT_NE(beside.output.find("[  PASSED  ] 1 test"), std::string::npos) << beside.output;

    // Neither: the lookup fails.
    fs::remove("beside/Data.rar");
    ProcessResult none = RunProgram({folder.Path() + "/beside/saver", filter}, {std::string(kChildVariable) + "=1"});
    // With neither an embedded archive nor a Data.rar, the child's ASSERT fails, so its status is
    // nonzero.
    EXPECT_NE(none.status, 0) << none.output;
}

}  // namespace
