#include "nodes/NodeFactories.h"

#include "nodes/logic/TNode_DualTriger.h"
#include "nodes/logic/TNode_Triger.h"
#include "scene/TTypeRegistry.h"

namespace {

void Plug(TTypeRegistry& registry, const char* typeName, const TNodeFactory& factory)
{
    if (TNode_Desc* desc = registry.FindNodeDesc(typeName)) {
        desc->SetFactory(factory);
    }
}

}  // namespace

void PlugNodeFactories(TTypeRegistry& registry)
{
    Plug(registry, TNode_DualTriger::kTypeName,
         {&TNode_DualTriger::Create, &TNode_DualTriger::CopyFields, &TNode_DualTriger::Container()});
    Plug(registry, TNode_Triger::kTypeName, {&TNode_Triger::Create, &TNode_Triger::CopyFields, nullptr});
}

void InitNodeTypes()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    RegisterAllTypes(g_TypeRegistry);
    PlugNodeFactories(g_TypeRegistry);
}
