/*
 * Provides recording node and modifier types that scene tests create through real type names, a
 * shared event log they write to, and a registry factory that plugs them in. RecorderNode
 * registers its draw in the layer LayerOf gives its type when Init runs and unregisters it in
 * Release. It logs draws and received commands to Events. RecorderGfx registers at layer 10 when
 * attached and sums update time. FakeWidgets turns layout calls into strings and answers queries
 * from maps and fields a test fills, while GlobalSceneFixture resets the global scene and the log
 * before and after each test.
 */
#pragma once
// Stand-ins for node and modifier types that later parts of the engine build, so that the scene
// core can be exercised through real type names: a node that records the commands it receives
// and the draws it gets, a modifier with one saved value, and a registry with these plugged in
// next to the real trigger types. Also a recording editor toolkit.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nodes/NodeFactories.h"
#include "scene/IEditorWidgets.h"
#include "scene/TNode.h"
#include "scene/TNode_GFX.h"
#include "scene/TScene.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"
#include "scene/TTypeRegistry.h"

namespace scenetest {

// Everything the stand-ins observe, in order: "draw NAME", "gfx NAME", "cmd NAME COMMAND p1|…|p5".
inline std::vector<std::string>& Events()
{
    // This single log is shared by every recorder and test. GlobalSceneFixture clears it, and
    // tests clear it again between steps.
    static std::vector<std::string> events;
    return events;
}

// Draw layer each stand-in type registers in (the engine's keys), -1 for none.
inline int LayerOf(const std::string& type)
{
    // Equal keys draw in registration order. A type missing here, such as StaticCamera, gets -1
    // and registers no draw.
    static const std::map<std::string, int> layers = {
        {"Model", 1}, {"PointLight", 0}, {"BillBoards", 11}, {"ParticaleEmmiter", 12}, {"SaverController", 23},
        {"Ocean", 0}, {"Terrain", 0}};
    auto it = layers.find(type);
    return it == layers.end() ? -1 : it->second;
}

class RecorderNode : public TNode {
public:
    static void Draw(TNode* node) { Events().push_back(std::string("draw ") + node->GetName()); }

    void Init() override
    {
        // An empty type name, which TypeName returns when there is no descriptor, also yields -1.
        const int layer = LayerOf(TypeName());
        if (layer >= 0) {
            // renderOrder takes the layer key, so group membership order follows draw order.
            renderOrder = layer;
            g_Scene.RegisterDraw(this, &RecorderNode::Draw, nullptr, layer);
        }
    }
    // Entries are matched by node and function, so the same function must be passed here as in
    // Init.
    void Release() override { g_Scene.UnregisterDraw(this, &RecorderNode::Draw, nullptr); }
    void OnCommand(const char* command, int count, const TCommandText* params) override
    {
        std::string line = std::string("cmd ") + GetName() + " " + command;
        for (int i = 0; i < count; ++i) {
            // The first parameter follows a space and the others follow "|". Five params "a".."e"
            // give "cmd Lamp Ping a|b|c|d|e".
            line += (i == 0 ? " " : "|") + std::string(params[i]);
        }
        Events().push_back(line);
        // The base handling runs after logging, so the log records the command even if that
        // handling changes the node.
        TNode::OnCommand(command, count, params);
    }
    // Saved under "Extra"; the registry's copier copies the same field.
    void SaveProperties(TSceneWriter& writer) override { writer.WriteInt("Extra", extra); }
    void LoadProperties(const TSceneElement& properties) override { properties.ReadInt("Extra", extra); }

    std::string TypeName() const;
};

class RecorderGfx : public TNode_GFX {
public:
    // Logs the owner's name, so the modifier must be attached before it can draw.
    static void Draw(TNode_GFX* modifier) { Events().push_back(std::string("gfx ") + modifier->owner->GetName()); }
    void AttachTo(TNode* node) override
    {
        owner = node;
        // Layer 10 sits between Model's 1 and BillBoards' 11.
        g_Scene.RegisterDraw(this, nullptr, &RecorderGfx::Draw, 10);
    }
    void Release() override { g_Scene.UnregisterDraw(this, nullptr, &RecorderGfx::Draw); }
    void SaveProperties(TSceneWriter& writer) override { writer.WriteFloat("Value", value); }
    void LoadProperties(const TSceneElement& properties) override { properties.ReadFloat("Value", value); }
    // Accumulates across calls, so two updates of 0.25 read 0.5.
    void Update(float seconds) override { updatedSeconds += seconds; }

