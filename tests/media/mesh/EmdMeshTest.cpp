// Reading EMD files: every version, the GPU vertices built from corner keys, limits, damage.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "EmdTestData.h"
#include "TempWorkingDirectory.h"
#include "media/mesh/CMeshCache.h"
#include "media/mesh/TEMDMesh.h"
#include "platform/UiServices.h"

using namespace emdtest;

namespace {

// Exercises TEMDMesh on EMD bytes that WriteEmd produces from in-memory TEmdFile descriptions,
// mostly the Cube of EmdTestData. Each test builds or damages a file, parses it through ParseFile
// (which passes the Data/Meshes/ folder) or through Parse on raw bytes, and checks objects, GPU
// vertices built one per distinct corner key, materials, bones, limits and the failure reasons.
// Later tests place a parsed mesh by size, position, scale and rotation and check the derived
// world data. The last test loads through CMeshCache from files that WriteToDisk puts in a
// temporary working directory.
Parsed<> ParseFile(TEMDMesh& mesh, const TEmdFile& file) { return mesh.Parse(WriteEmd(file), "Data/Meshes/"); }

void WriteToDisk(const std::string& path, const TEmdFile& file)
{
    // The parent folders are created first, since std::ofstream does not create them and the cache
    // test writes into Data/Meshes and Data/Other.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<uint8_t> bytes = WriteEmd(file);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

TEST(EmdMesh, CubeOfEightCornersGivesTwentyFourGpuVertices)
{
    // All four supported versions must give the same cube.
    for (uint16_t version : {0x0300, 0x0303, 0x0305, 0x0306}) {
        TEMDMesh mesh;
        ASSERT_TRUE(ParseFile(mesh, Cube(version))) << std::hex << version;
        EXPECT_EQ(mesh.Version(), version);
        const TEmdObject& box = mesh.Objects()[0];
        EXPECT_EQ(box.vertices.size(), 8u);
        // There are 8 corners, each used with 3 normal and uv keys, so 24 GPU vertices; 6 faces of
        // 2 triangles give 36 indices.
        ASSERT_EQ(box.gpuVertices.size(), 24u);
        const TEmdFaceGroup& group = box.groups[0];
        ASSERT_EQ(group.indices.size(), 36u);
        // Every corner's GPU vertex has its vertex's position and its face's normal and uv.
        for (size_t k = 0; k < group.indices.size(); ++k) {
            const SkinnedVertex& v = box.gpuVertices[group.indices[k]];
            const TEmdVertex& source = box.vertices[size_t(group.cornerVertices[k])];
            // Cube emits its corners axis by axis, 2 faces of 6 corners each, so k / 12 is the
            // face axis; that axis also picks the uv pair {0, 0.5, 1}[axis].
            int axis = int(k / 12);
            const Vec3& n = source.normals[size_t(axis)];
            EXPECT_EQ((Vec3{v.x, v.y, v.z}), source.position);
            EXPECT_EQ((Vec3{v.nx, v.ny, v.nz}), n);
            EXPECT_EQ(v.u, 0.5f * float(axis));
            EXPECT_EQ(v.colour, 0xFFFFFFFFu);
            EXPECT_EQ(v.u2, 0.0f) << "no channel 1";
        }
        // Cube positions run from -1 to 1 on x and z and from -1 to 3 on y.
        EXPECT_EQ(mesh.BoxMin(), (Vec3{-1, -1, -1}));
        EXPECT_EQ(mesh.BoxMax(), (Vec3{1, 3, 1}));
        EXPECT_EQ(box.centre, (Vec3{0, 1, 0}));
        // The radius reaches the corner (1, 3, 1) from the centre (0, 1, 0): the length of (1, 2,
        // 1) is sqrt(6).
        EXPECT_NEAR(box.radius, std::sqrt(6.0f), 1e-5f);
    }
}

TEST(EmdMesh, WeightsTakeTheFirstFourPairsAndDefaultToTheFirstBone)
{
    TEmdFile file = Cube();
    file.bones = {{"root", -1, {}, {}}, {"a", 0, {}, {}}, {"b", 1, {}, {}}, {"c", 2, {}, {}}, {"d", 3, {}, {}}};
    // Five pairs: only the first four are kept, so the trailing (0, 0.04) pair is dropped.
    file.objects[0].vertices[0].weights = {{1, 0.4f}, {2, 0.3f}, {3, 0.2f}, {4, 0.06f}, {0, 0.04f}};
    file.objects[0].vertices[1].weights.clear();
    file.objects[0].vertices[2].weights = {{3, 0.5f}, {2, 0.5f}};
    for (uint16_t version : {0x0300, 0x0306}) {
        file.version = version;
        TEMDMesh mesh;
        ASSERT_TRUE(ParseFile(mesh, file));
        const TEmdObject& box = mesh.Objects()[0];
        // firstGpuVertex maps a source vertex to the first GPU vertex built from it.
        const SkinnedVertex& five = box.gpuVertices[size_t(box.firstGpuVertex[0])];
        EXPECT_EQ((std::vector<int>{five.bones[0], five.bones[1], five.bones[2], five.bones[3]}),
                  (std::vector<int>{1, 2, 3, 4}));
        EXPECT_FLOAT_EQ(five.weights[3], 0.06f);
        // A vertex with no weights gets the full weight 1 on bone 0.
        const SkinnedVertex& none = box.gpuVertices[size_t(box.firstGpuVertex[1])];
        EXPECT_EQ(none.weights[0], 1.0f);
        EXPECT_EQ(none.weights[1], 0.0f);
        EXPECT_EQ(none.bones[0], 0);
        // With two pairs, the unused slots are weight 0 on bone 0.
        const SkinnedVertex& two = box.gpuVertices[size_t(box.firstGpuVertex[2])];
        EXPECT_EQ(two.bones[0], 3);
        EXPECT_EQ(two.weights[2], 0.0f);
        EXPECT_EQ(two.bones[2], 0);
    }
}

TEST(EmdMesh, MaterialsOfEveryVersion)
{
    TEmdFile file = Cube(0x0300);
    // In version 0300 the two wrap fields come through as given, and the empty second name counts
    // as no texture.
    file.materials = {{0, 1, {"base.png", ""}}};
    TEMDMesh old;
    ASSERT_TRUE(ParseFile(old, file));
    const TEmdMaterial& m = old.Materials()[0];
    EXPECT_EQ(m.textureNames[0], "base.png");
    EXPECT_TRUE(m.textureNames[1].empty()) << "the second, empty name is no texture";
    EXPECT_EQ(m.wrapU, 0);
    EXPECT_EQ(m.wrapV, 1);

    file.version = 0x0305;
    // Seven names in version 0305: only six are kept.
    file.materials = {{1, 1, {"1", "2", "3", "4", "5", "6", "7"}}};
    TEMDMesh seven;
    ASSERT_TRUE(ParseFile(seven, file));
    EXPECT_EQ(seven.Materials()[0].textureCount, 6);
    EXPECT_EQ(seven.Materials()[0].textureNames[5], "6");
    // The object after the materials is still found, so the parser has stepped over the seventh
    // name.
    EXPECT_EQ(seven.Objects().size(), 1u) << "the seventh name is read past";
}

TEST(EmdMesh, BonesAndAttachmentPoints)
{
    TEmdFile file = Cube(0x0306);
    Quaternion turn = QuaternionRotationAxis(Vec3{0, 0, 1}, 1.0f);
    // The second bone's name is 200 characters long, to check that it is cut to 127.
    file.bones = {{"root", -1, {}, Vec3{0, 1, 0}}, {std::string(200, 'x'), 0, turn, Vec3{1, 2, 3}}};
    file.attachPoints = {{"hand", 1, {}, Vec3{0, 0, 1}}, {"top", -1, {}, Vec3{0, 5, 0}}};
    TEMDMesh mesh;
    ASSERT_TRUE(ParseFile(mesh, file));
    ASSERT_EQ(mesh.Bones().size(), 2u);
    EXPECT_EQ(mesh.Bones()[1].name.size(), 127u);
    const TEmdBone& bone = mesh.Bones()[1];
    // Bind times inverse bind must be the identity within 1e-5.
    Matrix product = MatrixMultiply(bone.bind, bone.inverseBind);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(product(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
        }
    }
    // Translation sits in row 3, so bind(3, 2) is the bone's z of 3.
    EXPECT_EQ(bone.bind(3, 2), 3.0f);
    ASSERT_EQ(mesh.AttachPoints().size(), 2u);
    EXPECT_EQ(mesh.AttachPoints()[0].parentBone, 1);
    // The second attach point has no parent bone; its y of 5 is the matrix's row-3 translation.
    EXPECT_EQ(mesh.AttachPoints()[1].matrix(3, 1), 5.0f);
    // Older versions carry no bind pose and no attachment points.
    file.version = 0x0300;
    TEMDMesh old;
    ASSERT_TRUE(ParseFile(old, file));
    EXPECT_EQ(old.Bones()[1].bind, Matrix::Identity());
    EXPECT_TRUE(old.AttachPoints().empty());
}

// Only 9950 of the 10000 objects are loaded, and the parse still succeeds.
TEST(EmdMesh, TenThousandObjectsLoadTheFirst9950)
{
    TEmdFile file;
    file.version = 0x0305;
    TEmdFileObject object;
    object.name = "o";
    file.objects.assign(10000, object);
    TEMDMesh mesh;
    ASSERT_TRUE(ParseFile(mesh, file));
    EXPECT_EQ(mesh.Objects().size(), 9950u);
}

TEST(EmdMesh, RejectsWrongMagicVersionsAndBadIndices)
{
    // Each case overwrites one byte of a valid cube: byte 1 is in the magic, byte 4 is the low
    // byte of version 0306, byte 6 is the material count.
    std::vector<uint8_t> good = WriteEmd(Cube());
    struct Case {
        size_t offset;
        uint8_t value;
        const char* reason;
    } cases[] = {
        {1, 'x', "not an EMD file"},
        {4, 0x04, "version 0304 is not supported"},
        {4, 0x01, "version 0301 is not supported"},
        {6, 0xFF, "the file ends inside its header"},  // 255 materials
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        bad[c.offset] = c.value;
        TEMDMesh mesh;
        Parsed<> parsed = mesh.Parse(bad);
        EXPECT_FALSE(parsed) << c.reason;
        EXPECT_EQ(parsed.Reason(), c.reason);
    }
    struct Damage {
        void (*apply)(TEmdFile&);
        const char* reason;
    } damages[] = {
        {[](TEmdFile& f) { f.objects[0].groups[0].vertexIndices[4] = 8; }, "object Box names vertex 8 of 8"},
        {[](TEmdFile& f) { f.objects[0].groups[0].vertexIndices[0] = -1; }, "object Box names vertex -1 of 8"},
        {[](TEmdFile& f) { f.objects[0].groups[0].normalIndices[7] = 3; },
         "object Box names a normal its vertex does not have"},
        {[](TEmdFile& f) { f.objects[0].groups[0].uvIndices[0][2] = 5; },
         "object Box names a texture coordinate its vertex does not have"},
    };
    for (const Damage& d : damages) {
        TEmdFile file = Cube();
        d.apply(file);
        TEMDMesh mesh;
        Parsed<> parsed = ParseFile(mesh, file);
        EXPECT_FALSE(parsed) << d.reason;
        EXPECT_EQ(parsed.Reason(), d.reason);
        // On failure no object is kept, not even part of one.
        EXPECT_TRUE(mesh.Objects().empty());
    }
}

TEST(EmdMesh, EveryTruncationFailsCleanly)
{
    for (uint16_t version : {0x0300, 0x0306}) {
        TEmdFile file = Cube(version);
        file.bones = {{"root", -1, {}, {}}};
        file.attachPoints = {{"p", 0, {}, {}}};
        std::vector<uint8_t> bytes = WriteEmd(file);
        // Every prefix of the file, from empty to one byte short, must be refused.
        for (size_t size = 0; size < bytes.size(); ++size) {
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(size));
            TEMDMesh mesh;
            Parsed<> parsed = mesh.Parse(cut);
            EXPECT_FALSE(parsed) << version << " at " << size;
            // Cut inside the magic and version, the bytes are no EMD file at all.
            const char* expected = size < 6 ? "not an EMD file" : nullptr;
            if (expected) {
                EXPECT_EQ(parsed.Reason(), expected);
            } else {
                EXPECT_TRUE(parsed.Reason() == "the file ends inside its header" ||
                            parsed.Reason().ends_with("is cut short"))
                    << version << " at " << size << ": " << parsed.Reason();
            }
        }
    }
}

TEST(EmdMesh, ObjectsBeyond65536GpuVerticesAreRefused)
{
    TEmdFile file;
    file.version = 0x0305;
    TEmdFileObject object;
    object.name = "big";
    TEmdFileGroup group;
    group.material = -1;
    // 65537 vertices, each used once with normal 0, make 65537 distinct keys, one over the limit.
    for (int i = 0; i < 65537; ++i) {
        TEmdVertex v;
        v.normals = {Vec3{0, 1, 0}};
        object.vertices.push_back(v);
        group.vertexIndices.push_back(i);
        group.normalIndices.push_back(0);
    }
    // The two extra corners repeat the key of vertex 0 with normal 0, so they add indices but no
    // GPU vertex.
    group.vertexIndices.push_back(0);
    group.vertexIndices.push_back(0);
    group.normalIndices.push_back(0);
    group.normalIndices.push_back(0);
    object.groups.push_back(group);
    file.objects.push_back(object);
    TEMDMesh mesh;
    EXPECT_EQ(ParseFile(mesh, file).Reason(), "object big needs 65537 vertices, more than 65536");
}

TEST(EmdMesh, PlacementSizePivotAndBoxes)
{
    TEMDMesh mesh;
    ASSERT_TRUE(ParseFile(mesh, Cube()));  // y from -1 to 3
    // The cube's largest extent is 4 (y from -1 to 3), so a size of 2 gives a scale of 2 / 4 =
    // 0.5.
    mesh.SetSize(2.0f);
    EXPECT_EQ(mesh.Scale(), (Vec3{0.5f, 0.5f, 0.5f}));
    mesh.SetPosition(10.0f, 20.0f, 30.0f);
    // The box centre lands on the position.
    Vec3 centre = Vec3TransformCoord(Vec3{0, 1, 0}, mesh.World());
    EXPECT_NEAR(centre.x, 10.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 20.0f, 1e-5f);
    EXPECT_NEAR(centre.z, 30.0f, 1e-5f);
    // Half the y extent of 4 is 2, times the 0.5 scale, gives 1; index 4 holds its negative.
    EXPECT_FLOAT_EQ(mesh.HalfExtents()[1], 1.0f);
    EXPECT_FLOAT_EQ(mesh.HalfExtents()[4], -1.0f);
    EXPECT_FLOAT_EQ(mesh.RadiusFactor(), 0.5f);
    std::vector<float> boxes;
    mesh.ObjectWorldBoxes(boxes);
    // One object gives 8 corners of 3 floats each.
    ASSERT_EQ(boxes.size(), 24u);
    // With half extents 0.5, 1 and 0.5 around (10, 20, 30), the first two corners are the all-plus
    // and all-minus ones.
    EXPECT_EQ((std::vector<float>(boxes.begin(), boxes.begin() + 6)),
              (std::vector<float>{10.5f, 21.0f, 30.5f, 9.5f, 19.0f, 29.5f}));
    EXPECT_EQ((std::vector<float>(boxes.begin() + 21, boxes.end())), (std::vector<float>{9.5f, 19.0f, 30.5f}));
    // Zero scale components are taken as 1.
    mesh.SetScale(0.0f, 2.0f, 0.0f);
    EXPECT_EQ(mesh.Scale(), (Vec3{1.0f, 2.0f, 1.0f}));
    // A quarter turn about x by SetRotation: the standard rotation by the negative angle.
    mesh.SetRotation(90.0f, 0.0f, 0.0f);
    EXPECT_NEAR(mesh.Rotation()(1, 2), -1.0f, 1e-6f);
    EXPECT_NEAR(mesh.Rotation()(2, 1), 1.0f, 1e-6f);
    Matrix withTranslation = MatrixTranslation(5, 5, 5);
    // Only the rotation part of the matrix is kept; its translation is dropped.
    mesh.SetRotationMatrix(withTranslation);
    EXPECT_EQ(mesh.Rotation(), Matrix::Identity());
}

TEST(EmdMesh, FlatMeshSizesByTheFixedFactor)
{
    TEmdFile file = Cube();
    for (TEmdVertex& v : file.objects[0].vertices) {
        v.position.y = 0.0f;
    }
    TEMDMesh mesh;
    ASSERT_TRUE(ParseFile(mesh, file));
    mesh.SetSize(100.0f);
    // A flat mesh, 2 by 0 by 2, is not scaled by size over an extent, which would give 50.
    EXPECT_NEAR(mesh.Scale().x, 1.9996002f, 1e-6f);
}

TEST(EmdMesh, AttachPointWithoutParentFollowsPlacement)
{
    TEmdFile file = Cube();
    file.attachPoints = {{"top", -1, QuaternionRotationAxis(Vec3{0, 1, 0}, 0.5f), Vec3{1, 2, 3}}};
    TEMDMesh mesh;
    ASSERT_TRUE(ParseFile(mesh, file));
    mesh.SetPosition(4.0f, 5.0f, 6.0f);
    Matrix m;
    // There is only one attach point, so -1 and 1 are both out of range.
    EXPECT_FALSE(mesh.AttachPointMatrix(-1, m));
    EXPECT_FALSE(mesh.AttachPointMatrix(1, m));
    ASSERT_TRUE(mesh.AttachPointMatrix(0, m));
    Matrix expected = mesh.AttachPoints()[0].matrix;
    // The additions subtract the box centre (0, 1, 0) and add the position.
    expected(3, 0) += -0.0f + 4.0f;
    expected(3, 1) += -1.0f + 5.0f;
    expected(3, 2) += -0.0f + 6.0f;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(m(r, c), expected(r, c), 1e-5f);
        }
    }
}

