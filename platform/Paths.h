#pragma once
// File names as the data set writes them ("Data\Shaders\Ocean.fx") made to work on a
// case-sensitive file system with "/" separators.

#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// "\" becomes "/" and runs of separators collapse to one. Nothing else changes.
std::string NativePath(const std::string& path);

// The native path of an existing file or folder, matching each component case-insensitively
// when the exact name is missing. A path that cannot be found comes back as NativePath(path).
std::string ResolvePath(const std::string& path);

// fopen through ResolvePath. Writing to a name whose file exists under another case writes that
// file, as the data set's original file system would; a new file is created in the folder found
// case-insensitively.
FILE* OpenFile(const std::string& path, const char* mode);

// Reads a whole file (through OpenFile) into `bytes`.
enum class ReadResult { Ok, CannotOpen, CannotRead };
ReadResult ReadWholeFile(const std::string& path, std::string& bytes);

bool FileExists(const std::string& path);
// The process's working directory, where "Data" lies; empty when it cannot be read.
std::string WorkingDirectory();
bool DirectoryExists(const std::string& path);

// Names (not paths) in a folder matching a wildcard pattern ("*.fx", "*" or "name?.*";
// compared case-insensitively), regular files only, sorted case-insensitively.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern);

// Case-insensitive wildcard match with '*' and '?'.
bool WildcardMatch(const std::string& pattern, const std::string& name);

// Creates a new empty file in the system temporary folder whose name starts with `prefix`
// and returns its path; empty on failure. The caller removes it.
std::string MakeTempFile(const std::string& prefix);

}  // namespace platform