    float value = 0.0f;
    float updatedSeconds = 0.0f;
};

// The real descriptors, the real trigger factories, and recorders for these stand-in types.
inline const std::vector<std::string>& StandInNodeTypes()
{
    static const std::vector<std::string> types = {"Model",      "SaverController",  "PointLight", "Ocean",
                                                   "BillBoards", "ParticaleEmmiter", "Terrain",    "StaticCamera"};
    return types;
}
inline const std::vector<std::string>& StandInGfxTypes()
{
    static const std::vector<std::string> types = {"Attach", "Track", "Reflection", "DynamicLghting"};
    return types;
}

inline std::unique_ptr<TTypeRegistry> MakeRegistry(bool withStandIns = true)
{
    auto registry = std::make_unique<TTypeRegistry>();
    // Real types and trigger factories come first; only the listed names get their factories
    // replaced afterwards.
    RegisterAllTypes(*registry);
    PlugNodeFactories(*registry);
    if (withStandIns) {
        for (const std::string& type : StandInNodeTypes()) {
            // Each listed name must already have a descriptor, as the lookup result is used
            // directly. The node copier carries only extra.
            registry->FindNodeDesc(type.c_str())
                ->SetFactory({[]() -> TNode* { return new RecorderNode(); },
                              [](const TNode& from, TNode& to) { to.extra = from.extra; }, nullptr});
        }
        for (const std::string& type : StandInGfxTypes()) {
            registry->FindGfxDesc(type.c_str())
                ->SetFactory({[]() -> TNode_GFX* { return new RecorderGfx(); },
                              [](const TNode_GFX& from, TNode_GFX& to) {
                                  // The casts hold because every listed gfx factory creates a
                                  // RecorderGfx.
                                  static_cast<RecorderGfx&>(to).value = static_cast<const RecorderGfx&>(from).value;
                              }});
        }
    }
    return registry;
}

// Makes a node of `type` through `registry`, names it and adds it to the scene.
template <typename T = TNode>
T* AddNode(const TTypeRegistry& registry, const char* type, const char* name)
{
    // T must be the class the factory for type actually creates, as the cast is not checked.
    auto* node = static_cast<T*>(registry.CreateNode(type));
    node->SetName(name);
    g_Scene.AddNode(node);
    return node;
}

inline std::string RecorderNode::TypeName() const { return GetDesc() ? GetDesc()->GetTypeName() : ""; }

// Records what the scene core asks of the editor's toolkit and answers with scripted values.
class FakeWidgets : public IEditorWidgets {
public:
    void LoadPanelFile(const char* file, const char* parent) override
    {
        calls.push_back(std::string("panel ") + file + " in " + parent);
    }
    void AddCreateNodeButton(const char* category, const char* label, int typeIndex) override
    {
        calls.push_back("button " + std::string(category) + "/" + label + " " + std::to_string(typeIndex));
    }
    void CreateRollout(const char* name, const char* parent, float x, float y, float width, float height,
                       const char* caption) override
    {
        calls.push_back(Geometry("rollout", name, parent, x, y, width, height) + " \"" + caption + "\"");
    }
    void SetRolloutHeight(const char* name, float height) override
    {
        // Height is scaled by 768 and rounded half up: 0.5 gives 384.
        calls.push_back(std::string("height ") + name + " " + std::to_string(int(height * 768.0f + 0.5f)));
    }
    void CreateLabel(const char* name, const char* parent, float x, float y, float width, float height,
                     const char* text) override
    {
        calls.push_back(Geometry("label", name, parent, x, y, width, height) + " \"" + text + "\"");
    }
    void CreatePropertyWidget(int type, const char* name, const char* parent, float x, float y, float width,
                              float height) override
    {
        calls.push_back(Geometry("widget" + std::to_string(type), name, parent, x, y, width, height));
    }
    void ShowPanel(const char* name, bool show) override { shown[name] = show; }
    void SetText(const char* widget, const char* text) override { texts[widget] = text; }
    // Map subscripting inserts defaults, so unset widgets read back as "", false or 0.
    std::string GetText(const char* widget) override { return texts[widget]; }
    void SetChecked(const char* widget, bool checked) override { checks[widget] = checked; }
    bool IsChecked(const char* widget) override { return checks[widget]; }
    void SetColour(const char* widget, uint32_t argb) override { colours[widget] = argb; }
    void GetColour(const char* widget, float rgb[3]) override
    {
        for (int i = 0; i < 3; ++i) {
            // Returns the scripted colour whatever widget is asked.
            rgb[i] = chosen[i];
        }
        (void)widget;
    }
    void ClearList(const char* widget) override { lists[widget].clear(); }
    void AddListItem(const char* widget, const char* text) override { lists[widget].push_back(text); }
    void SetListSelection(const char* widget, int index) override { selections[widget] = index; }
    int GetListSelection(const char* widget) override { return selections[widget]; }
    void SetSliderPosition(const char* widget, int position) override { sliders[widget] = position; }
    int GetSliderPosition(const char* widget) override { return sliders[widget]; }
    void SetImage(const char* widget, int textureIndex) override { images[widget] = textureIndex; }
    // One event is pending at a time, set by Raise, and each of these queries stays true until
    // Raise changes it.
    bool TextChanged(const char* widget) override { return eventKind == "text" && eventWidget == widget; }
    bool ColourChosen(const char* widget) override { return eventKind == "colour" && eventWidget == widget; }
    bool ButtonPressed(const char* widget) override { return eventKind == "button" && eventWidget == widget; }
    bool SelectionChanged(const char* widget) override { return eventKind == "select" && eventWidget == widget; }
    bool SliderMoved(const char* widget) override { return eventKind == "slider" && eventWidget == widget; }
    bool ChooseFile(const char* startFolder, std::string& fileName, std::string& folder) override
    {
        // The call is logged even when it fails; an empty chosenFile makes it fail and leaves both
        // outputs untouched.
        calls.push_back(std::string("choose in ") + startFolder);
        if (chosenFile.empty()) {
            return false;
        }
        fileName = chosenFile;
        folder = chosenFolder;
        return true;
    }

