// The scenic-rar tool as users run it: packing a data tree, testing, listing, extracting (never
// outside the chosen folder) and moving an archive into a program and out again.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "MediaTestSupport.h"
#include "TempWorkingDirectory.h"
#include "media/archive/RarArchive.h"
#include "media/archive/RarWriter.h"

namespace {

namespace fs = std::filesystem;

// Runs the built scenic-rar program as a child process inside a fresh scratch folder for each
// test, checking its exit status and output. It covers packing (a), testing (t), listing (l),
// extracting (x), and moving an archive into and out of a program (embed, extract-embedded). Tree
// turns a folder into a sorted map from relative paths to bytes, so whole extracted trees compare
// in one check. Status 0 means success, 1 that some entry or input failed, and 2 a misused command
// line.
class ScenicRar : public testing::Test {
protected:
    void SetUp() override
    {
        // An empty path means the tool was not built. Skipping in SetUp skips every test of the
        // fixture.
        tool_ = ScenicRarPath();
        if (tool_.empty()) {
            GTEST_SKIP() << "scenic-rar has not been built (ninja scenic-rar)";
        }
    }
    // Puts the tool's path first, so tests pass only what follows the program name.
    ProcessResult Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), tool_);
        return RunProgram(args);
    }
    std::string tool_;
    TempWorkingDirectory folder_;
};

// Every file and folder below `root`, relative, with the bytes of files.
std::map<std::string, std::string> Tree(const fs::path& root)
{
    // Folders are keyed with a trailing '/' and an empty value, so empty folders still count.
    // Files hold their bytes as a string, and the map's order makes the comparison independent of
    // walk order.
    std::map<std::string, std::string> tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        std::string relative = fs::relative(it->path(), root).string();
        if (it->is_directory()) {
            tree[relative + "/"] = "";
        } else {
            std::vector<uint8_t> bytes = ReadBytes(it->path().string());
            tree[relative] = std::string(bytes.begin(), bytes.end());
        }
    }
    return tree;
}

// Covers an empty folder, an empty file, nested folders, a 300000-byte file, CRLF text, and a file
// of 1000 zero bytes followed by text.
void MakeDataTree(const std::string& root)
{
    fs::create_directories(root + "/Meshes");
    fs::create_directories(root + "/Shaders/EMD");
    fs::create_directories(root + "/Sound");
    fs::create_directories(root + "/Empty");
    std::vector<uint8_t> big(300000);
    for (size_t i = 0; i < big.size(); ++i) {
        big[i] = uint8_t((i * 2654435761u) >> 13);
    }
    WriteBytes(root + "/Sound/loop.wav", big);
    WriteBytes(root + "/Scene.xml", Bytes("<Scene>\r\n  <Node type=\"Camera\"/>\r\n</Scene>\r\n"));
    WriteBytes(root + "/Meshes/box.EMD", Bytes(std::string(1000, '\0') + "box"));
    WriteBytes(root + "/Shaders/EMD/Phong.fx", Bytes("technique RenderEMD {}"));
    WriteBytes(root + "/Shaders/empty.fx", {});
}

TEST_F(ScenicRar, EveryCommandExplainsItself)
{
    // rfind at position 0 checks that the help text starts with the usage line for that command.
    for (const char* command : {"l", "t", "x", "a", "embed", "extract-embedded"}) {
        ProcessResult r = Run({command, "--help"});
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_EQ(r.output.rfind(std::string("Usage: scenic-rar ") + command + " ", 0), 0u) << r.output;
    }
    ProcessResult overview = Run({"--help"});
    EXPECT_EQ(overview.status, 0);
    EXPECT_NE(overview.output.find("extract-embedded"), std::string::npos);
    // Each malformed command line, from no arguments to an unknown option, must exit with status
    // 2.
    EXPECT_EQ(Run({}).status, 2);
    EXPECT_EQ(Run({"q"}).status, 2);
    EXPECT_EQ(Run({"l"}).status, 2);
    EXPECT_EQ(Run({"a", "only-one"}).status, 2);
    EXPECT_EQ(Run({"x", "a.rar", "-o"}).status, 2);
    EXPECT_EQ(Run({"t", "a.rar", "--bogus"}).status, 2);
}

TEST_F(ScenicRar, PackTestAndUnarAgreeOnAWholeDataTree)
{
    // The repository's Data folder is packed too when present. Both our extraction and unar's must
    // equal the source tree.
    std::vector<std::string> trees = {"work/Data"};
    MakeDataTree("work/Data");
    const std::string repositoryData = std::string(MORVEL_SOURCE_DIR) + "/Data";
    if (fs::is_directory(repositoryData)) {
        trees.push_back(repositoryData);
    }
    for (const std::string& tree : trees) {
        SCOPED_TRACE(tree);
        // Clears the previous tree's output so no files carry over.
        fs::remove_all("out");
        ProcessResult pack = Run({"a", "Data.rar", tree});
        ASSERT_EQ(pack.status, 0) << pack.output;
        ProcessResult test = Run({"t", "Data.rar"});
        EXPECT_EQ(test.status, 0) << test.output;
        EXPECT_NE(test.output.find("entries OK"), std::string::npos) << test.output;

        ProcessResult extract = Run({"x", "Data.rar", "-o", "out/ours"});
        ASSERT_EQ(extract.status, 0) << extract.output;
        // Stored names start with the packed folder's last component, so extraction lands in
        // out/ours/Data.
        EXPECT_EQ(Tree("out/ours/Data"), Tree(tree));
        if (ProgramAvailable("unar")) {
            std::string log;
            ASSERT_TRUE(UnarExtract("Data.rar", "out/unar", log)) << log;
            EXPECT_EQ(Tree("out/unar/Data"), Tree(tree));
        }
    }
    // Skipping comes last so every other check has still run.
    if (!ProgramAvailable("unar")) {
        GTEST_SKIP() << "unar is not installed (Debian package unar); the outside check was skipped";
    }
}

