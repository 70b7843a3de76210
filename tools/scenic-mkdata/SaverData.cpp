/*
 * Produces the saver export's input files through a DemoSink: the fixed Defaults.ini, Demo.ini
 * built by DemoSettings, the shell pictures renamed by SettingsName to the paths Demo.ini names,
 * and an icon wrapping a PNG. WriteSaverData stops at the first write that fails.
 */
#include "tools/scenic-mkdata/SaverData.h"

#include <cstdint>
#include <string>
#include <vector>

#include "tools/scenic-mkdata/ShellPictures.h"

namespace {

// The text is comments only, with no section or key.
const char kDefaults[] =
    "; Export settings with every default: the saver goes to OUT/Saver.scr below this folder.\n"
    "; The files it takes are cfg/settings.txt, cfg/Text.txt, Bitmap/icon.ico,\n"
    "; Data/Bitmap/(screen_settings, Logo, Preview).bmp, Digits/digit_*.jpg and\n"
    "; Notification/(Loader.jpg, 4loader_ld/lu/rd/ru.tga).\n";

std::string DemoSettings()
{
    std::string text =
        "; Export settings of the demo saver, every key named.\n"
        "[EXPORT]\n"
        "OutDirectory=Demo\n"
        "SaverFileName=scenic-demo\n"
        "Settings=cfg/settings.txt\n"
        "Icon=Bitmap\\icon.ico\n"
        "\n[DIALOG]\n"
        "Dialog_text=cfg/Text.txt\n"
        "screen_settings=Data/Bitmap/screen_settings.bmp\n"
        "Logo=Data/Bitmap/Logo.bmp\n"
        "Preview=Data/Bitmap/Preview.bmp\n"
        "\n[DIGITS]\n";
    // Each entry yields a line such as digit_dot=Digits/digit_dot.jpg. The names are the ones
    // WriteShellPictures writes, after SettingsName renames them.
    for (const char* digit : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "M", "P", "dot", "ddot"}) {
        text += std::string("digit_") + digit + "=Digits/digit_" + digit + ".jpg\n";
    }
    text += "\n[LOADER]\nLoader=Notification/Loader.jpg\n";
    for (const char* corner : {"ld", "lu", "rd", "ru"}) {
        text += std::string("Corner_") + corner + "=Notification/4loader_" + corner + ".tga\n";
    }
    return text;
}

void PutLe16(std::vector<uint8_t>& out, uint32_t value)
{
    // Little-endian order: low byte first.
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void PutLe32(std::vector<uint8_t>& out, uint32_t value)
{
    PutLe16(out, value & 0xFFFF);
    PutLe16(out, value >> 16);
}

// A Windows icon file holding one picture stored as PNG (as icons have allowed since Vista).
std::vector<uint8_t> IconFile(const std::vector<uint8_t>& png, int size)
{
    std::vector<uint8_t> out;
    PutLe16(out, 0);  // reserved
    PutLe16(out, 1);  // an icon
    PutLe16(out, 1);  // one picture
    // The size byte can only hold up to 255, so 256 is stored as 0.
    out.push_back(uint8_t(size >= 256 ? 0 : size));
    out.push_back(uint8_t(size >= 256 ? 0 : size));
    out.push_back(0);  // no palette
    out.push_back(0);
    PutLe16(out, 1);   // planes
    PutLe16(out, 32);  // bits per pixel
    PutLe32(out, uint32_t(png.size()));
    // The picture data starts right after the 6-byte header and the single 16-byte directory
    // entry.
    PutLe32(out, 6 + 16);
    out.insert(out.end(), png.begin(), png.end());
    return out;
}

// The shell's pictures under the names the default settings give them.
std::string SettingsName(const std::string& shellName)
{
    if (shellName.rfind("Digits/", 0) == 0) {
        // Drops the 4-character extension, so "Digits/digit_0.JPG" becomes "Digits/digit_0.jpg".
        return shellName.substr(0, shellName.size() - 4) + ".jpg";
    }
    if (shellName.rfind("Notification/loader_", 0) == 0) {
        // substr(13) drops "Notification/", so "Notification/loader_lu.tga" becomes
        // "Notification/4loader_lu.tga".
        return "Notification/4" + shellName.substr(13);
    }
    if (shellName.rfind("Bitmap/", 0) == 0) {
        // For example, "Bitmap/Logo.bmp" becomes "Data/Bitmap/Logo.bmp".
        return "Data/" + shellName;
    }
    return shellName;
}

}  // namespace

bool WriteSaverData(const DemoSink& write)
{
    const auto renamed = [&write](const std::string& name, const std::vector<uint8_t>& bytes) {
        return write(SettingsName(name), bytes);
    };
    // The - 1 leaves out the string literal's terminating NUL. The icon is written through `write`
    // directly, not `renamed`, so it stays at Bitmap/icon.ico as Demo.ini names it.
    return write("Defaults.ini", std::vector<uint8_t>(kDefaults, kDefaults + sizeof kDefaults - 1)) &&
           write("Demo.ini",
                 [] {
                     const std::string text = DemoSettings();
                     return std::vector<uint8_t>(text.begin(), text.end());
                 }()) &&
           WriteShellPictures(renamed) && write("Bitmap/icon.ico", IconFile(SaverIconPicture().Png(), 64));
}
