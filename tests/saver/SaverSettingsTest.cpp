/*
 * Tests CSaverConfig's three settings layers: compiled defaults, then the settings and dialog-text
 * files read through a loader callback, then the registry store. defaults holds the result of the
 * file layer and current holds the final result. FilesFrom fakes the loader from an in-memory map.
 * The registry tests run inside a TempConfigHome, so CRegistryStore reads and writes a private ini
 * file. The cases fix the parsing rules for numbers, flags, key paths and dialog texts, and how
 * stored values are encoded and decoded.
 */
#include <gtest/gtest.h>

#include <map>

#include "SaverTestSupport.h"
#include "saver/RegistryStore.h"
#include "saver/SaverSettings.h"

namespace {

// The lambda captures the map by value, so the caller may pass a temporary. A name not in the map
// returns nullopt, which the config treats as a missing file.
SaverFileLoader FilesFrom(std::map<std::string, std::string> files)
{
    return [files](const std::string& name) -> std::optional<std::string> {
        auto it = files.find(name);
        if (it == files.end()) {
            return std::nullopt;
        }
        return it->second;
    };
}

TEST(SaverSettingsFiles, MissingFilesKeepCompiledDefaultsKeyPathAndPlaceholderTexts)
{
    for (SaverVariant variant : {SaverVariant::Scenic, SaverVariant::Orin}) {
        CSaverConfig config(variant);
        config.ReadSettingsFiles(FilesFrom({}));
        EXPECT_EQ(config.defaults, SaverSettings{});
        EXPECT_EQ(config.current, SaverSettings{});
        EXPECT_EQ(config.KeyPath(),
                  variant == SaverVariant::Orin ? "Software\\Quonda\\Test" : "Software\\Morvel\\Scenic");
        EXPECT_EQ(config.Texts().Get(DialogText::OptionsCaption), kPlaceholderText);
        EXPECT_EQ(config.Texts().Get(DialogText::AboutButton), kPlaceholderText);
    }
}

TEST(SaverSettingsFiles, ExistingFileUsesItsOwnMissingKeyValues)
{
    // Present but nearly empty: the flags that are missing read "false" even where the compiled
    // default is true, the numbers fall back to the table's texts, showTime is never read.
    CSaverConfig config;
    // CRLF line endings must parse just as plain newlines do.
    config.ReadSettingsFiles(FilesFrom({{kSettingsFileName, "[settings]\r\nWidth=1024\r\n"}}));
    SaverSettings expected;
    expected.exitOnMouseMove = false;
    expected.musicEnabled = false;
    expected.effectsEnabled = false;
    expected.useDesktopSettings = false;
    expected.width = 1024;
    EXPECT_EQ(config.defaults, expected);
    EXPECT_EQ(config.current, expected);
    // The file is present but has no Reg_Path or main_web_site_url, so both the key path and the
    // web address come out as kMakerWebSite.
    EXPECT_EQ(config.KeyPath(), kMakerWebSite);
    EXPECT_EQ(config.WebAddress(), kMakerWebSite);
}

TEST(SaverSettingsFiles, ReadsEveryKey)
{
    CSaverConfig config;
    config.ReadSettingsFiles(FilesFrom({{kSettingsFileName,
                                         "[settings]\nShowFPS=true\nExitOnMouseMove=true\nMasterVolume=40\n"
                                         "MusicVolume=50\nSoundVolume=60\nMusic=true\nSFX=TRUE\nWidth=1280\n"
                                         "Height=1024\nBitCount=16\nFSAA=4\nUseDktpSet=true\nDigClock_24H=true\n"
                                         "GammControl=0x7f\nReg_Path=Software\\Other\\Saver\n"
                                         "main_web_site_url=https://example.org/saver\n"}}));
    const SaverSettings& d = config.defaults;
    EXPECT_TRUE(d.showFps);
    EXPECT_TRUE(d.exitOnMouseMove);
    EXPECT_EQ(d.masterVolume, 40);
    EXPECT_EQ(d.musicVolume, 50);
    EXPECT_EQ(d.soundVolume, 60);
    EXPECT_TRUE(d.musicEnabled);
    EXPECT_FALSE(d.effectsEnabled) << "only the exact text \"true\" counts";
    EXPECT_EQ(d.width, 1280);
    EXPECT_EQ(d.height, 1024);
    EXPECT_EQ(d.bitCount, 16);
    EXPECT_EQ(d.multisampleType, 4);
    EXPECT_TRUE(d.useDesktopSettings);
    EXPECT_TRUE(d.clock24h);
    EXPECT_EQ(d.gamma, 127) << "%i reads hexadecimal";
    // showTime has no key in this file and keeps its compiled value, true.
    EXPECT_TRUE(d.showTime);
    EXPECT_EQ(config.KeyPath(), "Software\\Other\\Saver");
    EXPECT_EQ(config.WebAddress(), "https://example.org/saver");
    EXPECT_EQ(config.current, d);
}

TEST(SaverSettingsFiles, NumbersThatCannotBeReadKeepTheCompiledValue)
{
    struct Case {
        const char* text;
        int32_t width;
    } cases[] = {
        {"Width=abc", 800}, {"Width=  640", 640},   {"Width=-5", -5}, {"Width=99999999999", INT32_MAX},
        {"Width=012", 10},  {"Width=1024px", 1024},
    };
    // The rows trace how a number is read from its leading part. Spaces before the digits are
    // skipped. 012 is read as octal and gives 10. A trailing 'px' is ignored. An overflow clamps
    // to INT32_MAX. Text with no leading number keeps the compiled 800.
    for (const Case& c : cases) {
        CSaverConfig config;
        // ApplySettingsFile takes the file text directly and bypasses the loader.
        config.ApplySettingsFile(std::string("[settings]\n") + c.text + "\n");
        EXPECT_EQ(config.defaults.width, c.width) << c.text;
    }
}

TEST(SaverSettingsFiles, UnsafeKeyPathFallsBackToCompiledPath)
{
    // Each path breaks either the ini layout or the key form. The cases are a section break, an
    // equals sign, a leading backslash, a doubled backslash, a tab, and nothing at all.
    const char* unsafe[] = {"Software]\n[Other", "Soft=ware", "\\Software", "Software\\\\Double", "Tab\there", ""};
    for (const char* path : unsafe) {
        CSaverConfig config(SaverVariant::Orin);
        config.ApplySettingsFile(std::string("[settings]\nReg_Path=\"") + path + "\"\n");
        EXPECT_EQ(config.KeyPath(), "Software\\Quonda\\Test") << path;
    }
}

TEST(SaverSettingsFiles, TextFileFillsSlotsAndBreaksCreditLines)
{
    CSaverConfig config;
    std::string longText(400, 'x');
    // Each % in AboutCredits becomes a line break, so %% gives an empty line. A value longer than
    // kDialogTextSlot is cut to that length.
    config.ReadSettingsFiles(FilesFrom({{kTextFileName,
                                         "[DIALOG]\nOptionsCaption=Scenic Options\n"
                                         "AboutCredits=Morvel Scenic%Version 1%%Thanks\n"
                                         "Bits=" +
                                             longText + "\n"}}));
    const CDialogTexts& t = config.Texts();
    EXPECT_EQ(t.Get(DialogText::OptionsCaption), "Scenic Options");
    EXPECT_EQ(t.Get(DialogText::AboutCredits), "Morvel Scenic\nVersion 1\n\nThanks");
    EXPECT_EQ(t.Get(DialogText::Bits), std::string(kDialogTextSlot, 'x'));
    EXPECT_EQ(t.Get(DialogText::Visit), "text") << "a key missing from an existing file reads \"text\"";
}

TEST(SaverSettingsFiles, ShippedFilesNameEveryDialogText)
{
    CSaverConfig config;
    // Reads the real files from the source tree. Backslashes in the path are turned into slashes
    // so that a Windows-style relative name opens on Linux.
    config.ReadSettingsFiles([](const std::string& name) -> std::optional<std::string> {
        std::string path = std::string(MORVEL_SOURCE_DIR) + "/" + name;
        for (char& c : path) {
            c = c == '\\' ? '/' : c;
        }
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            return std::nullopt;
        }
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    });
    // The shipped text file must fill every slot: neither the missing-key text nor the
    // missing-file placeholder may appear.
    for (size_t i = 0; i < kDialogTextCount; ++i) {
        const std::string& text = config.Texts().Get(static_cast<DialogText>(i));
        EXPECT_NE(text, "text") << DialogTextKey(static_cast<DialogText>(i));
        EXPECT_NE(text, kPlaceholderText) << DialogTextKey(static_cast<DialogText>(i));
    }
    EXPECT_EQ(config.KeyPath(), "Software\\Morvel\\Scenic");
}

