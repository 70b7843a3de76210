#pragma once
// Sound output over OpenAL Soft: the output device with its one context, sound buffers, and
// voices that play a buffer or a queue of buffers, flat (with a pan) or placed in 3D. A loopback
// device mixes into memory on request instead of a sound card, for tests and offline rendering.
//
// Coordinates are left-handed as in the rest of the engine (x right, y up, z forward from a
// listener at the origin looking along +z). Everything runs on the thread that made the device.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDecoder.h"

namespace platform::audio {

class Device {
public:
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The system's default output at this mixing rate; null with the reason when none opens.
    static std::unique_ptr<Device> OpenDefault(int frequency, std::string& error);
    // Stereo float output mixed only when Render is called.
    static std::unique_ptr<Device> OpenLoopback(int frequency, std::string& error);

    bool IsLoopback() const { return loopback_; }
    int Frequency() const { return frequency_; }
    // Loopback only: mixes the next `frames` stereo frames into `out` (2 x frames floats).
    bool Render(float* out, int frames);

    // Pauses and resumes all mixing.
    void Suspend();
    void Resume();

    // The gain applied to everything (1 = unchanged).
    void SetMasterGain(float gain);
    float MasterGain() const { return masterGain_; }

    bool HasStereoAngles() const { return stereoAngles_; }
    // The device whose context is current, or null.
    static Device* Current() { return current_; }

private:
    Device() = default;
    bool CreateContext(std::string& error);

    struct Handles;
    std::unique_ptr<Handles> handles_;
    bool loopback_ = false;
    int frequency_ = 0;
    float masterGain_ = 1.0f;
    bool stereoAngles_ = false;
    static Device* current_;
};

// Decoded sound data held by the mixer.
class Buffer {
public:
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // Null when there is no current device or the data is not mono or stereo 16-bit.
    static std::unique_ptr<Buffer> Create(const Pcm& pcm);

    uint32_t Id() const { return id_; }
    int Channels() const { return channels_; }
    int Rate() const { return rate_; }

private:
    Buffer() = default;
    uint32_t id_ = 0;
    int channels_ = 0;
    int rate_ = 0;
};

// One playback position of the mixer.
class Voice {
public:
    Voice();
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // False when no source could be made (no current device, or the mixer is out of voices).
    bool Valid() const { return id_ != 0; }

    // A whole buffer to play (null: none). Stops the voice.
    void SetBuffer(const Buffer* buffer);
    // Starts, or continues from where it is after Pause; a stopped voice starts from the top.
    void Play();
    void Pause();
    void Stop();
    // Back to the start, stopped.
    void Rewind();
    // Playing or paused.
    bool IsActive() const;
    bool IsPlaying() const;
    void SetLooping(bool looping);

    // Linear gain, 0..1.
    void SetGain(float gain);
    // Playback speed factor: 1 plays at the data's own rate.
    void SetPitch(float pitch);
    // Not placed in space: heard at the listener, moved left or right by `pan` (-1 .. 1).
    void SetFlat(int channels, float pan);
    // Placed in space: position and distance attenuation apply.
    void SetSpatial();
    void SetPosition(float x, float y, float z);
    void SetVelocity(float x, float y, float z);
    // Full volume up to `reference`, fading with distance beyond it, no further fading past
    // `maximum`.
    void SetDistances(float reference, float maximum);
    // Cone in degrees and the gain outside it (only matters for a voice with a direction).
    void SetCone(float innerDegrees, float outerDegrees, float outsideGain);

    // ---- queued playback ------------------------------------------------------------------
    void Queue(uint32_t bufferId);
    // Buffers fully played since they were queued, oldest first.
    int ProcessedCount() const;
    uint32_t UnqueueOne();
    int QueuedCount() const;

    uint32_t Id() const { return id_; }

private:
    uint32_t id_ = 0;
};

// A voice fed from a decoder a piece at a time. Pump() tops the queue up and reports how many
// passes through the data finished playing since the last call; call it every frame.
class StreamVoice {
public:
    static constexpr int kBufferCount = 4;
    static constexpr int kBufferFrames = 16384;

    explicit StreamVoice(std::unique_ptr<Decoder> decoder);
    ~StreamVoice();
    StreamVoice(const StreamVoice&) = delete;
    StreamVoice& operator=(const StreamVoice&) = delete;

    bool Valid() const;
    Voice& GetVoice() { return voice_; }
    const Decoder& GetDecoder() const { return *decoder_; }

    // From the first frame.
    void PlayFromStart();
    void Stop();
    bool IsActive() const;
    // When set, a pass that ends starts the data over without a gap.
    void SetLooping(bool looping) { looping_ = looping; }
    bool Looping() const { return looping_; }
    int Pump();

private:
    // Fills and queues one buffer; false when the data is used up.
    bool FillOne(uint32_t bufferId);
    void Drain();

    std::unique_ptr<Decoder> decoder_;
    Voice voice_;
    uint32_t buffers_[kBufferCount] = {};
    // For each queued buffer, oldest first: how many passes end inside it.
    std::deque<int> passEnds_;
    std::vector<int16_t> scratch_;
    bool looping_ = false;
    bool finished_ = true;  // the data is used up (not looping) or nothing is playing
    bool playing_ = false;
    int pendingEnds_ = 0;
};

}  // namespace platform::audio
