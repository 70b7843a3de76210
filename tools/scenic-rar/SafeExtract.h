#pragma once
// Writing archive entries below one folder and nowhere else. Entry names come from whoever made
// the archive: names with "..", absolute names and names with drive letters are refused, and
// every folder on the way is opened relative to the one before without following symbolic
// links, so a link planted in the target folder cannot redirect a write either.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/Parsed.h"

// Splits an entry name at "\" and "/" into the components of a relative path. False with a
// reason when the name could lead outside the target folder.
bool SplitEntryName(const std::string& name, std::vector<std::string>& parts, std::string& reason);

class CExtractTarget {
public:
    CExtractTarget() = default;
    ~CExtractTarget();
    CExtractTarget(const CExtractTarget&) = delete;
    CExtractTarget& operator=(const CExtractTarget&) = delete;

    // Creates the folder when missing.
    bool Open(const std::string& folder, std::string& error);
    bool MakeFolder(const std::vector<std::string>& parts, std::string& error);
    // Writes through a temporary file and a rename, so a failure never leaves half a file.
    // `mode` is reduced by the umask; `modified` 0 keeps the current time.
    bool WriteFile(const std::vector<std::string>& parts, ByteSpan bytes, unsigned mode, std::time_t modified,
                   std::string& error);

private:
    // The folder holding the last component, created as needed; -1 on failure.
    int OpenFolder(const std::vector<std::string>& parts, size_t count, std::string& error);

    int root_ = -1;
};
