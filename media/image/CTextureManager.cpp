/*
 * Keeps the program's table of textures. Each entry is a record reached by its index, and a handle
 * carries that index together with the record's name and folder. Records come from image files on
 * disk, from an archive or from memory, all loaded through the video device and g_TextureCodec.
 * They also come from texture lists, which become animated records whose frames are handles to
 * other records, and from Create, which makes textures, render targets and depth surfaces. This
 * file only ever appends to the table, so an index stays valid: Free and device loss release a
 * record's resource but keep its slot. A small stack saves and restores render targets.
 * OnDeviceLost and OnDeviceReset release and then recreate the resources made by Create.
 */
#include "media/image/CTextureManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/CLog.h"
#include "media/image/ImageDecoder.h"
#include "media/image/TextureList.h"
#include "platform/DesktopSnapshot.h"
#include "platform/gpu/Resources.h"

CTextureManager g_TextureManager;

namespace {

// Truncates to 127 characters plus the terminator. FindRecord truncates its arguments the same
// way, so long names match the stored ones.
void CopyName(char (&target)[128], const std::string& text)
{
    size_t n = std::min(text.size(), sizeof target - 1);
    std::memcpy(target, text.data(), n);
    target[n] = '\0';
}

// These are the kinds whose record holds a gpu::Texture; ReleaseResource passes any other kind to
// the device as kKindTexture.
bool IsTextureKind(int kind)
{
    return kind == kKindTexture || kind == kKindCubeTexture || kind == kKindVolumeTexture ||
           kind == kKindRenderTarget || kind == kKindCubeRenderTarget;
}

}  // namespace

CTextureManager::CTextureManager() = default;

// Releases the saved stack targets and every record's cached surfaces, texture and depth surface
// directly, not through g_VideoDevice.
CTextureManager::~CTextureManager()
{
    // At exit the video device may be gone; resources outlive their device safely.
    for (SavedTargets& saved : stack_) {
        if (saved.colour) {
            saved.colour->Release();
        }
        if (saved.depth) {
            saved.depth->Release();
        }
    }
    for (TTextureRecord& record : records_) {
        for (gpu::Surface* surface : record.surfaces) {
            if (surface) {
                surface->Release();
            }
        }
        if (record.texture) {
            record.texture->Release();
        }
        if (record.surface) {
            record.surface->Release();
        }
    }
}

// Picks the 16-bit fallback (A1R5G5B5 if the adapter takes it, else R5G6B5) and the first
// supported compressed format, tried in the order DXT4, DXT5, DXT1, DXT2, DXT3. The size limit is
// applied again because the new device may report a different maximum.
void CTextureManager::SetDevice(D3DFORMAT adapterFormat, platform::Window*)
{
    CVideoDevice::SetTextureCodec(&g_TextureCodec);
    adapterFormat_ = adapterFormat;
    LimitTextureSize(sizeLimit_);
    fallbackFormat_ =
        g_VideoDevice.TextureFormatSupported(adapterFormat, D3DFMT_A1R5G5B5) ? D3DFMT_A1R5G5B5 : D3DFMT_R5G6B5;
    compressionSupported_ = false;
    compressedFormat_ = D3DFMT_UNKNOWN;
    for (D3DFORMAT candidate : {D3DFMT_DXT4, D3DFMT_DXT5, D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3}) {
        if (g_VideoDevice.TextureFormatSupported(adapterFormat, candidate)) {
            compressedFormat_ = candidate;
            compressionSupported_ = true;
            break;
        }
    }
    ClearStack();
}

// A limit of zero or less means no limit. maxTextureWidth_ becomes the smaller of the device's
// maximum and the limit: device 4096 and limit 1024 give 1024, and a device that reports 0 gives
// the limit.
void CTextureManager::LimitTextureSize(int limit)
{
    sizeLimit_ = limit > 0 ? limit : 0;
    maxTextureWidth_ = g_VideoDevice.MaxTextureWidth();
    if (sizeLimit_ > 0 && (maxTextureWidth_ <= 0 || sizeLimit_ < maxTextureWidth_)) {
        maxTextureWidth_ = sizeLimit_;
    }
    g_TextureCodec.SetSizeLimit(sizeLimit_);
}

// ---- records ---------------------------------------------------------------------------------

