#include "platform/UiServices.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Window.h"

namespace platform {

namespace {
IUiServices* g_servicesOverride = nullptr;

const char* IconName(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::Information: return "information";
    case MessageBoxIcon::Warning: return "warning";
    case MessageBoxIcon::Error: return "error";
    case MessageBoxIcon::None: break;
    }
    return "message";
}
}  // namespace

void HeadlessUiServices::MessageBox(const std::string& text, const std::string& title, MessageBoxIcon icon)
{
    std::fprintf(stderr, "[%s box] %s: %s\n", IconName(icon), title.c_str(), text.c_str());
    messages_.push_back({text, title, icon});
}

void DesktopUiServices::MessageBox(const std::string& text, const std::string& title, MessageBoxIcon icon)
{
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if (icon == MessageBoxIcon::Warning) {
        flags = SDL_MESSAGEBOX_WARNING;
    } else if (icon == MessageBoxIcon::Error) {
        flags = SDL_MESSAGEBOX_ERROR;
    }
    if (SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), nullptr) != 0) {
        // No way to show it: keep the message visible somewhere.
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
}

bool UiServicesAreHeadless()
{
    const char* ci = std::getenv("CI");
    if (ci && *ci && std::strcmp(ci, "0") != 0 && std::strcmp(ci, "false") != 0) {
        return true;
    }
    return IsHeadlessVideo();
}

IUiServices& UiServices()
{
    if (g_servicesOverride) {
        return *g_servicesOverride;
    }
    static HeadlessUiServices headless;
    static DesktopUiServices desktop;
    static const bool useHeadless = UiServicesAreHeadless();
    return useHeadless ? static_cast<IUiServices&>(headless) : static_cast<IUiServices&>(desktop);
}

void SetUiServices(IUiServices* services) { g_servicesOverride = services; }

}  // namespace platform
