#pragma once
// All sound of the engine: samples (effects, decoded whole, one playback at a time, flat or
// placed in 3D) and streams (music, decoded while they play), loaded from disk or from the
// program's archive, addressed by the index of their record. Records are only ever appended, so
// a handle stays valid for the life of the process; -1 means none. Volumes are gains of our own
// mix: the system's mixer is never touched.
//
// Without an output device sound is disabled: every load gives -1 and everything else does
// nothing, and the rest of the program runs silently.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/archive/MediaFiles.h"
#include "media/archive/MemoryBlock.h"

namespace platform::audio {
class Buffer;
class Device;
class StreamVoice;
class Voice;
}  // namespace platform::audio

// Called on the main thread, from Update, when a stream's playback reaches its end.
using TSoundSyncProc = void (*)(int streamHandle, void* user);

class CSoundManager {
public:
    // Load flags.
    static constexpr uint32_t kFlagLoop = 4;
    static constexpr uint32_t kFlag3D = 8;
    // Sync types.
    static constexpr uint32_t kSyncEnd = 2;
    static constexpr int kMixFrequency = 44100;

    struct SampleRecord {
        std::unique_ptr<platform::audio::Buffer> sample;  // null when loading failed or after freeing
        char name[128] = {};
        bool loaded = false;
        std::unique_ptr<platform::audio::Voice> channel;
        float position[3] = {0.0f, 0.0f, 0.0f};
        float velocity[3] = {0.0f, 0.0f, 0.0f};
        uint32_t flags = 0;
        // Defaults for playbacks started later: frequency in Hz, volume 0..100, pan -100..100.
        int defaultFrequency = 0;
        int defaultVolume = 100;
        int defaultPan = 0;
        // The current playback's attributes.
        int frequency = 0;
        int volume = 100;
        int pan = 0;
        float minDistance = 1.0f;
        float maxDistance = 1.0e9f;
        int innerAngle = 360;
        int outerAngle = 360;
        int outsideVolume = 100;

        SampleRecord();
        ~SampleRecord();
        SampleRecord(SampleRecord&&) noexcept;
        SampleRecord& operator=(SampleRecord&&) noexcept;
    };

    struct StreamRecord {
        std::unique_ptr<platform::audio::StreamVoice> stream;  // null when creation failed
        char name[128] = {};
        bool loaded = false;
        // Bytes a stream from the archive plays from; kept for its whole life.
        TMemoryBlock memory;
        int frequency = 0;  // 0: the data's own rate
        int volume = 100;
        int pan = 0;
        struct Sync {
            TSoundSyncProc callback;
            void* user;
        };
        std::vector<Sync> syncs;

        StreamRecord();
        ~StreamRecord();
        StreamRecord(StreamRecord&&) noexcept;
        StreamRecord& operator=(StreamRecord&&) noexcept;
    };

    CSoundManager();
    ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // ---- life ---------------------------------------------------------------------------
    // Opens the output (the window is not needed on this platform). False, with sound left
    // disabled and a log line, when no device opens.
    bool Init(void* window = nullptr);
    // Stops and releases every sound and closes the output; the record lists stay.
    void Shutdown();
    // Once a frame on the main thread: keeps streams fed and delivers end notifications.
    void Update();
    // Where Init gets its output from (tests hand in a loopback device); empty for the system's.
    void SetDeviceFactory(std::function<std::unique_ptr<platform::audio::Device>()> factory);
    platform::audio::Device* OutputDevice() { return device_.get(); }

    // ---- volumes ------------------------------------------------------------------------
    void SetVolume(int percent);
    void SetMusicVolume(int volume);
    void SetEffectsVolume(int volume);

    // ---- samples ------------------------------------------------------------------------
    int LoadSample(const char* path, uint32_t flags);
    int LoadSampleFromMemory(const void* data, size_t size, uint32_t flags);
    // Starts a playback unless the last one still runs or is paused.
    void PlaySample(int handle, bool loop);
    void StopSample(int handle);
    // Releases the sample; the record stays and `handle` becomes -1.
    void FreeSample(int& handle);
    // For playbacks started later; -1 (or a value out of range) keeps a value.
    void SetSampleDefaults(int handle, int frequency, int volume, int pan);
    // On the current playback; -1 keeps a value.
    void SetSampleAttributes(int handle, int frequency, int volume, int pan);
    // Negative values keep the current ones.
    void SetSample3DAttributes(int handle, float minDistance, float maxDistance, int innerAngle, int outerAngle,
                               int outsideVolume);
    void SetSample3DPosition(int handle, float x, float y, float z, float vx, float vy, float vz);
    bool IsSamplePlaying(int handle) const;

    // ---- streams ------------------------------------------------------------------------
    // From disk, the same path (compared byte for byte) gives the same stream.
    int LoadStream(const char* path, uint32_t flags);
    // The bytes are copied; the stream keeps its copy for its life.
    int LoadStreamFromMemory(const void* data, size_t size, uint32_t flags);
    // From the start.
    void PlayStream(int handle, bool loop);
    void StopStream(int handle);
    void SetStreamAttributes(int handle, int frequency, int volume, int pan);
    // Type kSyncEnd: `callback(handle, user)` each time the playback reaches its end. The same
    // callback and user are registered once.
    void SetStreamSync(int handle, uint32_t type, TSoundSyncProc callback, void* user);
    void RemoveStreamSync(int handle, TSoundSyncProc callback, void* user);
    bool IsStreamPlaying(int handle) const;

    // ---- lists (the saver export collects the files a scene uses) -----------------------
    int SampleCount() const { return int(samples.size()); }
    const char* SampleName(int index) const;
    int StreamCount() const { return int(streams.size()); }
    const char* StreamName(int index) const;

    void SetUseArchive(bool use) { useArchive = use; }

    // ---- fields -------------------------------------------------------------------------
    bool enabled = false;
    int32_t volume = 100;
    uint32_t systemVolume = 100;
    uint16_t musicVolume = 100;
    uint16_t effectsVolume = 100;
    bool useArchive = false;
    std::vector<SampleRecord> samples;
    std::vector<StreamRecord> streams;

private:
    SampleRecord* Sample(int handle);
    const SampleRecord* Sample(int handle) const;
    StreamRecord* Stream(int handle);
    const StreamRecord* Stream(int handle) const;
    int AppendSample(const char* name, const void* data, size_t size, const std::string& diskPath, uint32_t flags);
    int AppendStream(const char* name, TMemoryBlock memory, const std::string& diskPath, uint32_t flags);
    // The playback's gains and pitch from its attributes and the global volumes.
    void ApplySample(SampleRecord& record);
    void ApplyStream(StreamRecord& record);
    TMemoryBlock FromArchive(const char* path) const;

    std::unique_ptr<platform::audio::Device> device_;
    std::function<std::unique_ptr<platform::audio::Device>()> deviceFactory_;
};

extern CSoundManager g_SoundManager;
