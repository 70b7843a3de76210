/*
 * Creates a uniquely named folder under the system temporary directory and makes it the working
 * directory for the object's lifetime. The destructor returns to the previous directory and
 * deletes the folder with its contents. Read, Exists and Write join names to the stored folder
 * path, so they do not depend on the current directory.
 */
#include "TempWorkingDirectory.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

TempWorkingDirectory::TempWorkingDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "morvel-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable, null-terminated copy
    // of the pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    path_ = buffer.data();
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

TempWorkingDirectory::~TempWorkingDirectory()
{
    // Errors are swallowed so the destructor never throws, even when the old directory is gone.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempWorkingDirectory::Read(const std::string& name) const
{
    std::ifstream in(path_ + "/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool TempWorkingDirectory::Exists(const std::string& name) const { return std::filesystem::exists(path_ + "/" + name); }

void TempWorkingDirectory::Write(const std::string& name, const std::string& contents) const
{
    std::ofstream out(path_ + "/" + name, std::ios::binary);
    out << contents;
}
