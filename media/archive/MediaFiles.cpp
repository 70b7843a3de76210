/*
 * Serves media bytes from the disk or from the data archive the running program carries, and adds
 * path, copy, delete and INI helpers. LoadArchiveResource picks a file: the program through
 * /proc/self/exe, a file set by SetArchiveResourceFile, or Data.rar beside the program. It maps
 * that file through MapFile and fills a TArchiveHandle that points into the mapping.
 * ExtractToMemory, ListArchive and ExtractToTempFile then open a fresh CRarArchive over those
 * bytes on each call. One mutex guards the mapping table, the retired mappings and the chosen
 * resource file.
 */
#include "media/archive/MediaFiles.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "app/CLog.h"
#include "media/archive/IniFile.h"
#include "media/archive/RarFormat.h"
#include "platform/AtomicFile.h"
#include "platform/MappedFile.h"
#include "platform/Paths.h"

namespace {

namespace fs = std::filesystem;

// This mutex guards g_mappings, g_replacedMappings and g_resourceFile.
std::mutex g_mappingMutex;
// The mapping in use per path. A file that changed is mapped again; the old mapping is never
// released, because handles given out earlier may still point into it.
std::map<std::string, std::unique_ptr<platform::MappedFile>> g_mappings;
// Mappings displaced from g_mappings move here and stay until the process ends.
std::vector<std::unique_ptr<platform::MappedFile>> g_replacedMappings;
std::string g_resourceFile;

// The whole file, mapped read-only; null when it is missing, empty, not a regular file or
// unreadable. It stays mapped for the rest of the run.
const platform::MappedFile* MapFile(const std::string& path)
{
    // The stamp is taken before the lock. When it equals the cached mapping's stamp, that mapping
    // is returned without reopening the file.
    std::optional<platform::FileStamp> stamp = platform::StampOf(path);
    if (!stamp || stamp->size <= 0) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_mappingMutex);
    // operator[] creates an empty slot the first time a path is seen.
    std::unique_ptr<platform::MappedFile>& slot = g_mappings[path];
    if (slot && slot->Stamp() == *stamp) {
        return slot.get();
    }
    auto mapped = std::make_unique<platform::MappedFile>();
    std::string error;
    // When the new open fails, null is returned and any older mapping stays in its slot.
    if (!mapped->Open(path, error) || mapped->Size() == 0) {
        return nullptr;
    }
    if (slot) {
        g_replacedMappings.push_back(std::move(slot));
    }
    slot = std::move(mapped);
    return slot.get();
}

bool IsRarArchive(const uint8_t* data, size_t size)
{
    return size >= sizeof rar::kMarker && std::memcmp(data, rar::kMarker, sizeof rar::kMarker) == 0;
}

bool SetHandle(TArchiveHandle& handle, const uint8_t* data, uint64_t size)
{
    // The limit comes from TArchiveHandle, whose size field is 32 bits wide.
    if (size > UINT32_MAX) {
        g_Log.Write("The data archive is larger than 4 GiB and cannot be read");
        return false;
    }
    handle.data = data;
    handle.size = uint32_t(size);
    return true;
}

std::string ProgramFolder()
{
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so the length it returns bounds the string.
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        return {};
    }
    return fs::path(std::string(buffer, size_t(length))).parent_path().string();
}

std::string WithoutLeadingSeparator(const std::string& name)
{
    // For example, "\Data\x" becomes "Data\x"; only one leading separator is removed.
    return !name.empty() && (name[0] == '\\' || name[0] == '/') ? name.substr(1) : name;
}

size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

