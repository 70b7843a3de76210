// Any bytes as an animation project, then played for a while with commands. Clips named by
// the project are looked for below the working directory and are normally absent.

#include <cstddef>
#include <cstdint>
#include <string>

#include "anim/TAnimGraph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TAnimGraph graph;
    if (!graph.Load(std::string(reinterpret_cast<const char*>(data), size))) {
        return 0;
    }
    graph.AddListener(
        nullptr, [](void*, const char(*)[AnimEvent::kParameterSize], int) {}, "command");
    for (int frame = 0; frame < 50; ++frame) {
        graph.Update(frame % 7 == 0 ? 0.5f : 0.04f);
        graph.ComputePose();
        if (frame % 10 == 0) {
            for (const AnimNode& node : graph.Nodes()) {
                for (const AnimLink& link : node.links) {
                    graph.ProcessCommand(link.command);
                }
            }
        }
    }
    std::string technique = "RenderEMD";
    graph.AdjustTechnique(technique);
    graph.FindObject("x");
    graph.SamplePosition(0, 0);
    graph.Reset();
    return 0;
}