// ---- registry store -------------------------------------------------------------------------

TEST(SaverRegistry, StoreLivesUnderXdgConfigHome)
{
    TempConfigHome home;
    // TempConfigHome points XDG_CONFIG_HOME at its own folder, so the default store path must
    // equal the helper's StorePath.
    EXPECT_EQ(CRegistryStore::DefaultPath(), home.StorePath());
    ::setenv("XDG_CONFIG_HOME", "relative/dir", 1);
    // rfind at position 0 tests whether the string starts with the given text, so the path must
    // not begin with the relative value. home's destructor puts the variable back afterwards.
    EXPECT_NE(CRegistryStore::DefaultPath().rfind("relative", 0), 0u) << "relative values are ignored";
}

TEST(SaverRegistry, ReadingDecodesValuesByTheirRules)
{
    // Each row stores one value under the default key and reads back one field. Whichever member
    // pointer is non-null, number or flag, selects the field to check.
    struct Case {
        const char* name;
        const char* stored;
        int32_t SaverSettings::*number;
        bool SaverSettings::*flag;
        int32_t expectNumber;
        bool expectFlag;
    } cases[] = {
        {"ShowFPS", "2", nullptr, &SaverSettings::showFps, 0, true},
        {"ShowFPS", "1", nullptr, &SaverSettings::showFps, 0, false},
        {"ShowFPS", "0", nullptr, &SaverSettings::showFps, 0, false},
        {"ShowFPS", "3", nullptr, &SaverSettings::showFps, 0, false},
        {"ShowTime", "1", nullptr, &SaverSettings::showTime, 0, false},
        {"ShowTime", "7", nullptr, &SaverSettings::showTime, 0, true},
        {"DigClock_24H", "2", nullptr, &SaverSettings::clock24h, 0, true},
        {"ExitOnMouseMove", "1", nullptr, &SaverSettings::exitOnMouseMove, 0, false},
        {"UseDesktopSettings", "1", nullptr, &SaverSettings::useDesktopSettings, 0, false},
        {"EnableMusic", "1", nullptr, &SaverSettings::musicEnabled, 0, false},
        {"EnableSFX", "1", nullptr, &SaverSettings::effectsEnabled, 0, false},
        {"GmCntrl", "456", &SaverSettings::gamma, nullptr, 200, false},
        {"GmCntrl", "256", &SaverSettings::gamma, nullptr, 100, false},
        {"GmCntrl", "50", &SaverSettings::gamma, nullptr, 50, false},
        {"Width", "0", &SaverSettings::width, nullptr, 800, false},
        {"Width", "1024", &SaverSettings::width, nullptr, 1024, false},
        {"Width", "-1", &SaverSettings::width, nullptr, 800, false},
        {"Width", "1e3", &SaverSettings::width, nullptr, 800, false},
        {"Height", "768", &SaverSettings::height, nullptr, 768, false},
        {"BitCount", "16", &SaverSettings::bitCount, nullptr, 16, false},
        {"FSAA", "4", &SaverSettings::multisampleType, nullptr, 4, false},
        {"MusicVolume", "30", &SaverSettings::masterVolume, nullptr, 30, false},
        {"MusicVolume", "4294967295", &SaverSettings::masterVolume, nullptr, -1, false},
    };
    for (const auto& c : cases) {
        TempConfigHome home;
        std::filesystem::create_directories(home.Path() + "/morvel-scenic");
        // The section name is written in lowercase here, so the key lookup must ignore case.
        std::ofstream(home.StorePath()) << "[software\\morvel\\scenic]\n" << c.name << " = " << c.stored << "\n";
        CSaverConfig config;
        CRegistryStore store;
        ASSERT_TRUE(config.ReadRegistry(store));
        SCOPED_TRACE(std::string(c.name) + "=" + c.stored);
        // The rows set the decoding rules. For ShowFPS only 2 reads as true, while ShowTime reads
        // 7 as true and 1 as false. A Width of 0, -1 or 1e3 falls back to 800. The MusicVolume key
        // fills masterVolume, and 4294967295 comes back as -1. GmCntrl values of 256 and 456 give
        // 100 and 200.
        if (c.number) {
            EXPECT_EQ(config.current.*c.number, c.expectNumber);
        } else {
            EXPECT_EQ(config.current.*c.flag, c.expectFlag);
        }
        // musicVolume and soundVolume are never read from the store and keep 100.
        EXPECT_EQ(config.current.musicVolume, 100);
        EXPECT_EQ(config.current.soundVolume, 100);
    }
}

