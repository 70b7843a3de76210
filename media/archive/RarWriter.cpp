/*
 * Builds RAR 2.0 archives by pushing bytes, in order, through a caller-supplied sink. The
 * constructor emits the marker and main header, and each Add call emits one file header, built by
 * AddHeader with its own CRC, followed by the entry's bytes. A failed write or a rejected entry is
 * recorded in error_, after which Put and AddHeader write nothing more. WriteFolderArchive uses
 * CollectTree to list a folder tree as a sorted list of items. It then feeds the folders and
 * stored files through one writer into an atomic file, which is committed only when nothing
 * failed.
 */
#include "media/archive/RarWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <utility>

#include "media/archive/Crc32.h"
#include "media/archive/RarFormat.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

using namespace rar;

// The vector is captured by reference, so it must outlive every writer that uses this sink;
// appending cannot report failure, so the sink always returns true.
CRarWriter::Sink MemorySink(std::vector<uint8_t>& bytes)
{
    return [&bytes](const uint8_t* data, size_t size) {
        bytes.insert(bytes.end(), data, data + size);
        return true;
    };
}

CRarWriter::CRarWriter(Sink sink, bool solid) : sink_(std::move(sink))
{
    // Main header layout: bytes 0-1 hold the header CRC, byte 2 the type, 3-4 the flags and 5-6
    // the size; the remaining bytes stay zero.
    uint8_t main[kMainHeaderSize] = {};
    main[2] = kMainHeader;
    Write16(main + 3, solid ? kMainSolid : 0);
    Write16(main + 5, kMainHeaderSize);
    // The CRC keeps only its low 16 bits and covers everything after the CRC field itself, so it
    // is computed only after the other fields are filled in.
    Write16(main, uint16_t(Crc32(main + 2, kMainHeaderSize - 2)));
    // The main header is written only if the marker went through; a failed marker leaves error_
    // set for Ok() to report.
    if (Put(kMarker, sizeof kMarker)) {
        Put(main, sizeof main);
    }
}

bool CRarWriter::Put(const uint8_t* data, size_t size)
{
    // Once an error is recorded, every later write is refused, so callers can chain Add calls and
    // check Ok() once at the end.
    if (!error_.empty()) {
        return false;
    }
    // Empty writes never reach the sink, so an empty file adds only its header.
    if (size > 0 && !sink_(data, size)) {
        error_ = "cannot write the archive";
        return false;
    }
    return true;
}

bool CRarWriter::AddHeader(const std::string& name, uint16_t flags, uint32_t packSize, uint32_t unpSize, uint32_t crc,
                           uint32_t dosTime, uint8_t method, uint32_t attributes)
{
    if (!error_.empty()) {
        return false;
    }
    // The header size field is 16 bits wide, so the name plus the 32 fixed bytes must fit in
    // 0xFFFF; a 70000-character name is refused here instead of wrapping the size.
    if (name.empty() || name.size() > 0xFFFF - kFileHeaderSize) {
        error_ = "cannot store an entry name of " + std::to_string(name.size()) + " characters";
        return false;
    }
    std::vector<uint8_t> header(kFileHeaderSize + name.size());
    uint8_t* h = header.data();
    h[2] = kFileHeader;
    // kLongBlock is added to whatever flags the caller passes.
    Write16(h + 3, uint16_t(flags | kLongBlock));
    Write16(h + 5, uint16_t(header.size()));
    Write32(h + 7, packSize);
    Write32(h + 11, unpSize);
    h[15] = kHostMsDos;
    Write32(h + 16, crc);
    Write32(h + 20, dosTime);
    h[24] = kUnpackVersion;
    h[25] = method;
    Write16(h + 26, uint16_t(name.size()));
    Write32(h + 28, attributes);
    for (size_t i = 0; i < name.size(); ++i) {
        // Name bytes are copied as they are, except that '/' becomes '\\'; no Unicode-name flag is
        // set.
        h[kFileHeaderSize + i] = uint8_t(name[i] == '/' ? '\\' : name[i]);
    }
    // The CRC is computed last, over the type byte through the end of the name.
    Write16(h, uint16_t(Crc32(h + 2, header.size() - 2)));
    return Put(h, header.size());
}

bool CRarWriter::AddFolder(const std::string& name, uint32_t dosTime)
{
    // A folder entry has all dictionary bits set (kFileDirectory), zero sizes and CRC, the stored
    // method and the DOS directory attribute.
    return AddHeader(name, kFileDirectory, 0, 0, 0, dosTime, kMethodStored, kAttributeDirectory);
}

bool CRarWriter::AddFile(const std::string& name, const uint8_t* data, size_t size, uint32_t dosTime)
{
    // The header's size fields are 32 bits, while size_t may be wider.
    if (size > 0xFFFFFFFFu) {
        error_ = "\"" + name + "\" is larger than a RAR 2.0 entry can be (4 GiB)";
        return false;
    }
    // For stored entries the packed and unpacked sizes are equal. The data is written only if its
    // header went out, because of the &&.
    uint32_t crc = Crc32(data, size);
    return AddHeader(name, 0, uint32_t(size), uint32_t(size), crc, dosTime, kMethodStored, kAttributeArchive) &&
           Put(data, size);
}

