/*
 * Sets the SDL attributes for the next window and context, and after creation checks the current
 * context for the version and extension the device needs, reporting any gap as text.
 */
#include "platform/gpu/GlContext.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace gpu::gl {

void RequestContextAttributes(bool depthStencil)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The window's framebuffer has no alpha channel.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthStencil ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, depthStencil ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

std::string MissingContextFeatures()
{
    auto text = [](GLenum name) {
        const auto* value = reinterpret_cast<const char*>(glGetString(name));
        return std::string(value ? value : "unknown");
    };
    std::string offered = "the driver offers OpenGL " + text(GL_VERSION) + " on " + text(GL_RENDERER);
    // epoxy_gl_version reports major * 10 + minor, so 33 means 3.3. An ES context fails even at a
    // high version.
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        return "OpenGL 3.3 core profile is required; " + offered;
    }
    // Versions 3.3 to 4.4 need the extension. From 4.5 it is part of core.
    if (epoxy_gl_version() < 45 && !epoxy_has_gl_extension("GL_ARB_clip_control")) {
        return "OpenGL extension GL_ARB_clip_control (core in OpenGL 4.5) is required; " + offered + " without it";
    }
    return {};
}

}  // namespace gpu::gl
