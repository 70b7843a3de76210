#include "tools/scenic-mkdata/DemoSounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/scenic-mkdata/Noise.h"

namespace {

constexpr int kRate = 22050;
constexpr float kPi = 3.14159265358979f;

using Samples = std::vector<float>;

float Note(int midi) { return 440.0f * std::pow(2.0f, float(midi - 69) / 12.0f); }

// The gain that brings the loudest sample to `peak` of full scale.
float PeakGain(const Samples& samples, float peak)
{
    float loudest = 1e-6f;
    for (float s : samples) {
        loudest = std::max(loudest, std::fabs(s));
    }
    return peak / loudest;
}

// 16-bit mono PCM.
std::vector<uint8_t> Wav(const Samples& samples, float gain)
{
    std::vector<uint8_t> out;
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(uint8_t(v >> (8 * i)));
        }
    };
    auto u16 = [&out](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    const uint32_t bytes = uint32_t(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    u32(36 + bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(bytes);
    for (float s : samples) {
        u16(uint16_t(int16_t(std::lround(std::clamp(s * gain, -1.0f, 1.0f) * 32767.0f))));
    }
    return out;
}

// Adds a sound into `out` from sample `start` on. With `wrap`, what runs past the end comes
// round to the beginning: a loop's last notes ring on into its first, so it has no seam.
void Add(Samples& out, int start, int length, bool wrap, float (*voice)(float t, float f, float len), float f,
         float gain)
{
    const float seconds = float(length) / kRate;
    for (int i = 0; i < length; ++i) {
        int at = start + i;
        if (at >= int(out.size())) {
            if (!wrap) {
                break;
            }
            at %= int(out.size());
        }
        out[size_t(at)] += gain * voice(float(i) / kRate, f, seconds);
    }
}

// A soft pad note: three slightly detuned sines that swell in and fade away.
float Pad(float t, float f, float length)
{
    const float attack = std::min(1.0f, t / 1.4f);
    const float release = std::clamp((length - t) / 2.2f, 0.0f, 1.0f);
    const float envelope = attack * attack * (3.0f - 2.0f * attack) * release * release;
    float s = 0;
    for (float detune : {0.9985f, 1.0f, 1.0015f}) {
        const float phase = 2.0f * kPi * f * detune * t;
        s += std::sin(phase) + 0.18f * std::sin(2.0f * phase);
    }
    return envelope * s / 3.0f;
}

// A struck bell: a quick attack, inharmonic partials that die away at their own rates.
float Bell(float t, float f, float)
{
    const float attack = std::min(1.0f, t / 0.004f);
    return attack * (std::exp(-t * 2.2f) * std::sin(2.0f * kPi * f * t) +
                     0.35f * std::exp(-t * 4.0f) * std::sin(2.0f * kPi * f * 2.0f * t) +
                     0.25f * std::exp(-t * 6.5f) * std::sin(2.0f * kPi * f * 2.76f * t) +
                     0.10f * std::exp(-t * 11.0f) * std::sin(2.0f * kPi * f * 5.4f * t));
}

float Bass(float t, float f, float length)
{
    const float envelope = std::min(1.0f, t / 0.6f) * std::clamp((length - t) / 1.5f, 0.0f, 1.0f);
    return envelope * (std::sin(2.0f * kPi * f * t) + 0.25f * std::sin(4.0f * kPi * f * t));
}

// A small room: echoes that feed back, added round the loop twice so the tail that wraps
// is already in the sound when the loop starts again.
void Reverb(Samples& s, bool wrap)
{
    const int delays[] = {1123, 1597, 2039, 2687};
    Samples wet(s.size(), 0.0f);
    for (int pass = 0; pass < (wrap ? 2 : 1); ++pass) {
        for (int d : delays) {
            for (size_t i = 0; i < s.size(); ++i) {
                const long from = long(i) - d;
                if (from < 0 && !wrap) {
                    continue;
                }
                const size_t j = size_t((from + long(s.size())) % long(s.size()));
                wet[i] = wet[i] * 0.5f + 0.12f * (s[j] + wet[j]);
            }
        }
    }
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] += wet[i];
    }
}

struct Chord {
    int bass;
    int notes[4];
};

// C major 9, A minor 7, F major 7, G with a suspended second: four bars, four seconds each.
constexpr Chord kChords[] = {
    {36, {55, 59, 62, 64}},
    {33, {55, 60, 64, 67}},
    {29, {57, 60, 64, 69}},
    {31, {55, 57, 62, 67}},
};
constexpr float kBar = 4.0f;

// A bar's bells: chord tones going up and back down, with rests to breathe.
void Bells(Samples& out, int bar, const Chord& chord, bool wrap)
{
    const int pattern[] = {0, 1, 2, 3, -1, 2, 1, -1};
    for (int step = 0; step < 8; ++step) {
        if (pattern[step] < 0) {
            continue;
        }
        const int start = int((float(bar) * kBar + float(step) * 0.5f) * kRate);
        Add(out, start, int(2.5f * kRate), wrap, Bell, Note(chord.notes[pattern[step]] + 12), step == 0 ? 0.16f : 0.1f);
    }
}

