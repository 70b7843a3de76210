// scenic-emd as users run it: the glTF sample models converted to EMD with their clips and a
// starter project, read back by the engine's own readers, and the converted skeletons posed by
// the clips without tearing the meshes apart.

#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "TempWorkingDirectory.h"
#include "anim/TESAAnimClip.h"
#include "media/mesh/TEMDMesh.h"

namespace {

// The converter binary under test; kFixtures holds the glTF sample models.
const std::string kTool = std::string(MORVEL_BINARY_DIR) + "/scenic-emd";
const std::string kFixtures = std::string(MORVEL_SOURCE_DIR) + "/../shared/fixtures/gltf/";

// Runs the converter with the arguments as one command line; an empty string runs it without
// arguments, which the last test expects to fail with status 2.
CommandRun RunTool(const std::string& arguments) { return RunCommand(kTool + " " + arguments); }

// Reads the whole file in 64 KiB chunks; a file that cannot be opened gives an empty vector, which
// then fails the callers' Parse or LoadFromMemory assertion.
std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        uint8_t chunk[65536];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        std::fclose(file);
    }
    return bytes;
}

// Every source vertex of the mesh skinned with the clip's bones at `ms`.
std::vector<Vec3> Skin(const TEMDMesh& mesh, const TESAAnimClip& clip, float ms)
{
    // One skinning matrix per mesh bone: inverse bind times the clip's sample at ms. Mesh bone b
    // is sampled as clip bone b, so both must list their bones in the same order, and the callers
    // check that their counts match.
    std::vector<Matrix> palette;
    for (size_t b = 0; b < mesh.Bones().size(); ++b) {
        Matrix sample;
        clip.SampleBone(sample, ms, int(b));
        palette.push_back(mesh.Bones()[b].inverseBind * sample);
    }
    std::vector<Vec3> out;
    for (const TEmdObject& object : mesh.Objects()) {
        for (const TEmdVertex& v : object.vertices) {
            Vec3 sum{0, 0, 0};
            // Each weight applies its matrix to the position as a row vector, with row 3 as the
            // translation; the weighted sum is the skinned point when the weights add up to 1.
            for (const auto& [bone, weight] : v.weights) {
                const Matrix& m = palette[size_t(bone)];
                const Vec3& p = v.position;
                sum.x += weight * (p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0]);
                sum.y += weight * (p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1]);
                sum.z += weight * (p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]);
            }
            out.push_back(sum);
        }
    }
    return out;
}

// Length of the diagonal of the points' axis-aligned bounding box; points (0,0,0) and (3,4,0) give
// 5. At least one point is needed, since it starts from front().
float Extent(const std::vector<Vec3>& points)
{
    Vec3 lo = points.front(), hi = points.front();
    for (const Vec3& p : points) {
        lo = Vec3Minimize(lo, p);
        hi = Vec3Maximize(hi, p);
    }
    return Vec3Length(hi - lo);
}

// Unskinned positions in the same object and vertex order as Skin, so the two can be compared
// index by index.
std::vector<Vec3> SourcePositions(const TEMDMesh& mesh)
{
    std::vector<Vec3> out;
    for (const TEmdObject& object : mesh.Objects()) {
        for (const TEmdVertex& v : object.vertices) {
            out.push_back(v.position);
        }
    }
    return out;
}

// animations is the number of .esa clips expected beside the output, objects the mesh's object
// count, and texture whether the first material must name a texture file written into the folder.
struct ModelCase {
    const char* file;
    size_t animations;
    size_t objects;
    bool texture;
};

class ScenicEmdTest : public testing::Test {
protected:
    // Skips rather than fails when the tool or the fixtures are missing from this build.
    void SetUp() override
    {
        if (!std::filesystem::exists(kTool)) {
            GTEST_SKIP() << "scenic-emd is not built in " << MORVEL_BINARY_DIR;
        }
        if (!std::filesystem::exists(kFixtures)) {
            GTEST_SKIP() << "the glTF fixtures are not in " << kFixtures;
        }
    }
    TempWorkingDirectory folder;
};

