/*
 * Builds the options dialog and its about box from dialog-unit templates, with one layout per
 * saver variant, converted to pixels for the toolkit. It binds their controls to the settings in
 * CSaverConfig. Show runs the form modally; OnInit reads the registry, fills the mode and
 * antialiasing lists from the adapter, sets checks, sliders and texts, then moves the buttons and
 * paints the pictures. OnCommand and OnScroll edit config_.current in place as the user works, and
 * only OK writes those edits to the registry store. Combo items carry indexes into adapter_.modes
 * or listedMultisampleTypes_ rather than the values themselves.
 */
#include "saver/ConfigDialog.h"

#include <cstdio>

#include "app/AdapterTable.h"
#include "app/CLog.h"
#include "saver/RegistryStore.h"
#include "saver/SaverBitmap.h"

using namespace platform::dialogs;
using namespace config_ids;

namespace {

// One control of a template. Position and size are in dialog units, which MakeForm turns into
// pixels.
struct TemplateControl {
    int id;
    ControlKind kind;
    const char* text;
    // x and y are the top-left corner within the dialog's client area.
    int x, y, width, height;
};

// A drop-down list's template height includes its open list; closed it is one line.
constexpr int kComboLineHeight = 13;

// The Scenic layout includes the Graphics group with the gamma slider and the antialiasing list.
// Its bottom buttons at y 235 are moved up by OnInit.
constexpr TemplateControl kScenicControls[] = {
    {kVideoGroup, ControlKind::GroupBox, "Video Mode Selection", 8, 4, 191, 44},
    {kModeList, ControlKind::ComboBox, "", 14, 15, 178, kComboLineHeight},
    {kUseDesktop, ControlKind::CheckBox, "Use Desktop Settings", 14, 32, 130, 10},
    {kSoundGroup, ControlKind::GroupBox, "Sound Control", 8, 50, 191, 43},
    {kVolumeLabel, ControlKind::Text, "Master Volume", 13, 62, 48, 8},
    {kVolume, ControlKind::Trackbar, "", 68, 61, 128, 13},
    {kEnableMusic, ControlKind::CheckBox, "Enable Music", 14, 76, 73, 11},
    {kEnableSfx, ControlKind::CheckBox, "Enable SFX", 94, 77, 71, 9},
    {kGraphicsGroup, ControlKind::GroupBox, "Graphics", 7, 96, 233, 79},
    {kGammaLabel, ControlKind::Text, "Gamma Control: 100%", 14, 113, 70, 8},
    {kGamma, ControlKind::Trackbar, "", 88, 112, 149, 12},
    {kAaLabel, ControlKind::Text, "Fullscreen antialiasing ", 14, 136, 72, 8},
    {kAaList, ControlKind::ComboBox, "", 91, 134, 87, kComboLineHeight},
    {kMiscGroup, ControlKind::GroupBox, "Misc Options", 245, 96, 96, 79},
    {kShowFps, ControlKind::CheckBox, "Show FPS", 252, 109, 80, 10},
    {kShowTime, ControlKind::CheckBox, "Show Time", 252, 125, 80, 10},
    {kStyle12h, ControlKind::RadioButton, "12h style", 263, 136, 68, 10},
    {kStyle24h, ControlKind::RadioButton, "24h style", 263, 147, 70, 10},
    {kExitMouseMove, ControlKind::CheckBox, "Exit on Mouse move", 252, 157, 81, 12},
    {kProductsGroup, ControlKind::GroupBox, "Products", 8, 177, 333, 26},
    {kVisitLabel, ControlKind::Text, "Visit our official web-site for more great 3D screensavers", 14, 188, 196, 8},
    {kVisit, ControlKind::Button, "Visit...", 214, 185, 59, 13},
    {kAbout, ControlKind::Button, "About...", 278, 185, 59, 13},
    {kRestoreDefaults, ControlKind::Button, "Restore Defaults", 12, 235, 78, 13},
    {kOk, ControlKind::DefaultButton, "OK", 214, 235, 59, 13},
    {kCancel, ControlKind::Button, "Cancel", 278, 235, 59, 13},
};

// The Orin layout has no Graphics group, gamma slider or antialiasing controls. Code that sets
// them checks HasGraphics first.
constexpr TemplateControl kOrinControls[] = {
    {kVideoGroup, ControlKind::GroupBox, "Video Mode Selection", 184, 3, 195, 67},
    {kModeList, ControlKind::ComboBox, "", 195, 15, 178, kComboLineHeight},
    {kUseDesktop, ControlKind::CheckBox, "Use Desktop Settings", 198, 30, 130, 10},
    {kSoundGroup, ControlKind::GroupBox, "Sound Control", 183, 73, 196, 43},
    {kVolumeLabel, ControlKind::Text, "Master Volume", 195, 85, 48, 8},
    {kVolume, ControlKind::Trackbar, "", 249, 82, 128, 13},
    {kEnableMusic, ControlKind::CheckBox, "Enable Music", 197, 97, 73, 11},
    {kEnableSfx, ControlKind::CheckBox, "Enable SFX", 293, 98, 71, 9},
    {kMiscGroup, ControlKind::GroupBox, "Misc Options", 183, 119, 196, 56},
    {kShowFps, ControlKind::CheckBox, "Show FPS", 197, 133, 80, 10},
    {kShowTime, ControlKind::CheckBox, "Show Time", 295, 132, 80, 10},
    {kExitMouseMove, ControlKind::CheckBox, "Exit on Mouse move", 197, 151, 81, 12},
    {kStyle12h, ControlKind::RadioButton, "12h style", 305, 143, 68, 10},
    {kStyle24h, ControlKind::RadioButton, "24h style", 305, 155, 70, 10},
    {kProductsGroup, ControlKind::GroupBox, "Products", 7, 119, 168, 76},
    {kVisitLabel, ControlKind::Text, "Visit our web-site for more great screensavers", 14, 161, 155, 8},
    {kVisit, ControlKind::Button, "Visit...", 21, 172, 59, 13},
    {kAbout, ControlKind::Button, "About...", 93, 172, 59, 13},
    {kRestoreDefaults, ControlKind::Button, "Restore Defaults", 185, 180, 70, 13},
    {kOk, ControlKind::DefaultButton, "OK", 262, 180, 54, 13},
    {kCancel, ControlKind::Button, "Cancel", 323, 180, 54, 13},
};

// Controls with id 0 are only decoration and are never addressed. The Frame marks where CAboutBox
// paints the logo.
constexpr TemplateControl kScenicAbout[] = {
    {0, ControlKind::GroupBox, "", 7, 4, 253, 109},
    {0, ControlKind::Frame, "", 199, 17, 49, 46},
    {kAboutText, ControlKind::CenteredText, "", 66, 13, 127, 74},
    {kAboutOk, ControlKind::DefaultButton, "OK", 107, 91, 50, 14},
};

// The text sits on the left and the logo frame on the right, the reverse of the Scenic box.
constexpr TemplateControl kOrinAbout[] = {
    {kAboutText, ControlKind::CenteredText, "", 13, 9, 127, 74},
    {0, ControlKind::Frame, "", 142, 10, 81, 75},
    {kAboutOk, ControlKind::DefaultButton, "OK", 53, 87, 50, 14},
};

// The form's size and every control's rectangle go through the same two conversions, so the
// controls keep their places relative to the dialog.
template <size_t N>
DialogForm MakeForm(const char* caption, int width, int height, const TemplateControl (&controls)[N])
{
    DialogForm form;
    form.caption = caption;
    form.width = DialogUnitsToPixelsX(width);
    form.height = DialogUnitsToPixelsY(height);
    for (const TemplateControl& c : controls) {
        form.controls.push_back({c.id, c.kind, c.text, DialogUnitsToPixelsX(c.x), DialogUnitsToPixelsY(c.y),
                                 DialogUnitsToPixelsX(c.width), DialogUnitsToPixelsY(c.height)});
    }
    return form;
}

// Yields nullopt when the loader has no such file or the bytes do not decode as a bitmap. Callers
// then simply skip painting the picture.
std::optional<Picture> LoadPicture(const SaverFileLoader& loader, const char* name)
{
    std::optional<std::string> bytes = loader(name);
    if (!bytes) {
        return std::nullopt;
    }
    Parsed<Picture> picture = DecodeBitmap(BytesOf(*bytes));
    if (!picture) {
        return std::nullopt;
    }
    return std::move(*picture);
}

}  // namespace

