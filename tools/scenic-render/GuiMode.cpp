/*
 * Draws one GUI window file into a PNG picture. It makes the file and output paths absolute, moves
 * into the working folder of the data tree around the file, opens the off-screen device, sets the
 * editor render states and loads the skin. The file's windows are then loaded after the root's own
 * dialogs. Either all of those windows or only the named ones are shown, one frame is cleared,
 * rendered and read back, and the picture is written. Everything goes through the global g_GuiRoot
 * and g_VideoDevice, and the loaded children are deleted once the picture is written.
 */
#include "GuiMode.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "PictureSeries.h"
#include "RenderDevice.h"
#include "SceneMode.h"
#include "app/CVideoDevice.h"
#include "app/EditorRenderStates.h"
#include "app/FramePicture.h"
#include "gui/GUI_Root.h"
#include "platform/gpu/Device.h"

namespace {

namespace fs = std::filesystem;

// Behind the GUI: a mid grey, so that light and dark parts of the skin both show.
constexpr D3DCOLOR kBackdrop = 0xFF606468;

int Fail(const std::string& message)
{
    std::fprintf(stderr, "scenic-render: %s\n", message.c_str());
    return 1;
}

}  // namespace

// Example: "A,,B," gives {"A", "B"}, and "" or "," gives an empty list, which the option parser
// refuses.
std::vector<std::string> SplitNames(const std::string& list)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t comma = list.find(',', start);
        const std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!name.empty()) {
            names.push_back(name);
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return names;
}

int RunGuiMode(const GuiModeOptions& options)
{
    std::error_code ec;
    const fs::path file = fs::absolute(options.file, ec);
    if (ec || !fs::is_regular_file(file)) {
        return Fail("no GUI file " + options.file);
    }
    // Made absolute before the chdir, so a relative output path stays relative to the caller's
    // folder and not the data tree's.
    const fs::path output = fs::absolute(options.output, ec);
    const fs::path workingFolder = WorkingFolderFor(file);
    if (::chdir(workingFolder.c_str()) != 0) {
        return Fail("cannot work in " + workingFolder.string());
    }
    RenderDevice device;
    std::string error;
    if (!device.Open(options.width, options.height, error)) {
        return Fail(error);
    }
    SetEditorRenderStates(g_VideoDevice, 0.70685834f, 0.57595867f);
    if (!g_GuiRoot.Init()) {
        std::fprintf(stderr, "scenic-render: no skin in Data/GUI; drawing the text alone\n");
    }
    // The root's own dialogs come first; the file's windows follow them.
    const int dialogs = g_GuiRoot.ChildCount();
    g_GuiRoot.LoadWindows(file.string());
    if (g_GuiRoot.ChildCount() == dialogs) {
        return Fail("no window in " + options.file);
    }
    // Without names, every window the file added is shown; with names, each must be found first,
    // or the run fails before anything is drawn.
    if (options.shown.empty()) {
        for (int i = dialogs; i < g_GuiRoot.ChildCount(); ++i) {
            g_GuiRoot.ChildAt(i)->Show();
        }
    }
    for (const std::string& name : options.shown) {
        if (!g_GuiRoot.FindByName(name)) {
            return Fail("no widget \"" + name + "\" in " + options.file);
        }
        g_GuiRoot.ShowWidget(name, true);
    }
    g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackdrop, 1.0f);
    g_VideoDevice.BeginScene();
    g_GuiRoot.Render();
    g_VideoDevice.EndScene();
    gpu::Image image;
    // A failed read-back and a failed PNG write both end in the same message.
    if (!g_VideoDevice.Device()->ReadBackBuffer(image) || !WriteOpaquePng(output.string(), image)) {
        return Fail("cannot write " + options.output);
    }
    g_GuiRoot.DeleteChildren();
    return 0;
}
