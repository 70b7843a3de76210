// scenic-mkdata OUTDIR: writes the demo media that are generated rather than authored into a
// data tree (the build runs it on build/run/Data):
//   Editor/Meshes/  the marker meshes the editors and the saver draw for cameras, tracks,
//                   emitters, lights and sounds (untextured, so an export never needs textures
//                   from the editor folders);
//   Meshes/         a skinned figure with three skeletal clips and a graph that uses default,
//                   command and random links, and a flag driven by a frame clip;
//   Textures/       sprites, the sky box's six sides (SkyBox/), the sun's glow and lens-flare
//                   pictures (Sun/), the terrain's materials, decal and grass (Terra/, Decals/,
//                   Grass/), the sea's looping frames and the platform it carries
//                   (Water2/, Decals/);
//   Editor/         the terrain editor's brushes (Brushes.txt);
//   GUI/            the editors' skin, font, colour picker pictures and mouse pointer;
//   and the rest of the demo the saver plays (DemoData.h).
// The output depends on nothing but this program: no clock, no random seed, so every run writes
// the same bytes and the build can rerun it freely.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "anim/TAnimClipWriter.h"
#include "math/Matrix.h"
#include "math/Quaternion.h"
#include "media/mesh/TEMDWriter.h"
#include "tools/scenic-mkdata/Crates.h"
#include "tools/scenic-mkdata/DemoData.h"
#include "tools/scenic-mkdata/DemoWater.h"
#include "tools/scenic-mkdata/GuiData.h"
#include "tools/scenic-mkdata/MeshShapes.h"
#include "tools/scenic-mkdata/SaverData.h"

namespace {

constexpr float kPi = 3.14159265358979f;

const char kUsage[] =
    "usage: scenic-mkdata OUTDIR\n"
    "Writes the generated demo media into the data tree OUTDIR (normally build/run/Data):\n"
    "  Editor/Meshes/  camera.EMD Sphere.EMD arrow.EMD fonar.EMD Lamp.EMD speaker.EMD\n"
    "  Meshes/         walker.emd, walker_idle/walk/wave.esa, walker.eap,\n"
    "                  flag.emd, flag_wave.efa, flag.eap,\n"
    "                  crate_single/lm/dual/env/envlm/nm/lmnm.emd (one per mesh effect)\n"
    "                  with crate_base.jpg, crate_lm.jpg, crate_mask.tga, crate_nm.tga\n"
    "  Textures/       cubemap.dds particle.jpg smoke.png title.png backdrop.jpg,\n"
    "                  SkyBox/sky_ft/bk/rt/lf/up/dn.jpg (the sky box's sides),\n"
    "                  Sun/corona.tga coronacircle.tga coronaringa.tga (the sun's glow and flares),\n"
    "                  Terra/Black.bmp meadow.jpg heath.jpg earth.tga rock.dds (the terrain's\n"
    "                  materials), Decals/worn_path.tga, Grass/blades.tga,\n"
    "                  Water2/water.ifl with water_00 ... water_31.tga (the sea's looping frames),\n"
    "                  Decals/cannon_plat.tga (a stone platform for the sea's projected texture)\n"
    "  Editor/Brushes.txt  the terrain editor's four brushes\n"
    "  GUI/            the editors' skin (gui_skin.tga, Skin.txt), font (Font.tga,\n"
    "                  FontWidth.ini), colour picker (Pallete.jpg, Pointer.tga,\n"
    "                  ColorArrow.tga) and mouse pointer (Cur.BMP, Cur_alpha.BMP)\n"
    "  the demo the saver plays: Scene.xml and Scenes/Demo.xml (and Scenes/Showcase.xml, a\n"
    "  small scene of screen layers and particles for authors, and Scenes/Seaside.xml, the\n"
    "  flat sea round the temple), the garden's meshes and\n"
    "  pictures in Meshes/ (ground, temple, path, tree, rock, lantern, lantern_light),\n"
    "  Sound/ (intro, loop, chime, birds, wind .wav), Digits/digit_*.JPG, Notification/\n"
    "  (Loader.jpg, loader_lu/ld/ru/rd.tga) and Bitmap/ (Preview, screen_settings, Logo .bmp)\n"
    "And beside OUTDIR, SaverData/ with the saver export's settings: Defaults.ini (every\n"
    "  default), Demo.ini (every key) and the digits, loading pictures, bitmaps and icon they name\n"
    "The same bytes on every run. One line per file written.\n";

class Output {
public:
    explicit Output(std::filesystem::path root) : root_(std::move(root)) {}

