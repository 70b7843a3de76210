/*
 * Draws the point emitter's particles as copies of a model node from the scene, and keeps this
 * emitter's scene-file and panel values in one table. kSettings ties each float field to its
 * scene-file name and its panel control, so saving, loading, filling the panel and reading panel
 * edits all walk the same list. Render resolves the model named ModelName and borrows it:
 * DrawWithModel moves and refades it for each particle, then puts it back. Without that model,
 * DrawMarkers draws spheres instead. Both paths take their opacity from Fade. The box variant
 * changes only where particles start and which panel it shows.
 */
#include "nodes/objects/TNode_ParticaleModelEmmiter.h"

#include <string>

#include "app/CVideoDevice.h"
#include "nodes/objects/TNode_Model.h"
#include "scene/IEditorWidgets.h"
#include "scene/SceneText.h"
#include "scene/TScene.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

namespace {

using Emitter = TNode_ParticaleModelEmmiter;

// The emitter's own scene-file values, in file order, with the panel control that edits each.
struct Setting {
    const char* name;
    const char* control;  // after the panel's prefix
    float Emitter::*field;
};
constexpr Setting kSettings[] = {
    {"TimeToSpawn", "TMSP_SL", &Emitter::TimeToSpawn},
    {"SpawnMinConus", "MINCONE_SL", &Emitter::SpawnMinConus},
    {"SpawnMaxConus", "MAXCONE_SL", &Emitter::SpawnMaxConus},
    {"InitSize", "ISZ_SL", &Emitter::InitSize},
    {"FinalSize", "FSZ_SL", &Emitter::FinalSize},
    {"MinSpeed", "MnSP_SL", &Emitter::MinSpeed},
    {"MaxSpeed", "MxSP_SL", &Emitter::MaxSpeed},
    {"MinTimeLife", "MnLf_SL", &Emitter::MinTimeLife},
    {"MaxTimeLife", "MxLf_SL", &Emitter::MaxTimeLife},
    {"Gravity", "GRAV_SL", &Emitter::Gravity},
};

std::string Control(const char* prefix, const char* name) { return std::string(prefix) + name; }

}  // namespace

TNode* TNode_ParticaleModelEmmiter::Create() { return new TNode_ParticaleModelEmmiter(); }

void TNode_ParticaleModelEmmiter::CopyFields(const TNode& source, TNode& target)
{
    TNode_ParticaleEmmiter::CopyFields(source, target);
    scene::CopyText(static_cast<Emitter&>(target).ModelName, static_cast<const Emitter&>(source).ModelName);
}

void TNode_ParticaleModelEmmiter::SaveProperties(TSceneWriter& writer)
{
    writer.WriteRotationPart(rotation);
    writer.WriteFloat("TimeToSpawn", TimeToSpawn);
    writer.WriteInt("NumPerSpawn", NumPerSpawn);
    // TimeToSpawn was already written ahead of NumPerSpawn, so it is skipped here and appears once
    // in the file; the other table values follow in table order, then ModelName.
    for (const Setting& setting : kSettings) {
        if (setting.field != &Emitter::TimeToSpawn) {
            writer.WriteFloat(setting.name, this->*setting.field);
        }
    }
    writer.WriteText("ModelName", ModelName);
}

void TNode_ParticaleModelEmmiter::LoadProperties(const TSceneElement& properties)
{
    // The base reads its properties first; then NumPerSpawn, each table value and ModelName are
    // read by name.
    TNode_ParticaleEmmiter::LoadProperties(properties);
    properties.ReadInt("NumPerSpawn", NumPerSpawn);
    for (const Setting& setting : kSettings) {
        properties.ReadFloat(setting.name, this->*setting.field);
    }
    properties.ReadText("ModelName", ModelName);
    // Called after ModelName is replaced, so the link does not carry over what it held for the
    // previous name.
    model_.Forget();
}

void TNode_ParticaleModelEmmiter::OnCommand(const char* command, int count, const TCommandText* params)
{
    // No fades of its own: only the commands every node knows.
    TNode::OnCommand(command, count, params);
}

TNode_Model* TNode_ParticaleModelEmmiter::Model()
{
    return static_cast<TNode_Model*>(model_.Resolve(TNode_Model::kTypeName, ModelName, this));
}

float TNode_ParticaleModelEmmiter::Fade(const Particle& particle)
{
    // A zero, negative or NaN life fails this test, so the division below never runs with a half
    // of zero.
    const float half = particle.life / 2.0f;
    if (!(half > 0.0f)) {
        return 0.0f;
    }
    // A triangle that rises and then falls, e.g. life 2 gives half 1: at age 0.5 the fade is
    // 127.5, at age 1 it is 255, and at age 1.5 it is 127.5 again. The clamp keeps an age outside
    // 0 … life within 0 … 255.
    const float fade =
        particle.age < half ? particle.age * 255.0f / half : 255.0f * (particle.life - particle.age) / half;
    return std::clamp(fade, 0.0f, 255.0f);
}

