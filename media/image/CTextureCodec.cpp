/*
 * Decodes an image file and builds a device texture of the asked size, format and mip chain, and
 * reads a texture back into a DDS file. Load decides one thing early: whether the file's pixels
 * can be copied level by level ("direct"), or must go through 32-bit ARGB to be resized, halved
 * into lower levels and encoded. Both Load and Save set lastError_ on failure, so the texture
 * manager can log why. The size limit set by the manager is checked before the device is asked for
 * a texture.
 */
#include "media/image/CTextureCodec.h"

#include <algorithm>
#include <cstring>

#include "media/image/DdsFile.h"
#include "media/image/ImageDecoder.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/gpu/Device.h"

CTextureCodec g_TextureCodec;

namespace {

// Releases a texture it still holds when Load returns early, so a half-filled texture is not
// leaked; Load clears it once the caller owns the texture.
struct TextureRef {
    gpu::Texture* texture = nullptr;
    ~TextureRef()
    {
        if (texture) {
            texture->Release();
        }
    }
};

}  // namespace

// Zero width, height or mipLevels, or D3DFMT_UNKNOWN, means "as in the file"; a positive mipLevels
// is capped at the full chain for the final size.
HRESULT CTextureCodec::Load(gpu::Device& device, const uint8_t* data, size_t size, int width, int height,
                            D3DFORMAT format, int mipLevels, gpu::Texture** texture, int* kind)
{
    *texture = nullptr;
    lastError_.clear();
    // Every later step reads only the decoded image, never the raw bytes.
    Parsed<TTextureImage> decoded = DecodeImage({data, size});
    if (!decoded) {
        lastError_ = decoded.Reason();
        return E_FAIL;
    }
    const TTextureImage& image = *decoded;
    gpu::TextureDesc desc;
    desc.type = image.type;
    desc.width = width > 0 ? width : image.width;
    desc.height = height > 0 ? height : image.height;
    // A cube's faces are square, so the asked height is ignored for cubes.
    if (image.type == gpu::TextureType::Cube) {
        desc.height = desc.width;
    }
    desc.depth = image.depth;
    int fullChain = FullChainLength(desc.width, desc.height, desc.depth);
    desc.levels = mipLevels > 0 ? std::min(mipLevels, fullChain) : fullChain;
    desc.format = format != D3DFMT_UNKNOWN ? format : image.format;

    bool sameSize = desc.width == image.width && desc.height == image.height;
    // Direct needs both the file's size and its format; a size match alone still goes through
    // ARGB.
    bool direct = sameSize && desc.format == image.format;
    if (direct && image.levels < desc.levels && !CanEncode(desc.format)) {
        // Levels cannot be made in this format: the file's own levels are all there will be.
        desc.levels = image.levels;
    }
    // A format the device or the encoder cannot take becomes the nearest plain one, as the
    // loader of Direct3D 9 does.
    if (!device.SupportsTextureFormat(desc.format) || (!direct && !CanEncode(desc.format))) {
        // The fallback keeps the file's alpha: for example, a file format with alpha becomes
        // A8R8G8B8, one without becomes X8R8G8B8. Direct is worked out again because the new
        // format may now equal the file's.
        desc.format = FormatHasAlpha(image.format) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
        direct = sameSize && desc.format == image.format;
    }

    TextureRef made;
    // A texture over the limit fails as the device would, with D3DERR_INVALIDCALL, and the device
    // is never asked.
    bool tooLarge = sizeLimit_ > 0 && (desc.width > sizeLimit_ || desc.height > sizeLimit_ || desc.depth > sizeLimit_);
    HRESULT result = tooLarge ? D3DERR_INVALIDCALL : device.CreateTexture(desc, &made.texture);
    if (Failed(result)) {
        lastError_ =
            "the device refused a texture of " + std::to_string(desc.width) + " x " + std::to_string(desc.height);
        return result;
    }
    gpu::Texture& target = *made.texture;
    const gpu::TextureDesc& actual = target.Desc();
    bool volume = actual.type == gpu::TextureType::Volume;
    // Only a volume's depth shrinks with each level (depth 8 gives 8, 4, 2, 1, 1); other textures
    // have depth 1 at every level.
    auto levelDepth = [&](int level) { return volume ? std::max(1, actual.depth >> level) : 1; };
    // argb is rebuilt for each face and kept across that face's levels, so each level is halved
    // from the one before it rather than from the top.
    for (int face = 0; face < image.Faces(); ++face) {
        std::vector<uint32_t> argb;
        int w = 0, h = 0, d = 0;
        for (int level = 0; level < actual.levels; ++level) {
            gpu::LockedRect locked;
            if (Failed(target.LockRect(level, locked, true, face))) {
                lastError_ = "a texture level could not be locked";
                return E_FAIL;
            }
            // File levels are copied as they are; levels past the file's own chain go to the ARGB
            // path below.
            if (direct && level < image.levels) {
                std::memcpy(locked.bits, image.Level(face, level), image.LevelBytes(level));
            } else {
                if (argb.empty()) {
                    // The file's last level when only the chain's end is missing, else its top
                    // level brought to this texture's size.
                    int from = direct ? image.levels - 1 : 0;
                    ImageToArgb(image, argb, face, from);
                    w = image.LevelWidth(from);
                    h = image.LevelHeight(from);
                    d = image.LevelDepth(from);
                    // Resizing is done one depth slice at a time, because ResizeArgb works on a
                    // single 2D image of w by h.
                    if (!direct && (w != target.LevelWidth(0) || h != target.LevelHeight(0))) {
                        int nw = target.LevelWidth(0), nh = target.LevelHeight(0);
                        size_t slice = size_t(w) * size_t(h);
                        std::vector<uint32_t> resized;
                        for (int z = 0; z < d; ++z) {
                            std::vector<uint32_t> one(argb.begin() + ptrdiff_t(slice * size_t(z)),
                                                      argb.begin() + ptrdiff_t(slice * size_t(z + 1)));
                            std::vector<uint32_t> scaled = ResizeArgb(one, w, h, nw, nh);
                            resized.insert(resized.end(), scaled.begin(), scaled.end());
                        }
                        argb = std::move(resized);
                        w = nw;
                        h = nh;
                    }
                }
                // Halves until the pixels fit this level. For example, a 256 x 256 top level
                // reaches level 1 (128 x 128) after one halving and level 2 after one more,
                // because argb carries over from the level before.
                while (w > target.LevelWidth(level) || h > target.LevelHeight(level) || d > levelDepth(level)) {
                    argb = HalveArgb(argb, w, h, d);
                    w = std::max(1, w / 2);
                    h = std::max(1, h / 2);
                    d = std::max(1, d / 2);
                }
                EncodeFromArgb(actual.format, argb.data(), w, h, d, static_cast<uint8_t*>(locked.bits));
            }
            target.UnlockRect(level, face);
        }
    }
    *kind = image.type == gpu::TextureType::Cube     ? kKindCubeTexture
            : image.type == gpu::TextureType::Volume ? kKindVolumeTexture
                                                     : kKindTexture;
    *texture = made.texture;
    // Ownership passes to the caller here, so the guard no longer releases the texture.
    made.texture = nullptr;
    return D3D_OK;
}

