/*
 * Builds a saver export in a staging folder beside the output, packs its Data folder into an
 * archive, checks that the archive reads back, and appends it to a copy of the saver program. The
 * old output is swapped out only at the end, so the Staging destructor removes every half-made
 * export that returns early. Media go through DataTreePath, and any refused or unreadable file is
 * listed in the report while the export goes on. ExportData skips staging and writes straight into
 * "Out". LoadedMedia gathers the media lists from the global managers.
 */
#include "editor/CSaverExport.h"

#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "anim/CAnimGraphCache.h"
#include "editor/ExportSettings.h"
#include "editor/SaverIcon.h"
#include "media/archive/EmbeddedArchive.h"
#include "media/archive/RarArchive.h"
#include "media/archive/RarWriter.h"
#include "media/effect/CEffectManager.h"
#include "media/image/CTextureManager.h"
#include "media/mesh/CMeshCache.h"
#include "media/sound/SoundManager.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace {

// Every entry of an export is stored with this time (1980-01-01 00:00, the first DOS date), so
// that the same input gives the same archive bytes.
constexpr uint32_t kStoredDosTime = (1u << 5 | 1u) << 16;

bool ContainsIgnoringCase(const std::string& text, const std::string& part)
{
    // Bytes go through uint8_t before tolower, so characters above 127 never reach it as negative
    // values.
    const auto same = [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); };
    return std::search(text.begin(), text.end(), part.begin(), part.end(), same) != text.end();
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

bool ReadFile(const fs::path& path, std::string& bytes)
{
    // Only ReadResult::Ok counts as success; every other result is treated as unreadable.
    return platform::ReadWholeFile(path.string(), bytes) == platform::ReadResult::Ok;
}

bool WriteFile(const fs::path& path, const std::string& bytes)
{
    std::error_code ignored;
    // A folder that cannot be made is not reported here; the write that follows fails instead and
    // reports it.
    fs::create_directories(path.parent_path(), ignored);
    return platform::WriteFileAtomically(path.string(), bytes, platform::TargetLookup::Exact);
}

// Copies `source` to `target`, creating the target's folders; a source that cannot be read is
// listed in `missing` under `shownName`.
void CopyListed(const fs::path& source, const fs::path& target, const std::string& shownName,
                std::vector<std::string>& missing)
{
    std::string bytes;
    // A read failure and a write failure are both listed as missing under the same name.
    if (!ReadFile(source, bytes) || !WriteFile(target, bytes)) {
        missing.push_back(shownName);
    }
}

// The archive as written, read back and every entry unpacked against its CRC before the
// program carries it.
bool VerifyArchive(const std::string& bytes, std::string& error)
{
    CRarArchive archive(BytesOf(bytes));
    // An archive that opens but reports a problem while walking its entries also fails. The reason
    // given is the walk's problem when opening succeeded, else the reason opening failed.
    if (Parsed<> opened = archive.Open(); !opened || !archive.WalkProblem().empty()) {
        error = "the archive written does not read back: " + (opened ? archive.WalkProblem() : opened.Reason());
        return false;
    }
    for (size_t i = 0; i < archive.Entries().size(); ++i) {
        if (Parsed<TMemoryBlock> entry = archive.Extract(i); !entry) {
            error = "the archive written does not read back: " + entry.Reason();
            return false;
        }
    }
    return true;
}

std::string ScreensaverDescription(const std::string& name)
{
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n\n"
           "<screensaver name=\"" +
           name + "\" _label=\"" + name +
           "\" gl=\"yes\">\n\n"
           "  <command arg=\"--root\"/>\n\n"
           "  <_description>\n"
           "A real-time 3D scene exported from the Morvel Scenic editor, played from the data\n"
           "packed inside the program. Its settings dialog opens with \"" +
           name +
           " /c\".\n"
           "  </_description>\n"
           "</screensaver>\n";
}

