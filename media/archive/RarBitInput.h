#pragma once
// Most-significant-bit-first reading of a RAR 2.0 packed stream held in memory.

#include <cstddef>
#include <cstdint>
#include <cstring>

class CRarBitInput {
public:
    CRarBitInput(const uint8_t* data, size_t size) : data_(data), size_(size), limit_(uint64_t(size) * 8) { Refill(); }

    // The 16 bits at the current position. Bits past the end read as zero: the coder peeks
    // further than it consumes near the end of an entry, and Overrun() tells a real shortage.
    uint32_t Peek16() const { return uint32_t(buffer_ >> (held_ - 16)) & 0xFFFF; }
    void Skip(unsigned bits)
    {
        held_ -= bits;
        position_ += bits;
        if (held_ < 16) {
            Refill();
        }
    }
    // The next `count` (1..16) bits as a number.
    uint32_t Take(unsigned count)
    {
        uint32_t value = Peek16() >> (16 - count);
        Skip(count);
        return value;
    }
    // True once more bits were consumed than the stream holds.
    bool Overrun() const { return position_ > limit_; }

private:
    // Tops the buffer up to at least 57 bits; bytes past the end are zeros.
    void Refill()
    {
        if (next_ + 8 <= size_) {
            uint64_t word;
            std::memcpy(&word, data_ + next_, 8);
            word = __builtin_bswap64(word);
            unsigned take = (64 - held_) / 8;
            buffer_ = (take == 8 ? 0 : buffer_ << (8 * take)) | word >> (64 - 8 * take);
            held_ += 8 * take;
            next_ += take;
            return;
        }
        while (held_ <= 56) {
            buffer_ = buffer_ << 8 | (next_ < size_ ? data_[next_] : 0);
            ++next_;
            held_ += 8;
        }
    }

    const uint8_t* data_;
    size_t size_;
    uint64_t limit_;
    uint64_t buffer_ = 0;  // the next `held_` bits of the stream in its low bits
    unsigned held_ = 0;
    size_t next_ = 0;  // next byte to load
    uint64_t position_ = 0;
};
