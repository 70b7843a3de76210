#pragma once
// Turns a saved scene and the media it was shown with into a stand-alone screen saver, or (Export
// data) into a plain copy of the data it needs.
//
// A saver export reads the export settings file, gathers the scene, the media, the clock digits,
// the loading pictures and the saver's dialog files in a staging folder beside the output, packs
// them with our RAR writer, reads the archive back, and appends it to a copy of the saver program.
// Beside the program go the settings file, the icon as a PNG and an XScreenSaver description. Only
// a complete output replaces the previous one, so a failed export leaves it whole.
//
// Everything named by the settings file or by the media lists is checked before it is read:
// media must lie in the data tree ("Data/..."), settings files inside the settings folder.
// Media that break that rule are skipped and reported, and so are missing ones; the export goes
// on without them.

#include <string>
#include <vector>

#include "media/archive/MediaFiles.h"

struct TExportReport {
    bool ok = false;
    std::string error;                 // why nothing was written
    std::string output;                // the output folder (absolute)
    std::string program;               // the saver program written
    std::vector<std::string> missing;  // media and settings files that could not be read
    std::vector<std::string> skipped;  // media refused for lying outside the data tree
};

class CSaverExport {
public:
    // `workingDirectory` holds "Data"; media folders are relative to it.
    explicit CSaverExport(std::string workingDirectory);

    // The saver template: "Data/Bin/scenic-saver" when there is one, else `fallback` (the saver
    // program installed beside the editor).
    void SetSaverTemplate(std::string fallback) { saverFallback_ = std::move(fallback); }
    std::string SaverTemplate() const;

    // The full export of `scenePath` (the scene as saved) with the settings in `settingsPath`.
    TExportReport ExportSaver(const std::string& settingsPath, const std::string& scenePath,
                              const std::vector<TMediaFileName>& media) const;
    // The scene and its media copied into "Out" below the working directory, under their own
    // folders ("Out/Data/Scenes/NAME.xml", "Out/Data/Meshes/...").
    TExportReport ExportData(const std::string& scenePath, const std::vector<TMediaFileName>& media) const;

    // Media of `media` that are missing or refused, as the export would report them.
    TExportReport CheckMedia(const std::vector<TMediaFileName>& media) const;

private:
    struct Staging;
    void CopyMedia(const std::vector<TMediaFileName>& media, const std::string& target, TExportReport& report) const;

    std::string workingDirectory_;
    std::string saverFallback_;
};

// The media the managers have loaded since the program started, in export order: meshes,
// textures (without the editor's own), effects, sound samples, sound streams, animation
// projects each followed by its clips.
std::vector<TMediaFileName> LoadedMedia();
// The editor's GUI and marker textures, which savers never carry.
bool IsEditorTexture(const std::string& folder, const std::string& name);
// "Data/..." with "/" separators when `folder` + `name` is a file of the data tree (a leading
// separator is allowed, as projects store "\Data\Meshes\"); empty when it could lie elsewhere.
std::string DataTreePath(const std::string& folder, const std::string& name);