    bool Write(const std::string& relative, const std::vector<uint8_t>& bytes)
    {
        const std::filesystem::path path = root_ / relative;
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        if (error || !WriteBytesFile(bytes, path.string())) {
            std::fprintf(stderr, "scenic-mkdata: cannot write %s%s%s\n", path.string().c_str(), error ? ": " : "",
                         error ? error.message().c_str() : "");
            return false;
        }
        std::printf("wrote %s (%zu bytes)\n", path.string().c_str(), bytes.size());
        return true;
    }
    bool Write(const std::string& relative, const std::string& text)
    {
        return Write(relative, std::vector<uint8_t>(text.begin(), text.end()));
    }

private:
    std::filesystem::path root_;
};

// One untextured material and one object: all a marker needs.
TEmdFile Marker(const std::string& objectName, const std::function<void(MeshShapes&)>& build)
{
    TEmdFile file;
    file.version = 0x0305;
    file.materials.push_back(TEmdFileMaterial{});
    file.objects.push_back(TEmdFileObject{});
    file.objects[0].name = objectName;
    MeshShapes shapes(file.objects[0], 0);
    build(shapes);
    return file;
}

// Looks along +Z like the cameras it stands for: a body, a lens barrel with a hood, two reels.
void Camera(MeshShapes& s)
{
    s.Box({0, 0, 0}, {0.2f, 0.25f, 0.4f});
    s.Frustum({0, 0, 0.4f}, {0, 0, 1}, 0.15f, 0.12f, 0.12f, 20, false, true);
    s.Frustum({0, 0, 0.55f}, {0, 0, 1}, 0.15f, 0.12f, 0.2f, 20, false, false);
    s.Frustum({0, 0, 0.55f}, {0, 0, 1}, 0.15f, 0.12f, 0.2f, 20, false, false, true);
    for (float z : {-0.22f, 0.2f}) {
        s.Frustum({-0.05f, 0.45f, z}, {1, 0, 0}, 0.1f, 0.2f, 0.2f, 24, true, true);
    }
}

void Sphere(MeshShapes& s) { s.Sphere({0, 0, 0}, 0.5f, 12, 24); }

// Points along +Y from the origin: the direction lights and emitters shine or throw.
void Arrow(MeshShapes& s)
{
    s.Frustum({0, 0, 0}, {0, 1, 0}, 0.7f, 0.06f, 0.06f, 16, true, false);
    s.Frustum({0, 0.7f, 0}, {0, 1, 0}, 0.3f, 0.16f, 0.0f, 16, true, false);
}

// A lantern: base, four posts round a glass body, a pyramid roof and a carrying ring.
void Lantern(MeshShapes& s)
{
    s.Box({0, 0.04f, 0}, {0.2f, 0.04f, 0.2f});
    s.Frustum({0, 0.08f, 0}, {0, 1, 0}, 0.5f, 0.14f, 0.14f, 16, false, false);
    for (float x : {-0.17f, 0.17f}) {
        for (float z : {-0.17f, 0.17f}) {
            s.Box({x, 0.33f, z}, {0.025f, 0.25f, 0.025f});
        }
    }
    s.Box({0, 0.6f, 0}, {0.2f, 0.02f, 0.2f});
    s.Frustum({0, 0.62f, 0}, {0, 1, 0}, 0.18f, 0.27f, 0.03f, 4, true, false);
    s.Torus({0, 0.88f, 0}, {0, 0, 1}, 0.08f, 0.015f, 20, 8);
}

// A light bulb: the glass, a neck narrowing to the screw base, the contact at the bottom.
void Lamp(MeshShapes& s)
{
    s.Sphere({0, 0.55f, 0}, 0.3f, 12, 24);
    s.Frustum({0, 0.12f, 0}, {0, 1, 0}, 0.2f, 0.13f, 0.22f, 24, false, false);
    s.Frustum({0, -0.1f, 0}, {0, 1, 0}, 0.22f, 0.12f, 0.13f, 24, true, false);
    for (int turn = 0; turn < 3; ++turn) {
        s.Torus({0, -0.06f + 0.07f * float(turn), 0}, {0, 1, 0}, 0.125f, 0.018f, 24, 6);
    }
    s.Dome({0, -0.1f, 0}, {0, -1, 0}, 0.06f, 4, 12);
}

// A speaker cabinet facing -Z with a cone and its dust cap set into the front.
void Speaker(MeshShapes& s)
{
    s.Box({0, 0, 0.05f}, {0.3f, 0.4f, 0.25f});
    s.Torus({0, -0.02f, -0.2f}, {0, 0, -1}, 0.22f, 0.025f, 32, 8);
    // The cone seen from the front is its inside.
    s.Frustum({0, -0.02f, -0.2f}, {0, 0, 1}, 0.15f, 0.22f, 0.07f, 32, false, false, true);
    s.Dome({0, -0.02f, -0.05f}, {0, 0, -1}, 0.07f, 4, 16);
    s.Torus({0, 0.28f, -0.2f}, {0, 0, -1}, 0.06f, 0.015f, 20, 6);
    s.Dome({0, 0.28f, -0.2f}, {0, 0, -1}, 0.05f, 4, 12);
}

// ---- the walker ------------------------------------------------------------------------------

struct Joint {
    const char* name;
    int32_t parent;
    Vec3 position;  // model space at rest
};

const Joint kJoints[] = {
    {"Hips", -1, {0.0f, 1.0f, 0.0f}},         {"Spine", 0, {0.0f, 1.25f, 0.0f}},
    {"Head", 1, {0.0f, 1.55f, 0.0f}},         {"LeftUpperArm", 1, {-0.26f, 1.5f, 0.0f}},
    {"LeftForearm", 3, {-0.26f, 1.2f, 0.0f}}, {"RightUpperArm", 1, {0.26f, 1.5f, 0.0f}},
    {"RightForearm", 5, {0.26f, 1.2f, 0.0f}}, {"LeftThigh", 0, {-0.11f, 0.95f, 0.0f}},
    {"LeftShin", 7, {-0.11f, 0.5f, 0.0f}},    {"RightThigh", 0, {0.11f, 0.95f, 0.0f}},
    {"RightShin", 9, {0.11f, 0.5f, 0.0f}},
};
constexpr int kJointCount = int(sizeof kJoints / sizeof kJoints[0]);
enum { kHips, kSpine, kHead, kLUpper, kLFore, kRUpper, kRFore, kLThigh, kLShin, kRThigh, kRShin };

// Where a bone's skin bends into its parent's: around the bone's joint, except the waist, where
// the trunk's two boxes meet well below the spine's joint. `sideways` < 1 lets the bend reach
// further across a limb than along it, so a limb's whole girth bends at once.
struct Bend {
    Vec3 centre;
    float reach;
    float sideways;
};

Bend BendOf(int bone)
{
    if (bone == kSpine) {
        return {{0.0f, 1.06f, 0.0f}, 0.2f, 0.0f};
    }
    return {kJoints[bone].position, 0.16f, 0.5f};
}

// How much of a vertex at `p` follows the other bone of the joint between `bone` and its parent:
// half at the bend's centre, fading smoothly to none at its reach.
float BendShare(int bone, const Vec3& p)
{
    const Bend bend = BendOf(bone);
    const Vec3 d = p - bend.centre;
    const float distance = std::sqrt(d.y * d.y + bend.sideways * bend.sideways * (d.x * d.x + d.z * d.z));
    const float s = std::min(1.0f, distance / bend.reach);
    return 0.5f * (1.0f - s * s * (3.0f - 2.0f * s));
}

// The skin of a segment of `bone`: wholly its own away from the joints, blended with the parent
// near its own joint and with each child near theirs (up to four bones where several meet, as
// at the hips and the shoulders), the largest first, summing to 1.
MeshShapes::Skin WalkerSkin(int bone)
{
    return [bone](const Vec3& p) {
        std::vector<std::pair<int32_t, float>> weights;
        float others = 0.0f;
        for (int joint = 1; joint < kJointCount; ++joint) {
            const int parent = kJoints[joint].parent;
            if (joint != bone && parent != bone) {
                continue;
            }
            const float share = BendShare(joint, p);
            if (share > 0.0f) {
                weights.push_back({joint == bone ? parent : joint, share});
                others += share;
            }
        }
        weights.insert(weights.begin(), {bone, std::max(0.25f, 1.0f - others)});
        std::stable_sort(weights.begin(), weights.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        weights.resize(std::min<size_t>(weights.size(), 4));
        float sum = 0.0f;
        for (const auto& w : weights) {
            sum += w.second;
        }
        for (auto& w : weights) {
            w.second /= sum;
        }
        return weights;
    };
}

// A limb or trunk segment from joint height `top` down to `bottom`, cut into bands about 8 cm
// high so that it bends smoothly where its skin blends into the next segment's.
void Segment(MeshShapes& s, int bone, float x, float top, float bottom, float halfWidth, float halfDepth)
{
    s.SetSkin(WalkerSkin(bone));
    const int slices = std::max(2, int(std::lround((top - bottom) / 0.08f)));
    s.Column({x, 0.5f * (top + bottom), 0.0f}, {halfWidth, 0.5f * (top - bottom), halfDepth}, slices);
}

TEmdFile Walker()
{
    TEmdFile file;
    file.version = 0x0306;
    file.materials.push_back(TEmdFileMaterial{});
    for (const Joint& joint : kJoints) {
        // Model-space bind poses: the clips hold model-space poses too, and a bone sampled at
        // its bind pose leaves the skin where it is.
        file.bones.push_back(TEmdFileBone{joint.name, joint.parent, QuaternionIdentity(), joint.position});
    }
    file.attachPoints.push_back(TEmdFileAttachPoint{"RightHand", kRFore, QuaternionIdentity(), {0.26f, 0.88f, 0.0f}});
    file.attachPoints.push_back(TEmdFileAttachPoint{"Above", -1, QuaternionIdentity(), {0.0f, 1.95f, 0.0f}});

    file.objects.push_back(TEmdFileObject{});
    file.objects[0].name = "Body";
    MeshShapes body(file.objects[0], 0);
    Segment(body, kHips, 0.0f, 1.05f, 0.88f, 0.2f, 0.11f);
    Segment(body, kSpine, 0.0f, 1.52f, 1.07f, 0.22f, 0.12f);
    Segment(body, kLUpper, -0.3f, 1.52f, 1.22f, 0.05f, 0.05f);
    Segment(body, kLFore, -0.3f, 1.2f, 0.9f, 0.045f, 0.045f);
    Segment(body, kRUpper, 0.3f, 1.52f, 1.22f, 0.05f, 0.05f);
    Segment(body, kRFore, 0.3f, 1.2f, 0.9f, 0.045f, 0.045f);
    Segment(body, kLThigh, -0.11f, 0.9f, 0.52f, 0.075f, 0.075f);
    Segment(body, kLShin, -0.11f, 0.5f, 0.04f, 0.065f, 0.065f);
    Segment(body, kRThigh, 0.11f, 0.9f, 0.52f, 0.075f, 0.075f);
    Segment(body, kRShin, 0.11f, 0.5f, 0.04f, 0.065f, 0.065f);
    for (float x : {-0.11f, 0.11f}) {
        body.SetBone(x < 0 ? kLShin : kRShin);
        body.Box({x, 0.02f, -0.05f}, {0.07f, 0.02f, 0.12f});
    }

    file.objects.push_back(TEmdFileObject{});
    file.objects[1].name = "Head";
    MeshShapes head(file.objects[1], 0);
    head.SetSkin(WalkerSkin(kHead));
    head.Sphere({0.0f, 1.7f, 0.0f}, 0.14f, 10, 16);
    head.Frustum({0.0f, 1.53f, 0.0f}, {0, 1, 0}, 0.05f, 0.05f, 0.05f, 12, false, false);
    return file;
}

// Local turns of each bone about its joint at one moment of a clip.
using Pose = std::function<void(float t, Matrix turns[kJointCount], Vec3& rootOffset)>;

std::vector<uint8_t> WalkerClip(int length, const Pose& pose)
{
    constexpr int kFrameTime = 40;
    const int keys = length / kFrameTime + 1;
    std::vector<TESABone> bones(kJointCount);
    for (int b = 0; b < kJointCount; ++b) {
        bones[size_t(b)].name = kJoints[b].name;
        bones[size_t(b)].link = kJoints[b].parent;
    }
    for (int k = 0; k < keys; ++k) {
        const int ms = k * kFrameTime;
        Matrix turns[kJointCount];
        for (Matrix& m : turns) {
            m = Matrix::Identity();
        }
        Vec3 rootOffset{0, 0, 0};
        pose(float(ms) / float(length), turns, rootOffset);
        Matrix global[kJointCount];
        for (int b = 0; b < kJointCount; ++b) {
            // Parents come first in kJoints, so their model-space pose is known here.
            const Joint& joint = kJoints[b];
            if (joint.parent < 0) {
                const Vec3 at = joint.position + rootOffset;
                global[b] = MatrixMultiply(turns[b], MatrixTranslation(at.x, at.y, at.z));
            } else {
                const Vec3 offset = joint.position - kJoints[joint.parent].position;
                global[b] = MatrixMultiply(MatrixMultiply(turns[b], MatrixTranslation(offset.x, offset.y, offset.z)),
                                           global[joint.parent]);
            }
            Quaternion rotation = QuaternionNormalize(QuaternionRotationMatrix(global[b]));
            bones[size_t(b)].positions.push_back({ms, Vec3{global[b](3, 0), global[b](3, 1), global[b](3, 2)}});
            bones[size_t(b)].rotations.push_back({ms, rotation});
        }
    }
    return WriteEsa((keys - 1) * kFrameTime, kFrameTime, bones);
}

void Idle(float t, Matrix turns[], Vec3& rootOffset)
{
    const float phase = 2.0f * kPi * t;
    rootOffset.y = -0.01f + 0.01f * std::cos(phase);
    turns[kSpine] = MatrixRotationZ(0.04f * std::sin(phase));
    turns[kHead] = MatrixRotationY(0.25f * std::sin(phase));
    turns[kLUpper] = MatrixRotationZ(-0.08f - 0.03f * std::sin(phase));
    turns[kRUpper] = MatrixRotationZ(0.08f + 0.03f * std::sin(phase));
}

void Walk(float t, Matrix turns[], Vec3& rootOffset)
{
    const float swing = std::sin(2.0f * kPi * t);
    rootOffset.y = 0.025f * std::cos(4.0f * kPi * t) - 0.025f;
    turns[kLThigh] = MatrixRotationX(0.5f * swing);
    turns[kRThigh] = MatrixRotationX(-0.5f * swing);
    // Knees only bend backwards, each while its leg swings back.
    turns[kLShin] = MatrixRotationX(-0.6f * std::max(0.0f, -swing));
    turns[kRShin] = MatrixRotationX(-0.6f * std::max(0.0f, swing));
    turns[kLUpper] = MatrixRotationX(-0.4f * swing);
    turns[kRUpper] = MatrixRotationX(0.4f * swing);
    turns[kLFore] = MatrixRotationX(0.3f);
    turns[kRFore] = MatrixRotationX(0.3f);
    turns[kSpine] = MatrixRotationY(0.1f * swing);
}

// A one-shot clip: it starts and ends at the rest pose, so the default link leaves it cleanly.
void Wave(float t, Matrix turns[], Vec3&)
{
    const float raise = std::sin(kPi * t);
    turns[kRUpper] = MatrixRotationZ(2.4f * raise);
    turns[kRFore] = MatrixRotationZ(0.5f * raise * std::sin(6.0f * kPi * t));
    turns[kHead] = MatrixRotationY(0.3f * raise);
}

std::string Val(const std::string& element, const std::string& value)
{
    return "<" + element + " val=\"" + value + "\" />\n";
}

std::string Link(const std::string& command, const std::string& node, const char* blendTime)
{
    // A link without BlendTime takes the reader's default blend.
    return "<AnimLink>\n" + Val("command", command) + Val("AnimNode", node) +
           (blendTime ? Val("BlendTime", blendTime) : std::string()) + "</AnimLink>\n";
}

std::string Node(const std::string& name, int defLink, int sequence, bool looped, bool logic, bool random,
                 const char* x, const char* y, const std::string& inner)
{
    return "<AnimNode>\n" + Val("Name", name) + Val("DefLink", std::to_string(defLink)) + Val("StartFrame", "0") +
           Val("EndFrame", "0") + Val("AnimSequence", std::to_string(sequence)) + Val("Looped", looped ? "1" : "0") +
           Val("LogicNode", logic ? "1" : "0") + Val("RNDLinkMove", random ? "1" : "0") + Val("x", x) + Val("y", y) +
           inner + "</AnimNode>\n";
}

std::string Sequence(const std::string& name)
{
    // Clip paths start with a separator: the runtime puts the working directory in front.
    return "<AnimSequence>\n" + Val("Name", name) + Val("Path", "\\Data\\Meshes\\") + "</AnimSequence>\n";
}

// Idle and Walk loop and move on commands; Wave plays once, fires an event half-way and then
// follows its default link to a random choice of what to do next.
std::string WalkerGraph()
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AnimGraph>\n" + Val("StartNode", "Idle") + Val("counter", "4");
    text += Node("Idle", 0, 0, true, false, false, "0.200", "0.300",
                 Link("walk", "Walk", "0.300") + Link("wave", "Wave", nullptr));
    text += Node("Walk", 0, 1, true, false, false, "0.600", "0.300",
                 Link("stop", "Idle", "0.250") + Link("wave", "Wave", "0.150"));
    text +=
        Node("Wave", 0, 2, false, false, false, "0.400", "0.600",
             Link("next", "Choose", "0.400") + Link("stop", "Idle", "0.100") + "<Event>\n" + Val("command", "command") +
                 Val("time", "0.500") + Val("p1", "Chime") + Val("p2", "Activate") + "</Event>\n");
    text += Node("Choose", 0, -1, false, true, true, "0.400", "0.850",
                 Link("", "Idle", nullptr) + Link("", "Walk", nullptr) + Link("", "Wave", nullptr));
    text += Sequence("walker_idle.esa") + Sequence("walker_walk.esa") + Sequence("walker_wave.esa");
    return text + "</AnimGraph>\n";
}

// ---- the flag --------------------------------------------------------------------------------

constexpr int kClothColumns = 8;
constexpr int kClothRows = 5;
constexpr float kClothWidth = 1.2f;
constexpr float kClothHeight = 0.75f;
const Vec3 kClothOrigin{0.03f, 1.25f, 0.0f};

TEmdFile Flag()
{
    TEmdFile file;
    file.version = 0x0305;
    file.materials.push_back(TEmdFileMaterial{});
    // The frame-animated object comes first: a frame clip addresses objects by the mesh's own
    // object index, and its parts by source vertex.
    file.objects.push_back(TEmdFileObject{});
    file.objects[0].name = "Cloth";
    MeshShapes cloth(file.objects[0], 0);
    cloth.Grid(kClothOrigin, kClothWidth, kClothHeight, kClothColumns, kClothRows, {0, 0, -1});
    cloth.Grid(kClothOrigin, kClothWidth, kClothHeight, kClothColumns, kClothRows, {0, 0, 1});
    file.objects.push_back(TEmdFileObject{});
    file.objects[1].name = "Pole";
    MeshShapes pole(file.objects[1], 0);
    pole.Frustum({0, 0, 0}, {0, 1, 0}, 2.05f, 0.03f, 0.03f, 12, true, false);
    pole.Sphere({0, 2.08f, 0}, 0.05f, 6, 12);
    return file;
}

std::vector<uint8_t> FlagClip(const TEmdFile& flag)
{
    constexpr int kFrameTime = 80;
    constexpr int kFrames = 13;  // the last equals the first, so the loop has no seam
    const TEmdFileObject& cloth = flag.objects[0];
    TEFAObject object;
    // Written in another letter case: the clip's objects are found case-insensitively.
    object.name = "CLOTH";
    for (const TEmdVertex& vertex : cloth.vertices) {
        TEFAPart part;
        const float along = (vertex.position.x - kClothOrigin.x) / kClothWidth;
        for (int f = 0; f < kFrames; ++f) {
            const float phase = 2.0f * kPi * float(f) / float(kFrames - 1);
            TEFAFrame frame;
            frame.time = f * kFrameTime;
            // The waves grow away from the pole and travel outwards.
            frame.position = vertex.position +
                             Vec3{0.0f, -0.04f * along * along, 0.12f * along * std::sin(2.5f * kPi * along - phase)};
            part.frames.push_back(frame);
        }
        object.parts.push_back(std::move(part));
    }
    return WriteEfa((kFrames - 1) * kFrameTime, kFrameTime, {object});
}

std::string FlagGraph()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AnimGraph>\n" + Val("StartNode", "Wave") +
           Val("counter", "1") + Node("Wave", -1, 0, true, false, false, "0.500", "0.500", "") +
           Sequence("flag_wave.efa") + "</AnimGraph>\n";
}

