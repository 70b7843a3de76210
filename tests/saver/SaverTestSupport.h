/*
 * TempConfigHome creates a unique folder with mkdtemp and points XDG_CONFIG_HOME at it for the
 * object's lifetime. Afterwards it restores or unsets the previous value and deletes the folder.
 * StorePath and ReadStore locate and read the registry ini inside that folder.
 */
#pragma once
// A private XDG_CONFIG_HOME for each test, so no test ever reads or writes the user's store.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

class TempConfigHome {
public:
    TempConfigHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "saver-test-XXXXXX").string();
        // If mkdtemp fails, path_ stays empty and the variable is then set to an empty string.
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        const char* old = std::getenv("XDG_CONFIG_HOME");
        hadOld_ = old != nullptr;
        old_ = old ? old : "";
        ::setenv("XDG_CONFIG_HOME", path_.c_str(), 1);
    }
    ~TempConfigHome()
    {
        if (hadOld_) {
            ::setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
        std::error_code error;
        // The error_code overload makes a failed removal report through error instead of throwing
        // from the destructor.
        std::filesystem::remove_all(path_, error);
    }
    // Copying is deleted so that two objects never restore the variable or remove the same folder
    // twice.
    TempConfigHome(const TempConfigHome&) = delete;
    TempConfigHome& operator=(const TempConfigHome&) = delete;

    const std::string& Path() const { return path_; }
    std::string StorePath() const { return path_ + "/morvel-scenic/registry.ini"; }
    std::string ReadStore() const
    {
        std::ifstream file(StorePath(), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    std::string path_;
    std::string old_;
    bool hadOld_ = false;
};
