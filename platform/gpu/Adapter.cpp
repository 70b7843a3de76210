/*
 * Asks GL once, through a hidden 16x16 window and a context made only for that purpose, what the
 * machine can render, and keeps the answer for the whole process. It then describes each display
 * as a Direct3D 9 style adapter, built from that shared answer plus the display's own modes.
 * SystemAdapterSource::Open runs the probe the first time it is called and fails with the probe's
 * error when GL is unusable. Otherwise it builds one AdapterInfo per display through
 * DescribeDisplay.
 */
#include "platform/gpu/Adapter.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "platform/gpu/DeviceImpl.h"
#include "platform/gpu/GlContext.h"
#include "platform/gpu/GlFormats.h"

namespace gpu {

namespace {

// What one look at GL tells; the same for every display.
struct GlProbe {
    // Only true when a context was created and gl::MissingContextFeatures reported nothing; the
    // size, sample and format fields stay at their defaults otherwise.
    bool usable = false;
    std::string error;
    std::string renderer;
    std::string vendor;
    std::string version;
    int maxTextureSize = 0;
    int maxRenderbufferSize = 0;
    int maxSamples = 0;
    std::vector<int> sampleCounts;
    bool depth32 = false;
    bool s3tc = false;
};

std::string GlString(GLenum name)
{
    // glGetString can return null, for example with no current context, so null becomes an empty
    // string.
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

bool Depth32Renderable()
{
    // Clears errors left by earlier calls, so the glGetError check below judges only this test.
    gl::DrainErrors();
    // Builds a 4x4 framebuffer with an RGB8 colour buffer and a 32-bit depth buffer; the format
    // counts as usable only if that framebuffer is complete and no call raised an error.
    GLuint buffers[2] = {0, 0};
    GLuint fbo = 0;
    glGenRenderbuffers(2, buffers);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, 4, 4);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32, 4, 4);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    bool clean = glGetError() == GL_NO_ERROR;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(2, buffers);
    return complete && clean;
}

std::vector<int> SampleCounts(int maxSamples)
{
    std::vector<int> counts;
    // The per-format query needs GL 4.2 or the extension; it lists the counts the driver really
    // accepts for RGB8, in the driver's order.
    if (epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_internalformat_query")) {
        GLint n = 0;
        glGetInternalformativ(GL_RENDERBUFFER, GL_RGB8, GL_NUM_SAMPLE_COUNTS, 1, &n);
        // std::max guards against a negative count reaching the vector's size.
        std::vector<GLint> listed(size_t(std::max(n, 0)));
        if (n > 0) {
            glGetInternalformativ(GL_RENDERBUFFER, GL_RGB8, GL_SAMPLES, n, listed.data());
        }
        for (GLint count : listed) {
            if (count >= 2 && count <= 16) {
                counts.push_back(count);
            }
        }
    } else {
        // Without the query, powers of two are assumed up to GL_MAX_SAMPLES, capped at 16:
        // maxSamples 8 gives 2, 4, 8.
        for (int count = 2; count <= std::min(maxSamples, 16); count *= 2) {
            counts.push_back(count);
        }
    }
    // Sorting and removing duplicates give an ascending list with each count once, whichever
    // branch filled it.
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    return counts;
}

GlProbe RunProbe()
{
    GlProbe probe;
    const Uint32 wanted = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
    // Starts only the subsystems not yet running, so a caller that already started SDL is left as
    // it was.
    Uint32 missing = wanted & ~SDL_WasInit(wanted);
    if (missing != 0 && SDL_InitSubSystem(missing) != 0) {
        probe.error = std::string("the video system could not start: ") + SDL_GetError();
        return probe;
    }
    // Creating the probe context makes it current, so the caller's window and context are saved
    // here and made current again at the end.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    gl::RequestContextAttributes();
    SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                                          SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!window) {
        probe.error = std::string("no OpenGL window could be created: ") + SDL_GetError();
        return probe;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    // Called here and again at the end, right after each change of the current context.
    ForgetCurrentContext();
    if (!context) {
        probe.error = std::string("an OpenGL 3.3 core context could not be created: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        return probe;
    }
    probe.renderer = GlString(GL_RENDERER);
    probe.vendor = GlString(GL_VENDOR);
    probe.version = GlString(GL_VERSION);
    // An empty string means the context has every feature required; any text becomes the reason
    // Open reports.
    probe.error = gl::MissingContextFeatures();
    probe.usable = probe.error.empty();
    if (probe.usable) {
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &probe.maxTextureSize);
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &probe.maxRenderbufferSize);
        glGetIntegerv(GL_MAX_SAMPLES, &probe.maxSamples);
        probe.sampleCounts = SampleCounts(probe.maxSamples);
        probe.depth32 = Depth32Renderable();
        probe.s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    }
    // The probe context is released from the window before it is deleted, so no deleted context
    // stays current when there was none before.
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    if (previousContext) {
        SDL_GL_MakeCurrent(previousWindow, previousContext);
    }
    ForgetCurrentContext();
    return probe;
}