// Replaces `output` by `staged` in two renames, so that only a complete export takes the place
// of the previous one; the previous one is deleted once the new one is in place.
bool MoveIntoPlace(const fs::path& staged, const fs::path& output, std::string& error)
{
    std::error_code ec;
    fs::path previous;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as an
    // existing output.
    if (fs::exists(fs::symlink_status(output, ec))) {
        // For an output "/p/Saver" this gives "/p/.Saver.previous"; a leftover from an earlier run
        // is deleted first so that the rename can take its place.
        previous = output.parent_path() / ("." + output.filename().string() + ".previous");
        DeleteTree(previous.string());
        fs::rename(output, previous, ec);
        if (ec) {
            error = "the previous output " + Quoted(output.string()) + " cannot be moved aside: " + ec.message();
            return false;
        }
    }
    fs::rename(staged, output, ec);
    if (ec) {
        error = "the export cannot be moved to " + Quoted(output.string()) + ": " + ec.message();
        if (!previous.empty()) {
            // Puts the previous output back; the error message was already built from the failed
            // rename.
            fs::rename(previous, output, ec);
        }
        return false;
    }
    if (!previous.empty()) {
        DeleteTree(previous.string());
    }
    return true;
}

}  // namespace

// A folder beside the output that collects the export; deleted unless it is moved into place.
struct CSaverExport::Staging {
    fs::path path;

    explicit Staging(const fs::path& besides)
    {
        // For "/p/Saver" the pattern is "/p/.Saver.export-XXXXXX", which mkdtemp completes. It
        // sits in the same folder as the output, so the final rename stays within one file system.
        std::string pattern = (besides.parent_path() / ("." + besides.filename().string() + ".export-XXXXXX")).string();
        // If mkdtemp fails, path stays empty, and ExportSaver checks for that.
        if (mkdtemp(pattern.data())) {
            path = pattern;
            // A temporary folder is private; the output becomes an ordinary folder.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::chmod(pattern.c_str(), 0777 & ~mask);
        }
    }
    ~Staging()
    {
        std::error_code ec;
        // An empty path means either that no folder was made or that the export was moved into
        // place.
        if (!path.empty() && fs::exists(path, ec)) {
            DeleteTree(path.string());
        }
    }
};

CSaverExport::CSaverExport(std::string workingDirectory) : workingDirectory_(std::move(workingDirectory)) {}

std::string CSaverExport::SaverTemplate() const
{
    // A template under the working directory wins; otherwise the fallback is used, which is empty
    // until SetSaverTemplate is called.
    const fs::path own = fs::path(workingDirectory_) / "Data" / "Bin" / "scenic-saver";
    std::error_code ec;
    return fs::is_regular_file(own, ec) ? own.string() : saverFallback_;
}

void CSaverExport::CopyMedia(const std::vector<TMediaFileName>& media, const std::string& target,
                             TExportReport& report) const
{
    for (const TMediaFileName& file : media) {
        const std::string path = DataTreePath(file.folder, file.name);
        // An empty path means the file was refused; it is recorded as the raw folder plus name.
        if (path.empty()) {
            report.skipped.push_back(file.folder + file.name);
            continue;
        }
        // Source and target use the same data-tree path, so the "Data/..." layout is kept below
        // the target.
        CopyListed(fs::path(workingDirectory_) / path, fs::path(target) / path, path, report.missing);
    }
}

TExportReport CSaverExport::CheckMedia(const std::vector<TMediaFileName>& media) const
{
    TExportReport report;
    for (const TMediaFileName& file : media) {
        const std::string path = DataTreePath(file.folder, file.name);
        if (path.empty()) {
            report.skipped.push_back(file.folder + file.name);
        } else if (!platform::FileExists(platform::ResolvePath((fs::path(workingDirectory_) / path).string()))) {
            report.missing.push_back(path);
        }
    }
    // ok only when nothing was refused and nothing is missing.
    report.ok = report.skipped.empty() && report.missing.empty();
    return report;
}