TEST(SaverRegistry, WritingStoresEncodedValuesButNeverTheMusicAndSoundVolumes)
{
    TempConfigHome home;
    CSaverConfig config;
    config.current.showFps = true;
    config.current.clock24h = false;
    config.current.gamma = 150;
    config.current.masterVolume = 33;
    config.current.musicVolume = 44;
    config.current.soundVolume = 55;
    config.current.width = 1280;
    config.current.height = 1024;
    CRegistryStore store;
    ASSERT_TRUE(config.WriteRegistry(store));
    // Flags are written as 2 for true and 1 for false. Values come in a fixed order under the
    // compiled spelling of the key, and MusicVolume carries masterVolume.
    EXPECT_EQ(home.ReadStore(),
              "[Software\\Morvel\\Scenic]\nShowFPS=2\nDigClock_24H=1\nShowTime=2\nExitOnMouseMove=2\n"
              "UseDesktopSettings=2\nEnableMusic=2\nEnableSFX=2\nGmCntrl=150\nHeight=1024\nWidth=1280\n"
              "BitCount=32\nFSAA=0\nMusicVolume=33\n");

    CSaverConfig reread;
    // The expected result copies what was written, keeps the 7 set before the read, and has
    // soundVolume at the fresh object's 100, since neither volume is stored.
    reread.current.musicVolume = 7;
    CRegistryStore again;
    ASSERT_TRUE(reread.ReadRegistry(again));
    SaverSettings expected = config.current;
    expected.musicVolume = 7;
    expected.soundVolume = 100;
    EXPECT_EQ(reread.current, expected);
}

