#pragma once
// Sound file decoding (WAV, AIFF, FLAC, Ogg Vorbis, MP3 and the other formats libsndfile reads)
// from a file on disk or from bytes in memory, into 16-bit interleaved PCM of one or two
// channels: whole, for short sounds, or a piece at a time, for music.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Parsed.h"

namespace platform::audio {

// The channel layout a caller wants.
enum class Channels {
    kAsStored,  // mono stays mono; two or more become stereo
    kMono,      // everything is mixed down to one channel
};

class Decoder {
public:
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Refused when the file is missing or not a sound it can read.
    static Parsed<std::unique_ptr<Decoder>> OpenFile(const std::string& path, Channels channels);
    // The bytes are read in place and must stay valid for the life of the decoder.
    static Parsed<std::unique_ptr<Decoder>> OpenMemory(ByteSpan bytes, Channels channels);

    int Channels() const { return outputChannels_; }
    int Rate() const { return rate_; }
    // Frames in the file as its header gives them (some formats only estimate).
    int64_t Frames() const { return frames_; }

    // Up to `frames` frames into `out` (frames x Channels() samples); fewer only at the end of the
    // data or on a read error, 0 when nothing is left.
    int64_t Read(int16_t* out, int64_t frames);
    // Back to the first frame; false when the source cannot seek.
    bool Rewind();

private:
    struct Impl;
    explicit Decoder(std::unique_ptr<Impl> impl);
    static Parsed<std::unique_ptr<Decoder>> Finish(std::unique_ptr<Impl> impl, enum Channels channels);

    std::unique_ptr<Impl> impl_;
    int outputChannels_ = 0;
    int rate_ = 0;
    int64_t frames_ = 0;
    std::vector<float> scratch_;
};

// A whole sound, decoded.
struct Pcm {
    std::vector<int16_t> samples;  // interleaved
    int channels = 0;
    int rate = 0;
    int64_t Frames() const { return channels ? int64_t(samples.size()) / channels : 0; }
};

// The whole of a decoder's data; refused when nothing could be read.
Parsed<Pcm> DecodeAll(Decoder& decoder);

}  // namespace platform::audio
