// Any bytes as an INI file.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "media/archive/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CIniFile ini;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ini.Parse(text);
    // Ask for names that appear in the input, so that lookups find something.
    size_t open = text.find('[');
    // The ']' search starts at the '[' when there is one, so the section name lies after it;
    // without a '[' it searches from the start.
    size_t close = text.find(']', open == std::string_view::npos ? 0 : open);
    size_t equals = text.find('=', close == std::string_view::npos ? 0 : close);
    // Worked example: for "[a]b=c", open is 0, close is 2 and equals is 4, so the section is "a"
    // and the key below is "b".
    std::string_view section = open != std::string_view::npos && close != std::string_view::npos
                                   ? text.substr(open + 1, close - open - 1)
                                   : std::string_view();
    // The key is taken only when '=' comes after ']'; otherwise it stays empty and the lookups
    // still run.
    std::string_view key = equals != std::string_view::npos && close != std::string_view::npos && equals > close
                               ? text.substr(close + 1, equals - close - 1)
                               : std::string_view();
    std::string value;
    ini.Find(section, key, value);
    ini.ReadString(section, key, "default");
    // Empty names are looked up too, whatever the input held.
    ini.ReadString("", "", "");
    return 0;
}
