/*
 * Keeps the table of compiled effects and drives their pass loops. SetDevice finds every .fx file
 * on disk or in the archive and hands each to Add, which compiles it into a CEffect and keeps a
 * record only when it loads; failures go to the log. Find turns a name into a record index, and
 * every later call resolves that index through Effect, so a handle with index -1 or an
 * out-of-range index makes each call return without doing anything. Begin, NextPass, EndPass and
 * End share passCount_, currentPass_ and the saved cull mode, and must be called in that order for
 * one effect at a time.
 */
#include "media/effect/CEffectManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "app/CLog.h"
#include "app/CVideoDevice.h"
#include "platform/Paths.h"
#include "platform/gpu/Device.h"

CEffectManager g_EffectManager;

namespace {

// Copies at most N - 1 bytes and always writes the terminator, so longer text is cut: a
// 300-character name keeps its first 255 characters in a 256-byte field.
template <size_t N>
void CopyText(char (&target)[N], const std::string& text)
{
    size_t n = std::min(text.size(), N - 1);
    std::memcpy(target, text.data(), n);
    target[n] = '\0';
}

// Different lengths fail before any letter is compared; bytes go through unsigned char because
// std::tolower is undefined for negative values other than EOF.
bool SameTextIgnoringCase(const char* a, const std::string& b)
{
    size_t n = std::strlen(a);
    if (n != b.size()) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Any result other than Ok counts as unreadable, and the caller logs it.
bool ReadText(const std::string& path, std::string& text)
{
    return platform::ReadWholeFile(path, text) == platform::ReadResult::Ok;
}

}  // namespace

// Without a device nothing changes. Handing over the same device with a non-empty table keeps what
// is compiled. The same device with an empty table, for instance when every file failed, loads
// again.
void CEffectManager::SetDevice(platform::Window* window)
{
    window_ = window;
    gpu::Device* device = g_VideoDevice.Device();
    if (!device) {
        return;
    }
    if (device == device_ && !records_.empty()) {
        return;
    }
    // Effects of a device that is gone own nothing any more: forget them without touching it.
    for (TEffectRecord& record : records_) {
        record.effect.reset();
    }
    records_.clear();
    device_ = device;
    // Indices into the old table mean nothing now.
    inUse_ = -1;
    if (source_.UseArchive()) {
        LoadFromArchive(*device);
    } else {
        LoadFromDisk(*device);
    }
}

// Programs are deleted only while the stored device is still the video device's current one;
// otherwise the records are dropped without any GPU calls.
void CEffectManager::Release()
{
    if (device_ && device_ == g_VideoDevice.Device()) {
        for (TEffectRecord& record : records_) {
            record.effect->Release();
        }
    }
    records_.clear();
    device_ = nullptr;
    inUse_ = -1;
    passCount_ = 0;
    currentPass_ = 0;
}

// A file that fails leaves no record, so the indices of later files move down; Find must be called
// again after each SetDevice.
void CEffectManager::Add(gpu::Device& device, const std::string& fileName, const std::string& folder, bool meshEffect,
                         const std::string& text)
{
    auto effect = std::make_unique<CEffect>();
    std::vector<std::string> messages;
    if (!effect->Load(fileName, text, device, messages)) {
        g_Log.Write("Effect %s%s not loaded:", folder.c_str(), fileName.c_str());
        for (const std::string& message : messages) {
            g_Log.Write("%s", message.c_str());
        }
        return;
    }
    TEffectRecord record;
    CopyText(record.fileName, fileName);
    CopyText(record.folder, folder);
    record.meshEffect = meshEffect;
    record.effect = std::move(effect);
    records_.push_back(std::move(record));
}

void CEffectManager::LoadFromDisk(gpu::Device& device)
{
    struct Folder {
        const char* path;
        bool mesh;
    };
    // General effects are loaded first, so in Find a general file shadows a mesh file of the same
    // name. Files are listed in the native form of the folder, but they are read and recorded with
    // the path as written.
    for (Folder folder : {Folder{"Data//Shaders//", false}, Folder{"Data//Shaders//EMD//", true}}) {
        for (const std::string& name : platform::ListFiles(platform::NativePath(folder.path), "*.fx")) {
            std::string text;
            if (!ReadText(std::string(folder.path) + name, text)) {
                g_Log.Write("Effect %s%s not loaded: the file cannot be read", folder.path, name.c_str());
                continue;
            }
            Add(device, name, folder.path, folder.mesh, text);
        }
    }
}

void CEffectManager::LoadFromArchive(gpu::Device& device)
{
    TArchiveHandle archive;
    if (!LoadArchiveResource(archive)) {
        g_Log.Write("Effects not loaded: the program carries no data archive");
        return;
    }
    static const std::string kMeshPrefix = "Data\\Shaders\\EMD";
    static const std::string kPrefix = "Data\\Shaders";
    for (const TRarEntry& entry : ListArchive(archive)) {
        const std::string& name = entry.name;
        if (entry.IsFolder() || name.size() < 2 || name.compare(name.size() - 2, 2, "fx") != 0) {
            continue;
        }
        // The mesh prefix is tried first because it begins with the general one:
        // "Data\Shaders\EMD\Skin.fx" matches both and must count as a mesh effect.
        bool mesh = name.compare(0, kMeshPrefix.size(), kMeshPrefix) == 0;
        if (!mesh && name.compare(0, kPrefix.size(), kPrefix) != 0) {
            continue;
        }
        TMemoryBlock bytes = ExtractToMemory(name, archive);
        if (!bytes.Valid()) {
            g_Log.Write("Effect %s not loaded: the archive entry is damaged", name.c_str());
            continue;
        }
        Add(device, FileNameOf(name), FolderOf(name), mesh, std::string(bytes.View()));
    }
}

// The handle keeps the requested name even when nothing matches, and then its index stays -1. With
// duplicate file names the first record wins.
TEffectHandle CEffectManager::Find(const std::string& name) const
{
    TEffectHandle handle;
    CopyText(handle.name, name);
    std::string fileName = name + ".fx";
    for (size_t i = 0; i < records_.size(); ++i) {
        if (SameTextIgnoringCase(records_[i].fileName, fileName)) {
            handle.index = int32_t(i);
            break;
        }
    }
    return handle;
}

const TEffectRecord* CEffectManager::Record(int index) const
{
    return index >= 0 && index < int(records_.size()) ? &records_[size_t(index)] : nullptr;
}

CEffect* CEffectManager::Effect(const TEffectHandle& effect) const
{
    const TEffectRecord* record = Record(effect.index);
    return record ? record->effect.get() : nullptr;
}

void CEffectManager::SetFloat(const TEffectHandle& effect, const std::string& parameter, float value)
{
    if (CEffect* e = Effect(effect)) {
        e->SetFloats(parameter, &value, 1);
    }
}

void CEffectManager::SetFloatArray(const TEffectHandle& effect, const std::string& parameter, const float* values,
                                   int count)
{
    if (CEffect* e = Effect(effect)) {
        e->SetFloats(parameter, values, count);
    }
}

// Each vector is packed as four floats; CEffect takes as many components from each as the
// parameter has.
void CEffectManager::SetVectorArray(const TEffectHandle& effect, const std::string& parameter, const Vec4* vectors,
                                    int count)
{
    CEffect* e = Effect(effect);
    if (!e || !vectors || count < 1) {
        return;
    }
    std::vector<float> xyzw;
    xyzw.reserve(size_t(count) * 4);
    for (int i = 0; i < count; ++i) {
        xyzw.insert(xyzw.end(), {vectors[i].x, vectors[i].y, vectors[i].z, vectors[i].w});
    }
    e->SetVectors(parameter, xyzw.data(), count);
}

void CEffectManager::SetMatrix(const TEffectHandle& effect, const std::string& parameter, const Matrix& matrix)
{
    if (CEffect* e = Effect(effect)) {
        e->SetMatrices(parameter, matrix.Data(), 1);
    }
}

void CEffectManager::SetMatrixArray(const TEffectHandle& effect, const std::string& parameter, const Matrix* matrices,
                                    int count)
{
    CEffect* e = Effect(effect);
    if (!e || !matrices || count < 1) {
        return;
    }
    // Matrices in an array must be 16 contiguous floats each, so the first one's Data() reaches
    // all count matrices.
    static_assert(sizeof(Matrix) == 16 * sizeof(float));
    e->SetMatrices(parameter, matrices[0].Data(), count);
}

void CEffectManager::CommitChanges(const TEffectHandle& effect)
{
    if (CEffect* e = Effect(effect)) {
        e->CommitChanges();
    }
}

void CEffectManager::Begin(const TEffectHandle& effect, const std::string& technique)
{
    CEffect* e = Effect(effect);
    if (!e) {
        return;
    }
    // A count of 0 makes the first NextPass return false, so the caller's loop draws nothing.
    passCount_ = e->Begin(technique);
    currentPass_ = 0;
    inUse_ = effect.index;
    // The cull mode is read before any pass so that End can restore it after a two-sided pass.
    savedCull_ = g_VideoDevice.GetRenderState(D3DRS_CULLMODE);
    cullSaved_ = false;
    if (passCount_ == 0) {
        std::string key = e->Name() + "/" + technique;
        // Each effect and technique pair is logged only once, so a per-frame Begin does not flood
        // the log.
        if (std::find(reportedTechniques_.begin(), reportedTechniques_.end(), key) == reportedTechniques_.end()) {
            reportedTechniques_.push_back(key);
            g_Log.Write("Effect %s has no technique %s", e->Name().c_str(), technique.c_str());
        }
    }
}

// The pass number only advances in EndPass; calling NextPass twice without it runs the same pass
// again.
bool CEffectManager::NextPass(const TEffectHandle& effect)
{
    CEffect* e = Effect(effect);
    if (!e || currentPass_ >= passCount_) {
        return false;
    }
    e->BeginPass(currentPass_);
    // Culling is switched off after BeginPass so that it overrides any cull mode the technique
    // applied.
    if (twoSided_) {
        cullSaved_ = true;
        g_VideoDevice.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }
    return true;
}

void CEffectManager::EndPass(const TEffectHandle& effect)
{
    if (CEffect* e = Effect(effect)) {
        e->EndPass();
        ++currentPass_;
    }
}

void CEffectManager::End(const TEffectHandle& effect)
{
    CEffect* e = Effect(effect);
    if (!e) {
        return;
    }
    e->End();
    // The cull mode is restored only if some pass switched it off.
    if (cullSaved_) {
        g_VideoDevice.SetRenderState(D3DRS_CULLMODE, savedCull_);
        cullSaved_ = false;
    }
    inUse_ = -1;
    passCount_ = 0;
    currentPass_ = 0;
}