bool CRarWriter::AddPackedFile(const std::string& name, const uint8_t* packed, size_t packedSize, uint32_t unpackedSize,
                               uint32_t crc, uint8_t method, bool continuesSolid, uint32_t dosTime)
{
    if (packedSize > 0xFFFFFFFFu) {
        error_ = "\"" + name + "\" is larger than a RAR 2.0 entry can be (4 GiB)";
        return false;
    }
    // Dictionary bits 0x0080: the 1 MiB window of the RAR 2.0 coder.
    uint16_t flags = uint16_t(0x0080 | (continuesSolid ? kFileSolid : 0));
    return AddHeader(name, flags, uint32_t(packedSize), unpackedSize, crc, dosTime, method, kAttributeArchive) &&
           Put(packed, packedSize);
}

uint32_t CRarWriter::DosTime(std::time_t when)
{
    std::tm local{};
    // If localtime_r fails or the year is before 1980 (tm_year counts from 1900), the result falls
    // back to the earliest DOS date: day 1 in bit 16, month 1 in bit 21, year offset 0.
    if (!localtime_r(&when, &local) || local.tm_year < 80) {
        return (1u << 16) | (1u << 21);  // 1980-01-01 00:00:00
    }
    // The year field has 7 bits (0..127 counted from 1980), so later moments are clamped to the
    // last one it can hold; seconds are stored halved, hence 58.
    if (local.tm_year > 80 + 127) {
        local = std::tm{};
        local.tm_year = 80 + 127;
        local.tm_mon = 11;
        local.tm_mday = 31;
        local.tm_hour = 23;
        local.tm_min = 59;
        local.tm_sec = 58;
    }
    // The date holds years since 1980 in bits 9-15, the month 1-12 in bits 5-8 and the day in bits
    // 0-4. The time holds hours in bits 11-15, minutes in 5-10 and seconds/2 in 0-4. An odd second
    // such as 9 is stored as 4 and reads back as 8.
    uint32_t date = uint32_t((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    uint32_t time = uint32_t(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    return date << 16 | time;
}

std::time_t CRarWriter::FromDosTime(uint32_t dosTime)
{
    std::tm local{};
    // This reverses DosTime's bit layout. tm_isdst = -1 lets mktime work out whether daylight
    // saving applies.
    local.tm_year = int((dosTime >> 25) & 0x7F) + 80;
    local.tm_mon = int((dosTime >> 21) & 0x0F) - 1;
    local.tm_mday = int((dosTime >> 16) & 0x1F);
    local.tm_hour = int((dosTime >> 11) & 0x1F);
    local.tm_min = int((dosTime >> 5) & 0x3F);
    local.tm_sec = int(dosTime & 0x1F) * 2;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

namespace {

namespace fs = std::filesystem;

// One entry to write, kept in the order it will be written.
struct TreeItem {
    std::string name;  // archive name, "\" separators
    std::string path;  // where the bytes are
    bool folder = false;
    std::time_t time = 0;
};

// The comparison ignores case and falls back to a case-sensitive one, so names that differ only in
// case still get a strict, fixed order for std::sort.
bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    int order = ::strcasecmp(a.c_str(), b.c_str());
    return order != 0 ? order < 0 : a < b;
}

// SOURCE_DATE_EPOCH caps file times, so that a build packs the same archive every time.
std::time_t CappedTime(std::time_t when)
{
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (epoch && *epoch) {
        char* end = nullptr;
        // The cap applies only when strtoll consumes the whole string; trailing text such as "12x"
        // leaves times uncapped. Times earlier than the cap are kept as they are.
        long long cap = std::strtoll(epoch, &end, 10);
        if (end && *end == '\0' && when > cap) {
            return std::time_t(cap);
        }
    }
    return when;
}

// Collects `path` (a folder named `name` in the archive) and everything below it.
void CollectTree(const std::string& path, const std::string& name, std::set<std::pair<dev_t, ino_t>>& onPath,
                 const struct stat& archiveStat, bool archiveExists, std::vector<TreeItem>& items,
                 std::vector<std::string>& warnings)
{
    struct stat st;
    // stat follows symbolic links, so a link to a folder is collected as a folder.
    if (::stat(path.c_str(), &st) != 0) {
        warnings.push_back("cannot read \"" + path + "\": " + std::strerror(errno));
        return;
    }
    // Device and inode identify the folder whatever path reached it. onPath holds only the folders
    // on the current recursion chain, so a link back up is refused, while the same folder reached
    // twice through unrelated links is packed twice.
    auto key = std::make_pair(st.st_dev, st.st_ino);
    if (onPath.count(key)) {
        warnings.push_back("\"" + path + "\" leads back to a folder above it; left out");
        return;
    }
    // Each folder's entry goes in before its children, so a folder always precedes its contents.
    items.push_back({name, path, true, CappedTime(st.st_mtime)});

    std::error_code ec;
    std::vector<std::string> children;
    // An error stops the listing but keeps the children found so far; the error becomes a warning.
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        children.push_back(it->path().filename().string());
    }
    if (ec) {
        warnings.push_back("cannot list \"" + path + "\": " + ec.message());
    }
    // Sorting each folder's children before recursing depth-first makes the entry order
    // independent of the order the filesystem lists them in.
    std::sort(children.begin(), children.end(), LessIgnoringCase);

    // The folder is marked only for the span of its own recursion and unmarked again below.
    onPath.insert(key);
    for (const std::string& child : children) {
        std::string childPath = path + "/" + child;
        std::string childName = name + "\\" + child;
        struct stat cs;
        if (::stat(childPath.c_str(), &cs) != 0) {
            warnings.push_back("cannot read \"" + childPath + "\": " + std::strerror(errno));
            continue;
        }
        if (S_ISDIR(cs.st_mode)) {
            CollectTree(childPath, childName, onPath, archiveStat, archiveExists, items, warnings);
        } else if (S_ISREG(cs.st_mode)) {
            // A regular file with the same device and inode as the existing target archive is
            // skipped; when the target did not exist, archiveExists stops the comparison.
            if (archiveExists && cs.st_dev == archiveStat.st_dev && cs.st_ino == archiveStat.st_ino) {
                continue;  // the archive being replaced
            }
            items.push_back({childName, childPath, false, CappedTime(cs.st_mtime)});
        } else {
            warnings.push_back("\"" + childPath + "\" is not a regular file; left out");
        }
    }
    onPath.erase(key);
}

}  // namespace

bool WriteFolderArchive(const std::string& folder, const std::string& archivePath, std::string& error,
                        std::vector<std::string>* warnings, std::optional<uint32_t> storedDosTime)
{
    std::vector<std::string> notes;
    // An empty result from ResolvePath counts as failure, the same as a missing path or a
    // non-folder.
    std::string root = platform::ResolvePath(folder);
    struct stat rootStat;
    if (root.empty() || ::stat(root.c_str(), &rootStat) != 0 || !S_ISDIR(rootStat.st_mode)) {
        error = "\"" + folder + "\" is not a folder";
        return false;
    }
    std::error_code ec;
    // A trailing separator, as in "Data/", leaves the filename empty after normalisation, so the
    // parent_path step takes the last real component instead.
    std::string rootName = fs::absolute(root, ec).lexically_normal().filename().string();
    if (rootName.empty()) {
        rootName = fs::absolute(root, ec).lexically_normal().parent_path().filename().string();
    }
    // A root such as "/" still has no usable name and is refused.
    if (rootName.empty() || rootName == "." || rootName == "..") {
        error = "\"" + folder + "\" has no name to give its entries";
        return false;
    }

    std::string target = platform::ResolvePath(archivePath);
    struct stat archiveStat {};
    // If the target does not exist yet, archiveStat stays zero-initialised and is never compared.
    bool archiveExists = ::stat(target.c_str(), &archiveStat) == 0;
    std::vector<TreeItem> items;
    std::set<std::pair<dev_t, ino_t>> onPath;
    CollectTree(root, rootName, onPath, archiveStat, archiveExists, items, notes);

    // Written beside the target under a temporary name and renamed at the end: an interrupted
    // export leaves the previous archive whole. The temporary file is created only now, after the
    // tree was listed, so it cannot end up inside the archive.
    platform::AtomicFileWriter out(archivePath);
    if (!out.Ok()) {
        error = out.Error();
        return false;
    }
    // Writer failures are not checked per entry; they stick in the writer and are read once after
    // the loop.
    CRarWriter writer([&out](const uint8_t* data, size_t size) { return out.Write(data, size); });
    for (const TreeItem& item : items) {
        // When storedDosTime is given, it replaces the time of every entry.
        const uint32_t when = storedDosTime ? *storedDosTime : CRarWriter::DosTime(item.time);
        if (item.folder) {
            writer.AddFolder(item.name, when);
            continue;
        }
        std::string bytes;
        // Each file is read whole into memory. A read failure ends the loop, and that error is
        // reported instead of any writer error.
        if (platform::ReadWholeFile(item.path, bytes) != platform::ReadResult::Ok) {
            error = "cannot read \"" + item.path + "\"";
            break;
        }
        writer.AddFile(item.name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), when);
    }
    if (error.empty() && !writer.Ok()) {
        error = writer.Error();
    }
    // The new archive gets the usual permissions, whatever the one it replaces had.
    bool ok = error.empty() && out.Commit(0666);
    // Reaching here with an empty error means Commit itself failed.
    if (!ok && error.empty()) {
        error = out.Error();
    }
    // Warnings are handed over even when the archive was not written.
    if (warnings) {
        *warnings = std::move(notes);
    }
    return ok;
}