// Copies each face and level of the texture into an image of the same type, format and size, then
// writes it as a DDS file.
HRESULT CTextureCodec::Save(gpu::Device&, const std::string& file, gpu::Texture* texture, int)
{
    lastError_.clear();
    const gpu::TextureDesc& desc = texture->Desc();
    TTextureImage image;
    // Allocation fails for a format the image cannot hold, and nothing is read in that case.
    if (!image.Allocate(desc.type, desc.format, desc.width, desc.height, desc.depth, desc.levels)) {
        lastError_ = "the texture's format cannot be written";
        return E_FAIL;
    }
    for (int face = 0; face < image.Faces(); ++face) {
        for (int level = 0; level < image.levels; ++level) {
            gpu::LockedRect locked;
            if (Failed(texture->LockRect(level, locked, false, face))) {
                lastError_ = "a texture level could not be read";
                return E_FAIL;
            }
            std::memcpy(image.Level(face, level), locked.bits, image.LevelBytes(level));
            texture->UnlockRect(level, face);
        }
    }
    // An empty result from WriteDds counts as failure, just like a failed write. The file is
    // written as a whole through WriteFileAtomically.
    std::vector<uint8_t> bytes = WriteDds(image);
    if (bytes.empty() ||
        !platform::WriteFileAtomically(platform::NativePath(file), std::string(bytes.begin(), bytes.end()))) {
        lastError_ = "the file could not be written";
        return E_FAIL;
    }
    return D3D_OK;
}
