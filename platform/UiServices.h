#pragma once
// Everything that asks the user something outside the engine's own drawing: message boxes, file
// dialogs and yes / no / cancel questions. The desktop implementation shows real dialogs; the
// headless one (used when CI is set or no display exists) never blocks: it prints what would have
// been shown on standard error, records it, and gives the answers queued for it (cancel when none
// is). Callers ask through OpenFileDialog, SaveFileDialog and AskQuestion, which first take an
// answer queued by an input script, whichever implementation is in use.

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class MessageBoxIcon { None, Information, Warning, Error };

struct ShownMessage {
    std::string text;
    std::string title;
    MessageBoxIcon icon = MessageBoxIcon::None;
};

// One entry of a file dialog's type list, e.g. {"Scene file (*.xml)", "*.xml"}.
struct FileFilter {
    std::string label;
    std::string pattern;
};

struct FileDialogRequest {
    std::string title;
    std::vector<FileFilter> filters;
    std::string folder;            // where the dialog starts
    std::string presetName;        // the name filled in at the start ("*.xml", "scene.xml" or empty)
    std::string defaultExtension;  // ".xml": added to a saved name typed without an extension
};

enum class Answer { Yes, No, Cancel };

// What an input script says the next dialog of a kind answers.
struct DialogAnswer {
    enum class Kind { Open, Save, Confirm };
    Kind kind = Kind::Open;
    std::string path;                // Open and Save
    Answer answer = Answer::Cancel;  // Confirm
};

class IUiServices {
public:
    virtual ~IUiServices() = default;
    // A modal box with an OK button.
    virtual void MessageBox(const std::string& text, const std::string& title, MessageBoxIcon icon) = 0;
    // The path of an existing file the user chose, or nothing when the dialog was cancelled.
    virtual std::optional<std::string> ChooseFileToOpen(const FileDialogRequest& request) = 0;
    // The path to save to, the user having agreed to replace it if it exists; nothing when cancelled.
    virtual std::optional<std::string> ChooseFileToSave(const FileDialogRequest& request) = 0;
    virtual Answer AskYesNoCancel(const std::string& text, const std::string& title) = 0;
};

// What a headless run was asked, in order: "open: TITLE", "save: TITLE", "confirm: TEXT".
class HeadlessUiServices : public IUiServices {
public:
    void MessageBox(const std::string& text, const std::string& title, MessageBoxIcon icon) override;
    std::optional<std::string> ChooseFileToOpen(const FileDialogRequest& request) override;
    std::optional<std::string> ChooseFileToSave(const FileDialogRequest& request) override;
    Answer AskYesNoCancel(const std::string& text, const std::string& title) override;

    const std::vector<ShownMessage>& Messages() const { return messages_; }
    void ClearMessages() { messages_.clear(); }
    const std::vector<std::string>& Questions() const { return questions_; }

private:
    std::vector<ShownMessage> messages_;
    std::vector<std::string> questions_;
};

class DesktopUiServices : public IUiServices {
public:
    void MessageBox(const std::string& text, const std::string& title, MessageBoxIcon icon) override;
    std::optional<std::string> ChooseFileToOpen(const FileDialogRequest& request) override;
    std::optional<std::string> ChooseFileToSave(const FileDialogRequest& request) override;
    Answer AskYesNoCancel(const std::string& text, const std::string& title) override;
};

// The services in use: headless when CI is set or no display is reachable, else the desktop's.
IUiServices& UiServices();
// Replaces the services in use (tests); null returns to the automatic choice.
void SetUiServices(IUiServices* services);
// True when the automatic choice is the headless implementation.
bool UiServicesAreHeadless();

// ---- asking, answered by a script when it queued an answer -------------------------------------
// A queued answer is taken by the next dialog of its kind; the queue is first in, first out over
// all kinds, so a dialog of another kind than the front answer is asked for real.
void QueueDialogAnswer(const DialogAnswer& answer);
void ClearDialogAnswers();
size_t QueuedDialogAnswerCount();

std::optional<std::string> OpenFileDialog(const FileDialogRequest& request);
std::optional<std::string> SaveFileDialog(const FileDialogRequest& request);
Answer AskQuestion(const std::string& text, const std::string& title);

}  // namespace platform