// A heap block, as the archive hands out its entries: a sound stream may take it over.
TMemoryBlock ReadDiskFile(const std::string& path)
{
    TMemoryBlock block;
    std::string bytes;
    const platform::ReadResult read = platform::ReadWholeFile(path, bytes);
    // Only a CannotRead result is logged. Any other result that is not Ok returns the invalid
    // block without a log line.
    if (read == platform::ReadResult::CannotRead) {
        g_Log.Write("Cannot read \"%s\"", path.c_str());
    }
    // Allocate(0) still gives a valid block, so an empty file loads as a valid empty block.
    if (read == platform::ReadResult::Ok && block.Allocate(bytes.size())) {
        std::memcpy(block.Data(), bytes.data(), bytes.size());
    }
    return block;
}

}  // namespace

void SetArchiveResourceFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_mappingMutex);
    g_resourceFile = path;
}

bool LoadArchiveResource(TArchiveHandle& handle, uint32_t id)
{
    // The handle is cleared first, so every false return leaves it empty.
    handle = {};
    std::string source;
    {
        std::lock_guard<std::mutex> lock(g_mappingMutex);
        // The path is copied under the lock, which is released before MapFile runs, because
        // MapFile takes the same non-recursive mutex itself.
        source = g_resourceFile;
    }
    const bool ownProgram = source.empty();
    const platform::MappedFile* file = MapFile(ownProgram ? "/proc/self/exe" : platform::ResolvePath(source));
    if (file) {
        Parsed<TEmbeddedArchive> found = FindEmbeddedArchive({file->Data(), file->Size()});
        // The trailer's identifier must equal `id`. An appended archive is preferred over reading
        // the file as a bare RAR archive.
        if (found && found->id == id) {
            return SetHandle(handle, file->Data() + found->offset, found->size);
        }
        // Only a file set through SetArchiveResourceFile may itself be a bare RAR archive; the
        // running program is never read this way.
        if (!ownProgram && IsRarArchive(file->Data(), file->Size())) {
            return SetHandle(handle, file->Data(), file->Size());
        }
    }
    // The Data.rar fallback applies only to the running program and only for the data resource
    // identifier.
    if (ownProgram && id == kMediaDataResource) {
        std::string folder = ProgramFolder();
        const platform::MappedFile* beside = MapFile(platform::ResolvePath(folder + "/Data.rar"));
        if (beside && IsRarArchive(beside->Data(), beside->Size())) {
            return SetHandle(handle, beside->Data(), beside->Size());
        }
    }
    return false;
}

TMemoryBlock ExtractToMemory(const std::string& name, const TArchiveHandle& handle)
{
    if (!handle.data) {
        return {};
    }
    // Each call builds a new CRarArchive, so the headers are walked again and a solid entry is
    // decoded from the start of its chain every time.
    CRarArchive archive({handle.data, handle.size});
    if (Parsed<> opened = archive.Open(); !opened) {
        g_Log.Write("Data archive unreadable: %s", opened.Reason().c_str());
        return {};
    }
    // The lookup ignores letter case and the kind of separator, as MatchKey in CRarArchive
    // defines.
    int index = archive.Find(WithoutLeadingSeparator(name));
    if (index < 0) {
        return {};
    }
    Parsed<TMemoryBlock> bytes = archive.Extract(size_t(index));
    if (!bytes) {
        g_Log.Write("Data archive entry not extracted: %s", bytes.Reason().c_str());
        return {};
    }
    return std::move(bytes).Value();
}

std::vector<TRarEntry> ListArchive(const TArchiveHandle& handle)
{
    if (!handle.data) {
        return {};
    }
    CRarArchive archive({handle.data, handle.size});
    if (Parsed<> opened = archive.Open(); !opened) {
        g_Log.Write("Data archive unreadable: %s", opened.Reason().c_str());
        return {};
    }
    // Open succeeds even when the header walk stopped at damage, so the list then holds the
    // entries read before it.
    return archive.Entries();
}