TEST(EmdMeshCache, SharesByNameAndFolderAndWarnsOnce)
{
    TempWorkingDirectory dir;
    WriteToDisk("Data/Meshes/crate.emd", Cube());
    WriteToDisk("Data/Other/crate.emd", Cube());
    // The headless UI collects the warning messages so that the test can count them.
    platform::HeadlessUiServices ui;
    platform::SetUiServices(&ui);
    CMeshCache cache;
    TMeshHandle a = cache.Load("crate.emd", "Data/Meshes/");
    // Names and folders match whatever their letter case, so b shares a's entry, while c, in
    // another folder, gets its own; only two files are parsed.
    TMeshHandle b = cache.Load("CRATE.EMD", "data/meshes/");
    TMeshHandle c = cache.Load("crate.emd", "Data/Other/");
    EXPECT_EQ(a.index, b.index);
    EXPECT_NE(a.index, c.index);
    EXPECT_EQ(cache.ParseCount(), 2);
    ASSERT_NE(cache.Get(a.index), nullptr);
    EXPECT_EQ(cache.Get(-1), nullptr);
    // The handle keeps the name as this call spelled it.
    EXPECT_STREQ(b.name, "CRATE.EMD");

    TMeshHandle missing = cache.Load("gone.emd", "Data/Meshes/");
    // A missing file still takes the next index, 2, but Get returns null for it.
    EXPECT_EQ(missing.index, 2);
    EXPECT_EQ(cache.Get(missing.index), nullptr);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].title, "Warning!");
    EXPECT_EQ(ui.Messages()[0].text, "EMD file gone.emd not loaded. There why some objects will be missed.");
    cache.Load("gone.emd", "Data/Meshes/");
    EXPECT_EQ(ui.Messages().size(), 1u) << "the record is reused, not loaded again";

    // Quiet mode suppresses the warning for a new missing file.
    cache.SetQuiet(true);
    cache.Load("other.emd", "Data/Meshes/");
    EXPECT_EQ(ui.Messages().size(), 1u);
    // The UI services are cleared so that no later test reaches this local object.
    platform::SetUiServices(nullptr);
}
