/*
 * Decodes RAR 2.0 packed data through a circular window and copies it out in bursts. Decode either
 * resets all state and reads fresh code tables, or, for a solid entry, carries on with the window,
 * tables, recent distances and predictors left by the previous entry. Each burst runs DecodeLz or
 * DecodeAudio according to audioMode_. ReadTables may switch that mode mid-stream, and the running
 * loop then returns so Decode dispatches to the other one. Flush moves the bytes between flushed_
 * and head_ into the output, never past the entry's size.
 */
#include "media/archive/RarDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// A match length is its slot's base plus 3 (plus 2 for a repeat) plus that many extra bits: slot 9
// has base 10 and one bit, giving 13 or 14.
constexpr uint8_t kLengthBase[28] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10,  12,  14,  16,  20,
                                     24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};
constexpr uint8_t kLengthBits[28] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                     2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};

struct DistanceTables {
    uint32_t base[48];
    uint8_t bits[48];
};

// Slots 0..3 stand for themselves. Slots 4..35 alternate 2^(n/2) and 3·2^((n-3)/2) with n/2-1
// extra bits, so slot 4 covers 4..5, slot 5 covers 6..7 and slot 6 covers 8..11. From slot 36 each
// slot adds 65536 above 262144, with 16 bits.
constexpr DistanceTables MakeDistanceTables()
{
    DistanceTables t{};
    for (unsigned n = 0; n < 48; ++n) {
        if (n < 4) {
            t.base[n] = n;
        } else if (n < 36) {
            t.base[n] = n % 2 == 0 ? 1u << (n / 2) : 3u << ((n - 3) / 2);
        } else {
            t.base[n] = 262144 + 65536 * (n - 36);
        }
        t.bits[n] = n < 36 ? uint8_t(n / 2 > 0 ? n / 2 - 1 : 0) : 16;
    }
    return t;
}

constexpr DistanceTables kDistance = MakeDistanceTables();

// Symbols 261..268 are two-byte matches at short distances: slot 2 reads 3 bits onto base 8,
// giving distances 9 to 16 after the +1.
constexpr uint8_t kShortBase[8] = {0, 4, 8, 16, 32, 64, 128, 192};
constexpr uint8_t kShortBits[8] = {2, 2, 3, 4, 5, 6, 6, 6};

// Bytes decoded between two flushes of the window into the output; far below the window size,
// so a burst plus one copy never overwrites bytes that have not left yet.
constexpr uint32_t kBurst = 1u << 18;

// The table-reading code has 19 symbols: 0..15 are length deltas, 16 repeats the previous length,
// and 17 and 18 write runs of zeros.
constexpr unsigned kLengthCodes = 19;

// A window starts out cleared: a damaged stream that reaches back before the first byte reads
// zeros, the same on every run.
uint8_t* NewWindow() { return static_cast<uint8_t*>(std::calloc(CRarDecoder::kWindowSize, 1)); }

}  // namespace

void CRarDecoder::FreeWindow::operator()(uint8_t* p) const { std::free(p); }

CRarDecoder::CRarDecoder() : window_(NewWindow()) {}

bool CRarDecoder::Fail(const char* reason)
{
    error_ = reason;
    return false;
}

void CRarDecoder::Reset()
{
    // Only the first written_ bytes can be nonzero, so clearing them returns the window to its
    // freshly allocated state.
    std::memset(window_.get(), 0, written_);
    written_ = 0;
    head_ = flushed_ = 0;
    std::memset(previousLengths_, 0, sizeof previousLengths_);
    std::memset(recent_, 0, sizeof recent_);
    recentNext_ = 0;
    lastDistance_ = lastLength_ = 0;
    audioMode_ = false;
    channels_ = 1;
    channel_ = 0;
    sharedDelta_ = 0;
    for (CRarAudioChannel& predictor : predictors_) {
        predictor = CRarAudioChannel();
    }
}