Samples MusicLoop()
{
    const int bars = int(sizeof kChords / sizeof kChords[0]);
    Samples out(size_t(float(bars) * kBar * kRate), 0.0f);
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& chord = kChords[bar];
        const int start = int(float(bar) * kBar * kRate);
        const int length = int((kBar + 1.8f) * kRate);  // overlapping the next bar
        for (int note : chord.notes) {
            Add(out, start, length, true, Pad, Note(note), 0.22f);
        }
        Add(out, start, length, true, Bass, Note(chord.bass), 0.3f);
        Bells(out, bar, chord, true);
    }
    Reverb(out, true);
    return out;
}

// The first chord swelling up out of silence, closing on a bell that the loop answers.
Samples MusicIntro()
{
    Samples out(size_t(4.0f * kRate), 0.0f);
    const Chord& chord = kChords[0];
    for (int note : chord.notes) {
        Add(out, 0, int(out.size()), false, Pad, Note(note), 0.22f);
    }
    Add(out, int(1.5f * kRate), int(2.5f * kRate), false, Bell, Note(chord.notes[3] + 12), 0.14f);
    Reverb(out, false);
    return out;
}

Samples Chime()
{
    Samples out(size_t(3.0f * kRate), 0.0f);
    Add(out, 0, int(out.size()), false, Bell, Note(88), 0.5f);
    Add(out, int(0.12f * kRate), int(out.size()), false, Bell, Note(83), 0.35f);
    Add(out, int(0.24f * kRate), int(out.size()), false, Bell, Note(91), 0.25f);
    Reverb(out, false);
    return out;
}

// Small birds: quick rising-and-falling chirps in short phrases, at fixed pseudo-random times.
Samples Birds()
{
    const Noise noise(211);
    Samples out(size_t(8.0f * kRate), 0.0f);
    for (int phrase = 0; phrase < 7; ++phrase) {
        const float at = 0.3f + 1.1f * float(phrase) + 0.4f * noise.Hash(phrase, 1);
        const float pitch = 2600.0f + 1800.0f * noise.Hash(phrase, 2);
        const int chirps = 2 + int(4.0f * noise.Hash(phrase, 3));
        for (int c = 0; c < chirps; ++c) {
            const int start = int((at + 0.11f * float(c)) * kRate);
            const int length = int(0.07f * kRate);
            float phase = 0;
            for (int i = 0; i < length; ++i) {
                const float t = float(i) / float(length);
                const float trill = 1.0f + 0.03f * std::sin(2.0f * kPi * 90.0f * t);
                const float f = pitch * (1.0f + 0.35f * std::sin(kPi * t)) * trill;
                phase += 2.0f * kPi * f / kRate;
                const float envelope = std::sin(kPi * t);
                out[size_t((start + i) % int(out.size()))] += 0.3f * envelope * envelope * std::sin(phase);
            }
        }
    }
    return out;
}

// Wind: noise through a low-pass filter whose opening and loudness drift slowly. Made a
// second longer than the loop, and the extra second is faded into the start.
Samples Wind()
{
    const Noise noise(223);
    const int length = int(8.0f * kRate), extra = kRate;
    Samples raw(size_t(length + extra), 0.0f);
    float low = 0, lower = 0;
    for (int i = 0; i < length + extra; ++i) {
        const float t = float(i) / kRate;
        const float gust = 0.55f + 0.45f * std::sin(2.0f * kPi * t / 8.0f) * std::sin(2.0f * kPi * t / 2.67f + 1.0f);
        const float cutoff = 0.02f + 0.05f * gust;
        const float white = noise.Hash(i, 0) * 2.0f - 1.0f;
        low += cutoff * (white - low);
        lower += cutoff * (low - lower);
        raw[size_t(i)] = lower * (0.3f + 0.7f * gust);
    }
    Samples out(raw.begin(), raw.begin() + length);
    for (int i = 0; i < extra; ++i) {
        const float fade = float(i) / float(extra);
        out[size_t(i)] = out[size_t(i)] * fade + raw[size_t(length + i)] * (1.0f - fade);
    }
    return out;
}

}  // namespace

bool WriteDemoSounds(const DemoSink& write)
{
    const Samples loop = MusicLoop(), chime = Chime(), birds = Birds(), wind = Wind();
    // The intro shares the loop's gain, so the music does not jump in loudness between them.
    const float music = PeakGain(loop, 0.7f);
    return write("Sound/intro.wav", Wav(MusicIntro(), music)) && write("Sound/loop.wav", Wav(loop, music)) &&
           write("Sound/chime.wav", Wav(chime, PeakGain(chime, 0.8f))) &&
           write("Sound/birds.wav", Wav(birds, PeakGain(birds, 0.6f))) &&
           write("Sound/wind.wav", Wav(wind, PeakGain(wind, 0.6f)));
}