TEST_F(ScenicEmdTest, SampleModelsConvertAndReadBack)
{
    const ModelCase cases[] = {
        {"SimpleSkin", 1, 1, false},
        {"RiggedSimple", 1, 1, false},
        {"BoxAnimated", 2, 2, false},
        {"Fox", 3, 1, true},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.file);
        // Every case writes into the same folder, under names that begin with the model's name.
        const std::string out = folder.Path() + "/" + c.file + ".emd";
        CommandRun run = RunTool("convert " + kFixtures + c.file + ".gltf -o " + out);
        ASSERT_EQ(run.status, 0) << run.output;

        std::vector<uint8_t> bytes = ReadAll(out);
        TEMDMesh mesh;
        ASSERT_TRUE(mesh.Parse(bytes));
        EXPECT_EQ(mesh.Version(), 0x0306);
        EXPECT_EQ(mesh.Objects().size(), c.objects);
        // At most 55 bones, the limit the tool's refusal names.
        EXPECT_LE(mesh.Bones().size(), 55u);
        EXPECT_GT(mesh.Bones().size(), 0u);
        for (size_t b = 0; b < mesh.Bones().size(); ++b) {
            // Each parent index lies below its bone's own, so one forward pass can build world
            // transforms; a negative root parent passes as well.
            EXPECT_LT(mesh.Bones()[b].parent, int32_t(b)) << "parents come first";
        }
        for (const TEmdObject& object : mesh.Objects()) {
            for (const TEmdVertex& v : object.vertices) {
                // At most four weights per vertex, adding up to 1 within 1e-3.
                ASSERT_LE(v.weights.size(), 4u);
                float sum = 0.0f;
                for (const auto& w : v.weights) {
                    sum += w.second;
                }
                ASSERT_NEAR(sum, 1.0f, 1e-3f);
            }
        }
        if (c.texture) {
            ASSERT_FALSE(mesh.Materials().empty());
            ASSERT_GE(mesh.Materials()[0].textureCount, 1);
            EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/" + mesh.Materials()[0].textureNames[0]));
        }

        size_t clips = 0;
        // Clips are found by the "<model>_" prefix and the .esa extension; the prefix keeps clips
        // of earlier cases in the shared folder out of this count.
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(std::string(c.file) + "_", 0) == 0 && entry.path().extension() == ".esa") {
                ++clips;
                std::vector<uint8_t> esa = ReadAll(entry.path().string());
                TESAAnimClip clip;
                ASSERT_TRUE(clip.LoadFromMemory(esa)) << name;
                // Equal bone counts are what Skin relies on to index mesh and clip alike.
                EXPECT_EQ(clip.Bones().size(), mesh.Bones().size()) << name;
                // Posed by its clip, the model keeps its size: bind pose and clip agree.
                const float rest = Extent(SourcePositions(mesh));
                // The posed extent must stay between half and twice the rest extent: a rest extent
                // of 2 allows 1 to 4.
                for (float ms : {0.0f, 200.0f, 500.0f}) {
                    const float posed = Extent(Skin(mesh, clip, ms));
                    EXPECT_GT(posed, rest * 0.5f) << name << " at " << ms;
                    EXPECT_LT(posed, rest * 2.0f) << name << " at " << ms;
                }
            }
        }
        EXPECT_EQ(clips, c.animations);
        // The starter project is written beside the model as <model>.eap and must mark a node as
        // looped.
        const std::string project = folder.Read(std::string(c.file) + ".eap");
        EXPECT_NE(project.find("<Looped val=\"1\""), std::string::npos);

        // The info command must report the version and the object count as text.
        CommandRun info = RunTool("info " + out);
        ASSERT_EQ(info.status, 0) << info.output;
        EXPECT_NE(info.output.find("version 0x0306"), std::string::npos);
        EXPECT_NE(info.output.find("objects " + std::to_string(c.objects)), std::string::npos) << info.output;
    }
}