TEST_F(ScenicRar, ListingShowsSizesMethodCrcAndNames)
{
    MakeDataTree("Data");
    ASSERT_EQ(Run({"a", "Data.rar", "Data"}).status, 0);
    ProcessResult list = Run({"l", "Data.rar"});
    ASSERT_EQ(list.status, 0) << list.output;
    EXPECT_NE(list.output.find("Data\\Sound\\loop.wav"), std::string::npos) << list.output;
    // A stored entry shows the same unpacked and packed size, and folders show D--.
    EXPECT_NE(list.output.find("    300000     300000  store"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("D--  Data\\Empty"), std::string::npos) << list.output;
}

TEST_F(ScenicRar, TestNamesEachEntryThatFails)
{
    MakeDataTree("Data");
    ASSERT_EQ(Run({"a", "Data.rar", "Data"}).status, 0);
    std::vector<uint8_t> bytes = ReadBytes("Data.rar");
    CRarArchive archive(bytes);
    ASSERT_TRUE(archive.Open());
    for (const char* name : {"Data\\Scene.xml", "Data\\Meshes\\box.EMD"}) {
        // Flips the first data byte of two entries so that only their data CRCs fail.
        bytes[size_t(archive.Entries()[size_t(archive.Find(name))].dataOffset)] ^= 1;
    }
    WriteBytes("Broken.rar", bytes);
    ProcessResult test = Run({"t", "Broken.rar"});
    // t exits 1 and quotes each broken entry by name, never a good one.
    EXPECT_EQ(test.status, 1);
    EXPECT_NE(test.output.find("\"Data\\Scene.xml\": CRC mismatch"), std::string::npos) << test.output;
    EXPECT_NE(test.output.find("\"Data\\Meshes\\box.EMD\": CRC mismatch"), std::string::npos) << test.output;
    EXPECT_EQ(test.output.find("loop.wav"), std::string::npos) << test.output;

    // Extraction writes the good entries and names the bad ones.
    ProcessResult extract = Run({"x", "Broken.rar", "-o", "out"});
    // x still writes the good entries, leaves out the broken Scene.xml and exits 1.
    EXPECT_EQ(extract.status, 1);
    EXPECT_NE(extract.output.find("Scene.xml"), std::string::npos) << extract.output;
    EXPECT_FALSE(fs::exists("out/Data/Scene.xml"));
    EXPECT_TRUE(fs::exists("out/Data/Sound/loop.wav"));

    WriteBytes("nothing.rar", Bytes("not an archive at all"));
    ProcessResult bad = Run({"t", "nothing.rar"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("neither a RAR archive"), std::string::npos) << bad.output;
}

TEST_F(ScenicRar, ExtractsOnlyTheNamedEntriesAndWhatLiesBelowNamedFolders)
{
    MakeDataTree("Data");
    ASSERT_EQ(Run({"a", "Data.rar", "Data"}).status, 0);
    // Names match ignoring case and separator kind, and a trailing separator picks a folder with
    // everything below it. The parent Data folder is created too.
    ProcessResult r = Run({"x", "Data.rar", "data/SHADERS/", "Data\\Scene.xml", "-o", "out"});
    ASSERT_EQ(r.status, 0) << r.output;
    std::map<std::string, std::string> got = Tree("out");
    std::vector<std::string> names;
    for (const auto& [name, bytes] : got) {
        names.push_back(name);
    }
    const std::vector<std::string> expected = {"Data/",
                                               "Data/Scene.xml",
                                               "Data/Shaders/",
                                               "Data/Shaders/EMD/",
                                               "Data/Shaders/EMD/Phong.fx",
                                               "Data/Shaders/empty.fx"};
    EXPECT_EQ(names, expected);
    // A name with no entry fails with status 1 and quotes that name.
    ProcessResult missing = Run({"x", "Data.rar", "Data\\Nothing", "-o", "out"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("no entry \"Data\\Nothing\""), std::string::npos) << missing.output;
}

TEST_F(ScenicRar, ExtractionNeverWritesOutsideItsFolder)
{
    std::vector<uint8_t> bytes;
    CRarWriter writer(MemorySink(bytes));
    const struct {
        const char* name;
        const char* refusal;
    } hostile[] = {
        {"..\\escaped.txt", ".."},
        {"Data\\..\\..\\escaped.txt", ".."},
        {"\\escaped-absolute.txt", "absolute"},
        {"\\\\server\\share\\escaped-unc.txt", "absolute"},
        {"C:\\escaped-drive.txt", "drive letter"},
        {"c:escaped-drive.txt", "drive letter"},
    };
    // AddFile results are not checked here; the extractor must refuse each name, quoting it along
    // with the reason.
    for (const auto& h : hostile) {
        writer.AddFile(h.name, reinterpret_cast<const uint8_t*>("evil"), 4, 0);
    }
    // A '.' component is allowed, so this file must land at out/Data/fine.txt.
    writer.AddFile("Data\\.\\fine.txt", reinterpret_cast<const uint8_t*>("fine"), 4, 0);
    WriteBytes("hostile.rar", bytes);

    fs::create_directories("jail");
    ProcessResult r = Run({"x", "hostile.rar", "-o", "jail/out"});
    EXPECT_EQ(r.status, 1);
    for (const auto& h : hostile) {
        EXPECT_NE(r.output.find(std::string("\"") + h.name + "\" refused"), std::string::npos) << h.name << "\n"
                                                                                               << r.output;
    }
    // Only the allowed entry may appear under jail, and nothing may appear outside it.
    EXPECT_EQ(Tree("jail"),
              (std::map<std::string, std::string>{{"out/", ""}, {"out/Data/", ""}, {"out/Data/fine.txt", "fine"}}));
    EXPECT_FALSE(fs::exists("escaped.txt"));
    EXPECT_FALSE(fs::exists("/escaped-absolute.txt"));
}

TEST_F(ScenicRar, ExtractionRefusesToWriteThroughSymbolicLinks)
{
    MakeDataTree("Data");
    ASSERT_EQ(Run({"a", "Data.rar", "Data"}).status, 0);
    fs::create_directories("elsewhere");
    fs::create_directories("out/Data");
    // Plants a folder link and a file link where extraction will write, both aiming into
    // elsewhere.
    fs::create_directory_symlink(fs::absolute("elsewhere"), "out/Data/Meshes");
    WriteBytes("elsewhere/target.txt", Bytes("keep"));
    fs::create_symlink(fs::absolute("elsewhere/target.txt"), "out/Data/Scene.xml");

    ProcessResult r = Run({"x", "Data.rar", "-o", "out"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("\"Meshes\" is in the way"), std::string::npos) << r.output;
    // The linked folder is refused, so nothing lands in elsewhere and target.txt keeps its bytes.
    EXPECT_EQ(Tree("elsewhere"), (std::map<std::string, std::string>{{"target.txt", "keep"}}));
    // A link in the place of a file is replaced by the file, not written through.
    EXPECT_FALSE(fs::is_symlink("out/Data/Scene.xml"));
    EXPECT_TRUE(ReadBytes("out/Data/Scene.xml") == ReadBytes("Data/Scene.xml"));
}

TEST_F(ScenicRar, EmbedsAnArchiveInAProgramAndTakesItOutAgain)
{
    MakeDataTree("Data");
    ASSERT_EQ(Run({"a", "Data.rar", "Data"}).status, 0);
    // Embeds Data.rar into a copy of /bin/true named saver, which must still run.
    ProcessResult embed = Run({"embed", "/bin/true", "Data.rar", "saver"});
    ASSERT_EQ(embed.status, 0) << embed.output;
    EXPECT_EQ(RunProgram({folder_.Path() + "/saver"}).status, 0) << "the program still runs";

    // The program stands in for the archive.
    ProcessResult test = Run({"t", "saver"});
    EXPECT_EQ(test.status, 0) << test.output;
    ASSERT_EQ(Run({"x", "saver", "Data\\Scene.xml", "-o", "fromprogram"}).status, 0);
    EXPECT_TRUE(fs::exists("fromprogram/Data/Scene.xml"));

    ProcessResult out = Run({"extract-embedded", "saver", "-o", "taken"});
    ASSERT_EQ(out.status, 0) << out.output;
    // extract-embedded gives back the archive byte for byte.
    EXPECT_TRUE(ReadBytes("taken/Data.rar") == ReadBytes("Data.rar"));

    // Embedding again replaces the archive instead of stacking a second one.
    fs::create_directories("Other");
    WriteBytes("Other/x.txt", Bytes("x"));
    ASSERT_EQ(Run({"a", "Other.rar", "Other"}).status, 0);
    ASSERT_EQ(Run({"embed", "saver", "Other.rar", "saver2"}).status, 0);
    // saver2 is exactly /bin/true, Other.rar and 32 more bytes, so saver's Data.rar was dropped.
    EXPECT_EQ(fs::file_size("saver2"), fs::file_size("/bin/true") + fs::file_size("Other.rar") + 32);
    ProcessResult none = Run({"extract-embedded", "/bin/true", "-o", "none"});
    // A program with no archive makes extract-embedded exit 1.
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.output.find("carries no archive"), std::string::npos) << none.output;
}

}  // namespace
