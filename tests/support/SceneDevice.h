#pragma once
// The engine's device on a hidden window, for node tests that draw in the process: the working
// folder gets the source tree's effect files, and the video device, texture, buffer and effect
// managers are set up on a fake adapter of exactly the window's size. Everything is released
// again when it goes.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FakeAdapterSource.h"
#include "app/CVideoDevice.h"
#include "media/effect/CEffectManager.h"
#include "media/image/CTextureManager.h"
#include "media/mesh/CBufferManager.h"
#include "platform/UiServices.h"
#include "platform/Window.h"

namespace scenetest {

class SceneDevice {
public:
    // In `folder` (the working directory); fails the test when there is no device.
    void Open(const std::string& folder, const char* title, int width, int height)
    {
        const std::filesystem::path shaders = std::filesystem::path(MORVEL_SOURCE_DIR) / "Data" / "Shaders";
        std::filesystem::create_directories(folder + "/Data/Shaders");
        std::filesystem::copy(shaders, folder + "/Data/Shaders", std::filesystem::copy_options::recursive);
        platform::SetUiServices(&ui_);
        platform::WindowOptions options;
        options.title = title;
        options.width = width;
        options.height = height;
        options.visible = false;
        window_ = platform::Window::Create(options, nullptr);
        ASSERT_NE(window_, nullptr);
        std::vector<gpu::AdapterInfo> adapters{
            FakeAdapterSource::MakeAdapter(FakeAdapterSource::BothDepths({{width, height}}))};
        g_VideoDevice.SetAdapterSource(std::make_unique<FakeAdapterSource>(adapters));
        ASSERT_EQ(g_VideoDevice.Initialize(), 0);
        g_VideoDevice.Settings().windowed = 1;
        ASSERT_EQ(g_VideoDevice.CreateDevice(window_.get()), 0);
        g_TextureManager.SetDevice(g_VideoDevice.Settings().displayFormat, window_.get());
        g_BufferManager.Init(window_.get());
        g_EffectManager.Release();
        g_EffectManager.SetDevice(window_.get());
        open_ = true;
    }

    ~SceneDevice()
    {
        if (!open_) {
            return;
        }
        g_EffectManager.Release();
        g_TextureManager.FreeAll();
        g_BufferManager.ReleaseAll();
        g_VideoDevice.Release();
        platform::SetUiServices(nullptr);
    }

private:
    platform::HeadlessUiServices ui_;
    std::unique_ptr<platform::Window> window_;
    bool open_ = false;
};

}  // namespace scenetest
