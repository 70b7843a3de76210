// A small editor for testing input scripts end to end: one GUI window (a label, an edit box and
// a button) over a plain backdrop, the GUI fed from the pointer and the keys each frame as the
// editors feed it, and every GUI event printed as "frame N: NAME kind K text "..."" with the
// edit box's text, so that a test sees what the script made happen. Started as the editors are:
// `script-probe --script FILE` in a working folder with the data tree as Data.

#include <cstdio>
#include <optional>
#include <string>

#include "app/CVideoDevice.h"
#include "app/EditorMain.h"
#include "app/EditorRenderStates.h"
#include "app/ICore.h"
#include "gui/GUI_Root.h"
#include "gui/GuiWidgetLocator.h"
#include "media/CMediaFrameClient.h"

namespace {

// Mid grey, which no part of the skin is.
constexpr D3DCOLOR kBackdrop = 0xFF606468;

class ScriptProbe : public ICore {
public:
    ScriptProbe() { AddFrameClient(&mediaClient_); }

    void SetupRenderStates() override { SetEditorRenderStates(g_VideoDevice, 0.70685834f, 0.57595867f); }
    void LoadContent() override
    {
        if (!g_GuiRoot.Init()) {
            std::printf("no GUI skin in Data/GUI\n");
        }
        g_GuiRoot.LoadWindows(MORVEL_PROBE_GUI_FILE);
        g_GuiRoot.ShowWidget("IDD_Probe", true);
        std::printf("screen %dx%d\n", int(pointer_[kScreenWidth]), int(pointer_[kScreenHeight]));
    }
    void ProcessPointer() override { g_GuiRoot.Update(pointer_, true); }
    void ProcessKeys() override { g_GuiRoot.ProcessFocusKeys(); }
    void ProcessCommands() override
    {
        ++frame_;
        if (g_GuiRoot.EventKind() != 0) {
            std::printf("frame %d: %s kind %d text \"%s\"\n", frame_, g_GuiRoot.EventName().c_str(),
                        g_GuiRoot.EventKind(), g_GuiRoot.GetTextOf("IDE_Name").c_str());
        }
    }
    void Render() override
    {
        g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackdrop, 1.0f, 0);
        g_VideoDevice.BeginScene();
        g_GuiRoot.Render();
        g_VideoDevice.EndScene();
        g_VideoDevice.Present();
        frameCounter_ += 1.0f;
    }
    void OnDestroy() override { g_GuiRoot.DeleteChildren(); }
    std::optional<TScreenRect> VisibleWidgetRect(const std::string& name) override
    {
        return FindVisibleWidgetRect(g_GuiRoot, name);
    }

private:
    CMediaFrameClient mediaClient_{*this};
    int frame_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    ScriptProbe probe;
    return RunEditorApplication(probe, argc, argv);
}