// Multiplies by 1.5 and rounds half up. For example, 59 units become (177 + 1) / 2 = 89 pixels.
int DialogUnitsToPixelsX(int units) { return (units * 3 + 1) / 2; }

// Multiplies by 1.625 and rounds to nearest. For example, 13 units become (169 + 4) / 8 = 21
// pixels, and 255 become 3319 / 8 = 414.
int DialogUnitsToPixelsY(int units) { return (units * 13 + 4) / 8; }

// Any variant other than Orin gets the Scenic layout.
DialogForm ConfigDialogLayout(SaverVariant variant)
{
    return variant == SaverVariant::Orin ? MakeForm("Options", 384, 201, kOrinControls)
                                         : MakeForm("Options", 350, 255, kScenicControls);
}

DialogForm AboutBoxLayout(SaverVariant variant)
{
    return variant == SaverVariant::Orin ? MakeForm("About", 236, 108, kOrinAbout)
                                         : MakeForm("About", 265, 121, kScenicAbout);
}

// At most kMaxModesPerAdapter modes are copied, even if modeCount claims more. Each mode's format
// is reduced to a bit count for the list.
DialogAdapter DialogAdapterFrom(const AdapterRecord& adapter)
{
    DialogAdapter out;
    for (int i = 0; i < adapter.modeCount && i < kMaxModesPerAdapter; ++i) {
        const VideoMode& mode = adapter.modes[i];
        out.modes.push_back({mode.width, mode.height, BitCountOf(mode.format)});
    }
    for (int i = 0; i < kMultisampleTypeCount; ++i) {
        out.multisample[i] = adapter.multisample[i];
    }
    return out;
}

