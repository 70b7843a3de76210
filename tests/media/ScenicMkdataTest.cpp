// scenic-mkdata as the build runs it: every file it writes is read back by the engine's EMD
// reader, the marker meshes are closed, outward-facing and untextured, the sky box's sides meet
// without seams, the sun's pictures fade to nothing at their rims, and two runs write the same
// bytes (the build reruns the generator and must not see the tree change).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "TempWorkingDirectory.h"
#include "media/image/ImageDecoder.h"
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

// A written picture as the engine reads it: 0xAARRGGBB texels, rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;

    uint32_t At(int x, int y) const { return argb[size_t(y) * size_t(width) + size_t(x)]; }
};

Picture Load(const fs::path& path)
{
    Picture picture;
    Parsed<TTextureImage> image = DecodeImage(ReadBytes(path.string()));
    EXPECT_TRUE(image) << path << ": " << image.Reason();
    if (image && ImageToArgb(*image, picture.argb)) {
        picture.width = image->width;
        picture.height = image->height;
    }
    return picture;
}

int Channel(uint32_t argb, int shift) { return int((argb >> shift) & 0xFF); }

// The sky box as the engine draws it round the camera: half-extents 1000 across and 750 up, each
// side lying where one coordinate (0 x, 1 y, 2 z) is at its extent on the side of `sign`.
struct SkySide {
    const char* file;
    int axis;
    float sign;
};

const float kSkyExtent[3] = {1000.0f, 750.0f, 1000.0f};
const SkySide kSkySides[] = {
    {"sky_ft.jpg", 2, 1.0f},  {"sky_bk.jpg", 2, -1.0f}, {"sky_rt.jpg", 0, 1.0f},
    {"sky_lf.jpg", 0, -1.0f}, {"sky_up.jpg", 1, 1.0f},  {"sky_dn.jpg", 1, -1.0f},
};

// Where the engine samples side `side` of kSkySides for the box point p (u to the right, v down).
Vec2 SkyUv(size_t side, const Vec3& p)
{
    switch (side) {
    case 0: return {(1000 - p.x) / 2000, (750 - p.y) / 1500};
    case 1: return {(p.x + 1000) / 2000, (750 - p.y) / 1500};
    case 2: return {(p.z + 1000) / 2000, (750 - p.y) / 1500};
    case 3: return {(1000 - p.z) / 2000, (750 - p.y) / 1500};
    case 4: return {(p.z + 1000) / 2000, (p.x + 1000) / 2000};
    default: return {(p.x + 1000) / 2000, (1000 - p.z) / 2000};
    }
}

// The texel a clamped, filtered lookup at (u, v) returns unblended at the picture's border.
uint32_t Texel(const Picture& picture, const Vec2& uv)
{
    const int x = std::clamp(int(std::lround(uv.x * float(picture.width - 1))), 0, picture.width - 1);
    const int y = std::clamp(int(std::lround(uv.y * float(picture.height - 1))), 0, picture.height - 1);
    return picture.At(x, y);
}

// Any two sides on different axes meet along one of the box's twelve edges, where both pictures
// must show the same sky: a side turned or mirrored the wrong way shows a seam there.
TEST_F(ScenicMkdata, SkyBoxSidesMeetWithoutSeams)
{
    const fs::path out = fs::path(folder_.Path()) / "Data";
    ASSERT_EQ(Run(out.string()).status, 0);
    std::vector<Picture> sides;
    for (const SkySide& side : kSkySides) {
        sides.push_back(Load(out / "Textures/SkyBox" / side.file));
        ASSERT_GE(sides.back().width, 256) << side.file;
        ASSERT_GE(sides.back().height, 256) << side.file;
    }
    constexpr int kSamples = 512;
    int edges = 0;
    for (size_t a = 0; a < sides.size(); ++a) {
        for (size_t b = a + 1; b < sides.size(); ++b) {
            const SkySide& one = kSkySides[a];
            const SkySide& other = kSkySides[b];
            if (one.axis == other.axis) {
                continue;
            }
            ++edges;
            const int along = 3 - one.axis - other.axis;
            double difference = 0.0;
            for (int i = 0; i < kSamples; ++i) {
                float p[3];
                p[one.axis] = one.sign * kSkyExtent[one.axis];
                p[other.axis] = other.sign * kSkyExtent[other.axis];
                p[along] = kSkyExtent[along] * (2.0f * float(i) / float(kSamples - 1) - 1.0f);
                const Vec3 point{p[0], p[1], p[2]};
                const uint32_t mine = Texel(sides[a], SkyUv(a, point)), theirs = Texel(sides[b], SkyUv(b, point));
                for (int shift : {0, 8, 16}) {
                    difference += std::abs(Channel(mine, shift) - Channel(theirs, shift));
                }
            }
            // JPEG leaves under 2 of 255 on average; a side turned the wrong way, even where the sky
            // is nearly alike on both sides of the sun, shows 5 and more.
            EXPECT_LE(difference / (3 * kSamples), 3.0) << one.file << " meets " << other.file;
        }
    }
    EXPECT_EQ(edges, 12);
}

// Drawn added to the frame through their alpha and tinted by vertex colours: white, shaped by
// the alpha, and clear all round the rim so no quad's edge shows.
TEST_F(ScenicMkdata, SunPicturesFadeToNothingAtTheRim)
{
    struct Case {
        const char* file;
        int centreLow, centreHigh;  // the middle texel's alpha
        int peakLow;                // the highest alpha across the middle row
    };
    const Case cases[] = {
        {"corona.tga", 230, 255, 230},      // the glow, brightest at the disc
        {"coronacircle.tga", 16, 128, 16},  // a faint blob
        {"coronaringa.tga", 0, 0, 100},     // a ring round a clear middle
    };
    const fs::path out = fs::path(folder_.Path()) / "Data";
    ASSERT_EQ(Run(out.string()).status, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Picture picture = Load(out / "Textures/Sun" / c.file);
        ASSERT_GE(picture.width, 64);
        ASSERT_GE(picture.height, 64);
        int rim = 0, peak = 0, tinted = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const uint32_t texel = picture.At(x, y);
                const bool border = x == 0 || y == 0 || x == picture.width - 1 || y == picture.height - 1;
                rim = std::max(rim, border ? Channel(texel, 24) : 0);
                peak = std::max(peak, y == picture.height / 2 ? Channel(texel, 24) : 0);
                if (Channel(texel, 24) > 0 &&
                    std::min({Channel(texel, 0), Channel(texel, 8), Channel(texel, 16)}) < 224) {
                    ++tinted;
                }
            }
        }
        const int centre = Channel(picture.At(picture.width / 2, picture.height / 2), 24);
        EXPECT_EQ(rim, 0);
        EXPECT_GE(centre, c.centreLow);
        EXPECT_LE(centre, c.centreHigh);
        EXPECT_GE(peak, c.peakLow);
        EXPECT_EQ(tinted, 0) << "the vertex colours give the tint";
    }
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