int Generate(const std::string& root)
{
    Output out{std::filesystem::path(root)};
    // The export settings go beside the data tree.
    Output saverData{std::filesystem::path(root).parent_path() / "SaverData"};
    struct MarkerFile {
        const char* name;
        const char* object;
        void (*build)(MeshShapes&);
    };
    const MarkerFile markers[] = {
        {"camera.EMD", "Camera", Camera},  {"Sphere.EMD", "Sphere", Sphere}, {"arrow.EMD", "Arrow", Arrow},
        {"fonar.EMD", "Lantern", Lantern}, {"Lamp.EMD", "Bulb", Lamp},       {"speaker.EMD", "Speaker", Speaker},
    };
    for (const MarkerFile& marker : markers) {
        if (!out.Write(std::string("Editor/Meshes/") + marker.name, WriteEmd(Marker(marker.object, marker.build)))) {
            return 1;
        }
    }
    const TEmdFile flag = Flag();
    const bool ok = out.Write("Meshes/walker.emd", WriteEmd(Walker())) &&
                    out.Write("Meshes/walker_idle.esa", WalkerClip(2000, Idle)) &&
                    out.Write("Meshes/walker_walk.esa", WalkerClip(1000, Walk)) &&
                    out.Write("Meshes/walker_wave.esa", WalkerClip(1600, Wave)) &&
                    out.Write("Meshes/walker.eap", WalkerGraph()) && out.Write("Meshes/flag.emd", WriteEmd(flag)) &&
                    out.Write("Meshes/flag_wave.efa", FlagClip(flag)) && out.Write("Meshes/flag.eap", FlagGraph()) &&
                    WriteCrates([&out](const std::string& name, const std::vector<uint8_t>& bytes) {
                        return out.Write(name, bytes);
                    }) &&
                    WriteDemoWater([&out](const std::string& name, const std::vector<uint8_t>& bytes) {
                        return out.Write(name, bytes);
                    }) &&
                    WriteGuiData([&out](const std::string& name, const std::vector<uint8_t>& bytes) {
                        return out.Write(name, bytes);
                    }) &&
                    WriteDemo(Walker(), flag,
                              [&out](const std::string& name, const std::vector<uint8_t>& bytes) {
                                  return out.Write(name, bytes);
                              }) &&
                    WriteSaverData([&saverData](const std::string& name, const std::vector<uint8_t>& bytes) {
                        return saverData.Write(name, bytes);
                    });
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return Generate(args[0]);
}
