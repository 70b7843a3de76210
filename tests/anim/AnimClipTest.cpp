// Skeletal and frame clips: reading, rejecting, sampling between keys.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "AnimTestData.h"
#include "TempWorkingDirectory.h"
#include "anim/TEFAAnimClip.h"
#include "anim/TESAAnimClip.h"

using namespace animtest;

namespace {

// Two bones with three keys each, 40 ms apart. In the tests below, bone 1 turns 10° then 20° about
// y, and bone 0 reaches x = 2 at the end.
std::vector<uint8_t> ThreeKeyClip()
{
    // Keys at 0, 40, 80 ms.
    return WriteEsa(80, 40, RampBones(2, 3, 40));
}

// Each of the two parts has frames at 0, 100 and 200 ms. Frame f puts the part at (f, part, 0),
// vertex 0 at (0, 2f, 0) and vertex 1 at (1, 0, f).
TEFAObject Cloth(const std::string& name)
{
    TEFAObject object;
    object.name = name;
    for (int part = 0; part < 2; ++part) {
        TEFAPart p;
        for (int f = 0; f < 3; ++f) {
            TEFAFrame frame;
            frame.time = f * 100;
            frame.position = Vec3{float(f), float(part), 0.0f};
            frame.vertices = {Vec3{0.0f, float(f) * 2.0f, 0.0f}, Vec3{1.0f, 0.0f, float(f)}};
            p.frames.push_back(frame);
        }
        object.parts.push_back(p);
    }
    return object;
}

}  // namespace

TEST(EsaClip, SamplesHalfwayBetweenKeysOneAndTwo)
{
    std::vector<uint8_t> bytes = ThreeKeyClip();
    TESAAnimClip clip;
    ASSERT_TRUE(clip.Load("walk.esa", "", bytes));
    EXPECT_EQ(clip.Length(), 80);
    EXPECT_EQ(clip.FrameTime(), 40);
    Matrix m;
    // 60 ms lies halfway between the keys at 40 and 80, so rotation is slerped at 0.5 and position
    // gives x = 1.5, y = 1.0.
    clip.SampleBone(m, 60.0f, 1);
    Quaternion q1 = QuaternionRotationAxis(Vec3{0, 1, 0}, 10.0f * 0.017453292f);
    Quaternion q2 = QuaternionRotationAxis(Vec3{0, 1, 0}, 20.0f * 0.017453292f);
    Matrix expected = MatrixRotationQuaternion(QuaternionSlerp(q1, q2, 0.5f));
    expected(3, 0) = 1.5f;
    expected(3, 1) = 1.0f;
    EXPECT_TRUE(Near(m, expected));
}

TEST(EsaClip, HoldsTheLastPairAtAndBeyondTheEnd)
{
    std::vector<uint8_t> bytes = ThreeKeyClip();
    TESAAnimClip clip;
    ASSERT_TRUE(clip.LoadFromMemory(bytes));
    Matrix atEnd;
    // At the clip's length the last key is returned as is.
    clip.SampleBone(atEnd, 80.0f, 0);
    EXPECT_NEAR(atEnd(3, 0), 2.0f, 1e-5f);
    // Negative and huge times stay inside the key lists.
    Matrix m;
    clip.SampleBone(m, -500.0f, 0);
    EXPECT_TRUE(std::isfinite(m(3, 0)));
    clip.SampleBone(m, 1e30f, 0);
    EXPECT_TRUE(std::isfinite(m(0, 0)));
}

TEST(EsaClip, OutOfRangeBonesAndUnloadedClipsGiveIdentity)
{
    std::vector<uint8_t> bytes = ThreeKeyClip();
    TESAAnimClip clip;
    ASSERT_TRUE(clip.LoadFromMemory(bytes));
    Matrix m;
    // Bone 2 is one past the two bones, and -1 and 1000 are far outside, so all three fall back to
    // identity.
    for (int bone : {2, -1, 1000}) {
        clip.SampleBone(m, 40.0f, bone);
        EXPECT_EQ(m, Matrix::Identity()) << bone;
    }
    TESAAnimClip empty;
    empty.SampleBone(m, 40.0f, 0);
    EXPECT_EQ(m, Matrix::Identity());
}

TEST(EsaClip, SingleKeyGivesThatKey)
{
    std::vector<uint8_t> bytes = WriteEsa(0, 40, RampBones(1, 1, 40));
    TESAAnimClip clip;
    ASSERT_TRUE(clip.LoadFromMemory(bytes));
    Matrix m;
    // With a single key there is no pair to interpolate, so any time returns that key, which is at
    // the origin with no rotation.
    clip.SampleBone(m, 500.0f, 0);
    EXPECT_TRUE(Near(m, Matrix::Identity()));
}

