#pragma once
// The RAR 2.0 decompressor (unpack version 20): the LZ coder with its 1 MiB sliding window and
// ring of recent distances, and the multimedia coder for 1 to 4 interleaved channels. One object
// holds the whole state, so a solid archive decodes its entries one after another through the
// same object while other extractions use their own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "media/archive/RarAudioDecoder.h"
#include "media/archive/RarHuffman.h"

class CRarDecoder {
public:
    static constexpr uint32_t kWindowSize = 1u << 20;

    CRarDecoder();
    // False when the window cannot be allocated; the object is then unusable.
    bool Valid() const { return window_ != nullptr; }

    // Decodes one entry of `unpackedSize` bytes from its packed data. `solid` continues the
    // state (window, codes, recent distances, predictors) of the previous entry and reads no
    // codes at the start; otherwise everything starts afresh. With a null `output` the bytes are
    // produced and dropped, which is how a solid archive passes entries before the wanted one.
    // False with a reason in Error() when the packed data ends early or its codes are invalid.
    bool Decode(const uint8_t* packed, size_t packedSize, uint32_t unpackedSize, bool solid, uint8_t* output);

    const std::string& Error() const { return error_; }

    // Forgets everything, as at the start of an entry that does not continue a solid stream.
    void Reset();

    // A RAR 2.0 symbol never yields more than this many bytes for one bit of input: the upper
    // bound of any honest entry's size from its packed size.
    static constexpr uint64_t kMaxBytesPerBit = 260;

private:
    static constexpr uint32_t kWindowMask = kWindowSize - 1;
    static constexpr unsigned kMainSymbols = 298;
    static constexpr unsigned kDistanceSymbols = 48;
    static constexpr unsigned kRepeatSymbols = 28;
    static constexpr unsigned kLzTableSize = kMainSymbols + kDistanceSymbols + kRepeatSymbols;
    static constexpr unsigned kAudioSymbols = 257;
    static constexpr unsigned kMaxChannels = 4;

    bool ReadTables(CRarBitInput& input);
    // Decode until `burst` bytes have entered the window, the coder switches mode, or an error.
    bool DecodeLz(CRarBitInput& input, uint32_t burst);
    bool DecodeAudio(CRarBitInput& input, uint32_t burst);
    void Copy(uint32_t length, uint32_t distance);
    void Flush(uint8_t* output, uint32_t unpackedSize);
    uint32_t Pending() const { return (head_ - flushed_) & kWindowMask; }
    bool Fail(const char* reason);

    struct FreeWindow {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t, FreeWindow> window_;
    uint32_t written_ = 0;   // window bytes that may differ from zero
    uint32_t head_ = 0;      // next window position to write
    uint32_t flushed_ = 0;   // window position up to which bytes left for the output
    uint64_t produced_ = 0;  // bytes of the current entry that left the window

    CRarHuffman main_, distance_, repeat_, audio_[kMaxChannels];
    uint8_t previousLengths_[kAudioSymbols * kMaxChannels] = {};

    uint32_t recent_[4] = {};
    unsigned recentNext_ = 0;
    uint32_t lastDistance_ = 0;
    uint32_t lastLength_ = 0;

    bool audioMode_ = false;
    unsigned channels_ = 1;
    unsigned channel_ = 0;
    int sharedDelta_ = 0;
    CRarAudioChannel predictors_[kMaxChannels];

    std::string error_;
};
