// scenic-mkdata as the build runs it: every file it writes is read back by the engine's EMD
// reader, the marker meshes are closed, outward-facing and untextured, and two runs write the
// same bytes (the build reruns the generator and must not see the tree change).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "TempWorkingDirectory.h"
#include "media/mesh/TEMDMesh.h"

namespace {

namespace fs = std::filesystem;

const std::string kTool = std::string(MORVEL_BINARY_DIR) + "/scenic-mkdata";

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::map<std::string, std::string> Tree(const fs::path& root)
{
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            tree[fs::relative(entry.path(), root).generic_string()] = ReadAll(entry.path());
        }
    }
    return tree;
}

Parsed<> Parse(TEMDMesh& mesh, const std::string& bytes) { return mesh.Parse(BytesOf(bytes)); }

class ScenicMkdata : public testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(kTool)) {
            GTEST_SKIP() << "scenic-mkdata is not built in " << MORVEL_BINARY_DIR;
        }
    }
    ProcessResult Run(const std::string& out) { return RunProgram({kTool, out}); }
    TempWorkingDirectory folder_;
};

const char* const kMarkers[] = {"camera.EMD", "Sphere.EMD", "arrow.EMD", "fonar.EMD", "Lamp.EMD", "speaker.EMD"};

TEST_F(ScenicMkdata, MarkerMeshesLoadAndFaceOutwards)
{
    const fs::path out = fs::path(folder_.Path()) / "Data";
    ProcessResult run = Run(out.string());
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* name : kMarkers) {
        SCOPED_TRACE(name);
        const fs::path path = out / "Editor" / "Meshes" / name;
        EXPECT_NE(run.output.find(path.string()), std::string::npos) << "one line per file written";
        TEMDMesh mesh;
        ASSERT_TRUE(Parse(mesh, ReadAll(path)));
        ASSERT_EQ(mesh.Materials().size(), 1u);
        EXPECT_EQ(mesh.Materials()[0].textureCount, 0) << "editor meshes stay untextured";
        EXPECT_TRUE(mesh.Bones().empty());
        ASSERT_EQ(mesh.Objects().size(), 1u);
        const TEmdObject& object = mesh.Objects()[0];
        // Size setting divides by the height, and occlusion proxies need a volume.
        EXPECT_GT(mesh.BoxMax().y - mesh.BoxMin().y, 0.1f);
        EXPECT_GT(mesh.BoxMax().x - mesh.BoxMin().x, 0.05f);
        EXPECT_GT(mesh.BoxMax().z - mesh.BoxMin().z, 0.05f);
        int faces = 0, inward = 0;
        for (const TEmdFaceGroup& group : object.groups) {
            EXPECT_EQ(group.material, 0);
            for (int f = 0; f < group.faceCount; ++f, ++faces) {
                const TEmdVertex& a = object.vertices[size_t(group.cornerVertices[size_t(3 * f)])];
                const TEmdVertex& b = object.vertices[size_t(group.cornerVertices[size_t(3 * f + 1)])];
                const TEmdVertex& c = object.vertices[size_t(group.cornerVertices[size_t(3 * f + 2)])];
                // Clockwise seen from the side the normals point to.
                const Vec3 facing = Vec3Cross(b.position - a.position, c.position - a.position);
                if (Vec3Dot(facing, a.normals[0] + b.normals[0] + c.normals[0]) <= 0.0f) {
                    ++inward;
                }
            }
        }
        EXPECT_GT(faces, 20);
        EXPECT_EQ(inward, 0);
    }
}

TEST_F(ScenicMkdata, SphereIsRoundAndCentred)
{
    const fs::path out = fs::path(folder_.Path()) / "Data";
    ASSERT_EQ(Run(out.string()).status, 0);
    TEMDMesh mesh;
    ASSERT_TRUE(Parse(mesh, ReadAll(out / "Editor/Meshes/Sphere.EMD")));
    for (const TEmdVertex& v : mesh.Objects()[0].vertices) {
        EXPECT_NEAR(Vec3Length(v.position), 0.5f, 1e-4f);
        EXPECT_GT(Vec3Dot(v.normals[0], v.position), 0.0f);
    }
}

TEST_F(ScenicMkdata, FiguresLoad)
{
    const fs::path out = fs::path(folder_.Path()) / "Data";
    ASSERT_EQ(Run(out.string()).status, 0);
    TEMDMesh walker;
    ASSERT_TRUE(Parse(walker, ReadAll(out / "Meshes/walker.emd")));
    EXPECT_EQ(walker.Version(), 0x0306);
    EXPECT_EQ(walker.Bones().size(), 11u);
    EXPECT_EQ(walker.AttachPoints().size(), 2u);
    // Skinned smoothly: vertices near the joints follow two to four bones, weights summing to 1.
    size_t blended = 0;
    for (const TEmdObject& object : walker.Objects()) {
        for (const TEmdVertex& v : object.vertices) {
            ASSERT_GE(v.weights.size(), 1u);
            ASSERT_LE(v.weights.size(), 4u);
            float sum = 0.0f;
            for (const auto& [bone, weight] : v.weights) {
                EXPECT_LT(bone, int32_t(walker.Bones().size()));
                EXPECT_GT(weight, 0.0f);
                sum += weight;
            }
            EXPECT_NEAR(sum, 1.0f, 1e-5f);
            blended += v.weights.size() >= 2 ? 1 : 0;
        }
    }
    EXPECT_GT(blended, 50u);
    TEMDMesh flag;
    ASSERT_TRUE(Parse(flag, ReadAll(out / "Meshes/flag.emd")));
    ASSERT_EQ(flag.Objects().size(), 2u);
    EXPECT_EQ(flag.Objects()[0].name, "Cloth");
    for (const char* name : {"walker_idle.esa", "walker_walk.esa", "walker_wave.esa", "flag_wave.efa"}) {
        EXPECT_GT(fs::file_size(out / "Meshes" / name), 16u) << name;
    }
    const std::string graph = ReadAll(out / "Meshes/walker.eap");
    EXPECT_NE(graph.find("<AnimGraph>"), std::string::npos);
    EXPECT_NE(graph.find("\\Data\\Meshes\\"), std::string::npos);
}

TEST_F(ScenicMkdata, TwoRunsWriteTheSameBytes)
{
    const fs::path first = fs::path(folder_.Path()) / "one";
    const fs::path second = fs::path(folder_.Path()) / "two";
    ASSERT_EQ(Run(first.string()).status, 0);
    ASSERT_EQ(Run(second.string()).status, 0);
    const auto a = Tree(first), b = Tree(second);
    EXPECT_GE(a.size(), 6u);
    EXPECT_TRUE(a == b);
    // A rerun over an existing tree leaves it as it was.
    ASSERT_EQ(Run(first.string()).status, 0);
    EXPECT_TRUE(Tree(first) == a);
}

TEST_F(ScenicMkdata, UnwritableFolderFailsWithAMessage)
{
    folder_.Write("blocker", "a file where a folder is needed");
    ProcessResult run = Run((fs::path(folder_.Path()) / "blocker" / "Data").string());
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("cannot write"), std::string::npos) << run.output;
}

TEST_F(ScenicMkdata, HelpAndUsage)
{
    ProcessResult help = RunProgram({kTool, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("usage"), std::string::npos);
    EXPECT_NE(RunProgram({kTool}).status, 0);
}

}  // namespace