TTextureHandle CTextureManager::HandleFor(int index) const
{
    // An index outside the table gives a default handle.
    TTextureHandle handle;
    if (index < 0 || size_t(index) >= records_.size()) {
        return handle;
    }
    const TTextureRecord& record = records_[size_t(index)];
    std::memcpy(handle.name, record.name, sizeof handle.name);
    std::memcpy(handle.folder, record.folder, sizeof handle.folder);
    // Records made by Create have no name, so their handles show "none".
    if (handle.name[0] == '\0') {
        CopyName(handle.name, "none");
    }
    handle.index = index;
    return handle;
}

const TTextureRecord* CTextureManager::Record(int index) const
{
    return index >= 0 && index < int(records_.size()) ? &records_[size_t(index)] : nullptr;
}

// A linear search that returns the first record whose name and folder both match, or -1.
int CTextureManager::FindRecord(const std::string& name, const std::string& folder) const
{
    char n[128], f[128];
    CopyName(n, name);
    CopyName(f, folder);
    for (size_t i = 0; i < records_.size(); ++i) {
        if (std::strcmp(records_[i].name, n) == 0 && std::strcmp(records_[i].folder, f) == 0) {
            return int(i);
        }
    }
    return -1;
}

// With reuse, an existing record is returned and alreadyLoaded reports its loaded flag, so a
// record whose earlier load failed is loaded again. Without reuse a new record is appended, even
// if one of the same name exists.
int CTextureManager::PrepareRecord(const std::string& name, const std::string& folder, bool reuse, bool& alreadyLoaded)
{
    alreadyLoaded = false;
    if (reuse) {
        int found = FindRecord(name, folder);
        if (found >= 0) {
            alreadyLoaded = records_[size_t(found)].loaded;
            return found;
        }
    }
    records_.emplace_back();
    TTextureRecord& record = records_.back();
    CopyName(record.name, name);
    CopyName(record.folder, folder);
    return int(records_.size()) - 1;
}

D3DFORMAT CTextureManager::FileFormat(const std::string& name) const
{
    // Names ending in "a" or "s" (".tga", ".dds") keep the format of their file.
    char last = name.empty() ? '\0' : name.back();
    if (last == 'a' || last == 'A' || last == 's' || last == 'S') {
        return D3DFMT_UNKNOWN;
    }
    // For example, "wall.bmp" gets the compressed format when the device has one and compression
    // is allowed. D3DFMT_UNKNOWN lets the codec keep the file's own format.
    return compressionSupported_ && allowCompression_ ? compressedFormat_ : D3DFMT_UNKNOWN;
}

TTextureHandle CTextureManager::Load(const std::string& name, const std::string& folder, bool reuse)
{
    // Empty names and "none" make no record at all.
    if (name.empty() || name == "none") {
        return TTextureHandle{};
    }
    bool alreadyLoaded = false;
    int index = PrepareRecord(name, folder, reuse, alreadyLoaded);
    if (!alreadyLoaded) {
        LoadRecord(index, nullptr, 0);
    }
    return HandleFor(index);
}

TTextureHandle CTextureManager::LoadFromMemory(ByteSpan bytes, const std::string& name, const std::string& folder,
                                               bool reuse)
{
    if (name.empty() || name == "none") {
        return TTextureHandle{};
    }
    bool alreadyLoaded = false;
    int index = PrepareRecord(name, folder, reuse, alreadyLoaded);
    if (!alreadyLoaded) {
        // Empty bytes still leave a record, which stays unloaded, and its handle is returned.
        if (!bytes.empty()) {
            LoadRecord(index, bytes.data(), bytes.size());
        } else {
            g_Log.Write("Texture %s not loaded", records_[size_t(index)].name);
        }
    }
    return HandleFor(index);
}

