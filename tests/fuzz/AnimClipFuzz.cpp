// Any bytes as a skeletal and as a frame animation clip, sampled where the data has keys.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "anim/TEFAAnimClip.h"
#include "anim/TESAAnimClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TESAAnimClip skeletal;
    Matrix m;
    if (skeletal.LoadFromMemory({data, size})) {
        // Bones run from -1 to the bone count inclusive, so one index just past each end is
        // sampled too.
        for (int bone = -1; bone <= int(skeletal.Bones().size()); ++bone) {
            // Times before the start, at zero, inside, at the clip length and far past it.
            for (float t : {-1.0f, 0.0f, 17.0f, float(skeletal.Length()), 1e9f}) {
                skeletal.SampleBone(m, t, bone);
            }
        }
    }
    Parsed<std::vector<TESABoneHeader>> headers = TESAAnimClip::ReadSkeleton({data, size});
    // The clip is loaded again in this call, and ReadSkeleton must succeed exactly when the whole
    // load does.
    if (bool(headers) != bool(skeletal.LoadFromMemory({data, size}))) {
        __builtin_trap();  // the skeleton reads wherever the whole clip does
    }

    TEFAAnimClip frames;
    Vec3 v;
    if (frames.LoadFromMemory({data, size})) {
        // Objects run from -1 up to the count but stop below 8, which bounds the work per input.
        for (int object = -1; object <= int(frames.Objects().size()) && object < 8; ++object) {
            for (int part = -1; part < 4; ++part) {
                for (float t : {-1.0f, 0.0f, 33.0f, float(frames.Length()), 1e9f}) {
                    frames.SamplePosition(v, t, object, part);
                    // Vertex indices 0 and 1 are sampled for every object, part and time.
                    frames.SampleVertex(v, t, object, part, 0);
                    frames.SampleVertex(v, t, object, part, 1);
                }
            }
        }
    }
    return 0;
}