void TNode_ParticaleModelEmmiter::Render()
{
    // With nothing alive, the model lookup is skipped.
    if (Pool().Alive() == 0) {
        return;
    }
    if (TNode_Model* model = Model()) {
        DrawWithModel(*model);
    } else {
        DrawMarkers();
    }
}

void TNode_ParticaleModelEmmiter::DrawWithModel(TNode_Model& model)
{
    // One shared model stands in for every particle, so its own position and Alpha are kept here
    // and put back after the loop.
    const Vec3 keptPosition = model.position;
    const float keptAlpha = model.Alpha;
    for (const Particle& p : Pool().Particles()) {
        if (!p.alive) {
            continue;
        }
        model.position = p.position;
        // The fade is turned into 0 … 1 and scaled by the model's own opacity, e.g. a fade of
        // 127.5 with Alpha 0.8 gives 0.4.
        model.Alpha = Fade(p) * keptAlpha / 255.0f;
        model.transformDirty = 2;
        // A zero step: the model's animation moves once a frame, not once a particle.
        model.Update(0.0f);
        model.Render();
    }
    // Restored so that the model, when drawn as itself, shows at its own place and opacity.
    model.position = keptPosition;
    model.Alpha = keptAlpha;
    model.transformDirty = 2;
    model.Update(0.0f);
}

void TNode_ParticaleModelEmmiter::DrawMarkers()
{
    for (const Particle& p : Pool().Particles()) {
        if (p.alive) {
            // The float fade is truncated to a byte and put in the top eight bits over the yellow
            // 0xFFFF00, e.g. a fade of 255 gives 0xFFFFFF00.
            const auto alpha = D3DCOLOR(Fade(p));
            g_VideoDevice.DrawSphere(p.position.x, p.position.y, p.position.z, kMarkerSize, alpha << 24 | 0x00FFFF00);
        }
    }
}

// ---- editor panel ------------------------------------------------------------------------

void TNode_ParticaleModelEmmiter::ShowPanel(bool show)
{
    if (ShowEditorPanel(kPanel, show)) {
        FillPanel();
    }
}

void TNode_ParticaleModelEmmiter::SyncPanel() { FillPanel(); }

void TNode_ParticaleModelEmmiter::FillPanel()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    // The prefix is virtual, so the same code fills both the point panel and the box panel.
    const char* prefix = ControlPrefix();
    for (const Setting& setting : kSettings) {
        widgets.SetText(Control(prefix, setting.control).c_str(), scene::FormatFloat(this->*setting.field, 3).c_str());
    }
    widgets.SetText(Control(prefix, "SPNM_SL").c_str(), std::to_string(NumPerSpawn).c_str());
    const std::string list = Control(prefix, "MDName");
    widgets.ClearList(list.c_str());
    // Stays -1 when there is no model group or no member is the linked model; that value is passed
    // to SetListSelection as it is.
    int chosen = -1;
    if (const TTypeGroup* models = g_Scene.GetGroup(TNode_Model::kTypeName)) {
        int index = 0;
        for (const TNode* node : models->members) {
            widgets.AddListItem(list.c_str(), node->GetName());
            // Model() is compared once per member; if several match, the last index wins.
            chosen = node == Model() ? index : chosen;
            ++index;
        }
    }
    widgets.SetListSelection(list.c_str(), chosen);
}

void TNode_ParticaleModelEmmiter::OnPanelEvent()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    const char* prefix = ControlPrefix();
    // Only the first changed control is applied; each match returns at once.
    for (const Setting& setting : kSettings) {
        const std::string control = Control(prefix, setting.control);
        if (widgets.TextChanged(control.c_str())) {
            this->*setting.field = scene::PanelFloat(widgets.GetText(control.c_str()));
            return;
        }
    }
    const std::string count = Control(prefix, "SPNM_SL");
    if (widgets.TextChanged(count.c_str())) {
        // The count is typed as a number and truncated, e.g. "7.9" becomes 7.
        NumPerSpawn = int32_t(scene::PanelFloat(widgets.GetText(count.c_str())));
        return;
    }
    const std::string list = Control(prefix, "MDName");
    if (widgets.SelectionChanged(list.c_str())) {
        const int index = widgets.GetListSelection(list.c_str());
        const TTypeGroup* models = g_Scene.GetGroup(TNode_Model::kTypeName);
        // The index counts members in the same order as FillPanel added them, so it names the same
        // node only while the group is unchanged.
        if (models && index >= 0 && index < int(models->members.size())) {
            scene::CopyText(ModelName, (*std::next(models->members.begin(), index))->GetName());
        }
    }
}

// ---- the box variant ---------------------------------------------------------------------

TNode* TNode_ParticaleModelBoxEmmiter::Create() { return new TNode_ParticaleModelBoxEmmiter(); }

// The box is centred on the node's position and sized by its scale.
Vec3 TNode_ParticaleModelBoxEmmiter::SpawnPosition() const { return RandomPointInBox(position, scale); }

void TNode_ParticaleModelBoxEmmiter::ShowPanel(bool show)
{
    if (ShowEditorPanel(kPanel, show)) {
        SyncPanel();
    }
}
