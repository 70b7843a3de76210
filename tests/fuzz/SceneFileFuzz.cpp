// The scene reader on arbitrary bytes. Beyond not crashing, whatever it accepts must write out
// and read back to the very same text, and a scene it built must run; the editor's check before
// a load must agree with the load.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "nodes/NodeFactories.h"
#include "scene/TScene.h"
#include "scene/TSceneFile.h"
#include "scene/TSceneLoadReport.h"
#include "scene/TTypeRegistry.h"

namespace {

HRESULT Load(const char* data, size_t size)
{
    TSceneLoadReport report;
    return TSceneFile::LoadFromMemory(g_Scene, data, size, g_TypeRegistry, &report);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        InitNodeTypes();
        g_Scene.Setup();
        return true;
    }();
    (void)ready;

    g_Scene.Reset();
    const bool accepted = TSceneFile::Accepts(reinterpret_cast<const char*>(data), size);
    const HRESULT loaded = Load(reinterpret_cast<const char*>(data), size);
    if (accepted != (loaded == D3D_OK)) {
        std::abort();
    }
    if (loaded == D3D_OK) {
        const std::string first = TSceneFile::Write(g_Scene);
        g_Scene.Reset();
        if (Load(first.data(), first.size()) != D3D_OK) {
            std::abort();
        }
        const std::string second = TSceneFile::Write(g_Scene);
        if (second != first) {
            std::abort();
        }
        g_Scene.Start();
        for (int frame = 0; frame < 8; ++frame) {
            g_Scene.Update(0.25f);
        }
        g_Scene.Stop();
    }
    g_Scene.Reset();
    return 0;
}