std::string ExtractToTempFile(const std::string& name, const std::string& prefix)
{
    TArchiveHandle handle;
    // The result is not needed here: a failed load leaves the handle empty, and ExtractToMemory
    // then returns an invalid block.
    LoadArchiveResource(handle, kMediaDataResource);
    TMemoryBlock bytes = ExtractToMemory(name, handle);
    if (!bytes.Valid()) {
        return {};
    }
    std::string path = platform::MakeTempFile(prefix);
    if (path.empty()) {
        g_Log.Write("Cannot create a temporary file for \"%s\": %s", name.c_str(), std::strerror(errno));
        return {};
    }
    std::string error;
    // The write replaces the file that MakeTempFile created through a rename. On failure that file
    // is unlinked, so nothing is left behind.
    if (!platform::WriteFileAtomically(path, {{bytes.Data(), bytes.Size()}}, 0600, error)) {
        g_Log.Write("Cannot write the temporary file \"%s\"", path.c_str());
        ::unlink(path.c_str());
        return {};
    }
    return path;
}

TMemoryBlock CMediaSource::Load(const std::string& folder, const std::string& file) const
{
    if (!useArchive_) {
        return ReadDiskFile(FullName(folder, file));
    }
    TArchiveHandle handle;
    LoadArchiveResource(handle, kMediaDataResource);
    return ExtractToMemory(FullName(folder, file), handle);
}

std::string CMediaSource::DiskPath(const std::string& folder, const std::string& file)
{
    return platform::ResolvePath(FullName(folder, file));
}

std::string FileNameOf(const std::string& path)
{
    size_t pos = LastSeparator(path);
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string FolderOf(const std::string& path)
{
    size_t pos = LastSeparator(path);
    // For example, "Data/Meshes/cam.EMD" gives "Data/Meshes/", while "/cam.EMD" gives empty
    // because its only separator is the first character.
    return pos == std::string::npos || pos == 0 ? std::string() : path.substr(0, pos + 1);
}

std::string RelativeTo(const std::string& base, const std::string& path)
{
    // Only the length of `base` is used; its characters are never compared. For example, base
    // "Data/" with path "Data/Meshes/a" gives "Meshes/a".
    return path.size() <= base.size() ? std::string() : path.substr(base.size());
}

std::string ExtensionOf(const std::string& path)
{
    size_t pos = path.find_last_of('.');
    return pos == std::string::npos ? std::string() : path.substr(pos + 1);
}

std::string StripExtension(const std::string& path)
{
    size_t pos = path.find_last_of('.');
    return pos == std::string::npos ? path : path.substr(0, pos);
}

bool CopyWithFolders(const std::string& sourceName, const std::string& sourceFolder, const std::string& targetName,
                     const std::string& targetFolder)
{
    std::error_code ec;
    std::string workingDirectory = fs::current_path(ec).string();
    std::string source = platform::ResolvePath(workingDirectory + "/" + sourceFolder + sourceName);
    fs::path target = platform::ResolvePath(workingDirectory + "/" + targetFolder + targetName);
    // One error code serves both steps. The copy runs only when creating the folders succeeded,
    // and the log reports whichever step failed.
    fs::create_directories(target.parent_path(), ec);
    if (!ec) {
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    }
    if (ec) {
        g_Log.Write("Cannot copy \"%s\" to \"%s\": %s", source.c_str(), target.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool DeleteTree(const std::string& folder)
{
    std::string native = platform::ResolvePath(folder);
    std::error_code ec;
    // lexically_normal folds "." and ".." away, so "/tmp/.." becomes "/" and is refused just like
    // "/" itself.
    fs::path absolute = fs::absolute(native, ec).lexically_normal();
    if (native.empty() || ec || absolute == absolute.root_path() || absolute.relative_path().empty()) {
        g_Log.Write("Refusing to delete the folder \"%s\"", folder.c_str());
        return false;
    }
    fs::remove_all(native, ec);
    if (ec) {
        g_Log.Write("Cannot delete \"%s\": %s", folder.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

std::string ReadIniString(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& fallback)
{
    CIniFile ini;
    // The result of Load is ignored: an unreadable file leaves the object empty, so ReadString
    // returns the fallback.
    ini.Load(file);
    return ini.ReadString(section, key, fallback);
}