// ---- About box ------------------------------------------------------------------------------

void CAboutBox::OnInit(IDialog& dialog)
{
    // The captions and texts come from the variant's text table, replacing the template's strings.
    dialog.SetCaption(texts_.Get(DialogText::AboutCaption));
    dialog.SetText(kAboutText, texts_.Get(DialogText::AboutCredits));
    dialog.SetText(kAboutOk, texts_.Get(DialogText::AboutButton));
    // With no logo loaded the frame stays empty. The pixel positions fall inside each layout's
    // Frame control: Scenic's starts at 299, 28 and Orin's at 213, 16.
    if (logo_) {
        if (variant_ == SaverVariant::Orin) {
            dialog.PaintPicture(213, 19, *logo_);
        } else {
            dialog.PaintPicture(302, 31, *logo_);
        }
    }
}

void CAboutBox::OnCommand(IDialog& dialog, int id, Notify)
{
    // The OK button and closing the window both end the box with kIdOk; other commands are
    // ignored.
    if (id == kAboutOk || id == kCloseCommand) {
        dialog.End(kIdOk);
    }
}

// ---- configuration dialog -------------------------------------------------------------------

CConfigDialog::CConfigDialog(CSaverConfig& config, const DialogAdapter& adapter, Services services)
    : config_(config), adapter_(adapter), services_(services)
{
}

void CConfigDialog::LoadPictures(const SaverFileLoader& loader)
{
    // Either picture may stay empty. OnInit and the about box check before painting.
    settingsPicture_ = LoadPicture(loader, kSettingsPictureFile);
    logo_ = LoadPicture(loader, kLogoFile);
}

int CConfigDialog::Show()
{
    // The template caption is replaced by the variant's text. RunModal gets no parent window, and
    // OnInit sets the caption again once the dialog exists.
    DialogForm form = ConfigDialogLayout(config_.Variant());
    form.caption = config_.Texts().Get(DialogText::OptionsCaption);
    return services_.toolkit.RunModal(form, *this, nullptr);
}