TEST_F(ScenicEmdTest, ConvertedFoxWalks)
{
    const std::string out = folder.Path() + "/fox.emd";
    CommandRun run = RunTool("convert " + kFixtures + "Fox.gltf -o " + out);
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<uint8_t> bytes = ReadAll(out);
    TEMDMesh mesh;
    ASSERT_TRUE(mesh.Parse(bytes));
    // The output stem is fox, so the walk clip is named fox_Walk.esa.
    std::vector<uint8_t> esa = ReadAll(folder.Path() + "/fox_Walk.esa");
    TESAAnimClip walk;
    ASSERT_TRUE(walk.LoadFromMemory(esa)) << run.output;
    // Half a stride apart, the legs are elsewhere: many vertices move by a visible amount.
    std::vector<Vec3> a = Skin(mesh, walk, 0.0f);
    // 330 ms apart, and a vertex counts as moved when it shifts by more than 2 % of the model's
    // extent; more than a tenth must move.
    std::vector<Vec3> b = Skin(mesh, walk, 330.0f);
    const float size = Extent(a);
    size_t moved = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        moved += Vec3Length(a[i] - b[i]) > size * 0.02f ? 1 : 0;
    }
    EXPECT_GT(moved, a.size() / 10) << "of " << a.size();
    // The walk is a cycle: its last key is its first pose again, so looping does not jump.
    std::vector<Vec3> end = Skin(mesh, walk, float(walk.Length()));
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_LT(Vec3Length(a[i] - end[i]), size * 0.01f) << i;
    }
}

// A glTF file of `nodes` nodes in a chain, the last holding one triangle.
std::string ChainModel(int nodes)
{
    // Three float3 positions: (0,0,0), (1,0,0), (0,1,0).
    const std::string positions = "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA";
    // Node i has node i + 1 as its only child: for nodes = 2 this gives n0 with children [1] and
    // n1 holding mesh 0.
    std::string text = "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[";
    for (int i = 0; i < nodes; ++i) {
        text += i ? "," : "";
        text += "{\"name\":\"n" + std::to_string(i) + "\"";
        text += i + 1 < nodes ? ",\"children\":[" + std::to_string(i + 1) + "]" : ",\"mesh\":0";
        text += "}";
    }
    // One accessor of three float VEC3 positions: 3 × 3 × 4 = 36 bytes, matching both byteLength
    // values, embedded as a base64 data URI.
    text +=
        "],\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0}}]}],"
        "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\","
        "\"min\":[0,0,0],\"max\":[1,1,0]}],\"bufferViews\":[{\"buffer\":0,\"byteLength\":36}],"
        "\"buffers\":[{\"byteLength\":36,\"uri\":\"data:application/octet-stream;base64," +
        positions + "\"}]}";
    return text;
}

TEST_F(ScenicEmdTest, SkeletonsBeyondTheEffectsPaletteAreRefused)
{
    struct Case {
        int nodes;
        int status;
    };
    // Chains of 10 and 54 nodes convert; one of 70 must fail with status 1.
    for (const Case& c : {Case{10, 0}, Case{54, 0}, Case{70, 1}}) {
        const std::string name = "chain" + std::to_string(c.nodes);
        folder.Write(name + ".gltf", ChainModel(c.nodes));
        CommandRun run =
            RunTool("convert " + folder.Path() + "/" + name + ".gltf -o " + folder.Path() + "/" + name + ".emd");
        EXPECT_EQ(run.status, c.status) << c.nodes << " nodes\n" << run.output;
        // A refused conversion leaves no .emd behind.
        EXPECT_EQ(std::filesystem::exists(folder.Path() + "/" + name + ".emd"), c.status == 0) << c.nodes;
        if (c.status != 0) {
            EXPECT_NE(run.output.find("at most 55 bones"), std::string::npos) << run.output;
        }
    }
}

