/*
 * Runs FLTK's native file chooser and a three-button question box, each under a LocaleKeeper that
 * restores the process locale when the call returns. RunFileChooser turns a request into the
 * chooser's filter, start folder and preset name, then checks the answer. An open must name an
 * existing regular file. A save gets the default extension, and when that lands the name on an
 * existing file, the user is asked to confirm replacing it.
 */
#include "platform/dialogs/FltkFileChooser.h"

#include <FL/Fl.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/fl_ask.H>

#include <clocale>
#include <filesystem>

namespace platform::dialogs {
namespace {

// The native chooser may bring up GTK, which sets the process locale from the environment; the
// engine reads and writes numbers with "%f" and needs the C locale back afterwards.
class LocaleKeeper {
public:
    LocaleKeeper()
    {
        // Passing null only queries the locale, and the returned string is copied before any later
        // setlocale can change it.
        if (const char* now = std::setlocale(LC_ALL, nullptr)) {
            saved_ = now;
        }
    }
    // When nothing could be saved, the C locale is set.
    ~LocaleKeeper() { std::setlocale(LC_ALL, saved_.empty() ? "C" : saved_.c_str()); }
    LocaleKeeper(const LocaleKeeper&) = delete;
    LocaleKeeper& operator=(const LocaleKeeper&) = delete;

private:
    std::string saved_;
};

// FLTK's filter text: "label\tpattern" entries, one per line.
std::string FilterText(const FileDialogRequest& request)
{
    std::string text;
    // For example, two filters give "Label1\tPattern1\nLabel2\tPattern2", with no trailing
    // newline.
    for (const FileFilter& filter : request.filters) {
        if (!text.empty()) {
            text += '\n';
        }
        text += filter.label + '\t' + filter.pattern;
    }
    return text;
}

std::string WithDefaultExtension(const std::string& path, const std::string& extension)
{
    // "song" with "ogg" or with ".ogg" gives "song.ogg", while "song.mp3" and any ".*" default are
    // left unchanged.
    if (extension.empty() || extension == ".*" || std::filesystem::path(path).has_extension()) {
        return path;
    }
    return extension.front() == '.' ? path + extension : path + '.' + extension;
}

}  // namespace

std::optional<std::string> RunFileChooser(const FileDialogRequest& request, bool save)
{
    LocaleKeeper locale;
    Fl_Native_File_Chooser chooser(save ? Fl_Native_File_Chooser::BROWSE_SAVE_FILE
                                        : Fl_Native_File_Chooser::BROWSE_FILE);
    chooser.title(request.title.c_str());
    const std::string filters = FilterText(request);
    if (!filters.empty()) {
        chooser.filter(filters.c_str());
    }
    if (!request.folder.empty()) {
        chooser.directory(request.folder.c_str());
    }
    // A wildcard is a filter, not a name to fill in.
    if (!request.presetName.empty() && request.presetName.find('*') == std::string::npos) {
        chooser.preset_file(request.presetName.c_str());
    }
    chooser.options(save ? Fl_Native_File_Chooser::SAVEAS_CONFIRM | Fl_Native_File_Chooser::NEW_FOLDER
                         : Fl_Native_File_Chooser::NO_OPTIONS);
    if (chooser.show() != 0 || !chooser.filename() || !*chooser.filename()) {
        return std::nullopt;  // cancelled or failed
    }
    std::string path = chooser.filename();
    if (!save) {
        return std::filesystem::is_regular_file(path) ? std::optional<std::string>(path) : std::nullopt;
    }
    const std::string extended = WithDefaultExtension(path, request.defaultExtension);
    // The chooser's own confirmation covered the name as typed, not the extended one, so an
    // existing extended file is asked about again. fl_choice returns 1 for the second button,
    // "Replace".
    if (extended != path && std::filesystem::exists(extended) &&
        fl_choice("%s already exists.\nDo you want to replace it?", "Cancel", "Replace", nullptr, extended.c_str()) !=
            1) {
        return std::nullopt;
    }
    return extended;
}

Answer RunQuestion(const std::string& text, const std::string& title)
{
    LocaleKeeper locale;
    fl_message_title(title.c_str());
    // fl_choice returns the index of the button pressed: 0 for Cancel, 1 for Yes, 2 for No.
    // Anything else is treated as Cancel.
    switch (fl_choice("%s", "Cancel", "Yes", "No", text.c_str())) {
    case 1: return Answer::Yes;
    case 2: return Answer::No;
    default: return Answer::Cancel;
    }
}

}  // namespace platform::dialogs