void CConfigDialog::OnInit(IDialog& dialog)
{
    dialog.SetCaption(config_.Texts().Get(DialogText::OptionsCaption));
    // The registry is read here, before the lists and controls are filled, so they show the stored
    // choices rather than only the defaults.
    config_.ReadRegistry(services_.registry);
    g_Log.Write("Read settings from reg complete.");
    FillLists(dialog);
    g_Log.Write("Video mode controls init complete.");
    g_Log.Write("Dialog controls init complete.");
    SetControls(dialog);
    g_Log.Write("Def Dialog controls init complete.");
    g_Log.Write("Create Config Window complete.");
    SetTexts(dialog);
    if (config_.Variant() == SaverVariant::Scenic) {
        // The template leaves a gap under the products row; the bottom buttons close it, once.
        const DialogForm layout = ConfigDialogLayout(SaverVariant::Scenic);
        // These x positions and the y of 340 are in pixels. Only the widths and heights come from
        // the converted template.
        const int xs[] = {15, 321, 417};
        const int ids[] = {kRestoreDefaults, kOk, kCancel};
        for (int i = 0; i < 3; ++i) {
            for (const ControlForm& control : layout.controls) {
                if (control.id == ids[i]) {
                    dialog.MoveControl(ids[i], xs[i], 340, control.width, control.height);
                }
            }
        }
        // From 414 pixels to 374. This matches moving the buttons from the template's 382 pixels
        // up to 340.
        dialog.Resize(layout.width, layout.height - 40);
    }
    // Painted last, after every control has been moved and the dialog resized.
    if (settingsPicture_) {
        dialog.PaintPicture(kSettingsPictureX, kSettingsPictureY, *settingsPicture_);
    }
}

void CConfigDialog::FillLists(IDialog& dialog)
{
    const SaverSettings& s = config_.current;
    const CDialogTexts& texts = config_.Texts();
    char entry[512];
    if (HasGraphics()) {
        dialog.ComboClear(kAaList);
        listedMultisampleTypes_.clear();
        // Entry i stands for sample count i + 1, except entry 0, which is "none" with type 0. For
        // example, i = 3 gives the entry "4" followed by the samples text, with type 4. Only
        // supported types are added.
        for (int i = 0; i < 16; ++i) {
            if (!adapter_.multisample[i]) {
                continue;
            }
            const int type = i == 0 ? 0 : i + 1;
            if (i == 0) {
                dialog.ComboAdd(kAaList, texts.Get(DialogText::AANone),
                                static_cast<intptr_t>(listedMultisampleTypes_.size()));
            } else {
                std::snprintf(entry, sizeof entry, "%i %s", i + 1, texts.Get(DialogText::AASamples).c_str());
                dialog.ComboAdd(kAaList, entry, static_cast<intptr_t>(listedMultisampleTypes_.size()));
            }
            // When no listed type equals the stored one, nothing is selected.
            if (type == s.multisampleType) {
                dialog.ComboSelect(kAaList, static_cast<int>(listedMultisampleTypes_.size()));
            }
            listedMultisampleTypes_.push_back(type);
        }
    }
    // The item data is the mode's index in adapter_.modes. If several modes match the stored
    // width, height and bit count, the last one ends up selected. If none match, nothing is
    // selected.
    dialog.ComboClear(kModeList);
    for (size_t i = 0; i < adapter_.modes.size(); ++i) {
        const DialogMode& mode = adapter_.modes[i];
        std::snprintf(entry, sizeof entry, "%d x %d %s%s", mode.width, mode.height, mode.bitCount == 32 ? "32 " : "16 ",
                      texts.Get(DialogText::Bits).c_str());
        dialog.ComboAdd(kModeList, entry, static_cast<intptr_t>(i));
        if (mode.width == s.width && mode.height == s.height && mode.bitCount == s.bitCount) {
            dialog.ComboSelect(kModeList, static_cast<int>(i));
        }
    }
}

void CConfigDialog::SetGammaLabel(IDialog& dialog)
{
    // The label reads the Gamma text, a space, the percentage and "%". With gamma 100 it is the
    // Gamma text followed by " 100%".
    dialog.SetText(kGammaLabel,
                   config_.Texts().Get(DialogText::Gamma) + " " + std::to_string(config_.current.gamma) + "%");
}

