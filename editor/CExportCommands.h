#pragma once
// The scene editor's export commands: "Export" (a saver, with the settings file chosen in the
// "Select Saver INI" dialog), "Export data" and the batch export of the command line. The scene
// exported is its file as saved, so unsaved changes are offered for saving first; what was
// missing or left out is said before the result, and the result is said in either case.

#include <string>

class CSceneDocument;

class CExportCommands {
public:
    static constexpr const char* kDialogTitle = "Select Saver INI";
    static constexpr const char* kSettingsFolder = "SaverData";

    CExportCommands(CSceneDocument& document, std::string workingDirectory);

    // In batch mode everything is said on standard error instead of in message boxes.
    void SetBatch(bool batch) { batch_ = batch; }
    // The saver program exported copies when "Data/Bin" holds none.
    void SetSaverTemplate(std::string path) { saverTemplate_ = std::move(path); }

    // "Export": asks for the settings file and exports with it; false when nothing was written.
    bool ExportChosen();
    bool ExportSaver(const std::string& settingsPath);
    bool ExportData();

private:
    // The scene has a file and its unsaved changes were saved or knowingly left out.
    bool SceneReady();
    void Say(const std::string& text, bool problem) const;

    CSceneDocument& document_;
    std::string workingDirectory_;
    std::string saverTemplate_;
    bool batch_ = false;
};