void CTextureManager::LoadRecord(int index, const uint8_t* bytes, size_t size)
{
    // The old resource is released first, so a reload replaces it rather than leaking it.
    ReleaseResource(records_[size_t(index)]);
    std::string name = records_[size_t(index)].name;
    std::string folder = records_[size_t(index)].folder;
    TMemoryBlock block;
    // Without bytes, the archive is used when enabled; otherwise the attempt below reads the file
    // from its disk path.
    if (!bytes && source_.UseArchive()) {
        block = source_.Load(folder, name);
        bytes = block.Data();
        size = block.Size();
        if (!block.Valid()) {
            g_Log.Write("Texture %s not loaded", name.c_str());
            return;
        }
    }
    // A list is parsed from its bytes, so a list on disk is read through source_ even when no
    // archive is used.
    if (IsTextureListName(name)) {
        if (!bytes) {
            block = source_.Load(folder, name);
            if (!block.Valid()) {
                g_Log.Write("Texture %s not loaded", name.c_str());
                return;
            }
            bytes = block.Data();
            size = block.Size();
        }
        LoadList(index, {bytes, size});
        return;
    }

    gpu::Texture* texture = nullptr;
    int kind = kKindTexture;
    // A mip level count of 0 asks the codec for the full chain.
    auto attempt = [&](int width, int height, D3DFORMAT format) {
        if (bytes) {
            return g_VideoDevice.LoadTextureFromMemory(bytes, size, width, height, format, 0, &texture, &kind);
        }
        return g_VideoDevice.LoadTexture(CMediaSource::DiskPath(folder, name), width, height, format, 0, &texture,
                                         &kind);
    };
    HRESULT result = attempt(0, 0, FileFormat(name));
    if (Failed(result)) {
        // A texture that does not fit gets a small 16-bit stand-in.
        int side = std::min(maxTextureWidth_ > 0 ? maxTextureWidth_ : 256, 256);
        result = attempt(side, side, fallbackFormat_);
    }
    TTextureRecord& record = records_[size_t(index)];
    if (Failed(result)) {
        if (result == D3DERR_OUTOFVIDEOMEMORY) {
            g_Log.Write("Not enought video memory to load %s", name.c_str());
        } else {
            g_Log.Write("Texture %s not loaded", name.c_str());
        }
        // Adds the codec's own reason after the general message.
        if (!g_TextureCodec.LastError().empty()) {
            g_Log.Write("Texture %s: %s", name.c_str(), g_TextureCodec.LastError().c_str());
        }
        return;
    }
    record.texture = texture;
    record.kind = kind;
    record.format = texture->Desc().format;
    // File textures keep no size of their own; only created records use width and height to be
    // matched or made again.
    record.width = 0;
    record.height = 0;
    record.fromFile = true;
    record.created = false;
    record.loaded = true;
}

// Each frame is loaded through Load with reuse, so a frame shared with another list, or loaded
// alone, is the same record. Frames whose load failed still take their place in the list, holding
// whatever handle Load returned.
void CTextureManager::LoadList(int index, ByteSpan bytes)
{
    std::string folder = records_[size_t(index)].folder;
    std::string listName = records_[size_t(index)].name;
    const TTextureList list = ReadTextureList(bytes);
    for (const std::string& nested : list.nestedLists) {
        g_Log.Write("Texture %s: frame %s is itself a list and is left out", listName.c_str(), nested.c_str());
    }
    std::vector<TTextureFrame> frames;
    for (const TTextureListFrame& entry : list.frames) {
        TTextureFrame frame;
        frame.duration = entry.duration;
        frame.texture = Load(entry.name, folder, true);
        frames.push_back(frame);
    }
    // Loading the frames may have grown the table.
    TTextureRecord& record = records_[size_t(index)];
    record.frames = std::move(frames);
    record.kind = kKindAnimatedList;
    record.width = 0;
    record.height = 0;
    record.time = 0.0f;
    record.fromFile = true;
    record.created = false;
    // A list counts as loaded as soon as it names one frame, even if none of its frames loaded.
    record.loaded = !record.frames.empty();
    if (!record.loaded) {
        g_Log.Write("Texture %s not loaded", listName.c_str());
        g_Log.Write("Texture %s: the list names no frame", listName.c_str());
    }
}