// A flat square of `cells` x `cells` textured quads in one OBJ group, with its material file.
void WriteGridObj(const TempWorkingDirectory& folder, int cells)
{
    std::string text = "mtllib grid.mtl\no Grid\n";
    const float step = 1.0f / float(cells);
    // Vertex (i, j) sits at (i·step, 0, j·step) and gets the same values as texture coordinates,
    // so vertex and uv share an index.
    for (int j = 0; j <= cells; ++j) {
        for (int i = 0; i <= cells; ++i) {
            text += "v " + std::to_string(i * step) + " 0 " + std::to_string(j * step) + "\n";
            text += "vt " + std::to_string(i * step) + " " + std::to_string(j * step) + "\n";
        }
    }
    text += "vn 0 1 0\nusemtl Ground\n";
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            // The 1-based OBJ index of vertex (i, j); for cells = 2 the quad at i = j = 0 has
            // corners 1, 2, 5, 4.
            const int a = j * (cells + 1) + i + 1;
            for (int corner : {a, a + 1, a + cells + 2, a + cells + 1}) {
                // Each corner names its vertex and uv by the same index and the single normal;
                // only the first corner starts the f line.
                text += (corner == a ? "f " : " ") + std::to_string(corner) + "/" + std::to_string(corner) + "/1";
            }
            text += "\n";
        }
    }
    folder.Write("grid.obj", text);
    folder.Write("grid.mtl", "newmtl Ground\nKd 1 1 1\nmap_Kd ground.png\n");
}

TEST_F(ScenicEmdTest, BigObjectsAreSplitIntoObjectsTheEngineCanIndex)
{
    // 301 x 301 = 90 601 vertices: more than one object's 16-bit indices reach.
    constexpr int kCells = 300;
    WriteGridObj(folder, kCells);
    const std::string out = folder.Path() + "/grid.emd";
    CommandRun run = RunTool("convert " + folder.Path() + "/grid.obj -o " + out);
    ASSERT_EQ(run.status, 0) << run.output;
    // The tool reports the split in its output.
    EXPECT_NE(run.output.find("split into 2 objects"), std::string::npos) << run.output;

    std::vector<uint8_t> bytes = ReadAll(out);
    TEMDMesh mesh;
    ASSERT_TRUE(mesh.Parse(bytes));
    ASSERT_GE(mesh.Objects().size(), 2u);
    size_t faces = 0;
    std::set<std::string> names;
    for (const TEmdObject& object : mesh.Objects()) {
        // Each piece stays within the per-object vertex limit.
        EXPECT_LE(object.gpuVertices.size(), size_t(TEMDMesh::kMaxGpuVertices)) << object.name;
        names.insert(object.name);
        for (const TEmdFaceGroup& group : object.groups) {
            faces += size_t(group.faceCount);
            ASSERT_GE(group.material, 0);
            const TEmdMaterial& material = mesh.Materials()[size_t(group.material)];
            ASSERT_EQ(material.textureCount, 1) << "the textured material stays with every piece";
            EXPECT_EQ(material.textureNames[0], "ground.png");
        }
        for (const TEmdVertex& v : object.vertices) {
            // An OBJ has no skin, yet each vertex still carries exactly one weight and one uv set.
            ASSERT_EQ(v.weights.size(), 1u);
            ASSERT_EQ(v.uvs.size(), 1u);
        }
    }
    // Each quad becomes two triangles, so 2 × 300 × 300 = 180 000 faces across all pieces;
    // splitting must neither lose nor duplicate any.
    EXPECT_EQ(faces, size_t(2 * kCells * kCells));
    EXPECT_EQ(names.size(), mesh.Objects().size()) << "each piece has a name of its own";
}

TEST_F(ScenicEmdTest, ObjModelKeepsItsMaterials)
{
    // A cube: four sides of wood, top and bottom of metal.
    folder.Write("cube.mtl", "newmtl Wood\nKd 1 1 1\nmap_Kd wood.jpg\nnewmtl Metal\nKd 1 1 1\nmap_Kd metal.png\n");
    folder.Write("cube.obj",
                 "mtllib cube.mtl\no Cube\n"
                 "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
                 "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                 "usemtl Wood\n"
                 "f 1/1 4/4 3/3 2/2\nf 5/1 6/2 7/3 8/4\nf 1/1 5/2 8/3 4/4\nf 2/1 3/4 7/3 6/2\n"
                 "usemtl Metal\n"
                 "f 4/1 8/2 7/3 3/4\nf 1/1 2/2 6/3 5/4\n");
    const std::string out = folder.Path() + "/cube.emd";
    CommandRun run = RunTool("convert " + folder.Path() + "/cube.obj -o " + out);
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<uint8_t> bytes = ReadAll(out);
    TEMDMesh mesh;
    ASSERT_TRUE(mesh.Parse(bytes));
    std::map<std::string, int> facesByTexture;
    for (const TEmdObject& object : mesh.Objects()) {
        for (const TEmdFaceGroup& group : object.groups) {
            ASSERT_GE(group.material, 0);
            const TEmdMaterial& material = mesh.Materials()[size_t(group.material)];
            ASSERT_EQ(material.textureCount, 1);
            facesByTexture[material.textureNames[0]] += group.faceCount;
        }
    }
    // Four wood quads give 8 triangles, and two metal quads give 4.
    EXPECT_EQ(facesByTexture["wood.jpg"], 8);
    EXPECT_EQ(facesByTexture["metal.png"], 4);
}

