#pragma once
// The configuration dialog and the About box of the screen saver: their layouts (from the
// dialog templates, in dialog units converted to pixels) and every rule of their controls. They
// run over the platform's dialog toolkit, so the rules are the same with FLTK and in tests.

#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/DialogToolkit.h"
#include "saver/SaverSettings.h"

struct AdapterRecord;
class CRegistryStore;

namespace config_ids {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 1125;
inline constexpr int kVideoGroup = 1132;
inline constexpr int kModeList = 1011;
inline constexpr int kUseDesktop = 1012;
inline constexpr int kSoundGroup = 1133;
inline constexpr int kVolumeLabel = 1120;
inline constexpr int kVolume = 1020;
inline constexpr int kEnableMusic = 1021;
inline constexpr int kEnableSfx = 1022;
inline constexpr int kGraphicsGroup = 1134;
inline constexpr int kGammaLabel = 1106;
inline constexpr int kGamma = 1046;
inline constexpr int kAaLabel = 1137;
inline constexpr int kAaList = 1047;
inline constexpr int kMiscGroup = 1135;
inline constexpr int kShowFps = 1044;
inline constexpr int kShowTime = 1043;
inline constexpr int kStyle12h = 1111;
inline constexpr int kStyle24h = 1110;
inline constexpr int kExitMouseMove = 1045;
inline constexpr int kProductsGroup = 1136;
inline constexpr int kVisitLabel = 1138;
inline constexpr int kVisit = 1061;
inline constexpr int kAbout = 1062;
inline constexpr int kRestoreDefaults = 1063;
inline constexpr int kAboutText = 1117;
inline constexpr int kAboutOk = 1;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
}  // namespace config_ids

// Dialog units of the template font ("MS Sans Serif" 8 pt, base units 6 x 13 at 96 dpi).
int DialogUnitsToPixelsX(int units);
int DialogUnitsToPixelsY(int units);

platform::dialogs::DialogForm ConfigDialogLayout(SaverVariant variant);
platform::dialogs::DialogForm AboutBoxLayout(SaverVariant variant);

// What the dialog's video controls choose from: one adapter's modes and multisample support.
struct DialogMode {
    int width = 0;
    int height = 0;
    int bitCount = 32;
};
struct DialogAdapter {
    std::vector<DialogMode> modes;
    bool multisample[16] = {};
};
DialogAdapter DialogAdapterFrom(const AdapterRecord& adapter);

// Where the pictures are painted, in client pixels.
inline constexpr int kSettingsPictureX = 310;
inline constexpr int kSettingsPictureY = 8;
inline constexpr const char* kSettingsPictureFile = "Data/Bitmap/screen_settings.bmp";
inline constexpr const char* kLogoFile = "Data/Bitmap/Logo.bmp";

class CAboutBox : public platform::dialogs::IDialogHandler {
public:
    CAboutBox(SaverVariant variant, const CDialogTexts& texts, const std::optional<platform::dialogs::Picture>& logo)
        : variant_(variant), texts_(texts), logo_(logo)
    {
    }
    void OnInit(platform::dialogs::IDialog& dialog) override;
    void OnCommand(platform::dialogs::IDialog& dialog, int id, platform::dialogs::Notify code) override;
    void OnScroll(platform::dialogs::IDialog&, int, platform::dialogs::Notify) override {}

private:
    SaverVariant variant_;
    const CDialogTexts& texts_;
    const std::optional<platform::dialogs::Picture>& logo_;
};

class CConfigDialog : public platform::dialogs::IDialogHandler {
public:
    struct Services {
        platform::dialogs::IDialogToolkit& toolkit;
        platform::dialogs::IWebOpener& web;
        CRegistryStore& registry;
    };

    // `config` supplies the defaults, texts and key path and receives the edited settings.
    CConfigDialog(CSaverConfig& config, const DialogAdapter& adapter, Services services);

    // Loads the pictures through `loader` (missing ones are not painted).
    void LoadPictures(const SaverFileLoader& loader);

    // Runs the dialog; returns config_ids::kIdOk or kIdCancel (or what the toolkit gives when
    // the dialog never ended).
    int Show();

    void OnInit(platform::dialogs::IDialog& dialog) override;
    void OnCommand(platform::dialogs::IDialog& dialog, int id, platform::dialogs::Notify code) override;
    void OnScroll(platform::dialogs::IDialog& dialog, int id, platform::dialogs::Notify code) override;

private:
    void FillLists(platform::dialogs::IDialog& dialog);
    void SetControls(platform::dialogs::IDialog& dialog);
    void SetTexts(platform::dialogs::IDialog& dialog);
    void SetGammaLabel(platform::dialogs::IDialog& dialog);
    bool HasGraphics() const { return config_.Variant() == SaverVariant::Scenic; }

    CSaverConfig& config_;
    const DialogAdapter& adapter_;
    Services services_;
    std::vector<int> listedMultisampleTypes_;
    std::optional<platform::dialogs::Picture> settingsPicture_;
    std::optional<platform::dialogs::Picture> logo_;
};
