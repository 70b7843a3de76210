#pragma once
// What a program of the caller's (Device::UseProgram) can rely on: the attribute slots the
// device feeds from the vertex format, and the uniforms it fills when the program declares them.
//
// GLSL 330: `layout(location = N) in ...` with the slots below, or inputs named aPosition,
// aDiffuse, aSpecular, aNormal, aPointSize, aTexCoord0..7, aBlendWeights and aBlendIndices,
// which Device::CreateProgram binds to them. Positions arrive as Direct3D gives them (x, y, z
// and 1, or x, y, z, rhw for pre-transformed vertices); colours as normalised r, g, b, a.
// Samplers read texture stage k through texture unit k; samplers named uTexture0..7 are set to
// their unit by CreateProgram, others through Device::SetProgramInts.
//
// Uniforms the device sets before each draw when present:
//   mat4 uWorldViewProj  world x view x projection, row vectors: `clip = position * uWorldViewProj`
//   vec4 uViewport       x, y, width, height of the viewport in pixels. Direct3D samples pixel
//                        centres at integer coordinates; GL half a pixel further right and down.
//                        A program reproduces Direct3D's placement and fill rule as the
//                        generated programs do, by ending with
//                        gl_Position.x += gl_Position.w * 1.0 / uViewport.z;
//                        gl_Position.y -= gl_Position.w * 0.9921875 / uViewport.w;
//                        (vertically 1/256 pixel short of a half, so that rows on a top edge
//                        are filled and rows on a bottom edge are not, whichever way the
//                        driver breaks ties)
//   vec4 uClipPlane      user clip plane 0 in clip space; a program that declares it writes
//                        gl_ClipDistance[0] = dot(clipPosition, uClipPlane), and the device
//                        enables the distance while D3DRS_CLIPPLANEENABLE has bit 0 set

namespace gpu {

constexpr unsigned kAttributePosition = 0;
constexpr unsigned kAttributeDiffuse = 1;
constexpr unsigned kAttributeSpecular = 2;
constexpr unsigned kAttributeNormal = 3;
constexpr unsigned kAttributePointSize = 4;
constexpr unsigned kAttributeTexCoord0 = 5;  // texture coordinate set k at 5 + k, k < 8
constexpr unsigned kAttributeBlendWeights = 13;
constexpr unsigned kAttributeBlendIndices = 14;  // integer attribute (uvec4) for LASTBETA_UBYTE4

}  // namespace gpu