const GlProbe& Probe()
{
    // A function-local static: the probe runs once, on the first call, and every later Open and
    // every display reuses its result, failures included.
    static const GlProbe probe = RunProbe();
    return probe;
}

// 4:3 and 5:4 render sizes offered whatever the display reports.
constexpr std::pair<int, int> kStandardSizes[] = {
    {640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 960},  {1280, 1024}, {1400, 1050},
    {1600, 1200}, {1800, 1440}, {1920, 1440}, {2048, 1536}, {2560, 1920}, {2560, 2048}, {2800, 2100},
    {3200, 2400}, {4096, 3072}, {5120, 4096}, {6400, 4800}, {8192, 6144},
};

D3DFORMAT FormatForBits(int bits)
{
    // 24 and 32 bits both map to X8R8G8B8 and 16 bits to R5G6B5; any other depth, such as 15 or 8,
    // is unknown and its modes are dropped.
    if (bits >= 24) {
        return D3DFMT_X8R8G8B8;
    }
    return bits == 16 ? D3DFMT_R5G6B5 : D3DFMT_UNKNOWN;
}

AdapterInfo DescribeDisplay(int display, const GlProbe& probe)
{
    AdapterInfo info;
    info.description = probe.renderer;
    info.driver = probe.version;
    info.vendor = probe.vendor;
    // Modes must fit both as a texture and as a renderbuffer: with limits of 16384 and 8192, sizes
    // up to 8192x6144 are offered.
    int maxTarget = std::min(probe.maxTextureSize, probe.maxRenderbufferSize);
    info.caps.maxTextureSize = probe.maxTextureSize;
    info.caps.maxRenderTargetSize = maxTarget;
    info.caps.maxSamples = probe.maxSamples;
    info.caps.compressedTextures = probe.s3tc;
    // Runs after the probe's values are copied in, so the environment switches can only take
    // features away.
    ApplyCapabilityOverrides(info.caps);

    std::vector<DisplayMode> modes;
    int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(display, i, &mode) != 0 || mode.w <= 0 || mode.h <= 0) {
            continue;  // the offscreen driver reports a 0x0 mode
        }
        D3DFORMAT format = FormatForBits(int(SDL_BITSPERPIXEL(mode.format)));
        if (format != D3DFMT_UNKNOWN && mode.w <= maxTarget && mode.h <= maxTarget) {
            modes.push_back({mode.w, mode.h, format, mode.refresh_rate});
        }
    }
    // The standard sizes are added in both colour depths with refresh rate 0, so any real mode of
    // the same size wins the deduplication below.
    for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) {
        for (auto [width, height] : kStandardSizes) {
            if (width <= maxTarget && height <= maxTarget) {
                modes.push_back({width, height, format, 0});
            }
        }
    }
    // One entry per size and format, the highest refresh rate kept.
    std::sort(modes.begin(), modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
        // X8R8G8B8 sorts first (false before true), then width, height and falling refresh rate;
        // std::unique keeps the first of each run. For example, 1024x768 at 60 Hz and the standard
        // 1024x768 at 0 leave one entry at 60.
        return std::make_tuple(a.format != D3DFMT_X8R8G8B8, a.width, a.height, -a.refreshRate) <
               std::make_tuple(b.format != D3DFMT_X8R8G8B8, b.width, b.height, -b.refreshRate);
    });
    modes.erase(std::unique(modes.begin(), modes.end(),
                            [](const DisplayMode& a, const DisplayMode& b) {
                                return a.format == b.format && a.width == b.width && a.height == b.height;
                            }),
                modes.end());
    info.modes = modes;

    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(display, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
        // A desktop depth with no known format is reported as X8R8G8B8 rather than left unknown.
        D3DFORMAT format = FormatForBits(int(SDL_BITSPERPIXEL(desktop.format)));
        info.desktopMode = {desktop.w, desktop.h, format == D3DFMT_UNKNOWN ? D3DFMT_X8R8G8B8 : format,
                            desktop.refresh_rate};
    } else {
        // Used when SDL gives no desktop mode or a zero-sized one.
        info.desktopMode = {1024, 768, D3DFMT_X8R8G8B8, 0};
    }

    info.depthFormats = {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8};
    if (probe.depth32) {
        info.depthFormats.push_back(D3DFMT_D32);
    }
    // 0 always comes first; query-listed counts above GL_MAX_SAMPLES are left out.
    info.multisampleTypes.push_back(0);
    for (int samples : probe.sampleCounts) {
        if (samples <= probe.maxSamples) {
            info.multisampleTypes.push_back(samples);
        }
    }
    for (D3DFORMAT format :
         {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A8B8G8R8,      D3DFMT_X8B8G8R8, D3DFMT_R8G8B8,
          D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,      D3DFMT_A4R4G4B4, D3DFMT_A8,
          D3DFMT_L8,       D3DFMT_A8L8,     D3DFMT_L16,           D3DFMT_G16R16,   D3DFMT_A16B16G16R16,
          D3DFMT_V8U8,     D3DFMT_Q8W8V8U8, D3DFMT_R16F,          D3DFMT_G16R16F,  D3DFMT_A16B16G16R16F,
          D3DFMT_R32F,     D3DFMT_G32R32F,  D3DFMT_A32B32G32R32F, D3DFMT_DXT1,     D3DFMT_DXT3,
          D3DFMT_DXT5}) {
        const gl::TextureFormatInfo* format_info = gl::FindTextureFormat(format);
        // A format is listed only if the GL format table knows it, and compressed ones only when
        // S3TC is present.
        if (format_info && (!gl::IsCompressed(*format_info) || probe.s3tc)) {
            info.textureFormats.push_back(format);
        }
    }
    return info;
}

