// Programs of the caller's (the effect system's): compiled through the device, fed from the
// vertex format's attribute slots, given the device's transforms, viewport and clip plane, with
// their own uniforms set by name, and the fixed-function emulation back when they are unset.

#include <string>

#include "DeviceTestSupport.h"

namespace rendertest {
namespace {

constexpr uint32_t kBlack = 0xFF000000;

const char* const kVertexSource = R"(#version 330 core
in vec4 aPosition;
in vec4 aDiffuse;
in vec4 aTexCoord0;
uniform mat4 uWorldViewProj;
uniform vec4 uViewport;
uniform vec4 uClipPlane;
out vec4 vColor;
out vec2 vUv;
void main() {
    vec4 clip = aPosition * uWorldViewProj;
    gl_ClipDistance[0] = dot(clip, uClipPlane);
    gl_Position = clip;
    gl_Position.x += gl_Position.w * 1.0 / uViewport.z;
    gl_Position.y -= gl_Position.w * 0.9921875 / uViewport.w;
    vColor = aDiffuse;
    vUv = aTexCoord0.xy;
}
)";

const char* const kFragmentSource = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture0;
uniform vec4 uTint;
uniform mat4 uSwizzle[2];
out vec4 fragColor;
void main() {
    fragColor = uSwizzle[1] * (texture(uTexture0, vUv) * vColor * uTint);
}
)";

struct Vertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class DeviceProgramTest : public DeviceTest {
protected:
    void DrawFullQuad()
    {
        Vertex quad[4] = {{-1, 1, 0.5f, 0xFFFFFFFF, 0, 0},
                          {1, 1, 0.5f, 0xFFFFFFFF, 1, 0},
                          {-1, -1, 0.5f, 0xFFFFFFFF, 0, 1},
                          {1, -1, 0.5f, 0xFFFFFFFF, 1, 1}};
        Device().SetFVF(kFvf);
        ASSERT_EQ(Device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    }
};

TEST_F(DeviceProgramTest, ProgramReceivesTransformsViewportTexturesAndUniforms)
{
    std::string error;
    uint32_t program = Device().CreateProgram(kVertexSource, kFragmentSource, &error);
    ASSERT_NE(program, 0u) << error;
    EXPECT_EQ(Device().CreateProgram(kVertexSource, "#version 330 core\nnot glsl", &error), 0u);
    EXPECT_NE(error.find("fragment"), std::string::npos) << error;

    // Red | green texture; the tint halves green; the second matrix of the array swaps red and
    // blue (row-major, row vectors as the device's own: column vector c' = M c after transpose).
    auto texture = MakeTexture(2, 1, {0xFFFF0000, 0xFF00FF00});
    const float tint[4] = {1.0f, 0.5f, 1.0f, 1.0f};
    const float swizzles[32] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                                0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_TRUE(Device().SetProgramFloats(program, "uTint", tint, 4));
    EXPECT_TRUE(Device().SetProgramMatrices(program, "uSwizzle", swizzles, 2));
    EXPECT_FALSE(Device().SetProgramFloats(program, "uNoSuchThing", tint, 4));

    // World moves the full-screen quad a quarter of the target and half a pixel right: from
    // pixel 16.5 to 80.5, so that no pixel centre sits on an edge or on the texel boundary.
    const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.515625f, 0, 0, 1};
    Device().SetTransform(D3DTS_WORLD, world);
    Device().SetTexture(0, texture.get());
    Device().UseProgram(program);
    EXPECT_EQ(Device().CurrentProgram(), program);
    Device().Clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    DrawFullQuad();
    // Texel 0 covers pixels 17..48, texel 1 the rest; red becomes blue by the swap.
    ExpectImage(
        ReadBack(),
        [](int x, int) {
            if (x < 17) {
                return kBlack;
            }
            return x <= 48 ? 0xFF0000FFu : 0xFF008000u;
        },
        1, "program");

    // The clip plane reaches the program through uClipPlane: keep clip x <= 0.515625, pixel
    // centres up to 48.5.
    const float plane[4] = {-1, 0, 0, 0.515625f};
    Device().SetClipPlane(0, plane);
    Device().SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
    Device().Clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    DrawFullQuad();
    ExpectImage(
        ReadBack(), [](int x, int) { return x >= 17 && x <= 48 ? 0xFF0000FFu : kBlack; }, 1, "clipped");
    Device().SetRenderState(D3DRS_CLIPPLANEENABLE, 0);

    // Back to the fixed-function programs: texture x diffuse, no tint, no swap.
    Device().UseProgram(0);
    Device().Clear(D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    DrawFullQuad();
    ExpectPixel(ReadBack(), 20, 10, 0xFFFF0000, 0, "fixed function");
    Device().DeleteProgram(program);
    EXPECT_FALSE(Device().SetProgramFloats(program, "uTint", tint, 4)) << "deleted";
}

}  // namespace
}  // namespace rendertest
