/*
 * Splits the bytes into lines, drops a trailing carriage return, skips blank lines, and turns each
 * remaining line into a frame name plus an optional duration; names ending in "ifl" go to
 * nestedLists instead of frames.
 */
#include "media/image/TextureList.h"

#include <cstdlib>

bool IsTextureListName(const std::string& name)
{
    if (name.size() < 3) {
        return false;
    }
    std::string tail = name.substr(name.size() - 3);
    for (char& c : tail) {
        // Setting bit 0x20 lowercases ASCII letters, so "IFL" and "Ifl" compare equal to "ifl";
        // only the last three characters are tested.
        c = char(c | 0x20);
    }
    return tail == "ifl";
}

TTextureList ReadTextureList(ByteSpan bytes)
{
    TTextureList list;
    const std::string text(bytes.begin(), bytes.end());
    size_t position = 0;
    while (position < text.size()) {
        size_t end = text.find('\n', position);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(position, end - position);
        // Stepping past the newline lets a final newline end the loop without adding an empty
        // line.
        position = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) {
            continue;
        }
        size_t nameEnd = line.find_first_of(" \t", start);
        TTextureListFrame frame;
        // The name stops at the first space or tab: for "f0.tga 0.1" it is "f0.tga".
        frame.name = line.substr(start, nameEnd == std::string::npos ? std::string::npos : nameEnd - start);
        if (nameEnd != std::string::npos) {
            // strtof skips the whitespace after the name and reads 0.1; text that is not a number
            // leaves duration at 0.
            frame.duration = std::strtof(line.c_str() + nameEnd, nullptr);
        }
        if (IsTextureListName(frame.name)) {
            list.nestedLists.push_back(frame.name);
            continue;
        }
        list.frames.push_back(std::move(frame));
    }
    return list;
}
