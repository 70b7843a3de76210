#pragma once
// Shared pieces of the rendering-resource tests: the global video device with an 800 x 600
// windowed back buffer and the media managers handed that device, once per suite; a fresh
// working folder with an open log per test; test pictures written as image files.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TempWorkingDirectory.h"
#include "platform/UiServices.h"
#include "platform/Window.h"
#include "platform/gpu/Device.h"

namespace resourcetest {

constexpr int kFrameWidth = 800;
constexpr int kFrameHeight = 600;

class ResourceTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    gpu::Device& Device();
    gpu::Image ReadBackBuffer();
    gpu::Image ReadSurface(gpu::Surface* surface);
    // Everything the log received during this test.
    std::string LogText();
    const std::string& Folder() const { return folder_->Path(); }
    // Writes `contents` to `path` below the working folder, creating folders.
    void WriteFile(const std::string& path, const std::string& contents) const;
    void WriteFile(const std::string& path, const std::vector<uint8_t>& contents) const;

    static std::unique_ptr<platform::Window> window_;
    static platform::HeadlessUiServices ui_;
    std::unique_ptr<TempWorkingDirectory> folder_;
};

// Pictures of 0xAARRGGBB pixels, rows from the top, in the format the extension names
// (png, tga, bmp, jpg). False when the file cannot be written.
bool WritePicture(const std::string& path, int width, int height, const std::vector<uint32_t>& argb,
                  bool withAlpha = true);
// The path of a file in the shared fixtures, empty when the folder is absent.
std::string FixturePath(const std::string& name);
std::vector<uint8_t> ReadBytes(const std::string& path);
// The whole text of the repository's own file (Data/Shaders/Glow.fx and the like).
std::string SourceFile(const std::string& relative);

// A picture whose every pixel differs: red from x, green from y, blue and alpha fixed.
std::vector<uint32_t> Gradient(int width, int height, uint32_t alpha = 0xFF, uint32_t blue = 0x40);

}  // namespace resourcetest
