/*
 * Ties the open scene to its file: loading, saving and the questions before unsaved changes are
 * dropped. edited_ is cleared by each successful new, load and save, and it makes ConfirmDiscard
 * ask and WriteRecovery write. Recovery writes go to a file and to a notes file in the working
 * directory, which TellAboutRecoveries reads and removes at the next start.
 */
#include "editor/CSceneDocument.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/CLog.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/UiServices.h"
#include "scene/TScene.h"
#include "scene/TSceneFile.h"
#include "scene/TSceneLoadReport.h"
#include "scene/TTypeRegistry.h"

namespace fs = std::filesystem;

namespace {

std::string Absolute(const std::string& path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    // If the path cannot be made absolute, it is only normalized as given.
    return (error ? fs::path(path) : absolute).lexically_normal().string();
}

// A dialog may change the working directory; the editor's relative paths must not follow it.
class WorkingDirectoryKeeper {
public:
    WorkingDirectoryKeeper() : saved_(fs::current_path(error_)) {}
    ~WorkingDirectoryKeeper()
    {
        std::error_code ignored;
        // If the directory could not be read at construction, nothing is restored.
        if (!error_ && fs::current_path(ignored) != saved_) {
            fs::current_path(saved_, ignored);
        }
    }
    WorkingDirectoryKeeper(const WorkingDirectoryKeeper&) = delete;
    WorkingDirectoryKeeper& operator=(const WorkingDirectoryKeeper&) = delete;

private:
    std::error_code error_;
    fs::path saved_;
};

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        // Empty lines are dropped; a notes file that cannot be opened gives no lines.
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

}  // namespace

std::string CSceneDocument::DisplayName() const
{
    return path_.empty() ? std::string(kUntitled) : fs::path(path_).filename().string();
}

std::string CSceneDocument::WindowTitle() const
{
    std::string title = kTitle;
    if (!path_.empty()) {
        title += " - " + DisplayName();
    }
    return edited_ ? title + " *" : title;
}

// ---- commands -------------------------------------------------------------------------------------

bool CSceneDocument::New()
{
    if (!ConfirmDiscard()) {
        return false;
    }
    scene_.Clear();
    scene_.folders.clear();
    scene_.folderIndex = 0;
    ForgetFile();
    edited_ = false;
    return true;
}

bool CSceneDocument::Open()
{
    // The file is chosen before the save question, so cancelling the dialog asks nothing.
    const std::optional<std::string> chosen = AskForFile(false);
    return chosen && ConfirmDiscard() && LoadFile(*chosen);
}

bool CSceneDocument::LoadFile(const std::string& path)
{
    const std::string file = Absolute(path);
    std::string bytes;
    if (!fs::is_regular_file(file) || platform::ReadWholeFile(file, bytes) != platform::ReadResult::Ok) {
        Tell("The scene " + file + " cannot be read.");
        return false;
    }
    std::string reason;
    // Checked before the scene is cleared, so a file that is no scene leaves the open scene
    // untouched.
    if (!TSceneFile::Accepts(bytes.data(), bytes.size(), &reason)) {
        Tell(file + " is not a scene file (" + reason + ").");
        return false;
    }
    scene_.Clear();
    scene_.folders.clear();
    scene_.folderIndex = 0;
    TSceneLoadReport report;
    TSceneFile::LoadFromMemory(scene_, bytes.data(), bytes.size(), g_TypeRegistry, &report);
    TSceneFile::RecordPath(scene_, file.c_str());
    path_ = file;
    edited_ = false;
    return true;
}

bool CSceneDocument::Save() { return path_.empty() ? SaveAs() : SaveTo(path_); }

bool CSceneDocument::SaveAs()
{
    const std::optional<std::string> chosen = AskForFile(true);
    return chosen && SaveTo(*chosen);
}

