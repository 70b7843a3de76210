#pragma once
// Runs a test inside a fresh empty folder, because the programs read and write their files in
// the working directory. The folder and everything in it go away afterwards.

#include <string>

class TempWorkingDirectory {
public:
    TempWorkingDirectory();
    ~TempWorkingDirectory();
    TempWorkingDirectory(const TempWorkingDirectory&) = delete;
    TempWorkingDirectory& operator=(const TempWorkingDirectory&) = delete;

    const std::string& Path() const { return path_; }
    // The whole content of a file in the folder; empty when missing.
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;
    void Write(const std::string& name, const std::string& contents) const;

private:
    std::string path_;
    std::string previous_;
};
