#pragma once
// The scene the editor has open as a file: where it lives, whether it has changes the file does
// not, and the commands that make, read and write it. Nothing is lost on the way: a command
// that would drop unsaved changes asks first whether to save them ("Save changes to NAME?"),
// and cancelling that question cancels the command; a file that cannot be read leaves the open
// scene as it was; a save that fails says so and leaves the changes unsaved; the file chosen in
// a dialog is the file read or written, wherever it is. When the editor is stopped by a signal
// with nobody to ask, the changes go to a recovery file beside the scene, and the next start
// says where it is.

#include <functional>
#include <optional>
#include <string>

class TScene;

class CSceneDocument {
public:
    // Title of the editor's questions and message boxes.
    static constexpr const char* kTitle = "Morvel";
    static constexpr const char* kFilterLabel = "Scene file (*.xml)";
    static constexpr const char* kFilterPattern = "*.xml";
    static constexpr const char* kExtension = ".xml";
    static constexpr const char* kScenesFolder = "Data/Scenes";
    static constexpr const char* kOpenTitle = "Select Scene to Load";
    static constexpr const char* kSaveTitle = "Select Scene to save";
    static constexpr const char* kUntitled = "untitled";
    static constexpr const char* kRecoverySuffix = ".recovery.xml";
    // In the working directory: the recovery files written and not yet told about.
    static constexpr const char* kRecoveryNotes = "recovery.txt";

    explicit CSceneDocument(TScene& scene) : scene_(scene) {}

    // Called before a file dialog is shown (the editor shows its current picture under it).
    void SetBeforeDialog(std::function<void()> call) { beforeDialog_ = std::move(call); }

    // The file's absolute path, empty for a scene never saved or loaded.
    const std::string& Path() const { return path_; }
    // The file's bare name, or "untitled".
    std::string DisplayName() const;
    // "Morvel", with " - NAME" once the scene has a file and " *" while it has unsaved changes.
    std::string WindowTitle() const;
    bool Edited() const { return edited_; }
    // Something changed the scene since it was last saved or loaded.
    void MarkEdited() { edited_ = true; }

    // ---- commands; each returns whether it was carried out -----------------------------------
    // An empty scene without a file name, folders or selection.
    bool New();
    // The open dialog; the file chosen is loaded.
    bool Open();
    // Loads `path` in place of the open scene, which stays when the file cannot be read or is no
    // scene (a message box says why). Asks nothing.
    bool LoadFile(const std::string& path);
    // Writes to the scene's file, or asks for one as SaveAs when it has none.
    bool Save();
    // The save dialog; the scene is written to the file chosen and takes its name.
    bool SaveAs();
    // Writes the scene to `path` and takes its name; on failure a message box says so, and the
    // scene keeps its name and its unsaved changes.
    bool SaveTo(const std::string& path);
    // Before the open scene is let go: with unsaved changes, asks whether to save them. True
    // when the editor may go on (saved, or the changes are not wanted), false when the answer
    // was cancel or the save failed.
    bool ConfirmDiscard();

    // ---- recovery --------------------------------------------------------------------------------
    // Where unsaved changes go when nobody can be asked: "NAME.recovery.xml" beside the scene's
    // file, or "untitled.recovery.xml" in Data/Scenes of the working directory.
    std::string RecoveryPath() const;
    // With unsaved changes: writes them to RecoveryPath(), logs where and notes it for the next
    // start. The path written, or nothing (no changes, or the file could not be written).
    std::optional<std::string> WriteRecovery();
    // At start: tells (message box and log) about every recovery file an earlier run wrote that
    // is still there, then forgets the notes. The number told about.
    static int TellAboutRecoveries();

private:
    std::optional<std::string> AskForFile(bool save);
    void ForgetFile();
    void Tell(const std::string& text) const;

    TScene& scene_;
    std::string path_;
    bool edited_ = false;
    std::function<void()> beforeDialog_;
};
