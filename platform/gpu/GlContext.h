#pragma once
// The GL context every window and device of the engine asks for, and the check that a context
// can run the device.

#include <string>

namespace gpu::gl {

// SDL attributes for the next window and context: OpenGL 3.3 core, double-buffered, 8-bit
// colour, and with `depthStencil` a 24-bit depth and 8-bit stencil buffer, so that the device can
// draw a frame straight into the window (without, it draws into framebuffers of its own).
void RequestContextAttributes(bool depthStencil = true);
// Empty when the current context can run the device; otherwise what is missing, in words.
std::string MissingContextFeatures();

}  // namespace gpu::gl