TTextureHandle CTextureManager::Create(int width, int height, int kind, D3DFORMAT format, bool reuse)
{
    // Only these five kinds can be created; file-only kinds such as volumes and lists cannot.
    if (kind != kKindTexture && kind != kKindCubeTexture && kind != kKindRenderTarget && kind != kKindDepthSurface &&
        kind != kKindCubeRenderTarget) {
        g_Log.Write("Texture of kind %d cannot be created", kind);
        return TTextureHandle{};
    }
    if (reuse) {
        for (size_t i = 0; i < records_.size(); ++i) {
            TTextureRecord& record = records_[i];
            // Reuse considers only records that Create made of the same kind. A depth surface fits
            // if it is at least as large as asked; every other kind must match the size exactly.
            if (!record.created || record.kind != kind) {
                continue;
            }
            bool fits = kind == kKindDepthSurface ? record.width >= width && record.height >= height
                                                  : record.width == width && record.height == height;
            if (fits) {
                if (!record.loaded) {
                    // A matching record that was freed or lost is made again at its own stored
                    // size.
                    record.loaded = CreateResource(record, record.width, record.height);
                }
                return HandleFor(int(i));
            }
        }
    }
    records_.emplace_back();
    TTextureRecord& record = records_.back();
    record.kind = kind;
    record.format = format;
    record.created = true;
    record.fromFile = false;
    int index = int(records_.size()) - 1;
    if (!CreateResource(record, width, height)) {
        // The second try is square: the smaller of 128 and the device maximum.
        int side = std::min(maxTextureWidth_ > 0 ? maxTextureWidth_ : 128, 128);
        if (!CreateResource(record, side, side)) {
            g_Log.Write("Texture %s not loaded", record.name);
            // When both tries fail, the record stays unloaded with the asked size stored, and its
            // handle is still returned.
            record.width = width;
            record.height = height;
            return HandleFor(index);
        }
    }
    record.loaded = true;
    return HandleFor(index);
}

// Sizes below 1 fail. The size limit applies only to textures, not to depth surfaces. Width,
// height and generation change only on success, and generation counts each successful creation.
bool CTextureManager::CreateResource(TTextureRecord& record, int width, int height)
{
    if (width < 1 || height < 1) {
        return false;
    }
    if (record.kind == kKindDepthSurface) {
        record.surface = g_VideoDevice.CreateDepthSurface(width, height);
        if (!record.surface) {
            return false;
        }
    } else {
        if (sizeLimit_ > 0 && (width > sizeLimit_ || height > sizeLimit_)) {
            return false;
        }
        if (Failed(g_VideoDevice.CreateTexture(record.kind, width, height, record.format, &record.texture))) {
            return false;
        }
    }
    record.width = width;
    record.height = height;
    ++record.generation;
    return true;
}

void CTextureManager::ReleaseResource(TTextureRecord& record)
{
    // Level surfaces cached by Surface are released before the texture they came from.
    for (gpu::Surface*& surface : record.surfaces) {
        g_VideoDevice.ReleaseSurface(surface);
    }
    record.surfaces.clear();
    if (record.texture) {
        g_VideoDevice.ReleaseTexture(record.texture, IsTextureKind(record.kind) ? record.kind : kKindTexture);
    }
    g_VideoDevice.ReleaseSurface(record.surface);
    // Frames and the stored size are kept, so the record can be made again or loaded again.
    record.loaded = false;
}

void CTextureManager::SetDesktopSnapshot(int width, int height, std::vector<uint32_t> xrgb)
{
    // A buffer smaller than width times height is ignored, and the previous snapshot stays.
    if (width < 1 || height < 1 || xrgb.size() < size_t(width) * size_t(height)) {
        return;
    }
    desktopWidth_ = width;
    desktopHeight_ = height;
    desktop_ = std::move(xrgb);
}

bool CTextureManager::GrabDesktopSnapshot()
{
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    if (!platform::GrabDesktop(width, height, pixels)) {
        return false;
    }
    SetDesktopSnapshot(width, height, std::move(pixels));
    return true;
}

TTextureHandle CTextureManager::CaptureDesktop()
{
    // With reuse, once "Screen" is loaded a later capture returns the same record without encoding
    // the new snapshot; it must first be freed to pick up a new one.
    std::vector<uint8_t> bmp = MakeBmpFile(desktopWidth_, desktopHeight_, desktop_);
    return LoadFromMemory(bmp, "Screen", "", true);
}

// ---- use ---------------------------------------------------------------------------------------

int CTextureManager::CurrentFrame(int index) const
{
    const TTextureRecord* record = Record(index);
    if (!record || !record->loaded || record->kind != kKindAnimatedList || record->frames.empty()) {
        return -1;
    }
    // The frame whose span contains time. With durations 0.5, 0.5 and 1.0 and a time of 0.7, the
    // running end is 0.5 and then 1.0, which passes 0.7, so the answer is frame 1. A time past the
    // total gives the last frame.
    float end = 0.0f;
    for (size_t i = 0; i < record->frames.size(); ++i) {
        end += record->frames[i].duration;
        if (end > record->time) {
            return int(i);
        }
    }
    return int(record->frames.size()) - 1;
}

