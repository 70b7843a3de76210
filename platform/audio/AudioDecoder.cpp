/*
 * Wraps libsndfile to decode sound from a path or from an in-memory byte block, the latter through
 * read-only virtual I/O callbacks over a MemoryFile. Both open paths build an Impl holding the
 * SNDFILE handle and pass it to Finish, which checks the header and fixes the output channel
 * count. Read pulls float frames through a scratch vector in chunks of at most kChunkFrames and
 * converts them to 16-bit samples, mixing or duplicating channels as needed. DecodeAll calls Read
 * repeatedly to gather a whole sound.
 */
#include "platform/audio/AudioDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform::audio {

namespace {

// A block of bytes seen as a read-only file.
struct MemoryFile {
    // Borrowed, not owned; the bytes given to OpenMemory must outlive the decoder.
    const uint8_t* data = nullptr;
    sf_count_t size = 0;
    sf_count_t position = 0;
};

sf_count_t MemoryLength(void* user) { return static_cast<MemoryFile*>(user)->size; }

// Measures offset from the start, the current position or the end, as whence says. A target
// outside 0..size gives -1 and leaves the position unchanged. With size 100 and position 40,
// SEEK_CUR by -50 is refused, while SEEK_END by 0 lands on 100, the end.
sf_count_t MemorySeek(sf_count_t offset, int whence, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->size : 0;
    sf_count_t target = base + offset;
    if (target < 0 || target > file->size) {
        return -1;
    }
    file->position = target;
    return file->position;
}

// Copies what is left, up to count: at position 90 of 100, a request for 32 bytes returns 10, and
// any later request returns 0.
sf_count_t MemoryRead(void* out, sf_count_t count, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    if (count <= 0) {
        return 0;
    }
    const sf_count_t left = file->size - file->position;
    const sf_count_t taken = std::min(count, left);
    if (taken > 0) {
        std::memcpy(out, file->data + file->position, size_t(taken));
        file->position += taken;
    }
    return taken;
}

// The data is opened for reading only, so nothing is written.
sf_count_t MemoryWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t MemoryTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// Full scale 1.0 maps to 32767 and -1.0 to -32767. Values beyond, such as 1.5 (49150.5, rounded to
// 49151), are clamped to 32767.
int16_t ToShort(float value)
{
    const float scaled = std::round(value * 32767.0f);
    return int16_t(std::clamp(scaled, -32768.0f, 32767.0f));
}

// Frames decoded per libsndfile call; this bounds both the scratch buffer and DecodeAll's chunk.
constexpr int64_t kChunkFrames = 4096;

}  // namespace

// Lives on the heap, so the address of memory handed to sf_open_virtual stays the same while the
// unique_ptr holding it is moved.
struct Decoder::Impl {
    SNDFILE* file = nullptr;
    SF_INFO info{};
    MemoryFile memory;
    SF_VIRTUAL_IO io{&MemoryLength, &MemorySeek, &MemoryRead, &MemoryWrite, &MemoryTell};

    ~Impl()
    {
        if (file) {
            sf_close(file);
        }
    }
};

Decoder::Decoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Decoder::~Decoder() = default;

