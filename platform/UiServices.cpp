/*
 * Picks the user-facing dialog implementation and routes questions to it. UiServices returns the
 * override set by SetUiServices, or else a headless or desktop instance chosen once per process.
 * OpenFileDialog, SaveFileDialog and AskQuestion first take a matching answer from a process-wide
 * queue filled by QueueDialogAnswer, and ask the services only when none matches. The headless
 * services print each request to standard error and record it for tests to inspect.
 */
#include "platform/UiServices.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Window.h"
#include "platform/dialogs/FltkFileChooser.h"

namespace platform {

namespace {
// Not owned; null means the automatic choice.
IUiServices* g_servicesOverride = nullptr;

const char* IconName(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::Information: return "information";
    case MessageBoxIcon::Warning: return "warning";
    case MessageBoxIcon::Error: return "error";
    case MessageBoxIcon::None: break;
    }
    // None, and any value not listed, prints as "message".
    return "message";
}
}  // namespace

void HeadlessUiServices::MessageBox(const std::string& text, const std::string& title, MessageBoxIcon icon)
{
    std::fprintf(stderr, "[%s box] %s: %s\n", IconName(icon), title.c_str(), text.c_str());
    messages_.push_back({text, title, icon});
}

std::optional<std::string> HeadlessUiServices::ChooseFileToOpen(const FileDialogRequest& request)
{
    std::fprintf(stderr, "[open dialog] %s (in %s): cancelled, nobody to ask\n", request.title.c_str(),
                 request.folder.c_str());
    questions_.push_back("open: " + request.title);
    // The headless services give no path, the same result as a cancelled dialog.
    return std::nullopt;
}

std::optional<std::string> HeadlessUiServices::ChooseFileToSave(const FileDialogRequest& request)
{
    std::fprintf(stderr, "[save dialog] %s (in %s): cancelled, nobody to ask\n", request.title.c_str(),
                 request.folder.c_str());
    questions_.push_back("save: " + request.title);
    return std::nullopt;
}

Answer HeadlessUiServices::AskYesNoCancel(const std::string& text, const std::string& title)
{
    // Cancel is the answer that changes nothing.
    std::fprintf(stderr, "[question] %s: %s: cancelled, nobody to ask\n", title.c_str(), text.c_str());
    // Questions are recorded by their text, while file dialogs are recorded by their title.
    questions_.push_back("confirm: " + text);
    return Answer::Cancel;
}

std::optional<std::string> DesktopUiServices::ChooseFileToOpen(const FileDialogRequest& request)
{
    // The second argument selects a save dialog: false here, true in ChooseFileToSave.
    return dialogs::RunFileChooser(request, false);
}

std::optional<std::string> DesktopUiServices::ChooseFileToSave(const FileDialogRequest& request)
{
    return dialogs::RunFileChooser(request, true);
}

Answer DesktopUiServices::AskYesNoCancel(const std::string& text, const std::string& title)
{
    return dialogs::RunQuestion(text, title);
}

void DesktopUiServices::MessageBox(const std::string& text, const std::string& title, MessageBoxIcon icon)
{
    // Both None and Information show the information box.
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if (icon == MessageBoxIcon::Warning) {
        flags = SDL_MESSAGEBOX_WARNING;
    } else if (icon == MessageBoxIcon::Error) {
        flags = SDL_MESSAGEBOX_ERROR;
    }
    // No parent window is given, so the box is not tied to the engine's window.
    if (SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), nullptr) != 0) {
        // No way to show it: keep the message visible somewhere.
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
}

bool UiServicesAreHeadless()
{
    const char* ci = std::getenv("CI");
    // Any non-empty CI value other than "0" or "false" counts, for example "true" or "1";
    // otherwise the video state decides.
    if (ci && *ci && std::strcmp(ci, "0") != 0 && std::strcmp(ci, "false") != 0) {
        return true;
    }
    return IsHeadlessVideo();
}

IUiServices& UiServices()
{
    if (g_servicesOverride) {
        return *g_servicesOverride;
    }
    // Both instances are made on the first call even though only one is used.
    static HeadlessUiServices headless;
    static DesktopUiServices desktop;
    // Evaluated once per process, so later changes to CI or the video driver do not switch the
    // implementation; SetUiServices is the only way to change it.
    static const bool useHeadless = UiServicesAreHeadless();
    return useHeadless ? static_cast<IUiServices&>(headless) : static_cast<IUiServices&>(desktop);
}

// The caller keeps ownership and must keep the object alive until it resets the override to null.
void SetUiServices(IUiServices* services) { g_servicesOverride = services; }

// ---- scripted answers ---------------------------------------------------------------------------

namespace {

std::deque<DialogAnswer>& Answers()
{
    static std::deque<DialogAnswer> answers;
    return answers;
}

std::optional<DialogAnswer> TakeAnswer(DialogAnswer::Kind kind)
{
    std::deque<DialogAnswer>& answers = Answers();
    // Only the front answer is considered. Example: with [Confirm Yes, Open "a.xml"] queued,
    // OpenFileDialog asks for real and both answers stay queued.
    if (answers.empty() || answers.front().kind != kind) {
        return std::nullopt;
    }
    DialogAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

const char* AnswerName(Answer answer)
{
    switch (answer) {
    case Answer::Yes: return "yes";
    case Answer::No: return "no";
    case Answer::Cancel: break;
    }
    // Cancel, and any value not listed, prints as "cancel".
    return "cancel";
}

}  // namespace

void QueueDialogAnswer(const DialogAnswer& answer) { Answers().push_back(answer); }
void ClearDialogAnswers() { Answers().clear(); }
size_t QueuedDialogAnswerCount() { return Answers().size(); }

std::optional<std::string> OpenFileDialog(const FileDialogRequest& request)
{
    if (std::optional<DialogAnswer> answer = TakeAnswer(DialogAnswer::Kind::Open)) {
        std::fprintf(stderr, "[open dialog] %s: %s, as the script answers\n", request.title.c_str(),
                     answer->path.c_str());
        // The scripted path is returned as queued, without checking that the file exists.
        return answer->path;
    }
    // Without a scripted answer the headless services return nothing, just as a cancel would.
    return UiServices().ChooseFileToOpen(request);
}

std::optional<std::string> SaveFileDialog(const FileDialogRequest& request)
{
    if (std::optional<DialogAnswer> answer = TakeAnswer(DialogAnswer::Kind::Save)) {
        std::fprintf(stderr, "[save dialog] %s: %s, as the script answers\n", request.title.c_str(),
                     answer->path.c_str());
        return answer->path;
    }
    return UiServices().ChooseFileToSave(request);
}

Answer AskQuestion(const std::string& text, const std::string& title)
{
    if (std::optional<DialogAnswer> answer = TakeAnswer(DialogAnswer::Kind::Confirm)) {
        std::fprintf(stderr, "[question] %s: %s, as the script answers\n", text.c_str(), AnswerName(answer->answer));
        return answer->answer;
    }
    // With no scripted answer the headless services answer Cancel.
    return UiServices().AskYesNoCancel(text, title);
}

}  // namespace platform
