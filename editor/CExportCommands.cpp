/*
 * Carries out the editor's two export commands against the open scene document. ExportChosen asks
 * for a settings file and hands it to ExportSaver; ExportSaver and ExportData first pass through
 * SceneReady, then run a CSaverExport on the document's file and the loaded media. Every result
 * goes through Say, which logs it and then writes it to standard error in batch mode or shows a
 * message box otherwise.
 */
#include "editor/CExportCommands.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/CLog.h"
#include "editor/CSaverExport.h"
#include "editor/CSceneDocument.h"
#include "platform/UiServices.h"

namespace {

constexpr const char* kTitle = "Export";

// Heading "H" with names a and b gives "H\n  a\n  b".
std::string Listed(const char* heading, const std::vector<std::string>& names)
{
    std::string text = heading;
    for (const std::string& name : names) {
        text += "\n  " + name;
    }
    return text;
}

}  // namespace

CExportCommands::CExportCommands(CSceneDocument& document, std::string workingDirectory)
    : document_(document), workingDirectory_(std::move(workingDirectory))
{
}

void CExportCommands::Say(const std::string& text, bool problem) const
{
    g_Log.Write("%s", text.c_str());
    // Batch mode writes to standard error, so a batch run never waits on a dialog.
    if (batch_) {
        std::fprintf(stderr, "%s\n", text.c_str());
    } else {
        platform::UiServices().MessageBox(
            text, kTitle, problem ? platform::MessageBoxIcon::Warning : platform::MessageBoxIcon::Information);
    }
}

bool CExportCommands::SceneReady()
{
    // Batch mode skips the discard prompt and only checks that the document has a file.
    if (!batch_ && !document_.ConfirmDiscard()) {
        return false;  // the user cancelled, or the save they asked for failed
    }
    if (document_.Path().empty()) {
        Say("The scene has no file yet: save it before exporting.", true);
        return false;
    }
    return true;
}

bool CExportCommands::ExportChosen()
{
    platform::FileDialogRequest request;
    request.title = kDialogTitle;
    request.filters = {{"Scene file (*.ini)", "*.*"}};
    // The dialog opens in the settings folder under the working directory.
    request.folder = workingDirectory_ + "/" + kSettingsFolder + "/";
    request.presetName = "*.ini";
    request.defaultExtension = ".ini";
    const std::optional<std::string> chosen = platform::OpenFileDialog(request);
    // A cancelled dialog gives no path and returns false without exporting.
    return chosen && ExportSaver(*chosen);
}

bool CExportCommands::ExportSaver(const std::string& settingsPath)
{
    if (!SceneReady()) {
        return false;
    }
    CSaverExport exporter(workingDirectory_);
    // Only the saver export takes the template; ExportData builds its exporter without one.
    exporter.SetSaverTemplate(saverTemplate_);
    const std::vector<TMediaFileName> media = LoadedMedia();
    // Said before the export goes on without them.
    const TExportReport check = exporter.CheckMedia(media);
    if (!check.skipped.empty()) {
        Say(Listed("These media files lie outside the data tree and are left out:", check.skipped), true);
    }
    if (!check.missing.empty()) {
        Say(Listed("These media files are missing and are left out:", check.missing), true);
    }
    const TExportReport report = exporter.ExportSaver(settingsPath, document_.Path(), media);
    if (!report.ok) {
        Say("The saver was not exported: " + report.error, true);
        return false;
    }
    // The media were named above; what else is missing are files the settings name.
    std::vector<std::string> otherMissing;
    // A name of the export's report already listed by the media check is dropped, so no file is
    // named twice.
    for (const std::string& name : report.missing) {
        if (std::find(check.missing.begin(), check.missing.end(), name) == check.missing.end()) {
            otherMissing.push_back(name);
        }
    }
    if (!otherMissing.empty()) {
        Say(Listed("These files of the export settings could not be read and are left out:", otherMissing), true);
    }
    // Said even when files were left out, since those were reported above.
    Say("The saver was exported to " + report.program, false);
    return true;
}

bool CExportCommands::ExportData()
{
    if (!SceneReady()) {
        return false;
    }
    CSaverExport exporter(workingDirectory_);
    const std::vector<TMediaFileName> media = LoadedMedia();
    // Unlike ExportSaver, skipped and missing media are read from the export's own report
    // afterwards.
    const TExportReport report = exporter.ExportData(document_.Path(), media);
    if (!report.ok) {
        Say("The data was not exported: " + report.error, true);
        return false;
    }
    if (!report.skipped.empty()) {
        Say(Listed("These media files lie outside the data tree and were left out:", report.skipped), true);
    }
    if (!report.missing.empty()) {
        Say(Listed("These media files are missing and were left out:", report.missing), true);
    }
    Say("The scene and its media were copied to " + report.output, false);
    return true;
}