bool CRarDecoder::ReadTables(CRarBitInput& input)
{
    uint32_t header = input.Peek16();
    bool audio = (header & 0x8000) != 0;
    // Bit 15 selects the multimedia coder. Bit 14 keeps the previous lengths as the base for the
    // deltas below; without it the deltas are absolute.
    if ((header & 0x4000) == 0) {
        std::memset(previousLengths_, 0, sizeof previousLengths_);
    }
    input.Skip(2);
    unsigned size = kLzTableSize;
    if (audio) {
        // Bits 13..12 hold the channel count minus one. The current channel restarts at 0 if the
        // new count drops to it or below.
        channels_ = ((header >> 12) & 3) + 1;
        if (channel_ >= channels_) {
            channel_ = 0;
        }
        input.Skip(2);
        size = kAudioSymbols * channels_;
    }

    uint8_t codeLengths[kLengthCodes];
    for (uint8_t& length : codeLengths) {
        length = uint8_t(input.Take(4));
    }
    CRarHuffman lengthCode;
    lengthCode.Build(codeLengths, kLengthCodes);

    uint8_t lengths[sizeof previousLengths_];
    for (unsigned i = 0; i < size;) {
        if (input.Overrun()) {
            return Fail("packed data ends inside a code table");
        }
        unsigned symbol = lengthCode.Decode(input);
        if (symbol < 16) {
            // Each length is a difference modulo 16 from the same symbol's previous length:
            // previous 5 and symbol 14 give (14 + 5) & 15 = 3.
            lengths[i] = uint8_t((symbol + previousLengths_[i]) & 15);
            ++i;
        } else if (symbol == 16) {
            if (i == 0) {
                return Fail("code table repeats a length before the first one");
            }
            // Runs are clipped at the table's end. Symbol 16 copies the previous length 3..6
            // times, 17 writes 3..10 zeros and 18 writes 11..138.
            unsigned count = 3 + input.Take(2);
            for (; count > 0 && i < size; --count, ++i) {
                lengths[i] = lengths[i - 1];
            }
        } else {
            unsigned count = symbol == 17 ? 3 + input.Take(3) : 11 + input.Take(7);
            for (; count > 0 && i < size; --count, ++i) {
                lengths[i] = 0;
            }
        }
    }
    // The last Take of a run can pass the end after the loop's own check.
    if (input.Overrun()) {
        return Fail("packed data ends inside a code table");
    }

    audioMode_ = audio;
    if (audio) {
        for (unsigned c = 0; c < channels_; ++c) {
            audio_[c].Build(lengths + kAudioSymbols * c, kAudioSymbols);
        }
    } else {
        main_.Build(lengths, kMainSymbols);
        distance_.Build(lengths + kMainSymbols, kDistanceSymbols);
        repeat_.Build(lengths + kMainSymbols + kDistanceSymbols, kRepeatSymbols);
    }
    std::memcpy(previousLengths_, lengths, size);
    return true;
}

void CRarDecoder::Copy(uint32_t length, uint32_t distance)
{
    // Every copy, repeats included, enters the four-slot ring of recent distances that symbols
    // 257..260 read.
    lastDistance_ = recent_[recentNext_] = distance;
    recentNext_ = (recentNext_ + 1) & 3;
    lastLength_ = length;

    uint8_t* window = window_.get();
    uint32_t from = (head_ - distance) & kWindowMask;
    if (from + length <= kWindowSize && head_ + length <= kWindowSize) {
        uint8_t* out = window + head_;
        const uint8_t* in = window + from;
        // memcpy runs only when the ranges cannot overlap. distance >= length covers a source
        // behind the head, and kWindowSize - distance >= length covers a source that wrapped to
        // the window's far end.
        if (distance >= length && kWindowSize - distance >= length) {
            std::memcpy(out, in, length);
        } else {
            // Overlapping copies repeat the bytes just written: a run or a short pattern.
            for (uint32_t i = 0; i < length; ++i) {
                out[i] = in[i];
            }
        }
    } else {
        // Each index wraps on its own, so either range may cross the window's end.
        for (uint32_t i = 0; i < length; ++i) {
            window[(head_ + i) & kWindowMask] = window[(from + i) & kWindowMask];
        }
    }
    head_ = (head_ + length) & kWindowMask;
}