TEST(EsaClip, FixedAnswersOfTheSkeletalKind)
{
    std::vector<uint8_t> bytes = ThreeKeyClip();
    TESAAnimClip clip;
    ASSERT_TRUE(clip.LoadFromMemory(bytes));
    Vec3 v;
    // A skeletal clip has no objects or vertices, so these calls return fixed vectors instead of
    // reading data.
    clip.SamplePosition(v, 10.0f, 0, 0);
    EXPECT_EQ(v, (Vec3{0, 0, 0}));
    clip.SampleVertex(v, 10.0f, 0, 0, 0);
    EXPECT_EQ(v, (Vec3{0, 1, 0}));
    EXPECT_EQ(clip.FindObject("bone0"), -1);
    std::string technique = "RenderEMD";
    // Only the skeletal clip appends "_Anim"; the frame clip below leaves the technique unchanged.
    clip.AdjustTechnique(technique);
    EXPECT_EQ(technique, "RenderEMD_Anim");
}

TEST(EsaClip, RejectsBadHeadersAndEveryTruncation)
{
    std::vector<uint8_t> good = ThreeKeyClip();
    // A key count far beyond the data.
    std::vector<uint8_t> huge = WriteEsa(80, 40, RampBones(1, 0, 40));
    // Sets the high byte of a count in the last bone's data, so the count claims far more keys
    // than the file holds.
    huge[huge.size() - 8 + 3] = 0x7F;
    struct Case {
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    auto changed = [&](size_t offset, uint8_t value) {
        std::vector<uint8_t> bad = good;
        bad[offset] = value;
        return bad;
    };
    const Case cases[] = {
        {changed(4, 0x04), "version 0304 is not supported"},
        {changed(0, 'x'), "not an ESA file"},
        {changed(3, '!'), "not an ESA file"},
        {changed(14, 0x7F), "the file ends inside its header"},  // bone count
        {huge, "bone bone0 is cut short"},
    };
    for (const Case& c : cases) {
        TESAAnimClip clip;
        Parsed<> parsed = clip.LoadFromMemory(c.bytes);
        EXPECT_FALSE(parsed) << c.reason;
        EXPECT_EQ(parsed.Reason(), c.reason);
        EXPECT_FALSE(clip.Loaded());
    }
    // Every strict prefix of a valid file, including the empty one, must fail with a reason.
    for (size_t size = 0; size < good.size(); ++size) {
        TESAAnimClip clip;
        Parsed<> parsed = clip.LoadFromMemory(ByteSpan(good).first(size));
        EXPECT_FALSE(parsed) << size;
        EXPECT_FALSE(parsed.Reason().empty()) << size;
    }
}

TEST(EsaClip, ReadsFromTheWorkingDirectoryAndFailsOnAMissingFile)
{
    TempWorkingDirectory dir;
    WriteFile("Data/Meshes/walk.esa", Bytes(ThreeKeyClip()));
    TESAAnimClip clip;
    // The folder is given with backslashes and leading and trailing separators, yet it resolves to
    // Data/Meshes under the temporary working directory. Name() keeps only the file name.
    EXPECT_TRUE(clip.Load("walk.esa", "\\Data\\Meshes\\"));
    EXPECT_EQ(clip.Name(), "walk.esa");
    TESAAnimClip missing;
    EXPECT_FALSE(missing.Load("none.esa", "\\Data\\Meshes\\"));
}

TEST(EsaClip, SkeletonHeaderSkipsTheKeys)
{
    std::vector<uint8_t> bytes = ThreeKeyClip();
    Parsed<std::vector<TESABoneHeader>> bones = TESAAnimClip::ReadSkeleton(bytes);
    ASSERT_TRUE(bones) << bones.Reason();
    ASSERT_EQ(bones->size(), 2u);
    EXPECT_EQ((*bones)[1].name, "bone1");
    EXPECT_EQ((*bones)[1].link, 0);
    // Although the keys are skipped, their extent is still checked, so losing the final byte makes
    // the last bone fail.
    EXPECT_EQ(TESAAnimClip::ReadSkeleton(ByteSpan(bytes).first(bytes.size() - 1)).Reason(), "bone bone1 is cut short");
}

TEST(EfaClip, InterpolatesPartPositionsAndVertices)
{
    std::vector<uint8_t> bytes = WriteEfa(200, 100, {Cloth("Cloth")});
    TEFAAnimClip clip;
    ASSERT_TRUE(clip.Load("flag.efa", "", bytes));
    Vec3 v;
    // Object 0, part 1 at 150 ms lies halfway between frames (1,1,0) and (2,1,0).
    clip.SamplePosition(v, 150.0f, 0, 1);
    EXPECT_NEAR(v.x, 1.5f, 1e-5f);
    EXPECT_NEAR(v.y, 1.0f, 1e-5f);
    // Vertex 0 at 50 ms lies halfway between y = 0 and y = 2.
    clip.SampleVertex(v, 50.0f, 0, 0, 0);
    EXPECT_NEAR(v.y, 1.0f, 1e-5f);
    clip.SampleVertex(v, 200.0f, 0, 0, 1);
    EXPECT_NEAR(v.z, 2.0f, 1e-5f);
    // Out of range: the fixed answers.
    clip.SamplePosition(v, 50.0f, 1, 0);
    EXPECT_EQ(v, (Vec3{0, 0, 0}));
    clip.SamplePosition(v, 50.0f, 0, 2);
    EXPECT_EQ(v, (Vec3{0, 0, 0}));
    clip.SampleVertex(v, 50.0f, 0, 0, 2);
    EXPECT_EQ(v, (Vec3{0, 1, 0}));
    Matrix m;
    clip.SampleBone(m, 50.0f, 0);
    EXPECT_EQ(m, Matrix::Identity());
    std::string technique = "RenderEMD";
    clip.AdjustTechnique(technique);
    EXPECT_EQ(technique, "RenderEMD");
}

TEST(EfaClip, FindsObjectsIgnoringCase)
{
    std::vector<uint8_t> bytes = WriteEfa(200, 100, {Cloth("Pole"), Cloth("Cloth")});
    TEFAAnimClip clip;
    ASSERT_TRUE(clip.LoadFromMemory(bytes));
    // Object order follows the file, so "Cloth" is index 1 after "Pole".
    EXPECT_EQ(clip.FindObject("cLOTH"), 1);
    EXPECT_EQ(clip.FindObject("pole"), 0);
    EXPECT_EQ(clip.FindObject("Flag"), -1);
}

TEST(EfaClip, RejectsOtherVersionsAndEveryTruncation)
{
    std::vector<uint8_t> good = WriteEfa(200, 100, {Cloth("Cloth")});
    std::vector<uint8_t> bad = good;
    bad[4] = 0x05;
    TEFAAnimClip clip;
    EXPECT_EQ(clip.LoadFromMemory(bad).Reason(), "version 0305 is not supported");
    bad = good;
    bad[2] = 'e';
    EXPECT_EQ(clip.LoadFromMemory(bad).Reason(), "not an EFA file");
    // Dropping the last byte cuts short the only object, and the reason names it.
    EXPECT_EQ(clip.LoadFromMemory(ByteSpan(good).first(good.size() - 1)).Reason(), "object Cloth is cut short");
    for (size_t size = 0; size < good.size(); ++size) {
        TEFAAnimClip cut;
        Parsed<> parsed = cut.LoadFromMemory(ByteSpan(good).first(size));
        EXPECT_FALSE(parsed) << size;
        EXPECT_FALSE(parsed.Reason().empty()) << size;
    }
}

TEST(EfaClip, ZeroFrameTimeDoesNotDivide)
{
    // A frame time of 0 must not make sampling produce infinities or NaN.
    std::vector<uint8_t> bytes = WriteEfa(200, 0, {Cloth("Cloth")});
    TEFAAnimClip clip;
    ASSERT_TRUE(clip.LoadFromMemory(bytes));
    Vec3 v;
    clip.SamplePosition(v, 150.0f, 0, 0);
    EXPECT_TRUE(std::isfinite(v.x));
}

// Key times are whatever 32-bit values a file holds; two keys at opposite ends of that range are
// still a pair to interpolate between (their distance does not fit 32 bits).
TEST(ClipKeys, TimesAtTheEndsOfTheirRangeInterpolate)
{
    constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
    struct Case {
        int32_t from, to;
        float time;
        float expected;  // x of the sample, the keys being at x = 0 and x = 10
    };
    // Case one lands on the later key; case two lands on the earlier key. Case three: 0 is the
    // midpoint of the full 32-bit range, so it gives 5. Case four is at the minimum and gives the
    // first key.
    const Case cases[] = {
        {kMin, 0, 0.0f, 10.0f},
        {-1, kMax, -1.0f, 0.0f},
        {kMin, kMax, 0.0f, 5.0f},
        {kMin, kMax, float(kMin), 0.0f},
    };
    for (const Case& c : cases) {
        TESABone bone;
        bone.name = "root";
        bone.positions = {{c.from, Vec3{0, 0, 0}}, {c.to, Vec3{10, 0, 0}}};
        // The clip length is INT32_MAX, so no test time lies past the end.
        std::vector<uint8_t> esa = WriteEsa(kMax, 40, {bone});
        TESAAnimClip skeletal;
        ASSERT_TRUE(skeletal.LoadFromMemory(esa));
        Matrix m;
        skeletal.SampleBone(m, c.time, 0);
        EXPECT_NEAR(m(3, 0), c.expected, 1e-3f) << c.from << " to " << c.to << " at " << c.time;

        TEFAObject object;
        object.name = "cloth";
        TEFAPart part;
        // Both frames default to the origin except frame 1's position, which mirrors the bone's
        // keys at x = 0 and x = 10.
        part.frames.resize(2);
        part.frames[0].time = c.from;
        part.frames[1].time = c.to;
        part.frames[1].position = Vec3{10, 0, 0};
        object.parts.push_back(part);
        std::vector<uint8_t> efa = WriteEfa(kMax, 40, {object});
        TEFAAnimClip frames;
        ASSERT_TRUE(frames.LoadFromMemory(efa));
        Vec3 v;
        frames.SamplePosition(v, c.time, 0, 0);
        EXPECT_NEAR(v.x, c.expected, 1e-3f) << c.from << " to " << c.to << " at " << c.time;
    }
}
