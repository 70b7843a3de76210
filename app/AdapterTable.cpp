/*
 * Builds the fixed adapter tables. For each adapter the source reports, FillRecord copies its
 * texts and capabilities, flags the supported depth formats and multisample types, and stores the
 * accepted display modes. Within each size the 16-bit mode is moved ahead of the 32-bit one.
 * EnumerateAdapters packs records densely, so an adapter without modes has its slot reused by the
 * next one. The lookup methods map a format or type to its flag through the constant tables;
 * values not in a table report false.
 */
#include "app/AdapterTable.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

void CopyText(char* destination, size_t capacity, const std::string& text)
{
    // Copies at most capacity-1 characters and always ends the array with a zero, so a long
    // description is cut rather than overrun. Capacity must be at least 1.
    std::strncpy(destination, text.c_str(), capacity - 1);
    destination[capacity - 1] = '\0';
}

bool Contains(const std::vector<D3DFORMAT>& formats, D3DFORMAT format)
{
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

bool Contains(const std::vector<int>& values, int value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Collects the accepted modes of both colour depths, without repeats, at most kMaxCollectedModes.
std::vector<VideoMode> CollectModes(const gpu::AdapterInfo& info)
{
    std::vector<VideoMode> collected;
    collected.reserve(kMaxCollectedModes);
    // The 32-bit pass runs first. So once 99 modes are collected, only 16-bit modes are dropped,
    // and within a size the 32-bit mode lies before the 16-bit one.
    for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) {
        for (const gpu::DisplayMode& mode : info.modes) {
            if (mode.format != format || !IsAcceptedModeShape(mode.width, mode.height)) {
                continue;
            }
            bool repeated = std::any_of(collected.begin(), collected.end(), [&](const VideoMode& m) {
                return m.width == mode.width && m.height == mode.height && m.format == format;
            });
            // The 99-mode cap stays below the 150 slots of AdapterRecord::modes, so FillRecord can
            // never index past the array.
            if (!repeated && collected.size() < size_t(kMaxCollectedModes)) {
                collected.push_back({mode.width, mode.height, format});
            }
        }
    }
    // A stable sort keeps the 32-bit-before-16-bit order at equal sizes. For example, 800x600
    // X8R8G8B8 stays ahead of 800x600 R5G6B5 until FillRecord swaps the pair.
    std::stable_sort(collected.begin(), collected.end(), [](const VideoMode& a, const VideoMode& b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    });
    return collected;
}

void FillRecord(const gpu::AdapterInfo& info, AdapterRecord& record)
{
    // Reset first so that a slot reused after a rejected adapter keeps nothing of it.
    record = AdapterRecord{};
    CopyText(record.description, sizeof record.description, info.description);
    CopyText(record.driver, sizeof record.driver, info.driver);
    CopyText(record.vendor, sizeof record.vendor, info.vendor);
    std::vector<VideoMode> modes = CollectModes(info);
    record.caps = info.caps;
    for (int i = 0; i < 3; ++i) {
        record.depth[i] = Contains(info.depthFormats, kDepthFormats[i]);
    }
    for (int i = 0; i < kMultisampleTypeCount; ++i) {
        record.multisample[i] = Contains(info.multisampleTypes, kMultisampleTypes[i]);
    }
    for (const VideoMode& mode : modes) {
        VideoMode* slot = &record.modes[record.modeCount++];
        *slot = mode;
        // For each size the 16-bit mode goes first.
        if (record.modeCount > 1) {
            VideoMode* previous = slot - 1;
            // Example: [800x600 32-bit, 800x600 16-bit] becomes [16-bit, 32-bit]. Only neighbours
            // are compared, which is enough because each size has at most one mode per depth.
            if (previous->width == slot->width && previous->height == slot->height &&
                BitCountOf(previous->format) == 32 && BitCountOf(slot->format) == 16) {
                std::swap(*previous, *slot);
            }
        }
    }
}

}  // namespace

// Any other format, D3DFMT_UNKNOWN included, counts as 16.
int BitCountOf(D3DFORMAT format) { return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 ? 32 : 16; }

bool IsAcceptedModeShape(int width, int height)
{
    if (width < 640 || height < 480) {
        return false;
    }
    float ratio = float(height) / float(width);
    // Example: 640x480 gives 0.75 and 1280x1024 gives 0.8, so both are accepted. 1280x720 gives
    // 0.5625 and is rejected. Anything below 640x480 is rejected before the ratio is checked.
    return ratio == 0.75f || ratio == 0.8f || (width == 1280 && height == 1024);
}

bool AdapterRecord::SupportsMultisample(int type) const
{
    for (int i = 0; i < kMultisampleTypeCount; ++i) {
        if (kMultisampleTypes[i] == type) {
            // Type 1 does not appear in the table, so asking for it falls through to false.
            return multisample[i];
        }
    }
    return false;
}

bool AdapterRecord::SupportsDepth(D3DFORMAT format) const
{
    for (int i = 0; i < 3; ++i) {
        if (kDepthFormats[i] == format) {
            return depth[i];
        }
    }
    return false;
}

int AdapterRecord::FindMode(int width, int height, int bitCount) const
{
    for (int i = 0; i < modeCount; ++i) {
        if (modes[i].width == width && modes[i].height == height && BitCountOf(modes[i].format) == bitCount) {
            return i;
        }
    }
    return -1;
}

int EnumerateAdapters(const gpu::IAdapterSource& source, AdapterRecord* records)
{
    int kept = 0;
    // The caller's array must hold kMaxAdapters records. Enumeration stops as soon as that many
    // are kept, even if the source has more adapters.
    for (int i = 0; i < source.AdapterCount() && kept < kMaxAdapters; ++i) {
        FillRecord(source.Adapter(i), records[kept]);
        // A modeless adapter does not advance `kept`, so its record is overwritten by the next
        // adapter or left unused after the last one.
        if (records[kept].modeCount != 0) {
            ++kept;
        }
    }
    return kept;
}