gpu::Texture* CTextureManager::Texture(int index) const
{
    const TTextureRecord* record = Record(index);
    if (!record || !record->loaded) {
        return nullptr;
    }
    if (record->kind == kKindAnimatedList) {
        int frame = CurrentFrame(index);
        // A loaded list always has frames, so CurrentFrame gives a valid position here.
        int target = record->frames[size_t(frame)].texture.index;
        const TTextureRecord* shown = Record(target);
        // Only one level of listing is followed: a frame that is itself a list, or is unloaded,
        // shows nothing.
        return shown && shown->loaded && shown->kind != kKindAnimatedList ? shown->texture : nullptr;
    }
    return record->texture;
}

void CTextureManager::Bind(int stage, int index)
{
    // A stage out of range is ignored; an unloaded index binds no texture.
    if (stage < 0 || stage >= int(kMaxTextureStages)) {
        return;
    }
    g_VideoDevice.SetTexture(DWORD(stage), Texture(index));
}

gpu::Surface* CTextureManager::Surface(int index, int level)
{
    if (index < 0 || index >= int(records_.size())) {
        return nullptr;
    }
    TTextureRecord& record = records_[size_t(index)];
    if (!record.loaded) {
        return nullptr;
    }
    // A depth surface is returned whatever the level.
    if (record.kind == kKindDepthSurface) {
        return record.surface;
    }
    if (!record.texture || level < 0 || record.kind == kKindVolumeTexture || record.kind == kKindAnimatedList) {
        return nullptr;
    }
    if (size_t(level) >= record.surfaces.size()) {
        record.surfaces.resize(size_t(level) + 1, nullptr);
    }
    gpu::Surface*& surface = record.surfaces[size_t(level)];
    if (!surface) {
        // For a cube, level chooses a face (0 to 5) of the top mip level; for other kinds it
        // chooses a mip level. Surfaces are cached per record until ReleaseResource.
        bool cube = record.kind == kKindCubeTexture || record.kind == kKindCubeRenderTarget;
        surface = cube ? (level < 6 ? record.texture->GetCubeMapSurface(D3DCUBEMAP_FACES(level), 0) : nullptr)
                       : record.texture->GetSurfaceLevel(level);
    }
    return surface;
}

void* CTextureManager::Lock(int index, int level, int& pitch)
{
    pitch = 0;
    const TTextureRecord* record = Record(index);
    // Only plain textures and render targets can be locked; on refusal pitch stays 0.
    if (!record || !record->loaded || (record->kind != kKindTexture && record->kind != kKindRenderTarget)) {
        return nullptr;
    }
    return g_VideoDevice.LockTexture(record->texture, level, record->kind, pitch);
}

void CTextureManager::Unlock(int index, int level)
{
    const TTextureRecord* record = Record(index);
    if (record && record->loaded && (record->kind == kKindTexture || record->kind == kKindRenderTarget)) {
        g_VideoDevice.UnlockTexture(record->texture, level, record->kind);
    }
}

void CTextureManager::Copy(int sourceIndex, int targetIndex)
{
    const TTextureRecord* source = Record(sourceIndex);
    const TTextureRecord* target = Record(targetIndex);
    // Both records must be loaded; each record's kind is passed so the device can tell the
    // resources apart.
    if (source && target && source->loaded && target->loaded) {
        g_VideoDevice.CopyTexture(source->texture, source->kind, target->texture, target->kind);
    }
}

void CTextureManager::CopyBackBuffer(int targetIndex)
{
    const TTextureRecord* target = Record(targetIndex);
    if (target && target->loaded) {
        g_VideoDevice.CopyBackBuffer(target->texture, target->kind);
    }
}

void CTextureManager::SetRenderTarget(int colourIndex, int depthIndex)
{
    gpu::Surface* colour = Surface(colourIndex, 0);
    if (!colour) {
        return;
    }
    const TTextureRecord* depth = Record(depthIndex);
    // A missing or unloaded depth record, or one that holds no surface, sets no depth surface.
    g_VideoDevice.SetRenderTargets(colour, depth && depth->loaded ? depth->surface : nullptr);
}

