#pragma once
// The GL context every window and device of the engine asks for, and the check that a context
// can run the device.

#include <string>

namespace gpu::gl {

// SDL attributes for the next context: OpenGL 3.3 core, double-buffered, no depth or stencil
// (the device renders into its own framebuffers).
void RequestContextAttributes();
// Empty when the current context can run the device; otherwise what is missing, in words.
std::string MissingContextFeatures();

}  // namespace gpu::gl