bool CRarDecoder::DecodeLz(CRarBitInput& input, uint32_t burst)
{
    uint8_t* window = window_.get();
    const uint32_t start = head_;
    // The distance travelled is measured modulo the window, so a wrap does not end the loop; the
    // last copy may carry head_ past the burst.
    while (((head_ - start) & kWindowMask) < burst) {
        if (input.Overrun()) {
            return Fail("packed data ends early");
        }
        unsigned symbol = main_.Decode(input);
        if (symbol < 256) {
            window[head_] = uint8_t(symbol);
            head_ = (head_ + 1) & kWindowMask;
            continue;
        }
        if (symbol >= 270) {
            // A code never yields a symbol beyond its table, so every index below is in range.
            unsigned slot = symbol - 270;
            uint32_t length = kLengthBase[slot] + 3;
            if (kLengthBits[slot] > 0) {
                length += input.Take(kLengthBits[slot]);
            }
            unsigned code = distance_.Decode(input);
            uint32_t distance = kDistance.base[code] + 1;
            if (kDistance.bits[code] > 0) {
                distance += input.Take(kDistance.bits[code]);
            }
            if (distance >= 0x2000) {
                // Far matches grow by one byte from distance 0x2000 and by two from 0x40000:
                // symbol 279 at distance 0x3000 copies 14 or 15 bytes.
                ++length;
                if (distance >= 0x40000) {
                    ++length;
                }
            }
            Copy(length, distance);
            continue;
        }
        if (symbol == 269) {
            if (!ReadTables(input)) {
                return false;
            }
            // A switch to the multimedia coder ends this burst so that Decode calls DecodeAudio.
            if (audioMode_) {
                return true;
            }
            continue;
        }
        if (symbol == 256) {
            Copy(lastLength_, lastDistance_);
            continue;
        }
        if (symbol < 261) {
            // Symbol 257 takes the newest of the four recent distances, and 260 takes the oldest.
            uint32_t distance = recent_[(recentNext_ - (symbol - 256)) & 3];
            unsigned slot = repeat_.Decode(input);
            uint32_t length = kLengthBase[slot] + 2;
            if (kLengthBits[slot] > 0) {
                length += input.Take(kLengthBits[slot]);
            }
            // Repeats add one byte from distance 0x101 on, with further steps at 0x2000 and
            // 0x40000.
            if (distance >= 0x101) {
                ++length;
                if (distance >= 0x2000) {
                    ++length;
                    if (distance >= 0x40000) {
                        ++length;
                    }
                }
            }
            Copy(length, distance);
            continue;
        }
        unsigned slot = symbol - 261;
        uint32_t distance = kShortBase[slot] + 1 + input.Take(kShortBits[slot]);
        Copy(2, distance);
    }
    return true;
}

bool CRarDecoder::DecodeAudio(CRarBitInput& input, uint32_t burst)
{
    uint8_t* window = window_.get();
    const uint32_t start = head_;
    while (((head_ - start) & kWindowMask) < burst) {
        if (input.Overrun()) {
            return Fail("packed data ends early");
        }
        unsigned symbol = audio_[channel_].Decode(input);
        if (symbol == 256) {
            if (!ReadTables(input)) {
                return false;
            }
            if (!audioMode_) {
                return true;
            }
            continue;
        }
        window[head_] = predictors_[channel_].Decode(uint8_t(symbol), sharedDelta_);
        head_ = (head_ + 1) & kWindowMask;
        if (++channel_ == channels_) {
            channel_ = 0;
        }
    }
    return true;
}

void CRarDecoder::Flush(uint8_t* output, uint32_t unpackedSize)
{
    uint32_t pending = Pending();
    // Bytes beyond the entry's size are left out. With a null output, produced_ advances but
    // nothing is copied.
    uint64_t room = produced_ < unpackedSize ? unpackedSize - produced_ : 0;
    uint32_t count = uint32_t(std::min<uint64_t>(pending, room));
    if (output != nullptr && count > 0) {
        // The copy is split where the window wraps; the second part is empty when it does not
        // wrap.
        uint32_t first = std::min(count, kWindowSize - flushed_);
        std::memcpy(output + produced_, window_.get() + flushed_, first);
        std::memcpy(output + produced_ + first, window_.get(), count - first);
    }
    produced_ += count;
    // Bytes past the entry's size (a last copy that ran over) never reach anyone.
    flushed_ = head_;
}

bool CRarDecoder::Decode(const uint8_t* packed, size_t packedSize, uint32_t unpackedSize, bool solid, uint8_t* output)
{
    error_.clear();
    if (!window_) {
        return Fail("out of memory for the decoding window");
    }
    CRarBitInput input(packed, packedSize);
    produced_ = 0;
    // Starting flushed_ at head_ keeps the previous solid entry's bytes out of this entry's
    // output.
    flushed_ = head_;
    if (!solid) {
        Reset();
        if (!ReadTables(input)) {
            return false;
        }
    }
    while (produced_ < unpackedSize) {
        uint32_t burst = uint32_t(std::min<uint64_t>(unpackedSize - produced_, kBurst));
        bool ok = audioMode_ ? DecodeAudio(input, burst) : DecodeLz(input, burst);
        // A burst that wrapped around has touched the whole window.
        written_ = std::max(written_, head_ < flushed_ ? kWindowSize : head_);
        if (!ok) {
            flushed_ = head_;
            return false;
        }
        Flush(output, unpackedSize);
    }
    // Zero bits read past the end may have completed the entry; this check refuses such a result.
    if (input.Overrun()) {
        return Fail("packed data ends early");
    }
    return true;
}
