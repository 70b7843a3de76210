/*
 * Connects each built node and modifier type to its descriptor in a type registry, so that the
 * registry can create and copy instances of it. Descriptors are looked up by their type name. Each
 * node descriptor gets three things: a creation function, a field-copying function, and either a
 * container pointer or nullptr. Each modifier descriptor gets two: a creation function and a
 * settings-copying function. InitNodeTypes runs registration first and plugging second, because
 * plugging only fills in descriptors that already exist.
 */
#include "nodes/NodeFactories.h"

#include "nodes/environment/TNode_AmbientLight.h"
#include "nodes/environment/TNode_DirectionLight.h"
#include "nodes/environment/TNode_GFX_PL_Flare.h"
#include "nodes/environment/TNode_GFX_PerPixelLighting.h"
#include "nodes/environment/TNode_PointLight.h"
#include "nodes/environment/TNode_SkyBox.h"
#include "nodes/environment/TNode_Sun.h"
#include "nodes/logic/TNode_CameraTrack.h"
#include "nodes/logic/TNode_DualTriger.h"
#include "nodes/logic/TNode_GFX_Track.h"
#include "nodes/logic/TNode_SaverController.h"
#include "nodes/logic/TNode_StaticCamera.h"
#include "nodes/logic/TNode_Track.h"
#include "nodes/logic/TNode_Triger.h"
#include "nodes/objects/TNode_Back2D.h"
#include "nodes/objects/TNode_BillBoards.h"
#include "nodes/objects/TNode_Fade.h"
#include "nodes/objects/TNode_GFX_Attach.h"
#include "nodes/objects/TNode_Model.h"
#include "nodes/objects/TNode_Music.h"
#include "nodes/objects/TNode_ParticaleEmmiter.h"
#include "nodes/objects/TNode_ParticaleModelEmmiter.h"
#include "nodes/objects/TNode_PostEff_Glow.h"
#include "nodes/objects/TNode_Sound.h"
#include "nodes/terrain/TNode_GFX_GlobalTerraShadow.h"
#include "nodes/terrain/TNode_GFX_TerraDecal.h"
#include "nodes/terrain/TNode_GFX_TerraGrass.h"
#include "nodes/terrain/TNode_GFX_TerraHide.h"
#include "nodes/terrain/TNode_Terra.h"
#include "nodes/water/TNode_FlatOcean.h"
#include "nodes/water/TNode_GFX_OceanProj.h"
#include "nodes/water/TNode_GFX_Reflection.h"
#include "nodes/water/TNode_Ocean.h"
#include "scene/TTypeRegistry.h"

namespace {

// Hands a node factory to the descriptor registered under typeName. If the registry has no
// descriptor with that name, nothing happens and no error is raised, so a misspelt or unregistered
// name leaves that type without a factory.
void Plug(TTypeRegistry& registry, const char* typeName, const TNodeFactory& factory)
{
    // The lookup returns null for names the registry does not know, and the null case skips the
    // assignment.
    if (TNode_Desc* desc = registry.FindNodeDesc(typeName)) {
        desc->SetFactory(factory);
    }
}

// Does the same for modifier types, which are looked up among the registry's modifier descriptors
// and take the two-part modifier factory.
void PlugGfx(TTypeRegistry& registry, const char* typeName, const TGfxFactory& factory)
{
    // As with nodes, a name with no modifier descriptor is skipped without any report.
    if (TNode_GFX_Desc* desc = registry.FindGfxDesc(typeName)) {
        desc->SetFactory(factory);
    }
}

}  // namespace

