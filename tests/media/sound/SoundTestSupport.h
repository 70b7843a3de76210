#pragma once
// Sound test helpers: WAV files made in memory, the sound manager on an OpenAL loopback device
// (no sound card involved), and levels measured on what the mixer renders.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/sound/SoundManager.h"
#include "platform/audio/AudioDevice.h"

namespace soundtest {

constexpr int kRate = 44100;

// A 16-bit PCM WAV file; `sample(frame, channel)` gives values in -1..1.
inline std::vector<uint8_t> MakeWav(int rate, int channels, int frames,
                                    const std::function<float(int frame, int channel)>& sample)
{
    std::vector<uint8_t> bytes;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(uint8_t(v >> (8 * i)));
        }
    };
    auto put16 = [&](uint16_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(uint8_t(t[i]));
        }
    };
    bytes.reserve(44 + size_t(frames) * size_t(channels) * 2);
    const uint32_t dataBytes = uint32_t(frames * channels * 2);
    tag("RIFF");
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(uint16_t(channels));
    put32(uint32_t(rate));
    put32(uint32_t(rate * channels * 2));
    put16(uint16_t(channels * 2));
    put16(16);
    tag("data");
    put32(dataBytes);
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            float v = sample(f, c);
            put16(uint16_t(int16_t(std::lround(std::fmax(-1.0f, std::fmin(1.0f, v)) * 32767.0f))));
        }
    }
    return bytes;
}

// A sine tone of `seconds` at `amplitude`.
inline std::vector<uint8_t> Tone(float seconds, float amplitude = 0.25f, int channels = 1, float hz = 440.0f)
{
    const int frames = int(seconds * kRate);
    return MakeWav(kRate, channels, frames,
                   [=](int f, int) { return amplitude * std::sin(2.0f * 3.14159265f * hz * float(f) / float(kRate)); });
}

struct Level {
    double left = 0.0;
    double right = 0.0;
    double Both() const { return std::sqrt((left * left + right * right) / 2.0); }
};

// The global sound manager on a fresh loopback device for one test; shut down afterwards.
class LoopbackSound {
public:
    LoopbackSound()
    {
        g_SoundManager.samples.clear();
        g_SoundManager.streams.clear();
        g_SoundManager.volume = 100;
        g_SoundManager.musicVolume = 100;
        g_SoundManager.effectsVolume = 100;
        g_SoundManager.useArchive = false;
        g_SoundManager.SetDeviceFactory([] {
            std::string error;
            return platform::audio::Device::OpenLoopback(kRate, error);
        });
    }
    ~LoopbackSound()
    {
        g_SoundManager.Shutdown();
        g_SoundManager.SetDeviceFactory(nullptr);
        g_SoundManager.samples.clear();
        g_SoundManager.streams.clear();
        g_SoundManager.volume = 100;
        g_SoundManager.useArchive = false;
    }

    // Mixes `seconds` of output, running the manager's Update every `step` seconds, and
    // returns the RMS level of each channel over the whole stretch.
    Level Render(double seconds, double step = 0.02)
    {
        platform::audio::Device* device = g_SoundManager.OutputDevice();
        Level level;
        if (!device) {
            return level;
        }
        const int total = int(seconds * kRate + 0.5);
        const int chunk = std::max(1, int(step * kRate + 0.5));
        std::vector<float> out;
        double sumLeft = 0.0, sumRight = 0.0;
        for (int done = 0; done < total; done += chunk) {
            const int frames = std::min(chunk, total - done);
            out.assign(size_t(frames) * 2, 0.0f);
            device->Render(out.data(), frames);
            for (int f = 0; f < frames; ++f) {
                sumLeft += double(out[size_t(f) * 2]) * out[size_t(f) * 2];
                sumRight += double(out[size_t(f) * 2 + 1]) * out[size_t(f) * 2 + 1];
            }
            rendered += double(frames) / kRate;
            g_SoundManager.Update();
        }
        if (total > 0) {
            level.left = std::sqrt(sumLeft / total);
            level.right = std::sqrt(sumRight / total);
        }
        return level;
    }

    // Seconds mixed so far.
    double rendered = 0.0;
};

}  // namespace soundtest