class SystemAdapterSource : public IAdapterSource {
public:
    bool Open(std::string* error) override
    {
        const GlProbe& probe = Probe();
        if (!probe.usable) {
            if (error) {
                *error = probe.error;
            }
            // Cleared on failure too, so AdapterCount is 0 after a failed Open even if an earlier
            // one succeeded.
            adapters_.clear();
            return false;
        }
        adapters_.clear();
        // At least one adapter is described even when SDL reports no displays or returns an error
        // count.
        int displays = std::max(SDL_GetNumVideoDisplays(), 1);
        for (int display = 0; display < displays; ++display) {
            adapters_.push_back(DescribeDisplay(display, probe));
        }
        return true;
    }
    int AdapterCount() const override { return int(adapters_.size()); }
    // at() throws std::out_of_range for a bad index; a negative one converts to a huge size_t and
    // throws as well.
    const AdapterInfo& Adapter(int index) const override { return adapters_.at(size_t(index)); }

private:
    std::vector<AdapterInfo> adapters_;
};

}  // namespace

void ApplyCapabilityOverrides(Capabilities& caps)
{
    // A switch counts as on when the variable is set, not empty and not exactly "0", so "false" or
    // "no" also turn it on.
    auto switchedOn = [](const char* name) {
        const char* value = std::getenv(name);
        return value && value[0] && std::strcmp(value, "0") != 0;
    };
    if (switchedOn("MORVEL_NO_OCCLUSION_QUERIES")) {
        caps.occlusionQueries = false;
    }
    if (switchedOn("MORVEL_NO_PIXEL_SHADER_2")) {
        caps.pixelShaderMajor = 1;
        caps.pixelShaderMinor = 4;
    }
}

std::unique_ptr<IAdapterSource> CreateSystemAdapterSource() { return std::make_unique<SystemAdapterSource>(); }

}  // namespace gpu
