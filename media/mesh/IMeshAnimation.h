#pragma once
// What a mesh asks of the animation that poses it. The animation graph implements it; the mesh
// only holds a pointer, so the media library needs nothing from the animation library.

#include <string>

#include "math/Matrix.h"
#include "math/Vector.h"

class TEMDMesh;

class IMeshAnimation {
public:
    virtual ~IMeshAnimation() = default;

    // Takes the bind pose of the mesh's bones for the first min(own, mesh) bones.
    virtual void AttachBones(const TEMDMesh& mesh) = 0;
    // A skeletal clip appends "_Anim" so that the skinned technique is chosen.
    virtual void AdjustTechnique(std::string& technique) = 0;
    virtual void ComputePose() = 0;
    virtual int BoneCount() const = 0;
    virtual const Matrix& BoneMatrix(int bone) const = 0;
    // The frame clip's object of that name, -1 when none is animated.
    virtual int FindObject(const std::string& name) = 0;
    // The position of part `part` of object `object` at the current time.
    virtual Vec3 SamplePosition(int object, int part) = 0;
};