TExportReport CSaverExport::ExportSaver(const std::string& settingsPath, const std::string& scenePath,
                                        const std::vector<TMediaFileName>& media) const
{
    TExportReport report;
    std::error_code ec;
    const fs::path settingsFile = fs::absolute(settingsPath, ec).lexically_normal();
    std::string text;
    // An empty settings path is refused outright.
    if (settingsPath.empty() || !ReadFile(settingsFile, text)) {
        report.error = "the export settings file " + Quoted(settingsPath) + " cannot be read";
        return report;
    }
    const Parsed<TExportSettings> settings = ReadExportSettings(text);
    if (!settings) {
        report.error = settingsFile.string() + ": " + settings.Reason();
        return report;
    }
    std::string scene;
    if (!ReadFile(scenePath, scene)) {
        report.error = "the scene file " + Quoted(scenePath) + " cannot be read";
        return report;
    }
    std::string program;
    const std::string saverTemplate = SaverTemplate();
    if (saverTemplate.empty() || !ReadFile(saverTemplate, program)) {
        report.error = "the saver program " + Quoted(saverTemplate) + " cannot be read";
        return report;
    }
    const fs::path folder = settingsFile.parent_path();
    // outDirectory is relative to the settings file's folder; an absolute one replaces it, as
    // std::filesystem's "/" does.
    const fs::path output = folder / settings->outDirectory;
    // A symlinked output, or one that is a file, is refused before any staging folder exists.
    if (fs::is_symlink(output, ec) || (fs::exists(output, ec) && !fs::is_directory(output, ec))) {
        report.error = "the output " + Quoted(output.string()) + " is not a folder";
        return report;
    }

    // From here on, every early return leaves the destructor to delete the staging folder.
    Staging staging(output);
    if (staging.path.empty()) {
        report.error = "no folder can be made beside " + Quoted(output.string());
        return report;
    }
    const fs::path data = staging.path / "Data";
    // WriteFile also creates the "Data" folder that the later copies fill.
    if (!WriteFile(data / "scene.xml", scene)) {
        report.error = "the export cannot be written in " + Quoted(folder.string());
        return report;
    }
    CopyMedia(media, staging.path.string(), report);
    // Names from the settings file are read relative to its folder and are listed as written when
    // they cannot be copied.
    const auto settingsCopy = [&](const std::string& from, const fs::path& to) {
        CopyListed(folder / from, to, from, report.missing);
    };
    for (size_t i = 0; i < TExportSettings::kDigitCount; ++i) {
        settingsCopy(settings->digits[i], data / "Digits" / (std::string(TExportSettings::kDigitKeys[i]) + ".jpg"));
    }
    settingsCopy(settings->loader, data / "Notification" / "Loader.jpg");
    for (size_t i = 0; i < TExportSettings::kCornerCount; ++i) {
        settingsCopy(settings->corners[i], data / "Notification" / TExportSettings::kCornerNames[i]);
    }
    settingsCopy(settings->screenSettings, data / "Bitmap" / "screen_settings.bmp");
    settingsCopy(settings->logo, data / "Bitmap" / "Logo.bmp");
    settingsCopy(settings->preview, data / "Bitmap" / "Preview.bmp");
    settingsCopy(settings->dialogText, data / "cfg" / "Text.txt");
    settingsCopy(settings->settings, data / "cfg" / "settings.txt");
    // The settings file goes both into the archive's data and beside the program.
    settingsCopy(settings->settings, staging.path / "settings.txt");

    const fs::path archivePath = staging.path / "Data.rar";
    std::string archive;
    if (!WriteFolderArchive(data.string(), archivePath.string(), report.error, nullptr, kStoredDosTime) ||
        !ReadFile(archivePath, archive) || !VerifyArchive(archive, report.error)) {
        // The archive writer and VerifyArchive fill report.error themselves; only a failed
        // read-back leaves it empty, so this message covers that case.
        if (report.error.empty()) {
            report.error = "the archive " + Quoted(archivePath.string()) + " cannot be read back";
        }
        return report;
    }
    const fs::path saver = staging.path / settings->saverFileName;
    if (!EmbedArchive(saverTemplate, BytesOf(archive), saver.string(), report.error)) {
        return report;
    }
    // The unpacked Data folder now lives inside the program, so only the program and its side
    // files stay for the output. Data.rar itself stays in the staging folder.
    DeleteTree(data.string());

    std::string icon;
    // A missing or unconvertible icon is only listed; the export goes on without the PNG.
    if (!ReadFile(folder / settings->icon, icon)) {
        report.missing.push_back(settings->icon);
    } else if (Parsed<std::string> png = IconAsPng(BytesOf(icon)); !png || !WriteFile(saver.string() + ".png", *png)) {
        // The conversion's reason is appended only when IconAsPng failed, giving for example
        // "saver.ico (reason)".
        report.missing.push_back(settings->icon + (png ? "" : " (" + png.Reason() + ")"));
    }
    // The description's write result is not checked.
    WriteFile(saver.string() + ".xml", ScreensaverDescription(settings->saverFileName));

    // On failure the staging path is still set, so the destructor deletes the unfinished export.
    if (!MoveIntoPlace(staging.path, output, report.error)) {
        return report;
    }
    // After the rename nothing is left at the staging path; clearing it keeps the destructor away
    // from it.
    staging.path.clear();
    report.ok = true;
    report.output = output.string();
    report.program = (output / settings->saverFileName).string();
    return report;
}

