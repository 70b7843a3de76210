#include "anim/TAnimClip.h"

#include <cstdio>

#include "app/CLog.h"
#include "platform/Paths.h"

bool TAnimClip::Load(const std::string& name, const std::string& path, std::optional<ByteSpan> image)
{
    name_ = name;
    path_ = path;
    loaded_ = false;
    std::string bytes;
    if (!image) {
        if (!ReadFile(bytes)) {
            g_Log.Write("Animation clip %s%s not found", path.c_str(), name.c_str());
            return false;
        }
        image = BytesOf(bytes);
    }
    if (Parsed<> parsed = LoadFromMemory(*image); !parsed) {
        g_Log.Write("Animation clip %s%s is not a valid %s file: %s", path.c_str(), name.c_str(), FormatName(),
                    parsed.Reason().c_str());
        return false;
    }
    return true;
}

bool TAnimClip::ReadFile(std::string& bytes) const
{
    // Project files store clip folders as "\Data\Meshes\": relative to the working directory
    // in spite of the leading separator.
    std::string relative = path_ + name_;
    size_t first = relative.find_first_not_of("\\/");
    relative = first == std::string::npos ? std::string() : relative.substr(first);
    return platform::ReadWholeFile(relative, bytes) == platform::ReadResult::Ok;
}

void TAnimClip::KeyPair(float time, int count, int& k) const
{
    float index = frameTime_ > 0 ? time / float(frameTime_) : 0.0f;
    int last = count - 2;
    // Compared as floats first: a time far outside the clip must not overflow the conversion.
    if (!(index > 0.0f)) {
        k = 0;
    } else if (index >= float(last)) {
        k = last;
    } else {
        k = int(index);
    }
    if (k < 0) {
        k = 0;
    }
}