void CConfigDialog::SetControls(IDialog& dialog)
{
    const SaverSettings& s = config_.current;
    dialog.SetChecked(kShowFps, s.showFps);
    dialog.SetChecked(kShowTime, s.showTime);
    dialog.SetChecked(kEnableMusic, s.musicEnabled);
    dialog.SetChecked(kEnableSfx, s.effectsEnabled);
    dialog.SetChecked(kExitMouseMove, s.exitOnMouseMove);
    dialog.SetChecked(kUseDesktop, s.useDesktopSettings);
    // Exactly one clock style is checked, and both radio buttons are greyed out while the clock is
    // hidden.
    dialog.SetChecked(kStyle24h, s.clock24h);
    dialog.SetChecked(kStyle12h, !s.clock24h);
    dialog.Enable(kStyle24h, s.showTime);
    dialog.Enable(kStyle12h, s.showTime);
    if (HasGraphics()) {
        // Gamma runs from 10 to 200 percent in steps of 1. The label follows the stored value.
        dialog.TrackSetRange(kGamma, 10, 200);
        dialog.TrackSetPosition(kGamma, s.gamma);
        dialog.TrackSetPageSize(kGamma, 1);
        SetGammaLabel(dialog);
    }
    // The mode list is only usable when desktop settings are off, matching how InitDevice chooses
    // the mode.
    dialog.Enable(kModeList, !s.useDesktopSettings);
    // Volume runs from 1 to 100 with page steps of 10. It is greyed out while both music and sound
    // effects are off.
    dialog.TrackSetRange(kVolume, 1, 100);
    dialog.TrackSetPosition(kVolume, s.masterVolume);
    dialog.TrackSetPageSize(kVolume, 10);
    const bool sound = s.musicEnabled || s.effectsEnabled;
    dialog.Enable(kVolume, sound);
    dialog.Enable(kVolumeLabel, sound);
}

void CConfigDialog::SetTexts(IDialog& dialog)
{
    const CDialogTexts& t = config_.Texts();
    const std::pair<int, DialogText> labels[] = {
        {kVideoGroup, DialogText::VideoModeSelection},
        {kUseDesktop, DialogText::UseDesktop},
        {kSoundGroup, DialogText::SoundControl},
        {kVolumeLabel, DialogText::MasterVolume},
        {kEnableMusic, DialogText::EnableMusic},
        {kEnableSfx, DialogText::EnableSFX},
        {kGraphicsGroup, DialogText::Graphics},
        {kAaLabel, DialogText::FullscreenAA},
        {kMiscGroup, DialogText::MiscOptions},
        {kShowFps, DialogText::ShowFPS},
        {kShowTime, DialogText::ShowTime},
        {kStyle12h, DialogText::Style12h},
        {kStyle24h, DialogText::Style24h},
        {kExitMouseMove, DialogText::ExitMouseMove},
        {kProductsGroup, DialogText::Products},
        {kVisitLabel, DialogText::Visitsite},
        {kVisit, DialogText::Visit},
        {kAbout, DialogText::About},
        {kRestoreDefaults, DialogText::RestoreDef},
        {kOk, DialogText::Ok},
        {kCancel, DialogText::Cancel},
    };
    // The template's English strings are replaced by the variant's text table. Controls missing
    // from a layout get a SetText call the dialog can ignore.
    for (const auto& [id, text] : labels) {
        dialog.SetText(id, t.Get(text));
    }
    // Repeated here because the Gamma text set above would otherwise replace the label carrying
    // the percentage.
    if (HasGraphics()) {
        SetGammaLabel(dialog);
    }
}