bool CTextureManager::PushRenderTarget()
{
    // Holds at most kRenderTargetStackDepth entries. An empty stack has stackTop_ below 0, as the
    // checks in PopRenderTarget and ClearStack show.
    if (stackTop_ + 1 >= kRenderTargetStackDepth) {
        g_Log.Write("Render target stack is full; target not saved");
        return false;
    }
    ++stackTop_;
    stack_[stackTop_].colour = g_VideoDevice.GetRenderTarget();
    stack_[stackTop_].depth = g_VideoDevice.GetDepthStencil();
    return true;
}

void CTextureManager::PopRenderTarget()
{
    if (stackTop_ < 0) {
        return;
    }
    SavedTargets& saved = stack_[stackTop_];
    // The saved colour target is restored only if one was saved; both saved references are
    // released either way.
    if (saved.colour) {
        g_VideoDevice.SetRenderTargets(saved.colour, saved.depth);
    }
    g_VideoDevice.ReleaseSurface(saved.colour);
    g_VideoDevice.ReleaseSurface(saved.depth);
    --stackTop_;
}

void CTextureManager::ClearStack()
{
    // Releases the saved targets without restoring any of them.
    while (stackTop_ >= 0) {
        g_VideoDevice.ReleaseSurface(stack_[stackTop_].colour);
        g_VideoDevice.ReleaseSurface(stack_[stackTop_].depth);
        --stackTop_;
    }
}

bool CTextureManager::Save(int index, const std::string& path)
{
    const TTextureRecord* record = Record(index);
    if (!record || !record->loaded || !record->texture) {
        g_Log.Write("Texture %d not saved to %s", index, path.c_str());
        return false;
    }
    // The codec's last error is logged as the reason.
    if (Failed(g_VideoDevice.SaveTexture(path, record->texture, record->kind))) {
        g_Log.Write("Texture %s not saved to %s: %s", record->name, path.c_str(), g_TextureCodec.LastError().c_str());
        return false;
    }
    return true;
}

void CTextureManager::Update(float seconds)
{
    for (TTextureRecord& record : records_) {
        if (record.kind != kKindAnimatedList) {
            continue;
        }
        // Time wraps by the list's total length and keeps the remainder: a total of 2.0 and a time
        // of 4.5 become 0.5. A list whose total is 0 keeps counting up.
        record.time += seconds;
        float total = 0.0f;
        for (const TTextureFrame& frame : record.frames) {
            total += frame.duration;
        }
        if (total > 0.0f) {
            while (record.time > total) {
                record.time -= total;
            }
        }
    }
}

void CTextureManager::Free(int index)
{
    if (index >= 0 && index < int(records_.size())) {
        TTextureRecord& record = records_[size_t(index)];
        ReleaseResource(record);
        // The frame records themselves stay loaded; only this list's references to them are
        // dropped. Clearing releasedForReset keeps OnDeviceReset from making the record again.
        record.frames.clear();
        record.releasedForReset = false;
    }
}

void CTextureManager::FreeAll()
{
    ClearStack();
    for (int i = 0; i < int(records_.size()); ++i) {
        Free(i);
    }
}

void CTextureManager::OnDeviceLost()
{
    for (TTextureRecord& record : records_) {
        // Only records made by Create of these four kinds are released; file textures and created
        // cube textures keep their resources.
        bool deviceOwned = record.created && (record.kind == kKindTexture || record.kind == kKindRenderTarget ||
                                              record.kind == kKindDepthSurface || record.kind == kKindCubeRenderTarget);
        if (record.loaded && deviceOwned) {
            ReleaseResource(record);
            record.releasedForReset = true;
        }
    }
    // The saved stack surfaces are released and not restored after a reset.
    ClearStack();
}

void CTextureManager::OnDeviceReset()
{
    for (TTextureRecord& record : records_) {
        if (record.releasedForReset) {
            record.releasedForReset = false;
            // Made again at the stored size and format; a failure leaves the record unloaded and
            // logs it.
            record.loaded = CreateResource(record, record.width, record.height);
            if (!record.loaded) {
                g_Log.Write("Texture %s not loaded", record.name);
            }
        }
    }
}