TEST(SaverRegistry, OtherSectionsAndValuesSurviveAWrite)
{
    TempConfigHome home;
    std::filesystem::create_directories(home.Path() + "/morvel-scenic");
    // One store holds several keys: a comment line, another key, and the target key in capitals
    // with an extra value and a duplicated Width.
    std::ofstream(home.StorePath()) << "; kept\n[Software\\Quonda\\Test]\nWidth=640\n\n[SOFTWARE\\MORVEL\\SCENIC]\n"
                                       "Extra=5\nWidth=1\nWidth=2\n";
    CSaverConfig config;
    CRegistryStore store;
    ASSERT_TRUE(config.WriteRegistry(store));
    CRegistryStore check;
    ASSERT_TRUE(check.OpenKey("Software\\Quonda\\Test"));
    // Value names are also matched without regard to case: width finds Width.
    EXPECT_EQ(check.ReadDword("width"), 640u);
    ASSERT_TRUE(check.OpenKey("Software\\Morvel\\Scenic"));
    EXPECT_EQ(check.ReadDword("Extra"), 5u);
    // The write replaces both duplicate Width lines with a single line holding the current 800.
    EXPECT_EQ(check.ReadDword("Width"), 800u);
    EXPECT_EQ(home.ReadStore().find("Width=2"), std::string::npos);
}

TEST(SaverRegistry, KeyThatCannotBeOpenedChangesNothing)
{
    TempConfigHome home;
    // A file where the store's folder should be: neither reading nor writing can open the key.
    std::ofstream(home.Path() + "/morvel-scenic") << "not a folder";
    CSaverConfig config;
    config.current.width = 1234;
    CRegistryStore store;
    EXPECT_FALSE(config.WriteRegistry(store));
    EXPECT_FALSE(config.ReadRegistry(store));
    // A failed read must leave current untouched, so the 1234 set before it remains.
    EXPECT_EQ(config.current.width, 1234);
}

TEST(SaverRegistry, ReadingCreatesTheKey)
{
    TempConfigHome home;
    CSaverConfig config;
    CRegistryStore store;
    // Reading an absent store succeeds and writes an empty section for the key, while current
    // stays at its defaults.
    ASSERT_TRUE(config.ReadRegistry(store));
    EXPECT_EQ(config.current, SaverSettings{});
    EXPECT_EQ(home.ReadStore(), "[Software\\Morvel\\Scenic]\n");
}

TEST(SaverRegistry, LayersApplyInOrder)
{
    TempConfigHome home;
    std::filesystem::create_directories(home.Path() + "/morvel-scenic");
    // The registry's ShowFPS=1 reads as false and overrides the file's true, while defaults keeps
    // the file layer.
    std::ofstream(home.StorePath()) << "[Software\\Test\\Layers]\nWidth=1600\nShowFPS=1\n";
    CSaverConfig config;
    config.ReadSettingsFiles(FilesFrom({{kSettingsFileName,
                                         "[settings]\nWidth=1024\nHeight=768\nShowFPS=true\n"
                                         "Reg_Path=Software\\Test\\Layers\n"}}));
    CRegistryStore store;
    ASSERT_TRUE(config.ReadRegistry(store));
    EXPECT_EQ(config.current.width, 1600);  // registry over file
    EXPECT_EQ(config.current.height, 768);  // file over compiled
    EXPECT_FALSE(config.current.showFps);   // registry flag over file flag
    EXPECT_TRUE(config.defaults.showFps);
    // RestoreDefaults puts the file layer back into current and drops the registry values.
    config.RestoreDefaults();
    EXPECT_EQ(config.current, config.defaults);
}

}  // namespace