void CConfigDialog::OnCommand(IDialog& dialog, int id, Notify code)
{
    SaverSettings& s = config_.current;
    switch (id) {
    case kOk:
        // Only OK stores the edits. Cancel and closing the window leave config_.current changed in
        // memory but the registry store untouched.
        config_.WriteRegistry(services_.registry);
        g_Log.Write("Write settings to reg complete.");
        g_Log.Close();
        dialog.End(kIdOk);
        break;
    case kCancel:
    case kCloseCommand:
        g_Log.Close();
        dialog.End(kIdCancel);
        break;
    case kUseDesktop:
        // Each check box is toggled from the stored flag and the check is set from it, so the
        // control and the settings cannot drift apart.
        s.useDesktopSettings = !s.useDesktopSettings;
        dialog.SetChecked(kUseDesktop, s.useDesktopSettings);
        dialog.Enable(kModeList, !s.useDesktopSettings);
        break;
    case kEnableMusic:
    case kEnableSfx: {
        bool& flag = id == kEnableMusic ? s.musicEnabled : s.effectsEnabled;
        flag = !flag;
        dialog.SetChecked(id, flag);
        const bool sound = s.musicEnabled || s.effectsEnabled;
        dialog.Enable(kVolume, sound);
        dialog.Enable(kVolumeLabel, sound);
        break;
    }
    case kShowTime:
        s.showTime = !s.showTime;
        dialog.SetChecked(kShowTime, s.showTime);
        dialog.Enable(kStyle24h, s.showTime);
        dialog.Enable(kStyle12h, s.showTime);
        break;
    case kShowFps: s.showFps = !s.showFps; break;
    case kExitMouseMove: s.exitOnMouseMove = !s.exitOnMouseMove; break;
    case kStyle24h:
    case kStyle12h:
        // Either radio button sets the style and redraws both, so one is always checked.
        s.clock24h = id == kStyle24h;
        dialog.SetChecked(kStyle24h, s.clock24h);
        dialog.SetChecked(kStyle12h, !s.clock24h);
        break;
    case kVisit:
        // A failure to open the site is only logged; the dialog stays open.
        if (!services_.web.Open(config_.WebAddress())) {
            g_Log.Write("Cannot open the web address \"%s\".", config_.WebAddress().c_str());
        }
        break;
    case kAbout: {
        // The about box is modal over this dialog and gets the logo loaded by LoadPictures.
        CAboutBox about(config_.Variant(), config_.Texts(), logo_);
        DialogForm form = AboutBoxLayout(config_.Variant());
        form.caption = config_.Texts().Get(DialogText::AboutCaption);
        services_.toolkit.RunModal(form, about, &dialog);
        break;
    }
    case kRestoreDefaults:
        // After the defaults are restored, the lists and controls are rebuilt so the selections
        // and sliders show them.
        config_.RestoreDefaults();
        FillLists(dialog);
        SetControls(dialog);
        break;
    case kModeList:
        // Reacts only when a selection is confirmed. The item data is checked against the mode
        // count before it is used.
        if (code == Notify::SelEndOk) {
            const int selected = dialog.ComboSelection(kModeList);
            const intptr_t index = selected >= 0 ? dialog.ComboItemData(kModeList, selected) : -1;
            if (index >= 0 && static_cast<size_t>(index) < adapter_.modes.size()) {
                const DialogMode& mode = adapter_.modes[static_cast<size_t>(index)];
                s.width = mode.width;
                s.height = mode.height;
                s.bitCount = mode.bitCount;
            }
        }
        break;
    case kAaList:
        // The item data is a position in listedMultisampleTypes_, not the type itself. Position 1
        // could, for example, hold type 4.
        if (code == Notify::SelEndOk && HasGraphics()) {
            const int selected = dialog.ComboSelection(kAaList);
            const intptr_t index = selected >= 0 ? dialog.ComboItemData(kAaList, selected) : -1;
            if (index >= 0 && static_cast<size_t>(index) < listedMultisampleTypes_.size()) {
                s.multisampleType = listedMultisampleTypes_[static_cast<size_t>(index)];
            }
        }
        break;
    default: break;
    }
}

void CConfigDialog::OnScroll(IDialog& dialog, int, Notify code)
{
    SaverSettings& s = config_.current;
    // Both trackbars are read whichever one moved. The volume follows only page steps and
    // dragging, so arrow keys do not change it until a drag or page step.
    if (code == Notify::TrackPageUp || code == Notify::TrackPageDown || code == Notify::TrackThumbTrack) {
        // Read straight from the slider, so the value stays within its range of 1 to 100.
        s.masterVolume = dialog.TrackPosition(kVolume);
    }
    // The variant without a gamma slider must not read a missing slider as gamma 0.
    if (HasGraphics() &&
        (code == Notify::TrackPageUp || code == Notify::TrackPageDown || code == Notify::TrackThumbPosition ||
         code == Notify::TrackThumbTrack || code == Notify::TrackEndTrack)) {
        // Stays within the slider's range of 10 to 200, and the label is rewritten at once.
        s.gamma = dialog.TrackPosition(kGamma);
        SetGammaLabel(dialog);
    }
}