// Calling this twice for the same type sets that descriptor's factory again. The types are plugged
// one after another and none depends on another.
void PlugNodeFactories(TTypeRegistry& registry)
{
    // Types that pass a Container() address have a container attached to their descriptor. Types
    // that pass nullptr have none.
    Plug(registry, TNode_DualTriger::kTypeName,
         {&TNode_DualTriger::Create, &TNode_DualTriger::CopyFields, &TNode_DualTriger::Container()});
    Plug(registry, TNode_Triger::kTypeName, {&TNode_Triger::Create, &TNode_Triger::CopyFields, nullptr});
    Plug(registry, TNode_CameraTrack::kTypeName, {&TNode_CameraTrack::Create, &TNode_CameraTrack::CopyFields, nullptr});
    Plug(registry, TNode_StaticCamera::kTypeName,
         {&TNode_StaticCamera::Create, &TNode_StaticCamera::CopyFields, &TNode_StaticCamera::Container()});
    Plug(registry, TNode_SaverController::kTypeName,
         {&TNode_SaverController::Create, &TNode_SaverController::CopyFields, nullptr});
    Plug(registry, TNode_Music::kTypeName, {&TNode_Music::Create, &TNode_Music::CopyFields, nullptr});
    Plug(registry, TNode_Sound::kTypeName, {&TNode_Sound::Create, &TNode_Sound::CopyFields, nullptr});
    Plug(registry, TNode_Model::kTypeName, {&TNode_Model::Create, &TNode_Model::CopyFields, nullptr});
    Plug(registry, TNode_Track::kTypeName, {&TNode_Track::Create, &TNode_Track::CopyFields, nullptr});
    Plug(registry, TNode_Back2D::kTypeName,
         {&TNode_Back2D::Create, &TNode_Back2D::CopyFields, &TNode_Back2D::Container()});
    Plug(registry, TNode_ParticaleEmmiter::kTypeName,
         {&TNode_ParticaleEmmiter::Create, &TNode_ParticaleEmmiter::CopyFields, &TNode_ParticaleEmmiter::Container()});
    // The box emitter keeps its own Create but borrows the plain emitter's CopyFields and
    // container. Copying a box emitter therefore copies exactly the fields the plain emitter
    // copies.
    Plug(registry, TNode_ParticaleBoxEmmiter::kTypeName,
         {&TNode_ParticaleBoxEmmiter::Create, &TNode_ParticaleEmmiter::CopyFields,
          &TNode_ParticaleEmmiter::Container()});
    Plug(registry, TNode_ParticaleModelEmmiter::kTypeName,
         {&TNode_ParticaleModelEmmiter::Create, &TNode_ParticaleModelEmmiter::CopyFields, nullptr});
    // The model box emitter likewise borrows the model emitter's CopyFields and has no container.
    Plug(registry, TNode_ParticaleModelBoxEmmiter::kTypeName,
         {&TNode_ParticaleModelBoxEmmiter::Create, &TNode_ParticaleModelEmmiter::CopyFields, nullptr});
    Plug(registry, TNode_BillBoards::kTypeName, {&TNode_BillBoards::Create, &TNode_BillBoards::CopyFields, nullptr});
    Plug(registry, TNode_Fade::kTypeName, {&TNode_Fade::Create, &TNode_Fade::CopyFields, &TNode_Fade::Container()});
    Plug(registry, TNode_PostEff_Glow::kTypeName,
         {&TNode_PostEff_Glow::Create, &TNode_PostEff_Glow::CopyFields, &TNode_PostEff_Glow::Container()});
    Plug(registry, TNode_AmbientLight::kTypeName,
         {&TNode_AmbientLight::Create, &TNode_AmbientLight::CopyFields, nullptr});
    Plug(registry, TNode_DirectionLight::kTypeName,
         {&TNode_DirectionLight::Create, &TNode_DirectionLight::CopyFields, nullptr});
    Plug(registry, TNode_PointLight::kTypeName, {&TNode_PointLight::Create, &TNode_PointLight::CopyFields, nullptr});
    Plug(registry, TNode_SkyBox::kTypeName,
         {&TNode_SkyBox::Create, &TNode_SkyBox::CopyFields, &TNode_SkyBox::Container()});
    Plug(registry, TNode_Sun::kTypeName, {&TNode_Sun::Create, &TNode_Sun::CopyFields, &TNode_Sun::Container()});
    Plug(registry, TNode_Ocean::kTypeName, {&TNode_Ocean::Create, &TNode_Ocean::CopyFields, &TNode_Ocean::Container()});
    Plug(registry, TNode_FlatOcean::kTypeName,
         {&TNode_FlatOcean::Create, &TNode_FlatOcean::CopyFields, &TNode_FlatOcean::Container()});
    Plug(registry, TNode_Terra::kTypeName, {&TNode_Terra::Create, &TNode_Terra::CopyFields, nullptr});
    // Modifier types follow. Their factories carry a CopySettings function in place of CopyFields,
    // and there is no container slot.
    PlugGfx(registry, TNode_GFX_OceanProj::kTypeName,
            {&TNode_GFX_OceanProj::Create, &TNode_GFX_OceanProj::CopySettings});
    PlugGfx(registry, TNode_GFX_Reflection::kTypeName,
            {&TNode_GFX_Reflection::Create, &TNode_GFX_Reflection::CopySettings});
    PlugGfx(registry, TNode_GFX_Attach::kTypeName, {&TNode_GFX_Attach::Create, &TNode_GFX_Attach::CopySettings});
    PlugGfx(registry, TNode_GFX_Track::kTypeName, {&TNode_GFX_Track::Create, &TNode_GFX_Track::CopySettings});
    PlugGfx(registry, TNode_GFX_PerPixelLighting::kTypeName,
            {&TNode_GFX_PerPixelLighting::Create, &TNode_GFX_PerPixelLighting::CopySettings});
    PlugGfx(registry, TNode_GFX_PL_Flare::kTypeName, {&TNode_GFX_PL_Flare::Create, &TNode_GFX_PL_Flare::CopySettings});
    PlugGfx(registry, TNode_GFX_GlobalTerraShadow::kTypeName,
            {&TNode_GFX_GlobalTerraShadow::Create, &TNode_GFX_GlobalTerraShadow::CopySettings});
    PlugGfx(registry, TNode_GFX_TerraDecal::kTypeName,
            {&TNode_GFX_TerraDecal::Create, &TNode_GFX_TerraDecal::CopySettings});
    PlugGfx(registry, TNode_GFX_TerraGrass::kTypeName,
            {&TNode_GFX_TerraGrass::Create, &TNode_GFX_TerraGrass::CopySettings});
    PlugGfx(registry, TNode_GFX_TerraHide::kTypeName,
            {&TNode_GFX_TerraHide::Create, &TNode_GFX_TerraHide::CopySettings});
}

void InitNodeTypes()
{
    // The guard lives in a function-local static, so it applies to g_TypeRegistry for the whole
    // run and cannot be reset.
    static bool done = false;
    if (done) {
        return;
    }
    // The flag is set before any work starts, so a nested call made during registration returns at
    // once instead of registering a second time.
    done = true;
    // Descriptors must exist before PlugNodeFactories looks them up. With the two calls swapped,
    // every lookup would fail and no type would receive a factory.
    RegisterAllTypes(g_TypeRegistry);
    PlugNodeFactories(g_TypeRegistry);
}