Parsed<std::unique_ptr<Decoder>> Decoder::Finish(std::unique_ptr<Impl> impl, enum Channels channels)
{
    // sf_strerror with no handle reports why the most recent open failed.
    if (!impl->file) {
        return Refuse(sf_strerror(nullptr));
    }
    const SF_INFO& info = impl->info;
    if (info.channels <= 0 || info.samplerate <= 0) {
        return Refuse("no channels or no sample rate");
    }
    // Integer data arrives scaled to -1..1; float data beyond that is clipped once, in ToShort.
    sf_command(impl->file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    std::unique_ptr<Decoder> decoder(new Decoder(std::move(impl)));
    decoder->rate_ = info.samplerate;
    decoder->frames_ = info.frames;
    // kAsStored keeps mono as one channel and turns every wider layout into two.
    decoder->outputChannels_ = channels == Channels::kMono || info.channels == 1 ? 1 : 2;
    return decoder;
}

Parsed<std::unique_ptr<Decoder>> Decoder::OpenFile(const std::string& path, enum Channels channels)
{
    auto impl = std::make_unique<Impl>();
    impl->file = sf_open(path.c_str(), SFM_READ, &impl->info);
    return Finish(std::move(impl), channels);
}

Parsed<std::unique_ptr<Decoder>> Decoder::OpenMemory(ByteSpan bytes, enum Channels channels)
{
    if (bytes.empty()) {
        return Refuse("no data");
    }
    auto impl = std::make_unique<Impl>();
    impl->memory.data = bytes.data();
    impl->memory.size = sf_count_t(bytes.size());
    impl->file = sf_open_virtual(&impl->io, SFM_READ, &impl->info, &impl->memory);
    return Finish(std::move(impl), channels);
}

int64_t Decoder::Read(int16_t* out, int64_t frames)
{
    // Each pass reads at most kChunkFrames source frames of `stored` floats into scratch_. It then
    // writes outputChannels_ shorts per frame into out, starting at frame done + f.
    const int stored = impl_->info.channels;
    int64_t done = 0;
    while (done < frames) {
        const int64_t wanted = std::min(frames - done, kChunkFrames);
        scratch_.resize(size_t(wanted * stored));
        const sf_count_t got = sf_readf_float(impl_->file, scratch_.data(), wanted);
        if (got <= 0) {
            break;
        }
        for (sf_count_t f = 0; f < got; ++f) {
            const float* in = &scratch_[size_t(f * stored)];
            int16_t* to = out + (done + f) * outputChannels_;
            if (outputChannels_ == 1) {
                float sum = 0.0f;
                for (int c = 0; c < stored; ++c) {
                    sum += in[c];
                }
                // Mono output is the mean of all stored channels: a stereo frame of 0.5 and -0.1
                // gives 0.2, which ToShort turns into 6553.
                to[0] = ToShort(sum / float(stored));
            } else if (stored == 1) {
                to[0] = to[1] = ToShort(in[0]);
            } else {
                // Beyond two channels only the front pair is kept.
                to[0] = ToShort(in[0]);
                to[1] = ToShort(in[1]);
            }
        }
        done += got;
        // A short read means the data ended or failed, so no further read is tried.
        if (got < wanted) {
            break;
        }
    }
    return done;
}

// sf_seek returns the new frame position, which is 0 on success.
bool Decoder::Rewind() { return sf_seek(impl_->file, 0, SEEK_SET) == 0; }

Parsed<Pcm> DecodeAll(Decoder& decoder)
{
    Pcm pcm;
    pcm.channels = decoder.Channels();
    pcm.rate = decoder.Rate();
    pcm.samples.clear();
    // Headers may promise more than the data holds: read until it runs out, not to the count.
    if (decoder.Frames() > 0 && decoder.Frames() < (int64_t(1) << 28)) {
        // A header count of 2^28 frames or more is not used to reserve, so the vector just grows
        // as data arrives.
        pcm.samples.reserve(size_t(decoder.Frames() * pcm.channels));
    }
    // One chunk of output shorts, kChunkFrames frames of pcm.channels samples each.
    std::vector<int16_t> chunk(size_t(kChunkFrames * pcm.channels));
    for (;;) {
        const int64_t got = decoder.Read(chunk.data(), kChunkFrames);
        if (got <= 0) {
            break;
        }
        // Only the first got frames of the chunk hold new data.
        pcm.samples.insert(pcm.samples.end(), chunk.begin(), chunk.begin() + got * pcm.channels);
    }
    if (pcm.samples.empty()) {
        return Refuse("no sound data");
    }
    return pcm;
}

}  // namespace platform::audio