bool CSceneDocument::SaveTo(const std::string& path)
{
    const std::string file = Absolute(path);
    if (TSceneFile::Save(scene_, file.c_str()) != D3D_OK) {
        Tell("The scene could not be saved to " + file + ". Its changes are not saved.");
        return false;
    }
    path_ = file;
    edited_ = false;
    return true;
}

bool CSceneDocument::ConfirmDiscard()
{
    if (!edited_) {
        return true;
    }
    switch (platform::AskQuestion("Save changes to " + DisplayName() + "?", kTitle)) {
    // Save may show the save dialog; cancelling it, or a failed save, makes this return false.
    case platform::Answer::Yes: return Save();
    case platform::Answer::No: return true;
    case platform::Answer::Cancel: break;
    }
    return false;
}

std::optional<std::string> CSceneDocument::AskForFile(bool save)
{
    if (beforeDialog_) {
        beforeDialog_();
    }
    platform::FileDialogRequest request;
    request.title = save ? kSaveTitle : kOpenTitle;
    request.filters = {{kFilterLabel, kFilterPattern}};
    request.folder = platform::WorkingDirectory() + "/" + kScenesFolder + "/";
    request.presetName = kFilterPattern;
    request.defaultExtension = kExtension;
    // Declared after the request is built, so it restores the directory right after the dialog
    // returns.
    WorkingDirectoryKeeper keeper;
    return save ? platform::SaveFileDialog(request) : platform::OpenFileDialog(request);
}

void CSceneDocument::ForgetFile()
{
    path_.clear();
    scene_.sceneFolder.clear();
    scene_.sceneFileName.clear();
}

void CSceneDocument::Tell(const std::string& text) const
{
    g_Log.Write("%s", text.c_str());
    platform::UiServices().MessageBox(text, kTitle, platform::MessageBoxIcon::Error);
}

// ---- recovery -------------------------------------------------------------------------------------

std::string CSceneDocument::RecoveryPath() const
{
    if (path_.empty()) {
        // For a scene never saved, the file goes in the scenes folder of the working directory.
        return platform::WorkingDirectory() + "/" + kScenesFolder + "/" + kUntitled + kRecoverySuffix;
    }
    const fs::path file(path_);
    // "/x/Data/Scenes/city.xml" gives "/x/Data/Scenes/city.recovery.xml".
    return (file.parent_path() / (file.stem().string() + kRecoverySuffix)).string();
}

std::optional<std::string> CSceneDocument::WriteRecovery()
{
    if (!edited_) {
        return std::nullopt;
    }
    const std::string path = RecoveryPath();
    std::error_code ignored;
    fs::create_directories(fs::path(path).parent_path(), ignored);
    if (!platform::WriteFileAtomically(path, TSceneFile::Write(scene_), platform::TargetLookup::Exact)) {
        g_Log.Write("Unsaved changes of the scene could not be written to %s", path.c_str());
        std::fprintf(stderr, "Unsaved changes of the scene could not be written to %s\n", path.c_str());
        return std::nullopt;
    }
    g_Log.Write("Unsaved changes of the scene were written to %s", path.c_str());
    std::fprintf(stderr, "Unsaved changes of the scene were written to %s\n", path.c_str());
    // kRecoveryNotes is relative, so the note lands in whatever the current directory is; each
    // write appends one line.
    std::ofstream notes(kRecoveryNotes, std::ios::app);
    notes << path << '\n';
    return path;
}

int CSceneDocument::TellAboutRecoveries()
{
    int told = 0;
    for (const std::string& path : ReadLines(kRecoveryNotes)) {
        // Notes whose file has since been removed are skipped without a message.
        if (!fs::is_regular_file(path)) {
            continue;
        }
        const std::string text = "Unsaved changes from the last session were kept in " + path + ".";
        g_Log.Write("%s", text.c_str());
        platform::UiServices().MessageBox(text, kTitle, platform::MessageBoxIcon::Warning);
        ++told;
    }
    std::error_code ignored;
    // The notes are removed even when none were told about.
    fs::remove(kRecoveryNotes, ignored);
    return told;
}
