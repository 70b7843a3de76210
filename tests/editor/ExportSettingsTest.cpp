/*
 * Checks how ReadExportSettings turns INI-style text into a TExportSettings. Each field has a
 * default when its section or key is absent, and a key that is given replaces only its own
 * default. Backslashes in paths come back as slashes. Values that could name something outside the
 * settings folder are refused, with a reason made of the section, the key, the quoted value and
 * the rule it breaks.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/ExportSettings.h"

namespace {

TEST(ExportSettings, AFileWithoutSectionsTakesEveryDefault)
{
    // A text with only a comment line has no sections, so every field below shows its default.
    const Parsed<TExportSettings> settings = ReadExportSettings("; nothing but a comment\n");
    ASSERT_TRUE(settings) << settings.Reason();
    EXPECT_EQ(settings->outDirectory, "OUT");
    EXPECT_EQ(settings->saverFileName, "Saver.scr");
    EXPECT_EQ(settings->settings, "cfg/settings.txt");
    EXPECT_EQ(settings->icon, "Bitmap/icon.ico") << "backslashes become slashes";
    EXPECT_EQ(settings->dialogText, "cfg/Text.txt");
    EXPECT_EQ(settings->screenSettings, "Data/Bitmap/screen_settings.bmp");
    EXPECT_EQ(settings->digits.front(), "Digits/digit_0.jpg");
    EXPECT_EQ(settings->digits.back(), "Digits/digit_ddot.jpg");
    EXPECT_EQ(settings->loader, "Notification/Loader.jpg");
    EXPECT_EQ(settings->corners[0], "Notification/4loader_ld.tga") << "read from 4loader_, exported as loader_";
    // kCornerNames is a static table on the type, so it is checked apart from any parsed result.
    EXPECT_STREQ(TExportSettings::kCornerNames[0], "loader_ld.tga");
}

TEST(ExportSettings, KeysGivenReplaceTheDefaults)
{
    // CRLF line endings are accepted. Setting only digit_ddot in DIGITS leaves digit_0 and the
    // other digits at their defaults, and its backslash comes back as a slash.
    const Parsed<TExportSettings> settings = ReadExportSettings(
        "[EXPORT]\r\nOutDirectory=Demo\r\nSaverFileName=morvel-demo\r\n[DIGITS]\r\ndigit_ddot=Clock\\colon.jpg\r\n");
    ASSERT_TRUE(settings) << settings.Reason();
    EXPECT_EQ(settings->outDirectory, "Demo");
    EXPECT_EQ(settings->saverFileName, "morvel-demo");
    EXPECT_EQ(settings->digits.back(), "Clock/colon.jpg");
    EXPECT_EQ(settings->digits.front(), "Digits/digit_0.jpg");
}

TEST(ExportSettings, NamesThatCouldReachOutsideTheSettingsFolderAreRefused)
{
    struct Case {
        const char* text;
        const char* reason;
    };
    // OutDirectory and SaverFileName must be a single name: not empty, not . or .., and with no
    // separator of either kind. Path keys must stay relative, may not climb out through .., may
    // not carry a drive letter and may not end in a slash.
    const Case cases[] = {
        {"[EXPORT]\nOutDirectory=\"\"", "EXPORT OutDirectory \"\" is not a plain folder name"},
        {"[EXPORT]\nOutDirectory=.", "EXPORT OutDirectory \".\" is not a plain folder name"},
        {"[EXPORT]\nOutDirectory=..", "EXPORT OutDirectory \"..\" is not a plain folder name"},
        {"[EXPORT]\nOutDirectory=../home", "EXPORT OutDirectory \"../home\" is not a plain folder name"},
        {"[EXPORT]\nOutDirectory=/tmp", "EXPORT OutDirectory \"/tmp\" is not a plain folder name"},
        {"[EXPORT]\nOutDirectory=a\\b", "EXPORT OutDirectory \"a\\b\" is not a plain folder name"},
        {"[EXPORT]\nSaverFileName=..", "EXPORT SaverFileName \"..\" is not a plain file name"},
        {"[EXPORT]\nSaverFileName=bin/saver", "EXPORT SaverFileName \"bin/saver\" is not a plain file name"},
        {"[EXPORT]\nSettings=/etc/passwd",
         "EXPORT Settings \"/etc/passwd\" is not a relative path inside the settings folder"},
        {"[EXPORT]\nIcon=..\\..\\icon.ico",
         "EXPORT Icon \"..\\..\\icon.ico\" is not a relative path inside the settings folder"},
        {"[DIALOG]\nLogo=Data/../../Logo.bmp",
         "DIALOG Logo \"Data/../../Logo.bmp\" is not a relative path inside the settings folder"},
        {"[DIGITS]\ndigit_5=C:\\digits\\5.jpg",
         "DIGITS digit_5 \"C:\\digits\\5.jpg\" is not a relative path inside the settings folder"},
        {"[LOADER]\nCorner_ru=Notification/",
         "LOADER Corner_ru \"Notification/\" is not a relative path inside the settings folder"},
    };
    for (const Case& c : cases) {
        const Parsed<TExportSettings> settings = ReadExportSettings(c.text);
        // ASSERT ends the test at the first text that is accepted, before its reason is compared.
        ASSERT_FALSE(settings) << c.text;
        EXPECT_EQ(settings.Reason(), c.reason);
    }
}

}  // namespace
