/*
 * Turns the editor's command-line words into a batch export request, in one of two forms. A first
 * word of "--export" takes the next two words as paths, each kept as it is when it starts with "/"
 * and otherwise put under the working directory; any other count of words, or an empty word, gives
 * a request that carries a refusal. Otherwise the words are joined with blanks and the first two
 * names that follow a "-" or "/" become a scene under "Data/Scenes" and a settings file under
 * "SaverData". Without both names the result is left unrequested.
 */
#include "editor/BatchExport.h"

namespace {

constexpr const char* kSeparators = "/-";
constexpr const char* kBlanks = " \t";

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        return "";
    }
    // The search for the last non-blank always succeeds here, since at least one was found at
    // `first`.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The name after the separator at `separator`, up to the next separator or the end; `next` is
// where that next separator is (npos at the end).
std::string NameAfter(const std::string& text, size_t separator, size_t& next)
{
    // For "-Demo.xml -demo.ini" with the separator at 0, next is 10 and the name is "Demo.xml "
    // trimmed to "Demo.xml".
    next = text.find_first_of(kSeparators, separator + 1);
    const size_t end = next == std::string::npos ? text.size() : next;
    return Trimmed(text.substr(separator + 1, end - separator - 1));
}

}  // namespace

TBatchExport ParseBatchExport(const std::vector<std::string>& arguments, const std::string& workingDirectory)
{
    if (!arguments.empty() && arguments.front() == TBatchExport::kExportOption) {
        TBatchExport batch;
        batch.requested = true;
        if (arguments.size() != 3 || arguments[1].empty() || arguments[2].empty()) {
            batch.refusal = std::string(TBatchExport::kExportOption) + " needs a SCENE and a SETTINGS file";
            return batch;
        }
        const auto fromWorkingDirectory = [&](const std::string& path) {
            return path.front() == '/' ? path : workingDirectory + "/" + path;
        };
        batch.scenePath = fromWorkingDirectory(arguments[1]);
        batch.iniPath = fromWorkingDirectory(arguments[2]);
        return batch;
    }
    std::string text;
    for (const std::string& argument : arguments) {
        // Joining with blanks lets names split over several words, or several names in one word,
        // be read the same way; a "-" or "/" inside a path also counts as a separator.
        text += (text.empty() ? "" : " ") + argument;
    }
    TBatchExport batch;
    const size_t first = text.find_first_of(kSeparators);
    if (first == std::string::npos) {
        return batch;
    }
    size_t second = std::string::npos;
    const std::string scene = NameAfter(text, first, second);
    // A single separator names only the scene, and then the editor starts as usual.
    if (second == std::string::npos) {
        return batch;
    }
    size_t unused = std::string::npos;
    const std::string ini = NameAfter(text, second, unused);
    // Two separators with only blanks between them, such as "- -demo.ini", leave the scene's name
    // empty.
    if (scene.empty() || ini.empty()) {
        return batch;
    }
    batch.requested = true;
    batch.scenePath = workingDirectory + "/Data/Scenes/" + scene;
    batch.iniPath = workingDirectory + "/SaverData/" + ini;
    return batch;
}
