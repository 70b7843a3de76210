// INI files read with the rules of Windows' profile functions, which the data set's settings
// and the export settings were written for.

#include <gtest/gtest.h>

#include "TempWorkingDirectory.h"
#include "media/archive/IniFile.h"

namespace {

TEST(IniFile, ReadsValuesTheWayWindowsDoes)
{
    CIniFile ini;
    // The text starts with a UTF-8 byte order mark and mixes CRLF and LF line ends. It also holds
    // a duplicate key in other case, a line with no "=", a section header with inner spaces and
    // trailing words, and a second [saver] header.
    ini.Parse(
        "\xEF\xBB\xBF[Saver]\r\n"
        "Name = Morvel Scenic \r\n"
        "Quoted=\"  spaced  \"\r\n"
        "Single='x'\r\n"
        "Half=\"open\r\n"
        "Inline=1 ; not a comment\r\n"
        "Empty=\r\n"
        "; Name=commented out\r\n"
        "Equals=a=b\r\n"
        "name=second occurrence\r\n"
        "NoValue\r\n"
        "  [ Other ]  trailing words\n"
        "Name=other section\n"
        "[saver]\n"
        "Late=from a repeated section\n");
    // Section and key names ignore case and the first occurrence of a key wins. Outer blanks are
    // trimmed, but a matching pair of quotes keeps the blanks inside it, and a lone quote stays. A
    // ";" inside a value is kept. The value is split at the first "=". A key without "=" is never
    // found. A repeated section adds its keys to the first.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Saver", "Name", "Morvel Scenic"},
        {"SAVER", "name", "Morvel Scenic"},  // first occurrence wins
        {"Saver", "Quoted", "  spaced  "},
        {"Saver", "Single", "x"},
        {"Saver", "Half", "\"open"},
        {"Saver", "Inline", "1 ; not a comment"},
        {"Saver", "Empty", ""},
        {"Saver", "Equals", "a=b"},
        {"Saver", "NoValue", "(default)"},
        {"Other", "Name", "other section"},
        {"Saver", "Late", "from a repeated section"},
        {"Missing", "Name", "(default)"},
        {"Saver", "Missing", "(default)"},
    };
    for (auto [section, key, value] : cases) {
        EXPECT_EQ(ini.ReadString(section, key, "(default)"), value) << section << "/" << key;
    }
}

TEST(IniFile, CutsValuesAndDefaultsTo1023Characters)
{
    CIniFile ini;
    // A 5000-character value is stored in the file.
    ini.Parse("[S]\nLong=" + std::string(5000, 'v') + "\n");
    EXPECT_EQ(ini.ReadString("S", "Long", ""), std::string(1023, 'v'));
    // A default longer than 1023 characters is cut the same way as a stored value.
    EXPECT_EQ(ini.ReadString("S", "None", std::string(2000, 'd')), std::string(1023, 'd'));
}

TEST(IniFile, KeysBeforeAnySectionAreNeverFound)
{
    CIniFile ini;
    ini.Parse("Key=orphan\n[S]\nOther=1\n");
    // A key that comes before any section header is never found, not even when asked for with an
    // empty section name.
    EXPECT_EQ(ini.ReadString("", "Key", "none"), "none");
    EXPECT_EQ(ini.ReadString("S", "Key", "none"), "none");
}

TEST(IniFile, LoadsFilesFoundIgnoringCase)
{
    TempWorkingDirectory folder;
    folder.Write("Video.INI", "[Video]\nWidth=800\n");
    CIniFile ini;
    // The file is found even though the name asked for differs in case from Video.INI on disk.
    ASSERT_TRUE(ini.Load("video.ini"));
    EXPECT_EQ(ini.ReadString("video", "width", "0"), "800");
    EXPECT_FALSE(ini.Load("missing.ini"));
    // After a failed Load the earlier contents are gone, so the default comes back.
    EXPECT_EQ(ini.ReadString("video", "width", "0"), "0");
}

}  // namespace