// Assimp 5.2 writes FBX but cannot read its own binary FBX back ("block offset is out of
// range"), so the FBX made here is its text form, which goes through the same FBX reader. Its
// round trip does not keep the clips' timing, so only their presence is checked.
TEST_F(ScenicEmdTest, FbxModelsConvertWithTheirSkeletonAndSkin)
{
    struct FbxCase {
        const char* file;
        size_t animations;
        bool texture;
    };
    for (const FbxCase& c : {FbxCase{"RiggedSimple", 1, false}, FbxCase{"Fox", 3, true}}) {
        SCOPED_TRACE(c.file);
        Assimp::Importer importer;
        // Reads the glTF fixture with no post-processing flags.
        const aiScene* scene = importer.ReadFile(kFixtures + c.file + ".gltf", 0);
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
        const std::string fbx = folder.Path() + "/" + c.file + ".fbx";
        Assimp::Exporter exporter;
        ASSERT_EQ(exporter.Export(scene, "fbxa", fbx), aiReturn_SUCCESS) << exporter.GetErrorString();

        // The _fbx suffix keeps these files apart from the glTF conversions; its clips carry the
        // same prefix.
        const std::string out = folder.Path() + "/" + c.file + "_fbx.emd";
        CommandRun run = RunTool("convert " + fbx + " -o " + out);
        ASSERT_EQ(run.status, 0) << run.output;
        std::vector<uint8_t> bytes = ReadAll(out);
        TEMDMesh mesh;
        ASSERT_TRUE(mesh.Parse(bytes));
        ASSERT_FALSE(mesh.Objects().empty());
        EXPECT_GT(mesh.Bones().size(), 2u);
        size_t blended = 0;
        for (const TEmdObject& object : mesh.Objects()) {
            EXPECT_FALSE(object.groups.empty());
            for (const TEmdVertex& v : object.vertices) {
                ASSERT_LE(v.weights.size(), 4u);
                // Counts vertices with more than one weight; at least one shows that the skin came
                // through.
                blended += v.weights.size() > 1 ? 1 : 0;
            }
        }
        EXPECT_GT(blended, 0u) << "the skin comes through";
        if (c.texture) {
            ASSERT_FALSE(mesh.Materials().empty());
            EXPECT_GE(mesh.Materials()[0].textureCount, 1);
        }
        size_t clips = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(std::string(c.file) + "_fbx_", 0) == 0 && entry.path().extension() == ".esa") {
                std::vector<uint8_t> esa = ReadAll(entry.path().string());
                TESAAnimClip clip;
                EXPECT_TRUE(clip.LoadFromMemory(esa)) << name;
                ++clips;
            }
        }
        EXPECT_EQ(clips, c.animations);
    }
}

