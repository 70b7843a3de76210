// The editors' GUI over a frame: an editor-sized screen of windows (a control panel of buttons,
// a node editor with property rollouts, a list of 200 entries and a tree) drawn blended at
// 1024 x 768, and the per-frame pointer update through the widget tree. The GUI draws only in
// the editors; the saver never builds one.

#include <unistd.h>

#include <string>

#include "OffscreenEngine.h"
#include "app/CVideoDevice.h"
#include "gui/GUI_Root.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

TGuiRect Pixels(float x, float y, float w, float h) { return TGuiRect{x, y, w, h}.Normalised(); }

// A control panel, a node editor with three rollouts of ten rows, a node list and a tree.
void BuildEditorScreen()
{
    g_GuiRoot.CreateWindow("Panel", Pixels(0, 0, 764, 110))->SetText("Control panel");
    for (int i = 0; i < 16; ++i) {
        Base_Widget* button =
            g_GuiRoot.CreateButton("Panel", "Button" + std::to_string(i),
                                   Pixels(10.0f + float(i % 8) * 90.0f, 10.0f + float(i / 8) * 32.0f, 85, 26));
        button->SetText("Command " + std::to_string(i));
    }
    g_GuiRoot.CreateWindow("Editor", Pixels(764, 0, 260, 768))->SetText("Node editor");
    g_GuiRoot.CreateRolloutCollector("Editor", "Rollouts", Pixels(5, 150, 250, 610));
    for (int r = 0; r < 3; ++r) {
        const std::string rollout = "Rollout" + std::to_string(r);
        g_GuiRoot.CreateRollout("Rollouts", rollout, Pixels(0, 0, 240, 325))->SetText("Properties");
        for (int row = 0; row < 10; ++row) {
            const std::string name = rollout + "_" + std::to_string(row);
            g_GuiRoot.CreateStatic(rollout, name + "L", Pixels(5, float(row) * 30.0f + 4.0f, 140, 26))
                ->SetText("value");
            g_GuiRoot.CreateEditBox(rollout, name + "E", Pixels(145, float(row) * 30.0f, 90, 26))->SetText("0.2500");
        }
    }
    g_GuiRoot.CreateWindow("Lists", Pixels(0, 430, 400, 338))->SetText("Nodes");
    g_GuiRoot.CreateListBox("Lists", "List", Pixels(10, 10, 180, 300));
    for (int i = 0; i < 200; ++i) {
        g_GuiRoot.AddItemOf("List", "Model_" + std::to_string(i));
    }
    g_GuiRoot.CreateTreeList("Lists", "Tree", Pixels(200, 10, 180, 300));
    for (int f = 0; f < 10; ++f) {
        const std::string folder = "Folder" + std::to_string(f);
        g_GuiRoot.AddFolderOf("Tree", folder);
        g_GuiRoot.SetExpandedOf("Tree", folder, 1);
        for (int i = 0; i < 10; ++i) {
            g_GuiRoot.AddTreeItemOf("Tree", folder, "Node_" + std::to_string(f * 10 + i), f * 10 + i);
        }
    }
    for (const char* window : {"Panel", "Editor", "Lists"}) {
        g_GuiRoot.ShowWidget(window, true);
    }
}

struct Rig {
    OffscreenEngine engine;
    bool ready = false;

    bool Open()
    {
        if (::chdir(MORVEL_RUN_DIR) != 0 || !engine.Open("gui bench", kWidth, kHeight, false) || !g_GuiRoot.Init()) {
            return false;
        }
        BuildEditorScreen();
        ready = true;
        return true;
    }
};

Rig& TheRig()
{
    static Rig rig;
    static bool opened = rig.Open();
    (void)opened;
    return rig;
}

// A cleared and presented frame with (1) and without (0) the GUI over it.
void BM_GuiDraw(benchmark::State& state)
{
    Rig& rig = TheRig();
    if (!rig.ready) {
        state.SkipWithError("no device or no GUI data in " MORVEL_RUN_DIR);
        return;
    }
    const bool withGui = state.range(0) != 0;
    for (auto _ : state) {
        g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF2B4442, 1.0f);
        g_VideoDevice.BeginScene();
        if (withGui) {
            g_GuiRoot.Render();
        }
        g_VideoDevice.EndScene();
        g_VideoDevice.Present();
        rig.engine.Finish();
    }
}
BENCHMARK(BM_GuiDraw)->ArgName("gui")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pointer sweeping over the screen with the button held now and then: hit tests, hot
// states, presses and releases routed down the tree.
void BM_GuiUpdate(benchmark::State& state)
{
    Rig& rig = TheRig();
    if (!rig.ready) {
        state.SkipWithError("no device or no GUI data in " MORVEL_RUN_DIR);
        return;
    }
    uint32_t now = 0;
    int frame = 0;
    for (auto _ : state) {
        TGuiPointerInput input;
        input.x = float(frame % 97) / 97.0f;
        input.y = float(frame % 89) / 89.0f;
        input.leftHeld = frame % 7 == 0;
        input.now = now += 16;
        g_GuiRoot.UpdateWith(input, true);
        ++frame;
    }
}
BENCHMARK(BM_GuiUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
