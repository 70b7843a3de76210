#include "tools/scenic-mkdata/DemoScene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "math/Matrix.h"
#include "media/mesh/TEMDMesh.h"
#include "scene/TSceneWriter.h"
#include "tools/scenic-mkdata/Crates.h"
#include "tools/scenic-mkdata/DemoLayout.h"
#include "tools/scenic-mkdata/DemoMeshes.h"
#include "tools/scenic-mkdata/DemoTerrain.h"

namespace {

using namespace demo_layout;

constexpr float kPi = 3.14159265358979f;

struct Box {
    Vec3 lo, hi;
    Vec3 Centre() const { return (lo + hi) * 0.5f; }
    float Height() const { return hi.y - lo.y; }
};

Box Bounds(const TEmdFile& file)
{
    Box box{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
    for (const TEmdFileObject& object : file.objects) {
        for (const TEmdVertex& v : object.vertices) {
            const Vec3& p = v.position;
            box.lo = {std::min(box.lo.x, p.x), std::min(box.lo.y, p.y), std::min(box.lo.z, p.z)};
            box.hi = {std::max(box.hi.x, p.x), std::max(box.hi.y, p.y), std::max(box.hi.z, p.z)};
        }
    }
    return box;
}

Vec3 Along(float distance, float side, float height)
{
    const Vec2& d = kPathDirection;
    return {d.x * distance - d.y * side, height, d.y * distance + d.x * side};
}

// Writes the scene file's text: the frame, and one helper per kind of node the demo uses.
class DemoSceneText {
public:
    explicit DemoSceneText(const std::vector<DemoMesh>& meshes) : meshes_(meshes) {}

    // --- nodes ---

    // A model whose mesh origin stands at `foot`, turned `turn` degrees about Y and `size`
    // tall. The node itself holds its box centre, so the centre is placed where the turned,
    // scaled mesh puts it.
    void Model(const std::string& name, const std::string& folder, const std::string& file, const Box& box,
               const Vec3& foot, float size, float turn, const std::string& effect, const std::string& graph = "",
               const Vec3& colour = {1, 1, 1}, float alpha = 1.0f, const std::vector<std::string>& modifiers = {})
    {
        const Matrix rotation = MatrixRotationY(turn * kPi / 180.0f);
        const float scale = size / box.Height();
        const Vec3 c = box.Centre() * scale;
        const Vec3 turned{c.x * rotation(0, 0) + c.z * rotation(2, 0), c.y,
                          c.x * rotation(0, 2) + c.z * rotation(2, 2)};
        const Vec3 at = foot + turned;
        Begin(name, folder, "Model", true);
        Position(at);
        w_.WriteFloat("sx", size);
        w_.WriteFloat("sy", size);
        w_.WriteFloat("sz", size);
        Rotation(rotation);
        w_.WriteText("FileName", file.c_str());
        w_.WriteText("Path", "Data/Meshes/");
        w_.WriteText("AnimGraphName", graph.c_str());
        w_.WriteText("Techique", effect.c_str());
        Colour(colour);
        w_.WriteFloat("Alpha", alpha);
        w_.WriteFloat("AlphaRef", 0.1f);
        End(modifiers);
    }
    void Model(const std::string& name, const std::string& folder, const std::string& file, const Vec3& foot,
               float size, float turn, const std::string& effect, const Vec3& colour = {1, 1, 1},
               const std::vector<std::string>& modifiers = {})
    {
        Model(name, folder, file, BoxOf(file), foot, size, turn, effect, "", colour, 1.0f, modifiers);
    }
    float HeightOf(const std::string& file) const { return BoxOf(file).Height(); }

    // A still shot from `eye` looking at `target`.
    void StaticCamera(const std::string& name, const Vec3& eye, const Vec3& target, float seconds, float fov)
    {
        Begin(name, "Cameras", "StaticCamera", true);
        Position(eye);
        // The camera looks along the third row of its rotation.
        const Vec3 look = Vec3Normalize(target - eye);
        const Vec3 right = Vec3Normalize(Vec3Cross({0, 1, 0}, look));
        const Vec3 up = Vec3Cross(look, right);
        Matrix m = Matrix::Identity();
        const Vec3 rows[3] = {right, up, look};
        for (int r = 0; r < 3; ++r) {
            m(r, 0) = rows[r].x, m(r, 1) = rows[r].y, m(r, 2) = rows[r].z;
        }
        w_.WriteMatrix("Mat_Rotate", m);
        w_.WriteFloat("time", seconds);
        w_.WriteFloat("FOV", fov);
        End();
    }

    struct Key {
        Vec3 at;
        float speed;  // track units: a tenth of a unit per second
        float pause = 0;
    };
    // A flight through `keys`, always looking at `target`; the handles between the keys are
    // made smooth by the track itself.
    void CameraTrack(const std::string& name, const std::vector<Key>& keys, const Vec3& target, float fov,
                     float turnRate)
    {
        Begin(name, "Cameras", "CameraTrack", false);
        w_.WriteFloat("FOV", fov);
        w_.WriteFloat("offset_x", 0);
        w_.WriteFloat("offset_y", 0);
        w_.WriteFloat("offset_z", 0);
        w_.WriteBool("Loped", false);
        for (size_t k = 0; k < keys.size(); ++k) {
            TrackPoint(keys[k].at, true, target, keys[k].speed, keys[k].pause, turnRate);
            if (k + 1 < keys.size()) {
                const Vec3 span = keys[k + 1].at - keys[k].at;
                TrackPoint(keys[k].at + span * (1.0f / 3.0f), false, target, 0, 0, 0);
                TrackPoint(keys[k].at + span * (2.0f / 3.0f), false, target, 0, 0, 0);
            }
        }
        End();
    }

    struct Command {
        std::string node, command, p1 = "";
    };
    void Triger(const std::string& name, bool active, float delay, const std::vector<Command>& commands)
    {
        Begin(name, "Logic", "Triger", active);
        w_.WriteFloat("TimeToSend", delay);
        for (const Command& c : commands) {
            w_.BeginElement("command");
            w_.WriteText("Node", c.node.c_str());
            w_.WriteText("command", c.command.c_str());
            w_.WriteText("p1", c.p1.c_str());
            for (const char* empty : {"p2", "p3", "p4", "p5"}) {
                w_.WriteText(empty, "");
            }
            w_.EndElement("command");
        }
        w_.WriteBool("IsRND", false);
        End();
    }

    // Each target in turn gets `first`, then `second` a little later; forever.
    void DualTriger(const std::string& name, const std::vector<std::string>& targets,
                    const std::vector<std::string>& first, const std::vector<std::string>& second, float delay1,
                    float delay2)
    {
        Begin(name, "Logic", "DualTriger", true);
        for (int c = 0; c < 2; ++c) {
            const std::vector<std::string>& cmd = c == 0 ? first : second;
            const std::string prefix = c == 0 ? "cmd1_" : "cmd2_";
            w_.WriteText((prefix + "name").c_str(), cmd[0].c_str());
            for (size_t p = 1; p <= 5; ++p) {
                w_.WriteText((prefix + "p" + std::to_string(p)).c_str(), p < cmd.size() ? cmd[p].c_str() : "");
            }
        }
        w_.WriteFloat("delay1", delay1);
        w_.WriteFloat("delay2", delay2);
        w_.WriteBool("CycleWork", true);
        for (const std::string& target : targets) {
            w_.BeginElement("command");
            w_.WriteText("Node", target.c_str());
            w_.EndElement("command");
        }
        w_.WriteBool("SendBothCmd", false);
        End();
    }

    void Music(const std::string& name, const char* start, const char* loop, float volume)
    {
        Begin(name, "Audio", "Music", false);
        w_.WriteText("Start", start);
        w_.WriteText("Loop", loop);
        w_.WriteFloat("Volume", volume);
        End();
    }

    // A sound; `attachTo` glues it to a model so it sounds from there.
    void Sound(const std::string& name, const char* file, const Vec3& at, bool positioned, bool looped, float distance,
               float fullWithin, float volume, const std::string& attachTo = "")
    {
        Begin(name, "Audio", "SFX", false);
        Position(at);
        w_.WriteText("SFX", file);
        w_.WriteBool("SND3D", positioned);
        w_.WriteBool("Looped", looped);
        w_.WriteFloat("Distance", distance);
        w_.WriteFloat("DistToFall", fullWithin);
        w_.WriteFloat("Volume", volume);
        w_.EndElement("Properties");
        if (!attachTo.empty()) {
            ++count_;
            w_.BeginElement("GFX");
            w_.WriteText("Type", "Attach");
            w_.BeginElement("Properties");
            w_.WriteText("AttachName", attachTo.c_str());
            w_.WriteInt("LocatorIndex", -1);
            w_.WriteMatrix("Offset", MatrixTranslation(0.0f, 0.6f, 0.0f));
            w_.WriteBool("AttachSize", false);
            w_.EndElement("Properties");
            w_.EndElement("GFX");
        }
        w_.EndElement("Node");
    }

    // A full-screen layer over the scene: a colour veil or a picture with alpha.
    void Layer(const std::string& name, const std::string& texture, const Vec3& colour, float power)
    {
        Begin(name, "Screen", "Fade", false);
        w_.WriteText("Texture_filname", texture.c_str());
        w_.WriteText("Texture_path", texture.empty() ? "" : "Data/Textures/");
        w_.WriteFloat("Color_R", colour.x);
        w_.WriteFloat("Color_G", colour.y);
        w_.WriteFloat("Color_B", colour.z);
        w_.WriteFloat("Color_A", 1.0f);
        w_.WriteBool("UseAlpha", true);
        w_.WriteFloat("Power", power);
        End();
    }

    struct Emission {
        float timeToSpawn;
        int perSpawn;
        float minCone, maxCone;
        float initSize, finalSize;
        float minSpeed, maxSpeed;
        float minLife, maxLife;
        float gravity;
    };
    // Particles from a box of `size` around `at` in `colour`: added to the frame, or blended
    // over it by the texture's alpha.
    void Emitter(const std::string& name, const Vec3& at, const Vec3& size, const std::string& texture,
                 const Vec3& colour, float power, const Emission& e, bool blended = false)
    {
        Begin(name, "Garden/Particles", "ParticaleBoxEmmiter", true);
        Position(at);
        w_.WriteFloat("sx", size.x);
        w_.WriteFloat("sy", size.y);
        w_.WriteFloat("sz", size.z);
        w_.WriteRotationPart(Matrix::Identity());
        w_.WriteText("TexName_filname", texture.c_str());
        w_.WriteText("TexName_path", "Data/Textures/");
        w_.WriteFloat("Color_R", colour.x);
        w_.WriteFloat("Color_G", colour.y);
        w_.WriteFloat("Color_B", colour.z);
        w_.WriteFloat("Color_A", 1.0f);
        w_.WriteFloat("Power", power);
        w_.WriteBool("UseAlpha", blended);
        w_.WriteFloat("Gravity", e.gravity);
        w_.WriteFloat("TimeToSpawn", e.timeToSpawn);
        w_.WriteInt("NumPerSpawn", e.perSpawn);
        w_.WriteFloat("SpawnMinConus", e.minCone);
        w_.WriteFloat("SpawnMaxConus", e.maxCone);
        w_.WriteFloat("WhenBlend", 1.0f);
        w_.WriteFloat("InitSize", e.initSize);
        w_.WriteFloat("FinalSize", e.finalSize);
        w_.WriteFloat("MinSpeed", e.minSpeed);
        w_.WriteFloat("MaxSpeed", e.maxSpeed);
        w_.WriteFloat("MinTimeLife", e.minLife);
        w_.WriteFloat("MaxTimeLife", e.maxLife);
        w_.WriteFloat("MinRotSpeed", 0.0f);
        w_.WriteFloat("MaxRotSpeed", 0.0f);
        End();
    }

    // Particles drawn as the model node `model`, from a box of `size` around `at`.
    void ModelEmitter(const std::string& name, const Vec3& at, const Vec3& size, const std::string& model,
                      const Emission& e)
    {
        Begin(name, "Garden/Particles", "ParticaleModelBoxEmmiter", true);
        Position(at);
        w_.WriteFloat("sx", size.x);
        w_.WriteFloat("sy", size.y);
        w_.WriteFloat("sz", size.z);
        w_.WriteRotationPart(Matrix::Identity());
        w_.WriteFloat("TimeToSpawn", e.timeToSpawn);
        w_.WriteInt("NumPerSpawn", e.perSpawn);
        w_.WriteFloat("SpawnMinConus", e.minCone);
        w_.WriteFloat("SpawnMaxConus", e.maxCone);
        w_.WriteFloat("InitSize", e.initSize);
        w_.WriteFloat("FinalSize", e.finalSize);
        w_.WriteFloat("MinSpeed", e.minSpeed);
        w_.WriteFloat("MaxSpeed", e.maxSpeed);
        w_.WriteFloat("MinTimeLife", e.minLife);
        w_.WriteFloat("MaxTimeLife", e.maxLife);
        w_.WriteFloat("Gravity", e.gravity);
        w_.WriteText("ModelName", model.c_str());
        End();
    }

    // A picture over the whole screen behind everything else.
    void Backdrop(const std::string& name, const std::string& texture)
    {
        Begin(name, "Screen", "Back2D", true);
        w_.WriteText("Texture_filname", texture.c_str());
        w_.WriteText("Texture_path", "Data/Textures/");
        for (const char* channel : {"Color_R", "Color_G", "Color_B", "Color_A"}) {
            w_.WriteFloat(channel, 1.0f);
        }
        w_.WriteBool("UseDesktop", false);
        w_.WriteFloat("Power", 1.0f);
        End();
    }

    // The glow post effect with its three values.
    void Glow(const std::string& name, float luminance, float whiteCutoff, float power)
    {
        Begin(name, "Screen", "Glow", true);
        w_.WriteFloat("Luminance", luminance);
        w_.WriteFloat("WhiteCutoff", whiteCutoff);
        w_.WriteFloat("power", power);
        End();
    }

    struct Board {
        Vec3 at;
        float size, power;
    };
    // Camera-facing light spots; with `track` set, the set flies along that track node.
    void BillBoards(const std::string& name, const Vec3& at, const std::vector<Board>& boards, float power,
                    const std::string& track = "")
    {
        Begin(name, "Garden/Lights", "BillBoards", true);
        Position(at);
        w_.WriteFloat("sx", 1.0f);
        w_.WriteFloat("sy", 1.0f);
        w_.WriteFloat("sz", 1.0f);
        w_.WriteText("TexName", "particle.jpg");
        w_.WriteFloat("init_overall_power", power);
        for (const Board& b : boards) {
            w_.BeginElement("BillBoard");
            w_.WriteFloat("x", b.at.x);
            w_.WriteFloat("y", b.at.y);
            w_.WriteFloat("z", b.at.z);
            w_.WriteFloat("size", b.size);
            w_.WriteFloat("power", b.power);
            w_.EndElement("BillBoard");
        }
        w_.EndElement("Properties");
        if (!track.empty()) {
            ++count_;
            w_.BeginElement("GFX");
            w_.WriteText("Type", "Track");
            w_.BeginElement("Properties");
            w_.WriteText("TrackName", track.c_str());
            w_.WriteText("TrigerName", "");
            w_.WriteFloat("Rotate", 0.0f);
            w_.EndElement("Properties");
            w_.EndElement("GFX");
        }
        w_.EndElement("Node");
    }

    // A looped path through `keys` for followers; the track smooths the handles itself.
    void Track(const std::string& name, const std::vector<Vec3>& keys, float speed)
    {
        Begin(name, "Garden/Lights", "Track", false);
        w_.WriteFloat("offset_x", 0);
        w_.WriteFloat("offset_y", 0);
        w_.WriteFloat("offset_z", 0);
        w_.WriteBool("Loped", true);
        std::vector<Vec3> loop = keys;
        loop.push_back(keys.front());
        for (size_t k = 0; k < loop.size(); ++k) {
            TrackPoint(loop[k], true, {}, speed, 0, 1.0f, false);
            if (k + 1 < loop.size()) {
                const Vec3 span = loop[k + 1] - loop[k];
                TrackPoint(loop[k] + span * (1.0f / 3.0f), false, {}, 0, 0, 0, false);
                TrackPoint(loop[k] + span * (2.0f / 3.0f), false, {}, 0, 0, 0, false);
            }
        }
        End();
    }

    // The land round the garden with its modifiers: the worn patch where the trail leaves the
    // path, and the grass.
    void Terrain(const std::string& name, const std::string& folder, const DemoTerrain& terrain)
    {
        Begin(name, folder, "Terrain", true);
        Position({0, 0, 0});
        w_.WriteFloat("sx", 1.0f);
        w_.WriteFloat("sy", 1.0f);
        w_.WriteFloat("sz", 1.0f);
        w_.WriteMatrix("Mat_Rotate", Matrix::Identity());
        terrain.WriteProperties(w_);
        w_.EndElement("Properties");
        Modifier("Decals", [&terrain](TSceneWriter& w) { terrain.WriteDecals(w); });
        Modifier("Grass", [&terrain](TSceneWriter& w) { terrain.WriteGrass(w); });
        w_.EndElement("Node");
    }

    struct OceanLook {
        Vec3 water, environment;
        float height, scale, choppiness;
        Vec2 drift;
        float level, reflection, foam;
    };
    // The animated sea, with `modifiers` written by the callback.
    template <typename Modifiers>
    void Ocean(const std::string& name, const std::string& folder, const OceanLook& look, const Modifiers& modifiers)
    {
        Begin(name, folder, "Ocean", true);
        File("Cubemap", "cubemap.dds", "Data/Textures/");
        File("foam", "water.ifl", "Data/Textures/Water2/");
        ColourProperty("Water_color", look.water);
        ColourProperty("Env_color", look.environment);
        w_.WriteFloat("Height", look.height);
        w_.WriteFloat("scale", look.scale);
        w_.WriteFloat("Chopy", look.choppiness);
        w_.WriteFloat("deltaX", look.drift.x);
        w_.WriteFloat("deltaZ", look.drift.y);
        w_.WriteFloat("OffsetY", look.level);
        w_.WriteFloat("refPow", look.reflection);
        w_.WriteFloat("penaPow", look.foam);
        w_.EndElement("Properties");
        modifiers();
        w_.EndElement("Node");
    }

    // A picture lying on an ocean's waves, centred on `at`, `size` across.
    void ProjectedPicture(const char* picture, const char* folder, const Vec2& at, float size, float angle)
    {
        Modifier("ProjTexture", [&](TSceneWriter& w) {
            w.WriteText("first_layer_name", picture);
            w.WriteText("first_layer_path", folder);
            w.WriteText("second_layer_name", "water.ifl");
            w.WriteText("second_layer_path", "Data/Textures/Water2/");
            w.WriteBool("use_secondLayer", false);
            w.WriteFloat("x", at.x);
            w.WriteFloat("z", at.y);
            w.WriteFloat("size", size);
            w.WriteFloat("angle", angle);
            w.WriteFloat("sec_layer_tile", 1.0f);
            w.WriteBool("use_secondLayer", false);
        });
    }

    // The flat sea at height 0.
    void FlatOcean(const std::string& name, const std::string& folder, const Vec3& water, bool transparent)
    {
        Begin(name, folder, "FlatOcean", true);
        File("Cubemap", "cubemap.dds", "Data/Textures/");
        ColourProperty("Water_color", water);
        w_.WriteBool("Transparency", transparent);
        w_.WriteFloat("Power", 1.0f);
        w_.WriteFloat("freshnelK", 1.0f);
        w_.WriteFloat("bump_scale", 0.6f);
        w_.WriteFloat("bump_speed", 1.27f);
        w_.WriteFloat("Falloff", 0.607f);
        w_.WriteInt("Octaves", 8);
        End();
    }

    // The sky box with the demo's six sides.
    void SkyBox(const std::string& name, const std::string& folder)
    {
        Begin(name, folder, "SkyBox", true);
        w_.WriteFloat("power", 1.0f);
        for (const char* side : {"sky_ft.jpg", "sky_bk.jpg", "sky_rt.jpg", "sky_lf.jpg", "sky_up.jpg", "sky_dn.jpg"}) {
            w_.WriteText("Side", side);
        }
        End();
    }

    // The sun towards `direction`; its marker stands at `at` in the editor.
    void Sun(const std::string& name, const std::string& folder, const Vec3& at, const Vec3& direction)
    {
        Begin(name, folder, "Sun", true);
        Position(at);
        Rotation(MatrixRotationYTowards(direction));
        const float colour[4] = {1.0f, 0.86f, 0.55f, 1.0f};
        const char* channels[4] = {"sun_color_R", "sun_color_G", "sun_color_B", "sun_color_A"};
        for (int c = 0; c < 4; ++c) {
            w_.WriteFloat(channels[c], colour[c]);
        }
        w_.WriteFloat("sun_pow", 0.9f);
        w_.WriteFloat("Sun_SizeMin", 0.3f);
        w_.WriteFloat("Sun_SizeMax", 0.6f);
        Colour({0.2f, 0.2f, 0.2f});
        End();
    }

    void AmbientLight(const std::string& name, const std::string& folder, const Vec3& colour)
    {
        Begin(name, folder, "AmbientLight", true);
        Position({0, 12.0f, 0});
        Colour(colour);
        End();
    }

    // A light from far away travelling against `towardsSource`: turned as a sun towards that
    // direction would be.
    void DirectionLight(const std::string& name, const std::string& folder, const Vec3& towardsSource,
                        const Vec3& colour)
    {
        Begin(name, folder, "DirectionLight", true);
        Position(towardsSource * 12.0f);
        Rotation(MatrixRotationYTowards(towardsSource));
        Colour(colour);
        End();
    }

    // A point light with a flare of `flareSize` (none when 0).
    void PointLight(const std::string& name, const std::string& folder, const Vec3& at, float radius,
                    const Vec3& colour, float flareSize)
    {
        Begin(name, folder, "PointLight", true);
        Position(at);
        w_.WriteFloat("Radius", radius);
        Colour(colour);
        w_.EndElement("Properties");
        if (flareSize > 0.0f) {
            ++count_;
            w_.BeginElement("GFX");
            w_.WriteText("Type", "PtL Flare");
            w_.BeginElement("Properties");
            w_.WriteText("TexName", "particle.jpg");
            w_.WriteFloat("Size", flareSize);
            w_.EndElement("Properties");
            w_.EndElement("GFX");
        }
        w_.EndElement("Node");
    }

    void Controller()
    {
        w_.EndElement("SceneObjects");
        w_.BeginElement("SceneControllers");
        Begin("Controller", "", "SaverController", true);
        End();
        w_.EndElement("SceneControllers");
    }

    // The finished document: the frame around the nodes written so far.
    std::string Text(const std::vector<std::string>& folders)
    {
        TSceneWriter head(1);
        head.WriteDeclaration();
        head.BeginElement("Scene");
        head.WriteInt("NumofNodes", count_);
        // Where the editor's view opens: on the path, looking at the temple.
        const Vec3 eye = Along(26.0f, 0.0f, 5.0f);
        head.WriteFloat("xc", eye.x);
        head.WriteFloat("yc", eye.y);
        head.WriteFloat("zc", eye.z);
        head.WriteFloat("alpha", 225.0f);
        head.WriteFloat("betta", -8.0f);
        head.WriteInt("folder_index", 0);
        head.BeginElement("sceneFolders");
        for (const std::string& folder : folders) {
            head.BeginElement("Folder");
            head.WriteText("path", folder.c_str());
            head.WriteInt("state", 1);
            head.EndElement("Folder");
        }
        head.EndElement("sceneFolders");
        head.BeginElement("SceneObjects");
        TSceneWriter tail(2);
        tail.EndElement("Scene");
        return head.Text() + w_.Text() + tail.Text();
    }

    Box BoxOf(const std::string& file) const
    {
        for (const DemoMesh& mesh : meshes_) {
            if (mesh.file == file) {
                return Bounds(mesh.emd);
            }
        }
        const auto other = otherBoxes_.find(file);
        return other != otherBoxes_.end() ? other->second : Box{{0, 0, 0}, {1, 1, 1}};
    }
    // The bounds of a mesh that another generator of this program writes.
    void AddBox(const std::string& file, const Box& box) { otherBoxes_[file] = box; }

private:
    void Begin(const std::string& name, const std::string& folder, const char* type, bool active)
    {
        ++count_;
        w_.BeginElement("Node");
        w_.WriteText("Name", name.c_str());
        w_.WriteText("TreePath", folder.c_str());
        w_.WriteText("Type", type);
        w_.BeginElement("Properties");
        w_.WriteBool("ActiveOnStartUp", active);
        w_.WriteBool("ShowOnStartUp", true);
    }
    // Closes the node, with these modifiers (of no settings of their own).
    void End(const std::vector<std::string>& modifiers = {})
    {
        w_.EndElement("Properties");
        for (const std::string& type : modifiers) {
            ++count_;
            w_.BeginElement("GFX");
            w_.WriteText("Type", type.c_str());
            w_.BeginElement("Properties");
            w_.EndElement("Properties");
            w_.EndElement("GFX");
        }
        w_.EndElement("Node");
    }
    template <typename Properties>
    void Modifier(const char* type, const Properties& properties)
    {
        ++count_;
        w_.BeginElement("GFX");
        w_.WriteText("Type", type);
        w_.BeginElement("Properties");
        properties(w_);
        w_.EndElement("Properties");
        w_.EndElement("GFX");
    }
    // A file property of a node's property container.
    void File(const std::string& property, const char* name, const char* folder)
    {
        w_.WriteText((property + "_filname").c_str(), name);
        w_.WriteText((property + "_path").c_str(), folder);
    }
    // A colour property of a node's property container, opaque.
    void ColourProperty(const std::string& property, const Vec3& colour)
    {
        const float channels[4] = {colour.x, colour.y, colour.z, 1.0f};
        const char* suffixes[4] = {"_R", "_G", "_B", "_A"};
        for (int c = 0; c < 4; ++c) {
            w_.WriteFloat((property + suffixes[c]).c_str(), channels[c]);
        }
    }
    void Rotation(const Matrix& rotation)
    {
        const char* names[9] = {"m11", "m12", "m13", "m21", "m22", "m23", "m31", "m32", "m33"};
        for (int i = 0; i < 9; ++i) {
            w_.WriteFloat(names[i], rotation(i / 3, i % 3));
        }
    }
    void Colour(const Vec3& colour)
    {
        w_.WriteFloat("R", colour.x);
        w_.WriteFloat("G", colour.y);
        w_.WriteFloat("B", colour.z);
    }
    void Position(const Vec3& at)
    {
        w_.WriteFloat("x", at.x);
        w_.WriteFloat("y", at.y);
        w_.WriteFloat("z", at.z);
    }
    void TrackPoint(const Vec3& at, bool main, const Vec3& target, float speed, float pause, float turnRate,
                    bool lookAtTarget = true)
    {
        w_.BeginElement("Point");
        w_.WriteFloat("x", at.x);
        w_.WriteFloat("y", at.y);
        w_.WriteFloat("z", at.z);
        w_.WriteFloat("qx", 0);
        w_.WriteFloat("qy", 0);
        w_.WriteFloat("qz", 0);
        w_.WriteFloat("qw", 1);
        w_.WriteBool("UseTPoint", main && lookAtTarget);
        if (main && lookAtTarget) {
            w_.WriteFloat("tx", target.x);
            w_.WriteFloat("ty", target.y);
            w_.WriteFloat("tz", target.z);
        }
        w_.WriteFloat("Speed", main ? speed : 2.0f);
        w_.WriteFloat("FreezeTime", pause);
        w_.WriteFloat("RotSpeed", main ? turnRate : 1.0f);
        w_.WriteBool("autoGenTangent", main);
        w_.WriteBool("useRotation", false);
        w_.EndElement("Point");
    }

    const std::vector<DemoMesh>& meshes_;
    std::map<std::string, Box> otherBoxes_;
    TSceneWriter w_{3};  // inside SceneObjects
    int count_ = 0;
};

// Which way the walker faces (its mesh looks along -Z): down the path, towards the sun and
// most of the cameras.
constexpr float kWalkerTurn = -135.0f;
const Vec3 kWalkerFoot{0.0f, kPlinthTop, 0.0f};
const Vec3 kTempleHeart{0.0f, 1.9f, 0.0f};

// The lake: dark, clear water under the sky's blue, small waves drifting slowly from the hills.
// At this scale the nine wave tiles round the origin, which carry the projected platform,
// reach past the lake's far shore however far the waves have drifted.
const DemoSceneText::OceanLook kLake{
    {0.05f, 0.15f, 0.17f}, {0.55f, 0.66f, 0.80f}, 0.07f, 1.5f, 0.3f, {-1.5f, 0.6f}, kLakeLevel, 1.0f, 0.05f};

// Trees near enough to the lake to show in it carry a Reflection.
std::vector<std::string> MirroredNearTheLake(const Placement& tree)
{
    const float distance = std::hypot(tree.x - kLakeCentre.x, tree.z - kLakeCentre.y);
    return distance < kLakeRadius + 45.0f ? std::vector<std::string>{"Reflection"} : std::vector<std::string>{};
}

void Garden(DemoSceneText& s, const DemoTerrain& terrain)
{
    s.SkyBox("Sky", "Garden");
    s.Sun("Sun", "Garden", {0.0f, 30.0f, 0.0f}, kSunDirection);
    s.Model("Ground", "Garden", "ground.emd", {0, 0, 0}, s.HeightOf("ground.emd"), 0, "PhongLM_S512");
    s.Terrain("Terrain", "Garden", terrain);
    // After the terrain, so that the land hides most of the water before it is shaded.
    s.Ocean("Lake", "Garden", kLake, [&s] {
        s.ProjectedPicture("cannon_plat.tga", "Data/Textures/Decals/", kPlatformCentre, kPlatformSize, 0.4f);
    });
    s.Model("Temple", "Garden", "temple.emd", {0, 0, 0}, s.HeightOf("temple.emd"), 0, "Phong_NM_A07", {1, 1, 1},
            {"Reflection"});
    s.Model("Path", "Garden", "path.emd", {0, 0, 0}, s.HeightOf("path.emd"), 0, "Phong_NM_A07");
    int n = 1;
    for (const Placement& tree : kTrees) {
        s.Model("Tree" + std::to_string(n++), "Garden/Trees", "tree.emd", {tree.x, -0.1f, tree.z}, tree.size, tree.turn,
                "Phong_NM_A07", {1, 1, 1}, MirroredNearTheLake(tree));
    }
    // On the slopes the trunk's foot goes to the lowest ground under it.
    for (const Placement& tree : kHillTrees) {
        const float foot = terrain.FootAt(tree.x, tree.z, 0.35f * tree.size / 8.0f) - 0.1f;
        s.Model("Tree" + std::to_string(n++), "Garden/Trees", "tree.emd", {tree.x, foot, tree.z}, tree.size, tree.turn,
                "Phong_NM_A07", {1, 1, 1}, MirroredNearTheLake(tree));
    }
    n = 1;
    for (const Placement& rock : kRocks) {
        // Lit by the scene's lights: the sun's and the sky's.
        s.Model("Rock" + std::to_string(n++), "Garden/Rocks", "rock.emd", {rock.x, -0.2f * rock.size, rock.z},
                rock.size, rock.turn, "Phong_NM_A07", {1, 1, 1}, {"DynamicLghting"});
    }
    for (const Placement& rock : kHillRocks) {
        const float foot = terrain.FootAt(rock.x, rock.z, 0.8f * rock.size) - 0.2f * rock.size;
        s.Model("Rock" + std::to_string(n++), "Garden/Rocks", "rock.emd", {rock.x, foot, rock.z}, rock.size, rock.turn,
                "Phong_NM_A07");
    }
}

// Lanterns along both sides of the path; their glass is what the lantern chase brightens.
std::vector<std::string> Lanterns(DemoSceneText& s)
{
    std::vector<std::string> glass;
    const float post = s.HeightOf("lantern.emd");
    const Vec3 warm{0.92f, 0.62f, 0.30f};
    int n = 1;
    for (float distance : kLanternDistances) {
        for (float side : {-1.0f, 1.0f}) {
            const Vec3 foot = Along(distance, side * kLanternSideOffset, 0.0f);
            const std::string name = "Lantern" + std::to_string(n);
            s.Model(name, "Garden/Lanterns", "lantern.emd", foot, post, 45.0f, "Phong_NM_A07");
            // Both meshes keep their own size, so they share one origin and fit together.
            s.Model("Glass" + std::to_string(n), "Garden/Lanterns", "lantern_light.emd", foot,
                    s.HeightOf("lantern_light.emd"), 45.0f, "Single", warm);
            glass.push_back("Glass" + std::to_string(n));
            ++n;
        }
    }
    return glass;
}

// The test crates' bounds, read back from what their generator writes.
void LearnCrates(DemoSceneText& s)
{
    WriteCrates([&s](const std::string& name, const std::vector<uint8_t>& bytes) {
        TEMDMesh mesh;
        const bool isMesh = name.size() > 4 && name.compare(name.size() - 4, 4, ".emd") == 0;
        if (isMesh && mesh.Parse(bytes)) {
            s.AddBox(name.substr(name.find('/') + 1), Box{mesh.BoxMin(), mesh.BoxMax()});
        }
        return true;
    });
}

// A few of the test crates, stacked by the path in three of the mesh effects; each stands on
// its box's bottom.
void Crates(DemoSceneText& s)
{
    LearnCrates(s);
    struct Crate {
        const char* file;
        const char* effect;
        float distance, side, height, turn;
    };
    const Crate crates[] = {
        {"crate_nm.emd", "Phong_NM_A07", 13.0f, -3.4f, 0.0f, 50.0f},
        {"crate_lmnm.emd", "PhongLM_NM", 13.9f, -3.6f, 0.0f, 20.0f},
        {"crate_env.emd", "EnvMap", 13.4f, -3.5f, 0.8f, 35.0f},
    };
    constexpr float kSize = 0.8f;
    int n = 1;
    for (const Crate& c : crates) {
        const Box box = s.BoxOf(c.file);
        const float lift = -box.lo.y * kSize / box.Height();
        const Vec3 foot = Along(c.distance, c.side, c.height + lift);
        s.Model("Crate" + std::to_string(n++), "Garden/Crates", c.file, foot, kSize, c.turn, c.effect);
    }
}

void Actors(DemoSceneText& s)
{
    s.Model("Walker", "Actors", "walker_dressed.emd", s.BoxOf("walker_dressed.emd"), kWalkerFoot,
            s.HeightOf("walker_dressed.emd"), kWalkerTurn, "Phong_NM_A07", "walker.eap", {1, 1, 1}, 0.0f);
    int n = 1;
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 foot = Along(kFlagDistance, side * kFlagSideOffset, 0.0f);
        // Both cloths fly away from the path, towards the outside.
        const float turn = side < 0 ? 135.0f : -45.0f;
        s.Model("Flag" + std::to_string(n++), "Actors", "banner.emd", s.BoxOf("banner.emd"), foot, kFlagHeight, turn,
                "Phong_NM_A07", "flag.eap");
    }
}

void Cameras(DemoSceneText& s)
{
    // Down the path towards the temple, drifting from one side of it to the other.
    s.CameraTrack("Approach",
                  {{Along(36, -1.2f, 2.6f), 0.22f},
                   {Along(26, 0.9f, 2.2f), 0.2f},
                   {Along(17, -0.6f, 1.9f), 0.16f},
                   {Along(11.5f, 0.3f, 1.8f), 0.12f}},
                  kTempleHeart, 52.0f, 0.35f);
    // An arc round the sunlit side of the temple.
    std::vector<DemoSceneText::Key> arc;
    for (int k = 0; k <= 4; ++k) {
        const float a = (-15.0f + 30.0f * float(k)) * kPi / 180.0f;
        arc.push_back({{15.5f * std::cos(a), 3.6f + 0.6f * std::sin(float(k)), 15.5f * std::sin(a)}, 0.18f});
    }
    s.CameraTrack("Orbit", arc, kTempleHeart, 50.0f, 0.35f);
    // Rising from the flags up over the lanterns.
    s.CameraTrack("Crane",
                  {{Along(9.5f, 3.5f, 0.7f), 0.1f},
                   {Along(14, 5.0f, 3.5f), 0.13f},
                   {Along(20, 3.0f, 8.5f), 0.15f},
                   {Along(25, 0.0f, 12.0f), 0.15f}},
                  {0, 1.2f, 0}, 55.0f, 0.35f);
    s.StaticCamera("Portrait", Along(3.4f, 0.6f, 1.55f), {0, kPlinthTop + 1.25f, 0}, 7.0f, 42.0f);
    s.StaticCamera("Vista", {34.0f, 10.0f, 18.0f}, {0, 1.5f, 2.0f}, 7.0f, 58.0f);
    s.StaticCamera("Lanterns", Along(27, -3.4f, 0.55f), Along(9, 0.5f, 2.4f), 6.0f, 48.0f);
    // From the temple steps down the path and up into the sun.
    s.StaticCamera("Sunward", Along(4.0f, 0.9f, 1.5f), Along(20.0f, 0.0f, 6.0f), 6.0f, 58.0f);
    // From the end of the flagstones up the trail into the hills.
    // Gliding low over the lake from its far shore towards the temple, which the water mirrors.
    const Vec3 farShore{kLakeCentre.x - 20.0f, 3.0f, kLakeCentre.y + 4.0f};
    s.CameraTrack("Lakeside",
                  {{farShore, 0.16f},
                   {farShore + Vec3{12.0f, -0.4f, -3.0f}, 0.14f},
                   {farShore + Vec3{24.0f, -0.6f, -6.0f}, 0.12f}},
                  {0.0f, 2.0f, 0.0f}, 50.0f, 0.35f);
    s.StaticCamera("Trail", Along(36.0f, 2.2f, 2.4f), Along(72.0f, 0.0f, 5.0f), 7.0f, 60.0f);
}

// The scene's lights, warm light spots on the lanterns' glass, fireflies drifting up between
// them, and a glint circling the temple.
void Lights(DemoSceneText& s)
{
    // The light the lit models see: a soft sky and the sun, from where the sky box shows it.
    s.AmbientLight("SkyLight", "Garden/Lights", kSkyLightColour);
    s.DirectionLight("SunLight", "Garden/Lights", kSunDirection, kSunLightColour);
    const Box glass = s.BoxOf("lantern_light.emd");
    // The lantern nearest the temple shines through the flare of a point light.
    s.PointLight("LanternLight", "Garden/Lights",
                 Along(kLanternDistances[0], kLanternSideOffset, 0.0f) + glass.Centre(), 6.0f, {1.0f, 0.75f, 0.4f},
                 1.8f);
    std::vector<DemoSceneText::Board> glows;
    for (float distance : kLanternDistances) {
        for (float side : {-1.0f, 1.0f}) {
            glows.push_back({Along(distance, side * kLanternSideOffset, 0.0f) + glass.Centre(), 1.6f, 0.8f});
        }
    }
    s.BillBoards("LanternGlows", {0, 0, 0}, glows, 1.0f);
    s.Emitter("Fireflies", Along(16.0f, 0.0f, 1.1f), {12.0f, 1.6f, 12.0f}, "particle.jpg", {1.0f, 0.86f, 0.45f}, 1.0f,
              {0.35f, 3, 0.0f, 70.0f, 0.16f, 0.1f, 0.15f, 0.45f, 2.0f, 4.0f, -0.04f});
    std::vector<Vec3> loop;
    for (int k = 0; k < 6; ++k) {
        const float a = 2.0f * kPi * float(k) / 6.0f;
        loop.push_back({9.0f * std::cos(a), 5.2f + 0.8f * std::sin(2.0f * a), 9.0f * std::sin(a)});
    }
    s.Track("GlintPath", loop, 0.35f);
    s.BillBoards("Glint", {0, 0, 0}, {{{0, 0, 0}, 0.9f, 1.0f}}, 1.0f, "GlintPath");
    // Leaves drifting down from the first tree: the emitter draws the leaf model at each one,
    // so the model itself waits out of sight under the ground.
    s.Model("Leaf", "Garden/Particles", "leaf.emd", {0, -40.0f, 0}, s.HeightOf("leaf.emd"), 0, "Single");
    const Placement& tree = kTrees[0];
    s.ModelEmitter("FallingLeaves", {tree.x, 3.2f * tree.size / 4.0f, tree.z}, {2.4f, 0.6f, 2.4f}, "Leaf",
                   {1.1f, 1, 150.0f, 180.0f, 1.0f, 1.0f, 0.25f, 0.5f, 5.0f, 7.0f, 0.02f});
}

// The picture opens from black under the title card, which goes after a few seconds.
void Screen(DemoSceneText& s)
{
    s.Layer("Title", "title.png", {1, 1, 1}, 0.0f);
    s.Layer("Veil", "", {0, 0, 0}, 1.0f);
}

void Logic(DemoSceneText& s, const std::vector<std::string>& glass)
{
    using C = DemoSceneText::Command;
    s.Triger("Start", true, 0.0f,
             {C{"Music", "Activate"}, C{"Wind", "Activate"}, C{"Birds", "Activate"}, C{"Walker", "appear", "3"},
              C{"WaveCue", "Activate"}, C{"Veil", "vanish", "3"}, C{"Title", "appear", "2"}, C{"Glint", "Activate"},
              C{"TitleOut", "Activate"}});
    s.Triger("TitleOut", false, 6.0f, {C{"Title", "vanish", "2.5"}});
    // The walker's routine: wave (its clip rings the chime), march on the spot, rest, again.
    s.Triger("WaveCue", false, 4.0f,
             {C{"Walker", "Link", "stop"}, C{"Walker", "Link", "wave"}, C{"WalkCue", "Activate"}});
    s.Triger("WalkCue", false, 6.0f,
             {C{"Walker", "Link", "stop"}, C{"Walker", "Link", "walk"}, C{"RestCue", "Activate"}});
    s.Triger("RestCue", false, 4.5f, {C{"Walker", "Link", "stop"}, C{"WaveCue", "Activate"}});
    // A glint running down the lanterns, and the sun warming and cooling slowly.
    s.DualTriger("LanternChase", glass, {"setColor", "255", "250", "225", "0.5"},
                 {"setColor", "235", "158", "76", "1.2"}, 0.45f, 0.7f);
    s.DualTriger("SkyMood", {"Sun"}, {"setColor", "255", "196", "120", "10"}, {"setColor", "255", "226", "160", "10"},
                 12.0f, 12.0f);
}

void Audio(DemoSceneText& s)
{
    s.Music("Music", "Data\\Sound\\intro.wav", "Data\\Sound\\loop.wav", 0.8f);
    s.Sound("Chime", "Data\\Sound\\chime.wav", kWalkerFoot, true, false, 70.0f, 25.0f, 1.0f, "Walker");
    s.Sound("Birds", "Data\\Sound\\birds.wav", {-13.0f, 6.0f, 6.0f}, true, true, 60.0f, 18.0f, 0.7f);
    s.Sound("Wind", "Data\\Sound\\wind.wav", {0, 0, 0}, false, true, 30.0f, 10.0f, 0.35f);
}

std::string Scene(const std::vector<DemoMesh>& meshes)
{
    DemoSceneText s(meshes);
    const DemoTerrain terrain;
    Garden(s, terrain);
    const std::vector<std::string> glass = Lanterns(s);
    Crates(s);
    Actors(s);
    Lights(s);
    Cameras(s);
    Logic(s, glass);
    Audio(s);
    Screen(s);
    s.Controller();
    return s.Text({"Garden", "Garden/Trees", "Garden/Rocks", "Garden/Lanterns", "Garden/Crates", "Garden/Lights",
                   "Garden/Particles", "Actors", "Cameras", "Logic", "Audio", "Screen"});
}

// A small scene for authors: smoke rising before a dusk backdrop with the glow on, and
// embers added to the picture.
std::string Showcase(const std::vector<DemoMesh>& meshes)
{
    DemoSceneText s(meshes);
    s.Backdrop("Dusk", "backdrop.jpg");
    s.Emitter("Smoke", {0, -1.5f, 0}, {1.0f, 0.2f, 1.0f}, "smoke.png", {0.45f, 0.43f, 0.42f}, 0.6f,
              {0.3f, 1, 0.0f, 20.0f, 0.6f, 2.4f, 0.5f, 0.9f, 3.0f, 4.0f, -0.05f}, true);
    s.Emitter("Embers", {0, -1.6f, 0}, {0.8f, 0.1f, 0.8f}, "particle.jpg", {1.0f, 0.55f, 0.2f}, 1.0f,
              {0.08f, 2, 0.0f, 25.0f, 0.12f, 0.05f, 1.0f, 1.8f, 1.5f, 2.5f, 0.1f});
    s.Glow("Glow", 0.25f, 0.6f, 0.3f);
    s.StaticCamera("Front", {0, 0.2f, -7.0f}, {0, 0.2f, 0}, 30.0f, 50.0f);
    s.Controller();
    return s.Text({"Garden", "Garden/Particles", "Cameras", "Screen"});
}

// The flat sea: the temple standing in open water on a ring of rocks, all of them mirrored,
// seen from a boat circling it and from a rock nearby.
std::string Seaside(const std::vector<DemoMesh>& meshes)
{
    DemoSceneText s(meshes);
    s.SkyBox("Sky", "Sea");
    s.Sun("Sun", "Sea", {0.0f, 30.0f, 0.0f}, kSunDirection);
    s.FlatOcean("Sea", "Sea", {0.05f, 0.28f, 0.42f}, false);
    s.Model("Temple", "Sea", "temple.emd", {0.0f, -0.15f, 0.0f}, s.HeightOf("temple.emd"), 0, "Phong_NM_A07", {1, 1, 1},
            {"Reflection"});
    const Placement rocks[] = {{8.5f, 1.0f, 3.2f, 10.0f},
                               {9.5f, 2.3f, 2.4f, 80.0f},
                               {7.8f, 3.4f, 3.8f, 150.0f},
                               {10.5f, 4.4f, 2.0f, 220.0f},
                               {8.2f, 5.3f, 3.0f, 290.0f}};
    int n = 1;
    for (const Placement& rock : rocks) {
        // x: distance from the temple, z: bearing in radians.
        const Vec3 foot{rock.x * std::cos(rock.z), -0.35f * rock.size, rock.x * std::sin(rock.z)};
        s.Model("Rock" + std::to_string(n++), "Sea", "rock.emd", foot, rock.size, rock.turn, "Phong_NM_A07", {1, 1, 1},
                {"Reflection"});
    }
    std::vector<DemoSceneText::Key> circle;
    for (int k = 0; k <= 6; ++k) {
        const float a = 0.9f * float(k);
        circle.push_back({{24.0f * std::cos(a), 2.5f + 0.8f * std::sin(1.7f * float(k)), 24.0f * std::sin(a)}, 0.2f});
    }
    s.CameraTrack("Boat", circle, {0.0f, 2.0f, 0.0f}, 50.0f, 0.35f);
    s.StaticCamera("Shore", {17.0f, 1.8f, -12.0f}, {0.0f, 2.2f, 0.0f}, 8.0f, 50.0f);
    s.Controller();
    return s.Text({"Sea", "Cameras", "Screen"});
}

}  // namespace

bool WriteDemoScene(const std::vector<DemoMesh>& meshes, const DemoSink& write)
{
    const std::string text = Scene(meshes);
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    const std::string showcase = Showcase(meshes);
    const std::string seaside = Seaside(meshes);
    return write("Scene.xml", bytes) && write("Scenes/Demo.xml", bytes) &&
           write("Scenes/Showcase.xml", std::vector<uint8_t>(showcase.begin(), showcase.end())) &&
           write("Scenes/Seaside.xml", std::vector<uint8_t>(seaside.begin(), seaside.end()));
}