    void Raise(const std::string& kind, const std::string& widget)
    {
        eventKind = kind;
        eventWidget = widget;
    }

    std::vector<std::string> calls;
    std::map<std::string, bool> shown;
    std::map<std::string, std::string> texts;
    std::map<std::string, bool> checks;
    std::map<std::string, uint32_t> colours;
    std::map<std::string, std::vector<std::string>> lists;
    std::map<std::string, int> selections;
    std::map<std::string, int> sliders;
    std::map<std::string, int> images;
    std::string eventKind, eventWidget;
    float chosen[3] = {0, 0, 0};
    std::string chosenFile, chosenFolder;

private:
    static std::string Geometry(const std::string& kind, const char* name, const char* parent, float x, float y,
                                float width, float height)
    {
        // In the 1024 x 768 units the layout is given in.
        auto px = [](float v) { return std::to_string(int(v * 1024.0f + 0.5f)); };
        auto py = [](float v) { return std::to_string(int(v * 768.0f + 0.5f)); };
        return kind + " " + name + " in " + parent + " at " + px(x) + "," + py(y) + " size " + px(width) + "x" +
               py(height);
    }
};

// Runs each test on an empty global scene that is stopped and cleared afterwards.
class GlobalSceneFixture {
public:
    // Resetting in both constructor and destructor means every test starts empty, and nodes a test
    // leaves in g_Scene are disposed of when the fixture member is destroyed.
    GlobalSceneFixture() { Reset(); }
    ~GlobalSceneFixture() { Reset(); }

private:
    static void Reset()
    {
        g_Scene.Reset();
        Events().clear();
    }
};

}  // namespace scenetest