// A triangle whose every vertex hangs on six bones "b0" ... "b5", weighing 6/21 down to 1/21.
std::unique_ptr<aiScene> SixWeightTriangle()
{
    constexpr unsigned kBones = 6;
    auto scene = std::make_unique<aiScene>();
    // The six bone nodes and Body are all direct children of Root, so the skeleton is flat.
    aiNode* root = scene->mRootNode = new aiNode("Root");
    root->mNumChildren = kBones + 1;
    root->mChildren = new aiNode*[kBones + 1];
    for (unsigned b = 0; b <= kBones; ++b) {
        root->mChildren[b] = new aiNode(b < kBones ? "b" + std::to_string(b) : std::string("Body"));
        root->mChildren[b]->mParent = root;
    }
    aiNode* body = root->mChildren[kBones];
    body->mNumMeshes = 1;
    // Body holds mesh 0, the one mesh of the scene.
    body->mMeshes = new unsigned[1]{0};
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial* [1] { new aiMaterial() };
    aiMesh* mesh = new aiMesh();
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh* [1] { mesh };
    mesh->mName = "Body";
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mNumVertices = 3;
    mesh->mVertices = new aiVector3D[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->mNumFaces = 1;
    mesh->mFaces = new aiFace[1];
    mesh->mFaces[0].mNumIndices = 3;
    mesh->mFaces[0].mIndices = new unsigned[3]{0, 1, 2};
    mesh->mNumBones = kBones;
    mesh->mBones = new aiBone*[kBones];
    for (unsigned b = 0; b < kBones; ++b) {
        aiBone* bone = mesh->mBones[b] = new aiBone();
        bone->mName = "b" + std::to_string(b);
        bone->mNumWeights = 3;
        bone->mWeights = new aiVertexWeight[3];
        for (unsigned v = 0; v < 3; ++v) {
            // Bone b gives every vertex (6 - b)/21: 6/21 for b0 down to 1/21 for b5, together
            // 21/21 = 1.
            bone->mWeights[v] = aiVertexWeight(v, float(kBones - b) / 21.0f);
        }
    }
    return scene;
}

TEST_F(ScenicEmdTest, VerticesKeepTheirFourLargestWeightsRenormalised)
{
    const std::unique_ptr<aiScene> scene = SixWeightTriangle();
    const std::string dae = folder.Path() + "/six.dae";
    Assimp::Exporter exporter;
    // The hand-built scene is written as a COLLADA file so the tool reads it like any user's file.
    ASSERT_EQ(exporter.Export(scene.get(), "collada", dae), aiReturn_SUCCESS) << exporter.GetErrorString();
    const std::string out = folder.Path() + "/six.emd";
    CommandRun run = RunTool("convert " + dae + " -o " + out);
    ASSERT_EQ(run.status, 0) << run.output;
    // All three vertices have six weights, so all three are trimmed.
    EXPECT_NE(run.output.find("3 vertices had more than four weights: the four largest were kept"), std::string::npos)
        << run.output;
    std::vector<uint8_t> bytes = ReadAll(out);
    TEMDMesh mesh;
    ASSERT_TRUE(mesh.Parse(bytes));
    ASSERT_EQ(mesh.Objects().size(), 1u);
    for (const TEmdVertex& v : mesh.Objects()[0].vertices) {
        ASSERT_EQ(v.weights.size(), 4u);
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(mesh.Bones()[size_t(v.weights[k].first)].name, "b" + std::to_string(k));
            // Keeping b0 to b3 leaves 6 + 5 + 4 + 3 = 18 twenty-firsts, so weight k renormalises
            // to (6 - k)/18, b0 getting 1/3; the weights are listed largest first.
            EXPECT_NEAR(v.weights[k].second, float(6 - k) / 18.0f, 1e-5f);
        }
    }
}

TEST_F(ScenicEmdTest, UnreadableInputsFailWithAMessage)
{
    folder.Write("broken.gltf", "{ not json");
    struct Case {
        std::string arguments;
        int status;
    };
    // Unreadable or absent input exits with 1; a wrong number of arguments exits with 2.
    const Case cases[] = {
        {"convert " + folder.Path() + "/broken.gltf -o " + folder.Path() + "/x.emd", 1},
        {"convert " + folder.Path() + "/absent.gltf -o " + folder.Path() + "/x.emd", 1},
        {"info " + folder.Path() + "/broken.gltf", 1},
        {"convert only-one-argument", 2},
        {"", 2},
    };
    for (const Case& c : cases) {
        CommandRun run = RunTool(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        // Every failure must print a message.
        EXPECT_FALSE(run.output.empty()) << c.arguments;
    }
    // None of the failed conversions leaves x.emd behind.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/x.emd"));
}

}  // namespace
