#pragma once
// Where media bytes come from. Every media file lives under the data folder "Data": the editors
// read it from the disk relative to the working directory, the screen saver from the archive
// that its program carries. Managers keep a file as (file name, folder) and form the full name
// as folder followed by file name; folders end with a separator. In the archive neither letter
// case nor the kind of separator matters, so "Data/Editor/Meshes/" + "camera.EMD" finds the
// entry "Data\Editor\Meshes\camera.EMD".

#include <cstdint>
#include <string>
#include <vector>

#include "media/archive/EmbeddedArchive.h"
#include "media/archive/MemoryBlock.h"
#include "media/archive/RarArchive.h"

// A media file as its manager keeps it: the folder (with its trailing separator) and the name.
struct TMediaFileName {
    std::string folder;
    std::string name;
};

// The archive a program carries: read-only bytes owned by the process (mapped once, never
// released), so a handle stays valid for the life of the process.
struct TArchiveHandle {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

// Finds the archive with identifier `id` (kMediaDataResource) of the running program: the one
// appended to its executable (read through /proc/self/exe), else "Data.rar" beside the
// executable. On failure the handle is left empty and false is returned. No copy is made.
bool LoadArchiveResource(TArchiveHandle& handle, uint32_t id = kMediaDataResource);

// Makes LoadArchiveResource read another file instead of the running program: a program that
// carries an archive, or a RAR archive itself (tools and tests). Empty returns to the program.
void SetArchiveResourceFile(const std::string& path);

// The entry `name` of the archive in a new block (free()-able through TMemoryBlock::Release),
// or an invalid block when the archive has no such entry or the entry is damaged. Damage is
// written to the log; a missing entry is not, since callers report their own misses. One
// leading "\" or "/" of `name` is ignored.
TMemoryBlock ExtractToMemory(const std::string& name, const TArchiveHandle& handle);

// Every entry of the archive, in archive order; empty when the handle holds no archive.
std::vector<TRarEntry> ListArchive(const TArchiveHandle& handle);

// Extracts `name` from the program's archive into a new file of the system's temporary folder
// whose name starts with `prefix` ("scene" for scenes and animation projects, "saver_cfg" for the
// saver's settings) and returns its path, which the caller deletes after use. Empty when there is
// no such entry; no file is left behind then.
std::string ExtractToTempFile(const std::string& name, const std::string& prefix = "scene");

// The use-archive switch of one media manager and the two ways it reads a file.
class CMediaSource {
public:
    void SetUseArchive(bool useArchive) { useArchive_ = useArchive; }
    bool UseArchive() const { return useArchive_; }

    // folder + file: the folder carries its own trailing separator.
    static std::string FullName(const std::string& folder, const std::string& file) { return folder + file; }

    // The bytes of folder + file: from the program's archive when the switch is on, else from
    // the disk relative to the working directory (found ignoring case). Invalid when missing.
    TMemoryBlock Load(const std::string& folder, const std::string& file) const;

    // The disk path of folder + file for loaders that open paths themselves.
    static std::string DiskPath(const std::string& folder, const std::string& file);

private:
    bool useArchive_ = false;
};

// Path helpers on 8-bit texts; "\" and "/" both count as separators.
std::string FileNameOf(const std::string& path);
// Up to and including the last separator; empty when there is none or it is the first character.
std::string FolderOf(const std::string& path);
// `path` without its first base.size() characters; empty when `path` is not longer than `base`.
std::string RelativeTo(const std::string& base, const std::string& path);
// The text after the last "."; empty when there is none.
std::string ExtensionOf(const std::string& path);
// The text before the last "."; the whole text when there is none.
std::string StripExtension(const std::string& path);

// Copies working directory / sourceFolder + sourceName to working directory / targetFolder +
// targetName, creating the missing folders of the target and replacing an existing file.
bool CopyWithFolders(const std::string& sourceName, const std::string& sourceFolder, const std::string& targetName,
                     const std::string& targetFolder);
// Deletes `folder` with everything below it. Refuses an empty path and the root folder.
// Symbolic links inside are removed, never followed.
bool DeleteTree(const std::string& folder);

// The value of `key` in `section` of an INI file (CIniFile rules), at most 1023 characters;
// `fallback` when the file, the section or the key is missing.
std::string ReadIniString(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& fallback);