TExportReport CSaverExport::ExportData(const std::string& scenePath, const std::vector<TMediaFileName>& media) const
{
    TExportReport report;
    std::string scene;
    if (!ReadFile(scenePath, scene)) {
        report.error = "the scene file " + Quoted(scenePath) + " cannot be read";
        return report;
    }
    // No staging here: existing files in "Out" that this export does not write stay as they are.
    const fs::path output = fs::path(workingDirectory_) / "Out";
    // Only what the export creates is replaced: the scene and the media, file by file.
    if (!WriteFile(output / "Data" / "Scenes" / fs::path(scenePath).filename(), scene)) {
        report.error = "the scene cannot be written to " + Quoted(output.string());
        return report;
    }
    CopyMedia(media, output.string(), report);
    report.ok = true;
    report.output = output.string();
    return report;
}

std::string DataTreePath(const std::string& folder, const std::string& name)
{
    const std::string whole = folder + name;
    // Leading separators are skipped, so "\Data\Meshes\" plus "a.x" is passed on from
    // "Data\Meshes\a.x". A name made only of separators gives an empty path.
    const size_t start = whole.find_first_not_of("\\/");
    const std::string path = start == std::string::npos ? std::string() : SafeRelativePath(whole.substr(start));
    // The result must start with "Data/" in any case and have something after it, so "Data/" alone
    // is refused.
    return path.size() > 5 && strncasecmp(path.c_str(), "Data/", 5) == 0 ? path : std::string();
}

bool IsEditorTexture(const std::string& folder, const std::string& name)
{
    // Both separators are checked because folder strings may use either one.
    for (const char* part : {"Data/GUI", "Data\\GUI", "Data/Editor", "Data\\Editor"}) {
        if (ContainsIgnoringCase(folder, part) || ContainsIgnoringCase(name, part)) {
            return true;
        }
    }
    return false;
}

std::vector<TMediaFileName> LoadedMedia()
{
    std::vector<TMediaFileName> media;
    for (int i = 0; i < g_MeshCache.RecordCount(); ++i) {
        media.push_back({g_MeshCache.RecordFolder(i), g_MeshCache.RecordName(i)});
    }
    for (int i = 0; i < g_TextureManager.RecordCount(); ++i) {
        const TTextureRecord* record = g_TextureManager.Record(i);
        // Textures created in memory, unnamed ones and the editor's own are left out.
        if (record && !record->created && record->name[0] && !IsEditorTexture(record->folder, record->name)) {
            media.push_back({record->folder, record->name});
        }
    }
    for (int i = 0; i < g_EffectManager.EffectCount(); ++i) {
        if (const TEffectRecord* record = g_EffectManager.Record(i)) {
            media.push_back({record->folder, record->fileName});
        }
    }
    // Sound names are whole paths, split here into folder and file; empty names are dropped.
    const auto soundFile = [&media](const std::string& path) {
        if (!path.empty()) {
            media.push_back({FolderOf(path), FileNameOf(path)});
        }
    };
    for (int i = 0; i < g_SoundManager.SampleCount(); ++i) {
        soundFile(g_SoundManager.SampleName(i));
    }
    for (int i = 0; i < g_SoundManager.StreamCount(); ++i) {
        soundFile(g_SoundManager.StreamName(i));
    }
    for (const TMediaFileName& file : g_AnimGraphCache.FilesRead()) {
        media.push_back(file);
    }
    return media;
}
