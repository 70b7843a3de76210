#pragma once
// Helpers of the media tests: the shared fixture folder, whole files, and running programs
// (our scenic-rar and unar, the outside reader that checks what we write).

#include <cstdint>
#include <string>
#include <vector>

#include "media/archive/RarArchive.h"

// MORVEL_SOURCE_DIR/../shared/fixtures/<sub>; empty when the folder is missing.
std::string FixtureFolder(const std::string& sub);

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> Bytes(const std::string& text);

struct ProcessResult {
    int status = -1;     // exit status, or -1 when the program could not run or was killed
    std::string output;  // standard output and standard error together
};
// Runs a program (found through PATH when the name has no "/") and waits for it.
ProcessResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});
bool ProgramAvailable(const std::string& name);

// The scenic-rar tool of this build, or empty when it has not been built.
std::string ScenicRarPath();

// Extracts every entry of the archive at `path` with unar into `folder`. False (with unar's
// output in `log`) when unar fails.
bool UnarExtract(const std::string& path, const std::string& folder, std::string& log);

// Every entry of an open archive, extracted; the reasons of those that fail go to `errors`.
std::vector<std::vector<uint8_t>> ExtractAll(CRarArchive& archive, std::vector<std::string>* errors = nullptr);
