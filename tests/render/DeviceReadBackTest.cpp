// Reading a target's pixels after a frame that copied the target part way through, as the
// post-process pass does: the read must see the draws made after the copy. Threaded llvmpipe let
// a read, or a copy without scaling, start while those draws were still being rasterised. Each
// read follows a frame like the saver's: scene, scaled copy, overlay quad, present.

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "DeviceTestSupport.h"

namespace rendertest {
namespace {

constexpr uint32_t kScene = 0xFF0000FF;
constexpr int kFrames = 8;
constexpr int kOverlay = 16;  // the overlay quad covers the bottom-right kOverlay pixels square

// One colour per frame, so that a read showing an earlier frame's overlay fails too.
uint32_t OverlayColour(int frame) { return 0xFF000000u | (uint32_t(40 + frame * 25) << 16) | 0x00FF00u; }

enum class Target { BackBuffer, Texture };

struct ReadBackCase {
    const char* name;
    Target target;
    std::function<bool(gpu::Device&, gpu::Texture*, gpu::Image&)> read;
};
void PrintTo(const ReadBackCase& read, std::ostream* out) { *out << read.name; }

bool ReadByLock(gpu::Texture* texture, gpu::Image& image)
{
    gpu::LockedRect locked;
    if (texture->LockRect(0, locked, false) != D3D_OK) {
        return false;
    }
    const int size = int(texture->Desc().width);
    image.width = size;
    image.height = size;
    image.pixels.resize(size_t(size) * size_t(size));
    for (int y = 0; y < size; ++y) {
        std::memcpy(&image.pixels[size_t(y) * size_t(size)],
                    static_cast<const uint8_t*>(locked.bits) + size_t(y) * size_t(locked.pitch), size_t(size) * 4);
    }
    return texture->UnlockRect(0) == D3D_OK;
}

const ReadBackCase kReadBacks[] = {
    {"ReadBackBuffer", Target::BackBuffer,
     [](gpu::Device& device, gpu::Texture*, gpu::Image& image) { return device.ReadBackBuffer(image); }},
    {"ReadSurface", Target::Texture,
     [](gpu::Device& device, gpu::Texture* texture, gpu::Image& image) {
         Ref<gpu::Surface> surface(texture->GetSurfaceLevel(0));
         return device.ReadSurface(surface.get(), image);
     }},
    {"UnscaledCopy", Target::Texture,
     [](gpu::Device& device, gpu::Texture* texture, gpu::Image& image) {
         gpu::TextureDesc desc = texture->Desc();
         gpu::Texture* made = nullptr;
         if (device.CreateTexture(desc, &made) != D3D_OK) {
             return false;
         }
         Ref<gpu::Texture> copy(made);
         Ref<gpu::Surface> from(texture->GetSurfaceLevel(0));
         Ref<gpu::Surface> to(copy->GetSurfaceLevel(0));
         return device.StretchRect(from.get(), to.get(), false) == D3D_OK && device.ReadSurface(to.get(), image);
     }},
    {"LockRect", Target::Texture,
     [](gpu::Device&, gpu::Texture* texture, gpu::Image& image) { return ReadByLock(texture, image); }},
};

class DeviceReadBackTest : public DeviceTest, public testing::WithParamInterface<ReadBackCase> {
protected:
    Ref<gpu::Texture> MakeTarget(int size)
    {
        gpu::TextureDesc desc;
        desc.width = size;
        desc.height = size;
        desc.format = D3DFMT_A8R8G8B8;
        desc.renderTarget = true;
        gpu::Texture* texture = nullptr;
        EXPECT_EQ(Device().CreateTexture(desc, &texture), D3D_OK);
        return Ref<gpu::Texture>(texture);
    }

    // Draws one frame into `target` and presents it; the copy goes to a larger texture so that the
    // copy is a scaled one, as the post-process pass's is.
    void DrawFrame(gpu::Surface* target, gpu::Surface* copy, uint32_t overlay)
    {
        ASSERT_EQ(Device().SetRenderTarget(target), D3D_OK);
        Device().SetDepthStencilSurface(nullptr);
        Device().Clear(D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        DrawScreenQuad(0, 0, kSize, kSize, kScene);
        ASSERT_EQ(Device().StretchRect(target, copy, true), D3D_OK);
        DrawScreenQuad(kSize - kOverlay, kSize - kOverlay, kSize, kSize, overlay);
        Ref<gpu::Surface> back(Device().GetBackBuffer());
        ASSERT_EQ(Device().SetRenderTarget(back.get()), D3D_OK);
        ASSERT_EQ(Device().Present(), D3D_OK);
    }
};

TEST_P(DeviceReadBackTest, SeesDrawsMadeAfterACopyOfTheTarget)
{
    const ReadBackCase& read = GetParam();
    auto drawn = MakeTarget(kSize);
    auto copy = MakeTarget(kSize * 4);
    ASSERT_TRUE(drawn && copy);
    Ref<gpu::Surface> drawnSurface(drawn->GetSurfaceLevel(0));
    Ref<gpu::Surface> copySurface(copy->GetSurfaceLevel(0));
    Ref<gpu::Surface> back(Device().GetBackBuffer());
    gpu::Surface* target = read.target == Target::BackBuffer ? back.get() : drawnSurface.get();
    for (int frame = 0; frame < kFrames && !HasFailure(); ++frame) {
        const uint32_t overlay = OverlayColour(frame);
        DrawFrame(target, copySurface.get(), overlay);
        gpu::Image image;
        ASSERT_TRUE(read.read(Device(), drawn.get(), image));
        ExpectImage(
            image,
            [overlay](int x, int y) { return x >= kSize - kOverlay && y >= kSize - kOverlay ? overlay : kScene; }, 0,
            std::to_string(frame));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, DeviceReadBackTest, testing::ValuesIn(kReadBacks),
                         [](const testing::TestParamInfo<ReadBackCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace rendertest
