// Any bytes as an EMD mesh file (file data only: no device buffers, no textures).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/mesh/TEMDMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TEMDMesh mesh;
    Parsed<> parsed = mesh.Parse({data, size}, "Data/Meshes/");
    if (!parsed && (parsed.Reason().empty() || !mesh.Objects().empty())) {
        __builtin_trap();  // a refusal says why and leaves the mesh empty
    }
    if (parsed) {
        mesh.SetSize(2.0f);
        std::vector<float> boxes;
        mesh.ObjectWorldBoxes(boxes);
        Matrix m;
        for (int i = -1; i <= int(mesh.AttachPoints().size()); ++i) {
            mesh.AttachPointMatrix(i, m);
        }
    }
    return 0;
}
